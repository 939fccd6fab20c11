/*
 * Turns monitoring rounds of axis positions and speeds into one path per plane, and keeps the
 * chart ranges and readouts that go with the plane on show. A round passes through UpdatePoint,
 * which extends the paths, refreshes the readouts and refits the ranges if the view is following
 * and the path has left it. Range changes made by the user go through SetByUser, which ends the
 * following until ZoomFit starts it again. The ranges asked for are held in wanted_ apart from
 * those drawn in axes_, because equalising the scales alters the drawn ones.
 */
#include "routingchartmodel.h"

#include <algorithm>
#include <optional>

#include "axisparameterwords.h"
#include "language.h"

namespace {

constexpr TRoutingPlane Planes[PlaneCount] = {
    {"XY Plane", AxisX, AxisY, "X", "Y", TrNoop("AxisX"), TrNoop("AxisY")},
    {"ZX Plane", AxisZ, AxisX, "Z", "X", TrNoop("AxisZ"), TrNoop("AxisX")},
    {"YZ Plane", AxisY, AxisZ, "Y", "Z", TrNoop("AxisY"), TrNoop("AxisZ")},
    // The K7AC's Z is the second axis block.
    {"XZ Plane", AxisX, AxisY, "X", "Z", TrNoop("AxisX"), TrNoop("AxisZ")},
};

bool IsK7AC(std::string_view modelTag) { return modelTag == "VK7AC"; }

// Message of an axis end the axis refused (a minimum above the maximum).
constexpr const char* RefusedRangeMessage = "Axis minimum is above its maximum";

// "Reset Range" of one axis from its two fields, reading each field when
// its step comes; "" when the axis took both ends.
std::string ResetAxis(TChartAxis& axis, std::string_view maxText, std::string_view minText) {
  std::string error;
  const std::optional<int32_t> max = ParseRangeField(maxText, &error);
  if (!max) return error;
  // The 0 only holds the minimum's place: its field is read when the SetMin step comes, so a bad
  // maximum is reported first.
  for (const TAxisStep& step : ResetRangeSteps(axis, 0, *max)) {
    double value = step.Value;
    if (step.Kind == TAxisStep::SetMin) {
      const std::optional<int32_t> min = ParseRangeField(minText, &error);
      if (!min) return error;
      value = *min;
    }
    if (!ApplyAxisSteps(axis, {{step.Kind, value}})) return Translate(RefusedRangeMessage);
  }
  return {};
}

}  // namespace

TReadoutUnits ReadoutUnits(uint16_t unitsWord, uint8_t unitKind) {
  const unsigned system = axisword::UnitSystem.Get(unitsWord);
  // Motor units ignore the unit kind: both readouts are then the controller's raw pulses and Hz.
  if (system == axisword::UnitsMotor) return {TrNoop("Pulse"), "Hz"};
  // The words of the parameter dialog's units.
  TReadoutUnits units;
  switch (unitKind) {
    case 1:
      units = {TrNoop("mdeg"), "10 deg/min"};
      break;
    case 2:
      units = {TrNoop("minch/10"), "inch/min"};
      break;
    default:
      units = {TrNoop("micro m"), "cm/min"};
      break;
  }
  // With a unit system that is neither motor nor mechanical, kind 1 gives positions in mdeg but
  // speeds in Hz.
  if (system != axisword::UnitsMechanical) units.Speed = "Hz";
  return units;
}

// An index outside the table falls back to the first plane, so the reference is valid for any
// argument.
const TRoutingPlane& RoutingPlane(int index) { return Planes[index >= 0 && index < PlaneCount ? index : 0]; }

bool PlaneOffered(int index, std::string_view modelTag) {
  return IsK7AC(modelTag) ? index == K7ACPlane : index >= 0 && index < K7ACPlane;
}

int FirstPlane(std::string_view modelTag) { return IsK7AC(modelTag) ? K7ACPlane : 0; }

TRoutingModelAxes RoutingModelAxes(std::string_view modelTag) {
  return {IsK7AC(modelTag) ? "Z" : "Y", modelTag == "VK7B"};
}

// The axis here is a block, not a letter: a K7AC has no third block, although its second one is
// lettered Z.
bool RoutingModelHasAxis(TRoutingAxis axis, std::string_view modelTag) {
  return axis != AxisZ || RoutingModelAxes(modelTag).ThirdAxis;
}

bool TitledModel(std::string_view modelTag) { return modelTag == "VK7B" || IsK7AC(modelTag); }

// ---------------------------------------------------------------- path

bool TRoutingPath::MoveTo(int32_t h, int32_t v) {
  if (h == last_.H && v == last_.V) return false;
  // The first move also stores the point it started from, so the chain has both ends of its first
  // arrow. From (0, 0) to (100, 50) the path holds two points, with bounds 0 to 100 and 0 to 50.
  if (points_.empty()) {
    points_.push_back(last_);
    min_ = max_ = last_;
  }
  last_ = {h, v};
  points_.push_back(last_);
  TakeIntoBounds(last_);
  return true;
}

void TRoutingPath::TakeIntoBounds(const TPoint& p) {
  min_ = {std::min(min_.H, p.H), std::min(min_.V, p.V)};
  max_ = {std::max(max_.H, p.H), std::max(max_.V, p.V)};
}

// An empty path returns false and leaves the caller's ranges untouched, which FitPath relies on.
bool TRoutingPath::Bounds(TChartAxes& bounds) const {
  if (points_.empty()) return false;
  bounds.Bottom = {double(min_.H), double(max_.H)};
  bounds.Left = {double(min_.V), double(max_.V)};
  return true;
}

// ---------------------------------------------------------------- updates

void TRoutingChartModel::SetPlane(int index, std::string_view modelTag) {
  plane_ = PlaneOffered(index, modelTag) ? index : FirstPlane(modelTag);
  titled_ = TitledModel(modelTag);
  ShowRound();
  // The other plane's path is in view as well.
  if (following_ && PathOutside()) FitPath();
}

bool TRoutingChartModel::UpdatePoint(TAxisPair x, TAxisPair y, TAxisPair z, std::string_view modelTag) {
  round_ = {x, y, z};
  // The plane is corrected before the loop, so that the result below is taken from the path on
  // show.
  if (!PlaneOffered(plane_, modelTag)) plane_ = FirstPlane(modelTag);
  titled_ = TitledModel(modelTag);
  bool added = false;
  // The paths of the planes not on show grow too, so switching planes shows the movement made
  // meanwhile.
  for (int i = 0; i < PlaneCount; ++i) {
    const TRoutingPlane& plane = RoutingPlane(i);
    const bool moved = paths_[size_t(i)].MoveTo(round_[plane.Horizontal].Position, round_[plane.Vertical].Position);
    if (i == plane_) added = moved;
  }
  ShowRound();
  if (added && following_ && PathOutside()) FitPath();
  return added;
}

void TRoutingChartModel::SetAxisUnits(int axis, const TReadoutUnits& units) {
  if (axis < 0 || axis >= int(units_.size())) return;
  units_[size_t(axis)] = units;
  ShowRound();
}

void TRoutingChartModel::ClearPoints() {
  for (TRoutingPath& path : paths_) path.Clear();
}

// Positions come from the last point of the shown path and speeds from the stored round, so the
// paths must be moved before this runs.
void TRoutingChartModel::ShowRound() {
  const TRoutingPlane& plane = RoutingPlane(plane_);
  readouts_.HorizontalLetter = plane.HorizontalLetter;
  readouts_.VerticalLetter = plane.VerticalLetter;
  readouts_.BottomTitle = titled_ ? plane.BottomTitle : "";
  readouts_.LeftTitle = titled_ ? plane.LeftTitle : "";
  readouts_.HorizontalPosition = Path().LastPoint().H;
  readouts_.VerticalPosition = Path().LastPoint().V;
  readouts_.HorizontalSpeed = round_[plane.Horizontal].Speed;
  readouts_.VerticalSpeed = round_[plane.Vertical].Speed;
  readouts_.HorizontalUnits = units_[plane.Horizontal];
  readouts_.VerticalUnits = units_[plane.Vertical];
}

// ---------------------------------------------------------------- ranges

void TRoutingChartModel::SetControlSize(int width, int height) {
  width_ = width;
  height_ = height;
}

std::string TRoutingChartModel::ResetRange(std::string_view xMax, std::string_view xMin, std::string_view yMax,
                                           std::string_view yMin) {
  // The vertical axis goes first, and an error there leaves the horizontal one as it was. Whatever
  // was applied still counts as the user's choice.
  std::string error = ResetAxis(axes_.Left, yMax, yMin);
  if (error.empty()) error = ResetAxis(axes_.Bottom, xMax, xMin);
  SetByUser();
  return error;
}

void TRoutingChartModel::Resize(int width, int height) {
  SetControlSize(width, height);
  // Starts again from the wanted ranges, so that adjustments made for one window size don't pile
  // up over a series of resizes.
  axes_ = wanted_;
  EqualiseScales();
  if (following_ && PathOutside()) FitPath();
}

void TRoutingChartModel::Zoom(double percent) {
  axes_.Left = ZoomPercent(axes_.Left, percent);
  axes_.Bottom = ZoomPercent(axes_.Bottom, percent);
  Zoomed();
  SetByUser();
}

// Leaves following_ alone, so automatic refits keep the view following. With no path yet, the
// present ranges are the ones zoomed.
void TRoutingChartModel::FitPath() {
  TChartAxes bounds = axes_;
  if (Path().Bounds(bounds)) {
    // An axis that has not moved has no span to scale: a path resting at 500 gets 499 to 501.
    for (TChartAxis* axis : {&bounds.Left, &bounds.Bottom})
      if (!(axis->Span() > 0)) *axis = {axis->Minimum - 1, axis->Maximum + 1};
  }
  axes_ = bounds;
  axes_.Left = ZoomPercent(axes_.Left, ZoomOutPercent);
  axes_.Bottom = ZoomPercent(axes_.Bottom, ZoomOutPercent);
  Zoomed();
  if (equalScale_) EqualiseScales();
  wanted_ = axes_;
}

void TRoutingChartModel::ZoomFit() {
  FitPath();
  following_ = true;
}

void TRoutingChartModel::SetByUser() {
  wanted_ = axes_;
  following_ = false;
}

// A point exactly on the edge of the range counts as inside.
bool TRoutingChartModel::PathOutside() const {
  TChartAxes bounds;
  if (!Path().Bounds(bounds)) return false;
  return bounds.Bottom.Minimum < axes_.Bottom.Minimum || bounds.Bottom.Maximum > axes_.Bottom.Maximum ||
         bounds.Left.Minimum < axes_.Left.Minimum || bounds.Left.Maximum > axes_.Left.Maximum;
}

void TRoutingChartModel::KeepForUndo() {
  // Only the state before the first mouse zoom or scroll is kept, so one undo takes back a whole
  // series of them.
  if (zoomedByMouse_) return;
  zoomedByMouse_ = true;
  beforeMouseZoom_ = axes_;
  wantedBeforeMouseZoom_ = wanted_;
  followingBeforeMouseZoom_ = following_;
}

void TRoutingChartModel::ZoomToRect(const TChartAxes& axes) {
  KeepForUndo();
  axes_ = axes;
  Zoomed();
  SetByUser();
}

// Unlike ZoomToRect, this takes the ranges as given, without equalising the scales.
void TRoutingChartModel::Scroll(const TChartAxes& axes) {
  KeepForUndo();
  axes_ = axes;
  SetByUser();
}

void TRoutingChartModel::UndoZoom() {
  if (!zoomedByMouse_) return;
  zoomedByMouse_ = false;
  axes_ = beforeMouseZoom_;
  wanted_ = wantedBeforeMouseZoom_;
  following_ = followingBeforeMouseZoom_;
  // The path may have grown past the restored ranges since they were saved.
  if (following_ && PathOutside()) FitPath();
}

void TRoutingChartModel::Zoomed() {
  if (equalScale_) EqualiseScales();
}

void TRoutingChartModel::EqualiseScales() { ::EqualiseScales(axes_, width_, height_); }
