// A compile of a project that stands as its file keeps it changes nothing
// the file holds: no "Modified" in the status bar, Close asks nothing, and
// the file keeps its bytes, whichever way the project holds its programs
// and whichever window is in front. A real edit before the compile still
// asks, and Yes writes it. Every dialog is the real one, answered on screen.
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <functional>

#include "dialoganswers.h"
#include "ladderform.h"
#include "laddertyping.h"
#include "pluggedwindows.h"
#include "statusbar.h"
#include "usertyping.h"

namespace {

using W = TEBarMDIDemoMainForm;

const std::string QuestionHead = "Do you want to save the modified project to file ";

class UnchangedCompile;

// One way to come to a project that stands as its file keeps it (opened
// last in `w`), with the window the compile runs from in front.
struct TUnchangedRow {
  const char* name;
  std::function<void(UnchangedCompile&, W&)> reach;
  // A real edit follows the open, which the compile leaves to save: the
  // text the file then holds (null: no edit).
  const char* edit = nullptr;
};

void PrintTo(const TUnchangedRow& row, std::ostream* os) { *os << row.name; }

class UnchangedCompile : public plugged::PluggedTest, public ::testing::WithParamInterface<TUnchangedRow> {
public:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // A command; its dialogs are answered by `answers` and it has ended when
  // this returns.
  void Run(W& w, const char* item) {
    QAction* action = Act(w, item);
    ASSERT_TRUE(action && action->isEnabled()) << item;
    action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 60000)) << item;
    Settle();
  }
  void Open(W& w, const std::string& path) {
    answers.File(path);
    Run(w, "dxBarButtonOpen");
    ASSERT_EQ(w.Project().ProjectName, std::filesystem::path(path).stem().string());
  }
  // A shipped example copied into the project folder, opened.
  std::string OpenExampleCopy(W& w, const std::string& example) {
    std::filesystem::create_directories(dir.path() / "Project");
    const std::string path = dir.file("Project/" + example + ".pqz");
    std::filesystem::copy_file(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples" / (example + ".pqz"), path,
                               std::filesystem::copy_options::overwrite_existing);
    Open(w, path);
    return path;
  }
  static bool TypeIntoLadder(W& w, const QString& typed, const std::string& placed) {
    return mwtest::TypeIntoLadder(w, typed, placed);
  }
  void Compile(W& w) {
    Run(w, "dxBarButton_Compile");
    EXPECT_FALSE(w.CompileCommands().CompileFailed);
  }
  static void Front(W& w, const char* view) {
    Act(w, view)->trigger();
    Settle();
  }
  static void DoubleClick(W& w, TTreeRole role) {
    mwtest::DoubleClickTreeItem(w, mwtest::TreeItemOf(w, role));
    Settle();
  }
  static std::vector<std::string> Questions(const std::vector<std::string>& boxes) {
    std::vector<std::string> questions;
    for (const std::string& box : boxes)
      if (box.rfind(QuestionHead, 0) == 0) questions.push_back(box);
    return questions;
  }

  // A new project made as the user makes it: the ladder's main program and
  // a motion program typed in the IL window, compiled, saved, closed and
  // opened again.
  void MadeSavedAndReopened(W& w) {
    NewProject(w, 0);
    ASSERT_TRUE(TypeIntoLadder(w, "LD X0\n", "LD X0"));
    ASSERT_TRUE(TypeIntoLadder(w, "OUT Y0\n", "OUT Y0"));
    ASSERT_NE(mwtest::TypeILLines(w, {"OX0", "G90", "G01 X1. F100", "M2"}), nullptr);
    Compile(w);
    std::filesystem::create_directories(dir.path() / "Project");
    const std::string path = dir.file("Project/Motion.pqz");
    answers.File(path);
    Run(w, "dxBarButtonSaveAs");
    ASSERT_FALSE(w.ProjectCommands().IsProjectModified());
    Run(w, "dxBarButtonClose");
    ASSERT_TRUE(Questions(answers.boxes).empty()) << answers.boxes.front();
    Open(w, path);
  }

  mwtest::DialogAnswers answers;
};

const TUnchangedRow Rows[] = {
    {"a project with a motion program, reopened, compiled from the IL window",
     [](UnchangedCompile& t, W& w) {
       t.MadeSavedAndReopened(w);
       UnchangedCompile::Front(w, "dxBarLargeButton_ViewIL");
     }},
    {"a project with a motion program, reopened, compiled from the ladder",
     [](UnchangedCompile& t, W& w) {
       t.MadeSavedAndReopened(w);
       UnchangedCompile::Front(w, "dxBarLargeButton_ViewLadder");
     }},
    {"a project with a motion program, reopened, compiled from the XY chart",
     [](UnchangedCompile& t, W& w) {
       t.MadeSavedAndReopened(w);
       UnchangedCompile::Front(w, "dxBarLargeButton_ViewXYChart");
     }},
    {"a project with a motion program, reopened, its motion program's ladder opened",
     [](UnchangedCompile& t, W& w) {
       t.MadeSavedAndReopened(w);
       UnchangedCompile::DoubleClick(w, TTreeRole::LadderOx);
     }},
    {"an IL-held program whose ladder was opened",
     [](UnchangedCompile& t, W& w) {
       t.OpenExampleCopy(w, "K7A IL Motion");
       UnchangedCompile::DoubleClick(w, TTreeRole::LadderO100);
       ASSERT_NE(qobject_cast<TForm_Ladder*>(w.Children().ActiveChild()), nullptr);
     }},
    {"an IL-held program, compiled from the IL window",
     [](UnchangedCompile& t, W& w) { t.OpenExampleCopy(w, "K7A IL Motion"); }},
    {"an IL-held motion program whose ladder was opened",
     [](UnchangedCompile& t, W& w) {
       t.OpenExampleCopy(w, "K7A IL Motion");
       UnchangedCompile::DoubleClick(w, TTreeRole::LadderOx);
     }},
    {"a ladder-held program", [](UnchangedCompile& t, W& w) { t.OpenExampleCopy(w, "K7A Ladder Start Stop"); }},
    {"a ladder-held program, compiled from the IL window",
     [](UnchangedCompile& t, W& w) {
       t.OpenExampleCopy(w, "K7A Ladder Start Stop");
       UnchangedCompile::Front(w, "dxBarLargeButton_ViewIL");
     }},
    {"a K7B project of two ladder programs", [](UnchangedCompile& t, W& w) { t.OpenExampleCopy(w, "K7B Program"); }},
    {"a real edit: a line typed in the IL window",
     [](UnchangedCompile& t, W& w) {
       t.OpenExampleCopy(w, "K7A IL Motion");
       QsciScintilla* editor = w.Children().ILEditorForm()->Editor;
       w.Children().ShowChild(w.Children().ILEditorForm());
       editor->setFocus();
       editor->setCursorPosition(5, 0);
       QTest::keyClicks(editor, "OUT Y1");
       QTest::keyClick(editor, Qt::Key_Return);
     },
     "OUT Y1"},
    {"a real edit: a contact typed in the ladder of an IL-held program",
     [](UnchangedCompile& t, W& w) {
       t.OpenExampleCopy(w, "K7A IL Motion");
       UnchangedCompile::DoubleClick(w, TTreeRole::LadderO100);
       ASSERT_TRUE(UnchangedCompile::TypeIntoLadder(w, "LD X5\n", "X5"));
     },
     "X5"},
};

}  // namespace

TEST_P(UnchangedCompile, LeavesNothingToSave) {
  const TUnchangedRow& row = GetParam();
  W& w = Start();
  w.ProjectCommands().SaveQuestionHook = nullptr;
  w.Dialogs().MessageHook = nullptr;
  row.reach(*this, w);
  ASSERT_FALSE(HasFatalFailure());
  const std::string path = w.ProjectCommands().BoundFilePath;
  ASSERT_FALSE(path.empty());
  const std::string before = dir.read(std::filesystem::relative(path, dir.path()).string());
  const int front = w.Children().ActiveChildKind();
  answers.boxes.clear();

  Compile(w);
  EXPECT_EQ(w.Children().ActiveChildKind(), front);
  const bool edited = row.edit != nullptr;
  // (Asserted: a question nobody answers would hold the test.)
  ASSERT_EQ(w.ProjectCommands().IsProjectModified(), edited);
  w.Status().Refresh();
  EXPECT_EQ(w.Status().Text(2), edited ? "Modified" : "");

  if (edited) answers.Box(QMessageBox::Yes);
  Run(w, "dxBarButtonClose");
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  const std::string after = dir.read(std::filesystem::relative(path, dir.path()).string());
  if (edited) {
    EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + path + "?"});
    EXPECT_NE(after, before);
    EXPECT_NE(after.find(row.edit), std::string::npos);
  } else {
    EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{});
    EXPECT_EQ(after, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Projects, UnchangedCompile, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TUnchangedRow>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });
