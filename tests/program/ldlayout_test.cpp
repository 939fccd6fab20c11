// Network layout in pixels and the editor's point tests, with cell 80 x 48
// and a text height of 16.
#include <gtest/gtest.h>

#include "ladderhelpers.h"

namespace {

TLDRect RectOf(const TLDNode& c) { return {c.topLeft.x, c.topLeft.y, c.bottomRight.x, c.bottomRight.y}; }

// From the left rail: X0, a comparison box, a block (A over B C... read
// right to left: link 1 holds C then B), X2; outputs Y0, MOV K10 D0, Y1.
TLDNetwork Sample() {
  return Net({Cell("X2"), Block({{Cell("A")}, {Cell("B"), Cell("C")}}), InputBox("LD> D0 K10"), Cell("X0")},
             {Coil("Y0"), OutputBox("MOV K10 D0"), Coil("Y1")});
}

void Layout(TLDNetwork& n, int x, int y) {
  n.SetPosition(x, y);
  n.SetOutputPositions(n.position);
  n.height = n.BodyHeight() + n.CommentHeight();
}

class LDLayout : public ::testing::Test {
protected:
  TTestView view;
};

TEST_F(LDLayout, EmptyNetworkJunction) {
  TLDNetwork n;
  Layout(n, 0, 0);
  EXPECT_EQ(n.input.front().topLeft.x, 4 * 80 + 42);
  EXPECT_EQ(n.JunctionX(), 362);
  EXPECT_EQ(n.Rows(), 1);
  EXPECT_EQ(n.OutputWidth(), 1);
  EXPECT_EQ(n.BodyHeight(), 48);
  // A wide window: one output column ends 10 pixels before its right edge.
  view.clientWidth = 1000;
  Layout(n, 0, 0);
  EXPECT_EQ(RectOf(n.input.front()), (TLDRect{830, 36, 910, 84}));
  EXPECT_EQ(n.PixelWidth(), 910 + 80 + 1);
}

TEST_F(LDLayout, CommentHeightRepairsLineCount) {
  TLDNetwork n;
  n.commentLines = 0;
  EXPECT_EQ(n.CommentHeight(), 36);
  EXPECT_EQ(n.commentLines, 1);
  n.commentLines = 3;
  EXPECT_EQ(n.CommentHeight(), 68);
}

TEST_F(LDLayout, InputsJunctionAndOutputs) {
  TLDNetwork n = Sample();
  Layout(n, 0, 100);
  nodeItrType x2 = Elem(n, 1), block = Elem(n, 2), box = Elem(n, 3), x0 = Elem(n, 4);
  EXPECT_EQ(RectOf(*x0), (TLDRect{42, 136, 122, 184}));  // the leftmost cell starts at the rail
  EXPECT_EQ(RectOf(*box), (TLDRect{122, 136, 362, 184}));
  EXPECT_EQ(RectOf(*In(box, 0, 1)), (TLDRect{122, 136, 202, 184}));
  EXPECT_EQ(RectOf(*In(box, 0, 3)), (TLDRect{282, 136, 362, 184}));
  EXPECT_EQ(block->topLeft, (TLDPoint{522, 136}));  // anchor: the block's right edge
  EXPECT_EQ(RectOf(*In(block, 0, 1)), (TLDRect{442, 136, 522, 184}));
  EXPECT_EQ(RectOf(*In(block, 1, 1)), (TLDRect{442, 184, 522, 232}));
  EXPECT_EQ(RectOf(*In(block, 1, 2)), (TLDRect{362, 184, 442, 232}));
  EXPECT_EQ(RectOf(*x2), (TLDRect{522, 136, 602, 184}));
  EXPECT_EQ(In(block, 1, 0)->topLeft, TLDPoint{});  // headers are never placed
  EXPECT_EQ(n.JunctionX(), 602);
  EXPECT_EQ(RectOf(n.input.front()), (TLDRect{603, 136, 683, 184}));

  auto out = n.output.begin();
  EXPECT_EQ(RectOf(*out), (TLDRect{683, 136, 763, 184}));
  ++out;
  EXPECT_EQ(RectOf(*out), (TLDRect{683, 184, 923, 232}));
  EXPECT_EQ(RectOf(*In(out, 0, 2)), (TLDRect{763, 184, 843, 232}));
  ++out;
  EXPECT_EQ(RectOf(*out), (TLDRect{683, 232, 763, 280}));

  EXPECT_EQ(n.Rows(), 3);
  EXPECT_EQ(n.OutputRows(), 3);
  EXPECT_EQ(n.OutputWidth(), 3);
  EXPECT_EQ(n.height, 3 * 48 + 36);
  EXPECT_EQ(n.PixelWidth(), 683 + 240 + 1);
}

TEST_F(LDLayout, JunctionFollowsTheWindowWidth) {
  TLDNetwork n = Sample();
  view.clientWidth = 500;  // narrower than the ladder: the window scrolls
  Layout(n, 0, 0);
  EXPECT_EQ(n.input.front().topLeft.x, 603);
  EXPECT_GT(n.PixelWidth(), view.clientWidth);
  view.clientWidth = 1200;  // outputs three cells wide end 10 pixels before the edge
  Layout(n, 0, 0);
  EXPECT_EQ(n.input.front().topLeft.x, 1200 - 10 - 4 * 80);
  EXPECT_EQ(n.output.front().topLeft.x, 1200 - 10 - 3 * 80);
}

TEST_F(LDLayout, BoxRowsOnlyInTheVisibleBand) {
  TLDNetwork n = Net({Cell("X0")}, {Coil("Y0"), OutputBox("MOV K10 D0")});
  nodeItrType box = std::next(n.output.begin());
  box->AddOutputApiRow({Cell("K1")});
  view.vScroll = 300;  // the box's first row is above the client area
  Layout(n, 0, 0);
  EXPECT_EQ(RectOf(*box), (TLDRect{442, 84, 682, 132}));
  EXPECT_EQ(RectOf(*In(box, 0, 1)), TLDRect{});
  EXPECT_EQ(RectOf(*In(box, 1, 1)), TLDRect{});
  view.vScroll = 0;
  Layout(n, 0, 0);
  EXPECT_EQ(RectOf(*In(box, 0, 1)), (TLDRect{442, 84, 522, 132}));
  EXPECT_EQ(RectOf(*In(box, 1, 1)), (TLDRect{442, 132, 522, 180}));
  // The whole-drawing flag lays every row wherever the window is.
  In(box, 1, 1)->topLeft = {};
  view.vScroll = 5000;
  view.wholeDrawing = true;
  Layout(n, 0, 0);
  EXPECT_EQ(RectOf(*In(box, 1, 1)), (TLDRect{442, 132, 522, 180}));
}

TEST_F(LDLayout, PlainCellZones) {
  TLDNode c = Cell("X0");
  c.topLeft = {100, 200};
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {
      {30, 24, true},  {29, 24, false}, {50, 24, true},  {51, 24, false},  // contact zone x+29..x+51
      {40, 15, true},  {40, 33, true},                                     // contact zone y+14..y+34
      {10, 13, true},  {10, 14, false}, {10, 0, false},  {1, 1, true},     // upper band
      {10, 35, true},  {10, 46, true},  {10, 47, false}, {10, 34, false},  // lower band
      {10, 24, false}, {70, 24, false}, {80, 5, false},                    // side wires and borders
  };
  for (const auto& k : cases) EXPECT_EQ(HitPlainCell(c, {100 + k.dx, 200 + k.dy}), k.hit) << k.dx << "," << k.dy;
}

TEST_F(LDLayout, HitTests) {
  TLDNetwork n = Sample();
  Layout(n, 0, 100);
  nodeItrType hit = n.output.end();
  EXPECT_TRUE(n.HitTestInput({650, 160}, hit));
  EXPECT_TRUE(SamePos(hit, n.input.begin()));
  hit = n.output.end();
  EXPECT_FALSE(n.HitTestInput({603, 160}, hit));  // on the junction's border
  EXPECT_TRUE(hit == n.output.end());
  EXPECT_TRUE(n.HitTestInput({723, 160}, hit));
  EXPECT_EQ(hit->operand, "Y0");
  EXPECT_TRUE(n.HitTestInput({700, 200}, hit));
  EXPECT_TRUE(hit->IsOutputApi());
  EXPECT_TRUE(n.HitTestOutput({723, 256}, hit));
  EXPECT_EQ(hit->operand, "Y1");
  EXPECT_FALSE(n.HitTestOutput({482, 160}, hit));
  EXPECT_TRUE(n.HitTestInput({482, 160}, hit));
  EXPECT_EQ(hit->operand, "A");
  EXPECT_TRUE(n.HitTestInput({200, 160}, hit));
  EXPECT_TRUE(hit->IsInputApi());
  EXPECT_FALSE(n.HitTestInput({532, 160}, hit));  // the wire beside a contact
  EXPECT_TRUE(n.HitTestInput({532, 140}, hit));
  EXPECT_EQ(hit->operand, "X2");

  TLDNetwork f = Net({Block({{Cell("P"), Cell("Q")}, {Filler(), Cell("R")}})}, {Coil("Y0")});
  Layout(f, 0, 0);
  nodeItrType filler = In(Elem(f, 1), 1, 1);
  ASSERT_TRUE(filler->IsLineFiller());
  EXPECT_FALSE(f.HitTestInput({filler->topLeft.x + 40, filler->topLeft.y + 24}, hit));
  EXPECT_FALSE(f.HitTestInput({filler->topLeft.x + 10, filler->topLeft.y + 5}, hit));
}

TEST_F(LDLayout, CommentArea) {
  TLDNetwork n = Sample();
  Layout(n, 0, 100);
  EXPECT_TRUE(n.InCommentArea({43, 101}));
  EXPECT_FALSE(n.InCommentArea({42, 101}));
  EXPECT_FALSE(n.InCommentArea({362, 101}));
  EXPECT_TRUE(n.InCommentArea({361, 115}));
  EXPECT_FALSE(n.InCommentArea({361, 116}));  // the text lines, not the margin
  view.memoHeight = 10;
  EXPECT_FALSE(n.InCommentArea({100, 110}));
}

}  // namespace

namespace {

TEST_F(LDLayout, SelectionFrames) {
  TLDNetwork n = Net({Cell("A"), Cell("B"), Block({{Cell("P")}, {Cell("Q")}, {Cell("R")}})},
                     {Coil("Y0"), Coil("Y1"), OutputBox("MOV K1 D0"), Coil("Y2")});
  Layout(n, 0, 0);
  TLDRect r;
  // Two adjacent contacts, the left one at (x, y).
  nodeItrType a = Elem(n, 1), b = Elem(n, 2);
  n.InputSelectionRect(a, b, r);
  EXPECT_EQ(r, (TLDRect{b->topLeft.x + 17, b->topLeft.y + 14, b->topLeft.x + 143, b->topLeft.y + 33}));
  // One cell given twice: its own frame.
  n.InputSelectionRect(a, a, r);
  EXPECT_EQ(r, (TLDRect{a->topLeft.x + 17, a->topLeft.y + 14, a->topLeft.x + 63, a->topLeft.y + 33}));
  // Links 1 and 2 of the block.
  nodeItrType block = Elem(n, 3);
  n.InputSelectionRect(In(block, 1, 1), In(block, 2, 1), r);
  EXPECT_EQ(r, (TLDRect{block->topLeft.x - 80 + 17, block->topLeft.y + 48 + 14, block->topLeft.x - 17,
                        block->topLeft.y + 144 - 15}));
  // Outputs: coils only, then a range holding a box.
  nodeItrType y0 = n.output.begin(), y1 = std::next(y0), box = std::next(y1), y2 = std::next(box);
  n.OutputSelectionRect(y1, y0, r);
  EXPECT_EQ(r, (TLDRect{y0->topLeft.x + 29, y0->topLeft.y + 14, y1->topLeft.x + 51, y1->topLeft.y + 34}));
  bool hasBox = false;
  EXPECT_EQ(n.OutputRangeWidth(y1, y2, hasBox), 3);
  EXPECT_TRUE(hasBox);
  n.OutputSelectionRect(box, y2, r);
  EXPECT_EQ(r, (TLDRect{box->topLeft.x + 19, box->topLeft.y + 11, box->topLeft.x + 240, y2->topLeft.y + 34}));
}

}  // namespace
