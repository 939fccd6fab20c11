// One communication job: a state machine over the job steps.
//
// The runner calls Run once per pass while the job's flag is set; Run does
// one state of the job's record. A request step (one the step table builds a
// request for) is queued by the base: the request goes on the request queue,
// State becomes Waiting_St and Step the step. When the pump finds the answer,
// it calls HandleReply: the answer to the entry read moves the job to
// Entry_St2; any other answer goes to the job's Reply, which returns the
// record to the pool (Release) before anything else, reads what it needs and
// sets State to the next step.
//
// A job derives from TCommJob, handles its own states in RunState (returning
// true for the states it ran) and its answers in Reply. The generic states
// have defaults:
//   Entry_St    open the link, read 0xBA12 (RunEntry)
//   Waiting_St  nothing (the answer moves the job on)
//   Suspend_St  the job's flag is cleared
//   Resume_St   State = ResumeState
//   Error_St    "Communication Error during <command> (<step name>)" and
//               ErrorDetail below it, then AfterErrorState()
//   Interrupt_St, Exit_St  link closed unless monitoring, job ended (EndJob)
//   any other state that builds no request: the job ends (Interrupt_St).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "jobsteps.h"

class TCodeFormat;
class TJobMainWindow;
class TJobWindows;
class TMonitorThread;
struct TJobRecord;

class TCommJob {
public:
  TCommJob(TMonitorThread& thread, int jobNo);
  virtual ~TCommJob() = default;
  TCommJob(const TCommJob&) = delete;
  TCommJob& operator=(const TCommJob&) = delete;

  int JobNo() const { return jobNo_; }
  // How the last run ended: true when the job ended in its Exit_St, false
  // when it ended otherwise (Interrupt_St, an error, from outside) or has
  // not ended yet. Whoever started the job reads it once the flag clears.
  bool LastRunSucceeded() const { return succeeded_; }
  // True when the last run was ended from outside (the link failed, every
  // job was cleared) rather than through its own Exit_St or Interrupt_St.
  bool LastRunAbandoned() const { return abandoned_; }

  // The driver: one state of the job.
  void Run();
  // The answer to the job's request in flight (answered, not failed).
  void HandleReply(TCodeFormat& answer);
  // A request step had nothing to send (an exhausted list, no such node):
  // the job moves on as its empty case says. By default it ends through
  // Interrupt_St.
  virtual void NothingToSend(int step);
  // The job is ended from outside (all jobs cleared, the link failed):
  // a pending Delay is dropped and Abandoned runs.
  void Abandon();
  // Asked before Abandon: what the job, ended where it stands, leaves
  // behind that the user must know (translated). Nothing by default: most
  // jobs change nothing a user relies on when they stop half way.
  virtual std::string LeftBehind() const { return {}; }
  // Back to the state of a new job (the monitoring job's counters and
  // buffers, say); the monitor thread's PrepareMonitoring calls it.
  virtual void ResetWork() {}
  // Monitoring was stopped for this job (the link changed under it): the
  // job starts it again at its end, as after StopMonitoringFirst.
  void ResumeMonitoringAtEnd() { stoppedMonitoring_ = true; }

protected:
  // Ended from outside: the job drops its working state and closes its
  // windows (the runner resets its record and flag).
  virtual void Abandoned() {}
  // One state of the job; false leaves the state to the generic handling.
  virtual bool RunState(int state) { return false; }
  // The answer of `step`; must Release (or keep and pop) the record.
  virtual void Reply(int step, TCodeFormat& answer) = 0;
  // Where Error_St goes after its message.
  virtual int AfterErrorState() const { return Interrupt_St; }

  // ---- Generic pieces ----
  // The generic Entry_St: a detection cancel goes to Interrupt_St; while
  // monitoring runs (another job) the main window stops it and the entry is
  // tried again; then the link is opened (a link that cannot be opened has
  // ended every job with one message), the queue flushed, the station
  // restored and 0xBA12 read; ActiveJob = this job.
  void RunEntry();
  // While monitoring runs (another job's), the main window stops it: true
  // then, and the caller tries again on the next pass. The job keeps in
  // mind that it stopped it.
  bool StopMonitoringFirst();
  // Monitoring this job's run stopped starts again as the Monitoring button
  // starts it; nothing when the run stopped none. A job ended from outside
  // (the link lost, all jobs cleared) starts nothing again.
  void ResumeStoppedMonitoring();
  // A fresh exchange: port 1, the queue flushed, the detection flag and the
  // port words cleared, no control request.
  void ResetLinkWork();
  // Builds the step's request and queues it; Waiting_St. A step with
  // nothing to send goes to NothingToSend.
  void QueueStep(int step);
  // Queues a request the job built itself as the request of `step`
  // (Waiting_St); null goes to NothingToSend.
  void QueueRequest(int step, TCodeFormat* code);
  // Shows the error answer: the command that failed in the user's terms
  // with the step's name, then what the controller refused (ErrorDetail).
  void ShowCommError();
  // The command this run of the job carries out, as the user gave it (the
  // menu's name of it); not translated.
  const char* CommandName() const;
  // The job's flag off, its record at Entry_St, ActiveJob 9 when it was this
  // job, the station restored; a pending Delay is dropped.
  void EndJob();
  void CloseLinkUnlessMonitoring();
  // State becomes `nextState` after `ms` milliseconds, unless the job has
  // ended meanwhile; Waiting_St until then. No sleep on the GUI thread.
  void Delay(int ms, int nextState);
  // Returns the answer's record to the pool and pops it.
  void Release(TCodeFormat& answer);
  // A message box with the translated text.
  void Message(const std::string& text);
  // Asks the person for this run of the job: `ask` shows a question or a
  // password dialog and gives the answer. The question ends with its job: a
  // job ended while it is up (the link failed under it) closes it, and the
  // answer then counts for nothing (nullopt): the caller leaves the ended
  // job as it is, its record and the thread's fields untouched.
  std::optional<bool> Ask(const std::function<bool()>& ask);

  // Register i of a function-3 answer (high byte first).
  static uint16_t RegisterValue(const TCodeFormat& answer, int index = 0);
  // Coil i of a function-1 answer.
  static bool CoilValue(const TCodeFormat& answer, int index = 0);

  TMonitorThread& Thread() const { return thread_; }
  TJobMainWindow& Main() const;
  TJobWindows& Windows() const;
  // A remote command is being executed (never without a command server).
  bool RemoteCommandPending() const;
  TJobRecord& Record() const;
  bool Running() const;  // the job's flag

private:
  void RunGenericState(int state);

  TMonitorThread& thread_;
  const int jobNo_;
  bool succeeded_ = false;
  bool abandoned_ = false;
  bool stoppedMonitoring_ = false;
  int asking_ = 0;      // questions of this job up
  uint64_t runId_ = 0;  // changes when the job ends, so stale delays are dropped
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
