// The CAM chart window redrawing a profile of 2048 points: 350 sections
// evaluated into the three curves and the three series plotted and painted
// (444 x 635 window, offscreen), beside its target; also the plotting and
// painting alone, of curves already evaluated.
//
// usage: bench_cam_chart [repetitions, default 100]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "apppaths.h"
#include "camcharthost.h"
#include "motionchartform.h"
#include "strokesections.h"
#include "strokesettingform.h"

namespace {

class BenchHost : public TCamChartHost {
public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
  void AddChartWindow(TForm_MotionChart*) override {}
  void ChartActivated(TForm_MotionChart*) override {}
  void StrokeTableActivated() override {}
  void RefreshStepCount() override {}
  TForm_StrokeSetting& StrokeSetting() override {
    if (!dialog) dialog = std::make_unique<TForm_StrokeSetting>(*this);
    return *dialog;
  }
  void SetEditShortcuts() override {}
  void ClearEditShortcuts() override {}
  QList<QAction*> StrokeTableMenuActions() override { return {}; }
  std::unique_ptr<TForm_StrokeSetting> dialog;
};

// 350 rows over 0 ... 360 degrees, resolutions adding up to 2048, strokes
// rising and falling, the four laws in turn.
TCamSectionLists Profile() {
  std::vector<TStrokeRow> rows;
  for (int i = 0; i < 350; ++i)
    rows.push_back({360.0f * float(i + 1) / 350.0f, float((i * 37) % 101), i % 4, uint16_t(i < 298 ? 6 : 5)});
  return BuildStrokeSections(rows, 0.0f, false);
}

struct Figures {
  double median = 0, worst = 0;
};

template <typename Work>
Figures Measure(int repetitions, Work&& work) {
  std::vector<double> ms;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  QTemporaryDir dir;
  SetWritableDir(dir.path().toStdString());

  BenchHost host;
  TForm_MotionChart chart(host);
  chart.show();
  chart.SetSections(Profile());
  const auto paint = [&] {
    QApplication::processEvents();
    chart.repaint();
  };
  chart.DrawFromSections();
  paint();
  std::printf("profile: %zu points a curve\n", chart.Chart().Curves.Displacement.size());

  const Figures redraw = Measure(repetitions, [&] {
    chart.DrawFromSections();
    paint();
  });
  const Figures plot = Measure(repetitions, [&] {
    chart.ShowChart();
    paint();
  });
  std::printf(
      "redraw from the sections, three series of 2049 points: median %.2f ms, worst %.2f ms (target <= 30 ms)\n",
      redraw.median, redraw.worst);
  std::printf("plot and paint of evaluated curves:                  median %.2f ms, worst %.2f ms\n", plot.median,
              plot.worst);
  return redraw.median <= 30.0 ? 0 : 1;
}
