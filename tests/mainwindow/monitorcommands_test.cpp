// The monitor table, memory view and device comment commands, with stand-in
// windows made by the child-window factories.
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>
#include "formtexts.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "syneditorform.h"

namespace {

using mwtest::RecordingChild;

class MonitorCommands : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start(bool factories) {
    WriteEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    BuildProjectTree(w.ProjectInfo->Tree);
    w.RefreshProjectTree();
    w.SetBarGroupEnabled("dxBarGroup_PrjClose", true);
    if (factories)
      for (int kind : {int(KindMonitorTable), int(KindWordView), int(KindBitView), int(KindDeviceComments)})
        w.SetChildFactory(kind, [this, kind] {
          ++made[kind];
          auto* child = new RecordingChild;
          if (kind == KindMonitorTable) child->setObjectName("Form1");
          return child;
        });
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // The add command with a name typed into its dialog.
  void Add(TEBarMDIDemoMainForm& w, const QString& name) {
    w.ModalHook = [name](QDialog& d) {
      static_cast<TForm_NewMonTable&>(d).cxTextEdit_MonTableName->setText(name);
      return int(QDialog::Accepted);
    };
    w.Action("dxBarLargeButton_addMon")->trigger();
  }
  void SelectTable(TEBarMDIDemoMainForm& w, const QString& title) {
    w.RefreshProjectTree();
    const auto found = w.cxTreeView_sysInfo->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << title.toStdString();
    w.cxTreeView_sysInfo->setCurrentItem(found[0]);
  }
  static std::vector<std::string> Titles(const TEBarMDIDemoMainForm& w) {
    std::vector<std::string> titles;
    for (const auto& t : w.ProjectInfo->MonitorTables) titles.push_back(t->Title);
    return titles;
  }
  static std::vector<std::string> TableWindows(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> titles;
    for (QWidget* child : w.ChildWindows())
      if (ObjectTag(child) == KindMonitorTable) titles.push_back(child->windowTitle().toStdString());
    return titles;
  }
  std::map<int, int> made;
};

}  // namespace

TEST_F(MonitorCommands, WithoutTheirWindowsTheCommandsAreNotOffered) {
  TEBarMDIDemoMainForm& w = Start(false);
  for (const char* name : {"dxBarLargeButton_addMon", "dxBarLargeButton_delMon", "dxBarLargeButton_renameMon",
                           "dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem", "dxBarLargeButton_DevCmtTable",
                           "dxBarLargeButton_ChageRadix", "dxBarLargeButton_Para"})
    EXPECT_FALSE(w.Action(name)->isEnabled()) << name;
  w.dxBarLargeButton_addMonClick(true);
  EXPECT_TRUE(w.ProjectInfo->MonitorTables.empty());
  EXPECT_TRUE(w.ChildWindows().isEmpty());
}

TEST_F(MonitorCommands, TitlesAreNumberedAndNamesOfTheTreeRefused) {
  TEBarMDIDemoMainForm& w = Start(true);
  EXPECT_TRUE(w.Action("dxBarLargeButton_addMon")->isEnabled());
  Add(w, "Table");
  Add(w, "Table");
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"Table0", "Table1"}));
  EXPECT_EQ(TableWindows(w), (std::vector<std::string>{"Table0", "Table1"}));
  EXPECT_EQ(w.GetMonitorTableCount(), 2);

  SelectTable(w, "Table0");
  w.Action("dxBarLargeButton_delMon")->trigger();
  EXPECT_EQ(Titles(w), std::vector<std::string>{"Table1"});
  Add(w, "Table");
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"Table1", "Table0"}));
  SelectTable(w, "Table0");  // one node of each title

  // A node of the tree has the text.
  Add(w, "Ladder");
  EXPECT_EQ(messages, std::vector<std::string>{"Name duplicated!"});
  EXPECT_EQ(w.GetMonitorTableCount(), 2);
}

TEST_F(MonitorCommands, RenameRefusesATitleInUseAndDeleteClosesItsOwnWindow) {
  TEBarMDIDemoMainForm& w = Start(true);
  Add(w, "T");
  Add(w, "T");
  auto rename = [&w](const QString& to) {
    w.ModalHook = [to](QDialog& d) {
      auto& dialog = static_cast<TForm_NewMonTable&>(d);
      EXPECT_FALSE(dialog.cxTextEdit_MonTableName->text().isEmpty());
      dialog.cxTextEdit_MonTableName->setText(to);
      return int(QDialog::Accepted);
    };
    w.Action("dxBarLargeButton_renameMon")->trigger();
  };
  SelectTable(w, "T1");
  rename("T0");
  EXPECT_EQ(messages, std::vector<std::string>{"Name duplicated!"});
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"T0", "T1"}));
  rename("Axes");
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"T0", "Axes"}));
  EXPECT_EQ(TableWindows(w), (std::vector<std::string>{"T0", "Axes"}));
  SelectTable(w, "Axes");

  // The window of T0's record goes, even when another shows the same caption.
  w.ChildWindows().back()->setWindowTitle("T0");
  SelectTable(w, "T0");
  w.Action("dxBarLargeButton_delMon")->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Titles(w), std::vector<std::string>{"Axes"});
  ASSERT_EQ(TableWindows(w).size(), 1u);
  EXPECT_EQ(ChildRecord(w.ChildWindows().back()), &w.ProjectInfo->MonitorTables[0]->BlockText);
}

TEST_F(MonitorCommands, MemoryViewsAndCommentsAreSingleWindows) {
  TEBarMDIDemoMainForm& w = Start(true);
  for (const char* name :
       {"dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem", "dxBarLargeButton_DevCmtTable"})
    ASSERT_TRUE(w.Action(name)->isEnabled()) << name;
  w.Action("dxBarLargeButton_EditRegMem")->trigger();
  QWidget* view = w.FindChildOfKind(KindWordView);
  ASSERT_NE(view, nullptr);
  w.SubWindowOf(view)->showMinimized();
  w.Action("dxBarLargeButton_EditRegMem")->trigger();
  EXPECT_EQ(w.FindChildOfKind(KindWordView), view);
  EXPECT_FALSE(w.SubWindowOf(view)->isMinimized());
  EXPECT_EQ(w.ActiveChild(), view);
  w.Action("dxBarLargeButton_EditBitMem")->trigger();
  w.Action("dxBarLargeButton_DevCmtTable")->trigger();
  w.Action("dxBarLargeButton_DevCmtTable")->trigger();
  EXPECT_EQ(made, (std::map<int, int>{{KindWordView, 1}, {KindBitView, 1}, {KindDeviceComments, 1}}));
}

TEST_F(MonitorCommands, TheWizardEditsTheSelectedLineOfTheILEditor) {
  TEBarMDIDemoMainForm& w = Start(false);
  std::vector<std::string> asked;
  w.InstructionWizard = [&asked](const std::string& text) {
    asked.push_back(text);
    return text == "MOV K1 D0" ? std::string("MOV K2 D0") : std::string();
  };
  w.GetILEditor();
  ASSERT_NE(SynEditorForm, nullptr);
  SynEditorForm->SetILText("O100\nMOV K1 D0\nM102");
  w.MDIClient->setActiveSubWindow(w.SubWindowOf(SynEditorForm));
  QsciScintilla* e = SynEditorForm->Editor;
  e->setSelection(1, 0, 1, 9);
  w.Action("dxBarLargeButton_InstWzd")->trigger();
  EXPECT_EQ(e->text(1).trimmed(), "MOV K2 D0");
  // Cancelled: the line stays.
  e->setSelection(0, 0, 0, 4);
  w.ILInstructionWizard();
  EXPECT_EQ(e->text(0).trimmed(), "O100");
  // Two lines are refused before any wizard runs.
  e->setSelection(0, 0, 1, 3);
  w.ILInstructionWizard();
  EXPECT_EQ(messages, std::vector<std::string>{"Please select single row!"});
  EXPECT_EQ(asked, (std::vector<std::string>{"MOV K1 D0", "O100"}));
}
