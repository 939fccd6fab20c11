// The ladder window's insert commands and insert-tool clicks: where each
// element goes, the cursor on it, one undo step each, the element limit, and
// networks inserted before or after the selection.
#include <gtest/gtest.h>

#include "laddereditfixture.h"

namespace {

using C = TLadderInsertCommand;

// Network 3 of the fixture: a normally-closed contact and a coil.
const std::string Net3 = "LDI X6\r\nOUT Y2\r\n";

TEST(LadderInserts, EveryCommand) {
  struct Case {
    C command;
    char at;  // cursor on 'i' the contact, 'o' the coil, 's' the start node
    std::string result;
  } cases[] = {
      {C::LD, 'i', "LD ???\r\nANI X6\r\nOUT Y2\r\n"},
      {C::LDI, 'i', "LDI ???\r\nANI X6\r\nOUT Y2\r\n"},
      {C::LDP, 'i', "LDP ???\r\nANI X6\r\nOUT Y2\r\n"},
      {C::LDF, 'i', "LDF ???\r\nANI X6\r\nOUT Y2\r\n"},
      {C::LDE, 'i', "LDIAPI ???   \r\nANI X6\r\nOUT Y2\r\n"},
      {C::LDOR, 'i', "LDI X6\r\nOR ???\r\nOUT Y2\r\n"},
      {C::LDIOR, 'i', "LDI X6\r\nORI ???\r\nOUT Y2\r\n"},
      {C::LDPOR, 'i', "LDI X6\r\nORP ???\r\nOUT Y2\r\n"},
      {C::LDFOR, 'i', "LDI X6\r\nORF ???\r\nOUT Y2\r\n"},
      {C::LDEOR, 'i', "LDI X6\r\nORIAPI ???   \r\nOUT Y2\r\n"},
      // An input element with the cursor on an output goes next to the junction.
      {C::LD, 'o', "LDI X6\r\nAND ???\r\nOUT Y2\r\n"},
      // An output with the cursor on an input goes below the last output,
      // with the cursor on an output above it.
      {C::OUT, 'i', "LDI X6\r\nOUT Y2\r\nOUT ???\r\n"},
      {C::OUT, 'o', "LDI X6\r\nOUT ???\r\nOUT Y2\r\n"},
      {C::APP, 'o', "LDI X6\r\n???   \r\nOUT Y2\r\n"},
  };
  for (const Case& c : cases) {
    TEditFixture f;
    const std::string before = f.Text();
    if (c.at == 's')
      f.Click(TEditFixture::Symbol(f.Start(2)));
    else
      f.Click(TEditFixture::Symbol(c.at == 'i' ? f.In(2, 0) : f.Out(2, 0)));
    f.W().InsertLadderElement(c.command);
    const std::string after = Replaced(before, Net3, c.result);
    EXPECT_EQ(f.Text(), after) << int(c.command);
    // The cursor is on the new element.
    EXPECT_EQ(
        f.W().CursorNode()->operand == "???" || f.W().CursorNode()->IsInputApi() || f.W().CursorNode()->IsOutputApi(),
        true)
        << int(c.command);
    EXPECT_FALSE(f.W().CursorNode()->GetProperty(CellProp::InputCursorMark));
    f.ExpectUndoRedo(before, after);
  }
  // A parallel contact on a network without elements goes in series.
  TEditFixture f;
  f.Click(TEditFixture::Symbol(f.Start(4)));
  f.W().InsertLDOR();
  EXPECT_EQ(f.Net(4).ElementCount(), 2);
  EXPECT_NE(f.Text().find("LD ???\r\nNETCMD \r\n\r\nNETEND\r\nLD M5"), std::string::npos);
}

TEST(LadderInserts, Networks) {
  TEditFixture f(FixtureProgram());
  const std::string before = f.Text();
  f.W().selectedNetworks = {f.L().NetworkAt(1), f.L().NetworkAt(4)};
  f.W().InsertNetworkBefore();
  EXPECT_EQ(f.L().NetworkCount(), 7);
  EXPECT_EQ(f.Selected(), std::vector<int>{1});
  EXPECT_EQ(f.CursorIndex(), 1);
  EXPECT_TRUE(f.Net(1).input.size() == 1 && f.Net(1).output.empty());
  EXPECT_EQ(f.Net(2).input.size(), 4u);
  const std::string after = f.Text();
  f.ExpectUndoRedo(before, after);
  f.W().selectedNetworks = {f.L().NetworkAt(3), f.L().NetworkAt(0)};
  f.W().InsertNetworkAfter();
  EXPECT_EQ(f.L().NetworkCount(), 8);
  EXPECT_EQ(f.CursorIndex(), 4);
  EXPECT_EQ(f.Selected(), std::vector<int>{4});
  f.ExpectUndoRedo(after, f.Text());
}

TEST(LadderInserts, ElementLimit) {
  // 255 contacts: with the start node 256 elements.
  std::vector<std::string> lines{"LD X0"};
  for (int i = 1; i < 255; ++i) lines.push_back("AND X1");
  for (const char* l : {"OUT Y0", "NETCMD ", "", "NETEND"}) lines.push_back(l);
  TEditFixture f(lines);
  f.Click(TEditFixture::Symbol(f.Start(0)));
  f.W().InsertLD(true);
  EXPECT_EQ(f.Net(0).ElementCount(), 257);
  EXPECT_TRUE(f.host.messages.empty());
  const std::string accepted = f.Text();
  f.Click(TEditFixture::Symbol(f.Start(0)));
  f.W().InsertLDP(true);
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Out of Range"});
  EXPECT_EQ(f.Text(), accepted);
  EXPECT_EQ(f.Net(0).ElementCount(), 257);
  // A parallel insert is not limited: the series and the new contact go
  // into a new block.
  f.W().InsertLDOR();
  EXPECT_EQ(f.Net(0).ElementCount(), 259);
}

TEST(LadderInserts, ToolClicksInsertByThePointerShape) {
  struct Case {
    TInsertTool tool;
    char at;     // 'i' the contact of network 3, 'o' its coil, 'j' its start node
    int dx, dy;  // from the element's top-left
    int shape;
    std::string result;
  } cases[] = {
      {TInsertTool::Contact, 'i', 30, 20, 13, "LD ???\r\nANI X6\r\nOUT Y2\r\n"},
      {TInsertTool::Contact, 'i', 40, 20, 14, "LDI X6\r\nAND ???\r\nOUT Y2\r\n"},
      {TInsertTool::Contact, 'i', 35, 40, 6, "LDI X6\r\nOR ???\r\nOUT Y2\r\n"},
      {TInsertTool::ContactNC, 'i', 5, 3, 15, "LDI ???\r\nANI X6\r\nOUT Y2\r\n"},
      {TInsertTool::ContactRising, 'i', 60, 5, 18, "LDI X6\r\nANDP ???\r\nOUT Y2\r\n"},
      {TInsertTool::ContactFalling, 'i', 35, 40, 9, "LDI X6\r\nORF ???\r\nOUT Y2\r\n"},
      {TInsertTool::Compare, 'i', 30, 20, 21, "LDIAPI ???   \r\nANI X6\r\nOUT Y2\r\n"},
      {TInsertTool::Output, 'o', 35, 20, 25, "LDI X6\r\nOUT ???\r\nOUT Y2\r\n"},
      {TInsertTool::Output, 'o', 35, 30, 26, "LDI X6\r\nOUT Y2\r\nOUT ???\r\n"},
      {TInsertTool::Application, 'o', 35, 30, 24, "LDI X6\r\nOUT Y2\r\n???   \r\n"},
      {TInsertTool::Application, 'j', 35, 10, 23, "LDI X6\r\nOUT Y2\r\n???   \r\n"},
      // Contacts over an output, outputs over an input: the arrow, nothing.
      {TInsertTool::Contact, 'o', 35, 20, TForm_Ladder::ArrowShape, "LDI X6\r\nOUT Y2\r\n"},
      {TInsertTool::Output, 'i', 35, 20, TForm_Ladder::ArrowShape, "LDI X6\r\nOUT Y2\r\n"},
  };
  for (const Case& c : cases) {
    TEditFixture f;
    const std::string before = f.Text();
    f.host.tool = c.tool;
    TLDNode& e = c.at == 'i' ? f.In(2, 0) : c.at == 'o' ? f.Out(2, 0) : f.Start(2);
    const TLDPoint p{e.topLeft.x + c.dx, e.topLeft.y + c.dy};
    f.Move(p);
    EXPECT_EQ(f.W().CursorShape, c.shape) << c.shape;
    f.Click(p);
    EXPECT_EQ(f.Text(), Replaced(before, Net3, c.result)) << c.shape;
    // A click with a tool opens no editor, and editing is enabled again after it.
    EXPECT_FALSE(f.W().operandEditor.visible) << c.shape;
    EXPECT_EQ(f.W().EditEnabled(), 1);
  }
}

TEST(LadderInserts, ToolClickAtAFramedRange) {
  TEditFixture f;
  const std::string before = f.Text();
  // The range ANDP M5 .. ANI M5 framed with Shift+Left.
  f.Click(TEditFixture::Symbol(f.In(5, 0)));
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(f.W().SelectionActive(), 1);
  const TLDRect frame = f.W().CursorFrameRect();
  f.host.tool = TInsertTool::Contact;
  const TLDPoint p{frame.left + 3, frame.top + 3};
  f.Move(p);
  EXPECT_EQ(f.W().CursorShape, 13);
  f.Click(p);
  const std::string after =
      Replaced(before, "LD M5\r\nANI M5\r\nANDP M5\r\n", "LD M5\r\nAND ???\r\nANI M5\r\nANDP M5\r\n");
  EXPECT_EQ(f.Text(), after);
  EXPECT_EQ(f.W().SelectionActive(), 0);
  EXPECT_EQ(f.W().CursorNode()->operand, "???");
  f.ExpectUndoRedo(before, after);

  // A range framed before the network changed inserts nothing.
  TEditFixture g;
  g.Click(TEditFixture::Symbol(g.In(5, 0)));
  g.Key(Qt::Key_Left, Qt::ShiftModifier);
  const TLDRect range = g.W().CursorFrameRect();
  g.Net(5).comment = "changed";
  g.W().Invalidate();
  g.host.tool = TInsertTool::Contact;
  const std::string changed = g.Text();
  g.ToolClick({range.left + 3, range.top + 3});
  EXPECT_EQ(g.Text(), changed);
}

}  // namespace
