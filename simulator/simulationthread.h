#pragma once
// The simulation thread: it keeps the firmware's time base in step with the
// monotonic clock and runs the firmware's tasks at a controller's pace.
//
// Each pass, under the firmware lock: every 1 ms tick that has come due (the
// 1 ms interrupt, and on every tenth the 10 ms work), in order, then a batch
// of task steps. The steps take StepShare of each millisecond: every tick
// allows that much step time (a wake that comes late catches up on steps as
// on ticks, up to TickSchedule::StallLimit ticks' worth); once it is used
// the thread sleeps until the next tick is due. While the firmware only
// repeats its idle end of scan (no program, every axis idle), it wakes for
// the 10 ms ticks only, makes up the 1 ms ticks between, each followed by an
// end of scan; a handler that may have given the firmware work wakes it at
// once. Between passes the lock goes to whoever waits for it (the host
// link's exchanges, window handlers).
#include <QThread>

#include <atomic>
#include <optional>
#include <string>

#include "tickschedule.h"

namespace sim {

class FirmwareHost;

// What the simulation reads the time from and sleeps on.
class SimulationClock {
public:
  using Clock = TickSchedule::Clock;
  virtual ~SimulationClock() = default;
  virtual Clock::time_point Now() = 0;
  // Until `until`, or until the host is nudged; true when nudged.
  virtual bool SleepUntil(Clock::time_point until) = 0;
};

// The monotonic clock, and sleeps that a nudge of the host ends.
class SteadySimulationClock : public SimulationClock {
public:
  explicit SteadySimulationClock(FirmwareHost& host) : host_(host) {}
  Clock::time_point Now() override { return Clock::now(); }
  bool SleepUntil(Clock::time_point until) override;

private:
  FirmwareHost& host_;
};

// The simulation's passes; the thread runs them, a test may run them against
// a clock of its own.
class SimulationLoop {
public:
  using Clock = TickSchedule::Clock;

  SimulationLoop(FirmwareHost& host, SimulationClock& clock, double stepShare);
  // Before the first pass.
  void SetStepShare(double share);

  // One pass (due ticks, then a batch of steps); returns when the next pass
  // is due: now, or after a sleep (the next tick, the next tenth when idle).
  std::optional<Clock::time_point> Pass();
  // A pass and, when due, the sleep after it.
  void Run();

  uint64_t PassCount() const { return passCount_.load(); }
  uint64_t TicksDelivered() const { return ticks_.load(); }
  uint64_t LostMs() const { return lostMs_.load(); }

private:
  FirmwareHost& host_;
  SimulationClock& clock_;
  Clock::duration share_;
  std::optional<TickSchedule> schedule_;  // starts at the first pass
  Clock::duration allowance_{};           // step time the tasks may still use
  bool active_ = true;                    // more than the idle end of scan to run
  bool nudged_ = false;
  std::atomic<uint64_t> passCount_{0};
  std::atomic<uint64_t> ticks_{0};
  std::atomic<uint64_t> lostMs_{0};
};

class SimulationThread : public QThread {
  Q_OBJECT
public:
  static constexpr double DefaultStepShare = 0.25;
  static constexpr double MinStepShare = 0.05;
  static constexpr double MaxStepShare = 0.9;

  explicit SimulationThread(FirmwareHost& host, QObject* parent = nullptr);

  // Share of each millisecond that task steps may take (clamped to
  // MinStepShare..MaxStepShare); set before start.
  void SetStepShare(double share);
  double StepShare() const { return stepShare_; }

  // Stops the loop and waits for it; never waits on the calling thread's events.
  void Stop();

  quint64 PassCount() const { return loop_.PassCount(); }
  // 1 ms ticks delivered, and milliseconds skipped after stalls.
  quint64 TicksDelivered() const { return loop_.TicksDelivered(); }
  quint64 LostMs() const { return loop_.LostMs(); }

protected:
  void run() override;

private:
  FirmwareHost& host_;
  SteadySimulationClock clock_;
  double stepShare_ = DefaultStepShare;
  SimulationLoop loop_;
};

// The step share set in the simulator's settings file: section "Simulation",
// key "StepShare", in percent of each millisecond (default 25).
double ReadStepShare(const std::string& iniFileName);

}  // namespace sim
