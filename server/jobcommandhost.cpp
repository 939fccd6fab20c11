#include "jobcommandhost.h"

#include <algorithm>
#include <memory>

#include "commjob.h"
#include "monitorthread.h"
#include "servicejob.h"

TJobCommandHost::TJobCommandHost(TMonitorThread& thread, TServerMainWindow& main, QObject* parent)
    : QObject(parent), thread_(thread), main_(main) {
  timeout_.setSingleShot(true);
}

void TJobCommandHost::SelectModel(const std::string& tag) { main_.SetModel(tag); }

bool TJobCommandHost::EncodeProgram(const std::string& ilText) { return main_.EncodeText(ilText); }

bool TJobCommandHost::RuleCheckProgram() { return main_.RuleCheckCode(); }

std::string TJobCommandHost::LastILEditorText() const { return main_.LastILEditorText(); }

void TJobCommandHost::StopProgram(TDone done) {
  auto asked = std::make_shared<QElapsedTimer>();
  asked->start();
  StartService(TServiceJob::StopO100, Timeouts.Stop, [this, asked, done = std::move(done)](bool stopped) {
    const int settle = static_cast<int>(std::max<qint64>(0, StopSettleMs - asked->elapsed())) + StopSettleMs;
    QTimer::singleShot(settle, this, [done, stopped] { done(stopped); });
  });
}

void TJobCommandHost::DownloadProgram(TDone done) {
  EndWait();
  thread_.ResetDownloadJob();
  thread_.SetJobFlag(DownloadJobNo, true);
  AwaitJob(DownloadJobNo, Timeouts.Download, std::move(done));
}

void TJobCommandHost::RunProgram(TDone done) { StartService(TServiceJob::RunO100, Timeouts.Run, std::move(done)); }

void TJobCommandHost::WriteRegisters(const std::vector<TMonRegDataInfo>& records, TDone done) {
  // The thread keeps its own copy of the records; ending the jobs leaves
  // it as it is.
  thread_.MonRegRequests.assign(records.begin(), records.end());
  StartService(TServiceJob::WriteRegisters, Timeouts.Write, std::move(done));
}

void TJobCommandHost::ReadRegisters(TDone done) {
  EndWait();
  main_.StartMonitoring();
  if (!thread_.IsMonitoring()) {
    main_.StopMonitoring();
    Report(std::move(done), false);
    return;
  }
  // The round read the server's registers; monitoring stops whether it
  // ran before or not.
  auto finish = std::make_shared<TDone>([this, done = std::move(done)](bool read) {
    main_.StopMonitoring();
    done(read);
  });
  const uint64_t wait = wait_;
  auto end = [this, wait, finish](bool read) {
    if (wait != wait_) return;
    EndWait();
    (*finish)(read);
  };
  // Queued: the round that signals is still running.
  roundWatch_ = connect(
      &thread_, &TMonitorThread::MonitorRoundCompleted, this, [end] { end(true); }, Qt::QueuedConnection);
  flagWatch_ = connect(
      &thread_, &TMonitorThread::JobFlagChanged, this,
      [end](int job, bool on) {
        if (job == MonitorJobNo && !on) end(false);  // monitoring ended (a link failure) before a round
      },
      Qt::QueuedConnection);
  timeoutWatch_ = connect(&timeout_, &QTimer::timeout, this, [this, end] {
    EndDetection();
    end(false);
  });
  timeout_.start(Timeouts.Read);
}

void TJobCommandHost::StartService(int operation, int timeoutMs, TDone done) {
  EndWait();
  thread_.ClearAllJobs();
  thread_.SetJobOperation(operation);
  thread_.SetServiceJob(true);
  AwaitJob(ServiceJobNo, timeoutMs, std::move(done));
}

void TJobCommandHost::AwaitJob(int jobNo, int timeoutMs, TDone then) {
  auto outcome = [this, jobNo] {
    const TCommJob* job = thread_.Job(jobNo);
    return job && job->LastRunSucceeded();
  };
  if (!thread_.JobFlag(jobNo)) {
    Report(std::move(then), outcome());
    return;
  }
  auto shared = std::make_shared<TDone>(std::move(then));
  const uint64_t wait = wait_;
  // Queued: the job clears its flag inside its round, which ends first.
  flagWatch_ = connect(
      &thread_, &TMonitorThread::JobFlagChanged, this,
      [this, wait, jobNo, shared, outcome](int job, bool on) {
        if (wait != wait_ || job != jobNo || on || thread_.JobFlag(jobNo)) return;
        EndWait();
        (*shared)(outcome());
      },
      Qt::QueuedConnection);
  timeoutWatch_ = connect(&timeout_, &QTimer::timeout, this, [this, wait, shared] {
    if (wait != wait_) return;
    EndWait();
    EndDetection();
    thread_.ClearAllJobs();
    (*shared)(false);
  });
  timeout_.start(timeoutMs);
}

void TJobCommandHost::EndDetection() {
  // Its window was never shown: cancelled here, the detection would run on
  // and show it to whoever is at the machine once the command is over.
  if (thread_.HasDetectWindow()) thread_.CancelDetectWindow();
}

void TJobCommandHost::EndWait() {
  ++wait_;
  disconnect(flagWatch_);
  disconnect(roundWatch_);
  disconnect(timeoutWatch_);
  timeout_.stop();
}

void TJobCommandHost::Report(TDone done, bool succeeded) {
  QMetaObject::invokeMethod(
      this, [done = std::move(done), succeeded] { done(succeeded); }, Qt::QueuedConnection);
}
