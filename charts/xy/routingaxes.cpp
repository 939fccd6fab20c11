/*
 * Computes new axis ranges for a chart, reads typed range limits and clips line segments, all on
 * plain values. Range changes with an order to keep are first built as a list of steps, which
 * ApplyAxisSteps then feeds through the axis setters; these refuse a value past the opposite end,
 * so the order decides whether a change gets through. No state is kept between calls.
 */
#include "routingaxes.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "language.h"

// Equal ends are accepted, so a span of 0 is possible.
bool TChartAxis::SetMinimum(double value) {
  if (value > Maximum) return false;
  Minimum = value;
  return true;
}

bool TChartAxis::SetMaximum(double value) {
  if (value < Minimum) return false;
  Maximum = value;
  return true;
}

bool ApplyAxisSteps(TChartAxis& axis, const std::vector<TAxisStep>& steps) {
  for (const TAxisStep& step : steps) {
    const bool done = step.Kind == TAxisStep::SetMin ? axis.SetMinimum(step.Value) : axis.SetMaximum(step.Value);
    if (!done) return false;
  }
  return true;
}

std::vector<TAxisStep> ResetRangeSteps(const TChartAxis& present, double newMin, double newMax) {
  std::vector<TAxisStep> steps;
  // With -1000 to 1000 present and -3000 to -2000 wanted, setting the maximum first would be
  // refused, since -2000 lies below -1000; lowering the minimum to -3000 first makes room.
  if (!(newMax > present.Minimum)) steps.push_back({TAxisStep::SetMin, newMin});
  steps.push_back({TAxisStep::SetMax, newMax});
  steps.push_back({TAxisStep::SetMin, newMin});
  return steps;
}

// For 120 on -1000 to 1000, inwards is 400, giving -600 to 600. The result bypasses the setters:
// at 150 the ends meet, and above it they cross.
TChartAxis ZoomPercent(const TChartAxis& axis, double percent) {
  const double inwards = axis.Span() * (percent - 100) / 100;
  return {axis.Minimum + inwards, axis.Maximum - inwards};
}

std::optional<TEqualScaling> EqualScalingSteps(const TChartAxes& axes, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const double v = std::trunc(axes.Left.Span());
  const double h = std::trunc(axes.Bottom.Span());
  TEqualScaling result;
  result.ChangesLeft = v < h;
  const TChartAxis& axis = result.ChangesLeft ? axes.Left : axes.Bottom;
  const double span = result.ChangesLeft ? v : h;
  // The pixels per unit of the other axis, as a quotient of the control's
  // size and that axis's span (infinite for a span of 0: then S is 0).
  const double s = result.ChangesLeft ? std::trunc(height / (width / h)) : std::trunc(width / (height / v));
  constexpr double Limit = 9.0e15;  // integers exact in a double
  if (!std::isfinite(s) || std::fabs(s) > Limit || !std::isfinite(span) || std::fabs(axis.Maximum) > Limit)
    return std::nullopt;
  // Left 0 to 20, bottom 0 to 100, control 400 x 200: s is 200 / (400 / 100) = 50, middle 10, half
  // 25, so the left axis becomes -15 to 35.
  const double middle = std::trunc(axis.Maximum - std::trunc(span / 2));
  const double half = std::trunc(s / 2);
  if (middle - half < axis.Minimum) result.Steps.push_back({TAxisStep::SetMin, middle - half});
  result.Steps.push_back({TAxisStep::SetMax, middle + half});
  result.Steps.push_back({TAxisStep::SetMin, middle - half});
  return result;
}

bool EqualiseScales(TChartAxes& axes, int width, int height) {
  const std::optional<TEqualScaling> scaling = EqualScalingSteps(axes, width, height);
  if (!scaling) return false;
  return ApplyAxisSteps(scaling->ChangesLeft ? axes.Left : axes.Bottom, scaling->Steps);
}

std::optional<int32_t> ParseRangeField(std::string_view text, std::string* error) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string_view t = text.substr(b, e - b);
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  int64_t value = 0;
  bool ok = !t.empty();
  for (char c : t) {
    // The bound is tested before multiplying, so value cannot overflow 64 bits however many digits
    // follow.
    if (!std::isdigit(static_cast<unsigned char>(c)) || value > (int64_t{1} << 32)) {
      ok = false;
      break;
    }
    value = value * 10 + (c - '0');
  }
  // Negating before the range test lets -2147483648 pass while 2147483648 fails.
  if (negative) value = -value;
  if (ok && value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return static_cast<int32_t>(value);
  if (error) *error = TranslateArgs("'%1' is not a valid integer value", {std::string(text)});
  return std::nullopt;
}

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const TClipRect& rect) {
  // Liang-Barsky: the part of the segment's parameter range [0, 1] that
  // lies on the inner side of all four edges.
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - rect.Left, rect.Right - x0, y0 - rect.Top, rect.Bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to the edge and outside it
      continue;
    }
    // Negative p means the segment enters across this edge and raises t0; positive means it leaves
    // and lowers t1. For x from 0 to 10 and edges 2 and 6, t0 becomes 0.2 and t1 0.6.
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // The start is copied because x0 and y0 are overwritten before the end point is derived from
  // them.
  const double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}
