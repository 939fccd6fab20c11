#include "mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>

#include "apppaths.h"
#include "baricons.h"
#include "codegenerator.h"
#include "commanddb.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "errorlist.h"
#include "formtexts.h"
#include "qttranslation.h"
#include "jobdialogs.h"
#include "maindialogs.h"
#include "mainhosts.h"
#include "monitoredview.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "qzconst.h"
#include "splashform.h"
#include "syneditorform.h"

TEBarMDIDemoMainForm* EBarMDIDemoMainForm = nullptr;

TEBarMDIDemoMainForm::TEBarMDIDemoMainForm(QWidget* parent)
    : QMainWindow(parent),
      editorHost_(std::make_unique<TMainEditorHost>(*this)),
      projectHost_(std::make_unique<TMainProjectHost>(*this)),
      jobHost_(std::make_unique<TMainJobHost>(*this)) {
  EBarMDIDemoMainForm = this;
  setObjectName("EBarMDIDemoMainForm");
  KeepCaption(this);  // the project's name
  resize(1024, 768);
  TestCondition.SetOwner(this);
  AppDir = ::GetAppDir();
  ProjectDir = AppDir + "/Project";
  CommandLine = QCoreApplication::arguments().mid(1).join(' ').trimmed();

  // The language first: the window texts below are applied from it.
  StartLanguage();
  FormCreate();
  MonitorTableTitle = ::Translate("Monitor Table");
  SaveConfirmed = true;
  ReadStartupSettings();
  // The monitor thread works with the settings just read.
  JobDialogs = std::make_unique<TMainJobDialogs>(*this, jobHost_.get());
  MonitorThread = std::make_unique<TMonitorThread>(*jobHost_, *JobDialogs, *CommInfo, *QueManager, *CodeGenerator);
  JobDialogs->SetThread(MonitorThread.get());
  if (Form_Slash) Form_Slash->hide();
  ApplyFormTexts(*language_, this);
  language_->LoadCurrentLanguageFiles();
  if (Settings.LoadPreviousProject != 0) ComThreadTimer->start();
  RegisterDatabaseAlias();
  // The instruction help table, in the current language.
  if (QSqlDatabase::contains(CommandDbConnection)) {
    const std::string helpFile = language_->CommandDataBaseFile();
    if (!helpFile.empty()) {
      const TCommandDbResult r = LoadCommandDataBase(*language_, helpFile);
      if (!r.ok) ShowLanguageMessage(r.text.toStdString());
    }
  }
  CompileFailed = false;
  ProgressPos = ProgressMax = 0;
  Ready = true;
  Compiled = false;
  NewProject = false;
  CreateModelCodecs();
  UpdateStatusBar(4, false);
  constructing_ = false;
}

TEBarMDIDemoMainForm::~TEBarMDIDemoMainForm() {
  // The monitor thread ends first: its jobs use everything below.
  if (MonitorThread) MonitorThread->ClearAllJobs();
  MonitorThread.reset();
  MonitorBuffer.reset();
  monitoredViews_.clear();
  JobDialogs.reset();
  CloseProject();
  // Children still open (closed without a project) go before the objects
  // their windows point at.
  for (QMdiSubWindow* sub : MDIClient->subWindowList()) delete sub;
  QueManager.reset();
  DeviceInfo.reset();
  CodeGenerator.reset();
  CommInfo.reset();
  Models.Clear();
  ProjectInfo.reset();
  SetEditorHost(nullptr);
  SetCurrentLanguage(nullptr);
  CloseCommandDatabase();
  if (EBarMDIDemoMainForm == this) EBarMDIDemoMainForm = nullptr;
}

// The objects the window owns, its bars, docks, status bar and timers.
void TEBarMDIDemoMainForm::FormCreate() {
  setWindowTitle(AppCaption);
  QApplication::setWindowIcon(ApplicationIcon());
  ProjectInfo = std::make_unique<TProjectInfo>(projectHost_.get());
  CommInfo = std::make_unique<TCommInfo>();
  QueManager = std::make_unique<TQueManager>();
  CodeGenerator = std::make_unique<TCodeGenerator>();
  DeviceInfo = std::make_unique<TDeviceInfo>();
  SetEditorHost(editorHost_.get());

  MDIClient = new QMdiArea(this);
  MDIClient->setObjectName("MDIClient");
  MDIClient->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(MDIClient);
  connect(MDIClient, &QMdiArea::subWindowActivated, this, &TEBarMDIDemoMainForm::SubWindowActivated);
  // The IL editor shows the project's IL program.
  SetChildFactory(KindILEditor, [this]() -> QWidget* {
    auto* editor = new TSynEditorForm();
    editor->SetILText(ProjectInfo->ILText);
    return editor;
  });

  CreateBars();
  CreateDocks();
  CreateStatusBar();
  ConnectEditCommands();
  ConnectWindowCommands();
  ConnectSmallCommands();
  ConnectFontCommands();
  ConnectCompileCommands();
  ConnectCommCommands();
  ConnectToolsCommands();
  ConnectServoCommands();
  ConnectMonitorCommands();
  ConnectProjectCommands();
  ConnectProjectTree();

  ComThreadTimer = new QTimer(this);
  ComThreadTimer->setObjectName("ComThreadTimer");
  ComThreadTimer->setSingleShot(true);
  ComThreadTimer->setInterval(1);
  connect(ComThreadTimer, &QTimer::timeout, this, &TEBarMDIDemoMainForm::ComThreadTimerTimer);
  CommTimer = new QTimer(this);
  CommTimer->setObjectName("CommTimer");
  CommTimer->setSingleShot(true);
  CommTimer->setInterval(5000);
  CommTimer->start();

  Button1 = new QPushButton("Button1", this);
  Button1->setObjectName("Button1");
  Button1->hide();
  SetObjectTag(Button1, -1);  // never shown: no text to translate
  Button2 = new QPushButton("Button2", this);
  Button2->setObjectName("Button2");
  Button2->hide();
  SetObjectTag(Button2, -1);

  InsertMode = true;
  CmdLinePending = true;
  Action("dxBarButtonUndo")->setEnabled(false);
  Action("dxBarButtonRedo")->setEnabled(false);
  SetBarGroupEnabled("dxBarGroup_PrjClose", false);
  EnableGroupsForKind(-1);
  FirstActivation = true;
  RefreshProjectTree();
}

// The language object lists the languages and, on a first run, loads the one
// of the system; the stored language's Data and Message files are loaded
// once the window's texts exist.
void TEBarMDIDemoMainForm::StartLanguage() {
  TLanguageSetup setup;
  setup.languageDir = ::GetAppDir() + "/Language";
  setup.settingsFile = ReadablePath(std::string(SysFolder) + SettingsFile);
  setup.systemLanguageId = LanguageIdFromLocaleName(QLocale::system().name().toStdString());
  setup.host = this;
  language_ = std::make_unique<TLanguage>(setup);
  SetCurrentLanguage(language_.get());
}

// The "QZDB" connection the instruction tables are read through.
void TEBarMDIDemoMainForm::RegisterDatabaseAlias() {
  if (QSqlDatabase::contains(CommandDbConnection) && QSqlDatabase::database(CommandDbConnection, false).isOpen())
    return;
  OpenCommandDatabase(ReadablePath(CommandTableScript));
}

void TEBarMDIDemoMainForm::ShowLanguageMessage(const std::string& text) {
  ShowNonModalMessage(QString::fromStdString(text), this);
}

// A warning that blocks no window: this may run while the window is being
// built or closed.
QMessageBox* TEBarMDIDemoMainForm::ShowNonModalMessage(const QString& text, QWidget* parent) {
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(::Translate("Error")), text, QMessageBox::Ok,
                              parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
  return box;
}

void TEBarMDIDemoMainForm::ShowMessage(const QString& text) {
  if (MessageHook) {
    MessageHook(text);
    return;
  }
  // While the window is being built nothing may wait for a click.
  if (constructing_) {
    QMessageBox* box = ShowNonModalMessage(text, this);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(QString::fromStdString(GetApplicationTitle()));
    return;
  }
  QMessageBox::information(this, QString::fromStdString(GetApplicationTitle()), text);
}

void TEBarMDIDemoMainForm::LanguageDataChanged(TLanguage& language) {
  ApplyQtTranslation(language);
  QFont f = font();
  f.setFamily(QString::fromStdString(language.FontName()));
  f.setPointSize(language.FontSize());
  setFont(f);
  ApplyFormTexts(language, this);
  if (dxStatusBar) FitStatusBar();
  if (MDIClient) {
    const auto children = MDIClient->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if ((*it)->widget()) ApplyFormTexts(language, (*it)->widget());
  }
}
