#include "mainparameter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "apppaths.h"
#include "codegenerator.h"
#include "commanddb.h"
#include "formtexts.h"
#include "language.h"
#include "parameterdb.h"
#include "paramviews.h"
#include "qbuffer.h"

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QLatin1String(text), parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

}  // namespace

TForm_MainParameter::TForm_MainParameter(TParameterDialogHost* host, QWidget* parent, const std::string& sysDir)
    : TForm_MainParameter(host, parent, sysDir, K7AParameterLayout()) {}

TForm_MainParameterK7B::TForm_MainParameterK7B(TParameterDialogHost* host, QWidget* parent, const std::string& sysDir)
    : TForm_MainParameter(host, parent, sysDir, K7BParameterLayout()) {}

TForm_MainParameterK7AC::TForm_MainParameterK7AC(TParameterDialogHost* host, QWidget* parent, const std::string& sysDir)
    : TForm_MainParameter(host, parent, sysDir, K7ACParameterLayout()) {}

TForm_MainParameter::TForm_MainParameter(TParameterDialogHost* host, QWidget* parent, const std::string& sysDir,
                                         const TParameterLayout& layout)
    : TForm_ParaWzdBase(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host),
      sysDir_(sysDir.empty() ? GetAppDir() + "/Sys" : sysDir),
      model_(layout),
      confirmed_(layout) {
  setObjectName(QString::fromStdString(layout.formName));
  setWindowTitle(QString::fromStdString(layout.formCaption));
  BuildWindow();

  loadErrors_ = ReadTable(true);
  if (host_)
    for (const std::string& e : loadErrors_) host_->ReportError(e);
  model_.SelectAxis(0);
  cxPageControl_Parameter->setCurrentIndex(PageUnits);
  model_.SetConstructionFinished();
  LoadParameterPage(PageUnits);
  saveUsrData();
  model_.ResetLimits();
  confirmed_.TakeValues(model_);
  comments_ = false;
  cxButton_GenCode->setEnabled(false);
  connect(cxPageControl_Parameter, &QTabWidget::currentChanged, this,
          &TForm_MainParameter::cxPageControl_ParameterChange);

  // The instruction help texts of the current language.
  if (const TLanguage* language = CurrentLanguage(); language && QSqlDatabase::contains(CommandDbConnection)) {
    const int i = language->IndexOfLanguage(language->currentLanguage);
    const std::string shortName = i >= 0 ? language->ShortNames()[static_cast<size_t>(i)] : std::string();
    // A file that cannot be read was reported by the main window's own load.
    LoadCommandDataBase(*language, CommandDataBaseFileName(shortName));
  }
}

TForm_MainParameter::~TForm_MainParameter() {
  // Requests built by the hidden "&Download" button and never sent.
  if (host_)
    for (TCodeFormat* code : codeRecords_) host_->CodeGenerator().ReleaseCodeFormat(code);
  // The pages go while the model they show is still there.
  delete cxPageControl_Parameter;
}

void TForm_MainParameter::BuildWindow() {
  const TMessageSink messages = [this](const std::vector<TParamMessage>& m) { ShowMessages(m); };
  cxPageControl_Parameter = new QTabWidget(this);
  cxPageControl_Parameter->setObjectName(QStringLiteral("cxPageControl_Parameter"));
  UnitsPage = new TUnitsPageView(model_, messages, cxPageControl_Parameter);
  SpeedPage = new TSpeedPageView(model_, messages, cxPageControl_Parameter);
  ZeroPage = new TZeroPageView(model_, messages, sysDir_, cxPageControl_Parameter);
  MotionPage = new TMotionPageView(model_, messages, cxPageControl_Parameter);
  OthersPage = new TOthersPageView(model_, messages, cxPageControl_Parameter);
  ShowAllPage = new TShowAllPageView(
      model_, [this](int row, int column, const std::string& previous) { CellEdited(row, column, previous); },
      cxPageControl_Parameter);
  cxPageControl_Parameter->addTab(UnitsPage, QStringLiteral("Units"));
  cxPageControl_Parameter->addTab(SpeedPage, QStringLiteral("Speed"));
  cxPageControl_Parameter->addTab(ZeroPage, QStringLiteral("MacZero"));
  cxPageControl_Parameter->addTab(MotionPage, QStringLiteral("Motion"));
  cxPageControl_Parameter->addTab(OthersPage, QStringLiteral("Others"));
  cxPageControl_Parameter->addTab(ShowAllPage, QStringLiteral("Show ALL"));

  cxButton_GenCode = Button(this, "cxButton_GenCode", "Generate Code");
  cxButton_GenCode->setMinimumSize(99, 22);
  cxLabel_GenCodeNote = new QLabel(this);
  cxLabel_GenCodeNote->setObjectName(QStringLiteral("cxLabel_GenCodeNote"));
  cxLabel_GenCodeNote->setWordWrap(true);
  cxLabel_GenCodeNote->hide();
  cxButton_Default = Button(this, "cxButton_Default", "Default");
  cxButton_OK = Button(this, "cxButton_OK", "OK");
  cxButton_OK->setDefault(true);
  cxButton_Cancel = Button(this, "cxButton_Cancel", "Cancel");
  cxButton_DL = Button(this, "cxButton_DL", "&Download");
  cxButton_UL = Button(this, "cxButton_UL", "&Upload");
  cxButton_DL->hide();
  cxButton_UL->hide();
  connect(cxButton_GenCode, &QPushButton::clicked, this, &TForm_MainParameter::cxButton_GenCodeClick);
  connect(cxButton_Default, &QPushButton::clicked, this, &TForm_MainParameter::cxButton_DefaultClick);
  connect(cxButton_OK, &QPushButton::clicked, this, &TForm_MainParameter::cxButton_OKClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_MainParameter::cxButton_CancelClick);
  connect(cxButton_DL, &QPushButton::clicked, this, [this] { cxButton_DLClick(cxButton_DL); });
  connect(cxButton_UL, &QPushButton::clicked, this, &TForm_MainParameter::cxButton_ULClick);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cxButton_GenCode);
  buttons->addWidget(cxButton_Default);
  buttons->addStretch(1);
  buttons->addWidget(cxButton_OK);
  buttons->addWidget(cxButton_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cxPageControl_Parameter, 1);
  layout->addWidget(cxLabel_GenCodeNote);
  layout->addLayout(buttons);
  FitSize();
}

void TForm_MainParameter::FitSize() {
  // The design size, or more where the texts need it.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const TParameterLayout& layout = model_.Layout();
  setFixedSize(sizeHint().expandedTo(QSize(layout.formWidth, layout.formHeight)));
}

std::vector<std::string> TForm_MainParameter::ReadTable(bool limits) {
  std::vector<std::string> errors;
  const auto& axes = model_.Layout().tableAxis;
  const int tableAxes = axes.empty() ? 0 : *std::max_element(axes.begin(), axes.end()) + 1;
  const TParameterTableRead table = ReadParameterTable(sysDir_ + "/" + ParameterTableFile, tableAxes);
  if (!table.error.empty()) errors.push_back(table.error);
  if (limits) model_.ReadLimits(table.records);
  model_.LoadParameterTable(table.records);
  const TExplanationRead explanations = ReadExplanationFile(sysDir_ + "/" + ExplanationFileName);
  if (!explanations.error.empty()) errors.push_back(explanations.error);
  model_.LoadExplanations(explanations.explanations);
  return errors;
}

void TForm_MainParameter::LoadParameterTable() {
  const std::vector<std::string> errors = ReadTable(false);
  std::vector<TParamMessage> messages;
  for (const std::string& e : errors) messages.push_back({Translate("Error"), e});
  ShowMessages(messages);
}

TParameterPageView* TForm_MainParameter::PageView(int page) const {
  switch (page) {
    case PageUnits:
      return UnitsPage;
    case PageSpeed:
      return SpeedPage;
    case PageMacZero:
      return ZeroPage;
    case PageMotion:
      return MotionPage;
    case PageOthers:
      return OthersPage;
    default:
      return nullptr;
  }
}

void TForm_MainParameter::LoadParameterPage(int page) {
  TParameterPageView* view = PageView(page);
  if (!view) return;
  model_.LoadParameterPage(page);
  view->PageLoaded();
}

void TForm_MainParameter::cxPageControl_ParameterChange(int page) {
  model_.ChangePage(page);
  if (TParameterPageView* view = PageView(page)) view->PageLoaded();
  UpdateGenCodeButton();
}

// The lines go into the IL window only: a ladder window in front (or any
// other) leaves the button disabled, and the note under the page says why.
void TForm_MainParameter::UpdateGenCodeButton() {
  const bool showAll = model_.CurrentPage() == PageShowAll;
  const bool il = host_ && host_->ActiveChildKind() == 1;
  cxButton_GenCode->setEnabled(showAll && il);
  cxLabel_GenCodeNote->setText(QString::fromStdString(
      Translate("Generate Code writes into the IL window: bring the IL window to the front to use it.")));
  cxLabel_GenCodeNote->setVisible(showAll && host_ && !il);
  // Elsewhere the button's tip says where it is offered (a note there would
  // take the room the page's own texts need).
  cxButton_GenCode->setToolTip(showAll
                                   ? QString()
                                   : QString::fromStdString(Translate(
                                         "Generate Code writes every parameter: it is offered on the Show ALL page.")));
}

void TForm_MainParameter::cxButton_GenCodeClick() {
  if (!host_ || host_->ActiveChildKind() != 1 || model_.CurrentPage() != PageShowAll) return;
  comments_ = true;
  std::vector<TParamMessage> messages;
  const std::optional<TGeneratedCode> code = model_.GenerateCode(comments_, messages);
  if (!code) {
    ShowMessages(messages);
    return;
  }
  host_->InsertILLines(code->top, code->tail);
}

void TForm_MainParameter::cxButton_DLClick(QObject*) {
  TCodeGenerator* gen = RequestBuilder(host_);
  if (!gen) return;
  // The next monitoring round reads D1000 alone.
  if (TQBuffer* buffer = host_ ? host_->MonitorBuffer() : nullptr) {
    std::vector<std::string>& devices = buffer->ExclusiveDevices;
    if (std::find(devices.begin(), devices.end(), "D1000") == devices.end()) devices.push_back("D1000");
  }
  // While the dialog is open its pages hold edits not yet confirmed; hidden,
  // the dialog holds the confirmed values.
  TWriteRequests writes = (isVisible() ? confirmed_ : model_).BuildWriteRequests(*gen);
  codeRecords_.insert(codeRecords_.end(), writes.requests.begin(), writes.requests.end());
  ShowMessages(writes.messages);
}

void TForm_MainParameter::cxButton_OKClick() {
  // Every value the dialog holds is checked as its page checks a typed one,
  // a value a change of units converted too: what QZ would refuse or stop
  // at with an error is said before the values are taken.
  if (const std::vector<TParamMessage> messages = model_.CheckAllValues(); !messages.empty()) {
    std::string text =
        Translate("Some values of the parameters are out of range, or make the controller stop a move with an error:");
    for (const TParamMessage& m : messages) text += "\n\n" + m.caption + ": " + m.text;
    text += "\n\n" + Translate("Keep these values? Cancel goes back to the parameters.");
    QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("ParameterChecks"));
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok) return;
  }
  model_.SaveParameterPage(model_.CurrentPage());
  saveUsrData();
  confirmed_.TakeValues(model_);
  accept();
}

void TForm_MainParameter::done(int result) {
  if (result != Accepted) {
    // The pages show the confirmed values again, from the first axis.
    model_.TakeValues(confirmed_);
    LoadParameterPage(model_.CurrentPage());
  }
  TForm_ParaWzdBase::done(result);
}

void TForm_MainParameter::cxButton_CancelClick() { reject(); }

void TForm_MainParameter::cxButton_DefaultClick() {
  LoadParameterTable();
  LoadParameterPage(model_.CurrentPage());
  model_.ResetLimits();
}

// A value read from the controller is confirmed as it comes.
void TForm_MainParameter::SetAxisCell(int node, int column, const std::string& text) {
  const bool value = model_.Layout().AxisOfValueColumn(column) >= 0;
  const std::string cell = value ? model_.UploadedAxisText(node, text) : text;
  model_.AxisTree().SetCell(node, column, cell);
  confirmed_.AxisTree().SetCell(node, column, cell);
}

void TForm_MainParameter::SetCommonCell(int node, int column, const std::string& text) {
  model_.CommonTree().SetCell(node, column, text);
  confirmed_.CommonTree().SetCell(node, column, text);
}

void TForm_MainParameter::CellEdited(int row, int column, const std::string& previous) {
  const std::vector<TParamMessage> messages = model_.ValidateAxisCell(column, row, previous);
  // Shown once the edit has ended.
  if (!messages.empty()) QTimer::singleShot(0, this, [this, messages] { ShowMessages(messages); });
}

void TForm_MainParameter::ShowMessages(const std::vector<TParamMessage>& messages) {
  QWidget* parent = isVisible() ? this : QApplication::activeWindow();
  for (const TParamMessage& m : messages)
    QMessageBox::warning(parent, QString::fromStdString(m.caption), QString::fromStdString(m.text));
}

void TForm_MainParameter::showEvent(QShowEvent* event) {
  if (TParameterPageView* view = PageView(model_.CurrentPage())) view->SelectButton(0)->setFocus();
  // The trees as the last "OK" left them; the page on screen keeps what it shows.
  if (model_.Layout().restoreSavedOnShow) loadUsrData();
  UpdateGenCodeButton();
  const TLanguage* language = CurrentLanguage();
  if (language) ApplyFormTexts(*language, this);
  // Every page, the one on screen and those behind their tabs: the words it
  // writes itself, over the language's captions of those labels (a unit
  // label's caption names one unit of several).
  for (int page = 0; page < PageCount; ++page)
    if (TParameterPageView* view = PageView(page)) view->Retranslate();
  if (language) FitSize();  // the language's texts and font
  TForm_ParaWzdBase::showEvent(event);
}
