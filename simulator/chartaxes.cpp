/*
 * Computes axis ranges for 2D charts and converts between numbers and their texts. Range changes
 * come out as lists of minimum and maximum steps rather than a final range, because an axis
 * refuses a step that would cross its ends; ApplyAxisSteps plays such a list against a range.
 * Nothing here keeps state, and input without a usable result gives nullopt, false or an empty
 * step list.
 */
#include "chartaxes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "simmessages.h"

namespace sim {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The text without blanks around it and without a leading '+' (a sign
// after it is no number).
std::string_view NumberBody(std::string_view text) {
  std::string_view t = Trimmed(text);
  // std::from_chars accepts a leading '-' but no '+', so the plus is removed here: "+5" becomes
  // "5", while "+-5" becomes empty, which both parsers refuse.
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) return {};
  }
  return t;
}

std::string NotValid(std::string_view text, bool integer) {
  return SimArgs(
      integer ? SimMsg("'%1' is not a valid integer value") : SimMsg("'%1' is not a valid floating point value"),
      {std::string(text)});
}

}  // namespace

bool ApplyAxisSteps(AxisRange& range, const std::vector<AxisStep>& steps) {
  for (const AxisStep& s : steps) {
    if (s.kind == AxisStep::SetMin) {
      if (s.value > range.max) return false;
      range.min = s.value;
    } else {
      if (s.value < range.min) return false;
      range.max = s.value;
    }
  }
  return true;
}

std::vector<AxisStep> RangeBoxSteps(const AxisRange& present, double newMin, double newMax) {
  std::vector<AxisStep> steps;
  // Going from 50..100 to 0..10, a maximum of 10 would be refused below 50, so the minimum drops
  // to 0 first. Going from 0..10 to 20..30 needs no such step: the maximum rises to 30, then the
  // minimum to 20.
  if (!(newMax > present.min)) steps.push_back({AxisStep::SetMin, newMin});
  steps.push_back({AxisStep::SetMax, newMax});
  steps.push_back({AxisStep::SetMin, newMin});
  return steps;
}

AxisRange ZoomPercent(const AxisRange& range, double percent) {
  // For 0..100 at 120 percent move is 20, giving 20..80; 150 percent shrinks a range to its
  // centre.
  const double move = (range.max - range.min) * (percent - 100.0) / 100.0;
  return {range.min + move, range.max - move};
}

EqualScaling EqualScalingSteps(const ChartRanges& ranges, int w, int h) {
  const auto trunc = [](double v) { return int64_t(std::trunc(v)); };
  const int64_t rv = trunc(ranges.left.max - ranges.left.min);
  const int64_t rh = trunc(ranges.bottom.max - ranges.bottom.min);
  EqualScaling out;
  // Without a size there is no pixel scale: nothing to change.
  if (w <= 0 || h <= 0) return {false, {}};
  int64_t c, half;
  const AxisRange* changed;
  // With 400 x 200 pixels, bottom 0..100 and left 0..20, s is 4 pixels a unit, c is 10 and half is
  // 25, so the left axis becomes -15..35.
  if (rh > rv) {
    const double s = double(w) / double(rh);
    c = trunc(ranges.left.max - double(rv) / 2);
    half = trunc(double(h) / s) / 2;
    out.changesLeft = true;
    changed = &ranges.left;
  } else {
    // A span of 0 on both axes gives no scale: nothing to change.
    if (rv <= 0) return {false, {}};
    const double s = double(h) / double(rv);
    c = trunc(ranges.bottom.max - double(rh) / 2);
    half = trunc(double(w) / s) / 2;
    out.changesLeft = false;
    changed = &ranges.bottom;
  }
  // A new maximum below the present minimum implies a new minimum below it too, so this test
  // covers the case where SetMax would be refused.
  if (double(c - half) < changed->min) out.steps.push_back({AxisStep::SetMin, double(c - half)});
  out.steps.push_back({AxisStep::SetMax, double(c + half)});
  out.steps.push_back({AxisStep::SetMin, double(c - half)});
  return out;
}

std::optional<AxisRange> Bounds(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  return AxisRange{*lo, *hi};
}

std::optional<ChartRanges> CurvePlotRanges(const std::vector<TFPoint>& points) {
  if (points.empty()) return std::nullopt;
  float minX = points[0].X, maxX = points[0].X, minY = points[0].Y, maxY = points[0].Y;
  for (const TFPoint& p : points) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  double m = std::max(std::fabs(double(maxY)), std::fabs(double(minY)));
  m = m + m / 10;
  // For x from 0 to 20, d is 20 and the bottom axis runs from -1 to 21. d is negative when b
  // exceeds a, which can reverse the ends; the loop below puts them in order.
  const double a = std::fabs(double(maxX)), b = std::fabs(double(minX)), d = a - b;
  ChartRanges r{{-m, m}, {b - d / 20, a + d / 20}};
  for (AxisRange* axis : {&r.left, &r.bottom}) {
    if (axis->min > axis->max) std::swap(axis->min, axis->max);
    if (!(axis->max > axis->min)) {
      axis->min -= 1;
      axis->max += 1;
    }
  }
  return r;
}

std::optional<int64_t> ParseInteger(std::string_view text, std::string* error) {
  const std::string_view body = NumberBody(text);
  int64_t value = 0;
  if (!body.empty()) {
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12abc"; a value too large for int64_t is reported in ec.
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc() && end == body.data() + body.size()) return value;
  }
  if (error) *error = NotValid(text, true);
  return std::nullopt;
}

std::optional<double> ParseFloat(std::string_view text, std::string* error) {
  const std::string_view body = NumberBody(text);
  double value = 0;
  if (!body.empty()) {
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    if (ec == std::errc() && end == body.data() + body.size() && std::isfinite(value)) return value;
  }
  if (error) *error = NotValid(text, false);
  return std::nullopt;
}

std::string FloatText(double value) {
  // The longest result is 22 characters: sign, 15 digits, point and an exponent such as e-308.
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

}  // namespace sim
