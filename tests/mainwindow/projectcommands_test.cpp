// The project commands (New, Open, Open Examples, recent files, Close, Save,
// Save As, Import G-Code), the project tree's double and right click with
// its pop-up, the commands on tree nodes, and the project settings dialogs.
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <csignal>
#include <filesystem>

#include "ladderform.h"
#include "mainwindowtest.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "syneditorform.h"

namespace {

using Lines = std::vector<std::string>;
using Route = TProjectCommands::TOpenRoute;

// A small project file without a checksum line (which every reader takes).
Lines Minimal(const std::string& model = "VK7A") {
  // The order counts: tests below replace element 1 as the version line, and use IndexOf on the
  // tag lines to insert text before or after them or to cut the file off there.
  return {"<PROJECT>",
          "Version=V1.00",
          "Model=" + model,
          "ProgCmt=",
          "/*",
          "",
          "*/",
          "ProgTitle=",
          "</PROJECT>",
          "<IL_FORM>",
          "</IL_FORM>",
          "<LD_FORM>",
          "",
          "</LD_FORM>",
          "<PROTECTION>",
          "O100TagInfo=0",
          "OxTagInfo=" + std::string(100, '0'),
          "PTagInfo=" + std::string(256, '0'),
          "</PROTECTION>",
          "<DEV_CMT_TABLE>",
          "</DEV_CMT_TABLE>"};
}

// A line that is not found gives lines.size(), so resize() would then cut nothing and insert()
// would append; callers pass a tag line that Minimal contains, spelled exactly as there.
size_t IndexOf(const Lines& lines, const std::string& line) {
  return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// Cuts from "FullVersion=" up to, but not including, the line end, so the emptied line stays in
// the text. Two saves can then be compared whatever version value they carry. Text without the key
// comes back unchanged.
std::string WithoutFullVersion(const std::string& text) {
  const size_t at = text.find("FullVersion=");
  return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find("\r\n", at));
}

// The XY chart window opens at its own default place, not at the place its
// window line stored: that line is left out of a comparison.
std::string WithoutXYChartPlace(const std::string& text) {
  // The + 2 takes the line's CR LF away too, so a text that had this line compares equal to one
  // that lacks it. Just the first such line is removed.
  const size_t at = text.find("MDIChildInfo=3,");
  return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find("\r\n", at) + 2);
}

// Direct children only, column 0, in tree order; grandchildren such as the numbered entries under
// Ox and P have to be read through their own parent.
std::vector<std::string> ChildTexts(const QTreeWidgetItem* item) {
  std::vector<std::string> texts;
  for (int i = 0; i < item->childCount(); ++i) texts.push_back(item->child(i)->text(0).toStdString());
  return texts;
}

// Fixture for the project command tests. Write puts a project file into the test's directory,
// Window makes a main window that cannot get stuck on the save question, and RunNew drives File >
// New through its modal dialog. The tests then check the window, the project record, the saved
// bytes, the collected messages and the count of save questions.
class ProjectCommands : public mwtest::MainWindowTest {
protected:
  std::string Write(const std::string& name, const Lines& lines) {
    // Every line gets CR LF, the last one included, which is the line end the text searches in
    // this file look for.
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return dir.write(name, text);
  }
  // A shown main window whose save question answers No (counted).
  TEBarMDIDemoMainForm& Window() {
    TEBarMDIDemoMainForm& w = MakeForm();
    // The hook stands in for the modal question, which would otherwise wait for a user. No lets
    // the command go on without saving, and the count lets a test prove that a question was or was
    // not asked. Tests that need another answer replace the hook after this call.
    w.ProjectCommands().SaveQuestionHook = [this](const QString&) {
      ++questions;
      return int(QMessageBox::No);
    };
    w.show();
    return w;
  }
  // New through its dialog; `fill` works the open dialog and closes it
  // (default: OK with what it proposes).
  void RunNew(TEBarMDIDemoMainForm& w, std::function<void(TForm_PrjSetting&)> fill = {}) {
    // Queued before the trigger because New runs its dialog modally: trigger() comes back once the
    // dialog has closed, so the work on the dialog must run inside its event loop. A failed ASSERT
    // in here leaves the lambda, not the test.
    QTimer::singleShot(0, [fill] {
      ASSERT_TRUE(PrjSettingDialog());
      TForm_PrjSetting& d = *PrjSettingDialog();
      if (fill)
        fill(d);
      else
        QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
      // If `fill` left the dialog open, it is cancelled here; otherwise the trigger below would
      // not return and the test would hang.
      if (PrjSettingDialog() && PrjSettingDialog()->isVisible()) PrjSettingDialog()->reject();
    });
    Act(w, "dxBarButtonNew")->trigger();
    QCoreApplication::processEvents();  // the tree control follows the tree
  }
  QTreeWidgetItem* Item(TEBarMDIDemoMainForm& w, const TTreeNode* node) {
    w.TreeView().Refresh();
    return w.TreeView().ItemOf(node);
  }
  int questions = 0;
};

}  // namespace

// As README's first project says: File > New opens the instruction window,
// the XY chart and the ladder window, the ladder window in front.
TEST_F(ProjectCommands, NewOpensTheInstructionWindowTheXYChartAndTheLadderInFront) {
  TEBarMDIDemoMainForm& w = Window();
  RunNew(w);
  std::vector<std::string> open;
  // Hidden sub-windows are passed over, so the list holds what a user would see.
  for (QMdiSubWindow* sub : w.Children().Area().subWindowList())
    if (sub->isVisible()) open.push_back(sub->widget()->objectName().toStdString());
  // Sorted by name so that the comparison does not depend on the order in which the windows were
  // made; which one is in front is checked separately through ActiveChildKind.
  std::sort(open.begin(), open.end());
  EXPECT_EQ(open, (std::vector<std::string>{"Form_Ladder", "Form_RoutingChart", "SynEditorForm"}));
  EXPECT_EQ(w.Children().ActiveChildKind(), KindLadderEditor) << ::testing::PrintToString(open);
  EXPECT_TRUE(w.Children().ILEditorForm());
}

// Follows one project through its whole life: made in the dialog, saved under a chosen name,
// closed, reopened from the recent files and saved again. The values typed at the start are
// compared after New and once more after the reopen, and the two saved files are compared with
// each other.
TEST_F(ProjectCommands, NewWithTheDialogSaveAndReopenFromTheRecentFiles) {
  TEBarMDIDemoMainForm& w = Window();
  RunNew(w, [](TForm_PrjSetting& d) {
    QTest::keyClicks(d.cxTextEdit_ProgTitle, "Mixer");
    // One step down moves the selection from the first model to the second, which the checks below
    // see as model index 1, VK7B.
    QTest::keyClick(d.cxComboBox_QZtype, Qt::Key_Down);
    QTest::keyClicks(d.cxMemo_ProgCmt, "first line");
    // Return in the memo starts a new line, which the project record holds as CR LF, as the
    // ProgCmt check below shows.
    QTest::keyClick(d.cxMemo_ProgCmt, Qt::Key_Return);
    QTest::keyClicks(d.cxMemo_ProgCmt, "second line");
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      d.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/prjsetting.png");
    QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
  });
  // A reference kept across Close and the reopen, so the later checks through p read what was
  // loaded from the file and not a copy taken here.
  TProjectInfo& p = w.Project();
  EXPECT_EQ(p.ProgTitle, "Mixer");
  EXPECT_EQ(p.Model, "VK7B");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 1);
  EXPECT_EQ(p.ProgCmt, "first line\r\nsecond line");
  EXPECT_EQ(w.windowTitle(), "Untitled0 - Norvik Arvane");
  EXPECT_TRUE(w.ProjectCommands().NewProject);

  // The tree: roots in order, the program branch open, texts and images.
  QTreeWidget* tree = w.ProjectTreeControl();
  std::vector<std::string> roots;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) roots.push_back(tree->topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(roots, (std::vector<std::string>{"Program", "Device Comments", "ZRK-FQZC", "CAM Chart", "PEP Setting"}));
  QTreeWidgetItem* program = tree->topLevelItem(0);
  EXPECT_TRUE(program->isExpanded());
  EXPECT_EQ(ChildTexts(program), (std::vector<std::string>{"Ladder", "Instruction", "XYChart"}));
  QTreeWidgetItem* ladderItem = program->child(0);
  EXPECT_TRUE(ladderItem->isExpanded());
  EXPECT_EQ(ChildTexts(ladderItem), (std::vector<std::string>{"O100_(10)", "Ox", "P"}));
  // The counts match the tag strings in Minimal: 100 characters for Ox and 256 for P. The P
  // entries count from 0, so the last one, child 255, reads "255".
  EXPECT_EQ(ladderItem->child(1)->childCount(), 100);
  EXPECT_EQ(ladderItem->child(2)->childCount(), 256);
  EXPECT_EQ(ladderItem->child(2)->child(255)->text(0), "255");
  // Pairs a node's role with its image index. The role is looked up in the project's own tree, and
  // ItemOf then finds the control's item for that node, so the loop tests both the stored index
  // and that an icon is really shown.
  const struct {
    TTreeRole role;
    int image;
  } images[] = {{TTreeRole::ProgramRoot, 1},   {TTreeRole::LadderBranch, 2},    {TTreeRole::Instruction, 3},
                {TTreeRole::XYChart, 8},       {TTreeRole::LadderO100, 5},      {TTreeRole::LadderOxGroup, 6},
                {TTreeRole::LadderPGroup, 10}, {TTreeRole::DeviceComments, 13}, {TTreeRole::ServoRoot, 17},
                {TTreeRole::CamRoot, 14},      {TTreeRole::PepRoot, 16}};
  for (const auto& i : images) {
    const TTreeNode* node = p.Tree.FindRole(i.role);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ImageIndex, i.image) << node->Text;
    EXPECT_FALSE(w.TreeView().ItemOf(node)->icon(0).isNull()) << node->Text;
  }
  // The numbered entries below the Ox group carry no icon, unlike the group itself.
  EXPECT_TRUE(ladderItem->child(1)->child(0)->icon(0).isNull());
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) tree->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/tree.png");

  // The windows of a new project.
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  EXPECT_EQ(ladder->windowTitle(), "Ladder - O100");
  EXPECT_EQ(ladder->ladder->NetworkCount(), 10);
  // The tree node points at the very ladder object that the project holds as its current one, not
  // at an equal copy.
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::LadderO100)->Data, p.CurrentLadder);
  EXPECT_NE(w.Children().FindILEditor(), nullptr);
  EXPECT_TRUE(Act(w, "dxBarButtonSave")->isEnabled());

  // Save asks a name; the file verifies.
  std::vector<std::string> asked;
  const std::string path = dir.file("Project/Mixer.pqz");
  // The folder is made first, since the save writes to the path that the hook returns.
  std::filesystem::create_directories(dir.path() / "Project");
  // Takes the place of the file dialog: it records the name that was proposed and returns the path
  // to save to. The number of entries in `asked` shows later whether a save opened the dialog
  // again.
  w.ProjectCommands().SaveDialogHook = [&](const std::string& file, const std::string&) {
    asked.push_back(file);
    return path;
  };
  Act(w, "dxBarButtonSave")->trigger();
  EXPECT_EQ(asked, std::vector<std::string>{"Untitled0.pqz"});
  EXPECT_EQ(w.windowTitle(), "Mixer - Norvik Arvane");
  ASSERT_FALSE(w.Settings().RecentFiles.empty());
  EXPECT_EQ(w.Settings().RecentFiles.front(), path);
  const std::string first = dir.read("Project/Mixer.pqz");
  {
    // Loaded into a separate record, so the check reads the file from disk without touching the
    // project in the window.
    TProjectInfo check;
    ASSERT_TRUE(check.LoadFile(path));
    EXPECT_TRUE(TProjectInfo::VerifyCheckSum(check.LoadLines));
  }

  // Closed, then reopened from the recent files: the same record.
  Act(w, "dxBarButtonClose")->trigger();
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(w.windowTitle(), "Norvik Arvane");
  EXPECT_FALSE(Act(w, "dxBarButtonSave")->isEnabled());
  // Index 0 is the newest recent file, which the save above has just put at the front of the list.
  QAction* entry = w.ProjectCommands().dxBarMRUFiles->findChild<QAction*>("dxBarMRUFiles_0");
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(p.ProgTitle, "Mixer");
  EXPECT_EQ(p.Model, "VK7B");
  EXPECT_EQ(p.ProgCmt, "first line\r\nsecond line");
  EXPECT_EQ(p.ProjectName, "Mixer");
  EXPECT_EQ(w.windowTitle(), "Mixer - Norvik Arvane");
  EXPECT_FALSE(w.ProjectCommands().NewProject);

  // A plain save writes the same bytes without a dialog (the XY chart's
  // place aside).
  Act(w, "dxBarButtonSave")->trigger();
  // Still the one entry from the first save: the reopened project already has its file name, so no
  // dialog was opened.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(WithoutXYChartPlace(WithoutFullVersion(dir.read("Project/Mixer.pqz"))),
            WithoutXYChartPlace(WithoutFullVersion(first)));
  // Closing the project asked nothing, because it had just been saved and not changed since.
  EXPECT_EQ(questions, 0);
}

// Runs the bad files through the four ways of opening one, with a good project open each time. A
// case passes when the right message comes first and the open project, its title, the recent list,
// the bound file name and the bad file's bytes are all as before.
TEST_F(ProjectCommands, FilesThatCannotBeOpenedOnEveryRoute) {
  TEBarMDIDemoMainForm& w = Window();
  const std::string good = Write("Project/Good.pqz", Minimal());
  Lines checksum = Minimal();
  // Minimal has no checksum line and loads; with this one added the stored sum does not match the
  // content, and the file is reported as corrupt.
  checksum.insert(checksum.begin() + long(IndexOf(checksum, "</PROJECT>")), "PrjCheckSum=12");
  Lines version = Minimal();
  version[1] = "Version=V2.00";
  Lines incomplete = Minimal();
  // Cuts off the closing PROTECTION tag and everything after it, as in a file that was written
  // only in part.
  incomplete.resize(IndexOf(incomplete, "</PROTECTION>"));
  // A folder with the project extension: the path exists, so the "missing" message does not apply,
  // but it cannot be read as a file.
  std::filesystem::create_directories(dir.path() / "Project" / "Folder.pqz");
  const struct {
    const char* what;
    std::string path;
    const char* openText;   // the Open command's message
    const char* otherText;  // the other routes' message
  } files[] = {
      {"missing", dir.file("Project/None.pqz"), "File does not exist!!", "File not exist!!"},
      {"unreadable", dir.file("Project/Folder.pqz"), "Open File Failed!!", "Open File Failed!!"},
      {"not a project", dir.write("Project/Text.pqz", "hello\r\nworld\r\n"), "Unknown File Format!!",
       "Unknown File Format!!"},
      {"checksum", Write("Project/Sum.pqz", checksum), "Corrupted File Content!!", "File content corrupt!!"},
      {"version", Write("Project/Version.pqz", version), "Unknown File Format!!", "Unknown File Format!!"},
      {"incomplete", Write("Project/Part.pqz", incomplete), "Corrupted File Content!!", "File content corrupt!!"},
  };
  const struct {
    const char* what;
    Route route;
  } routes[] = {{"Open", Route::OpenCommand},
                {"Open Examples", Route::OpenExamples},
                {"recent file", Route::RecentFile},
                {"command line", Route::CommandLine}};
  for (const auto& f : files) {
    for (const auto& r : routes) {
      // A recent file that has gone closes nothing: its question is the
      // recent list's own test (ProjectRoad).
      if (std::string(f.what) == "missing" && r.route == Route::RecentFile) continue;
      SCOPED_TRACE(std::string(f.what) + " by " + r.what);
      // The good project is opened anew before each case, and the messages are cleared after that,
      // so a case neither inherits state from the one before nor counts its messages.
      ASSERT_TRUE(w.ProjectCommands().OpenProjectRoute(good, Route::RecentFile));
      ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
      messages.clear();
      const std::vector<std::string> recent = w.Settings().RecentFiles;
      const std::string bound = w.Settings().ProjectFileName;
      // The missing path and the folder have no bytes to compare, so the check at the end of the
      // loop is skipped for them.
      const bool isFile = std::filesystem::is_regular_file(f.path);
      const std::string bytes = isFile ? dir.read(std::filesystem::relative(f.path, dir.path()).string()) : "";
      switch (r.route) {
        case Route::OpenCommand:
        case Route::OpenExamples:
          // Both Open commands get their path from this hook, so it is set before the trigger. It
          // refers to the loop's current file and is replaced in the next case that uses it.
          w.ProjectCommands().OpenDialogHook = [&f](const std::string&, const QString&) { return f.path; };
          Act(w, r.route == Route::OpenCommand ? "dxBarButtonOpen" : "dxBarLargeButton_OpenExamples")->trigger();
          break;
        case Route::RecentFile:
          w.ProjectCommands().dxBarMRUFilesClick(f.path);
          break;
        case Route::CommandLine:
          // The path is handed over first, and the timer's handler, called directly rather than
          // waited for, then opens it.
          w.SetCommandLine(QString::fromStdString(f.path));
          w.ComThreadTimerTimer();
          break;
      }
      const std::string text = r.route == Route::OpenCommand ? f.openText : f.otherText;
      ASSERT_FALSE(messages.empty());
      // Just the start of the message is compared, since more text may follow. For example, "File
      // does not exist!!" is expected from Open for a missing file, but "File not exist!!" from
      // the other routes.
      EXPECT_EQ(messages.front().substr(0, text.size()), text) << messages.front();
      // The open project stays as it was (a file read only in part too:
      // it replaces no open project).
      EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
      EXPECT_EQ(w.windowTitle().toStdString(), "Good - Norvik Arvane");
      EXPECT_FALSE(w.ProjectCommands().NewProject);
      EXPECT_EQ(w.Settings().RecentFiles, recent);
      EXPECT_EQ(w.Settings().ProjectFileName, bound);
      EXPECT_TRUE(w.ProjectCommands().Ready);
      if (isFile) {
        EXPECT_EQ(dir.read(std::filesystem::relative(f.path, dir.path()).string()), bytes);
      }
    }
  }
  EXPECT_EQ(questions, 0);
}

// With no project open beforehand, the part that could be read stays in the window. It is treated
// as untitled, so a save asks for a name and cannot write over the damaged file.
TEST_F(ProjectCommands, AnIncompleteFileIsSavedOnlyUnderANewName) {
  TEBarMDIDemoMainForm& w = Window();
  Lines incomplete = Minimal("VK7B");
  incomplete.resize(IndexOf(incomplete, "</PROTECTION>"));
  const std::string path = Write("Project/Part.pqz", incomplete);
  const std::string bytes = dir.read("Project/Part.pqz");
  EXPECT_FALSE(w.ProjectCommands().OpenProjectRoute(path, Route::RecentFile));
  EXPECT_EQ(w.Project().Model, "VK7B");  // what was read stays
  std::vector<std::string> asked;
  // An empty path stands for a dialog left without a name, so nothing may be written.
  w.ProjectCommands().SaveDialogHook = [&](const std::string& file, const std::string&) {
    asked.push_back(file);
    return std::string();
  };
  // Saved once by a direct call and once by the button; each must ask with the proposed name
  // Untitled0.pqz, which makes two entries in `asked`.
  EXPECT_FALSE(w.ProjectCommands().SaveProject(false));
  Act(w, "dxBarButtonSave")->trigger();
  EXPECT_EQ(asked, (std::vector<std::string>{"Untitled0.pqz", "Untitled0.pqz"}));
  EXPECT_EQ(dir.read("Project/Part.pqz"), bytes);
}

TEST_F(ProjectCommands, AFailedSaveIsToldKeepsTheChangesAndTheWindowOpen) {
  TEBarMDIDemoMainForm& w = Window();
  const std::string path = Write("Project/Kept.pqz", Minimal());
  ASSERT_TRUE(w.ProjectCommands().OpenProjectRoute(path, Route::RecentFile));
  const std::string before = dir.read("Project/Kept.pqz");
  const std::vector<std::string> recent = w.Settings().RecentFiles;
  Act(w, "dxBarLargeButton_ViewLadder")->trigger();
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  // Marks the ladder as changed without editing it, so that the project counts as modified and
  // closing the window will ask.
  ladder->Modified() = 1;
  ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
  // Yes makes w.close() below try to save, which gives the second failure after that of the Save
  // button.
  w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::Yes); };

  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Must come before the limit is lowered: a write past the file size limit raises SIGXFSZ, whose
  // default action ends the process. Ignored, it makes the write fail with an error that the save
  // can report.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = limit;
  // Lowers the soft limit and leaves the hard one, so the old value can be set again afterwards.
  // At 64 bytes a project file does not fit.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Act(w, "dxBarButtonSave")->trigger();
  // The result is kept and checked after the limit is restored. A failing ASSERT between here and
  // there would leave the test with the limit still in force for those that follow.
  const bool closed = w.close();
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(closed);
  ASSERT_EQ(messages.size(), 2u);
  for (const std::string& m : messages) EXPECT_EQ(m.substr(0, 13), "Save failed!!");
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
  EXPECT_TRUE(ladder->IsContentModified());
  EXPECT_FALSE(w.ProjectCommands().SaveConfirmed);
  // The failed saves left the old file whole: not cut to 64 bytes and not emptied.
  EXPECT_EQ(dir.read("Project/Kept.pqz"), before);
  EXPECT_EQ(w.windowTitle(), "Kept - Norvik Arvane");
  EXPECT_EQ(w.Settings().RecentFiles, recent);
}

TEST_F(ProjectCommands, MemoryViewBlocksOfOneProjectAreNotWrittenIntoTheNext) {
  TEBarMDIDemoMainForm& w = Window();
  Lines withViews = Minimal();
  // The two view blocks go after the last line of the minimal file. The test's first save must
  // keep them; the save after the second file is opened must not carry them over.
  withViews.insert(withViews.end(), {"<BV_FORM>", "bits", "</BV_FORM>", "<WV_FORM>", "words", "</WV_FORM>"});
  const std::string a = Write("Project/Views.pqz", withViews);
  const std::string b = Write("Project/Plain.pqz", Minimal());
  ASSERT_TRUE(w.ProjectCommands().OpenProjectRoute(a, Route::RecentFile));
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  EXPECT_NE(dir.read("Project/Views.pqz").find("<BV_FORM>\r\nbits"), std::string::npos);  // kept with their own
  ASSERT_TRUE(w.ProjectCommands().OpenProjectRoute(b, Route::RecentFile));
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  const std::string plain = dir.read("Project/Plain.pqz");
  EXPECT_EQ(plain.find("<BV_FORM>"), std::string::npos);
  EXPECT_EQ(plain.find("<WV_FORM>"), std::string::npos);
}

TEST_F(ProjectCommands, ARecentFileAsksToSaveAModifiedProjectFirst) {
  TEBarMDIDemoMainForm& w = Window();
  const std::string a = Write("Project/A.pqz", Minimal());
  const std::string b = Write("Project/B.pqz", Minimal("VK7B"));
  const std::string before = dir.read("Project/A.pqz");
  ASSERT_TRUE(w.ProjectCommands().OpenProjectRoute(a, Route::RecentFile));
  Act(w, "dxBarLargeButton_ViewLadder")->trigger();
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  ladder->Modified() = 1;
  // The hook captures this variable by reference, so changing it below changes the next answer
  // without setting a new hook.
  int answer = QMessageBox::Cancel;
  w.ProjectCommands().SaveQuestionHook = [&](const QString&) {
    ++questions;
    return answer;
  };
  w.ProjectCommands().dxBarMRUFilesClick(b);  // Cancel: nothing happens
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(w.windowTitle(), "A - Norvik Arvane");
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
  answer = QMessageBox::Yes;  // Yes: saved, then the other file
  w.ProjectCommands().dxBarMRUFilesClick(b);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(w.windowTitle(), "B - Norvik Arvane");
  EXPECT_EQ(w.Project().Model, "VK7B");
  EXPECT_NE(dir.read("Project/A.pqz"), before);
  // Minimal's ladder block was empty; the saved file now begins it with O100, so Yes did write A
  // before B replaced it.
  EXPECT_NE(dir.read("Project/A.pqz").find("<LD_FORM>\r\nO100"), std::string::npos);
}

// Runs twice, with the IL window stored as open and as closed, because the text then lives in
// different places: in the editor or in the project's ILText. In both cases OX5 must be there
// exactly once after loading, after saving and after reading the saved file again.
TEST_F(ProjectCommands, AProgramKeptAsILStaysInTheILTextThroughSaveAndReopen) {
  // O100 is a ladder; OX5 begins with ORB and stays IL.
  const Lines programs = {"O100",    "NETCMD", "NETEND", "LD X0", "OUT Y0", "NETCMD ", "",    "NETEND",
                          "M102",    "NETCMD", "NETEND", "OX5",   "NETCMD", "NETEND",  "ORB", "OUT Y1",
                          "NETCMD ", "",       "NETEND", "M102",  "NETCMD", "NETEND"};
  // Counts occurrences, so that a program written twice is caught as well as one that was lost.
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const bool ilWindowOpen : {true, false}) {
    Lines lines = Minimal();
    // Inserted before the programs below; their place is looked up afresh, since this line moves
    // the ladder block down by one.
    lines.insert(lines.begin() + long(IndexOf(lines, "</PROJECT>")),
                 ilWindowOpen ? "MDIChildInfo=1,,0,0,0,300,400" : "MDIChildInfo=1,,-1,0,0,0,0");
    lines.insert(lines.begin() + long(IndexOf(lines, "<LD_FORM>") + 1), programs.begin(), programs.end());
    const std::string path = Write("Project/Kept.pqz", lines);
    // Reads the text where it currently is: from the editor form when there is one, otherwise from
    // the project.
    auto ilText = [](TEBarMDIDemoMainForm& w) {
      w.Children().FindILEditor();
      return w.Children().ILEditorForm() ? w.Children().ILEditorForm()->GetILText() : w.Project().ILText;
    };

    TEBarMDIDemoMainForm& w = Window();
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    EXPECT_EQ(w.Children().FindILEditor() != nullptr, ilWindowOpen);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("OX5"), std::string::npos);
    EXPECT_EQ(count(ilText(w), "OX5"), 1u) << ilText(w);
    EXPECT_EQ(ilText(w), w.Project().ILText);
    ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
    const std::string saved = dir.read("Project/Kept.pqz");
    const size_t ilBlock = saved.find("<IL_FORM>"), ilEnd = saved.find("</IL_FORM>");
    EXPECT_EQ(count(saved.substr(ilBlock, ilEnd - ilBlock), "OX5"), 1u) << saved;
    // Once in the whole file as well as once in the IL block, so no second copy was left in the
    // ladder block.
    EXPECT_EQ(count(saved, "OX5"), 1u);

    // Read again: the program is IL text now, and nothing warns.
    messages.clear();
    // Destroys the first window before the next is made; `w` must not be used from here on.
    form.reset();
    TEBarMDIDemoMainForm& again = Window();
    ASSERT_TRUE(again.ProjectCommands().OpenProjectFile(path));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(count(ilText(again), "OX5"), 1u) << ilText(again);
    // O100 is the one program left as a ladder, since OX5 is now read as IL text.
    EXPECT_EQ(again.Project().LadderPrograms.size(), 1u);
    form.reset();
    messages.clear();
  }
}

TEST_F(ProjectCommands, ANewProjectHasTheDefaultDeviceCommentsAtOnce) {
  TEBarMDIDemoMainForm& w = Window();
  RunNew(w);
  ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
  std::string comment;
  // Asked straight after New, with no device comment window opened first.
  EXPECT_TRUE(w.Project().GetDevComment("X0", comment));
  EXPECT_EQ(comment, "Input X0");
}

TEST_F(ProjectCommands, AnILWindowClosedWithChangesLeavesTheProjectToBeSaved) {
  TEBarMDIDemoMainForm& w = Window();
  RunNew(w);
  ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
  auto* editor = qobject_cast<TSynEditorForm*>(w.Children().GetILEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  // Real key presses into the editor, so the change is noticed in the same way as a user's typing.
  QTest::keyClicks(editor->Editor, "LD X0");
  ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
  w.Children().SubWindowOf(editor)->close();
  ASSERT_EQ(w.Children().FindILEditor(), nullptr);
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());  // the change is the project's now
  EXPECT_TRUE(CloseForm());                              // asked, answered No: it closes
  // Exactly one question in all: closing the IL window asked nothing, and closing the main window
  // asked once.
  EXPECT_EQ(questions, 1);
}
