#include "printerpaper.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "cupspaper.h"
#include "printersetup.h"

namespace {

bool IsSystemPrinter(QPrinter& printer) {
  return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

// The paper sizes offered: the printer's own, or the standard list for a
// PDF file or without a printer.
QList<QPageSize> PaperSizes(QPrinter& printer) {
  QList<QPageSize> sizes;
  if (IsSystemPrinter(printer)) {
    const QPrinterInfo info(printer);
    if (!info.isNull()) sizes = info.supportedPageSizes();
  }
  if (sizes.isEmpty()) {
    for (int id = QPageSize::A4; id < QPageSize::LastPageSize; ++id)
      if (id != QPageSize::Custom) sizes << QPageSize(QPageSize::PageSizeId(id));
  }
  return sizes;
}

// The program's printer: sizes by their keys, sources of its CUPS queue.
class TQPrinterPaper : public TPrinterPaper {
public:
  TPrinterPaperState Read() override {
    QPrinter& printer = CurrentPrinter();
    TPrinterPaperState state;
    for (const QPageSize& size : PaperSizes(printer)) {
      state.PaperNames << size.name();
      state.PaperCodes << size.key();
    }
    const QPageLayout layout = printer.pageLayout();
    state.Current.Paper = layout.pageSize().key();
    state.Current.Portrait = layout.orientation() == QPageLayout::Portrait;
    if (IsSystemPrinter(printer)) {
      const TCupsSources sources = CupsPaperSources(printer.printerName());
      state.BinNames = sources.Names;
      state.BinCodes = sources.Codes;
      // A source chosen earlier in this run, else the queue's default.
      const QString chosen = CupsJobSource(printer);
      state.Current.Bin = sources.Codes.contains(chosen) ? chosen : sources.Default;
    }
    return state;
  }

  void Apply(const TPrinterPaperChoice& choice) override {
    QPrinter& printer = CurrentPrinter();
    if (!choice.Paper.isEmpty()) {
      for (const QPageSize& size : PaperSizes(printer))
        if (size.key() == choice.Paper) {
          printer.setPageSize(size);
          break;
        }
    }
    printer.setPageOrientation(choice.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (!IsSystemPrinter(printer)) return;
    if (!choice.Bin.isEmpty()) {
      SetCupsJobSource(printer, choice.Bin);
    } else if (const QString earlier = CupsJobSource(printer); !earlier.isEmpty()) {
      // A source chosen for another printer is not this one's.
      if (!CupsPaperSources(printer.printerName()).Codes.contains(earlier)) SetCupsJobSource(printer, {});
    }
  }
};

TPrinterPaper* installed = nullptr;

}  // namespace

TPrinterPaper& PrinterPaper() {
  static TQPrinterPaper program;
  return installed ? *installed : program;
}

void SetPrinterPaper(TPrinterPaper* paper) { installed = paper; }
