// Rule checks on code compiled from IL text by each model's compiler, the
// way the main window runs them: comments removed, ";" after every line,
// "FFFF" after the code, errors located through the compiler's line table.
#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "rulecheck.h"
#include "rulecheck_k7b.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "errorsink.h"

namespace {

// Keeps numbered errors with their lines, in the order reported. Text errors go to a separate list
// without their arguments or line, so they never count as numbered ones.
struct RecordingSink : TErrorSink {
  std::vector<std::pair<uint16_t, int32_t>> errors;
  std::vector<std::string> texts;
  void AddError(uint16_t code, int32_t line) override { errors.emplace_back(code, line); }
  void AddErrorText(const std::string& text, const std::vector<std::string>&, int32_t) override {
    texts.push_back(text);
  }
};

enum class Model { K7A, K7B, K7AC };
const char* Name(Model m) { return m == Model::K7A ? "K7A" : m == Model::K7B ? "K7B" : "K7AC"; }

// Compiler and checker of one model. The checker is handed a pointer to the compiler's line table,
// so the compiler must stay alive while the checker runs; as the later member, the checker is also
// destroyed first.
struct ModelPair {
  std::unique_ptr<TEncodeBase> compiler;
  std::unique_ptr<TRuleCheckBase> checker;
};

ModelPair Make(Model m) {
  switch (m) {
    case Model::K7A:
      return {std::make_unique<TArvaneEncode>(), std::make_unique<TArvaneRuleCheck>()};
    case Model::K7B:
      return {std::make_unique<TArvaneEncode_K7B>(), std::make_unique<TArvaneRuleCheck_K7B>()};
    case Model::K7AC:
      return {std::make_unique<TArvaneEncode_K7AC>(), std::make_unique<TArvaneRuleCheck_K7AC>()};
  }
  // Every enumerator returns above; this covers the path behind the switch and yields two null
  // pointers.
  return {};
}

struct Outcome {
  bool compiled = false;
  uint16_t code = 0;
  int32_t line = 0;
};

// Compiles the lines and rule-checks the code.
Outcome CompileAndCheck(Model m, const std::vector<std::string>& lines) {
  ModelPair pair = Make(m);
  RecordingSink compileErrors, ruleErrors;
  pair.compiler->SetErrorSink(&compileErrors);
  std::string il;
  // One IL line per entry, so entry i of the list is line i + 1 in the errors.
  for (const std::string& line : lines) il += line + ";\n";
  Outcome out;
  // Encode and Check both return true on failure, hence the negation.
  out.compiled = !pair.compiler->Encode(il);
  EXPECT_TRUE(out.compiled) << "compile error at line "
                            << (compileErrors.errors.empty() ? -1 : compileErrors.errors.front().second);
  // Without code there is nothing to check, and the failed expectation above has already marked
  // the test.
  if (!out.compiled) return out;
  pair.checker->SetErrorSink(&ruleErrors);
  // The checker finds errors at word positions; this table turns them into IL lines. It has to be
  // set before Check runs.
  pair.checker->SetLineNoTable(&pair.compiler->GetLineNoTable());
  // The end word is not part of GetCode, and the checker's walk needs it to know where the program
  // stops.
  if (pair.checker->Check(pair.compiler->GetCode() + "FFFF")) {
    // A failed check reports one error, the first it settles on, so the front entry is the whole
    // result.
    EXPECT_EQ(ruleErrors.errors.size(), 1u);
    out.code = ruleErrors.errors.front().first;
    out.line = ruleErrors.errors.front().second;
  }
  // HasError must agree with the reported code, on a pass as well as on a failure.
  EXPECT_EQ(pair.checker->HasError(), out.code != 0);
  return out;
}

// A named program with the error code and line expected from the checker; both are 0 for a program
// that passes.
struct Vector {
  const char* what;
  std::vector<std::string> lines;
  uint16_t code;
  int32_t line;
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The smallest main program that passes, used wherever a case needs sound code before or after the
// part under test.
const std::vector<std::string> kMain{"O100", "LD X0", "OUT Y0", "M102"};

// The rule vectors every model shares.
std::vector<Vector> CommonVectors() {
  return {
      {"main program", kMain, 0, 0},
      {"main program and motion subprogram", Join({kMain, {"OX0", "LD X1", "OUT Y1", "M2"}}), 0, 0},
      {"rungs with ANB, ORB, timers, moves and a subroutine",
       Join({{"O100", "LD X0", "LDI X1", "ORB", "LD M0", "AND M1", "LD M2", "OR M3", "ANB", "ANB", "OUT Y0", "LD M100",
              "TMR T0 K100", "DMOV K100000 D0", "LD T0", "CALL P3", "M102"},
             {"P3", "LD M5", "MOV K10 D10", "SRET"}}),
       0, 0},
      {"instruction before any label", {"LD X0", "OUT Y0", "O100", "M102"}, 0xC401, 1},
      {"main program without M102", {"O100", "LD X0", "OUT Y0"}, 0xC4EE, 3},
      {"nine LD contacts",
       {"O100", "LD X0", "LD X1", "LD X2", "LD X3", "LD X4", "LD X5", "LD X6", "LD X7", "LD X10", "OUT Y0", "M102"},
       0xC402,
       10},
      {"RPT inside RPT", {"O100", "RPT K5", "RPT K5", "RPE", "RPE", "M102"}, 0xC404, 3},
      {"SRET inside RPT", {"O100", "LD X0", "CALL P1", "M102", "P1", "RPT K3", "SRET"}, 0xC405, 7},
      {"jump to a label missing from the block", {"O100", "LD X0", "CJ P5", "LD X1", "OUT Y1", "M102"}, 3, 1},
      {"second jump to a missing label",
       {"O100", "LD X0", "CJ P5", "LD X1", "CJ P6", "P5", "LD X2", "OUT Y2", "M102"},
       3,
       1},
      {"call of a missing subroutine", {"O100", "LD X0", "CALL P7", "M102"}, 5, 3},
      {"subroutine defined twice", Join({kMain, {"P3", "LD X0", "OUT Y0", "SRET", "P3", "LD X1", "OUT Y1", "SRET"}}), 7,
       9},
      {"SRET directly after a subroutine label", Join({kMain, {"P1", "SRET"}}), 2, 6},
      {"SRET outside every block", Join({kMain, {"SRET"}}), 0xC401, 5},
      // A block that does not reduce is refused at the line of its first
      // piece that is no complete unit, not at the sound line before it.
      {"a bare MOV behind a motion line", Join({kMain, {"OX0", "G00 X10", "MOV K1 D0", "G00 X20", "M2"}}), 0xC407, 7},
      {"a bare MOV behind motion lines in the first block",
       Join({{"OX0", "G00 X10", "G00 X20", "MOV K1 D0", "M2"}, kMain}), 0xC407, 4},
      {"a bare MOV behind a statement of a motion program", {"OX0", "G90", "MOV K1 D0", "M2"}, 0xC407, 3},
      {"a bare MOV behind a statement of the main program", {"O100", "G90", "MOV K1 D0", "M102"}, 0xC408, 2},
      {"a bare MOV in a subroutine", Join({kMain, {"P1", "MOV K1 D0", "SRET"}}), 0xC407, 6},
      {"a rung without its output behind a rung", Join({kMain, {"OX0", "LD X1", "OUT Y1", "LD X2", "M2"}}), 0xC406, 8},
      // What a block that does not reduce says, at the line that opens the
      // fault.
      {"a load left open before a rung", {"O100", "LD X2", "LD X3", "OUT Y3", "M102"}, 0xC406, 2},
      {"a load and its AND left open", {"O100", "LD X2", "AND X4", "LD X3", "OUT Y3", "M102"}, 0xC406, 2},
      {"outputs as the main program's first rung", {"O100", "OUT Y0", "SET M1", "LD X0", "OUT Y1", "M102"}, 0xC407, 2},
      {"a motion statement behind contacts of the main program",
       {"O100", "LD X0", "AND X1", "DRV X100 FX100", "M102"},
       0xC408,
       4},
      {"a G-code move behind a rung's contacts in the main program", {"O100", "LD X0", "G00 X10", "M102"}, 0xC408, 3},
      {"a motion statement's M-code in the main program", {"O100", "DRV X100 FX100 M5", "M102"}, 0xC408, 2},
      {"an M-code in the main program", {"O100", "LD X0", "OUT Y0", "M30", "M102"}, 0xC408, 4},
      {"a motion statement alone in the main program", {"O100", "DRV X100 FX100", "M102"}, 0xC408, 2},
      {"a G-code move alone after a rung of the main program",
       {"O100", "LD X0", "OUT Y0", "G00 X10", "M102"},
       0xC408,
       4},
      // A program stands once, as a subroutine does.
      {"two blocks of one motion program", Join({kMain, {"OX0", "G00 X10", "M2", "OX0", "G00 X20", "M2"}}), 0xC409, 8},
      {"two blocks of one OY program", Join({{"OY3", "G00 X10", "M2"}, kMain, {"OY3", "G00 X20", "M2"}}), 0xC409, 8},
      {"two main programs", Join({kMain, kMain}), 0xC409, 5},
      {"motion programs of different numbers",
       Join({kMain, {"OX0", "G00 X10", "M2", "OX1", "G00 X20", "M2", "OY0", "G00 X30", "M2"}}), 0, 0},
      {"contacts before a motion statement of an OX program", {"OX0", "LD X0", "DRV X100 FX100", "M2"}, 0xC406, 2},
      {"two labels open a subroutine",
       Join({{"O100", "LD X0", "CALL P1", "M102"}, {"P1", "P2", "LD X0", "CJ P2", "LD X1", "OUT Y1", "SRET"}}), 0, 0},
  };
}

TEST(RuleCheckCompiled, RuleVectorsOfEveryModel) {
  for (Model m : {Model::K7A, Model::K7B, Model::K7AC}) {
    for (const Vector& v : CommonVectors()) {
      // The failure message names the model and the row, which the line of the expectation alone
      // would not tell.
      SCOPED_TRACE(std::string(Name(m)) + ": " + v.what);
      Outcome out = CompileAndCheck(m, v.lines);
      EXPECT_EQ(out.code, v.code);
      EXPECT_EQ(out.line, v.line);
    }
  }
}

// Z-axis moves: K7A writes them as calls of subroutine P255; K7B writes an
// ordinary motion instruction with a pattern word.
TEST(RuleCheckCompiled, ZMoves) {
  const std::vector<std::string> zMove = Join({kMain, {"OX0", "G00 Z10", "M2"}});
  Outcome a = CompileAndCheck(Model::K7A, zMove);
  EXPECT_EQ(a.code, 5);
  EXPECT_EQ(a.line, 6);
  // The subroutine needs a rung between its label and SRET, since a label directly followed by
  // SRET is an error itself.
  EXPECT_EQ(CompileAndCheck(Model::K7A, Join({zMove, {"P255", "LD X0", "OUT Y0", "SRET"}})).code, 0);
  EXPECT_EQ(CompileAndCheck(Model::K7B, zMove).code, 0);
}

// The checker must see the instructions where the compiler wrote them: a
// probe records where each classified instruction starts, and these starts
// must be exactly the first words of the compiled lines (one instruction per
// line here), 32-bit constants, pattern words and G-code words included.
template <class Checker>
struct BoundaryProbe : Checker {
  std::vector<int32_t> starts;
  void Classify(uint16_t w, typename Checker::TInstrInfo& info) override {
    // Taken before the base class runs, because its Classify moves pos on over the operands. The
    // explicit this is needed as pos belongs to a base that depends on the template parameter.
    starts.push_back(static_cast<int32_t>(this->pos));
    Checker::Classify(w, info);
  }
};

// Compares two independent views of the same code: where the compiler's line table says a line
// begins, and where the checker's walk begins an instruction. An operand skipped one word too
// short or too long shifts the later starts, so the lists differ from that instruction on.
template <class Compiler, class Checker>
void ExpectBoundaries(const std::vector<std::string>& lines) {
  Compiler compiler;
  RecordingSink compileErrors;
  compiler.SetErrorSink(&compileErrors);
  std::string il;
  for (const std::string& line : lines) il += line + ";\n";
  // ASSERT leaves this function but not the test that called it.
  ASSERT_FALSE(compiler.Encode(il)) << "compile error at line "
                                    << (compileErrors.errors.empty() ? -1 : compileErrors.errors.front().second);
  const TLineNoTable& table = compiler.GetLineNoTable();
  std::vector<int32_t> expected;
  // An offset begins a line when its line number differs from that of the offset before it. Two
  // instructions on one line would give a single expected start, so the lists passed in keep one
  // per line.
  for (int32_t offset = 0; offset <= table.GetEndOffset(); ++offset)
    if (offset == 0 || table.LineOfAddress(offset) != table.LineOfAddress(offset - 1)) expected.push_back(offset);

  // No error sink is set; the error is read from the checker itself for the message below.
  BoundaryProbe<Checker> checker;
  checker.SetLineNoTable(&table);
  // The programs must also satisfy the rules, since an error could end the walk before the later
  // instructions are classified.
  EXPECT_FALSE(checker.Check(compiler.GetCode() + "FFFF"))
      << "error " << checker.GetErrorCode() << " at line " << checker.GetErrorLine();
  EXPECT_EQ(checker.starts, expected);
}

// The subroutine K7A's Z moves call; without it the boundary program below would fail with code 5.
const std::vector<std::string> kP255{"P255", "LD X0", "OUT Y0", "SRET"};

// Mixes instructions of different lengths, such as the one-word G90 and a DEADD with a float
// constant, and ends the block with ordinary rungs. A wrong length in the motion part would
// therefore also show in the contacts after it.
TEST(RuleCheckCompiled, MotionInstructionBoundariesK7A) {
  ExpectBoundaries<TArvaneEncode, TArvaneRuleCheck>(Join({kMain,
                                                          {"OX0",
                                                           "DRV X1000 FX50 Y-200 FY50",
                                                           "G00 X10",
                                                           "LIN X10 Y20 F100",
                                                           "INTR X10 F5",
                                                           "CW X10 Y10 I5 J5 F100",
                                                           "CCW X10 R5",
                                                           "G03 X10 Y5 R5 F1",
                                                           "SINTR X100 F10",
                                                           "DINTR Y5 F1 F2",
                                                           "SETT X5 Y6",
                                                           "SETT Y5",
                                                           "MOVC X5",
                                                           "CNTC I5 J-6",
                                                           "RADC R5",
                                                           "TIM K100",
                                                           "G04 X1.5",
                                                           "G90",
                                                           "G00 Z10",
                                                           "G01 Z5",
                                                           "DRVZ",
                                                           "LD X0",
                                                           "DMOV K100000 D0",
                                                           "DEADD 1.5 D2 D4",
                                                           "LD> D0 K5",
                                                           "OUT Y1",
                                                           "M2"},
                                                          kP255}));
}

// The Z moves need no subroutine on this model, so kP255 is left out. CW appears with a radius and
// with centre offsets, because its pattern word decides how many operands follow.
TEST(RuleCheckCompiled, MotionInstructionBoundariesK7B) {
  ExpectBoundaries<TArvaneEncode_K7B, TArvaneRuleCheck_K7B>(
      Join({kMain,
            {"OX0", "DRV X1000 FX500 Y2000", "G04 X1.5", "G90", "G17", "G01 X10 Y20 F100", "LIN X100 Y200 F300",
             "CW X10 Y10 R5", "CW X10 Z10 I5 K5", "SETT X1 Y-2 Z3", "G00 X10 Y10 Z5", "G00 Z5", "TIM K100",
             "SINTR X100 F10", "DINTR Y5 F1 F2", "DRVZ", "LD X0", "DMOV K100000 D0", "M2"}}));
}

// X and Z share one move on this model: G00 X10 Z5 passes although the program has no P255.
TEST(RuleCheckCompiled, MotionInstructionBoundariesK7AC) {
  ExpectBoundaries<TArvaneEncode_K7AC, TArvaneRuleCheck_K7AC>(
      Join({kMain,
            {"OX0", "DRV X1000 Z2000", "LIN X10 Z20 F100", "CW X10 Z10 I5 K5", "G00 X10 Z5", "G01 X10 F100", "G04 X1.5",
             "TIM K100", "SETT X5 Z6", "DRVZ", "LD X0", "DMOV K100000 D0", "M2"}}));
}

}  // namespace
