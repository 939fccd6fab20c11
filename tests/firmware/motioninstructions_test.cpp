// Motion instructions of an axis program besides the path geometry: pause,
// M codes, presets, reference, coordinate modes, compensation, zero return
// and interrupt positionings.
#include <cmath>
#include <cstdlib>

#include "axisprogram.h"
#include "motioninstructions.h"
#include "paths.h"

using namespace fw;
using namespace axisprog;

namespace {

Words SettX(int32_t v) { return Fixed(27, {v}); }
Words SettY(int32_t v) { return Fixed(0x801B, {v}); }

using MotionInstructions = AxisProgram;

TEST_F(MotionInstructions, TimK50PausesFiveHundredMilliseconds) {
  Start(Join({SettX(1), Fixed(12, {50}), SettX(2)}));
  ASSERT_GE(RunUntil([] { return Position(0) == 1; }), 0);
  const int paused = RunUntil([] { return Position(0) == 2; });
  EXPECT_GE(paused, 490);
  EXPECT_LE(paused, 520);
  Finish();
}

TEST_F(MotionInstructions, M0WaitsUntilM1794IsCleared) {
  Start(Join({MLine(0), SettX(5), Lin(100, 0, 5000), MCode(7), SettX(6)}));
  RunMs(100);
  EXPECT_TRUE(M(1794));
  EXPECT_TRUE(M(1795));
  EXPECT_EQ(Position(0), 0);
  SetM(1794, false);
  ASSERT_GE(RunUntil([] { return Position(0) == 100; }), 0);
  // The line is done; its M7 holds the program.
  RunMs(100);
  EXPECT_EQ(Position(0), 100);
  EXPECT_EQ(DReg(1703), 7);
  EXPECT_TRUE(M(1794));
  SetM(1794, false);
  Finish();
  EXPECT_EQ(Position(0), 6);
}

TEST_F(MotionInstructions, M2EndsTheProgramAndSetsM1796) {
  Start(Join({SettX(3), MLine(2), SettX(4)}));
  Finish();
  EXPECT_EQ(Position(0), 3);
  EXPECT_TRUE(M(1796));
  EXPECT_FALSE(M(1074));
}

TEST_F(MotionInstructions, PresetsAndReturnToReference) {
  // SETT X, SETT Y, SETR, a line away, DRVR back to the reference.
  Start(Join({SettX(100), SettY(-200), Fixed(14), Fixed(26), Lin(5000, 3000, 40000), Fixed(15), SettX(7)}));
  RunUntil([] { return Position(0) == 5100; });
  EXPECT_EQ(Read32(D(0, StoredPositionWord)), 100);
  EXPECT_EQ(Read32(D(1, StoredPositionWord)), -200);
  int32_t atDrvrEnd = 0;
  onTick = [&] {
    if (Position(0) != 7) atDrvrEnd = Position(1);
  };
  Finish();
  EXPECT_EQ(atDrvrEnd, -200);
  EXPECT_EQ(Position(0), 7);
  EXPECT_EQ(AxisWord(0, 0) & 0x1000, 0x1000);  // incremental again after DRVR
}

TEST_F(MotionInstructions, AbsoluteAndIncrementalCoordinates) {
  Start(Join({Fixed(26), Lin(100, 10, 20000), Lin(100, 10), Fixed(25), Lin(50, None)}));
  Finish();
  EXPECT_EQ(Position(0), 50);
  EXPECT_EQ(Position(1), 20);
  EXPECT_EQ(AxisWord(0, 0) & 0x1000, 0);
  EXPECT_EQ(AxisWord(1, 0) & 0x1000, 0);
}

TEST_F(MotionInstructions, CompensationShiftsPathsUntilCancelled) {
  // MOVC X Y shifts line end points; CNTC the centre of an arc that would
  // miss its end point without it; RADC the radius; CANC ends it all.
  Start(Join({Fixed(21, {10, 20}), Lin(100, 100, 20000), MLine(1),                           // ends at (110, 120)
              Fixed(24), Lin(0, 0), Fixed(22, {100, 0}), Arc(118, 1000, 1000, 900, 0),       // centre (1000, 0)
              Fixed(24), Lin(0, 0), Fixed(23, {100}), ArcR(119, 1000, 1000, 900), MLine(4),  // R 1000
              Fixed(24), Fixed(20, {-30}), Lin(0, 0)}));
  ASSERT_GE(RunUntil([] { return DReg(1703) == 1; }), 0);
  EXPECT_EQ(Position(0), 110);
  EXPECT_EQ(Position(1), 120);
  SetM(1794, false);
  ASSERT_GE(RunUntil([] { return DReg(1703) == 4; }), 0);
  EXPECT_EQ(F.Contexts[0].Path.Radius, 1000);
  EXPECT_EQ(Position(0), 1000);
  SetM(1794, false);
  Finish();
  EXPECT_EQ(DReg(1857), 0);
  EXPECT_EQ(DReg(1937), 0);
  EXPECT_EQ(Position(0), -30);  // MOVC X alone
  EXPECT_EQ(Position(1), 0);
  EXPECT_EQ(Read32(1708), -30);
  EXPECT_TRUE(F.Contexts[GroupBase(1)].ProgramFlags & 0x10);  // for blended paths too
}

TEST_F(MotionInstructions, DrvzWaitsForTheZeroReturns) {
  for (int a = 0; a < 2; ++a) {
    SetAxisWord32(a, 14, 2000);     // creep above the bias speed
    SetAxisWord32(a, 18, 300 + a);  // home positions
  }
  // A third axis without DOG input sits it out (its task relay, word 0 bit 1).
  for (int a = 2; a < AxisCount; ++a) StatusWord(F.Contexts[a], 0) |= 2;
  Start(Join({Fixed(13), MLine(9)}));
  RunMs(200);
  EXPECT_NE(Position(0), 0);
  EXPECT_NE(Position(1), 0);
  for (int a = 0; a < 2; ++a) {
    F.InputEventCode = uint16_t(8 * a + 5);  // DOG
    InputEventDispatch();
  }
  RunMs(300);
  EXPECT_NE(DReg(1703), 9);
  ModuleRegister(F.Contexts[0], 16) |= 1;  // the zero pulses have come
  RunMs(400);
  EXPECT_EQ(Position(0), 300);
  EXPECT_NE(DReg(1703), 9);  // Y still creeps
  ModuleRegister(F.Contexts[1], 16) |= 1;
  ASSERT_GE(RunUntil([] { return DReg(1703) == 9; }, 2000), 0);
  EXPECT_EQ(Position(1), 301);
}

TEST_F(MotionInstructions, ZMoveRunsTheSubroutineP255AndGoesOn) {
  // P255: LDI M21, SET M20, DMOV D1328 D100, SRET.
  using namespace fwcode;
  const Words p255 = Join({I(30, {Mb(21)}), I(37, {Mb(20)}), I(50, {D32(1328), D32(100)}), I(43)});
  Start(Join({Fixed(0x807E, {500, 2000}), SettX(9), Fixed(125, {-70}), SettY(8)}), {}, p255);
  Finish();
  EXPECT_TRUE(M(20));
  EXPECT_EQ(Position(0), 9);
  EXPECT_EQ(Position(1), 8);
  EXPECT_EQ(DReg32(1328), uint32_t(-70));  // the G00Z after it ran the subroutine as well
  EXPECT_EQ(DReg32(100), uint32_t(-70));
  EXPECT_EQ(DReg32(1330), 0xFFFFFFFFu);  // G00Z has no speed
  EXPECT_EQ(F.Contexts[0].PathSpeed, 2000);
  EXPECT_EQ(F.Contexts[0].CallDepth, 0);
}

TEST_F(MotionInstructions, ZMoveWithoutP255GoesOn) {
  Start(Join({Fixed(125, {500}), SettX(9)}));
  Finish();
  EXPECT_EQ(Position(0), 9);
  EXPECT_EQ(F.Contexts[0].CallDepth, 0);
}

struct InterruptCase {
  const char* name;
  Words instruction;
  int axis;
  int32_t afterDog;
};

class Interrupt : public AxisProgram, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(Interrupt, MovesOnUntilTheDogThenItsDistance) {
  const InterruptCase& c = GetParam();
  Start(Join({c.instruction, MLine(3)}));
  RunMs(500);
  const int32_t beforeDog = Position(c.axis);
  EXPECT_GT(std::abs(beforeDog), 1200);  // past its distance: it waits for the DOG
  F.InputEventCode = uint16_t(8 * c.axis + 5);
  InputEventDispatch();
  ASSERT_GE(RunUntil([] { return DReg(1703) == 3; }), 0);
  const int32_t travelled = std::abs(Position(c.axis) - beforeDog);
  EXPECT_NEAR(travelled, c.afterDog, 60);
  EXPECT_EQ(Position(1 - c.axis), 0);
}

INSTANTIATE_TEST_SUITE_P(Positionings, Interrupt,
                         ::testing::Values(InterruptCase{"SintrX", Fixed(0x8012, {1000, 5000}), 0, 1000},
                                           InterruptCase{"SintrY", Fixed(0x0012, {-1000, 5000}), 1, 1000},
                                           InterruptCase{"DintrX", Fixed(0x8013, {800, 8000, 2000}), 0, 800}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                           return std::string(info.param.name);
                         });

// A G-code word (0x00FF + 256 x G) is an instruction of the three-axis build
// only; the two-axis build ends its scan at any word with low byte 0xFF.
TEST_F(MotionInstructions, GCodeWordsRunInTheThreeAxisBuildOnly) {
  fwtest::StartMainProgram(Join({{0x5BFF}, fwcode::Always(), fwcode::Out(BitY(0))}), false);
  fwtest::RunScans(3, 1);
  EXPECT_EQ(GetBit(BitY(0)), AxisCount == 3);
  for (int a = 0; a < AxisCount; ++a) EXPECT_EQ((AxisWord(a, 0) & 0x1000) != 0, AxisCount == 3) << a;
  EXPECT_EQ(DReg(1802), 0);
  // The end word 0xFFFF ends the scan in both builds.
  EXPECT_EQ(fwtest::RunScans(3, 1), 3);
}

}  // namespace
