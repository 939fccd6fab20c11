// Evaluation of section lists, the whole-profile B-spline, differences and
// sums of point lists.
#include "camprofile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include "bspline.h"
#include "camlaws.h"

namespace {

// The state of one list's walk: where the next section starts sampling,
// relative to its start angle, and the end point of the last section; the
// list's size the sections may not reach (room is left for the end point),
// and whether one would have passed it.
struct TWalk {
  float carry = 0;
  TFPoint held;
  size_t limit = 0;
  bool overrun = false;
};

// Appends a sampled point while the list has room for it; false (the walk
// marked overrun) when it has none.
bool Append(TWalk& walk, std::vector<TFPoint>& points, const TFPoint& p) {
  if (points.size() >= walk.limit) {
    walk.overrun = true;
    return false;
  }
  points.push_back(p);
  return true;
}

// Halves go to the even neighbour, whatever the floating-point environment.
float RoundHalfEven(float v) {
  const double d = v, f = std::floor(d), rest = d - f;
  if (rest < 0.5) return float(f);
  if (rest > 0.5) return float(f + 1.0);
  return float(std::fmod(f, 2.0) == 0.0 ? f : f + 1.0);
}

// Toward zero, held to the 32-bit range (a NaN gives 0).
int32_t TruncateToInt32(double v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(v);
  if (t <= double(INT32_MIN)) return INT32_MIN;
  if (t >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(t);
}

// The table code a section is evaluated with: its own code where that holds
// a law, the law of its curve for a "BSpline" code without sub-sections, and
// "Const Speed" of the list's curve for every other code.
int32_t TableCode(int32_t code, TCamCurve curve) {
  if (CamLawExists(code)) return code;
  if (code == 4 || code == 14 || code == 24) return code - 4;
  return CamLawCode(CamLawConstSpeed, curve);
}

// step = span / resolution, or the fault of that division.
TCamFault StepOf(const TSectionMT& s, float span, float& step) {
  if (s.Resolution == 0) return span == 0.0f ? TCamFault::ZeroByZero : TCamFault::DivideByZero;
  step = span / float(s.Resolution);
  return TCamFault::None;
}

TCamFault DisplacementSection(const TSectionMT& s, bool round, TWalk& walk, std::vector<TFPoint>& points) {
  const float span = s.EndAngle - s.StartAngle, strokeSpan = std::fabs(s.StartStroke - s.EndStroke);
  const int32_t code = TableCode(s.LawCode, TCamCurve::Displacement);
  float step = 0;
  if (const TCamFault f = StepOf(s, span, step); f != TCamFault::None) return f;
  const bool descending = s.StartStroke > s.EndStroke;
  const auto pointAt = [&](float x, TFPoint& p) {
    const TCamLawValue v = CamLaw(code, x, span, strokeSpan);
    float X = x, Y = descending ? -v.Value : v.Value;
    if (round) {
      X = RoundHalfEven(X);
      Y = RoundHalfEven(Y);
    }
    p = {s.StartAngle + X, s.StartStroke + Y};
    return v.Fault;
  };
  float x = walk.carry;
  uint32_t count = 0;
  while (x < span) {
    TFPoint p;
    if (const TCamFault f = pointAt(x, p); f != TCamFault::None) return f;
    if (!Append(walk, points, p)) return TCamFault::None;
    ++count;
    // The last step: a point beyond the resolution (the float steps landed
    // just short of the span) goes again. A step of 0 (a span too small for
    // its resolution) ends the section too.
    if (x + step > span || !(step > 0.0f)) {
      if (count > s.Resolution) points.pop_back();
      x = span;
      break;
    }
    x += step;
  }
  TFPoint end;
  if (const TCamFault f = pointAt(span, end); f != TCamFault::None) return f;
  walk.held = end;
  walk.carry = x - span;
  return TCamFault::None;
}

TCamFault DerivativeSection(const TSectionMT& s, TCamCurve curve, TWalk& walk, std::vector<TFPoint>& points) {
  const float span = s.EndAngle - s.StartAngle, strokeSpan = std::fabs(s.StartStroke - s.EndStroke);
  const int32_t code = TableCode(s.LawCode, curve);
  float step = 0;
  if (const TCamFault f = StepOf(s, span, step); f != TCamFault::None) return f;
  const bool negate = s.StartStroke > s.EndStroke;
  float x = walk.carry;
  // A step that is not positive would never end the loop.
  while (step > 0.0f && x < span && span - x >= step) {
    const TCamLawValue v = CamLaw(code, x, span, strokeSpan);
    if (v.Fault != TCamFault::None) return v.Fault;
    if (!Append(walk, points, {s.StartAngle + x, negate ? -v.Value : v.Value})) return TCamFault::None;
    x += step;
  }
  const TCamLawValue end = CamLaw(code, span, span, strokeSpan);
  if (end.Fault != TCamFault::None) return end.Fault;
  walk.held = {s.StartAngle + span, negate ? -end.Value : end.Value};
  walk.carry = x - span;
  return TCamFault::None;
}

TFPoint CurvePoint(const TBspline& spline, TCamCurve curve, float originX, float originY, bool offsetDerivatives) {
  const float x = originX + spline.Point.X;
  switch (curve) {
    case TCamCurve::Velocity:
      return {x, offsetDerivatives ? originY + spline.FirstDerivative.Y : spline.FirstDerivative.Y};
    case TCamCurve::Acceleration:
      return {x, offsetDerivatives ? originY + spline.SecondDerivative.Y : spline.SecondDerivative.Y};
    default:
      return {x, originY + spline.Point.Y};
  }
}

TCamFault BSplineSection(const TSectionMT& s, TCamCurve curve, bool offsetDerivatives, TWalk& walk,
                         std::vector<TFPoint>& points) {
  const std::vector<TSectionMT>& subs = s.SubSections();
  TBspline spline(uint32_t(subs.size() + 2), 3);
  spline.AddControlPoint(0, 0);
  int32_t lastX = 0, lastY = 0;
  uint64_t count = 0;
  for (const TSectionMT& sub : subs) {
    lastX = TruncateToInt32(sub.EndAngle - s.StartAngle);
    lastY = TruncateToInt32(sub.EndStroke - s.StartStroke);
    spline.AddControlPoint(lastX, lastY);
    count += sub.Resolution;
  }
  spline.AddControlPoint(lastX, lastY);
  if (count == 0) return TCamFault::ZeroByZero;  // u = 0 / 0
  if (points.size() + count > walk.limit) {
    walk.overrun = true;
    return TCamFault::None;
  }
  points.reserve(points.size() + count);
  for (uint64_t i = 0; i <= count; ++i) {
    spline.Evaluate(float(double(i) / double(count)));
    const TFPoint p = CurvePoint(spline, curve, s.StartAngle, s.StartStroke, offsetDerivatives);
    if (i < count)
      points.push_back(p);
    else
      walk.held = p;
  }
  return TCamFault::None;
}

// The derivatives of a curve's y over its x (the master angle), from those
// along its parameter t: dy/dx = y' / x' and d2y/dx2 = (y'' x' - y' x'') /
// x'^3. Where x' is 0 (the whole-profile curve's start and end) they are
// their limits there: an order-3 curve whose first derivative vanishes runs
// on straight along its second derivative, so dy/dx = y'' / x'' and d2y/dx2 =
// 0. Nothing where the curve stands vertical (x' and x'' 0 with y' not), or
// a value does not fit a float.
struct TOverAngle {
  float Velocity;
  float Acceleration;
};
std::optional<TOverAngle> OverAngle(const TBspline& spline) {
  const double x1 = spline.FirstDerivative.X, y1 = spline.FirstDerivative.Y;
  const double x2 = spline.SecondDerivative.X, y2 = spline.SecondDerivative.Y;
  double v = 0, a = 0;
  if (x1 != 0.0) {
    v = y1 / x1;
    a = (y2 * x1 - y1 * x2) / (x1 * x1 * x1);
  } else if (y1 == 0.0 && x2 != 0.0) {
    v = y2 / x2;
  } else {
    return std::nullopt;
  }
  if (!FitsFloat(v) || !FitsFloat(a)) return std::nullopt;
  return TOverAngle{float(v), float(a)};
}

}  // namespace

TCamEvalResult EvaluateSections(const std::vector<TSectionMT>& sections, TCamCurve curve, std::vector<TFPoint>& points,
                                const TCamEvalOptions& options) {
  if (sections.empty()) return TCamEvalResult::Ok;
  const size_t before = points.size();
  TWalk walk;
  const size_t room = options.MaxPoints > 0 ? options.MaxPoints - 1 : 0;
  walk.limit = room < SIZE_MAX - before ? before + room : SIZE_MAX;
  for (const TSectionMT& s : sections) {
    const bool bspline = s.IsBSplineSection();
    TCamFault fault;
    if (bspline)
      fault = BSplineSection(s, curve, options.BSplineDerivativesFromStartStroke, walk, points);
    else if (curve == TCamCurve::Displacement)
      fault = DisplacementSection(s, options.Round, walk, points);
    else
      fault = DerivativeSection(s, curve, walk, points);
    if (walk.overrun) {
      points.resize(before);
      return TCamEvalResult::TooManyPoints;
    }
    if (fault == TCamFault::None) continue;

    if (options.FaultRule == TCamFaultRule::ByCurve) {
      if (bspline || (curve != TCamCurve::Displacement && fault == TCamFault::ZeroByZero)) {
        points.resize(before);
        return TCamEvalResult::Abandoned;
      }
      if (curve != TCamCurve::Displacement) return TCamEvalResult::DivideByZero;
    }
    points.push_back(walk.held);
    return TCamEvalResult::DivideByZero;
  }
  points.push_back(walk.held);
  return TCamEvalResult::Ok;
}

uint64_t SectionPointCount(const std::vector<TSectionMT>& sections) {
  uint64_t count = 0;
  for (const TSectionMT& s : sections) {
    if (!s.IsBSplineSection()) {
      count += s.Resolution;
      continue;
    }
    for (const TSectionMT& sub : s.SubSections()) count += sub.Resolution;
  }
  return count;
}

bool EvaluateWholeBSpline(const std::vector<TSectionMT>& displacementSections, float initialStroke, double resolution,
                          TCamCurves& curves) {
  if (!std::isfinite(resolution) || resolution == 0.0 || resolution > double(CamMaxTotalResolution)) return false;
  if (resolution < 0.0) return true;
  TBspline spline(uint32_t(displacementSections.size() + 2), 3);
  spline.AddControlPoint(0, TruncateToInt32(initialStroke));
  int32_t lastX = 0, lastY = 0;
  for (const TSectionMT& s : displacementSections) {
    lastX = TruncateToInt32(s.EndAngle);
    lastY = TruncateToInt32(s.EndStroke);
    spline.AddControlPoint(lastX, lastY);
  }
  spline.AddControlPoint(lastX, lastY);
  const uint64_t last = uint64_t(std::floor(resolution));
  const size_t first = curves.Velocity.size();
  std::vector<bool> known;
  known.reserve(last + 1);
  for (uint64_t i = 0; i <= last; ++i) {
    spline.Evaluate(float(double(i) / resolution));
    const float x = spline.Point.X;
    const std::optional<TOverAngle> d = OverAngle(spline);
    curves.Displacement.push_back({x, spline.Point.Y});
    curves.Velocity.push_back({x, d ? d->Velocity : 0.0f});
    curves.Acceleration.push_back({x, d ? d->Acceleration : 0.0f});
    known.push_back(d.has_value());
  }
  // A point where the curve stands vertical (it leaves (0, 0) straight up to
  // an initial stroke other than 0) has no finite derivative: it shows those
  // of its nearest point that has them, the next one for leading points.
  const auto lead = std::find(known.begin(), known.end(), true);
  if (lead == known.end()) return true;
  for (size_t i = 0, from = size_t(lead - known.begin()); i < known.size(); ++i) {
    if (known[i])
      from = i;
    else {
      curves.Velocity[first + i].Y = curves.Velocity[first + from].Y;
      curves.Acceleration[first + i].Y = curves.Acceleration[first + from].Y;
    }
  }
  return true;
}

bool Differentiate(const std::vector<TFPoint>& in, std::vector<TFPoint>& out, TDifferenceRule rule) {
  out.clear();
  if (in.empty()) return true;
  out.reserve(in.size());
  out.push_back({0.0f, 0.0f});
  for (size_t i = 1; i < in.size(); ++i) {
    const double dx = double(in[i].X) - in[i - 1].X, dy = double(in[i].Y) - in[i - 1].Y;
    const bool zero = rule == TDifferenceRule::ZeroWhenEqualX ? dx == 0.0 : !(dx > 0.0);
    if (zero) {
      out.push_back({in[i].X, 0.0f});
      continue;
    }
    const double q = dy / dx;
    if (!FitsFloat(q)) return false;
    out.push_back({in[i].X, float(q)});
  }
  return true;
}

bool Integrate(const std::vector<TFPoint>& in, std::vector<TFPoint>& out) {
  out.clear();
  if (in.empty()) return true;
  out.reserve(in.size());
  out.push_back({0.0f, 0.0f});
  double x = 0.0, sum = 0.0;
  for (size_t i = 1; i < in.size(); ++i) {
    const double dx = double(in[i].X) - in[i - 1].X, v = in[i].Y, p = in[i - 1].Y;
    if ((v > 0.0 && p < 0.0) || (v < 0.0 && p > 0.0))
      sum += dx / 2.0 * p + dx / 2.0 * (0.0 - v);
    else
      sum += dx * (p + (v - p) / 2.0);
    x += dx;
    if (!FitsFloat(x) || !FitsFloat(sum)) return false;
    out.push_back({float(x), float(sum)});
  }
  return true;
}
