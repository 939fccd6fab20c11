// Three-axis motion operands of K7B: axis-pattern words and table lookups.
#include <gtest/gtest.h>

#include "compilertestutil.h"

namespace {

constexpr uint16_t H = 0x8007;

const TStatementCase kK7BCases[] = {
    {{K7B}, "DRV X10", {5, 0x8000, H, 0, 10}},
    {{K7B}, "DRV X10 FX5 Z20 FZ5", {5, 0xCC00, H, 0, 10, H, 0, 5, H, 0, 20, H, 0, 5}},
    {{K7B}, "DRV Y10 X5", {}},
    {{K7B}, "DRV X10 FY5", {}},
    {{K7B}, "DRV X10 FX-5", {}},
    {{K7B}, "DRV X10 X20", {}},
    {{K7B}, "DRV XY0", {}},
    {{K7B}, "DRV X10 M3", {5, 0x8000, H, 0, 10, 97, 7, 3}},
    {{K7B}, "G00 Z3 Y2 X1", {0xFF, 0xA800, H, 0, 1, H, 0, 2, H, 0, 3}},
    {{K7B}, "G00 X1 Y2 Z3 M8", {0xFF, 0xA800, H, 0, 1, H, 0, 2, H, 0, 3, 97, 7, 8}},
    {{K7B}, "LIN X10 Z5 F100", {7, 0xA001, H, 0, 10, H, 0, 5, H, 0, 100}},
    {{K7B}, "LIN X10 Z5 F-100", {}},
    {{K7B}, "LIN Z5 X10", {}},
    {{K7B}, "LIN F100 X10", {}},
    {{K7B}, "LIN X10 X20", {}},
    {{K7B}, "G01 Y5 F100 X6", {0x1FF, 0xC001, H, 0, 6, H, 0, 5, H, 0, 100}},
    {{K7B}, "CW X10 Y10 I5 J5 F100", {8, 0xD9, H, 0, 10, H, 0, 10, H, 0, 5, H, 0, 5, H, 0, 100}},
    {{K7B}, "CW X10 Y10 J5 I5", {}},
    {{K7B}, "CW X10 Y10 K5 J5", {}},
    {{K7B}, "CW X10 Z10 I5 K5", {8, 0xB4, H, 0, 10, H, 0, 10, H, 0, 5, H, 0, 5}},
    {{K7B}, "CW Z10 I5 J5", {}},
    {{K7B}, "CW X10 Y10 I1 J1 K1", {}},
    {{K7B}, "CW X10 R5 F1 Y2", {}},
    {{K7B}, "CCW X10 R5 F100", {10, 0x83, H, 0, 10, H, 0, 5, H, 0, 100}},
    {{K7B}, "CCW X10 R-5", {10, 0x82, H, 0, 10, H, 0xFFFF, 0xFFFB}},
    {{K7B}, "G03 R2 F5 X1", {0x3FF, 0x83, H, 0, 1, H, 0, 2, H, 0, 5}},
    {{K7B}, "G02 Z2 X1 K3", {0x2FF, 0xA4, H, 0, 1, H, 0, 2, H, 0, 3}},
    {{K7B}, "G02 K3 Z2 X1", {}},
    {{K7B}, "INTR X10 F5", {0xA011, H, 0, 10, H, 0, 5}},
    {{K7B}, "INTR Y10 X5", {}},
    {{K7B}, "INTR X10 Y5 F1", {0xE011, H, 0, 10, H, 0, 5, H, 0, 1}},
    {{K7B}, "SETT Z5", {28, 0x2000, H, 0, 5}},
    {{K7B}, "SETT X1 Y-2 Z3", {28, 0xE000, H, 0, 1, H, 0xFFFF, 0xFFFE, H, 0, 3}},
    {{K7B}, "SETT Y1 X2", {}},
    {{K7B}, "DINTR X10 F1 F2", {0x8013, H, 0, 10, H, 0, 1, H, 0, 2}},
    {{K7B}, "SINTR X10 F1 F2", {}},
    {{K7B}, "SINTR Y10 F1", {0x12, H, 0, 10, H, 0, 1}},
    {{K7B}, "MOVC X5 Y6", {21, H, 0, 5, H, 0, 6}},
    {{K7B}, "MOVC Y6", {}},
    {{K7B}, "CNTC I1 J2", {22, H, 0, 1, H, 0, 2}},
    {{K7B}, "TIM 5", {12, H, 0, 5}},
};

}  // namespace

TEST(MotionK7B, StatementWords) { CheckStatementCases(kK7BCases, std::size(kK7BCases)); }

TEST(MotionK7B, GCodeOperandsAreRebuiltInTableOrder) {
  // A leading F is no speed token and is not carried over.
  EXPECT_EQ(DispatchOnly(K7B, "G01 F100 X6;"), (W{0x1FF, 0x8000, H, 0, 6}));
  EXPECT_EQ(DispatchOnly(K7B, "G00 Y2 X1 F9;"), (W{0xFF, 0xA000, H, 0, 1, H, 0, 2}));
  EXPECT_TRUE(DispatchOnly(K7B, "G00 F9;").empty());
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
