// The device comment window offscreen (600 x 700) on a project whose 10,000
// D registers all have comments: opening the D page (the kind tab changed
// from X: 10,000 rows filled and painted) and scrolling one page of it
// (one page step, painted), each beside its target.
//
// usage: bench_devcomments [repetitions, default 50]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "devcomform.h"
#include "devcomhost.h"
#include "fontsetup.h"
#include "projectinfo.h"

namespace {

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

class BenchHost : public TDevComHost {
public:
  TProjectInfo& Project() override { return project; }
  void SetUndoRedoEnabled(bool, bool) override {}
  void SetEditShortcuts() override {}
  void ClearEditShortcuts() override {}
  QList<QAction*> CommentMenuActions() override { return {}; }
  void DeviceCommentsActivated() override {}

  TProjectInfo project;
};

struct Figures {
  double median = 0, worst = 0;
};

Figures Measure(int repetitions, const std::function<void()>& before, const std::function<void()>& step) {
  std::vector<double> times;
  QElapsedTimer timer;
  for (int i = 0; i < repetitions; ++i) {
    before();
    timer.restart();
    step();
    times.push_back(Ms(timer));
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

  BenchHost host;
  for (int i = 0; i < 10000; ++i) host.project.SetDevComment("D" + std::to_string(i), "Register " + std::to_string(i));
  TForm_DevCom form(host);
  form.resize(600, 700);
  form.show();
  app.processEvents();
  TDevCmtGrid* grid = form.CommentGrid;
  auto paint = [grid] { grid->viewport()->repaint(); };
  // The first opening of the page in the window (its cell editor still open
  // on X0, so the kind change is a step of the history).
  QElapsedTimer first;
  first.start();
  form.DevPg->setCurrentIndex(6);
  paint();
  const double firstOpen = Ms(first);

  const Figures open = Measure(
      repetitions,
      [&] {
        form.DevPg->setCurrentIndex(0);
        app.processEvents();
      },
      [&] {
        form.DevPg->setCurrentIndex(6);
        paint();
      });
  QScrollBar* bar = grid->verticalScrollBar();
  const Figures scroll = Measure(
      repetitions,
      [&] {
        if (bar->value() + 2 * bar->pageStep() > bar->maximum()) bar->setValue(0);
        app.processEvents();
      },
      [&] {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        paint();
      });

  std::printf("device comment window, D page of %d rows (all with comments), window 600 x 700, %d repetitions\n",
              grid->rowCount(), repetitions);
  std::printf("  D page first opened (filled, painted): %.3f ms   target <= 50 ms\n", firstOpen);
  std::printf("  D page opened (filled, painted): median %.3f ms, worst %.3f ms   target <= 50 ms\n", open.median,
              open.worst);
  std::printf("  one page scrolled (painted):     median %.3f ms, worst %.3f ms   target <= 50 ms\n", scroll.median,
              scroll.worst);
  std::printf("  opened and one page scrolled:    median %.3f ms                  target <= 50 ms\n",
              open.median + scroll.median);
  return 0;
}
