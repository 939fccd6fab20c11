// What Compile Program and Download Program say is true of the project: they
// compile its programs with no window open too; a program deleted in the
// tree is gone from what the IL window shows once a compile took it out; the
// question about programs edited on both sides comes only where both were
// edited, and a download cancelled there says that nothing was sent. A
// comment opened with "/*" and never closed is refused at the line where it
// opens, and no program the compile puts into the IL text goes into a
// comment.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <fstream>

#include "compilewindowstest.h"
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

enum class OpenWay { CompiledInIL, DownloadedFromIL, LadderProgramAdded, LadderProgramAddedCommentLeftOpen };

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

class CommentLeftOpen : public CompileWordsBase, public ::testing::WithParamInterface<OpenCase> {};

}  // namespace

// A comment opened with "/*" and never closed would leave out of the code,
// without a word, everything after it: the compile refuses it at the line
// where it opens, whatever window it runs from and also before a download.
// A program the compile puts into the IL text (one only the ladder holds)
// goes in before a comment an end line opens, never into it.
TEST_P(CommentLeftOpen, IsRefusedAndNoProgramGoesIntoOne) {
  const OpenCase& c = GetParam();
  TEBarMDIDemoMainForm& w = StartNew();
  mwtest::Answers answers;
  Act(w, "dxBarLargeButton_ViewIL")->trigger();
  ASSERT_TRUE(TypeIntoIL(w, c.typed));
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
  if (c.way == OpenWay::DownloadedFromIL)
    Download(w);
  else
    Compile(w);
  EXPECT_TRUE(answers.questions.empty());
  EXPECT_EQ(answers.messages, c.messages);
  EXPECT_EQ(Entries(w), c.entries);
  EXPECT_EQ(w.CompileCommands().CompileFailed, c.compiled == nullptr);
  if (c.compiled) EXPECT_TRUE(Has(w.CompileCommands().ILText, c.compiled)) << w.CompileCommands().ILText;
  EXPECT_TRUE(sent.empty());
  // The IL window: the error's line is the one where the comment opens.
  const std::string il = ILWindow(w).GetILText();
  if (c.ilAfter)
    EXPECT_TRUE(Has(il, c.ilAfter)) << il;
  else
    EXPECT_EQ(il, before);
  if (!c.entries.empty() && !w.CompileCommands().ErrorLines.empty()) {
    const int line = w.CompileCommands().ErrorLines.front();
    EXPECT_TRUE(ILWindow(w).Editor->text(line - 1).contains("/*")) << ILWindow(w).Editor->text(line - 1).toStdString();
  }
  Grab(w, QString::fromStdString("left-open-" + NameOf(c.what) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommentLeftOpen, ::testing::ValuesIn(OpenCases),
                         [](const auto& info) { return NameOf(info.param.what); });
