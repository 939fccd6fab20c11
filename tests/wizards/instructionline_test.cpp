// Reading a line back: its words and the classification of operand words.
#include <gtest/gtest.h>

#include "instructionline.h"

namespace {

TEST(InstructionLine, BlanksAloneSeparateAndFiveWordsAreKept) {
  // Splitting keeps the case as typed, and a missing operand is left as an empty string.
  TLineWords w = SplitInstructionLine("  cmp   k10 d0  m0 ");
  EXPECT_EQ(w.mnemonic, "cmp");
  EXPECT_EQ(w.operands, (std::array<std::string, 4>{"k10", "d0", "m0", ""}));
  // Of seven words the mnemonic and the first four operands stay; M100 and M200 are dropped.
  w = SplitInstructionLine("ZCP K1 K2 D0 M0 M100 M200");
  EXPECT_EQ(w.mnemonic, "ZCP");
  EXPECT_EQ(w.operands, (std::array<std::string, 4>{"K1", "K2", "D0", "M0"}));
  // A tab does not separate, so it stays inside the mnemonic and D0 becomes the first operand.
  w = SplitInstructionLine("MOV\tK1 D0");
  EXPECT_EQ(w.mnemonic, "MOV\tK1");
  EXPECT_EQ(w.operands[0], "D0");
  EXPECT_EQ(SplitInstructionLine("").mnemonic, "");
  EXPECT_EQ(UpperCase("k4m0@v1"), "K4M0@V1");
}

TEST(InstructionLine, OperandWordsClassified) {
  struct TCase {
    const char* word;
    // Filled by position: the kind, then the bit group, number and index texts, each followed by
    // its own flag.
    TOperandWord expected;
  };
  // A rejected part leaves the rest standing: K9Y1 loses its group but remains KnY with number 1,
  // and D100V8 loses only its index. A number's text can be kept with its flag false, as for K4M0
  // and K4M07, while D0Z1 has it true. F1.2.3 keeps just the first point, giving 1.23.
  const TCase cases[] = {
      {"K4M0", {"KnM", "4", true, "0", false, "", false}},   {"K4M07", {"KnM", "4", true, "07", false, "", false}},
      {"K4M10", {"KnM", "4", true, "10", true, "", false}},  {"K2X17Z3", {"KnX", "2", true, "17", true, "Z3", true}},
      {"K9Y1", {"KnY", "", false, "1", true, "", false}},    {"K10@V0", {"K", "", false, "10", true, "V0", true}},
      {"K-5", {"K", "", false, "-5", true, "", false}},      {"-5", {"K", "", false, "-5", true, "", false}},
      {"10", {"K", "", false, "10", true, "", false}},       {"HFF", {"H", "", false, "FF", true, "", false}},
      {"HA0@Z2", {"H", "", false, "A0", true, "Z2", true}},  {"D0Z1", {"D", "", false, "0", true, "Z1", true}},
      {"D100V8", {"D", "", false, "100", true, "", false}},  {"F1.5", {"F", "", false, "1.5", true, "", false}},
      {"F-1.5", {"F", "", false, "-1.5", true, "", false}},  {"1.5", {"F", "", false, "1.5", true, "", false}},
      {"F1.2.3", {"F", "", false, "1.23", true, "", false}}, {"V3", {"V", "", false, "3", true, "", false}},
      {"Z9", {"Z", "", false, "", false, "", false}},        {"X17", {"X", "", false, "17", true, "", false}},
      {"P255", {"P", "", false, "255", true, "", false}},    {"MX", {"M", "", false, "", false, "", false}},
      {"", {"", "", false, "", false, "", false}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ClassifyOperandWord(c.word), c.expected) << c.word;
}

}  // namespace
