// A print preview page of a long ladder: 5,000 networks in a ladder window,
// the preview opened on it (measuring the whole ladder once), then one page
// in the middle built and painted on the screen, and the same page drawn onto
// a 600-dpi PDF printer; each with its target.
//
// usage: bench_print_preview [repetitions, default 10]
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchladder.h"
#include "editorhost.h"
#include "fontsetup.h"
#include "ladderform.h"
#include "ldforminfo.h"
#include "printersetup.h"
#include "printpreview.h"
#include "printsource.h"

namespace {

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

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
  app.processEvents();
  program.AttachToForm(window);

  QTemporaryDir dir;
  QPrinter& printer = CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("bench.pdf"));

  TLadderPrintSource source(window);
  TForm_PrintPreview preview(nullptr, &source);
  QElapsedTimer timer;
  timer.start();
  preview.show();
  app.processEvents();
  const double open = Ms(timer);
  const int middle = preview.Layout.PageCount / 2;

  double screen = 1e9;
  for (int r = 0; r < repetitions; ++r) {
    preview.PageIndex = middle + (r % 2);
    timer.restart();
    preview.BuildPage(false);
    preview.TreeView1->repaint();
    screen = std::min(screen, Ms(timer));
  }
  double printed = 1e9;
  {
    QPainter painter(&printer);
    for (int r = 0; r < repetitions; ++r) {
      if (r) printer.newPage();
      timer.restart();
      preview.DrawPage(painter, QRectF(0, 0, preview.Layout.PrinterWidth, preview.Layout.PrinterHeight), middle);
      printed = std::min(printed, Ms(timer));
    }
  }
  std::printf("print preview, 5,000 networks (%d pages): opening, the whole ladder measured %.1f ms\n",
              preview.Layout.PageCount, open);
  std::printf("print preview, 5,000 networks: one page built and painted %.1f ms (target <= 100 ms)\n", screen);
  std::printf("print preview, 5,000 networks: one page drawn on the 600-dpi printer %.1f ms (target <= 100 ms)\n",
              printed);
  return 0;
}
