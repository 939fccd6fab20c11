#include "printersetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editorhost.h"
#include "formtexts.h"
#include "language.h"
#include "printpreview.h"

QPrinter& CurrentPrinter() {
  // Reachable for the whole run; never destroyed after the application.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    p->setResolution(600);
    p->setFullPage(true);
    return p;
  }();
  return *printer;
}

QSize PrinterPageSize(QPrinter& printer) {
  if (printer.resolution() != 600) printer.setResolution(600);
  if (!printer.fullPage()) printer.setFullPage(true);
  return printer.pageLayout().fullRectPixels(printer.resolution()).size();
}

namespace {

// The paper sizes offered: the printer's own, or the standard list for a
// PDF file or without a printer.
QList<QPageSize> PaperSizes(QPrinter& printer) {
  QList<QPageSize> sizes;
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    const QPrinterInfo info(printer);
    if (!info.isNull()) sizes = info.supportedPageSizes();
  }
  if (sizes.isEmpty()) {
    for (int id = QPageSize::A4; id < QPageSize::LastPageSize; ++id)
      if (id != QPageSize::Custom) sizes << QPageSize(QPageSize::PageSizeId(id));
  }
  return sizes;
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
  cxTextEdit_Title = new QLineEdit("Key in title here", cxGroupBox_PAPER);
  cxTextEdit_Title->setObjectName("cxTextEdit_Title");
  cxTextEdit_Title->setEnabled(false);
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

void TForm_PrinterSetup::FillPaperLists() {
  QPrinter& printer = CurrentPrinter();
  const QPageSize current = printer.pageLayout().pageSize();
  for (const QPageSize& size : PaperSizes(printer)) cxComboBox_Size->addItem(size.name(), int(size.id()));
  // A paper the list does not hold leaves no size selected.
  cxComboBox_Size->setCurrentIndex(cxComboBox_Size->findData(int(current.id())));
  // The paper source is the printer's choice: one entry.
  cxComboBox_Source->addItem("Automatic");
  cxComboBox_Source->setCurrentIndex(0);
  const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
  (portrait ? cxRadioButton_P : cxRadioButton_L)->setChecked(true);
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

void TForm_PrinterSetup::done(int result) {
  LiveUpdate = false;
  QDialog::done(result);
}

void TForm_PrinterSetup::ApplyToPrinter() {
  QPrinter& printer = CurrentPrinter();
  const QVariant id = cxComboBox_Size->currentData();
  if (id.isValid()) printer.setPageSize(QPageSize(QPageSize::PageSizeId(id.toInt())));
  printer.setPageOrientation(cxRadioButton_P->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
  ShowPageSize();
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
  PrintDialog1.ToPage = PrintDialog1.MaxPage = p.Layout.PageCount;
}

void TForm_PrinterSetup::cxButton_PrinterClick() {
  QPrinter& printer = CurrentPrinter();
  QPrintDialog dialog(&printer, this);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies);
  dialog.setMinMax(1, std::max(PrintDialog1.MaxPage, 1));
  printer.setFromTo(1, std::max(PrintDialog1.ToPage, 1));
  printer.setCopyCount(PrintDialog1.Copies);
  printer.setCollateCopies(PrintDialog1.Collate);
  if (dialog.exec() == QDialog::Accepted) {
    PrintDialog1.PageNumbers = printer.printRange() == QPrinter::PageRange;
    PrintDialog1.FromPage = printer.fromPage() > 0 ? printer.fromPage() : 1;
    PrintDialog1.ToPage = printer.toPage() > 0 ? printer.toPage() : PrintDialog1.MaxPage;
    PrintDialog1.Copies = std::max(printer.copyCount(), 1);
    PrintDialog1.Collate = printer.collateCopies();
  }
  // The pages are repeated by the preview, never by the printer.
  printer.setCopyCount(1);
  printer.setFromTo(0, 0);
  ShowPageSize();
}
