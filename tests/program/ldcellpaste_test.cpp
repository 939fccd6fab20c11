// Selection commands on cells: delete, copy, cut, paste at a cell and at a
// selection (through NWClipboard.txt), and the cursor marks.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <random>

#include "apppaths.h"
#include "atomicfile.h"
#include "ladderwindowhelpers.h"
#include "ldclipboardfile.h"

namespace {

class CellPaste : public ::testing::Test {
protected:
  TTestWindow window;
  std::filesystem::path dir;

  void SetUp() override {
    std::random_device rd;
    dir =
        std::filesystem::temp_directory_path() / ("qz_cellpaste_" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SetWritableDir(dir.string());
    CellClipboard.clear();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The editor's steps after an edit.
  static void Close(TLDNetwork& n) {
    n.PadBlocks();
    n.Normalize();
    n.SetPosition(0, 0);
    n.SetOutputPositions(n.position);
  }
  static TLDNetwork Laid(TLDNetwork n) {
    Close(n);
    return n;
  }
  static std::string Outputs(const TLDNetwork& n) {
    std::string out;
    for (const TLDNode& o : n.output) out += (out.empty() ? "" : " ") + Describe(o);
    return out;
  }
};

TEST_F(CellPaste, OneContactTakesTheCursor) {
  TLDNetwork src = Laid(Net({Cell("X1"), Cell("X0")}, {Coil("Y0")}));
  ASSERT_TRUE(src.CopySelection(Elem(src, 2), Elem(src, 2)));
  EXPECT_TRUE(CellClipboard.empty());  // the copy goes to the file only

  TLDNetwork dst = Laid(Net({Cell("A")}, {Coil("Y9")}));
  dst.PasteAt(Elem(dst, 1), InsertLeft);
  Close(dst);
  EXPECT_EQ(DescribeInputs(dst), "A X0");
  nodeItrType pos;
  ASSERT_TRUE(dst.PlaceCursorOnMark(pos));
  EXPECT_EQ(pos->operand, "X0");
  EXPECT_TRUE(SamePos(window.CursorElement(), pos));
  EXPECT_TRUE(SamePos(window.SelectionAnchor(), pos));
  EXPECT_FALSE(dst.PlaceCursorOnMark(pos));  // the mark is gone
}

TEST_F(CellPaste, TwoCellsLeaveTheCursorOnTheStartNode) {
  TLDNetwork src = Laid(Net({Cell("X1"), Cell("X0")}));
  ASSERT_TRUE(src.CopySelection(Elem(src, 2), Elem(src, 1)));
  TLDNetwork dst = Laid(Net({Cell("A")}));
  window.CursorElement() = Elem(dst, 1);
  dst.PasteAt(Elem(dst, 1), InsertRight);
  Close(dst);
  EXPECT_EQ(DescribeInputs(dst), "X1 X0 A");
  EXPECT_TRUE(SamePos(window.CursorElement(), dst.input.begin()));
  nodeItrType pos;
  EXPECT_FALSE(dst.PlaceCursorOnMark(pos));
  // A single block is pasted without a mark too.
  TLDNetwork block = Laid(Net({Block({{Cell("P")}, {Cell("Q")}})}));
  ASSERT_TRUE(block.CopySelection(Elem(block, 1), Elem(block, 1)));
  dst.PasteAt(Elem(dst, 1), InsertLeft);
  Close(dst);
  EXPECT_EQ(DescribeInputs(dst), "X1 [P|Q] X0 A");
  EXPECT_FALSE(dst.PlaceCursorOnMark(pos));
}

TEST_F(CellPaste, StartNodeTargets) {
  // Coils at the start node go below the last output, whatever the direction.
  TLDNetwork coils = Laid(Net({Cell("X0")}, {Coil("Y0"), Coil("Y1")}));
  ASSERT_TRUE(coils.CopySelection(Nth(coils.output, 1), Nth(coils.output, 0)));
  TLDNetwork dst = Laid(Net({Cell("A")}, {Coil("Q")}));
  dst.PasteAt(dst.input.begin(), InsertLeft);
  EXPECT_EQ(Outputs(dst), "Q Y0 Y1");
  // Contacts in parallel at the start node of a network without inputs go in series.
  TLDNetwork src = Laid(Net({Cell("X1"), Cell("X0")}));
  ASSERT_TRUE(src.CopySelection(Elem(src, 1), Elem(src, 2)));
  TLDNetwork empty = Laid(Net({}));
  empty.PasteAt(empty.input.begin(), InsertParallel);
  Close(empty);
  EXPECT_EQ(DescribeInputs(empty), "X1 X0");
  // In parallel at the start node of a network with inputs: a new link.
  TLDNetwork one = Laid(Net({Cell("A")}));
  one.PasteAt(one.input.begin(), InsertParallel);
  Close(one);
  EXPECT_EQ(DescribeInputs(one), "[- A|X1 X0]");
}

TEST_F(CellPaste, SidesMustMatch) {
  TLDNetwork src = Laid(Net({Cell("X0")}, {Coil("Y0")}));
  TLDNetwork dst = Laid(Net({Cell("A")}, {Coil("Q")}));
  ASSERT_TRUE(src.CopySelection(Nth(src.output, 0), Nth(src.output, 0)));
  dst.PasteAt(Elem(dst, 1), InsertLeft);  // outputs at an input: nothing
  dst.PasteAtSelection(Elem(dst, 1), Elem(dst, 1), InsertLeft);
  EXPECT_EQ(Outputs(dst), "Q");
  dst.PasteAt(Nth(dst.output, 0), InsertParallel);  // below the target
  EXPECT_EQ(Outputs(dst), "Q Y0");
  ASSERT_TRUE(src.CopySelection(Elem(src, 1), Elem(src, 1)));
  dst.PasteAt(Nth(dst.output, 0), InsertLeft);  // inputs at an output: nothing
  dst.PasteAtSelection(Nth(dst.output, 0), Nth(dst.output, 1), InsertLeft);
  EXPECT_EQ(DescribeInputs(dst), "A");
  EXPECT_EQ(Outputs(dst), "Q Y0");
}

TEST_F(CellPaste, PasteAtASelection) {
  TLDNetwork src = Laid(Net({Cell("X0")}));
  ASSERT_TRUE(src.CopySelection(Elem(src, 1), Elem(src, 1)));
  TLDNetwork dst = Laid(Net({Cell("C"), Cell("B"), Cell("A")}));
  dst.PasteAtSelection(Elem(dst, 3), Elem(dst, 2), InsertParallel);
  Close(dst);
  EXPECT_EQ(DescribeInputs(dst), "C [B A|- X0]");
  EXPECT_TRUE(SamePos(window.CursorElement(), dst.input.begin()));
}

TEST_F(CellPaste, CutAndDelete) {
  TLDNetwork n = Laid(Net({Cell("B"), Cell("A")}, {Coil("Y0"), Coil("Y1"), Coil("Y2"), Coil("Y3")}));
  ASSERT_TRUE(n.CutSelection(Nth(n.output, 0), Nth(n.output, 0)));
  EXPECT_EQ(Outputs(n), "Y1 Y2 Y3");
  Close(n);
  // A range whose first end is an output: the outputs between them by their vertical order.
  ASSERT_TRUE(n.CutSelection(Nth(n.output, 2), Nth(n.output, 1)));
  EXPECT_EQ(Outputs(n), "Y1");
  TLDNetwork dst = Laid(Net({Cell("A")}, {Coil("Q")}));
  dst.PasteAt(Nth(dst.output, 0), InsertLeft);  // above the target
  EXPECT_EQ(Outputs(dst), "Y2 Y3 Q");
  Close(n);
  n.DeleteSelection(Elem(n, 2), Elem(n, 1));
  EXPECT_EQ(DescribeInputs(n), "");
}

TEST_F(CellPaste, MarksOnOutputs) {
  TLDNetwork n = Laid(Net({Cell("A")}, {Coil("Y0"), Coil("Y1")}));
  Nth(n.output, 1)->SetProperty(CellProp::InputCursorMark, true);
  nodeItrType pos;
  ASSERT_TRUE(n.PlaceCursorOnMark(pos));
  EXPECT_EQ(pos->operand, "Y1");
  Nth(n.output, 0)->SetProperty(CellProp::OutputCursorMark, true);
  ASSERT_TRUE(n.PlaceCursorOnOutputMark(pos));
  EXPECT_EQ(pos->operand, "Y0");
  EXPECT_TRUE(SamePos(window.CursorElement(), pos));
  EXPECT_FALSE(n.PlaceCursorOnOutputMark(pos));
}

int NodeCount(const TLDLink& series) {
  int n = 0;
  for (const TLDNode& c : series) {
    ++n;
    if (c.links)
      for (const TLDLink& link : *c.links) n += NodeCount(link);
  }
  return n;
}

// A cell copy that holds the line cells padding its link pastes as its cells
// alone: M0 left of X0 lengthens the series, and the link below gets one
// more filler; nodes grow with the cells pasted, never beyond.
TEST_F(CellPaste, LineCellsOfACopiedLinkPadNothing) {
  TLadder ladder;
  std::vector<std::string> lines{"LD X0"};
  for (int i = 1; i < 20; ++i) lines.push_back("AND X" + std::to_string(i));
  lines.insert(lines.end(), {"OR M0", "OUT Y0"});
  ASSERT_TRUE(ladder.FromILText(lines, false));
  TLDNetwork& n = ladder.networkList.front();
  Close(n);
  const nodeItrType block = Elem(n, 1);
  ASSERT_EQ(block->LinkFillerCount(1), 19);
  const nodeItrType m0 = Nth(*block->Link(1), 20);
  ASSERT_EQ(m0->operand, "M0");
  // Ends on M0 and on the filler next to the block's right side.
  ASSERT_TRUE(n.CopySelection(m0, Nth(*block->Link(1), 1)));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(NWClipboardPath(), text));
  EXPECT_EQ(text.find("NodeType=11"), std::string::npos);
  // The same copy with its line cells, as a file from elsewhere holds it.
  std::string withLines =
      "<LD_FORM>\r\n<LD_NETWORK>\r\n<LD_INPUT>\r\n<LD_NODE>\r\nNodeType=1\r\nDevName=M0\r\n</LD_NODE>\r\n";
  for (int i = 0; i < 19; ++i) withLines += "<LD_NODE>\r\nNodeType=11\r\nDevName=???\r\n</LD_NODE>\r\n";
  withLines += "</LD_INPUT>\r\n</LD_NETWORK>\r\n<LD_TABLE>\r\n</LD_TABLE>\r\n</LD_FORM>\r\n";
  for (const std::string& file : {text, withLines}) {
    ASSERT_TRUE(WriteFileAtomic(NWClipboardPath(), file));
    const int before = NodeCount(n.input);
    n.PasteAt(Nth(*block->Link(0), 20), InsertLeft);
    Close(n);
    EXPECT_EQ(NodeCount(n.input), before + 2);  // M0 and one filler below
  }
  EXPECT_EQ(block->LinkCellCount(0), 22);
  EXPECT_EQ(block->LinkFillerCount(1), 21);
  EXPECT_EQ(Nth(*block->Link(0), 20)->operand, "X0");
}

// A paste that would take the network beyond its element limit is refused
// with the editor's message and changes nothing.
TEST_F(CellPaste, PasteBeyondTheElementLimitIsRefused) {
  std::vector<TLDNode> cells;
  for (int i = 0; i < 200; ++i) cells.push_back(Cell("X" + std::to_string(i)));
  TLDNetwork src = Laid(Net(cells));
  ASSERT_TRUE(src.CopySelection(Elem(src, 1), Elem(src, 200)));
  TLDNetwork dst = Laid(Net(std::vector<TLDNode>(cells.begin(), cells.begin() + 57)));
  ASSERT_EQ(dst.ElementCount(), 58);
  dst.PasteAt(Elem(dst, 1), InsertLeft);
  EXPECT_EQ(dst.ElementCount(), 58);
  EXPECT_EQ(window.messages, std::vector<std::string>{"Out of Range"});
  dst.PasteAtSelection(Elem(dst, 1), Elem(dst, 2), InsertParallel);
  EXPECT_EQ(dst.ElementCount(), 58);
  // One element fewer fits.
  dst.DeleteNode(Elem(dst, 1));
  dst.PasteAt(Elem(dst, 1), InsertLeft);
  TLDNetwork& fits = dst;
  Close(fits);
  EXPECT_EQ(fits.ElementCount(), MaxInputElements);
  EXPECT_FALSE(fits.ExceedsElementLimit());
}

TEST_F(CellPaste, NothingToPaste) {
  TLDNetwork dst = Laid(Net({Cell("A")}));
  window.CursorElement() = Elem(dst, 1);
  dst.PasteAt(Elem(dst, 1), InsertLeft);
  EXPECT_EQ(DescribeInputs(dst), "A");
  EXPECT_TRUE(SamePos(window.CursorElement(), Elem(dst, 1)));
}

}  // namespace
