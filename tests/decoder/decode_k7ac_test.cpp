// The K7AC decoder: axes X and Z, no skip block, no 0x801B word.
#include <gtest/gtest.h>

#include "arvanedecode_k7ac.h"
#include "casetable.h"

using namespace decodertest;

TEST(DecodeK7AC, Tables) {
  TArvaneDecode_K7AC dec;
  EXPECT_EQ(dec.GetAPIcmdTable().size(), 38u);
  EXPECT_EQ(dec.GetAPIcmdAddDTable().size(), 72u);
  EXPECT_EQ(dec.GetAPIcmdFloatTable().size(), 44u);
  EXPECT_EQ(dec.GetMOTcmdTable().size(), 30u);
  EXPECT_EQ(dec.GetMOTcmdOPTable().size(), 81u);
  const auto& op = dec.GetMOTcmdOPTable();
  EXPECT_EQ(op.at(0xF008).PatternText, "X Z I K ");
  EXPECT_EQ(op.at(0xF808).PatternText, "X Z I K F ");
  EXPECT_EQ(op.at(0xA074).PatternText, "X Z ");
  EXPECT_EQ(op.at(0xF077).PatternText, "X Z R F ");
  EXPECT_EQ(op.at(0xF005).PatternText, "X FX Z FZ ");
}

TEST(DecodeK7AC, Vectors) {
  TArvaneDecode_K7AC dec;
  RunCases(dec,
           {
               {"C075 8007 0000 2710 8007 0000 157C FFFF", Lines({"G01 X10.000 Z5.500"}), {{1, 7}}},
               // CCW takes the CW patterns, INTR those of LIN, G03 those of G02.
               {"F00A 8007 0000 0001 8007 0000 0002 8007 0000 0003 8007 0000 0004",
                Lines({"CCW XKK1 ZKK2 IKK3 KKK4"}),
                {{1, 13}}},
               {"8011 8007 0000 000A", Lines({"INTR XKK10"}), {{1, 4}}},
               {"B079 8007 0000 0001 8007 0000 0002 8007 0000 0003", Lines({"G03 X0.001 R0.002 F0.003"}), {{1, 10}}},
               // No skip block: 0x1027 is an unlisted word.
               {"1027 001D 0000 0400", Lines({"", "LD X0"}), {{1, 1}, {2, 3}}},
               // No 0x801B key: SETT 27 without a pattern for it.
               {"801B", Lines({"SETT "}), {{1, 1}}},
               {"001C 8007 0000 0001 8007 0000 0002", Lines({"SETT XKK1 ZKK2"}), {{1, 7}}},
               {"0016 8007 0000 0001 8007 0000 0002", Lines({"CNTC IKK1 KKK2"}), {{1, 7}}},
               {"007A 8007 0000 000F", Lines({"G04 X0.150"}), {{1, 4}}},
           });
}

// The K7AC compiler writes G00 with the DRV axis bits, speeds included; every
// such word decodes with its operands.
TEST(DecodeK7AC, G00WithSpeeds) {
  TArvaneDecode_K7AC dec;
  RunCases(dec, {
                    {"C074 8007 0000 000A 8007 0000 0005", Lines({"G00 X0.010 FX0.005"}), {{1, 7}}},
                    {"F074 8007 0000 0001 8007 0000 0002 8007 0000 0003 8007 0000 0004",
                     Lines({"G00 X0.001 FX0.002 Z0.003 FZ0.004"}),
                     {{1, 13}}},
                    {"A074 8007 0000 0001 8007 0000 0002", Lines({"G00 X0.001 Z0.002"}), {{1, 7}}},
                    {"3074 8007 0000 0001 8007 0000 0002", Lines({"G00 Z0.001 FZ0.002"}), {{1, 7}}},
                });
}
