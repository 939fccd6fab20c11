// The project commands one right after another, as a user works them in the
// real windows: every dialog (file dialogs, the save question, the project
// settings, the compile's wait window and its messages) is the real one,
// run by its own exec() and answered on screen.
#include <Qsci/qsciscintilla.h>
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "dialoganswers.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "syneditorform.h"
#include "transferform.h"
#include "usertyping.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Answers = mwtest::DialogAnswers;

const std::vector<std::string> Motions = {"G00 X100 Y100", "G01 X200 Y100 F500", "G02 X300 Y200 I100 J0", "G01 X0 Y0"};

class ProjectRoad : public mwtest::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    CopyExamples();
  }
  // The main window shown, with no hook in place of a dialog.
  TEBarMDIDemoMainForm& Start() {
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return *form;
  }
  // A menu command; its dialogs are answered by `answers`, and the command
  // has ended when this returns.
  void Run(TEBarMDIDemoMainForm& w, const char* item) {
    Act(w, item)->trigger();
    QCoreApplication::processEvents();
  }
  void NewProject(TEBarMDIDemoMainForm& w) {
    answers.Dialog(
        [](QDialog& d) { QTest::mouseClick(qobject_cast<TForm_PrjSetting*>(&d)->cxButton_OK, Qt::LeftButton); });
    Run(w, "dxBarButtonNew");
  }
  std::string GCodeFile(const std::string& name, std::vector<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return dir.write("GCode/" + name, text);
  }
  // The example opened through Open Examples and a line typed at the end
  // of its IL text; its IL window, or null where a step failed.
  TSynEditorForm* ChangedExample(TEBarMDIDemoMainForm& w, const std::string& example, const char* line) {
    answers.File(example);
    Run(w, "dxBarLargeButton_OpenExamples");
    EXPECT_EQ(w.windowTitle(), "K7A IL Motion - Norvik Arvane");
    Run(w, "dxBarLargeButton_ViewIL");
    TSynEditorForm* il = w.Children().ILEditorForm();
    if (!il) return nullptr;
    il->Editor->setFocus();
    QTest::keyClick(il->Editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(il->Editor, Qt::Key_Return);
    usertyping::Type(il->Editor, line);
    return w.ProjectCommands().IsProjectModified() ? il : nullptr;
  }
  static std::string ILText(TEBarMDIDemoMainForm& w) {
    TSynEditorForm* il = w.Children().ILEditorForm();
    return il ? il->GetILText() : std::string();
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
  // Every open ladder window shows a program of the project as it is now.
  static void ExpectNoStaleLadder(TEBarMDIDemoMainForm& w) {
    for (QWidget* child : w.Children().ChildWindows()) {
      auto* ladder = qobject_cast<TForm_Ladder*>(child);
      if (!ladder) continue;
      bool known = false;
      for (const auto& program : w.Project().LadderPrograms) known = known || ladder->formInfo == program.get();
      EXPECT_TRUE(known) << "a ladder window shows a program the project no longer has";
    }
  }

  Answers answers;
};

}  // namespace

// Import, then Compile at once: the imported program is compiled, never
// replaced by the empty ladder of the project before.
TEST_F(ProjectRoad, ImportGCodeThenCompileKeepsTheImportedProgram) {
  const struct {
    const char* what;
    std::vector<std::string> ending;  // the file's last lines
    const char* end;                  // the program's one end line
  } cases[] = {
      {"no end of its own", {}, "M2"},
      {"ends with M02", {"M02"}, "M02"},
      {"ends with m2 and a comment", {"m2 (done)", "%"}, "M2"},
      {"ends with m30", {"G00 X0 Y0", "m30"}, "M2"},
  };
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = Motions;
    lines.insert(lines.end(), c.ending.begin(), c.ending.end());
    const std::string file = GCodeFile("cut.nc", lines);

    const bool asks = w.ProjectCommands().IsProjectModified();
    answers.File(file);
    if (asks) answers.Box(QMessageBox::No);  // the save question

    Run(w, "dxBarLargeButton__GcodeImport");
    const std::string imported = ILText(w);
    ASSERT_NE(imported.find("G00X100Y100"), std::string::npos) << imported;
    EXPECT_EQ(w.Children().ActiveChildKind(), KindILEditor);
    ExpectNoStaleLadder(w);

    answers.boxes.clear();
    Run(w, "dxBarButton_Compile");
    EXPECT_EQ(ILText(w), imported);
    EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(answers.boxes);
    EXPECT_EQ(answers.boxes, std::vector<std::string>{"Compiling is completed!!"});
    // The motion program's one end.
    const std::vector<std::string> il = Lines(imported);
    const auto ox0 = std::find(il.begin(), il.end(), "OX0");
    ASSERT_NE(ox0, il.end());
    const std::vector<std::string> motion(ox0 + 1, il.end());
    ASSERT_FALSE(motion.empty());
    EXPECT_EQ(motion.back(), c.end);
    EXPECT_EQ(std::count_if(motion.begin(), motion.end(), [](const std::string& l) { return l == "M2" || l == "M02"; }),
              1);
    // M30 stays for the ladder logic that watches the M codes; M2 ends the
    // program behind it.
    if (!c.ending.empty() && c.ending.back() == "m30") {
      ASSERT_GE(motion.size(), 2u);
      EXPECT_EQ(motion[motion.size() - 2], "M30");
    }
    ExpectNoStaleLadder(w);
    EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/import-compiled-" + QString::number(&c - cases) + ".png");
  }
  EXPECT_TRUE(answers.Done());
}

namespace {

// The file the save question names ("... to file {path}?").
std::string NamedFile(const std::string& question) {
  const std::string head = "Do you want to save the modified project to file ";
  if (question.rfind(head, 0) != 0 || question.back() != '?') return std::string();
  return question.substr(head.size(), question.size() - head.size() - 1);
}

}  // namespace

// Save As into a folder, an example opened, changed and closed with Yes: the
// file the question names is the one written, and no other file changes.
TEST_F(ProjectRoad, TheSaveQuestionNamesTheFileThatYesWrites) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  const std::string mine = dir.file("Folder/Mine.pqz");
  std::filesystem::create_directories(dir.path() / "Folder");
  answers.File(mine);
  Run(w, "dxBarButtonSaveAs");
  ASSERT_TRUE(std::filesystem::exists(mine));
  const std::string mineBytes = dir.read("Folder/Mine.pqz");
  const std::string example = dir.file("QZExamples/K7A IL Motion.pqz");
  const std::string exampleBytes = dir.read("QZExamples/K7A IL Motion.pqz");

  ASSERT_NE(ChangedExample(w, example, "/* changed */"), nullptr);

  answers.Box(QMessageBox::Yes);
  Run(w, "dxBarButtonClose");
  ASSERT_TRUE(answers.Done());
  ASSERT_EQ(answers.boxes.size(), 1u);
  const std::string named = NamedFile(answers.boxes[0]);
  ASSERT_FALSE(named.empty()) << answers.boxes[0];
  EXPECT_NE(std::filesystem::path(named).lexically_normal(), std::filesystem::path(example).lexically_normal());
  ASSERT_TRUE(std::filesystem::exists(named)) << named;
  EXPECT_NE(ReadFile(named).find("/* changed */"), std::string::npos);
  EXPECT_EQ(dir.read("QZExamples/K7A IL Motion.pqz"), exampleBytes);
  EXPECT_EQ(dir.read("Folder/Mine.pqz"), mineBytes);
  EXPECT_EQ(w.windowTitle(), "Norvik Arvane");
}

// An imported program was never saved: the window names it as a new
// project, and Yes to the save question asks for a name instead of writing
// over the file of the project before.
TEST_F(ProjectRoad, AnImportedProjectAsksForANameInsteadOfWritingTheOneBefore) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  const std::string mixer = dir.file("Folder/Mixer.pqz");
  std::filesystem::create_directories(dir.path() / "Folder");
  answers.File(mixer);
  Run(w, "dxBarButtonSaveAs");
  ASSERT_EQ(w.windowTitle(), "Mixer - Norvik Arvane");
  const std::string mixerBytes = dir.read("Folder/Mixer.pqz");

  answers.File(GCodeFile("cut.nc", Motions));
  Run(w, "dxBarLargeButton__GcodeImport");
  EXPECT_EQ(w.windowTitle(), "Untitled0 - Norvik Arvane");
  // The import's closing message: its numbers without a point count in thousandths.
  EXPECT_EQ(answers.boxes.size(), 1u);
  answers.boxes.clear();

  const std::string cut = dir.file("Folder/Cut.pqz");
  answers.Box(QMessageBox::Yes);
  answers.File(cut);  // the save dialog: a name for the new project
  Run(w, "dxBarButtonClose");
  EXPECT_TRUE(answers.Done());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].find("Mixer"), std::string::npos) << answers.boxes[0];
  EXPECT_EQ(NamedFile(answers.boxes[0]), dir.file("GCode/Untitled0.pqz"));
  EXPECT_EQ(dir.read("Folder/Mixer.pqz"), mixerBytes);
  ASSERT_TRUE(std::filesystem::exists(cut));
  EXPECT_NE(dir.read("Folder/Cut.pqz").find("G00X100Y100"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("GCode/Untitled0.pqz")));
}

namespace {

// Each open child window lies wholly in the MDI area.
void ExpectChildrenInside(TEBarMDIDemoMainForm& w, const char* when) {
  const QRect area = w.Children().Area().viewport()->rect();
  for (QWidget* child : w.Children().ChildWindows()) {
    QMdiSubWindow* sub = w.Children().SubWindowOf(child);
    if (!sub || sub->isMinimized() || sub->isMaximized()) continue;
    EXPECT_TRUE(area.contains(sub->geometry()))
        << when << ": " << child->windowTitle().toStdString() << " at " << sub->x() << "," << sub->y() << " "
        << sub->width() << "x" << sub->height() << " in " << area.width() << "x" << area.height();
  }
}

QTreeWidgetItem* ItemOf(TEBarMDIDemoMainForm& w, TTreeRole role) {
  w.TreeView().Refresh();
  return w.TreeView().ItemOf(w.Project().Tree.FindRole(role));
}

void DoubleClick(TEBarMDIDemoMainForm& w, QTreeWidgetItem* item) {
  QTreeWidget* tree = w.ProjectTreeControl();
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  // The item view takes a double click after a press on the same item.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
}

}  // namespace

TEST_F(ProjectRoad, NewChildWindowsOpenInsideTheWindowArea) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  ASSERT_EQ(w.Children().ChildWindows().size(), 3u);
  ExpectChildrenInside(w, "new project");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/new-project.png");

  // The ladder window closed and opened again from the tree.
  w.Children().CloseChild(w.Children().FindLadderForm());
  QCoreApplication::processEvents();
  ASSERT_EQ(w.Children().FindLadderForm(), nullptr);
  DoubleClick(w, ItemOf(w, TTreeRole::LadderO100));
  ASSERT_NE(w.Children().FindLadderForm(), nullptr);
  ExpectChildrenInside(w, "ladder from the tree");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/tree-ladder.png");
}

namespace {

// The window on top where the child's frame stands: the child itself.
bool InFront(TEBarMDIDemoMainForm& w, QWidget* child) {
  QMdiSubWindow* sub = w.Children().SubWindowOf(child);
  if (!sub || w.Children().ActiveChild() != child) return false;
  const QList<QMdiSubWindow*> stack = w.Children().Area().subWindowList(QMdiArea::StackingOrder);
  if (stack.isEmpty() || stack.last() != sub) return false;
  QWidget* top = w.Children().Area().viewport()->childAt(sub->geometry().center());
  return top && (top == sub || sub->isAncestorOf(top));
}

}  // namespace

// A project reopened with its windows: a double click on the node of a
// window already open brings that window to the front, every time.
TEST_F(ProjectRoad, ADoubleClickOnTheNodeOfAnOpenWindowBringsItToTheFront) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  answers.Dialog([](QDialog& d) {  // the new table's name: as proposed
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
  });
  Run(w, "dxBarLargeButton_addMon");
  ASSERT_EQ(w.Project().MonitorTables.size(), 1u);
  const std::string path = dir.file("Folder/Tables.pqz");
  std::filesystem::create_directories(dir.path() / "Folder");
  answers.File(path);
  Run(w, "dxBarButtonSaveAs");
  Run(w, "dxBarButtonClose");
  answers.File(path);
  Run(w, "dxBarButtonOpen");
  ASSERT_TRUE(answers.Done());
  ASSERT_EQ(w.windowTitle(), "Tables - Norvik Arvane");
  QWidget* table = w.Children().FindChildOfKind(KindMonitorTable);
  QWidget* ladder = w.Children().FindLadderForm();
  QWidget* il = w.Children().FindILEditor();
  ASSERT_TRUE(table && ladder && il);
  const TTreeNode* tableNode = nullptr;
  for (const TTreeNode* node : w.Project().Tree.Flat())
    if (node->Role == TTreeRole::MonitorTable) tableNode = node;
  ASSERT_NE(tableNode, nullptr);
  const TTreeNode* o100 = w.Project().Tree.FindRole(TTreeRole::LadderO100);
  const TTreeNode* instruction = w.Project().Tree.FindRole(TTreeRole::Instruction);

  const struct {
    const char* node;
    const TTreeNode* treeNode;
    QWidget* window;
  } rounds[] = {{"MonitorTable0", tableNode, table},
                {"O100", o100, ladder},
                {"Instruction", instruction, il},
                {"O100 again", o100, ladder},
                {"MonitorTable0 again", tableNode, table}};
  for (const auto& r : rounds) {
    w.TreeView().Refresh();
    DoubleClick(w, w.TreeView().ItemOf(r.treeNode));
    EXPECT_TRUE(InFront(w, r.window)) << r.node;
  }
  // The state the report shows after reopening: the window of the node is
  // the active one, but the IL window lies over it.
  for (const auto& r : rounds) {
    if (r.window == il) continue;
    w.TreeView().Refresh();
    DoubleClick(w, w.TreeView().ItemOf(r.treeNode));
    w.Children().SubWindowOf(il)->raise();
    ASSERT_EQ(w.Children().ActiveChild(), r.window);
    ASSERT_FALSE(InFront(w, r.window));
    w.TreeView().Refresh();
    DoubleClick(w, w.TreeView().ItemOf(r.treeNode));
    EXPECT_TRUE(InFront(w, r.window)) << r.node << " under the IL window";
  }
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/front.png");
}

// The status bar follows the program shown: no step count of the program
// before an import, and the network of the cursor after a delete.
TEST_F(ProjectRoad, TheStatusBarKeepsNoStaleFigures) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  ASSERT_EQ(w.Children().ActiveChild(), ladder);
  const int networks = ladder->ladder->NetworkCount();
  ASSERT_GE(networks, 3);

  // The cursor down to the second network, which the Delete key takes away:
  // the cursor stands on the one that followed, now the second.
  ladder->setFocus();
  QTest::keyClick(ladder, Qt::Key_Down);
  EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: 2");
  QTest::keyClick(ladder, Qt::Key_Delete);
  ASSERT_EQ(ladder->ladder->NetworkCount(), networks - 1);
  EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: 2");
  // The last one, through the Edit menu: the cursor on the new last one.
  for (int i = 2; i < networks - 1; ++i) QTest::keyClick(ladder, Qt::Key_Down);
  EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: " + std::to_string(networks - 1));
  Run(w, "dxBarButtonDelete");
  ASSERT_EQ(ladder->ladder->NetworkCount(), networks - 2);
  EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: " + std::to_string(networks - 2));
  // Two left of three: the first deleted with the cursor on the second.
  while (ladder->ladder->NetworkCount() > 3) Run(w, "dxBarButtonDelete");
  QTest::keyClick(ladder, Qt::Key_Up);
  QTest::keyClick(ladder, Qt::Key_Up);
  QTest::keyClick(ladder, Qt::Key_Up);
  EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: 1");
  QTest::keyClick(ladder, Qt::Key_Delete);
  ASSERT_EQ(ladder->ladder->NetworkCount(), 2);
  EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: 1");

  // A compiled program's step count, then an import: no count of the old
  // program stays.
  Run(w, "dxBarButton_Compile");
  ASSERT_FALSE(w.CompileCommands().CompileFailed);
  ASSERT_TRUE(w.Status().Text(10).endsWith("Steps")) << w.Status().Text(10).toStdString();
  const bool asks = w.ProjectCommands().IsProjectModified();
  answers.File(GCodeFile("cut.nc", Motions));
  if (asks) answers.Box(QMessageBox::No);
  Run(w, "dxBarLargeButton__GcodeImport");
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(w.Status().Text(10).toStdString(), "");
}

// A ladder window on programs held as IL (an example, an import), its
// ladders built from the IL text: a compile from it compiles the IL text as
// it is, and asks when both sides edited a program; the IL text is never
// replaced unasked.
TEST_F(ProjectRoad, ACompileFromALadderNotMadeFromTheILKeepsTheIL) {
  TEBarMDIDemoMainForm& w = Start();
  // An example of motion programs in IL, its ladder opened from the View menu.
  answers.File(dir.file("QZExamples/K7A IL Motion.pqz"));
  Run(w, "dxBarLargeButton_OpenExamples");
  ASSERT_EQ(w.windowTitle(), "K7A IL Motion - Norvik Arvane");
  Run(w, "dxBarLargeButton_ViewIL");
  const std::string example = ILText(w);
  ASSERT_NE(example.find("OX"), std::string::npos);
  Run(w, "dxBarLargeButton_ViewLadder");
  ASSERT_EQ(w.Children().ActiveChildKind(), KindLadderEditor);
  answers.boxes.clear();
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(ILText(w), example);
  EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(answers.boxes);
  EXPECT_EQ(answers.boxes, std::vector<std::string>{"Compiling is completed!!"});
  ExpectNoStaleLadder(w);

  // An import, then its O100 opened from the tree and compiled at once.
  answers.File(GCodeFile("cut.nc", Motions));
  if (w.ProjectCommands().IsProjectModified()) answers.Box(QMessageBox::No);
  Run(w, "dxBarLargeButton__GcodeImport");
  const std::string imported = ILText(w);
  ASSERT_NE(imported.find("G00X100Y100"), std::string::npos);
  DoubleClick(w, ItemOf(w, TTreeRole::LadderO100));
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  ASSERT_EQ(w.Children().ActiveChild(), ladder);
  answers.boxes.clear();
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(ILText(w), imported);
  EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(answers.boxes);
  ExpectNoStaleLadder(w);
  ASSERT_EQ(w.Children().FindLadderForm(), ladder);
  EXPECT_EQ(ladder->formInfo->title, "O100");  // the imported O100, made from the IL text
  EXPECT_EQ(w.Children().ActiveChild(), ladder);
  EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: 1");
  // Again at once: the same, the IL text with its comments as it was.
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(ILText(w), imported);
  EXPECT_FALSE(w.CompileCommands().CompileFailed);

  // Another import, its O100 opened from the tree (the ladder of the
  // imported O100) and changed, and the IL window's O100 changed as well
  // before any compile: both sides edited the program since they agreed, so
  // the compile asks which one to take; Cancel compiles and replaces
  // nothing.
  answers.File(GCodeFile("cut.nc", Motions));
  answers.Box(QMessageBox::No);
  Run(w, "dxBarLargeButton__GcodeImport");
  DoubleClick(w, ItemOf(w, TTreeRole::LadderO100));
  ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  ASSERT_EQ(ladder->formInfo->title, "O100");
  ladder->setFocus();
  Run(w, "dxBarLargeButton_LD");
  TSynEditorForm* il = w.Children().ILEditorForm();
  ASSERT_NE(il, nullptr);
  w.Children().ShowChild(il);
  ASSERT_TRUE(il->Editor->findFirst("m1794", false, true, false, false, true, 0, 0));
  QTest::keyClicks(il->Editor, "m1795");
  const std::string edited = ILText(w);
  ASSERT_NE(edited, imported);
  w.Children().ShowChild(ladder);
  answers.boxes.clear();
  answers.Box(QMessageBox::Cancel);
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(ILText(w), edited);
  EXPECT_TRUE(w.CompileCommands().CompileFailed);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].rfind("Program O100 was edited both in the ladder and in the IL window", 0), 0u)
      << answers.boxes[0];
  EXPECT_TRUE(answers.Done());
}

// An upload from the K7A simulator program (a process on a port of its
// own) while a ladder window is open: the uploaded programs in the IL
// window, the active one, no ladder window with the programs before, a
// compile at once that keeps them, and a save that asks for a name.
TEST_F(ProjectRoad, AnUploadLeavesNoStaleLadderAndAsksForAName) {
  SimulatorPortKept port;
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  const std::string mine = dir.file("Folder/Mine.pqz");
  std::filesystem::create_directories(dir.path() / "Folder");
  answers.File(mine);
  Run(w, "dxBarButtonSaveAs");
  const std::string mineBytes = dir.read("Folder/Mine.pqz");

  // A program of a ladder and a motion program, downloaded.
  Run(w, "dxBarLargeButton_ViewIL");
  TSynEditorForm* il = w.Children().ILEditorForm();
  ASSERT_NE(il, nullptr);
  il->Editor->setFocus();
  for (const char* line : {"O100", "LD X0", "OUT Y0", "M102", "OX1", "G00 X100 Y100", "G01 X0 Y0 F500", "M2"}) {
    QTest::keyClicks(il->Editor, line);
    QTest::keyClick(il->Editor, Qt::Key_Return);
  }
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  const auto transferOk = [](QDialog& d) {
    QTest::mouseClick(qobject_cast<TForm_Transfer*>(&d)->cxButton_Ok, Qt::LeftButton);
  };
  answers.Dialog(transferOk);
  Run(w, "dxBarLargeButton_Download");
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));
  ASSERT_EQ(answers.boxes,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});

  // The ladder window up, then the upload.
  Run(w, "dxBarLargeButton_ViewLadder");
  ASSERT_EQ(w.Children().ActiveChildKind(), KindLadderEditor);
  answers.boxes.clear();
  answers.Dialog(transferOk);
  answers.Box(QMessageBox::No);  // the save question of the project before
  Run(w, "dxBarLargeButton_Upload");
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));
  QCoreApplication::processEvents();
  ASSERT_TRUE(answers.Done());
  ASSERT_EQ(answers.boxes.back(), UploadComplete);
  EXPECT_EQ(w.windowTitle(), "Untitled0 - Norvik Arvane");
  EXPECT_EQ(w.Children().ActiveChildKind(), KindILEditor);
  ExpectNoStaleLadder(w);
  ExpectChildrenInside(w, "upload");
  const std::string uploaded = ILText(w);
  ASSERT_NE(uploaded.find("Ox1"), std::string::npos) << uploaded;
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/upload.png");

  // Compiled at once, from the IL window and from O100's ladder window.
  answers.boxes.clear();
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(ILText(w), uploaded);
  EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(answers.boxes);
  DoubleClick(w, ItemOf(w, TTreeRole::LadderO100));
  ASSERT_EQ(w.Children().ActiveChildKind(), KindLadderEditor);
  ExpectChildrenInside(w, "ladder after the upload");
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(ILText(w), uploaded);
  EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(answers.boxes);
  ExpectNoStaleLadder(w);

  // Never saved: Yes asks for a name, and the project before keeps its file.
  answers.boxes.clear();
  const std::string up = dir.file("Folder/Up.pqz");
  answers.Box(QMessageBox::Yes);
  answers.File(up);
  Run(w, "dxBarButtonClose");
  EXPECT_TRUE(answers.Done());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].find("Mine"), std::string::npos) << answers.boxes[0];
  EXPECT_EQ(dir.read("Folder/Mine.pqz"), mineBytes);
  EXPECT_NE(dir.read("Folder/Up.pqz").find("Ox1"), std::string::npos);
}

// An IL compile that leaves no ladder program: the ladder window of the
// program that went closes instead of showing nothing.
TEST_F(ProjectRoad, AnILCompileThatLeavesNoLadderProgramClosesTheLadderWindow) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  ASSERT_NE(w.Children().FindLadderForm(), nullptr);
  Run(w, "dxBarLargeButton_ViewIL");
  TSynEditorForm* il = w.Children().ILEditorForm();
  ASSERT_NE(il, nullptr);
  il->Editor->setFocus();
  // A main program whose network holds more contacts than a ladder
  // network can: it stays IL, and no ladder program is left. Pasted in.
  QString text = "O100\nLD X0\n";
  for (int i = 0; i < 300; ++i) text += QString("AND M%1\n").arg(i);
  text += "OUT Y1\nM102\n";
  QApplication::clipboard()->setText(text);
  QTest::keyClick(il->Editor, Qt::Key_V, Qt::ControlModifier);
  Run(w, "dxBarButton_Compile");
  ASSERT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(answers.boxes);
  ASSERT_TRUE(w.Project().LadderPrograms.empty());
  QCoreApplication::processEvents();
  ExpectNoStaleLadder(w);
  EXPECT_EQ(w.Children().FindLadderForm(), nullptr);
}

// A ladder project: compiled from its ladder window twice, the ladder keeps
// its network comment (the IL text is made from the ladder, never the other
// way round); an IL text given a comment since is not replaced by the
// ladder, and compiles.
TEST_F(ProjectRoad, ALadderCompiledFromItsWindowKeepsItsCommentsAndTheILChanges) {
  std::string example = ReadFile(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz");
  const size_t first = example.find("NETCMD \r\n..\r\n");
  ASSERT_NE(first, std::string::npos);
  example.replace(first, 13, "NETCMD \r\nStart and stop\r\n");
  // Without its checksum line, which no longer fits (every reader takes that).
  const size_t sum = example.find("PrjCheckSum=");
  ASSERT_NE(sum, std::string::npos);
  example.erase(sum, example.find("\r\n", sum) + 2 - sum);
  const std::string path = dir.write("Folder/Start Stop.pqz", example);
  TEBarMDIDemoMainForm& w = Start();
  answers.File(path);
  Run(w, "dxBarButtonOpen");
  ASSERT_EQ(w.windowTitle(), "Start Stop - Norvik Arvane");
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  w.Children().ShowChild(ladder);
  const auto ladderText = [&w] {
    std::string text;
    w.Project().GetLadderProgramText(text, true);
    return text;
  };
  const std::string content = ladderText();
  ASSERT_NE(content.find("Start and stop"), std::string::npos);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    answers.boxes.clear();
    Run(w, "dxBarButton_Compile");
    EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(answers.boxes);
    EXPECT_EQ(answers.boxes, std::vector<std::string>{"Compiling is completed!!"});
    EXPECT_EQ(ladderText(), content);
    EXPECT_NE(ILText(w).find("LD X0"), std::string::npos) << ILText(w);
  }

  // A comment added to the IL text after it was made: nothing of either side
  // is lost, so the compile goes on; the ladder does not replace the IL text.
  Run(w, "dxBarLargeButton_ViewIL");
  TSynEditorForm* il = w.Children().ILEditorForm();
  ASSERT_NE(il, nullptr);
  il->Editor->setFocus();
  QTest::keyClick(il->Editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(il->Editor, "/* mine */");
  const std::string edited = ILText(w);
  w.Children().ShowChild(ladder);
  answers.boxes.clear();
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(ILText(w), edited);
  EXPECT_EQ(ladderText(), content);
  EXPECT_FALSE(w.CompileCommands().CompileFailed);
  EXPECT_EQ(answers.boxes, std::vector<std::string>{"Compiling is completed!!"});
}

// A recent file that has gone since the list named it: the open project
// stays open, the question names the file and offers to drop it from the
// list; No keeps the entry, Yes drops it.
TEST_F(ProjectRoad, ARecentFileThatHasGoneLeavesTheProjectOpenAndMayBeDropped) {
  TEBarMDIDemoMainForm& w = Start();
  // Two projects opened, so both are in the list; the first then goes.
  const std::string example = dir.read("QZExamples/K7A Ladder Start Stop.pqz");
  const std::string gone = dir.write("Folder/Gone.pqz", example), kept = dir.write("Folder/Kept.pqz", example);
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(gone));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(kept));
  std::filesystem::remove(gone);
  const std::vector<std::string> listed = w.Settings().RecentFiles;
  ASSERT_EQ(listed.size(), 2u);
  ASSERT_EQ(listed[1], gone);
  const QString title = w.windowTitle();
  ASSERT_EQ(title, "Kept - Norvik Arvane");

  const std::string question = "The file " + gone + " does not exist. Remove it from the list of recently used files?";
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
    answers.boxes.clear();
    answers.Box(answer);
    QMenu* menu = w.ProjectCommands().dxBarMRUFiles;
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
      if (a->data().toString().toStdString() == gone) entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(answers.Done());
    EXPECT_EQ(answers.boxes, std::vector<std::string>{question});
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
    EXPECT_EQ(w.Settings().RecentFiles, answer == QMessageBox::Yes ? std::vector<std::string>{kept} : listed);
    EXPECT_EQ(menu->actions().size(), qsizetype(w.Settings().RecentFiles.size()));
  }
}

// An example is saved as the user's own project: its first Save asks where
// (the save dialog), and writes nothing before the user has chosen; the
// example stays as it was.
TEST_F(ProjectRoad, AnOpenedExampleAsksWhereItsFirstSaveGoes) {
  TEBarMDIDemoMainForm& w = Start();
  const std::string example = dir.file("QZExamples/K7A IL Motion.pqz");
  const std::string exampleBytes = dir.read("QZExamples/K7A IL Motion.pqz");
  TSynEditorForm* il = ChangedExample(w, example, "/* mine */");
  ASSERT_NE(il, nullptr);

  // Save: the save dialog comes; the file goes where the user chose.
  const std::string mine = dir.file("Project/My Square.pqz");
  answers.File(mine);
  Run(w, "dxBarButtonSave");
  EXPECT_TRUE(answers.Done()) << "no save dialog";
  answers.Forget();
  EXPECT_TRUE(std::filesystem::exists(mine));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Project" / "K7A IL Motion.pqz"));
  EXPECT_EQ(w.windowTitle(), "My Square - Norvik Arvane");
  EXPECT_EQ(dir.read("QZExamples/K7A IL Motion.pqz"), exampleBytes);

  // Saved once, it is the user's project: the next Save writes without asking.
  usertyping::Type(il->Editor, " ");
  Run(w, "dxBarButtonSave");
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  EXPECT_TRUE(answers.boxes.empty());
}
