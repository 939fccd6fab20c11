// Speed of the electronic CAM: the 1 ms step while it refills the segment
// ring (three slots per step, and the most a step can refill together with
// a bank fill of a table switch), and the table preparation at the start,
// which runs inside one task step.
//
// Program memory holds at most 6553 points of one table with its work area
// (10 words per point); the preparation of the largest table, 16383 points,
// is given from the measured time per point.
//
// usage: bench_cam [seconds per measurement, default 2]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "axistasks.h"
#include "electroniccam.h"
#include "firmware.h"
#include "specialregs.h"

using namespace fw;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Report(const char* what, long count, double elapsed, const char* target) {
  std::printf("%-44s %10.3f us each  (target: %s)\n", what, 1e6 * elapsed / double(count), target);
}

// A table of n points: master 0, 25, 50, ... pulses (every point kept),
// slave half of it.
void LoadTable(uint16_t points, uint16_t tables) {
  Sys(SysCamSize) = uint16_t((tables << 14) | points);
  for (uint32_t t = 0; t < tables; ++t) {
    for (uint32_t i = 0; i < points; ++i) {
      const float m = 25.0f * float(i), s = 12.5f * float(i);
      uint32_t mb, sb;
      std::memcpy(&mb, &m, sizeof mb);
      std::memcpy(&sb, &s, sizeof sb);
      uint16_t* p = &F.Memory.ProgramMemory[CamTableAddress(t) + 4 * i];
      p[0] = uint16_t(mb);
      p[1] = uint16_t(mb >> 16);
      p[2] = uint16_t(sb);
      p[3] = uint16_t(sb >> 16);
    }
  }
}

void StartCam() {
  WriteSpecialRegister(AxisWordIndex(0, 30), 0x2000);
  SelectAxis(0);
  FirmwareStep();
}

// Each step finds `advance` slots consumed since the last one.
void Steps(double seconds, int advance) {
  FirmwarePowerOn();
  LoadTable(1000, 2);
  StartCam();
  long steps = 0;
  const auto t0 = Clock::now();
  while (Seconds(t0) < seconds) {
    for (int k = 0; k < 1000; ++k, ++steps) {
      for (int i = 0; i < advance; ++i) CamAdvanceReadSlot();
      CamStep(0);
    }
    CamClearSegmentLog();
  }
  char what[64];
  std::snprintf(what, sizeof what, "1 ms step refilling %d slots", advance);
  Report(what, steps, Seconds(t0), "<= 2 us each");
}

// Steps that fill five slots of the other bank besides refilling seven:
// switches are requested again and again (the table preparation of each,
// done by the status update, is not timed); each step is timed alone.
void SwitchingSteps(double seconds) {
  FirmwarePowerOn();
  LoadTable(1000, 2);
  StartCam();
  const CamRecord& r = F.Cam.Records[0];
  long filling = 0;
  double fillTime = 0;
  const auto t0 = Clock::now();
  while (Seconds(t0) < seconds) {
    for (int k = 0; k < 1000; ++k) {
      for (int i = 0; i < 7; ++i) CamAdvanceReadSlot();
      if (r.CamSwitchState == 0) {
        CamSelectTable(0, 1);
        CamSwitchTable(0);
      } else if (r.CamSwitchState == 3) {
        CamSelectTable(0, 1);  // a newer request: the filled bank is given up
      }
      const bool fill = r.CamSwitchState == 1;
      const auto t = Clock::now();
      CamStep(0);
      if (fill) {
        fillTime += Seconds(t);
        ++filling;
      }
    }
    CamClearSegmentLog();
  }
  Report("1 ms step refilling 7 slots + 5 of a bank fill", filling, fillTime, "<= 2 us each");
}

void Prepare(double seconds) {
  constexpr uint16_t points = 6553;
  FirmwarePowerOn();
  LoadTable(points, 1);
  long prepared = 0;
  const auto t0 = Clock::now();
  while (Seconds(t0) < seconds || prepared == 0) {
    CamPrepareTable(0);
    ++prepared;
  }
  const double elapsed = Seconds(t0);
  if (F.Cam.Records[0].CamPointCount != points) std::printf("kept %u points\n", F.Cam.Records[0].CamPointCount);
  Report("table preparation, 6553 points", prepared, elapsed, "-");
  std::printf("%-44s %10.3f ms        (target: <= 2 ms)\n", "table preparation, 16383 points (by point)",
              1e3 * elapsed / double(prepared) / points * 16383);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  Steps(seconds, 3);
  Steps(seconds, 7);
  SwitchingSteps(seconds);
  Prepare(seconds);
  return 0;
}
