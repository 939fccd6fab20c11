#include "printersetup.h"

#include <cups/cups.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "cupsclient.h"
#include "cupspaper.h"
#include "cupsqueue.h"
#include "editorhost.h"
#include "formtexts.h"
#include "language.h"
#include "printerpaper.h"
#include "printerwait.h"
#include "printpreview.h"

namespace {

// The program's printer; reachable for the whole run, never destroyed after
// the application.
std::unique_ptr<QPrinter>& ProgramPrinter() {
  static auto* printer = new std::unique_ptr<QPrinter>;
  return *printer;
}

void SetUp(QPrinter& printer) {
  if (printer.resolution() != 600) printer.setResolution(600);
  if (!printer.fullPage()) printer.setFullPage(true);
}

// A printer with no destination, made without a question to the print
// service. Qt's printer asks for the default printer, else takes the first
// of the list, as it is made: it is made on a thread of its own whose CUPS
// client is pointed at a scheduler that is not there, where both questions
// fail at once, and a printer found all the same (one announced on the
// network) is not taken.
std::unique_ptr<QPrinter> NewPrinterWithoutDestination() {
  std::unique_ptr<QPrinter> printer;
  std::thread([&printer] {
    cupsSetServer("/dev/null/no-scheduler");
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }).join();
  if (printer->outputFormat() != QPrinter::PdfFormat) printer->setOutputFormat(QPrinter::PdfFormat);
  return printer;
}

// What the print service said of the default printer when it was last
// asked in this run.
std::optional<TCupsDefault>& DefaultAnswer() {
  static std::optional<TCupsDefault> answer;
  return answer;
}

}  // namespace

QPrinter& CurrentPrinter() {
  std::unique_ptr<QPrinter>& printer = ProgramPrinter();
  if (!printer) {
    printer = NewPrinterWithoutDestination();
    SetUp(*printer);
  }
  return *printer;
}

std::unique_ptr<QPrinter> SetCurrentPrinter(std::unique_ptr<QPrinter> printer) {
  CurrentPrinter();
  SetUp(*printer);
  std::swap(ProgramPrinter(), printer);
  return printer;
}

QSize PrinterPageSize(QPrinter& printer) {
  if (printer.resolution() != 600) printer.setResolution(600);
  if (!printer.fullPage()) printer.setFullPage(true);
  return printer.pageLayout().fullRectPixels(printer.resolution()).size();
}

bool PrinterHasDestination(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty();
}

void TakeTheDefaultPrinter(QWidget* parent, bool again) {
  if (PrinterHasDestination(CurrentPrinter())) return;
  const std::optional<TCupsDefault>& before = DefaultAnswer();
  if (before && (!again || before->State != TCupsDefault::NoAnswer)) return;
  // The default printer, and Qt's printer for it, made there: it asks the
  // print service again as it is made (its waits are libcups' own, which
  // the budget does not end: a print service that stops answering in
  // between is left to them, and the windows go on without it).
  struct TFound {
    TCupsDefault Default;
    std::unique_ptr<QPrinter> Printer;
  };
  TPrintServiceAnswer<TFound> found = AskThePrintService<TFound>(
      parent, Translate("Asking the print service for the default printer ..."), [](const TCupsBudget& budget) {
        TFound f;
        f.Default = CupsDefaultPrinter(budget);
        if (f.Default.State != TCupsDefault::Named || budget.Spent()) return f;
        const QPrinterInfo info = QPrinterInfo::printerInfo(f.Default.Name);
        if (info.isNull()) return f;
        f.Printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (f.Printer->outputFormat() != QPrinter::NativeFormat || f.Printer->printerName() != f.Default.Name)
          f.Printer.reset();
        return f;
      });
  if (found.wait != TPrintServiceWait::Answered || !found.answer) {
    DefaultAnswer() = TCupsDefault{TCupsDefault::NoAnswer, {}, 0};
    return;
  }
  DefaultAnswer() = found.answer->Default;
  if (found.answer->Printer) SetCurrentPrinter(std::move(found.answer->Printer));
}

std::string NoDestinationText() {
  const std::optional<TCupsDefault>& answer = DefaultAnswer();
  if (answer && answer->State == TCupsDefault::NoAnswer)
    return Translate(
        "The default printer could not be read (no print service answers): nothing was printed. Choose a printer "
        "with Setup > Printer.");
  if (answer && answer->Queues > 0)
    return Translate("No printer is chosen: nothing was printed. Choose one with Setup > Printer.");
  return Translate("No printer is installed. To print into a PDF file, choose it with Setup > Printer.");
}

namespace {

// Entry i of each name list belongs to entry i of its code list.
bool ListsPairUp(const TPrinterPaperState& state) {
  return state.PaperNames.size() == state.PaperCodes.size() && state.BinNames.size() == state.BinCodes.size();
}

constexpr char PrinterInitialErrorText[] = "Printer Initial Error!";

// A queue whose print service did not answer for its lists.
std::string UnansweredPaperText(const QString& queue) {
  return TranslateArgs(
      "The printer %1 did not answer (no print service answers): its paper sizes and sources cannot be listed, and "
      "stay as they are.",
      {queue.toStdString()});
}

// The title boxes' own texts, in English or in the user's language.
bool IsPresetTitle(const QString& text) {
  for (const char* preset : {TForm_PrinterSetup::PresetTitle, TForm_PrintPreview::PresetTitle})
    if (text == preset || text == QString::fromStdString(Translate(preset))) return true;
  return false;
}

// Qt's print dialog, with what its printer cannot tell it (that a PDF file
// is the destination, a list of pages, odd or even pages) put into its own
// controls once it is shown: it fills them from the printer as it is shown.
// Its Print is asked first whether it may take the printer chosen.
class TPrintDialog : public QPrintDialog {
public:
  using QPrintDialog::QPrintDialog;
  std::function<void()> shown;
  // False: Print does nothing (the dialog was closed there).
  std::function<bool()> mayPrint;

  void setVisible(bool visible) override {
    QPrintDialog::setVisible(visible);
    if (visible && shown) std::exchange(shown, nullptr)();
  }
  void accept() override {
    if (mayPrint && !mayPrint()) return;
    QPrintDialog::accept();
  }
};

// The job options with which the scheduler would choose or order pages
// again among those the preview sends.
bool IsPageChoosingOption(const QString& name) {
  return name == "page-ranges" || name == "page-set" || name == "outputorder";
}

// The range, copies and order in force into the dialog's printer.
void ShowRange(QPrinter& printer, const TPrintRange& range) {
  printer.setCopyCount(std::max(range.Copies, 1));
  printer.setCollateCopies(range.Collate);
  printer.setPageOrder(range.Reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
  const int from = std::max(range.FromPage, 1);
  if (range.PageNumbers) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(from, std::max(range.ToPage, from));
  } else {
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, std::max(range.MaxPage, 1));
  }
}

// A PDF file as the destination, a list of pages and odd or even pages in
// the dialog's controls (Qt's own names for them).
void ShowChoices(QPrintDialog& dialog, const TPrintRange& range, bool pdf, const QString& file) {
  if (pdf) {
    // The PDF file is the list's last entry.
    auto* printers = dialog.findChild<QComboBox*>("printers");
    if (printers && printers->count() > 0) {
      printers->setCurrentIndex(printers->count() - 1);
      if (auto* name = dialog.findChild<QLineEdit*>("filename")) name->setText(file);
    }
  }
  if (range.PageNumbers && !range.PageList.empty()) {
    auto* listed = dialog.findChild<QRadioButton*>("pagesRadioButton");
    auto* pages = dialog.findChild<QLineEdit*>("pagesLineEdit");
    if (listed && pages) {
      QPageRanges ranges;
      for (const auto& [first, last] : range.PageList) ranges.addRange(first, last);
      listed->setChecked(true);
      pages->setText(ranges.toString());
    }
  }
  // All, odd, even.
  auto* set = dialog.findChild<QComboBox*>("pageSetCombo");
  if (set && set->count() == 3) set->setCurrentIndex(static_cast<int>(range.PageSet));
}

// The range, copies and order chosen in the dialog.
TPrintRange TakeRange(QPrinter& chosen, TPrintRange range) {
  const QPageRanges pages = chosen.pageRanges();
  range.PageNumbers = chosen.printRange() == QPrinter::PageRange && !pages.isEmpty();
  range.PageList.clear();
  if (range.PageNumbers) {
    range.FromPage = pages.firstPage();
    range.ToPage = pages.lastPage();
    const QList<QPageRanges::Range> spans = pages.toRangeList();
    if (spans.size() > 1)
      for (const QPageRanges::Range& span : spans) range.PageList.emplace_back(span.from, span.to);
  } else {
    range.FromPage = 1;
    range.ToPage = range.MaxPage;
  }
  range.Copies = std::max(chosen.copyCount(), 1);
  range.Collate = chosen.collateCopies();
  range.Reverse = chosen.pageOrder() == QPrinter::LastPageFirst;
  // The dialog tells a queue the page set of the pages it is sent, and a
  // range that starts on an even page makes its odd pages the even ones of
  // the document: the page set is taken by the document's page numbers.
  range.PageSet = TPageSet::All;
  const QStringList options = CupsJobOptions(chosen);
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] != "page-set") continue;
    const bool swapped = chosen.printRange() == QPrinter::PageRange && chosen.fromPage() % 2 == 0;
    if (options[i + 1] == "odd") range.PageSet = swapped ? TPageSet::Even : TPageSet::Odd;
    if (options[i + 1] == "even") range.PageSet = swapped ? TPageSet::Odd : TPageSet::Even;
  }
  return range;
}

}  // namespace

TForm_PrinterSetup::TForm_PrinterSetup(TForm_PrintPreview* preview) : QDialog(preview), preview_(preview) {
  setObjectName("Form_PrinterSetup");
  setWindowTitle("PrinterSetup");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  cxGroupBox_PAPER = new QGroupBox("Paper", this);
  cxGroupBox_PAPER->setObjectName("cxGroupBox_PAPER");
  cxCheckBox_PageNo = new QCheckBox("Page Number", cxGroupBox_PAPER);
  cxCheckBox_PageNo->setObjectName("cxCheckBox_PageNo");
  cxCheckBox_FitPage = new QCheckBox("Fit Page", cxGroupBox_PAPER);
  cxCheckBox_FitPage->setObjectName("cxCheckBox_FitPage");
  cxCheckBox_Title = new QCheckBox("Title", cxGroupBox_PAPER);
  cxCheckBox_Title->setObjectName("cxCheckBox_Title");
  cxTextEdit_Title = new QLineEdit(QString::fromStdString(Translate(PresetTitle)), cxGroupBox_PAPER);
  cxTextEdit_Title->setObjectName("cxTextEdit_Title");
  cxTextEdit_Title->setEnabled(false);
  cxTextEdit_Title->installEventFilter(this);
  cxLabel2 = new QLabel("Size :", cxGroupBox_PAPER);
  cxLabel2->setObjectName("cxLabel2");
  cxComboBox_Size = new QComboBox(cxGroupBox_PAPER);
  cxComboBox_Size->setObjectName("cxComboBox_Size");
  // The printer's paper names, in Qt's own translation.
  SetObjectTag(cxComboBox_Size, -1);
  cxLabel3 = new QLabel("Source :", cxGroupBox_PAPER);
  cxLabel3->setObjectName("cxLabel3");
  cxComboBox_Source = new QComboBox(cxGroupBox_PAPER);
  cxComboBox_Source->setObjectName("cxComboBox_Source");
  auto* paper = new QGridLayout(cxGroupBox_PAPER);
  paper->addWidget(cxCheckBox_PageNo, 0, 0, 1, 2);
  paper->addWidget(cxCheckBox_FitPage, 1, 0, 1, 2);
  paper->addWidget(cxCheckBox_Title, 2, 0);
  paper->addWidget(cxTextEdit_Title, 2, 1);
  paper->addWidget(cxLabel2, 3, 0);
  paper->addWidget(cxComboBox_Size, 3, 1);
  paper->addWidget(cxLabel3, 4, 0);
  paper->addWidget(cxComboBox_Source, 4, 1);

  cxGroupBox_ORIENTATION = new QGroupBox("Orientation", this);
  cxGroupBox_ORIENTATION->setObjectName("cxGroupBox_ORIENTATION");
  cxRadioButton_L = new QRadioButton("Landscape", cxGroupBox_ORIENTATION);
  cxRadioButton_L->setObjectName("cxRadioButton_L");
  cxRadioButton_P = new QRadioButton("Portrait", cxGroupBox_ORIENTATION);
  cxRadioButton_P->setObjectName("cxRadioButton_P");
  cxRadioButton_P->setChecked(true);
  auto* orientation = new QVBoxLayout(cxGroupBox_ORIENTATION);
  orientation->addWidget(cxRadioButton_L);
  orientation->addWidget(cxRadioButton_P);

  cxGroupBox1 = new QGroupBox("Boundary (mm)", this);
  cxGroupBox1->setObjectName("cxGroupBox1");
  auto* bounds = new QGridLayout(cxGroupBox1);
  auto margin = [&](const char* labelName, const char* label, const char* name, int row, int column) {
    auto* l = new QLabel(label, cxGroupBox1);
    l->setObjectName(labelName);
    auto* e = new QLineEdit("5", cxGroupBox1);
    e->setObjectName(name);
    bounds->addWidget(l, row, column);
    bounds->addWidget(e, row, column + 1);
    return e;
  };
  cxTextEdit_Left = margin("cxLabel4", "Left:", "cxTextEdit_Left", 0, 0);
  cxTextEdit_Top = margin("cxLabel5", "Top:", "cxTextEdit_Top", 0, 2);
  cxTextEdit_Right = margin("cxLabel6", "Right:", "cxTextEdit_Right", 1, 0);
  cxTextEdit_Bottom = margin("cxLabel7", "Bottom:", "cxTextEdit_Bottom", 1, 2);

  cxButton_OK = new QPushButton("OK", this);
  cxButton_OK->setObjectName("cxButton_OK");
  cxButton_OK->setDefault(true);
  cxButton_Cancel = new QPushButton("Cancel", this);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  cxButton_Printer = new QPushButton("Printer", this);
  cxButton_Printer->setObjectName("cxButton_Printer");
  cxLabel1 = new QLabel(this);
  cxLabel1->setObjectName("cxLabel1");
  cxLabel1->hide();

  auto* layout = new QGridLayout(this);
  layout->addWidget(cxGroupBox_PAPER, 0, 0, 2, 1);
  layout->addWidget(cxGroupBox_ORIENTATION, 0, 1);
  layout->addWidget(cxGroupBox1, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cxButton_Printer);
  buttons->addStretch();
  buttons->addWidget(cxButton_OK);
  buttons->addWidget(cxButton_Cancel);
  layout->addLayout(buttons, 3, 0, 1, 2);
  resize(364, 298);

  FillPaperLists();

  connect(cxButton_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cxButton_Printer, &QPushButton::clicked, this, &TForm_PrinterSetup::cxButton_PrinterClick);
  connect(cxCheckBox_Title, &QCheckBox::toggled, this, [this](bool on) {
    cxTextEdit_Title->setEnabled(on);
    PushToPreview();
  });
  for (QCheckBox* box : {cxCheckBox_FitPage, cxCheckBox_PageNo})
    connect(box, &QCheckBox::toggled, this, &TForm_PrinterSetup::PushToPreview);
  for (QRadioButton* radio : {cxRadioButton_L, cxRadioButton_P})
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) PushToPreview();
    });
  for (QLineEdit* edit : {cxTextEdit_Left, cxTextEdit_Right, cxTextEdit_Top, cxTextEdit_Bottom, cxTextEdit_Title})
    connect(edit, &QLineEdit::textChanged, this, &TForm_PrinterSetup::PushToPreview);
}

TForm_PrinterSetup::~TForm_PrinterSetup() = default;

void TForm_PrinterSetup::FillPaperLists(bool takeOrientation) {
  cxComboBox_Size->clear();
  cxComboBox_Source->clear();
  const TPrinterPaperState state = PrinterPaper().Read();
  shown_ = state;
  if (!ListsPairUp(state)) {
    EditorHost().ShowMessage(PrinterInitialErrorText);
    ShowPageSize();
    return;
  }
  if (!state.Unanswered.isEmpty()) EditorHost().ShowWarning(UnansweredPaperText(state.Unanswered));
  for (qsizetype i = 0; i < state.PaperNames.size(); ++i)
    cxComboBox_Size->addItem(state.PaperNames[i], state.PaperCodes[i]);
  // A paper the list does not hold leaves no size selected.
  cxComboBox_Size->setCurrentIndex(cxComboBox_Size->findData(state.Current.Paper));
  if (state.BinNames.isEmpty()) {
    // A printer without sources of its own chooses itself: one entry, in the
    // language's words.
    SetObjectTag(cxComboBox_Source, 0);
    cxComboBox_Source->addItem("Automatic", QString());
    cxComboBox_Source->setCurrentIndex(0);
  } else {
    // The printer's own names, as its driver gives them.
    SetObjectTag(cxComboBox_Source, -1);
    for (qsizetype i = 0; i < state.BinNames.size(); ++i)
      cxComboBox_Source->addItem(state.BinNames[i], state.BinCodes[i]);
    // A default the list does not hold leaves no source selected.
    cxComboBox_Source->setCurrentIndex(cxComboBox_Source->findData(state.Current.Bin));
  }
  if (takeOrientation) (state.Current.Portrait ? cxRadioButton_P : cxRadioButton_L)->setChecked(true);
  ShowPageSize();
}

void TForm_PrinterSetup::ShowPageSize() {
  const QSize page = PrinterPageSize(CurrentPrinter());
  cxLabel1->setText(QString("%1,%2").arg(page.height()).arg(page.width()));
}

void TForm_PrinterSetup::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

// A click that gives the box the focus places the caret as the button
// goes down: the preset is selected when the button comes up, unless the
// click dragged a selection of its own.
bool TForm_PrinterSetup::eventFilter(QObject* watched, QEvent* event) {
  if (watched != cxTextEdit_Title) return QDialog::eventFilter(watched, event);
  const QString text = cxTextEdit_Title->text();
  const bool preset = IsPresetTitle(text);
  switch (event->type()) {
    case QEvent::FocusIn:
      selectTitleOnRelease_ = false;
      if (!preset) break;
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        selectTitleOnRelease_ = true;
      else
        cxTextEdit_Title->selectAll();
      break;
    case QEvent::MouseButtonRelease:
      if (selectTitleOnRelease_ && preset && !cxTextEdit_Title->hasSelectedText()) cxTextEdit_Title->selectAll();
      selectTitleOnRelease_ = false;
      break;
    case QEvent::FocusOut:
      selectTitleOnRelease_ = false;
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_PrinterSetup::done(int result) {
  LiveUpdate = false;
  // The printer this dialog found comes back as it was; OK keeps the one
  // chosen.
  if (before_ && result != QDialog::Accepted) SetCurrentPrinter(std::move(before_));
  before_.reset();
  QDialog::done(result);
}

void TForm_PrinterSetup::ApplyToPrinter() {
  TPrinterPaper& paper = PrinterPaper();
  // The printer's lists once more, unless they could not be had when the
  // dialog opened: then only what it showed (the printer's own) is written.
  const TPrinterPaperState state = shown_.Unanswered.isEmpty() ? paper.Read() : shown_;
  if (!ListsPairUp(state)) {
    EditorHost().ShowMessage(PrinterInitialErrorText);
    return;
  }
  if (!state.Unanswered.isEmpty() && shown_.Unanswered.isEmpty())
    EditorHost().ShowWarning(UnansweredPaperText(state.Unanswered));
  TPrinterPaperChoice choice;
  choice.Paper = cxComboBox_Size->currentData().toString();
  choice.Bin = cxComboBox_Source->currentData().toString();
  choice.Portrait = cxRadioButton_P->isChecked();
  // A code the printer no longer offers is not written.
  if (!state.PaperCodes.contains(choice.Paper)) choice.Paper.clear();
  if (!state.BinCodes.contains(choice.Bin)) choice.Bin.clear();
  paper.Apply(choice);
  ShowPageSize();
}

TPageSettings TForm_PrinterSetup::PageSettings() const {
  return {cxCheckBox_PageNo->isChecked(), cxCheckBox_Title->isChecked(), cxCheckBox_FitPage->isChecked(),
          cxTextEdit_Title->text(),       cxTextEdit_Right->text(),      cxTextEdit_Left->text(),
          cxTextEdit_Top->text(),         cxTextEdit_Bottom->text(),     PrintDialog1};
}

void TForm_PrinterSetup::PushToPreview() {
  if (!LiveUpdate || !preview_) return;
  TForm_PrintPreview& p = *preview_;
  p.CheckBox_PageNo->setChecked(cxCheckBox_PageNo->isChecked());
  p.CheckBox_Title->setChecked(cxCheckBox_Title->isChecked());
  p.CheckBox_FitPage->setChecked(cxCheckBox_FitPage->isChecked());
  p.Edit_Title->setText(cxTextEdit_Title->text());
  p.Edit_Right->setText(cxTextEdit_Right->text());
  p.Edit_Left->setText(cxTextEdit_Left->text());
  p.Edit_Top->setText(cxTextEdit_Top->text());
  p.Edit_Bottom->setText(cxTextEdit_Bottom->text());
  p.PrintDialog1.FromPage = PrintDialog1.FromPage;
  p.PrintDialog1.ToPage = PrintDialog1.ToPage;
  p.PrintDialog1.MinPage = PrintDialog1.MinPage;
  p.PrintDialog1.MaxPage = PrintDialog1.MaxPage;
  p.PrintDialog1.PageNumbers = PrintDialog1.PageNumbers;
  p.BuildPage(false);
  // The range chosen stays: a page setting that changes the page count
  // changes the last page there is, not the pages asked for.
  PrintDialog1.MaxPage = p.Layout.PageCount;
}

void TForm_PrinterSetup::cxButton_PrinterClick() {
  QPrinter& printer = CurrentPrinter();
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  const QString file = pdf ? printer.outputFileName() : QString();
  const QString queue = pdf ? QString() : printer.printerName();
  // Qt's print dialog asks the print service on the windows' thread, each
  // question waiting up to a minute for an answer: as it is made (the
  // printers, the default, the printer it shows and its PPD). It opens once
  // the print service has answered the same questions off the windows'
  // thread in time. It is given a printer of its own, made there (Qt's
  // printer asks as it is made; the dialog changes it as soon as it is
  // made, to the default queue, and with every queue picked in its list),
  // which its Print makes the program's printer. A print service that does
  // not answer in time is said, and the printer stays as it is.
  // (None made: the print service did not answer in time.)
  TPrintServiceAnswer<std::unique_ptr<QPrinter>> made = AskThePrintService<std::unique_ptr<QPrinter>>(
      this, Translate("Asking the print service for its printers ..."),
      [queue, pdf, file](const TCupsBudget& budget) -> std::unique_ptr<QPrinter> {
        if (CupsAskAsThePrintDialog(queue, budget) == TCupsDialogAnswer::NoAnswer || budget.Spent()) return nullptr;
        auto m = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (pdf) {
          m->setOutputFormat(QPrinter::PdfFormat);
          m->setOutputFileName(file);
        } else if (!queue.isEmpty()) {
          m->setPrinterName(queue);
        }
        return m;
      });
  if (made.wait == TPrintServiceWait::Cancelled) return;
  std::unique_ptr<QPrinter> chosen;
  if (made.wait == TPrintServiceWait::Answered && made.answer) chosen = std::move(*made.answer);
  if (!chosen) {
    EditorHost().ShowWarning(
        "The printers could not be listed (no print service answers): the printer chosen stays as it is.");
    return;
  }
  if (!pdf && !queue.isEmpty()) SetCupsJobOptions(*chosen, CupsJobOptions(printer));
  chosen->setPageLayout(printer.pageLayout());
  chosen->setDuplex(printer.duplex());
  chosen->setColorMode(printer.colorMode());
  ShowRange(*chosen, PrintDialog1);

  TPrintDialog dialog(chosen.get(), this);
  // A PDF file is offered beside the printers, as in every Qt program (the
  // only choice on a computer without a printer).
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintCollateCopies);
  dialog.setMinMax(1, std::max(PrintDialog1.MaxPage, 1));
  const TPrintRange range = PrintDialog1;
  dialog.shown = [&dialog, range, pdf, file] { ShowChoices(dialog, range, pdf, file); };
  // Print on a printer asks the print service for it again on the windows'
  // thread: it is asked off that thread first. One that does not answer in
  // time closes the dialog, and the printer stays as it is.
  QString unanswered;
  dialog.mayPrint = [&dialog, &unanswered] {
    auto* printers = dialog.findChild<QComboBox*>("printers");
    // The PDF file is the list's last entry.
    if (!printers || printers->currentIndex() == printers->count() - 1) return true;
    const QString picked = printers->currentText();
    const TPrintServiceAnswer<TCupsDialogAnswer> asked = AskThePrintService<TCupsDialogAnswer>(
        &dialog, TranslateArgs("Asking the print service for the printer %1 ...", {picked.toStdString()}),
        [picked](const TCupsBudget& budget) { return CupsAskAsThePrintDialog(picked, budget); });
    if (asked.wait == TPrintServiceWait::Cancelled) return false;
    if (asked.wait == TPrintServiceWait::Answered && asked.answer && *asked.answer != TCupsDialogAnswer::NoAnswer)
      return true;
    unanswered = picked;
    dialog.reject();
    return false;
  };
  if (dialog.exec() != QDialog::Accepted) {
    if (!unanswered.isEmpty())
      EditorHost().ShowWarning(TranslateArgs(
          "The printer %1 could not be chosen (no print service answers): the printer chosen stays as it is.",
          {unanswered.toStdString()}));
    return;
  }

  PrintDialog1 = TakeRange(*chosen, PrintDialog1);
  const QString printerBefore = printer.printerName();
  const QPrinter::OutputFormat formatBefore = printer.outputFormat();
  // The orientation is the one this dialog shows, applied with its OK.
  const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
  if (chosen->outputFormat() == QPrinter::NativeFormat) {
    QStringList options;
    const QStringList all = CupsJobOptions(*chosen);
    for (qsizetype i = 0; i + 1 < all.size(); i += 2)
      if (!IsPageChoosingOption(all[i])) options << all[i] << all[i + 1];
    SetCupsJobOptions(*chosen, options);
  }
  chosen->setPageOrientation(orientation);
  // The pages are chosen and repeated by the preview, never by the printer.
  chosen->setCopyCount(1);
  chosen->setPageOrder(QPrinter::FirstPageFirst);
  chosen->setPrintRange(QPrinter::AllPages);
  std::unique_ptr<QPrinter> replaced = SetCurrentPrinter(std::move(chosen));
  // The printer found when the dialog opened stays aside; one chosen here
  // before is dropped.
  if (!before_) before_ = std::move(replaced);
  // Another printer offers its own sizes and sources ("Automatic" in the
  // language's words); the orientation shown stays.
  QPrinter& now = CurrentPrinter();
  if (now.printerName() != printerBefore || now.outputFormat() != formatBefore) {
    FillPaperLists(false);
    if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  } else {
    ShowPageSize();
  }
}
