// Every dialog the menus and tool bars open, through its real exec(): each
// command runs once on a freshly opened project with the ladder or the IL
// window active, and whatever dialog comes up (the command's own, its save
// question, the messages of a job whose link fails) is closed as a user
// would, by OK or by Cancel (Esc). The program goes on and, where the answer
// asks for no change, the project is as it was.
#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>
#include <filesystem>
#include <map>
#include <set>

#include "commandsweep.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "syneditorform.h"

namespace {

using mwtest::Commands;
using mwtest::DialogAnswerer;
using mwtest::Settle;
using mwtest::TAnswer;

// What a command may change of the project.
struct ProjectState {
  bool open = false;
  std::string name, model, title, comment, il, ladder;
  std::vector<std::string> tree;
  bool operator==(const ProjectState&) const = default;
};

void PrintTo(const ProjectState& s, std::ostream* os) {
  *os << "{open " << s.open << ", " << s.name << ", " << s.model << ", IL " << s.il.size() << " bytes, ladder "
      << s.ladder.size() << " bytes, " << s.tree.size() << " nodes}";
}

ProjectState StateOf(TEBarMDIDemoMainForm& w) {
  ProjectState s;
  TProjectInfo& p = w.Project();
  s.open = w.ProjectCommands().HasProjectTree();
  s.name = p.ProjectName;
  s.model = p.Model;
  s.title = p.ProgTitle;
  s.comment = p.ProgCmt;
  w.Children().FindILEditor();
  s.il = w.Children().ILEditorForm() ? w.Children().ILEditorForm()->GetILText() : p.ILText;
  p.GetLadderProgramText(s.ladder, true);
  for (const TTreeNode* node : p.Tree.Flat()) s.tree.push_back(node->Text);
  return s;
}

struct SweepCase {
  const char* name;
  int child;  // the active window while the commands run
  TAnswer answer;
  bool modified;  // the project has changes not saved
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class DialogSweep : public mwtest::MainWindowTest, public ::testing::WithParamInterface<SweepCase> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    example = WriteStartStopExample();
    exampleBytes = dir.read("Project/Start Stop.pqz");
    // A job's link fails at once: the simulator's port, where nothing listens.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(probe.serverPort()));
  }
  // The example project, opened afresh, its window of the case active.
  void Reopen(TEBarMDIDemoMainForm& w, const SweepCase& c) {
    w.Thread().ClearAllJobs();
    dir.write("Project/Start Stop.pqz", exampleBytes);
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(example));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 1;
    QWidget* child = c.child == KindILEditor ? w.Children().GetILEditor() : w.Children().GetLadderForm();
    ASSERT_NE(child, nullptr);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(child));
    if (c.modified) w.Project().LadderPrograms.front()->windowFlags[WindowFlag::Modified] = 1;
  }

  SimulatorPortKept port_;
  std::string example, exampleBytes;
};

// The commands whose OK is meant to change the project: New makes one,
// Close and Upload close it (the upload's link fails), Download compiles the
// ladder programs into the IL window, Add Monitor Table adds a table.
const std::set<std::string> ChangingOnOk = {"dxBarButtonNew", "dxBarButtonClose", "dxBarLargeButton_Upload",
                                            "dxBarLargeButton_Download", "dxBarLargeButton_addMon"};
// The commands whose work changes the project whatever the answer to their
// message: Compile (on the ladder) and LD to IL rewrite the IL window.
const std::set<std::string> ChangingAnyway = {"dxBarButton_Compile", "dxBarButton_LD2IL"};

}  // namespace

TEST_P(DialogSweep, EveryDialogClosesByItsAnswerAndTheProgramGoesOn) {
  const SweepCase c = GetParam();
  mwtest::RecordingDesktop desktop;
  auto w = std::make_unique<TEBarMDIDemoMainForm>();  // real message boxes, real dialogs
  w->ToolsCommands().SetDesktop(desktop);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  DialogAnswerer answerer(c.answer);
  std::map<std::string, std::vector<std::string>> opened;  // command: the dialogs it opened

  for (QAction* command : Commands(*w)) {
    const std::string name = command->objectName().toStdString();
    Reopen(*w, c);
    if (!command->isEnabled()) continue;
    const ProjectState before = StateOf(*w);
    answerer.Clear();
    command->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen() && !w->Thread().AnyJobFlag(); }, 20000))
        << name;
    // A failed job tells its message from the handler that clears its
    // flags, so the message has been answered by now; what is still queued
    // (posted events, zero timers) runs before the next command.
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen(); }, 30000)) << name;
    ASSERT_TRUE(w->isVisible()) << name;
    if (answerer.seen.empty()) continue;
    opened[name] = answerer.seen;
    // New closes the open project before its dialog, as the File menu's New
    // does (after the save question): a cancelled New leaves none.
    const bool mayChange = ChangingAnyway.count(name) != 0 ||
                           (c.answer == TAnswer::Ok ? ChangingOnOk.count(name) != 0 : name == "dxBarButtonNew");
    if (!mayChange) {
      EXPECT_EQ(StateOf(*w), before) << name << " after " << ::testing::PrintToString(answerer.seen);
    }
  }
  EXPECT_TRUE(answerer.stuck.empty()) << ::testing::PrintToString(answerer.stuck);

  // The dialogs of the commands that have one whatever the active window.
  for (const char* command : {"dxBarLargeButton_CommSetting", "dxBarLargeButton_Tools", "actAbout",
                              "dxBarLargeButton_ChangeQZType", "dxBarLargeButton_Download", "dxBarLargeButton_Upload",
                              "dxBarButtonOpen", "dxBarButtonSaveAs", "dxBarButtonPrint", "dxBarButtonFind"}) {
    EXPECT_TRUE(opened.count(command)) << command;
  }
  if (c.modified) {
    EXPECT_TRUE(opened.count("dxBarButtonClose"));  // its save question
  } else {
    EXPECT_TRUE(opened.count("dxBarButtonNew"));  // its settings dialog
  }
  // OK on the download's options compiles the ladder program and starts the
  // job, whose link fails.
  if (c.answer == TAnswer::Ok && c.child == KindLadderEditor) {
    EXPECT_EQ(opened["dxBarLargeButton_Download"],
              (std::vector<std::string>{"Form_Transfer", "message: Error connecting to simulator!!"}));
  }

  // Exit: Cancel on the save question keeps the program; otherwise it ends.
  Reopen(*w, c);
  answerer.Clear();
  Act(*w, "dxBarButtonExit")->trigger();
  Settle();
  const bool keeps = c.answer == TAnswer::Cancel && c.modified;
  EXPECT_EQ(w->isVisible(), keeps) << ::testing::PrintToString(answerer.seen);
  EXPECT_EQ(!answerer.seen.empty(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, DialogSweep,
                         ::testing::Values(SweepCase{"LadderOkChanged", KindLadderEditor, TAnswer::Ok, true},
                                           SweepCase{"LadderCancel", KindLadderEditor, TAnswer::Cancel, false},
                                           SweepCase{"ILOk", KindILEditor, TAnswer::Ok, false},
                                           SweepCase{"ILCancelChanged", KindILEditor, TAnswer::Cancel, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every item of every command group runs once, enabled or not, on a freshly
// opened project with the ladder window active; the dialogs it opens are
// cancelled through their real exec(). Nothing crashes, every item is one of
// the bar table's names and every item of the table belongs to a group.
TEST_F(DialogSweep, EveryItemOfEveryGroupRunsOnce) {
  mwtest::RecordingDesktop desktop;
  auto w = std::make_unique<TEBarMDIDemoMainForm>();
  w->ToolsCommands().SetDesktop(desktop);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_TRUE(w->Bars().UnknownNames().isEmpty()) << w->Bars().UnknownNames().join(", ").toStdString();

  std::set<QAction*> owned;
  for (TCommandGroup* group : w->Groups())
    for (QAction* item : group->Items()) {
      EXPECT_TRUE(owned.insert(item).second) << item->objectName().toStdString() << " listed twice";
      EXPECT_EQ(w->Bars().Find(item->objectName()), item) << item->objectName().toStdString();
    }
  for (QAction* a : w->Bars().AllActions()) {
    if (qobject_cast<QWidgetAction*>(a) || a->menu()) continue;  // the combos' items, the menus
    EXPECT_TRUE(owned.count(a)) << a->objectName().toStdString() << " belongs to no group";
  }

  DialogAnswerer answerer(TAnswer::Cancel);
  const SweepCase ladder{"ItemSweep", KindLadderEditor, TAnswer::Cancel, false};
  int run = 0;
  for (TCommandGroup* group : w->Groups()) {
    for (QAction* item : group->Items()) {
      const std::string name = item->objectName().toStdString();
      if (name == "dxBarButtonExit") continue;  // last
      Reopen(*w, ladder);
      answerer.Clear();
      item->setEnabled(true);
      item->trigger();
      ++run;
      ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen() && !w->Thread().AnyJobFlag(); }, 20000))
          << name;
      Settle();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen(); }, 30000)) << name;
      ASSERT_TRUE(w->isVisible()) << name;
    }
  }
  EXPECT_GT(run, 90);
  EXPECT_TRUE(answerer.stuck.empty()) << ::testing::PrintToString(answerer.stuck);
  Reopen(*w, ladder);
  Act(*w, "dxBarButtonExit")->trigger();
  Settle();
  EXPECT_FALSE(w->isVisible());
}
