// The communication and controller commands of the main window and what the
// monitor thread's jobs ask of the main window for them.
#include "commcommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "apppaths.h"
#include "childwindows.h"
#include "codegenerator.h"
#include "commandbars.h"
#include "comminfo.h"
#include "commjob.h"
#include "commsettingform.h"
#include "compilejob.h"
#include "deviceinfo.h"
#include "formtexts.h"
#include "jobdialogs.h"
#include "jobmainwindow.h"
#include "language.h"
#include "modbusframe.h"
#include "modelcodes.h"
#include "modelswitch.h"
#include "monitoredview.h"
#include "monitorthread.h"
#include "progressform.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "qzconst.h"
#include "qzinfoform.h"
#include "servicejob.h"
#include "statusbar.h"
#include "transferform.h"
#include "transfersources.h"
#include "transferstarter.h"
#include "userdialogs.h"

namespace {

// One answer frame from the socket, read until it is complete or `waitMs`
// has passed; the socket is closed either way. True for a complete frame.
bool ReadOneAnswer(QTcpSocket& socket, qint64 waitMs, ModbusAscii::TAnswerAssembler& rx) {
  QElapsedTimer clock;
  clock.start();
  bool complete = false;
  while (!complete && clock.elapsed() < waitMs &&
         socket.waitForReadyRead(int(std::max<qint64>(1, waitMs - clock.elapsed()))))
    for (const char c : socket.readAll())
      if (rx.Feed(c) && rx.HasCompleteFrame()) {
        complete = true;
        break;
      }
  socket.abort();
  return complete;
}

// Operation codes of the controller commands.
constexpr int PasswordOperation = 1;
constexpr int RestoreDefaultOperation = 4;
constexpr int ClearCodeOperation = 5;
// The information dialog closed while the information job still runs.
constexpr int InfoDialogClosedRequest = 6;

// Whether anything listens on the simulator's host-link port. A port
// chosen by the system (QZ_SIMULATOR_PORT=0) cannot be asked.
bool SimulatorAnswers() {
  if (qgetenv("QZ_SIMULATOR_PORT").trimmed() == "0") return false;
  QTcpSocket socket;
  socket.connectToHost(QString::fromLatin1(SimulatorAddress), SimulatorTcpPort());
  const bool listening = socket.waitForConnected(500);
  socket.abort();
  return listening;
}

// Asks the simulator listening on the simulator's port to bring its window
// to the front (its show function, which it answers with the request);
// nothing happens when none listens. The user chose to link to it: the
// window to work its panel comes up, as a simulator just started does.
void AskSimulatorToShow(int stationId) {
  if (qgetenv("QZ_SIMULATOR_PORT").trimmed() == "0") return;
  QTcpSocket socket;
  socket.connectToHost(QString::fromLatin1(SimulatorAddress), SimulatorTcpPort());
  if (!socket.waitForConnected(500)) return;
  const std::string frame =
      ModbusAscii::BuildRequestFrame(static_cast<uint8_t>(stationId & 0xFF), SimulatorShowFunction, 0, 0);
  socket.write(frame.data(), qint64(frame.size()));
  // Its answer, or the time a simulator takes to give one: the request is
  // not cut off on its way.
  ModbusAscii::TAnswerAssembler rx;
  ReadOneAnswer(socket, 1000, rx);
}

}  // namespace

TCommCommands::TCommCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  TCommandBars& bars = s_.bars;
  dxBarLargeButton_Download = bars.NewAction("dxBarLargeButton_Download", "Download Program(&D)");
  dxBarLargeButton_Upload = bars.NewAction("dxBarLargeButton_Upload", "Upload Program(&U)");
  dxBarLargeButton_STMonitoring = bars.NewCheckableAction("dxBarLargeButton_STMonitoring", "Monitoring(&M)");
  dxBarLargeButton_SPMonitoring = bars.NewAction("dxBarLargeButton_SPMonitoring", "Stop Monitoring(&T)");
  dxBarLargeButton_TraceOxPosition = bars.NewCheckableAction("dxBarLargeButton_TraceOxPosition", "Trace Ox Position");
  dxBarLargeButton_O100Run = bars.NewAction("dxBarLargeButton_O100Run", "Run O100(&R)");
  dxBarLargeButton_O100Stop = bars.NewAction("dxBarLargeButton_O100Stop", "Stop O100(&S)");
  dxBarLargeButton_QZinfo = bars.NewAction("dxBarLargeButton_QZinfo", "QZ Information(&P)");
  dxBarLargeButton_CommSetting = bars.NewAction("dxBarLargeButton_CommSetting", "Communication Setting(&C)");
  dxBarButton_BaudRateHigh = bars.NewAction("dxBarButton_BaudRateHigh", " H ");
  dxBarButton_BaudRateHigh->setToolTip("Highest Baud Rate");
  dxBarButton_BaudRateLow = bars.NewAction("dxBarButton_BaudRateLow", " L ");
  dxBarButton_BaudRateLow->setToolTip("Lowest Baud Rate");
  dxBarLargeButton_Simulator = bars.NewAction("dxBarLargeButton_Simulator", "Simulator");
  dxBarButton_ReturnDefault = bars.NewAction("dxBarButton_ReturnDefault", "Restore QZ Default Setting(&R)");
  dxBarButton_PSW = bars.NewAction("dxBarButton_PSW", "Password Setting(&W)");
  dxBarButton_CLRqzCode = bars.NewAction("dxBarButton_CLRqzCode", "Clear QZ Code Area(&A)");
  dxBarButton_CpSram2Flash = bars.NewAction("dxBarButton_CpSram2Flash", "Copy SRAM to Flash(&F)");
  dxBarLargeButton_CopyFlashToSRAM = bars.NewAction("dxBarLargeButton_CopyFlashToSRAM", "Copy Flash to SRAM(&S)");
  dxBarCombo_MonRadix = new QComboBox(&window);
  dxBarCombo_MonRadix->addItems({"Signed Decimal", "Unsigned Decimal", "Hexadecimal", "Float Point"});
  dxBarCombo_MonRadix->setMinimumWidth(120);
  dxBarCombo_MonRadix->setCurrentIndex(0);
  bars.NewControl("dxBarCombo_MonRadix", dxBarCombo_MonRadix);

  const struct {
    QAction* item;
    void (TCommCommands::*handler)();
  } commands[] = {
      {dxBarLargeButton_Download, &TCommCommands::dxBarLargeButton_DownloadClick},
      {dxBarLargeButton_Upload, &TCommCommands::dxBarLargeButton_UploadClick},
      {dxBarLargeButton_STMonitoring, &TCommCommands::dxBarLargeButton_STMonitoringClick},
      {dxBarLargeButton_SPMonitoring, &TCommCommands::dxBarLargeButton_SPMonitoringClick},
      {dxBarLargeButton_CommSetting, &TCommCommands::dxBarLargeButton_CommSettingClick},
      {dxBarButton_ReturnDefault, &TCommCommands::dxBarButton_ReturnDefaultClick},
      {dxBarButton_PSW, &TCommCommands::dxBarButton_PSWClick},
      {dxBarButton_CLRqzCode, &TCommCommands::dxBarButton_CLRqzCodeClick},
      {dxBarButton_CpSram2Flash, &TCommCommands::dxBarButton_CpSram2FlashClick},
      {dxBarLargeButton_O100Run, &TCommCommands::dxBarLargeButton_O100RunClick},
      {dxBarLargeButton_O100Stop, &TCommCommands::dxBarLargeButton_O100StopClick},
      {dxBarLargeButton_CopyFlashToSRAM, &TCommCommands::dxBarLargeButton_CopyFlashToSRAMClick},
      {dxBarLargeButton_QZinfo, &TCommCommands::dxBarLargeButton_QZinfoClick},
      {dxBarButton_BaudRateHigh, &TCommCommands::dxBarButton_BaudRateHighClick},
      {dxBarButton_BaudRateLow, &TCommCommands::dxBarButton_BaudRateLowClick},
      {dxBarLargeButton_Simulator, &TCommCommands::dxBarLargeButton_SimulatorClick},
  };
  for (const auto& c : commands) {
    auto handler = c.handler;
    // Stopping monitoring only asks the job to stop, and starts nothing.
    if (handler == &TCommCommands::dxBarLargeButton_SPMonitoringClick)
      connect(c.item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    else
      connect(c.item, &QAction::triggered, this, [this, handler] { RunWhenFree(handler); });
  }

  // However monitoring ends (a stop, the link lost, an error answer, a
  // time-out, a one-shot round), the commands it disabled come back here.
  connect(&s_.thread, &TMonitorThread::JobFlagChanged, this, [this](int job, bool on) {
    if (job == MonitorJobNo && !on) MonitoringEnded();
    if (job == BaudRateJobNo && !on && simulatorToFront_) {
      simulatorToFront_ = false;
      simulatorFront_->start();
    }
  });
  // The simulator's window comes to the front once the settings' job has
  // said what the link reached and its box is answered: a box of this
  // window, shown after the simulator came up, would stack this window over
  // the simulator's again.
  simulatorFront_ = new QTimer(this);
  simulatorFront_->setInterval(50);
  connect(simulatorFront_, &QTimer::timeout, this, [this] {
    if (QApplication::activeModalWidget()) return;
    simulatorFront_->stop();
    AskSimulatorToShow(s_.comm.StationId);
  });
  // While monitoring shows whether O100 runs, only the command that changes
  // that is offered.
  connect(&s_.thread, &TMonitorThread::MonitorRoundCompleted, this, &TCommCommands::ShowO100Commands);

  // The controller information dialog the service job fills.
  InfoForm = new TForm_QZInfo(&window);
  InfoForm->setObjectName("Form_QZInfo");
  s_.jobDialogs.SetInfoForm(InfoForm);
  connect(&s_.model, &TModelSwitch::ModelChanged, InfoForm,
          [this](int, const QString& tag) { InfoForm->SetModelLayout(tag.toStdString()); });
}

TCommCommands::~TCommCommands() = default;

QList<QAction*> TCommCommands::Items() const {
  return {dxBarLargeButton_Download,
          dxBarLargeButton_Upload,
          dxBarLargeButton_STMonitoring,
          dxBarLargeButton_SPMonitoring,
          dxBarLargeButton_TraceOxPosition,
          dxBarLargeButton_CommSetting,
          dxBarButton_BaudRateHigh,
          dxBarButton_BaudRateLow,
          dxBarLargeButton_Simulator,
          dxBarButton_ReturnDefault,
          dxBarButton_PSW,
          dxBarButton_CLRqzCode,
          dxBarButton_CpSram2Flash,
          dxBarLargeButton_CopyFlashToSRAM,
          dxBarLargeButton_O100Run,
          dxBarLargeButton_O100Stop,
          dxBarLargeButton_QZinfo};
}

void TCommCommands::Start() {
  // Stop Monitoring has something to stop only while monitoring runs.
  dxBarLargeButton_SPMonitoring->setEnabled(false);
}

bool TCommCommands::JobsBusy() const {
  if (s_.thread.IsInRound()) return true;
  for (int job = 0; job < CompileJobNo; ++job)
    if (job != MonitorJobNo && s_.thread.JobFlag(job)) return true;
  return false;
}

void TCommCommands::RunWhenFree(void (TCommCommands::*handler)()) {
  if (!JobsBusy()) {
    (this->*handler)();
    return;
  }
  // A second click of the same command while it waits is the same command.
  if (std::find(deferred_.begin(), deferred_.end(), handler) == deferred_.end()) deferred_.push_back(handler);
  if (!deferredWait_)
    deferredWait_ = connect(&s_.thread, &TMonitorThread::RoundReturned, this, &TCommCommands::RunDeferredCommands,
                            Qt::QueuedConnection);
}

void TCommCommands::RunDeferredCommands() {
  if (JobsBusy()) return;  // the next round's end looks again
  disconnect(deferredWait_);
  deferredWait_ = {};
  std::vector<void (TCommCommands::*)()> commands;
  commands.swap(deferred_);
  for (auto handler : commands) (this->*handler)();
}

void TCommCommands::WaitForJobs(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  const QPointer<QEventLoop> outerLoop = jobWait_;
  const std::function<bool()>* outerDone = jobWaitDone_;
  jobWait_ = &loop;
  jobWaitDone_ = &done;
  connect(&s_.thread, &TMonitorThread::JobFlagChanged, &loop, [this] { WakeJobWait(); });
  loop.exec();
  jobWait_ = outerLoop;
  jobWaitDone_ = outerDone;
}

// Quitting only marks the loop: a job step that calls this inside its round
// finishes the round first.
void TCommCommands::WakeJobWait() {
  if (jobWait_ && jobWaitDone_ && (*jobWaitDone_)()) jobWait_->quit();
}

void TCommCommands::Pause(int ms) {
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// ---------------------------------------------------------------- monitoring

bool TCommCommands::IsMonitoring() const { return s_.thread.IsMonitoring(); }

void TCommCommands::StartMonitoring() {
  dxBarLargeButton_STMonitoring->setChecked(true);
  // A stop asked for before this start is void.
  if (s_.thread.ControlRequest == StopMonitoringRequest) s_.thread.ControlRequest = NoControlRequest;
  s_.thread.PrepareMonitoring();
  SetMonitorTablesState(3);
  s_.thread.SetMonitoring(true);
  dxBarLargeButton_SPMonitoring->setEnabled(true);
}

void TCommCommands::StopMonitoring() {
  dxBarLargeButton_STMonitoring->setChecked(false);
  s_.bars.SetGroupEnabled(TBarGroup::Monitor, true);
  SetMonitorTablesState(2);
  // Only a running monitoring job takes the request; left standing it would
  // end the next monitoring at its start.
  if (s_.thread.IsMonitoring()) s_.thread.ControlRequest = StopMonitoringRequest;
  s_.status.SetImage(3, StatusImage::NotMonitoring);
  dxBarLargeButton_SPMonitoring->setEnabled(false);
}

void TCommCommands::StopMonitoringDisplay() { MonitoringEnded(); }

// A transfer starts once monitoring has ended: the monitoring job's end
// closes the link, which the transfer would be using by then.
void TCommCommands::StopMonitoringAndWait() {
  StopMonitoring();
  WaitForJobs([this] { return !s_.thread.IsMonitoring(); });
}

void TCommCommands::MonitoringEnded() {
  dxBarLargeButton_STMonitoring->setChecked(false);
  dxBarLargeButton_SPMonitoring->setEnabled(false);
  SetMonitorTablesState(2);
  s_.status.SetImage(3, StatusImage::NotMonitoring);
  EnableMonitorCommands();
  // Without monitoring nothing tells whether O100 runs: both are offered.
  dxBarLargeButton_O100Run->setEnabled(true);
  dxBarLargeButton_O100Stop->setEnabled(true);
}

void TCommCommands::ShowO100Commands() {
  uint8_t stopped = 0;
  if (!s_.thread.IsMonitoring() || !s_.buffer.GetBitValue("M1952", stopped)) return;
  dxBarLargeButton_O100Run->setEnabled(stopped != 0);
  dxBarLargeButton_O100Stop->setEnabled(stopped == 0);
}

// What monitoring disabled comes back under the rules of the moment: the
// project's commands only with a project, the active window's groups (the
// edit items only with a window).
void TCommCommands::EnableMonitorCommands() {
  s_.bars.SetGroupEnabled(TBarGroup::Monitor, true);
  if (!s_.session.HasProjectTree()) s_.bars.SetGroupEnabled(TBarGroup::PrjClose, false);
  s_.frame.ActivateActiveChild();
}

void TCommCommands::ReleaseMonitorButtons() {
  dxBarLargeButton_STMonitoring->setChecked(false);
  dxBarLargeButton_TraceOxPosition->setChecked(false);
}

bool TCommCommands::IsTraceOxPositionOn() const { return dxBarLargeButton_TraceOxPosition->isChecked(); }

void TCommCommands::SetMonitorTablesState(int kind) {
  for (QWidget* child : s_.children.ChildWindows())
    if (child->objectName().startsWith("Form1") && child->metaObject()->indexOfMethod("SetGridStyle(int)") >= 0)
      QMetaObject::invokeMethod(child, "SetGridStyle", Qt::DirectConnection, Q_ARG(int, kind));
}

std::vector<TMonitoredView*> TCommCommands::MonitoredViews() {
  monitoredViews_.clear();
  for (QWidget* child : s_.children.ChildWindows()) {
    const TChildKind& kind = s_.children.Kind(ObjectTag(child));
    if (!kind.monitoredView) continue;
    if (std::unique_ptr<TMonitoredView> view = kind.monitoredView(child)) monitoredViews_.push_back(std::move(view));
  }
  std::vector<TMonitoredView*> views;
  for (const auto& v : monitoredViews_) views.push_back(v.get());
  return views;
}

void TCommCommands::ClearLiveValueWindows() {
  for (QWidget* child : s_.children.ChildWindows())
    if (const TChildKind& kind = s_.children.Kind(ObjectTag(child)); kind.clearLiveValues) kind.clearLiveValues(child);
  SetMonitorTablesState(2);
}

void TCommCommands::RestartMonitoring() {
  if (!s_.thread.IsMonitoring()) {
    StartMonitoring();
  } else if (s_.thread.ControlRequest == StopMonitoringRequest) {
    // Its stop not taken yet: monitoring simply goes on.
    s_.thread.ControlRequest = NoControlRequest;
    dxBarLargeButton_STMonitoring->setChecked(true);
    dxBarLargeButton_SPMonitoring->setEnabled(true);
    SetMonitorTablesState(3);
  } else {
    return;
  }
  s_.bars.SetGroupEnabled(TBarGroup::Monitor, false);
}

void TCommCommands::dxBarLargeButton_STMonitoringClick() {
  const bool down = dxBarLargeButton_STMonitoring->isChecked();
  if (down) {
    // The person's own monitoring, once a remote command that owns QZ has
    // answered (the button comes down as it starts); none when they cancel.
    // Also while a stop asked for before is not taken yet: it is void.
    if (s_.thread.RemoteOwnsQZ() && !s_.thread.IsMonitoring()) dxBarLargeButton_STMonitoring->setChecked(false);
    s_.thread.PersonStarts(CommandName(dxBarLargeButton_STMonitoring), [this] { RestartMonitoring(); });
  } else if (!down && s_.thread.IsMonitoring()) {
    StopMonitoring();
    // The active window sets its own groups again (MonitoringEnded does the
    // same once the job has ended).
    EnableMonitorCommands();
  }
}

void TCommCommands::dxBarLargeButton_SPMonitoringClick() {
  if (s_.thread.IsMonitoring()) StopMonitoring();
}

// ---------------------------------------------------------------- download and upload

void TCommCommands::dxBarLargeButton_DownloadClick() {
  TForm_Transfer& form = s_.jobDialogs.TransferForm();
  form.SetDownloadLayout(true);
  // Parameters changed since QZ last had them are offered ticked.
  if (const TParameterSource* params = s_.thread.MainWindow().Parameters(); params && params->ValuesDifferFromQZ())
    form.cxCheckBox_Parameter->setChecked(true);
  if (!form.cxCheckBox_Password->isEnabled()) form.cxCheckBox_Password->setEnabled(true);
  form.EnablePasswordEdits(form.IsPasswordChecked());
  form.EnablePepPasswordEdits(form.IsApplyPepChecked());
  if (s_.dialogs.ExecModal(form) == QDialog::Rejected) return;
  // The job is given at OK: a remote command that owns QZ now answers first.
  s_.thread.PersonStarts(CommandName(dxBarLargeButton_Download), [this] { DownloadProgram(); });
}

void TCommCommands::DownloadProgram() {
  const bool monitoring = s_.thread.IsMonitoring();
  StopMonitoringAndWait();
  // Only the program needs a compile: parameters and passwords go without one.
  if (s_.thread.TransferOptions.Program && !s_.compile.CompileForDownload()) {
    // The error list says why; monitoring goes on as before.
    if (monitoring) RestartMonitoring();
    return;
  }
  RunTransferJob(s_.thread, DownloadJobNo);
  ResumeAfterTransfer(monitoring, DownloadJobNo);
}

// Monitoring paused for a transfer goes on once the transfer has ended,
// done, failed or cancelled (it has said how). Only a link that failed,
// which ended every job and said so, leaves monitoring off: it would meet
// the same link.
void TCommCommands::ResumeAfterTransfer(bool monitoring, int jobNo) {
  const TCommJob* job = s_.thread.Job(jobNo);
  if (monitoring && job && !job->LastRunAbandoned()) RestartMonitoring();
}

void TCommCommands::dxBarLargeButton_UploadClick() {
  TForm_Transfer& form = s_.jobDialogs.TransferForm();
  form.cxCheckBox_Password->setEnabled(false);
  form.EnablePasswordEdits(false);
  form.SetDownloadLayout(false);
  if (s_.dialogs.ExecModal(form) == QDialog::Rejected) return;
  // The upload may replace the project: the save question first.
  if (form.IsProgramChecked() && !s_.session.StartUploadedProject()) return;
  // The job is given with the last answer: a remote command that owns QZ
  // now answers first.
  s_.thread.PersonStarts(CommandName(dxBarLargeButton_Upload), [this] {
    const bool monitoring = s_.thread.IsMonitoring();
    if (monitoring) {
      dxBarLargeButton_STMonitoring->setChecked(false);
      s_.bars.SetGroupEnabled(TBarGroup::Monitor, true);
    }
    UploadProgram();
    ResumeAfterTransfer(monitoring, UploadJobNo);
  });
}

void TCommCommands::UploadProgram() {
  StopMonitoringAndWait();
  // Once the job has passed its entry the project may be replaced.
  const QMetaObject::Connection due = connect(&s_.thread, &TMonitorThread::ProgressWindowDue, this, [this](int job) {
    if (job == UploadJobNo) s_.bars.SetGroupEnabled(TBarGroup::PrjClose, false);
  });
  RunTransferJob(s_.thread, UploadJobNo);
  disconnect(due);
  // A project built from the upload, or the one kept, can be saved and
  // closed; the active window sets its own groups again (the stop of
  // monitoring above turned on its edit items).
  if (s_.session.HasProjectTree()) s_.bars.SetGroupEnabled(TBarGroup::PrjClose, true);
  s_.frame.ActivateActiveChild();
}

// ---------------------------------------------------------------- settings and controller commands

// A controller command's job stops monitoring for its exchange and starts
// it again at its end; clearing the jobs would end monitoring for good.
void TCommCommands::ClearJobsButMonitoring() {
  if (!s_.thread.IsMonitoring()) s_.thread.ClearAllJobs();
}

void TCommCommands::SetCommSettingChanged(bool changed) { s_.thread.SetBaudRateJob(changed); }

void TCommCommands::dxBarLargeButton_CommSettingClick() {
  // Monitoring goes on while the dialog is open; OK stops it at once and
  // the baud-rate job starts it again over the new link.
  if (CommForm) return;  // already open
  TCommForm form(s_.comm, &s_.thread, s_.session.Project().Model, &window_);
  form.setObjectName("CommForm");
  form.SetSimulatorStarter([this](const QString& program) { StartSimulator(program); });
  s_.dialogs.ExecModal(form);
}

void TCommCommands::QuickBaudRate(const char* baud) {
  if (CommForm) return;  // the settings dialog is open
  TCommForm form(s_.comm, &s_.thread, s_.session.Project().Model);
  form.SetSimulatorStarter([this](const QString& program) { StartSimulator(program); });
  form.BaudRateCB->setCurrentText(baud);
  form.cxButton_OKClick();
}

void TCommCommands::dxBarButton_BaudRateHighClick() { QuickBaudRate("115200"); }

void TCommCommands::dxBarButton_BaudRateLowClick() { QuickBaudRate("9600"); }

void TCommCommands::dxBarButton_ReturnDefaultClick() {
  // QZ's own reset erases its program too.
  const std::string text = ::Translate("QZ data will be lost and the program in the QZ will be erased!!") + "\n\n" +
                           ::Translate("Continue to restore QZ default setting?");
  if (!s_.jobDialogs.AskOkCancel(text)) return;
  s_.thread.PersonStarts(CommandName(dxBarButton_ReturnDefault), [this] {
    ClearJobsButMonitoring();
    s_.thread.SetJobOperation(RestoreDefaultOperation);
    s_.thread.SetJobFlag(RestoreJobNo, true);
  });
}

void TCommCommands::dxBarButton_PSWClick() {
  s_.thread.PersonStarts(CommandName(dxBarButton_PSW), [this] {
    s_.thread.SetJobOperation(PasswordOperation);
    s_.thread.SetJobFlag(PasswordJobNo, true);
  });
}

void TCommCommands::dxBarButton_CLRqzCodeClick() {
  if (!s_.dialogs.ConfirmLoss(QString::fromStdString(
          ::Translate("The program in the QZ will be erased!! Continue to clear the QZ code area?"))))
    return;
  s_.thread.PersonStarts(CommandName(dxBarButton_CLRqzCode), [this] {
    ClearJobsButMonitoring();
    s_.thread.SetJobOperation(ClearCodeOperation);
    s_.thread.SetJobFlag(RestoreJobNo, true);
  });
}

void TCommCommands::dxBarButton_CpSram2FlashClick() {
  if (!s_.dialogs.ConfirmLoss(QString::fromStdString(::Translate(
          "The program kept in the QZ's flash will be overwritten by the one in its SRAM!! Continue to copy SRAM to "
          "flash?"))))
    return;
  RunServiceOperation(dxBarButton_CpSram2Flash, TServiceJob::CopySramToFlash);
}

void TCommCommands::dxBarLargeButton_CopyFlashToSRAMClick() {
  if (!s_.dialogs.ConfirmLoss(QString::fromStdString(::Translate(
          "The program in the QZ's SRAM will be overwritten by the one kept in its flash!! Continue to copy flash to "
          "SRAM?"))))
    return;
  RunServiceOperation(dxBarLargeButton_CopyFlashToSRAM, TServiceJob::CopyFlashToSram);
}

// The service job runs and stops O100, monitoring or not: it stops
// monitoring for its exchange and starts it again after; a run reads the
// code size first and says so when QZ holds no program, or when O100 does
// not start. The status bar shows where O100 got to.
void TCommCommands::RunServiceOperation(const QAction* item, int operation) {
  s_.thread.PersonStarts(CommandName(item), [this, operation] {
    ClearJobsButMonitoring();
    s_.thread.SetJobOperation(operation);
    s_.thread.SetServiceJob(true);
  });
}

void TCommCommands::dxBarLargeButton_O100RunClick() {
  RunServiceOperation(dxBarLargeButton_O100Run, TServiceJob::RunO100);
}

void TCommCommands::dxBarLargeButton_O100StopClick() {
  RunServiceOperation(dxBarLargeButton_O100Stop, TServiceJob::StopO100);
}

void TCommCommands::dxBarLargeButton_QZinfoClick() {
  s_.thread.PersonStarts(CommandName(dxBarLargeButton_QZinfo), [this] { ShowControllerInfo(); });
}

void TCommCommands::ShowControllerInfo() {
  Pause(InfoPauseMs);
  ClearJobsButMonitoring();
  InfoRequested = false;
  s_.thread.SetJobOperation(TServiceJob::ControllerInfo);
  s_.thread.SetServiceJob(true);
  WaitForJobs([this] { return InfoRequested || !s_.thread.JobFlag(ServiceJobNo); });
  if (!InfoRequested) return;
  // The job fills the dialog while it is up.
  const int result = s_.dialogs.ExecModal(*InfoForm);
  if (result == QDialog::Accepted && s_.thread.JobFlag(ServiceJobNo))
    s_.thread.InterruptServiceJob(InfoDialogClosedRequest);
  InfoRequested = false;
}

void TCommCommands::SetInfoRequested(bool requested) {
  InfoRequested = requested;
  WakeJobWait();
}

// ---------------------------------------------------------------- simulator

void TCommCommands::dxBarLargeButton_SimulatorClick() {
  // What Communication Setting does with "Simulator" and OK: the link goes
  // to the simulator, the model's simulator is started (or, running, comes
  // to the front), and the settings' job reaches it and says so, naming
  // both models when it is a simulator of another model. A K7AC project
  // has no simulator: the link goes to whichever answers there.
  if (CommForm) return;  // the settings dialog is open
  s_.thread.PersonStarts(CommandName(dxBarLargeButton_Simulator), [this] {
    s_.comm.ComPort = TCommInfo::SimulatorPort;
    simulatorToFront_ = true;
    const QString program = TCommForm::SimulatorProgram(s_.session.Project().Model);
    if (!program.isEmpty()) StartSimulator(program);
    s_.thread.ChangeLink();
  });
}

void TCommCommands::StartSimulator(const QString& program) {
  simulatorToFront_ = true;
  if (SimulatorAnswers()) {
    AskSimulatorToShow(s_.comm.StationId);
    return;
  }
  QProcess process;
  process.setProgram(program);
  process.setWorkingDirectory(QFileInfo(program).absolutePath());
  if (!SimulatorOutputFile.isEmpty()) process.setStandardOutputFile(SimulatorOutputFile);
  qint64 pid = 0;
  if (!process.startDetached(&pid)) return;
  SimulatorPid = pid;
  // The first request waits until the new simulator listens.
  s_.thread.AwaitSimulator();
}
