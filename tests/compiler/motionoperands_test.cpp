// Motion operands of K7A and K7AC: axis masks in the instruction word.
#include <gtest/gtest.h>

#include "compilertestutil.h"

namespace {

// The value follows in two words, high word first: F600000 is 0x927C0 and compiles to H, 9,
// 0x27C0. Bit 15 marks the 32-bit form, so XK10 gives plain 7 and a single value word.
constexpr uint16_t H = 0x8007;  // type word of a 32-bit decimal constant

// An empty word list means the statement must be refused. The high bits of the instruction word
// tell which operands follow, and their meaning depends on the statement. For DRV, X is 0x8000, FX
// 0x4000, Y 0x2000 and FY 0x1000, so X with Y gives 0xA005. For LIN, Y is 0x4000 and F 0x2000. An
// I/J arc puts F at 0x0800 because J holds 0x1000, while a radius arc has F at 0x1000. SETT uses
// 27 for one axis, with bit 15 for Y, and 28 without a mask for two.
const TStatementCase kMotionCases[] = {
    {{K7A}, "DRV X1000", {0x8005, H, 0, 1000}},
    {{K7A}, "DRV X1000 FX50 Y-200 FY50", {0xF005, H, 0, 1000, H, 0, 50, H, 0xFFFF, 0xFF38, H, 0, 50}},
    {{K7A}, "DRV Y10 X20", {}},
    {{K7A}, "DRV X10 FX-5", {}},
    {{K7A}, "DRV X10 FY5", {}},
    {{K7A}, "DRV FX5 X10", {}},
    {{K7A}, "DRV XD10 YDD20V1", {0xA005, 1, 10, 0x8091, 20}},
    {{K7A}, "DRV XK10 YH10", {0xA005, 7, 10, 6, 0x10}},
    {{K7A}, "DRV XX0", {}},
    {{K7A}, "DRV XM0", {}},
    {{K7A}, "DRV XK4M0", {}},
    {{K7A}, "G00 X10", {0x8074, H, 0, 10}},
    {{K7A}, "LIN X10 Y20 F100", {0xE007, H, 0, 10, H, 0, 20, H, 0, 100}},
    {{K7A}, "LIN X10 F-1", {}},
    {{K7A}, "LIN Y10 X10", {}},
    {{K7A}, "INTR X10 F5", {0xA011, H, 0, 10, H, 0, 5}},
    {{K7A}, "G01 Y5", {0x4075, H, 0, 5}},
    {{K7A}, "CW X10 Y10 I5 J5 F100", {0xF808, H, 0, 10, H, 0, 10, H, 0, 5, H, 0, 5, H, 0, 100}},
    {{K7A}, "CCW X10 R5", {0xA00B, H, 0, 10, H, 0, 5}},
    {{K7A}, "CCW X10 R-5", {0xA00B, H, 0, 10, H, 0xFFFF, 0xFFFB}},
    {{K7A}, "G02 X10 I5", {0xA076, H, 0, 10, H, 0, 5}},
    {{K7A}, "G03 X10 Y5 R5 F1", {0xF079, H, 0, 10, H, 0, 5, H, 0, 5, H, 0, 1}},
    {{K7A}, "CW X10 R5 R6", {}},
    {{K7A}, "CW X10 F100", {}},
    {{K7A}, "CW X10 J5 I5", {}},
    {{K7A}, "CW I5 X10 J5", {}},
    {{K7A}, "SINTR X100 F10", {0x8012, H, 0, 100, H, 0, 10}},
    {{K7A}, "SINTR Y100 F10", {0x12, H, 0, 100, H, 0, 10}},
    {{K7A}, "SINTR X100 F10 F20", {}},
    {{K7A}, "DINTR Y5 F1 F2", {0x13, H, 0, 5, H, 0, 1, H, 0, 2}},
    {{K7A}, "SETT X5", {27, H, 0, 5}},
    {{K7A}, "SETT Y5", {0x801B, H, 0, 5}},
    {{K7A}, "SETT X5 Y6", {28, H, 0, 5, H, 0, 6}},
    {{K7A}, "SETT Y5 X6", {}},
    {{K7A}, "MOVC X5", {20, H, 0, 5}},
    {{K7A}, "MOVC X5 Y-6", {21, H, 0, 5, H, 0xFFFF, 0xFFFA}},
    {{K7A}, "MOVC Y5", {}},
    {{K7A}, "CNTC I5 J-6", {22, H, 0, 5, H, 0xFFFF, 0xFFFA}},
    {{K7A}, "RADC R5", {23, H, 0, 5}},
    {{K7A}, "DRV X10 M20", {0x8005, H, 0, 10, 97, 7, 20}},
    {{K7A}, "DRV X10 M2", {}},
    {{K7A}, "DRV X10 M20 Y5", {}},
    {{K7A}, "TIM 100", {12, H, 0, 100}},
    {{K7A}, "TIM K100", {12, 7, 100}},
    {{K7A}, "TIM D10@Z1", {12, 0x111, 10}},
    {{K7A}, "TIM D10 M5", {12, 1, 10, 97, 7, 5}},
    {{K7A}, "TIM -5", {}},
    {{K7A}, "TIM M5", {}},
    {{K7A}, "TIM X5", {}},
    // K7AC: Z in the Y slot, K in the J slot.
    {{K7AC}, "DRV X10 Z20", {0xA005, H, 0, 10, H, 0, 20}},
    {{K7AC}, "DRV X10 FX1 Z20 FZ2", {0xF005, H, 0, 10, H, 0, 1, H, 0, 20, H, 0, 2}},
    {{K7AC}, "DRV X10 Y20", {}},
    {{K7AC}, "DRV X10 FY2", {}},
    {{K7AC}, "CW X10 Z10 I5 K5", {0xF008, H, 0, 10, H, 0, 10, H, 0, 5, H, 0, 5}},
    {{K7AC}, "CW X10 Z10 I5 J5", {}},
    {{K7AC}, "CNTC I5 K6", {22, H, 0, 5, H, 0, 6}},
    {{K7AC}, "MOVC X5 Z6", {21, H, 0, 5, H, 0, 6}},
    {{K7AC}, "SETT Z5", {}},
    {{K7AC}, "SETT X5 Z6", {28, H, 0, 5, H, 0, 6}},
    {{K7AC}, "LIN X10 F600000", {}},
    {{K7AC}, "LIN X10 F500000", {0xA007, H, 0, 10, H, 7, 0xA120}},
    {{K7A}, "LIN X10 F600000", {0xA007, H, 0, 10, H, 9, 0x27C0}},
};

}  // namespace

TEST(MotionOperands, StatementWords) { CheckStatementCases(kMotionCases, std::size(kMotionCases)); }

TEST(MotionOperands, ZMoveStatementsOfK7A) {
  // Written by the lexer only; compiled past it here.
  EXPECT_EQ(DispatchOnly(K7A, "G00Z Z5;"), (W{125, 7, 5}));
  // The doubled K selects the 32-bit form. Unlike DRV X10, a bare number is only a 16-bit constant
  // in a Z move.
  EXPECT_EQ(DispatchOnly(K7A, "G00Z ZKK5;"), (W{125, H, 0, 5}));
  // The feed sets bit 15 of the instruction word: 126 is 0x7E, so 0x807E.
  EXPECT_EQ(DispatchOnly(K7A, "G01Z ZKK5 FKK10;"), (W{0x807E, H, 0, 5, H, 0, 10}));
  EXPECT_EQ(DispatchOnly(K7A, "G01Z ZKK5;"), (W{126, H, 0, 5}));
  // The order is fixed, Z before F; a leading feed is refused, not moved.
  EXPECT_TRUE(DispatchOnly(K7A, "G01Z FKK10 ZKK5;").empty());
  // K7AC has Z in its ordinary motion mask, in the Y slot, so it knows no separate Z statement.
  EXPECT_TRUE(DispatchOnly(K7AC, "G00Z ZKK5;").empty());
  // K7B carries Z in the axis-pattern word behind the instruction instead.
  EXPECT_TRUE(DispatchOnly(K7B, "G01Z ZKK5;").empty());
}
