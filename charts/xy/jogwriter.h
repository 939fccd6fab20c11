#pragma once
// Carries the jog writes of the XY charts to the controller, so that a jog
// never keeps running because its release was lost, and knows, per axis,
// whether a jog may still run: from the press that went out until QZ has
// confirmed a release of the axis.
//
// A write for the monitor-write queue joins it at once. A release of 0 that
// waits there counts as confirmed once a monitoring round has ended with the
// queue empty; if monitoring ends before that (stopped, its queue dropped),
// the release goes once more through the service job; not when the link
// failed, whose message named the axis that may still move. A write for
// the service job (a release after monitoring stopped) waits until no
// communication job runs, then goes as the job's register records
// (operation 27), confirmed when the run ends in its exit; should
// monitoring run again by then, it joins the monitor-write queue instead.
// A service run that fails has told the user (the job's own message, which
// names the axes that may still move) and its records are dropped: the axis
// still may jog, and a release of its button sends the 0 again.
//
// A press still waiting in the monitor-write queue when its release comes
// (the line stalled meanwhile) has not gone out: it is dropped, so that
// nothing moves after the person let go; the release goes as always.
//
// While words that name the axes that may still move are before the person
// (the box of a link that failed under them is up) or NewArvane ends by a
// signal, the sending is held on (HoldSendingAgain): the release of every
// axis whose jog may still run goes out again, a short pause after each
// run that QZ did not confirm, until QZ confirms it, so that an axis stops
// once QZ answers again. A release made while so held (the held button the
// box takes, one sent again) fails quietly, also when its run comes after
// the box: its message and notices are not shown (the box, or the ending,
// says what may still move), and a second box never follows the first.
//
// One writer per monitor thread, its child, shared by every chart window:
// a release outlives the window that made it, and the state of each axis
// is one for every chart. The monitor thread is told which axes may jog, so
// that a link that fails names them.
#include <QObject>
#include <array>
#include <cstdint>
#include <vector>

#include "jogrules.h"

class TMonitorThread;

class TJogWriter : public QObject {
  Q_OBJECT
public:
  // The thread's writer, made on first use.
  static TJogWriter& Of(TMonitorThread& thread);

  // A jog button pressed or released (monitoring decides the way).
  void Press(const TJogButton& button);
  void Release(const TJogButton& button);
  // A write for the monitor-write queue, as the chart's writeMonitoringData
  // makes it; nothing while monitoring is off.
  void WriteMonitoringData(const std::string& device, int32_t value);
  // Every axis whose jog may run is released (those whose release is on its
  // way already are left to it).
  void StopAll();
  bool MayJog(TRoutingAxis axis) const { return rules_.MayJog(axis); }
  // The axes whose jog may still run, in axis order.
  std::vector<TRoutingAxis> AxesThatMayJog() const;
  // Nothing waits to be sent or to be confirmed.
  bool Idle() const { return queued_.empty() && pending_.empty() && !serviceRunning_; }

  // The releases go out again while any hold lasts (see above); holds nest.
  void HoldSendingAgain();
  void EndSendingAgain();
  // A hold lasts and a release is still to be confirmed: more runs may come.
  bool SendsAgain() const { return sendingAgain_ > 0 && !AxesThatMayJog().empty(); }
  // A run of the writer's is under way whose failure is not to be shown.
  bool RunsQuietly() const { return serviceRunning_ && quietRun_; }
  // The pause after a run that QZ did not confirm, before the next one.
  static constexpr int SendAgainPauseMs = 300;

private:
  // A release on its way, and the presses of its axis when it was made: a
  // press after it starts the jog again. Made while the sending was held
  // on, it fails quietly, whenever its run comes.
  struct TRelease {
    TRoutingAxis Axis;
    uint32_t Presses;
    bool Quiet = false;
  };

  explicit TJogWriter(TMonitorThread& thread);
  void Send(const TJogWrite& write);
  void PushMonitorWrite(const std::string& device, int32_t value);
  // The presses of the axis still waiting in the monitor-write queue are
  // dropped.
  void DropWaitingPresses(TRoutingAxis axis);
  // While held: the releases of the axes that may still jog, unless on
  // their way already.
  void SendAgain();
  void AddPending(TRoutingAxis axis, bool quiet);
  bool OnItsWay(TRoutingAxis axis) const;
  // QZ has confirmed these releases.
  void Confirmed(const std::vector<TRelease>& releases);
  // The waiting service writes on their way, when the jobs allow it.
  void Deliver();
  void JobFlagChanged(int jobNo, bool on);

  TMonitorThread& thread_;
  TJogRules rules_;
  std::array<uint32_t, 3> presses_{};
  std::vector<TRelease> queued_;     // in the monitor-write queue
  std::vector<TRelease> pending_;    // for the service job
  std::vector<TRelease> inService_;  // the service run under way
  bool serviceRunning_ = false;
  bool quietRun_ = false;  // the service run under way holds quiet releases only
  int sendingAgain_ = 0;   // the holds (HoldSendingAgain) that last
  bool againDue_ = false;  // a pause before the next run is running
};
