// Two NewArvane on one project file: this main window and another program
// (this test program started again with a main window of its own on the
// same program folder). Opening the file the other has open says so; a
// Save over what the other saved since asks first (Write Over It, Save As,
// Cancel), in either program, whichever saves later, also when the other
// one's save is in its midst: the check of the file and its replacement are
// one step, which the other one's save waits for; the device comments one
// saved are never dropped unasked by the other. The lock beside the file
// names its owner; one whose program crashed is taken over.
// This window's dialogs run through their real exec().
#include <unistd.h>

#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "anothernewarvane.h"
#include "devcomform.h"
#include "dialoganswers.h"
#include "mainwindowtest.h"
#include "projectlock.h"

namespace {

using mwtest::AnotherNewArvane;
using mwtest::DialogAnswers;

const std::string ChangedQuestion =
    " was changed by another program since it was opened or last saved here. "
    "Writing over it drops those changes.";

class TwoNewArvane : public mwtest::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=English\n");
    work = WriteStartStopExample();
  }
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    answers.Forget();
    MainWindowTest::TearDown();
  }
  TEBarMDIDemoMainForm& Shown() {
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  void Run(TEBarMDIDemoMainForm& w, const char* item) {
    QAction* action = Act(w, item);
    ASSERT_TRUE(action && action->isEnabled()) << item;
    action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000)) << item;
  }
  void Open(TEBarMDIDemoMainForm& w) {
    answers.File(work);
    Run(w, "dxBarButtonOpen");
  }
  // A comment typed in the Edit Device Comments window, on its current row
  // (X0 when the window opens, the next row after each comment typed).
  void TypeComment(TEBarMDIDemoMainForm& w, const QString& text) {
    if (!qobject_cast<TForm_DevCom*>(w.Children().ActiveChild())) Run(w, "dxBarLargeButton_DevCmtTable");
    auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
    ASSERT_NE(comments, nullptr);
    QLineEdit* editor = comments->CommentGrid->Editor();
    ASSERT_NE(editor, nullptr);
    QApplication::setActiveWindow(editor->window());
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
  }
  // The process named by the lock beside the project file (0: no lock).
  long long LockOwner() const { return LockOwnerOf(work); }
  static long long LockOwnerOf(const std::string& project) {
    std::ifstream in(TProjectLock::LockPathOf(project));
    long long pid = 0;
    in >> pid;
    return pid;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Work() const { return dir.read("Project/Start Stop.pqz"); }

  std::string work;
  DialogAnswers answers;
};

// How the NewArvane that had the file open first lets it go (or keeps it).
enum class LetGo { Keeps, SaveAs, Close, OpensAnother, Ends, Crashes };
struct LetGoCase {
  const char* name;
  LetGo how;
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

class LockTakenWhenFree : public TwoNewArvane, public ::testing::WithParamInterface<LetGoCase> {};

// How the save lock stands when this NewArvane saves: held by the save of
// the other NewArvane, which had the file open first, caught in its midst
// (stopped there, alive: a write slowed; or killed); or left behind by no
// NewArvane running: empty (a crash or a power cut right after it was
// made, 13 minutes ago), or naming a NewArvane of another computer.
enum class SaveLock { OtherSaveStopped, OtherSaveKilled, EmptyLeftBehind, OfAnotherComputer };
struct SaveAtOnceCase {
  const char* name;
  SaveLock lock;
};

void PrintTo(const SaveAtOnceCase& c, std::ostream* os) { *os << c.name; }

class SavesAtOnce : public TwoNewArvane, public ::testing::WithParamInterface<SaveAtOnceCase> {};

}  // namespace

// The kind: this NewArvane saves while the save lock stands: the other
// one's save is in its midst, past its check of the file and before its
// replacement, or the lock was left behind. While that save lives, this
// one's waits for it, then writes nothing and says so (the other one's
// replacement would drop it unasked); once the other one is gone, this
// one's save goes through. A lock left behind that names no owner is taken
// over; one of another computer, whose NewArvane may still be saving, is
// said to be so with the file to delete if it is not, and once the person
// deletes it the save goes through. Judged by the file on disk.
TEST_P(SavesAtOnce, TheCheckAndTheReplacementOfTheFileAreOneStep) {
  const SaveAtOnceCase& c = GetParam();
  const std::string lock = TProjectSaveLock::LockPathOf(work);
  if (c.lock == SaveLock::EmptyLeftBehind || c.lock == SaveLock::OfAnotherComputer) {
    TEBarMDIDemoMainForm& w = Shown();
    Open(w);
    TypeComment(w, "Motor on");
    const std::string before = Work();
    {
      std::ofstream left(lock, std::ios::binary);
      if (c.lock == SaveLock::OfAnotherComputer) left << "4242\nNewArvane\nworkshop-pc\n";
    }
    std::filesystem::last_write_time(lock, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(13));
    Run(w, "dxBarButtonSave");
    if (c.lock == SaveLock::OfAnotherComputer) {
      EXPECT_EQ(answers.boxes, std::vector<std::string>{
                                   "The project file " + work +
                                   " is being saved by NewArvane on workshop-pc (process 4242), or was when that "
                                   "computer stopped: nothing was saved here. Save again once that save has ended; "
                                   "if NewArvane no longer runs there, delete the lock file " +
                                   lock + " first."});
      EXPECT_EQ(Work(), before);
      EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
      answers.boxes.clear();
      // The person deletes it, as the words say.
      std::filesystem::remove(lock);
      Run(w, "dxBarButtonSave");
    }
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
    EXPECT_NE(Work().find("Motor on"), std::string::npos);
    EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
    EXPECT_FALSE(std::filesystem::exists(lock));  // this save's own lock gone with it
    return;
  }
  const bool alive = c.lock == SaveLock::OtherSaveStopped;
  AnotherNewArvane first(dir.path().string());
  ASSERT_TRUE(first.Started());
  EXPECT_TRUE(first.Do("open " + work).empty());
  ASSERT_EQ(LockOwner(), first.Pid());
  TEBarMDIDemoMainForm& w = Shown();
  answers.File(work);
  answers.Box(QMessageBox::Yes);  // open it here as well
  Run(w, "dxBarButtonOpen");
  ASSERT_EQ(answers.boxes.size(), 1u);
  answers.boxes.clear();
  const std::string before = Work();

  // Its save, caught past its check, in the midst of its write.
  first.Do("comment M77 Lamp");
  first.Do(std::string("limit 512 ") + (alive ? "stop" : "die"));
  first.Send("save");
  ASSERT_TRUE(alive ? first.WaitStopped() : first.WaitEnded());

  TypeComment(w, "Motor on");
  const std::string pid = std::to_string(first.Pid());
  if (alive) {
    Run(w, "dxBarButtonSave");
    EXPECT_EQ(answers.boxes,
              std::vector<std::string>{"The project file " + work + " is being saved by another NewArvane (process " +
                                       pid + " on " + QSysInfo::machineHostName().toStdString() +
                                       "): nothing was saved here. Save again once that save has "
                                       "ended."});
    EXPECT_EQ(Work(), before);
    EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
    answers.boxes.clear();
    first.Crash();
  }
  // The other one is gone, its file as it was: this one's save goes
  // through without a question.
  Run(w, "dxBarButtonSave");
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  const std::string mine = Work();
  EXPECT_NE(mine.find("Motor on"), std::string::npos);
  EXPECT_EQ(mine.find("Lamp"), std::string::npos);
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
}

INSTANTIATE_TEST_SUITE_P(Ways, SavesAtOnce,
                         ::testing::Values(SaveAtOnceCase{"TheOtherSaveStoppedInItsMidst", SaveLock::OtherSaveStopped},
                                           SaveAtOnceCase{"TheOtherSaveKilledInItsMidst", SaveLock::OtherSaveKilled},
                                           SaveAtOnceCase{"AnEmptyLockLeftBehind", SaveLock::EmptyLeftBehind},
                                           SaveAtOnceCase{"ALockOfAnotherComputer", SaveLock::OfAnotherComputer}),
                         [](const auto& info) { return std::string(info.param.name); });

// The kind: a NewArvane that opened a file another one had open holds no
// lock until the first lets the file go; then it takes the lock, whichever
// way the first let go, so that a third one opening the file is told of it.
// Three programs: the first and the second are processes of their own, the
// third is this window.
TEST_P(LockTakenWhenFree, TheOneThatOpenedAnywayTakesTheLockAndTheNextOneIsTold) {
  const LetGoCase& c = GetParam();
  std::optional<AnotherNewArvane> first(std::in_place, dir.path().string());
  ASSERT_TRUE(first->Started());
  EXPECT_TRUE(first->Do("open " + work).empty());
  ASSERT_EQ(LockOwner(), first->Pid());
  const long long firstPid = first->Pid();

  // The second is told and opens the file all the same: no lock of its own.
  AnotherNewArvane second(dir.path().string());
  ASSERT_TRUE(second.Started());
  second.Do("answer yes");
  ASSERT_EQ(second.Do("open " + work).size(), 1u);
  EXPECT_EQ(LockOwner(), firstPid);

  const std::string moved = dir.file("Project/Moved.pqz");
  const std::string other = dir.write("Project/Other.pqz", Work());
  switch (c.how) {
    case LetGo::Keeps:
      break;
    case LetGo::SaveAs:
      EXPECT_TRUE(first->Do("saveas " + moved).empty());
      EXPECT_EQ(LockOwnerOf(moved), firstPid);
      break;
    case LetGo::Close:
      EXPECT_TRUE(first->Do("close").empty());
      break;
    case LetGo::OpensAnother:
      EXPECT_TRUE(first->Do("open " + other).empty());
      EXPECT_EQ(LockOwnerOf(other), firstPid);
      break;
    case LetGo::Ends:
      first.reset();
      break;
    case LetGo::Crashes:
      first->Crash();
      break;
  }
  const long long holder = c.how == LetGo::Keeps ? firstPid : second.Pid();
  EXPECT_TRUE(QTest::qWaitFor([&] { return LockOwner() == holder; }, 30000))
      << "the lock names " << LockOwner() << ", not " << holder;

  // A third one opening the file is told who has it; No opens nothing.
  TEBarMDIDemoMainForm& w = Shown();
  answers.File(work);
  answers.Box(QMessageBox::No);
  Run(w, "dxBarButtonOpen");
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(
      answers.boxes[0].rfind(
          "The project file " + work + " is open in another NewArvane (process " + std::to_string(holder) + " on ", 0),
      0u)
      << answers.boxes[0];
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(LockOwner(), holder);
}

INSTANTIATE_TEST_SUITE_P(Ways, LockTakenWhenFree,
                         ::testing::Values(LetGoCase{"Keeps", LetGo::Keeps}, LetGoCase{"SaveAs", LetGo::SaveAs},
                                           LetGoCase{"Close", LetGo::Close},
                                           LetGoCase{"OpensAnother", LetGo::OpensAnother},
                                           LetGoCase{"Ends", LetGo::Ends}, LetGoCase{"Crashes", LetGo::Crashes}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoNewArvane, ALaterSaveInEitherAsksBeforeWritingOverWhatTheOtherSaved) {
  TEBarMDIDemoMainForm& w = Shown();
  Open(w);
  EXPECT_EQ(LockOwner(), ::getpid());

  // The other one opens the file: it is told that this one has it open.
  AnotherNewArvane other(dir.path().string());
  ASSERT_TRUE(other.Started());
  other.Do("answer yes");
  const std::vector<std::string> opened = other.Do("open " + work);
  ASSERT_EQ(opened.size(), 1u) << ::testing::PrintToString(opened);
  EXPECT_EQ(opened[0].rfind("box The project file " + work + " is open in another NewArvane (process " +
                                std::to_string(::getpid()) + " on ",
                            0),
            0u)
      << opened[0];
  EXPECT_EQ(LockOwner(), ::getpid());

  // This one saves a comment: nobody wrote the file since it was opened.
  TypeComment(w, "Motor on");
  Run(w, "dxBarButtonSave");
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  const std::string mine = Work();
  ASSERT_NE(mine.find("Motor on"), std::string::npos);

  // The other one saves a comment of its own later: asked; Cancel writes
  // nothing and keeps its change.
  other.Do("comment M77 Lamp");
  other.Do("answer cancel");
  const std::vector<std::string> cancelled = other.Do("save");
  EXPECT_EQ(cancelled, std::vector<std::string>{"box The project file " + work + ChangedQuestion});
  EXPECT_EQ(Work(), mine);
  EXPECT_EQ(other.Do("modified"), std::vector<std::string>{"modified 1"});
  // Write Over It: the user chose to drop what this one saved.
  other.Do("answer yes");
  EXPECT_EQ(other.Do("save"), std::vector<std::string>{"box The project file " + work + ChangedQuestion});
  const std::string theirs = Work();
  EXPECT_NE(theirs.find("Lamp"), std::string::npos);
  EXPECT_EQ(theirs.find("Motor on"), std::string::npos);
  EXPECT_EQ(other.Do("modified"), std::vector<std::string>{"modified 0"});
  // Its next Save asks nothing: the file is as it wrote it.
  other.Do("comment M78 Pump");
  EXPECT_TRUE(other.Do("save").empty());

  // This one saves again later: asked in its turn. Cancel, then Save As.
  TypeComment(w, "Motor off");
  const std::string theirsNow = Work();
  answers.Box(QMessageBox::Cancel);
  Run(w, "dxBarButtonSave");
  EXPECT_EQ(answers.boxes, std::vector<std::string>{"The project file " + work + ChangedQuestion});
  EXPECT_EQ(Work(), theirsNow);
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
  const std::string copy = dir.file("Project/Mine.pqz");
  answers.boxes.clear();
  answers.Box(QMessageBox::Save);
  answers.File(copy);
  Run(w, "dxBarButtonSave");
  EXPECT_EQ(answers.boxes, std::vector<std::string>{"The project file " + work + ChangedQuestion});
  EXPECT_EQ(Work(), theirsNow);
  EXPECT_NE(dir.read("Project/Mine.pqz").find("Motor off"), std::string::npos);
  EXPECT_EQ(w.windowTitle(), "Mine - Norvik Arvane");
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/two.png");
}

TEST_F(TwoNewArvane, AProjectOpenElsewhereIsSaidSoAndTheLockOfACrashedOneIsTakenOver) {
  AnotherNewArvane other(dir.path().string());
  ASSERT_TRUE(other.Started());
  EXPECT_TRUE(other.Do("open " + work).empty());
  ASSERT_EQ(LockOwner(), other.Pid());

  // This one is told; No opens nothing.
  TEBarMDIDemoMainForm& w = Shown();
  answers.File(work);
  answers.Box(QMessageBox::No);
  Run(w, "dxBarButtonOpen");
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0], "The project file " + work + " is open in another NewArvane (process " +
                                  std::to_string(other.Pid()) + " on " + QSysInfo::machineHostName().toStdString() +
                                  ").\n\nA save in either writes over what the other saved, unless it asks first. "
                                  "Open it here as well?");
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(w.windowTitle(), "Norvik Arvane");

  // The other one crashes: its lock stays behind, naming a program that
  // is gone; this one opens the file without a word and holds the lock.
  other.Crash();
  ASSERT_TRUE(std::filesystem::exists(TProjectLock::LockPathOf(work)));
  answers.boxes.clear();
  Open(w);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  EXPECT_EQ(w.windowTitle(), "Start Stop - Norvik Arvane");
  EXPECT_EQ(LockOwner(), ::getpid());

  // Closed: the lock goes with it.
  Run(w, "dxBarButtonClose");
  EXPECT_FALSE(std::filesystem::exists(TProjectLock::LockPathOf(work)));
}
