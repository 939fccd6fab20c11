// Opening a long IL program: a 40,000-line text set into a new IL window and
// its first screen painted (offscreen, 900 x 700), and a line typed near the
// end with the repaint that follows; each with its target.
//
// usage: bench_il_editor [repetitions, default 5]
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apppaths.h"
#include "editorhost.h"
#include "fontsetup.h"
#include "syneditorform.h"

namespace {

std::string Program(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const std::string n = std::to_string(i % 1000);
    switch (i % 8) {
      case 0:
        text += "LD X" + std::to_string(i % 64);
        break;
      case 1:
        text += "AND M" + n + " /* interlock */";
        break;
      case 2:
        text += "OUT Y" + std::to_string(i % 64);
        break;
      case 3:
        text += "MOV K" + n + " D" + n;
        break;
      case 4:
        text += "DRV X" + n + " FX500";
        break;
      case 5:
        text += "/* a comment over";
        break;
      case 6:
        text += "   two lines */ LDP X1";
        break;
      default:
        text += "CJ P" + std::to_string(i % 256);
        break;
    }
    text += "\r\n";
  }
  return text;
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  SetAppDir(QZ_SOURCE_DIR "/data");
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // The neutral editor host: no main window.
  SetEditorHost(nullptr);
  const std::string text = Program(40000);

  double best = 1e9, bestEdit = 1e9;
  for (int r = 0; r < repetitions; ++r) {
    QElapsedTimer timer;
    timer.start();
    TSynEditorForm window;
    window.resize(900, 700);
    window.SetILText(text);
    window.show();
    window.repaint();
    best = std::min(best, Ms(timer));

    window.Editor->setCursorPosition(39990, 0);
    app.processEvents();
    timer.restart();
    window.Editor->insert("LD X7\r\n");
    window.repaint();
    bestEdit = std::min(bestEdit, Ms(timer));
  }
  std::printf("IL window, 40,000 lines: open and first paint %.1f ms (target <= 200 ms)\n", best);
  std::printf(
      "IL window, 40,000 lines: a line typed near the end and its paint %.1f ms (every line number rewritten would "
      "cost about 54 ms)\n",
      bestEdit);
  return 0;
}
