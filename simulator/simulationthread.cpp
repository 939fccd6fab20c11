#include "simulationthread.h"

#include <algorithm>
#include <chrono>

#include "firmwarehost.h"
#include "inifile.h"

namespace sim {

namespace {
// Longest hold of the firmware lock by one batch of steps; a request or a
// window handler that waits for the lock ends the batch within
// StepsPerClockRead steps.
constexpr std::chrono::microseconds MaxBatch{50};
// Steps between two readings of the clock (a step takes some nanoseconds).
constexpr int StepsPerClockRead = 128;
}  // namespace

bool SteadySimulationClock::SleepUntil(Clock::time_point until) { return host_.SleepUntil(until); }

SimulationLoop::SimulationLoop(FirmwareHost& host, SimulationClock& clock, double stepShare)
    : host_(host), clock_(clock) {
  SetStepShare(stepShare);
}

void SimulationLoop::SetStepShare(double share) {
  share_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(share));
}

std::optional<SimulationLoop::Clock::time_point> SimulationLoop::Pass() {
  host_.LockForBatch();
  Clock::time_point now = clock_.Now();
  if (!schedule_) schedule_.emplace(now);
  TickSchedule& schedule = *schedule_;
  const uint64_t first = schedule.Delivered() + 1;
  const int64_t due = schedule.Advance(now);
  for (int64_t i = 0; i < due; ++i) {
    host_.TickLocked(first + uint64_t(i));
    // Idle, the end of scan follows each tick as in a controller's idle
    // loop; once a task has work, the ticks due come first.
    if (!active_) {
      host_.StepLocked();
      active_ = host_.TaskActiveLocked();
    }
  }
  if (due > 0) {
    ticks_.store(schedule.Delivered());
    lostMs_.store(schedule.LostMs());
    // Each tick allows its share of step time, also the ticks made up.
    allowance_ = active_ ? std::min(allowance_ + share_ * due, share_ * TickSchedule::StallLimit) : Clock::duration{};
    now = clock_.Now();
  } else if (nudged_ && !active_) {
    host_.StepLocked();
    active_ = host_.TaskActiveLocked();
  }
  nudged_ = false;
  if (active_ && allowance_ > Clock::duration{}) {
    const Clock::time_point end = std::min(now + std::min<Clock::duration>(MaxBatch, allowance_), schedule.NextDue());
    Clock::time_point t;
    // A request or a handler waiting for the lock ends the batch early;
    // what is left of the allowance runs in the next pass.
    do {
      for (int k = 0; k < StepsPerClockRead; ++k) host_.StepLocked();
      t = clock_.Now();
    } while (t < end && !host_.RunWaiting());
    // Time the thread was held up inside the batch is no debt of the
    // tasks: at most the batch's own allowance is used up.
    allowance_ = std::max(allowance_ - (t - now), Clock::duration{});
    active_ = host_.TaskActiveLocked();
  }
  host_.UnlockBatch();
  passCount_.fetch_add(1);
  if (active_ && allowance_ > Clock::duration{}) return std::nullopt;
  // Idle, the firmware's state changes only with its ticks: waking for
  // every tenth is enough, the ticks between are made up on waking.
  return active_ ? schedule.NextDue() : schedule.NextTenMsDue();
}

void SimulationLoop::Run() {
  if (const auto wake = Pass()) nudged_ = clock_.SleepUntil(*wake);
}

SimulationThread::SimulationThread(FirmwareHost& host, QObject* parent)
    : QThread(parent), host_(host), clock_(host), loop_(host, clock_, DefaultStepShare) {}

void SimulationThread::SetStepShare(double share) {
  stepShare_ = std::clamp(share, MinStepShare, MaxStepShare);
  loop_.SetStepShare(stepShare_);
}

void SimulationThread::Stop() {
  requestInterruption();
  host_.Nudge();
  wait();
}

void SimulationThread::run() {
  while (!isInterruptionRequested()) loop_.Run();
}

double ReadStepShare(const std::string& iniFileName) {
  const TIniFile ini(iniFileName, false);
  const int percent = ini.ReadInteger("Simulation", "StepShare", int(SimulationThread::DefaultStepShare * 100));
  return percent / 100.0;
}

}  // namespace sim
