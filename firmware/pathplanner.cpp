// Line and arc planning and the per-tick stepping of one context's path.
#include "pathplanner.h"

#include <cmath>
#include <cstdlib>

namespace fw {

namespace {

// The smallest normal double: keeps atan2 defined where x is 0.
constexpr double AtanNudge = 2.2250738585072014e-308;
// The controller's full turn and quarter turn, as it writes them.
constexpr double FullTurn = 6.283185307;
constexpr double QuarterTurn = 1.57079632675;

// Pulses of a length, at least 0 and within the range of the pulse counters.
uint32_t PulsesOf(int64_t v) { return v < 0 ? 0u : v > 2147483647 ? 2147483647u : uint32_t(v); }

}  // namespace

void PlanLinearPath(const LinePlan& plan, PathState& s, MotionProfile& p) {
  s = PathState{};
  double sum = 0;
  for (int k = 0; k < plan.AxisCount && k < 3; ++k) sum += double(plan.Distances[k]) * double(plan.Distances[k]);
  const int32_t length = RoundToInt32(std::sqrt(sum));
  p.RemainingPulses = PulsesOf(length);
  // A line of length 0 stays where it is.
  s.AxisRatio = length != 0 ? double(plan.OwnDistance) / length : 0.0;
  s.EndCoordinate = plan.OwnDistance;
  s.PathLength = s.PathRemaining = length;
}

bool PlanArcPath(const ArcPlan& in, PathState& s, MotionProfile& p) {
  s = PathState{};
  const int64_t dx = in.DistanceX, dy = in.DistanceY;
  int64_t cx, cy;
  double radius;
  if (in.RadiusForm) {
    const double r = in.Radius;
    const double chord = std::sqrt(double(dx * dx + dy * dy));
    // Start and end in one point leave no circle to find.
    if (chord == 0) return true;
    double h;
    if (chord / 2 > std::fabs(r)) {
      radius = RoundToInt32(chord / 2);
      h = 0;
    } else {
      radius = r;
      h = std::sqrt(std::fmax(0.0, r * r - chord * chord / 4));
    }
    const double k = h / chord;
    const int64_t across = RoundToInt32(k * double(-dy)), along = RoundToInt32(k * double(dx));
    if ((r < 0 && in.Clockwise) || (r > 0 && !in.Clockwise)) {
      cx = across + dx / 2;
      cy = along + dy / 2;
    } else {
      cx = dx / 2 - across;
      cy = dy / 2 - along;
    }
  } else {
    cx = in.CentreX;
    cy = in.CentreY;
    radius = RoundToInt32(std::sqrt(double(cx * cx + cy * cy)));
  }
  // Integer negation: a centre on the axis gives +0.0 and so the angle +pi.
  double start = std::atan2(double(-cy), double(-cx) + AtanNudge);
  double end = std::atan2(double(dy - cy), double(dx - cx) + AtanNudge);
  radius = std::fabs(radius);
  if (radius == 0 || !std::isfinite(start) || !std::isfinite(end)) return true;
  if (in.Clockwise) {
    while (end >= start) start += FullTurn;
  } else {
    while (end <= start) end += FullTurn;
  }
  s.ArcAngle = std::fabs(end - start);
  const uint32_t pulses = PulsesOf(int64_t(RoundToInt32(radius * s.ArcAngle)) + 1);
  p.RemainingPulses = pulses;
  s.PathLength = s.PathRemaining = pulses;
  s.AngleStep = in.Clockwise ? -1.0 / radius : 1.0 / radius;
  s.Radius = int32_t(radius);
  if (in.SecondAxis) {
    s.StartCoordinate = RoundToInt32(std::sin(start) * radius);
    s.EndCoordinate = RoundToInt32(std::sin(end) * radius);
    start -= QuarterTurn;
    end -= QuarterTurn;
  } else {
    s.StartCoordinate = RoundToInt32(std::cos(start) * radius);
    s.EndCoordinate = RoundToInt32(std::cos(end) * radius);
  }
  s.CurrentCoordinate = s.StartCoordinate;
  s.AxisRatio = start;
  s.EndAngle = end;
  // The end lands on the programmed point; a miss beyond one tick of the
  // bias speed is a wrong arc.
  const int64_t tolerance = int64_t(in.BiasSpeed) * 10 / 1000;
  const int64_t own = in.SecondAxis ? dy : dx;
  const int64_t mismatch = own - (int64_t(s.EndCoordinate) - s.StartCoordinate);
  s.EndCoordinate = int32_t(int64_t(s.EndCoordinate) + mismatch);
  return std::llabs(mismatch) > std::llabs(tolerance);
}

void StepPathProfile(MotionProfile& p, uint8_t ms) {
  p.SegmentTime += ms;
  const int32_t v = AdvanceProfileSegments(p) ? p.CurrentSpeed : ProfileSegmentSpeed(p);
  uint32_t n = v > 0 ? uint32_t(std::trunc(ms * double(v) * 0.001)) : 0;
  if (n > p.RemainingPulses) n = p.RemainingPulses;
  p.RemainingPulses -= n;
  p.CurrentSpeed = v;
  p.TickPulses = 0;
}

void StepPathPosition(PathState& s, MotionProfile& p, int32_t biasSpeed, uint8_t ms) {
  if (p.CurrentSpeed <= biasSpeed) p.CurrentSpeed = biasSpeed;
  const bool moved = s.PathRemaining != 0;
  double advance = 0;
  if (moved) {
    advance = double(int32_t(int64_t(ms) * p.CurrentSpeed / 1000));
    if (p.ProfileFlags & PathHelix) advance *= s.HelixRatio;
    if (advance == 0) advance = 1.0;
  }
  s.PathRemaining -= advance;
  double f;
  if (p.ProfileFlags & PathArc) {
    s.AxisRatio += advance * s.AngleStep;
    const bool clockwise = p.ProfileFlags & PathClockwise;
    if (clockwise ? s.AxisRatio <= s.EndAngle : s.AxisRatio >= s.EndAngle) {
      s.AxisRatio = s.EndAngle;
      s.PathRemaining = 0;
    }
    f = std::cos(s.AxisRatio);
  } else {
    s.Radius = RoundToInt32(s.PathLength - s.PathRemaining);
    if (double(uint32_t(s.Radius)) >= s.PathLength) s.PathRemaining = 0;
    f = s.AxisRatio;
  }
  if (s.PathRemaining != 0)
    s.AxisStep = RoundToInt32(std::trunc(double(uint32_t(s.Radius)) * f - s.CurrentCoordinate));
  else
    s.AxisStep = int32_t(int64_t(s.EndCoordinate) - s.CurrentCoordinate);
  s.CurrentCoordinate += s.AxisStep;
  if (!moved) {
    s.AxisSpeed = 0;
    s.AxisStep = -1;
  } else {
    s.AxisSpeed = s.AxisStep == 0 ? 0 : RoundToInt32(std::fabs(double(s.AxisStep)) * 1000.0 / ms);
  }
}

int32_t RemainingPathPulses(const PathState& s, uint16_t flags) {
  if (!(flags & PathArc)) return RoundToInt32(s.PathRemaining);
  return int32_t(PulsesOf(int64_t(RoundToInt32(std::fabs(s.EndAngle - s.AxisRatio) * s.Radius)) + 1));
}

}  // namespace fw
