#include "simulationthread.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "firmwarehost.h"
#include "inifile.h"
#include "tickschedule.h"

namespace sim {

namespace {
using Clock = TickSchedule::Clock;
// Longest hold of the firmware lock by one batch of steps: the longest a
// request or a window handler waits for the lock.
constexpr std::chrono::microseconds MaxBatch{50};
// Steps between two readings of the clock (a step takes some nanoseconds).
constexpr int StepsPerClockRead = 128;
}  // namespace

SimulationThread::SimulationThread(FirmwareHost& host, QObject* parent) : QThread(parent), host_(host) {}

void SimulationThread::SetStepShare(double share) {
    stepShare_ = std::clamp(share, MinStepShare, MaxStepShare);
}

void SimulationThread::Stop() {
    requestInterruption();
    host_.Nudge();
    wait();
}

void SimulationThread::run() {
    TickSchedule schedule(Clock::now());
    const auto budget =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(stepShare_));
    Clock::duration spent{};  // step time in the current millisecond
    bool active = true;       // more than the idle end of scan to run
    bool nudged = false;
    while (!isInterruptionRequested()) {
        host_.LockForBatch();
        Clock::time_point now = Clock::now();
        const uint64_t first = schedule.Delivered() + 1;
        const int64_t due = schedule.Advance(now);
        for (int64_t i = 0; i < due; ++i) {
            host_.TickLocked(first + uint64_t(i));
            // Idle, the end of scan follows each tick as in a controller's
            // idle loop; once a task has work, the ticks due come first.
            if (!active) {
                host_.StepLocked();
                active = host_.TaskActiveLocked();
            }
        }
        if (due > 0) {
            ticks_.store(schedule.Delivered());
            lostMs_.store(schedule.LostMs());
            spent = {};
            now = Clock::now();
        } else if (nudged && !active) {
            host_.StepLocked();
            active = host_.TaskActiveLocked();
        }
        if (active && spent < budget) {
            const Clock::time_point end =
                std::min(now + std::min<Clock::duration>(MaxBatch, budget - spent), schedule.NextDue());
            Clock::time_point t;
            do {
                for (int k = 0; k < StepsPerClockRead; ++k) host_.StepLocked();
                t = Clock::now();
            } while (t < end);
            spent += t - now;
            active = host_.TaskActiveLocked();
        }
        host_.UnlockBatch();
        passCount_.fetch_add(1);
        nudged = false;
        if (active && spent < budget) continue;
        // Idle, the firmware's state changes only with its ticks: waking for
        // every tenth is enough, the ticks between are made up on waking.
        nudged = host_.SleepUntil(active ? schedule.NextDue() : schedule.NextTenMsDue());
    }
}

double ReadStepShare(const std::string& iniFileName) {
    const TIniFile ini(iniFileName, false);
    const int percent = ini.ReadInteger("Simulation", "StepShare", int(SimulationThread::DefaultStepShare * 100));
    return percent / 100.0;
}

}  // namespace sim
