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
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "commjob.h"
#include "jobdialogs.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "syneditorform.h"

namespace {

const char* const O100K30 = "O100\r\nLD X0\r\nTMR T0 K30\r\nLD T0\r\nOUT Y0\r\nM102\r\n";

// P1: a network of more contacts than a ladder network holds, so it stays IL.
std::string LongP1() {
  std::string text = "P1\r\nLD X0\r\n";
  for (int i = 0; i < 300; ++i) text += "AND M" + std::to_string(i) + "\r\n";
  return text + "OUT Y1\r\nSRET\r\n";
}

const char* const BothQuestion =
    "Programs O100 were edited both in the ladder and in the IL window since the two last agreed.\n\n"
    "Yes: the ladder replaces them in the IL window (Undo in the IL window brings them back).\n"
    "No: the IL window's programs replace them in the ladder (their ladder edits are lost).\n"
    "Cancel: nothing is compiled.";

// A download job that records the code and the IL text it would send, and
// ends at once: the link is left out.
class RecordingDownload : public TCommJob {
public:
  RecordingDownload(TMonitorThread& thread, TCompileCommands& compile, std::vector<std::string>& sent)
      : TCommJob(thread, DownloadJobNo), compile_(compile), sent_(sent) {}

protected:
  bool RunState(int) override {
    sent_.push_back(compile_.ILText);
    EndJob();
    return true;
  }
  void Reply(int, TCodeFormat& answer) override { Release(answer); }

private:
  TCompileCommands& compile_;
  std::vector<std::string>& sent_;
};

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
      EXPECT_TRUE(answers.messages.empty()) << answers.messages.front();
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
  // The compile left no note: P1 stayed IL when the two last agreed.
  EXPECT_TRUE(Entries(w).empty()) << Entries(w).front();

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
    // Saved with no edit: the same bytes.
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
  EditLadder(w, "Y0", "Q7");  // no such device
  Front(w, &LadderWindow(w));
  answers.messages.clear();
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_EQ(answers.messages, std::vector<std::string>{"Failed to compile!"});
  ASSERT_EQ(w.CompileCommands().ErrorLines.size(), 1u) << ::testing::PrintToString(Entries(w));
  const int line = w.CompileCommands().ErrorLines[0];
  EXPECT_TRUE(ILWindow(w).Editor->text(line - 1).contains("Q7")) << ILWindow(w).Editor->text(line - 1).toStdString();
  int caret = -1, column = -1;
  ILWindow(w).GetCaretPosition(caret, column);
  EXPECT_EQ(caret, line - 1);
  EXPECT_EQ(LadderWindow(w).CursorNode()->operand, "Q7");
}

}  // namespace
