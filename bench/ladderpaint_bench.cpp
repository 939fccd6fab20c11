// Paint times of the ladder window (offscreen, 1280 x 800) on a ladder of
// 5,000 networks of eight IL lines each: the first paint, a page scroll and a
// wheel step, each with its target.
//
// usage: bench_ladder_paint [repetitions of the scroll figures, default 50]
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchladder.h"
#include "editorhost.h"
#include "fontsetup.h"
#include "ladderform.h"
#include "ldforminfo.h"

namespace {

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so the variable has to be set
  // before that; a platform already chosen in the environment is kept.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  // atoi gives 0 for text that is not a number, and max lifts that to 1, so the means below never
  // divide by zero.
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

  TBenchHost host;
  SetEditorHost(&host);
  TLDFormInfo program;
  program.title = "O100";
  if (!program.ladder.FromILText(BenchLadderProgram(5000), true)) {
    std::fprintf(stderr, "the benchmark program does not convert\n");
    return 1;
  }
  host.program = &program;
  TForm_Ladder window;
  window.resize(1280, 800);
  window.show();
  // Handles the pending show events now, so that neither they nor the attaching of the program
  // count in the first paint.
  app.processEvents();
  program.AttachToForm(window);

  QElapsedTimer timer;
  timer.start();
  // repaint() paints before it returns, where update() would only queue the paint and leave it
  // outside the measured time.
  window.viewport()->repaint();
  const double first = Ms(timer);

  double page = 0, wheel = 0;
  QScrollBar* bar = window.verticalScrollBar();
  for (int i = 0; i < repetitions; ++i) {
    timer.restart();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    window.viewport()->repaint();
    page += Ms(timer);
  }
  for (int i = 0; i < repetitions; ++i) {
    // An angle delta of -120 is one wheel notch (15 degrees in eighths of a degree) downwards,
    // going on from where the page scrolls stopped.
    QWheelEvent step(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    timer.restart();
    QCoreApplication::sendEvent(window.viewport(), &step);
    window.viewport()->repaint();
    wheel += Ms(timer);
  }
  std::printf("ladder of %d networks, window %dx%d\n", program.ladder.NetworkCount(), window.viewport()->width(),
              window.viewport()->height());
  std::printf("first paint:  %7.2f ms   (target <= 100 ms)\n", first);
  std::printf("page scroll:  %7.2f ms   (target <= 16 ms, mean of %d)\n", page / repetitions, repetitions);
  std::printf("wheel step:   %7.2f ms   (target <= 16 ms, mean of %d)\n", wheel / repetitions, repetitions);
  if (const char* shot = std::getenv("QZ_BENCH_GRAB")) window.viewport()->grab().save(shot);
  // The host is a local of main, so its registration is cleared before it is destroyed.
  SetEditorHost(nullptr);
  return 0;
}
