// The XY path chart window of 1000 x 700 offscreen with a path of 10,000
// points: one monitoring round's refresh (a new point through the chart's
// monitored view, the readouts, and the chart painted at once), beside its
// target. For comparison the same path in a Qt line series of the same chart
// size, refreshed by appending the point and painting (what the chart would
// cost drawn with a series instead of its path layer).
//
// usage: bench_xychart [refreshes, default 200]
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commtestutil.h"
#include "pathchartview.h"
#include "routingchart.h"
#include "routingcharthost.h"
#include "routingchartview.h"

namespace {

constexpr int PathPoints = 10000;
constexpr double TargetMs = 16;

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

class BenchHost : public TRoutingChartHost {
public:
  explicit BenchHost(TMonitorThread& thread) : thread_(thread) {}
  void ShowMessage(const std::string&) override {}
  std::string ModelTag() const override { return "VK7A"; }
  TMonitorThread& MonitorThread() override { return thread_; }
  const TDeviceValueSource* DeviceValues() override { return nullptr; }
  uint8_t AxisUnitKind(int) override { return 0; }
  void RoutingChartActivated() override {}
  void ShowPrintPreview() override {}

private:
  TMonitorThread& thread_;
};

// Point i of a path that winds over the default range, every point a move.
std::pair<int32_t, int32_t> PathPoint(int i) {
  const double t = i * 0.01;
  return {int32_t(std::lround(900 * std::sin(3 * t) * std::cos(0.05 * t))) + (i & 1),
          int32_t(std::lround(900 * std::sin(2 * t + 0.3)))};
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-52s median %6.2f ms, 95th %6.2f ms, worst %6.2f ms   (target <= %.0f ms)\n", what, ms[ms.size() / 2],
              ms[ms.size() * 95 / 100], ms.back(), TargetMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int refreshes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  FakeMainWindow main;
  FakeJobWindows windows;
  TMonitorThread thread(main, windows, info, queue, gen);
  BenchHost host(thread);

  // ---- The chart window ----
  TForm_RoutingChart chart(host);
  chart.resize(1000, 700);
  chart.show();
  QApplication::processEvents();
  TRoutingChartView view(&chart);
  QElapsedTimer fill;
  fill.start();
  for (int i = 0; i < PathPoints; ++i) {
    const auto [x, y] = PathPoint(i);
    view.UpdatePoint(0, x, 100, y, 50, 0, 0);
  }
  const double fillMs = Ms(fill);
  chart.Chart_Routing->viewport()->repaint();
  std::vector<double> times;
  for (int r = 0; r < refreshes; ++r) {
    const auto [x, y] = PathPoint(PathPoints + r);
    QElapsedTimer t;
    t.start();
    view.UpdatePoint(0, x, 100 + r, y, 50, 0, 0);
    chart.Chart_Routing->viewport()->repaint();
    chart.cxTextEdit_Xpos->repaint();
    times.push_back(Ms(t));
  }
  std::printf("XY chart, %zu arrows (%d points fed in %.1f ms)\n", chart.Model().Path().ArrowCount(), PathPoints,
              fillMs);
  Report("one refresh: a point added and the chart painted", times);

  // ---- The same in a line series ----
  auto* seriesChart = new QChart;
  seriesChart->legend()->hide();
  auto* series = new QLineSeries;
  QList<QPointF> points;
  for (int i = 0; i < PathPoints; ++i) {
    const auto [x, y] = PathPoint(i);
    points.append(QPointF(x, y));
  }
  series->replace(points);
  seriesChart->addSeries(series);
  auto* bottom = new QValueAxis;
  auto* left = new QValueAxis;
  bottom->setRange(-1000, 1000);
  left->setRange(-1000, 1000);
  seriesChart->addAxis(bottom, Qt::AlignBottom);
  seriesChart->addAxis(left, Qt::AlignLeft);
  series->attachAxis(bottom);
  series->attachAxis(left);
  QChartView seriesView(seriesChart);
  seriesView.resize(chart.Chart_Routing->size());
  seriesView.show();
  QApplication::processEvents();
  seriesView.viewport()->repaint();
  std::vector<double> seriesTimes;
  for (int r = 0; r < std::min(refreshes, 50); ++r) {
    const auto [x, y] = PathPoint(PathPoints + r);
    QElapsedTimer t;
    t.start();
    series->append(x, y);
    seriesView.viewport()->repaint();
    seriesTimes.push_back(Ms(t));
  }
  Report("for comparison, a Qt line series of the same points", seriesTimes);
  return 0;
}
