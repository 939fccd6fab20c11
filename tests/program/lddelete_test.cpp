// Deleting input elements with the restructuring of blocks.
#include <gtest/gtest.h>

#include "ladderhelpers.h"

namespace {

class LDDelete : public ::testing::Test {
protected:
  TTestView view;
};

TEST_F(LDDelete, TopLevelContact) {
  TLDNetwork n = Net({Cell("A"), Cell("B"), Cell("C")}, {Coil("Y0")});
  n.DeleteNode(Elem(n, 2));
  EXPECT_EQ(DescribeInputs(n), "A C");
  n.DeleteNode(n.input.begin());  // the start node stays
  EXPECT_EQ(n.input.size(), 3u);
  EXPECT_EQ(view.modified, 0);
}

TEST_F(LDDelete, LastCellOfALinkDissolvesTheBlock) {
  // At the top level the other link's cells take the block's place without fillers.
  TLDNetwork n = Net({Cell("X"), Block({{Cell("A"), Cell("B")}, {Filler(), Cell("C")}})}, {Coil("Y0")});
  n.DeleteNode(In(Elem(n, 2), 1, 2));
  EXPECT_EQ(DescribeInputs(n), "X A B");
  Close(n);
  EXPECT_EQ(Elem(n, 2)->parent, nullptr);
  // Nested, the fillers go too: they would stand between the cells of the
  // enclosing link; padding puts them back at its right end.
  TLDNetwork m =
      Net({Block({{Cell("A"), Cell("B"), Cell("C")}, {Block({{Filler(), Cell("P")}, {Cell("Q"), Cell("R")}})}})},
          {Coil("Y0")});
  nodeItrType inner = In(Elem(m, 1), 1, 1);
  m.DeleteNode(In(inner, 1, 2));  // R: Q stays alone in its link
  EXPECT_EQ(DescribeInputs(m), "[A B C|[- P|- Q]]");
  m.DeleteNode(In(In(Elem(m, 1), 1, 1), 1, 2));  // Q, the only cell of its link
  EXPECT_EQ(DescribeInputs(m), "[A B C|P]");
  Close(m);
  EXPECT_EQ(DescribeInputs(m), "[A B C|- - P]");
}

// Deleting or inserting one cell never takes another with it: line fillers
// stay at the right end of their link, so absorbing them erases fillers only.
TEST_F(LDDelete, EditsAfterADissolvedBlockKeepEveryOtherCell) {
  // X6 over a comparison, then M7; below, a comparison then X8.
  TLDNetwork n = Net({Block({{Cell("M7"), Block({{InputBox("AND<= D0 K14")}, {Filler(), Filler(), Cell("X6")}})},
                             {Cell("X8"), InputBox("LD> D9 K68")}})},
                     {Coil("Y0")});
  Close(n);
  ASSERT_EQ(DescribeInputs(n), "[M7 [<AND<= D0 K14>|- - X6]|X8 <LD> D9 K68>]");
  n.DeleteNode(In(In(Elem(n, 1), 0, 2), 0, 1));
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[- - M7 X6|X8 <LD> D9 K68>]");
  n.InsertNodeLeft(In(Elem(n, 1), 0, 3), Cell("M10"), 1);
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[- M7 M10 X6|X8 <LD> D9 K68>]");
  n.DeleteNode(In(Elem(n, 1), 0, 4));
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[- - M7 M10|X8 <LD> D9 K68>]");
  EXPECT_TRUE(n.complete);
}

TEST_F(LDDelete, ShortenedLinkKeepsItsWidthWithAFiller) {
  TLDNetwork n = Net({Block({{Cell("A"), Cell("B"), Cell("C")}, {Cell("D"), Cell("E"), Cell("F")}})}, {Coil("Y0")});
  n.DeleteNode(In(Elem(n, 1), 1, 2));
  EXPECT_EQ(DescribeInputs(n), "[A B C|- D F]");
  // Two cells left: a filler goes right of the remaining one, taking the
  // place of an existing one; padding restores the width.
  n.DeleteNode(In(Elem(n, 1), 1, 2));
  EXPECT_EQ(DescribeInputs(n), "[A B C|- F]");
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[A B C|- - F]");
}

TEST_F(LDDelete, NestedBlockLeftAloneMergesIntoItsParent) {
  TLDNetwork n =
      Net({Block({{Cell("A"), Cell("B")}, {Cell("E"), Block({{Cell("P")}, {Cell("Q")}, {Cell("R")}})}})}, {Coil("Y0")});
  n.DeleteNode(In(Elem(n, 1), 1, 1));
  EXPECT_EQ(DescribeInputs(n), "[A B|- P|- Q|- R]");
  Close(n);
  EXPECT_EQ(DescribeInputs(n), "[A B|- P|- Q|- R]");

  // A run of two cells: each new link starts with two fillers.
  TLDNetwork m =
      Net({Block({{Cell("A"), Cell("B"), Cell("C")}, {Cell("E"), Cell("F"), Block({{Cell("P")}, {Cell("Q")}})}})},
          {Coil("Y0")});
  Close(m);
  m.DeleteInputRange(In(Elem(m, 1), 1, 1), In(Elem(m, 1), 1, 2));
  EXPECT_EQ(DescribeInputs(m), "[A B C|- - P|- - Q]");
}

TEST_F(LDDelete, RangesOverLinks) {
  // Every link: the block goes as one element.
  TLDNetwork n = Net({Cell("X"), Block({{Cell("A")}, {Cell("B")}}), Cell("Y")}, {Coil("Y0")});
  Close(n);
  n.DeleteInputRange(In(Elem(n, 2), 0, 1), In(Elem(n, 2), 1, 1));
  EXPECT_EQ(DescribeInputs(n), "X Y");
  // Two links of three: the block dissolves into the remaining one.
  TLDNetwork t = Net({Block({{Cell("A")}, {Cell("B")}, {Filler(), Cell("C")}})}, {Coil("Y0")});
  Close(t);
  t.DeleteInputRange(In(Elem(t, 1), 0, 1), In(Elem(t, 1), 1, 1));
  EXPECT_EQ(DescribeInputs(t), "C");
  // Two links of four: the other two stay.
  TLDNetwork f = Net({Block({{Cell("A")}, {Cell("B")}, {Cell("C")}, {Cell("D")}})}, {Coil("Y0")});
  Close(f);
  f.DeleteInputRange(In(Elem(f, 1), 2, 1), In(Elem(f, 1), 1, 1));
  EXPECT_EQ(DescribeInputs(f), "[A|D]");
}

TEST_F(LDDelete, RangeFromInsideABlockToItsSeries) {
  TLDNetwork n = Net({Cell("X"), Block({{Cell("A")}, {Cell("B")}}), Cell("Y"), Cell("Z")}, {Coil("Y0")});
  Close(n);
  n.DeleteInputRange(In(Elem(n, 2), 1, 1), Elem(n, 3));
  EXPECT_EQ(DescribeInputs(n), "X Z");
  // A run inside one link that empties it.
  TLDNetwork m = Net({Block({{Cell("A")}, {Cell("B"), Cell("C")}})}, {Coil("Y0")});
  Close(m);
  m.DeleteInputRange(In(Elem(m, 1), 1, 1), In(Elem(m, 1), 1, 2));
  EXPECT_EQ(DescribeInputs(m), "A");
}

TEST_F(LDDelete, InconsistentTreeIsReportedNotFollowed) {
  TLDNetwork n = Net({InputBox("LD> D0 K1")}, {Coil("Y0")});
  n.DeleteNode(In(Elem(n, 1), 0, 1));  // a cell inside a comparison box is no element
  EXPECT_EQ(view.messages, std::vector<std::string>{"Error"});
  EXPECT_EQ(n.input.size(), 2u);
  EXPECT_EQ(Elem(n, 1)->LinkLength(0), 3);
}

}  // namespace
