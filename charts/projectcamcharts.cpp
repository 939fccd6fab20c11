// The project's CAM charts with their windows, and the jobs' CAM source.
#include "projectcamcharts.h"

#include <QPointer>

#include "camchart.h"
#include "camcharthost.h"
#include "formtexts.h"
#include "language.h"
#include "motionchartform.h"
#include "projectinfo.h"

namespace {

// Ties each chart record of the project to at most one window through the record's ChartForm
// pointer. MakeWindow sets the pointer and connects the window's signals. Closing copies the
// window's block and resolution into the record before the pointer is dropped, while freeing drops
// it without copying. The readers for the jobs ask the window first and fall back on the parked
// values, so edits in an open window count before it closes.
QWidget* WidgetOf(const TMCFormInfo& chart) { return static_cast<QWidget*>(chart.ChartForm); }

// "CAM Chart - 0": the words in the current language, the number as named.
void ShowChartName(QWidget* window, const std::string& name) {
  static const std::string prefix = "CAM Chart - ";
  // True only when the name begins with the prefix: "CAM Chart - 3" puts "3" into the translated
  // caption, and another name is shown as it is.
  if (name.rfind(prefix, 0) == 0)
    SetComposedCaption(window, TrNoop("CAM Chart - %1"), QString::fromStdString(name.substr(prefix.size())));
  else
    SetPlainCaption(window, QString::fromStdString(name));
}

}  // namespace

TProjectCamCharts::TProjectCamCharts(TProjectInfo& project, TCamChartHost& host, QObject* parent)
    : QObject(parent), project_(project), host_(host) {}

// The windows' connections to this object end with it.
TProjectCamCharts::~TProjectCamCharts() = default;

TForm_MotionChart* TProjectCamCharts::Window(const TMCFormInfo& chart) {
  return qobject_cast<TForm_MotionChart*>(WidgetOf(chart));
}

TForm_MotionChart* TProjectCamCharts::MakeWindow(TMCFormInfo& chart) {
  auto* window = new TForm_MotionChart(host_);
  ShowChartName(window, chart.Name);
  // Stored as QWidget*, the type WidgetOf casts back to; the form has a second base class, so both
  // casts must name the same type.
  chart.ChartForm = static_cast<QWidget*>(window);
  connect(window, &TForm_MotionChart::Closing, this, &TProjectCamCharts::ChartClosing);
  // A window freed without closing (the main window going) is forgotten.
  connect(window, &QObject::destroyed, this, [this](QObject* gone) {
    // By the time destroyed is emitted the form part of the object is gone, so Window() could not
    // recognise it and bare addresses are compared. The records are searched because a captured
    // reference would dangle once CamCharts is cleared.
    for (TMCFormInfo& c : project_.CamCharts)
      if (c.ChartForm && static_cast<QObject*>(WidgetOf(c)) == gone) c.ChartForm = nullptr;
  });
  return window;
}

bool TProjectCamCharts::CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& blockLines) {
  TForm_MotionChart* window = MakeWindow(chart);
  host_.AddChartWindow(window);
  if (!blockLines.empty()) window->LoadMotionChartText(blockLines);
  return true;
}

bool TProjectCamCharts::LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) {
  const TForm_MotionChart* window = Window(chart);
  // Without a window, block is left untouched.
  if (!window) return false;
  block = window->BlockText();
  return true;
}

void TProjectCamCharts::FreeCamChartWindow(TMCFormInfo& chart) {
  TForm_MotionChart* window = Window(chart);
  chart.ChartForm = nullptr;
  if (!window) return;
  // Cuts both Closing and destroyed, so the delete below calls nothing back here.
  window->disconnect(this);
  delete window;
}

void TProjectCamCharts::CamChartRenamed(TMCFormInfo& chart) {
  if (TForm_MotionChart* window = Window(chart)) ShowChartName(window, chart.Name);
}

void TProjectCamCharts::ChartClosing(TForm_MotionChart* window) {
  // The lookup goes by the window pointer, so it must come before ChartForm is cleared.
  TMCFormInfo* chart = project_.FindCamChart(static_cast<QWidget*>(window));
  if (!chart) return;
  chart->BlockText = window->BlockText();
  chart->Resolution = window->TotalResolution();
  chart->ChartForm = nullptr;
  window->disconnect(this);
}

// ---------------------------------------------------------------- the jobs' source

const TMCFormInfo* TProjectCamCharts::ChartAt(int chart) const { return project_.CamChartAt(chart); }

int TProjectCamCharts::ChartCount() const { return project_.GetCamChartCount(); }

std::string TProjectCamCharts::Name(int chart) const {
  const TMCFormInfo* c = ChartAt(chart);
  return c ? c->Name : std::string();
}

int TProjectCamCharts::RoundCount(int chart) const {
  const TMCFormInfo* c = ChartAt(chart);
  if (!c) return 0;
  if (const TForm_MotionChart* window = Window(*c)) return window->TotalResolution();
  // A parked resolution of 0 or less counts as unset, and the block's own is read.
  return c->Resolution > 0 ? c->Resolution : BlockResolution(CamTextLines(c->BlockText));
}

std::vector<TFPoint> TProjectCamCharts::Points(int chart) const {
  const TMCFormInfo* c = ChartAt(chart);
  if (!c) return {};
  if (const TForm_MotionChart* window = Window(*c)) return window->Chart().Curves.Displacement;
  TCamMessages messages;
  std::vector<TFPoint> points = BuildCamDownloadData(CamTextLines(c->BlockText), messages);
  for (const std::string& m : messages) host_.ShowMessage(Translate(m));
  return points;
}

void TProjectCamCharts::ReplaceCharts(const std::vector<TUploadedChart>& charts) {
  // Windows go first, while their records still exist to lead to them.
  for (TMCFormInfo& chart : project_.CamCharts) FreeCamChartWindow(chart);
  project_.CamCharts.clear();
  for (const TUploadedChart& uploaded : charts) {
    project_.CamCharts.emplace_back();
    TMCFormInfo& chart = project_.CamCharts.back();
    chart.Name = uploaded.Name;
    TForm_MotionChart* window = MakeWindow(chart);
    host_.AddChartWindow(window);
    project_.BuildCamTree();
    // The points as imported displacement points, the import kind left at
    // 0; a chart whose curves cannot be derived keeps its points.
    TCamChart& c = window->Chart();
    c.Curves.Displacement = uploaded.Points;
    // A negative resolution is derived from the points: 361 points give 360 steps. The empty case
    // is split off because size() - 1 would wrap around.
    c.Info.Resolution = std::to_string(uploaded.Resolution >= 0  ? size_t(uploaded.Resolution)
                                       : uploaded.Points.empty() ? 0
                                                                 : uploaded.Points.size() - 1);
    window->ClearCurves();
    const bool drawn = c.DrawCurves();
    c.BuildImportBlock();
    window->ShowChart();
    if (!drawn) host_.ShowMessage(Translate(CamMsgDivideByZero));
  }
  // Also needed when no charts were uploaded, as the loop then never rebuilds the tree.
  project_.BuildCamTree();
  host_.RefreshStepCount();
}
