// Lines and arcs of a running axis program: the geometry of every 10 ms
// tick, exact end points, blending, speed override, stops, limits and the
// restart modes.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "axisprogram.h"
#include "motioninstructions.h"
#include "paths.h"

using namespace fw;
using namespace axisprog;

namespace {

struct Point {
  int32_t x, y;
};

class Paths : public AxisProgram {
protected:
  std::vector<Point> ticks;
  void Record() {
    onTick = [this] { ticks.push_back({Position(0), Position(1)}); };
  }
};

// ---- geometry --------------------------------------------------------------------

TEST_F(Paths, LineTicksStayOnTheLineAndEndOnTheTarget) {
  SetAxisWord32(0, 0, 0);
  Record();
  Start(Lin(3000, -4000, 20000, AxisCount == 2 ? 7 : 117));
  Finish();
  ASSERT_GT(ticks.size(), 20u);
  for (const Point& p : ticks) {
    // Distance from the line through (0, 0) and (3000, -4000).
    const double off = std::fabs(4000.0 * p.x + 3000.0 * p.y) / 5000.0;
    EXPECT_LE(off, 1.0) << p.x << ", " << p.y;
  }
  EXPECT_EQ(Position(0), 3000);
  EXPECT_EQ(Position(1), -4000);
  EXPECT_EQ(DReg(1857), 0);
  EXPECT_EQ(Read32(D(0, 32)), 3000);
  EXPECT_EQ(DReg(D(0, 40)), 0);  // neither busy nor moving once released
}

struct ArcCase {
  const char* name;
  Words instruction;
  double cx, cy;  // centre
  bool clockwise;
  double minAngle;  // radians the arc turns at least
  int32_t endX, endY;
};

class ArcPaths : public Paths, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(ArcPaths, TicksStayOnTheCircleTurnOneWayAndEndOnTheTarget) {
  const ArcCase& a = GetParam();
  Record();
  Start(a.instruction);
  Finish();
  ASSERT_GT(ticks.size(), 10u);
  const double r = std::hypot(a.cx, a.cy);
  double last = std::atan2(-a.cy, -a.cx), turned = 0;
  for (const Point& p : ticks) {
    const double dx = p.x - a.cx, dy = p.y - a.cy;
    EXPECT_LE(std::fabs(std::hypot(dx, dy) - r), 2.0) << p.x << ", " << p.y;
    double d = std::atan2(dy, dx) - last;
    if (d > M_PI) d -= 2 * M_PI;
    if (d < -M_PI) d += 2 * M_PI;
    if (a.clockwise) d = -d;
    EXPECT_GE(d, -1e-9) << "turned back at " << p.x << ", " << p.y;
    turned += d;
    last = std::atan2(dy, dx);
  }
  EXPECT_GE(turned, a.minAngle - 0.01);
  EXPECT_EQ(Position(0), a.endX);
  EXPECT_EQ(Position(1), a.endY);
  EXPECT_EQ(DReg(1857), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ArcPaths,
    ::testing::Values(
        ArcCase{"CwCentre", ModelArc(true, 1000, 1000, 1000, 0, 20000), 1000, 0, true, M_PI / 2, 1000, 1000},
        ArcCase{"CcwCentre", ModelArc(false, 1000, 1000, 1000, 0, 20000), 1000, 0, false, 3 * M_PI / 2, 1000, 1000},
        ArcCase{"CwRadius", ModelArcR(true, 1000, 1000, 1000, 20000), 1000, 0, true, M_PI / 2, 1000, 1000},
        ArcCase{"CwRadiusLongArc", ModelArcR(true, 1000, 1000, -1000, 20000), 0, 1000, true, 3 * M_PI / 2, 1000, 1000},
        ArcCase{"G02Centre", Arc(118, 0, 0, 600, -800, 30000), 600, -800, true, 2 * M_PI, 0, 0},
        ArcCase{"G03Radius", ArcR(121, -1200, 0, 600, 30000), -600, 0, false, M_PI, -1200, 0}),
    [](const ::testing::TestParamInfo<ArcCase>& info) { return std::string(info.param.name); });

TEST_F(Paths, RepeatedMovesComeBackExactly) {
  // Lines there and back and a full circle, 250 runs of the program.
  const Words program =
      Join({Fixed(26), Lin(1234, 567, 80000), Lin(-1234, -567), Arc(118, 0, 0, 333, 444), Arc(120, 0, 0, -250, 0)});
  Load({}, program);
  int moves = 0;
  for (int run = 0; run < 250; ++run) {
    SetM(1074, false);
    RunMs(3);
    SetM(1074, true);
    RunMs(3);
    ASSERT_TRUE(Running() || Ended());
    Finish();
    ASSERT_EQ(Position(0), 0) << "run " << run;
    ASSERT_EQ(Position(1), 0) << "run " << run;
    moves += 4;
  }
  EXPECT_EQ(moves, 1000);
  EXPECT_EQ(DReg(1857), 0);
}

}  // namespace

namespace {

// ---- instructions of the path family ----------------------------------------------

TEST_F(Paths, DrvWithOnlyYMovesOnlyY) {
  SetAxisWord32(0, 0, 0);
  ModuleRegister(F.Contexts[0], 10) = 500;
  Start(Drv(None, None, 2000, 30000, AxisCount == 2 ? 5 : 116));
  EXPECT_TRUE(F.Contexts[0].AxisEvents & AxisHasNoTarget);
  EXPECT_FALSE(F.Contexts[1].AxisEvents & AxisHasNoTarget);
  Finish();
  EXPECT_EQ(Position(0), 500);  // absolute mode, yet X has no target and stays
  EXPECT_EQ(Position(1), 2000);
}

TEST_F(Paths, LineWithoutFeedKeepsTheLastFeed) {
  int32_t fastest = 0;
  onTick = [&] { fastest = std::max(fastest, Read32(D(1, 34))); };
  Start(Join({Lin(100, 100, 1000), Lin(200, 2100)}));
  RunUntil([] { return Position(0) > 100; });
  EXPECT_EQ(Read32(D(0, 24)), 1000);
  EXPECT_EQ(Read32(D(1, 24)), 1000);
  Finish();
  EXPECT_EQ(Position(0), 200);
  EXPECT_EQ(Position(1), 2100);
  EXPECT_LE(fastest, 1000);  // not the path speed 500000 of the program start
}

TEST_F(Paths, ConsecutiveLinesStopBetweenThemWithoutBlending) {
  // Speeds per tick: a standstill between the two lines.
  std::vector<int32_t> speeds;
  onTick = [&] { speeds.push_back(Read32(D(0, 34))); };
  Start(Join({Lin(2000, 0, 40000), Lin(4000, 0)}));
  Finish();
  EXPECT_EQ(Position(0), 4000);
  size_t i = 0;
  while (i < speeds.size() && speeds[i] == 0) ++i;  // before the start
  while (i < speeds.size() && speeds[i] != 0) ++i;  // the first line
  ASSERT_LT(i, speeds.size());
  EXPECT_EQ(speeds[i], 0);
  bool secondLine = false;
  for (; i < speeds.size(); ++i) secondLine = secondLine || speeds[i] > 0;
  EXPECT_TRUE(secondLine);
}

TEST_F(Paths, BlendedLineStartsOnTheOtherGroupAndEndsOnItsAbsoluteTarget) {
  Write32(1796, 3000);  // blending distance in pulses
  bool overlapped = false, bothBusy = false;
  onTick = [&] {
    const uint16_t busy = F.Contexts[0].ProgramFlags & GroupBusyBits;
    bothBusy = bothBusy || busy == GroupBusyBits;
    // Both lines move X in this tick.
    overlapped = overlapped || (F.Contexts[0].Path.AxisStep > 0 && F.Contexts[GroupBase(1)].Path.AxisStep > 0);
  };
  Start(Join({Lin(6000, 0, 40000), Lin(12000, 5000)}));
  Finish();
  EXPECT_TRUE(bothBusy);
  EXPECT_TRUE(overlapped);
  EXPECT_EQ(F.Contexts[0].ClaimedPair, AxisCount);
  EXPECT_EQ(Position(0), 12000);
  EXPECT_EQ(Position(1), 5000);
}

TEST_F(Paths, OverrideHalvesThePathSpeedMidPath) {
  Start(Lin(100000, 0, 40000));
  ASSERT_GE(RunUntil([] { return Read32(D(0, 34)) == 40000; }), 0);
  Write(1798, 50);
  RunMs(400);
  EXPECT_EQ(Read32(D(0, 34)), 20000);
  Write(1798, 100);
  RunMs(400);
  EXPECT_EQ(Read32(D(0, 34)), 40000);
  Finish();
  EXPECT_EQ(Position(0), 100000);
}

TEST_F(Paths, LimitDuringAPathStopsTheProgramWithError33) {
  Start(Join({Lin(50000, 0, 40000), Fixed(27, {777})}));
  RunUntil([] { return Position(0) > 5000; });
  F.InputEventCode = 4;  // LSP of X
  InputEventDispatch();
  Finish();
  EXPECT_LT(Position(0), 50000);
  EXPECT_EQ(DReg(1857), 0x33);
  EXPECT_NE(Position(0), 777);  // the next instruction did not run
}

TEST_F(Paths, ArcWhoseEndMissesTheCircleIsRefusedAndSkipped) {
  // Bias 1000 pps allows 10 pulses off the circle; the second arc's X
  // misses it by 970.
  Start(Join({Arc(118, 1000, 1010, 1000, 0, 20000), Arc(118, 1030, 2010, 0, 1000), Fixed(27, {-5})}));
  Finish();
  EXPECT_EQ(Position(0), -5);    // SETT after the refused arc ran
  EXPECT_EQ(Position(1), 1010);  // the first arc ended on its point
  EXPECT_EQ(DReg(1857), 0x11);
  EXPECT_TRUE(M(1793));  // the X task's error relay
}

TEST_F(Paths, MotionInstructionsInTheMainProgramArePassedOver) {
  // O100: LIN with an M code and DRV, then LD M1000, SET M10.
  const Words setM10 = Join({fwcode::Always(), fwcode::I(37, {fwcode::Mb(10)})});
  Load(Join({Lin(1000, 1000, 5000), MCode(7), Drv(10, 100, None, None), setM10}), {});
  F.CheckRequested = false;  // the program check is not under test
  F.ProgramChecked = true;
  SetM(1072, true);
  RunMs(200);
  EXPECT_TRUE(MainContext().ProgramFlags & 1) << DReg(1802);
  EXPECT_TRUE(M(10));
  EXPECT_EQ(Position(0), 0);
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(Paths, ContinuousModeEndsTheProgramWhileThePathRunsItsCourse) {
  SetM(1036, true);  // the program does not wait for its paths
  Start(Lin(8000, 0, 20000));
  ASSERT_GE(RunUntil(Ended, 100), 0);
  EXPECT_LT(Position(0), 8000);
  ASSERT_GE(RunUntil([] { return Position(0) == 8000 && DReg(D(0, 40)) == 0; }), 0);
  EXPECT_FALSE(F.Contexts[0].ProgramFlags & GroupBusyBits);
  // The axes are free again: the next start runs.
  SetM(1036, false);
  Load({}, Lin(0, 0, 20000));
  SetM(1074, false);
  RunMs(3);
  SetM(1074, true);
  RunMs(3);
  Finish();
  EXPECT_EQ(Position(0), 0);
}

// ---- stops and restarts -----------------------------------------------------------

class Restart : public Paths {
protected:
  // A line, a marker M10, a second line; stopped in the middle of the first.
  void StopMidLine(uint16_t restartMode) {
    Start(Join({Lin(20000, 10000, 40000), Fixed(27, {-1}), MLine(5), Lin(1000, 1000)}));
    Write(D(0, 49), restartMode);
    RunUntil([] { return Position(0) > 6000; });
    Write(D(0, 30), 0x1001);  // stop
    Finish();
    stoppedAt = Position(0);
    ASSERT_GT(stoppedAt, 6000);
    ASSERT_LT(stoppedAt, 20000);
    Write(D(0, 30), 0);
    RunMs(20);
    Write(D(0, 30), 0x1000);  // start again
    RunMs(20);
  }
  int32_t stoppedAt = 0;
};

TEST_F(Restart, Mode1ResumesTheInterruptedLineToItsTarget) {
  StopMidLine(1);
  std::vector<Point> points;
  onTick = [&] {
    if (Position(0) != -1) points.push_back({Position(0), Position(1)});
  };
  // The resumed line ends on its target; then SETT X -1 runs.
  ASSERT_GE(RunUntil([] { return Position(0) == -1; }), 0);
  RunMs(20);
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.back().x, 20000);
  EXPECT_EQ(points.back().y, 10000);
  for (const Point& p : points) EXPECT_LE(std::fabs(double(p.x) - 2.0 * p.y), 2.5) << p.x << ", " << p.y;
  EXPECT_EQ(TaskRegister(F.Contexts[0], 3), 5);  // waits on M5
}

TEST_F(Restart, Mode1ResumesAnInterruptedArcOnItsCircle) {
  Start(Join({Arc(120, 0, 0, 2000, 0, 30000), Fixed(27, {-1})}));  // a full circle around (2000, 0)
  Write(D(0, 49), 1);
  RunUntil([] { return Position(1) < -1500; });
  Write(D(0, 30), 0x1001);
  Finish();
  ASSERT_NE(Position(1), 0);
  Write(D(0, 30), 0);
  RunMs(20);
  Write(D(0, 30), 0x1000);
  std::vector<Point> points;
  onTick = [&] {
    if (Position(0) != -1) points.push_back({Position(0), Position(1)});
  };
  ASSERT_GE(RunUntil([] { return Position(0) == -1; }), 0);
  ASSERT_GT(points.size(), 10u);
  for (const Point& p : points) EXPECT_LE(std::fabs(std::hypot(p.x - 2000.0, p.y) - 2000.0), 2.0) << p.x << ", " << p.y;
  EXPECT_EQ(points.back().x, 0);
  EXPECT_EQ(points.back().y, 0);
}

TEST_F(Restart, Mode2GoesOnAfterTheInterruptedInstruction) {
  StopMidLine(2);
  RunMs(50);
  EXPECT_EQ(Position(0), -1);  // SETT ran at once, no motion in between
  EXPECT_EQ(TaskRegister(F.Contexts[0], 3), 5);
}

TEST_F(Restart, OtherModesStartTheProgramAgain) {
  StopMidLine(0);
  RunMs(50);
  EXPECT_GT(Position(0), stoppedAt);  // the first line runs again from here
  ASSERT_GE(RunUntil([] { return Position(0) == -1; }), 0);
  EXPECT_EQ(Position(1), 10000);
}

}  // namespace
