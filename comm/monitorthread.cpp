#include "monitorthread.h"

#include <QEventLoop>
#include <QMetaMethod>
#include <algorithm>

#include "codegenerator.h"
#include "commjob.h"
#include "compilejob.h"
#include "downloadjob.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorjob.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "runstate.h"
#include "serialports.h"
#include "servicejob.h"
#include "settingjobs.h"
#include "stopwrites.h"
#include "transfer.h"
#include "uploadjob.h"

TMonitorThread::TMonitorThread(TJobMainWindow& main, TJobWindows& windows, TCommInfo& settings, TQueManager& queue,
                               TCodeGenerator& codeGenerator, QObject* parent, std::unique_ptr<TSerialLine> line,
                               std::unique_ptr<TResponseTimer> responseTimer)
    : QObject(parent),
      main_(main),
      windows_(windows),
      settings_(settings),
      queue_(queue),
      codeGenerator_(codeGenerator) {
  setObjectName(QStringLiteral("MonitorThread"));
  SavedStationId = settings_.StationId == NetworkStation ? 1 : settings_.StationId;

  trans_ = new TTransData(settings_, queue_, this, this, std::move(line), std::move(responseTimer));
  connect(trans_, &TTransData::RequestAnswered, this, &TMonitorThread::QueueRound);
  connect(trans_, &TTransData::CopyUnconfirmed, this, &TMonitorThread::CopyUnconfirmed);

  runTimer_.setInterval(1);
  connect(&runTimer_, &QTimer::timeout, this, &TMonitorThread::RunRound);
  answerTimer_.setSingleShot(true);
  answerTimer_.setInterval(0);
  connect(&answerTimer_, &QTimer::timeout, this, &TMonitorThread::RunRound);

  InstallJob(std::make_unique<TDownloadJob>(*this));
  InstallJob(std::make_unique<TUploadJob>(*this));
  InstallJob(std::make_unique<TMonitorJob>(*this));
  InstallJob(std::make_unique<TBaudRateJob>(*this));
  InstallJob(std::make_unique<TPasswordJob>(*this));
  InstallJob(std::make_unique<TRestoreJob>(*this));
  InstallJob(std::make_unique<TServiceJob>(*this));
  InstallJob(std::make_unique<TCompileJob>(*this));
}

TMonitorThread::~TMonitorThread() {
  runTimer_.stop();
  ReleaseParameterRecords();
  FreeTransData();
}

// ---------------------------------------------------------------- jobs and flags

void TMonitorThread::InstallJob(std::unique_ptr<TCommJob> job) {
  if (!job || job->JobNo() < 0 || job->JobNo() >= JobCount) return;
  const int n = job->JobNo();
  jobs_[static_cast<size_t>(n)] = std::move(job);
}

TCommJob* TMonitorThread::Job(int jobNo) const {
  return jobNo >= 0 && jobNo < JobCount ? jobs_[static_cast<size_t>(jobNo)].get() : nullptr;
}

bool TMonitorThread::JobFlag(int jobNo) const {
  return jobNo >= 0 && jobNo < JobCount && flags_[static_cast<size_t>(jobNo)];
}

void TMonitorThread::SetJobFlag(int jobNo, bool on) {
  if (jobNo < 0 || jobNo >= JobCount) return;
  const bool changed = flags_[static_cast<size_t>(jobNo)] != on;
  flags_[static_cast<size_t>(jobNo)] = on;
  if (jobNo == MonitorJobNo)
    if (TQBuffer* buffer = main_.GetQBuffer()) buffer->SetMonitoring(on);  // what the editors ask before they write
  if (on && !runTimer_.isActive()) runTimer_.start();
  if (changed) emit JobFlagChanged(jobNo, on);
}

bool TMonitorThread::AnyJobFlag() const {
  return std::any_of(flags_.begin(), flags_.end(), [](bool f) { return f; });
}

uint16_t TMonitorThread::GetJobWord(int index) const {
  if (index < 0 || index >= 2 * JobCount) return 0;
  const TJobRecord& r = JobRecords[static_cast<size_t>(index / 2)];
  return static_cast<uint16_t>(index % 2 == 0 ? r.State : r.Step);
}

void TMonitorThread::ResetJobTable() {
  JobRecords.fill(TJobRecord{});
  ResumeState = 0;
  LastStep = 0;
  ActiveJob = NoActiveJob;
}

void TMonitorThread::ResetJob(int jobNo) {
  SetJobFlag(jobNo, false);
  Record(jobNo).State = Entry_St;
}

std::string TMonitorThread::UnconfirmedStop(int jobNo) const {
  if (jobNo != ActiveJob || jobNo == MonitorJobNo) return {};  // the monitoring job names its own writes
  const TJobRecord& r = JobRecords[static_cast<size_t>(jobNo)];
  const TCodeFormat* head = queue_.GetItem(0);
  if (r.State != Waiting_St || !head || head->ResponseReady) return {};
  return UnconfirmedStopNote(*head, r.Step, main_.ModelTag());
}

void TMonitorThread::CopyUnconfirmed() {
  const TCodeFormat* head = queue_.GetItem(0);
  if (!head || !head->Sent || head->ResponseReady || head->SendNo == 0 || head->SendNo == noticedStop_) return;
  if (ActiveJob < 0 || ActiveJob >= CompileJobNo) return;
  const TJobRecord& r = JobRecords[static_cast<size_t>(ActiveJob)];
  if (r.State != Waiting_St) return;
  const std::optional<TStopWrite> stop = StopOfWrite(*head, r.Step, main_.ModelTag());
  if (!stop) return;
  noticedStop_ = head->SendNo;
  noticedStopConfirmed_ = StopConfirmedNotice(*stop);
  windows_.ShowNotice(StopNotConfirmedYetNotice(*stop));
}

void TMonitorThread::StopNoticeEnded(const TCodeFormat& request, bool confirmed) {
  if (noticedStop_ == 0 || request.SendNo != noticedStop_) return;
  noticedStop_ = 0;
  if (confirmed)
    windows_.ShowNotice(noticedStopConfirmed_);
  else
    windows_.CloseNotice();
}

void TMonitorThread::EndAllJobs() {
  endedJobsNote_.clear();
  for (int j = 0; j < JobCount; ++j) {
    const TJobRecord& r = JobRecords[static_cast<size_t>(j)];
    TCommJob* job = jobs_[static_cast<size_t>(j)].get();
    if (!job || (!flags_[static_cast<size_t>(j)] && r.State == Entry_St)) continue;
    // A stop QZ never confirmed is said in its own words: what may still
    // move and how to stop it; a command's own note about that write
    // (the address written) gives way to it.
    std::string note = job->LeftBehind();
    if (const std::string stop = UnconfirmedStop(j); !stop.empty())
      note = j == ServiceJobNo || note.empty() ? stop : note + "\n" + stop;
    if (!note.empty()) endedJobsNote_ += (endedJobsNote_.empty() ? "" : "\n\n") + note;
    job->Abandon();
  }
  // An axis left jogging whose stop was not in flight: the person may still
  // hold its button, or its stop never went out.
  const std::string model = main_.ModelTag();
  for (int block = 0; block < int(jogMayRun_.size()); ++block) {
    if (!jogMayRun_[size_t(block)]) continue;
    const std::string axis = AxisBlockLetter(block, model);
    if (endedJobsNote_.find(UnconfirmedStopNote(TStopWrite{TStopWrite::JogRelease, axis})) != std::string::npos)
      continue;
    endedJobsNote_ += (endedJobsNote_.empty() ? "" : "\n\n") + JogLeftRunningNote(axis);
  }
  for (int j = 0; j < JobCount; ++j) SetJobFlag(j, false);
  ResetJobTable();
  // No job is left to take a request (the detection window's Cancel as the
  // transport gives up): the next command starts without it.
  ControlRequest = NoControlRequest;
  FlushRequestQueue();
  ReleaseParameterRecords();
  RestoreStation();
}

void TMonitorThread::ClearJobFlags() {
  LinkLost();
  linkFailed_ = true;
}

std::string TMonitorThread::WithEndedJobsNote(std::string text) const {
  if (!endedJobsNote_.empty()) text += "\n\n" + endedJobsNote_;
  return text;
}

void TMonitorThread::LinkLost() {
  EndAllJobs();
  // QZ may have been switched off, its program stopped or run by anyone
  // meanwhile: what the status bar showed of it is past.
  ShowRunState(main_, TRunState::Unknown);
}

void TMonitorThread::InterruptServiceJob(int32_t request) {
  ControlRequest = request;
  Record(ServiceJobNo).State = Interrupt_St;
}

void TMonitorThread::FailDownload(int32_t request) {
  ControlRequest = request;
  Record(DownloadJobNo).State = Interrupt_St;
}

void TMonitorThread::FailUpload(int32_t request) {
  ControlRequest = request;
  Record(UploadJobNo).State = Interrupt_St;
}

void TMonitorThread::SuspendMonitoring() { Record(MonitorJobNo).State = Suspend_St; }

void TMonitorThread::ResumeMonitoring() {
  Record(MonitorJobNo).State = Resume_St;
  SetMonitoring(true);
}

void TMonitorThread::PrepareMonitoring() {
  Record(MonitorJobNo) = TJobRecord{};
  ActiveJob = MonitorJobNo;
  if (TCommJob* job = Job(MonitorJobNo)) job->ResetWork();
  while (TCodeFormat* code = queue_.PopMonitorWrite()) codeGenerator_.ReleaseCodeFormat(code);
  FlushRequestQueue();
}

void TMonitorThread::SetJogMayRun(int block, bool on) {
  if (block >= 0 && block < int(jogMayRun_.size())) jogMayRun_[size_t(block)] = on;
}

bool TMonitorThread::JogMayRun(int block) const {
  return block >= 0 && block < int(jogMayRun_.size()) && jogMayRun_[size_t(block)];
}

// ---------------------------------------------------------------- who works QZ

void TMonitorThread::TakeForRemoteCommand(const std::string& commandLine) {
  remoteOwns_ = true;
  remoteCommand_ = commandLine;
}

void TMonitorThread::EndRemoteCommand() {
  if (!remoteOwns_) return;
  remoteOwns_ = false;
  remoteCommand_.clear();
  emit RemoteCommandEnded();
  if (waiting_.empty()) return;
  // The person's jobs go on once the answer has gone and this has returned,
  // from the event loop.
  windows_.CloseRemoteCommandWait();
  QMetaObject::invokeMethod(this, &TMonitorThread::StartWaitingPersonJob, Qt::QueuedConnection);
}

void TMonitorThread::PersonStarts(const std::string& what, std::function<void()> start) {
  if (!start) return;
  if (!remoteOwns_ && waiting_.empty()) {
    // The person holds QZ until the job has set its flag (or ended, for a
    // job its starter runs to its end).
    const std::string before = std::exchange(personHolds_, what);
    start();
    personHolds_ = before;
    return;
  }
  // The person holds QZ while the job waits: no other remote request comes
  // in before it. A job given behind one that waits (a command deferred
  // with it) goes after it, in the order given.
  waiting_.push_back({what, std::move(start)});
  personHolds_ = waiting_.front().first;
  if (waiting_.size() > 1 || !remoteOwns_) return;
  windows_.ShowRemoteCommandWait(remoteCommand_, what, [this] {
    waiting_.clear();
    personHolds_.clear();
  });
}

void TMonitorThread::StartWaitingPersonJob() {
  if (waiting_.empty() || remoteOwns_) return;
  // Not from inside a job's round (a step waiting for the link): the job
  // would wait for rounds that cannot run until it returns.
  if (inRound_) {
    connect(this, &TMonitorThread::RoundReturned, this, &TMonitorThread::StartWaitingPersonJob,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return;
  }
  auto [what, start] = std::move(waiting_.front());
  waiting_.pop_front();
  personHolds_ = what;
  start();
  if (waiting_.empty()) {
    personHolds_.clear();
    return;
  }
  personHolds_ = waiting_.front().first;
  QMetaObject::invokeMethod(this, &TMonitorThread::StartWaitingPersonJob, Qt::QueuedConnection);
}

void TMonitorThread::ClearPasswordWords() {
  PasswordWords.fill(0);
  UnlockPasswordWords.fill(0);
  PepPasswordWords.fill(0);
  UnlockPepPasswordWords.fill(0);
}

void TMonitorThread::ReleaseParameterRecords() {
  for (TCodeFormat* code : ParameterRecords) codeGenerator_.ReleaseCodeFormat(code);
  ParameterRecords.clear();
}

// ---------------------------------------------------------------- runner

namespace {

// Clears a flag on every way out of its scope.
class TScopeFlag {
public:
  explicit TScopeFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~TScopeFlag() { flag_ = false; }
  TScopeFlag(const TScopeFlag&) = delete;
  TScopeFlag& operator=(const TScopeFlag&) = delete;

private:
  bool& flag_;
};

}  // namespace

void TMonitorThread::QueueRound() {
  // A zero timer runs the round as soon as the event loop is back, without
  // posting an event (which would wake the loop through the system).
  if (!answerTimer_.isActive()) answerTimer_.start();
}

void TMonitorThread::RunRound() {
  if (inRound_) return;  // a job step is in a modal dialog or waits for the link
  {
    TScopeFlag running(inRound_);
    for (int pass = 0; pass < PassesPerRound && AnyJobFlag(); ++pass) RunPass();
  }
  if (!AnyJobFlag() || RunnerMayRest()) runTimer_.stop();
  if (isSignalConnected(QMetaMethod::fromSignal(&TMonitorThread::RoundReturned))) emit RoundReturned();
}

bool TMonitorThread::RunnerMayRest() const {
  if (!PacedWait || !queue_.IsEmpty() || !queue_.IsMonitorWriteEmpty()) return false;
  for (int j = 0; j < JobCount; ++j)
    if (flags_[static_cast<size_t>(j)] != (j == MonitorJobNo)) return false;
  return true;
}

void TMonitorThread::WakeRunner() {
  PacedWait = false;
  if (AnyJobFlag() && !runTimer_.isActive()) runTimer_.start();
  QueueRound();
}

void TMonitorThread::RunPass() {
  for (int j = 0; j < CompileJobNo; ++j) {
    if (!flags_[static_cast<size_t>(j)]) continue;
    if (TCommJob* job = Job(j))
      job->Run();
    else
      SetJobFlag(j, false);  // nothing drives this job
  }
  if (AnyJobFlag()) PumpQueue();
  if (flags_[CompileJobNo]) {
    if (TCommJob* job = Job(CompileJobNo))
      job->Run();
    else
      SetJobFlag(CompileJobNo, false);
  }
}

// ---------------------------------------------------------------- link

bool TMonitorThread::OpenLink() {
  if (!trans_) return false;
  return settings_.IsTcp() ? OpenSocketLink() : OpenSerialLink(false, true);
}

bool TMonitorThread::OpenLinkForJob(bool apply) {
  if (!trans_) return false;
  bool open = settings_.IsTcp() ? OpenSocketLink() : OpenSerialLink(true, apply);
  if (open) trans_->SetAnsweredFlag(false);
  return open;
}

bool TMonitorThread::OpenSocketLink() {
  // The link goes over TCP: a serial port left open by the link before
  // closes first, so that nothing arriving on it is taken for an answer.
  if (trans_->IsComPortOpen()) trans_->CloseComPort();
  if (trans_->IsSocketActive() && trans_->SocketState() == TTransData::SocketConnected) return true;
  // A connection anew may reach another controller, or one restarted
  // meanwhile: what the status bar showed of QZ is past until it is read.
  ShowRunState(main_, TRunState::Unknown);
  QEventLoop wait;
  connect(trans_, &TTransData::SocketStateChanged, &wait, &QEventLoop::quit);
  QTimer limit;
  limit.setSingleShot(true);
  connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
  trans_->OpenSocket(QString::fromStdString(settings_.TcpHost()));
  if (trans_->SocketState() == TTransData::SocketPending) {
    // A simulator just started is given its time to listen on top.
    limit.start(std::max(1, settings_.TimeOutSec) * 1000 + trans_->ListenerWaitLeftMs());
    wait.exec();
  }
  if (trans_->SocketState() == TTransData::SocketConnected) return true;
  if (trans_->SocketState() == TTransData::SocketPending) {
    // No answer within the time-out: the transport has reported nothing yet.
    trans_->CloseSocket();
    trans_->SetSocketState(TTransData::SocketClosed);
    LinkLost();
    windows_.CloseWaitWindows();
    windows_.ShowMessage(WithEndedJobsNote(Translate(
        settings_.ComPort == TCommInfo::FQZCPort ? "Error connecting to FQZC!!" : "Error connecting to simulator!!")));
    main_.ReleaseMonitorButtons();
  }
  // A refused connection was reported by the transport, which ended the jobs.
  return false;
}

bool TMonitorThread::OpenSerialLink(bool forJob, bool apply) {
  // The link goes over the serial line: a connection left up by the link
  // before closes first.
  if (trans_->IsSocketActive()) {
    trans_->CloseSocket();
    trans_->SetSocketState(TTransData::SocketClosed);
  }
  trans_->SetComPort(settings_.ComPort);
  TSerialLine& line = trans_->SerialLine();
  if (forJob) trans_->SetPreviousLineSettings(trans_->LineSettings());
  if (apply) trans_->ApplyCommSettings();
  if (line.IsOpen()) return true;
  // The same for a serial line opened anew: another controller may be on
  // it, or one switched off and on meanwhile.
  ShowRunState(main_, TRunState::Unknown);
  bool open = trans_->OpenSerialLine();
  if (!open) {
    line.Close();
    open = trans_->OpenSerialLine();
  }
  if (!open) {
    if (forJob) trans_->CloseComPort();
    LinkLost();
    windows_.ShowMessage(WithEndedJobsNote(PortUnavailableMessage(settings_.ComPort)));
    return false;
  }
  line.Pause(10);
  return true;
}

void TMonitorThread::CloseLink() {
  if (!trans_) return;
  const bool open = trans_->IsComPortOpen() || trans_->IsSocketActive();
  // Whatever is open closes, whichever medium the settings name now: after
  // a change of the link the old one is closed too, so that nothing
  // arriving on it is taken for an answer.
  if (trans_->IsComPortOpen()) trans_->CloseComPort();
  if (trans_->IsSocketActive()) {
    trans_->SetSocketState(TTransData::SocketPending);
    trans_->CloseSocket();
    if (trans_->IsSocketActive()) {
      QEventLoop wait;
      connect(trans_, &TTransData::SocketStateChanged, &wait, &QEventLoop::quit);
      QTimer::singleShot(std::max(1, settings_.TimeOutSec) * 1000, &wait, &QEventLoop::quit);
      wait.exec();
    }
    trans_->SetSocketState(TTransData::SocketClosed);
  }
  // Nothing is known of QZ from the moment the link has closed: it may be
  // switched off, its program stopped or run by anyone meanwhile.
  if (open) ShowRunState(main_, TRunState::Unknown);
}

void TMonitorThread::ChangeLink() {
  // Monitoring moves whole to the new link: it starts again from its first
  // round there once the settings' job has ended. Any other job is ended
  // where it stands, and said.
  const bool monitoring = IsMonitoring();
  bool commandEnded = false;
  for (int j = 0; j < CompileJobNo; ++j)
    if (j != MonitorJobNo && j != BaudRateJobNo && flags_[static_cast<size_t>(j)]) commandEnded = true;
  linkFailed_ = false;
  // The request in flight is given up, and the old line closed before
  // anything goes out on the new one: nothing arriving on it is read.
  EndAllJobs();
  CloseLink();
  if (commandEnded || !endedJobsNote_.empty()) {
    std::string text = commandEnded ? Translate(
                                          "Communication Setting changed the link: the command under way was ended, "
                                          "and nothing more was sent on the old line.")
                                    : Translate(
                                          "Communication Setting changed the link: monitoring goes on over the new "
                                          "link, and nothing more was sent on the old line.");
    if (!endedJobsNote_.empty()) text += "\n\n" + endedJobsNote_;
    windows_.ShowMessage(text);
  }
  SetBaudRateJob(true);
  if (TCommJob* job = Job(BaudRateJobNo); job && monitoring) job->ResumeMonitoringAtEnd();
}

void TMonitorThread::SaveLinkSettings() {
  if (trans_) LinkSettings.SetLineSettings(trans_->LineSettings());
}

void TMonitorThread::FreeTransData() {
  delete trans_;
  trans_ = nullptr;
}

// ---------------------------------------------------------------- stations

void TMonitorThread::RestoreStation() {
  if (settings_.StationId == NetworkStation)
    settings_.StationId = SavedStationId;
  else
    SavedStationId = settings_.StationId;
}

void TMonitorThread::UseNetworkStation() {
  if (settings_.StationId != NetworkStation) SavedStationId = settings_.StationId;
  settings_.StationId = NetworkStation;
}

// ---------------------------------------------------------------- port configuration

TPortConfigSettings TMonitorThread::DecodePortConfig(uint16_t word) {
  TPortConfigSettings s;
  s.DataBits = (word & 0x01) ? 8 : 7;
  switch (word & 0x06) {
    case 0x06:
      s.Parity = 2;
      break;
    case 0x02:
      s.Parity = 1;
      break;
    case 0x00:
      s.Parity = 0;
      break;
    default:
      break;  // bit 2 alone leaves the parity as it is
  }
  s.StopBits = (word & 0x08) ? 2 : 1;
  static constexpr int32_t bauds[8] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  const int code = word & 0xF0;
  if (code >= 0x80) s.Baud = bauds[(code - 0x80) >> 4];
  return s;
}

void TMonitorThread::BuildCommConfigByte() {
  settings_.DataBits = settings_.NewDataBits;
  settings_.Parity = settings_.NewParity;
  settings_.StopBits = settings_.NewStopBits;
  settings_.Baud = settings_.NewBaud;

  uint16_t word = PortConfig & 0xFF00;
  if (settings_.DataBits != 7) word |= 0x01;
  if (settings_.Parity == 1)
    word |= 0x02;
  else if (settings_.Parity == 2)
    word |= 0x06;
  if (settings_.StopBits != 1) word |= 0x08;
  switch (settings_.Baud) {
    case 19200:
      word |= 0x90;
      break;
    case 38400:
      word |= 0xA0;
      break;
    case 57600:
      word |= 0xB0;
      break;
    case 115200:
      word |= 0xC0;
      break;
    case 230400:
      word |= 0xD0;
      break;
    case 460800:
      word |= 0xE0;
      break;
    case 921600:
      word |= 0xF0;
      break;
    default:
      word |= 0x80;
      break;  // 9600 and anything the controller lacks
  }
  NewPortConfig = word;
}

int32_t TMonitorThread::RoundUpTo16(int32_t n) {
  if (n >= 128) return 256;
  return n < 0 ? 16 : (n / 16 + 1) * 16;
}

int TMonitorThread::NodeRegisterBase() const {
  switch (main_.SelectedNodeType()) {
    case 2:
      return 240;
    case 3:
      return 340;
    case 4:
      return 440;
    default:
      return 140;
  }
}

void TMonitorThread::CollectProtectionFlags() {
  const std::vector<bool> tags = main_.ProgramProtectionFlags();
  for (size_t i = 0; i < ProtectionFlags.size(); ++i) ProtectionFlags[i] = i < tags.size() && tags[i];
}

// ---------------------------------------------------------------- TCommJobHost

void TMonitorThread::AwaitSimulator() {
  if (trans_) trans_->AwaitListener(SimulatorStartMs);
}

void TMonitorThread::StopMonitoringDisplay() { main_.StopMonitoringDisplay(); }
void TMonitorThread::ReleaseMonitorButtons() { main_.ReleaseMonitorButtons(); }
void TMonitorThread::CloseWaitWindows() { windows_.CloseWaitWindows(); }
void TMonitorThread::ShowMessage(const std::string& text) { windows_.ShowMessage(text); }
void TMonitorThread::ShowLineWait(const std::string& text) { windows_.ShowLineNotice(text); }
void TMonitorThread::EndLineWait() { windows_.CloseLineNotice(); }
void TMonitorThread::CreateDetectWindow() { windows_.CreateDetectWindow(); }
bool TMonitorThread::HasDetectWindow() const { return windows_.HasDetectWindow(); }
void TMonitorThread::ShowDetectWindow() { windows_.ShowDetectWindow(); }
void TMonitorThread::SetDetectDisplay(const TDetectDisplay& display) { windows_.SetDetectDisplay(display); }
void TMonitorThread::CancelDetectWindow() { windows_.CancelDetectWindow(); }
bool TMonitorThread::CloseDetectWindow() { return windows_.CloseDetectWindow(); }
