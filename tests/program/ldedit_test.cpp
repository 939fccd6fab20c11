// Network editing: insertions on both sides and the tree lookups behind them.
// Series are described from element 1 (next to the junction or the block's
// right side) to the left rail.
#include <gtest/gtest.h>

#include "ladderhelpers.h"

namespace {

class LDEdit : public ::testing::Test {
protected:
  TTestView view;
};

TEST_F(LDEdit, SeriesInsertionAtStartAndBesideCells) {
  TLDNetwork n = Net({Cell("A")}, {Coil("Y0")});
  n.InsertNodeLeft(n.input.begin(), Cell("B"), 1);  // next to the junction
  EXPECT_EQ(DescribeInputs(n), "B A");
  n.InsertNodeLeft(Elem(n, 1), Cell("C"), 1);  // left of B
  EXPECT_EQ(DescribeInputs(n), "B C A");
  n.InsertNodeRight(Elem(n, 3), Cell("D"), 1);  // right of A
  EXPECT_EQ(DescribeInputs(n), "B C D A");
  n.InsertNodeRight(n.input.begin(), Cell("E"), 1);
  EXPECT_EQ(DescribeInputs(n), "E B C D A");
  EXPECT_EQ(view.modified, 4);

  // A sequence keeps its order: its first cell ends next to the target.
  n.InsertSeriesLeft(Elem(n, 1), {Cell("1"), Cell("2"), Cell("3")});
  EXPECT_EQ(DescribeInputs(n), "E 1 2 3 B C D A");
  n.InsertSeriesRight(Elem(n, 8), {Cell("4"), Cell("5")});
  EXPECT_EQ(DescribeInputs(n), "E 1 2 3 B C D 4 5 A");
  n.InsertSeriesLeft(n.input.begin(), {Cell("6"), Cell("7")});
  EXPECT_EQ(DescribeInputs(n), "6 7 E 1 2 3 B C D 4 5 A");
  const int before = view.modified;
  n.InsertSeriesLeft(Elem(n, 1), {});
  EXPECT_EQ(view.modified, before);
  EXPECT_EQ(int(n.input.size()), 13);  // one more top-level element per cell
}

TEST_F(LDEdit, ParallelInsertionAtTheStartNode) {
  TLDNetwork n = Net({Cell("A"), Cell("B")}, {Coil("Y0")});
  n.InsertNodeLeft(n.input.begin(), Cell("C"), 2);
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[A B|- C]");
  EXPECT_EQ(Elem(n, 1)->operand, "B");
  // With a block as the only element, a link is added at its bottom.
  n.InsertNodeLeft(n.input.begin(), Cell("D"), 2);
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[A B|- C|- D]");
  // Without input elements a parallel insertion goes in series.
  TLDNetwork empty;
  empty.InsertNodeLeft(empty.input.begin(), Cell("X"), 2);
  EXPECT_EQ(DescribeInputs(empty), "X");
}

TEST_F(LDEdit, ParallelInsertionInsideBlocks) {
  // Alone in its link (a filler to its right): a new link below.
  TLDNetwork n = Net({Block({{Cell("A"), Cell("B")}, {Filler(), Cell("C")}})}, {Coil("Y0")});
  n.InsertNodeLeft(In(Elem(n, 1), 1, 2), Cell("D"), 2);
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[A B|- C|- D]");
  // Sharing its link with another contact: a new block in its place.
  n.InsertNodeLeft(In(Elem(n, 1), 0, 2), Cell("E"), 2);
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[A [B|E]|- C|- D]");
  EXPECT_EQ(In(Elem(n, 1), 0, 2)->type, CellType::Contact);  // the wrapped cell keeps its type
  // Its only neighbour a filler to its left: nested as well.
  TLDNetwork m = Net({Block({{Cell("A"), Cell("B")}, {Cell("C"), Filler()}})}, {Coil("Y0")});
  m.InsertNodeLeft(In(Elem(m, 1), 1, 1), Cell("D"), 2);
  Close(m);
  EXPECT_EQ(DescribeInputs(m), "[A B|[C|D] -]");
  // At the top level the target is wrapped.
  TLDNetwork t = Net({Cell("A"), Cell("B")}, {Coil("Y0")});
  t.InsertNodeLeft(Elem(t, 2), Cell("C"), 2);
  Close(t);
  EXPECT_EQ(DescribeInputs(t), "A [B|C]");
  EXPECT_EQ(Elem(t, 2)->operand, "B");
}

TEST_F(LDEdit, SeriesInsertionInsideALinkAbsorbsPadding) {
  TLDNetwork n = Net({Block({{Cell("A"), Cell("B"), Cell("C")}, {Filler(), Filler(), Cell("D")}})}, {Coil("Y0")});
  n.InsertSeriesLeft(In(Elem(n, 1), 1, 3), {Cell("E"), Cell("F")});
  EXPECT_EQ(DescribeInputs(n), "[A B C|D E F]");
  Close(n);
  // Right of D the sequence lands between D and the block's right side.
  n.InsertSeriesRight(In(Elem(n, 1), 1, 1), {Cell("G")});
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[- A B C|G D E F]");
}

TEST_F(LDEdit, ParallelSequencesAndBlocks) {
  // Two cells in parallel to a contact alone in its link: a new link.
  TLDNetwork n = Net({Block({{Cell("A"), Cell("B")}, {Filler(), Cell("C")}})}, {Coil("Y0")});
  n.InsertSeriesParallel(In(Elem(n, 1), 1, 2), {Cell("D"), Cell("E")});
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[A B|- C|D E]");
  // A pasted block in parallel to the start node of a network with series
  // elements: one block over all of them and the pasted links.
  TLDNetwork s = Net({Cell("A")}, {Coil("Y0")});
  s.InsertSeriesParallel(s.input.begin(), {Block({{Cell("P")}, {Cell("Q")}})});
  Close(s);
  EXPECT_EQ(DescribeInputs(s), "[A|P|Q]");
  // ... in parallel to a contact sharing its link: it becomes a block that
  // keeps its operand.
  TLDNetwork c = Net({Cell("A"), Cell("B")}, {Coil("Y0")});
  c.InsertSeriesParallel(Elem(c, 1), {Block({{Cell("P")}, {Cell("Q")}})});
  Close(c);
  EXPECT_EQ(DescribeInputs(c), "[A|P|Q] B");
  EXPECT_EQ(Elem(c, 1)->operand, "A");
  // ... in parallel to the only block: its links are appended.
  TLDNetwork b = Net({Block({{Cell("A")}, {Cell("B")}})}, {Coil("Y0")});
  b.InsertSeriesParallel(b.input.begin(), {Cell("C"), Cell("D")});
  Close(b);
  EXPECT_EQ(DescribeInputs(b), "[- A|- B|C D]");
  TLDNetwork e;
  e.InsertSeriesParallel(e.input.begin(), {Cell("C"), Cell("D")});
  EXPECT_EQ(DescribeInputs(e), "C D");
}

TEST_F(LDEdit, RangeInsertionsInOneSeries) {
  TLDNetwork n = Net({Cell("A"), Cell("B"), Cell("C")}, {Coil("Y0")});
  Close(n);
  n.InsertNodes(Elem(n, 1), Elem(n, 2), InsertLeft, {Cell("L")});
  EXPECT_EQ(DescribeInputs(n), "A B L C");
  Close(n);
  n.InsertNodes(Elem(n, 2), Elem(n, 3), InsertRight, {Cell("R")});
  EXPECT_EQ(DescribeInputs(n), "A R B L C");
  Close(n);
  n.InsertNodes(Elem(n, 2), Elem(n, 3), InsertParallel, {Cell("P"), Cell("Q")});
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "A [R B|P Q] L C");
  EXPECT_EQ(Elem(n, 2)->operand, "B");
  // The whole of a link in parallel: a new link after it.
  n.InsertNodes(In(Elem(n, 2), 1, 1), In(Elem(n, 2), 1, 2), InsertParallel, {Cell("S")});
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "A [R B|P Q|- S] L C");
  n.InsertNodes(Elem(n, 1), Elem(n, 1), 14, {Cell("X")});  // no such direction
  EXPECT_EQ(DescribeInputs(n), "A [R B|P Q|- S] L C");
}

TEST_F(LDEdit, RangeInsertionsAcrossLinks) {
  TLDNetwork n = Net({Block({{Cell("A")}, {Cell("B")}, {Cell("C")}})}, {Coil("Y0")});
  Close(n);
  // Links 0 and 1 of three: they move into a new block, the cells beside it.
  n.InsertNodes(In(Elem(n, 1), 0, 1), In(Elem(n, 1), 1, 1), InsertLeft, {Cell("L")});
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[[A|B] L|- C]");
  TLDNetwork r = Net({Block({{Cell("A")}, {Cell("B")}, {Cell("C")}})}, {Coil("Y0")});
  Close(r);
  r.InsertNodes(In(Elem(r, 1), 1, 1), In(Elem(r, 1), 2, 1), InsertRight, {Cell("R")});
  Close(r);
  EXPECT_EQ(DescribeInputs(r), "[- A|R [B|C]]");
  // All links: beside the block.
  r.InsertNodes(In(Elem(r, 1), 0, 2), In(In(Elem(r, 1), 1, 2), 1, 1), InsertLeft, {Cell("L")});
  EXPECT_EQ(DescribeInputs(r), "[- A|R [B|C]] L");
  Close(r);
  // In parallel: a link after the lower one.
  r.InsertNodes(In(Elem(r, 1), 0, 2), In(Elem(r, 1), 1, 1), InsertParallel, {Cell("P")});
  Close(r);
  EXPECT_EQ(DescribeInputs(r), "[- A|R [B|C]|- P] L");
}

TEST_F(LDEdit, SameSeriesLiftsToTheEnclosingBlock) {
  TLDNetwork n = Net({Cell("A"), Block({{Cell("B")}, {Cell("C")}}), Cell("D")}, {Coil("Y0")});
  Close(n);
  nodeItrType a = In(Elem(n, 2), 1, 1), b = Elem(n, 1);
  EXPECT_TRUE(n.InSameSeries(a, b));
  EXPECT_TRUE(SamePos(a, Elem(n, 2)));  // C was lifted to its block
  nodeItrType c = In(Elem(n, 2), 0, 1), d = In(Elem(n, 2), 1, 1);
  EXPECT_FALSE(n.InSameSeries(c, d));
  nodeItrType block;
  ASSERT_TRUE(n.FindCommonBlock(c, d, block));
  EXPECT_TRUE(SamePos(block, Elem(n, 2)));
  EXPECT_TRUE(n.FindParentBlock(c, block));
  EXPECT_TRUE(SamePos(block, Elem(n, 2)));
  EXPECT_FALSE(n.FindParentBlock(Elem(n, 1), block));
  EXPECT_TRUE(SamePos(block, Elem(n, 1)));
  nodeItrType e = Elem(n, 3);
  EXPECT_FALSE(n.InSameSeries(e, e));
}

std::string Outputs(const TLDNetwork& n) {
  std::string out;
  for (const TLDNode& o : n.output) out += (out.empty() ? "" : " ") + o.operand;
  return out;
}

TEST_F(LDEdit, Outputs) {
  TLDNetwork n = Net({Cell("X0")}, {Coil("A")});
  n.AppendOutput(Coil("C"));
  n.InsertOutputBefore(std::next(n.output.begin()), Coil("B"));
  n.InsertOutputAfter(n.output.end(), Coil("E"));
  n.InsertOutputAfter(std::prev(n.output.end(), 2), Coil("D"));
  EXPECT_EQ(Outputs(n), "A B C D E");
  EXPECT_EQ(view.modified, 4);
  Close(n);
  n.InsertOutputs(Nth(n.output, 1), Nth(n.output, 1), InsertParallel, {Coil("1"), Coil("2")});
  EXPECT_EQ(Outputs(n), "A B 1 2 C D E");
  n.InsertOutputs(Nth(n.output, 1), Nth(n.output, 1), InsertRight, {Coil("3")});  // above, like left
  EXPECT_EQ(Outputs(n), "A 3 B 1 2 C D E");
  n.InsertOutputs(n.output.end(), n.output.end(), InsertParallel, {Coil("4")});
  EXPECT_EQ(Outputs(n), "A 3 B 1 2 C D E 4");
  Close(n);
  // A range: below its lower end, or above its upper end.
  n.InsertOutputs(Nth(n.output, 3), Nth(n.output, 1), InsertParallel, {Coil("5")});
  EXPECT_EQ(Outputs(n), "A 3 B 1 5 2 C D E 4");
  Close(n);
  n.InsertOutputs(Nth(n.output, 3), Nth(n.output, 1), InsertLeft, {Coil("6")});
  EXPECT_EQ(Outputs(n), "A 6 3 B 1 5 2 C D E 4");
  Close(n);
  const int marks = view.modified;
  n.DeleteOutputRange(Nth(n.output, 4), Nth(n.output, 2));
  EXPECT_EQ(Outputs(n), "A 6 5 2 C D E 4");
  n.DeleteOutput(n.output.begin());
  EXPECT_EQ(Outputs(n), "6 5 2 C D E 4");
  EXPECT_EQ(view.modified, marks);  // deletions leave the mark to the editor
}

}  // namespace
