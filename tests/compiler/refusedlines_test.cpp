// Lines the compilers refuse at their own line rather than change what the
// machine does: a feed alone (the speed is modal, the next move would run at
// the one before), a K7A arc's Z word, a decimal point before any motion
// code in an operand that takes a whole number.
#include <gtest/gtest.h>

#include <algorithm>

#include "compilertestutil.h"

namespace {

using TErrors = std::vector<std::pair<uint16_t, int32_t>>;

struct TProgram {
  bool failed = false;
  std::vector<uint16_t> words;
  TErrors errors;
};

TProgram Compile(TArvaneModel m, const std::string& text) {
  auto enc = MakeEncoder(m);
  TRecordingSink sink;
  enc->SetErrorSink(&sink);
  TProgram p;
  p.failed = enc->Encode(text);
  p.words = CodeWords(enc->GetCode());
  p.errors = sink.errors;
  return p;
}

const TErrors kSyntaxErrorOnLine2 = {{0xC4FF, 2}};
constexpr TArvaneModel kModels[] = {K7A, K7B, K7AC};

// The line, after a first line that compiles, refused with the syntax error
// at its own line, nothing of it compiled.
void ExpectRefusedAtItsLine(TArvaneModel m, const char* line) {
  SCOPED_TRACE(std::string(ModelName(m)) + " " + line);
  const TProgram p = Compile(m, std::string("LD X0;\n") + line + ";\n");
  EXPECT_TRUE(p.failed);
  EXPECT_EQ(p.errors, kSyntaxErrorOnLine2);
  EXPECT_EQ(p.words, (W{29, 0, 1024}));
}

}  // namespace

// A feed on a line without a move: one syntax error at that line, nothing
// of the line compiled, on every model.
TEST(RefusedLines, AFeedAloneIsRefusedAtItsLine) {
  const char* lines[] = {"G01 F500", "G1 F500", "G01 F500 M3", "G02 F5", "G00 F500", "G90 G01 F500", "G01 FD10"};
  for (TArvaneModel m : kModels) {
    for (const char* line : lines) ExpectRefusedAtItsLine(m, line);
  }
  // The tester's program: the feed line is refused, the move after it never
  // runs at the speed before.
  const TProgram p = Compile(K7A, "G01 X10 Y0 F100;\nG01 F500;\nG01 X100 Y0;\n");
  EXPECT_TRUE(p.failed);
  EXPECT_EQ(p.errors, kSyntaxErrorOnLine2);
  // A continuation line holding only a feed is no instruction either.
  EXPECT_EQ(Compile(K7A, "G01 X1;\nF500;\n").errors, kSyntaxErrorOnLine2);
}

// Where a move of the line takes the feed, the line compiles.
TEST(RefusedLines, AFeedThatAMoveTakesCompiles) {
  // K7A: the Z move of the line takes it.
  TCompiled a = CompileText(K7A, "G01 Z5 F500;");
  EXPECT_FALSE(a.failed);
  EXPECT_EQ(a.statements, (std::vector<std::string>{"G01Z ZKK5 FKK500;"}));
  TCompiled continuation = CompileText(K7A, "G01 X1;\nZ5 F500;");
  EXPECT_FALSE(continuation.failed);
  EXPECT_EQ(continuation.statements, (std::vector<std::string>{"G01 X1;", "G01Z ZKK5 FKK500;"}));
  // K7B: Z is an axis of the move.
  TCompiled b = CompileText(K7B, "G01 Z5 F500;");
  EXPECT_FALSE(b.failed);
  EXPECT_EQ(b.words, (W{0x1FF, 0x2001, 0x8007, 0, 5, 0x8007, 0, 500}));
  TCompiled c = CompileText(K7AC, "G01 Z5 F500;");
  EXPECT_FALSE(c.failed);
}

// A K7A arc moves X and Y: its Z word refuses the line (never a flat arc,
// never the M-code alone). K7B keeps its helical pattern.
TEST(RefusedLines, AK7AArcWithAZWordIsRefused) {
  const char* lines[] = {"G02 X10 Y0 Z5 I5 J0", "G03 X10 Y10 Z5 R5 F10", "G02 Z5 M3", "G3 Z-1 X1 R1",
                         "G02 X10 ZHH1F I1"};
  for (const char* line : lines) ExpectRefusedAtItsLine(K7A, line);
  // A Z continuation line after an arc is refused too.
  EXPECT_EQ(Compile(K7A, "G02 X1 I1;\nZ5;\n").errors, kSyntaxErrorOnLine2);
  TCompiled helix = CompileText(K7B, "G02 X10 Y0 Z5 I5 J0;");
  EXPECT_FALSE(helix.failed);
  EXPECT_EQ(helix.words, (W{0x2FF, 0xF8, 0x8007, 0, 10, 0x8007, 0, 0, 0x8007, 0, 5, 0x8007, 0, 5, 0x8007, 0, 0}));
}

// Before any motion code a decimal point in an operand that takes a whole
// number is refused at its line (never read as K15); after one the
// thousandths of motion programs hold (K1500), also in a subroutine placed
// after an OX program.
TEST(RefusedLines, ADecimalPointBeforeAnyMotionCodeIsRefused) {
  const char* lines[] = {"MOV K1.5 D0", "MOV K.5 D0", "DMOV K10. D0", "LD M0.5", "DMOV KK1.25 D0", "ADD K1.5 D0 D2"};
  for (TArvaneModel m : kModels) {
    for (const char* line : lines) ExpectRefusedAtItsLine(m, line);
    // What takes a point before any motion code still does: a floating-point
    // instruction's constant and a dwell in seconds.
    EXPECT_FALSE(Compile(m, "DEADD 1.5 D0 D10;\nG04 X1.5;\n").failed) << ModelName(m);
  }
  const std::string program =
      "O100;\nLD X0;\nCALL P1;\nM102;\n"
      "OX0;\nG01 X10 F500;\nM2;\n"
      "P1;\nLD M0;\nMOV K1.5 D0;\nSRET;\n";
  for (TArvaneModel m : kModels) {
    const TProgram p = Compile(m, program);
    EXPECT_FALSE(p.failed) << ModelName(m);
    // MOV K1500 D0: 50, K 1500, D 0.
    const W mov = {50, 7, 1500, 1, 0};
    EXPECT_NE(std::search(p.words.begin(), p.words.end(), mov.begin(), mov.end()), p.words.end()) << ModelName(m);
  }
}
