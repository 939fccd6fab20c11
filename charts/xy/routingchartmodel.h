#pragma once
// The XY path chart without a window: the path of two axes in the chosen
// plane as a chain of arrows, the readouts, the axis titles a K7B or K7AC
// project shows, and the ranges of the chart with "Reset Range", the zooms
// and the equal scaling.
//
// The monitoring gives the chart the positions and speeds of the
// controller's three axis blocks after every round: X, Y and Z of a K7B,
// X and Y of a K7A, X and Z of a K7AC, which keeps its Z in the second block
// (where its compiler writes Z). Each plane picks two of them and keeps its
// own chain of arrows: an arrow is added only when the plane's position
// changed, always from its last point (0, 0 at first), which "Clear Points"
// does not move. Every round goes into the chains of all three planes, so
// the chosen plane shows its own trace, and another plane chosen shows its
// trace of the same rounds.
//
// Plain C++, GUI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "routingaxes.h"

// One axis as a round reads it.
struct TAxisPair {
  int32_t Position = 0;
  int32_t Speed = 0;
};

enum TRoutingAxis : int { AxisX = 0, AxisY = 1, AxisZ = 2 };

// One entry of "Disp. Plane": which axis blocks go across and up, their
// letters in the readouts, and the axis titles (untranslated) of a K7B or
// K7AC project.
struct TRoutingPlane {
  const char* Item;  // the radio group's item
  TRoutingAxis Horizontal;
  TRoutingAxis Vertical;
  const char* HorizontalLetter;
  const char* VerticalLetter;
  const char* BottomTitle;
  const char* LeftTitle;
};

// "XY Plane", "ZX Plane", "YZ Plane", which the K7A and the K7B offer, and
// "XZ Plane", the K7AC's one (X across, Z up), in the radio group's order.
inline constexpr int PlaneCount = 4;
inline constexpr int K7ACPlane = 3;
const TRoutingPlane& RoutingPlane(int index);
// Whether a project of the model tag offers the plane; the plane a chart of
// the model opens on.
bool PlaneOffered(int index, std::string_view modelTag);
int FirstPlane(std::string_view modelTag);

// The axes a model's project names and jogs beside the planes: the letter
// of the second axis ("Y", or "Z" for the K7AC, whose Z is the second axis
// block) and whether the controller has a third axis block (the K7B's Z;
// the K7A and the K7AC have two axes).
struct TRoutingModelAxes {
  const char* SecondLetter;
  bool ThirdAxis;
};
TRoutingModelAxes RoutingModelAxes(std::string_view modelTag);
// Whether the model's controller has the axis block: only its axes have jog
// buttons, and nothing writes the registers of a block it lacks (a program
// may keep its own values there).
bool RoutingModelHasAxis(TRoutingAxis axis, std::string_view modelTag);

// Whether a project of the model tag shows the plane's axis titles (K7B,
// K7AC); the K7A keeps the titles the window starts with.
bool TitledModel(std::string_view modelTag);

// The chain of arrows. Its points: the start of the first arrow, then the
// end of each arrow in order; no points while there is no arrow.
class TRoutingPath {
public:
  // An arrow from the last point to (h, v) when that point differs from it;
  // true when one was added. (h, v) is the last point afterwards.
  bool MoveTo(int32_t h, int32_t v);
  // The arrows gone; the last point stays, so the next arrow starts there.
  void Clear() { points_.clear(); }

  struct TPoint {
    int32_t H = 0;
    int32_t V = 0;
    bool operator==(const TPoint&) const = default;
  };
  const std::vector<TPoint>& Points() const { return points_; }
  size_t ArrowCount() const { return points_.empty() ? 0 : points_.size() - 1; }
  TPoint LastPoint() const { return last_; }
  // The smallest ranges holding every point; false without arrows. Kept as
  // the points come, so asking costs nothing however long the path.
  bool Bounds(TChartAxes& bounds) const;

private:
  void TakeIntoBounds(const TPoint& p);

  std::vector<TPoint> points_;
  TPoint last_;
  TPoint min_, max_;
};

// The units of an axis's readouts (untranslated): those of the system of
// units the axis is set in, as the controller reports the axis's position
// and speed. In motor units positions in pulses, speeds in Hz; in mechanical
// units both in the feed rate's unit (micrometres and cm/min, millidegrees
// and 10 deg/min, tenths of a milli-inch and inch/min by the unit kind); in
// compound units positions in the feed rate's unit and speeds in Hz.
struct TReadoutUnits {
  std::string Position = "Pulse";
  std::string Speed = "Hz";
  bool operator==(const TReadoutUnits&) const = default;
};
// The units word's system of units (axisword::UnitSystem) and the unit kind
// (0 mm, 1 deg, 2 inch) the parameters give the axis.
TReadoutUnits ReadoutUnits(uint16_t unitsWord, uint8_t unitKind);

// What the readouts and the axis titles show.
struct TRoutingReadouts {
  std::string HorizontalLetter = "X";  // cxLabel_axis0
  std::string VerticalLetter = "Y";    // cxLabel_axis1
  int32_t HorizontalPosition = 0;
  int32_t VerticalPosition = 0;
  int32_t HorizontalSpeed = 0;
  int32_t VerticalSpeed = 0;
  TReadoutUnits HorizontalUnits;
  TReadoutUnits VerticalUnits;
  // For a K7B or K7AC project the untranslated titles of the plane; empty
  // for the K7A, whose titles stay as the window set them.
  std::string BottomTitle;
  std::string LeftTitle;
};

class TRoutingChartModel {
public:
  // Percentages of "ZoomIn" and "ZoomOut" (and of "ZoomFit").
  static constexpr double ZoomInPercent = 120;
  static constexpr double ZoomOutPercent = 80;

  // ---- The path ----
  // "Disp. Plane" with the open project's model tag (a plane the model does
  // not offer counts as the model's first): its chain is the path; its
  // letters, titles and readouts are those of the last round.
  void SetPlane(int index, std::string_view modelTag);
  int Plane() const { return plane_; }
  // One round's values of the three axis blocks with the open project's
  // model tag: letters, titles, arrows and readouts as described above (a
  // plane the model does not offer gives way to the model's first). True
  // when an arrow was added to the chosen plane's chain.
  bool UpdatePoint(TAxisPair x, TAxisPair y, TAxisPair z, std::string_view modelTag);
  // The units of the three axis blocks (AxisX ...) the readouts show from
  // now on.
  void SetAxisUnits(int axis, const TReadoutUnits& units);
  // "Clear Points": the chains of all planes.
  void ClearPoints();
  // The chosen plane's chain.
  const TRoutingPath& Path() const { return paths_[size_t(plane_)]; }
  const TRoutingReadouts& Readouts() const { return readouts_; }

  // ---- Ranges ----
  // The range drawn is the range last set (by "Reset Range", a zoom, the
  // mouse) with the equal scaling of the control's size; a resize sets that
  // range again for the new size, so that the range fields, which show the
  // range drawn, never drift from it. Until the user sets a range, and
  // after "ZoomFit", the range follows the path: an arrow that leaves it
  // fits it to the whole path again, as "ZoomFit" does. A range set by hand
  // stays; the path that leaves it is told (PathOutside).
  //
  // The chart control's whole size in pixels.
  void SetControlSize(int width, int height);
  int ControlWidth() const { return width_; }
  int ControlHeight() const { return height_; }
  // "XY equ.": equal scales after every zoom.
  void SetEqualScale(bool on) { equalScale_ = on; }
  bool EqualScale() const { return equalScale_; }
  const TChartAxes& Axes() const { return axes_; }
  // The range set, as a mouse zoom sets it.
  void SetAxes(const TChartAxes& axes) {
    axes_ = axes;
    wanted_ = axes;
  }
  // The range follows the path (see above).
  bool FollowsPath() const { return following_; }
  // Part of the path lies outside the range drawn.
  bool PathOutside() const;

  // "Reset Range" from the texts of the fields X_max, X_min, Y_max and
  // Y_min: the left axis, then the bottom axis, each end in the order of
  // ResetRangeSteps, each field read when its step comes. A field that
  // holds no integer, or a minimum above the maximum, stops it there with
  // the message (the ends already set keep their values); "" when all went.
  // The range is the user's: it no longer follows the path.
  std::string ResetRange(std::string_view xMax, std::string_view xMin, std::string_view yMax, std::string_view yMin);
  // The control got a new size: the range last set, then equal scales,
  // whatever "XY equ." says; a range that follows the path fits it again.
  void Resize(int width, int height);
  // "ZoomIn" and "ZoomOut": the percentage zoom of both axes and the zoom
  // event.
  void ZoomIn() { Zoom(ZoomInPercent); }
  void ZoomOut() { Zoom(ZoomOutPercent); }
  void Zoom(double percent);
  // "ZoomFit": both axes to the bounds of the path, the 80 percent zoom with
  // its zoom event, then the equal scaling once more when "XY equ." is set.
  // An axis whose bounds have no width is widened by 1 each way; without
  // arrows the present ranges stand for the bounds. The range follows the
  // path from then on.
  void ZoomFit();
  // A zoom by the mouse: the axes to the rectangle and the zoom event. The
  // ranges before the first of such zooms are kept for UndoZoom.
  void ZoomToRect(const TChartAxes& axes);
  // A scroll by the mouse: the axes moved, no zoom event.
  void Scroll(const TChartAxes& axes);
  // The ranges kept by the first mouse zoom or scroll, back (following
  // the path again when they did).
  void UndoZoom();
  // The chart's zoom event: equal scales when "XY equ." is set.
  void Zoomed();
  // Equal scales (the published Chart_RoutingXYequ).
  void EqualiseScales();

private:
  void KeepForUndo();
  // The readouts of the chosen plane from the last round's values.
  void ShowRound();
  // The range fitted to the path, as "ZoomFit" fits it.
  void FitPath();
  // The range set by the user: what is drawn now, kept for the resizes.
  void SetByUser();

  int plane_ = 0;
  std::array<TRoutingPath, PlaneCount> paths_;
  std::array<TAxisPair, 3> round_;  // the last round's X, Y and Z
  std::array<TReadoutUnits, 3> units_;
  bool titled_ = false;  // the project retitles the axes
  TRoutingReadouts readouts_;
  TChartAxes axes_;
  TChartAxes wanted_;  // the range last set, before the equal scaling of a size
  bool following_ = true;
  int width_ = 0;
  int height_ = 0;
  bool equalScale_ = true;
  bool zoomedByMouse_ = false;
  TChartAxes beforeMouseZoom_;
  TChartAxes wantedBeforeMouseZoom_;
  bool followingBeforeMouseZoom_ = true;
};
