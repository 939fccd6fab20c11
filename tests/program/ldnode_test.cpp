// Ladder cells: properties, deep copies, links, padding and measures.
#include <gtest/gtest.h>

#include "ladderhelpers.h"

namespace {

TEST(LDNode, ConstructedCell) {
  TLDNode c;
  EXPECT_EQ(c.type, CellType::LinkHeader);
  EXPECT_EQ(c.operand, "???");
  EXPECT_EQ(c.parent, nullptr);
  EXPECT_EQ(c.linkIndex, -1);
  EXPECT_EQ(c.properties, 0);
  EXPECT_EQ(c.LinkCount(), 0);
}

TEST(LDNode, MacroBlockPropertyBuildsTwoEmptyLinks) {
  TLDNode c = Cell("X0");
  c.SetProperty(CellProp::MacroBlock, true);
  ASSERT_EQ(c.LinkCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TLDNode& header = c.Link(i)->front();
    EXPECT_EQ(header.parent, &c);
    EXPECT_EQ(header.linkIndex, i);
    EXPECT_TRUE(header.IsLinkHeader());
    EXPECT_EQ(header.type, CellType::LinkHeader);
  }
  EXPECT_EQ(c.LinkLength(0), 0);

  // A block with three links starts over with two empty ones.
  TLDNode b = Block({{Cell("A")}, {Cell("B")}, {Cell("C")}});
  b.SetProperty(CellProp::MacroBlock, true);
  EXPECT_EQ(b.LinkCount(), 2);
  EXPECT_EQ(b.LinkLength(0), 0);
  EXPECT_EQ(b.LinkLength(1), 0);
}

TEST(LDNode, PropertySideEffects) {
  TLDNode box;
  box.NewOutputApiBox();
  box.SetProperty(CellProp::OutputApi, true);
  EXPECT_TRUE(box.IsOutputApi());
  EXPECT_FALSE(box.IsMacroBlock());
  EXPECT_EQ(box.LinkCount(), 1);
  EXPECT_EQ(box.LinkLength(0), 0);

  // Clearing MacroBlock on a cell without links clears bits 1-6 as well.
  TLDNode c = Cell("X0");
  c.SetProperty(CellProp::InputCursorMark, true);
  c.SetProperty(CellProp::StartNode, true);
  c.SetProperty(CellProp::MacroBlock, false);
  EXPECT_EQ(c.properties, 0);

  TLDNode s = Cell("X0");
  s.SetProperty(CellProp::StartNode, false);
  EXPECT_EQ(s.type, CellType::StartNode);
  s.SetProperty(CellProp::LinkHeader, false);
  EXPECT_EQ(s.type, CellType::LinkHeader);
}

TEST(LDNode, IllegalPropertyIndex) {
  TTestView view;
  TLDNode c = Cell("X0");
  EXPECT_FALSE(c.GetProperty(7));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "Illegal cell property");
  c.SetProperty(7, true);
  c.SetProperty(-1, true);
  EXPECT_EQ(c.properties, 0);
  EXPECT_EQ(view.messages.size(), 1u);
}

TEST(LDNode, CopyIsDeepAndOwnsItsCells) {
  auto source = std::make_unique<TLDNode>(Block({{Cell("A"), Block({{Cell("B")}, {Cell("C")}})}, {Cell("D")}}));
  TLDNode copy = *source;
  TLDLink& l0 = *copy.Link(0);
  TLDNode& inner = *std::next(l0.begin(), 2);
  // Parents inside the copy designate the copy's own cells.
  EXPECT_EQ(std::next(l0.begin())->parent, &copy);
  EXPECT_EQ(l0.front().parent, &copy);
  EXPECT_EQ(std::next(inner.Link(1)->begin())->parent, &inner);
  std::next(inner.Link(1)->begin())->operand = "Z";
  EXPECT_EQ(Describe(*source), "[A [B|C]|D]");
  EXPECT_EQ(Describe(copy), "[A [B|Z]|D]");
  source.reset();  // the copy must not depend on the freed source
  EXPECT_EQ(Describe(copy), "[A [B|Z]|D]");
  copy = copy;  // self-assignment keeps the cell
  EXPECT_EQ(Describe(copy), "[A [B|Z]|D]");
  // Assigning a cell its own nested cell works from a copy.
  TLDNode outer = Block({{Block({{Cell("P")}, {Cell("Q")}})}, {Cell("R")}});
  outer = *std::next(outer.Link(0)->begin());
  EXPECT_EQ(Describe(outer), "[P|Q]");
  EXPECT_EQ(std::next(outer.Link(0)->begin())->parent, &outer);
}

TEST(LDNode, PaddingNeedsOneLinkWithoutFiller) {
  TLDNode b = Block({{Cell("A"), Cell("B"), Cell("C")}, {Cell("D")}});
  EXPECT_FALSE(b.IsPadded());
  b.Pad();
  EXPECT_EQ(Describe(b), "[A B C|- - D]");
  EXPECT_TRUE(b.IsPadded());

  TLDNode both = Block({{Filler(), Cell("A"), Cell("B")}, {Filler(), Cell("C"), Cell("D")}});
  EXPECT_FALSE(both.IsPadded());
  both.Pad();
  EXPECT_EQ(Describe(both), "[A B|C D]");
}

TEST(LDNode, InsertIntoLinkAbsorbsFillers) {
  // A contact into a link with two fillers takes the place of one.
  TLDNode b = Block({{Cell("A"), Cell("B"), Cell("C")}, {Filler(), Filler(), Cell("D")}});
  EXPECT_TRUE(b.InsertIntoLink(1, b.Link(1)->end(), Cell("E")));
  EXPECT_EQ(Describe(b), "[A B C|- D E]");
  EXPECT_EQ(b.Width(), 3);

  // A block two cells wide into a link of one filler: the filler goes and
  // link 0 gets one line cell next to its header; both are three wide.
  TLDNode m = Block({{Cell("A"), Cell("B")}, {Filler(), Cell("C")}});
  m.InsertIntoLink(1, m.Link(1)->end(), Block({{Cell("P"), Cell("Q")}, {Cell("R")}}));
  EXPECT_EQ(Describe(m), "[- A B|C [P Q|R]]");
  EXPECT_EQ(m.BranchWidth(0), 3);
  EXPECT_EQ(m.BranchWidth(1), 3);
  EXPECT_EQ(std::next(m.Link(1)->begin(), 2)->linkIndex, 1);

  // An inserted line cell is not absorbed by itself.
  TLDNode l = Block({{Cell("A"), Cell("B")}, {Cell("C"), Cell("D")}});
  l.InsertIntoLink(1, Nth(*l.Link(1), 1), Filler());
  EXPECT_EQ(Describe(l), "[- A B|- C D]");

  // Line cells that stand between cells (as in a file from elsewhere) are
  // absorbed without the cells next to them.
  TLDNode g = Block({{Cell("A"), Cell("B"), Cell("C"), Cell("D")}, {Filler(), Cell("P"), Filler(), Cell("Q")}});
  g.InsertIntoLink(1, g.Link(1)->end(), Cell("R"));
  EXPECT_EQ(Describe(g), "[A B C D|- P Q R]");
  g.InsertIntoLink(1, g.Link(1)->end(), Block({{Cell("S"), Cell("T")}, {Cell("U")}}));
  EXPECT_EQ(Describe(g), "[- A B C D|P Q R [S T|U]]");
  TLDNode r = Block({{Filler(), Cell("A"), Filler(), Cell("B")}, {Cell("C"), Cell("D"), Cell("E")}});
  r.RemoveFillers();
  EXPECT_EQ(Describe(r), "[A B|C D E]");

  EXPECT_FALSE(l.InsertIntoLink(2, Nth(*l.Link(1), 1), Cell("X")));
  EXPECT_FALSE(Cell("X").AppendCellsToLink(0, {Cell("Y")}));
  EXPECT_FALSE(l.AppendCellsToLink(-1, {Cell("Y")}));
  EXPECT_FALSE(l.AppendCellsToLink(0, {}));
}

TEST(LDNode, InsertLinkRenumbersHeadersOnly) {
  TLDNode b = Block({{Cell("A")}, {Cell("B")}});
  b.InsertLink(5);
  EXPECT_EQ(b.LinkCount(), 2);
  b.InsertLink(0);
  b.InsertLink(3);  // equal to the count: appends
  ASSERT_EQ(b.LinkCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Link(i)->front().linkIndex, i);
  EXPECT_EQ(std::next(b.Link(1)->begin())->linkIndex, 0);  // shifted cells keep theirs
  EXPECT_EQ(Describe(b), "[|A|B|]");
  b.EraseBranch(7);
  b.EraseLinks(-1, 1);
  EXPECT_EQ(b.LinkCount(), 4);
  b.EraseLinks(0, 2);
  EXPECT_EQ(Describe(b), "[B|]");
}

TEST(LDNode, CountsAndLookupsOutOfRange) {
  TLDNode b = Block({{Filler(), Cell("A")}, {Cell("B"), Cell("C")}});
  EXPECT_EQ(b.LinkFillerCount(0), 1);
  EXPECT_EQ(b.LinkCellCount(0), 1);
  EXPECT_EQ(b.LinkFillerCount(2), -1);
  EXPECT_EQ(b.LinkCellCount(-1), -1);
  EXPECT_EQ(b.LinkLength(9), 0);
  EXPECT_EQ(b.BranchHeight(9), 0);
  EXPECT_EQ(b.BranchWidth(9), 1);
  EXPECT_EQ(b.NthCellOfLink(0, 1)->operand, "A");
  EXPECT_EQ(b.NthCellOfLink(1, 2)->operand, "C");
  EXPECT_EQ(b.NthCellOfLink(1, 5)->operand, "C");  // no match: the last element
}

TEST(LDNode, LinkIndexOfMacroBlock) {
  TTestView view;
  TLDNode b = Block({{Cell("A")}, {Block({{Cell("B")}, {Cell("C")}}), Cell("D")}});
  nodeItrType inner = Nth(*b.Link(1), 1);
  EXPECT_EQ(b.GetLinkIndexOfMacroBlock(In(inner, 1, 1)), 1);
  EXPECT_EQ(b.GetLinkIndexOfMacroBlock(Nth(*b.Link(0), 1)), 0);
  EXPECT_TRUE(b.ContainsNode(In(inner, 1, 1)));
  TLDNode other = Block({{Cell("E")}, {Cell("F")}});
  EXPECT_FALSE(b.ContainsNode(Nth(*other.Link(0), 1)));
  EXPECT_EQ(b.GetLinkIndexOfMacroBlock(Nth(*other.Link(0), 1)), -1);
  EXPECT_EQ(view.messages, std::vector<std::string>{"error in GetLinkIndexOfMacroBlock"});
}

TEST(LDNode, Measures) {
  EXPECT_EQ(Cell("X").Width(), 1);
  TLDNode input = InputBox("LD> D0 K10");
  EXPECT_EQ(input.Width(), 3);
  TLDNode out;
  out.NewOutputApiBox();
  out.AddOutputApiRow({Cell("a"), Cell("b")});
  out.AddOutputApiRow({Cell("c")});
  EXPECT_EQ(out.Height(), 3);
  EXPECT_EQ(out.OutputHeight(), 3);
  EXPECT_EQ(out.OutputWidth(), 3);
  EXPECT_EQ(Cell("Y").OutputHeight(), 1);

  TLDNode b = Block({{Cell("A")}, {Block({{Cell("B")}, {Cell("C")}})}});
  EXPECT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Width(), 1);
  TLDNode wide = Block({{InputBox("LD= D0 D1"), Cell("A")}, {Cell("B")}});
  EXPECT_EQ(wide.Width(), 4);
  EXPECT_EQ(wide.BranchWidth(0), 4);
  // Rows reached by the vertical lines at the block's left and right sides.
  TLDNode rows = Block({{Cell("A"), Block({{Cell("B")}, {Cell("C")}})}, {Cell("D")}});
  EXPECT_EQ(rows.LeftLinkRows(), 3);
  EXPECT_EQ(rows.RightLinkRows(), 2);
}

}  // namespace
