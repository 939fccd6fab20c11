#pragma once
// The communication and controller commands: monitoring on and off (and the
// monitoring the other commands share, TMonitoringControl), download and
// upload with their transfer options, the communication settings and the
// quick baud rates, the simulator, and the controller commands (restore,
// password, clear, copy, run and stop O100, information).
//
// A command never talks to the controller itself: it sets the thread's
// operation code and job flag and, where the user waits for the result, runs
// the event loop (inside the modal wait, progress or information window)
// until the job has ended. Nothing spins: the waits end on the thread's
// JobFlagChanged signal.
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "commandgroup.h"
#include "mainservices.h"

class QComboBox;
class QEventLoop;
class QMainWindow;
class QTimer;
class TChildWindows;
class TCodeGenerator;
class TCommInfo;
class TCommandBars;
class TForm_QZInfo;
class TJobDialogs;
class TModelSwitch;
class TMonitoredView;
class TMonitorThread;
class TQueManager;
class TStatusPanels;
class TUserDialogs;

class TCommCommands : public TCommandGroup, public TMonitoringControl {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TStatusPanels& status;
    TMainFrame& frame;
    TProjectSession& session;
    TCompileState& compile;
    TModelSwitch& model;
    TMonitorThread& thread;
    TJobDialogs& jobDialogs;
    TCommInfo& comm;
    TCodeGenerator& generator;
    TQueManager& queue;
    TQBuffer& buffer;
  };
  TCommCommands(const TServices& services, QMainWindow& window);
  ~TCommCommands() override;

  QList<QAction*> Items() const override;
  void Start() override;

  // ---- TMonitoringControl ----
  bool IsMonitoring() const override;
  void StartMonitoring() override;
  void StopMonitoring() override;
  void RestartMonitoring() override;
  TQBuffer& MonitorBuffer() override { return s_.buffer; }

  // ---- What the jobs ask ----
  // The monitoring display back to stopped (MonitoringEnded); the
  // monitoring and trace buttons released.
  void StopMonitoringDisplay();
  // Monitoring has ended, however it ended: the Monitoring button up, the
  // monitor tables and the status picture stopped, and every command
  // monitoring disabled enabled again by the rules of a stop
  // (EnableMonitorCommands). Runs whenever the monitoring job's flag clears.
  void MonitoringEnded();
  // The monitoring group on, the project's commands off without a project,
  // and the active window's own groups (none without a window).
  void EnableMonitorCommands();
  void ReleaseMonitorButtons();
  bool IsTraceOxPositionOn() const;
  // The views a monitoring round reads: the open children of the kinds that
  // have one, in the order they were opened.
  std::vector<TMonitoredView*> MonitoredViews();
  void ClearLiveValueWindows();
  // The information has arrived (or not): the information command goes on.
  void SetInfoRequested(bool requested);
  // Wakes a command waiting for a job.
  void WakeJobWait();

  // The look of every monitor table window: 3 monitoring, 2 stopped.
  void SetMonitorTablesState(int kind);
  // Compiles when the code is not current, then runs the download job until
  // it ends.
  void DownloadProgram();
  // Runs the upload job until it ends.
  void UploadProgram();
  // The communication settings changed: the baud-rate job carries them.
  void SetCommSettingChanged(bool changed);

  void dxBarLargeButton_DownloadClick();
  void dxBarLargeButton_UploadClick();
  void dxBarLargeButton_STMonitoringClick();
  void dxBarLargeButton_SPMonitoringClick();
  void dxBarLargeButton_CommSettingClick();
  void dxBarButton_ReturnDefaultClick();
  void dxBarButton_PSWClick();
  void dxBarButton_CLRqzCodeClick();
  void dxBarButton_CpSram2FlashClick();
  void dxBarLargeButton_O100RunClick();
  void dxBarLargeButton_O100StopClick();
  void dxBarLargeButton_CopyFlashToSRAMClick();
  void dxBarLargeButton_QZinfoClick();
  void dxBarButton_BaudRateHighClick();
  void dxBarButton_BaudRateLowClick();
  // Communication Setting with "Simulator" and OK, in one click.
  void dxBarLargeButton_SimulatorClick();
  // Starts the simulator program unless a simulator answers already (which
  // is asked to bring its window to the front); the link then gives a new
  // one a few seconds to listen (the Simulator command and the
  // communication settings both start it here).
  void StartSimulator(const QString& program);

  bool InfoRequested = false;
  // The pause of the information command before it starts the job, in ms.
  int InfoPauseMs = 200;
  // The simulator program started last (0: none) and, when set, the file its
  // output goes to (tests).
  qint64 SimulatorPid = 0;
  QString SimulatorOutputFile;
  // The controller information dialog the service job fills.
  TForm_QZInfo* InfoForm;

  QAction* dxBarLargeButton_Download;
  QAction* dxBarLargeButton_Upload;
  QAction* dxBarLargeButton_STMonitoring;
  QAction* dxBarLargeButton_SPMonitoring;
  QAction* dxBarLargeButton_TraceOxPosition;
  QAction* dxBarLargeButton_CommSetting;
  QAction* dxBarButton_BaudRateHigh;
  QAction* dxBarButton_BaudRateLow;
  QAction* dxBarLargeButton_Simulator;
  QAction* dxBarButton_ReturnDefault;
  QAction* dxBarButton_PSW;
  QAction* dxBarButton_CLRqzCode;
  QAction* dxBarButton_CpSram2Flash;
  QAction* dxBarLargeButton_CopyFlashToSRAM;
  QAction* dxBarLargeButton_O100Run;
  QAction* dxBarLargeButton_O100Stop;
  QAction* dxBarLargeButton_QZinfo;
  QComboBox* dxBarCombo_MonRadix;

private:
  // Runs the event loop until `done` holds; checked whenever a job flag
  // changes or WakeJobWait is called.
  void WaitForJobs(const std::function<bool()>& done);
  void Pause(int ms);
  void StopMonitoringAndWait();
  void ClearJobsButMonitoring();
  void ResumeAfterTransfer(bool monitoring, int jobNo);
  // A controller command of the service job, as the person gives it (the
  // item names it while it waits for a remote command).
  void RunServiceOperation(const QAction* item, int operation);
  // The information job, then its dialog.
  void ShowControllerInfo();
  // While monitoring: Run O100 offered while O100 stands still, Stop O100
  // while it runs, as the last round read them.
  void ShowO100Commands();
  // " H " and " L ": the settings with the highest or lowest baud rate.
  void QuickBaudRate(const char* baud);
  // A command given while a job step waits inside its round (for the link
  // to connect, say) runs once that round has returned: run at once, its
  // own wait for a job would sit on top of the step's wait, and neither
  // could end (the round cannot go on until the command's wait returns).
  // One given while another job than monitoring talks to QZ (the baud-rate
  // job the settings' OK started, say) runs once that job has ended: two
  // jobs at once would take each other's answers.
  void RunWhenFree(void (TCommCommands::*handler)());
  bool JobsBusy() const;
  void RunDeferredCommands();

  TServices s_;
  QMainWindow& window_;
  QPointer<QEventLoop> jobWait_;
  const std::function<bool()>* jobWaitDone_ = nullptr;
  std::vector<std::unique_ptr<TMonitoredView>> monitoredViews_;
  std::vector<void (TCommCommands::*)()> deferred_;  // commands waiting for the round to return
  QMetaObject::Connection deferredWait_;
  // The simulator is asked to come to the front when the settings' job
  // that goes to it has ended and no box of this window is open.
  bool simulatorToFront_ = false;
  QTimer* simulatorFront_ = nullptr;
};
