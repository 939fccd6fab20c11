// The simulator's path charts under load, in the simulator's own window (on a
// virtual X server with Mesa's software OpenGL): with 10,000 points on the XY
// chart and on the 3D chart, how long one refresh of each takes (a new point
// taken and the chart painted: the XY chart's view repainted, the 3D scene
// rendered into its framebuffer and read back), and whether the simulation keeps pace with
// wall time while both charts are shown and fed as the X and Y axes jog (the
// window benchmark's measure, with the charts open).
//
// usage: bench_simulator_charts [seconds of the pace run, default 10]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "apppaths.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "opgl3dchart.h"
#include "routingchart.h"
#include "routingchartwindow.h"
#include "segmentchartview.h"
#include "simulationthread.h"
#include "simulatorwindow.h"
#include "xvfbserver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Points = 10000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A point of a circle of radius 50000 pulses, k of Points around it.
sim::AxisSample Sample(int k) {
  sim::AxisSample s;
  const double a = 2 * M_PI * k / Points;
  s.time = 10 * k;
  s.position[0] = int32_t(50000 * std::cos(a));
  s.position[1] = int32_t(50000 * std::sin(a));
  s.position[2] = k;
  s.speed[0] = s.speed[1] = 5000;
  return s;
}

struct Figures {
  double median, worst;
};
Figures Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  XvfbServer x;
  if (x.Display().empty()) {
    std::fprintf(stderr, "%s\n", x.Error().c_str());
    return 1;
  }
  x.UseForQt();
  // As the simulator program: no waiting for the display's retrace.
  sim::UseImmediateSwaps();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  SetAppDir(dir.path().toStdString(), "QZsimulator_bench");
  SetWritableDir(dir.path().toStdString());

  sim::SimulatorWindow window(0);
  window.show();
  window.findChild<QPushButton*>(QStringLiteral("Button_ShowChart"))->click();
  window.findChild<QPushButton*>(QStringLiteral("Button_3dChart"))->click();
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  sim::TFormOpgl3dChart& scene = window.Chart3d();
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 1000) app.processEvents(QEventLoop::AllEvents, 10);
  if (!scene.View() || scene.View()->Frames() == 0) {
    std::fprintf(stderr, "the 3D chart has no OpenGL view\n");
    return 1;
  }

  // 10,000 points on each chart (a circle, one unit of the 3D scene across).
  scene.findChild<QLineEdit*>(QStringLiteral("Edit_Ratio"))->setText(QStringLiteral("50000"));
  std::vector<sim::AxisSample> samples;
  for (int k = 0; k < Points; ++k) samples.push_back(Sample(k));
  xy.Feed(samples);
  scene.Feed(samples);
  xy.findChild<QPushButton*>(QStringLiteral("cxButton_ZoomFit"))->click();
  auto* view = xy.findChild<sim::SegmentChartView*>(QStringLiteral("Chart_Routing"));

  // One refresh: a new point taken and the chart painted at once (after
  // ten to warm up).
  std::vector<double> xyMs, sceneMs;
  int frames = 0;
  for (int i = 0; i < 210; ++i) {
    const std::vector<sim::AxisSample> next{Sample(Points + i)};
    auto t0 = Clock::now();
    xy.Feed(next);
    view->viewport()->repaint();
    xyMs.push_back(Ms(Clock::now() - t0));
    t0 = Clock::now();
    scene.Feed(next);
    const int before = scene.View()->Frames();
    // The scene drawn into its framebuffer and read back (the copy to the
    // screen is the window system's).
    scene.View()->grabFramebuffer();
    sceneMs.push_back(Ms(Clock::now() - t0));
    frames += scene.View()->Frames() - before;
    if (i < 10) {
      frames = 0;
      xyMs.clear();
      sceneMs.clear();
    }
  }
  const Figures a = Summary(xyMs), b = Summary(sceneMs);
  std::printf("XY chart refresh with %zu segments: median %.2f ms, worst %.2f ms   target <= 16 ms\n",
              xy.Model().SegmentCount(), a.median, a.worst);
  std::printf(
      "3D chart refresh with %zu points (%s, %d frames of %zu drawn): median %.2f ms, worst %.2f ms   target <= 16 "
      "ms\n",
      scene.Model().Path().size(), scene.View()->Renderer().toLocal8Bit().constData(), frames, sceneMs.size(), b.median,
      b.worst);

  // The pace: firmware milliseconds over wall time while both charts are
  // shown and fed by the jogging axes.
  sim::FirmwareHost& host = window.Host();
  sim::WriteMonitoringData(host, "D1846", 4);
  sim::WriteMonitoringData(host, "D1926", 4);
  const auto counter = [&] { return host.Run([] { return fw::F.MillisecondCounter; }); };
  wait.restart();
  while (wait.elapsed() < 500) app.processEvents(QEventLoop::AllEvents, 5);
  const size_t pointsBefore = xy.Model().SegmentCount();
  uint16_t last = counter();
  uint64_t firmwareMs = 0;
  const auto t0 = Clock::now();
  while (Ms(Clock::now() - t0) < seconds * 1000) {
    app.processEvents(QEventLoop::AllEvents, 5);
    const uint16_t now = counter();
    firmwareMs += uint16_t(now - last);
    last = now;
  }
  const double wallMs = Ms(Clock::now() - t0);
  const bool jogging = host.Run([] { return (fw::DReg(1856) & 4) && (fw::DReg(1936) & 4); });
  std::printf(
      "firmware time over wall time with both charts shown and fed%s (%zu points added): %.1f %% (%llu ms in %.0f "
      "ms)   target >= 98 %%\n",
      jogging ? ", X and Y jogging" : " (the jog had stopped!)", xy.Model().SegmentCount() - pointsBefore,
      100 * double(firmwareMs) / wallMs, static_cast<unsigned long long>(firmwareMs), wallMs);
  sim::WriteMonitoringData(host, "D1846", 0);
  sim::WriteMonitoringData(host, "D1926", 0);
  window.close();
  return 0;
}
