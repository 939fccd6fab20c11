#pragma once
// The paper of the printer pages are printed on, as the page-setup dialog
// sees it: the printer's paper sizes and paper sources (bins) as lists of
// names and codes, entry i of a name list belonging to entry i of its code
// list, the printer's current paper, source and orientation, and the writing
// of a choice into the printer.
//
// The program's printer (CurrentPrinter()) stands behind it unless a test
// installs its own with SetPrinterPaper(); a CUPS queue's lists are asked of
// the print service off the windows' thread, with a window that says so.
// Main thread only.
#include <QString>
#include <QStringList>

// A paper, source and orientation of the printer. An empty code chooses
// nothing: the printer keeps what it has.
struct TPrinterPaperChoice {
  QString Paper;
  QString Bin;
  bool Portrait = true;
};

// What the printer offers and what it uses now.
struct TPrinterPaperState {
  QStringList PaperNames, PaperCodes;
  QStringList BinNames, BinCodes;
  TPrinterPaperChoice Current;
  // The printer's print service did not answer (nor ever did for it in this
  // run): the lists hold only its current paper and source, and Unanswered
  // names the printer.
  QString Unanswered;
};

class TPrinterPaper {
public:
  virtual ~TPrinterPaper() = default;
  // Asks the printer for its lists and its current settings.
  virtual TPrinterPaperState Read() = 0;
  // Writes paper, source and orientation into the printer; the next job
  // prints with them.
  virtual void Apply(const TPrinterPaperChoice& choice) = 0;
};

// The installed printer paper, else the one of the program's printer.
TPrinterPaper& PrinterPaper();
// Installs `paper` (null: the program's printer again).
void SetPrinterPaper(TPrinterPaper* paper);
