/*
 * Drives one communication job through its states, one state per Run, and carries its requests to
 * the queue and its answers back. RunState gets each state first and RunGenericState takes what it
 * declines; a request step parks the job in Waiting_St until HandleReply or a Delay moves it on.
 * The job's record and flag live in the monitor thread, while runId_ marks the current run, so
 * that timers and questions left from an ended run are recognised and ignored.
 */
#include "commjob.h"

#include <QTimer>

#include "codegenerator.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"
#include "quemanager.h"
#include "servicejob.h"
#include "settingjobs.h"
#include "transfer.h"

TCommJob::TCommJob(TMonitorThread& thread, int jobNo) : thread_(thread), jobNo_(jobNo) {}

TJobMainWindow& TCommJob::Main() const { return thread_.MainWindow(); }
TJobWindows& TCommJob::Windows() const { return thread_.Windows(); }
bool TCommJob::RemoteCommandPending() const { return thread_.RemoteOwnsQZ(); }
TJobRecord& TCommJob::Record() const { return thread_.Record(jobNo_); }
bool TCommJob::Running() const { return thread_.JobFlag(jobNo_); }

void TCommJob::Run() {
  const int state = Record().State;
  // stoppedMonitoring_ is not cleared here: the entry runs a second time after stopping
  // monitoring, and clearing it would lose the later restart.
  if (state == Entry_St) {
    succeeded_ = false;
    abandoned_ = false;
  }
  if (!RunState(state)) RunGenericState(state);
  // Uses the state read before the step, since EndJob has replaced the record by now. Interrupt_St
  // ends the job the same way but leaves succeeded_ false.
  if (state == Exit_St && !Running()) succeeded_ = true;
}

void TCommJob::RunGenericState(int state) {
  TJobRecord& rec = Record();
  switch (state) {
    case Entry_St:
      RunEntry();
      return;
    case Waiting_St:
      return;
    case Suspend_St:
      thread_.SetJobFlag(jobNo_, false);
      return;
    case Resume_St:
      rec.State = thread_.ResumeState;
      return;
    case Error_St:
      ShowCommError();
      rec.State = AfterErrorState();
      return;
    case Interrupt_St:
    case Exit_St:
      CloseLinkUnlessMonitoring();
      EndJob();
      return;
    default:
      if (TMonitorThread::StepBuildsRequest(state)) {
        QueueStep(state);
      } else {
        // A state this job does not know: end it rather than spin.
        rec.State = Interrupt_St;
      }
      return;
  }
}

// Step tells which request was answered, as State is merely Waiting_St while a request is out.
void TCommJob::HandleReply(TCodeFormat& answer) {
  const int step = Record().Step;
  if (step == Entry_St) {
    // The entry read only tells that the controller answers; a job
    // cancelled meanwhile ends.
    Release(answer);
    if (Record().State != Interrupt_St) Record().State = Entry_St2;
    return;
  }
  Reply(step, answer);
}

void TCommJob::Abandon() {
  // Raised before the question is closed, so that Ask, once its dialog returns, sees that its run
  // is over.
  ++runId_;
  succeeded_ = false;
  abandoned_ = true;
  stoppedMonitoring_ = false;
  // Its question goes with it: the job's end says what it left.
  if (asking_ > 0) Windows().CloseQuestion();
  Abandoned();
}

std::optional<bool> TCommJob::Ask(const std::function<bool()>& ask) {
  const uint64_t run = runId_;
  ++asking_;
  const bool answer = ask();
  --asking_;
  // Both tests count: the id changes when the run ends, while Suspend_St clears the flag without
  // changing the id. For example, a question asked in run 7 and abandoned comes back in run 8 and
  // yields nullopt.
  if (runId_ != run || !Running()) return std::nullopt;
  return answer;
}

void TCommJob::NothingToSend(int step) { Record().State = Interrupt_St; }

void TCommJob::RunEntry() {
  TMonitorThread& t = thread_;
  TJobRecord& rec = Record();
  if (t.ControlRequest == DetectCancelRequest) {
    // The request is used up here; left set, it would cancel the next job's entry too.
    t.ControlRequest = NoControlRequest;
    rec.State = Interrupt_St;
    rec.Step = Entry_St;
    return;
  }
  // State stays Entry_St on this return, so the next pass enters again with monitoring stopped.
  // The monitoring job is exempt, or it would stop itself.
  if (jobNo_ != MonitorJobNo && StopMonitoringFirst()) return;
  if (!t.OpenLinkForJob(true) || !Running()) return;  // the failed link has ended every job with its message
  // Must come before QueueStep: it flushes the queue and would take the entry request with it.
  ResetLinkWork();
  t.RestoreStation();
  QueueStep(Entry_St);
}

bool TCommJob::StopMonitoringFirst() {
  if (!thread_.IsMonitoring()) return false;
  Main().StopMonitoring();
  stoppedMonitoring_ = true;
  return true;
}

void TCommJob::ResumeStoppedMonitoring() {
  if (!stoppedMonitoring_) return;
  // Cleared before the restart, so one stop leads to at most one restart.
  stoppedMonitoring_ = false;
  if (!thread_.IsMonitoring()) Main().RestartMonitoring();
}

void TCommJob::ResetLinkWork() {
  TMonitorThread& t = thread_;
  t.PortSelector = 1;
  t.FlushRequestQueue();
  if (TTransData* trans = t.TransData()) trans->SetDetectUsed(false);
  t.PortConfig = 0;
  t.NewPortConfig = 0;
  t.ControlRequest = NoControlRequest;
}

void TCommJob::QueueStep(int step) {
  QueueRequest(step,
               step == Entry_St ? thread_.CodeGenerator().GenReadRegsCode(0xBA12, 1) : thread_.BuildStepRequest(step));
}

void TCommJob::QueueRequest(int step, TCodeFormat* code) {
  TJobRecord& rec = Record();
  // Step is recorded even when there is no request, and it stays in place while waiting, so
  // HandleReply and the error message can name the step.
  rec.Step = step;
  if (!code) {
    NothingToSend(step);
    return;
  }
  thread_.CurrentRequest = code;
  thread_.ActiveJob = jobNo_;
  thread_.Queue().Push(code);
  rec.State = Waiting_St;
}

void TCommJob::ShowCommError() {
  Windows().ShowMessage(
      TranslateArgs("Communication Error during %1 (%2)", {Translate(CommandName()), JobStepName(Record().Step)}) +
      "\n\n" + thread_.ErrorDetail);
}

// Most jobs are named by their number alone. JobOperation is consulted just for the restore job
// and, in the second switch, for the service job. ShowCommError translates the result.
const char* TCommJob::CommandName() const {
  const int op = thread_.JobOperation;
  switch (jobNo_) {
    case DownloadJobNo:
      return TrNoop("Download Program");
    case UploadJobNo:
      return TrNoop("Upload Program");
    case MonitorJobNo:
      return TrNoop("Monitoring");
    case BaudRateJobNo:
      return TrNoop("Communication Setting");
    case PasswordJobNo:
      return TrNoop("Password Setting");
    case RestoreJobNo:
      return op == TRestoreJob::ClearCodeArea ? TrNoop("Clear QZ Code Area") : TrNoop("Restore QZ Default Setting");
    case ServiceJobNo:
      break;
    default:
      return TrNoop("QZ command");
  }
  switch (op) {
    case TServiceJob::CopySramToFlash:
      return TrNoop("Copy SRAM to Flash");
    case TServiceJob::CopyFlashToSram:
      return TrNoop("Copy Flash to SRAM");
    case TServiceJob::ControllerInfo:
      return TrNoop("QZ Information");
    case TServiceJob::ReadBitBlocks:
      return TrNoop("Read from QZ Device Bits");
    case TServiceJob::ReadWordBlocks:
    case TServiceJob::ReadRegisters:
      return TrNoop("Read from QZ Device Register");
    case TServiceJob::WriteBitBlocks:
      return TrNoop("Write to QZ Device Bits");
    case TServiceJob::WriteWordBlocks:
    case TServiceJob::WriteRegisters:
      return TrNoop("Write to QZ Device Register");
    case TServiceJob::AllScan:
      return TrNoop("All Scan");
    case TServiceJob::ModuleInfo:
    case TServiceJob::DriveInfo:
      return TrNoop("Servo Drive Info");
    case TServiceJob::AllServoOn:
      return TrNoop("All Servo on");
    case TServiceJob::AllServoOff:
      return TrNoop("All Servo off");
    case TServiceJob::AllErrorReset:
      return TrNoop("All Error Reset");
    case TServiceJob::ServoOn:
      return TrNoop("Servo on");
    case TServiceJob::ServoOff:
      return TrNoop("Servo off");
    case TServiceJob::ErrorReset:
      return TrNoop("Error Reset");
    case TServiceJob::RunO100:
      return TrNoop("Run O100");
    case TServiceJob::StopO100:
      return TrNoop("Stop O100");
    default:
      return TrNoop("QZ command");
  }
}

void TCommJob::EndJob() {
  ++runId_;
  thread_.SetJobFlag(jobNo_, false);
  Record() = TJobRecord{};
  // The queue is flushed only when this job is the active one; otherwise the requests in it may
  // belong to another job.
  if (thread_.ActiveJob == jobNo_) {
    // A request of this job still queued (a cancel while it was in flight)
    // goes back to the pool; its late answer is dropped.
    thread_.FlushRequestQueue();
    thread_.ActiveJob = NoActiveJob;
  }
  thread_.RestoreStation();
}

void TCommJob::CloseLinkUnlessMonitoring() {
  if (!thread_.IsMonitoring()) thread_.CloseLink();
}

// The timer belongs to the thread object, not to the job, so the callback tests alive_ before it
// touches any member. It then needs the same run, the flag still set and State still Waiting_St; a
// job moved to Interrupt_St during the pause is therefore not pulled back to nextState.
void TCommJob::Delay(int ms, int nextState) {
  Record().State = Waiting_St;
  const uint64_t id = runId_;
  const std::weak_ptr<bool> alive = alive_;
  // Precise: a coarse timer may end a controller's pause up to 5 % early.
  QTimer::singleShot(ms, Qt::PreciseTimer, &thread_, [this, alive, id, nextState] {
    if (alive.expired()) return;
    if (runId_ == id && Running() && Record().State == Waiting_St) Record().State = nextState;
  });
}

void TCommJob::Release(TCodeFormat& answer) { thread_.ReleaseRequest(&answer); }

void TCommJob::Message(const std::string& text) { Windows().ShowMessage(Translate(text)); }

uint16_t TCommJob::RegisterValue(const TCodeFormat& answer, int index) {
  // Register data starts at byte 2, two bytes each: index 1 reads bytes 4 and 5, and 0x12, 0x34
  // give 0x1234. Index -1 would wrap to offset 0 and pass the size test, hence the separate test
  // for negatives. Outside the buffer the value is 0.
  const size_t at = 2 + 2 * static_cast<size_t>(index);
  if (index < 0 || at + 1 >= TCodeFormat::DataSize) return 0;
  return static_cast<uint16_t>((answer.Data[at] << 8) | answer.Data[at + 1]);
}

bool TCommJob::CoilValue(const TCodeFormat& answer, int index) {
  // Eight coils share a byte, lowest bit first: index 10 is bit 2 of byte 3. An index outside the
  // buffer reads as false.
  const size_t at = 2 + static_cast<size_t>(index) / 8;
  if (index < 0 || at >= TCodeFormat::DataSize) return false;
  return (answer.Data[at] >> (index % 8)) & 1;
}
