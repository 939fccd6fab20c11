// NewArvane's start-up, offscreen: from the making of the main window to its
// first activation (the splash window's half second excluded), on the
// program folder of the build, with the settings written to a scratch folder.
//
// usage: bench_startup [runs, default 5]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "apppaths.h"
#include "fontsetup.h"
#include "mainform.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir scratch;
  SetAppDir(QZ_BIN_DIR, "NewArvane");
  SetWritableDir(scratch.path().toStdString());

  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    auto* window = new TEBarMDIDemoMainForm();
    window->SetCommandLine(QString());
    QEventLoop loop;
    QObject::connect(window, &TEBarMDIDemoMainForm::FirstActivated, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    window->show();
    window->activateWindow();
    if (window->IsFirstActivation()) loop.exec();
    times.push_back(clock.nsecsElapsed() / 1e6);
    window->close();
    delete window;
  }
  std::sort(times.begin(), times.end());
  std::printf(
      "start to first activation: median %.1f ms, best %.1f ms, worst %.1f ms over %d runs (target <= 500 ms)\n",
      times[times.size() / 2], times.front(), times.back(), runs);
  return 0;
}
