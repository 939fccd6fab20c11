// The project tree's double and right click, its pop-up, the commands on
// tree nodes, the project settings dialogs, the simulator start, the G-code
// import and the example projects.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <filesystem>

#include "comminfo.h"
#include "dialoganswers.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "peerprocess.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "qzconst.h"
#include "syneditorform.h"

namespace {

using Route = TProjectCommands::TOpenRoute;

// Fixture for tests that drive the main window through its project tree. A test takes the window
// from Window, usually fills it with a project through RunNew, finds a node with Child and works
// it with Item or RightClick. The nodes belong to the project's own tree and the items to the
// widget that shows it, so Item translates from one to the other. The lists and folder used
// throughout, messages and dir, come from the base fixture.
class ProjectTree : public mwtest::MainWindowTest {
protected:
  // Makes the window with the save question answered No in advance, so replacing an unsaved
  // project does not stop a test. A test that wants the question sets its own hook afterwards. The
  // Project folder is made here because tests save into it.
  TEBarMDIDemoMainForm& Window() {
    TEBarMDIDemoMainForm& w = MakeForm();
    w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    w.show();
    std::filesystem::create_directories(dir.path() / "Project");
    return w;
  }
  // New through its dialog; `fill` works the open dialog (default: OK).
  void RunNew(TEBarMDIDemoMainForm& w, std::function<void(TForm_PrjSetting&)> fill = {}) {
    // The shot is queued before the trigger, since the trigger does not come back until the dialog
    // is closed; the lambda then runs in the dialog's own event loop. An ASSERT in it leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, [fill] {
      ASSERT_TRUE(PrjSettingDialog());
      if (fill)
        fill(*PrjSettingDialog());
      else
        QTest::mouseClick(PrjSettingDialog()->cxButton_OK, Qt::LeftButton);
      // Closes a dialog that is still open, for instance after a refused OK, so that the trigger
      // can return. The pointer is asked for again because `fill` may already have ended the
      // dialog.
      if (PrjSettingDialog() && PrjSettingDialog()->isVisible()) PrjSettingDialog()->reject();
    });
    Act(w, "dxBarButtonNew")->trigger();
    QCoreApplication::processEvents();
  }
  // The tree control's item of a node, the control brought up to date.
  QTreeWidgetItem* Item(TEBarMDIDemoMainForm& w, const TTreeNode* node) {
    // Pending events and a refresh come first, so the item matches the node as it is now. Ask
    // again after a change to the tree rather than keep the pointer.
    QCoreApplication::processEvents();
    w.TreeView().Refresh();
    return w.TreeView().ItemOf(node);
  }
  // Children count from 0, so position 12 under P is the node labelled 12. Gives null when the
  // tree has no such group.
  TTreeNode* Child(TEBarMDIDemoMainForm& w, TTreeRole group, int i) {
    TTreeNode* node = w.Project().Tree.FindRole(group);
    return node ? node->Child(i) : nullptr;
  }
  // The right click; the pop-up, when it opened, closed again (its items
  // as it showed them kept for EnabledItems).
  bool RightClick(TEBarMDIDemoMainForm& w, const TTreeNode* node) {
    // Calls the tree's mouse handler directly, without a real mouse event, and checks that its
    // result agrees with the menu's visibility.
    const bool opened = w.TreeCommands().cxTreeView_sysInfoMouseDown(Item(w, node), QPoint(10, 10));
    EXPECT_EQ(w.Bars().Menu(TBarMenu::TreePopup)->isVisible(), opened);
    // Rebuilt on each call, even when the pop-up stayed shut, so the list means something only
    // after a result of true.
    shown_.clear();
    for (QAction* a : w.Bars().Menu(TBarMenu::TreePopup)->actions())
      if (!a->isSeparator() && a->isEnabled()) shown_.push_back(a->objectName().toStdString());
    w.Bars().Menu(TBarMenu::TreePopup)->hide();
    return opened;
  }
  // The pop-up's items on at the last right click that opened it.
  std::vector<std::string> EnabledItems(TEBarMDIDemoMainForm&) const { return shown_; }
  // Object names of the enabled actions in menu order; the tests compare them as ordered lists.
  std::vector<std::string> shown_;
};

}  // namespace

TEST_F(ProjectTree, ADoubleClickOpensAProgramAndDeleteTakesItBack) {
  TEBarMDIDemoMainForm& w = Window();
  RunNew(w);
  TProjectInfo& p = w.Project();
  // A real double click on the node 12 under P.
  TTreeNode* p12 = Child(w, TTreeRole::LadderPGroup, 12);
  QTreeWidgetItem* item = Item(w, p12);
  ASSERT_NE(item, nullptr);
  // visualItemRect gives viewport coordinates and is invalid for an item under a collapsed parent.
  // Scrolling to the item expands its parents and brings it into view, so the clicks below land on
  // it.
  w.ProjectTreeControl()->scrollToItem(item);
  const QRect rect = w.ProjectTreeControl()->visualItemRect(item);
  ASSERT_TRUE(rect.isValid());
  // The item view takes a double click after a press on the same item.
  QTest::mouseClick(w.ProjectTreeControl()->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(w.ProjectTreeControl()->viewport(), Qt::LeftButton, {}, rect.center());
  // Data is null until the node has a program. The cast is unchecked, so it fits only nodes of the
  // ladder groups.
  auto* program = static_cast<TLDFormInfo*>(p12->Data);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->title, "P12");
  EXPECT_EQ(program->endLine, "SRET");
  EXPECT_EQ(p.CurrentLadder, program);
  // With a program, the node's text gains its network count, here 10, and the group's text gains
  // the number of its programs, here 1P.
  EXPECT_EQ(p12->Text, "12_(10)");
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::LadderPGroup)->Text, "P_(1P)");
  EXPECT_EQ(w.Children().FindLadderForm()->windowTitle(), "Ladder - P12");

  // Ox5: made, then deleted through the pop-up.
  TTreeNode* ox5 = Child(w, TTreeRole::LadderOxGroup, 5);
  w.TreeCommands().cxTreeView_sysInfoDblClick(Item(w, ox5));
  ASSERT_NE(ox5->Data, nullptr);
  // The end line depends on the group: a P program ends in SRET, an Ox program in M2.
  EXPECT_EQ(static_cast<TLDFormInfo*>(ox5->Data)->endLine, "M2");
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::LadderOxGroup)->Text, "Ox_(1P)");
  ASSERT_TRUE(RightClick(w, ox5));
  EXPECT_EQ(EnabledItems(w), std::vector<std::string>{"dxBarLargeButton_DelProg"});
  std::vector<QString> asked;
  bool answer = false;
  // The hook reads `answer` by reference, so the one hook first refuses and later agrees. Both
  // triggers act on the node chosen by the single right click above.
  w.TreeCommands().DeleteQuestionHook = [&](const QString& q) {
    asked.push_back(q);
    return answer;
  };
  Act(w, "dxBarLargeButton_DelProg")->trigger();  // Cancel
  EXPECT_NE(ox5->Data, nullptr);
  answer = true;
  Act(w, "dxBarLargeButton_DelProg")->trigger();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Are you sure to delete Ox5?");
  EXPECT_EQ(ox5->Data, nullptr);
  EXPECT_EQ(ox5->Text, "5");
  // With its last program gone the group drops the count altogether instead of showing zero.
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::LadderOxGroup)->Text, "Ox");
  EXPECT_EQ(p.LadderPrograms.size(), 2u);  // O100 and P12
  // Ox5 was the program on display, so deleting it also closes the ladder window and leaves no
  // current ladder, although O100 and P12 still exist.
  EXPECT_EQ(w.Children().FindLadderForm(), nullptr);
  EXPECT_EQ(p.CurrentLadder, nullptr);
  // A program node without a program offers nothing to delete.
  ASSERT_TRUE(RightClick(w, ox5));
  // The pop-up still opens on an empty program node, only with nothing enabled.
  EXPECT_TRUE(EnabledItems(w).empty());
}

TEST_F(ProjectTree, ThePopUpOffersTheCommandsOfTheNode) {
  TEBarMDIDemoMainForm& w = Window();
  RunNew(w);
  TProjectInfo& p = w.Project();
  std::vector<const TTreeNode*> hooked;
  // The rule records the nodes it is asked about. Its true does not force a pop-up: PepRoot and
  // PepPGroup below stay without one.
  w.TreeView().AddPopupRule([&](const TTreeNode& node) {
    hooked.push_back(&node);
    return true;
  });
  using V = std::vector<std::string>;
  // An empty list with `opens` true means the pop-up appears with all its items off. For rows that
  // do not open, the list is not compared.
  const struct {
    TTreeNode* node;
    bool opens;
    V enabled;
  } cases[] = {
      {p.Tree.FindRole(TTreeRole::LadderO100), true, {"dxBarLargeButton_DelProg"}},
      {p.Tree.FindRole(TTreeRole::LadderBranch), true, {}},
      {p.Tree.FindRole(TTreeRole::Instruction), true, {"dxBarLargeButton_addMon"}},
      {p.Tree.FindRole(TTreeRole::ProgramRoot), true, {"dxBarLargeButton_addMon"}},
      {p.Tree.FindRole(TTreeRole::ServoRoot),
       true,
       {"dxBarLargeButton_AllScan", "dxBarLargeButton_AddServoDrive", "dxBarLargeButton_ServoDriveInfo"}},
      {p.Tree.FindRole(TTreeRole::CamRoot), true, {"dxBarLargeButton_AddCAMChart"}},
      {p.Tree.FindRole(TTreeRole::PepO100), true, {"dxBarLargeButton_EnableProtection"}},
      {p.Tree.FindRole(TTreeRole::PepRoot), false, {}},
      {p.Tree.FindRole(TTreeRole::PepPGroup), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node->Text);
    // Emptied for each row, so the one-entry comparison below also proves that a right click asks
    // the rule exactly once.
    hooked.clear();
    EXPECT_EQ(RightClick(w, c.node), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(EnabledItems(w), c.enabled);
    EXPECT_EQ(hooked, std::vector<const TTreeNode*>{c.node});
  }
  EXPECT_EQ(Act(w, "dxBarLargeButton_ServoDriveInfo")->text(), "FQZC Info(&I)");

  // Protection: the node 7 under P of the PEP branch is tag 108.
  TTreeNode* pep7 = Child(w, TTreeRole::PepPGroup, 7);
  ASSERT_TRUE(RightClick(w, pep7));
  // The right click sets SelectedTag, and the protection command then works on that tag. A tag is
  // not the position within the group: P7 has 108, and Ox3 at the end of this test has 4.
  EXPECT_EQ(p.SelectedTag, 108);
  EXPECT_EQ(p.ProgramTags[108].ProgName, "P7");
  Act(w, "dxBarLargeButton_EnableProtection")->trigger();
  EXPECT_TRUE(p.ProgramTags[108].Protected);
  EXPECT_EQ(pep7->Text, "7_(P)");
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::PepPGroup)->Text, "P_(1P)");
  // The mark decides which of the two commands is offered: once protected, Enable gives way to
  // Disable.
  ASSERT_TRUE(RightClick(w, pep7));
  EXPECT_EQ(EnabledItems(w), std::vector<std::string>{"dxBarLargeButton_DisableProtection"});
  // Clearing the ladder programs leaves the protection marks.
  w.ProjectCommands().ClearLadderPrograms();
  // The mark lives in ProgramTags, not in the ladder programs, so the text keeps its (P) when
  // those are cleared.
  EXPECT_EQ(pep7->Text, "7_(P)");
  ASSERT_TRUE(RightClick(w, Child(w, TTreeRole::PepOxGroup, 3)));
  EXPECT_EQ(p.SelectedTag, 4);
}

TEST_F(ProjectTree, TheFourthCamChartIsRefused) {
  // A project with three charts, written and read back.
  TEBarMDIDemoMainForm& w = Window();
  RunNew(w);
  // Resizing adds charts to the project data only. Saving and reopening makes the tree build a
  // node for each of them.
  w.Project().CamCharts.resize(3);
  const std::string path = dir.file("Project/Cams.pqz");
  w.ProjectCommands().SaveDialogHook = [&](const std::string&, const std::string&) { return path; };
  // With true, the path comes from the save dialog, here its hook; the hook holds `path` by
  // reference, so `path` must outlive the call.
  ASSERT_TRUE(w.ProjectCommands().SaveProject(true));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectRoute(path, Route::RecentFile));
  TProjectInfo& p = w.Project();
  ASSERT_EQ(p.GetCamChartCount(), 3);
  TTreeNode* cams = p.Tree.FindRole(TTreeRole::CamRoot);
  ASSERT_EQ(cams->ChildCount(), 3);
  // Listed, each with its window, and deletable.
  ASSERT_TRUE(RightClick(w, cams->Child(1)));
  // Adding is still offered with three charts in the project. The limit shows itself only when the
  // command runs.
  EXPECT_EQ(EnabledItems(w),
            (std::vector<std::string>{"dxBarLargeButton_AddCAMChart", "dxBarLargeButton_DelCAMChart"}));
  w.TreeCommands().cxTreeView_sysInfoDblClick(Item(w, cams->Child(1)));
  ASSERT_NE(p.CamChartAt(1)->ChartForm, nullptr);
  EXPECT_EQ(w.Children().ActiveChild(), p.CamChartAt(1)->ChartForm);

  messages.clear();
  // The refused attempt itself switches the action off; the count stays at 3.
  w.TreeCommands().dxBarLargeButton_AddCAMChartClick();
  EXPECT_EQ(messages, std::vector<std::string>{"Can not add any more CAM Charts"});
  EXPECT_FALSE(Act(w, "dxBarLargeButton_AddCAMChart")->isEnabled());
  EXPECT_EQ(p.GetCamChartCount(), 3);

  // Deleting asks first, naming the chart: No (the default) keeps it, Yes
  // deletes it.
  ASSERT_TRUE(RightClick(w, cams->Child(1)));
  {
    mwtest::DialogAnswers answers;
    // The answer is queued before the trigger, because the message box holds the trigger until
    // somebody answers. Done then confirms that the queued answer was used up.
    answers.Box(QMessageBox::No);
    Act(w, "dxBarLargeButton_DelCAMChart")->trigger();
    EXPECT_TRUE(answers.Done());
    EXPECT_EQ(answers.boxes, std::vector<std::string>{"Delete CAM Chart - 1 and its curve?"});
    EXPECT_EQ(p.GetCamChartCount(), 3);
    // Selects the chart again before the second attempt, this time answered with Yes.
    ASSERT_TRUE(RightClick(w, cams->Child(1)));
    answers.Box(QMessageBox::Yes);
    Act(w, "dxBarLargeButton_DelCAMChart")->trigger();
    EXPECT_TRUE(answers.Done());
  }
  EXPECT_EQ(p.GetCamChartCount(), 2);
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::CamRoot)->ChildCount(), 2);
  // Chart names follow the position, counted from 0. The chart at position 1 was deleted, the one
  // after it moved up, and position 1 is again called CAM Chart - 1.
  EXPECT_EQ(p.CamChartAt(1)->Name, "CAM Chart - 1");
}

TEST_F(ProjectTree, TheSettingsDialogWithKeyStrokes) {
  TEBarMDIDemoMainForm& w = Window();
  // An empty file name is refused; blanks-only comments are stored empty;
  // Enter in the file name acts as OK.
  bool stayedOpen = false;
  RunNew(w, [&](TForm_PrjSetting& d) {
    QTest::keyClicks(d.cxTextEdit_ProgTitle, "Title");
    QTest::keyClicks(d.cxMemo_ProgCmt, "   ");
    // In the memo, Enter adds a line instead of pressing OK, so the comment is three blanks and a
    // line break, still stored as empty.
    QTest::keyClick(d.cxMemo_ProgCmt, Qt::Key_Return);
    d.cxTextEdit_FileName->selectAll();
    QTest::keyClick(d.cxTextEdit_FileName, Qt::Key_Delete);
    QTest::keyClicks(d.cxTextEdit_FileName, "   ");
    // Enter in the title presses OK too. The file name is three blanks at this point, which counts
    // as empty, so the dialog complains and stays open.
    QTest::keyClick(d.cxTextEdit_ProgTitle, Qt::Key_Return);
    stayedOpen = d.isVisible();
    QTest::keyClicks(d.cxTextEdit_FileName, "Line 2 ");
    QTest::keyClick(d.cxTextEdit_FileName, Qt::Key_Return);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(messages, std::vector<std::string>{"Please enter file name!"});
  TProjectInfo& p = w.Project();
  EXPECT_EQ(p.ProgTitle, "Title");
  EXPECT_EQ(p.ProgCmt, "");
  EXPECT_EQ(p.ProjectName, "   Line 2 ");
  EXPECT_EQ(w.windowTitle(), "   Line 2  - Norvik Arvane");
  EXPECT_EQ(p.Model, "VK7A");

  // Pasting 150 lines keeps the first 100.
  messages.clear();
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QString("line %1").arg(i);
  QApplication::clipboard()->setText(lines.join("\n"));
  RunNew(w, [](TForm_PrjSetting& d) {
    QTest::keyClick(d.cxMemo_ProgCmt, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
  });
  EXPECT_EQ(messages, std::vector<std::string>{"Ths Max. number of comment line is 100"});
  // Lines are stored with CR LF between them, although the clipboard held plain LF.
  EXPECT_EQ(QString::fromStdString(p.ProgCmt).split("\r\n"), lines.mid(0, 100));

  // Esc cancels New: no project; leaving the model combo with another model
  // marks the code as not current all the same.
  w.CompileCommands().Compiled = true;
  RunNew(w, [](TForm_PrjSetting& d) {
    // The focus events are sent by hand, so the combo gets both whichever widget really has the
    // focus. The Down key between them moves it to another model.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(d.cxComboBox_QZtype, &in);
    QTest::keyClick(d.cxComboBox_QZtype, Qt::Key_Down);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(d.cxComboBox_QZtype, &out);
    QTest::keyClick(d.cxTextEdit_ProgTitle, Qt::Key_Escape);
  });
  EXPECT_FALSE(w.CompileCommands().Compiled);
  // The project of the run before is gone as well: New drops it even when its dialog is cancelled.
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(w.windowTitle(), "Norvik Arvane");
  EXPECT_EQ(PrjSettingDialog(), nullptr);
}

TEST_F(ProjectTree, ChangeQzTypeShowsTheProjectAndOkWithoutEditsSavesTheSameBytes) {
  TEBarMDIDemoMainForm& w = Window();
  // The rows are ordered so that the position differs from one row to the next; a combo left at
  // its old position would be noticed.
  const struct {
    const char* model;
    int shown;  // the combo position
  } cases[] = {{"VK7B", 1}, {"VK7A", 0}, {"VK7AC", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // A project with a title and a comment of three lines, one empty.
    RunNew(w);
    TProjectInfo& p = w.Project();
    p.ProgTitle = "Press line";
    // The empty middle line has to survive the way through the dialog's memo and back into CR LF
    // text.
    p.ProgCmt = "first\r\n\r\nthird";
    p.Model = c.model;
    // The model is set both in the project and in the window's model object, which are separate.
    w.Model().SetModel(c.model);
    const std::string path = dir.file(std::string("Project/") + c.model + ".pqz");
    w.ProjectCommands().SaveDialogHook = [&](const std::string&, const std::string&) { return path; };
    ASSERT_TRUE(w.ProjectCommands().SaveProject(true));
    ASSERT_TRUE(w.ProjectCommands().OpenProjectRoute(path, Route::RecentFile));
    // The reopened project as it saves (its XY chart at its own default
    // place).
    ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
    // This second save is the reference. Comparing with the first one would also pick up what
    // reopening changes.
    const std::string before = dir.read(std::string("Project/") + c.model + ".pqz");
    // Starts at -2 because -1 is a combo's own value for no selection, so -2 at the end means the
    // lambda never ran.
    int shown = -2;
    QString title;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(PrjSettingDialog());
      shown = PrjSettingDialog()->cxComboBox_QZtype->currentIndex();
      title = PrjSettingDialog()->cxTextEdit_ProgTitle->text();
      QTest::keyClick(PrjSettingDialog()->cxComboBox_QZtype, Qt::Key_Return);  // Enter in the combo: OK
    });
    Act(w, "dxBarLargeButton_ChangeQZType")->trigger();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(title, "Press line");
    EXPECT_EQ(p.Model, c.model);
    ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
    EXPECT_EQ(dir.read(std::string("Project/") + c.model + ".pqz"), before);
  }
  // The model chooser follows the model.
  ASSERT_TRUE(w.ProjectCommands().ChangeQZTypeForm);
  // Setting the model from outside moves the chooser's combo; OK in the chooser works the other
  // way and changes the project's model.
  w.Model().SetModel("VK7B");
  EXPECT_EQ(w.ProjectCommands().ChangeQZTypeForm->cxComboBox_QZType->currentIndex(), 1);
  w.ProjectCommands().ChangeQZTypeForm->cxComboBox_QZType->setCurrentIndex(0);
  QTest::mouseClick(w.ProjectCommands().ChangeQZTypeForm->cxButton_Ok, Qt::LeftButton);
  EXPECT_EQ(w.Project().Model, "VK7A");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 0);
}

TEST_F(ProjectTree, GCodeImportMakesTheIlProgramOfANewProject) {
  TEBarMDIDemoMainForm& w = Window();
  // A small part program with line numbers, a comment and % marks, none of which reach the IL
  // text. The dimensions stay as they are, while the feed changes unit: F300 becomes F30.
  const std::string gcode = dir.write("Work/part.nc", "%\r\nN10 G21 G90\r\nN20 G01 X12.5 Y-3 F300 (cut)\r\n%\r\n");
  const std::string bound = w.Settings().ProjectFileName;
  w.ProjectCommands().OpenDialogHook = [&](const std::string&, const QString& filter) {
    EXPECT_EQ(filter, "All files (*)");
    return gcode;
  };
  Act(w, "dxBarLargeButton__GcodeImport")->trigger();
  auto* editor = qobject_cast<TSynEditorForm*>(w.Children().FindILEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->LineCount(), 26);
  EXPECT_EQ(editor->LineText(0), "O100");
  EXPECT_EQ(editor->LineText(20), "OX0");
  EXPECT_EQ(editor->LineText(21), "G90");  // the motion program starts absolute
  EXPECT_EQ(editor->LineText(22), "G90");
  EXPECT_EQ(editor->LineText(23), "G01X12.5Y-3F30");  // 300 mm/min in cm/min
  EXPECT_EQ(editor->LineText(24), "M2");
  EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
  EXPECT_TRUE(w.ProjectCommands().NewProject);
  EXPECT_EQ(w.Settings().ProjectFileName, bound);  // a G-code file is no project
  // The project folder moves to that of the imported file, although the bound project file name
  // stays as it was.
  EXPECT_EQ(w.ProjectCommands().ProjectDir, dir.file("Work"));
  // No ladder program yet, so no network count: its ladder is built from the
  // IL window when it is opened.
  EXPECT_EQ(w.Project().Tree.FindRole(TTreeRole::LadderO100)->Text, "O100");
  // The imported program is in no file: Exit asks to save it.
  int questions = 0;
  // Replaces the No from Window. Cancel must stop the exit, so the window is still visible
  // afterwards.
  w.ProjectCommands().SaveQuestionHook = [&questions](const QString&) {
    ++questions;
    return int(QMessageBox::Cancel);
  };
  Act(w, "dxBarButtonExit")->trigger();
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(w.isVisible());
}

TEST_F(ProjectTree, TheExampleProjectsOpenWhole) {
  const std::filesystem::path examples = std::filesystem::path(QZ_SOURCE_DIR) / "data" / "QZExamples";
  // Works on a copy in the test's folder, so the source tree is not touched. Without the recursive
  // option only the files directly in the folder are copied.
  std::filesystem::copy(examples, dir.path() / "QZExamples");
  TEBarMDIDemoMainForm& w = Window();
  int opened = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "QZExamples")) {
    if (e.path().extension() != ".pqz") continue;
    SCOPED_TRACE(e.path().string());
    const std::string before = w.ProjectCommands().ProjectDir;
    w.ProjectCommands().OpenDialogHook = [&](const std::string& folder, const QString&) {
      // The open dialog has to start in the examples folder, whatever the current project folder
      // is.
      EXPECT_EQ(folder, w.ProjectCommands().ExamplesDir());
      return e.path().string();
    };
    Act(w, "dxBarLargeButton_OpenExamples")->trigger();
    // messages.front() is evaluated only when the check fails, that is when the list has an entry,
    // so an empty list does no harm here.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
    // An example may hold ladder programs, IL text or both; only a project with neither fails.
    EXPECT_FALSE(w.Project().LadderPrograms.empty() && w.Project().ILText.empty());
    EXPECT_EQ(w.ProjectCommands().ProjectDir, before);  // a save does not go into the examples
    ++opened;
  }
  // Guards against a loop that found no examples and so checked nothing.
  EXPECT_EQ(opened, 3);
}

TEST_F(ProjectTree, TheSimulatorCommandStartsTheModelsSimulator) {
  // Environment variables pass on to the started simulator: port 0 lets it pick a free port, and
  // offscreen spares it a display.
  qputenv("QZ_SIMULATOR_PORT", "0");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::filesystem::create_directories(dir.path() / "Simulator");
  // Puts the built simulator, by a link, into a Simulator folder under the test's folder.
  std::filesystem::create_symlink(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", dir.path() / "Simulator/QZsimulator_K7A");
  TEBarMDIDemoMainForm& w = Window();
  // Every box answered. K7AC has no simulator: only the port changes, and
  // the settings' job says what it found there before the next command runs.
  mwtest::Answers answers;
  w.Project().Model = "VK7AC";
  // Begins at another port, so the switch to SimulatorPort can be seen.
  w.Comm().ComPort = 1;
  Act(w, "dxBarLargeButton_Simulator")->trigger();
  EXPECT_EQ(w.Comm().ComPort, TCommInfo::SimulatorPort);
  EXPECT_EQ(w.CommCommands().SimulatorPid, 0);
  // Waits for three things: a message has been given, no job is pending and no box is open. Going
  // on earlier would let the next command meet the unfinished job.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !answers.messages.empty() && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); },
      60000));
  // Either outcome is accepted, since it depends on whether something already listens at that port
  // on the machine.
  const std::string said = answers.messages.back();
  EXPECT_TRUE(said == "Error connecting to simulator!!" || said == "The simulator is running and connected.")
      << ::testing::PrintToString(answers.messages);

  w.Project().Model = "VK7A";
  w.CommCommands().SimulatorOutputFile = QString::fromStdString(dir.file("simulator.out"));
  Act(w, "dxBarLargeButton_Simulator")->trigger();
  ASSERT_GT(w.CommCommands().SimulatorPid, 0);
  const pid_t pid = pid_t(w.CommCommands().SimulatorPid);
  // Seen listening on the port it chose.
  QElapsedTimer t;
  t.start();
  std::string out;
  // Waits for the line break and not just for some text, as a half-written line could give a
  // cut-off port number.
  while (out.find('\n') == std::string::npos && t.elapsed() < 30000) {
    QTest::qWait(100);
    out = dir.read("simulator.out");
  }
  const std::string prefix = "Listening on 127.0.0.1:";
  bool connected = false;
  if (out.rfind(prefix, 0) == 0) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(std::stoi(out.substr(prefix.size()))));
    connected = socket.waitForConnected(60000);
  }
  ::kill(pid, SIGTERM);
  // Signal 0 sends nothing and only tells whether the process exists. It gets up to 100 times 50
  // ms, about 5 seconds, to end before SIGKILL.
  for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) QTest::qWait(50);
  if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
  EXPECT_EQ(out.rfind(prefix, 0), 0u) << out;
  EXPECT_TRUE(connected);
}

TEST_F(ProjectTree, TheSimulatorCommandStartsNoSecondSimulator) {
  // A simulator started by the test itself, not by the window; its port is read from the line it
  // prints.
  Peer running(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, "Listening on 127.0.0.1:");
  ASSERT_NE(running.Port(), 0);
  // Points the window at the simulator that is already running.
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(running.Port()));
  std::filesystem::create_directories(dir.path() / "Simulator");
  // The program file is in place, so a pid of 0 below cannot come from a missing simulator.
  std::filesystem::create_symlink(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", dir.path() / "Simulator/QZsimulator_K7A");
  TEBarMDIDemoMainForm& w = Window();
  w.Project().Model = "VK7A";
  Act(w, "dxBarLargeButton_Simulator")->trigger();
  EXPECT_EQ(w.Comm().ComPort, TCommInfo::SimulatorPort);
  // The port is switched as usual, but no process was started, since one already answers there.
  EXPECT_EQ(w.CommCommands().SimulatorPid, 0);
}
