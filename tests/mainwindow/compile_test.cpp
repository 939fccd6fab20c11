// The compile and conversion commands of the main window, run as the user
// runs them: the command, the compile job behind the wait window, the error
// list and its jump to the line, the ladder programs rebuilt from IL text.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <random>
#include <string_view>

#include "codegenerator.h"
#include "compileinput.h"
#include "decodebase.h"
#include "deviceinfo.h"
#include "encodebase.h"
#include "errorlist.h"
#include "generalutils.h"
#include "jobdialogs.h"
#include "ladderform.h"
#include "linenotable.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "progressform.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "quemanager.h"
#include "syneditorform.h"

namespace {

// Most tests here open a main window, put text in its IL editor, trigger a command's action and
// then read what it left: code words, IL text, error entries, caret, status panels and ladder
// programs. The results are read straight after trigger() with no wait, so the command and its job
// must be finished when it returns. User messages reach the tests in two ways, the fixture's
// messages list and the boxes a BoxCloser records, and a BoxCloser must exist before the command
// that raises the box. The later fixture adds invented monitoring registers, so that checks of a
// running program need no controller.
const char* const FourLines = "O100\r\nLD X0\r\nOUT Y0\r\nM102";

class CompileCommands : public mwtest::MainWindowTest {
protected:
  // The shipped English texts (error codes and their actions) and a new
  // project's tree.
  TEBarMDIDemoMainForm& Start() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    OpenNewProject(w);
    // The window has to be really shown: in Qt a child such as the error list dock reports
    // isVisible() only while its parents are visible too, and several tests check that.
    w.show();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns a reference.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // The IL window with a text, the active child.
  TSynEditorForm& IL(TEBarMDIDemoMainForm& w, const std::string& text) {
    w.Children().GetILEditor();
    EXPECT_NE(w.Children().ILEditorForm(), nullptr);
    w.Children().ILEditorForm()->SetILText(text);
    // The Compile action is tested from the window in front, so a test that wants the ladder side
    // must activate the ladder window after calling this.
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
    return *w.Children().ILEditorForm();
  }
  TForm_Ladder& Ladder(TEBarMDIDemoMainForm& w) {
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    EXPECT_NE(ladder, nullptr);
    return *ladder;
  }
  // The entries in display order, column 0 only. Tests compare the whole vector, so a leftover
  // entry of an earlier compile fails them as well as a missing one.
  static std::vector<std::string> Entries(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> texts;
    for (int i = 0; i < w.ErrorListControl()->topLevelItemCount(); ++i)
      texts.push_back(w.ErrorListControl()->topLevelItem(i)->text(0).toStdString());
    return texts;
  }
  static std::vector<std::string> Titles(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> titles;
    for (const auto& program : w.Project().LadderPrograms) titles.push_back(program->title);
    return titles;
  }
  // Counts from 0, while error entries and ErrorLines count from 1; hence the "- 1" in the
  // comparisons.
  static int CaretLine(TEBarMDIDemoMainForm& w) {
    // Preset to -1 so that a position that was not filled in cannot pass for the first line.
    int line = -1, column = -1;
    w.Children().ILEditorForm()->GetCaretPosition(line, column);
    return line;
  }
};

// Each line gets a semicolon and the breaks stand only between lines, so n lines give n semicolons
// and n - 1 breaks. "LD X0\r\n" is two lines, the second empty, which gives "LD X0;\r\n;". The
// line count must survive comment removal, since errors are reported by line number.
TEST(CompileInput, CommentsBomAndLineEnds) {
  struct Case {
    const char* what;
    std::string text;
    std::string input;
  } cases[] = {
      {"lines", "O100\r\nLD X0\nM102", "O100;\r\nLD X0;\r\nM102;"},
      {"final break keeps its empty line", "LD X0\r\n", "LD X0;\r\n;"},
      {"block comment across lines keeps the lines", "/* a\r\nb */ O100\r\n  LD X0 /*c*/\r\nM102",
       ";\r\nO100;\r\nLD X0;\r\nM102;"},
      {"byte-order mark", "\xEF\xBB\xBFO100\r\nM102", "O100;\r\nM102;"},
      {"empty", "", ";"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildCompilerInput(c.text), c.input) << c.what;
}

// The input made in one pass into a kept buffer equals the input made of the
// text's line list and the comment remover, on texts of comment markers,
// blanks, control characters and line ends.
TEST(CompileInput, OnePassEqualsTheLineList) {
  // The slow, plain way to the same result: drop the mark, split at line feeds, remove comments,
  // join. It does no trimming of its own, so blanks around a statement can come off only in
  // RemoveBlockComments.
  const auto reference = [](const std::string& text) {
    std::string_view t(text);
    if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    std::vector<std::string> lines;
    // A text that ends in a line feed takes one more round with start equal to the size: find
    // gives npos, substr gives an empty string, and the empty last line is kept. An empty text
    // likewise gives one empty line.
    for (size_t start = 0;;) {
      const size_t end = t.find('\n', start);
      std::string line(t.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      // Drops just the one carriage return that belongs to the line end; others stay part of the
      // line, and the alphabet below does produce them.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    std::string input;
    const std::vector<std::string> kept = RemoveBlockComments(lines);
    for (size_t i = 0; i < kept.size(); ++i) input += (i ? "\r\n" : "") + kept[i] + ";";
    return input;
  };
  // A fixed seed, with the numbers taken by % and not through a distribution, gives the same texts
  // with every standard library, so a failure can be repeated.
  std::mt19937 random(7);
  // The comment markers stand twice, making 4 of the 12 characters, so that openings and closings
  // meet often enough in texts of at most 39 characters. A braced list has no terminator, so
  // sizeof is exactly 12.
  const char alphabet[] = {'/', '*', '/', '*', 'a', 'X', ' ', '\t', '\r', '\n', ';', '\x01'};
  std::string kept;
  for (int i = 0; i < 20000; ++i) {
    // Every 50th text, 400 in all, starts with a byte-order mark; the random part after it may be
    // empty.
    std::string text = i % 50 == 0 ? "\xEF\xBB\xBF" : "";
    for (int n = int(random() % 40); n > 0; --n) text += alphabet[random() % sizeof alphabet];
    const std::string expected = reference(text);
    ASSERT_EQ(BuildCompilerInput(text), expected) << text;
    BuildCompilerInput(text, kept);  // nothing of the input before stays in it
    ASSERT_EQ(kept, expected) << text;
  }
}

TEST_F(CompileCommands, CompileProgramFromTheILWindow) {
  TEBarMDIDemoMainForm& w = Start();
  IL(w, FourLines);
  // Must be in place before the trigger: the completion box comes up while the command is still
  // running.
  mwtest::BoxCloser boxes;
  Act(w, "dxBarButton_Compile")->trigger();

  EXPECT_TRUE(Entries(w).empty());
  // Four hex digits make a word: three words for each of the four statements and the closing FFFF,
  // 13 in all, which is the step count in the status bar.
  EXPECT_EQ(w.CompileCommands().CodeText, "0063000128F0001D00000400004300000500006000070066FFFF");
  EXPECT_EQ(w.Status().Text(10), "13 Steps");
  EXPECT_FALSE(w.CompileCommands().CompileFailed);
  EXPECT_TRUE(w.CompileCommands().Compiled);
  EXPECT_EQ(w.CompileCommands().ILText, "O100;\r\nLD X0;\r\nOUT Y0;\r\nM102;");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Compiling is completed!!"});
  EXPECT_FALSE(w.JobDialogs().WaitForm().isVisible());
  EXPECT_FALSE(w.Thread().JobFlag(CompileJobNo));
  // A clean compile from the IL window rebuilds the ladder programs.
  EXPECT_EQ(Titles(w), std::vector<std::string>{"O100"});
  // The node's text is the title followed by the number of networks in brackets, here one.
  EXPECT_EQ(w.Project().FindProgramNode("O100")->Text, "O100_(1)");
}

// The kept text and input buffers carry nothing from one compile to the next:
// a long program, then the short one, each compiles to its own code, read
// from the editor's buffer (ASCII) or through the code page (other
// characters, here in a comment).
TEST_F(CompileCommands, EachCompileReadsTheWindowsTextAnew) {
  TEBarMDIDemoMainForm& w = Start();
  const std::string shortCode = "0063000128F0001D00000400004300000500006000070066FFFF";
  std::string longer = "O100\r\n";
  for (int i = 0; i < 200; ++i) longer += "LD X0\r\nOUT Y0\r\n";
  longer += "M102";
  // FourLines returns after the long text and after the one with other characters, so a tail left
  // by either would show. In the literal, the "t" ends the hex escape before it because it is no
  // hex digit.
  const std::string texts[] = {FourLines, longer, FourLines, "/* \xC3\xA9t\xC3\xA9 */\r\n" + std::string(FourLines),
                               FourLines};
  for (const std::string& text : texts) {
    IL(w, text);
    // Made anew in each round, so that it is there for this compile's box and is gone before the
    // next one is made.
    mwtest::BoxCloser boxes;
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_TRUE(Entries(w).empty()) << text;
    if (text == longer) {
      // O100 takes 3 words, each LD and OUT pair 6, M102 3 and the end 1: 1207 words, or 4828
      // digits. With a single pair the same sum gives the 13 words of the short program.
      EXPECT_EQ(w.CompileCommands().CodeText.size(), (3 + 200 * 6 + 3 + 1) * 4u);
    } else if (text == FourLines) {
      EXPECT_EQ(w.CompileCommands().CodeText, shortCode);
      EXPECT_EQ(w.CompileCommands().ILText, "O100;\r\nLD X0;\r\nOUT Y0;\r\nM102;");
    } else {
      EXPECT_EQ(w.CompileCommands().CodeText, shortCode);  // the comment's line compiles to nothing
      EXPECT_EQ(w.CompileCommands().ILText, ";\r\nO100;\r\nLD X0;\r\nOUT Y0;\r\nM102;");
    }
  }
}

TEST_F(CompileCommands, ErrorsListedAtTheirEditorLines) {
  struct Case {
    const char* what;
    const char* text;
    int line;  // 1-based
    const char* entry;
  } cases[] = {
      // A syntax error names what the line held that could not be taken.
      {"an unknown instruction", "O100\r\nLD X0\r\nOUTT Y0\r\nM102", 3,
       "Error at line (3), Code : C4FF Syntax error: unknown instruction \"OUTT\", Action : Check the instruction and "
       "its operands on this line"},
      {"a typing slip in the instruction", "O100\r\nLD X0\r\nOTU Y0\r\nM102", 3,
       "Error at line (3), Code : C4FF Syntax error: unknown instruction \"OTU\", Action : Check the instruction and "
       "its operands on this line"},
      {"a device the instruction cannot use", "O100\r\nLD X0\r\nOUT X9\r\nM102", 3,
       "Error at line (3), Code : C4FF Syntax error: \"OUT\" cannot take \"X9\": OUT takes Y, M, S, Action : Check the "
       "instruction and its operands on this line"},
      {"a device out of its range", "O100\r\nLD X0\r\nMOV K1 D99999\r\nM102", 3,
       "Error at line (3), Code : C4FF Syntax error: \"MOV\" cannot take \"K1 D99999\", Action : Check the "
       "instruction and its operands on this line"},
      {"an instruction without its operands", "O100\r\nLD X0\r\nOUT\r\nM102", 3,
       "Error at line (3), Code : C4FF Syntax error: \"OUT\" cannot stand without operands, Action : Check the "
       "instruction and its operands on this line"},
      {"no end: the rule checker", "O100\r\nLD X0\r\nOUT Y0", 3,
       "Error at line (3), Code : C4EE The program ends with an OX/OY or O100 block open, Action : Close the block "
       "with its end instruction"},
      {"after a block comment of two lines", "/* first\r\n second */\r\nO100\r\nLD X0\r\nOUTT Y0\r\nM102", 5,
       "Error at line (5), Code : C4FF Syntax error: unknown instruction \"OUTT\", Action : Check the instruction and "
       "its operands on this line"},
  };
  // One window serves all the cases, so the comparison with exactly one entry also proves that
  // each compile clears the list of the one before.
  TEBarMDIDemoMainForm& w = Start();
  for (const Case& c : cases) {
    IL(w, c.text);
    // Hidden first, so that finding it visible afterwards shows that the failed compile opened it.
    w.ErrorListDock()->hide();
    mwtest::BoxCloser boxes;
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_EQ(Entries(w), std::vector<std::string>{c.entry}) << c.what;
    EXPECT_EQ(w.CompileCommands().ErrorLines, std::vector<int32_t>{c.line}) << c.what;
    EXPECT_EQ(CaretLine(w), c.line - 1) << c.what;
    EXPECT_TRUE(w.ErrorListDock()->isVisible()) << c.what;
    EXPECT_EQ(w.ErrorListControl()->currentItem(), w.ErrorListControl()->topLevelItem(0)) << c.what;
    EXPECT_TRUE(w.CompileCommands().CompileFailed) << c.what;
    EXPECT_TRUE(w.CompileCommands().Compiled) << c.what;  // set by the command whatever came of it
    EXPECT_TRUE(boxes.texts.empty()) << c.what;
    EXPECT_FALSE(w.JobDialogs().WaitForm().isVisible()) << c.what;
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR") && c.line == 3)
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/compileerror.png");
  }
  // A byte-order mark before the first line (a file of another editor).
  IL(w, std::string("\xEF\xBB\xBF") + FourLines);
  mwtest::BoxCloser boxes;
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_TRUE(Entries(w).empty()) << ::testing::PrintToString(Entries(w));
  // 13 words of four digits, the same as without the mark.
  EXPECT_EQ(w.CompileCommands().CodeText.size(), 52u);
}

TEST_F(CompileCommands, DoubleClickJumpsToTheLineOpeningTheILWindow) {
  TEBarMDIDemoMainForm& w = Start();
  // Entries are put in by hand, with lines counted from 1, so the jump is tested without a compile
  // and with no IL window open yet.
  w.CompileCommands().ErrorList->AddEntry("first", 7);
  w.CompileCommands().ErrorList->AddEntry("second", 2);
  ASSERT_EQ(w.Children().FindILEditor(), nullptr);
  w.ErrorListControl()->setCurrentItem(w.ErrorListControl()->topLevelItem(1));
  w.CompileCommands().cxTreeView_ErrMsgDblClick();
  ASSERT_NE(w.Children().FindILEditor(), nullptr);  // made for the jump
  w.Children().ILEditorForm()->SetILText(std::string(200, '\n'));
  w.CompileCommands().cxTreeView_ErrMsgDblClick();
  EXPECT_EQ(CaretLine(w), 1);
  // The status bar names the line as the entry and the editor's margin do.
  EXPECT_EQ(w.Status().Text(0), "Row: 2 Col: 1");
  // A line far down is brought to the middle of the view.
  w.CompileCommands().ErrorList->AddEntry("third", 150);
  w.ErrorListControl()->setCurrentItem(w.ErrorListControl()->topLevelItem(2));
  w.CompileCommands().cxTreeView_ErrMsgDblClick();
  EXPECT_EQ(CaretLine(w), 149);
  const int first = w.Children().ILEditorForm()->Editor->firstVisibleLine();
  const int shown = int(w.Children().ILEditorForm()->Editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  // Scintilla counts the complete lines on the screen, which may be an odd number, so the middle
  // is allowed to be one line off. With 21 lines shown, the caret may stand 9 to 11 lines below
  // the first.
  EXPECT_NEAR(149 - first, shown / 2, 1);
}

TEST_F(CompileCommands, ILToLadder) {
  TEBarMDIDemoMainForm& w = Start();
  // Opened before the conversion, so that the checks below can tell whether an open ladder window
  // takes up the rebuilt program.
  TForm_Ladder& ladder = Ladder(w);
  IL(w, FourLines);
  mwtest::BoxCloser boxes;
  Act(w, "dxBarButton_IL2LD")->trigger();
  ASSERT_EQ(Titles(w), std::vector<std::string>{"O100"});
  // Borrowed from the owning pointer in LadderPrograms, and used only up to the next conversion.
  const TLDFormInfo* o100 = w.Project().LadderPrograms[0].get();
  EXPECT_EQ(o100->endLine, "M102");
  EXPECT_EQ(o100->ladder.NetworkCount(), 1);
  EXPECT_EQ(w.Project().FindProgramNode("O100")->Text, "O100_(1)");
  EXPECT_EQ(ladder.formInfo, o100);
  EXPECT_EQ(ladder.windowTitle(), "Ladder - O100");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Compiling is completed!!"});
  EXPECT_EQ(w.JobDialogs().WaitForm().windowTitle(), "IL to LD");

  // P1 and P10 each on their own node.
  IL(w, "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nP10\r\nLD X2\r\nOUT Y2\r\nSRET\r\np1\r\nLD X1\r\nOUT Y1\r\nSRET");
  Act(w, "dxBarButton_IL2LD")->trigger();
  // The programs stand in the order of the text and not by number, and "p1" in the text gives the
  // title "P1".
  ASSERT_EQ(Titles(w), (std::vector<std::string>{"O100", "P10", "P1"}));
  TTreeNode* p10 = w.Project().FindProgramNode("P10");
  TTreeNode* p1 = w.Project().FindProgramNode("P1");
  EXPECT_EQ(p10->Data, w.Project().LadderPrograms[1].get());
  EXPECT_EQ(p1->Data, w.Project().LadderPrograms[2].get());
  EXPECT_EQ(p1->Text, "1_(1)");
  // P2 has a node without a program, so an empty slot is told by its null Data and not by a
  // missing node. Together with the two checks above, this shows that P1 is not mistaken for P10.
  EXPECT_EQ(w.Project().FindProgramNode("P2")->Data, nullptr);

  // Text that does not compile (MPS is no K7A instruction) leaves the ladder
  // programs as they were, once the question about P10 and P1, which the
  // text lacks, was answered OK.
  std::vector<const TLDFormInfo*> before;
  // Addresses are compared and not contents, so a rebuild that ended in equal programs would still
  // fail the check.
  for (const auto& program : w.Project().LadderPrograms) before.push_back(program.get());
  IL(w, "O100\r\nLD X0\r\nMPS\r\nAND X1\r\nOUT Y0\r\nMPP\r\nOUT Y1\r\nM102");
  boxes.texts.clear();
  Act(w, "dxBarButton_IL2LD")->trigger();
  EXPECT_FALSE(Entries(w).empty());
  EXPECT_TRUE(w.CompileCommands().CompileFailed);
  std::vector<const TLDFormInfo*> after;
  for (const auto& program : w.Project().LadderPrograms) after.push_back(program.get());
  EXPECT_EQ(after, before);
  // Just the question and no completion box. O100 is not named in it although its IL text changed:
  // the ladder holds no edit of O100 that the IL lacks.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("hold edits it lacks: P10, P1\n"), std::string::npos) << boxes.texts[0];
}

TEST_F(CompileCommands, ProgramThatIsNoLadderIsListedAndStaysIL) {
  TEBarMDIDemoMainForm& w = Start();
  // P1's network holds more contacts than a ladder network can.
  std::string text = "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nP1\r\nLD X0\r\n";
  for (int i = 0; i < 300; ++i) text += "AND M" + std::to_string(i) + "\r\n";
  text += "OUT Y1\r\nSRET";
  TSynEditorForm& il = IL(w, text);
  mwtest::BoxCloser boxes;
  Act(w, "dxBarButton_IL2LD")->trigger();
  EXPECT_FALSE(w.CompileCommands().CompileFailed)
      << ::testing::PrintToString(Entries(w));  // the code is good: a download may go on
  EXPECT_EQ(Titles(w), std::vector<std::string>{"O100"});
  ASSERT_EQ(Entries(w).size(), 1u);
  EXPECT_EQ(Entries(w)[0].rfind("Note at line (6), P1: ", 0), 0u) << Entries(w)[0];
  EXPECT_EQ(w.CompileCommands().ErrorLines, std::vector<int32_t>{6});
  EXPECT_EQ(CaretLine(w), 5);
  EXPECT_EQ(il.GetILText(), text);
  EXPECT_TRUE(w.ErrorListDock()->isVisible());
}

TEST_F(CompileCommands, LadderToILAndCompileFromTheLadderWindow) {
  TEBarMDIDemoMainForm& w = Start();
  // The IL text carries a deliberate slip, OUTT, while the ladder is built from a correct text.
  // The command can succeed only if it takes the ladder's side, and the two versions of O100
  // differ, which brings up the question.
  IL(w, "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUTT Y1\r\nM102");
  w.Project().ConvertILToLadder("O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\n", false);
  TForm_Ladder& ladder = Ladder(w);
  w.Project().LadderPrograms[0]->AttachToForm(ladder);
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(&ladder));
  mwtest::BoxCloser boxes;
  Act(w, "dxBarButton_LD2IL")->trigger();
  EXPECT_EQ(w.Children().ILEditorForm()->GetILText(), "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\n");
  EXPECT_TRUE(Entries(w).empty());
  EXPECT_FALSE(w.CompileCommands().CompileFailed);
  // The IL text's O100 differs from the ladder's: asked first (answered OK).
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                             "LD to IL replaces the IL program by the ladder. These programs of the IL program are not "
                             "in the ladder, or hold edits the ladder lacks: O100\n\nReplace the IL program? (Undo in "
                             "the IL window brings it back.)",
                             "Compiling is completed!!"}));
  EXPECT_EQ(w.JobDialogs().WaitForm().windowTitle(), "LD to IL");

  // A ladder the rule checker refuses: "Failed to compile!", the panel, and
  // the jump of the error to its line in both windows.
  w.Project().LadderPrograms[0]->endLine = "M101";
  w.ErrorListDock()->hide();
  messages.clear();
  boxes.texts.clear();
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(&ladder));
  Act(w, "dxBarButton_Compile")->trigger();
  // The failure arrives in the fixture's messages and the completion in a real box, which is why
  // both lists are cleared before the command and checked after it.
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to compile!"});
  EXPECT_TRUE(boxes.texts.empty());
  ASSERT_EQ(w.CompileCommands().ErrorLines.size(), 1u);
  EXPECT_TRUE(w.ErrorListDock()->isVisible());
  EXPECT_FALSE(w.JobDialogs().WaitForm().isVisible());

  // A compile error in the second program: the IL window's caret and the
  // ladder window's cursor both go to the element of the error line.
  w.Project().ConvertILToLadder(
      "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nP1\r\nLD X1\r\nOUT Y1\r\nLD X2\r\nOUT Q7\r\nSRET\r\n", false);
  ASSERT_EQ(Titles(w), (std::vector<std::string>{"O100", "P1"}));
  // The first program is put in the window although the error is in the second, so the jump has to
  // change the program shown and CurrentLadder as well as the cursor.
  w.Project().LadderPrograms[0]->AttachToForm(ladder);
  w.Project().CurrentLadder = w.Project().LadderPrograms[0].get();
  messages.clear();
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(&ladder));
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to compile!"});
  ASSERT_EQ(w.CompileCommands().ErrorLines.size(), 1u) << ::testing::PrintToString(Entries(w));
  // Taken from the result and not written as a number, because the compile writes the IL text from
  // the ladder; the next checks prove that this line is the one with Q7.
  const int line = w.CompileCommands().ErrorLines[0];
  EXPECT_EQ(CaretLine(w), line - 1);
  EXPECT_TRUE(w.Children().ILEditorForm()->Editor->text(line - 1).contains("Q7"))
      << w.Children().ILEditorForm()->Editor->text(line - 1).toStdString();
  EXPECT_EQ(ladder.formInfo, w.Project().LadderPrograms[1].get());
  EXPECT_EQ(w.Project().CurrentLadder, w.Project().LadderPrograms[1].get());
  EXPECT_EQ(ladder.CursorNode()->operand, "Q7");
}

TEST_F(CompileCommands, CompileWithoutAWindow) {
  TEBarMDIDemoMainForm& w = Start();
  mwtest::BoxCloser boxes;
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_EQ(messages, std::vector<std::string>{"No Program Can Be Compiled!!"});
  EXPECT_TRUE(boxes.texts.empty());  // nothing compiled: no completion
  EXPECT_TRUE(w.CompileCommands().CompileFailed);
  EXPECT_FALSE(w.JobDialogs().WaitForm().isVisible());
  EXPECT_FALSE(w.CompileCommands().EncodeProgram());  // no IL window: nothing to compile
}

TEST_F(CompileCommands, DecodeAndStepCount) {
  TEBarMDIDemoMainForm& w = Start();
  // No code is a case of its own: the IL text becomes the word NULL and not an empty string.
  w.CompileCommands().DecodeProgram("");
  EXPECT_EQ(w.CompileCommands().ILText, "NULL");

  IL(w, FourLines);
  ASSERT_TRUE(w.CompileCommands().EncodeProgram());
  const std::string code = w.CompileCommands().CodeText;
  TLineNoTable& table = w.Model().Encoder()->GetLineNoTable();
  // Read before Clear(), so that the decoder has to fill the table again by itself to reach the
  // same end offset and one entry for each decoded line.
  const int32_t compiledEnd = table.GetEndOffset();
  table.Clear();
  w.CompileCommands().DecodeProgram(code);
  EXPECT_NE(w.CompileCommands().ILText.find("LD X0"), std::string::npos);
  const auto& lines = w.Model().Decoder()->GetLines();
  EXPECT_EQ(int(lines.size()), table.GetCount()) << w.CompileCommands().ILText;
  EXPECT_EQ(table.GetEndOffset(), compiledEnd);

  // Two CAM charts of resolutions 5 and 9: 2 x (10 x 9 + 10) more steps.
  w.Project().CamCharts.push_back({"CAM Chart - 0", "", 5, nullptr});
  w.Project().CamCharts.push_back({"CAM Chart - 1", "", 9, nullptr});
  w.CompileCommands().ShowStepCount();
  // The largest resolution counts for every chart: 13 + 2 x 100 = 213. With each chart's own
  // resolution it would be 13 + 60 + 100 = 173.
  EXPECT_EQ(w.Status().Text(10), "213 Steps");
  // An open chart window: its resolution edit, not the record's copy.
  QWidget chartWindow;
  auto* resolution = new QLineEdit("20", &chartWindow);
  // The edit has to carry this object name, the only thing here that marks it as the chart's
  // resolution field.
  resolution->setObjectName("cxMaskEdit_Resolut");
  w.Project().CamCharts.front().ChartForm = &chartWindow;
  w.CompileCommands().ShowStepCount();
  // The edit's 20 replaces the 5 of the first record and is now the largest: 13 + 2 x (10 x 20 +
  // 10) = 433.
  EXPECT_EQ(w.Status().Text(10), "433 Steps");
  // chartWindow is local and is destroyed before the fixture's main window, so the record must let
  // go of it here.
  w.Project().CamCharts.front().ChartForm = nullptr;
}

}  // namespace

namespace {

class ProgramErrorChecks : public CompileCommands {
protected:
  // A compiled four-line program, monitoring on (as far as the window can
  // tell), and registers of a monitoring round.
  TEBarMDIDemoMainForm& StartMonitoring() {
    TEBarMDIDemoMainForm& w = Start();
    IL(w, FourLines);
    EXPECT_TRUE(w.CompileCommands().EncodeProgram());
    w.Thread().SetMonitoring(true);
    // Stands in for the monitoring data. False means the device was not read, and the value is
    // then left alone, which is a different case from reading 0. The map is looked up at each
    // call, so a test may fill it after StartMonitoring().
    w.CompileCommands().MonitorRegisters = [this](const std::string& device, uint16_t& value) {
      auto it = registers.find(device);
      if (it == registers.end()) return false;
      value = it->second;
      return true;
    };
    return w;
  }
  std::map<std::string, uint16_t> registers;
};

TEST_F(ProgramErrorChecks, ErrorCodeAndLineOfTheRunningProgram) {
  // Code words: O100 at 0-2, LD X0 at 3-5, OUT Y0 at 6-8, M102 at 9-11.
  struct Case {
    const char* what;
    const char* command;
    std::map<std::string, uint16_t> registers;
    const char* panel6;
    // Only the beginning of the entry is compared, so a case may leave out the action text.
    std::string entry;
    // Counted from 1; 0 stands for an entry that points to no line.
    int line;
  } cases[] = {
      {"O100",
       "dxBarLargeButton_ChkO100Err",
       {{"D1802", 0xC4FF}, {"D1803", 4}},
       "RUN",
       "Error at line (2), Code : C4FF Syntax error, Action : Check the instruction and its operands on this line",
       2},
      {"O100 watchdog",
       "dxBarLargeButton_ChkO100Err",
       {{"D1802", 0xC4FF}, {"D1803", 7}},
       "WDT ERR",
       "Error at line (3), Code : 1008 Watchdog timer error",
       3},
      {"O100 low voltage",
       "dxBarLargeButton_ChkO100Err",
       {{"D1802", 0xC4FF}},
       "LV",
       "Error at line (1), Code : 1009 Low voltage, Action : Check the power supply of the controller",
       1},
      {"Ox",
       "dxBarLargeButton_ChkOxErr",
       {{"D1857", 0xC401}, {"D1869", 10}, {"D1802", 0xC4FF}},
       "WDT",
       "Error at line (4), Code : C401 Program block structure error",
       4},
      // No error: QZ's code register holds 0, or monitoring did not read it
      // (it reads it only while QZ reports an error).
      {"O100, no error",
       "dxBarLargeButton_ChkO100Err",
       {{"D1802", 0}, {"D1803", 0}},
       "RUN",
       "No error: QZ reports no error code for O100",
       0},
      {"Ox, no error", "dxBarLargeButton_ChkOxErr", {{"D1857", 0}}, "", "No error: QZ reports no error code for Ox", 0},
      {"Ox, nothing read", "dxBarLargeButton_ChkOxErr", {}, "", "No error: QZ reports no error code for Ox", 0},
      {"Oy, no error", "dxBarLargeButton_ChkOyErr", {{"D1937", 0}}, "", "No error: QZ reports no error code for Oy", 0},
      {"Oy: no address register",
       "dxBarLargeButton_ChkOyErr",
       {{"D1937", 0xC4FF}, {"D1869", 7}},
       "LV",
       "Error at line (1), Code : C4FF",
       1},
  };
  for (const Case& c : cases) {
    TEBarMDIDemoMainForm& w = StartMonitoring();
    registers = c.registers;
    w.Status().SetText(6, c.panel6);
    w.ErrorListDock()->hide();
    Act(w, c.command)->trigger();
    ASSERT_EQ(Entries(w).size(), 1u) << c.what;
    EXPECT_EQ(Entries(w)[0].rfind(c.entry, 0), 0u) << c.what << ": " << Entries(w)[0];
    EXPECT_EQ(w.CompileCommands().ErrorLines, std::vector<int32_t>{c.line}) << c.what;
    // An entry without a line has 0 here, and the caret is then expected on the first line and not
    // at -1.
    EXPECT_EQ(CaretLine(w), std::max(0, c.line - 1)) << c.what;
    EXPECT_TRUE(w.ErrorListDock()->isVisible()) << c.what;
    EXPECT_TRUE(messages.empty()) << c.what;
    // Each case makes a window of its own, so this one is destroyed before the next is made.
    form.reset();
  }
}

TEST_F(ProgramErrorChecks, ClearAllErrorsQueuesTenWrites) {
  TEBarMDIDemoMainForm& w = StartMonitoring();
  Act(w, "dxBarLargeButton_ClrAllErr")->trigger();
  std::vector<std::string> writes;
  // Empties the queue until it gives null. Each popped record is the caller's to hand back to the
  // generator, and its fields are read before that.
  while (TCodeFormat* code = w.Queue().PopMonitorWrite()) {
    writes.push_back(std::to_string(code->Address) + ":" + std::to_string(code->FunctionCode) + ":" +
                     std::to_string(code->CountOrValue));
    w.Generator().ReleaseCodeFormat(code);
  }
  // Four D devices with function code 6 and six M devices with 5, all with value 0. The vectors
  // are compared whole, so the order of the writes counts too.
  std::vector<std::string> expected;
  for (const char* device : {"D1802", "D1857", "D1937", "D2017"})
    expected.push_back(std::to_string(*TDeviceInfo::GetDevAddress(device)) + ":6:0");
  for (const char* device : {"M1953", "M1793", "M1873", "M2033", "M1008", "M1009"})
    expected.push_back(std::to_string(*TDeviceInfo::GetDevAddress(device)) + ":5:0");
  EXPECT_EQ(writes, expected);
}

TEST_F(ProgramErrorChecks, NotMonitoring) {
  TEBarMDIDemoMainForm& w = Start();
  w.CompileCommands().ErrorList->AddEntry("kept", 1);
  for (const char* command : {"dxBarLargeButton_ChkO100Err", "dxBarLargeButton_ChkOxErr", "dxBarLargeButton_ChkOyErr",
                              "dxBarLargeButton_ClrAllErr"})
    Act(w, command)->trigger();
  // One refusal for each of the four commands; the entry put in before shows that a refused check
  // does not clear the list.
  EXPECT_EQ(messages, std::vector<std::string>(4, "Start Monitoring First!"));
  EXPECT_EQ(Entries(w), std::vector<std::string>{"kept"});
  // Called directly, past the command, so that the empty queue below covers this path as well.
  w.CompileCommands().errorClr();
  EXPECT_TRUE(w.Queue().IsMonitorWriteEmpty());
}

}  // namespace

TEST_F(CompileCommands, TheStepCountShowsOnlyWhileTheCodeMatchesThePrograms) {
  TEBarMDIDemoMainForm& w = Start();
  IL(w, FourLines);
  mwtest::BoxCloser boxes;
  Act(w, "dxBarButton_Compile")->trigger();
  ASSERT_EQ(w.Status().Text(10), "13 Steps");
  // Another project: no code of its own yet.
  std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                   std::ios::binary);
  // The example is copied into the test's own folder, so that nothing the program writes beside
  // the project lands in the source tree.
  const std::string path = dir.write("Project/Start Stop.pqz", std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  // Opening a project must blank the panel, or the 13 steps of the previous program would be shown
  // for this one.
  EXPECT_EQ(w.Status().Text(10), "");
  // Compiled from its ladder window: its own count.
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().GetLadderForm()));
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_FALSE(w.CompileCommands().CompileFailed);
  // Worked out from the code itself, at four digits a word, so the check still holds if the
  // example project changes.
  EXPECT_EQ(w.Status().Text(10).toStdString(), std::to_string(w.CompileCommands().CodeText.size() / 4) + " Steps");
}
