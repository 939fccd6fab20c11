#include "printpreview.h"

#include <fcntl.h>
#include <unistd.h>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "atomicfile.h"
#include "cupspaper.h"
#include "cupsqueue.h"
#include "editorhost.h"
#include "formtexts.h"
#include "language.h"
#include "pdffile.h"
#include "printerwait.h"
#include "printsource.h"

namespace {

constexpr int PanelLeft = 10;
constexpr int PanelTop = 12;

// The page on the screen; a click zooms.
class TPreviewPage : public QWidget {
public:
  explicit TPreviewPage(TForm_PrintPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    preview_.DrawPage(painter, QRectF(rect()), preview_.PageIndex);
  }
  void mousePressEvent(QMouseEvent* event) override { preview_.TreeView1MouseDown(event->button()); }

private:
  TForm_PrintPreview& preview_;
};

// Why a queue does not take the pages, in the user's words.
std::string QueueFailureText(const QString& queue, const TCupsQueueAnswer& answer) {
  const std::string name = queue.toStdString();
  if (answer.MayPrint)
    return TranslateArgs("The printer %1 did not answer once it had the pages: they may still be printed.", {name});
  switch (answer.State) {
    case TCupsQueueState::Missing:
      return TranslateArgs("The printer %1 was not found: nothing was printed.", {name});
    case TCupsQueueState::Unreachable:
      return TranslateArgs("The printer %1 cannot be reached (no print service answers): nothing was printed.", {name});
    case TCupsQueueState::Refused:
      return TranslateArgs("The printer %1 did not take the pages (%2): nothing was printed.",
                           {name, answer.Reason.toStdString()});
    default:
      return TranslateArgs("The printer %1 is not accepting jobs: nothing was printed.", {name});
  }
}

// Why a print job could not be started or finished, in the user's words
// (with the reason the system gave, when there is one).
std::string PrintFailureText(QPrinter& printer, const std::string& reason = std::string()) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return reason.empty()
               ? TranslateArgs("The PDF file %1 could not be written.", {printer.outputFileName().toStdString()})
               : TranslateArgs("The PDF file %1 could not be written: %2.",
                               {printer.outputFileName().toStdString(), reason});
  if (!PrinterHasDestination(printer)) return NoDestinationText();
  return Translate("The printer could not be started.");
}

// A print on a queue given up in a wait for its print service (Cancel).
std::string CancelledText(const QString& queue) {
  return TranslateArgs("Printing cancelled: nothing was sent to the printer %1.", {queue.toStdString()});
}

// The PDF file while it is printed: a partial file beside the one asked
// for (its writer's lock held as long as this lives), known to the printer
// by its name.
class TPartialPdf {
public:
  TPartialPdf() = default;
  explicit TPartialPdf(TPartialFile file) : file_(std::move(file)) {}
  bool isEmpty() const { return file_.Empty(); }
  operator QString() const { return QString::fromStdString(file_.Name()); }

private:
  TPartialFile file_;
};

// A new partial file in the folder of `path` for the PDF file while it is
// printed (empty when none can be made there, and `why` says why). It is
// made as any new file is, with the permissions the user's umask leaves;
// partial files that killed prints or saves left in that folder go first.
TPartialPdf PartialFileName(const QString& path, std::string& why) {
  std::string error;
  TPartialFile file = TPartialFile::Create(QFileInfo(path).absoluteFilePath().toStdString(), 0666, &error);
  if (file.Empty()) why = error.substr(error.rfind(": ") == std::string::npos ? 0 : error.rfind(": ") + 2);
  return TPartialPdf(std::move(file));
}

// The completed file takes the place of `target` once it is on disk whole
// (a file that stood there keeps its permissions): "" then, else why not.
// Qt's PDF writer says nothing of a write that failed: the file itself is
// checked.
std::string PutInPlace(const QString& partial, const QString& target) {
  const std::string why = WhyPdfFileIsNotWhole(partial.toStdString());
  if (!why.empty()) return why;
  std::string error;
  if (!PutFileInPlace(partial.toStdString(), target.toStdString(), &error)) return error;
  return std::string();
}

// The job options of the pages printed on a queue, as Qt's CUPS print
// engine gives them with a job (paper, sides, orientation, the options
// chosen in the print dialog), with the values that have the scheduler
// print the document as it is: one copy, every page, in order, whatever
// the queue's own defaults.
QStringList QueueJobOptions(QPrinter& printer) {
  QStringList options{"media", printer.pageLayout().pageSize().key()};
  const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options << "sides"
              << "one-sided";
      break;
    case QPrinter::DuplexAuto:
      options << "sides" << (portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options << "sides"
              << "two-sided-long-edge";
      break;
    case QPrinter::DuplexShortSide:
      options << "sides"
              << "two-sided-short-edge";
      break;
  }
  if (!portrait)
    options << "landscape"
            << "";
  const QStringList chosen = CupsJobOptions(printer);
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) {
    const QString& name = chosen[i];
    if (name == "copies" || name == "Collate" || name == "page-ranges" || name == "page-set" || name == "outputorder")
      continue;
    options << name << chosen[i + 1];
  }
  options << "copies"
          << "1"
          << "page-set"
          << "all"
          << "outputorder"
          << "normal";
  return options;
}

}  // namespace

TForm_PrintPreview::TForm_PrintPreview(QWidget* parent, TPrintSource* source) : QDialog(parent), source_(source) {
  setObjectName("Form_PrintPreview");
  setWindowTitle("Print Preview");
  resize(700, 528);

  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  cxButton_FirstPage = button("cxButton_FirstPage", "First Page");
  cxButton_PreviousPage = button("cxButton_PreviousPage", "Previous Page");
  cxButton_NextPage = button("cxButton_NextPage", "Next Page");
  cxButton_LastPage = button("cxButton_LastPage", "Last Page");
  cxButton_Print = button("cxButton_Print", "Print");
  cxButton_Setup = button("cxButton_Setup", "Setup");
  cxButton_Close = button("cxButton_Close", "Close");

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto zoomItem = [this](const char* name, const char* text, int tag) {
    QAction* action = PopupMenu1->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, tag] { Fitto1Click(tag); });
  };
  zoomItem("Fitto1", "Whole page", ZoomWholePage);
  zoomItem("Pagewidth1", "Page width", ZoomPageWidth);
  PopupMenu1->addSeparator();
  zoomItem("N251", "25%", 25);
  zoomItem("N501", "50%", 50);
  zoomItem("N1001", "100%", 100);
  zoomItem("N2001", "200%", 200);
  zoomItem("N4001", "400%", 400);
  ToolButton3 = new QToolButton(this);
  ToolButton3->setObjectName("ToolButton3");
  ToolButton3->setText("Zoom");
  ToolButton3->setMenu(PopupMenu1);
  ToolButton3->setPopupMode(QToolButton::MenuButtonPopup);

  // The page settings: hidden, written by the page setup.
  auto* settings = new QWidget(this);
  settings->setObjectName("ToolBarSettings");
  auto edit = [settings](const char* name, const QString& text) {
    auto* e = new QLineEdit(text, settings);
    e->setObjectName(name);
    return e;
  };
  Edit_Left = edit("Edit_Left", "5");
  Edit_Top = edit("Edit_Top", "5");
  Edit_Right = edit("Edit_Right", "5");
  Edit_Bottom = edit("Edit_Bottom", "5");
  CheckBox_PageNo = new QCheckBox(" PageNo", settings);
  CheckBox_PageNo->setObjectName("CheckBox_PageNo");
  CheckBox_FitPage = new QCheckBox("FitPage", settings);
  CheckBox_FitPage->setObjectName("CheckBox_FitPage");
  Edit_Title = edit("Edit_Title", QString::fromStdString(Translate(PresetTitle)));
  Edit_Title->setEnabled(false);
  CheckBox_Title = new QCheckBox(" Title", settings);
  CheckBox_Title->setObjectName("CheckBox_Title");
  settings->hide();

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setBackgroundRole(QPalette::Dark);
  auto* sheet = new QWidget;
  sheet->setObjectName("ScrollBoxSheet");
  Panel_Back = new QFrame(sheet);
  Panel_Back->setObjectName("Panel_Back");
  Panel_Back->setAutoFillBackground(true);
  Panel_Back->setStyleSheet("background: black");
  Panel_Front = new QFrame(sheet);
  Panel_Front->setObjectName("Panel_Front");
  Panel_Front->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel_Front->setLineWidth(2);
  Panel_Front->setStyleSheet("QFrame#Panel_Front { background: rgb(255, 251, 240); border: 2px solid black; }");
  TreeView1 = new TPreviewPage(*this, Panel_Front);
  TreeView1->setObjectName("TreeView1");
  auto* pageLayout = new QVBoxLayout(Panel_Front);
  pageLayout->setContentsMargins(2, 2, 2, 2);
  pageLayout->addWidget(TreeView1);
  ScrollBox1->setWidget(sheet);
  auto* cancel = new QPushButton("cancel", sheet);
  cancel->setObjectName("cxButton_cancel");
  cancel->setGeometry(0, 0, 1, 1);
  cancel->lower();
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(StatusBar);
  StatusPanel0->setObjectName("StatusPanel0");
  StatusPanel0->setMinimumWidth(400);
  StatusPanel1 = new QLabel(StatusBar);
  StatusPanel1->setObjectName("StatusPanel1");
  StatusPanel1->setMinimumWidth(100);
  StatusBar->addWidget(StatusPanel0);
  StatusBar->addWidget(StatusPanel1);

  auto* top = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(cxButton_FirstPage), static_cast<QWidget*>(cxButton_PreviousPage),
                     static_cast<QWidget*>(cxButton_NextPage), static_cast<QWidget*>(cxButton_LastPage)})
    top->addWidget(w);
  top->addSpacing(12);
  top->addWidget(cxButton_Print);
  top->addWidget(cxButton_Setup);
  top->addWidget(cxButton_Close);
  top->addStretch();
  auto* second = new QHBoxLayout;
  second->addWidget(ToolButton3);
  second->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addLayout(second);
  layout->addWidget(settings);
  layout->addWidget(ScrollBox1, 1);
  layout->addWidget(StatusBar);

  auto action = [this](QAction*& a, const char* name, const char* text, const QKeySequence& key, const char* hint) {
    a = new QAction(text, this);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    addAction(a);
  };
  action(FirstCmd, "FirstCmd", "First", QKeySequence(Qt::ALT | Qt::Key_F), "Go to first page");
  action(PrevCmd, "PrevCmd", "Previous", QKeySequence(Qt::ALT | Qt::Key_P), "Go to previous page");
  action(NextCmd, "NextCmd", "Next", QKeySequence(Qt::ALT | Qt::Key_N), "Go to next page");
  action(LastCmd, "LastCmd", "Last", QKeySequence(Qt::ALT | Qt::Key_L), "Go to last page");
  action(ZoomCmd, "ZoomCmd", "Zoom", QKeySequence(Qt::ALT | Qt::Key_Z), "Zoom In/Out");
  action(PrintCmd, "PrintCmd", "Print", QKeySequence(Qt::CTRL | Qt::Key_P), "Print the document");
  action(CloseCmd, "CloseCmd", "Close", QKeySequence(Qt::ALT | Qt::Key_C), "Close Print Preview");

  connect(cxButton_FirstPage, &QPushButton::clicked, this, &TForm_PrintPreview::FirstCmdExecute);
  connect(cxButton_PreviousPage, &QPushButton::clicked, this, &TForm_PrintPreview::PrevCmdExecute);
  connect(cxButton_NextPage, &QPushButton::clicked, this, &TForm_PrintPreview::NextCmdExecute);
  connect(cxButton_LastPage, &QPushButton::clicked, this, &TForm_PrintPreview::LastCmdExecute);
  connect(cxButton_Print, &QPushButton::clicked, this, &TForm_PrintPreview::ToolButtonPrintClick);
  connect(cxButton_Setup, &QPushButton::clicked, this, &TForm_PrintPreview::ToolButton_PrnSetClick);
  connect(cxButton_Close, &QPushButton::clicked, this, &QDialog::reject);
  connect(ToolButton3, &QToolButton::clicked, this, &TForm_PrintPreview::ToolButton3Click);
  connect(FirstCmd, &QAction::triggered, this, &TForm_PrintPreview::FirstCmdExecute);
  connect(PrevCmd, &QAction::triggered, this, &TForm_PrintPreview::PrevCmdExecute);
  connect(NextCmd, &QAction::triggered, this, &TForm_PrintPreview::NextCmdExecute);
  connect(LastCmd, &QAction::triggered, this, &TForm_PrintPreview::LastCmdExecute);
  // Alt+Z does what the zoom button does.
  connect(ZoomCmd, &QAction::triggered, this, &TForm_PrintPreview::ToolButton3Click);
  connect(PrintCmd, &QAction::triggered, this, &TForm_PrintPreview::ToolButton_PrnSetClick);
  connect(CloseCmd, &QAction::triggered, this, &QDialog::reject);
  connect(Edit_Left, &QLineEdit::textChanged, this, &TForm_PrintPreview::Edit_LeftChange);
  connect(Edit_Top, &QLineEdit::textChanged, this, &TForm_PrintPreview::Edit_TopChange);
  connect(Edit_Right, &QLineEdit::textChanged, this, &TForm_PrintPreview::Edit_RightChange);
  connect(Edit_Bottom, &QLineEdit::textChanged, this, &TForm_PrintPreview::Edit_BottomChange);
  connect(Edit_Title, &QLineEdit::textChanged, this, &TForm_PrintPreview::Edit_TitleChange);
  connect(CheckBox_Title, &QCheckBox::toggled, this, &TForm_PrintPreview::CheckBox_TitleClick);
  connect(CheckBox_PageNo, &QCheckBox::toggled, this, &TForm_PrintPreview::CheckBox_PageNoClick);
  connect(CheckBox_FitPage, &QCheckBox::toggled, this, &TForm_PrintPreview::CheckBox_PageNoClick);
}

TForm_PrintPreview::~TForm_PrintPreview() = default;

int TForm_PrintPreview::exec() {
  // The pages are laid out on the paper of the printer they go to: a
  // printer not chosen yet is the default one, asked for before they are.
  TakeTheDefaultPrinter(parentWidget(), true);
  return QDialog::exec();
}

void TForm_PrintPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) {
    if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
    FormActivate();
  }
}

void TForm_PrintPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (activated_) UpdateZoom();
}

void TForm_PrintPreview::ReadPrinterPage() {
  const QSize page = PrinterPageSize(CurrentPrinter());
  Layout.PrinterWidth = page.width();
  Layout.PrinterHeight = page.height();
}

void TForm_PrintPreview::FormActivate() {
  activated_ = true;
  const int ppi = logicalDpiY();
  Layout.MarginTop = MarginUnitsFromText(Edit_Top->text().toStdString(), ppi);
  Layout.MarginBottom = MarginUnitsFromText(Edit_Bottom->text().toStdString(), ppi);
  Layout.MarginLeft = MarginUnitsFromText(Edit_Left->text().toStdString(), ppi);
  Layout.MarginRight = MarginUnitsFromText(Edit_Right->text().toStdString(), ppi);
  PageIndex = 0;
  BuildPage(false);
  Zoom = ZoomPageWidth;
  UpdateZoom();
  PrintDialog1.FromPage = PrintDialog1.MinPage = 1;
  PrintDialog1.ToPage = PrintDialog1.MaxPage = Layout.PageCount;
  PrintDialog1.Copies = 1;
  PagePrinted = false;
}

void TForm_PrintPreview::BuildPage(bool print) {
  if (Layout.ContentWidth < 0) {
    int width = 1, height = 1;
    if (source_) {
      source_->MeasurePrintSize(width, height);
      source_->MeasurePageBreaks(Layout.Breaks, Layout.InnerBreaks);
    }
    Layout.ContentWidth = std::max(width, 1);
    Layout.ContentHeight = std::max(height, 1);
  }
  ReadPrinterPage();
  Layout.UpdateScale(CheckBox_FitPage->isChecked());
  Layout.UpdateGrid();
  PageIndex = std::clamp(PageIndex, 0, Layout.PageCount - 1);
  StatusPanel1->setText(
      QString::fromStdString(PageStatusText(EditorHost().Translate("Page"), PageIndex, Layout.PageCount)));
  if (print && printPainter_) {
    if (PagePrinted) CurrentPrinter().newPage();
    DrawPage(*printPainter_, QRectF(0, 0, Layout.PrinterWidth, Layout.PrinterHeight), PageIndex);
    PagePrinted = true;
  } else {
    TreeView1->update();
  }
}

QFont TForm_PrintPreview::OverlayFont() const {
  QFont font = QWidget::font();
  font.setPixelSize(13);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void TForm_PrintPreview::DrawPage(QPainter& painter, const QRectF& target, int page) {
  const int W = std::max(Layout.PageWidthUnits(false), 1);
  const int H = std::max(Layout.PageHeightUnits(false), 1);
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / W, target.height() / H);
  if (!printPainter_ || &painter != printPainter_) painter.fillRect(QRect(0, 0, W, H), Qt::white);

  if (source_) {
    int x = 0, y = 0, w = 1, h = 1;
    Layout.SourceRect(page, x, y, w, h);
    painter.save();
    painter.setClipRect(QRect(Layout.MarginLeft, Layout.MarginTop, w, h));
    painter.translate(Layout.MarginLeft - x, Layout.MarginTop - y);
    source_->DrawPrintArea(painter, QRect(x, y, w, h));
    painter.restore();
  }

  const QFont font = OverlayFont();
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(Qt::black);
  if (CheckBox_Title->isChecked() && !Edit_Title->text().isEmpty()) {
    const QString title = Edit_Title->text();
    int x = 0, y = 0;
    TitlePosition(W, Layout.MarginTop, metrics.horizontalAdvance(title), metrics.height(), x, y);
    painter.drawText(QPoint(x, y + metrics.ascent()), title);
  }
  if (CheckBox_PageNo->isChecked()) {
    const QString number = QString::number(page + 1);
    int x = 0, y = 0;
    PageNumberPosition(W, H, Layout.MarginRight, metrics.horizontalAdvance(number), metrics.height(), x, y);
    painter.drawText(QPoint(x, y + metrics.ascent()), number);
  }
  painter.restore();
}

void TForm_PrintPreview::UpdateZoom() {
  ReadPrinterPage();
  const TPanelSize size =
      ZoomPanelSize(Zoom, width(), height(), Layout.PrinterWidth, Layout.PrinterHeight, Layout.PageWidthUnits(false),
                    Layout.PageHeightUnits(false), PanelLeft, PanelTop);
  Panel_Front->setGeometry(PanelLeft, PanelTop, size.width, size.height);
  Panel_Back->setGeometry(PanelLeft + 3, PanelTop + 3, size.width, size.height);
  ScrollBox1->widget()->resize(PanelLeft + size.width + 8, PanelTop + size.height + 8);
  StatusPanel0->setText(QString::fromStdString(ZoomStatusText(Zoom)));
  TreeView1->update();
}

// ---------------------------------------------------------------- commands

void TForm_PrintPreview::FirstCmdExecute() {
  PageIndex = 0;
  BuildPage(false);
}

void TForm_PrintPreview::PrevCmdExecute() {
  PageIndex = std::max(PageIndex - 1, 0);
  BuildPage(false);
}

void TForm_PrintPreview::NextCmdExecute() {
  PageIndex = std::min(PageIndex + 1, Layout.PageCount - 1);
  BuildPage(false);
}

void TForm_PrintPreview::LastCmdExecute() {
  PageIndex = Layout.PageCount - 1;
  BuildPage(false);
}

void TForm_PrintPreview::Fitto1Click(int zoom) {
  Zoom = zoom;
  UpdateZoom();
}

void TForm_PrintPreview::ToolButton3Click() {
  Zoom = ZoomIn(Zoom);
  UpdateZoom();
}

void TForm_PrintPreview::TreeView1MouseDown(Qt::MouseButton button) {
  Zoom = button == Qt::LeftButton ? ZoomIn(Zoom) : ZoomOut(Zoom);
  UpdateZoom();
}

bool TForm_PrintPreview::ToolButtonPrintClick() {
  // A printer not chosen yet is the default one, unless the print service
  // did not answer for it when the preview opened: the pages shown were
  // laid out for no printer, and go to none.
  if (!PrinterHasDestination(CurrentPrinter())) {
    TakeTheDefaultPrinter(this, false);
    if (PrinterHasDestination(CurrentPrinter())) BuildPage(false);
  }
  // The pages chosen, each once, in the order asked for, then the copies:
  // the printer is sent exactly these (it chooses none itself).
  std::vector<std::pair<int, int>> spans;
  if (!PrintDialog1.PageNumbers)
    spans = {{1, Layout.PageCount}};
  else if (!PrintDialog1.PageList.empty())
    spans = PrintDialog1.PageList;
  else  // a range past the document's end prints its last page
    spans = {
        {std::clamp(PrintDialog1.FromPage, 1, Layout.PageCount), std::clamp(PrintDialog1.ToPage, 1, Layout.PageCount)}};
  const std::vector<int> order =
      PrintOrder(ChosenPages(spans, PrintDialog1.PageSet, PrintDialog1.Reverse, Layout.PageCount), PrintDialog1.Copies,
                 PrintDialog1.Collate);
  if (order.empty()) {
    EditorHost().ShowWarning(Translate("None of the pages chosen is in the document: nothing was printed."));
    return false;
  }
  QPrinter& printer = CurrentPrinter();
  // Copies are printed by repeating pages.
  printer.setCopyCount(1);
  QPainter painter;
  // Without a print queue Qt's printer is a PDF file nobody named: starting
  // it fails, and leaves it in use for good.
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  const QString target = pdf ? printer.outputFileName() : QString();
  const bool queue = !pdf && printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
  const QString queueName = queue ? printer.printerName() : QString();
  // A queue is asked first whether it takes the pages, and is handed them
  // once they are all drawn: each time on a thread of its own, so that a
  // scheduler slow to answer holds neither the windows nor the link, and
  // one that does not answer within a few seconds is taken as unreachable.
  if (queue) {
    const TPrintServiceAnswer<TCupsQueueAnswer> before = AskThePrintService<TCupsQueueAnswer>(
        this, TranslateArgs("Asking the printer %1 whether it takes the pages ...", {queueName.toStdString()}),
        [queueName](const TCupsBudget& budget) { return CupsQueueState(queueName, budget); });
    if (before.wait == TPrintServiceWait::Cancelled) {
      EditorHost().ShowMessage(CancelledText(queueName));
      return false;
    }
    const TCupsQueueAnswer state = before.answer.value_or(TCupsQueueAnswer{});
    if (state.State != TCupsQueueState::Accepting && state.State != TCupsQueueState::Paused) {
      EditorHost().ShowWarning(QueueFailureText(queueName, state));
      return false;
    }
  }
  // A PDF file is written under a name of its own beside the one asked for,
  // and takes that name only once every page is in it: a print cancelled or
  // failed leaves no half file where the whole was asked for, and a file
  // that stood there before stays as it was. The pages for a queue are
  // drawn into a file of their own, which the queue is handed whole; a
  // print cancelled gives it nothing.
  TPartialPdf partial;
  std::string why;  // the PDF file's own failure
  if (!target.isEmpty()) {
    partial = PartialFileName(target, why);
    if (!partial.isEmpty()) printer.setOutputFileName(partial);
  }
  QTemporaryFile queuePages(QDir::tempPath() + "/NewArvane-print-XXXXXX.pdf");
  if (queue) {
    if (!queuePages.open()) {
      EditorHost().ShowWarning(TranslateArgs("The pages for the printer %1 could not be written: %2.",
                                             {queueName.toStdString(), queuePages.errorString().toStdString()}));
      return false;
    }
    queuePages.close();
    // Qt's CUPS print engine writes into a file it is given and hands the
    // queue nothing; the printer keeps its queue and options.
    printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, queuePages.fileName());
  }
  // The printer keeps the name the user chose, whatever happens.
  const auto named = [&] {
    if (!partial.isEmpty() && printer.outputFileName() == partial) printer.setOutputFileName(target);
    if (queue) printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString());
  };
  if ((pdf && partial.isEmpty()) || !painter.begin(&printer)) {
    // A printer left in use would refuse every later setting.
    if (printer.printerState() == QPrinter::Active) printer.abort();
    named();
    if (!partial.isEmpty()) QFile::remove(partial);
    EditorHost().ShowWarning(PrintFailureText(printer, why));
    return false;
  }
  const int saved = PageIndex;
  PagePrinted = false;
  printPainter_ = &painter;
  int printed = 0;
  const bool whole = PrintPages(order, printed);
  printPainter_ = nullptr;
  if (!whole) printer.abort();
  const bool ended = painter.end();
  const QStringList jobOptions = queue ? QueueJobOptions(printer) : QStringList();
  named();
  // The queue is handed the pages, and says what it does with them. (The
  // hand-over opens the pages' file first thing: a hand-over that outlives
  // the wait for it still reads it once it is removed.)
  TCupsQueueAnswer taken;
  TPrintServiceWait handing = TPrintServiceWait::Answered;
  if (queue && whole && ended) {
    const TCupsJob job{queueName, queuePages.fileName(),
                       printer.docName().isEmpty() ? QStringLiteral("NewArvane") : printer.docName(), jobOptions};
    const TPrintServiceAnswer<TCupsQueueAnswer> handed = AskThePrintService<TCupsQueueAnswer>(
        this, TranslateArgs("Handing the pages to the printer %1 ...", {queueName.toStdString()}),
        [job](const TCupsBudget& budget) { return CupsHandOver(job, budget); });
    handing = handed.wait;
    taken = handed.answer.value_or(TCupsQueueAnswer{});
  }
  const bool handedOver = queue && whole && ended && handing == TPrintServiceWait::Answered &&
                          (taken.State == TCupsQueueState::Accepting || taken.State == TCupsQueueState::Paused ||
                           taken.State == TCupsQueueState::Held);
  bool ok = whole && ended && (!queue || handedOver);
  if (!partial.isEmpty()) {
    if (ok) why = PutInPlace(partial, target);
    ok = ok && why.empty();
    if (!ok) QFile::remove(partial);
  }
  PageIndex = saved;
  BuildPage(false);
  const std::string pages = std::to_string(order.size());
  if (!whole && queue)
    EditorHost().ShowMessage(
        TranslateArgs("Printing cancelled with %1 of %2 pages printed: nothing was sent to the printer %3.",
                      {std::to_string(printed), pages, queueName.toStdString()}));
  else if (!whole && pdf)
    EditorHost().ShowMessage(
        TranslateArgs("Printing cancelled with %1 of %2 pages printed: the PDF file %3 was not written.",
                      {std::to_string(printed), pages, target.toStdString()}));
  else if (queue && whole && ended && handing == TPrintServiceWait::Cancelled && !taken.MayPrint)
    EditorHost().ShowMessage(CancelledText(queueName));
  else if (queue && whole && ended && handing == TPrintServiceWait::NoAnswer)
    EditorHost().ShowWarning(TranslateArgs("The printer %1 did not answer in time: the pages may still be printed.",
                                           {queueName.toStdString()}));
  else if (queue && whole && ended && !handedOver)
    EditorHost().ShowWarning(QueueFailureText(queueName, taken));
  else if (whole && !ok)
    EditorHost().ShowWarning(PrintFailureText(printer, why));
  else if (ok && pdf)
    EditorHost().ShowMessage(TranslateArgs("Pages printed into the PDF file %2: %1.", {pages, target.toStdString()}));
  else if (ok && taken.State == TCupsQueueState::Paused)
    EditorHost().ShowMessage(TranslateArgs(
        "Pages sent to the printer %2: %1. The printer is paused: they wait in its queue until it is resumed.",
        {pages, queueName.toStdString()}));
  else if (ok && taken.State == TCupsQueueState::Held)
    EditorHost().ShowMessage(TranslateArgs(
        "Pages sent to the printer %2: %1. The printer holds them in its queue until they are released there.",
        {pages, queueName.toStdString()}));
  else if (ok && queue)
    EditorHost().ShowMessage(TranslateArgs("Pages sent to the printer %2: %1.", {pages, queueName.toStdString()}));
  return ok;
}

bool TForm_PrintPreview::PrintPages(const std::vector<int>& order, int& printed) {
  // One page at a time, each from the event loop of the progress window,
  // which says how far the print is and offers Cancel.
  const int total = int(order.size());
  QProgressDialog progress(this);
  progress.setObjectName("PrintProgress");
  progress.setWindowTitle(QString::fromStdString(Translate("Print")));
  progress.setCancelButtonText(QString::fromStdString(Translate("Cancel")));
  progress.setRange(0, total);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  progress.setMinimumWidth(320);
  printed = 0;
  bool cancelled = false;
  const auto say = [&] {
    progress.setLabelText(QString::fromStdString(TranslateArgs(
        "Printing page %1 of %2", {std::to_string(std::min(printed + 1, total)), std::to_string(total)})));
    progress.setValue(printed);
  };
  QTimer pager;
  pager.setInterval(0);
  bool paging = false;  // the window's setValue lets events through: no page inside another
  connect(&pager, &QTimer::timeout, &progress, [&] {
    if (cancelled || paging) return;
    const QScopedValueRollback<bool> busy(paging, true);
    if (printed < total) {
      PageIndex = order[size_t(printed)];
      BuildPage(true);
      ++printed;
    }
    if (printed >= total) {
      pager.stop();
      progress.setValue(printed);
      progress.accept();
      return;
    }
    say();
  });
  connect(&progress, &QProgressDialog::canceled, &progress, [&] {
    cancelled = true;
    pager.stop();
  });
  say();
  pager.start();
  progress.exec();
  pager.stop();
  return !cancelled && printed >= total;
}

void TForm_PrintPreview::CopySettingsInto(TForm_PrinterSetup& setup) const {
  setup.cxCheckBox_PageNo->setChecked(CheckBox_PageNo->isChecked());
  setup.cxCheckBox_Title->setChecked(CheckBox_Title->isChecked());
  setup.cxCheckBox_FitPage->setChecked(CheckBox_FitPage->isChecked());
  setup.cxTextEdit_Title->setText(Edit_Title->text());
  setup.cxTextEdit_Right->setText(Edit_Right->text());
  setup.cxTextEdit_Left->setText(Edit_Left->text());
  setup.cxTextEdit_Top->setText(Edit_Top->text());
  setup.cxTextEdit_Bottom->setText(Edit_Bottom->text());
  // The range in force, over the pages there are now.
  setup.PrintDialog1 = PrintDialog1;
  setup.PrintDialog1.MaxPage = Layout.PageCount;
}

// The setup's edits reach the preview as they are made; its Cancel (or
// Escape, or close box) takes them back, and with them the printer, the
// PDF file, the paper and every option its print dialog chose.
void TForm_PrintPreview::ToolButton_PrnSetClick() {
  const TPageSettings opened = PageSettings();
  TForm_PrinterSetup setup(this);
  CopySettingsInto(setup);
  setup.LiveUpdate = true;
  if (setup.exec() == QDialog::Accepted) {
    setup.ApplyToPrinter();
    TakePageSettings(setup.PageSettings());
  } else {
    // The setup has put its printer back.
    TakePageSettings(opened);
  }
}

TPageSettings TForm_PrintPreview::PageSettings() const {
  return {CheckBox_PageNo->isChecked(),
          CheckBox_Title->isChecked(),
          CheckBox_FitPage->isChecked(),
          Edit_Title->text(),
          Edit_Right->text(),
          Edit_Left->text(),
          Edit_Top->text(),
          Edit_Bottom->text(),
          PrintDialog1};
}

void TForm_PrintPreview::TakePageSettings(const TPageSettings& settings) {
  {
    const QSignalBlocker b1(CheckBox_PageNo), b2(CheckBox_Title), b3(CheckBox_FitPage), b4(Edit_Title), b5(Edit_Right),
        b6(Edit_Left), b7(Edit_Top), b8(Edit_Bottom);
    CheckBox_PageNo->setChecked(settings.PageNo);
    CheckBox_Title->setChecked(settings.Title);
    CheckBox_FitPage->setChecked(settings.FitPage);
    Edit_Title->setText(settings.TitleText);
    Edit_Right->setText(settings.Right);
    Edit_Left->setText(settings.Left);
    Edit_Top->setText(settings.Top);
    Edit_Bottom->setText(settings.Bottom);
    PrintDialog1 = settings.Range;
  }
  CheckBox_PageNoClick();
  CheckBox_TitleClick();
  Edit_RightChange();
  Edit_LeftChange();
  Edit_TopChange();
  Edit_BottomChange();
  UpdateZoom();
  BuildPage(false);
}

// ---------------------------------------------------------------- page settings

void TForm_PrintPreview::MarginChanged(QLineEdit* edit, TPageLayout::TMarginSide side) {
  double mm = 0;
  if (!ParseMillimetres(edit->text().toStdString(), mm)) return;
  ReadPrinterPage();
  if (!Layout.SetMargin(side, MarginUnitsTyped(mm, logicalDpiY()))) return;
  if (activated_) BuildPage(false);
}

void TForm_PrintPreview::Edit_LeftChange() { MarginChanged(Edit_Left, TPageLayout::Left); }
void TForm_PrintPreview::Edit_TopChange() { MarginChanged(Edit_Top, TPageLayout::Top); }
void TForm_PrintPreview::Edit_RightChange() { MarginChanged(Edit_Right, TPageLayout::Right); }
void TForm_PrintPreview::Edit_BottomChange() { MarginChanged(Edit_Bottom, TPageLayout::Bottom); }

void TForm_PrintPreview::Edit_TitleChange() {
  if (activated_) BuildPage(false);
}

void TForm_PrintPreview::CheckBox_TitleClick() {
  Edit_Title->setEnabled(CheckBox_Title->isChecked());
  if (activated_) BuildPage(false);
}

void TForm_PrintPreview::CheckBox_PageNoClick() {
  if (activated_) BuildPage(false);
}
