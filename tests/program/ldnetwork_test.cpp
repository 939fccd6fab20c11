// The network record, its walks of the input tree and its consistency steps.
#include <gtest/gtest.h>

#include "ladderhelpers.h"

namespace {

// Names turns the result of a walk into one string, so a test compares the whole order of visits
// at once: a link header appears as H with its link number, other nodes as their operand. The
// tests build a network, mostly the nested Sample tree, run a walk, lookup or consistency step on
// it and check order, position or parent fields.
std::string Names(const std::vector<nodeItrType>& positions) {
  std::string out;
  for (nodeItrType it : positions) {
    if (!out.empty()) out += ' ';
    out += it->IsLinkHeader() ? "H" + std::to_string(it->linkIndex) : it->operand;
  }
  return out;
}

// X0 at the left rail, then a block whose link 0 is X1 X2 and whose link 1
// is a nested block (Y|Z) then X3 (read from the left), then X4 next to the
// junction.
TLDNetwork Sample() {
  TLDNode inner = Block({{Cell("Y")}, {Cell("Z")}});
  // A block from the helper has the operand B; N tells the nested one apart in the walk strings.
  inner.operand = "N";
  // Links are listed from the block's right side, so X2 precedes X1 here although X1 is nearer the
  // left rail.
  TLDNode outer = Block({{Cell("X2"), Cell("X1")}, {Cell("X3"), inner}});
  return Net({Cell("X4"), outer, Cell("X0")}, {Coil("Y0")});
}

TEST(LDNetwork, DefaultNetwork) {
  TLDNetwork n;
  ASSERT_EQ(n.input.size(), 1u);
  EXPECT_EQ(n.input.front().type, CellType::StartNode);
  EXPECT_TRUE(n.input.front().IsStartNode());
  EXPECT_TRUE(n.output.empty());
  EXPECT_EQ(n.comment, "..");
  EXPECT_EQ(n.commentLines, 1);
  EXPECT_EQ(n.number, 1);
  EXPECT_EQ(n.height, 0);
  EXPECT_TRUE(n.complete);
  EXPECT_TRUE(n.active);
  EXPECT_EQ(n.position, TLDPoint{});
}

TEST(LDNetwork, CopyIsIndependent) {
  TLDNetwork source = Sample();
  TLDNetwork copy = source;
  In(Elem(copy, 2), 0, 1)->operand = "CHANGED";
  EXPECT_EQ(DescribeInputs(source), "X4 [X2 X1|X3 [Y|Z]] X0");
  EXPECT_EQ(DescribeInputs(copy), "X4 [CHANGED X1|X3 [Y|Z]] X0");
  // Parents are raw pointers into the tree. Copied unchanged, they would lead from the copy's
  // cells to the source's block.
  EXPECT_EQ(In(Elem(copy, 2), 0, 1)->parent, &*Elem(copy, 2));
}

TEST(LDNetwork, WalkOrders) {
  TLDNetwork n = Sample();
  std::vector<nodeItrType> list;
  n.CollectNodeItersPreOrder(list);
  // A block comes before its links and a header before its cells. The start node is left out.
  EXPECT_EQ(Names(list), "X4 B H0 X2 X1 H1 X3 N H0 Y H1 Z X0");
  n.CollectNodeIters(list);
  // Cells run from the left rail, links still go from 0 up, and a block follows its contents.
  EXPECT_EQ(Names(list), "X0 X1 X2 Y Z N X3 B X4");
  n.CollectNodeItersWithHeaders(list);
  // Here a header follows the cells of its link.
  EXPECT_EQ(Names(list), "X0 X1 X2 H0 Y H0 Z H1 N X3 H1 B X4");
  std::vector<TLDNode*> nodes;
  n.CollectNodes(nodes);
  // Nine elements and four link headers, two for each block.
  EXPECT_EQ(nodes.size(), 13u);
  n.CollectNodesPostOrder(nodes);
  ASSERT_EQ(nodes.size(), 9u);
  EXPECT_EQ(nodes.front()->operand, "X0");
  TLDNetwork empty;
  empty.CollectNodeIters(list);
  // The list still held 13 entries, so the walk has to clear it first.
  EXPECT_TRUE(list.empty());
}

TEST(LDNetwork, FindNodeByWorkText) {
  TLDNetwork n = Sample();
  nodeItrType block = Elem(n, 2);
  block->workText = "Block1";
  In(block, 1, 1)->workText = "Block1";
  nodeItrType pos = n.input.begin();
  EXPECT_TRUE(n.FindNodeByWorkText("Block1", pos));
  EXPECT_TRUE(SamePos(pos, block));  // the outer block comes first
  // Reset to the start node, so the check after the failed search shows that the position is left
  // alone.
  pos = n.input.begin();
  EXPECT_FALSE(n.FindNodeByWorkText("Block2", pos));
  EXPECT_TRUE(SamePos(pos, n.input.begin()));
  n.input.front().workText = "start";
  EXPECT_FALSE(n.FindNodeByWorkText("start", pos));  // the start node is not visited
  EXPECT_TRUE(n.FindNodeByOperand("Z", pos));
  EXPECT_EQ(pos->operand, "Z");
}

TEST(LDNetwork, LocateWorksWithStaleParents) {
  TLDNetwork n = Sample();
  nodeItrType inner = In(Elem(n, 2), 1, 2);
  nodeItrType z = In(inner, 1, 1);
  z->parent = nullptr;  // stale fields do not matter
  z->linkIndex = 5;
  TLDLocation loc;
  // Locate has to search down from the series: it reports link 1 although the node's own linkIndex
  // says 5.
  ASSERT_TRUE(n.Locate(&*z, loc));
  EXPECT_EQ(loc.owner, &*inner);
  EXPECT_TRUE(SamePos(loc.ownerPos, inner));
  EXPECT_EQ(loc.linkNo, 1);
  EXPECT_FALSE(loc.output);
  ASSERT_TRUE(n.Locate(&n.output.front(), loc));
  EXPECT_TRUE(loc.output);
  // Top-level nodes have no owner; only the output flag tells the two series apart.
  EXPECT_EQ(loc.owner, nullptr);
  TLDNode stranger;
  EXPECT_FALSE(n.Locate(&stranger, loc));
}

TEST(LDNetwork, CompleteFlag) {
  const struct {
    const char* what;
    TLDNetwork net;
    bool complete;
  } cases[] = {
      {"start node only", Net({}), true},
      {"inputs without output", Net({Cell("X0")}), false},
      {"outputs alone", Net({}, {Coil("Y0")}), true},
      {"outputs alone, one missing", Net({}, {Coil("???")}), false},
      {"filled", Net({Cell("X0")}, {Coil("Y0"), OutputBox("MOV K1 D0")}), true},
      {"blank operand", Net({Cell("  ")}, {Coil("Y0")}), false},
      {"padded question marks", Net({Cell(" ??? ")}, {Coil("Y0")}), false},
      {"new output box", Net({Cell("X0")}, {OutputBox("")}), false},
      {"comparison box first cell", Net({InputBox("LD> D0")}, {Coil("Y0")}), true},
      {"comparison box empty", Net({InputBox("")}, {Coil("Y0")}), false},
      {"block with fillers", Net({Block({{Filler(), Cell("A")}, {Cell("B"), Cell("C")}})}, {Coil("Y0")}), true},
      {"link of fillers only", Net({Block({{Filler()}, {Cell("B")}})}, {Coil("Y0")}), false},
  };
  // The loop only reads the flag, so Net has already computed it. Inputs need an output but not
  // the reverse, and fillers do not count as content: a link needs a real cell beside them.
  for (const auto& c : cases) EXPECT_EQ(c.net.complete, c.complete) << c.what;
}

TEST(LDNetwork, NormalizeRelinksAndPadBlocksEvensWidths) {
  TLDNetwork n = Net({Block({{Cell("A"), Cell("B"), Cell("C")}, {Block({{Cell("D")}, {Cell("E"), Cell("F")}})}})},
                     {OutputBox("MOV K1 D0")});
  // Widths are evened from the inside out: D gets one filler to match E F, which makes the nested
  // block two cells wide, and its link then needs one more to reach the three of A B C.
  n.PadBlocks();
  EXPECT_EQ(DescribeInputs(n), "[A B C|- [- D|E F]]");
  // Normalize follows the padding because the new fillers need parents and link numbers too. The
  // nested block is now element 2 of its link, behind a filler.
  n.Normalize();
  nodeItrType outer = Elem(n, 1);
  EXPECT_EQ(outer->parent, nullptr);
  EXPECT_EQ(outer->linkIndex, -1);
  nodeItrType inner = In(outer, 1, 2);
  EXPECT_EQ(inner->parent, &*outer);
  EXPECT_EQ(inner->linkIndex, 1);
  EXPECT_EQ(In(inner, 0, 1)->parent, &*inner);
  EXPECT_EQ(In(inner, 0, 1)->linkIndex, 0);
  EXPECT_EQ(In(n.output.begin(), 0, 1)->parent, &n.output.front());
}

}  // namespace
