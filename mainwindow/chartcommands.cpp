// The chart windows in the main window: the CAM charts with their stroke
// table, and the XY path chart.
#include "chartcommands.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <algorithm>

#include "childwindows.h"
#include "commandbars.h"
#include "commcommands.h"
#include "editcommands.h"
#include "mainhosts.h"
#include "mainservices.h"
#include "modelswitch.h"
#include "motionchartform.h"
#include "pathchartview.h"
#include "printpreview.h"
#include "printsource.h"
#include "projectcamcharts.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "routingchart.h"
#include "routingchartview.h"
#include "statusbar.h"
#include "strokesettingform.h"
#include "toolscommands.h"
#include "userdialogs.h"

namespace {

// The XY chart's plot as a printed document: the picture the chart shows,
// at its size on the screen.
class TChartPrintSource : public TPrintSource {
public:
  explicit TChartPrintSource(QWidget& plot) : plot_(plot) {}
  void MeasurePrintSize(int& width, int& height) override {
    width = std::max(plot_.width(), 1);
    height = std::max(plot_.height(), 1);
  }
  // One picture: a page may end anywhere in it.
  void MeasurePageBreaks(std::vector<int>& breaks, std::vector<int>& innerBreaks) override {
    breaks.clear();
    innerBreaks.clear();
  }
  void DrawPrintArea(QPainter& page, const QRect& area) override { plot_.render(&page, area.topLeft(), QRegion(area)); }

private:
  QWidget& plot_;
};

}  // namespace

void EnableChartGroups(TCommandBars& bars, bool monitoring) {
  bars.SetGroupEnabled(TBarGroup::All, true);
  bars.SetGroupEnabled(TBarGroup::XYChart, false);
  if (monitoring) bars.SetGroupEnabled(TBarGroup::MonOn, false);
}

// ---------------------------------------------------------------- CAM charts

TCamChartCommands::TCamChartCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window),
      s_(services),
      strokeSetting_(std::make_unique<TForm_StrokeSetting>(*this, &window)),
      charts_(new TProjectCamCharts(s_.session.Project(), *this, this)) {
  // A bare chart window; the project's charts make theirs with their
  // records (TProjectCamCharts), and Add CAM Chart is offered once the kind
  // can be made.
  TChildKind kind;
  kind.make = [this]() -> QWidget* { return new TForm_MotionChart(*this); };
  kind.enableGroups = EnableChartGroups;
  s_.children.RegisterKind(KindCamChart, std::move(kind));
  s_.edit.SetStrokeWindow(strokeSetting_.get());
  // The stroke table closed: the chart under it sets its bar groups again
  // (its window stayed the active child, so nothing else does).
  connect(strokeSetting_.get(), &QDialog::finished, this, [this] { s_.frame.ActivateActiveChild(); });
  s_.project.SetCamChartWindows(charts_);
  s_.jobs.SetCamCharts(charts_);
}

TCamChartCommands::~TCamChartCommands() {
  // The frame closes the chart windows before the groups go; the project
  // and the jobs have no CAM charts any more.
  s_.jobs.SetCamCharts(nullptr);
  s_.project.SetCamChartWindows(nullptr);
  s_.edit.SetStrokeWindow(nullptr);
}

void TCamChartCommands::ShowMessage(const std::string& text) { s_.dialogs.ShowMessage(QString::fromStdString(text)); }

void TCamChartCommands::AddChartWindow(TForm_MotionChart* chart) { s_.children.AddChildWindow(chart, KindCamChart); }

void TCamChartCommands::ChartActivated(TForm_MotionChart*) {
  EnableChartGroups(s_.bars, s_.comm.dxBarLargeButton_STMonitoring->isChecked());
  s_.status.Refresh();
}

void TCamChartCommands::StrokeTableActivated() {
  // The edit items reach the table; the ladder tools do not.
  s_.bars.SetGroupEnabled(TBarGroup::All, true);
  s_.bars.SetGroupEnabled(TBarGroup::MonForm, false);
  if (s_.comm.dxBarLargeButton_STMonitoring->isChecked()) s_.bars.SetGroupEnabled(TBarGroup::MonOn, true);
  s_.status.Refresh();
}

void TCamChartCommands::RefreshStepCount() { s_.compile.ShowStepCount(); }

void TCamChartCommands::SetEditShortcuts() { s_.edit.SetEditShortcuts(); }

void TCamChartCommands::ClearEditShortcuts() { s_.edit.ClearEditShortcuts(); }

QList<QAction*> TCamChartCommands::StrokeTableMenuActions() {
  const TEditCommands& e = s_.edit;
  return {e.dxBarButtonCut, e.dxBarButtonCopy, e.dxBarButtonPaste, e.dxBarButtonDelete, e.dxBarLargeButton_InsertRow};
}

// ---------------------------------------------------------------- the XY chart

TXYChartCommands::TXYChartCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window), s_(services) {
  TChildKind kind;
  kind.make = [this]() -> QWidget* { return new TForm_RoutingChart(*this); };
  kind.monitoredView = [](QWidget* window) -> std::unique_ptr<TMonitoredView> {
    auto* chart = qobject_cast<TForm_RoutingChart*>(window);
    return chart ? std::make_unique<TRoutingChartView>(chart) : nullptr;
  };
  kind.enableGroups = EnableChartGroups;
  s_.children.RegisterKind(KindXYChart, std::move(kind));
  // An upload of another model's program, Change QZ Type and a change of
  // language reach the open chart at once (the language's form texts are
  // applied to the windows before LanguageSwitched).
  const auto follow = [this] {
    if (auto* chart = qobject_cast<TForm_RoutingChart*>(s_.children.FindXYChartForm())) chart->ModelOrLanguageChanged();
  };
  connect(&s_.model, &TModelSwitch::ModelChanged, this, follow);
  connect(&s_.tools, &TToolsCommands::LanguageSwitched, this, follow);
}

void TXYChartCommands::ShowMessage(const std::string& text) { s_.dialogs.ShowMessage(QString::fromStdString(text)); }

std::string TXYChartCommands::ModelTag() const { return s_.session.Project().Model; }

const TDeviceValueSource* TXYChartCommands::DeviceValues() { return &s_.comm.MonitorBuffer(); }

void TXYChartCommands::RoutingChartActivated() {
  EnableChartGroups(s_.bars, s_.comm.dxBarLargeButton_STMonitoring->isChecked());
  s_.status.Refresh();
}

void TXYChartCommands::ShowPrintPreview() {
  auto* chart = qobject_cast<TForm_RoutingChart*>(s_.children.FindXYChartForm());
  if (!chart) return;
  TChartPrintSource source(*chart->Chart_Routing);
  TForm_PrintPreview preview(QApplication::activeWindow(), &source);
  s_.dialogs.ExecModal(preview);
}
