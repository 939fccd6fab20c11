// Float instructions against <cmath> in single precision, their domain
// errors, the classification flags, degree mode, and INT / FLT.
#include <cmath>
#include <limits>

#include "fwcode.h"
#include "fwtest.h"

using namespace fw;
using namespace fwtest;
using namespace fwcode;

namespace {

// Masks for the three low flag bits that Flags() reads. Borrow also marks overflow towards
// negative infinity and a fraction dropped by INT; Carry marks positive overflow and an INT result
// clipped at either end.
constexpr uint16_t Zero = 1, Borrow = 2, Carry = 4;
constexpr double Pi = 3.14159265358979323846;
constexpr float Inf = std::numeric_limits<float>::infinity();

class Floats : public Firmware {
protected:
  // StartMainProgram returns with the counter at the first word of O100, before the instruction
  // has run. M1920 and the destination can therefore still be set, and RunScans(1) then carries
  // the program through one whole scan. The program check is bypassed.
  void RunOnce(const Words& instruction, bool degrees = false) {
    StartMainProgram(Join({Always(), instruction}), false);
    SetM(1920, degrees);
    SetDReg32(10, 0x12345678);  // the destination before the instruction
    RunScans(1);
  }
  static uint32_t Result() { return DReg32(10); }
  static uint16_t Flags() { return StatusWord(MainContext(), 4) & 7; }
};

// Expected values are computed in double and rounded once here, so the tests can demand the exact
// bits of the nearest float.
float Single(double x) { return float(x); }

TEST_F(Floats, ResultsMatchCmathInSinglePrecision) {
  // Operands that are not exact in binary are widened from their float form first: double(1.1f)
  // differs from 1.1, while 0.5 needs no such care. The DLN row divides by the log of 2.7182818,
  // not of the full e.
  const struct {
    const char* name;
    uint16_t opcode;
    float a, b;  // b unused by one-source instructions
    float expected;
    uint16_t flags;
  } cases[] = {
      {"DRAD", 72, 180.0f, 0, Single(180.0 * Pi / 180.0), 0},
      {"DDEG", 73, 1.0f, 0, Single(180.0 / Pi), 0},
      {"DEADD", 74, 1.5f, 2.25f, 3.75f, 0},
      {"DESUB to zero", 75, 1.5f, 1.5f, 0.0f, Zero},
      {"DEMUL", 76, 1.1f, 3.3f, Single(double(1.1f) * double(3.3f)), 0},
      {"DEMUL overflow", 76, 1e30f, -1e30f, -Inf, Borrow},
      {"DEDIV", 77, 1.0f, 3.0f, Single(1.0 / 3.0), 0},
      {"DEXP", 78, 1.0f, 0, Single(std::exp(1.0)), 0},
      {"DEXP overflow", 78, 100.0f, 0, Inf, Carry},
      {"DEXP underflow", 78, -200.0f, 0, 0.0f, Zero},
      {"DLN", 79, 2.0f, 0, Single(std::log(2.0) / std::log(2.7182818)), 0},
      {"DLOG", 80, 2.0f, 8.0f, 3.0f, 0},
      {"DESQR", 81, 2.0f, 0, Single(std::sqrt(2.0)), 0},
      {"DPOW", 82, 2.0f, 10.0f, 1024.0f, 0},
      {"DSIN", 83, 0.5f, 0, Single(std::sin(0.5)), 0},
      {"DCOS", 84, 0.5f, 0, Single(std::cos(0.5)), 0},
      {"DTAN", 85, 0.5f, 0, Single(std::tan(0.5)), 0},
      {"DASIN", 86, 0.5f, 0, Single(std::asin(0.5)), 0},
      {"DACOS", 87, -1.0f, 0, Single(std::acos(-1.0)), 0},
      {"DATAN", 88, 1.0f, 0, Single(std::atan(1.0)), 0},
      {"DSINH", 89, 0.7f, 0, Single(std::sinh(double(0.7f))), 0},
      {"DCOSH", 90, 0.7f, 0, Single(std::cosh(double(0.7f))), 0},
      {"DTANH", 91, 0.7f, 0, Single(std::tanh(double(0.7f))), 0},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    // The operand count must match the opcode, because the destination is read from the words
    // straight behind the sources.
    const bool twoSources = (c.opcode >= 74 && c.opcode <= 77) || c.opcode == 80 || c.opcode == 82;
    RunOnce(twoSources ? I(c.opcode, {Fl(c.a), Fl(c.b), D32(10)}) : I(c.opcode, {Fl(c.a), D32(10)}));
    // Comparing bit patterns also checks the sign of a zero, which a float comparison would let
    // pass.
    EXPECT_EQ(Result(), FloatBits(c.expected)) << c.name << ": " << AsFloat(Result()) << " vs " << c.expected;
    EXPECT_EQ(Flags(), c.flags) << c.name;
    EXPECT_EQ(DReg(1802), 0) << c.name;
  }
}

TEST_F(Floats, DegreeModeTakesAnglesInDegrees) {
  RunOnce(I(83, {Fl(30.0f), D32(10)}), true);
  EXPECT_EQ(AsFloat(Result()), 0.5f);
  FirmwarePowerOn();
  RunOnce(I(84, {Fl(60.0f), D32(10)}), true);
  // The expected angle uses the single-precision factor 0.017453292f widened to double, not Pi /
  // 180, so the last bit can agree.
  EXPECT_EQ(Result(), FloatBits(Single(std::cos(60.0 * double(0.017453292f)))));
  // The inverse functions answer in radians whatever the mode.
  FirmwarePowerOn();
  RunOnce(I(86, {Fl(1.0f), D32(10)}), true);
  EXPECT_EQ(Result(), FloatBits(Single(Pi / 2)));
}

TEST_F(Floats, DomainErrorsLeaveTheDestination) {
  const struct {
    const char* name;
    Words instruction;
    uint16_t error;
  } cases[] = {
      {"DEDIV by zero", I(77, {Fl(1.0f), Fl(0.0f), D32(10)}), 0xE19},
      {"DLN of zero", I(79, {Fl(0.0f), D32(10)}), 0xE19},
      {"DLN of negative", I(79, {Fl(-1.0f), D32(10)}), 0xE19},
      {"DLOG base 1", I(80, {Fl(1.0f), Fl(8.0f), D32(10)}), 0xE19},
      {"DLOG negative base", I(80, {Fl(-2.0f), Fl(8.0f), D32(10)}), 0xE19},
      {"DLOG of zero", I(80, {Fl(2.0f), Fl(0.0f), D32(10)}), 0xE19},
      {"DESQR of negative", I(81, {Fl(-1.0f), D32(10)}), 0xE1B},
      {"DPOW of zero", I(82, {Fl(0.0f), Fl(2.0f), D32(10)}), 0xE19},
      {"DASIN outside", I(86, {Fl(2.0f), D32(10)}), 0xE19},
      {"DACOS outside", I(87, {Fl(-1.5f), D32(10)}), 0xE19},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    RunOnce(c.instruction);
    EXPECT_EQ(DReg(1802), c.error) << c.name;
    // The block word fills words 0 to 2 and the LD of M1000 words 3 to 5, so the instruction
    // starts at word 6.
    EXPECT_EQ(DReg(1803), 6) << c.name;  // the step of the instruction
    EXPECT_EQ(Result(), 0x12345678u) << c.name;
  }
}

TEST_F(Floats, OperandThatIsNoNumberCountsZero) {
  StartMainProgram(Join({Always(), I(74, {D32(0), Fl(1.5f), D32(10)})}), false);
  // RunOnce sets only D10, so this test loads the program itself and puts infinity into D0 before
  // the scan reads it. The sum becomes 0 + 1.5, with 0x45 left in D1802.
  SetDReg32(0, FloatBits(Inf));
  RunScans(1);
  EXPECT_EQ(DReg(1802), 0x45);
  EXPECT_EQ(AsFloat(Result()), 1.5f);
}

TEST_F(Floats, CompareAndZoneCompare) {
  RunOnce(I(70, {Fl(1.5f), Fl(2.5f), Mb(0)}));
  // M0 starts a word, so the mask 7 picks M0 to M2: greater, equal (or inside the zone) and less.
  // 1.5 against 2.5 sets M2, which reads as 4.
  EXPECT_EQ(Word(BitM(0) / 16) & 7, 4);
  FirmwarePowerOn();
  RunOnce(I(71, {Fl(1.0f), Fl(2.0f), Fl(1.5f), Mb(0)}));
  EXPECT_EQ(Word(BitM(0) / 16) & 7, 2);
  FirmwarePowerOn();
  // The two zeros differ in their sign bit yet must compare equal.
  RunOnce(I(70, {Fl(-0.0f), Fl(0.0f), Mb(0)}));
  EXPECT_EQ(Word(BitM(0) / 16) & 7, 2);
}

TEST_F(Floats, IntTruncatesWithFlagsAndClips) {
  // -2147483648.0f is exactly the lowest int32_t, so it converts without a flag, while -3e9 clips
  // to the same value with Carry. 0.5 loses its fraction and becomes zero, which sets two flags.
  const struct {
    float value;
    int32_t expected;
    uint16_t flags;
  } cases[] = {
      {2.5f, 2, Borrow},
      {-2.5f, -2, Borrow},
      {7.0f, 7, 0},
      {0.5f, 0, Borrow | Zero},
      {0.0f, 0, Zero},
      {3e9f, 2147483647, Carry},
      {-3e9f, -2147483647 - 1, Carry},
      {-2147483648.0f, -2147483647 - 1, 0},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    RunOnce(I(92, {Fl(c.value), D32(10)}));
    EXPECT_EQ(int32_t(Result()), c.expected) << c.value;
    EXPECT_EQ(Flags(), c.flags) << c.value;
  }
}

TEST_F(Floats, FltConvertsIntegers) {
  RunOnce(I(93, {K(-3), D32(10)}));
  EXPECT_EQ(AsFloat(Result()), -3.0f);
  EXPECT_EQ(Flags(), 0);
  FirmwarePowerOn();
  // 16777217 is 2^24 + 1, one more than a 24-bit significand can hold; the tie goes to the even
  // neighbour 16777216.
  RunOnce(I(93, {K32(16777217), D32(10)}));
  EXPECT_EQ(AsFloat(Result()), 16777216.0f);  // rounded to single precision
  FirmwarePowerOn();
  RunOnce(I(93, {K(0), D32(10)}));
  EXPECT_EQ(Result(), 0u);
  EXPECT_EQ(Flags(), Zero);
}

}  // namespace
