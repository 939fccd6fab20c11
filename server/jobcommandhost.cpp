#include "jobcommandhost.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "commjob.h"
#include "jobmainwindow.h"
#include "monitorthread.h"
#include "qbuffer.h"
#include "servicejob.h"
#include "transferform.h"

TJobCommandHost::TJobCommandHost(TMonitorThread& thread, TServerMainWindow& main, QObject* parent)
    : QObject(parent), thread_(thread), main_(main) {
  timeout_.setSingleShot(true);
}

bool TJobCommandHost::SelectModel(const std::string& tag, std::string& why) { return main_.SetModel(tag, why); }

namespace {

// "60 s", or "300 ms" for a time of no whole seconds.
std::string DurationText(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// The user's job of a number, as the busy line names it.
const char* JobText(int jobNo) {
  switch (jobNo) {
    case DownloadJobNo:
      return "download";
    case UploadJobNo:
      return "upload";
    case BaudRateJobNo:
      return "change of the line settings";
    case PasswordJobNo:
      return "password setting";
    case RestoreJobNo:
    case DefaultStatusJobNo:
      return "restore of QZ";
    case CompileJobNo:
      return "compile";
    default:
      return "command to QZ";
  }
}

}  // namespace

std::string TJobCommandHost::BusyReason(bool starting) const {
  // A remote command's own jobs have ended before it asks: every job that
  // runs now is the user's, and so is monitoring.
  // A round that has not returned, under a modal window: a job's step waits
  // in it (a round waiting for the link shows none).
  if (const QWidget* modal = QApplication::activeModalWidget(); modal && thread_.IsInRound()) {
    const auto* box = qobject_cast<const QMessageBox*>(modal);
    const QString text = (box ? box->text() : modal->windowTitle()).section(QLatin1Char('\n'), 0, 0).trimmed();
    return "NewArvane is busy: its own job waits for a click in the window \"" + text.toStdString() + "\"";
  }
  for (int job = 0; job < JobCount; ++job)
    if (job != MonitorJobNo && thread_.JobFlag(job))
      return std::string("NewArvane is busy: its own ") + JobText(job) + " runs";
  if (!starting) return {};
  // The user is about to start a download or an upload, whose job would
  // take the link from under the command.
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<const TForm_Transfer*>(window) && window->isVisible())
      return "NewArvane is busy: its Data Transfer dialog is open";
  // The user's download or upload stops monitoring before its job starts.
  if (thread_.IsMonitoring() && thread_.ControlRequest == StopMonitoringRequest)
    return "NewArvane is busy: its monitoring is being stopped for a command of its own";
  // An axis the user jogs (or whose stop QZ has not confirmed yet): the
  // command's stop and download would meet a moving axis.
  for (int block = 0; block < 3; ++block)
    if (thread_.JogMayRun(block)) return "NewArvane is busy: a jog of its own runs, or QZ has not confirmed its stop";
  // The user has given a job that is on its way, or that waits for the
  // command before to answer: it goes first.
  if (const std::string& given = thread_.PersonHolds(); !given.empty())
    return "NewArvane is busy: its own \"" + given + "\" is starting";
  return {};
}

void TJobCommandHost::CommandStarted(const std::string& commandLine) {
  thread_.TakeForRemoteCommand(commandLine);
}

bool TJobCommandHost::EncodeProgram(const std::string& ilText, std::vector<std::string>& errors) {
  code_.clear();
  startTags_.clear();
  if (!main_.EncodeText(ilText, errors)) return false;
  code_ = thread_.MainWindow().CodeText();
  startTags_ = thread_.MainWindow().ProgStartTags();
  return true;
}

bool TJobCommandHost::RuleCheckProgram(std::vector<std::string>& errors) { return main_.RuleCheckCode(errors); }

std::string TJobCommandHost::LastILEditorText() const { return main_.LastILEditorText(); }

void TJobCommandHost::StopProgram(TDone done) {
  auto asked = std::make_shared<QElapsedTimer>();
  asked->start();
  StartService(TServiceJob::StopO100, Timeouts.Stop, "stop the program",
               [this, asked, done = std::move(done)](bool stopped, const std::string& why) {
                 const int settle =
                     static_cast<int>(std::max<qint64>(0, StopSettleMs - asked->elapsed())) + StopSettleMs;
                 QTimer::singleShot(settle, this, [done, stopped, why] { done(stopped, why); });
               });
}

void TJobCommandHost::CheckDownloadTarget(TDone done) {
  StartDownloadJob(TDownloadJob::TRemoteRun::Check, Timeouts.Stop, "check QZ", std::move(done));
}

void TJobCommandHost::DownloadProgram(TDone done) {
  StartDownloadJob(TDownloadJob::TRemoteRun::Program, Timeouts.Download, "write the program",
                   [this, done = std::move(done)](bool written, const std::string& why) {
                     // Done means a program QZ holds and has checked.
                     const auto* job = dynamic_cast<const TDownloadJob*>(thread_.Job(DownloadJobNo));
                     if (written && job && job->ProgramState() != TDownloadJob::TProgramState::Confirmed)
                       return done(false, job->CompletedMessage());
                     done(written, why);
                   });
}

void TJobCommandHost::StartDownloadJob(TDownloadJob::TRemoteRun run, int timeoutMs, const std::string& what,
                                       TDone then) {
  EndWait();
  // The job's entry pauses the user's monitoring; it goes on once the
  // command is over.
  if (thread_.IsMonitoring()) resumeMonitoring_ = true;
  thread_.ResetDownloadJob();
  if (auto* job = dynamic_cast<TDownloadJob*>(thread_.Job(DownloadJobNo))) {
    job->SetRemoteRun(run);
    job->SetRemoteProgram(code_, startTags_);
  }
  thread_.SetJobFlag(DownloadJobNo, true);
  AwaitJob(DownloadJobNo, timeoutMs, what, std::move(then));
}

void TJobCommandHost::CommandEnded() {
  const bool resume = resumeMonitoring_ && !lastJobAbandoned_;
  resumeMonitoring_ = false;
  lastJobAbandoned_ = false;
  // QZ is free: a job the user gave meanwhile goes on after this.
  thread_.EndRemoteCommand();
  if (resume && !thread_.IsMonitoring()) main_.RestartMonitoring();
}

void TJobCommandHost::RunProgram(TDone done) {
  StartService(TServiceJob::RunO100, Timeouts.Run, "run the program", std::move(done));
}

namespace {

std::string Names(const std::vector<TMonRegDataInfo>& records, size_t from, size_t to) {
  std::string names;
  for (size_t i = from; i < to; ++i) names += (names.empty() ? "" : ", ") + records[i].DevName;
  return names;
}

// What became of each record of a write that failed: the job writes them in
// order, one request each, and moves on only when QZ has confirmed one;
// `at` is the record under way when the job ended (none when it ended
// before the first).
std::string WriteOutcome(const std::vector<TMonRegDataInfo>& records, std::optional<size_t> at, bool refused) {
  const size_t confirmed = at ? std::min(*at, records.size()) : 0;
  const size_t unsent = at && *at < records.size() ? *at + 1 : confirmed;
  std::string text;
  if (confirmed > 0) text += "\nWritten to QZ: " + Names(records, 0, confirmed);
  if (unsent > confirmed)
    text += (refused ? "\nQZ refused to write " : "\nQZ did not confirm the write of ") + records[confirmed].DevName;
  if (unsent < records.size()) text += "\nNot written: " + Names(records, unsent, records.size());
  return text;
}

}  // namespace

void TJobCommandHost::WriteRegisters(const std::vector<TMonRegDataInfo>& records, TDone done) {
  // The thread keeps its own copy of the records; ending the jobs leaves
  // it as it is. Its cursor says how far the writes got: none until the job
  // comes to them; a refusal sets the error detail.
  thread_.MonRegRequests.assign(records.begin(), records.end());
  thread_.MonRegIndex = -1;
  thread_.ErrorDetail.clear();
  StartService(TServiceJob::WriteRegisters, Timeouts.Write, "write the registers",
               [this, records, done = std::move(done)](bool written, const std::string& why) {
                 if (written) return done(true, why);
                 const int32_t index = thread_.MonRegIndex;
                 const std::optional<size_t> at =
                     index < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index));
                 std::string text = why + WriteOutcome(records, at, !thread_.ErrorDetail.empty());
                 if (text.starts_with('\n')) text.erase(0, 1);
                 done(false, text);
               });
}

bool TJobCommandHost::InputWritesTaken() const {
  const TQBuffer* buffer = thread_.MainWindow().GetQBuffer();
  return buffer && buffer->IsM1304On();
}

void TJobCommandHost::ReadRegisters(std::vector<TMonRegDataInfo>& records, TDone done) {
  EndWait();
  if (thread_.IsMonitoring()) {
    ReadInMonitoringRound(std::move(done));
    return;
  }
  // No monitoring runs: the service job reads the registers, and no
  // monitoring starts for them (the user's Monitoring button, editors and
  // windows stay as they are). The thread keeps its own copy of the records.
  thread_.MonRegRequests.assign(records.begin(), records.end());
  thread_.MonRegIndex = -1;
  StartService(TServiceJob::ReadRegisters, Timeouts.Read, "read the registers",
               [this, &records, done = std::move(done)](bool read, const std::string& why) {
                 if (read && thread_.MonRegRequests.size() == records.size())
                   for (size_t i = 0; i < records.size(); ++i) records[i].Value = thread_.MonRegRequests[i].Value;
                 done(read, why);
               });
}

void TJobCommandHost::ReadInMonitoringRound(TDone done) {
  // The user's monitoring reads the registers in its next whole round (the
  // round under way may have begun without them) and runs on.
  auto shared = std::make_shared<TDone>(std::move(done));
  const uint64_t wait = wait_;
  auto end = [this, wait, shared](bool read, const std::string& why) {
    if (wait != wait_) return;
    EndWait();
    (*shared)(read, why);
  };
  auto rounds = std::make_shared<int>(2);
  // Queued: the round that signals is still running.
  roundWatch_ = connect(
      &thread_, &TMonitorThread::MonitorRoundCompleted, this,
      [end, rounds] {
        if (--*rounds == 0) end(true, {});
      },
      Qt::QueuedConnection);
  flagWatch_ = connect(
      &thread_, &TMonitorThread::JobFlagChanged, this,
      [end](int job, bool on) {
        // Monitoring ended (a link failure, a stop) before a round.
        if (job == MonitorJobNo && !on) end(false, "Monitoring ended before it had read the registers");
      },
      Qt::QueuedConnection);
  const int timeoutMs = Timeouts.Read;
  timeoutWatch_ = connect(&timeout_, &QTimer::timeout, this, [end, timeoutMs] {
    end(false, "No monitoring round read the registers within " + DurationText(timeoutMs));
  });
  timeout_.start(Timeouts.Read);
}

void TJobCommandHost::StartService(int operation, int timeoutMs, const std::string& what, TDone done) {
  EndWait();
  // The user's monitoring is paused by the service job and goes on at its
  // end; clearing the jobs would end it.
  if (!thread_.IsMonitoring()) thread_.ClearAllJobs();
  thread_.SetJobOperation(operation);
  thread_.SetServiceJob(true);
  AwaitJob(ServiceJobNo, timeoutMs, what, std::move(done));
}

void TJobCommandHost::AwaitJob(int jobNo, int timeoutMs, const std::string& what, TDone then) {
  auto outcome = [this, jobNo] {
    const TCommJob* job = thread_.Job(jobNo);
    lastJobAbandoned_ = job && job->LastRunAbandoned();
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
        (*shared)(outcome(), {});
      },
      Qt::QueuedConnection);
  timeoutWatch_ = connect(&timeout_, &QTimer::timeout, this, [this, wait, shared, what, timeoutMs] {
    if (wait != wait_) return;
    EndWait();
    EndEveryJob();
    lastJobAbandoned_ = true;
    (*shared)(false, "The job to " + what + " did not end within " + DurationText(timeoutMs) + "; every job was ended");
  });
  timeout_.start(timeoutMs);
}

void TJobCommandHost::EndEveryJob() {
  EndDetection();
  thread_.ClearAllJobs();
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

void TJobCommandHost::Report(TDone done, bool succeeded, const std::string& why) {
  QMetaObject::invokeMethod(
      this, [done = std::move(done), succeeded, why] { done(succeeded, why); }, Qt::QueuedConnection);
}
