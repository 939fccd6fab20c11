#pragma once
// The chart windows in the main window: the CAM charts with their stroke
// table, and the XY path chart.
//
// Neither group has bar items of its own: the commands that open the charts
// (Add and Delete CAM Chart, XYChart, the project tree's chart nodes) are the
// project tree's, the edit items the stroke table takes are the edit
// group's, Print is the edit group's. The groups register the chart kinds
// (how a window is made, which bar groups are on while it is active, how a
// monitoring round reads the XY chart), serve the hosts the chart windows
// need, and give the project and the jobs the CAM charts.
//
// While a chart (CAM or XY) is the active child, "dxBarGroup_All" is on and
// "dxBarGroup_XYChart" off (no edit item acts on a chart); while the
// Monitoring button is down "dxBarGroup_MonOn" is off too.
#include <QList>
#include <functional>
#include <memory>

#include "camcharthost.h"
#include "commandgroup.h"
#include "routingcharthost.h"

class QMainWindow;
class TChildWindows;
class TCommandBars;
class TCommCommands;
class TCompileState;
class TEditCommands;
class TMainFrame;
class TMainJobHost;
class TMainProjectHost;
class TModelSwitch;
class TMonitorThread;
class TProjectCamCharts;
class TProjectSession;
class TStatusPanels;
class TToolsCommands;
class TUserDialogs;

// The bar groups of a chart window that became active.
void EnableChartGroups(TCommandBars& bars, bool monitoring);

// The CAM chart windows (kind 4), the one stroke table dialog, the project's
// CAM chart windows and the jobs' CAM charts.
class TCamChartCommands : public TCommandGroup, public TCamChartHost {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TStatusPanels& status;
    TProjectSession& session;
    TCompileState& compile;
    TEditCommands& edit;
    TCommCommands& comm;  // the Monitoring button
    TMainFrame& frame;
    TMainProjectHost& project;
    TMainJobHost& jobs;
  };
  TCamChartCommands(const TServices& services, QMainWindow& window);
  ~TCamChartCommands() override;

  QList<QAction*> Items() const override { return {}; }

  // The project's charts with their windows.
  TProjectCamCharts& Charts() const { return *charts_; }

  // ---- TCamChartHost ----
  void ShowMessage(const std::string& text) override;
  void AddChartWindow(TForm_MotionChart* chart) override;
  void ChartActivated(TForm_MotionChart* chart) override;
  void StrokeTableActivated() override;
  void RefreshStepCount() override;
  TForm_StrokeSetting& StrokeSetting() override { return *strokeSetting_; }
  void SetEditShortcuts() override;
  void ClearEditShortcuts() override;
  QList<QAction*> StrokeTableMenuActions() override;

private:
  TServices s_;
  std::unique_ptr<TForm_StrokeSetting> strokeSetting_;
  TProjectCamCharts* charts_;
};

// The XY path chart window (kind 3): made for a new project, by the XYChart
// command and the tree's node, and read by every monitoring round.
class TXYChartCommands : public TCommandGroup, public TRoutingChartHost {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TStatusPanels& status;
    TProjectSession& session;
    TCommCommands& comm;  // the Monitoring button
    TMonitorThread& thread;
    TModelSwitch& model;    // an open chart follows a change of model
    TToolsCommands& tools;  // and of language
  };
  TXYChartCommands(const TServices& services, QMainWindow& window);

  QList<QAction*> Items() const override { return {}; }

  // ---- TRoutingChartHost ----
  void ShowMessage(const std::string& text) override;
  std::string ModelTag() const override;
  TMonitorThread& MonitorThread() override { return s_.thread; }
  const TDeviceValueSource* DeviceValues() override;
  uint8_t AxisUnitKind(int axis) override { return unitKind_ ? unitKind_(axis) : 0; }
  void RoutingChartActivated() override;
  void ShowPrintPreview() override;

  // Where the unit kinds come from: the parameter dialog of the open
  // project's model.
  void SetUnitKindSource(std::function<uint8_t(int axis)> source) { unitKind_ = std::move(source); }

private:
  TServices s_;
  std::function<uint8_t(int)> unitKind_;
};
