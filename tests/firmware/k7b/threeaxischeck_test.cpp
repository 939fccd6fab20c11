// The program check of the three-axis format: each motion instruction is
// measured as one instruction (its axis-pattern word and the operand groups
// its pattern record names), so the walk lands on the next instruction word.
#include <vector>

#include "../fwtest.h"

using namespace fw;
using namespace fwtest;

namespace {

using Words = std::vector<uint16_t>;

// Three 32-bit constants groups per value.
Words Constants(std::initializer_list<uint16_t> values) {
  Words w;
  for (uint16_t v : values) w.insert(w.end(), {0x8007, 0, v});
  return w;
}

Words Join(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// OX0, the instruction, then SRET: the check refuses the SRET inside the
// axis block at its own step, which is 3 + the measured length.
uint16_t StepBehind(const Words& instruction) {
  Words words = Join(Join({99, 1, 10280}, instruction), {43, 96, 7, 2, 0xFFFF});
  BeginOrEndProgramWrite(0);
  for (size_t i = 0; i < words.size(); ++i) F.Memory.ProgramMemory[i] = words[i];
  ProgramLength() = uint16_t(words.size());
  EXPECT_EQ(CheckProgram(), 1);
  EXPECT_EQ(DReg(1802), 0xC401);
  return DReg(1803);
}

using ThreeAxisCheck = Firmware;

TEST_F(ThreeAxisCheck, MotionInstructionsAreMeasuredByTheirPatternRecords) {
  const struct {
    const char* what;
    Words words;
    int length;
  } cases[] = {
      {"DRV X Y", Join({0x0005, 0xA000}, Constants({100, 200})), 8},
      {"G01 X Y Z F", Join({0x01FF, 0xE001}, Constants({10, 20, 30, 40})), 14},
      {"G02 X Y I J F", Join({0x02FF, 0x00D9}, Constants({1, 2, 3, 4, 5})), 17},
      {"CW X Y R F", Join({0x0008, 0x00C3}, Constants({1, 2, 3, 4})), 14},
      {"SETT X Y Z", Join({0x001C, 0xE000}, Constants({1, 2, 3})), 11},
      {"INTR X Y F", Join({0xE011}, Constants({100, 200, 300})), 10},
      {"INTR X, bit 11 not counted", Join({0x8811}, Constants({100})), 4},
      {"G04", {0x04FF, 0x8007, 0x0000, 0x0096}, 4},
      {"G17", {0x11FF}, 1},
      {"G18", {0x12FF}, 1},
      {"G19", {0x13FF}, 1},
      {"G90", {0x5AFF}, 1},
      {"G91", {0x5BFF}, 1},
      {"SETT with a register", {0x001C, 0x4000, 0x0001, 0x0005}, 4},
      {"DRV without a record", {0x0005, 0x8007}, 2},
      {"two-axis G00 word: no class", Join(Join({0x04FF}, Constants({1})), {0x8074}), 5},
  };
  for (const auto& c : cases) EXPECT_EQ(StepBehind(c.words), 3 + c.length) << c.what;
}

TEST_F(ThreeAxisCheck, AxisBlockWithThreeAxisMotionPasses) {
  const Words words =
      Join(Join(Join(Join({99, 1, 10480, 29, 0, 1024, 67, 0, 1280, 96, 7, 102, 99, 1, 10280, 0x04FF}, Constants({150})),
                     Join({0x0005, 0xA800}, Constants({1, 2, 3}))),
                Join({0x01FF, 0xE001}, Constants({10, 20, 30, 40}))),
           Join(Join({0x001C, 0xE000}, Constants({1, 2, 3})), {97, 7, 5, 96, 7, 2, 0xFFFF}));
  BeginOrEndProgramWrite(0);
  for (size_t i = 0; i < words.size(); ++i) F.Memory.ProgramMemory[i] = words[i];
  ProgramLength() = uint16_t(words.size());
  EXPECT_EQ(CheckProgram(), 0) << std::hex << DReg(1802) << " at " << std::dec << DReg(1803);
  EXPECT_EQ(DReg(1802), 0);
}

}  // namespace
