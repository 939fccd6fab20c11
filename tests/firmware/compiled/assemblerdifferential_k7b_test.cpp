// The three-axis firmware's IL assembler against the programming
// application's K7B compiler: the motion lines of the controller's manual and
// the compiler's K7B corpora (one statement per mnemonic, the motion
// statements) give the same words, or are refused, on both sides.
#if defined(QZ_FW_MODEL_K7B)

#include <string>
#include <vector>

#include "../fwtest.h"
#include "arvaneencode_k7b.h"
#include "assembledtext.h"
#include "ilassembler.h"
#include "instructioncorpus.h"
#include "motionk7bcases.h"

using namespace fw;

namespace {

using asmtext::Assembled;
using asmtext::Refused;

std::string Compiled(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + ";\n";
  TArvaneEncode_K7B enc;
  return enc.Encode(text) ? std::string(Refused) : enc.GetCode();
}

// The motion lines of the controller's manual, the line before where one
// needs it.
const std::vector<std::vector<std::string>> ManualLines = {
    {"DRV X100 Y200"},
    {"DRV X100 FX10 Y200 FY20 Z300 FZ30"},
    {"DRV Y200 X100"},
    {"G01 Y200 X100"},
    {"G01 X10 Y20 Z30 F40"},
    {"G02 X10 Y20 I5 J5 F10"},
    {"G02X10Z20I5K5"},
    {"CW X10 Y20 R5 F10"},
    {"G02 X10 I5 J5 K5"},
    {"G02 X10 Y20 R5 R6"},
    {"CW Y10 Z10 K5 J5"},
    {"SETT Y10"},
    {"SETT X1 Y2 Z3"},
    {"SETT Y10 X5"},
    {"INTR X100 Y200 F300"},
    {"INTR X100 F300 Y200"},
    {"DINTR X100 F10 F20"},
    {"DINTR X100 F10"},
    {"LIN X10 M5"},
    {"DRV X10 Y20 M5 M6"},
    {"G90G17G01X10"},
    {"G17 G90 G01 X10"},
    {"G00 X10 F5"},
    {"G01 X10 I5"},
    {"G01 X10", "Z20"},
    {"G04 X1.5"},
    {"G04 P100"},
    {"G04 XD0"},
    {"G04 X1 F2"},
    {"G00Z X10"},
    {"TO K0 K498 D0 K2"},
    {"FROM K0 K499 D0 K1"},
    {"TO K0 K498 D0 K3"},
    {"DTO K0 K496 D0 K2"},
    {"DTO K0 K496 D0 K3"},
};

// Where the two sides' rules differ in both models (the two-axis comparison
// lists the same rules): the assembler's outcome and the compiler's.
using asmtext::Difference;

constexpr Difference Differences[] = {
    {"TO K0 K498 D0 K2", "004100070000000701F20001000000070002", Refused, "count up to 500 - register"},
    {"FROM K0 K499 D0 K1", "004200070000000701F30001000000070001", Refused, "count up to 500 - register"},
    {"INV", Refused, "006E", "the controller's assembler has no INV"},
    {"MODWR K2 D1 K10", Refused, "005F00070002000100010007000A", "MODWR writes from a register only"},
    {"MOV K1.5 D0", "0032000705DC00010000", Refused, "decimal point before any motion code"},
};

const Difference* Listed(const std::string& line) {
  for (const Difference& d : Differences)
    if (line == d.line) return &d;
  return nullptr;
}

// The same words on both sides, or the listed outcomes.
void ExpectSameWords(const std::vector<std::string>& lines) {
  const std::string& line = lines.back();
  if (const Difference* d = Listed(line)) {
    EXPECT_EQ(Assembled(lines), d->assembler) << line << ": " << d->why;
    EXPECT_EQ(Compiled(lines), d->compiler) << line << ": " << d->why;
    return;
  }
  EXPECT_EQ(Assembled(lines), Compiled(lines)) << line;
}

TEST(AssemblerAgainstK7BCompiler, TheManualsMotionLines) {
  ASSERT_EQ(ManualLines.size(), 35u);
  for (const auto& lines : ManualLines) ExpectSameWords(lines);
}

TEST(AssemblerAgainstK7BCompiler, TheCompilersK7BCorpora) {
  int compared = 0;
  for (const corpus::TCorpusEntry& e : corpus::Corpus()) {
    bool k7b = false;
    for (TArvaneModel m : e.models) k7b = k7b || m == TArvaneModel::K7B;
    if (!k7b) continue;
    for (int pulse = 0; pulse <= (e.pulseForm ? 1 : 0); ++pulse) {
      const std::string name = e.mnemonic + (pulse ? "P" : "");
      const std::string line = e.operands.empty() ? name : name + " " + e.operands;
      ExpectSameWords({line});
      ++compared;
    }
  }
  for (const TStatementCase& c : motionk7b::kK7BCases) {
    ExpectSameWords({c.statement});
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

}  // namespace

#endif
