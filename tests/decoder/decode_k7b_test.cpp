// The K7B decoder: axis words, G-code words and its dwell.
#include <gtest/gtest.h>

#include "arvanedecode_k7b.h"
#include "casetable.h"

using namespace decodertest;

TEST(DecodeK7B, Tables) {
  TArvaneDecode_K7B dec;
  EXPECT_EQ(dec.GetAPIcmdTable().size(), 38u);
  EXPECT_EQ(dec.GetAPIcmdAddDTable().size(), 72u);
  EXPECT_EQ(dec.GetAPIcmdFloatTable().size(), 44u);
  EXPECT_EQ(dec.GetMOTcmdTable().size(), 15u);
  EXPECT_EQ(dec.GetMOTcmdOPTable().size(), 14u);
  EXPECT_EQ(dec.GetMOTcmdTable().at(157).CmdText, "SETT ");
  EXPECT_EQ(dec.GetMOTcmdOPTable().at(0xE011).PatternText, "X Y F ");

  struct {
    uint16_t instruction, axis;
    const char* pattern;  // null: no row
  } cases[] = {
      {8, 0x00D9, "X Y I J F "},   {5, 0xFC00, "X Fx Y Fy Z Fz "}, {5, 0x0C00, "Z Fz "},
      {5, 0x4000, nullptr},  // Fx without X
      {0xFF, 0xA800, "X Y Z "},    {0xFF, 0xC000, nullptr},        {7, 0xE001, "X Y Z F "},
      {0x1FF, 0x2001, "Z F "},     {11, 0x00E3, "X Y Z R F "},     {0x3FF, 0x0083, "X R F "},
      {8, 0x0038, nullptr},                                    // Z with I and J
      {8, 0x00F9, "X Y Z I J F "}, {8, 0x009C, nullptr},       // I, J and K together
      {28, 0x6000, "Y Z "},        {0x0805, 0x8000, nullptr},  // further bits: no table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.instruction << " " << c.axis);
    std::string pattern;
    int tokens = 0;
    const bool found = TArvaneDecode_K7B::AxisPattern(c.instruction, c.axis, pattern, tokens);
    EXPECT_EQ(found, c.pattern != nullptr);
    if (c.pattern && found) {
      EXPECT_EQ(pattern, c.pattern);
      EXPECT_EQ(tokens, static_cast<int>(std::count(pattern.begin(), pattern.end(), ' ')));
    }
  }
}

TEST(DecodeK7B, Vectors) {
  TArvaneDecode_K7B dec;
  RunCases(dec, {
                    {"0005 C000 8007 0000 2710 8007 0000 03E8 FFFF", Lines({"DRV XKK10000 FxKK1000"}), {{1, 8}}},
                    {"01FF C000 8007 0000 2710 8007 0000 157C FFFF", Lines({"G01 X10.000 Y5.500"}), {{1, 8}}},
                    {"04FF 8007 0000 000F FFFF", Lines({"G04 X0.150"}), {{1, 4}}},
                    {"04FF 0001 0064 FFFF", Lines({"G04 XD100"}), {{1, 3}}},
                    {"5AFF 001D 0000 0400 FFFF", Lines({"G90", "LD X0"}), {{1, 1}, {2, 3}}},
                    {"001C E000 8007 0000 0064 8007 0000 00C8 8007 0000 012C FFFF",
                     Lines({"SETT XKK100 YKK200 ZKK300"}),
                     {{1, 11}}},
                    // An axis word without a row: no operands, the line stays open.
                    {"0005 0100 001D 0000 0400", Lines({"DRV ", "LD X0"}), {{1, 2}, {2, 3}}},
                    {"0005 0100 0061 0007 0005", Lines({"DRV  M5"}), {{1, 5}}},
                    // K7A's G04 word and its 0x801B are unlisted here; SETT 157 ends at once.
                    {"007A 801B 009D", Lines({"", "", "SETT "}), {{1, 1}, {2, 1}, {3, 1}}},
                });
}

TEST(DecodeK7B, MotionAndGCodes) {
  TArvaneDecode_K7B dec;
  RunCases(
      dec,
      {
          {"0008 00D9 8007 0000 0001 8007 0000 0002 8007 0000 0003 8007 0000 0004 8007 0000 0005",
           Lines({"CW XKK1 YKK2 IKK3 JKK4 FKK5"}),
           {{1, 17}}},
          {"000B 0022 8007 0000 0001 8007 FFFF FFFE", Lines({"CCW ZKK1 RKK-2"}), {{1, 8}}},
          {"0005 FC00 8007 0000 0001 8007 0000 0002 8007 0000 0003 8007 0000 0004 8007 0000 0005 8007 0000 0006",
           Lines({"DRV XKK1 FxKK2 YKK3 FyKK4 ZKK5 FzKK6"}),
           {{1, 20}}},
          {"0007 A001 8007 0000 0001 8007 0000 0002 0001 0064", Lines({"LIN XKK1 ZKK2 FD100"}), {{1, 10}}},
          {"00FF A800 8007 0000 0001 8007 0000 0002 8007 0000 0003", Lines({"G00 X0.001 Y0.002 Z0.003"}), {{1, 11}}},
          {"03FF 0083 8007 0000 0001 8007 0000 0002 8007 0000 0064", Lines({"G03 X0.001 R0.002 F0.100"}), {{1, 11}}},
          {"11FF 12FF 13FF 5BFF", Lines({"G17", "G18", "G19", "G91"}), {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
          {"5AFF 0061 0007 000A", Lines({"G90 M10"}), {{1, 4}}},
          {"04FF 8007 0000 000F 0061 0007 0005", Lines({"G04 X0.150 M5"}), {{1, 7}}},
          // G5 and higher: the axis word is read and the line ends after the blank.
          {"05FF 8000 0023", Lines({"G05 ", "ANB"}), {{1, 2}, {2, 1}}},
          // A G0..G3 axis word without a row: no operands.
          {"00FF 4000 0023", Lines({"G00 ", "ANB"}), {{1, 2}, {2, 1}}},
          // A word with further bits chooses no table; its axis word is still read.
          {"0805 8000 0023", Lines({"DRV ", "ANB"}), {{1, 2}, {2, 1}}},
          {"A011 8007 0000 000A 8007 0000 0005", Lines({"INTR XKK10 FKK5"}), {{1, 7}}},
          {"0015 8007 0000 0001 8007 0000 0002", Lines({"MOVC XKK1 YKK2"}), {{1, 7}}},
          {"000C 8007 0000 0064", Lines({"TIM KK100"}), {{1, 4}}},
          // Skip blocks as on K7A.
          {"1027 1234 5678 001D 0000 0400", Lines({"LD X0"}), {{1, 3}}},
          // The instruction word is the last word: no axis word.
          {"0005", "DRV ", {}},
      });
}
