#include "mainform.h"

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <algorithm>

#include "apppaths.h"
#include "baricons.h"
#include "chartcommands.h"
#include "childwindows.h"
#include "codegenerator.h"
#include "codepagechooser.h"
#include "commandbars.h"
#include "commanddb.h"
#include "commcommands.h"
#include "comminfo.h"
#include "compilecommands.h"
#include "devcommentcommands.h"
#include "deviceinfo.h"
#include "editcommands.h"
#include "errorlist.h"
#include "fontcommands.h"
#include "formtexts.h"
#include "jogsatend.h"
#include "maindialogs.h"
#include "mainhosts.h"
#include "mainparameter.h"
#include "memoryviewcommands.h"
#include "modelswitch.h"
#include "monitorcommands.h"
#include "monitortablecommands.h"
#include "monitorthread.h"
#include "parametercommands.h"
#include "projectcommands.h"
#include "projectinfo.h"
#include "projecttreecommands.h"
#include "projecttreeview.h"
#include "qbuffer.h"
#include "qttranslation.h"
#include "quemanager.h"
#include "qzconst.h"
#include "servercommands.h"
#include "servocommands.h"
#include "splashform.h"
#include "statusbar.h"
#include "toolscommands.h"
#include "userdialogs.h"
#include "windowcommands.h"
#include "wizardcommands.h"

TEBarMDIDemoMainForm::TEBarMDIDemoMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("EBarMDIDemoMainForm");
  KeepCaption(this);  // the project's name
  resize(1024, 768);
  testCondition_.SetOwner(this);
  commandLine_ = QCoreApplication::arguments().mid(1).join(' ').trimmed();

  // The language first: the window texts below are applied from it.
  StartLanguage();
  CreateObjects();
  CreateDocks();
  // The monitor thread works with the settings read here.
  ReadStartupSettings();
  jobDialogs_ = std::make_unique<TMainJobDialogs>(*this, *dialogs_, *cxTreeView_sysInfo, &hosts_->jobs);
  thread_ = std::make_unique<TMonitorThread>(hosts_->jobs, *jobDialogs_, *comm_, *queue_, *generator_);
  jobDialogs_->SetThread(thread_.get());
  // Should the program end without the close (the display gone), the jogs
  // still running are stopped on the open line first.
  jogsatend::OnEndWithoutClose(
      [this] { jogsatend::StopNow(*thread_, project_->Model, std::max(1, comm_->TimeOutSec) * 1000); });
  CreateTimers();
  CreateGroups();
  AttachHosts();
  bars_->Assemble();
  for (const QString& name : bars_->UnknownNames())
    qWarning("The bar layout names %s, which no command group made", qPrintable(name));
  for (TCommandGroup* group : groups_) group->Start();
  EnableGroupsForKind(-1);
  tree_->Refresh();
  if (settings_.LoadDefaultLayout == 0) RestoreLayout();

  if (Form_Slash) Form_Slash->hide();
  ApplyFormTexts(*language_, this);
  language_->LoadCurrentLanguageFiles();
  if (settings_.LoadPreviousProject != 0) ComThreadTimer->start();
  RegisterDatabaseAlias();
  LoadCommandHelp();
  model_->CreateModelCodecs();
  status_->UpdateStatusBar(4, false);
  dialogs_->SetConstructing(false);
}

TEBarMDIDemoMainForm::~TEBarMDIDemoMainForm() {
  jogsatend::OnEndWithoutClose(nullptr);
  // The jobs end first: they use everything below. The monitor thread
  // itself outlives the windows, which call it as they go (a jog held on
  // the XY chart is released); what they started then is dropped with it.
  if (thread_) thread_->ClearAllJobs();
  projectCommands_->CloseProject();
  // Children still open (closed without a project) go before the objects
  // their windows point at, and the groups before the objects they use.
  for (QMdiSubWindow* sub : children_->Area().subWindowList()) delete sub;
  if (thread_) thread_->ClearAllJobs();
  thread_.reset();
  jobDialogs_.reset();
  SetEditorHost(nullptr);
  project_->SetHost(nullptr);
  for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) delete *it;
  groups_.clear();
  buffer_.reset();
  queue_.reset();
  devices_.reset();
  generator_.reset();
  comm_.reset();
  delete model_;
  delete tree_;
  project_.reset();
  SetCurrentLanguage(nullptr);
  if (CodePageChooser() == codePages_.get()) SetCodePageChooser(nullptr);
  CloseCommandDatabase();
}

std::vector<TCommandGroup*> TEBarMDIDemoMainForm::Groups() const { return groups_; }

// The objects the window owns and the services over its client area.
void TEBarMDIDemoMainForm::CreateObjects() {
  setWindowTitle(AppCaption);
  QApplication::setWindowIcon(ApplicationIcon());
  dialogs_ = std::make_unique<TUserDialogs>(*this);
  codePages_ = std::make_unique<TCodePageDialogChooser>(*dialogs_);
  SetCodePageChooser(codePages_.get());
  dialogs_->SetConstructing(true);
  project_ = std::make_unique<TProjectInfo>();
  comm_ = std::make_unique<TCommInfo>();
  queue_ = std::make_unique<TQueManager>();
  generator_ = std::make_unique<TCodeGenerator>();
  devices_ = std::make_unique<TDeviceInfo>();
  buffer_ = std::make_unique<TQBuffer>(*generator_);
  hosts_ = std::make_unique<TMainHosts>();
  model_ = new TModelSwitch(*project_, *dialogs_, this);

  auto* area = new QMdiArea(this);
  area->setObjectName("MDIClient");
  area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(area);
  children_ = new TChildWindows(*area, this);
  connect(area, &QMdiArea::subWindowActivated, this, &TEBarMDIDemoMainForm::SubWindowActivated);
  bars_ = std::make_unique<TCommandBars>(*this);
  status_ = std::make_unique<TStatusPanels>(*statusBar(), *children_);
}

// The command groups, in the order their items are made. A group added for
// a new window is made here with the services it uses.
void TEBarMDIDemoMainForm::CreateGroups() {
  TMainFrame& frame = *this;
  editCommands_ = AddGroup(new TEditCommands(*bars_, *children_, *status_, *project_, *this));
  fontCommands_ = AddGroup(new TFontCommands(*bars_, *children_, *this));
  compileCommands_ = AddGroup(new TCompileCommands({*bars_, *children_, *dialogs_, *status_, frame, *project_, *model_,
                                                    *thread_, *jobDialogs_, *buffer_, *generator_, *queue_},
                                                   *cxTreeView_ErrMsg, *this));
  projectCommands_ = AddGroup(new TProjectCommands(
      {*bars_, *children_, *dialogs_, *status_, *tree_, *compileCommands_, hosts_->project, *model_, settings_},
      *project_, *this));
  treeCommands_ = AddGroup(new TProjectTreeCommands(
      {*bars_, *children_, *dialogs_, *status_, *tree_, *projectCommands_, *compileCommands_, hosts_->project}, *this));
  commCommands_ =
      AddGroup(new TCommCommands({*bars_, *children_, *dialogs_, *status_, frame, *projectCommands_, *compileCommands_,
                                  *model_, *thread_, *jobDialogs_, *comm_, *generator_, *queue_, *buffer_},
                                 *this));
  monitorCommands_ =
      AddGroup(new TMonitorCommands({*bars_, *children_, *dialogs_, *projectCommands_, *tree_, *commCommands_}, *this));
  servoCommands_ =
      AddGroup(new TServoCommands({*bars_, *dialogs_, *projectCommands_, *tree_, *commCommands_, *thread_}, *this));
  toolsCommands_ = AddGroup(new TToolsCommands(
      {*bars_, *children_, *dialogs_, *projectCommands_, *compileCommands_, settings_, *language_}, *this));
  windowCommands_ =
      AddGroup(new TWindowCommands(*bars_, *children_, frame, {*dxDockPanel_sysInfo, *dxDockPanel_ErrMsg}, *this));
  auto* server = AddGroup(new TServerCommands({*projectCommands_, *children_, *model_, *compileCommands_,
                                               *commCommands_, frame, *thread_, hosts_->jobs, *toolsCommands_},
                                              *this));
  SetCommandServerWindow([server] { server->ShowCommandServer(); });
  // The groups of the windows plugged in come here, each made with the
  // services it uses: AddGroup(new T...Commands({...}, *this));
  AddGroup(new TCamChartCommands({*bars_, *children_, *dialogs_, *status_, *projectCommands_, *compileCommands_,
                                  *editCommands_, *commCommands_, frame, hosts_->project, hosts_->jobs},
                                 *this));
  auto* xyChart = new TXYChartCommands(
      {*bars_, *children_, *dialogs_, *status_, *projectCommands_, *commCommands_, *thread_, *model_, *toolsCommands_},
      *this);
  AddGroup(xyChart);
  auto* parameters = new TParameterCommands(
      {*children_, *dialogs_, *projectCommands_, *model_, *monitorCommands_, hosts_->jobs, *generator_, *buffer_},
      *this);
  AddGroup(parameters);
  // The XY chart names the units of the axes by the parameters' unit kind.
  xyChart->SetUnitKindSource([parameters](int axis) -> uint8_t {
    auto* dialog = dynamic_cast<TForm_MainParameter*>(parameters->CurrentDialog());
    const uint8_t* kind = dialog ? dialog->Model().UnitKindByte(axis) : nullptr;
    return kind ? *kind : 0;
  });
  AddGroup(new TWizardCommands({*toolsCommands_, *projectCommands_}, *this));
  AddGroup(new TMonitorTableCommands({*bars_, *children_, *dialogs_, *status_, *projectCommands_, *commCommands_,
                                      *editCommands_, *monitorCommands_, hosts_->project, *generator_, *queue_},
                                     *this));
  AddGroup(new TMemoryViewCommands(
      {*children_, *dialogs_, *projectCommands_, *thread_, hosts_->project, hosts_->jobs, *toolsCommands_}, *this));
  AddGroup(new TDeviceCommentCommands(
      {*bars_, *children_, *status_, *projectCommands_, *editCommands_, *toolsCommands_}, *this));
}

// The hosts forward to the groups now made; the libraries below get them.
void TEBarMDIDemoMainForm::AttachHosts() {
  const TMainHostParts parts{
      *this,           *commTimer_,    *bars_,         *children_, *status_,          *dialogs_,         *this,
      *model_,         *language_,     *generator_,    *queue_,    *projectCommands_, *compileCommands_, *commCommands_,
      *servoCommands_, *editCommands_, *toolsCommands_};
  hosts_->editor.Attach(parts);
  hosts_->project.Attach(parts);
  hosts_->jobs.Attach(parts);
  SetEditorHost(&hosts_->editor);
  project_->SetHost(&hosts_->project);
}

void TEBarMDIDemoMainForm::CreateTimers() {
  ComThreadTimer = new QTimer(this);
  ComThreadTimer->setObjectName("ComThreadTimer");
  ComThreadTimer->setSingleShot(true);
  ComThreadTimer->setInterval(1);
  connect(ComThreadTimer, &QTimer::timeout, this, &TEBarMDIDemoMainForm::ComThreadTimerTimer);
  commTimer_ = new QTimer(this);
  commTimer_->setObjectName("CommTimer");
  commTimer_->setSingleShot(true);
  commTimer_->setInterval(5000);
  commTimer_->start();

  Button1 = new QPushButton("Button1", this);
  Button1->setObjectName("Button1");
  Button1->hide();
  SetObjectTag(Button1, -1);  // never shown: no text to translate
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (showCommandServer_) showCommandServer_();
  });
  Button2 = new QPushButton("Button2", this);
  Button2->setObjectName("Button2");
  Button2->hide();
  SetObjectTag(Button2, -1);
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

// The instruction help table, in the current language.
void TEBarMDIDemoMainForm::LoadCommandHelp() {
  if (!QSqlDatabase::contains(CommandDbConnection)) return;
  const std::string helpFile = language_->CommandDataBaseFile();
  if (helpFile.empty()) return;
  const TCommandDbResult r = LoadCommandDataBase(*language_, helpFile);
  if (!r.ok) ShowLanguageMessage(r.text.toStdString());
}

// A warning that blocks no window: this may run while the window is being
// built or closed.
void TEBarMDIDemoMainForm::ShowLanguageMessage(const std::string& text) {
  TUserDialogs::ShowNonModalMessage(QString::fromStdString(text), this);
}

// The texts written through Translate, in the language just loaded: the
// active editor's position panel, the step count, the error list and the
// project tree's branches.
void TEBarMDIDemoMainForm::LanguageMessagesChanged(TLanguage&) {
  if (status_) {
    status_->Retranslate();
    status_->Refresh();
  }
  if (compileCommands_) {
    compileCommands_->RetranslateStepCount();
    compileCommands_->ErrorList->Retranslate();
  }
  if (tree_) tree_->Refresh();
  // The child windows' titles made of the program's words and a name.
  if (children_)
    for (QWidget* child : children_->ChildWindows()) RetranslateCaption(child);
}

void TEBarMDIDemoMainForm::LanguageDataChanged(TLanguage& language) {
  ApplyQtTranslation(language);
  QFont f = font();
  f.setFamily(QString::fromStdString(language.FontName()));
  f.setPointSize(language.FontSize());
  setFont(f);
  ApplyFormTexts(language, this);
  if (status_) status_->Fit();
  if (children_) {
    const auto children = children_->Area().subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if ((*it)->widget()) ApplyFormTexts(language, (*it)->widget());
  }
}
