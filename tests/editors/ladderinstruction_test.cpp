// Instruction lines made ladder elements: the element a line stands for,
// where the new-instruction dialog and the instruction wizard put it, the
// dialog's checks, and the compiler's check that leaves the last
// compilation alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "arvaneencode.h"
#include "cmdinputform.h"
#include "errorsink.h"
#include "instructionelement.h"
#include "ladder.h"
#include "laddereditfixture.h"

namespace {

// Follows an instruction line from its text to its place in the ladder. BuildInstructionElement
// turns the line into an element with an insert code, and PlaceInstruction uses that code, the
// cursor and the insert mode to insert, replace or refuse. InsertInstruction does the same for a
// wizard's line, and the dialog checks the typed line before placing it. The fixtures build on
// each other: the place fixture moves the cursor and reads back operands, and the dialog fixture
// adds the encoder and the dialog. The last test covers the encoder's check by itself.
std::vector<std::string> Cells(const TLDNode& box) {
  std::vector<std::string> out;
  // The first node of the row is not an operand cell and is skipped, so MOV K1 D0 gives three
  // strings. An element without a row gives an empty list, which then fails the comparison instead
  // of crashing.
  if (const TLDLink* row = box.Link(0))
    for (auto it = std::next(row->begin()); it != row->end(); ++it) out.push_back(it->operand);
  return out;
}

// LD and AND forms go left, or right when "after" is set, and OR forms go parallel either way.
// Outputs go above, or with "after" get the parallel code, which for them means below.
TEST(InstructionElement, FirstWordChoosesElementAndPlace) {
  using V = std::vector<std::string>;
  // The first five values index the types array in the default branch below, so their order must
  // match it: Coil is 4 and picks the fifth entry. Compare, Box and Blank have their own cases and
  // must stay behind them.
  enum Kind { Plain, NC, Rising, Falling, Coil, Compare, Box, Blank };
  struct Case {
    const char* line;
    bool after;
    Kind kind;
    int code;
    V operands;  // the operand, or the cells of a box
  } cases[] = {
      {"LD X0", false, Plain, InsertLeft, {"X0"}},
      {"ld x0", true, Plain, InsertRight, {"X0"}},
      {"LDI X1", false, NC, InsertLeft, {"X1"}},
      {"LDP X1", false, Rising, InsertLeft, {"X1"}},
      {"LDF X1", false, Falling, InsertLeft, {"X1"}},
      {"ANI X2", true, NC, InsertRight, {"X2"}},
      {"AND X3", false, Plain, InsertLeft, {"X3"}},
      {"ANDP X3", false, Rising, InsertLeft, {"X3"}},
      {"OR X1", true, Plain, InsertParallel, {"X1"}},
      {"ORF X1", false, Falling, InsertParallel, {"X1"}},
      {"OUT Y0", false, Coil, InsertAbove, {"Y0"}},
      {"OUT Y0", true, Coil, InsertParallel, {"Y0"}},
      {"LD= D0 K5", false, Compare, InsertLeft, {"LD=", "D0", "K5"}},
      {"DAND> D0 D2", false, Compare, InsertLeft, {"DAND>", "D0", "D2"}},
      {"OR<> D0 D2", false, Compare, InsertParallel, {"OR<>", "D0", "D2"}},
      {"MOV K1 D0", false, Box, InsertAbove, {"MOV", "K1", "D0"}},
      {"WAND D0 D1 D2", true, Box, InsertParallel, {"WAND", "D0", "D1", "D2"}},
      {"ANB", false, Box, InsertAbove, {"ANB"}},
      {"LDX", false, Blank, InsertLeft, {"???"}},
      {"ORB", false, Blank, InsertParallel, {"???"}},
      // Missing operands are never read past the words there are.
      {"LD", false, Plain, InsertLeft, {"???"}},
      {"LD>", false, Compare, InsertLeft, {"LD>", "???", "???"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TInstructionElement made;
    ASSERT_TRUE(BuildInstructionElement(c.line, c.after, true, made));
    const TLDNode& e = made.element;
    EXPECT_EQ(made.insertCode, c.code);
    switch (c.kind) {
      case Compare:
        EXPECT_TRUE(e.IsInputApi());
        EXPECT_EQ(Cells(e), c.operands);
        break;
      case Box:
        EXPECT_TRUE(e.IsOutputApi());
        EXPECT_EQ(Cells(e), c.operands);
        break;
      case Blank:
        // LDX and ORB begin like input instructions but are neither contacts nor comparisons. They
        // still give an element, with the placeholder operand and no cells.
        EXPECT_EQ(e.type, CellType::LinkHeader);
        EXPECT_FALSE(e.IsInputApi() || e.IsOutputApi());
        EXPECT_EQ(e.operand, "???");
        break;
      default: {
        const uint8_t types[] = {CellType::Contact, CellType::ContactNC, CellType::ContactRising,
                                 CellType::ContactFalling, CellType::Coil};
        EXPECT_EQ(e.type, types[c.kind]);
        EXPECT_EQ(e.operand, c.operands.front());
        EXPECT_TRUE(made.hasDevice);
        break;
      }
    }
  }
  TInstructionElement none;
  // A line of blanks has no first word to choose by, so no element is made and the result is
  // false.
  EXPECT_FALSE(BuildInstructionElement("   ", false, false, none));
}

// A window on X0 AND X1 with the coils Y0 and Y1, and an empty network.
class TPlaceFixture : public TEditFixture {
public:
  // Each NETCMD, comment and NETEND group closes a network. The second group follows the first
  // directly, so network 1 has no elements.
  TPlaceFixture()
      : TEditFixture({"LD X0", "AND X1", "OUT Y0", "OUT Y1", "NETCMD ", "", "NETEND", "NETCMD ", "", "NETEND"}) {}

  // The cursor on the element with this operand (network 0), or on a start node.
  void CursorOn(const std::string& operand, int network = 0) {
    W().SetCursorNetwork(L().NetworkAt(network));
    // A range left active would make a later replace illegal, so it is dropped along with the
    // move.
    W().SelectionActive() = 0;
    if (operand.empty()) return;
    std::vector<nodeItrType> all;
    Net(network).CollectNodeIters(all);
    for (auto o = Net(network).output.begin(); o != Net(network).output.end(); ++o) all.push_back(o);
    // The loop does not stop at a match, so with equal operands the last one collected wins, and
    // an output wins over an input because outputs are added last.
    for (nodeItrType e : all)
      if (e->operand == operand) W().CursorNode() = e;
    // ASSERT_EQ returns from this helper only; the calling test goes on with the cursor where it
    // was.
    ASSERT_EQ(W().CursorNode()->operand, operand);
  }
  // The two flags act at different stages: "after" is settled while the element is built and
  // becomes part of its insert code, while editCurrent is passed to the window and asks for the
  // cursor element to be replaced.
  TForm_Ladder::TPlaceResult Place(const std::string& line, bool editCurrent, bool after = false) {
    TInstructionElement made;
    EXPECT_TRUE(BuildInstructionElement(line, after, false, made));
    return W().PlaceInstruction(made, editCurrent);
  }
  // The input elements from left to right (the visiting order runs from the
  // junction leftward).
  std::vector<TLDNode*> Visual(int network = 0) {
    std::vector<TLDNode*> nodes, out;
    Net(network).CollectNodes(nodes);
    // Walking backwards turns the junction-first order into left to right. Blocks, link headers
    // and line fillers only carry structure and would shift the indices the tests use. The
    // pointers refer to live nodes, so they are fetched again after each edit.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
      if (!(*it)->IsMacroBlock() && !(*it)->IsLinkHeader() && !(*it)->IsLineFiller()) out.push_back(*it);
    return out;
  }
  std::vector<std::string> Inputs(int network = 0) {
    std::vector<std::string> out;
    for (TLDNode* e : Visual(network)) out.push_back(e->operand);
    return out;
  }
  std::vector<std::string> Outputs(int network = 0) {
    std::vector<std::string> out;
    for (const TLDNode& o : Net(network).output) out.push_back(o.operand);
    return out;
  }
};

TEST(PlaceInstruction, InsertsBesideOrReplacesTheCursorElement) {
  using V = std::vector<std::string>;
  TPlaceFixture f;
  const std::string before = f.Text();
  f.CursorOn("X1");
  f.Place("LD X5", false);
  EXPECT_EQ(f.Inputs(), (V{"X0", "X5", "X1"}));
  EXPECT_EQ(f.W().CursorNode()->operand, "X5");
  f.ExpectUndoRedo(before, f.Text());
  // ExpectUndoRedo ends with the change redone, so one more undo is needed to start the next case
  // from the original program.
  f.W().Undo1Click();

  f.CursorOn("X1");
  f.Place("LDI X5", false, true);  // "Insert After"
  EXPECT_EQ(f.Inputs(), (V{"X0", "X1", "X5"}));
  EXPECT_EQ(f.Visual()[2]->type, CellType::ContactNC);
  f.W().Undo1Click();

  // Opened to change the element: the contact is replaced.
  f.CursorOn("X1");
  f.Place("LDP X6", true);
  EXPECT_EQ(f.Inputs(), (V{"X0", "X6"}));
  EXPECT_EQ(f.W().CursorNode()->type, CellType::ContactRising);
  f.W().Undo1Click();
  // In overwrite mode too.
  f.W().InsertMode = 0;
  f.CursorOn("X1");
  f.Place("LD X6", false);
  EXPECT_EQ(f.Inputs(), (V{"X0", "X6"}));
  f.W().Undo1Click();
  EXPECT_EQ(f.Text(), before);
  // Undoing every change restores the text but does not clear the modified mark or make the
  // compiled code current again.
  EXPECT_TRUE(f.W().IsModified());
  EXPECT_FALSE(f.host.codeIsCurrent);
}

TEST(PlaceInstruction, OrGoesInParallelOrInSeriesInAnEmptyNetwork) {
  TPlaceFixture f;
  f.CursorOn("X1");
  f.Place("OR X5", false, true);
  EXPECT_NE(f.Text().find("OR X5"), std::string::npos);
  f.CursorOn("", 1);
  f.Place("OR X7", false);
  EXPECT_EQ(f.Inputs(1), std::vector<std::string>{"X7"});
  // With no element to be parallel to, the contact goes in series and is written without an OR.
  EXPECT_EQ(f.Text().find("OR X7"), std::string::npos);
}

TEST(PlaceInstruction, CoilsGoAboveBelowOrAfterTheOutputs) {
  using V = std::vector<std::string>;
  TPlaceFixture f;
  f.CursorOn("Y1");
  f.Place("OUT Y5", false);
  EXPECT_EQ(f.Outputs(), (V{"Y0", "Y5", "Y1"}));
  f.W().Undo1Click();
  f.CursorOn("Y0");
  f.Place("OUT Y5", false, true);
  // Below Y0 and above Y1 are the same place, so this order matches the one from the first insert.
  EXPECT_EQ(f.Outputs(), (V{"Y0", "Y5", "Y1"}));
  f.W().Undo1Click();
  // From the start node or the input side: appended.
  f.CursorOn("");
  f.Place("OUT Y6", false, true);
  f.CursorOn("X0");
  // editCurrent is set, but an output box cannot take the place of the contact X0, so it is
  // appended like the coil before it. These two inserts are not undone, which is why the box is
  // output 3.
  f.Place("MOV K1 D0", true);
  EXPECT_EQ(f.Outputs(), (V{"Y0", "Y1", "Y6", "???"}));
  EXPECT_TRUE(f.Out(0, 3).IsOutputApi());
  // Opened on a coil to change it: replaced.
  f.CursorOn("Y1");
  f.Place("OUT M3", true);
  EXPECT_EQ(f.Outputs(), (V{"Y0", "M3", "Y6", "???"}));
}

TEST(PlaceInstruction, ReplaceOverARangeIsIllegalAndTheLimitIsKept) {
  TPlaceFixture f;
  const std::string before = f.Text();
  f.W().InsertMode = 0;
  f.CursorOn("X0");
  f.W().SelectionActive() = 1;
  // An active range has no single element to replace, so the request is turned down before
  // anything is recorded. That is why neither the text nor the undo list changes.
  EXPECT_EQ(f.Place("LD X5", true), TForm_Ladder::TPlaceResult::Illegal);
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Illegal operation!!"});
  EXPECT_EQ(f.Text(), before);
  // Refused: no Modified mark, nothing to undo.
  EXPECT_FALSE(f.W().IsModified());
  EXPECT_FALSE(f.W().ladder->unReDo.CanUndo());
}

TEST(PlaceInstruction, BeyondTheElementLimitIsUndone) {
  // 256 contacts and the start node fill a network; one more is undone.
  std::vector<std::string> lines{"LD X0"};
  for (int i = 0; i < 255; ++i) lines.push_back("AND X1");
  for (const char* l : {"OUT Y0", "NETCMD ", "", "NETEND"}) lines.push_back(l);
  TEditFixture g(lines);
  const std::string full = g.Text();
  g.W().SetCursorNetwork(g.L().NetworkAt(0));
  TInstructionElement made;
  BuildInstructionElement("LD X9", false, false, made);
  // The window reports the overflow both as a result and as a message. The text must equal the
  // full network again, with no trace of the refused contact.
  EXPECT_EQ(g.W().PlaceInstruction(made, false), TForm_Ladder::TPlaceResult::OutOfRange);
  EXPECT_EQ(g.host.messages, std::vector<std::string>{"Out of Range"});
  EXPECT_EQ(g.Text(), full);
}

TEST(InsertInstruction, WizardLineReplacesOrIsInserted) {
  using V = std::vector<std::string>;
  TPlaceFixture f;
  f.W().InsertMode = 0;
  f.CursorOn("X0");
  f.W().InsertInstruction("LDP X1");
  // The LDP line replaced X0, so two contacts named X1 remain. The check on the first one's type
  // shows that the left contact was the one replaced.
  EXPECT_EQ(f.Inputs(), (V{"X1", "X1"}));
  EXPECT_EQ(f.Visual()[0]->type, CellType::ContactRising);
  const std::string replaced = f.Text();
  f.CursorOn("X1");
  f.W().InsertInstruction("OUT Y0");
  // In overwrite mode a coil cannot replace a contact, so the line is refused with a message and
  // the program stays as it was.
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Position Error!!"});
  EXPECT_EQ(f.Text(), replaced);

  // On the start node: the rightmost input, an appended box of one cell per word.
  f.CursorOn("");
  f.W().InsertInstruction("LD X7");
  EXPECT_EQ(f.Inputs().back(), "X7");
  f.CursorOn("");
  f.W().InsertInstruction("MOV K1 D0");
  // The start node is not replaced even in overwrite mode. Y0 and Y1 keep places 0 and 1, and the
  // box is added as output 2.
  EXPECT_EQ(Cells(f.Out(0, 2)), (V{"MOV", "K1", "D0"}));
  // An input line in insert mode with the cursor on a coil: in series at the junction.
  f.W().InsertMode = 1;
  f.CursorOn("Y1");
  f.W().InsertInstruction("ANI X2");
  EXPECT_EQ(f.Inputs().back(), "X2");

  const std::string before = f.Text();
  // With editing switched off the line is ignored, whatever the cursor and the insert mode would
  // allow.
  f.W().EditEnabled() = 0;
  f.W().InsertInstruction("LD X9");
  EXPECT_EQ(f.Text(), before);
}

TEST(InsertInstruction, WizardCommandIsRefusedInInsertMode) {
  TPlaceFixture f;
  f.host.wizardResult = "LDF X4";
  f.CursorOn("X1");
  f.W().InsertMode = 1;
  f.W().InstructionWizardCommand();
  EXPECT_EQ(f.host.messages,
            std::vector<std::string>{"Illegal operation!!\n\nPlease press Insert key to enter OVR Mode!!"});
  // The refusal comes before the wizard opens, so the host has recorded no input line.
  EXPECT_TRUE(f.host.wizardInputs.empty());
  f.W().InsertMode = 0;
  f.W().InstructionWizardCommand();
  // The wizard starts from a line made from the cursor element alone: X1 stands in series in the
  // program and is still offered as LD, not AND.
  EXPECT_EQ(f.host.wizardInputs, std::vector<std::string>{"LD X1"});
  EXPECT_EQ(f.Visual()[1]->operand, "X4");
  EXPECT_EQ(f.Visual()[1]->type, CellType::ContactFalling);
  // A cancelled wizard changes nothing.
  const std::string before = f.Text();
  // An empty result is how the fake host reports a cancelled wizard.
  f.host.wizardResult.clear();
  f.W().InstructionWizardCommand();
  EXPECT_EQ(f.Text(), before);
}

// ---------------------------------------------------------------- the dialog

class TDialogFixture : public TPlaceFixture {
public:
  TArvaneEncode encoder;
  // The dialog is fetched, not created or deleted here, so the constructor sets the fields these
  // tests depend on and the destructor hides it again.
  TForm_CmdInput* dialog = Form_CmdInput();
  TDialogFixture() {
    host.encoder = &encoder;
    dialog->Ladder = &W();
    dialog->cxCheckBox_ApplyCmt->setChecked(false);
    dialog->cxCheckBox_Direction->setChecked(true);
    dialog->cxTextEdit_Cmt->clear();
    dialog->EditCurrent = 0;
    // -1 is neither Accepted nor Rejected, so a result the dialog never set cannot pass for
    // either.
    dialog->setResult(-1);
  }
  ~TDialogFixture() { dialog->hide(); }
  void Type(const std::string& line) {
    dialog->show();
    dialog->cxTextEdit_Cmd->setText(QString::fromStdString(line));
  }
};

TEST(CmdInputDialog, RefusedLineKeepsTheDialogOpen) {
  TDialogFixture f;
  const std::string before = f.Text();
  f.CursorOn("X1");
  f.Type("QQQ X0");
  // The encoder does not know QQQ. The dialog stays open with the typed text, so the user can
  // correct the line instead of typing it again.
  QTest::mouseClick(f.dialog->cxButton_Ok, Qt::LeftButton);
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Input Error!!"});
  EXPECT_TRUE(f.dialog->isVisible());
  EXPECT_EQ(f.dialog->cxTextEdit_Cmd->text(), "QQQ X0");
  EXPECT_EQ(f.Text(), before);

  // Lower case is taken; Enter is OK.
  f.dialog->cxTextEdit_Cmd->setText("ld x5");
  QTest::keyClick(f.dialog->cxTextEdit_Cmd, Qt::Key_Return);
  EXPECT_FALSE(f.dialog->isVisible());
  EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
  // The direction box is ticked by the fixture, which means "after", so X5 lands to the right of
  // X1.
  EXPECT_EQ(f.Inputs(), (std::vector<std::string>{"X0", "X1", "X5"}));
}

TEST(CmdInputDialog, BlankOrLoneWordsCancel) {
  TDialogFixture f;
  // Without an encoder no line can be refused by the compiler, so these rejections come from the
  // dialog's own look at the words.
  f.host.encoder = nullptr;
  const std::string before = f.Text();
  for (const char* line : {"   ", "LD", "and", "ORP"}) {
    f.Type(line);
    QTest::mouseClick(f.dialog->cxButton_Ok, Qt::LeftButton);
    EXPECT_EQ(f.dialog->result(), QDialog::Rejected) << line;
  }
  EXPECT_EQ(f.Text(), before);
  // Esc cancels.
  f.Type("LD X3");
  QTest::keyClick(f.dialog->cxTextEdit_Cmd, Qt::Key_Escape);
  EXPECT_EQ(f.dialog->result(), QDialog::Rejected);
  EXPECT_EQ(f.Text(), before);
}

TEST(CmdInputDialog, CommentGoesToTheDeviceOrTheBox) {
  TDialogFixture f;
  EXPECT_FALSE(f.dialog->cxTextEdit_Cmt->isEnabled());
  f.dialog->cxCheckBox_ApplyCmt->setChecked(true);
  EXPECT_TRUE(f.dialog->cxTextEdit_Cmt->isEnabled());
  f.CursorOn("");
  f.Type("OUT Y7");
  f.dialog->cxTextEdit_Cmt->setText("Motor");
  QTest::mouseClick(f.dialog->cxButton_Ok, Qt::LeftButton);
  // For a coil the comment is stored under the device name, so it belongs to Y7 and not to this
  // one element. It is an undo step of its own, separate from the insert.
  EXPECT_EQ(f.comments.userComments["Y7"], "Motor");
  // Undo takes the element back, then the comment.
  f.W().Undo1Click();
  f.W().Undo1Click();
  // A missing entry and an empty one both count as no comment. The count is taken first because
  // operator[] would add the entry.
  EXPECT_EQ(f.comments.userComments.count("Y7") ? f.comments.userComments["Y7"] : "", "");

  f.dialog->cxCheckBox_ApplyCmt->setChecked(false);
  f.CursorOn("X1");
  f.Type("LD= D0 K5");
  f.dialog->cxTextEdit_Cmt->setText("level");
  QTest::mouseClick(f.dialog->cxButton_Ok, Qt::LeftButton);
  ASSERT_TRUE(f.W().CursorNode()->IsInputApi());
  // A box keeps the comment on its own node, and does so even with the apply box unticked.
  EXPECT_EQ(f.W().CursorNode()->comment, "level");
  EXPECT_EQ(Cells(*f.W().CursorNode()), (std::vector<std::string>{"LD=", "D0", "K5"}));
}

// ---------------------------------------------------------------- the compiler's check

struct TRecordingSink : TErrorSink {
  // Both kinds of report add to one counter, so a single zero check covers coded errors and text
  // errors.
  int errors = 0;
  void AddError(uint16_t, int32_t) override { ++errors; }
  void AddErrorText(const std::string&, const std::vector<std::string>&, int32_t) override { ++errors; }
};

TEST(CheckText, LeavesTheLastCompilationAlone) {
  TArvaneEncode encoder;
  TRecordingSink sink;
  encoder.SetErrorSink(&sink);
  // The two calls have opposite results: Encode returns false when it succeeds, while CheckText
  // returns true for a good line.
  ASSERT_FALSE(encoder.Encode("O100;LD X0;OUT Y0;M102;"));
  const std::string code = encoder.GetCode();
  const int entries = encoder.GetLineNoTable().GetCount();
  const auto tags = encoder.GetProgStartTags();
  // Without entries from the first compilation, the comparison of counts at the end would prove
  // nothing.
  ASSERT_GT(entries, 0);

  EXPECT_FALSE(encoder.CheckText("QQQ X0;"));
  EXPECT_TRUE(encoder.CheckText("LD X1;"));
  // The bad line was detected without a report to the sink, and the sink set before is still in
  // place afterwards.
  EXPECT_EQ(sink.errors, 0);
  EXPECT_EQ(encoder.GetErrorSink(), &sink);
  EXPECT_EQ(encoder.GetCode(), code);
  EXPECT_EQ(encoder.GetLineNoTable().GetCount(), entries);
  EXPECT_EQ(encoder.GetProgStartTags(), tags);
}

}  // namespace
