// What README tells a user of the first project, as the controller does it:
//  - the run request M1074 of the X axis program: the controller switches it
//    off when OX0 ends at M2, so that setting it again (the first project's
//    `LDP X1` / `SET M1074`) starts OX0 again, and resetting it while OX0
//    runs (`LDP X2` / `RST M1074`) stops OX0 on its way;
//  - what keeps a line of two axes straight in millimetres: each axis runs
//    the path's length in its own pulses, at the feed, maximum speed, bias
//    speed and ramps it reads in its own pulses, so the line is straight
//    when the axes have the same pulses per mm and the same speeds and ramp
//    times, and bends when the pulses per mm differ, though the speeds and
//    ramp times set in mm are the same.
// Run in the firmware the simulators run, millisecond by millisecond; every
// 10 ms tick's position is judged.
#include <algorithm>
#include <cmath>
#include <vector>

#include "axisparameterwords.h"
#include "axisprogram.h"

using namespace fw;
using namespace axisprog;

namespace {

// ---- the run request -------------------------------------------------------------

struct TRunRow {
  const char* name;
  bool resetWhileRunning;  // RST M1074 half-way, else OX0 runs to its M2
};
void PrintTo(const TRunRow& row, std::ostream* os) { *os << row.name; }

class RunRequest : public AxisProgram, public ::testing::WithParamInterface<TRunRow> {};

TEST_P(RunRequest, OX0EndsOrStopsAndStartsAgainBySettingIt) {
  const TRunRow& row = GetParam();
  // OX0: out to 20,000 pulses and back, M2.
  const uint16_t line = AxisCount == 2 ? 7 : 117;
  Start(Join({Lin(20000, 0, 100000, line), Lin(0, 0, 100000, line), MLine(2)}));
  ASSERT_TRUE(Running());
  if (row.resetWhileRunning) {
    ASSERT_GE(RunUntil([] { return Position(0) > 5000; }), 0);
    SetM(1074, false);
    ASSERT_GE(RunUntil(Ended, 5000), 0) << "OX0 runs on with M1074 off";
    RunMs(500);
    EXPECT_GT(Position(0), 5000);
    EXPECT_LT(Position(0), 20000) << "OX0 went on to its target";
  } else {
    Finish();
    EXPECT_EQ(Position(0), 0);
    EXPECT_FALSE(M(1074)) << "M2 leaves the run request on";
  }
  // Set again (after a reset, off first: the rise starts it).
  SetM(1074, false);
  RunMs(20);
  const int32_t from = Position(0);
  SetM(1074, true);
  RunMs(20);
  ASSERT_GE(RunUntil([from] { return Position(0) != from; }, 5000), 0) << "OX0 did not start again";
  EXPECT_TRUE(Running());
  Finish();
  EXPECT_EQ(Position(0), 0);
  EXPECT_FALSE(M(1074));
}

INSTANTIATE_TEST_SUITE_P(Firmware, RunRequest,
                         ::testing::Values(TRunRow{"EndedByM2", false}, TRunRow{"StoppedByItsReset", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- straight lines ----------------------------------------------------------------

// One axis in millimetres (mechanical units, positions in micro m, speeds in
// cm/min), as the parameter dialog sets it.
struct TAxis {
  uint32_t pulsesPerTurn;
  uint32_t microMetresPerTurn;
  uint32_t maxSpeed;  // cm/min
  uint16_t rampMs;    // acceleration and deceleration
};

struct TLineRow {
  const char* name;
  TAxis x, y;
  bool straight;
};
void PrintTo(const TLineRow& row, std::ostream* os) { *os << row.name; }

constexpr TAxis FirstProject{1000, 5000, 15000, 100};  // 200 pulses a mm

const TLineRow kLineRows[] = {
    {"TheSamePulsesPerMmSpeedsAndRamps", FirstProject, FirstProject, true},
    {"PulsesPerMmDiffer", FirstProject, {2000, 5000, 15000, 100}, false},
    {"RampTimesDiffer", FirstProject, {1000, 5000, 15000, 300}, false},
    {"MaximumSpeedsDiffer", FirstProject, {1000, 5000, 7500, 100}, false},
};

class StraightLines : public AxisProgram, public ::testing::WithParamInterface<TLineRow> {};

TEST_P(StraightLines, ALineOfXAndYStaysOnItsLineInMillimetres) {
  const TLineRow& row = GetParam();
  const TAxis axes[2] = {row.x, row.y};
  for (int a = 0; a < 2; ++a) {
    AxisWord(a, 0) = uint16_t(axisword::UnitSystem.Set(AxisWord(a, 0), axisword::UnitsMechanical));
    SetAxisWord32(a, 2, axes[a].pulsesPerTurn);
    SetAxisWord32(a, 4, axes[a].microMetresPerTurn);
    SetAxisWord32(a, 6, axes[a].maxSpeed);
    SetAxisWord32(a, 8, 0);  // bias speed: the maximum speed / the ramp time
    AxisWord(a, 20) = AxisWord(a, 21) = axes[a].rampMs;
  }
  // Where each axis stands, in micro m.
  auto microMetres = [&](int a) { return double(Position(a)) * axes[a].microMetresPerTurn / axes[a].pulsesPerTurn; };
  // G01 X100. Y50. F600 (100 mm/s).
  constexpr double X = 100000, Y = 50000;
  double farthest = 0;  // micro m off the line
  int ticks = 0;
  onTick = [&] {
    ++ticks;
    const double x = microMetres(0), y = microMetres(1);
    farthest = std::max(farthest, std::fabs(Y * x - X * y) / std::hypot(X, Y));
  };
  Start(Lin(int32_t(X), int32_t(Y), 600, AxisCount == 2 ? 7 : 117));
  Finish();
  EXPECT_EQ(microMetres(0), X);
  EXPECT_EQ(microMetres(1), Y);
  EXPECT_GT(ticks, 50);
  // A straight line stays within a pulse (5 micro m) of its line; a bent one
  // leaves it by ten pulses and more.
  if (row.straight) {
    EXPECT_LE(farthest, 5.0);
  } else {
    EXPECT_GE(farthest, 50.0);
  }
  RecordProperty("farthest_micro_m", std::to_string(farthest));
}

INSTANTIATE_TEST_SUITE_P(Firmware, StraightLines, ::testing::ValuesIn(kLineRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
