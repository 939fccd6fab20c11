#pragma once
// The XY path chart's model: the path of two axes in the chosen plane as a
// chain of segments, the readouts with their units, the speed chart's three
// staircases against the motion clock, the axis ranges of both charts with
// the range boxes, zooms and equal scaling, the point log, and the jog
// writes into the firmware. The window shows it; a test drives it without
// a display.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chartaxes.h"

namespace sim {

class FirmwareHost;
struct AxisSample;

// One arrow of a series: from (x0, y0) to (x1, y1).
struct ChartSegment {
  double x0, y0, x1, y1;
  bool operator==(const ChartSegment&) const = default;
};

// An arrow series: its segments in the order added, and the smallest ranges
// that hold their ends (kept as the segments come, so asking costs nothing
// however long the series).
class SegmentSeries {
public:
  void Add(double x0, double y0, double x1, double y1);
  void Clear() {
    segments_.clear();
    ++clears_;
  }
  // The times the series was cleared: a view that drew its segments knows
  // by it whether those it drew are still there.
  uint64_t Clears() const { return clears_; }
  size_t Count() const { return segments_.size(); }
  bool Empty() const { return segments_.empty(); }
  // The last segment's end, truncated toward zero (0 for an empty series).
  int32_t LastEndX() const;
  int32_t LastEndY() const;
  const std::vector<ChartSegment>& Segments() const { return segments_; }
  // Every x and every y of the segments' ends.
  void CollectValues(std::vector<double>& xs, std::vector<double>& ys) const;
  // The ranges of the segments' ends; nullopt while there is no segment.
  std::optional<ChartRanges> Bounds() const;

private:
  std::vector<ChartSegment> segments_;
  uint64_t clears_ = 0;
  ChartRanges bounds_;  // valid while there are segments
};

// A position and a speed.
struct AxisPair {
  int32_t position = 0;
  int32_t speed = 0;
};

enum class DisplayPlane { XY = 0, ZX = 1, YZ = 2 };

// The path chart's bottom and left axis titles in a plane, from the titles
// of the X and the Y axis: a language writes an axis title as the axis's
// letter with a word ("AxisX", "X 軸"), so the Z axis's title is the X
// title with Z in place of its last X ("AxisZ" when it holds no X).
struct PlaneTitles {
  std::string bottom, left;
  bool operator==(const PlaneTitles&) const = default;
};
PlaneTitles AxisTitles(DisplayPlane plane, const std::string& xTitle, const std::string& yTitle);

// What the readout rows show.
struct RoutingReadouts {
  std::string axis0 = "X", axis1 = "Y";  // row names
  int32_t pos0 = 0, vel0 = 0, pos1 = 0, vel1 = 0;
  // English; the window shows the position units in the language (the
  // speed units are kept in every language).
  std::string posUnit0 = "Pulse", velUnit0 = "Hz", posUnit1 = "Pulse", velUnit1 = "Hz";
  int32_t time = 0;  // the speed chart's last update time
};

class RoutingChartModel {
public:
  enum class Tab { Routing = 0, Speed = 1 };
  static constexpr const char* PointLogFile = "pointBuf.txt";

  // host: the firmware of the jog writes and the motion clock.
  explicit RoutingChartModel(FirmwareHost& host);

  // Another plane: its path starts afresh (the old plane's points would be
  // drawn against the new plane's axes) at the point the last update gave
  // in that plane, and the readouts show that plane's axes.
  void SetPlane(DisplayPlane plane);
  DisplayPlane Plane() const { return plane_; }
  // "Speed Update": switched on restarts the speed chart (the path-speed
  // staircase keeps its segments) and empties the point log, switched off
  // saves the log ("" or the message of a failed save).
  std::string SetSpeedUpdate(bool on);
  bool SpeedUpdate() const { return speedUpdate_; }
  void SetEqualScaling(bool on) { equalScaling_ = on; }  // "XY equ."
  bool EqualScalingOn() const { return equalScaling_; }
  void SetVisibleTab(Tab tab) { tab_ = tab; }
  Tab VisibleTab() const { return tab_; }

  // One 10 ms update: the unit labels from the axes' unit settings, then
  // the path, the readouts and the speed chart.
  void Feed(const AxisSample& sample);
  void Feed(const std::vector<AxisSample>& samples);
  // The path and readouts in the display plane, each axis with its own
  // speed; the speed staircases (the plane's two axes and the path speed,
  // pulses per second). A restarted speed chart draws again from the first
  // update taken after the motion clock's reset (clockEpoch: the resets
  // before the update).
  void UpdatePoint(int32_t time, AxisPair x, AxisPair y, AxisPair z, int32_t pathSpeed, uint32_t clockEpoch);
  // The unit labels of the rows: a row's position counts micrometres
  // ("micro m", the unit of the feed rate of an axis set in millimetres)
  // when its axis's unit setting is not 0, its speed cm/min when the
  // setting is 1 (the firmware converts them so).
  void SetUnitModes(const uint8_t unitMode[3]);

  const SegmentSeries& Path() const { return path_; }
  // Segments of the path since it was last cleared.
  size_t SegmentCount() const { return path_.Count(); }
  int32_t LastH() const { return lastH_; }
  int32_t LastV() const { return lastV_; }
  const SegmentSeries& SpeedX() const { return speedX_; }
  const SegmentSeries& SpeedY() const { return speedY_; }
  const SegmentSeries& SpeedZ() const { return speedZ_; }
  SegmentSeries& SpeedX() { return speedX_; }
  SegmentSeries& SpeedY() { return speedY_; }
  SegmentSeries& SpeedZ() { return speedZ_; }
  const RoutingReadouts& Readouts() const { return readouts_; }
  bool RestartPending() const { return restart_; }
  int32_t LastUpdateTime() const { return lastTime_; }

  // "Clear Points" on the visible tab: the path (its next segment starts
  // where the last one ended), or the speed chart with the motion clock.
  void ClearPoints();

  // Axis ranges of the two charts; the window sets their pixel size.
  //
  // The path chart's range follows the path until the user sets one
  // (Reset Range, a zoom, the mouse) and again after ZoomFit: a segment that
  // leaves the range fits it to the whole path, as ZoomFit does. A range set
  // by the user stays.
  ChartRanges& Ranges(Tab tab) { return tab == Tab::Routing ? routing_ : speed_; }
  const ChartRanges& Ranges(Tab tab) const { return tab == Tab::Routing ? routing_ : speed_; }
  void SetRoutingSize(int w, int h) {
    width_ = w;
    height_ = h;
  }
  // Whether the path chart's range follows the path; set it so (a mouse
  // zoom undone gives the range back as it was).
  bool FollowsPath() const { return following_; }
  void SetFollowsPath(bool on);
  // The ranges a mouse zoom or scroll of a chart set.
  void SetRangesByMouse(Tab tab, const ChartRanges& ranges);
  // Part of the path lies outside the path chart's range.
  bool PathOutside() const;
  // "Reset Range" on the visible tab's chart with the four boxes' texts:
  // the left axis, then the bottom axis. A box that holds no integer, or a
  // maximum below the minimum, stops it there with its message (an axis
  // already set keeps its new range); "" when all went well.
  std::string ResetRange(std::string_view xMax, std::string_view xMin, std::string_view yMax, std::string_view yMin);
  // Reset Range on the path chart and equal scaling, whatever "XY equ."
  // says (the window's first sizing); the range still follows the path.
  std::string InitialRanges(std::string_view xMax, std::string_view xMin, std::string_view yMax, std::string_view yMin);
  // "ZoomIn" (120 %) and "ZoomOut" (80 %) on the visible tab's chart.
  void ZoomIn() { Zoom(120); }
  void ZoomOut() { Zoom(80); }
  void Zoom(double percent);
  // "ZoomFit": the data's bounds, widened by the 80 % zoom; the path chart
  // follows the path from then on.
  void ZoomFit();
  // A zoom of either chart (also a mouse zoom): equal scaling of the path
  // chart when "XY equ." is on.
  void Zoomed();
  // Equal scaling of the path chart.
  void EqualizeRouting();

  // The point log of the serial capture.
  void SavePointData(std::string_view text);
  const std::string& PointLog() const { return pointLog_; }
  void ClearPointLog() { pointLog_.clear(); }
  // "SavePoint": switched on empties the log, switched off saves it.
  // "" or the message of a failed save (the log then stays).
  std::string SetSavePoint(bool on);
  // Writes the log to pointBuf.txt below the writable root, one line per
  // line of the log, each ending CR LF.
  std::string SavePointLog();

  // The last captured pair of the serial capture.
  uint32_t capturedA = 0, capturedB = 0;

private:
  void RestartSpeedChart();
  // The path chart's range fitted to the path, as ZoomFit fits it.
  void FitPath();
  // The visible tab's range was set by the user.
  void SetByUser();
  // The row names, units, positions and speeds of the plane's two axes;
  // the positions are the last plotted point's.
  void ShowReadouts(AxisPair h, AxisPair v);

  FirmwareHost& host_;
  DisplayPlane plane_ = DisplayPlane::XY;
  Tab tab_ = Tab::Routing;
  bool speedUpdate_ = false;
  bool equalScaling_ = true;
  bool following_ = true;
  uint8_t unitMode_[3] = {0, 0, 0};
  SegmentSeries path_, speedX_, speedY_, speedZ_;
  int32_t lastH_ = 0, lastV_ = 0;
  AxisPair lastPairs_[3];  // x, y and z of the last update
  bool restart_ = false;
  uint32_t restartEpoch_ = 0;
  int32_t lastTime_ = 0;
  RoutingReadouts readouts_;
  ChartRanges routing_{{-1000, 1000}, {-1000, 1000}};
  ChartRanges speed_{{-1000, 1000}, {-1000, 1000}};
  int width_ = 520, height_ = 542;
  std::string pointLog_;
};

// Writes a register as the jog buttons do: device "D" and its number (0 to
// 9999), the low 16 bits of value stored through the firmware's store with
// the special registers' hooks; false for any other device name.
bool WriteMonitoringData(FirmwareHost& host, std::string_view device, int32_t value);

}  // namespace sim
