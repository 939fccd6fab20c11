// The job runner of the communication jobs.
//
// TMonitorThread runs every exchange between NewArvane and a controller. It
// holds nine jobs (download, upload, monitoring, baud-rate change, password,
// restore, default status, service and the background compile), each a state
// machine that advances by at most one state per call of its driver. A
// request step builds one Modbus request (BuildStepRequest), queues it on the
// request queue and waits; the queue pump sends the head request through the
// transport and, once it is answered, hands it to the reply handler of the
// job whose request it is.
//
// Everything runs on the GUI thread. A 1 ms timer runs rounds of ten passes;
// one pass calls, for each set job flag in the order of the jobs, that job's
// driver, then the queue pump while any flag is set, then the compile job's
// driver. An answer from the transport queues a round at once, so no answer
// waits for a tick. A round never nests: while a job step shows a modal
// dialog or waits for the link, rounds asked for meanwhile return at once and
// the job goes on when its step returns. With no flag set the timer stops;
// setting a flag starts it.
//
// Windows start a job by setting its flag (and JobOperation where the job
// reads it) and keep their modal window or event loop running until the flag
// clears (JobFlagChanged).
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comminfo.h"
#include "commjobhost.h"
#include "encodebase.h"
#include "jobdata.h"
#include "jobsteps.h"

class TCodeFormat;
class TCodeGenerator;
class TCommJob;
class TJobMainWindow;
class TJobWindows;
class TQueManager;
class TResponseTimer;
class TSerialLine;
class TTransData;

// The state of one job: the state its driver runs next and the step whose
// request is in flight (or the step last run). Both are step numbers.
struct TJobRecord {
  int32_t State = Entry_St;
  int32_t Step = Entry_St;
};

// Line settings that a port-configuration word selects; a setting the word
// leaves unchanged is empty.
struct TPortConfigSettings {
  int16_t DataBits = 7;
  std::optional<int16_t> Parity;  // 0 none, 1 odd, 2 even
  int16_t StopBits = 1;
  std::optional<int32_t> Baud;
};

class TMonitorThread : public QObject, public TCommJobHost {
  Q_OBJECT
public:
  static constexpr int PassesPerRound = 10;
  static constexpr int ProtectionFlagCount = 357;  // O100, Ox0-Ox99, P0-P255
  static constexpr int BlockWords = 32;            // registers per code or CAM block
  static constexpr uint16_t CodeWindowStart = 0xC000;
  static constexpr int32_t WordsPerPage = 16384;  // code words a code page holds
  static constexpr int32_t NetworkStation = 254;  // station of the network module

  // `main`, `windows`, `settings`, `queue` and `codeGenerator` belong to the
  // main window and outlive the thread. `line` and `responseTimer` replace
  // the transport's serial line and response timer (tests).
  TMonitorThread(TJobMainWindow& main, TJobWindows& windows, TCommInfo& settings, TQueManager& queue,
                 TCodeGenerator& codeGenerator, QObject* parent = nullptr, std::unique_ptr<TSerialLine> line = nullptr,
                 std::unique_ptr<TResponseTimer> responseTimer = nullptr);
  ~TMonitorThread() override;
  TMonitorThread(const TMonitorThread&) = delete;
  TMonitorThread& operator=(const TMonitorThread&) = delete;

  // ---- Jobs ----
  // Installs the driver of the job's number, replacing the one before. A job
  // without a driver has its flag cleared by the runner.
  void InstallJob(std::unique_ptr<TCommJob> job);
  TCommJob* Job(int jobNo) const;

  // ---- Job flags ----
  bool JobFlag(int jobNo) const;
  // Setting a flag starts the runner.
  void SetJobFlag(int jobNo, bool on);
  bool AnyJobFlag() const;
  void SetMonitoring(bool on) { SetJobFlag(MonitorJobNo, on); }
  bool IsMonitoring() const override { return JobFlag(MonitorJobNo); }
  void SetBaudRateJob(bool on) override { SetJobFlag(BaudRateJobNo, on); }
  void ChangeLink() override;
  bool IsBaudRateJobRunning() const override { return JobFlag(BaudRateJobNo); }
  // How long a simulator just started may take before it listens, in ms (a
  // loaded machine may take several seconds to start it).
  static constexpr int SimulatorStartMs = 10000;
  void AwaitSimulator() override;
  std::string EndedJobsNote() const override { return endedJobsNote_; }
  void SetServiceJob(bool on) { SetJobFlag(ServiceJobNo, on); }
  void SetJobOperation(int32_t operation) { JobOperation = operation; }

  // ---- Job records ----
  TJobRecord& Record(int jobNo) { return JobRecords.at(static_cast<size_t>(jobNo)); }
  int32_t GetActiveJob() const { return ActiveJob; }
  // Word i of the job records: State of job i/2 for even i, else its Step.
  uint16_t GetJobWord(int index) const override;
  void ResetJobTable();
  void ResetDownloadJob() { ResetJob(DownloadJobNo); }
  void ResetUploadJob() { ResetJob(UploadJobNo); }
  void ResetCompileJob() { ResetJob(CompileJobNo); }
  // Ends every job at once and leaves nothing half-run: each running job
  // drops its work and closes its windows, every flag is cleared, every
  // record is back at Entry_St, ActiveJob is 9 and the request queue is
  // flushed into the pool. The transport calls it when it gives up on the
  // link; starters call it before some jobs.
  void ClearAllJobs() override {
    linkFailed_ = false;
    EndAllJobs();
  }
  // The transport's way: the link failed, and its message names what the
  // jobs left (EndedJobsNote). QZ's run state is no longer known.
  void ClearJobFlags() override;
  // The jobs last ended from outside were ended by a failed link.
  bool LinkFailed() const { return linkFailed_; }
  void InterruptServiceJob(int32_t request);
  // The job ends through its Interrupt_St, which gives up its request in
  // flight; its progress window stays until it has ended.
  void FailDownload(int32_t request);
  void FailUpload(int32_t request);
  void SuspendMonitoring();
  void ResumeMonitoring();
  // Monitoring from its start: job 2 at Entry_St and active, its working
  // state reset, the monitor-write queue and the request queue flushed.
  void PrepareMonitoring();

  // Every parameter write not sent back to the pool.
  void ReleaseParameterRecords();

  // ---- Jogs ----
  // An axis block (0 X, 1 Y, 2 Z) a window set jogging and whose stop QZ has
  // not confirmed since. The jobs ended from outside name each such axis in
  // their note, unless a stop of it in flight is named already.
  void SetJogMayRun(int block, bool on);
  bool JogMayRun(int block) const;

  // ---- Who works QZ ----
  // One owner at a time. A remote command of the command server owns QZ
  // from its first step to its answer, the gaps between its jobs included:
  // no job of the person's starts meanwhile. A job of the person's owns it
  // from the moment it is given (PersonStarts) to its end (its flag): a
  // remote request is answered busy meanwhile (the server asks PersonHolds).
  void TakeForRemoteCommand(const std::string& commandLine);
  // The remote command has answered: RemoteCommandEnded, and a job of the
  // person's that waited starts.
  void EndRemoteCommand();
  bool RemoteOwnsQZ() const { return remoteOwns_; }
  const std::string& RemoteCommandLine() const { return remoteCommand_; }
  // TCommJobHost: the job waits behind the job windows' notice while a
  // remote command owns QZ, and starts from the event loop once it has
  // answered, never from inside a job's round.
  void PersonStarts(const std::string& what, std::function<void()> start) override;
  // What the person has given and holds QZ for (it waits for its turn, or
  // it has been given and has not set its flag yet); empty when nothing.
  const std::string& PersonHolds() const { return personHolds_; }

  // ---- Passwords (four words each) ----
  void SetPasswordWords(const std::array<uint16_t, 4>& words) { PasswordWords = words; }
  void SetUnlockPasswordWords(const std::array<uint16_t, 4>& words) { UnlockPasswordWords = words; }
  void SetPepPasswordWords(const std::array<uint16_t, 4>& words) { PepPasswordWords = words; }
  void SetUnlockPepPasswordWords(const std::array<uint16_t, 4>& words) { UnlockPepPasswordWords = words; }
  // All four password arrays back to zero.
  void ClearPasswordWords();

  // ---- Link ----
  // Opens the link the settings choose. TCP (simulator, network controller):
  // connects unless the socket is active and waits for the outcome, at most
  // the settings' time-out. Serial: applies the settings and opens the port,
  // once more after a failure. False when the link cannot be opened; every
  // job has then been ended and the user told once.
  bool OpenLink();
  // The same for a job's entry; a serial port's settings are kept as the
  // transport's previous settings and applied only when `apply` is true.
  bool OpenLinkForJob(bool apply);
  // Closes the socket or the serial port (waits for nothing once closed).
  void CloseLink();
  // Copies the serial port's settings into LinkSettings.
  void SaveLinkSettings();
  TTransData* TransData() const { return trans_; }
  // Frees the transport (main window shutdown); the link operations and the
  // pump do nothing afterwards.
  void FreeTransData();

  // ---- Stations ----
  // A station 254 in the settings (left by a network-module operation)
  // goes back to the saved station; any other station is saved.
  void RestoreStation();
  // Saves the station and addresses the network module (station 254).
  void UseNetworkStation();

  // ---- Runner ----
  // Ten passes, unless a round is running already (a job step in a modal
  // dialog or waiting for the link): then nothing.
  void RunRound();
  void RunPass();
  bool IsRunnerActive() const { return runTimer_.isActive(); }
  // A round is running: a job step is in a modal dialog or waits for the
  // link inside it (the event loop runs on meanwhile).
  bool IsInRound() const { return inRound_; }
  // Set by the monitoring job while it waits for its next round and
  // nothing else runs: the runner rests (no 1 ms ticks) until WakeRunner.
  bool PacedWait = false;
  // The runner ticks again, and a round runs at once.
  void WakeRunner();

  // ---- Request pump ----
  // One pass of sending and dispatching.
  void PumpQueue();
  void SendHeadRequest();
  void DispatchReply();
  // Returns the record to the pool; pops it when it is the head.
  void ReleaseRequest(TCodeFormat* code);
  // Every queued record back to the pool.
  void FlushRequestQueue();
  // Response time-out of the request about to be sent, in ms.
  int ResponseTimeoutMs() const;
  // A job that waits for QZ to get somewhere (O100 started or stopped, a
  // drive command done, a scan finished) reads the same status again at
  // most this often (50 times a second).
  static constexpr int PollIntervalMs = 20;
  // True for the steps that read such a status.
  static bool IsPollStep(int step);

  // ---- Step requests ----
  // The request of a step, built from the thread's working fields; null
  // when the step has nothing to send (an exhausted list, no such node) or
  // builds no request.
  TCodeFormat* BuildStepRequest(int step);
  // True for the steps whose factory builds a request.
  static bool StepBuildsRequest(int step);

  // The code word of four hexadecimal digits at character `at` of a code
  // text: 0xFFFF past its end, 0 for a group that is no number.
  static uint16_t CodeTextWord(const std::string& text, size_t at);
  // One of the 32-bit counters C200-C255, which QZ reads and writes as one
  // item of four bytes, high word first.
  static bool IsCounter32(const std::string& name);

  // ---- Port configuration, small helpers ----
  static TPortConfigSettings DecodePortConfig(uint16_t word);
  // The settings' chosen line settings become the live ones; NewPortConfig
  // carries them, with the high byte of PortConfig.
  void BuildCommConfigByte();
  // The next multiple of 16 above n below 128 (16 for 0), else 256.
  static int32_t RoundUpTo16(int32_t n);
  // Register base of the node selected in the project tree: 240, 340, 440
  // for types 2, 3, 4, else 140.
  int NodeRegisterBase() const;
  // The project's protection tags into ProtectionFlags.
  void CollectProtectionFlags();

  // ---- Collaborators ----
  TJobMainWindow& MainWindow() const { return main_; }
  TJobWindows& Windows() const { return windows_; }
  TCommInfo& Settings() const { return settings_; }
  TQueManager& Queue() const { return queue_; }
  TCodeGenerator& CodeGenerator() const { return codeGenerator_; }

  // ---- TCommJobHost (what the transport asks) ----
  void StopMonitoringDisplay() override;
  void ReleaseMonitorButtons() override;
  void CloseWaitWindows() override;
  void ShowMessage(const std::string& text) override;
  void ShowLineWait(const std::string& text) override;
  void EndLineWait() override;
  void CreateDetectWindow() override;
  bool HasDetectWindow() const override;
  void ShowDetectWindow() override;
  void SetDetectDisplay(const TDetectDisplay& display) override;
  void CancelDetectWindow() override;
  bool CloseDetectWindow() override;

  // ---------------------------------------------------------------- fields
  // Read and written by the jobs and by the windows that start them.
  int32_t JobOperation = 32;
  int32_t ControlRequest = NoControlRequest;
  int32_t ActiveJob = NoActiveJob;
  std::array<TJobRecord, JobCount> JobRecords{};
  int32_t ResumeState = 0;                // the active job's last State other than Suspend_St
  int32_t LastStep = 0;                   // where a shared step goes on
  TCodeFormat* CurrentRequest = nullptr;  // the request last queued or sent; not owned
  std::string ErrorDetail;                // detail of the last error answer
  TCommInfo LinkSettings;                 // the thread's own line settings (baud-rate job), 9600 7E1 at start
  int32_t SavedStationId = 1;

  // Passwords.
  uint16_t PasswordRegister = 0xBA05;
  uint16_t PepPasswordRegister = 0xBA1B;
  std::array<uint16_t, 4> PasswordWords{};  // a new controller password (SetPasswordWords)
  std::array<uint16_t, 4> UnlockPasswordWords{};
  std::array<uint16_t, 4> PepPasswordWords{};  // a new program-protection password
  std::array<uint16_t, 4> UnlockPepPasswordWords{};

  // Controller port configuration.
  int16_t PortSelector = 1;
  uint16_t PortConfig = 0;
  uint16_t NewPortConfig = 0;
  uint16_t FirmwareVersion = 0;  // controller firmware word (0xBA11)

  // Download: code text and its cursors.
  std::string CodeText;       // 4 hexadecimal digits per word, "FFFF" last
  uint32_t CodeLength = 0;    // characters of CodeText
  uint32_t CodePos = 1;       // 1-based character of the next word to send
  uint16_t PartialBlock = 0;  // words of a short block (code end, first CAM block)
  uint16_t PageCount = 0;
  uint16_t WritePage = 0;
  uint16_t CodeWriteAddress = CodeWindowStart;
  std::vector<TProgStartTagInfo> StartTags;  // register address (tag) and value (word offset)
  uint32_t StartTagIndex = 0;
  uint16_t CamChartCount = 0;
  uint16_t CamRoundCount = 0;
  std::deque<uint16_t> CamWords;
  int32_t CamWordIndex = 0;
  std::array<bool, ProtectionFlagCount> ProtectionFlags{};
  uint16_t ProtectionIndex = 0;
  // Parameter writes built by the parameter dialog, taken one per step;
  // records of the pool, released to it when the jobs end.
  std::deque<TCodeFormat*> ParameterRecords;
  // What the next download or upload moves (the transfer dialog's OK).
  TTransferOptions TransferOptions;

  // Upload.
  uint16_t CodeReadAddress = CodeWindowStart;
  uint16_t ReadPage = 0;
  std::deque<TParaData> ParaData;
  uint32_t ParaIndex = 0;

  // Service: device blocks, network nodes, register writes of the command server.
  std::deque<TDevDataInfo> DevDataRequests;
  int32_t DevDataIndex = 0;
  uint16_t DevAddress = 0;
  uint16_t BitsWritten = 0;
  uint16_t WordsWritten = 0;
  TNodeStepInfo CurrentNode;
  std::deque<TMonRegDataInfo> MonRegRequests;
  int32_t MonRegIndex = 0;

signals:
  // A job flag was set or cleared.
  void JobFlagChanged(int jobNo, bool on);
  // A monitoring round has ended with nothing left to write (the monitoring
  // job's RoundCompleted is set); the remote command server's reads wait
  // for it.
  void MonitorRoundCompleted();
  // A download or upload has passed its entry: its starter shows the
  // progress window now (connect it queued: the job's round is running).
  void ProgressWindowDue(int jobNo);
  // A round has returned (IsInRound is false again).
  void RoundReturned();
  // The remote command that owned QZ has answered.
  void RemoteCommandEnded();

private:
  void ResetJob(int jobNo);
  void EndAllJobs();
  // The link to QZ is lost (or could not be opened): every job has ended and
  // the status bar shows QZ's run state as unknown.
  void LinkLost();
  // The message of a link that failed, with what the jobs it ended leave.
  std::string WithEndedJobsNote(std::string text) const;
  // What the job's unanswered request leaves when it is a stop (see
  // stopwrites.h); empty otherwise.
  std::string UnconfirmedStop(int jobNo) const;
  // A copy of the request in flight went unconfirmed and goes out again:
  // when it is a stop, the user is told at once (the first time).
  void CopyUnconfirmed();
  // The request the user was told about got its answer (or was dropped
  // unanswered): the notice says that QZ confirmed the stop, or gives way
  // to the message of the jobs' end.
  void StopNoticeEnded(const TCodeFormat& request, bool confirmed);
  void QueueRound();
  // Only the monitoring job runs and it waits for its next round.
  bool RunnerMayRest() const;
  bool OpenSocketLink();
  bool OpenSerialLink(bool forJob, bool apply);
  bool HoldHeadRequest(TCodeFormat* head);
  // The head request is a status read asked again too soon: it waits.
  bool PaceHeadRequest() const;
  void StoreResumeState();
  TCodeFormat* BuildCodeBlock();
  TCodeFormat* BuildCamBlock();
  TCodeFormat* BuildProtectionTag();
  TCodeFormat* BuildRegisterWrite();
  TCodeFormat* BuildRegisterRead();
  void StartWaitingPersonJob();
  // The device block at DevDataIndex and the devices of its next write
  // (at most 16 after `written`); null when none is left.
  TDevDataInfo* CurrentDevBlock(uint16_t written, int& count);
  TCodeFormat* BuildBitBlockWrite();
  TCodeFormat* BuildWordBlockWrite();

  TJobMainWindow& main_;
  TJobWindows& windows_;
  TCommInfo& settings_;
  TQueManager& queue_;
  TCodeGenerator& codeGenerator_;
  TTransData* trans_ = nullptr;  // owned
  std::array<std::unique_ptr<TCommJob>, JobCount> jobs_;
  std::array<bool, JobCount> flags_{};
  QTimer runTimer_;
  QTimer answerTimer_;  // a round at once after an answer
  bool inRound_ = false;
  bool linkFailed_ = false;
  uint64_t flushCount_ = 0;  // counts flushes, so a reply handler's flush is seen
  // The last answer dispatched: its job, its step and when (steady clock, ms).
  int lastAnsweredJob_ = NoActiveJob;
  int lastAnsweredStep_ = Entry_St;
  int64_t lastAnsweredMs_ = 0;
  std::string endedJobsNote_;  // what the jobs the last EndAllJobs ended leave behind
  std::array<bool, 3> jogMayRun_{};
  bool remoteOwns_ = false;
  std::string remoteCommand_;
  std::string personHolds_;
  // The person's jobs that wait for their turn, in the order given.
  std::deque<std::pair<std::string, std::function<void()>>> waiting_;
  // The requests sent so far (the last SendNo given).
  uint64_t sends_ = 0;
  // The send of the stop in flight the user was told QZ had not confirmed
  // (its SendNo, 0 for none; forgotten once it is answered or dropped). By
  // its number, not its record: the record goes back to the pool and may
  // carry the next stop.
  uint64_t noticedStop_ = 0;
  std::string noticedStopConfirmed_;  // the notice's words once QZ confirms it
};
