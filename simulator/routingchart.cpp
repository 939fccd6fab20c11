/*
 * Turns axis samples into what the charts show: a path in the chosen plane, readouts, three speed
 * staircases and the ranges of both charts. A sample enters through Feed, which sets the units and
 * calls UpdatePoint; that extends the path, refits its range when a followed path has left it, and
 * then extends the staircases. ResetRange, Zoom, ZoomFit and ClearPoints act on the tab in tab_,
 * so the caller sets the visible tab first, and the plot size too where equal scaling matters.
 * Restarting the speed chart resets the motion clock and waits for samples of the new epoch.
 */
#include "routingchart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "apppaths.h"
#include "atomicfile.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "simmessages.h"
#include "specialregs.h"

namespace sim {

namespace {

// Converting a double outside the int32_t range is undefined in C++, so the limits and NaN are
// handled before the cast. 3e9 gives INT32_MAX, and -2.7 gives -2.
int32_t Truncated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// The axis (0 X, 1 Y, 2 the third pair) shown in each row of a plane.
struct PlaneAxes {
  int h, v;
  const char* hName;
  const char* vName;
};
PlaneAxes AxesOf(DisplayPlane plane) {
  switch (plane) {
    case DisplayPlane::ZX:
      return {2, 0, "Z", "X"};
    case DisplayPlane::YZ:
      return {1, 2, "Y", "Z"};
    default:
      return {0, 1, "X", "Y"};
  }
}

}  // namespace

PlaneTitles AxisTitles(DisplayPlane plane, const std::string& xTitle, const std::string& yTitle) {
  std::string zTitle = xTitle;
  if (const size_t x = zTitle.rfind('X'); x != std::string::npos)
    zTitle[x] = 'Z';
  else
    zTitle = "AxisZ";
  switch (plane) {
    case DisplayPlane::ZX:
      return {zTitle, xTitle};
    case DisplayPlane::YZ:
      return {yTitle, zTitle};
    default:
      return {xTitle, yTitle};
  }
}

void SegmentSeries::Add(double x0, double y0, double x1, double y1) {
  // The first segment seeds both ranges with its start point, left from y and bottom from x. This
  // also replaces the bounds left from before a Clear, which empties only the segments. A first
  // segment (0, 5) to (10, 2) ends with bottom 0 to 10 and left 2 to 5.
  if (segments_.empty()) bounds_ = {{y0, y0}, {x0, x0}};
  for (const auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
    bounds_.bottom = {std::min(bounds_.bottom.min, x), std::max(bounds_.bottom.max, x)};
    bounds_.left = {std::min(bounds_.left.min, y), std::max(bounds_.left.max, y)};
  }
  segments_.push_back({x0, y0, x1, y1});
}

std::optional<ChartRanges> SegmentSeries::Bounds() const {
  if (segments_.empty()) return std::nullopt;
  return bounds_;
}

int32_t SegmentSeries::LastEndX() const { return segments_.empty() ? 0 : Truncated(segments_.back().x1); }
int32_t SegmentSeries::LastEndY() const { return segments_.empty() ? 0 : Truncated(segments_.back().y1); }

void SegmentSeries::CollectValues(std::vector<double>& xs, std::vector<double>& ys) const {
  for (const ChartSegment& s : segments_) {
    xs.push_back(s.x0);
    xs.push_back(s.x1);
    ys.push_back(s.y0);
    ys.push_back(s.y1);
  }
}

RoutingChartModel::RoutingChartModel(FirmwareHost& host) : host_(host) {}

void RoutingChartModel::Feed(const AxisSample& s) {
  // The unit modes go in first because UpdatePoint ends its path part with ShowReadouts, which
  // reads them for the labels.
  SetUnitModes(s.unitMode);
  UpdatePoint(s.time, {s.position[0], s.speed[0]}, {s.position[1], s.speed[1]}, {s.position[2], s.speed[2]},
              s.pathSpeed, s.clockEpoch);
}

void RoutingChartModel::Feed(const std::vector<AxisSample>& samples) {
  for (const AxisSample& s : samples) Feed(s);
}

void RoutingChartModel::SetUnitModes(const uint8_t unitMode[3]) {
  for (int k = 0; k < 3; ++k) unitMode_[k] = unitMode[k];
}

void RoutingChartModel::ShowReadouts(AxisPair h, AxisPair v) {
  const PlaneAxes axes = AxesOf(plane_);
  readouts_.axis0 = axes.hName;
  readouts_.axis1 = axes.vName;
  const auto units = [&](int axis, std::string& pos, std::string& vel) {
    pos = unitMode_[axis] != 0 ? SimMsg("micro m") : SimMsg("Pulse");
    vel = unitMode_[axis] == 1 ? "cm/min" : "Hz";
  };
  units(axes.h, readouts_.posUnit0, readouts_.velUnit0);
  units(axes.v, readouts_.posUnit1, readouts_.velUnit1);
  readouts_.pos0 = lastH_;
  readouts_.pos1 = lastV_;
  readouts_.vel0 = h.speed;
  readouts_.vel1 = v.speed;
}

void RoutingChartModel::SetPlane(DisplayPlane plane) {
  if (plane == plane_) return;
  plane_ = plane;
  const PlaneAxes axes = AxesOf(plane_);
  // The old path goes before the last point is moved, so the next segment starts at the new
  // plane's last known position and not at coordinates of the old plane.
  path_.Clear();
  lastH_ = lastPairs_[axes.h].position;
  lastV_ = lastPairs_[axes.v].position;
  ShowReadouts(lastPairs_[axes.h], lastPairs_[axes.v]);
}

void RoutingChartModel::UpdatePoint(int32_t time, AxisPair x, AxisPair y, AxisPair z, int32_t pathSpeed,
                                    uint32_t clockEpoch) {
  const PlaneAxes axes = AxesOf(plane_);
  lastPairs_[0] = x;
  lastPairs_[1] = y;
  lastPairs_[2] = z;
  const AxisPair h = lastPairs_[axes.h], v = lastPairs_[axes.v];
  // A sample that moves neither shown axis adds no segment, so standing still does not lengthen
  // the path. A move of the third axis alone is kept in lastPairs_ for a later SetPlane.
  if (h.position != lastH_ || v.position != lastV_) {
    path_.Add(lastH_, lastV_, h.position, v.position);
    lastH_ = h.position;
    lastV_ = v.position;
    if (following_ && PathOutside()) FitPath();
  }
  ShowReadouts(h, v);

  // Updates taken before the clock's reset still carry the old time.
  if (restart_) {
    // Only the speed chart waits: the path and the readouts above are already up to date, while
    // the time readout and lastTime_ keep their old values.
    if (clockEpoch != restartEpoch_) return;
    restart_ = false;
  }
  // speedX_ gives the start time for all three staircases. SetSpeedUpdate empties speedX_ and
  // speedY_ but not speedZ_, whose own last end would still carry a time from before the clock's
  // reset.
  const double tLast = speedX_.LastEndX();
  const double vxLast = speedX_.LastEndY(), vyLast = speedY_.LastEndY(), vzLast = speedZ_.LastEndY();
  if (speedUpdate_) {
    const double vx = h.speed, vy = v.speed, vz = pathSpeed;
    // Each update adds a riser at the old time and then a tread to the new time. With the last end
    // at (10, 100), a speed of 300 at time 20 adds (10, 100) to (10, 300) and then (10, 300) to
    // (20, 300). The risers must come first, or the chain would break.
    speedZ_.Add(tLast, vzLast, tLast, vz);
    speedX_.Add(tLast, vxLast, tLast, vx);
    speedY_.Add(tLast, vyLast, tLast, vy);
    speedZ_.Add(tLast, vz, time, vz);
    speedX_.Add(tLast, vx, time, vx);
    speedY_.Add(tLast, vy, time, vy);
  }
  readouts_.time = time;
  lastTime_ = time;
}

void RoutingChartModel::RestartSpeedChart() {
  restart_ = true;
  // The epoch returned by the reset is what UpdatePoint compares with each sample, so samples
  // queued before the reset are recognised however late they arrive.
  restartEpoch_ = host_.ResetMotionClock();
}

void RoutingChartModel::ClearPoints() {
  if (tab_ == Tab::Routing) {
    path_.Clear();
    return;
  }
  RestartSpeedChart();
  speedX_.Clear();
  speedY_.Clear();
  speedZ_.Clear();
}

std::string RoutingChartModel::SetSpeedUpdate(bool on) {
  speedUpdate_ = on;
  if (!on) return SavePointLog();
  RestartSpeedChart();
  speedX_.Clear();
  speedY_.Clear();
  pointLog_.clear();
  return {};
}

std::string RoutingChartModel::ResetRange(std::string_view xMax, std::string_view xMin, std::string_view yMax,
                                          std::string_view yMin) {
  // All four boxes are read before anything changes: a range refused for
  // either axis leaves both axes as they were.
  std::string error;
  // Each box is parsed only when the one before it held an integer, so the message belongs to the
  // first bad box in the order Y max, Y min, X max, X min.
  const auto newYMax = ParseInteger(yMax, &error);
  const auto newYMin = newYMax ? ParseInteger(yMin, &error) : std::nullopt;
  const auto newXMax = newYMin ? ParseInteger(xMax, &error) : std::nullopt;
  const auto newXMin = newXMax ? ParseInteger(xMin, &error) : std::nullopt;
  if (!newXMin) return error;
  if (*newYMax < *newYMin) return SimMsg("Y_max is below Y_min: the range was not changed");
  if (*newXMax < *newXMin) return SimMsg("X_max is below X_min: the range was not changed");
  ChartRanges& r = Ranges(tab_);
  // Both axes are stepped on a copy that is stored only when both succeed. A refusal at the bottom
  // axis would otherwise leave the left axis already changed.
  ChartRanges next = r;
  if (!ApplyAxisSteps(next.left, RangeBoxSteps(next.left, double(*newYMin), double(*newYMax))) ||
      !ApplyAxisSteps(next.bottom, RangeBoxSteps(next.bottom, double(*newXMin), double(*newXMax))))
    return SimMsg("The range was not changed");
  r = next;
  SetByUser();
  return {};
}

std::string RoutingChartModel::InitialRanges(std::string_view xMax, std::string_view xMin, std::string_view yMax,
                                             std::string_view yMin) {
  // ResetRange works on the visible tab and ends the following of the path, so both settings are
  // saved here and put back, whether or not the boxes were accepted.
  const Tab tab = tab_;
  const bool following = following_;
  tab_ = Tab::Routing;
  std::string error = ResetRange(xMax, xMin, yMax, yMin);
  tab_ = tab;
  following_ = following;
  EqualizeRouting();
  // A path drawn before the window had its size.
  if (following_ && PathOutside()) FitPath();
  return error;
}

void RoutingChartModel::SetByUser() {
  if (tab_ == Tab::Routing) following_ = false;
}

void RoutingChartModel::SetFollowsPath(bool on) {
  following_ = on;
  // The range is refitted only if part of the path lies outside it; a range that already holds the
  // path stays exactly as it is.
  if (following_ && PathOutside()) FitPath();
}

void RoutingChartModel::SetRangesByMouse(Tab tab, const ChartRanges& ranges) {
  Ranges(tab) = ranges;
  if (tab == Tab::Routing) following_ = false;
  Zoomed();
}

bool RoutingChartModel::PathOutside() const {
  const std::optional<ChartRanges> b = path_.Bounds();
  if (!b) return false;
  return b->bottom.min < routing_.bottom.min || b->bottom.max > routing_.bottom.max ||
         b->left.min < routing_.left.min || b->left.max > routing_.left.max;
}

void RoutingChartModel::Zoom(double percent) {
  ChartRanges& r = Ranges(tab_);
  r.left = ZoomPercent(r.left, percent);
  r.bottom = ZoomPercent(r.bottom, percent);
  Zoomed();
  SetByUser();
}

namespace {

// The ranges fitted to the bounds: without bounds the axes keep their
// ranges; a range of no width gets one; then the 80 % zoom widens them.
void FitTo(ChartRanges& r, const std::optional<AxisRange>& left, const std::optional<AxisRange>& bottom) {
  const auto fit = [](AxisRange& axis, const std::optional<AxisRange>& bounds) {
    if (!bounds) return;
    axis = *bounds;
    // A path along one axis has no extent on the other: 500 to 500 becomes 499 to 501 before the
    // zoom.
    if (!(axis.max > axis.min)) axis = {axis.min - 1, axis.max + 1};
  };
  fit(r.left, left);
  fit(r.bottom, bottom);
  r.left = ZoomPercent(r.left, 80);
  r.bottom = ZoomPercent(r.bottom, 80);
}

}  // namespace

void RoutingChartModel::FitPath() {
  const std::optional<ChartRanges> b = path_.Bounds();
  FitTo(routing_, b ? std::optional(b->left) : std::nullopt, b ? std::optional(b->bottom) : std::nullopt);
  if (equalScaling_) EqualizeRouting();
}

void RoutingChartModel::ZoomFit() {
  if (tab_ == Tab::Routing) {
    FitPath();
    following_ = true;
    return;
  }
  // The three staircases share one pair of axes, so their values are pooled before the bounds are
  // taken: the y values for the left axis, the x values, which are times, for the bottom one.
  std::vector<double> xs, ys;
  speedX_.CollectValues(xs, ys);
  speedY_.CollectValues(xs, ys);
  speedZ_.CollectValues(xs, ys);
  FitTo(speed_, sim::Bounds(ys), sim::Bounds(xs));
  Zoomed();
}

void RoutingChartModel::Zoomed() {
  if (equalScaling_) EqualizeRouting();
}

void RoutingChartModel::EqualizeRouting() {
  const EqualScaling e = EqualScalingSteps(routing_, width_, height_);
  // Equal scaling changes one axis and leaves the other alone; which one it is comes with the
  // steps.
  ApplyAxisSteps(e.changesLeft ? routing_.left : routing_.bottom, e.steps);
}

void RoutingChartModel::SavePointData(std::string_view text) {
  pointLog_.append(text);
  pointLog_.push_back('\n');
}

std::string RoutingChartModel::SetSavePoint(bool on) {
  if (on) {
    pointLog_.clear();
    return {};
  }
  return SavePointLog();
}

std::string RoutingChartModel::SavePointLog() {
  std::string out;
  out.reserve(pointLog_.size() + pointLog_.size() / 8);
  // Lines end at CR, LF or CR LF; a last line without an end is a line too.
  size_t start = 0;
  // For "a\r\nb\rc" the CR ends "a" and the LF after it is skipped, so no empty line appears; the
  // next CR ends "b", and "c" is written after the loop.
  for (size_t i = 0; i < pointLog_.size(); ++i) {
    const char c = pointLog_[i];
    if (c != '\r' && c != '\n') continue;
    out.append(pointLog_, start, i - start);
    out += "\r\n";
    if (c == '\r' && i + 1 < pointLog_.size() && pointLog_[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < pointLog_.size()) {
    out.append(pointLog_, start, std::string::npos);
    out += "\r\n";
  }
  std::string error;
  if (!WriteFileAtomic(WritablePath(PointLogFile), out, &error))
    return SimArgs(SimMsg("Cannot write %1: %2"), {PointLogFile, error});
  return {};
}

// "D1846" stores to word 1846 counted from fw::DBase. The value is cut to 16 bits, so -1 is stored
// as 0xFFFF. A refused name returns before the firmware is touched.
bool WriteMonitoringData(FirmwareHost& host, std::string_view device, int32_t value) {
  if (device.size() < 2 || (device[0] != 'D' && device[0] != 'd')) return false;
  const auto n = ParseInteger(device.substr(1));
  if (!n || *n < 0 || *n > 9999) return false;
  const int index = fw::DBase + int(*n);
  host.Run([&] { fw::StoreWordWithHooks(index, uint16_t(value)); });
  host.Nudge();
  return true;
}

}  // namespace sim
