#pragma once
// Carries the jog writes of the XY charts to the controller, so that a jog
// never keeps running because its release was lost.
//
// A write for the monitor-write queue joins it at once. A release of 0 that
// waits there counts as sent once a monitoring round has ended with the
// queue empty; if monitoring ends before that (stopped, its queue dropped),
// the release goes once more through the service job; not when the link
// failed, whose message named the axis that may still move. A write for
// the service job (a release after monitoring stopped) waits until no
// communication job runs, then goes as the job's register records
// (operation 27); should monitoring run again by then, it joins the
// monitor-write queue instead. A service run that fails has told the user
// (the job's own message) and its records are dropped.
//
// One writer per monitor thread, its child, shared by every chart window:
// a release outlives the window that made it.
#include <QObject>
#include <string>
#include <vector>

#include "jobdata.h"
#include "jogrules.h"

class TMonitorThread;

class TJogWriter : public QObject {
  Q_OBJECT
public:
  // The thread's writer, made on first use.
  static TJogWriter& Of(TMonitorThread& thread);

  void Send(const TJogWrite& write);
  // Nothing waits to be sent or to be known sent.
  bool Idle() const { return pending_.empty() && queuedReleases_.empty() && !serviceRunning_; }

private:
  explicit TJogWriter(TMonitorThread& thread);
  void PushMonitorWrite(const std::string& device, int32_t value);
  void AddPending(const std::string& device, int32_t value);
  // The waiting service writes on their way, when the jobs allow it.
  void Deliver();
  void JobFlagChanged(int jobNo, bool on);

  TMonitorThread& thread_;
  std::vector<TMonRegDataInfo> pending_;         // for the service job
  std::vector<TMonRegDataInfo> queuedReleases_;  // in the monitor-write queue
  bool serviceRunning_ = false;
};
