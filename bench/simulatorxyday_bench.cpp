// The simulator's XY chart through a day of monitoring: what one refresh
// costs (the 10 ms update of a new point, the chart painted) with a minute's
// points on the chart and with a day's, measured side by side in rounds.
// The chart keeps what it drew and adds only the new segments, so the day's
// refresh should cost no more than the minute's. Also the refresh of an
// update that moved nothing, and the one full redraw a range change costs.
//
// usage: bench_simulator_xyday [rounds, default 200]
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "apppaths.h"
#include "benchstats.h"
#include "firmwarehost.h"
#include "routingchartwindow.h"
#include "segmentchartview.h"

namespace {

constexpr int PerSecond = 100;  // the window's updates: every 10 ms
constexpr size_t Minute = 60 * PerSecond;
constexpr size_t Day = 24 * 3600 * PerSecond;

// A point of a path that goes round a circle of radius 50000 pulses once a
// minute, a little further out at each turn, so no two turns coincide.
sim::AxisSample Sample(size_t k) {
  sim::AxisSample s;
  const double a = 2 * M_PI * double(k % Minute) / Minute;
  const double r = 50000 + double(k / Minute) * 3;
  s.time = int32_t(k * 10);
  s.position[0] = int32_t(r * std::cos(a));
  s.position[1] = int32_t(r * std::sin(a));
  s.speed[0] = s.speed[1] = 5000;
  return s;
}

struct Chart {
  explicit Chart(size_t points) : window(host) {
    window.show();
    std::vector<sim::AxisSample> chunk;
    for (next = 0; next < points;) {
      chunk.clear();
      for (size_t k = 0; k < 100000 && next < points; ++k) chunk.push_back(Sample(next++));
      window.Model().Feed(chunk);
    }
    window.findChild<QPushButton*>(QStringLiteral("cxButton_ZoomFit"))->click();
    view = window.findChild<sim::SegmentChartView*>(QStringLiteral("Chart_Routing"));
  }
  // Everything the window has to do now, done.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // One update of the main window's 10 ms timer and its paint.
  double Refresh(bool moved) {
    return BenchMs([&] {
      window.Feed({Sample(moved ? next++ : next - 1)});
      Settle();
    });
  }
  sim::FirmwareHost host;
  sim::TForm_RoutingChart window;
  sim::SegmentChartView* view = nullptr;
  size_t next = 0;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  QApplication app(argc, argv);
  QTemporaryDir dir;
  SetAppDir(dir.path().toStdString(), "QZsimulator_bench");
  SetWritableDir(dir.path().toStdString());

  Chart minute(Minute);
  Chart::Settle();
  Chart day(Day);
  // The first paint draws the day's picture anew, a part in each paint; the
  // window takes its events between the parts.
  double firstPaint = 0, longestPart = 0;
  {
    QElapsedTimer clock;
    clock.start();
    int parts = 0;
    do {
      longestPart = std::max(longestPart, BenchMs(Chart::Settle));
    } while (day.view->Layer()->Backlog() > 0 && ++parts < 100000);
    firstPaint = double(clock.nsecsElapsed()) / 1e6;
  }
  const size_t drawnAtStart = day.view->Layer()->SegmentsDrawn();

  TBenchSamples minuteMs, dayMs, ratio, idleMinute, idleDay;
  for (int i = 0; i < rounds + 10; ++i) {
    const double a = minute.Refresh(true), b = day.Refresh(true);
    const double c = minute.Refresh(false), d = day.Refresh(false);
    if (i < 10) continue;  // warming up
    minuteMs.Add(a);
    dayMs.Add(b);
    ratio.Add(b / a);
    idleMinute.Add(c);
    idleDay.Add(d);
  }
  // What the day's chart drew in the rounds: only the new segments.
  const size_t drawn = day.view->Layer()->SegmentsDrawn() - drawnAtStart;

  std::printf("XY chart, a refresh with a new point (median of %d rounds, best in brackets):\n", rounds);
  std::printf("  a minute of points (%zu segments): %.3f ms (%.3f)\n", minute.window.Model().SegmentCount(),
              minuteMs.Median(), minuteMs.Best());
  std::printf("  a day of points (%zu segments):  %.3f ms (%.3f)\n", day.window.Model().SegmentCount(), dayMs.Median(),
              dayMs.Best());
  std::printf("  day / minute: %.2f   target: a day's refresh costs no more than a minute's (<= 1.0, noise aside)\n",
              ratio.Median());
  std::printf("  segments painted in the day's %d refreshes: %zu\n", rounds + 10, drawn);
  std::printf("XY chart, a refresh with nothing moved: minute %.3f ms, day %.3f ms\n", idleMinute.Median(),
              idleDay.Median());
  std::printf(
      "XY chart, the full redraw of a day's points (first paint, range change): %.0f ms in all, in parts of at most "
      "%.0f ms with the window answering between them\n",
      firstPaint, longestPart);
  return 0;
}
