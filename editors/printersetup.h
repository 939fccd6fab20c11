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
#include <memory>
#include <utility>
#include <vector>

#include "pagelayout.h"
#include "printerpaper.h"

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
// whole sheet. It is made with no destination (a PDF writer with no file)
// and without asking the print service anything; the default printer is
// taken by TakeTheDefaultPrinter(). Tests point it at a PDF file or a queue.
// The print dialog of the page setup replaces it by the printer it chose:
// a reference to it is not held across a page setup.
QPrinter& CurrentPrinter();
// `printer` becomes the program's printer (set to 600 dots per inch, the
// whole sheet); the one it replaces is handed back.
std::unique_ptr<QPrinter> SetCurrentPrinter(std::unique_ptr<QPrinter> printer);
// The printer's page in its own pixels (the current paper and orientation).
QSize PrinterPageSize(QPrinter& printer);
// Whether the printer prints somewhere: on a queue, or into a named PDF
// file.
bool PrinterHasDestination(QPrinter& printer);

// The program's printer, while it has no destination, becomes the default
// printer (the user's, else the print service's): asked off the windows'
// thread, with a window that says so and offers Cancel. Asked once in a run
// (`again`: once more when the print service did not answer before). A
// default printer that cannot be read, or none, leaves the printer as it
// is: never the first printer of the list.
void TakeTheDefaultPrinter(QWidget* parent, bool again);
// Why a print on a printer without a destination printed nothing, in the
// user's words, from what the print service said of the default printer.
std::string NoDestinationText();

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
  // opens showing the printer, PDF file and range in force; its Print makes
  // the printer it chose the program's printer, its Cancel changes nothing.
  // The printer this dialog found stays aside until it closes: its Cancel
  // (or Escape, or the close box) puts it back as it was, whatever the print
  // service does meanwhile. The print dialog opens once the print service
  // has answered what it asks as it opens (off the windows' thread, with a
  // window that says so and offers Cancel); one that does not answer in
  // time is said, and the printer stays as it is.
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
  // The lists shown, as the printer gave them.
  TPrinterPaperState shown_;
  // The program's printer as this dialog found it, once its print dialog
  // chose another.
  std::unique_ptr<QPrinter> before_;
};
