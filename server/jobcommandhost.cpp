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

TJobCommandHost::TJobCommandHost(TMonitorThread& thread, TServerMainWindow& main, QObject* parent)
    : QObject(parent), thread_(thread), main_(main) {
  timeout_.setSingleShot(true);
}

void TJobCommandHost::SelectModel(const std::string& tag) { main_.SetModel(tag); }

namespace {

// "60 s", or "300 ms" for a time of no whole seconds.
std::string DurationText(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

std::string TJobCommandHost::BusyReason() const {
  // A round that has not returned, under a modal window: a job's step waits
  // in it (a round waiting for the link shows none). A remote command's own
  // jobs show no window.
  const QWidget* modal = QApplication::activeModalWidget();
  if (!thread_.IsInRound() || !modal) return {};
  const auto* box = qobject_cast<const QMessageBox*>(modal);
  QString text = box ? box->text() : modal->windowTitle();
  text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
  return "NewArvane is busy: its own job waits for a click in the window \"" + text.toStdString() + "\"";
}

bool TJobCommandHost::EncodeProgram(const std::string& ilText, std::vector<std::string>& errors) {
  return main_.EncodeText(ilText, errors);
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

void TJobCommandHost::DownloadProgram(TDone done) {
  EndWait();
  thread_.ResetDownloadJob();
  thread_.SetJobFlag(DownloadJobNo, true);
  AwaitJob(DownloadJobNo, Timeouts.Download, "write the program", std::move(done));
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

void TJobCommandHost::ReadRegisters(TDone done) {
  EndWait();
  main_.StartMonitoring();
  if (!thread_.IsMonitoring()) {
    main_.StopMonitoring();
    Report(std::move(done), false, "Monitoring did not start, so nothing was read");
    return;
  }
  // The round read the server's registers; monitoring stops whether it
  // ran before or not.
  auto finish = std::make_shared<TDone>([this, done = std::move(done)](bool read, const std::string& why) {
    main_.StopMonitoring();
    done(read, why);
  });
  const uint64_t wait = wait_;
  auto end = [this, wait, finish](bool read, const std::string& why) {
    if (wait != wait_) return;
    EndWait();
    (*finish)(read, why);
  };
  // Queued: the round that signals is still running.
  roundWatch_ = connect(
      &thread_, &TMonitorThread::MonitorRoundCompleted, this, [end] { end(true, {}); }, Qt::QueuedConnection);
  flagWatch_ = connect(
      &thread_, &TMonitorThread::JobFlagChanged, this,
      [end](int job, bool on) {
        // Monitoring ended (a link failure) before a round.
        if (job == MonitorJobNo && !on) end(false, "Monitoring ended before it had read the registers");
      },
      Qt::QueuedConnection);
  const int timeoutMs = Timeouts.Read;
  timeoutWatch_ = connect(&timeout_, &QTimer::timeout, this, [this, end, timeoutMs] {
    EndDetection();
    end(false, "No monitoring round read the registers within " + DurationText(timeoutMs) + "; monitoring was stopped");
  });
  timeout_.start(Timeouts.Read);
}

void TJobCommandHost::StartService(int operation, int timeoutMs, const std::string& what, TDone done) {
  EndWait();
  thread_.ClearAllJobs();
  thread_.SetJobOperation(operation);
  thread_.SetServiceJob(true);
  AwaitJob(ServiceJobNo, timeoutMs, what, std::move(done));
}

void TJobCommandHost::AwaitJob(int jobNo, int timeoutMs, const std::string& what, TDone then) {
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
        (*shared)(outcome(), {});
      },
      Qt::QueuedConnection);
  timeoutWatch_ = connect(&timeout_, &QTimer::timeout, this, [this, wait, shared, what, timeoutMs] {
    if (wait != wait_) return;
    EndWait();
    EndDetection();
    thread_.ClearAllJobs();
    (*shared)(false, "The job to " + what + " did not end within " + DurationText(timeoutMs) + "; every job was ended");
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

void TJobCommandHost::Report(TDone done, bool succeeded, const std::string& why) {
  QMetaObject::invokeMethod(
      this, [done = std::move(done), succeeded, why] { done(succeeded, why); }, Qt::QueuedConnection);
}
