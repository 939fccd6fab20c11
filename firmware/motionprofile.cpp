// Motion profile planner: the three planners, the replanning of a running
// move, the stop ramp and the 10 ms stepping of a profile.
//
// Register values reach the planner unchecked (a host can write any axis
// parameter), so every division here has a defined result: a ramp time of 0
// is an immediate speed step, a speed range of 0 or less has ramps of 0 ms,
// and cruise speeds are at least 1 pps.
#include "motionprofile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fw {

int32_t RoundToInt32(double x) {
  if (std::isnan(x)) return 0;
  if (x > 2147483647.0) return 2147483647;
  if (x < -2147483647.0) return -2147483647;
  if (x > 0) return int32_t(std::trunc(x + 0.000001));
  return int32_t(std::trunc(x - 0.000001));
}

int32_t EffectiveBiasSpeed(const MoveParameters& m) {
  if (m.BiasSpeed == 0 && m.MaxSpeed > 0) return int32_t(uint32_t(m.MaxSpeed) / std::max<uint32_t>(m.AccelTime, 1));
  return m.BiasSpeed;
}

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

uint32_t Magnitude(int32_t v) { return v < 0 ? uint32_t(-int64_t(v)) : uint32_t(v); }

// MaxSpeed - BiasSpeed, the speed range the ramp times refer to.
double SpeedRange(const MoveParameters& m) { return double(int64_t(m.MaxSpeed) - m.BiasSpeed); }

// Time of a speed change of d pps for a ramp time (bias to maximum) of time ms.
double RampTime(const MoveParameters& m, uint32_t time, double d) {
  const double range = SpeedRange(m);
  return range > 0 ? double(time) * d / range : 0.0;
}
double AccelFor(const MoveParameters& m, double d) { return RampTime(m, m.AccelTime, d); }
double DecelFor(const MoveParameters& m, double d) { return RampTime(m, m.DecelTime, d); }

// Pulses of a ramp from u to v lasting t ms (the halving in integers).
int32_t RampDistance(int64_t u, int64_t v, double t) { return RoundToInt32(double(u + (v - u) / 2) * t * 0.001); }

// Milliseconds that the pulses left over a distance take at a cruise speed.
// A remainder that would be negative cruises for 0 ms: the move then ends on
// its pulse count during the next ramp instead of cruising without end.
double CruiseTime(uint32_t distance, int64_t used, double speed) {
  const int64_t left = int64_t(distance) - used;
  return left > 0 ? double(left) * 1000.0 / std::max(speed, 1.0) : 0.0;
}

void ApplyBiasRule(MoveParameters& m) { m.BiasSpeed = EffectiveBiasSpeed(m); }

// The commanded speed, never below the bias and never 0.
int32_t CruiseSpeed(int32_t speed, int32_t bias) { return std::max({speed, bias, int32_t(1)}); }

// Peak reachable on a distance s too short for the full ramps to v.
double ShortMovePeak(const MoveParameters& m, uint32_t s, int32_t v) {
  const double b = m.BiasSpeed;
  const double t = (AccelFor(m, v - b) + DecelFor(m, v - b)) * 0.001;
  if (!(t > 0)) return v;
  return std::sqrt(b * b + 2.0 * double(s) * (v - b) / t) + 1.0;
}

// sqrt(s x 2000 x range / DecelTime + square) + 1: the speed above the one
// reached at the end from which a distance of s still allows the
// deceleration (s x 2000 formed in 32 bits, as the controller does). Without
// a deceleration ramp any speed can stop at once.
double DecelerationLimit(const MoveParameters& m, uint32_t s, double square) {
  const double range = SpeedRange(m);
  if (m.DecelTime == 0 || !(range > 0)) return Infinity;
  return std::sqrt(double(uint32_t(s * 2000u)) * range / m.DecelTime + square) + 1.0;
}

void BeginPlan(const MoveParameters& m, MotionProfile& p, uint32_t pulses) {
  p.SegmentIndex = 0;
  p.SegmentTime = 0;
  p.CurrentSpeed = 0;
  p.TickPulses = 0;
  if (m.Distance1 < 0) p.ProfileFlags |= ProfileReverse;
  p.RemainingPulses = pulses;
}

// The start of a plan of two parts: the bias, the two speeds and distances.
struct TwoParts {
  int32_t bias, speed1, speed2;
  uint32_t distance1, distance2;
};
TwoParts BeginTwoPartPlan(MoveParameters& m, MotionProfile& p) {
  ApplyBiasRule(m);
  m.Speed1 = CruiseSpeed(m.Speed1, m.BiasSpeed);
  m.Speed2 = CruiseSpeed(m.Speed2, m.BiasSpeed);
  const TwoParts parts{m.BiasSpeed, m.Speed1, m.Speed2, Magnitude(m.Distance1), Magnitude(m.Distance2)};
  BeginPlan(m, p, parts.distance1 + parts.distance2);
  return parts;
}

void FinishSegment(MotionProfile& p, int i) {
  const int64_t start = p.SegmentStartSpeed[i], end = p.SegmentEndSpeed[i];
  const double d = p.SegmentDuration[i];
  p.SegmentMidSpeed[i] = int32_t(start + (end - start) / 2);
  if (d == 0) {
    p.SegmentSlope[i] = 0;
    p.SegmentCurvature[i] = 0;
  } else if (p.CurveType == 1) {
    p.SegmentCurvature[i] = 2.0 * double(end - start) / d / d;
    p.SegmentSlope[i] = 2.0 * double(end - start) / d;
  } else {
    p.SegmentSlope[i] = double(end - start) / d;
    p.SegmentCurvature[i] = 0;
  }
}

// Builds the list from ring entry 0, one segment after the other.
class SegmentWriter {
public:
  explicit SegmentWriter(MotionProfile& p) : p_(p) {}
  void Add(double duration, int32_t from, int32_t to) {
    const int i = n_++ & (ProfileRingSize - 1);
    p_.SegmentDuration[i] = duration;
    p_.SegmentStartSpeed[i] = from;
    p_.SegmentEndSpeed[i] = to;
  }
  // Writes the end marker and finishes every segment before it.
  void End() {
    const int i = n_ & (ProfileRingSize - 1);
    p_.SegmentDuration[i] = ProfileEndMarker;
    p_.SegmentStartSpeed[i] = p_.SegmentEndSpeed[i] = p_.SegmentMidSpeed[i] = 0;
    p_.SegmentSlope[i] = p_.SegmentCurvature[i] = 0;
    for (int k = 0; k < n_ && k < ProfileRingSize - 1; ++k) FinishSegment(p_, k);
  }

private:
  MotionProfile& p_;
  int n_ = 0;
};

}  // namespace

void PlanSingleSpeedProfile(MoveParameters& m, MotionProfile& p) {
  ApplyBiasRule(m);
  const int32_t b = m.BiasSpeed;
  const int32_t v = m.Speed1 = CruiseSpeed(m.Speed1, b);
  BeginPlan(m, p, Magnitude(m.Distance1));
  const uint32_t n = p.RemainingPulses;
  const double ta = AccelFor(m, v - b), td = DecelFor(m, v - b);
  const int32_t w = RampDistance(b, v, ta + td);
  SegmentWriter out(p);
  if (int64_t(n) > w) {
    out.Add(ta, b, v);
    out.Add(CruiseTime(n, w, v), v, v);
    out.Add(td, v, b);
  } else {
    const double f = ShortMovePeak(m, n, v);
    const int32_t peak = RoundToInt32(f);
    const double share = v > b ? (f - b) / double(v - b) : 0.0;
    out.Add(share * ta, b, peak);
    out.Add(share * td, peak, b);
  }
  out.End();
}

void PlanTwoSpeedProfile(MoveParameters& m, MotionProfile& p) {
  const auto [b, v1, v2, s1, s2] = BeginTwoPartPlan(m, p);

  // Peak of each part on its own: its speed, or what its distance allows.
  auto peakOf = [&, b = b](int32_t v, uint32_t s, double& ta, double& td) {
    ta = AccelFor(m, v - b);
    td = DecelFor(m, v - b);
    if (int64_t(s) > RampDistance(b, v, ta + td)) return v;
    const int32_t peak = RoundToInt32(ShortMovePeak(m, s, v));
    ta = AccelFor(m, peak - b);
    td = DecelFor(m, peak - b);
    return peak;
  };
  double ta1, td1, ta2, td2;
  const int32_t c = peakOf(v1, s1, ta1, td1);
  const int32_t d = peakOf(v2, s2, ta2, td2);

  SegmentWriter out(p);
  if (c == d) {
    out.Add(ta1, b, c);
    out.Add(CruiseTime(s1, RampDistance(b, c, ta1), c), c, c);
    out.Add(CruiseTime(s2, RampDistance(b, c, td1), c), c, c);
    out.Add(td1, c, b);
  } else if (c < d) {
    const double j = AccelFor(m, d - c);
    const int32_t w = RampDistance(c, d, j) + RampDistance(b, d, td2);
    out.Add(ta1, b, c);
    out.Add(CruiseTime(s1, RampDistance(b, c, ta1), c), c, c);
    out.Add(j, c, d);
    if (int64_t(s2) > w) out.Add(CruiseTime(s2, w, d), d, d);
    out.Add(td2, d, b);
  } else {
    const double top = std::min(double(c), DecelerationLimit(m, s2, double(b) * b));
    const int32_t peak = RoundToInt32(top);
    const double t = AccelFor(m, top - b);
    out.Add(t, b, peak);
    out.Add(CruiseTime(s1, RoundToInt32(((top - b) * 0.5 + b) * t * 0.001), top), peak, peak);
    out.Add(DecelFor(m, top - d), peak, d);
    const int32_t w = RoundToInt32(((top - b) * 0.5 + b) * DecelFor(m, top - b) * 0.001);
    if (int64_t(s2) > w) out.Add(CruiseTime(s2, w, d), d, d);
    out.Add(DecelFor(m, d - b), d, b);
  }
  out.End();
}

void PlanOpenEndedProfile(MoveParameters& m, MotionProfile& p) {
  const auto [b, v1, v2, s1, s2] = BeginTwoPartPlan(m, p);

  const double e = v2 + DecelerationLimit(m, s2, 0.0);
  const double top = std::min(double(v1), e);
  const int32_t peak = RoundToInt32(top);
  const double t = AccelFor(m, top - b);
  SegmentWriter out(p);
  out.Add(t, b, peak);
  out.Add(CruiseTime(s1, RoundToInt32(((top - b) * 0.5 + b) * t * 0.001), top), peak, peak);
  const double w = DecelFor(m, top - v2);
  out.Add(w, peak, v2);
  const int32_t y = RoundToInt32((v2 + (top - v2) * 0.5) * w * 0.001);
  if (int64_t(y) < int64_t(s2)) out.Add(CruiseTime(s2, y, v2), v2, v2);
  out.End();
}

void ReplanSpeedChange(MoveParameters& m, MotionProfile& p) {
  const int32_t b = m.BiasSpeed;
  const uint64_t total = uint64_t(p.RemainingPulses) + Magnitude(m.Distance1);
  p.RemainingPulses = uint32_t(std::min<uint64_t>(total, UINT32_MAX));
  const uint32_t s = p.RemainingPulses;
  const int32_t now = std::max({p.CurrentSpeed, b, int32_t(1)});
  const int32_t v = m.Speed1 = std::max(m.Speed1, b);

  int32_t f = now;
  if (v > b) {
    const double ramps = (AccelFor(m, v - b) + DecelFor(m, v - b)) * 0.001;
    const int32_t reach =
        ramps > 0 ? RoundToInt32(std::sqrt(double(uint32_t(2u * s)) * (v - b) / ramps + double(b) * b) + 1.0) : v;
    f = std::min(v, reach);
  }
  // Pulses of a stop from the current speed (the short extra term included).
  const int32_t stop = RampDistance(b, now, DecelFor(m, now - b)) + RoundToInt32((now - b) * 0.5 * 0.001);

  SegmentWriter out(p);
  if (f == now) {
    if (int64_t(s) > stop) out.Add(CruiseTime(s, stop, now), now, now);
    out.Add(DecelFor(m, now - b), now, b);
  } else if (f < now) {
    out.Add(DecelFor(m, now - f), now, f);
    if (int64_t(s) > stop) out.Add(CruiseTime(s, stop, f), f, f);
    out.Add(DecelFor(m, f - b), f, b);
  } else {
    const double l = AccelFor(m, f - now);
    const double down = DecelFor(m, f - b);
    out.Add(l, now, f);
    out.Add(CruiseTime(s, int64_t(RampDistance(now, f, l)) + RampDistance(b, f, down), f), f, f);
    out.Add(down, f, b);
  }
  out.End();
  p.SegmentIndex = 0;
  p.SegmentTime = 0;
  p.ProfileFlags &= uint16_t(~ProfileSecondHalf);
}

void AppendProfileSegment(const MoveParameters& m, MotionProfile& p) {
  const int32_t a = p.CurrentSpeed, b = m.BiasSpeed;
  const int k = p.SegmentIndex;
  const double t = a > b ? DecelFor(m, a - b) : 0.0;
  const int64_t pulses = a > b ? int64_t(RampDistance(b, a, t)) + RoundToInt32((a - b) * 0.5 * 0.001) : 0;
  p.RemainingPulses = uint32_t(std::clamp<int64_t>(pulses, 0, p.RemainingPulses));
  const int i = (k + 1) & (ProfileRingSize - 1);
  p.SegmentDuration[i] = t;
  p.SegmentStartSpeed[i] = a;
  p.SegmentEndSpeed[i] = b;
  FinishSegment(p, i);
  p.SegmentDuration[(k + 2) & (ProfileRingSize - 1)] = ProfileEndMarker;
  p.SegmentIndex = k + 1;
  p.SegmentTime = 0;
  p.ProfileFlags &= uint16_t(~ProfileSecondHalf);
}

bool AdvanceProfileSegments(MotionProfile& p) {
  int k = p.SegmentIndex & (ProfileRingSize - 1);
  if (!(p.SegmentTime >= p.SegmentDuration[k])) return false;
  // At most one lap of the ring: a list always ends in its marker.
  for (int lap = 0; lap < ProfileRingSize; ++lap) {
    p.ProfileFlags &= uint16_t(~ProfileSecondHalf);
    if (p.SegmentDuration[k] == ProfileEndMarker) return true;
    p.SegmentTime -= p.SegmentDuration[k];
    ++p.SegmentIndex;
    k = p.SegmentIndex & (ProfileRingSize - 1);
    if (!(p.SegmentDuration[k] <= 0 || p.SegmentTime >= p.SegmentDuration[k])) return false;
  }
  return true;
}

int32_t ProfileSegmentSpeed(MotionProfile& p) {
  const int k = p.SegmentIndex & (ProfileRingSize - 1);
  const double t = p.SegmentTime, d = p.SegmentDuration[k];
  if (t == 0) return p.SegmentStartSpeed[k];
  if (p.CurveType != 1) return RoundToInt32(p.SegmentStartSpeed[k] + p.SegmentSlope[k] * t);
  if (t > d * 0.5 && !(p.ProfileFlags & ProfileSecondHalf)) {
    p.SegmentCurvature[k] = -p.SegmentCurvature[k];
    p.ProfileFlags |= ProfileSecondHalf;
  }
  if (p.ProfileFlags & ProfileSecondHalf) {
    const double h = t - d / 2;
    return RoundToInt32(p.SegmentMidSpeed[k] + h * (p.SegmentSlope[k] + p.SegmentCurvature[k] * h));
  }
  return RoundToInt32(p.SegmentStartSpeed[k] + p.SegmentCurvature[k] * t * t);
}

void StepProfile(MotionProfile& p, uint8_t ms) {
  // The time the last tick's pulses stand for, so that the rounding of the
  // pulse counts does not make the profile drift.
  if (p.CurrentSpeed != 0) p.SegmentTime += double(Magnitude(p.TickPulses)) * 1000.0 / p.CurrentSpeed;
  int32_t v;
  if (p.RemainingPulses == 0) {
    v = 0;
  } else if (AdvanceProfileSegments(p)) {
    // A plan that ends early keeps its last speed until the pulses are out.
    v = (p.ProfileFlags & ProfileStopAtEnd) ? 0 : p.CurrentSpeed;
  } else {
    // Inside a segment a running move never rounds down to a standstill.
    v = std::max(ProfileSegmentSpeed(p), int32_t(1));
  }
  uint32_t n = 0;
  if (v > 0 && ms > 0) {
    n = uint32_t(std::trunc(ms * double(v) * 0.001));
    const int32_t slowest = 1000 / ms;
    if (v <= slowest) {
      n = 1;
      v = slowest;
    }
  } else if (v < 0) {
    v = 0;
  }
  n = std::min(n, p.RemainingPulses);
  p.RemainingPulses -= n;
  p.CurrentSpeed = v;
  p.TickPulses = int32_t(n);
}

}  // namespace fw
