// The in-place operand and comment editors of the ladder window: what they
// open on, what Enter, Esc, focus loss and the arrow keys do, what a commit
// stores and how it is undone; and the word splitter of typed texts.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "codegenerator.h"
#include "devicewords.h"
#include "laddereditfixture.h"

namespace {

TEST(LadderInPlace, OperandBandStoresTheTypedOperand) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused, nothing changes
  } cases[] = {{"x7", "X7"}, {"", "???"}, {" m12 ", "M12"}, {"X1 X2", nullptr}};
  for (const Case& c : cases) {
    TEditFixture f;
    const std::string before = f.Text();
    f.Click(TEditFixture::Upper(f.In(0, 1)));
    ASSERT_TRUE(f.W().DevNameEdit->isVisible()) << c.typed;
    EXPECT_EQ(f.W().DevNameEdit->text(), "X0");
    EXPECT_EQ(f.W().EditorOpen(), 1);
    f.W().DevNameEdit->clear();
    f.Type(f.W().DevNameEdit, c.typed);
    QTest::keyClick(f.W().DevNameEdit, Qt::Key_Return);
    EXPECT_FALSE(f.W().DevNameEdit->isVisible());
    EXPECT_EQ(f.W().EditorOpen(), 0);
    if (!c.stored) {
      EXPECT_EQ(f.Text(), before);
      EXPECT_EQ(f.host.messages, std::vector<std::string>{"Invalid Input"});
      continue;
    }
    const std::string after = Replaced(before, "LD X0", std::string("LD ") + c.stored);
    EXPECT_EQ(f.Text(), after) << c.typed;
    EXPECT_EQ(f.W().Modified(), 1);
    // Enter stored it once: one Undo takes it back, and that is all.
    f.ExpectUndoRedo(before, after);
    f.W().Undo1Click();
    EXPECT_FALSE(f.L().unReDo.CanUndo());
  }
}

TEST(LadderInPlace, EscLeavesTheOperandAndFocusLossCommits) {
  TEditFixture f;
  const std::string before = f.Text();
  f.Click(TEditFixture::Upper(f.In(2, 0)));
  f.Type(f.W().DevNameEdit, "Y9");
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Escape);
  EXPECT_FALSE(f.W().DevNameEdit->isVisible());
  EXPECT_EQ(f.Text(), before);
  EXPECT_EQ(f.W().Modified(), 0);
  EXPECT_FALSE(f.L().unReDo.CanUndo());
  // A click elsewhere commits what was typed.
  f.Click(TEditFixture::Upper(f.In(2, 0)));
  f.W().DevNameEdit->setText("x5");
  f.Click(TEditFixture::Symbol(f.Out(2, 0)));
  EXPECT_EQ(f.Text(), Replaced(before, "LDI X6", "LDI X5"));
}

TEST(LadderInPlace, TheKeyboardGoesBetweenEditorAndLadder) {
  TEditFixture f;
  f.W().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.W()));
  const std::string before = f.Text();
  f.Click(TEditFixture::Upper(f.In(2, 0)));
  ASSERT_TRUE(f.W().DevNameEdit->hasFocus());
  // The text opens selected; Enter closes the editor and gives the keyboard
  // back, nothing else moves.
  EXPECT_EQ(f.W().DevNameEdit->selectedText(), "X6");
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_End);
  QTest::keyClicks(f.W().DevNameEdit, "1");
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Return);
  EXPECT_TRUE(f.W().hasFocus());
  EXPECT_EQ(f.CursorIndex(), 2);
  EXPECT_EQ(f.Text(), Replaced(before, "LDI X6", "LDI X61"));
  // The focus leaving the editor commits it.
  f.Click(TEditFixture::Upper(f.In(2, 0)));
  f.W().DevNameEdit->setText("X7");
  f.W().setFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(f.W().DevNameEdit->isVisible());
  EXPECT_EQ(f.Text(), Replaced(before, "LDI X6", "LDI X7"));
}

TEST(LadderInPlace, DeviceCommentBand) {
  TEditFixture f;
  f.Click(TEditFixture::Lower(f.In(0, 1)));
  ASSERT_TRUE(f.W().DevNameEdit->isVisible());
  EXPECT_EQ(f.W().DevNameEdit->text(), "Start button");
  EXPECT_EQ(f.W().GetCursorEditState(), 6);
  f.W().DevNameEdit->setText("Pump start");
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Return);
  EXPECT_EQ(f.comments.userComments["X0"], "Pump start");
  f.W().Undo1Click();
  EXPECT_EQ(f.comments.userComments["X0"], "Start button");
  f.W().Redo1Click();
  EXPECT_EQ(f.comments.userComments["X0"], "Pump start");

  // No device, no comment editor: an operand "???".
  f.Click(TEditFixture::Lower(f.In(3, 0)));
  EXPECT_FALSE(f.W().DevNameEdit->isVisible());
}

TEST(LadderInPlace, CommentMemo) {
  TEditFixture f;
  const std::string before = f.Text();
  TLDNetwork& first = f.Net(0);
  f.Click({first.position.x + 60, first.position.y + 5});
  ASSERT_TRUE(f.W().cxMemo_Comment->isVisible());
  EXPECT_EQ(f.W().cxMemo_Comment->toPlainText(), "Start the pump");
  EXPECT_EQ(f.W().GetCursorEditState(), 0);
  // Down goes to the network's first element, its operand editor open.
  QTest::keyClick(f.W().cxMemo_Comment, Qt::Key_Down);
  EXPECT_FALSE(f.W().cxMemo_Comment->isVisible());
  EXPECT_EQ(&*f.W().CursorNode(), &f.In(0, 1));
  ASSERT_TRUE(f.W().DevNameEdit->isVisible());
  EXPECT_EQ(f.W().DevNameEdit->text(), "X0");
  EXPECT_EQ(f.W().EditTarget, TEditTarget::Operand);
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Escape);
  EXPECT_EQ(f.Text(), before);

  // In a network without elements it lands on the start node, no editor.
  TLDNetwork& empty = f.Net(4);
  f.Click({empty.position.x + 60, empty.position.y + 5});
  QTest::keyClick(f.W().cxMemo_Comment, Qt::Key_Down);
  EXPECT_TRUE(f.W().CursorNode()->IsStartNode());
  EXPECT_FALSE(f.W().DevNameEdit->isVisible());

  // Typed lines become the comment when the memo closes.
  f.Click({empty.position.x + 60, empty.position.y + 5});
  f.W().cxMemo_Comment->clear();
  f.Type(f.W().cxMemo_Comment, "Valve");
  QTest::keyClick(f.W().cxMemo_Comment, Qt::Key_Return);
  f.Type(f.W().cxMemo_Comment, "open");
  f.W().HideEditors();
  const std::string after =
      Replaced(before, "NETCMD \r\n\r\nNETEND\r\nLD M5", "NETCMD \r\nValve\r\nopen\r\nNETEND\r\nLD M5");
  EXPECT_EQ(f.Text(), after);
  EXPECT_EQ(f.Net(4).commentLines, 2);
  f.ExpectUndoRedo(before, after);
}

TEST(LadderInPlace, BoxCells) {
  TEditFixture f;
  const std::string before = f.Text();
  TLDNode& compare = f.In(1, 0);  // AND> D0 K5
  TLDNode& move = f.Out(1, 0);    // MOV K1 D10
  // The instruction cell and a constant open no operand editor.
  for (TLDPoint p : {TEditFixture::CellUpper(compare, 0), TEditFixture::CellUpper(compare, 2),
                     TEditFixture::CellUpper(move, 0), TEditFixture::CellUpper(move, 1)}) {
    f.Click(p);
    EXPECT_FALSE(f.W().DevNameEdit->isVisible());
  }
  // Without monitored values a cell's operand is edited, in both box kinds.
  f.Click(TEditFixture::CellUpper(compare, 1));
  ASSERT_TRUE(f.W().DevNameEdit->isVisible());
  EXPECT_EQ(f.W().DevNameEdit->text(), "D0");
  f.W().DevNameEdit->setText("d7");
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Return);
  std::string after = Replaced(before, "AND> D0 K5", "AND> D7 K5");
  EXPECT_EQ(f.Text(), after);
  f.ExpectUndoRedo(before, after);
  f.Click(TEditFixture::CellUpper(f.Out(1, 0), 2));
  EXPECT_EQ(f.W().DevNameEdit->text(), "D10");
  f.W().DevNameEdit->setText("D11");
  f.W().HideEditors();
  EXPECT_EQ(f.Text(), Replaced(after, "MOV K1 D10", "MOV K1 D11"));

  // The instruction cell's comment band edits the box's own comment.
  f.Grab();
  f.Click(TEditFixture::CellLower(f.Out(1, 0), 0));
  ASSERT_TRUE(f.W().DevNameEdit->isVisible());
  f.W().DevNameEdit->setText("set up");
  f.W().HideEditors();
  EXPECT_NE(f.Text().find("MOV K1 D11 //SET UP"), std::string::npos) << f.Text();
}

TEST(LadderInPlace, ValuesGoToTheControllerByEnterOnly) {
  for (bool compare : {true, false}) {
    TEditFixture f;
    f.host.withValues = true;
    f.host.values.SetWord("D0", 123);
    f.host.values.SetWord("D10", 9);
    const std::string before = f.Text();
    const TLDPoint cell = compare ? TEditFixture::CellUpper(f.In(1, 0), 1) : TEditFixture::CellUpper(f.Out(1, 0), 2);
    f.Click(cell);
    ASSERT_TRUE(f.W().DevNameEdit->isVisible());
    EXPECT_EQ(f.W().DevNameEdit->text(), compare ? "123" : "9");
    EXPECT_EQ(f.W().EditTarget, TEditTarget::CellValue);
    // Focus loss discards the value.
    f.W().DevNameEdit->setText("77");
    f.Click(TEditFixture::Symbol(f.In(0, 0)));
    EXPECT_EQ(f.host.queue.PopMonitorWrite(), nullptr);
    // Enter writes it; the program does not change.
    f.Click(cell);
    f.W().DevNameEdit->setText("77");
    QTest::keyClick(f.W().DevNameEdit, Qt::Key_Return);
    TCodeFormat* request = f.host.queue.PopMonitorWrite();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->FunctionCode, 6);
    EXPECT_EQ(request->CountOrValue, 77);
    f.host.generator.ReleaseCodeFormat(request);
    EXPECT_EQ(f.Text(), before);
    EXPECT_FALSE(f.W().DevNameEdit->isVisible());
  }
}

TEST(LadderInPlace, ArrowsInTheEditorMoveTheCursor) {
  TEditFixture f;
  // Down with the operand open goes to the element below, its operand open.
  f.Click(TEditFixture::Upper(f.In(0, 1)));
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Down);
  EXPECT_EQ(&*f.W().CursorNode(), &f.In(0, 2));
  ASSERT_TRUE(f.W().DevNameEdit->isVisible());
  EXPECT_EQ(f.W().DevNameEdit->text(), "X1");
  // Up with the device comment open goes up with it.
  f.W().HideEditors();
  f.Click(TEditFixture::Lower(f.In(0, 2)));
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Up);
  EXPECT_EQ(&*f.W().CursorNode(), &f.In(0, 1));
  EXPECT_EQ(f.W().DevNameEdit->text(), "Start button");
  // Up with the operand open closes the editor.
  f.W().HideEditors();
  f.Click(TEditFixture::Upper(f.In(0, 2)));
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Up);
  EXPECT_EQ(&*f.W().CursorNode(), &f.In(0, 1));
  EXPECT_FALSE(f.W().DevNameEdit->isVisible());
}

TEST(LadderInPlace, ParseDeviceName) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"  ld   x0  ", {"LD", "X0"}}, {"   ", {}}, {"mov\tk1\nd0", {"MOV", "K1", "D0"}}, {"a\rb c", {"A\rB", "C"}}};
  for (const Case& c : cases) {
    std::vector<std::string> words{"kept"};
    ParseDeviceName(c.text, words);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(words, expected) << c.text;
  }
}

}  // namespace
