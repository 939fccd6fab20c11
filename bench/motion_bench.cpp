// Speed of the motion planner and of the 10 ms axis tick: plans per second
// of the three planners over a spread of moves, and 10 ms profile ticks per
// second with every axis of the three-axis model jogging (output, speed
// changes, limit checks and one profile step per axis).
//
// usage: bench_motion [seconds per measurement, default 2]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "axistasks.h"
#include "firmware.h"
#include "motionprofile.h"
#include "specialregs.h"

using namespace fw;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Report(const char* what, long count, double elapsed) {
    const double perSecond = double(count) / elapsed;
    std::printf("%-34s %12.0f /s  %8.3f us each  (target: <= 2 us each)\n", what, perSecond, 1e6 / perSecond);
}

void Plans(double seconds) {
    MotionProfile profile{};
    long plans = 0;
    volatile int32_t sink = 0;
    const auto t0 = Clock::now();
    while (Seconds(t0) < seconds) {
        for (int k = 0; k < 1000; ++k, ++plans) {
            MoveParameters m{};
            m.BiasSpeed = (k & 1) ? 100 : 0;
            m.MaxSpeed = 200000;
            m.AccelTime = 100 + k % 400;
            m.DecelTime = 150 + k % 300;
            m.Speed1 = 1000 + 97 * k;
            m.Speed2 = 500 + 53 * k;
            m.Distance1 = (k & 2) ? 100 + 301 * k : -(50 + 7 * k);
            m.Distance2 = 20 + 13 * k;
            profile.ProfileFlags = 0;
            profile.CurveType = uint8_t((k >> 2) & 1);
            switch (k % 3) {
            case 0: PlanSingleSpeedProfile(m, profile); break;
            case 1: PlanTwoSpeedProfile(m, profile); break;
            default: PlanOpenEndedProfile(m, profile); break;
            }
            sink = sink + profile.SegmentEndSpeed[0];
        }
    }
    Report("plans (single, two-speed, open)", plans, Seconds(t0));
}

// Starts (or restarts) an S-curve jog on every axis that is not moving.
void StartJogs() {
    for (int a = 0; a < AxisCount; ++a) {
        if (F.Contexts[a].Profile.ProfileFlags & ProfileRunning) continue;
        WriteSpecialRegister(AxisWordIndex(a, 0), 0x4000);
        WriteSpecialRegister(AxisWordIndex(a, 10), 20000);
        WriteSpecialRegister(AxisWordIndex(a, 20), 100);
        WriteSpecialRegister(AxisWordIndex(a, 21), 100);
        WriteSpecialRegister(AxisWordIndex(a, 30), 0);
        WriteSpecialRegister(AxisWordIndex(a, 30), (a & 1) ? 0x0008 : 0x0004);
        SelectAxis(a);
        F.CurrentContext->StateFunction();  // the jog's start state
    }
    F.CurrentContext = &MainContext();
    F.CurrentAxisBlock = AxisBlock(0);
}

void Ticks(double seconds) {
    FirmwarePowerOn();
    F.HostLinkOnChannel0 = true;
    StartJogs();
    long ticks = 0;
    const auto t0 = Clock::now();
    while (Seconds(t0) < seconds) {
        for (int k = 0; k < 1000; ++k, ++ticks) {
            // Every 250 ms a new jog speed: ramps and replanning, not only cruising.
            if (k % 25 == 0)
                for (int a = 0; a < AxisCount; ++a)
                    WriteSpecialRegister(AxisWordIndex(a, 10), (k / 25) % 2 ? 5000 : 20000);
            ProfileTick10ms();
        }
        StartJogs();
    }
    const double elapsed = Seconds(t0);
    int moving = 0;
    for (int a = 0; a < AxisCount; ++a) moving += (F.Contexts[a].Profile.ProfileFlags & ProfileRunning) ? 1 : 0;
    char what[64];
    std::snprintf(what, sizeof what, "10 ms ticks, %d of %d axes moving", moving, AxisCount);
    Report(what, ticks, elapsed);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    Plans(seconds);
    Ticks(seconds);
    return 0;
}
