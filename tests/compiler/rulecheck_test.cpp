// Rule checks on hand-assembled code words: the walk, the grammar, the label
// rules and the operand skipping of the three models' classifiers.
#include "rulecheck.h"
#include "rulecheck_k7b.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "errorsink.h"
#include "linenotable.h"

namespace {

using W = std::vector<uint16_t>;

// Besides the errors it counts the calls of ErrorsReported, so a test can tell that the end of
// reporting is announced once.
struct RecordingSink : TErrorSink {
  std::vector<std::pair<uint16_t, int32_t>> errors;
  int reported = 0;
  void AddError(uint16_t code, int32_t line) override { errors.emplace_back(code, line); }
  void AddErrorText(const std::string&, const std::vector<std::string>&, int32_t) override {
    // A text error fails the running test, whichever case it comes from.
    ADD_FAILURE() << "the checker reports codes only";
  }
  void ErrorsReported() override { ++reported; }
};

// Instructions as the compilers write them.
const W O100{99, 1, 10480};
// Labels are device numbers behind the kind word 1, in ranges that adjoin: P0 to P255 are 10024 to
// 10279, OX starts at 10280, OY at 10380, and O100 is 10480. The helpers do not check n, so a
// number too large falls into the next range.
W OX(int n) { return {99, 1, static_cast<uint16_t>(10280 + n)}; }
W OY(int n) { return {99, 1, static_cast<uint16_t>(10380 + n)}; }
W P(int n) { return {98, 1, static_cast<uint16_t>(10024 + n)}; }
// CJ, JMP and CALL take the same operand and differ in the opcode alone; jumps and calls of one
// label are told apart by that.
W CJ(int n) { return {40, 1, static_cast<uint16_t>(10024 + n)}; }
W JMP(int n) { return {44, 1, static_cast<uint16_t>(10024 + n)}; }
W CALL(int n) { return {42, 1, static_cast<uint16_t>(10024 + n)}; }
const W LD{29, 0, 1024};
const W AND{31, 0, 1025};
const W OR{33, 0, 1026};
const W ANB{35};
const W ORB{36};
const W OUT{67, 0, 1280};
const W MOV{50, 7, 10, 1, 0};
// The M-codes share opcode 96; the constant behind it decides whether the instruction ends the
// main program (102), ends a motion block (2) or is a statement (30).
const W M102{96, 7, 102};
const W M2{96, 7, 2};
const W M30{96, 7, 30};
const W SRET{43};
const W RPT{46, 7, 5};
const W RPE{47};
// One word without operands that all three models class as a motion statement, so a case using it
// can run on each of them.
const W DRVZ{13};

enum class Model { K7A, K7B, K7AC };

// The result is held through the K7A class, from which the other two checkers derive.
std::unique_ptr<TArvaneRuleCheck> MakeChecker(Model model) {
  switch (model) {
    case Model::K7A:
      return std::make_unique<TArvaneRuleCheck>();
    case Model::K7B:
      return std::make_unique<TArvaneRuleCheck_K7B>();
    case Model::K7AC:
      return std::make_unique<TArvaneRuleCheck_K7AC>();
  }
  // Reached by no enumerator.
  return nullptr;
}

// Code and line of the error, both 0 when the check passes.
struct Result {
  uint16_t code;
  int32_t line;
};

// Assembles one instruction per IL line (line numbers from 1), appends the
// end word and checks the code.
Result CheckLines(const std::vector<W>& lines, Model model = Model::K7A) {
  std::string code;
  TLineNoTable table;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (uint16_t w : lines[i]) {
      // Four digits and the terminating zero; a 16-bit word never needs more.
      char hex[5];
      // The padding to four digits matters because the code is a plain run of hex digits: 29 must
      // become 001D for the next word to start at the right place.
      std::snprintf(hex, sizeof hex, "%04X", w);
      code += hex;
    }
    // Gives the line number and how many words it holds, so an error inside an operand still maps
    // to its instruction's line.
    table.Add(static_cast<int32_t>(i + 1), static_cast<int32_t>(lines[i].size()));
  }
  code += "FFFF";
  RecordingSink sink;
  std::unique_ptr<TArvaneRuleCheck> checker = MakeChecker(model);
  checker->SetErrorSink(&sink);
  // The checker gets the address of the local table, which therefore has to live until Check has
  // returned.
  checker->SetLineNoTable(&table);
  const bool failed = checker->Check(code);
  EXPECT_EQ(failed, checker->HasError());
  if (!failed) {
    // A passing check must leave the sink empty as well.
    EXPECT_TRUE(sink.errors.empty());
    return {0, 0};
  }
  // Exactly one error item per failed check, with the panel shown once.
  EXPECT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.reported, 1);
  // The error handed to the sink and the one kept in the checker have to be the same.
  EXPECT_EQ(sink.errors.front().first, checker->GetErrorCode());
  EXPECT_EQ(sink.errors.front().second, checker->GetErrorLine());
  return {checker->GetErrorCode(), checker->GetErrorLine()};
}

std::vector<W> Concat(std::initializer_list<std::vector<W>> parts) {
  std::vector<W> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A program with one instruction per line and the code and line expected, 0 and 0 for one that
// passes.
struct Case {
  const char* what;
  std::vector<W> lines;
  uint16_t code;
  int32_t line;
};

// Uses EXPECT throughout, so a wrong row does not keep the following ones from running; the trace
// names it.
void RunCases(const std::vector<Case>& cases, Model model) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = CheckLines(c.lines, model);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.line, c.line);
  }
}

// Has to stay below the instruction constants: objects of one file are initialised in the order
// they are defined, and this copies their words.
const std::vector<W> kMain{O100, LD, OUT, M102};

TEST(RuleCheck, BlocksAndRungs) {
  const std::vector<Case> cases = {
      {"main program", kMain, 0, 0},
      {"main and motion subprogram", Concat({kMain, {OX(0), LD, OUT, M2}}), 0, 0},
      {"OY block and a statement", {OY(5), DRVZ, LD, OUT, M2}, 0, 0},
      {"subroutine called from main", {O100, LD, CALL(3), M102, P(3), LD, MOV, SRET}, 0, 0},
      {"ANB and ORB rungs", {O100, LD, LD, ORB, LD, AND, LD, OR, ANB, ANB, OUT, M102}, 0, 0},
      {"rung continued after AND", {O100, LD, OUT, AND, OUT, M102}, 0, 0},
      {"RPT loop", {OX(0), RPT, DRVZ, RPE, M2}, 0, 0},
      {"instruction before any label", {LD, OUT, O100, M102}, 0xC401, 1},
      {"main program left open", {O100, LD, OUT}, 0xC4EE, 3},
      {"motion block left open", Concat({kMain, {OX(1), DRVZ}}), 0xC4EE, 6},
      {"nine pending loads", {O100, LD, LD, LD, LD, LD, LD, LD, LD, LD, OUT, M102}, 0xC402, 10},
      {"eight pending loads pass the counter", {O100, LD, LD, LD, LD, LD, LD, LD, LD, OUT, M102}, 0xC406, 2},
      {"RPT inside RPT", {O100, RPT, RPT, RPE, RPE, M102}, 0xC404, 3},
      {"RPE without RPT", {O100, RPE, M102}, 0xC401, 2},
      {"SRET inside RPT", {O100, LD, CALL(1), M102, P(1), RPT, SRET}, 0xC405, 7},
      {"M102 inside RPT", {O100, RPT, M102}, 0xC405, 3},
      {"nested main programs", {O100, O100, M102, M102}, 0xC401, 2},
      {"M2 ends the main program", {O100, LD, OUT, M2}, 0xC401, 4},
      {"OX inside the main program", {O100, OX(0), M2, M102}, 0xC401, 2},
      {"other M-code inside the main program", {O100, M30, M102}, 0xC408, 2},
      {"M-code inside a motion block is a statement", {OX(0), M30, M2}, 0, 0},
      {"block start inside a subroutine", {P(1), O100}, 0xC401, 2},
      {"SRET outside every block", Concat({kMain, {SRET}}), 0xC401, 5},
      {"subroutine label directly followed by SRET", Concat({kMain, {P(1), SRET}}), 2, 6},
      {"bare output inside RPT does not reduce", {O100, RPT, OUT, RPE, M102}, 0xC401, 4},
      {"empty code", {}, 0xC401, 0},
  };
  RunCases(cases, Model::K7A);
}

// A block that does not reduce names its fault, at the line that opens it,
// on every model: contacts no output ends, outputs with no result before
// them, a motion statement in the main program. What the
// grammar takes stays taken.
TEST(RuleCheck, ABlockThatDoesNotReduceSaysWhy) {
  const std::vector<Case> cases = {
      {"a load left open before a rung", {O100, LD, LD, OUT, M102}, 0xC406, 2},
      {"a load and its AND left open", {O100, LD, AND, LD, OUT, M102}, 0xC406, 2},
      {"contacts joined by ANB with no output", {O100, LD, OUT, LD, LD, ANB, M102}, 0xC406, 4},
      {"a load left open in a motion block", {OX(0), DRVZ, LD, AND, M2}, 0xC406, 3},
      {"outputs open the main program", {O100, OUT, OUT, LD, OUT, M102}, 0xC407, 2},
      {"outputs open a subroutine", Concat({kMain, {P(1), OUT, SRET}}), 0xC407, 6},
      {"outputs behind a statement", {OX(0), LD, OUT, DRVZ, OUT, M2}, 0xC407, 5},
      {"outputs continuing a rung", {O100, LD, OUT, OUT, M102}, 0, 0},
      {"a motion statement behind a load of the main program", {O100, LD, DRVZ, M102}, 0xC408, 3},
      {"a motion statement behind a rung's AND", {O100, LD, OUT, AND, DRVZ, OUT, M102}, 0xC408, 5},
      {"a motion statement alone in the main program", {O100, DRVZ, M102}, 0xC408, 2},
      {"a motion statement after a rung of the main program", {O100, LD, OUT, DRVZ, M102}, 0xC408, 4},
      {"a motion statement behind a load of a motion block", {OX(0), LD, DRVZ, M2}, 0xC406, 2},
  };
  for (Model model : {Model::K7A, Model::K7B, Model::K7AC}) RunCases(cases, model);
}

TEST(RuleCheck, Labels) {
  const std::vector<Case> cases = {
      {"jump inside its block", {O100, LD, CJ(5), LD, OUT, P(5), LD, OUT, M102}, 0, 0},
      {"JMP over a rung", {O100, JMP(5), LD, OUT, P(5), LD, OUT, M102}, 0, 0},
      {"jump to a missing label", {O100, LD, CJ(5), LD, OUT, M102}, 3, 1},
      {"second jump to a missing label", {O100, LD, CJ(5), LD, CJ(6), P(5), LD, OUT, M102}, 3, 1},
      {"jump label of another block", Concat({kMain, {OX(0), LD, CJ(5), M2, OX(1), P(5), LD, OUT, M2}}), 3, 5},
      {"call of a missing subroutine", {O100, LD, CALL(7), M102}, 5, 3},
      {"call reported at the call, not at the end", {O100, LD, CALL(7), LD, OUT, M102, P(1), LD, OUT, SRET}, 5, 3},
      {"subroutine defined twice", Concat({kMain, {P(3), LD, OUT, SRET, P(3), LD, OUT, SRET}}), 7, 9},
      {"jump label defined twice", {O100, P(4), LD, OUT, P(4), LD, OUT, M102}, 6, 5},
      {"call of a jump label", {O100, LD, CALL(4), P(4), LD, OUT, M102}, 4, 1},
      {"label both jumped to and called", {O100, LD, CJ(4), LD, CALL(4), P(4), LD, OUT, M102}, 9, 5},
      {"jump to a label an earlier block jumps to",
       Concat({{O100, LD, CJ(4), P(4), LD, OUT, M102}, {OX(0), LD, CJ(4), M2}}), 8, 10},
      {"subroutine label also a jump label", Concat({{O100, P(4), LD, OUT, M102}, {P(4), LD, OUT, SRET}}), 10, 6},
      {"two labels open a subroutine: the second is a jump label",
       Concat({{O100, LD, CALL(1), M102}, {P(1), P(2), LD, CJ(2), LD, OUT, SRET}}), 0, 0},
      {"second of two opening labels is no subroutine",
       Concat({{O100, LD, CALL(2), M102}, {P(1), P(2), LD, OUT, SRET}}), 4, 1},
      {"P number out of range", {O100, LD, CJ(300), M102}, 0xC401, 3},
  };
  RunCases(cases, Model::K7A);
}

// Z-axis moves of K7A and K7AC call subroutine P255; K7B has no such call.
TEST(RuleCheck, ZMovesCallP255) {
  // Both moves are built by hand: G00Z has one operand of two words, and G01Z with the top bits 8
  // has two, so five words in all.
  const W g00z{0x007D, 0, 100};
  const W g01zK7A{0x807E, 0, 100, 0, 200};
  const std::vector<W> withoutSub{OX(0), g00z, g01zK7A, M2};
  const std::vector<W> withSub = Concat({withoutSub, {P(255), LD, OUT, SRET}});
  for (Model m : {Model::K7A, Model::K7AC}) {
    SCOPED_TRACE(static_cast<int>(m));
    Result r = CheckLines(withoutSub, m);
    EXPECT_EQ(r.code, 5);
    // Both moves need P255, and the first of them, right after the block label, is the one
    // reported.
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(CheckLines(withSub, m).code, 0);
  }
  // K7B: a G00 Z move (pattern word Z, one operand) needs no subroutine.
  const W g00zK7B{0x00FF, 0x0800, 0, 100};
  EXPECT_EQ(CheckLines({OX(0), g00zK7B, M2}, Model::K7B).code, 0);
}

// Classifier probe: the class an instruction gets and the words it covers.
template <class Base>
struct ClassifierProbe : Base {
  std::pair<int32_t, size_t> Run(const W& code) {
    this->words = code;
    // The end word bounds the operands, so an instruction cut short is seen as an overrun.
    this->words.push_back(0xFFFF);
    this->pos = 0;
    this->overrun = false;
    // A value outside the classes the tables expect, so an instruction that sets no class can be
    // told from one that sets a real one.
    this->currentClass = -7;  // "unchanged" shows as -7
    typename Base::TInstrInfo info;
    this->Classify(code.front(), info);
    // Classify leaves pos behind the last operand, and as it started at 0 this is the
    // instruction's length in words. An overrun is returned as SIZE_MAX, which no real length
    // equals.
    return {this->currentClass, this->overrun ? SIZE_MAX : this->pos};
  }
};

// An instruction's words, the class it must get and the words it must cover, opcode included.
struct SkipCase {
  const char* what;
  W code;
  int32_t cls;
  size_t words;
};

TEST(RuleCheck, K7AOperandSkipping) {
  ClassifierProbe<TArvaneRuleCheck> probe;
  // 100000 is 0x186A0, split into 1 and 0x86A0.
  const W k32{0x8007, 1, 0x86A0};  // 32-bit constant: three words
  // 0x3FC00000 is 1.5 as an IEEE single.
  const W f32{0x8006, 0x3FC0, 0};  // float constant: three words
  const W dev{1, 0};
  auto cat = [](std::initializer_list<W> parts) {
    W out;
    for (const W& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // A length is the opcode plus two words for a device or 16-bit constant and three for a 32-bit
  // one: DEADD with two float constants and a device is 1 + 3 + 3 + 2 = 9. The pulse form adds
  // 1024 to the opcode, so MOVP is 50 + 1024 = 1074. The skip block keeps its count above bit 10:
  // 39 | (3 << 11) covers its own word and three more, four in all.
  const std::vector<SkipCase> cases = {
      {"LD", {29, 0, 1024}, 28, 3},
      {"LDP", {113, 0, 1024}, 28, 3},
      {"INV", {110}, 2, 1},
      {"ORB", {36}, 7, 1},
      {"MOVP pulse form", cat({{1074}, dev, dev}), 26, 5},
      {"DMOV with a 32-bit constant", cat({{50}, k32, dev}), 26, 6},
      {"DEADD float constants", cat({{74}, f32, f32, dev}), 26, 9},
      {"ZCP four operands", cat({{49}, dev, dev, dev, dev}), 26, 9},
      {"TMR", cat({{103}, dev, {7, 100}}), 26, 5},
      {"CJ", {40, 1, 10029}, 26, 3},
      {"JMP", {44, 1, 10029}, 39, 3},
      {"skip block of 3 words", {static_cast<uint16_t>(39 | (3 << 11)), 1, 2, 3}, 51, 4},
      {"M2", {96, 7, 2}, 17, 3},
      {"M102", {97, 7, 102}, 18, 3},
      {"M30", {96, 7, 30}, 39, 3},
      {"O100", {99, 1, 10480}, 15, 3},
      {"OY99", {99, 1, 10479}, 14, 3},
      {"O label out of range keeps the class", {99, 1, 10481}, -7, 3},
      {"XAB keeps the class", {68}, -7, 1},
      {"unknown opcode keeps the class", {200}, -7, 1},
      {"DRV X", cat({{0x2005}, dev}), 39, 3},
      {"CW X Y I J F (bits 15-12 = 15)", cat({{0xF008}, dev, dev, dev, dev}), 39, 9},
      {"DRV X Y with bits 11-8 = 8", cat({{0x5805}, dev, dev, dev}), 39, 7},
      {"motion with bits 15-12 = 1", {0x1005}, 39, 1},
      {"G00Z", cat({{0x007D}, dev}), 39, 3},
      {"G01Z plain", cat({{0x007E}, dev}), 39, 3},
      {"G01Z with bits 15-12 = 8", cat({{0x807E}, dev, dev}), 39, 5},
      {"G01Z with other bits", {0x407E}, 39, 1},
      {"G90", {123}, 39, 1},
      {"pattern word 0xAC: two and two operands", cat({{155, 0x00AC}, dev, dev, dev, dev}), 39, 10},
      {"pattern word 0x08", cat({{156, 0x0008}, dev}), 39, 4},
      {"LD> compare", cat({{138}, dev, k32}), 28, 6},
      {"OR<> compare", cat({{152}, dev, dev}), 3, 5},
      {"operand past the end word", {29}, 28, SIZE_MAX},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto [cls, words] = probe.Run(c.code);
    EXPECT_EQ(cls, c.cls);
    EXPECT_EQ(words, c.words);
  }
}

TEST(RuleCheck, K7BOperandSkipping) {
  ClassifierProbe<TArvaneRuleCheck_K7B> probe;
  const W k32{0x8007, 1, 0x86A0};
  const W dev{1, 0};
  auto cat = [](std::initializer_list<W> parts) {
    W out;
    for (const W& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // The pattern word behind the opcode says which operands follow: 0xE000 stands for three, so DRV
  // is 2 + 3 * 2 = 8 words, or 9 when one is a 32-bit constant. An unknown pattern skips nothing,
  // even with a bit set as in 0x0001, so a count of set bits is not the rule. INTR has no such
  // word and carries its pattern in the top bits of the opcode.
  const std::vector<SkipCase> cases = {
      {"DRV X FX Y (three operands)", cat({{5, 0xE000}, dev, dev, dev}), 39, 8},
      {"DRV X FX Y with a 32-bit constant", cat({{5, 0xE000}, k32, dev, dev}), 39, 9},
      {"DRV with an unknown pattern skips nothing", {5, 0x0001}, 39, 2},
      {"LIN X Y F", cat({{7, 0xC001}, dev, dev, dev}), 39, 8},
      {"CW X Y R", cat({{9, 0x00C2}, dev, dev, dev}), 39, 8},
      {"SETT X Z", cat({{28, 0xA000}, dev, dev}), 39, 6},
      {"G00 X Y", cat({{0x00FF, 0xA000}, dev, dev}), 39, 6},
      {"G01 X F", cat({{0x01FF, 0x8001}, dev, dev}), 39, 6},
      {"G03 X Y I J", cat({{0x03FF, 0x00D8}, dev, dev, dev, dev}), 39, 10},
      {"G04", cat({{0x04FF}, dev}), 39, 3},
      {"G90", {0x5AFF}, 39, 1},
      {"G17", {0x11FF}, 39, 1},
      {"INTR X Y F", cat({{0xE011}, dev, dev, dev}), 39, 7},
      {"INTR with bits 15-12 = 2", {0x2011}, 39, 1},
      {"TIM", cat({{12}, dev}), 39, 3},
      {"DINTR", cat({{19}, dev, dev, dev}), 39, 7},
      {"DRVZ", {13}, 39, 1},
      {"K7A G-code word keeps the class", {116}, -7, 1},
      {"LD classifies as on K7A", {29, 0, 1024}, 28, 3},
      {"M102 classifies as on K7A", {96, 7, 102}, 18, 3},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto [cls, words] = probe.Run(c.code);
    EXPECT_EQ(cls, c.cls);
    EXPECT_EQ(words, c.words);
  }
}

// The walk stays inside the code: malformed code is an error, not a read
// past the end.
TEST(RuleCheck, MalformedCodeIsRefused) {
  struct Text {
    const char* what;
    std::string code;
  };
  // In the second text LD takes the end word as its last operand word, so the walk finds no end.
  // In the third, 0xF827 is a skip block of 31 words with just the end word behind it. The last
  // text has 15 digits, which is no whole number of words.
  const Text texts[] = {
      {"no end word", "0063000128F0"},
      {"operands run past the end word", "0063000128F0001D0000FFFF"},
      {"skip block past the end word", "0063000128F0F827FFFF"},
      {"not hexadecimal", "0063000128G0FFFF"},
      {"partial word", "0063000128F0FFF"},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.what);
    RecordingSink sink;
    // No line table is set, so the code of the error is compared and its line is not.
    TArvaneRuleCheck checker;
    checker.SetErrorSink(&sink);
    EXPECT_TRUE(checker.Check(t.code));
    EXPECT_EQ(checker.GetErrorCode(), 0xC401);
    EXPECT_EQ(sink.errors.size(), 1u);
  }

  // A program whose classes do not reduce fills the 50-entry class stack:
  // the instruction that does not fit is an error.
  std::vector<W> lines{O100, LD};
  for (int i = 0; i < 60; ++i) lines.push_back(ORB);
  Result r = CheckLines(lines);
  EXPECT_EQ(r.code, 0xC401);
  EXPECT_EQ(r.line, 51);
}

TEST(RuleCheck, CheckerKeepsNothingBetweenChecks) {
  // One checker for both checks, with no sink or line table; the results are read from the checker
  // itself.
  TArvaneRuleCheck checker;
  // A lone LD X0 with no label before it, which fails and leaves an error behind.
  EXPECT_TRUE(checker.Check("001D00000400FFFF"));
  EXPECT_EQ(checker.GetErrorCode(), 0xC401);
  std::string ok;
  // O100, LD X0, OUT Y0, M102 and the end word: a program that passes, so an error seen after it
  // could only be left over from the first check.
  for (const char* w :
       {"0063", "0001", "28F0", "001D", "0000", "0400", "0043", "0000", "0500", "0060", "0007", "0066", "FFFF"})
    ok += w;
  EXPECT_FALSE(checker.Check(ok));
  EXPECT_FALSE(checker.HasError());
  EXPECT_EQ(checker.GetErrorCode(), 0);
}

}  // namespace
