// Speed of the firmware's interpreter for main programs of 1,000 and 10,000
// instructions of two mixes, the firmware stepped as the simulator's thread
// steps it but without its pacing:
// - basic: contacts, branches, coils, a timer and a counter;
// - application: MOV, ADD, CMP, INC, LD>= and DEADD.
// Each mix is set beside a native C++ loop doing the same logic on plain
// arrays; the figures are instructions per second and their ratio.
//
// The interpreter and the native loop are measured side by side in a few
// rounds; the figures are the medians of the rounds, the ratio's best beside
// its median (benchstats.h).
//
// usage: bench_firmware_scan [seconds per program, default 2] [rounds, default 5]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "benchprograms.h"
#include "benchstats.h"
#include "firmware.h"
#include "interpreter.h"
#include "programmemory.h"

using namespace fw;

namespace {

constexpr double TargetInstructionsPerSecond = 10e6;
constexpr double TargetRatio = 8.0;

using Clock = std::chrono::steady_clock;

// ---- the programs ----------------------------------------------------------

// Registers of application rung r: integers from D0, flags from M0, floats from D3000.
int RungWord(int r) { return (r * 3) % 900; }
int RungBit(int r) { return (r * 3) % 960; }
int RungFloat(int r) { return 3000 + 4 * (r % 500); }

constexpr int ApplicationRungSize = 7;

// LD M1000, MOV, ADD, CMP, INC, LD>=, DEADD per rung.
int BuildApplicationProgram(std::vector<uint16_t>& words, int instructions) {
  words = {99, 1, 10480};
  int count = 0;
  const uint16_t onePointFive[2] = {0x3FC0, 0x0000};
  for (int rung = 0; count + ApplicationRungSize <= instructions; ++rung, count += ApplicationRungSize) {
    const uint16_t a = uint16_t(RungWord(rung)), b = uint16_t(BitM(RungBit(rung))), c = uint16_t(RungFloat(rung));
    words.insert(words.end(), {29,
                               0,
                               uint16_t(BitM(1000)),  // LD M1000
                               50,
                               1,
                               a,
                               1,
                               uint16_t(a + 1),  // MOV Da Da+1
                               55,
                               1,
                               uint16_t(a + 1),
                               7,
                               1,
                               1,
                               uint16_t(a + 2),  // ADD Da+1 K1 Da+2
                               48,
                               1,
                               uint16_t(a + 2),
                               7,
                               100,
                               0,
                               b,  // CMP Da+2 K100 Mb
                               59,
                               1,
                               a,  // INC Da
                               142,
                               1,
                               a,
                               7,
                               50,  // LD>= Da K50
                               74,
                               0x8001,
                               c,
                               0x8006,
                               onePointFive[0],
                               onePointFive[1],
                               0x8001,
                               uint16_t(c + 2)});  // DEADD Dc F1.5 Dc+2
  }
  words.insert(words.end(), {96, 7, 102, 0xFFFF});
  return count + 1;
}

void Load(const std::vector<uint16_t>& words) {
  FirmwarePowerOn();
  F.HostLinkOnChannel0 = true;
  BeginOrEndProgramWrite(0);
  for (size_t i = 0; i < words.size(); ++i) F.Memory.ProgramMemory[i] = words[i];
  ProgramPointerTable()[PointerO100] = 3;
  ProgramLength() = uint16_t(words.size());
  BeginOrEndProgramWrite(uint16_t(words.size()));
  SetM(1072, true);
  DReg(1000) = 0xFFFF;  // no watchdog: time does not advance here
}

// Interpreter instructions per second of a program.
double Interpreted(const std::vector<uint16_t>& words, int instructions, double seconds, double& scansPerSecond) {
  Load(words);
  const uint16_t start = 3;
  for (int i = 0; i < 100; ++i) FirmwareStep();  // start the program
  long scans = 0;
  const auto t0 = Clock::now();
  const auto limit = t0 + std::chrono::duration<double>(seconds);
  while (Clock::now() < limit) {
    for (int k = 0; k < 1000; ++k) {
      FirmwareStep();
      const TaskContext& main = MainContext();
      if (main.StateFunction == NextInstruction && main.ProgramCounter == start) ++scans;
    }
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!(MainContext().ProgramFlags & 1) || DReg(1802) != 0)
    std::printf("  (the program stopped: error %04X)\n", unsigned(DReg(1802)));
  scansPerSecond = double(scans) / elapsed;
  return scansPerSecond * instructions;
}

// ---- the native loops --------------------------------------------------------

struct NativeImage {
  uint8_t x[8], y[64], m[4096], edge[4096], timerOn[256], counterOn[256];
  uint16_t timer[256], stamp[256], counter[256];
  int16_t d[1000];
  float f[2000];
  uint16_t clock;
  uint16_t flags;
};
NativeImage Image;

void NativeBasicScan(int instructions) {
  NativeImage& n = Image;
  n.clock++;
  int count = 0;
  for (int rung = 0; count + 4 <= instructions; ++rung, count += 4) {
    const int x = rung % 8, y = rung % 64, m = rung % 1000;
    switch (rung % 4) {
      case 0:
        n.y[y] = uint8_t((n.x[x] && n.m[m]) || n.y[y]);
        break;
      case 1: {
        const uint8_t acc = n.x[x] && !n.m[m];
        n.m[m] = acc;
        n.y[y] = acc;
        break;
      }
      case 2: {
        const bool rose = n.x[x] && !n.edge[rung];
        n.edge[rung] = n.x[x];
        if (rose) n.m[m] = 1;
        if (!n.x[x]) n.m[m] = 0;
        break;
      }
      default: {
        const int t = rung % 256, c = rung % 200;
        if (n.x[x]) {
          const uint32_t v = n.timer[t] + uint16_t(n.clock - n.stamp[t]);
          n.timerOn[t] = v >= 100;
          n.timer[t] = uint16_t(v < 100 ? v : 100);
        } else {
          n.timerOn[t] = 0;
          n.timer[t] = 0;
        }
        n.stamp[t] = n.clock;
        if (n.m[m] && !n.edge[2048 + rung % 2048]) {
          if (n.counter[c] + 1 < 1000)
            n.counter[c]++;
          else
            n.counterOn[c] = 1;
        }
        n.edge[2048 + rung % 2048] = n.m[m];
        break;
      }
    }
  }
}

// The same logic as the interpreter's: ADD with its carry, borrow and zero
// flags, the float sum rounded to single precision and classified.
void NativeApplicationScan(int instructions) {
  NativeImage& n = Image;
  int count = 0;
  for (int rung = 0; count + ApplicationRungSize <= instructions; ++rung, count += ApplicationRungSize) {
    const int a = RungWord(rung), b = RungBit(rung), c = RungFloat(rung) - 3000;
    if (n.m[1000]) {
      n.d[a + 1] = n.d[a];
      const int16_t s1 = n.d[a + 1];
      uint16_t sum = uint16_t(uint16_t(s1) + 1u);
      if (s1 > 0 && int16_t(sum) < 0) {
        n.flags |= 4;
        sum &= 0x7FFF;
      }
      if (sum == 0) n.flags |= 1;
      n.d[a + 2] = int16_t(sum);
      n.m[b] = n.d[a + 2] > 100;
      n.m[b + 1] = n.d[a + 2] == 100;
      n.m[b + 2] = n.d[a + 2] < 100;
      n.d[a] = int16_t(uint16_t(n.d[a]) + 1u);
    }
    if (n.d[a] >= 50) {
      const float r = float(double(n.f[c]) + 1.5);
      if (r == 0.0f)
        n.flags |= 1;
      else if (std::isinf(r))
        n.flags |= r > 0 ? 4 : 2;
      n.f[c + 2] = r == 0.0f ? 0.0f : r;
    }
  }
}

double Native(void (*scan)(int), int instructions, double seconds) {
  std::memset(&Image, 0, sizeof Image);
  Image.m[1000] = 1;
  Image.x[0] = 1;
  long scans = 0;
  const auto t0 = Clock::now();
  const auto limit = t0 + std::chrono::duration<double>(seconds);
  while (Clock::now() < limit) {
    for (int k = 0; k < 100; ++k) scan(instructions);
    scans += 100;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  return double(scans) / elapsed * instructions;
}

void Report(const char* mix, int (*build)(std::vector<uint16_t>&, int), void (*native)(int), int size, double seconds,
            int rounds) {
  std::vector<uint16_t> words;
  const int instructions = build(words, size);
  // Interpreter and native loop side by side in every round; times per
  // instruction, so that the ratio of the times is native rate / interpreted.
  TBenchSamples interpretedNs, nativeNs, scanRates;
  for (int r = 0; r < rounds; ++r) {
    double scans = 0;
    const double interpreted = Interpreted(words, instructions, seconds, scans);
    const double nativeRate = Native(native, instructions - 1, seconds);
    interpretedNs.Add(1e9 / interpreted);
    nativeNs.Add(1e9 / nativeRate);
    scanRates.Add(scans);
  }
  std::printf("%-11s %6d instructions: %9.0f scans/s, %7.1f M instructions/s (target >= %.0f M)  native %8.1f M/s\n",
              mix, instructions, scanRates.Median(), 1e3 / interpretedNs.Median(), TargetInstructionsPerSecond / 1e6,
              1e3 / nativeNs.Median());
  char label[64];
  std::snprintf(label, sizeof label, "  %s / native", mix);
  PrintBenchRatio(label, BenchRatio(interpretedNs, nativeNs), TargetRatio);
}

// What a step costs by itself: a program of the simplest instructions (LD X0,
// OUT Y0: one bit read or written, the next opcode fetched), against the
// basic native loop.
int BuildSimplestProgram(std::vector<uint16_t>& words, int instructions) {
  words = {99, 1, 10480};
  for (int i = 0; i + 2 <= instructions; i += 2)
    words.insert(words.end(), {29, 0, uint16_t(BitX(0)), 67, 0, uint16_t(BitY(0))});
  words.insert(words.end(), {96, 7, 102, 0xFFFF});
  return instructions / 2 * 2 + 1;
}

void ReportStepAlone(int size, double seconds, int rounds) {
  std::vector<uint16_t> words;
  const int instructions = BuildSimplestProgram(words, size);
  TBenchSamples stepNs, nativeNs;
  for (int r = 0; r < rounds; ++r) {
    double scans = 0;
    stepNs.Add(1e9 / Interpreted(words, instructions, seconds, scans));
    nativeNs.Add(1e9 / Native(NativeBasicScan, size, seconds));
  }
  const TBenchRatio r = BenchRatio(stepNs, nativeNs);
  std::printf(
      "a step alone (%d instructions LD X0, OUT Y0): %.2f ns per instruction, %.1fx the basic native loop's %.2f ns "
      "(best %.1fx)\n",
      instructions, stepNs.Median(), r.median, nativeNs.Median(), r.best);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  for (int size : {1000, 10000}) {
    Report("basic", BuildBasicProgram, NativeBasicScan, size, seconds / rounds, rounds);
    Report("application", BuildApplicationProgram, NativeApplicationScan, size, seconds / rounds, rounds);
  }
  ReportStepAlone(10000, seconds / rounds, rounds);
  // Keeps the native images observable.
  std::printf("(checksum %d)\n", int(Image.d[0]) + int(Image.y[0]) + int(Image.f[2]));
  return 0;
}
