// Speed of the motion planner and of the 10 ms axis tick: plans per second
// of the three planners over a spread of moves, 10 ms profile ticks per
// second with every axis of the three-axis model jogging (output, speed
// changes, limit checks and one profile step per axis), and 10 ms path
// ticks with both groups of axis contexts running lines and full circles.
//
// usage: bench_motion [seconds per measurement, default 2]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "axistasks.h"
#include "firmware.h"
#include "motionprofile.h"
#include "paths.h"
#include "specialregs.h"

using namespace fw;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Report(const char* what, long count, double elapsed, const char* target = "<= 2 us each") {
  const double perSecond = double(count) / elapsed;
  std::printf("%-34s %12.0f /s  %8.3f us each  (target: %s)\n", what, perSecond, 1e6 / perSecond, target);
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
        case 0:
          PlanSingleSpeedProfile(m, profile);
          break;
        case 1:
          PlanTwoSpeedProfile(m, profile);
          break;
        default:
          PlanOpenEndedProfile(m, profile);
          break;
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
        for (int a = 0; a < AxisCount; ++a) WriteSpecialRegister(AxisWordIndex(a, 10), (k / 25) % 2 ? 5000 : 20000);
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

// Starts a path on a group: a line, or a full circle, in incremental mode.
void StartGroupPath(int group, long n) {
  TaskContext& x = F.Contexts[0];
  x.ClaimedPair = uint16_t(GroupBase(group));
  const bool circle = n % 2;
  for (int a = 0; a < 2; ++a) {
    SetAxisWord32(a, 22, circle ? 0 : uint32_t(a ? -3000 - n % 700 : 4000 + n % 500));
    SetAxisWord32(a, 24, 200000);
    SetAxisWord32(a, 26, circle && a == 0 ? 1500 : 0);
  }
  F.CurrentContext = &x;
  F.CurrentAxisBlock = AxisBlock(0);
  StartPathMove(circle ? 8 : 1);
  x.ProgramFlags |= GroupBusyBit(group);
  F.CurrentContext = &MainContext();
}

void PathTicks(double seconds) {
  FirmwarePowerOn();
  F.HostLinkOnChannel0 = true;
  for (int a = 0; a < AxisCount; ++a) {
    WriteSpecialRegister(AxisWordIndex(a, 0), 0x5000);  // incremental, S curve
    WriteSpecialRegister(AxisWordIndex(a, 20), 50);
    WriteSpecialRegister(AxisWordIndex(a, 21), 50);
  }
  long ticks = 0, bothBusy = 0, paths = 0;
  for (int g = 0; g < PathGroupCount; ++g) StartGroupPath(g, paths++);
  const auto t0 = Clock::now();
  while (Seconds(t0) < seconds) {
    for (int k = 0; k < 1000; ++k, ++ticks) {
      PathTick10ms();
      if ((F.Contexts[0].ProgramFlags & GroupBusyBits) == GroupBusyBits) ++bothBusy;
      UpdateAxisBusyFlags();
      for (int g = 0; g < PathGroupCount; ++g)
        if (!(F.Contexts[0].ProgramFlags & GroupBusyBit(g))) StartGroupPath(g, paths++);
    }
  }
  const double elapsed = Seconds(t0);
  if (AxisWord(0, 41) || AxisWord(1, 41)) std::printf("path refused: %d %d\n", AxisWord(0, 41), AxisWord(1, 41));
  char what[64];
  std::snprintf(what, sizeof what, "10 ms path ticks, %.0f%% both busy", 100.0 * double(bothBusy) / double(ticks));
  Report(what, ticks, elapsed, "<= 5 us each");
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  Plans(seconds);
  Ticks(seconds);
  PathTicks(seconds);
  return 0;
}
