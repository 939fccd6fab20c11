// The monitor table, memory view and device comment commands, with stand-in
// windows made by the child-window factories.
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>
#include "dialoganswers.h"
#include "formtexts.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "syneditorform.h"

namespace {

using mwtest::RecordingChild;

// Drives the main window's commands for monitor tables, memory views and device comments, and the
// IL instruction wizard, without the real child windows. Start builds the form and project tree
// and either installs factories that make plain recording windows or withdraws them. The tests
// then trigger the actions, with hooks answering the dialogs, and compare three views that must
// agree: the project's table records, the open windows and the tree. Start has to come first in a
// test, since the helpers work on the form it returns.
class MonitorCommands : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start(bool factories) {
    WriteEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    BuildProjectTree(w.Project().Tree);
    w.TreeView().Refresh();
    SetBarGroup(w, "dxBarGroup_PrjClose", true);
    for (int kind : {int(KindMonitorTable), int(KindWordView), int(KindBitView), int(KindDeviceComments)})
      if (factories)
        w.Children().SetChildFactory(kind, [this, kind] {
          // Counted per kind, so a test can tell a window brought back to front from a second one
          // made.
          ++made[kind];
          auto* child = new RecordingChild;
          if (kind == KindMonitorTable) child->setObjectName("Form1");
          return child;
        });
      else
        w.Children().SetChildFactory(kind, nullptr);  // the windows withdrawn
    if (!factories) w.MonitorCommands().SetChangeRadixDialog(nullptr);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // The add command with a name typed into its dialog.
  void Add(TEBarMDIDemoMainForm& w, const QString& name) {
    // The name is captured by value because the hook can outlive this call. The cast is unchecked,
    // so no other kind of dialog may reach this hook.
    w.Dialogs().ModalHook = [name](QDialog& d) {
      static_cast<TForm_NewMonTable&>(d).cxTextEdit_MonTableName->setText(name);
      return int(QDialog::Accepted);
    };
    Act(w, "dxBarLargeButton_addMon")->trigger();
  }
  // Selects the node the delete and rename commands act on. The title must occur exactly once in
  // the whole tree, so a call also checks that the tree shows it without a duplicate.
  void SelectTable(TEBarMDIDemoMainForm& w, const QString& title) {
    w.TreeView().Refresh();
    const auto found = w.ProjectTreeControl()->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << title.toStdString();
    w.ProjectTreeControl()->setCurrentItem(found[0]);
  }
  static std::vector<std::string> Titles(const TEBarMDIDemoMainForm& w) {
    std::vector<std::string> titles;
    for (const auto& t : w.Project().MonitorTables) titles.push_back(t->Title);
    return titles;
  }
  // Picks the windows by their kind tag and keeps the order of the child list, so the result can
  // be compared directly with Titles.
  static std::vector<std::string> TableWindows(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> titles;
    for (QWidget* child : w.Children().ChildWindows())
      if (ObjectTag(child) == KindMonitorTable) titles.push_back(child->windowTitle().toStdString());
    return titles;
  }
  // A kind whose factory never ran has no entry, so comparing the whole map also shows which
  // windows were not made.
  std::map<int, int> made;
};

}  // namespace

TEST_F(MonitorCommands, WithoutTheirWindowsTheCommandsAreNotOffered) {
  TEBarMDIDemoMainForm& w = Start(false);
  for (const char* name : {"dxBarLargeButton_addMon", "dxBarLargeButton_delMon", "dxBarLargeButton_renameMon",
                           "dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem", "dxBarLargeButton_DevCmtTable",
                           "dxBarLargeButton_ChageRadix"})
    EXPECT_FALSE(Act(w, name)->isEnabled()) << name;
  // The parameter dialogs are made with the main window.
  EXPECT_TRUE(Act(w, "dxBarLargeButton_Para")->isEnabled());
  // Triggering a disabled action does nothing, so the handler is called directly to show that it
  // too makes neither a table nor a window.
  w.MonitorCommands().dxBarLargeButton_addMonClick(true);
  EXPECT_TRUE(w.Project().MonitorTables.empty());
  EXPECT_TRUE(w.Children().ChildWindows().isEmpty());
}

TEST_F(MonitorCommands, TitlesAreNumberedAndNamesOfTheTreeRefused) {
  TEBarMDIDemoMainForm& w = Start(true);
  EXPECT_TRUE(Act(w, "dxBarLargeButton_addMon")->isEnabled());
  Add(w, "Table");
  Add(w, "Table");
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"Table0", "Table1"}));
  EXPECT_EQ(TableWindows(w), (std::vector<std::string>{"Table0", "Table1"}));
  EXPECT_EQ(w.MonitorCommands().GetMonitorTableCount(), 2);

  SelectTable(w, "Table0");
  mwtest::DialogAnswers boxes;
  // The answer is queued before the trigger, because the delete command asks its question while
  // the trigger is still running.
  boxes.Box(QMessageBox::Yes);
  Act(w, "dxBarLargeButton_delMon")->trigger();
  EXPECT_EQ(Titles(w), std::vector<std::string>{"Table1"});
  Add(w, "Table");
  // The freed number is used again and the new record goes to the end. A number taken from the
  // count, 1 after the delete, would have collided with Table1.
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"Table1", "Table0"}));
  SelectTable(w, "Table0");  // one node of each title

  // A node of the tree has the text.
  Add(w, "Ladder");
  EXPECT_EQ(messages, std::vector<std::string>{"Name duplicated!"});
  EXPECT_EQ(w.MonitorCommands().GetMonitorTableCount(), 2);
}

TEST_F(MonitorCommands, RenameRefusesATitleInUseAndDeleteClosesItsOwnWindow) {
  TEBarMDIDemoMainForm& w = Start(true);
  Add(w, "T");
  Add(w, "T");
  // Unlike an added table, a renamed one takes the text as typed, with no number added: "Axes"
  // stays "Axes". The dialog must open with a name already in it.
  auto rename = [&w](const QString& to) {
    w.Dialogs().ModalHook = [to](QDialog& d) {
      auto& dialog = static_cast<TForm_NewMonTable&>(d);
      EXPECT_FALSE(dialog.cxTextEdit_MonTableName->text().isEmpty());
      dialog.cxTextEdit_MonTableName->setText(to);
      return int(QDialog::Accepted);
    };
    Act(w, "dxBarLargeButton_renameMon")->trigger();
  };
  SelectTable(w, "T1");
  rename("T0");
  EXPECT_EQ(messages, std::vector<std::string>{"Name duplicated!"});
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"T0", "T1"}));
  // The refused rename left T1 selected, so this one acts on the same table.
  rename("Axes");
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"T0", "Axes"}));
  EXPECT_EQ(TableWindows(w), (std::vector<std::string>{"T0", "Axes"}));
  SelectTable(w, "Axes");

  // The window of T0's record goes, even when another shows the same caption.
  w.Children().ChildWindows().back()->setWindowTitle("T0");
  SelectTable(w, "T0");
  mwtest::DialogAnswers boxes;
  boxes.Box(QMessageBox::Yes);
  Act(w, "dxBarLargeButton_delMon")->trigger();
  // A widget given to deleteLater lives until its deferred delete event is delivered, so the
  // events are delivered here before the windows are counted.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Titles(w), std::vector<std::string>{"Axes"});
  ASSERT_EQ(TableWindows(w).size(), 1u);
  // The caption was changed above and proves nothing, so the remaining window is identified by the
  // address of the record it shows.
  EXPECT_EQ(ChildRecord(w.Children().ChildWindows().back()), &w.Project().MonitorTables[0]->BlockText);
}

TEST_F(MonitorCommands, MemoryViewsAndCommentsAreSingleWindows) {
  TEBarMDIDemoMainForm& w = Start(true);
  for (const char* name :
       {"dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem", "dxBarLargeButton_DevCmtTable"})
    ASSERT_TRUE(Act(w, name)->isEnabled()) << name;
  Act(w, "dxBarLargeButton_EditRegMem")->trigger();
  QWidget* view = w.Children().FindChildOfKind(KindWordView);
  ASSERT_NE(view, nullptr);
  // Minimized first, so that the second trigger has to restore and activate the same window, not
  // merely leave it open.
  w.Children().SubWindowOf(view)->showMinimized();
  Act(w, "dxBarLargeButton_EditRegMem")->trigger();
  EXPECT_EQ(w.Children().FindChildOfKind(KindWordView), view);
  EXPECT_FALSE(w.Children().SubWindowOf(view)->isMinimized());
  EXPECT_EQ(w.Children().ActiveChild(), view);
  Act(w, "dxBarLargeButton_EditBitMem")->trigger();
  Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
  Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
  EXPECT_EQ(made, (std::map<int, int>{{KindWordView, 1}, {KindBitView, 1}, {KindDeviceComments, 1}}));
}

TEST_F(MonitorCommands, TheWizardEditsTheSelectedLineOfTheILEditor) {
  TEBarMDIDemoMainForm& w = Start(false);
  std::vector<std::string> asked;
  // Stands in for the wizard: it notes the text it is given and returns the new line, or an empty
  // string for a cancelled wizard.
  w.ToolsCommands().InstructionWizard = [&asked](const std::string& text) {
    asked.push_back(text);
    return text == "MOV K1 D0" ? std::string("MOV K2 D0") : std::string();
  };
  w.Children().GetILEditor();
  ASSERT_NE(w.Children().ILEditorForm(), nullptr);
  w.Children().ILEditorForm()->SetILText("O100\nMOV K1 D0\nM102");
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
  QsciScintilla* e = w.Children().ILEditorForm()->Editor;
  // Lines and columns count from 0: this is the second line, columns 0 to 9, the whole of "MOV K1
  // D0".
  e->setSelection(1, 0, 1, 9);
  Act(w, "dxBarLargeButton_InstWzd")->trigger();
  EXPECT_EQ(e->text(1).trimmed(), "MOV K2 D0");
  // Cancelled: the line stays.
  e->setSelection(0, 0, 0, 4);
  w.ToolsCommands().ILInstructionWizard();
  EXPECT_EQ(e->text(0).trimmed(), "O100");
  // Two lines are refused before any wizard runs.
  e->setSelection(0, 0, 1, 3);
  w.ToolsCommands().ILInstructionWizard();
  EXPECT_EQ(messages, std::vector<std::string>{"Please select single row!"});
  // Only the two single-line selections reached the wizard.
  EXPECT_EQ(asked, (std::vector<std::string>{"MOV K1 D0", "O100"}));
}
