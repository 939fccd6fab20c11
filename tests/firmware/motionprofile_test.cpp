// Motion profile planner: the rounding rule, the planned segments of known
// moves, and stepping tables of moves that must output exactly their pulses
// within the planned time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "motionprofile.h"

using namespace fw;

namespace {

struct StepRun {
  int ticks = 0;        // ticks that output pulses
  uint64_t pulses = 0;  // pulses output
  int32_t peak = 0;     // highest speed output
};

// Steps a planned profile as the axis output does: the first step prepares
// the first tick, every tick outputs what the last step planned.
StepRun Step(MotionProfile& p, int limit = 1000000) {
  StepRun r;
  StepProfile(p, 10);
  // A speed of 0 marks the end of the profile. When the limit ends the loop first, p still holds
  // one planned tick that r has not counted, and a caller that goes on has to count it or drop it.
  while (p.CurrentSpeed != 0 && r.ticks < limit) {
    ++r.ticks;
    r.pulses += uint32_t(p.TickPulses);
    r.peak = std::max(r.peak, p.CurrentSpeed);
    StepProfile(p, 10);
  }
  return r;
}

double PlannedDuration(const MotionProfile& p) {
  double total = 0;
  // The scan stops at the end marker, or at the ring size if all slots are in use. Negative
  // durations count as 0, so they cannot shorten the total, which is in milliseconds.
  for (int i = 0; i < ProfileRingSize && p.SegmentDuration[i] != ProfileEndMarker; ++i)
    total += std::max(p.SegmentDuration[i], 0.0);
  return total;
}

int32_t PlannedPeak(const MotionProfile& p) {
  int32_t peak = 0;
  for (int i = 0; i < ProfileRingSize && p.SegmentDuration[i] != ProfileEndMarker; ++i)
    peak = std::max({peak, p.SegmentStartSpeed[i], p.SegmentEndSpeed[i]});
  return peak;
}

// Speeds are in pulses per second, times in milliseconds and distances in signed pulses. The
// second speed and distance stay 0 until Plan sets them.
MoveParameters Move(int32_t bias, int32_t max, uint32_t accel, uint32_t decel, int32_t speed, int32_t distance) {
  MoveParameters m{};
  m.BiasSpeed = bias;
  m.MaxSpeed = max;
  m.AccelTime = accel;
  m.DecelTime = decel;
  m.Speed1 = speed;
  m.Distance1 = distance;
  return m;
}

// Curve 0 gives straight ramps and 1 gives S-curves. The zeroed rest matters too: StepProfile
// carries state such as SegmentTime and TickPulses from one tick to the next.
MotionProfile Fresh(uint8_t curve = 0) {
  MotionProfile p{};
  p.CurveType = curve;
  return p;
}

// The nudge goes away from zero and only absorbs floating-point error: 2.9999995 becomes 3 while
// 2.5 stays 2. Clipping is symmetric, so -3e9 gives -2147483647 and not the lowest int32_t, and
// NaN gives 0.
TEST(RoundToInt32, TruncatesAfterANudgeAndClips) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    int32_t expected;
  } cases[] = {
      {2.5, 2},
      {2.9999995, 3},
      {-2.9999995, -3},
      {-2.5, -2},
      {0.0, 0},
      {-0.4, 0},
      {3e9, 2147483647},
      {-3e9, -2147483647},
      {2147483647.0, 2147483647},
      {nan, 0},
      {inf, 2147483647},
      {-inf, -2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt32(c.x), c.expected) << c.x;
}

TEST(Planner, LongTrapezoidHasRampsAndCruise) {
  MoveParameters m = Move(100, 10000, 100, 100, 10000, 100000);
  MotionProfile p = Fresh();
  PlanSingleSpeedProfile(m, p);
  // Each ramp averages (100 + 10000) / 2 = 5050 pps over 100 ms, which is 505 pulses. The two
  // ramps together take the 1010 pulses that the cruise below leaves out.
  EXPECT_DOUBLE_EQ(p.SegmentDuration[0], 100.0);
  EXPECT_EQ(p.SegmentStartSpeed[0], 100);
  EXPECT_EQ(p.SegmentEndSpeed[0], 10000);
  EXPECT_DOUBLE_EQ(p.SegmentDuration[1], 9899.0);  // (100000 - 1010) pulses at 10000 pps
  EXPECT_EQ(p.SegmentStartSpeed[1], 10000);
  EXPECT_EQ(p.SegmentEndSpeed[1], 10000);
  EXPECT_DOUBLE_EQ(p.SegmentDuration[2], 100.0);
  EXPECT_EQ(p.SegmentEndSpeed[2], 100);
  EXPECT_EQ(p.SegmentDuration[3], ProfileEndMarker);
  EXPECT_EQ(p.SegmentMidSpeed[0], 5050);
  // The slope is in pps per millisecond: (10000 - 100) / 100 = 99.
  EXPECT_DOUBLE_EQ(p.SegmentSlope[0], 99.0);
  EXPECT_EQ(p.RemainingPulses, 100000u);
}

TEST(Planner, ShortMoveRisesToTheReachablePeak) {
  MoveParameters m = Move(100, 10000, 100, 100, 10000, -500);
  MotionProfile p = Fresh();
  PlanSingleSpeedProfile(m, p);
  // sqrt(100^2 + 2 x 500 x 9900 / 0.2) + 1 = 7037.33
  EXPECT_EQ(p.SegmentEndSpeed[0], 7037);
  EXPECT_EQ(p.SegmentStartSpeed[1], 7037);
  // (7037 - 100) pps at 99 pps per ms takes 70.07 ms. No cruise segment is planned, so the
  // deceleration sits in slot 1 and the marker in slot 2.
  EXPECT_NEAR(p.SegmentDuration[0], 70.07, 0.01);
  EXPECT_NEAR(p.SegmentDuration[1], 70.07, 0.01);
  EXPECT_EQ(p.SegmentDuration[2], ProfileEndMarker);
  // The ramps are computed from the magnitude of the distance; its sign survives only in this
  // flag.
  EXPECT_TRUE(p.ProfileFlags & ProfileReverse);
}

TEST(Planner, BiasZeroBecomesTheFirstMillisecondsGain) {
  MoveParameters m = Move(0, 10000, 100, 100, 5000, 1000);
  MotionProfile p = Fresh();
  PlanSingleSpeedProfile(m, p);
  // 10000 pps over 100 ms gains 100 pps in the first millisecond. The planner writes this back
  // into the caller's parameters, so code that reads BiasSpeed after planning sees the replaced
  // value.
  EXPECT_EQ(m.BiasSpeed, 100);
  EXPECT_EQ(p.SegmentStartSpeed[0], 100);
}

TEST(Planner, SlowSpeedsStillOutputOnePulsePerTick) {
  for (int32_t speed : {100, 50}) {
    MoveParameters m = Move(speed, 1000, 100, 100, speed, 5);
    MotionProfile p = Fresh();
    PlanSingleSpeedProfile(m, p);
    const StepRun r = Step(p);
    EXPECT_EQ(r.pulses, 5u) << speed;
    EXPECT_EQ(r.ticks, 5) << speed;
    // 100 pps is exactly one pulse per 10 ms tick. 50 pps would be half a pulse, which truncates
    // to none and would never finish, so the output speed is raised to 100.
    EXPECT_EQ(r.peak, 100) << speed;
  }
}

TEST(Planner, ZeroDistanceOutputsNothing) {
  MoveParameters m = Move(100, 10000, 100, 100, 5000, 0);
  MotionProfile p = Fresh();
  PlanSingleSpeedProfile(m, p);
  // The very first step already reports speed 0, so a loop like the one in Step runs no tick at
  // all.
  StepProfile(p, 10);
  EXPECT_EQ(p.CurrentSpeed, 0);
  EXPECT_EQ(p.TickPulses, 0);
}

TEST(Planner, SCurveQuarterIntoTheRampGainsAnEighth) {
  MoveParameters m = Move(100, 10000, 400, 400, 10000, 1000000);
  MotionProfile p = Fresh(1);
  PlanSingleSpeedProfile(m, p);
  // Setting SegmentTime jumps into the ramp without stepping there. A quarter of the way in, the
  // parabola has gained 2 x (1/4)^2 = 1/8 of the speed range, about 1337 pps here.
  p.SegmentTime = p.SegmentDuration[0] / 4;
  StepProfile(p, 10);
  EXPECT_NEAR(p.CurrentSpeed, 100 + (10000 - 100) / 8, 1);
  // The second half mirrors the first: three quarters in, seven eighths.
  p.TickPulses = 0;
  // The profile's clock moves on by the pulses of the last tick, so with TickPulses at 0 the step
  // is evaluated at exactly the time set here. The expected speed is about 8762 pps.
  p.SegmentTime = p.SegmentDuration[0] * 3 / 4;
  StepProfile(p, 10);
  EXPECT_NEAR(p.CurrentSpeed, 100 + (10000 - 100) * 7 / 8, 1);
}

enum Kind { Single, TwoSpeed, OpenEnded };

struct MoveCase {
  const char* name;
  Kind kind;
  int32_t bias, max;
  uint32_t accel, decel;
  int32_t v1, d1, v2, d2;
  // The cruise speeds are whole pulses per tick. Otherwise every tick
  // outputs the truncated pulse count and the profile's clock runs slow by
  // the lost fraction, so a long cruise ends later than planned.
  bool regular = true;
};

const MoveCase Moves[] = {
    {"long", Single, 100, 10000, 100, 100, 10000, 100000, 0, 0},
    {"long slow ramps", Single, 500, 200000, 300, 500, 150000, 700000, 0, 0},
    {"long reverse", Single, 100, 10000, 100, 100, 8000, -60000, 0, 0},
    {"short", Single, 100, 10000, 100, 100, 10000, 500, 0, 0},
    {"short bias 0", Single, 0, 10000, 200, 100, 10000, 700, 0, 0},
    {"long bias 0", Single, 0, 50000, 250, 250, 40000, 123457, 0, 0},
    {"tiny", Single, 100, 10000, 100, 100, 10000, 3, 0, 0},
    {"two speeds down", TwoSpeed, 100, 20000, 200, 200, 20000, 50000, 5000, 30000},
    {"two speeds up", TwoSpeed, 100, 20000, 200, 200, 5000, 30000, 20000, 50000},
    {"two speeds equal", TwoSpeed, 100, 20000, 200, 200, 8000, 20000, 8000, 20000},
    {"two speeds short second", TwoSpeed, 100, 20000, 200, 200, 20000, 50000, 5000, 300, false},
    {"two speeds short first", TwoSpeed, 100, 20000, 200, 200, 20000, 400, 10000, 40000},
    {"two speeds bias 0", TwoSpeed, 0, 20000, 100, 100, 15000, -40000, 3000, 8000},
    {"open ended", OpenEnded, 100, 20000, 200, 200, 20000, 40000, 1000, 5000},
    {"open ended short", OpenEnded, 100, 20000, 200, 200, 20000, 800, 2000, 100},
};

// Rebuilds m from the case each time, so a bias speed replaced by an earlier plan does not carry
// over. The profile is not reset here; callers pass a fresh one.
void Plan(const MoveCase& c, MoveParameters& m, MotionProfile& p) {
  m = Move(c.bias, c.max, c.accel, c.decel, c.v1, c.d1);
  m.Speed2 = c.v2;
  m.Distance2 = c.d2;
  if (c.kind == Single) PlanSingleSpeedProfile(m, p);
  if (c.kind == TwoSpeed) PlanTwoSpeedProfile(m, p);
  if (c.kind == OpenEnded) PlanOpenEndedProfile(m, p);
}

// The reachable peak of a single-speed move on its distance.
int32_t ExpectedPeak(const MoveParameters& m) {
  // Call this after planning: for a bias of 0 it needs the value the planner has put in its place.
  // t is the time in seconds of both ramps up to Speed1 and back. The "tiny" case of 3 pulses
  // gives sqrt(100^2 + 2 x 3 x 9900 / 0.2) + 1, so 555 pps; long moves are capped at Speed1.
  const double b = m.BiasSpeed, v = m.Speed1, s = std::fabs(double(m.Distance1));
  const double t = (m.AccelTime + m.DecelTime) * (v - b) / (m.MaxSpeed - b) * 0.001;
  return std::min(int32_t(v), RoundToInt32(std::sqrt(b * b + 2 * s * (v - b) / t) + 1.0));
}

TEST(Planner, EveryMoveOutputsExactlyItsPulsesInThePlannedTime) {
  for (const MoveCase& c : Moves) {
    for (uint8_t curve : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (curve ? " S-curve" : " trapezoid"));
      MoveParameters m;
      MotionProfile p = Fresh(curve);
      Plan(c, m, p);
      const double planned = PlannedDuration(p);
      if (c.kind == Single) {
        EXPECT_EQ(PlannedPeak(p), ExpectedPeak(m));
      } else {
        // With two speeds the peak depends on how the ramps share both distances, so only the
        // upper bound is checked.
        EXPECT_LE(PlannedPeak(p), std::max(m.Speed1, m.Speed2));
      }
      const StepRun r = Step(p);
      // Both distances count by magnitude, even with opposite signs: -40000 and 8000 must output
      // 48000 pulses.
      EXPECT_EQ(r.pulses, uint64_t(std::abs(c.d1)) + uint64_t(std::abs(c.d2)));
      // The floor of 100 allows for slow speeds being raised to one pulse per tick.
      EXPECT_LE(r.peak, std::max(PlannedPeak(p), 100));
      // Planned milliseconds / 10 gives ticks: "long" plans 100 + 9899 + 100 = 10099 ms, so 1007
      // to 1012 ticks pass. Open-ended moves, irregular cruise speeds and first distances under
      // 100 pulses are left out of the time check.
      if (c.kind != OpenEnded && c.regular && std::abs(c.d1) >= 100) {
        EXPECT_NEAR(r.ticks, planned / 10, 3);
      }
    }
  }
}

// The two halves of an S-curve ramp mirror each other, so it covers the same pulses in the same
// time as the straight ramp. Switching the curve type therefore must not change when a move ends.
TEST(Planner, SCurveEndsWithItsTrapezoidTwin) {
  for (const MoveCase& c : Moves) {
    SCOPED_TRACE(c.name);
    MoveParameters m;
    MotionProfile trapezoid = Fresh(0), scurve = Fresh(1);
    Plan(c, m, trapezoid);
    Plan(c, m, scurve);
    EXPECT_NEAR(Step(scurve).ticks, Step(trapezoid).ticks, 2);
  }
}

// Register values reach the planner unchecked: zero times, a speed range of
// 0, a zero speed. Every plan is finite and keeps the pulse count.
TEST(Planner, DegenerateParametersKeepThePulseCount) {
  // These values put zeros or negative ranges where the ramp formulas divide. In "maximum below
  // acceleration time" a bias of 0 would be replaced by 80 / 500 = 0.16 pps, which is less than
  // one whole pps.
  const MoveCase cases[] = {
      {"no acceleration", Single, 100, 10000, 0, 100, 5000, 20000, 0, 0},
      {"no deceleration", Single, 100, 10000, 100, 0, 5000, 20000, 0, 0},
      {"no ramps bias 0", Single, 0, 10000, 0, 0, 5000, 20000, 0, 0},
      {"maximum equals bias", Single, 1000, 1000, 100, 100, 1000, 3000, 0, 0},
      {"maximum below bias", Single, 2000, 1000, 100, 100, 1500, 3000, 0, 0},
      {"zero speed", Single, 0, 50, 500, 500, 0, 30, 0, 0},
      {"maximum below acceleration time", Single, 0, 80, 500, 500, 80, 40, 0, 0},
      {"two speeds no ramps", TwoSpeed, 100, 10000, 0, 0, 5000, 2000, 2000, 3000},
      {"two speeds zero range", TwoSpeed, 500, 500, 100, 100, 500, 2000, 500, 3000},
      {"open ended no decel", OpenEnded, 100, 10000, 100, 0, 5000, 2000, 1000, 3000},
  };
  for (const MoveCase& c : cases) {
    for (uint8_t curve : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (curve ? " S-curve" : " trapezoid"));
      MoveParameters m;
      MotionProfile p = Fresh(curve);
      Plan(c, m, p);
      for (int i = 0; i < ProfileRingSize && p.SegmentDuration[i] != ProfileEndMarker; ++i) {
        EXPECT_TRUE(std::isfinite(p.SegmentDuration[i])) << i;
        EXPECT_TRUE(std::isfinite(p.SegmentSlope[i])) << i;
      }
      // The longest case has 20000 pulses, so at one pulse or more per tick the limit is ample. It
      // turns a plan that never ends into a failed count instead of a hang.
      const StepRun r = Step(p, 100000);
      EXPECT_EQ(r.pulses, uint64_t(std::abs(c.d1)) + uint64_t(std::abs(c.d2)));
    }
  }
}

TEST(Planner, StopDeceleratesToTheBiasSpeed) {
  MoveParameters m = Move(100, 10000, 100, 200, 10000, 2147483647);
  MotionProfile p = Fresh();
  PlanSingleSpeedProfile(m, p);
  // The distance is the largest int32_t, so the move cannot run out here. 50 ticks are 500 ms,
  // well past the 100 ms acceleration.
  StepRun r = Step(p, 50);  // well into the cruise
  ASSERT_EQ(p.CurrentSpeed, 10000);
  AppendProfileSegment(m, p);
  // 5050 pps for 200 ms plus the short extra term.
  EXPECT_EQ(p.RemainingPulses, 1010u + 4u);
  // The ramp ends near the bias speed; the pulses it left (each tick takes
  // the speed at its end) follow at that speed.
  int32_t last = p.CurrentSpeed;
  r = StepRun{};
  // This replaces the tick that was planned before the stop, so the count below starts with the
  // stop ramp and must equal RemainingPulses exactly.
  StepProfile(p, 10);
  while (p.CurrentSpeed != 0) {
    EXPECT_LE(p.CurrentSpeed, last);
    last = p.CurrentSpeed;
    r.pulses += uint32_t(p.TickPulses);
    ++r.ticks;
    StepProfile(p, 10);
  }
  EXPECT_EQ(r.pulses, 1014u);
  EXPECT_LE(last, 300);

  // A stop near the end of a positioning never goes past its target.
  m = Move(100, 10000, 100, 100, 10000, 2000);
  p = Fresh();
  PlanSingleSpeedProfile(m, p);
  StepProfile(p, 10);
  while (p.RemainingPulses > 100) StepProfile(p, 10);
  // With 100 pulses or fewer left, the normal 505-pulse deceleration is already running. A stop
  // ramp from this speed plus its extra term could need more than what is left, so the remainder
  // may shrink but not grow.
  const uint32_t left = p.RemainingPulses;
  AppendProfileSegment(m, p);
  EXPECT_LE(p.RemainingPulses, left);
}

TEST(Planner, SpeedChangeReplansTheRest) {
  MoveParameters m = Move(100, 20000, 200, 200, 10000, 2147483647);
  MotionProfile p = Fresh();
  PlanSingleSpeedProfile(m, p);
  Step(p, 60);
  ASSERT_EQ(p.CurrentSpeed, 10000);
  for (int32_t target : {4000, 20000, 4000}) {
    SCOPED_TRACE(target);
    m.Speed1 = target;
    // A distance of 0 changes the speed only and adds no pulses to the move.
    m.Distance1 = 0;
    ReplanSpeedChange(m, p);
    EXPECT_EQ(p.SegmentIndex, 0);
    // 60 ticks are 600 ms. The longest change, 4000 to 20000 pps at 99.5 pps per ms, needs about
    // 161 ms, so the new speed has settled.
    Step(p, 60);
    EXPECT_EQ(p.CurrentSpeed, target);
  }
  // Extra distance lengthens the move by exactly that many pulses.
  m = Move(100, 20000, 200, 200, 10000, 30000);
  p = Fresh();
  PlanSingleSpeedProfile(m, p);
  const StepRun first = Step(p, 100);
  m.Speed1 = 10000;
  // The extra distance counts by magnitude: 30000 + 7000 = 37000 despite the minus sign.
  m.Distance1 = -7000;
  ReplanSpeedChange(m, p);
  // Step stopped with one tick planned but uncounted, so this loop adds TickPulses before its
  // first StepProfile. Calling Step again would drop that tick, 100 pulses at 10000 pps.
  uint64_t pulses = first.pulses;
  while (p.CurrentSpeed != 0) {
    pulses += uint32_t(p.TickPulses);
    StepProfile(p, 10);
  }
  EXPECT_EQ(pulses, 37000u);
}

}  // namespace
