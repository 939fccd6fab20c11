// Every mnemonic of the instruction set compiles, with valid operands, on
// every model that has it. The expected words are built here from the
// encoding rules (instruction word, pulse bit, type and value words), not
// taken from the compiler.
#include <gtest/gtest.h>

#include <set>

#include "instructioncorpus.h"

using namespace corpus;

TEST(InstructionCorpus, EveryMnemonicCompilesToItsRuleWords) {
  int compiled = 0;
  std::set<std::string> names;
  for (const TCorpusEntry& e : Corpus()) {
    for (int pulse = 0; pulse <= (e.pulseForm ? 1 : 0); ++pulse) {
      const std::string name = e.mnemonic + (pulse ? "P" : "");
      const std::string text = e.operands.empty() ? name : name + " " + e.operands;
      W expected = {static_cast<uint16_t>(e.word + (pulse ? 0x400 : 0))};
      expected.insert(expected.end(), e.operandWords.begin(), e.operandWords.end());
      for (TArvaneModel m : e.models) {
        TCompiled r = CompileText(m, text);
        EXPECT_FALSE(r.failed) << ModelName(m) << " " << text;
        EXPECT_EQ(r.words, expected) << ModelName(m) << " " << text;
        ++compiled;
      }
      names.insert(name);
    }
  }
  // The K7A Z moves, the lexer's own statements.
  EXPECT_EQ(DispatchOnly(K7A, "G00Z ZKK5;"), Cat({{125}, KK(5)}));
  EXPECT_EQ(DispatchOnly(K7A, "G01Z ZKK5 FKK2;"), Cat({{0x807E}, KK(5), KK(2)}));
  names.insert("G00Z");
  names.insert("G01Z");
  // Program words.
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    EXPECT_EQ(CompileText(m, "M8").words, (W{96, 7, 8}));
    EXPECT_EQ(CompileText(m, "P7").words, Cat({{98}, Lbl(7)}));
    EXPECT_EQ(CompileText(m, "OX1").words, (W{99, 1, 10281}));
    EXPECT_EQ(CompileText(m, "OY1").words, (W{99, 1, 10381}));
    EXPECT_EQ(CompileText(m, "O100").words, (W{99, 1, 10480}));
  }
  // Every mnemonic of the instruction set: 11 motion commands without
  // operands, 10 without operands (INV among them), 19 motion and positioning,
  // 14 bit instructions, 100 applied instructions with their pulse forms, 38
  // 32-bit forms and 54 contact comparisons.
  EXPECT_EQ(names.size(), 11u + 10u + 19u + 14u + 100u + 38u + 54u);
  EXPECT_GT(compiled, 400);
}
