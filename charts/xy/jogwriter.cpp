#include "jogwriter.h"

#include <algorithm>

#include "codegenerator.h"
#include "commjob.h"
#include "monitorthread.h"
#include "quemanager.h"
#include "servicejob.h"

TJogWriter& TJogWriter::Of(TMonitorThread& thread) {
  if (auto* writer = thread.findChild<TJogWriter*>(QString(), Qt::FindDirectChildrenOnly)) return *writer;
  return *new TJogWriter(thread);
}

TJogWriter::TJogWriter(TMonitorThread& thread) : QObject(&thread), thread_(thread) {
  // Direct: when a round ends with nothing left to write, every write
  // queued before is out.
  connect(&thread, &TMonitorThread::MonitorRoundCompleted, this, [this] { queuedReleases_.clear(); });
  // Queued: a job clears its flag inside its round and finishes its ending
  // after the signal; a job started here must wait for that.
  connect(&thread, &TMonitorThread::JobFlagChanged, this, &TJogWriter::JobFlagChanged, Qt::QueuedConnection);
}

void TJogWriter::Send(const TJogWrite& write) {
  switch (write.Route) {
    case TJogWrite::MonitorWrite:
      if (thread_.IsMonitoring())
        PushMonitorWrite(write.Device, write.Value);
      else if (write.Value == JogReleaseValue)
        Send({TJogWrite::ServiceWrite, write.Device, write.Value});  // monitoring has just ended
      break;
    case TJogWrite::ServiceWrite:
      AddPending(write.Device, write.Value);
      Deliver();
      break;
    case TJogWrite::None:
      break;
  }
}

void TJogWriter::PushMonitorWrite(const std::string& device, int32_t value) {
  TCodeFormat* code = thread_.CodeGenerator().GenWriteDevCode(device, value, JogWriteFormat);
  if (!code) return;
  thread_.Queue().PushMonitorWrite(code);
  if (value == JogReleaseValue) queuedReleases_.push_back({device, value, TMonRegDataInfo::Word16});
}

void TJogWriter::AddPending(const std::string& device, int32_t value) {
  // One record per register: the latest value.
  std::erase_if(pending_, [&device](const TMonRegDataInfo& r) { return r.DevName == device; });
  pending_.push_back({device, value, TMonRegDataInfo::Word16});
}

void TJogWriter::Deliver() {
  if (pending_.empty() || serviceRunning_) return;
  if (thread_.IsMonitoring()) {
    for (const TMonRegDataInfo& r : pending_) PushMonitorWrite(r.DevName, r.Value);
    pending_.clear();
    return;
  }
  for (int job = 0; job < CompileJobNo; ++job)
    if (thread_.JobFlag(job)) return;  // on again when that job ends
  thread_.MonRegRequests.assign(pending_.begin(), pending_.end());
  thread_.MonRegIndex = 0;
  pending_.clear();
  serviceRunning_ = true;
  thread_.SetJobOperation(TServiceJob::WriteRegisters);
  thread_.Record(ServiceJobNo) = TJobRecord{};
  thread_.SetServiceJob(true);
}

void TJogWriter::JobFlagChanged(int jobNo, bool on) {
  if (on) return;
  if (jobNo == MonitorJobNo) {
    // Monitoring ended before a round showed the releases sent (a new
    // start drops what its queue held).
    // Not after a link that failed: the link sent them as often as it may,
    // and its message said which axes may still move and how to stop them.
    const TCommJob* monitoring = thread_.Job(MonitorJobNo);
    if (!monitoring || !monitoring->LastRunAbandoned() || !thread_.LinkFailed())
      for (const TMonRegDataInfo& r : queuedReleases_) AddPending(r.DevName, r.Value);
    queuedReleases_.clear();
  }
  // The run this writer started has ended (or another start ended it).
  if (jobNo == ServiceJobNo) serviceRunning_ = false;
  Deliver();
}
