#include "printerpaper.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <map>

#include "cupsclient.h"
#include "cupspaper.h"
#include "language.h"
#include "printersetup.h"
#include "printerwait.h"

namespace {

bool IsSystemPrinter(QPrinter& printer) {
  return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

// The standard paper sizes: those of a PDF file, or of a queue that names
// none of its own.
QList<QPageSize> StandardSizes() {
  QList<QPageSize> sizes;
  for (int id = QPageSize::A4; id < QPageSize::LastPageSize; ++id)
    if (id != QPageSize::Custom) sizes << QPageSize(QPageSize::PageSizeId(id));
  return sizes;
}

// The program's printer: sizes by their keys, sources of its CUPS queue.
class TQPrinterPaper : public TPrinterPaper {
public:
  TPrinterPaperState Read() override {
    QPrinter& printer = CurrentPrinter();
    TPrinterPaperState state;
    const QPageLayout layout = printer.pageLayout();
    state.Current.Paper = layout.pageSize().key();
    state.Current.Portrait = layout.orientation() == QPageLayout::Portrait;
    if (!IsSystemPrinter(printer)) {
      for (const QPageSize& size : StandardSizes()) {
        state.PaperNames << size.name();
        state.PaperCodes << size.key();
      }
      return state;
    }
    const QString queue = printer.printerName();
    const TCupsPaper* paper = QueuePaper(queue);
    // A source chosen earlier in this run.
    const QString chosen = CupsJobSource(printer);
    if (!paper) {
      // The paper and source the printer has, alone: nothing else can be
      // offered, nothing else is written.
      state.Unanswered = queue;
      state.PaperNames << layout.pageSize().name();
      state.PaperCodes << state.Current.Paper;
      if (!chosen.isEmpty()) {
        state.BinNames << chosen;
        state.BinCodes << chosen;
        state.Current.Bin = chosen;
      }
      return state;
    }
    for (const QPageSize& size : SizesOf(*paper)) {
      state.PaperNames << size.name();
      state.PaperCodes << size.key();
    }
    const TCupsSources& sources = paper->Sources;
    state.BinNames = sources.Names;
    state.BinCodes = sources.Codes;
    // The source chosen earlier, else the queue's default.
    state.Current.Bin = sources.Codes.contains(chosen) ? chosen : sources.Default;
    return state;
  }

  void Apply(const TPrinterPaperChoice& choice) override {
    QPrinter& printer = CurrentPrinter();
    const bool system = IsSystemPrinter(printer);
    // What the queue offered when it was last asked (Read comes first).
    const auto known = system ? papers_.find(printer.printerName()) : papers_.end();
    if (!choice.Paper.isEmpty()) {
      const QList<QPageSize> sizes = !system                  ? StandardSizes()
                                     : known != papers_.end() ? SizesOf(known->second)
                                                              : QList<QPageSize>();
      for (const QPageSize& size : sizes)
        if (size.key() == choice.Paper) {
          printer.setPageSize(size);
          break;
        }
    }
    printer.setPageOrientation(choice.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (!system) return;
    if (!choice.Bin.isEmpty()) {
      SetCupsJobSource(printer, choice.Bin);
    } else if (const QString earlier = CupsJobSource(printer); !earlier.isEmpty() && known != papers_.end()) {
      // A source chosen for another printer is not this one's.
      if (!known->second.Sources.Codes.contains(earlier)) SetCupsJobSource(printer, {});
    }
  }

private:
  static QList<QPageSize> SizesOf(const TCupsPaper& paper) {
    return paper.Sizes.isEmpty() ? StandardSizes() : paper.Sizes;
  }

  // The paper of a queue, asked of the print service now; the answer it
  // gave last in this run when it does not answer; null when it never did.
  const TCupsPaper* QueuePaper(const QString& queue) {
    const TPrintServiceAnswer<TCupsPaper> asked = AskThePrintService<TCupsPaper>(
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow(),
        TranslateArgs("Reading the paper sizes and sources of the printer %1 ...", {queue.toStdString()}),
        [queue](const TCupsBudget& budget) { return CupsQueuePaper(queue, budget); });
    if (asked.wait == TPrintServiceWait::Answered && asked.answer && asked.answer->Answered)
      papers_[queue] = *asked.answer;
    const auto known = papers_.find(queue);
    return known == papers_.end() ? nullptr : &known->second;
  }

  std::map<QString, TCupsPaper> papers_;
};

TPrinterPaper* installed = nullptr;

}  // namespace

TPrinterPaper& PrinterPaper() {
  static TQPrinterPaper program;
  return installed ? *installed : program;
}

void SetPrinterPaper(TPrinterPaper* paper) { installed = paper; }
