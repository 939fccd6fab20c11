// Instruction boxes, words, frame types, bands and the layout inside blocks.
#include <gtest/gtest.h>

#include "ladderhelpers.h"

namespace {

// Reads the types of one row in stored order. The first element of a link is its header, so the
// walk starts one past it, and the row must exist because the link pointer is dereferenced
// unchecked.
std::vector<uint8_t> RowTypes(const TLDNode& box, int row) {
  std::vector<uint8_t> types;
  const TLDLink& r = *box.Link(row);
  for (auto it = std::next(r.begin()); it != r.end(); ++it) types.push_back(it->type);
  return types;
}

// Skips the header in the same way; a spare cell shows up as an empty string, so the expected
// lists also fix where the spare cells stand.
std::vector<std::string> RowOperands(const TLDNode& box, int row) {
  std::vector<std::string> ops;
  const TLDLink& r = *box.Link(row);
  for (auto it = std::next(r.begin()); it != r.end(); ++it) ops.push_back(it->operand);
  return ops;
}

using Words = std::vector<std::string>;

TEST(SplitWords, Cases) {
  const struct {
    std::string text;
    Words words;
  } cases[] = {
      {"  MOV\tD0  D1 ", {"MOV", "D0", "D1"}},
      {"", {}},
      {"   ", {}},
      {"A\rB C", {"A\rB", "C"}},  // a carriage return is no separator
      {"A\nB\bC", {"A", "B", "C"}},
      {"\r\nX\r\n", {"X"}},
  };
  // Together the cases fix that tabs, line feeds and backspaces separate words as blanks do. A
  // carriage return inside a word stays, while those around "X" in the last case are dropped.
  for (const auto& c : cases) {
    Words words;
    SplitWords(c.text, words);
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(LDBox, NewBoxes) {
  TLDNode out;
  out.NewOutputApiBox();
  EXPECT_TRUE(out.IsOutputApi());
  EXPECT_EQ(RowOperands(out, 0), (Words{"???", "", ""}));
  EXPECT_EQ(RowTypes(out, 0), (std::vector<uint8_t>{16, 17, 18}));
  std::string text;
  ASSERT_TRUE(out.GetApiText(text));
  // Only one blank follows the mnemonic although two empty cells come after it: an empty cell adds
  // no blank of its own.
  EXPECT_EQ(text, "??? ");

  TLDNode in;
  in.NewInputApiBox();
  EXPECT_EQ(RowTypes(in, 0), (std::vector<uint8_t>{19, 20, 21}));
  EXPECT_EQ(in.Width(), 3);
  EXPECT_FALSE(Cell("X0").GetApiText(text));

  // Cells are only set on a cell without links.
  out.SetOutputApiCells({Cell("A")});
  // The length leaves out the header: 3 is the untouched row, where the refused single cell would
  // have given 1.
  EXPECT_EQ(out.LinkLength(0), 3);
}

TEST(LDBox, ApiText) {
  TLDNode box;
  box.SetOutputApiCells({Cell("MOV"), Cell("D0"), Cell("D1")});
  std::string text;
  box.GetApiText(text);
  EXPECT_EQ(text, "MOV D0 D1");
  TLDNode spare;
  spare.SetOutputApiCells({Cell("MOV"), Cell("D0"), Cell("")});
  spare.GetApiText(text);
  // The blank after D0 is written because another cell follows it, even though that cell is empty.
  // Comparisons of box texts must allow for this trailing blank.
  EXPECT_EQ(text, "MOV D0 ");
}

TEST(LDBox, InputBoxText) {
  TLDNode box;
  box.NewInputApiBox();
  box.SetInputApiText("LD> D0 K10");
  EXPECT_EQ(RowOperands(box, 0), (Words{"LD>", "D0", "K10"}));
  // An input box keeps three cells, so words past the third are joined onto the last operand: "K1"
  // and "0" become "K10".
  box.SetInputApiText("LD> D0 K1 0");
  EXPECT_EQ(RowOperands(box, 0), (Words{"LD>", "D0", "K10"}));
  // A mnemonic alone replaces just the first cell and leaves the operands; a blank text changes
  // nothing.
  box.SetInputApiText("AND=");
  EXPECT_EQ(RowOperands(box, 0), (Words{"AND=", "D0", "K10"}));
  box.SetInputApiText("   ");
  EXPECT_EQ(RowOperands(box, 0), (Words{"AND=", "D0", "K10"}));
}

TEST(LDBox, OutputBoxTextAndSpareCells) {
  // The view installs itself as the global context on construction, so its metrics decide how many
  // spare cells the words get. At 7 px per character MOV is 21 px wide and needs none.
  TTestView view;
  TLDNode box;
  box.NewOutputApiBox();
  box.SetOutputApiText("MOV K10 D0");
  EXPECT_EQ(RowOperands(box, 0), (Words{"MOV", "K10", "D0"}));
  EXPECT_EQ(RowTypes(box, 0), (std::vector<uint8_t>{16, 17, 18}));
  // Cells written by the rewrite must point back to their own box.
  EXPECT_EQ(std::next(box.Link(0)->begin())->parent, &box);

  box.SetOutputApiText("  ");
  EXPECT_EQ(RowOperands(box, 0), (Words{"MOV", "K10", "D0"}));

  // W = 80: the mnemonic may be 60 px wide, other words 65 px; a 100 px
  // mnemonic gets 1 + (100 - 45) / 75 = 1 spare cell, a 200 px one 3.
  view.widths = {{"AAA", 60}, {"BBB", 65}, {"CCC", 66}, {"WIDE", 100}, {"HUGE", 200}, {"DDD", 61}};
  // CCC at 66 px is one pixel over the limit for operands and gets a spare cell, while AAA and BBB
  // sit exactly on theirs.
  box.SetOutputApiText("AAA BBB CCC");
  EXPECT_EQ(RowOperands(box, 0), (Words{"AAA", "BBB", "CCC", ""}));
  box.SetOutputApiText("WIDE X");
  EXPECT_EQ(RowOperands(box, 0), (Words{"WIDE", "", "X"}));
  box.SetOutputApiText("HUGE X");
  EXPECT_EQ(RowOperands(box, 0), (Words{"HUGE", "", "", "", "X"}));
  // At 61 px the mnemonic is one pixel too wide. Its spare cell is then the last of the row and
  // takes the closing type 18, with no middle cell.
  box.SetOutputApiText("DDD");
  EXPECT_EQ(RowOperands(box, 0), (Words{"DDD", ""}));
  EXPECT_EQ(RowTypes(box, 0), (std::vector<uint8_t>{16, 18}));

  // W = 20: every word wider than 5 px gets at least one spare cell.
  view.SetCellWidth(20);
  view.widths.clear();
  // MOV and K10 are both 21 px wide, yet the mnemonic gets two spare cells and the operand one, as
  // the two are measured against different limits.
  box.SetOutputApiText("MOV K10 D0");
  EXPECT_EQ(RowOperands(box, 0), (Words{"MOV", "", "", "K10", "", "D0", ""}));
}

TEST(LDBox, RewritingKeepsRowsInOrder) {
  TTestView view;
  TLDNode box;
  box.NewOutputApiBox();
  box.SetOutputApiText("DRV X100");
  box.AddOutputApiRow({Cell("Y200")});
  box.AddOutputApiRow({Cell("Z300")});
  box.SetOutputApiTypes();
  box.SetOutputApiText("DRVZ X1");
  ASSERT_EQ(box.LinkCount(), 3);
  EXPECT_EQ(RowOperands(box, 0), (Words{"DRVZ", "X1"}));
  EXPECT_EQ(RowOperands(box, 1), (Words{"Y200"}));
  EXPECT_EQ(RowOperands(box, 2), (Words{"Z300"}));
  // Header and cells must both carry the number of their row after the first row has been
  // rewritten.
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(box.Link(r)->front().linkIndex, r);
    EXPECT_EQ(std::next(box.Link(r)->begin())->linkIndex, r);
  }
  // SetOutputApiTypes is not called again after the rewrite, so SetOutputApiText must itself leave
  // the frame types matching a box of three rows.
  EXPECT_EQ(RowTypes(box, 0), (std::vector<uint8_t>{22, 24}));
  EXPECT_EQ(RowTypes(box, 1), (std::vector<uint8_t>{25}));
  EXPECT_EQ(RowTypes(box, 2), (std::vector<uint8_t>{28}));
}

// The type follows from the place in the frame. With several rows the top row starts at 22, a
// middle row at 25 and the bottom row at 28; add 0 for the first cell, 1 for an inner one and 2
// for the last. A lone cell is 15.
TEST(LDBox, MultiRowTypes) {
  TLDNode box;
  box.SetOutputApiCells({Cell("a"), Cell("b")});
  box.AddOutputApiRow({Cell("c"), Cell("d")});
  box.AddOutputApiRow({Cell("e"), Cell("f")});
  box.SetOutputApiTypes();
  EXPECT_EQ(RowTypes(box, 0), (std::vector<uint8_t>{22, 24}));
  EXPECT_EQ(RowTypes(box, 1), (std::vector<uint8_t>{25, 27}));
  EXPECT_EQ(RowTypes(box, 2), (std::vector<uint8_t>{28, 30}));
  TLDNode single;
  single.SetOutputApiCells({Cell("NOP")});
  single.SetOutputApiTypes();
  EXPECT_EQ(RowTypes(single, 0), (std::vector<uint8_t>{15}));
  TLDNode three;
  three.SetOutputApiCells({Cell("a"), Cell("b"), Cell("c"), Cell("d")});
  three.AddOutputApiRow({Cell("e"), Cell("f"), Cell("g")});
  three.SetOutputApiTypes();
  EXPECT_EQ(RowTypes(three, 0), (std::vector<uint8_t>{22, 23, 23, 24}));
  // With two rows there is no middle one, so the second row takes the bottom types at once.
  EXPECT_EQ(RowTypes(three, 1), (std::vector<uint8_t>{28, 29, 30}));
}

TEST(LDBox, BandsAtCellHeight48) {
  TTestView view;
  TLDNode c = Cell("X0");
  // The points below have x = 0, left of this cell, so the bands are judged by height alone. Both
  // ends are exclusive: offsets 1 to 13 are the upper band, 35 to 46 the lower.
  c.topLeft = {100, 200};
  const struct {
    int dy;
    bool upper, lower;
  } cases[] = {{0, false, false},  {1, true, false},  {13, true, false}, {14, false, false},
               {34, false, false}, {35, false, true}, {46, false, true}, {47, false, false}};
  for (const auto& k : cases) {
    EXPECT_EQ(c.InUpperBand({0, 200 + k.dy}), k.upper) << k.dy;
    EXPECT_EQ(c.InLowerBand({0, 200 + k.dy}), k.lower) << k.dy;
  }
  TLDNode block = Block({{Cell("A")}, {Cell("B")}});
  EXPECT_FALSE(block.InUpperBand({0, 205}));
}

TEST(LDBox, OperandHitTests) {
  TTestView view;
  TLDNode box = OutputBox("MOV K10 D0");
  int x = 500;
  // Places the three cells side by side at x = 500, 580 and 660, without running a layout.
  for (auto it = std::next(box.Link(0)->begin()); it != box.Link(0)->end(); ++it, x += 80) it->topLeft = {x, 100};
  nodeItrType hit = box.Link(0)->begin();
  EXPECT_FALSE(box.HitTestApiOperand({540, 105}, hit));
  EXPECT_EQ(hit->operand, "MOV");  // set, but the first cell does not count
  EXPECT_TRUE(box.HitTestApiOperand({620, 105}, hit));
  EXPECT_EQ(hit->operand, "K10");
  // Reset to the header, since the previous hit left it on K10; only then does the check below
  // show that a miss leaves the iterator alone.
  hit = box.Link(0)->begin();
  EXPECT_FALSE(box.HitTestApiOperand({580, 105}, hit));  // on the border between cells
  EXPECT_TRUE(hit->IsLinkHeader());
  // The whole-cell test accepts the first cell too, here in its lower band (offset 40), while
  // offset 20 lies between the bands and misses.
  EXPECT_TRUE(box.HitTestApiCell({540, 140}, hit));
  EXPECT_EQ(hit->operand, "MOV");
  EXPECT_FALSE(box.HitTestApiCell({540, 120}, hit));

  // The first operand's lower band in window coordinates.
  view.hScroll = 100;
  view.vScroll = 50;
  // Scrolling is added first: (441, 86) becomes (541, 136), inside the first cell and its lower
  // band. With y = 84 the offset is 34, just outside, and x = 520 becomes 620, which is the second
  // cell.
  EXPECT_TRUE(box.HitTestFirstOperand({441, 86}));
  EXPECT_FALSE(box.HitTestFirstOperand({441, 84}));
  EXPECT_FALSE(box.HitTestFirstOperand({520, 86}));
  EXPECT_FALSE(Cell("X").HitTestFirstOperand({441, 86}));
}

TEST(LDBox, MacroBlockLayout) {
  TTestView view;
  TLDNode b = Block({{Filler(), Cell("A")}, {Cell("B"), Cell("C")}});
  // The block's topLeft is its upper right corner: elements run leftwards from x = 400 in stored
  // order, and each link starts below the one before.
  b.topLeft = {400, 100};
  b.LayoutMacroBlock();
  auto rect = [](const TLDNode& c) { return TLDRect{c.topLeft.x, c.topLeft.y, c.bottomRight.x, c.bottomRight.y}; };
  EXPECT_EQ(rect(*Nth(*b.Link(0), 1)), (TLDRect{320, 100, 400, 148}));
  EXPECT_EQ(rect(*Nth(*b.Link(0), 2)), (TLDRect{240, 100, 320, 148}));
  EXPECT_EQ(rect(*Nth(*b.Link(1), 1)), (TLDRect{320, 148, 400, 196}));
  EXPECT_EQ(rect(*Nth(*b.Link(1), 2)), (TLDRect{240, 148, 320, 196}));
  EXPECT_EQ(rect(b.Link(0)->front()), TLDRect{});  // headers get no rectangle

  // A nested block and a comparison box: anchors and box cells.
  TLDNode n = Block({{InputBox("LD> D0 K1"), Block({{Cell("P")}, {Cell("Q")}})}, {Cell("R")}});
  n.topLeft = {1000, 0};
  n.LayoutMacroBlock();
  TLDNode& box = *Nth(*n.Link(0), 1);
  // The box takes three cells of 80 px, so it spans 760 to 1000. Its own cells run from left to
  // right, unlike the elements of a link, which puts the second at 840.
  EXPECT_EQ(rect(box), (TLDRect{760, 0, 1000, 48}));
  EXPECT_EQ(rect(*Nth(*box.Link(0), 2)), (TLDRect{840, 0, 920, 48}));
  TLDNode& inner = *Nth(*n.Link(0), 2);
  // The nested block is anchored at the left side of the box before it, and its elements continue
  // leftwards from there.
  EXPECT_EQ(inner.topLeft, (TLDPoint{760, 0}));
  EXPECT_EQ(rect(*Nth(*inner.Link(1), 1)), (TLDRect{680, 48, 760, 96}));
  EXPECT_EQ(rect(*Nth(*n.Link(1), 1)), (TLDRect{920, 96, 1000, 144}));  // below the two rows of link 0
}

}  // namespace
