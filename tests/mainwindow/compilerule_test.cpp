// One rule for "Compile Program" and the compile before a download, from
// whichever window is in front: the side of each program edited since the
// IL text and the ladder last agreed is compiled and the other rebuilt from
// it, a program only the IL can hold stays in the IL text, and a program
// edited on both sides is asked about. "LD to IL" asks before it replaces
// what the ladder lacks, as one undo step in the IL window; "IL to LD" asks
// before it replaces what the IL text lacks. A saved project
// reopens to the same state. Every box and dialog is answered through its
// real exec.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "apicatalog.h"
#include "cmdinputform.h"
#include "commjob.h"
#include "compileinput.h"
#include "compilewindowstest.h"
#include "findform.h"
#include "jobdialogs.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "pluggedwindows.h"
#include "projectinfo.h"
#include "syneditorform.h"
#include "wizardbase.h"
#include "wzdapiform.h"
#include "wzdmotionform.h"

namespace {

const char* const O100K30 = "O100\r\nLD X0\r\nTMR T0 K30\r\nLD T0\r\nOUT Y0\r\nM102\r\n";

// P1: a network of more contacts than a ladder network holds, so it stays IL.
std::string LongP1() {
  std::string text = "P1\r\nLD X0\r\n";
  for (int i = 0; i < 300; ++i) text += "AND M" + std::to_string(i) + "\r\n";
  return text + "OUT Y1\r\nSRET\r\n";
}

const char* const BothQuestion =
    "Program O100 was edited both in the ladder and in the IL window since the two last agreed.\n\n"
    "Yes: the ladder replaces it in the IL window (Undo in the IL window brings it back).\n"
    "No: the IL window's program replaces it in the ladder (its ladder edits are lost).\n"
    "Cancel: nothing is compiled.";

using compilewindows::RecordingDownload;

class CompileRule : public mwtest::MainWindowTest {
protected:
  // A shown window with the shipped English texts and real message boxes,
  // a new project's tree, and a download that records what it would send.
  TEBarMDIDemoMainForm& Start() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    OpenNewProject(w);
    w.Thread().InstallJob(std::make_unique<RecordingDownload>(w.Thread(), w.CompileCommands(), sent));
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  static TSynEditorForm& ILWindow(TEBarMDIDemoMainForm& w) {
    w.Children().GetILEditor();
    return *w.Children().ILEditorForm();
  }
  static TForm_Ladder& LadderWindow(TEBarMDIDemoMainForm& w) {
    return *qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  }
  static QWidget* XYChart(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
    return w.Children().FindXYChartForm();
  }
  static void Front(TEBarMDIDemoMainForm& w, QWidget* window) { w.Children().ShowChild(window); }
  // The project as a compile of the IL text from the IL window leaves it:
  // the ladder built from it and shown, the two agreeing.
  void Agreed(TEBarMDIDemoMainForm& w, const std::string& il) {
    LadderWindow(w);
    ILWindow(w).SetILText(il);
    Front(w, &ILWindow(w));
    Act(w, "dxBarButton_Compile")->trigger();
    ASSERT_FALSE(w.CompileCommands().CompileFailed);
    ASSERT_EQ(LadderWindow(w).formInfo, w.Project().LadderPrograms.at(0).get());
  }
  // The compile form of a ladder program ("" when there is none).
  static std::string LadderIL(TEBarMDIDemoMainForm& w, const std::string& title = "O100") {
    for (const TLadderProgramForms& form : w.Project().LadderProgramForms())
      if (form.title == title) return form.ilText;
    return "";
  }
  // Replace All in the ladder window, as its find dialog runs it.
  static void EditLadder(TEBarMDIDemoMainForm& w, const std::string& from, const std::string& to) {
    TForm_Ladder& ladder = LadderWindow(w);
    ladder.findInfo.findText = from;
    ladder.findInfo.replaceText = to;
    ladder.findInfo.entireScope = true;
    ladder.RestartSearch();
    ladder.ReplaceAllInLadder();
  }
  // A word of the IL window selected and typed over.
  static void EditIL(TEBarMDIDemoMainForm& w, const QString& from, const QString& to) {
    QsciScintilla* editor = ILWindow(w).Editor;
    ASSERT_TRUE(editor->findFirst(from, false, true, false, false, true, 0, 0)) << from.toStdString();
    QTest::keyClicks(editor, to);
  }
  static std::vector<std::string> Entries(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> texts;
    for (int i = 0; i < w.ErrorListControl()->topLevelItemCount(); ++i)
      texts.push_back(w.ErrorListControl()->topLevelItem(i)->text(0).toStdString());
    return texts;
  }
  void Download(TEBarMDIDemoMainForm& w) { Act(w, "dxBarLargeButton_Download")->trigger(); }

  std::vector<std::string> sent;  // the compiled IL text of each download started
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CompileRule, TheSideEditedIsCompiledFromEveryWindow) {
  enum Edit { None, LadderEdit, ILEdit, Both, ILComment };
  enum Window { FromIL, FromLadder, FromXYChart };
  enum Action { Compile, DownloadAction };
  struct Case {
    const char* what;
    Edit edit;
    Window front;
    Action action;
    QMessageBox::StandardButton answer;  // to the question, when one comes
    bool asked;
    const char* compiled;  // the timer's constant compiled (null: nothing compiled)
    const char* il;        // ... in the IL window after
    const char* ladder;    // ... in the ladder after
  } cases[] = {
      {"ladder edit, compile in the ladder window", LadderEdit, FromLadder, Compile, QMessageBox::NoButton, false,
       "K60", "K60", "K60"},
      {"ladder edit, compile in the IL window", LadderEdit, FromIL, Compile, QMessageBox::NoButton, false, "K60", "K60",
       "K60"},
      {"ladder edit, download from the IL window", LadderEdit, FromIL, DownloadAction, QMessageBox::NoButton, false,
       "K60", "K60", "K60"},
      {"ladder edit, download from the XY chart", LadderEdit, FromXYChart, DownloadAction, QMessageBox::NoButton, false,
       "K60", "K60", "K60"},
      {"IL edit, compile in the ladder window", ILEdit, FromLadder, Compile, QMessageBox::NoButton, false, "K90", "K90",
       "K90"},
      {"IL edit, download from the XY chart", ILEdit, FromXYChart, DownloadAction, QMessageBox::NoButton, false, "K90",
       "K90", "K90"},
      {"an IL comment, compile in the ladder window", ILComment, FromLadder, Compile, QMessageBox::NoButton, false,
       "K30", "K30", "K30"},
      {"nothing edited, compile in the ladder window", None, FromLadder, Compile, QMessageBox::NoButton, false, "K30",
       "K30", "K30"},
      {"both edited, Cancel", Both, FromLadder, Compile, QMessageBox::Cancel, true, nullptr, "K90", "K60"},
      {"both edited, Yes: the ladder", Both, FromLadder, Compile, QMessageBox::Yes, true, "K60", "K60", "K60"},
      {"both edited, No: the IL", Both, FromIL, Compile, QMessageBox::No, true, "K90", "K90", "K90"},
      {"both edited, download Cancel", Both, FromXYChart, DownloadAction, QMessageBox::Cancel, true, nullptr, "K90",
       "K60"},
  };
  const std::string project = O100K30 + LongP1();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEBarMDIDemoMainForm& w = Start();
    mwtest::Answers answers;
    Agreed(w, project);
    QWidget* xy = XYChart(w);
    if (c.edit == LadderEdit || c.edit == Both) EditLadder(w, "K30", "K60");
    if (c.edit == ILEdit || c.edit == Both) EditIL(w, "K30", "K90");
    if (c.edit == ILComment) EditIL(w, "LD T0", "LD T0 /* lamp */");
    Front(w, c.front == FromIL       ? static_cast<QWidget*>(&ILWindow(w))
             : c.front == FromLadder ? static_cast<QWidget*>(&LadderWindow(w))
                                     : xy);
    if (c.answer != QMessageBox::NoButton) answers.script = {c.answer};
    answers.messages.clear();
    sent.clear();
    if (c.action == Compile)
      Act(w, "dxBarButton_Compile")->trigger();
    else
      Download(w);

    EXPECT_EQ(answers.questions, c.asked ? std::vector<std::string>{BothQuestion} : std::vector<std::string>{});
    if (c.compiled) {
      EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(Entries(w));
      EXPECT_TRUE(Has(w.CompileCommands().ILText, std::string("TMR T0 ") + c.compiled));
      if (c.action == DownloadAction) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(Has(sent[0], std::string("TMR T0 ") + c.compiled));
      } else {
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
      }
    } else {
      EXPECT_TRUE(w.CompileCommands().CompileFailed);
      EXPECT_TRUE(sent.empty());  // nothing went to the link
      // A download cancelled at the question says that nothing was sent.
      EXPECT_EQ(answers.messages, c.action == DownloadAction
                                      ? std::vector<std::string>{"Transfer cancelled: nothing was sent to QZ"}
                                      : std::vector<std::string>{});
    }
    const std::string il = ILWindow(w).GetILText();
    EXPECT_TRUE(Has(il, std::string("TMR T0 ") + c.il)) << il.substr(0, 80);
    EXPECT_TRUE(Has(il, LongP1())) << "the program only the IL holds stays";
    EXPECT_TRUE(Has(LadderIL(w), std::string("TMR T0 ") + c.ladder + " ")) << LadderIL(w);
    EXPECT_EQ(Has(il, "/* lamp */"), c.edit == ILComment);
    // The window in front stays in front.
    EXPECT_EQ(w.Children().ActiveChildKind(), c.front == FromIL       ? KindILEditor
                                              : c.front == FromLadder ? KindLadderEditor
                                                                      : KindXYChart);
    form.reset();
  }
}

// The question names every program edited on both sides: one in the
// singular, two in the plural.
TEST_F(CompileRule, TheQuestionNamesTheProgramsEditedOnBothSides) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  Agreed(w, O100K30 + std::string("P2\r\nLD X1\r\nOUT Y2\r\nSRET\r\n"));
  EditLadder(w, "K30", "K60");
  EditIL(w, "K30", "K90");
  answers.script = {QMessageBox::Cancel};
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_EQ(answers.questions, std::vector<std::string>{BothQuestion});

  // P2's ladder, opened from the project tree ("2_(1)": one network), and
  // its IL edited too.
  const std::vector<TTreeNode*> nodes = w.Project().Tree.Flat();
  const auto p2 = std::find_if(nodes.begin(), nodes.end(), [](const TTreeNode* n) {
    return n->Role == TTreeRole::LadderP && n->Text.rfind("2_(", 0) == 0;
  });
  ASSERT_NE(p2, nodes.end());
  w.TreeView().Refresh();
  w.TreeCommands().cxTreeView_sysInfoDblClick(w.TreeView().ItemOf(*p2));
  ASSERT_EQ(LadderWindow(w).formInfo->title, "P2");
  EditLadder(w, "Y2", "Y4");
  EditIL(w, "Y2", "Y5");
  answers.questions.clear();
  answers.script = {QMessageBox::Cancel};
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_EQ(answers.questions,
            std::vector<std::string>{
                "Programs O100, P2 were edited both in the ladder and in the IL window since the two last agreed.\n\n"
                "Yes: the ladder replaces them in the IL window (Undo in the IL window brings them back).\n"
                "No: the IL window's programs replace them in the ladder (their ladder edits are lost).\n"
                "Cancel: nothing is compiled."});
  EXPECT_TRUE(w.CompileCommands().CompileFailed);
}

TEST_F(CompileRule, ALadderEditGoesIntoItsOwnProgramAndIsUndoneInTheILWindow) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  const std::string project = "/* the motor */\r\n" + std::string(O100K30) + LongP1();
  Agreed(w, project);
  TLDFormInfo* shown = LadderWindow(w).formInfo;
  ILWindow(w).SetContentModified(false);
  EditLadder(w, "K30", "K60");
  Front(w, &LadderWindow(w));
  Act(w, "dxBarButton_Compile")->trigger();
  std::string expected = project;
  expected.replace(expected.find("TMR T0 K30"), 10, "TMR T0 K60 ");  // as the ladder writes an instruction box
  EXPECT_EQ(ILWindow(w).GetILText(), expected);
  EXPECT_TRUE(ILWindow(w).IsContentModified());
  // The ladder window keeps its program: nothing of it was rebuilt.
  EXPECT_EQ(LadderWindow(w).formInfo, shown);
  // P1, which stayed IL when the two last agreed, is noted again.
  ASSERT_EQ(Entries(w).size(), 1u);
  EXPECT_TRUE(Has(Entries(w)[0], "Note at line (9), P1: ")) << Entries(w)[0];

  // Ctrl+Z in the IL window brings the text before the compile back.
  Front(w, &ILWindow(w));
  ILWindow(w).Editor->setFocus();
  QTest::keyClick(ILWindow(w).Editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ILWindow(w).GetILText(), project);
}

TEST_F(CompileRule, LadderToILAsksBeforeItReplacesWhatTheLadderLacks) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  const std::string project = O100K30 + LongP1();
  Agreed(w, project);
  Front(w, &LadderWindow(w));
  ILWindow(w).SetContentModified(false);

  // Cancel: nothing replaced, nothing compiled.
  answers.script = {QMessageBox::Cancel};
  answers.messages.clear();
  Act(w, "dxBarButton_LD2IL")->trigger();
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_EQ(answers.questions[0],
            "LD to IL replaces the IL program by the ladder. These programs of the IL program are not in the ladder, "
            "or hold edits the ladder lacks: P1\n\nReplace the IL program? (Undo in the IL window brings it back.)");
  EXPECT_EQ(ILWindow(w).GetILText(), project);
  EXPECT_TRUE(answers.messages.empty());

  // An IL edit the ladder lacks is named too. OK replaces the text as one
  // undo step and leaves the editor modified.
  EditIL(w, "K30", "K90");
  answers.questions.clear();
  answers.script = {QMessageBox::Ok};
  const std::string before = ILWindow(w).GetILText();
  Front(w, &LadderWindow(w));
  Act(w, "dxBarButton_LD2IL")->trigger();
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_TRUE(Has(answers.questions[0], "edits the ladder lacks: O100, P1\n")) << answers.questions[0];
  EXPECT_EQ(ILWindow(w).GetILText(), LadderIL(w));
  EXPECT_TRUE(ILWindow(w).IsContentModified());
  EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
  ILWindow(w).Undo();
  EXPECT_EQ(ILWindow(w).GetILText(), before);

  // Nothing the ladder lacks: no question.
  ILWindow(w).SetILText(O100K30);
  answers.questions.clear();
  Front(w, &LadderWindow(w));
  Act(w, "dxBarButton_LD2IL")->trigger();
  EXPECT_TRUE(answers.questions.empty());
}

TEST_F(CompileRule, ILToLadderAsksBeforeItReplacesWhatTheILLacks) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  Agreed(w, O100K30);
  EditLadder(w, "K30", "K60");
  ASSERT_TRUE(Has(LadderIL(w), "K60"));
  Front(w, &ILWindow(w));

  // Cancel: the ladder keeps its edit, nothing is compiled.
  answers.script = {QMessageBox::Cancel};
  answers.messages.clear();
  Act(w, "dxBarButton_IL2LD")->trigger();
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_EQ(answers.questions[0],
            "IL to LD replaces the ladder programs by the IL program. These ladder programs are not in the IL "
            "program, or hold edits it lacks: O100\n\nReplace the ladder programs? (This cannot be undone.)");
  EXPECT_TRUE(Has(LadderIL(w), "K60"));
  EXPECT_TRUE(answers.messages.empty());

  // OK: the IL program replaces it.
  answers.questions.clear();
  answers.script = {QMessageBox::Ok};
  Act(w, "dxBarButton_IL2LD")->trigger();
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_TRUE(Has(LadderIL(w), "K30"));
  EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});

  // An IL edit only: the ladder lacks nothing of it, no question.
  EditIL(w, "K30", "K90");
  answers.questions.clear();
  answers.messages.clear();
  Act(w, "dxBarButton_IL2LD")->trigger();
  EXPECT_TRUE(answers.questions.empty());
  EXPECT_TRUE(Has(LadderIL(w), "K90"));
}

TEST_F(CompileRule, ASavedProjectReopensToTheSameState) {
  const std::string path = (dir.path() / "Project" / "Rule.pqz").string();
  std::filesystem::create_directories(dir.path() / "Project");
  auto read = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const struct {
    const char* what;
    std::string project;
    const char* note;  // the header line the file holds ("" none)
  } cases[] = {
      {"a ladder edit saved without a compile", O100K30, "ProgramEdits=O100:LD\r\n"},
      {"a program only the IL holds", O100K30 + LongP1(), "ProgramEdits=O100:LD,P1:NONE\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    TEBarMDIDemoMainForm& w = Start();
    mwtest::Answers answers;
    w.ProjectCommands().SaveDialogHook = [&path](const std::string&, const std::string&) { return path; };
    Agreed(w, c.project);
    EditLadder(w, "K30", "K60");
    ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
    const std::string saved = read();
    EXPECT_TRUE(Has(saved, "ProgTitle=\r\n" + std::string(c.note) + "MDIChildInfo=")) << saved.substr(0, 300);
    EXPECT_TRUE(Has(saved, "<IL_FORM>\r\nO100\r\nLD X0\r\nTMR T0 K30\r\n"));

    // Reopened: the ladder edit is still the side to compile, whatever
    // window is in front; nothing is asked.
    form.reset();
    TEBarMDIDemoMainForm& again = Start();
    ASSERT_TRUE(again.ProjectCommands().OpenProjectFile(path));
    Front(again, &ILWindow(again));
    Download(again);
    EXPECT_TRUE(answers.questions.empty());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Has(sent[0], "TMR T0 K60"));
    EXPECT_TRUE(Has(LadderIL(again), "TMR T0 K60 "));
    EXPECT_TRUE(Has(ILWindow(again).GetILText(), "TMR T0 K60"));
    EXPECT_EQ(Has(ILWindow(again).GetILText(), LongP1()), Has(c.project, "P1"));
    // The compile took the ladder's edit into the IL text, as the file
    // tells it to: no change of the project, so closing asks nothing.
    EXPECT_FALSE(again.ProjectCommands().IsProjectModified());

    // Saved again once compiled: the two agree, and the file says what
    // only it can.
    ASSERT_TRUE(again.ProjectCommands().SaveProject(false));
    const std::string agreed = read();
    EXPECT_EQ(Has(agreed, "ProgramEdits="), Has(c.project, "P1")) << agreed.substr(0, 300);
    EXPECT_EQ(Has(agreed, "ProgramEdits=P1:NONE\r\n"), Has(c.project, "P1"));
    // Reopened, a compile in the ladder window with no edit compiles.
    form.reset();
    TEBarMDIDemoMainForm& third = Start();
    ASSERT_TRUE(third.ProjectCommands().OpenProjectFile(path));
    Front(third, &LadderWindow(third));
    answers.messages.clear();
    Act(third, "dxBarButton_Compile")->trigger();
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_FALSE(third.CompileCommands().CompileFailed);
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
    // Nothing changed: no save question.
    EXPECT_FALSE(third.ProjectCommands().IsProjectModified());
    // Saved with no edit, the window in front as it was: the same bytes.
    Front(third, &ILWindow(third));
    ASSERT_TRUE(third.ProjectCommands().SaveProject(false));
    EXPECT_EQ(read(), agreed);
    form.reset();
  }
}

// What a compile of a project file leaves: its messages, the code, the IL
// text, each ladder program's compile form.
struct Compiled {
  std::vector<std::string> messages;
  std::string code, il;
  std::vector<std::string> ladder;
  bool operator==(const Compiled&) const = default;
};

void PrintTo(const Compiled& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.messages) << "\ncode " << c.code << "\nIL:\n"
      << c.il << "ladder:\n"
      << ::testing::PrintToString(c.ladder);
}

// A project file whose note of edits the two sides contradict: opened, and
// compiled from the window it opens in, it compiles as the same file
// without the note does. Nothing is deleted from either side, nothing left
// out of the code, and the completion is said only for code of every program.
TEST_F(CompileRule, ADamagedNoteOfEditsNeitherDeletesNorLeavesOutAProgram) {
  const struct {
    const char* example;
    const char* note;
  } cases[] = {
      {"K7A IL Motion", "O100:LD"},     {"K7A IL Motion", "O100:LD,OX0:LD,P1:LD"},
      {"K7B Program", "O100:IL,P1:IL"}, {"K7B Program", "O100:NONE"},
      {"K7B Program", "P1:IL+LD"},
  };
  const auto compile = [this](const std::string& path) {
    Compiled result;
    TEBarMDIDemoMainForm& w = Start();
    mwtest::Answers answers;
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    Act(w, "dxBarButton_Compile")->trigger();
    result.messages = answers.messages;
    EXPECT_TRUE(answers.questions.empty()) << answers.questions.front();
    result.code = w.CompileCommands().CodeText;
    result.il = ILWindow(w).GetILText();
    for (const TLadderProgramForms& form : w.Project().LadderProgramForms()) result.ladder.push_back(form.ilText);
    form.reset();
    return result;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": " + c.note);
    std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples" / (std::string(c.example) + ".pqz"),
                     std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string clean = dir.write("Project/Clean.pqz", text);
    const size_t title = text.find("ProgTitle=");
    ASSERT_NE(title, std::string::npos);
    text.insert(text.find('\n', title) + 1, "ProgramEdits=" + std::string(c.note) + "\r\n");
    const std::string damaged = dir.write("Project/Damaged.pqz", text);

    const Compiled expected = compile(clean);
    ASSERT_EQ(expected.messages, std::vector<std::string>{"Compiling is completed!!"});
    ASSERT_NE(expected.il.find("O100"), std::string::npos);
    EXPECT_EQ(compile(damaged), expected);
  }
}

TEST_F(CompileRule, WithNoProgramADownloadSaysSoAndNothingStarts) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  Front(w, XYChart(w));
  Download(w);
  EXPECT_EQ(answers.messages, std::vector<std::string>{"No Program Can Be Compiled!!"});
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(w.CompileCommands().CompileFailed);
}

TEST_F(CompileRule, AProgramThatStaysILIsListedAsANote) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  LadderWindow(w);
  ILWindow(w).SetILText(O100K30 + LongP1());
  Front(w, &ILWindow(w));
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
  ASSERT_EQ(Entries(w).size(), 1u);
  EXPECT_EQ(Entries(w)[0],
            "Note at line (8), P1: This network has more elements than a ladder network can hold. The program stays "
            "in the IL window.");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/note.png");
}

TEST_F(CompileRule, AFailingStatementIsListedOnce) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  ILWindow(w).SetILText("O100\r\nLD X0\r\nG04 K100\r\nM102\r\n");
  Front(w, &ILWindow(w));
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_TRUE(w.CompileCommands().CompileFailed);
  EXPECT_EQ(Entries(w), std::vector<std::string>{"Error at line (3), Code : C4FF Syntax error, Action : Check the "
                                                 "instruction and its operands on this line"});
  EXPECT_TRUE(answers.messages.empty()) << answers.messages.front();
}

}  // namespace

namespace {

// An error in a ladder program that stands after a program only the IL
// holds: the IL window's caret and the ladder window's cursor both go to
// the error's element.
TEST_F(CompileRule, AnErrorAfterAProgramOnlyTheILHoldsJumpsToItsLadderElement) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  Agreed(w, LongP1() + O100K30);
  EditLadder(w, "Y0", "X7");  // an input cannot be an output
  Front(w, &LadderWindow(w));
  answers.messages.clear();
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_EQ(answers.messages, std::vector<std::string>{"Failed to compile!"});
  ASSERT_EQ(w.CompileCommands().ErrorLines.size(), 1u) << ::testing::PrintToString(Entries(w));
  const int line = w.CompileCommands().ErrorLines[0];
  EXPECT_TRUE(ILWindow(w).Editor->text(line - 1).contains("X7")) << ILWindow(w).Editor->text(line - 1).toStdString();
  int caret = -1, column = -1;
  ILWindow(w).GetCaretPosition(caret, column);
  EXPECT_EQ(caret, line - 1);
  EXPECT_EQ(LadderWindow(w).CursorNode()->operand, "X7");
}

}  // namespace

namespace {

// The user's Replace All over all programs, from Ctrl+H in the ladder: the
// positions of the motion program are no devices and stay; a replacement
// that would make an input the controller does not have is refused; the
// message says how many were replaced in which programs and the position it
// left; the IL window keeps its text until the compile, which goes through
// and takes the ladder's.
TEST_F(CompileRule, ReplaceAllOverAllProgramsLeavesPositionsAndRefusesInvalidDevices) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  const std::string motion = "OX0\r\nG90\r\nG00 X0 Y0\r\nG01 X100 Y0 F500\r\nG01 X0 Y100 F500\r\nM2\r\n";
  const std::string project = "O100\r\nLD M1002\r\nMOV K0 D0\r\nLD X0\r\nOUT Y0\r\nM102\r\n" + motion;
  Agreed(w, project);
  const std::string ladderO100 = LadderIL(w), ladderOX0 = LadderIL(w, "OX0");
  ASSERT_TRUE(Has(ladderOX0, "G00 X0 Y0 ")) << ladderOX0;
  Front(w, &LadderWindow(w));
  Act(w, "dxBarButtonReplace")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 30000));
  TfrmFind& find = *frmFind;
  // Typed as the user types, capitals with Shift.
  auto enter = [](QComboBox* combo, const QString& text) {
    combo->lineEdit()->selectAll();
    for (const QChar c : text)
      QTest::keyClick(combo->lineEdit(), c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
  };
  if (!find.IsExpanded()) QTest::mouseClick(find.btn_Detail, Qt::LeftButton);
  QTest::mouseClick(find.rb_EntireScope, Qt::LeftButton);
  QTest::mouseClick(find.ckbox_PC, Qt::LeftButton);
  ASSERT_TRUE(find.ckbox_PC->isChecked());
  enter(find.cmb_FindText, "X0");
  answers.messages.clear();

  struct Step {
    const char* with;
    const char* message;
    const char* o100;  // the contact after it
  } steps[] = {
      // Both positions left are counted and named.
      {"X9",
       "No occurrence of X0 was replaced, since the result would not be valid: X9; 2 parts of motion statements name "
       "no device (M-codes, positions) and are not replaced: X0 in \"G00 X0 Y0\" (OX0), X0 in \"G01 X0 Y100 F500\" "
       "(OX0)",
       "LD X0"},
      {"X7",
       "Replace All of X0: 1 replaced, in O100 (1); 2 parts of motion statements name no device (M-codes, positions) "
       "and are not replaced: X0 in \"G00 X0 Y0\" (OX0), X0 in \"G01 X0 Y100 F500\" (OX0)",
       "LD X7"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.with);
    enter(find.cmb_Replace, s.with);
    QTest::mouseClick(find.btn_ReplaceAll, Qt::LeftButton);
    EXPECT_EQ(answers.messages, std::vector<std::string>{s.message});
    answers.messages.clear();
    std::string o100 = ladderO100;
    o100.replace(o100.find("LD X0"), 5, s.o100);
    EXPECT_EQ(LadderIL(w), o100);
    EXPECT_EQ(LadderIL(w, "OX0"), ladderOX0);
    EXPECT_EQ(ILWindow(w).GetILText(), project);
  }

  // The compile takes the edited ladder into the IL window.
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(Entries(w));
  const std::string il = ILWindow(w).GetILText();
  EXPECT_TRUE(Has(il, "LD X7")) << il;
  EXPECT_TRUE(Has(il, motion)) << il;
}

}  // namespace

namespace {

// The example "Start Stop" as a user tries it: comments typed in the ladder
// window and an IL edit of another network compiled; a ladder program
// deleted from the project tree and the project downloaded.
class LadderRebuild : public CompileRule {
protected:
  // The example open in a shown window (the downloads recorded).
  TEBarMDIDemoMainForm& StartStop() {
    TEBarMDIDemoMainForm& w = Start();
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
    return w;
  }
  static TLDNetwork& Network(TForm_Ladder& ladder, int n) {
    ladder.viewport()->repaint();  // lays the networks out
    return *std::next(ladder.ladder->networkList.begin(), n);
  }
  static QPoint At(TForm_Ladder& ladder, int x, int y) {
    return QPoint(x - ladder.GetHorzScrollPos(), y - ladder.GetVertScrollPos());
  }
  // A comment typed over network n's (from 0): a click on its comment opens
  // the memo, the text is selected and typed over in one burst, and a click
  // on the network's first element closes it.
  static void TypeComment(TForm_Ladder& ladder, int n, const QString& text) {
    const TLDNetwork& network = Network(ladder, n);
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {},
                      At(ladder, network.position.x + 60, network.position.y + 5));
    ASSERT_TRUE(ladder.cxMemo_Comment->isVisible());
    QTest::keyClick(ladder.cxMemo_Comment, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ladder.cxMemo_Comment, text);
    const TLDNode& first = network.input.back();
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, At(ladder, first.topLeft.x + 35, first.topLeft.y + 24));
    ASSERT_FALSE(ladder.cxMemo_Comment->isVisible());
  }
  // The comment band of network n as the window draws it.
  static QImage CommentPixels(TForm_Ladder& ladder, int n) {
    TLDNetwork& network = Network(ladder, n);
    const QPoint at =
        At(ladder, network.position.x + TForm_Ladder::RailMargin + NumberColumnWidth + 1, network.position.y);
    return ladder.viewport()->grab(QRect(at, QSize(5 * ladder.CellWidth, network.CommentHeight()))).toImage();
  }
  // Compiled from the ladder window; then a second program, P1, typed at
  // the end of the IL window and compiled there.
  static void CompileWithP1(TEBarMDIDemoMainForm& w) {
    Front(w, &LadderWindow(w));
    Act(w, "dxBarButton_Compile")->trigger();
    QsciScintilla* editor = ILWindow(w).Editor;
    Front(w, &ILWindow(w));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    for (const char* line : {"P1", "LD X5", "OUT Y5", "SRET"}) {
      QTest::keyClicks(editor, line);
      QTest::keyClick(editor, Qt::Key_Return);
    }
    Act(w, "dxBarButton_Compile")->trigger();
  }
  static std::vector<std::string> Comments(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> comments;
    for (const TLDNetwork& network : LadderWindow(w).ladder->networkList) comments.push_back(network.comment);
    return comments;
  }
};

TEST_F(LadderRebuild, AnILEditKeepsTheCommentsOfTheNetworksItLeavesAndNotesTheOthers) {
  for (const char* command : {"dxBarButton_Compile", "dxBarButton_IL2LD"}) {
    SCOPED_TRACE(command);
    TEBarMDIDemoMainForm& w = StartStop();
    mwtest::Answers answers;
    TForm_Ladder& ladder = LadderWindow(w);
    Front(w, &ladder);
    TypeComment(ladder, 0, "Run the motor");
    TypeComment(ladder, 2, "Lamp");
    ASSERT_EQ(Comments(w), (std::vector<std::string>{"Run the motor", "..", "Lamp"}));
    Act(w, "dxBarButton_Compile")->trigger();
    ASSERT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
    const QImage commentBefore = CommentPixels(ladder, 0);

    // OUT Y1 (network 3) typed over in the IL window, then compiled there.
    Front(w, &ILWindow(w));
    EditIL(w, "OUT Y1", "OUT Y2");
    answers.messages.clear();
    Act(w, command)->trigger();
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
    // The ladder window: network 3 built anew, network 1 keeps its comment
    // and shows it as before.
    EXPECT_TRUE(Has(LadderIL(w), "LD Y0\r\nOUT Y2\r\n")) << LadderIL(w);
    EXPECT_EQ(Comments(w), (std::vector<std::string>{"Run the motor", "..", ".."}));
    EXPECT_EQ(CommentPixels(ladder, 0), commentBefore);
    // The IL window holds the edit; the comment network 3 lost is a note at
    // the line where the network stands.
    EXPECT_TRUE(Has(ILWindow(w).GetILText(), "LD Y0\r\nOUT Y2\r\nM102"));
    EXPECT_EQ(Entries(w),
              std::vector<std::string>{"Note at line (8), O100 network 3: the network was changed in the IL "
                                       "window or is gone, so its comment is not kept: \"Lamp\""});
    EXPECT_EQ(w.CompileCommands().ErrorLines, std::vector<int32_t>{8});
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/rebuild-" + command + ".png");
    form.reset();
  }
}

TEST_F(LadderRebuild, ALadderProgramDeletedFromTheTreeLeavesTheILTextAndIsNotDownloaded) {
  TEBarMDIDemoMainForm& w = StartStop();
  mwtest::Answers answers;
  CompileWithP1(w);
  QsciScintilla* editor = ILWindow(w).Editor;
  ASSERT_EQ(answers.messages, (std::vector<std::string>{"Compiling is completed!!", "Compiling is completed!!"}));
  ASSERT_EQ(w.Project().LadderPrograms.size(), 2u);
  const std::string compiled = ILWindow(w).GetILText();
  ASSERT_TRUE(Has(compiled, "O100\r\nLD X0\r\n")) << compiled;

  answers.messages.clear();
  mwtest::ChooseTreeMenuItem(w, mwtest::TreeItemOf(w, TTreeRole::LadderO100), "dxBarLargeButton_DelProg");
  ASSERT_EQ(answers.messages, std::vector<std::string>{"Are you sure to delete O100?"});
  ASSERT_EQ(w.Project().LadderPrograms.size(), 1u);

  // The download compiles first: the deletion takes the program out of the
  // IL text, so only P1 is sent.
  answers.messages.clear();
  Download(w);
  ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(Entries(w));
  EXPECT_TRUE(Has(sent[0], "LD X5")) << sent[0];
  EXPECT_FALSE(Has(sent[0], "LD X0")) << sent[0];
  EXPECT_FALSE(Has(ILWindow(w).GetILText(), "O100"));
  EXPECT_TRUE(Has(ILWindow(w).GetILText(), "P1\r\nLD X5\r\nOUT Y5\r\nSRET"));
  EXPECT_EQ(LadderIL(w), "");
  EXPECT_TRUE(Has(LadderIL(w, "P1"), "LD X5"));
  // One undo step in the IL window brings it back.
  Front(w, &ILWindow(w));
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ILWindow(w).GetILText(), compiled);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/deleted.png");
}

}  // namespace

// ---------------------------------------------------------------- what a compile says

namespace {

// Keys typed as a user types them, posted in one burst before the first is
// delivered: capitals and the signs above the digits with Shift, a line
// break as Return.
void PostTyping(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    const bool enter = c == '\n';
    const int key = enter ? int(Qt::Key_Return) : c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
    const bool shifted = c.isUpper() || QString("~!@#$%^&*()_+{}|:\"<>?").contains(c);
    const Qt::KeyboardModifiers shift = shifted ? Qt::ShiftModifier : Qt::NoModifier;
    const QString typed = enter ? QString("\r") : QString(c);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, shift, typed));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, shift, typed));
  }
}

// The error list's texts of a program that does not reduce, by code.
const char* const OpenLoad =
    "Code : C406 Contacts that lead to no output, Action : End the contacts that start on this line with an output, "
    "or join them to the next contacts with ANB or ORB";
const char* const BareOutputs =
    "Code : C407 Outputs with no condition before them, Action : Put contacts before these outputs: the first rung of "
    "a program, or a rung behind a statement, has no result for them to continue";
const char* const MotionInMain =
    "Code : C408 Motion statement or M-code in the main program O100, Action : Motion statements and M-codes belong "
    "in an OX/OY program";

const char* const ProgramTwice =
    "Code : C409 Program defined twice, Action : Each O100, OX and OY program stands once: give this block a number "
    "of its own, or join it to the first";

std::string ErrorAt(int line, const char* what) { return "Error at line (" + std::to_string(line) + "), " + what; }

class CompileMessages : public CompileRule {
protected:
  // A shown window with the shipped English texts and real message boxes, a
  // project made by File > New (model 0 K7A, 1 K7B through its dialog; 2
  // K7AC, which the dialog does not offer, switched to after), a download
  // that records what it would send; the IL window in front.
  TEBarMDIDemoMainForm& StartNew(int model) {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.Thread().InstallJob(std::make_unique<RecordingDownload>(w.Thread(), w.CompileCommands(), sent));
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    plugged::WhenModal<TForm_PrjSetting>(w, [model](TForm_PrjSetting* d) {
      QTest::keyClicks(d->cxTextEdit_ProgTitle, "axes");
      d->cxComboBox_QZtype->setCurrentIndex(model == 1 ? 1 : 0);
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarButtonNew")->trigger();
    if (model == 2) w.Project().ApplyModel("VK7AC");
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    return w;
  }
  // The ladder window of View Ladder (the project's O100).
  static TForm_Ladder& ViewLadder(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarLargeButton_ViewLadder")->trigger();
    return LadderWindow(w);
  }
  // `typed` into the IL window; false when the editor does not show it.
  static bool TypeIntoIL(TEBarMDIDemoMainForm& w, const QString& typed) {
    Front(w, &ILWindow(w));
    QsciScintilla* editor = ILWindow(w).Editor;
    editor->setFocus();
    PostTyping(editor, typed);
    const QString expected = QString(typed).replace("\n", "\r\n");
    return QTest::qWaitFor([&] { return editor->text() == expected; }, 60000);
  }
  // `typed` into the ladder window, the first key opening the new-instruction
  // dialog; false when the line `placed` does not come into its program.
  static bool TypeIntoLadder(TEBarMDIDemoMainForm& w, const QString& typed, const std::string& placed) {
    Front(w, &LadderWindow(w));
    LadderWindow(w).setFocus();
    PostTyping(&LadderWindow(w), typed);
    return QTest::qWaitFor([&] { return Has(LadderIL(w), placed); }, 60000);
  }
  static int ILCaretLine(TEBarMDIDemoMainForm& w) {
    int line = -1, column = -1;
    ILWindow(w).GetCaretPosition(line, column);
    return line + 1;
  }
  static void Grab(QWidget& window, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      window.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/" + name);
  }
};

// A block that does not reduce names its fault at the line that opens it,
// compiled from the IL window or from the ladder window, on every model.
TEST_F(CompileMessages, ABlockThatDoesNotReduceSaysWhy) {
  const struct {
    const char* what;
    QString typed;
    int line;
    const char* error;
  } cases[] = {
      {"a load left open", "O100\nLD X2\nLD X3\nOUT Y3\nM102\n", 2, OpenLoad},
      {"outputs open the main program", "O100\nOUT Y0\nLD X0\nOUT Y1\nM102\n", 2, BareOutputs},
      {"a motion statement behind a contact of the main program", "O100\nLD X0\nDRV X100 FX100\nM102\n", 3,
       MotionInMain},
      {"a motion statement's M-code in the main program", "O100\nDRV X100 FX100 M5\nM102\n", 2, MotionInMain},
      {"a motion statement alone in the main program", "O100\nLD X0\nOUT Y0\nG00 X10\nM102\n", 4, MotionInMain},
      {"a second block of a motion program", "O100\nLD X0\nOUT Y0\nM102\nOX0\nG00 X10\nM2\nOX0\nG00 X20\nM2\n", 8,
       ProgramTwice},
  };
  for (const auto& c : cases) {
    for (const int model : {0, 1, 2}) {
      for (const bool fromLadder : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(model) +
                     (fromLadder ? ", from the ladder window" : ", from the IL window"));
        TEBarMDIDemoMainForm& w = StartNew(model);
        ViewLadder(w);
        ASSERT_TRUE(TypeIntoIL(w, c.typed)) << ILWindow(w).Editor->text().toStdString();
        mwtest::Answers answers;
        if (fromLadder) Front(w, &LadderWindow(w));
        Act(w, "dxBarButton_Compile")->trigger();
        EXPECT_TRUE(w.CompileCommands().CompileFailed);
        EXPECT_EQ(Entries(w), std::vector<std::string>{ErrorAt(c.line, c.error)});
        EXPECT_EQ(answers.messages,
                  fromLadder ? std::vector<std::string>{"Failed to compile!"} : std::vector<std::string>{});
        // The IL window's caret on the line; the ladder keeps its program.
        EXPECT_EQ(ILCaretLine(w), c.line);
        EXPECT_EQ(LadderIL(w), "");
        form.reset();
      }
    }
  }
}

// Outputs typed into the first network of the ladder window's O100: they have
// no condition before them, which the compile says at that network; from
// the IL window too.
TEST_F(CompileMessages, OutputsAloneInAProgramsFirstNetworkAreNamedThere) {
  TEBarMDIDemoMainForm& w = StartNew(0);
  mwtest::Answers answers;
  ViewLadder(w);
  ASSERT_TRUE(TypeIntoLadder(w, "OUT Y0\n", "OUT Y0")) << LadderIL(w);
  ASSERT_EQ(LadderIL(w), "O100\r\nOUT Y0\r\nM102\r\n");
  for (const bool fromLadder : {true, false}) {
    SCOPED_TRACE(fromLadder ? "from the ladder window" : "from the IL window");
    Front(w, fromLadder ? static_cast<QWidget*>(&LadderWindow(w)) : &ILWindow(w));
    answers.messages.clear();
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_TRUE(w.CompileCommands().CompileFailed);
    EXPECT_EQ(Entries(w), std::vector<std::string>{ErrorAt(2, BareOutputs)});
    EXPECT_EQ(answers.messages,
              fromLadder ? std::vector<std::string>{"Failed to compile!"} : std::vector<std::string>{});
    // Both windows at the outputs: the IL window's line, the ladder's coil.
    EXPECT_EQ(ILCaretLine(w), 2);
    EXPECT_EQ(ILWindow(w).Editor->text(1).trimmed(), "OUT Y0");
    EXPECT_EQ(LadderWindow(w).CursorNode()->operand, "Y0");
    EXPECT_EQ(LadderIL(w), "O100\r\nOUT Y0\r\nM102\r\n");
  }
  Grab(w, "bare-outputs.png");
}

// The instruction wizard's Motion page, opened from the new-instruction
// dialog of the ladder window, puts a motion box behind a contact of O100:
// the compile says where motion statements belong, at that box.
TEST_F(CompileMessages, AWizardsMotionBoxInTheMainProgramIsNamed) {
  TEBarMDIDemoMainForm& w = StartNew(0);
  mwtest::Answers answers;
  ViewLadder(w);
  ASSERT_TRUE(TypeIntoLadder(w, "LD X0\n", "LD X0")) << LadderIL(w);
  // "DRV" typed, the wizard opened with "...", X set to 100 on its Motion
  // page, OK in the wizard and in the dialog.
  bool onMotionPage = false;
  plugged::WhenModal<TForm_CmdInput>(w, [&](TForm_CmdInput* input) {
    EXPECT_TRUE(QTest::qWaitFor([input] { return input->cxTextEdit_Cmd->text() == "DRV"; }, 60000));
    plugged::WhenModal<TForm_WzdApi>(w, [&](TForm_WzdApi* wizard) {
      auto* motion = qobject_cast<TForm_WzdMotion*>(Form_MotionBase.data());
      ASSERT_NE(motion, nullptr);
      onMotionPage = wizard->cxPageControl_Api_Form->currentIndex() == MotionPage && motion->isVisible();
      QCheckBox* x = motion->Checks[ChkDrvX];
      if (!x->isChecked()) QTest::mouseClick(x, Qt::LeftButton, {}, QPoint(8, x->height() / 2));
      QLineEdit* number = motion->Rows[DrvX].number;
      number->setFocus();
      number->selectAll();
      QTest::keyClicks(number, "100");
      Grab(*wizard, "motion-wizard.png");
      QTest::mouseClick(wizard->cxButton_ok, Qt::LeftButton);
    });
    QTest::mouseClick(input->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(input->cxTextEdit_Cmd->text().startsWith("DRV X")) << input->cxTextEdit_Cmd->text().toStdString();
    QTest::mouseClick(input->cxButton_Ok, Qt::LeftButton);
  });
  ASSERT_TRUE(TypeIntoLadder(w, "DRV", "DRV X")) << LadderIL(w);
  EXPECT_TRUE(onMotionPage);
  EXPECT_TRUE(Has(LadderIL(w), "O100\r\nLD X0\r\nDRV X")) << LadderIL(w);

  for (const bool fromLadder : {true, false}) {
    SCOPED_TRACE(fromLadder ? "from the ladder window" : "from the IL window");
    Front(w, fromLadder ? static_cast<QWidget*>(&LadderWindow(w)) : &ILWindow(w));
    answers.messages.clear();
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_EQ(Entries(w), std::vector<std::string>{ErrorAt(3, MotionInMain)});
    EXPECT_EQ(answers.messages,
              fromLadder ? std::vector<std::string>{"Failed to compile!"} : std::vector<std::string>{});
    EXPECT_EQ(ILCaretLine(w), 3);
    EXPECT_EQ(LadderWindow(w).NodeILText(LadderWindow(w).CursorNode()).rfind("DRV X", 0), 0u);
  }
  Grab(w, "motion-in-main.png");
}

// A new project, or one whose IL window holds no statement: Compile Program,
// the download's compile and IL to LD from the IL window say that there is
// no program to compile, list no error and change nothing.
TEST_F(CompileMessages, WithoutAStatementTheILWindowHasNoProgramToCompile) {
  const struct {
    const char* what;
    const char* compiledFirst;  // typed and compiled, then deleted (null: none)
    QString typed;              // into the IL window
    const char* command;
  } cases[] = {
      {"Compile Program in a new project", nullptr, "", "dxBarButton_Compile"},
      {"Compile Program in an IL window of a comment", nullptr, "/* to do */", "dxBarButton_Compile"},
      {"Download in a new project", nullptr, "", "dxBarLargeButton_Download"},
      {"IL to LD in a new project", nullptr, "", "dxBarButton_IL2LD"},
      {"Compile Program once the IL window's program is deleted", "O100\nLD X0\nOUT Y0\nM102\n", "",
       "dxBarButton_Compile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TEBarMDIDemoMainForm& w = StartNew(0);
    mwtest::Answers answers;
    if (c.compiledFirst) {
      ASSERT_TRUE(TypeIntoIL(w, c.compiledFirst));
      Act(w, "dxBarButton_Compile")->trigger();
      ASSERT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
      QTest::keyClick(ILWindow(w).Editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(ILWindow(w).Editor, Qt::Key_Delete);
      answers.messages.clear();
    }
    const std::string ladder = LadderIL(w);
    ASSERT_TRUE(TypeIntoIL(w, c.typed));
    Act(w, c.command)->trigger();
    EXPECT_EQ(answers.messages, std::vector<std::string>{"No Program Can Be Compiled!!"});
    EXPECT_TRUE(Entries(w).empty()) << Entries(w).front();
    EXPECT_TRUE(w.CompileCommands().CompileFailed);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(ILWindow(w).Editor->text(), c.typed);
    // The ladder's O100 as it was: of one empty network in a new project.
    ASSERT_EQ(w.Project().LadderPrograms.size(), 1u);
    EXPECT_EQ(w.Project().LadderPrograms.front()->title, "O100");
    EXPECT_EQ(LadderIL(w), ladder);
    EXPECT_EQ(ladder.empty(), c.compiledFirst == nullptr);
    EXPECT_EQ(w.Children().ActiveChildKind(), KindILEditor);
    Grab(w, QString("no-program-%1.png").arg(&c - cases));
    form.reset();
  }
}

// A program that stays IL is noted at every compile, from the IL window or
// from the ladder window, also when no side of it was edited since.
TEST_F(CompileMessages, AProgramThatStaysILIsNotedFromEitherWindow) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::Answers answers;
  Agreed(w, O100K30 + LongP1());
  const std::vector<std::string> note{
      "Note at line (8), P1: This network has more elements than a ladder network can hold. The program stays in the "
      "IL window."};
  EXPECT_EQ(Entries(w), note);
  for (const char* window : {"ladder", "IL", "ladder after a ladder edit"}) {
    SCOPED_TRACE(window);
    if (std::string(window) == "ladder after a ladder edit") EditLadder(w, "K30", "K60");
    Front(w, window[0] == 'I' ? static_cast<QWidget*>(&ILWindow(w)) : &LadderWindow(w));
    answers.messages.clear();
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_FALSE(w.CompileCommands().CompileFailed);
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
    EXPECT_EQ(Entries(w), note);
    EXPECT_TRUE(w.ErrorListControl()->isVisible());
  }
  EXPECT_TRUE(Has(LadderIL(w), "K60"));
  EXPECT_TRUE(Has(ILWindow(w).GetILText(), "TMR T0 K60"));
  Grab(w, "note-from-ladder.png");
}

}  // namespace

// ---------------------------------------------------------------- what a rebuild keeps

namespace {

// A program holding each kind of thing its IL text does not hold: a network
// comment (network 1), a box comment (2), a deactivated network (3), a network
// of a comment alone (4), a network of outputs alone on the rail (6, after
// network 5), a box of two rows (7), and device comments. A subroutine or a
// motion program holds it after an O100 of its own.
std::string LadderOnlyProgram(const std::string& title = "O100", const std::string& end = "M102") {
  const std::string before = title == "O100" ? ""
                                             : "O100\r\nNETCMD\r\nNETEND\r\nLD M100\r\nOUT M101\r\nNETCMD "
                                               "\r\n..\r\nNETEND\r\nM102\r\nNETCMD\r\nNETEND\r\n";
  return before + title +
         "\r\nNETCMD\r\nNETEND\r\n"
         "LD X0\r\nOUT Y0\r\nNETCMD \r\nStart\r\nNETEND\r\n"
         "LD X1\r\nMOV K1 D0 //init \r\nNETCMD \r\n..\r\nNETEND\r\n"
         "LD X2\r\nOUT Y2\r\nNETCMD NETDEACT\r\n..\r\nNETEND\r\n"
         "NETCMD \r\nSection B\r\nNETEND\r\n"
         "LD X3\r\nOUT Y3\r\nNETCMD \r\n..\r\nNETEND\r\n"
         "MOV K5 D4 \r\nNETCMD \r\n..\r\nNETEND\r\n"
         "LD X4\r\nZCP K10 K20 \\ D0 M0 \r\nNETCMD \r\n..\r\nNETEND\r\n" +
         end + "\r\nNETCMD\r\nNETEND\r\n";
}

// A note of O100's as that program's: its name, its line `offset` lines on.
std::string InProgram(std::string note, const std::string& title, int offset) {
  const std::string head = "Note at line (";
  const size_t close = note.find(')');
  note = head + std::to_string(std::stoi(note.substr(head.size(), close - head.size())) + offset) + note.substr(close);
  if (const size_t name = note.find("O100 network"); name != std::string::npos) note.replace(name, 4, title);
  return note;
}

// The note of network 6, whose outputs run on network 5's condition.
const char* const Network6Note =
    "Note at line (8), O100 network 6: the network has no contacts of its own, so its outputs run only while the "
    "condition of network 5 is on";

class LadderOnly : public LadderRebuild {
protected:
  // The program above in a project of the example's header, opened in a
  // shown window, and compiled from the ladder window: the IL window then
  // holds its compile form.
  TEBarMDIDemoMainForm& OpenLadderOnly(const std::string& title = "O100", const std::string& end = "M102") {
    std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                     std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t sum = text.find("PrjCheckSum=");
    text.erase(sum, text.find('\n', sum) + 1 - sum);
    const size_t from = text.find("<LD_FORM>\r\n") + 11, to = text.find("\r\n</LD_FORM>");
    text.replace(from, to - from, LadderOnlyProgram(title, end));
    const std::string path = dir.write("Project/Ladder only.pqz", text);
    TEBarMDIDemoMainForm& w = Start();
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    mwtest::Answers answers;
    Front(w, &LadderWindow(w));
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
    EXPECT_EQ(Entries(w), std::vector<std::string>{InProgram(Network6Note, title, title == "O100" ? 0 : 4)});
    return w;
  }
  // The file form of a program as the ladder holds it.
  static std::string LadderContent(TEBarMDIDemoMainForm& w, const std::string& title) {
    for (const TLadderProgramForms& form : w.Project().LadderProgramForms())
      if (form.title == title) return form.content;
    return "";
  }
};

// A rebuild of the program (a compile after an IL edit, IL to LD) keeps
// each thing its IL text does not hold, or notes it where its network was
// changed or its place is gone; both windows show the program the IL text
// holds, and the device comments stay.
TEST_F(LadderOnly, ARebuildKeepsWhatOnlyTheLadderHoldsOrNotesIt) {
  const struct {
    const char* what;
    std::vector<std::pair<QString, QString>> edits;  // typed over in the IL window
    std::vector<std::string> kept;                   // in the ladder's file form after
    std::vector<std::string> entries;                // of the error list after
  } cases[] = {
      {"a network comment, another network edited",
       {{"LD X4", "LD X5"}},
       {"LD X0\r\nOUT Y0\r\nNETCMD \r\nStart\r\nNETEND\r\n"},
       {Network6Note}},
      {"a network comment, its network edited",
       {{"OUT Y0", "OUT Y6"}},
       {"LD X0\r\nOUT Y6\r\nNETCMD \r\n..\r\nNETEND\r\n"},
       {"Note at line (2), O100 network 1: the network was changed in the IL window or is gone, so its comment is "
        "not kept: \"Start\"",
        Network6Note}},
      {"a box comment, another network edited", {{"LD X4", "LD X5"}}, {"MOV K1 D0 //init \r\n"}, {Network6Note}},
      {"a box comment, its network edited",
       {{"K1 D0", "K2 D0"}},
       {"LD X1\r\nMOV K2 D0 \r\nNETCMD \r\n..\r\nNETEND\r\n"},
       {"Note at line (4), O100 network 2: the network was changed in the IL window or is gone, so the comment of "
        "its box MOV K1 D0 is not kept: \"init\"",
        Network6Note}},
      {"a deactivated network, the network before it edited",
       {{"LD X1", "LD X7"}},
       {"LD X7\r\nMOV K1 D0 \r\nNETCMD \r\n..\r\nNETEND\r\nLD X2\r\nOUT Y2\r\nNETCMD NETDEACT\r\n"},
       {"Note at line (4), O100 network 2: the network was changed in the IL window or is gone, so the comment of "
        "its box MOV K1 D0 is not kept: \"init\"",
        Network6Note}},
      {"a deactivated network, the network after it edited",
       {{"OUT Y3", "OUT Y5"}},
       {"LD X2\r\nOUT Y2\r\nNETCMD NETDEACT\r\n..\r\nNETEND\r\nNETCMD \r\nSection B\r\nNETEND\r\nLD X3\r\nOUT Y5\r\n"},
       {}},
      {"a deactivated network and a comment alone, the networks around them changed in number",
       {{"LD X1", "LD X6"}, {"OUT Y3", "OUT Y7"}},
       {"LD X6\r\nMOV K1 D0 \r\nNETCMD \r\n..\r\nNETEND\r\nLD X3\r\nOUT Y7\r\nMOV K5 D4 \r\nNETCMD "},
       {"Note at line (4), O100 network 2: the network was changed in the IL window or is gone, so the comment of "
        "its box MOV K1 D0 is not kept: \"init\"",
        "Note at line (4), O100 network 3: the network is deactivated, and the networks around it were changed in "
        "the IL window or are gone, so it is not kept: \"LD X2; OUT Y2\"",
        "Note at line (4), O100 network 4: the network was changed in the IL window or is gone, so its comment is "
        "not kept: \"Section B\""}},
      {"a network of a comment alone, another network edited",
       {{"LD X4", "LD X5"}},
       {"NETCMD NETDEACT\r\n..\r\nNETEND\r\nNETCMD \r\nSection B\r\nNETEND\r\n"},
       {Network6Note}},
      {"a network of outputs alone, another network edited",
       {{"LD X4", "LD X5"}},
       {"LD X3\r\nOUT Y3\r\nNETCMD \r\n..\r\nNETEND\r\nMOV K5 D4 \r\nNETCMD \r\n..\r\nNETEND\r\n"},
       {Network6Note}},
      {"a network of outputs alone, the network before it edited: the IL text runs them on",
       {{"OUT Y3", "OUT Y5"}},
       {"LD X3\r\nOUT Y5\r\nMOV K5 D4 \r\nNETCMD \r\n..\r\nNETEND\r\n"},
       {}},
      {"a box of two rows, another network edited", {{"OUT Y3", "OUT Y5"}}, {"ZCP K10 K20 \\ D0 M0 \r\n"}, {}},
  };
  // The program in the main program, a subroutine and a motion program.
  const struct {
    const char* title;
    const char* end;
    int offset;  // its lines after those of O100
  } programs[] = {{"O100", "M102", 0}, {"P5", "SRET", 4}, {"OX1", "M2", 4}};
  for (const auto& program : programs) {
    for (const char* command : {"dxBarButton_Compile", "dxBarButton_IL2LD"}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(program.title) + ", " + command + ": " + c.what);
        TEBarMDIDemoMainForm& w = OpenLadderOnly(program.title, program.end);
        const std::map<std::string, std::string> comments = w.Project().DevComments;
        ASSERT_FALSE(comments.empty());
        mwtest::Answers answers;
        Front(w, &ILWindow(w));
        for (const auto& [from, to] : c.edits) EditIL(w, from, to);
        Act(w, command)->trigger();
        EXPECT_TRUE(answers.questions.empty());
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
        std::vector<std::string> entries;
        for (const std::string& entry : c.entries) entries.push_back(InProgram(entry, program.title, program.offset));
        EXPECT_EQ(Entries(w), entries);
        const std::string content = LadderContent(w, program.title);
        for (const std::string& kept : c.kept) EXPECT_TRUE(Has(content, kept)) << kept << "\nin\n" << content;
        // Both windows: the ladder's compile form is the IL window's program.
        std::string ladder;
        for (const TLadderProgramForms& form : w.Project().LadderProgramForms()) ladder += form.ilText;
        EXPECT_EQ(ComparableILText(ladder), ComparableILText(ILWindow(w).GetILText()));
        EXPECT_EQ(LadderWindow(w).ladder, &w.Project().LadderPrograms.at(0)->ladder);
        EXPECT_EQ(w.Project().DevComments, comments);
        if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR") && &c == cases)
          w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/kept-" + program.title + "-" + command + ".png");
        form.reset();
      }
    }
  }
}

}  // namespace

namespace {

// A ladder program deleted from the project tree and saved before any
// compile: reopened, it is still deleted, and the download leaves it out.
TEST_F(LadderRebuild, AProgramDeletedAndSavedStaysDeletedWhenReopened) {
  const std::string path = (dir.path() / "Project" / "Deleted.pqz").string();
  auto read = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const struct {
    const char* program;
    TTreeRole role;
    const char* node;       // the start of its node's text
    const char* statement;  // its first statement
    const char* other;      // the other program's
  } cases[] = {{"O100", TTreeRole::LadderO100, "", "LD X0", "LD X5"},
               {"P1", TTreeRole::LadderP, "1_(", "LD X5", "LD X0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TEBarMDIDemoMainForm& w = StartStop();
    mwtest::Answers answers;
    w.ProjectCommands().SaveDialogHook = [&path](const std::string&, const std::string&) { return path; };
    CompileWithP1(w);
    ASSERT_EQ(w.Project().LadderPrograms.size(), 2u);

    // Deleted from the tree, saved, closed.
    w.TreeView().Refresh();
    QTreeWidgetItem* item = nullptr;
    for (TTreeNode* node : w.Project().Tree.Flat())
      if (node->Role == c.role && node->Text.rfind(c.node, 0) == 0) item = w.TreeView().ItemOf(node);
    answers.messages.clear();
    mwtest::ChooseTreeMenuItem(w, item, "dxBarLargeButton_DelProg");
    ASSERT_EQ(answers.messages, std::vector<std::string>{std::string("Are you sure to delete ") + c.program + "?"});
    ASSERT_TRUE(w.ProjectCommands().SaveProject(true));
    EXPECT_TRUE(Has(read(), std::string("ProgramEdits=") + c.program + ":DELETED\r\n")) << read().substr(0, 400);
    form.reset();

    // Reopened: the ladder lacks the program (P1, which the compile built
    // from the IL window and nobody edited in the ladder, is the IL's alone:
    // the file keeps no ladder of it), the download leaves it out and the IL
    // text loses it.
    sent.clear();
    TEBarMDIDemoMainForm& again = Start();
    ASSERT_TRUE(again.ProjectCommands().OpenProjectFile(path));
    ASSERT_EQ(again.Project().LadderPrograms.size(), std::string(c.program) == "P1" ? 1u : 0u);
    for (const auto& program : again.Project().LadderPrograms) EXPECT_NE(program->title, c.program);
    Front(again, &ILWindow(again));
    Download(again);
    EXPECT_TRUE(answers.questions.empty());
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(Entries(again));
    EXPECT_FALSE(Has(sent[0], c.statement)) << sent[0];
    EXPECT_TRUE(Has(sent[0], c.other)) << sent[0];
    EXPECT_FALSE(Has(ILWindow(again).GetILText(), c.statement));
    EXPECT_EQ(LadderIL(again, c.program), "");
    // Saved again: the two sides agree, no note.
    ASSERT_TRUE(again.ProjectCommands().SaveProject(false));
    EXPECT_FALSE(Has(read(), "ProgramEdits=")) << read().substr(0, 400);
    form.reset();
  }
}

}  // namespace

// ---------------------------------------------------------------- where the eye is

namespace {

// A box typed straight on the rail of a new network after a rung: the
// compile goes through, and a note at that network says whose condition
// its outputs take. Enter on the note jumps as a double click does: the IL
// window's caret to its line, the ladder's cursor to the box.
TEST_F(CompileMessages, OutputsAloneAfterARungAreNotedWithTheConditionTheyTake) {
  TEBarMDIDemoMainForm& w = StartNew(0);
  mwtest::Answers answers;
  TForm_Ladder& ladder = ViewLadder(w);
  ASSERT_TRUE(TypeIntoLadder(w, "LD X0\n", "LD X0")) << LadderIL(w);
  ASSERT_TRUE(TypeIntoLadder(w, "OUT Y0\n", "OUT Y0")) << LadderIL(w);
  // Tab: to the next network, an empty one.
  QTest::keyClick(&ladder, Qt::Key_Tab);
  ASSERT_TRUE(TypeIntoLadder(w, "DMOV K-123456 D400\n", "DMOV")) << LadderIL(w);
  const std::string program = ComparableILText("O100\r\nLD X0\r\nOUT Y0\r\nDMOV K-123456 D400\r\nM102\r\n");
  ASSERT_EQ(ComparableILText(LadderIL(w)), program);
  const TLDNetwork& second = *std::next(ladder.ladder->networkList.begin());
  ASSERT_EQ(second.input.size(), 1u);  // no contacts
  ASSERT_EQ(second.output.size(), 1u);

  const std::vector<std::string> note{
      "Note at line (4), O100 network 2: the network has no contacts of its own, so its outputs run only while the "
      "condition of network 1 is on"};
  for (const bool fromLadder : {true, false}) {
    SCOPED_TRACE(fromLadder ? "from the ladder window" : "from the IL window");
    Front(w, fromLadder ? static_cast<QWidget*>(&ladder) : &ILWindow(w));
    answers.messages.clear();
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_FALSE(w.CompileCommands().CompileFailed);
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
    EXPECT_EQ(Entries(w), note);
    EXPECT_EQ(ComparableILText(ILWindow(w).GetILText()), program);
    EXPECT_EQ(ComparableILText(LadderIL(w)), program);

    // Enter on the note, the caret and the cursor elsewhere before.
    ILWindow(w).GotoLine(0);
    ladder.GoToILLine(1);
    ASSERT_EQ(ladder.CursorNode()->operand, "X0");
    QTreeWidget* list = w.ErrorListControl();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(ILCaretLine(w), 4);
    EXPECT_EQ(ladder.NodeILText(ladder.CursorNode()).rfind("DMOV K-123456", 0), 0u)
        << ladder.NodeILText(ladder.CursorNode());
  }
  Grab(w, "condition-note.png");
}

// A compile error of an IL edit the ladder does not hold yet: the ladder's
// cursor goes to the network of the error's line, or stays where it was
// when the ladder has no such network; the IL window's caret to the line.
TEST_F(LadderRebuild, ACompileErrorPutsTheLadderCursorOnItsNetwork) {
  const struct {
    const char* what;
    QString from, typed;  // typed over `from` in the IL window
    int line;
    int network;          // the cursor's after (from 0)
    const char* operand;  // ... and its element's
  } cases[] = {
      {"a changed line", "OUT Y1", "OUT X7", 9, 2, "Y1"},
      {"outputs added to the first network", "OUT Y0", "OUT Y0\nOUT Y4\nOUT Y5\nOUT Y6\nOUT Y7\nOUT X7", 10, 0, "Y0"},
      {"a network added before the second", "OUT Y0", "OUT Y0\nLD X2\nOUT X7", 7, 0, "X0"},  // not moved
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TEBarMDIDemoMainForm& w = StartStop();
    mwtest::Answers answers;
    TForm_Ladder& ladder = LadderWindow(w);
    Front(w, &ladder);
    Act(w, "dxBarButton_Compile")->trigger();
    ASSERT_EQ(answers.messages, std::vector<std::string>{"Compiling is completed!!"});
    ladder.GoToILLine(1);
    ASSERT_EQ(ladder.CursorNode()->operand, "X0");
    Front(w, &ILWindow(w));
    QsciScintilla* editor = ILWindow(w).Editor;
    QString expected = editor->text();
    expected.replace(expected.indexOf(c.from), c.from.size(), QString(c.typed).replace("\n", "\r\n"));
    ASSERT_TRUE(editor->findFirst(c.from, false, true, false, false, true, 0, 0));
    editor->setFocus();
    PostTyping(editor, c.typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->text() == expected; }, 60000)) << editor->text().toStdString();
    Front(w, &ladder);
    answers.messages.clear();
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Failed to compile!"});
    ASSERT_EQ(w.CompileCommands().ErrorLines, std::vector<int32_t>{c.line}) << ::testing::PrintToString(Entries(w));
    int caret = -1, column = -1;
    ILWindow(w).GetCaretPosition(caret, column);
    EXPECT_EQ(caret + 1, c.line);
    EXPECT_EQ(ladder.CursorNetwork(), std::next(ladder.ladder->networkList.begin(), c.network));
    EXPECT_EQ(ladder.CursorNode()->operand, c.operand);
    form.reset();
  }
}

// Enter on a node of the project tree opens its window, as a double click
// does.
TEST_F(LadderRebuild, EnterOnATreeNodeOpensItsWindow) {
  TEBarMDIDemoMainForm& w = StartStop();
  mwtest::Answers answers;
  const struct {
    TTreeRole role;
    int kind;
  } cases[] = {{TTreeRole::Instruction, KindILEditor},
               {TTreeRole::LadderO100, KindLadderEditor},
               {TTreeRole::XYChart, KindXYChart},
               {TTreeRole::DeviceComments, KindDeviceComments}};
  QTreeWidget* tree = w.ProjectTreeControl();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.role));
    QTreeWidgetItem* item = mwtest::TreeItemOf(w, c.role);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(w.Children().ActiveChildKind(), c.kind);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    ASSERT_EQ(tree->currentItem(), item);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(w.Children().ActiveChildKind(), c.kind);
  }
}

}  // namespace
