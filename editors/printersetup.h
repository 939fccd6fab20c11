#pragma once
// The printer pages are printed on, and the page-setup dialog of the print
// preview: page number, title, fit page and margins (pushed into the preview
// while the dialog is open), paper size, source and orientation (applied to
// the printer on OK), and the print range, copies and collation of the
// print dialog.
#include <QDialog>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "pagelayout.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class TForm_PrintPreview;

// The print range, copies and collation a print job uses (1-based pages).
// The pages are chosen and ordered here, never by the printer.
struct TPrintRange {
  int FromPage = 1;
  int ToPage = 1;
  int MinPage = 1;
  int MaxPage = 1;
  bool PageNumbers = false;  // from..to (or the list); otherwise every page min..max
  // The pages listed ("2,4", "1-3,7"), as first and last page of each span;
  // empty when the range is from..to.
  std::vector<std::pair<int, int>> PageList;
  TPageSet PageSet = TPageSet::All;
  bool Reverse = false;  // last page first
  int Copies = 1;
  bool Collate = false;
};

// The page settings the page setup edits in the preview.
struct TPageSettings {
  bool PageNo = false;
  bool Title = false;
  bool FitPage = false;
  QString TitleText, Right, Left, Top, Bottom;
  TPrintRange Range;
};

// The printer of the program: 600 dots per inch, its printable area the
// whole sheet. Tests point it at a PDF file.
QPrinter& CurrentPrinter();
// The printer's page in its own pixels (the current paper and orientation).
QSize PrinterPageSize(QPrinter& printer);

// Where a printer prints (a queue, a PDF file), with its paper, sides,
// colours and job options (the source among them): taken when the page
// setup opens, and given back by its Cancel.
struct TPrinterChoices {
  int Format = 0;  // QPrinter::OutputFormat
  QString File, Queue;
  QPageLayout Layout;
  int Duplex = 0;     // QPrinter::DuplexMode
  int ColorMode = 0;  // QPrinter::ColorMode
  QStringList Options;
};
TPrinterChoices PrinterChoices(QPrinter& printer);
void RestorePrinterChoices(QPrinter& printer, const TPrinterChoices& choices);

class TForm_PrinterSetup : public QDialog {
  Q_OBJECT
public:
  explicit TForm_PrinterSetup(TForm_PrintPreview* preview);
  ~TForm_PrinterSetup() override;

  // The title box's own text until the preview hands it its title (in the
  // user's language).
  static constexpr const char* PresetTitle = "Key in title here";

  QGroupBox* cxGroupBox_PAPER = nullptr;
  QCheckBox* cxCheckBox_PageNo = nullptr;
  QCheckBox* cxCheckBox_FitPage = nullptr;
  QCheckBox* cxCheckBox_Title = nullptr;
  QLineEdit* cxTextEdit_Title = nullptr;
  QLabel* cxLabel2 = nullptr;
  QComboBox* cxComboBox_Size = nullptr;
  QLabel* cxLabel3 = nullptr;
  QComboBox* cxComboBox_Source = nullptr;
  QGroupBox* cxGroupBox_ORIENTATION = nullptr;
  QRadioButton* cxRadioButton_L = nullptr;
  QRadioButton* cxRadioButton_P = nullptr;
  QGroupBox* cxGroupBox1 = nullptr;
  QLineEdit* cxTextEdit_Left = nullptr;
  QLineEdit* cxTextEdit_Top = nullptr;
  QLineEdit* cxTextEdit_Right = nullptr;
  QLineEdit* cxTextEdit_Bottom = nullptr;
  QPushButton* cxButton_OK = nullptr;
  QPushButton* cxButton_Cancel = nullptr;
  QPushButton* cxButton_Printer = nullptr;
  QLabel* cxLabel1 = nullptr;
  TPrintRange PrintDialog1;

  // Changes reach the preview while set.
  bool LiveUpdate = false;
  // The page settings as the dialog shows them.
  TPageSettings PageSettings() const;

  // Paper size, source and orientation into the printer (after OK); with no
  // paper or source selected the printer keeps its own. A printer whose
  // lists do not pair up is left unchanged, with a message.
  void ApplyToPrinter();
  // The page settings into the preview, which builds its page again.
  void PushToPreview();
  // The print dialog (range, copies, collation; the printer itself). It
  // opens showing the printer, PDF file and range in force; its Print hands
  // the choice over, its Cancel changes nothing.
  void cxButton_PrinterClick();

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  // The title box selects a preset title whole when it takes the focus, so
  // that typing replaces it.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The printer's sizes and sources, its current ones selected, and its
  // orientation unless the one shown is kept; a printer whose names and codes
  // do not pair up leaves both lists empty, with a message.
  void FillPaperLists(bool takeOrientation = true);
  void ShowPageSize();

  TForm_PrintPreview* preview_;
  bool selectTitleOnRelease_ = false;
};
