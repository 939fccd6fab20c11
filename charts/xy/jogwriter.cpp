#include "jogwriter.h"

#include <QTimer>
#include <algorithm>

#include "codegenerator.h"
#include "commjob.h"
#include "deviceinfo.h"
#include "jobdata.h"
#include "monitorthread.h"
#include "quemanager.h"
#include "servicejob.h"

TJogWriter& TJogWriter::Of(TMonitorThread& thread) {
  if (auto* writer = thread.findChild<TJogWriter*>(QString(), Qt::FindDirectChildrenOnly)) return *writer;
  return *new TJogWriter(thread);
}

TJogWriter::TJogWriter(TMonitorThread& thread) : QObject(&thread), thread_(thread) {
  // Direct: when a round ends with nothing left to write, every write
  // queued before is out and answered.
  connect(&thread, &TMonitorThread::MonitorRoundCompleted, this, [this] {
    std::vector<TRelease> done;
    done.swap(queued_);
    Confirmed(done);
  });
  // Queued: a job clears its flag inside its round and finishes its ending
  // after the signal; a job started here must wait for that.
  connect(&thread, &TMonitorThread::JobFlagChanged, this, &TJogWriter::JobFlagChanged, Qt::QueuedConnection);
  // A job's step may have held the round (a message box): the service writes
  // go once it has returned.
  connect(&thread, &TMonitorThread::RoundReturned, this, [this] {
    if (!pending_.empty()) Deliver();
  });
  // A remote command owned QZ meanwhile.
  connect(&thread, &TMonitorThread::RemoteCommandEnded, this, [this] {
    if (!pending_.empty()) Deliver();
  });
}

void TJogWriter::Press(const TJogButton& button) {
  const TJogWrite write = rules_.Press(button, thread_.IsMonitoring());
  if (write.Route != TJogWrite::MonitorWrite) return;
  // A release still on its way is no stop of this jog.
  ++presses_[button.Axis];
  thread_.SetJogMayRun(button.Axis, true);
  PushMonitorWrite(write.Device, write.Value);
}

void TJogWriter::Release(const TJogButton& button) {
  DropWaitingPresses(button.Axis);
  Send(rules_.Release(button, thread_.IsMonitoring()));
}

void TJogWriter::DropWaitingPresses(TRoutingAxis axis) {
  const std::optional<uint16_t> address = TDeviceInfo::GetDevAddress(JogRegister(axis));
  if (!address) return;
  const std::vector<TCodeFormat*> presses = thread_.Queue().TakeMonitorWrites([&](const TCodeFormat& write) {
    return !write.IsRead && write.FunctionCode == 6 && write.Address == *address && write.CountOrValue != 0;
  });
  for (TCodeFormat* press : presses) thread_.CodeGenerator().ReleaseCodeFormat(press);
}

void TJogWriter::WriteMonitoringData(const std::string& device, int32_t value) {
  if (thread_.IsMonitoring()) PushMonitorWrite(device, value);
}

void TJogWriter::StopAll() {
  for (TRoutingAxis axis : AxesThatMayJog())
    if (!OnItsWay(axis)) Send(rules_.Stop(axis, thread_.IsMonitoring()));
}

std::vector<TRoutingAxis> TJogWriter::AxesThatMayJog() const {
  std::vector<TRoutingAxis> axes;
  for (TRoutingAxis axis : {AxisX, AxisY, AxisZ})
    if (rules_.MayJog(axis)) axes.push_back(axis);
  return axes;
}

void TJogWriter::HoldSendingAgain() {
  if (sendingAgain_++ == 0) SendAgain();
}

void TJogWriter::EndSendingAgain() {
  if (sendingAgain_ > 0) --sendingAgain_;
}

void TJogWriter::SendAgain() {
  againDue_ = false;
  if (sendingAgain_ == 0) return;
  StopAll();
}

void TJogWriter::Send(const TJogWrite& write) {
  const auto axis = [&write] {
    for (TRoutingAxis a : {AxisX, AxisY, AxisZ})
      if (write.Device == JogRegister(a)) return a;
    return AxisX;
  };
  switch (write.Route) {
    case TJogWrite::MonitorWrite:
      if (!thread_.IsMonitoring()) {
        if (write.Value == JogReleaseValue) Send({TJogWrite::ServiceWrite, write.Device, write.Value});
        break;
      }
      PushMonitorWrite(write.Device, write.Value);
      if (write.Value == JogReleaseValue) queued_.push_back({axis(), presses_[axis()], sendingAgain_ > 0});
      break;
    case TJogWrite::ServiceWrite:
      AddPending(axis(), sendingAgain_ > 0);
      Deliver();
      break;
    case TJogWrite::None:
      break;
  }
}

void TJogWriter::PushMonitorWrite(const std::string& device, int32_t value) {
  TCodeFormat* code = thread_.CodeGenerator().GenWriteDevCode(device, value, JogWriteFormat);
  if (code) thread_.Queue().PushMonitorWrite(code);
}

void TJogWriter::AddPending(TRoutingAxis axis, bool quiet) {
  // One record per axis: the latest.
  std::erase_if(pending_, [axis](const TRelease& r) { return r.Axis == axis; });
  pending_.push_back({axis, presses_[axis], quiet});
}

bool TJogWriter::OnItsWay(TRoutingAxis axis) const {
  for (const auto* list : {&queued_, &pending_, &inService_})
    for (const TRelease& r : *list)
      if (r.Axis == axis && r.Presses == presses_[axis]) return true;
  return false;
}

void TJogWriter::Confirmed(const std::vector<TRelease>& releases) {
  for (const TRelease& r : releases) {
    if (r.Presses != presses_[r.Axis]) continue;  // pressed again since
    rules_.Stopped(r.Axis);
    thread_.SetJogMayRun(r.Axis, false);
  }
}

void TJogWriter::Deliver() {
  if (pending_.empty() || serviceRunning_) return;
  if (thread_.IsMonitoring()) {
    for (const TRelease& r : pending_) {
      PushMonitorWrite(JogRegister(r.Axis), JogReleaseValue);
      queued_.push_back(r);
    }
    pending_.clear();
    return;
  }
  for (int job = 0; job < CompileJobNo; ++job)
    if (thread_.JobFlag(job)) return;  // on again when that job ends
  if (thread_.IsInRound()) return;     // on again when the round returns
  // Not between a remote command's jobs: its next job would end this one.
  // A remote command does not start while a jog may run, so this stop is of
  // an axis that stands; it waits for the command's answer.
  if (thread_.RemoteOwnsQZ()) return;
  thread_.MonRegRequests.clear();
  for (const TRelease& r : pending_)
    thread_.MonRegRequests.push_back({JogRegister(r.Axis), JogReleaseValue, TMonRegDataInfo::Word16});
  thread_.MonRegIndex = 0;
  inService_.swap(pending_);
  pending_.clear();
  serviceRunning_ = true;
  quietRun_ = std::all_of(inService_.begin(), inService_.end(), [](const TRelease& r) { return r.Quiet; });
  thread_.SetJobOperation(TServiceJob::WriteRegisters);
  thread_.Record(ServiceJobNo) = TJobRecord{};
  thread_.SetServiceJob(true);
}

void TJogWriter::JobFlagChanged(int jobNo, bool on) {
  if (on) return;
  if (jobNo == MonitorJobNo && !queued_.empty()) {
    // Monitoring ended before a round showed the releases sent (a new
    // start drops what its queue held).
    // Not after a link that failed: the link sent them as often as it may,
    // and its message said which axes may still move and how to stop them.
    const TCommJob* monitoring = thread_.Job(MonitorJobNo);
    if (!monitoring || !monitoring->LastRunAbandoned() || !thread_.LinkFailed())
      for (const TRelease& r : queued_)
        if (r.Presses == presses_[r.Axis])
          AddPending(r.Axis, r.Quiet || sendingAgain_ > 0);  // not one a press has undone
    queued_.clear();
  }
  // The run this writer started has ended (or another start ended it).
  if (jobNo == ServiceJobNo && serviceRunning_) {
    serviceRunning_ = false;
    const TCommJob* service = thread_.Job(ServiceJobNo);
    if (service && service->LastRunSucceeded() && thread_.JobOperation == TServiceJob::WriteRegisters)
      Confirmed(inService_);
    inService_.clear();
    quietRun_ = false;
  }
  Deliver();
  // Not confirmed while the sending is held on: again after a pause.
  if (sendingAgain_ > 0 && !againDue_ && Idle() && !AxesThatMayJog().empty()) {
    againDue_ = true;
    QTimer::singleShot(SendAgainPauseMs, this, &TJogWriter::SendAgain);
  }
}
