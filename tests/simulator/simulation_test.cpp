// The simulation's time base and pacing: ticks made up against the clock and
// skipped after a stall, the order of the work in a tick, the real thread
// keeping the firmware's time with the clock, scanning a long program within
// the power-on watchdog, timing a TMR, sleeping while idle and giving the lock
// to a waiting request between batches.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "firmware.h"
#include "firmwarehost.h"
#include "programmemory.h"
#include "simulationthread.h"
#include "tickschedule.h"

namespace {

using sim::TickSchedule;
using Clock = TickSchedule::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(TickSchedule, DeliversEveryPeriodAndJumpsOverAStall) {
    const Clock::time_point t0{};
    TickSchedule s(t0);
    struct Step {
        int64_t atUs;       // clock reading, from the start
        int64_t due;        // ticks to deliver
        uint64_t delivered;
        uint64_t lost;
        int64_t nextDueUs;
    };
    const Step steps[] = {
        {500, 0, 0, 0, 1000},              // before the first period ends
        {1000, 1, 1, 0, 2000},             // exactly at its end
        {1999, 0, 1, 0, 2000},
        {10300, 9, 10, 0, 11000},          // a late wake: every missed period
        {110300, 100, 110, 0, 111000},     // 100 ms late: still made up
        {211400, 1, 111, 100, 212000},     // 101 ms late: one tick, 100 ms lost
        {212000, 1, 112, 100, 213000},     // and on from there
        {212000, 0, 112, 100, 213000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atUs);
        EXPECT_EQ(s.Advance(t0 + microseconds(step.atUs)), step.due);
        EXPECT_EQ(s.Delivered(), step.delivered);
        EXPECT_EQ(s.LostMs(), step.lost);
        EXPECT_EQ(s.NextDue(), t0 + microseconds(step.nextDueUs));
    }
    EXPECT_EQ(s.NextTenMsDue(), t0 + milliseconds(220));  // 120 ticks, 100 ms skipped
    EXPECT_FALSE(TickSchedule::IsTenMsTick(9));
    EXPECT_TRUE(TickSchedule::IsTenMsTick(110));
}

// Program words: O100, the given instructions, M102 and the end word.
std::vector<uint16_t> Program(const std::vector<uint16_t>& body) {
    std::vector<uint16_t> words = {99, 1, 10480};
    words.insert(words.end(), body.begin(), body.end());
    words.insert(words.end(), {96, 7, 102, 0xFFFF});
    return words;
}

// Stores a program as a download does and switches O100 on (lock held).
void LoadAndRunLocked(const std::vector<uint16_t>& words) {
    fw::BeginOrEndProgramWrite(0);
    for (size_t i = 0; i < words.size(); ++i) fw::F.Memory.ProgramMemory[i] = words[i];
    fw::ProgramPointerTable()[fw::PointerO100] = 3;
    fw::ProgramLength() = uint16_t(words.size());
    fw::BeginOrEndProgramWrite(uint16_t(words.size()));
    fw::SetM(1072, true);
}

// About `steps` basic instructions: rungs of LD X, AND M, OUT Y, OUT M.
std::vector<uint16_t> LongProgram(int steps) {
    std::vector<uint16_t> body;
    for (int rung = 0; rung * 4 < steps; ++rung) {
        const uint16_t x = uint16_t(fw::BitX(rung % 8)), y = uint16_t(fw::BitY(rung % 64));
        const uint16_t m = uint16_t(fw::BitM(rung % 1000));
        body.insert(body.end(), {29, 0, x, 31, 0, m, 67, 0, y, 67, 0, m});
    }
    return Program(body);
}

TEST(FirmwareHostTicks, TheInterruptComesBeforeTheTenMsWorkAndTheHookAfterBoth) {
    sim::FirmwareHost host;
    host.PowerOn();
    std::vector<uint16_t> inputAtHook;
    host.SetTickHook([&](uint64_t) { inputAtHook.push_back(fw::F.InputRegister); });
    host.SetInputSwitches(0x81);
    host.Run([&] {
        for (uint64_t tick = 1; tick <= 11; ++tick) {
            host.TickLocked(tick);
            // The interrupt samples the input register before the 10 ms
            // work of the same tick takes the switches in.
            EXPECT_EQ(fw::F.InputSampleRing[fw::F.InputSampleIndex], tick <= 10 ? 0 : 0x81) << tick;
        }
        EXPECT_EQ(fw::F.MillisecondCounter, 11);
    });
    ASSERT_EQ(inputAtHook.size(), 11u);
    EXPECT_EQ(inputAtHook[8], 0);
    EXPECT_EQ(inputAtHook[9], 0x8100);
}

TEST(FirmwareHostTicks, IdleUntilAProgramRuns) {
    sim::FirmwareHost host;
    host.PowerOn();
    host.Run([&] {
        for (int i = 0; i < 3; ++i) host.StepLocked();
        EXPECT_FALSE(host.TaskActiveLocked());
        LoadAndRunLocked(Program({29, 0, uint16_t(fw::BitX(0)), 67, 0, uint16_t(fw::BitY(0))}));
        for (int i = 0; i < 3; ++i) host.StepLocked();
        EXPECT_TRUE(host.TaskActiveLocked());
        fw::SetM(1072, false);
        for (int i = 0; i < 20; ++i) host.StepLocked();
        EXPECT_FALSE(host.TaskActiveLocked());
    });
}

TEST(StepShare, ReadFromTheSettingsFileAndKeptWithinBounds) {
    const std::string dir = ::testing::TempDir();
    struct Case {
        const char* text;  // the settings file, or nullptr for none
        double share;
    };
    const Case cases[] = {
        {nullptr, 0.25},
        {"[MainForm]\nLanguage=Default Str\n", 0.25},
        {"[Simulation]\nStepShare=40\n", 0.40},
        {"[Simulation]\nStepShare=1\n", sim::SimulationThread::MinStepShare},
        {"[Simulation]\nStepShare=100\n", sim::SimulationThread::MaxStepShare},
        {"[Simulation]\nStepShare=many\n", 0.25},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = dir + "/stepshare" + std::to_string(n++) + ".ini";
        if (c.text) std::ofstream(file) << c.text;
        sim::FirmwareHost host;
        sim::SimulationThread thread(host);
        thread.SetStepShare(sim::ReadStepShare(file));
        EXPECT_DOUBLE_EQ(thread.StepShare(), c.share) << (c.text ? c.text : "no file");
    }
}

class Running : public ::testing::Test {
protected:
    void SetUp() override { host.PowerOn(); }
    void TearDown() override { thread.Stop(); }
    void Start() {
        started = Clock::now();
        thread.start();
    }
    double WallMs() const { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); }

    sim::FirmwareHost host;
    sim::SimulationThread thread{host};
    Clock::time_point started;
};

TEST_F(Running, FirmwareTimeKeepsPaceWithTheClockWhileAProgramRuns) {
    host.Run([] { LoadAndRunLocked(LongProgram(10000)); });
    Start();
    std::this_thread::sleep_for(milliseconds(3000));
    uint16_t counter = 0, motionClock = 0;
    quint64 ticks = 0, lost = 0;
    double wall = 0;
    host.Run([&] {
        counter = fw::F.MillisecondCounter;
        motionClock = fw::DReg(1013);
        ticks = thread.TicksDelivered();
        lost = thread.LostMs();
        wall = WallMs();
    });
    // Every delivered tick ran the 1 ms interrupt once, every tenth the 10 ms
    // tick, whose motion clock D1013 counts milliseconds by tens.
    EXPECT_EQ(counter, uint16_t(ticks));
    EXPECT_EQ(motionClock, uint16_t(ticks / 10 * 10));
    // Firmware time and skipped time never run ahead of the clock, and lag
    // it by no more than the thread's last wake-up (allowed generously for a
    // loaded machine; dropping missed periods would lag 10-25 %).
    const double simulated = double(ticks + lost);
    EXPECT_LE(simulated, wall + 1);
    EXPECT_GE(simulated, wall * 0.99 - 100) << "lost " << lost << " ms";
}

TEST_F(Running, ALongProgramScansWithinThePowerOnWatchdog) {
    host.Run([] {
        EXPECT_EQ(fw::DReg(1000), 200);
        LoadAndRunLocked(LongProgram(10000));
    });
    Start();
    std::this_thread::sleep_for(milliseconds(2000));
    host.Run([] {
        EXPECT_FALSE(fw::M(1008)) << "watchdog tripped at step " << fw::DReg(1008);
        EXPECT_TRUE(fw::MainContext().ProgramFlags & 1);
        EXPECT_LT(fw::DReg(1012), 200);  // longest scan
    });
}

TEST_F(Running, ATimerOfOneSecondEndsOneSecondOfFirmwareTimeAfterItsInput) {
    // LD X0, TMR T0 K100: T0 comes on 100 counts of 10 ms after X0.
    host.Run([] {
        LoadAndRunLocked(Program({29, 0, uint16_t(fw::BitX(0)), 103, 1, uint16_t(fw::DTimerValues), 7, 100}));
    });
    // The hook sees the state left by the steps before each tick.
    std::atomic<int64_t> inputTick{-1}, timerTick{-1};
    std::atomic<uint64_t> lostAtInput{0}, lostAtTimer{0};
    host.SetTickHook([&](uint64_t tick) {
        if (inputTick < 0 && fw::GetBit(fw::BitX(0))) {
            inputTick = int64_t(tick);
            lostAtInput = thread.LostMs();
        }
        if (timerTick < 0 && fw::GetBit(fw::BitT(0))) {
            timerTick = int64_t(tick);
            lostAtTimer = thread.LostMs();
        }
    });
    Start();
    std::this_thread::sleep_for(milliseconds(50));
    host.SetInputSwitches(1);
    for (int i = 0; i < 400 && timerTick < 0; ++i) std::this_thread::sleep_for(milliseconds(10));
    thread.Stop();
    ASSERT_GE(inputTick, 0);
    ASSERT_GE(timerTick, 0);
    const int64_t firmwareMs = timerTick - inputTick;
    EXPECT_GE(firmwareMs, 990);
    EXPECT_LE(firmwareMs, 1020);
    // Wall time is firmware time plus what a stall of the machine skipped.
    EXPECT_EQ(lostAtTimer - lostAtInput, 0u) << "the machine stalled the thread";
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST_F(Running, IdleItSleepsBetweenTicks) {
    Start();
    std::this_thread::sleep_for(milliseconds(200));
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(milliseconds(3000));
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // A tick's work takes microseconds; stepping without pause would take a
    // quarter of the core or more. (The 2 % goal is measured by the benchmark.)
    EXPECT_LT(cpu / wall, 0.05) << cpu / wall;
    EXPECT_GE(thread.TicksDelivered(), 3000u);
}

TEST_F(Running, AWaitingRequestGetsTheLockAtTheNextBatch) {
    host.Run([] { LoadAndRunLocked(LongProgram(10000)); });
    Start();
    std::this_thread::sleep_for(milliseconds(100));
    int late = 0;
    for (int i = 0; i < 200; ++i) {
        const uint64_t before = host.Batches();
        const uint64_t inside = host.Run([&] { return host.Batches(); });
        // The batch running when the request came may finish (and one may
        // slip in as the request arrives), never more.
        if (inside - before > 1) ++late;
        std::this_thread::sleep_for(microseconds(300));
    }
    EXPECT_LE(late, 5);
    EXPECT_GT(host.Batches(), 200u);
}

}  // namespace
