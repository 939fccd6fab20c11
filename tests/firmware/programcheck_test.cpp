// The program check on a table of programs: structure, nesting, labels.
#include "fwtest.h"

using namespace fw;
using namespace fwtest;

namespace {

using W = std::vector<uint16_t>;
// Three words make up an instruction here: opcode, operand type, value. Type 0 goes with a bit
// address, 1 with a label and 7 with a plain number. M102 and M2 share opcode 96, so only the
// number tells which kind of block they close.
const W O100 = {99, 1, 10480}, OX0 = {99, 1, 10280}, M102 = {96, 7, 102}, M2 = {96, 7, 2};
const W SRET = {43}, RPE = {47}, ANB = {35};
W Ld(int x) { return {29, 0, uint16_t(BitX(x))}; }
W Out(int y) { return {67, 0, uint16_t(BitY(y))}; }
// Labels are numbered from 10024, so P(255) gives 10279 and OX0, at 10280, follows directly. A
// label word of 10300 therefore lies outside the P range.
W P(int n) { return {98, 1, uint16_t(10024 + n)}; }
W Call(int n) { return {42, 1, uint16_t(10024 + n)}; }
W Cj(int n) { return {40, 1, uint16_t(10024 + n)}; }
W Rpt(int k) { return {46, 7, uint16_t(k)}; }
W Cat(std::initializer_list<W> parts) {
  W w;
  for (const W& p : parts) w.insert(w.end(), p.begin(), p.end());
  return w;
}
// Eight Ld(0) and seven ANB leave 8 - 7 = 1 result for the output; a ninth contact exceeds the
// limit although its ANB count matches.
W Repeat(const W& part, int n) {
  W w;
  for (int i = 0; i < n; ++i) w.insert(w.end(), part.begin(), part.end());
  return w;
}

struct CheckCase {
  const char* name;
  W words;
  uint16_t error;            // 0 = passes
  bool twoAxisOnly = false;  // words of the two-axis format
};

class ProgramCheck : public Firmware {
protected:
  // Returns 1 for a refused program and 0 for a passed one; the reason is left in D1802. The end
  // word goes right behind the program because words of a longer, earlier one may still follow.
  // D1802 is cleared first so that a code from an earlier call cannot be taken for this one's.
  int Check(const W& words) {
    for (size_t i = 0; i < words.size(); ++i) F.Memory.ProgramMemory[i] = words[i];
    F.Memory.ProgramMemory[words.size()] = 0xFFFF;
    F.CurrentContext = &MainContext();
    DReg(1802) = 0;
    return CheckProgram();
  }
};

TEST_F(ProgramCheck, Table) {
  const W drv = {0xC005, 7, 10, 7, 5, 97, 7, 5};
  const W g01z = {0x807E, 7, 5, 7, 100};
  const W sub5 = Cat({P(5), Ld(1), Out(1), SRET});
  const CheckCase cases[] = {
      {"rung", Cat({O100, Ld(0), Out(0), M102}), 0},
      {"no M102", Cat({O100, Ld(0), Out(0)}), 0xC4EE},
      {"output alone", Cat({O100, Out(0), M102}), 0xC401},
      {"eight contacts", Cat({O100, Repeat(Ld(0), 8), Repeat(ANB, 7), Out(0), M102}), 0},
      {"nine contacts", Cat({O100, Repeat(Ld(0), 9), Repeat(ANB, 8), Out(0), M102}), 0xC402},
      {"call undefined", Cat({O100, Ld(0), Call(5), M102}), 5},
      {"call defined", Cat({O100, Ld(0), Call(5), M102, sub5}), 0},
      {"subroutine twice", Cat({O100, Ld(0), Call(5), M102, sub5, sub5}), 7},
      {"nested RPT", Cat({O100, Rpt(2), Rpt(3), RPE, RPE, M102}), 0xC404},
      {"SRET in RPT", Cat({O100, Rpt(2), SRET, RPE, M102}), 0xC405},
      {"RPT body", Cat({O100, Rpt(2), Ld(0), Out(0), RPE, M102}), 0},
      {"jump target elsewhere", Cat({O100, Ld(0), Cj(1), Ld(1), Out(1), M102}), 3},
      {"jump target here", Cat({O100, Ld(0), Cj(1), Ld(1), Out(1), P(1), Ld(2), Out(2), M102}), 0},
      {"second target missing", Cat({O100, Ld(0), Cj(1), Ld(0), Cj(2), Ld(1), Out(1), P(1), Ld(2), Out(2), M102}), 3},
      {"axis block", Cat({OX0, drv, M2}), 0},
      {"M code in O100", Cat({O100, Ld(0), Out(0), W{96, 7, 5}, M102}), 0xC401},
      {"empty subroutine", Cat({O100, Ld(0), Out(0), M102, P(1), SRET}), 2},
      // The two-axis Z move calls P255; the three-axis format has no such word.
      {"G01Z without P255", Cat({OX0, g01z, M2}), 5, true},
      {"G01Z with P255", Cat({OX0, g01z, M2, P(255), Ld(0), Out(0), SRET}), 0, true},
      {"call of a jump label", Cat({O100, Ld(0), Call(2), P(2), Ld(1), Out(1), M102}), 4},
      {"label beyond P255", Cat({O100, Ld(0), W{40, 1, 10300}, M102}), 0xC401},
      {"stack limit", Cat({O100, Repeat(Cat({W{13}, Out(0)}), 30), M102}), 0xC401},
  };
  for (const CheckCase& c : cases) {
    if (c.twoAxisOnly && AxisCount != 2) continue;
    // All rows share one fixture, so each starts from power-on rather than from the program and
    // error state of the row before.
    FirmwarePowerOn();
    const int result = Check(c.words);
    EXPECT_EQ(result, c.error ? 1 : 0) << c.name;
    EXPECT_EQ(DReg(1802), c.error) << c.name;
    if (c.error) {
      EXPECT_TRUE(M(1953)) << c.name;
    }
  }
}

TEST_F(ProgramCheck, StepsOfTheReport) {
  Check(Cat({O100, Out(0), M102}));
  EXPECT_EQ(DReg(1802), 0xC401);
  // Steps count words from 0: O100 fills words 0 to 2, so the output begins at 3.
  EXPECT_EQ(DReg(1803), 3);  // the entry after the block start
  Check(Cat({O100, Ld(0), Call(5), M102}));
  // Ld fills words 3 to 5.
  EXPECT_EQ(DReg(1803), 6);  // the call
}

TEST_F(ProgramCheck, EmptyProgramReportsNothing) {
  // Only the end word is stored. The check fails, yet D1802 keeps the 0 written beforehand, so a
  // zero there does not prove a pass.
  EXPECT_EQ(Check({}), 1);
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(ProgramCheck, AFailedCheckKeepsTheProgramFromStarting) {
  LoadMainProgram(Cat({O100, Out(0), M102, W{0xFFFF}}));
  SetM(1072, true);
  // The check runs from within the firmware's own steps here; the test never calls it. M1072 was
  // set above and must be dropped by the firmware itself.
  for (int i = 0; i < 50; ++i) FirmwareStep();
  EXPECT_EQ(DReg(1802), 0xC401);
  EXPECT_FALSE(MainContext().ProgramFlags & 1);
  EXPECT_FALSE(M(1072));
}

}  // namespace
