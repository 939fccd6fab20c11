#pragma once
// What the XY path chart window needs of the window that hosts it (the main
// window implements it): messages, the open project's model, the monitor
// thread that reads the chart's registers and carries its jog writes, the
// activation of the chart and its print preview.
//
// Every member is answered by the host; there are no defaults.
#include <cstdint>
#include <string>

class TDeviceValueSource;
class TMonitorThread;

class TRoutingChartHost {
public:
  virtual ~TRoutingChartHost() = default;

  // A modal message box showing the text as given.
  virtual void ShowMessage(const std::string& text) = 0;

  // The open project's model tag ("VK7A", "VK7B", "VK7AC"): a K7B project
  // shows the plane's axis titles.
  virtual std::string ModelTag() const = 0;

  // The monitor thread: while its monitoring job runs, the jog writes join
  // its monitor-write queue; a release after monitoring stopped goes through
  // its service job. It outlives the chart.
  virtual TMonitorThread& MonitorThread() = 0;

  // The values the last monitoring round displayed (the axes' units words
  // among them); null when there are none to read.
  virtual const TDeviceValueSource* DeviceValues() = 0;
  // The unit kind the parameters give the axis (0 X, 1 Y, 2 Z): 0 mm,
  // 1 deg, 2 inch. The controller holds no such setting.
  virtual uint8_t AxisUnitKind(int axis) = 0;

  // The chart became the active child: the main window enables its command
  // group dxBarGroup_All and disables dxBarGroup_XYChart (and, while the
  // Monitoring button is down, dxBarGroup_MonOn), then refreshes its status
  // bar for the chart (UpdateStatusBar with 4 and true).
  virtual void RoutingChartActivated() = 0;

  // The Print command on the chart: the print preview of the chart's plot,
  // shown modally.
  virtual void ShowPrintPreview() = 0;
};
