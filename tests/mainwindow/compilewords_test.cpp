// What Compile Program and Download Program say is true of the project: they
// compile its programs with no window open too; a program deleted in the
// tree is gone from what the IL window shows once a compile took it out; the
// question about programs edited on both sides comes only where both were
// edited, and a download cancelled there says that nothing was sent. A
// comment opened with "/*" and never closed is refused at the line where it
// opens, and no program the compile puts into the IL text goes into a
// comment; so is one in a program sent to the command server.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <fstream>

#include "../server/serverclient.h"
#include "compilewindowstest.h"
#include "servercommands.h"
#include "testserverform.h"
#include "transferform.h"

namespace {

using compilewindows::Has;

// A row's text as a test name (letters and digits, "_" for the rest).
std::string NameOf(const char* what) {
  std::string name = what;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

const char* const Completed = "Compiling is completed!!";
const char* const BothQuestion =
    "Program O100 was edited both in the ladder and in the IL window since the two last agreed.\n\n"
    "Yes: the ladder replaces it in the IL window (Undo in the IL window brings it back).\n"
    "No: the IL window's program replaces it in the ladder (its ladder edits are lost).\n"
    "Cancel: nothing is compiled.";

class CompileWordsBase : public compilewindows::CompileWindows {
protected:
  // Every window of the project closed with its close button.
  static void CloseWindows(TEBarMDIDemoMainForm& w) {
    for (QMdiSubWindow* sub : w.Children().Area().subWindowList()) sub->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Children().Area().subWindowList().isEmpty(); }, 60000));
    ASSERT_EQ(w.Children().ActiveChildKind(), -1);
  }
  // Download Program with the transfer options ticked as given.
  void DownloadTicked(TEBarMDIDemoMainForm& w, bool program, bool parameter) {
    plugged::WhenModal<TForm_Transfer>(w, [program, parameter](TForm_Transfer* d) {
      if (d->cxCheckBox_Program->isChecked() != program) QTest::mouseClick(d->cxCheckBox_Program, Qt::LeftButton);
      if (d->cxCheckBox_Parameter->isChecked() != parameter) QTest::mouseClick(d->cxCheckBox_Parameter, Qt::LeftButton);
      QTest::mouseClick(d->cxButton_Ok, Qt::LeftButton);
    });
    Download(w);
  }
  // File > Save of a new project, its name given in the file dialog.
  void Save(TEBarMDIDemoMainForm& w, const std::string& path) {
    plugged::WhenModal<QFileDialog>(w, [path](QFileDialog* dialog) {
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save),
                        Qt::LeftButton);
    });
    Act(w, "dxBarButtonSave")->trigger();
  }
  // A ladder program deleted through the tree's pop-up menu (asked, OK).
  static void DeleteInTree(TEBarMDIDemoMainForm& w, TTreeRole role, const std::string& node) {
    QTreeWidgetItem* item = nullptr;
    w.TreeView().Refresh();
    for (TTreeNode* n : w.Project().Tree.Flat())
      if (n->Role == role && n->Text.rfind(node, 0) == 0) item = w.TreeView().ItemOf(n);
    mwtest::ChooseTreeMenuItem(w, item, "dxBarLargeButton_DelProg");
  }
};

// ---------------------------------------------------------------- what is said

enum class Steps {
  CompileNoWindow,
  DownloadNoWindow,
  CompileNoWindowNoProgram,
  OnlyProgramDeletedSavedReopened,
  ParametersSavedLadderTyped,
  BothEditedDownloadCancelled,
};

// What a user does, and what the program says and does then.
struct WordsCase {
  const char* what;
  Steps steps;
  std::vector<std::string> questions;
  std::vector<std::string> messages;  // after the last command
  const char* sent;                   // a statement of the download's code (null: no download)
  const char* ilAfter;                // a statement the IL window holds after (null: none at all)
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.what; }

const WordsCase WordsCases[] = {
    {"Compile Program with no window open", Steps::CompileNoWindow, {}, {Completed}, nullptr, "LD X0"},
    {"Download Program with no window open", Steps::DownloadNoWindow, {}, {}, "LD X0", "LD X0"},
    {"Compile Program with no window open in a project without a program",
     Steps::CompileNoWindowNoProgram,
     {},
     {"No Program Can Be Compiled!!"},
     nullptr,
     nullptr},
    {"the only program deleted in the tree, saved and reopened",
     Steps::OnlyProgramDeletedSavedReopened,
     {},
     {"No Program Can Be Compiled!!"},
     nullptr,
     nullptr},
    {"a new project: parameters downloaded, saved, the ladder typed, the program downloaded",
     Steps::ParametersSavedLadderTyped,
     {},
     {},
     "TMR T0 K45",
     "TMR T0 K45"},
    {"a new project edited on both sides, the download cancelled at the question",
     Steps::BothEditedDownloadCancelled,
     {BothQuestion},
     {"Transfer cancelled: nothing was sent to QZ"},
     nullptr,
     "OUT Y2"},
};

class CompileWords : public CompileWordsBase, public ::testing::WithParamInterface<WordsCase> {
protected:
  // The steps of a row; the window they leave is `form`.
  void Run(Steps steps, mwtest::Answers& answers) {
    TEBarMDIDemoMainForm& w = steps == Steps::ParametersSavedLadderTyped || steps == Steps::BothEditedDownloadCancelled
                                  ? StartNew()
                                  : Shown();
    switch (steps) {
      case Steps::CompileNoWindow:
      case Steps::DownloadNoWindow:
        ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
        CloseWindows(w);
        if (steps == Steps::CompileNoWindow)
          Compile(w);
        else
          Download(w);
        break;
      case Steps::CompileNoWindowNoProgram:
        ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
        DeleteInTree(w, TTreeRole::LadderO100, "");
        ASSERT_EQ(answers.messages, std::vector<std::string>{"Are you sure to delete O100?"});
        CloseWindows(w);
        answers.messages.clear();
        Compile(w);
        break;
      case Steps::OnlyProgramDeletedSavedReopened: {
        const std::string path = WriteStartStopExample();
        ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
        Front(w, &LadderWindow(w));
        Compile(w);
        ASSERT_EQ(answers.messages, std::vector<std::string>{Completed});
        DeleteInTree(w, TTreeRole::LadderO100, "");
        Act(w, "dxBarButtonSave")->trigger();
        std::ifstream file(path, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(file), {});
        ASSERT_TRUE(Has(text, "ProgramEdits=O100:DELETED")) << text.substr(0, 300);
        form.reset();
        TEBarMDIDemoMainForm& again = Shown();
        ASSERT_TRUE(again.ProjectCommands().OpenProjectFile(path));
        ASSERT_TRUE(Has(ILWindow(again).GetILText(), "LD X0"));
        answers.messages.clear();
        Front(again, &ILWindow(again));
        Compile(again);
        break;
      }
      case Steps::ParametersSavedLadderTyped:
        DownloadTicked(w, false, true);
        Save(w, (dir.path() / "Project" / "Words.pqz").string());
        Act(w, "dxBarLargeButton_ViewLadder")->trigger();
        ASSERT_TRUE(TypeIntoLadder(w, "LD X0\n", "LD X0")) << LadderIL(w);
        ASSERT_TRUE(TypeIntoLadder(w, "TMR T0 K45\n", "TMR T0 K45")) << LadderIL(w);
        answers.messages.clear();
        sent.clear();
        DownloadTicked(w, true, false);
        break;
      case Steps::BothEditedDownloadCancelled: {
        Act(w, "dxBarLargeButton_ViewIL")->trigger();
        ASSERT_TRUE(TypeIntoIL(w, "O100\nLD X0\nOUT Y0\nM102\n"));
        Compile(w);
        Act(w, "dxBarLargeButton_ViewLadder")->trigger();
        // Its coil typed over (End, Insert: typing replaces).
        usertyping::Press(&FocusLadder(w), Qt::Key_End);
        usertyping::Press(&FocusLadder(w), Qt::Key_Insert);
        ASSERT_TRUE(TypeIntoLadder(w, "OUT Y1\n", "OUT Y1\r\nM102")) << LadderIL(w);
        Front(w, &ILWindow(w));
        QsciScintilla* editor = ILWindow(w).Editor;
        ASSERT_TRUE(editor->findFirst("Y0", false, true, false, false, true, 0, 0));
        QTest::keyClicks(editor, "Y2");
        answers.messages.clear();
        answers.script = {QMessageBox::Cancel};  // the default button, as Enter answers
        DownloadTicked(w, true, false);
        break;
      }
    }
  }
};

}  // namespace

TEST_P(CompileWords, WhatTheCompileAndTheDownloadSayIsTrue) {
  const WordsCase& c = GetParam();
  mwtest::Answers answers;
  Run(c.steps, answers);
  if (HasFatalFailure()) return;
  TEBarMDIDemoMainForm& w = *form;
  EXPECT_EQ(answers.questions, c.questions);
  EXPECT_EQ(answers.messages, c.messages);
  if (c.sent) {
    EXPECT_EQ(sent.size(), 1u) << ::testing::PrintToString(Entries(w));
    EXPECT_TRUE(!sent.empty() && Has(sent.back(), c.sent)) << ::testing::PrintToString(sent);
  } else {
    EXPECT_TRUE(sent.empty());
  }
  // The IL window shows what was compiled, or that nothing is left.
  TSynEditorForm* il = w.Children().ILEditorForm();
  const std::string shown = il ? il->GetILText() : w.Project().ILText;
  if (c.ilAfter)
    EXPECT_TRUE(Has(shown, c.ilAfter)) << shown;
  else
    EXPECT_EQ(ComparableILText(shown), "") << shown;
  Grab(w, QString::fromStdString("words-" + NameOf(c.what) + ".png"));
  if (c.steps == Steps::OnlyProgramDeletedSavedReopened && il) {
    // The deletion is one undo step in the IL window.
    Front(w, il);
    il->Editor->setFocus();
    QTest::keyClick(il->Editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Has(il->GetILText(), "LD X0")) << il->GetILText();
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CompileWords, ::testing::ValuesIn(WordsCases),
                         [](const auto& info) { return NameOf(info.param.what); });

// ---------------------------------------------------------------- a comment left open

namespace {

// The error of a comment left open at `line`.
std::string LeftOpen(int line) {
  return "Error at line (" + std::to_string(line) +
         "), Code : C40A A comment opened with /* is never closed, Action : Close the comment with */ where it ends: "
         "everything after the /* is left out of the program";
}

enum class OpenWay {
  CompiledInIL,
  DownloadedFromIL,
  SentToServer,  // the text is a client's program (command 1) to the command server
  LadderProgramAdded,
  LadderProgramAddedCommentLeftOpen
};

struct OpenCase {
  const char* what;
  const char* typed;
  OpenWay way;
  std::vector<std::string> messages;
  std::vector<std::string> entries;
  const char* ilAfter;   // a part of the IL text after (null: as it was)
  const char* compiled;  // a statement the code holds (null: nothing compiled)
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

#define OLD_CODE "O100\nLD X0\nOUT Y0\nM102\nP1\nLD X1\nOUT Y1\nSRET /* old code:\nLD X9\nOUT Y9\n"

const OpenCase OpenCases[] = {
    {"between programs, on an end line",
     OLD_CODE "P2\nLD X2\nOUT Y2\nSRET\n",
     OpenWay::CompiledInIL,
     {},
     {LeftOpen(8)},
     nullptr,
     nullptr},
    {"inside a program",
     "O100\nLD X0 /* check the guard\nOUT Y0\nM102\n",
     OpenWay::CompiledInIL,
     {},
     {LeftOpen(2)},
     nullptr,
     nullptr},
    {"after the last program",
     "O100\nLD X0\nOUT Y0\nM102\n/* to do\n",
     OpenWay::CompiledInIL,
     {},
     {LeftOpen(5)},
     nullptr,
     nullptr},
    {"one closed and one left open on a line",
     "O100\nLD X0 /* a */ /* b\nOUT Y0\nM102\n",
     OpenWay::CompiledInIL,
     {},
     {LeftOpen(2)},
     nullptr,
     nullptr},
    {"before a download",
     OLD_CODE "P2\nLD X2\nOUT Y2\nSRET\n",
     OpenWay::DownloadedFromIL,
     {},
     {LeftOpen(8)},
     nullptr,
     nullptr},
    {"sent to the command server, between programs",
     OLD_CODE "P2\nLD X2\nOUT Y2\nSRET\n",
     OpenWay::SentToServer,
     {},
     {LeftOpen(8)},
     nullptr,
     nullptr},
    {"sent to the command server, after the last program",
     "O100\nLD X0\nOUT Y0\nM102\n/* to do\n",
     OpenWay::SentToServer,
     {},
     {LeftOpen(5)},
     nullptr,
     nullptr},
    {"closed further down: compiled",
     OLD_CODE "*/\nP2\nLD X2\nOUT Y2\nSRET\n",
     OpenWay::CompiledInIL,
     {Completed},
     {},
     nullptr,
     "LD X2"},
    {"a program only the ladder holds, after an end line opening a comment",
     OLD_CODE "*/\n",
     OpenWay::LadderProgramAdded,
     {Completed},
     {},
     "OUT Y1\r\nSRET\r\nP5\r\nLD X7\r\nOUT Y7\r\nSRET\r\n/* old code:\r\nLD X9\r\nOUT Y9\r\n*/\r\n",
     "LD X7"},
    {"a program only the ladder holds, after an end line opening a comment left open",
     OLD_CODE "*/\n",
     OpenWay::LadderProgramAddedCommentLeftOpen,
     {"Failed to compile!"},
     {LeftOpen(13)},
     "OUT Y1\r\nSRET\r\nP5\r\nLD X7\r\nOUT Y7\r\nSRET\r\n/* old code:\r\nLD X9\r\nOUT Y9\r\n\r\n",
     nullptr},
};

#undef OLD_CODE

class CommentLeftOpen : public CompileWordsBase, public ::testing::WithParamInterface<OpenCase> {
protected:
  static TForm_TestServer& ServerForm(TEBarMDIDemoMainForm& w) { return w.FindGroup<TServerCommands>()->ServerForm(); }
  // Command 1 with `program` as its data lines, sent by a client to the
  // command server the hidden Button1 opens; the reply the client got.
  static std::string SendToServer(TEBarMDIDemoMainForm& w, const std::string& program) {
    const ScopedVariable anyPort{"QZ_SERVER_PORT", "0"};
    w.HiddenButton1()->click();
    TForm_TestServer& server = ServerForm(w);
    EXPECT_TRUE(server.Server().IsListening()) << server.Server().ErrorText().toStdString();
    const QString data = QString::fromStdString(program).replace("\n", "\\r\\n");
    return AskServer(server.Server().Port(), ServerRequest("<CMD_C> 1 1 </CMD_C>", data));
  }
};

}  // namespace

// A comment opened with "/*" and never closed would leave out of the code,
// without a word, everything after it: the compile refuses it at the line
// where it opens, whatever window it runs from, also before a download and
// for a program a client sends to the command server (the error at the line
// of the client's data lines; nothing goes to the controller).
// A program the compile puts into the IL text (one only the ladder holds)
// goes in before a comment an end line opens, never into it.
TEST_P(CommentLeftOpen, IsRefusedAndNoProgramGoesIntoOne) {
  const OpenCase& c = GetParam();
  TEBarMDIDemoMainForm& w = StartNew();
  mwtest::Answers answers;
  Act(w, "dxBarLargeButton_ViewIL")->trigger();
  if (c.way != OpenWay::SentToServer) {
    ASSERT_TRUE(TypeIntoIL(w, c.typed));
  }
  if (c.way == OpenWay::LadderProgramAdded || c.way == OpenWay::LadderProgramAddedCommentLeftOpen) {
    Compile(w);
    ASSERT_EQ(answers.messages, std::vector<std::string>{Completed});
    if (c.way == OpenWay::LadderProgramAddedCommentLeftOpen) {
      // The comment's end deleted: no statement changes.
      QsciScintilla* editor = ILWindow(w).Editor;
      ASSERT_TRUE(editor->findFirst("*/", false, true, false, false, true, 0, 0));
      QTest::keyClick(editor, Qt::Key_Delete);
    }
    // P5 made in the tree and typed in the ladder window.
    QTreeWidgetItem* item = nullptr;
    w.TreeView().Refresh();
    for (TTreeNode* node : w.Project().Tree.Flat())
      if (node->Role == TTreeRole::LadderP && node->Text == "5") item = w.TreeView().ItemOf(node);
    mwtest::DoubleClickTreeItem(w, item);
    ASSERT_TRUE(TypeIntoLadder(w, "LD X7\n", "LD X7", "P5")) << LadderIL(w, "P5");
    ASSERT_TRUE(TypeIntoLadder(w, "OUT Y7\n", "OUT Y7", "P5")) << LadderIL(w, "P5");
    answers.messages.clear();
  }
  const std::string before = ILWindow(w).GetILText();
  sent.clear();
  const bool server = c.way == OpenWay::SentToServer;
  if (c.way == OpenWay::DownloadedFromIL)
    Download(w);
  else if (server)
    EXPECT_EQ(SendToServer(w, c.typed), "\"<CMD_S> 0 </CMD_S>\"");
  else
    Compile(w);
  EXPECT_TRUE(answers.questions.empty());
  EXPECT_EQ(answers.messages, c.messages);
  EXPECT_EQ(Entries(w), c.entries);
  // The server's program is not the project's: its compile leaves the
  // project's compile state alone.
  if (!server) {
    EXPECT_EQ(w.CompileCommands().CompileFailed, c.compiled == nullptr);
  }
  if (c.compiled) EXPECT_TRUE(Has(w.CompileCommands().ILText, c.compiled)) << w.CompileCommands().ILText;
  EXPECT_TRUE(sent.empty());
  // The IL window: the error's line is the one where the comment opens.
  const std::string il = ILWindow(w).GetILText();
  if (c.ilAfter)
    EXPECT_TRUE(Has(il, c.ilAfter)) << il;
  else
    EXPECT_EQ(il, before);
  if (server) {
    // The command fails at its compile; the error's line is the one of the
    // data lines (as the server window shows them) where the comment opens.
    // The log says so, the error list's entry after the failed step.
    TForm_TestServer& form = ServerForm(w);
    const std::vector<std::string>& log = form.Server().Model().LogLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Encoding..........Failed");
    ASSERT_EQ(w.ErrorListControl()->topLevelItemCount(), 1);
    EXPECT_EQ(log.back(), w.ErrorListControl()->topLevelItem(0)->text(0).toStdString());
    const QStringList shown = form.cxMemo_Server->toPlainText().split('\n');
    const int line = w.CompileCommands().ErrorLines.empty() ? 0 : w.CompileCommands().ErrorLines.front();
    EXPECT_TRUE(line >= 1 && line <= shown.size() && shown[line - 1].contains("/*")) << line;
    Grab(ServerForm(w), QString::fromStdString("left-open-server-" + NameOf(c.what) + ".png"));
  } else if (!c.entries.empty() && !w.CompileCommands().ErrorLines.empty()) {
    const int line = w.CompileCommands().ErrorLines.front();
    EXPECT_TRUE(ILWindow(w).Editor->text(line - 1).contains("/*")) << ILWindow(w).Editor->text(line - 1).toStdString();
  }
  Grab(w, QString::fromStdString("left-open-" + NameOf(c.what) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommentLeftOpen, ::testing::ValuesIn(OpenCases),
                         [](const auto& info) { return NameOf(info.param.what); });

// ---------------------------------------------------------------- a deletion pending in a reopened project

namespace {

// A tree node of a program: its text is the number, or the number followed
// by the program's title ("1_(Homing)").
QTreeWidgetItem* ProgramNode(TEBarMDIDemoMainForm& w, TTreeRole role, const std::string& number) {
  w.TreeView().Refresh();
  for (TTreeNode* n : w.Project().Tree.Flat())
    if (n->Role == role && (n->Text == number || n->Text.rfind(number + "_(", 0) == 0)) return w.TreeView().ItemOf(n);
  return nullptr;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DeletedNote(int line, const char* program) {
  return "Note at line (" + std::to_string(line) + "), " + program +
         ": the program was deleted in the project tree; the next compile takes it out of the IL window and leaves "
         "it out of the code";
}

struct PendingCase {
  const char* what;
  const char* typed;      // the IL window's programs, compiled before the deletion
  TTreeRole role;         // the node of the program deleted
  const char* node;       // its node's text
  const char* program;    // its name
  const char* asked;      // as the deletion's question names it
  const char* statement;  // a statement only the deleted program holds
  const char* retyped;    // typed over `statement`'s last character after the deletion (null: nothing)
  std::string note;       // the error list's entry once the project is open again
  std::string compiled;   // what the compile after says
};

void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.what; }

#define O100_PROGRAM "O100\nLD X0\nOUT Y0\nM102\n"

const PendingCase PendingCases[] = {
    {"the only program", O100_PROGRAM, TTreeRole::LadderO100, "O100", "O100", "O100", "OUT Y0", nullptr,
     DeletedNote(1, "O100"), "No Program Can Be Compiled!!"},
    {"a subroutine", O100_PROGRAM "P1\nLD X5\nOUT Y5\nSRET\n", TTreeRole::LadderP, "1", "P1", "P1", "OUT Y5", nullptr,
     DeletedNote(5, "P1"), Completed},
    {"a motion program", O100_PROGRAM "OX1\nLD X5\nOUT Y5\nM2\n", TTreeRole::LadderOx, "1", "OX1", "Ox1", "OUT Y5",
     nullptr, DeletedNote(5, "OX1"), Completed},
    {"a subroutine edited in the IL window after its deletion", O100_PROGRAM "P1\nLD X5\nOUT Y5\nSRET\n",
     TTreeRole::LadderP, "1", "P1", "P1", "OUT Y5", "6",
     "Note at line (5), P1: the program was deleted in the project tree and edited in the IL window since; the next "
     "compile asks which to keep",
     Completed},
};

#undef O100_PROGRAM

class PendingDeletion : public CompileWordsBase, public ::testing::WithParamInterface<PendingCase> {};

}  // namespace

// A program deleted in the project tree and saved before a compile stays
// deleted in the file, and the IL window holds it until a compile takes it
// out, as a compile applies every ladder edit. Reopened through File > Open,
// the project says so from the start: the error list names each program
// the next compile takes out (or asks about, where the IL window edited it
// after its deletion). Nothing is applied at the open, so the project opens
// as it was saved: unmodified, saving the same bytes. The kind: each program
// a tree deletion can leave pending.
TEST_P(PendingDeletion, IsNamedInTheErrorListOnceTheProjectIsOpenAgain) {
  const PendingCase& c = GetParam();
  TEBarMDIDemoMainForm& w = StartNew();
  mwtest::Answers answers;
  Act(w, "dxBarLargeButton_ViewIL")->trigger();
  ASSERT_TRUE(TypeIntoIL(w, c.typed));
  Compile(w);
  ASSERT_EQ(answers.messages, std::vector<std::string>{Completed});
  ASSERT_TRUE(Has(LadderIL(w, c.program), c.statement)) << LadderIL(w, c.program);
  answers.messages.clear();
  mwtest::ChooseTreeMenuItem(w, ProgramNode(w, c.role, c.node), "dxBarLargeButton_DelProg");
  ASSERT_EQ(answers.messages, std::vector<std::string>{std::string("Are you sure to delete ") + c.asked + "?"});
  answers.messages.clear();
  std::string statement = c.statement;
  if (c.retyped) {
    QsciScintilla* editor = ILWindow(w).Editor;
    ASSERT_TRUE(editor->findFirst(QString::fromStdString(statement), false, true, false, false, true, 0, 0));
    // The selection's last character typed over.
    int line = 0, index = 0, endLine = 0, endIndex = 0;
    editor->getSelection(&line, &index, &endLine, &endIndex);
    editor->setSelection(endLine, endIndex - 1, endLine, endIndex);
    QTest::keyClicks(editor, c.retyped);
    statement = statement.substr(0, statement.size() - 1) + c.retyped;
    ASSERT_TRUE(Has(ILWindow(w).GetILText(), statement)) << ILWindow(w).GetILText();
  }
  std::filesystem::create_directories(dir.path() / "Project");
  const std::string path = (dir.path() / "Project" / "Pending.pqz").string();
  Save(w, path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(path); }, 60000));
  const std::string saved = Bytes(path);
  ASSERT_TRUE(Has(saved, "ProgramEdits=")) << saved.substr(0, 300);
  Act(w, "dxBarButtonClose")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Children().Area().subWindowList().isEmpty(); }, 60000));

  // File > Open, the file chosen in its dialog.
  plugged::WhenModal<QFileDialog>(w, [path](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open),
                      Qt::LeftButton);
  });
  Act(w, "dxBarButtonOpen")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Children().ILEditorForm() != nullptr; }, 60000));
  EXPECT_TRUE(answers.messages.empty()) << ::testing::PrintToString(answers.messages);
  // The IL window as it was saved, the ladder without the program, and the
  // error list naming it.
  EXPECT_TRUE(Has(ILWindow(w).GetILText(), statement)) << ILWindow(w).GetILText();
  EXPECT_EQ(LadderIL(w, c.program), "");
  EXPECT_EQ(Entries(w), std::vector<std::string>{c.note});
  EXPECT_TRUE(w.ErrorListControl()->isVisible());
  Grab(w, QString::fromStdString("pending-" + NameOf(c.what) + ".png"));
  // Nothing applied: unmodified, and saved again the file keeps its bytes.
  EXPECT_FALSE(w.ProjectCommands().WouldAskToSave());
  Act(w, "dxBarButtonSave")->trigger();
  EXPECT_EQ(Bytes(path), saved);

  // The next compile takes the program out (asking first where the IL window
  // edited it: the ladder's deletion taken).
  answers.script = {QMessageBox::Yes};
  Front(w, &ILWindow(w));
  Compile(w);
  EXPECT_EQ(answers.questions.size(), c.retyped ? 1u : 0u);
  EXPECT_EQ(answers.messages, std::vector<std::string>{c.compiled});
  EXPECT_FALSE(Has(ILWindow(w).GetILText(), statement)) << ILWindow(w).GetILText();
  for (const std::string& entry : Entries(w)) EXPECT_NE(entry, c.note);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PendingDeletion, ::testing::ValuesIn(PendingCases),
                         [](const auto& info) { return NameOf(info.param.what); });

// ---------------------------------------------------------------- an unfinished last program

namespace {

std::string CRLFText(const char* typed) { return QString(typed).replace("\n", "\r\n").toStdString(); }

struct UnfinishedCase {
  const char* what;
  const char* typed;     // the IL window's text: one program with no end line
  const char* open;      // its name
  const char* end;       // the end line that closes it
  TTreeRole ladderRole;  // the program only the ladder holds
  const char* ladderNode;
  const char* ladderProgram;
  const char* ladderEnd;
  std::string error;  // the compile's error at the open program's last line
};

void PrintTo(const UnfinishedCase& c, std::ostream* os) { *os << c.what; }

const UnfinishedCase UnfinishedCases[] = {
    {"O100 with no end line", "O100\nLD X0\nOUT Y0\n", "O100", "M102", TTreeRole::LadderP, "5", "P5", "SRET",
     "Error at line (7), Code : C4EE The program ends with an OX/OY or O100 block open, Action : Close the block with "
     "its end instruction"},
    {"a subroutine with no end line", "P1\nLD X1\nOUT Y1\n", "P1", "SRET", TTreeRole::LadderO100, "O100", "O100",
     "M102",
     "Error at line (7), Code : C401 Program block structure error, Action : Every instruction must stand inside a "
     "complete O100, OX/OY or subroutine block"},
    {"a motion program with no end line", "OX1\nLD X2\nOUT Y2\n", "OX1", "M2", TTreeRole::LadderO100, "O100", "O100",
     "M102",
     "Error at line (7), Code : C4EE The program ends with an OX/OY or O100 block open, Action : Close the block with "
     "its end instruction"},
};

class UnfinishedProgram : public CompileWordsBase, public ::testing::WithParamInterface<UnfinishedCase> {};

}  // namespace

// The last program of the IL text has no end line, and a program only the
// ladder holds goes into the IL text at a compile: it stays a program of its
// own, before the one left open, never read as a part of it. The kind: each
// program that can be left open (O100, a subroutine, a motion program).
TEST_P(UnfinishedProgram, AProgramTheLadderPutsIntoTheILTextStaysOneOfItsOwn) {
  const UnfinishedCase& c = GetParam();
  TEBarMDIDemoMainForm& w = StartNew();
  mwtest::Answers answers;
  Act(w, "dxBarLargeButton_ViewLadder")->trigger();
  mwtest::DoubleClickTreeItem(w, ProgramNode(w, c.ladderRole, c.ladderNode));
  ASSERT_TRUE(TypeIntoLadder(w, "LD X7\n", "LD X7", c.ladderProgram)) << LadderIL(w, c.ladderProgram);
  ASSERT_TRUE(TypeIntoLadder(w, "OUT Y7\n", "OUT Y7", c.ladderProgram)) << LadderIL(w, c.ladderProgram);
  Act(w, "dxBarLargeButton_ViewIL")->trigger();
  ASSERT_TRUE(TypeIntoIL(w, c.typed));
  answers.messages.clear();
  Compile(w);
  // The ladder's program is a program of its own in the IL window, before
  // the one left open, which stands as it was typed; the compile names that
  // one at its last line.
  const std::string il = ILWindow(w).GetILText();
  const std::string ladder = LadderIL(w, c.ladderProgram);
  EXPECT_EQ(il, ladder + CRLFText(c.typed));
  const TILProgramParts parts = CutILPrograms(il);
  ASSERT_EQ(parts.programs.size(), 1u) << il;
  EXPECT_EQ(parts.programs[0].title, c.ladderProgram);
  EXPECT_EQ(parts.programs[0].statements, ComparableILText(ladder)) << il;
  EXPECT_EQ(ComparableILText(ladder),
            ComparableILText(std::string(c.ladderProgram) + "\r\nLD X7\r\nOUT Y7\r\n" + c.ladderEnd + "\r\n"));
  EXPECT_EQ(Entries(w), std::vector<std::string>{c.error});
  EXPECT_TRUE(w.CompileCommands().CompileFailed);
  Grab(w, QString::fromStdString("unfinished-" + NameOf(c.what) + ".png"));

  // Its end line typed: both compile, each a program of its own on both
  // sides.
  QsciScintilla* editor = ILWindow(w).Editor;
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(editor, c.end);
  answers.messages.clear();
  Compile(w);
  EXPECT_EQ(answers.messages, std::vector<std::string>{Completed});
  EXPECT_TRUE(Entries(w).empty()) << ::testing::PrintToString(Entries(w));
  const std::string closed = ILWindow(w).GetILText();
  std::vector<std::string> titles;
  for (const TILProgramPart& part : CutILPrograms(closed).programs) titles.push_back(part.title);
  EXPECT_EQ(titles, (std::vector<std::string>{c.ladderProgram, c.open})) << closed;
  EXPECT_TRUE(Has(LadderIL(w, c.ladderProgram), "LD X7")) << LadderIL(w, c.ladderProgram);
  EXPECT_EQ(ComparableILText(LadderIL(w, c.open)), ComparableILText(CRLFText(c.typed) + c.end + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, UnfinishedProgram, ::testing::ValuesIn(UnfinishedCases),
                         [](const auto& info) { return NameOf(info.param.what); });
