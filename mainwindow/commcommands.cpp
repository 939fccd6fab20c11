// The communication and controller commands of the main window: monitoring
// on and off, download and upload with their transfer options, the
// communication settings, the controller commands (restore, password, clear,
// copy, run and stop O100, information) and what the monitor thread's jobs
// ask of the main window for them.
//
// A command never talks to the controller itself: it sets the thread's
// operation code and job flag and, where the user waits for the result, runs
// the event loop (inside the modal wait, progress or information window)
// until the job has ended. Nothing spins: the waits end on the thread's
// JobFlagChanged signal.
#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "codegenerator.h"
#include "commsettingform.h"
#include "compilejob.h"
#include "jobdialogs.h"
#include "ladderform.h"
#include "language.h"
#include "mainform.h"
#include "mainhosts.h"
#include "monitoredview.h"
#include "monitorthread.h"
#include "progressform.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "qzconst.h"
#include "qzinfoform.h"
#include "servicejob.h"
#include "syneditorform.h"
#include "transferform.h"
#include "transferstarter.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

// Operation codes of the controller commands.
constexpr int PasswordOperation = 1;
constexpr int RestoreDefaultOperation = 4;
constexpr int ClearCodeOperation = 5;
// The information dialog closed while the information job still runs.
constexpr int InfoDialogClosedRequest = 6;

// The IL editor as a monitored view: a round may centre it on a line.
class TILEditorView : public TMonitoredView {
public:
  explicit TILEditorView(TSynEditorForm* editor) : editor_(editor) {}
  TKind ViewKind() const override { return ILEditor; }
  void CentreLine(int line) override {
    if (editor_) editor_->GotoLine(line - 1);
  }

private:
  QPointer<TSynEditorForm> editor_;
};

// A ladder window: the round reads its visible networks and repaints it.
class TLadderView : public TMonitoredView {
public:
  explicit TLadderView(TForm_Ladder* ladder) : ladder_(ladder) {}
  TKind ViewKind() const override { return Ladder; }
  TLadderWindow* LadderWindow() override { return ladder_.data(); }
  void RefreshView() override {
    if (ladder_) ladder_->viewport()->update();
  }

private:
  QPointer<TForm_Ladder> ladder_;
};

}  // namespace

void TEBarMDIDemoMainForm::ConnectCommCommands() {
  MonitorBuffer = std::make_unique<TQBuffer>(*CodeGenerator);
  auto on = [this](const char* name, void (TEBarMDIDemoMainForm::*handler)()) {
    connect(Action(name), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  on("dxBarLargeButton_Download", &TEBarMDIDemoMainForm::dxBarLargeButton_DownloadClick);
  on("dxBarLargeButton_Upload", &TEBarMDIDemoMainForm::dxBarLargeButton_UploadClick);
  on("dxBarLargeButton_STMonitoring", &TEBarMDIDemoMainForm::dxBarLargeButton_STMonitoringClick);
  on("dxBarLargeButton_SPMonitoring", &TEBarMDIDemoMainForm::dxBarLargeButton_SPMonitoringClick);
  on("dxBarLargeButton_CommSetting", &TEBarMDIDemoMainForm::dxBarLargeButton_CommSettingClick);
  on("dxBarButton_ReturnDefault", &TEBarMDIDemoMainForm::dxBarButton_ReturnDefaultClick);
  on("dxBarButton_PSW", &TEBarMDIDemoMainForm::dxBarButton_PSWClick);
  on("dxBarButton_CLRqzCode", &TEBarMDIDemoMainForm::dxBarButton_CLRqzCodeClick);
  on("dxBarButton_CpSram2Flash", &TEBarMDIDemoMainForm::dxBarButton_CpSram2FlashClick);
  on("dxBarLargeButton_O100Run", &TEBarMDIDemoMainForm::dxBarLargeButton_O100RunClick);
  on("dxBarLargeButton_O100Stop", &TEBarMDIDemoMainForm::dxBarLargeButton_O100StopClick);
  on("dxBarLargeButton_CopyFlashToSRAM", &TEBarMDIDemoMainForm::dxBarLargeButton_CopyFlashToSRAMClick);
  on("dxBarLargeButton_QZinfo", &TEBarMDIDemoMainForm::dxBarLargeButton_QZinfoClick);

  // The controller information dialog the service job fills.
  auto* info = new TForm_QZInfo(this);
  info->setObjectName("Form_QZInfo");
  Form_QZInfoBase = info;
  connect(this, &TEBarMDIDemoMainForm::ModelChanged, info,
          [info](int, const QString& tag) { info->SetModelLayout(tag.toStdString()); });
}

int TEBarMDIDemoMainForm::ExecModal(QDialog& dialog) {
  if (ModalHook) return ModalHook(dialog);
  return dialog.exec();
}

void TEBarMDIDemoMainForm::WaitForJobs(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  const QPointer<QEventLoop> outerLoop = jobWait_;
  const std::function<bool()>* outerDone = jobWaitDone_;
  jobWait_ = &loop;
  jobWaitDone_ = &done;
  connect(MonitorThread.get(), &TMonitorThread::JobFlagChanged, &loop, [this] { WakeJobWait(); });
  loop.exec();
  jobWait_ = outerLoop;
  jobWaitDone_ = outerDone;
}

// Quitting only marks the loop: a job step that calls this inside its round
// finishes the round first.
void TEBarMDIDemoMainForm::WakeJobWait() {
  if (jobWait_ && jobWaitDone_ && (*jobWaitDone_)()) jobWait_->quit();
}

void TEBarMDIDemoMainForm::Pause(int ms) {
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// ---------------------------------------------------------------- monitoring

void TEBarMDIDemoMainForm::StartMonitoring() {
  Action("dxBarLargeButton_STMonitoring")->setChecked(true);
  // A stop asked for before this start is void.
  if (MonitorThread->ControlRequest == StopMonitoringRequest) MonitorThread->ControlRequest = NoControlRequest;
  MonitorThread->PrepareMonitoring();
  SetMonitorTablesState(3);
  MonitorThread->SetMonitoring(true);
}

void TEBarMDIDemoMainForm::StopMonitoring() {
  Action("dxBarLargeButton_STMonitoring")->setChecked(false);
  SetBarGroupEnabled("dxBarGroup_Monitor", true);
  SetMonitorTablesState(2);
  // Only a running monitoring job takes the request; left standing it would
  // end the next monitoring at its start.
  if (MonitorThread->IsMonitoring()) MonitorThread->ControlRequest = StopMonitoringRequest;
  SetStatusPanelImage(3, StatusImage::NotMonitoring);
}

void TEBarMDIDemoMainForm::SetMonitorTablesState(int kind) {
  for (QWidget* child : ChildWindows())
    if (child->objectName().startsWith("Form1") && child->metaObject()->indexOfMethod("SetGridStyle(int)") >= 0)
      QMetaObject::invokeMethod(child, "SetGridStyle", Qt::DirectConnection, Q_ARG(int, kind));
}

std::vector<TMonitoredView*> TEBarMDIDemoMainForm::MonitoredViews() {
  monitoredViews_.clear();
  for (QWidget* child : ChildWindows()) {
    if (auto* editor = qobject_cast<TSynEditorForm*>(child))
      monitoredViews_.push_back(std::make_unique<TILEditorView>(editor));
    else if (auto* ladder = qobject_cast<TForm_Ladder*>(child))
      monitoredViews_.push_back(std::make_unique<TLadderView>(ladder));
  }
  std::vector<TMonitoredView*> views;
  for (const auto& v : monitoredViews_) views.push_back(v.get());
  return views;
}

void TEBarMDIDemoMainForm::dxBarLargeButton_STMonitoringClick() {
  const bool down = Action("dxBarLargeButton_STMonitoring")->isChecked();
  if (down && !MonitorThread->IsMonitoring()) {
    StartMonitoring();
    SetBarGroupEnabled("dxBarGroup_Monitor", false);
  } else if (!down && MonitorThread->IsMonitoring()) {
    StopMonitoring();
    // The active window sets its own groups again.
    if (!ActiveChild())
      SetBarGroupEnabled("dxBarGroup_Monitor", true);
    else
      jobHost_->ActivateActiveChild();
  }
}

void TEBarMDIDemoMainForm::dxBarLargeButton_SPMonitoringClick() {
  if (MonitorThread->IsMonitoring()) StopMonitoring();
}

// ---------------------------------------------------------------- download and upload

void TEBarMDIDemoMainForm::dxBarLargeButton_DownloadClick() {
  TForm_Transfer& form = JobDialogs->TransferForm();
  form.SetDownloadLayout(true);
  if (!form.cxCheckBox_Password->isEnabled()) form.cxCheckBox_Password->setEnabled(true);
  form.EnablePasswordEdits(form.IsPasswordChecked());
  form.EnablePepPasswordEdits(form.IsApplyPepChecked());
  if (ExecModal(form) == QDialog::Rejected) return;
  DownloadProgram();
}

void TEBarMDIDemoMainForm::DownloadProgram() {
  StopMonitoring();
  if (!Compiled || CompileFailed) {
    // The wait window is modal, so the main window takes no input meanwhile.
    MonitorThread->ResetCompileJob();
    MonitorThread->SetJobOperation(TCompileJob::DownloadCompileOperation);
    MonitorThread->SetJobFlag(CompileJobNo, true);
    TForm_Wait& wait = JobDialogs->WaitForm();
    wait.setWindowTitle(Tr("PC=>QZ") + " [" + Tr("Compiling...") + "]");
    ProgressPos = 0;
    wait.SetPosition(0);
    // The IL window's lines; a ladder window's compile counts its own once
    // it has put the ladder programs into the IL window (an IL window made
    // here would become the active child and be compiled instead).
    if (ActiveChildKind() == KindILEditor) {
      FindILEditor();
      ProgressMax = SynEditorForm ? SynEditorForm->LineCount() : 0;
      wait.SetMax(ProgressMax);
    }
    if (MonitorThread->JobFlag(CompileJobNo)) wait.exec();
    wait.hide();
  }
  Compiled = true;
  if (CompileFailed) return;  // the error list says why
  RunTransferJob(*MonitorThread, DownloadJobNo);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_UploadClick() {
  TForm_Transfer& form = JobDialogs->TransferForm();
  form.cxCheckBox_Password->setEnabled(false);
  form.EnablePasswordEdits(false);
  form.SetDownloadLayout(false);
  if (ExecModal(form) == QDialog::Rejected) return;
  if (form.IsProgramChecked()) {
    // The upload replaces the project.
    if (!QuerySaveProject()) return;
    CloseProject();
    SetBarGroupEnabled("dxBarGroup_PrjClose", false);
    SetProjectCaption(std::string());
    Settings.ProjectFileName.clear();
    const std::string untitled = NewUntitledFileName();
    ProjectFilePath = AppDir + "/" + untitled;
    Settings.ProjectFileName = ProjectFilePath;
    const size_t dot = untitled.rfind('.');
    SetProjectCaption(dot == std::string::npos ? untitled : untitled.substr(0, dot));
  }
  if (MonitorThread->IsMonitoring()) {
    Action("dxBarLargeButton_STMonitoring")->setChecked(false);
    SetBarGroupEnabled("dxBarGroup_Monitor", true);
  }
  UploadProgram();
}

void TEBarMDIDemoMainForm::UploadProgram() {
  StopMonitoring();
  // Once the job has passed its entry the project is being replaced.
  const QMetaObject::Connection due =
      connect(MonitorThread.get(), &TMonitorThread::ProgressWindowDue, this, [this](int job) {
        if (job == UploadJobNo) SetBarGroupEnabled("dxBarGroup_PrjClose", false);
      });
  RunTransferJob(*MonitorThread, UploadJobNo);
  disconnect(due);
  // A project built from the upload can be saved and closed.
  if (HasProjectTree()) SetBarGroupEnabled("dxBarGroup_PrjClose", true);
}

// ---------------------------------------------------------------- settings and controller commands

void TEBarMDIDemoMainForm::SetCommSettingChanged(bool changed) { MonitorThread->SetBaudRateJob(changed); }

void TEBarMDIDemoMainForm::dxBarLargeButton_CommSettingClick() {
  if (MonitorThread->IsMonitoring()) StopMonitoring();
  if (CommForm) return;  // already open
  TCommForm form(*CommInfo, MonitorThread.get(), ProjectInfo->Model, this);
  form.setObjectName("CommForm");
  ExecModal(form);
}

void TEBarMDIDemoMainForm::dxBarButton_ReturnDefaultClick() {
  const std::string text =
      ::Translate("QZ data will be lost!!") + "\n\n" + ::Translate("Continue to restore QZ default setting?");
  if (!JobDialogs->AskOkCancel(text)) return;
  MonitorThread->ClearAllJobs();
  MonitorThread->SetJobOperation(RestoreDefaultOperation);
  MonitorThread->SetJobFlag(RestoreJobNo, true);
}

void TEBarMDIDemoMainForm::dxBarButton_PSWClick() {
  MonitorThread->SetJobOperation(PasswordOperation);
  MonitorThread->SetJobFlag(PasswordJobNo, true);
}

void TEBarMDIDemoMainForm::dxBarButton_CLRqzCodeClick() {
  MonitorThread->ClearAllJobs();
  MonitorThread->SetJobOperation(ClearCodeOperation);
  MonitorThread->SetJobFlag(RestoreJobNo, true);
}

void TEBarMDIDemoMainForm::dxBarButton_CpSram2FlashClick() {
  MonitorThread->ClearAllJobs();
  MonitorThread->SetJobOperation(TServiceJob::CopySramToFlash);
  MonitorThread->SetServiceJob(true);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_CopyFlashToSRAMClick() {
  MonitorThread->ClearAllJobs();
  MonitorThread->SetJobOperation(TServiceJob::CopyFlashToSram);
  MonitorThread->SetServiceJob(true);
}

void TEBarMDIDemoMainForm::dxBarButtonBitSetClick() { RunEditCommand(TEditCommand::SetOn); }

void TEBarMDIDemoMainForm::dxBarButtonBitRstClick() { RunEditCommand(TEditCommand::SetOff); }

// M1072 written through the monitoring job: with the next round while it
// monitors, else in a one-shot round that reads only D1000.
void TEBarMDIDemoMainForm::SetMonitorWrite(const char* device, int value) {
  TCodeFormat* write = CodeGenerator->GenWriteDevCode(device, value, "bit");
  if (!write) return;
  if (MonitorThread->IsMonitoring()) {
    QueManager->PushMonitorWrite(write);
    return;
  }
  // Monitoring from its start flushes the write queue: the write goes in
  // after it.
  if (MonitorThread->ControlRequest == StopMonitoringRequest) MonitorThread->ControlRequest = NoControlRequest;
  MonitorThread->PrepareMonitoring();
  MonitorBuffer->ExclusiveDevices = {"D1000"};
  QueManager->PushMonitorWrite(write);
  MonitorThread->SetMonitoring(true);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_O100RunClick() { SetMonitorWrite("M1072", 1); }

void TEBarMDIDemoMainForm::dxBarLargeButton_O100StopClick() { SetMonitorWrite("M1072", 0); }

void TEBarMDIDemoMainForm::dxBarLargeButton_QZinfoClick() {
  if (MonitorThread->IsMonitoring()) StopMonitoring();
  Pause(InfoPauseMs);
  MonitorThread->ClearAllJobs();
  InfoRequested = false;
  MonitorThread->SetJobOperation(TServiceJob::ControllerInfo);
  MonitorThread->SetServiceJob(true);
  WaitForJobs([this] { return InfoRequested || !MonitorThread->JobFlag(ServiceJobNo); });
  if (!InfoRequested || !Form_QZInfoBase) return;
  // The job fills the dialog while it is up.
  const int result = ExecModal(*Form_QZInfoBase);
  if (result == QDialog::Accepted && MonitorThread->JobFlag(ServiceJobNo))
    MonitorThread->InterruptServiceJob(InfoDialogClosedRequest);
  InfoRequested = false;
}

// ---------------------------------------------------------------- the jobs' main window

void TMainJobHost::StopMonitoring() { w_.StopMonitoring(); }

void TMainJobHost::StopMonitoringDisplay() {
  w_.Action("dxBarLargeButton_STMonitoring")->setChecked(false);
  w_.SetBarGroupEnabled("dxBarGroup_Monitor", true);
  w_.SetMonitorTablesState(2);
  w_.SetStatusPanelImage(3, StatusImage::NotMonitoring);
}

void TMainJobHost::ReleaseMonitorButtons() {
  w_.Action("dxBarLargeButton_STMonitoring")->setChecked(false);
  w_.Action("dxBarLargeButton_TraceOxPosition")->setChecked(false);
}

TQBuffer* TMainJobHost::GetQBuffer() { return w_.MonitorBuffer.get(); }

std::vector<TMonitoredView*> TMainJobHost::MonitoredViews() { return w_.MonitoredViews(); }

void TMainJobHost::SetStatusPanelImage(int panel, int image) { w_.SetStatusPanelImage(panel, image); }

void TMainJobHost::ClearLiveValueWindows() {
  for (QWidget* child : w_.ChildWindows())
    if (auto* ladder = qobject_cast<TForm_Ladder*>(child)) ladder->viewport()->update();
  w_.SetMonitorTablesState(2);
}

bool TMainJobHost::CloseILEditor() {
  QMdiSubWindow* sub = w_.SubWindowOf(w_.FindILEditor());
  return !sub || sub->close();
}

void TMainJobHost::PrepareUploadedProject() {
  w_.CloseProject();
  BuildProjectTree(w_.ProjectInfo->Tree);
  w_.ProjectInfo->IsNewProject = true;
  w_.projectHost_->CreateXYChartWindow();
  w_.GetILEditor();
  if (SynEditorForm) SynEditorForm->SetILText(std::string());
}

void TMainJobHost::MarkUploadedProjectModified() {
  w_.UnsavedContent = true;  // never saved
  if (SynEditorForm) SynEditorForm->SetContentModified(true);
  if (auto* ladder = qobject_cast<TForm_Ladder*>(w_.FindLadderForm())) ladder->SetContentModified(true);
  if (TLDFormInfo* current = w_.ProjectInfo->CurrentLadder) current->windowFlags[WindowFlag::Modified] = 1;
  w_.RefreshProjectTree();
}

void TMainJobHost::SetInfoRequested(bool requested) {
  w_.InfoRequested = requested;
  w_.WakeJobWait();
}

TDeviceValueSource* TMainEditorHost::GetDeviceValues() const { return w_.MonitorBuffer.get(); }
