#pragma once
// The axis arithmetic of the XY path chart, on plain ranges: "Reset Range"
// from the four range fields in an order that never leaves a maximum below
// its minimum, the percentage zoom about the centre, the equal scaling over
// the chart control's size, the bounds of the path for "ZoomFit", and the
// clipping of a segment to the plot area before it is drawn.
//
// Plain C++; the chart window shows what these give.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One axis of the chart. Like the chart component it stands in for, it
// refuses a setting that would put the minimum above the maximum.
struct TChartAxis {
  double Minimum = -1000;
  double Maximum = 1000;

  // False (nothing changed) when the value would pass the other end.
  bool SetMinimum(double value);
  bool SetMaximum(double value);
  double Span() const { return Maximum - Minimum; }
  bool operator==(const TChartAxis&) const = default;
};

struct TChartAxes {
  TChartAxis Left;    // vertical
  TChartAxis Bottom;  // horizontal
  bool operator==(const TChartAxes&) const = default;
};

// One setting of an axis end.
struct TAxisStep {
  enum TKind { SetMin, SetMax } Kind;
  double Value;
  bool operator==(const TAxisStep&) const = default;
};

// Applies the steps in order; stops at a refused step (false), keeping what
// the steps before it set.
bool ApplyAxisSteps(TChartAxis& axis, const std::vector<TAxisStep>& steps);

// "Reset Range" of one axis: when the new maximum is not above the present
// minimum the minimum is set first; then the maximum, then the minimum.
std::vector<TAxisStep> ResetRangeSteps(const TChartAxis& present, double newMin, double newMax);

// The chart's percentage zoom: each end moves inwards by (percent - 100)
// percent of the span (120 keeps 60 percent of it about its centre, 80
// widens it to 140 percent).
TChartAxis ZoomPercent(const TChartAxis& axis, double percent);

// Equal scaling over a chart control of width x height pixels (the whole
// control, not its plot area). V and H are the left and bottom spans
// truncated to integers; when V < H the left axis changes, otherwise (ties
// too) the bottom axis. The changed axis keeps its middle M = max - V/2 (or
// H/2, halves toward zero, M truncated) and gets the span S that gives it the
// other axis's units per pixel: height / (width / H) for the left axis,
// width / (height / V) for the bottom axis, truncated. The steps set
// M - S/2 first when it lies below the present minimum, then M + S/2 and
// M - S/2. Nothing (nullopt) for a control without area or a span S that is
// no finite number of the axis's range.
struct TEqualScaling {
  bool ChangesLeft = false;  // else the bottom axis
  std::vector<TAxisStep> Steps;
};
std::optional<TEqualScaling> EqualScalingSteps(const TChartAxes& axes, int width, int height);
// The steps above applied to the axes; false when there was nothing to do.
bool EqualiseScales(TChartAxes& axes, int width, int height);

// A range field's text as the class library reads an integer: blanks
// around it, an optional sign and decimal digits, within 32 bits. Nullopt,
// with the library's conversion message (translated) in `error`, otherwise.
std::optional<int32_t> ParseRangeField(std::string_view text, std::string* error = nullptr);

// A segment from (x0, y0) to (x1, y1) clipped to the rectangle; false when
// no part of it lies inside. Doubles throughout, so a point far outside the
// plot keeps its segment's direction.
struct TClipRect {
  double Left, Top, Right, Bottom;
};
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const TClipRect& rect);
