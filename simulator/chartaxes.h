#pragma once
// The axis arithmetic of the simulator's 2D charts, on plain ranges: the
// percentage zoom about the centre, the range boxes applied in an order that
// never makes a maximum fall below its minimum, the equal scaling of the path
// chart, and the plot ranges of the CAM chart's curves. Texts that should
// hold numbers are read here too, with the conversion message the user sees.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fpoint.h"

namespace sim {

struct AxisRange {
  double min = 0;
  double max = 0;
  bool operator==(const AxisRange&) const = default;
};

// The two axes of a chart.
struct ChartRanges {
  AxisRange left;    // vertical
  AxisRange bottom;  // horizontal
  bool operator==(const ChartRanges&) const = default;
};

// One step of setting an axis: its minimum or its maximum.
struct AxisStep {
  enum Kind { SetMin, SetMax } kind;
  double value;
  bool operator==(const AxisStep&) const = default;
};

// Applies the steps in order, each as the chart component would: a step that
// would leave the maximum below the minimum is refused (false, the range
// keeps what the steps before it set).
bool ApplyAxisSteps(AxisRange& range, const std::vector<AxisStep>& steps);

// "Reset Range" of one axis: when the new maximum is not above the present
// minimum the minimum is set first, then the maximum, then the minimum.
std::vector<AxisStep> RangeBoxSteps(const AxisRange& present, double newMin, double newMax);

// The percentage zoom: each end moves inwards by (percent - 100) percent of
// the range (120 shrinks it to 60 percent about its centre, 80 widens it to
// 140 percent).
AxisRange ZoomPercent(const AxisRange& range, double percent);

// Equal scaling of the path chart, w x h pixels: the axis with the smaller
// span is widened (or narrowed) about its centre so that a unit takes as many
// pixels on it as on the other axis; the steps to set that axis (minimum
// first when the new minimum is below the present one). Integer arithmetic
// as the chart counts: spans and centres truncated, halves rounded toward zero.
struct EqualScaling {
  bool changesLeft;  // else the bottom axis
  std::vector<AxisStep> steps;
};
EqualScaling EqualScalingSteps(const ChartRanges& ranges, int w, int h);

// The smallest range holding the values, nullopt for none.
std::optional<AxisRange> Bounds(const std::vector<double>& values);

// The plotted ranges of a CAM curve: m = the larger of |largest y| and
// |smallest y| plus a tenth of it, the left axis from -m to m; with a the
// |largest x| and b the |smallest x|, the bottom axis from b - d/20 to
// a + d/20 where d = a - b. Nullopt for no points; a range of no width is
// widened by 1 each way so that the chart stays valid.
std::optional<ChartRanges> CurvePlotRanges(const std::vector<TFPoint>& points);

// Numbers typed into boxes. An integer (optional sign and digits, blanks
// around allowed) or a decimal number; nullopt with the conversion message
// ("'abc' is not a valid integer value" / "... floating point value") in
// `error` otherwise.
std::optional<int64_t> ParseInteger(std::string_view text, std::string* error = nullptr);
std::optional<double> ParseFloat(std::string_view text, std::string* error = nullptr);

// A float as the program writes numbers: general format, 15 significant
// digits, '.' as the decimal separator (0.1f gives "0.100000001490116").
std::string FloatText(double value);

}  // namespace sim
