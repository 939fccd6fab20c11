#pragma once
// Evaluation of a CAM profile into chart points: a section list into the
// points of one curve (displacement, velocity or acceleration), the whole
// profile as one B-spline, and the differences and sums that derive one
// curve from another.
//
// A list is walked section by section; nothing is kept between calls.
// - A displacement law section samples S at x = 0, step, 2 step, ... below
//   its span (step = span / resolution, in 32-bit floats as the points are),
//   so it gives `resolution` points; a point that float steps land just short
//   of the span would add is dropped again. Its end point is held, not
//   appended: the next section's first point takes its place, and only the
//   last section's end point closes the list.
// - A velocity or acceleration law section samples while a whole step is
//   left, and the grid carries on into the next section: its first point
//   lies one step after the previous section's last one, at a small
//   negative offset from its own start angle. These values are not offset
//   by the stroke and never rounded.
// - A B-spline section (code 4, 14 or 24 with sub-sections) is drawn as an
//   order-3 B-spline through (0, 0), the sub-sections' end points relative
//   to the section's start (truncated toward zero) and the last of them
//   again, sampled at u = i / R, R the sum of the sub-sections' resolutions:
//   R points and the held end point. Velocity and acceleration take the
//   curve's first and second derivative along its parameter.
// - Every other section is evaluated with the law of its code. "BSpline"
//   codes without sub-sections (4, 14, 24) use "Const Speed" (0, 10, 20);
//   codes without a law (5, 15, 25, and any code outside the tables) use
//   "Const Speed" of the list's curve.
// - A list holds at most TCamEvalOptions::MaxPoints points, whatever it is
//   handed: a velocity or acceleration section whose carry lies further
//   before its start than its own steps can cover in float (a section after
//   one of a huge span) would otherwise sample for ever.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "camsection.h"
#include "fpoint.h"

enum class TCamEvalResult : uint8_t {
  Ok,             // every section evaluated, the end point appended
  DivideByZero,   // a section failed: the caller shows "Error!! Divide by 0"; the remaining sections were skipped
  Abandoned,      // the caller drops its drawing without a message; the list is as it was before the call
  TooManyPoints,  // the list would pass MaxPoints: nothing is drawn; the list is as it was before the call
};

// What a failed section leaves in the list.
enum class TCamFaultRule : uint8_t {
  // Every failure ends the list with the held end point appended
  // (DivideByZero): the simulator's chart.
  EndPointAlways,
  // NewArvane's chart: a failed displacement law section ends the list with
  // the held end point (DivideByZero); in a velocity or acceleration list a
  // non-zero value over zero ends it with no further point (DivideByZero)
  // and zero over zero abandons it; a B-spline section whose resolutions
  // add up to 0 abandons any list.
  ByCurve,
};

// The most points one evaluated list may hold. A velocity or acceleration
// section also samples the part of its predecessor's last step that ran past
// its own start, so its list may hold more points than the resolutions add
// up to; a list this long comes only of sections no chart draws.
inline constexpr size_t CamMaxListPoints = size_t(1) << 20;

struct TCamEvalOptions {
  // The Round switch: displacement law points (x offset and stroke change)
  // rounded to whole numbers, halves to the even neighbour.
  bool Round = false;
  // B-spline velocity and acceleration points offset by the section's
  // start stroke (the simulator's chart) or not (NewArvane's).
  bool BSplineDerivativesFromStartStroke = false;
  TCamFaultRule FaultRule = TCamFaultRule::ByCurve;
  // The most points the call may append (at least 1).
  size_t MaxPoints = CamMaxListPoints;
};

// The options of NewArvane's CAM chart and of the simulator's CAM chart.
constexpr TCamEvalOptions ChartEvalOptions(bool round) { return {round, false, TCamFaultRule::ByCurve}; }
constexpr TCamEvalOptions SimulatorEvalOptions(bool round) { return {round, true, TCamFaultRule::EndPointAlways}; }

// Appends the points of one section list (curve: which of the three lists it
// is) to `points`, which is not cleared. An empty list adds no point.
TCamEvalResult EvaluateSections(const std::vector<TSectionMT>& sections, TCamCurve curve, std::vector<TFPoint>& points,
                                const TCamEvalOptions& options);

inline TCamEvalResult EvaluateDisplacementSections(const std::vector<TSectionMT>& sections,
                                                   std::vector<TFPoint>& points, const TCamEvalOptions& options) {
  return EvaluateSections(sections, TCamCurve::Displacement, points, options);
}

// The three curves of a profile, each evaluated as above.
struct TCamCurves {
  std::vector<TFPoint> Displacement;
  std::vector<TFPoint> Velocity;
  std::vector<TFPoint> Acceleration;
};

// The largest total resolution typed into a CAM chart's resolution edit.
inline constexpr int CamMaxResolution = 2048;

// The largest total resolution a chart keeps (a 16-bit count): typed, it is
// held to CamMaxResolution, but the point count of an imported or uploaded
// curve stands in it unchecked, and the stroke table shares that total out
// among the sections. The resolutions of one section list add up to no more.
inline constexpr int CamMaxTotalResolution = 65535;

// The points a section list asks for: the sum of its resolutions, a
// B-spline section's being the sum of its sub-sections'.
uint64_t SectionPointCount(const std::vector<TSectionMT>& sections);

// The profile as one B-spline of order 3 through (0, initial stroke), the end
// point (end angle, end stroke) of every displacement section and the last
// one again ((0, 0) without sections), every coordinate truncated toward
// zero; sampled at u = i / resolution for i = 0, 1, ... while i <= resolution,
// appending (X, Y), (X, dY/dX) and (X, d2Y/dX2) to the three lists: the
// velocity and acceleration over the master angle, as a section's laws give
// them, the chain rule through the curve's dX/du. At the curve's ends, where
// dX/du is 0, they are their limits; a point where the curve stands vertical
// (an initial stroke other than 0 leaves (0, 0) straight up) takes those of
// the nearest point that has them. Section start values and laws are not used. False (nothing appended) for a
// resolution of 0, one above CamMaxTotalResolution (a resolution read from a file is not a point count to trust) or one
// that is not finite; a negative one appends nothing.
bool EvaluateWholeBSpline(const std::vector<TSectionMT>& displacementSections, float initialStroke, double resolution,
                          TCamCurves& curves);

// Where Differentiate writes 0 instead of a difference quotient.
enum class TDifferenceRule : uint8_t {
  ZeroWhenEqualX,          // the simulator's chart: equal x
  ZeroWhenXNotIncreasing,  // NewArvane's chart: x not above the one before
};

// out := (0, 0), then (x_i, (y_i - y_i-1) / (x_i - x_i-1)) for i >= 1, or
// (x_i, 0) where the rule says so: as many points as the input (none for
// none). False when a quotient does not fit a float; out then holds the
// points before it.
bool Differentiate(const std::vector<TFPoint>& in, std::vector<TFPoint>& out, TDifferenceRule rule);

// out := (0, 0), then the running sum of the segments' areas against x
// counted from 0 (not from the first input x): dx (p + (v - p) / 2) for the
// values p and v at the two ends, but dx/2 p + dx/2 (0 - v) where the sign
// changes between them. A velocity sampled up to a reversal jumps from +a to
// -a between two samples; the segment then adds dx a, the rise held to the
// reversal, so the integral of a rise and return comes back to its start
// (the trapezoid would add 0 there and end below it). None for none; false
// when a sum does not fit a float (out then holds the points before it).
bool Integrate(const std::vector<TFPoint>& in, std::vector<TFPoint>& out);
