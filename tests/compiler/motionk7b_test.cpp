// Three-axis motion operands of K7B: axis-pattern words and table lookups.
#include <gtest/gtest.h>

#include "compilertestutil.h"
#include "motionk7bcases.h"

using motionk7b::H;
using motionk7b::kK7BCases;

TEST(MotionK7B, StatementWords) { CheckStatementCases(kK7BCases, std::size(kK7BCases)); }

TEST(MotionK7B, GCodeOperandsAreRebuiltInTableOrder) {
  // A leading F, I, J or K is an operand like any other: put into the
  // pattern's order when the table has the pattern.
  EXPECT_EQ(DispatchOnly(K7B, "G01 F100 X6;"), (W{0x1FF, 0x8001, H, 0, 6, H, 0, 100}));
  EXPECT_EQ(DispatchOnly(K7B, "G02 I100 X10 Y0;"), (W{0x2FF, 0xD0, H, 0, 10, H, 0, 0, H, 0, 100}));
  EXPECT_EQ(DispatchOnly(K7B, "G03 K5 F2 Z1;"), (W{0x3FF, 0x25, H, 0, 1, H, 0, 5, H, 0, 2}));
  // A token the motion word cannot hold refuses the statement: nothing is
  // left out of it.
  EXPECT_TRUE(DispatchOnly(K7B, "G00 Y2 X1 F9;").empty());
  EXPECT_TRUE(DispatchOnly(K7B, "G00 F9;").empty());
  EXPECT_TRUE(DispatchOnly(K7B, "G01 I5 X10;").empty());
  EXPECT_TRUE(DispatchOnly(K7B, "G02 X10 Y0 R5 I3;").empty());
  EXPECT_TRUE(DispatchOnly(K7B, "G01 X10 P5;").empty());
}

TEST(MotionK7B, EveryArcPatternCompiles) {
  // Every record of the arc table, written in a scrambled order as G02.
  for (int i = 0; i < 92; ++i) {
    const k7b::TK7BAxisPattern& row = k7b::K7BArcPatterns[i];
    static const char* const kLetters[8] = {"X", "Y", "Z", "I", "J", "K", "R", "F"};
    std::string text = "G02";
    W expected = {0x2FF, row.key};
    // Axes first (the lexer refuses a line that starts with its feed), each
    // group reversed.
    for (int c = 2; c >= 0; --c)
      if (row.present[c]) text += std::string(" ") + kLetters[c] + std::to_string(c + 1);
    for (int c = 7; c >= 3; --c)
      if (row.present[c]) text += std::string(" ") + kLetters[c] + std::to_string(c + 1);
    for (int c = 0; c < 8; ++c)
      if (row.present[c]) expected.insert(expected.end(), {H, 0, static_cast<uint16_t>(c + 1)});
    EXPECT_EQ(CompileText(K7B, text).words, expected) << text;
  }
}
