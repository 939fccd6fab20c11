// The path calculators on their own: line and arc plans from the distances,
// centre or radius, and the stepping of a path's profile and position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pathplanner.h"

using namespace fw;

namespace {

TEST(PathPlanner, LineLengthAndAxisRatios) {
  struct Case {
    int32_t own;
    double ratio;
  };
  for (const Case& c : {Case{300, 0.6}, Case{400, 0.8}, Case{-300, -0.6}}) {
    PathState s{};
    MotionProfile p{};
    PlanLinearPath({{300, 400, 0}, 2, c.own}, s, p);
    EXPECT_EQ(p.RemainingPulses, 500u);
    EXPECT_EQ(s.PathLength, 500);
    EXPECT_EQ(s.PathRemaining, 500);
    EXPECT_DOUBLE_EQ(s.AxisRatio, c.ratio);
    EXPECT_EQ(s.EndCoordinate, c.own);
  }
}

TEST(PathPlanner, LineOfLengthZeroEndsWithoutMoving) {
  PathState s{};
  MotionProfile p{};
  p.ProfileFlags = PathFirstAxis;
  PlanLinearPath({{0, 0, 0}, 2, 0}, s, p);
  EXPECT_EQ(p.RemainingPulses, 0u);
  EXPECT_EQ(s.AxisRatio, 0.0);
  p.CurrentSpeed = 5000;
  StepPathPosition(s, p, 100, 10);
  EXPECT_EQ(s.AxisStep, -1);  // did not move: the path is finished
  EXPECT_EQ(s.AxisSpeed, 0);
  EXPECT_EQ(s.CurrentCoordinate, 0);
}

struct ArcVector {
  const char* name;
  ArcPlan plan;
  double startAngle, endAngle;  // of the first axis
  uint32_t pulses;
  int32_t radius;
};

TEST(PathPlanner, ArcVectors) {
  // From (0, 0) to (100, 100) around (100, 0): a quarter clockwise, three
  // quarters counterclockwise (the end angle one turn of 6.283185307 on).
  const ArcVector cases[] = {
      {"clockwise", {100, 100, 100, 0, 0, false, true, false, 100}, M_PI, M_PI / 2, 158, 100},
      {"counterclockwise", {100, 100, 100, 0, 0, false, false, false, 100}, M_PI, M_PI / 2 + 6.283185307, 472, 100},
      // A radius shorter than half the chord: half the chord, centre on it.
      {"short radius", {200, 0, 0, 0, 50, true, true, false, 100}, M_PI, 0, 315, 100},
      // Radius form, the shorter arc for R > 0: centre (100, 0) again.
      {"radius", {100, 100, 0, 0, 100, true, true, false, 100}, M_PI, M_PI / 2, 158, 100},
  };
  for (const ArcVector& c : cases) {
    SCOPED_TRACE(c.name);
    PathState s{};
    MotionProfile p{};
    ASSERT_FALSE(PlanArcPath(c.plan, s, p));
    EXPECT_NEAR(s.AxisRatio, c.startAngle, 1e-9);
    EXPECT_NEAR(s.EndAngle, c.endAngle, 1e-9);
    EXPECT_EQ(p.RemainingPulses, c.pulses);
    EXPECT_EQ(s.PathRemaining, c.pulses);
    EXPECT_EQ(s.Radius, c.radius);
    EXPECT_EQ(s.EndCoordinate - s.StartCoordinate, c.plan.DistanceX);
    EXPECT_NEAR(s.AngleStep, (c.plan.Clockwise ? -1.0 : 1.0) / c.radius, 1e-15);
  }
}

TEST(PathPlanner, SecondAxisRunsOnTheSineThroughShiftedAngles) {
  PathState s{};
  MotionProfile p{};
  ASSERT_FALSE(PlanArcPath({100, 100, 100, 0, 0, false, true, true, 100}, s, p));
  EXPECT_EQ(s.StartCoordinate, 0);
  EXPECT_EQ(s.EndCoordinate, 100);
  EXPECT_NEAR(s.AxisRatio, M_PI - 1.57079632675, 1e-12);
  EXPECT_NEAR(std::cos(s.EndAngle), 1.0, 1e-9);
}

TEST(PathPlanner, EndPointOffTheCircle) {
  // Bias 100 pps: one pulse of tolerance at 10 ms.
  PathState s{};
  MotionProfile p{};
  EXPECT_FALSE(PlanArcPath({100, 101, 100, 0, 0, false, true, true, 100}, s, p));
  EXPECT_EQ(s.EndCoordinate - s.StartCoordinate, 101);  // corrected onto the programmed point
  EXPECT_TRUE(PlanArcPath({100, 102, 100, 0, 0, false, true, true, 100}, s, p));
  EXPECT_FALSE(PlanArcPath({100, 102, 100, 0, 0, false, true, true, 200}, s, p));
}

TEST(PathPlanner, ArcsWithoutACircleAreRefused) {
  PathState s{};
  MotionProfile p{};
  EXPECT_TRUE(PlanArcPath({100, 100, 0, 0, 0, false, true, false, 1000}, s, p));  // centre on the start
  EXPECT_TRUE(PlanArcPath({0, 0, 0, 0, 500, true, true, false, 1000}, s, p));     // radius form, no chord
  EXPECT_TRUE(PlanArcPath({0, 0, 0, 0, 0, true, false, false, 1000}, s, p));
  // A full circle in centre form is an arc of one turn.
  EXPECT_FALSE(PlanArcPath({0, 0, 0, 250, 0, false, false, false, 1000}, s, p));
  EXPECT_NEAR(s.ArcAngle, 6.283185307, 1e-12);
}

TEST(PathPlanner, PathProfileAddsTheNominalTimeWithoutAMinimumPulse) {
  MoveParameters m{};
  m.MaxSpeed = 10000;
  m.BiasSpeed = 50;
  m.AccelTime = m.DecelTime = 100;
  m.Speed1 = 50;
  m.Distance1 = 1000;
  MotionProfile p{};
  PlanSingleSpeedProfile(m, p);
  StepPathProfile(p, 0);
  EXPECT_EQ(p.CurrentSpeed, 50);
  EXPECT_EQ(p.SegmentTime, 0);
  StepPathProfile(p, 10);
  EXPECT_EQ(p.SegmentTime, 10);
  EXPECT_EQ(p.RemainingPulses, 1000u);  // 50 pps x 10 ms is no whole pulse
  EXPECT_EQ(p.TickPulses, 0);
  // Past the end marker the speed stays: the path ends by its length.
  for (int i = 0; i < 5000; ++i) StepPathProfile(p, 10);
  EXPECT_EQ(p.CurrentSpeed, 50);
}

TEST(PathPlanner, LineSteppedToItsEnd) {
  PathState s{};
  MotionProfile p{};
  p.ProfileFlags = PathFirstAxis;
  PlanLinearPath({{300, 400, 0}, 2, 300}, s, p);
  p.CurrentSpeed = 7000;  // 70 pulses of path per tick
  int ticks = 0;
  int32_t travelled = 0;
  while (s.AxisStep != -1 && ticks < 100) {
    StepPathPosition(s, p, 1000, 10);
    if (s.AxisStep != -1) travelled += s.AxisStep;
    EXPECT_LE(std::fabs(s.CurrentCoordinate - 0.6 * std::min(s.Radius, 500)), 1.0);
    ++ticks;
  }
  EXPECT_EQ(travelled, 300);
  EXPECT_EQ(ticks, 9);  // 8 ticks of travel (the last one short), one to see the end
  EXPECT_EQ(s.AxisSpeed, 0);
}

}  // namespace
