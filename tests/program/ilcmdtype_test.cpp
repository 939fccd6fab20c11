// The IL instruction table and boxes made from instruction lines.
#include <gtest/gtest.h>

#include <map>

#include "ladderhelpers.h"

namespace {

TEST(ILCMDtype, TableOrderAndCounts) {
  TILCMDtype table;
  const auto& names = table.Names();
  const auto& types = table.Types();
  ASSERT_EQ(names.size(), 188u);
  ASSERT_EQ(types.size(), 188u);
  std::map<std::string, int> counts;
  for (const auto& t : types) ++counts[t];
  // The four counts add up to 188 (17 + 31 + 84 + 56), the size asserted above, so an entry of a
  // fifth type cannot slip in unseen.
  EXPECT_EQ(counts["B"], 17);
  EXPECT_EQ(counts["AMN"], 31);
  EXPECT_EQ(counts["AM"], 84);
  EXPECT_EQ(counts["A"], 56);
  // Entries by their 1-based numbers.
  const struct {
    int entry;
    const char* name;
    const char* type;
  } entries[] = {{1, "ZRST", "A"},   {7, "TMR", "A"},    {8, "TIM", "AM"},    {12, "STL", "B"},    {17, "SETT", "AM"},
                 {18, "SETT", "AM"}, {19, "SETR", "AM"}, {20, "SET", "A"},    {31, "CJN", "A"},    {32, "CJ", "A"},
                 {33, "P9", "AMN"},  {37, "P5", "AMN"},  {41, "P1", "AMN"},   {62, "OX0", "AMN"},  {63, "OUT", "A"},
                 {67, "ORB", "B"},   {68, "OR", "B"},    {69, "O100", "AMN"}, {87, "LD", "B"},     {96, "G3", "AM"},
                 {101, "G0", "AM"},  {129, "CALL", "A"}, {139, "ANB", "B"},   {142, "ABST", "AM"}, {153, "X0", "AM"},
                 {163, "X.", "AM"},  {185, "Z.", "AM"},  {186, "X-", "AM"},   {188, "Z-", "AM"}};
  // Positions matter because lookup takes the first name found in the line: SETT (17, 18) and SETR
  // (19) must stand before SET (20), which would otherwise match their lines first.
  for (const auto& e : entries) {
    EXPECT_EQ(names[e.entry - 1], e.name) << e.entry;
    EXPECT_EQ(types[e.entry - 1], e.type) << e.entry;
  }
}

// The winner is the earliest table entry found anywhere in the line, not the instruction word.
// "CALL P1" gives AMN because P1 (41) precedes CALL (129), while "CJ P5" gives A because CJ (32)
// precedes P5 (37).
TEST(ILCMDtype, FirstSubstringMatchWins) {
  TILCMDtype table;
  const struct {
    const char* line;
    const char* type;
  } cases[] = {
      {"ld m0", "B"},      {"OUT Y0", "A"},   {"MPP", "A"},        {"INV", "A"},         {"END", "A"},
      {"CALL P1", "AMN"},  {"CJ P5", "A"},    {"TMR T0 K10", "A"}, {"TIM T0 K10", "AM"}, {"LD> D0 K10", "B"},
      {"LD X0", "B"},      {"G0 X100", "AM"}, {"P12", "AMN"},      {"OY3", "AMN"},       {"DRVZ M10", "AM"},
      {"MOV K10 D0", "A"}, {"MPS", "B"},      {"", "A"},           {"ANDP X1", "B"},     {"SETT Y1", "AM"},
  };
  // Lower case matches too ("ld m0" is B), and an empty line falls back to A.
  for (const auto& c : cases) EXPECT_EQ(table.GetCmdType(c.line), c.type) << c.line;
}

TEST(SetNodeFromILLine, SplitsTheCommentOfSavedLines) {
  TTestView view;
  TLDNode cell;
  cell.operand = "MOV K1 D0 // set speed";
  SetNodeFromILLine(cell, false, true);
  EXPECT_TRUE(cell.IsOutputApi());
  EXPECT_EQ(cell.operand, "MOV K1 D0");
  // The blank before the slashes is trimmed from the operand, but the one after them stays in the
  // comment.
  EXPECT_EQ(cell.comment, " set speed");
  std::string text;
  cell.GetApiText(text);
  EXPECT_EQ(text, "MOV K1 D0");

  TLDNode one;
  // With no blank before the slashes nothing is split off, yet the old comment is still cleared.
  one.operand = "NOP//x";
  one.comment = "old";
  SetNodeFromILLine(one, false, true);
  EXPECT_EQ(one.operand, "NOP//x");
  EXPECT_EQ(one.comment, "");
  // The string still holds the previous result, so this also requires GetApiText to replace its
  // argument, not append to it.
  one.GetApiText(text);
  EXPECT_EQ(text, "NOP//x");

  TLDNode in;
  // The second argument selects an input box; outer blanks are dropped.
  in.operand = "  LD> D0 K10  ";
  SetNodeFromILLine(in, true, true);
  EXPECT_TRUE(in.IsInputApi());
  EXPECT_EQ(in.operand, "LD> D0 K10");
  in.GetApiText(text);
  EXPECT_EQ(text, "LD> D0 K10");

  // Without splitting, the comment stays and "//" is part of the words.
  TLDNode keep;
  keep.operand = "MOV K1 D0 //x";
  keep.comment = "kept";
  SetNodeFromILLine(keep, false, false);
  EXPECT_EQ(keep.comment, "kept");
  keep.GetApiText(text);
  EXPECT_EQ(text, "MOV K1 D0 //x");

  TLDNode blank;
  // Blanks alone still make a box, whose text is a placeholder with a trailing space.
  blank.operand = "   ";
  SetNodeFromILLine(blank, false, true);
  blank.GetApiText(text);
  EXPECT_EQ(text, "??? ");
}

}  // namespace
