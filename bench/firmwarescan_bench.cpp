// Scans per second of the firmware's interpreter for main programs of 1,000
// and 10,000 basic instructions (contacts, branches, coils, a timer and a
// counter), the firmware stepped as the simulator's thread steps it but
// without its pacing.
//
// usage: bench_firmware_scan [seconds per program, default 2]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchprograms.h"
#include "firmware.h"
#include "interpreter.h"
#include "programmemory.h"

using namespace fw;

namespace {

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

void Run(int instructions, double seconds) {
    std::vector<uint16_t> words;
    const int real = BuildBasicProgram(words, instructions);
    Load(words);
    const uint16_t start = 3;
    for (int i = 0; i < 100; ++i) FirmwareStep();  // start the program
    long scans = 0, steps = 0;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const auto limit = t0 + std::chrono::duration<double>(seconds);
    while (Clock::now() < limit) {
        for (int k = 0; k < 1000; ++k) {
            FirmwareStep();
            ++steps;
            const TaskContext& main = MainContext();
            if (main.StateFunction == NextInstruction && main.ProgramCounter == start) ++scans;
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("%6d instructions (%zu words): %10.0f scans/s, %12.0f steps/s, running=%d error=%u\n", real,
                words.size(), double(scans) / elapsed, double(steps) / elapsed, int(MainContext().ProgramFlags & 1),
                unsigned(DReg(1802)));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    Run(1000, seconds);
    Run(10000, seconds);
    return 0;
}
