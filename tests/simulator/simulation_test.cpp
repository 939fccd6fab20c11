// The simulation's time base and pacing: ticks made up against the clock and
// skipped after a stall, the order of the work in a tick, the passes against
// a test clock (firmware time, a long program within the power-on watchdog
// however late the wakes, the step share, a TMR, the idle wakes), and the
// real thread: counters in step with the clock, sleeping while idle, the
// lock going to a waiting request between batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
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
    int64_t atUs;  // clock reading, from the start
    int64_t due;   // ticks to deliver
    uint64_t delivered;
    uint64_t lost;
    int64_t nextDueUs;
  };
  const Step steps[] = {
      {500, 0, 0, 0, 1000},                                     // before the first period ends
      {1000, 1, 1, 0, 2000},                                    // exactly at its end
      {1999, 0, 1, 0, 2000},         {10300, 9, 10, 0, 11000},  // a late wake: every missed period
      {110300, 100, 110, 0, 111000},                            // 100 ms late: still made up
      {211400, 1, 111, 100, 212000},                            // 101 ms late: one tick, 100 ms lost
      {212000, 1, 112, 100, 213000},                            // and on from there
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

// A clock the test moves: every reading costs `perRead` (the steps run
// between two readings), every sleep ends `lateWake` after its time.
class FakeClock : public sim::SimulationClock {
public:
  Clock::time_point Now() override {
    t += perRead;
    stepping += perRead;
    if (preemptEvery > 0 && ++reads % preemptEvery == 0) t += preemptFor;  // held up by the system
    return t;
  }
  bool SleepUntil(Clock::time_point until) override {
    t = std::max(t, until) + lateWake;
    return false;
  }

  Clock::time_point t{};
  Clock::duration perRead = microseconds(2);
  Clock::duration lateWake{};
  Clock::duration stepping{};  // time spent outside sleeps
  int preemptEvery = 0;        // every so many readings the thread is held up
  Clock::duration preemptFor{};
  int reads = 0;
};

// The simulation's passes against the fake clock, on the test's thread.
class Paced : public ::testing::Test {
protected:
  void SetUp() override { host.PowerOn(); }
  // Passes until the clock has moved on by d; the last one delivers every
  // tick due by then.
  void RunFor(Clock::duration d) {
    const Clock::time_point end = clock.t + d;
    while (clock.t < end) loop.Run();
    loop.Pass();
  }
  uint64_t ElapsedMs() const {
    return uint64_t(std::chrono::duration_cast<milliseconds>(clock.t - Clock::time_point{}).count());
  }
  template <typename Fn>
  auto Firmware(Fn&& fn) {
    return host.Run(std::forward<Fn>(fn));
  }

  sim::FirmwareHost host;
  FakeClock clock;
  sim::SimulationLoop loop{host, clock, sim::SimulationThread::DefaultStepShare};
};

TEST_F(Paced, FirmwareTimeIsClockTimeThroughLateWakesAndStalls) {
  Firmware([] { LoadAndRunLocked(LongProgram(10000)); });
  clock.lateWake = milliseconds(3);
  RunFor(milliseconds(2000));
  // Every period is delivered (the clock has moved on by the last pass's
  // readings since it took the time).
  EXPECT_LE(ElapsedMs() - loop.TicksDelivered(), 1u);
  EXPECT_EQ(loop.LostMs(), 0u);
  Firmware([&] {
    EXPECT_EQ(fw::F.MillisecondCounter, uint16_t(loop.TicksDelivered()));
    EXPECT_EQ(fw::DReg(1013), uint16_t(loop.TicksDelivered() / 10 * 10));  // the 10 ms motion clock
  });
  // A stall of a quarter second: one tick, the rest skipped, no burst.
  clock.lateWake = {};
  clock.t += milliseconds(250);
  RunFor(milliseconds(100));
  EXPECT_GE(loop.LostMs(), 249u);
  EXPECT_LE(loop.LostMs(), 252u);
  EXPECT_LE(ElapsedMs() - (loop.TicksDelivered() + loop.LostMs()), 1u);
  Firmware([] { EXPECT_FALSE(fw::M(1008)); });
}

TEST_F(Paced, ALongProgramScansWithinThePowerOnWatchdog) {
  // A slow machine (6.4 million steps a second) that wakes the thread late
  // or holds it up while it steps: the steps catch up with the ticks made
  // up, so the scan of 10,000 steps stays within its 200 ms.
  clock.perRead = microseconds(20);
  Firmware([] {
    EXPECT_EQ(fw::DReg(1000), 200);
    LoadAndRunLocked(LongProgram(10000));
  });
  struct Case {
    int late;    // ms every sleep overshoots
    int heldUp;  // ms the thread is held up every 500th clock reading
  };
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{20, 0}, Case{90, 0}, Case{0, 60}, Case{5, 90}}) {
    const int late = c.late + c.heldUp;
    SCOPED_TRACE(testing::Message() << c.late << " ms late, held up " << c.heldUp << " ms");
    clock.lateWake = milliseconds(c.late);
    clock.preemptEvery = c.heldUp ? 500 : 0;
    clock.preemptFor = milliseconds(c.heldUp);
    RunFor(milliseconds(1000));
    Firmware([&] {
      EXPECT_FALSE(fw::M(1008)) << "watchdog tripped at step " << fw::DReg(1008);
      EXPECT_TRUE(fw::MainContext().ProgramFlags & 1);
      EXPECT_LE(fw::DReg(1012), late + 40);  // longest scan, ticks made up included
      fw::DReg(1012) = 0;
    });
  }
}

TEST_F(Paced, StepsTakeTheirShareOfEachMillisecond) {
  Firmware([] { LoadAndRunLocked(LongProgram(10000)); });
  for (const double share : {0.1, 0.25, 0.5}) {
    SCOPED_TRACE(share);
    loop.SetStepShare(share);
    RunFor(milliseconds(20));  // the allowance of the last share used up
    clock.stepping = {};
    const Clock::time_point t0 = clock.t;
    RunFor(milliseconds(1000));
    const double used =
        std::chrono::duration<double>(clock.stepping).count() / std::chrono::duration<double>(clock.t - t0).count();
    EXPECT_NEAR(used, share, share * 0.05 + 0.01);  // a pass's own clock readings count too
  }
}

TEST_F(Paced, ATimerOfOneSecondEndsOneSecondAfterItsInput) {
  // LD X0, TMR T0 K100: T0 comes on 100 counts of 10 ms after X0.
  Firmware([] {
    LoadAndRunLocked(Program({29, 0, uint16_t(fw::BitX(0)), 103, 1, uint16_t(fw::DTimerValues), 7, 100}));
  });
  // The hook sees the state the steps before each tick left.
  int64_t inputTick = -1, timerTick = -1;
  host.SetTickHook([&](uint64_t tick) {
    if (inputTick < 0 && fw::GetBit(fw::BitX(0))) inputTick = int64_t(tick);
    if (timerTick < 0 && fw::GetBit(fw::BitT(0))) timerTick = int64_t(tick);
  });
  clock.lateWake = microseconds(700);
  RunFor(milliseconds(50));
  host.SetInputSwitches(1);
  for (int i = 0; i < 200 && timerTick < 0; ++i) RunFor(milliseconds(10));
  ASSERT_GE(inputTick, 0);
  ASSERT_GE(timerTick, 0);
  // Firmware time is clock time here (no stall was skipped).
  EXPECT_EQ(loop.LostMs(), 0u);
  EXPECT_GE(timerTick - inputTick, 990);
  EXPECT_LE(timerTick - inputTick, 1020);
}

TEST_F(Paced, IdleItWakesForTheTenMsTicksAndEndsAScanAfterEach) {
  RunFor(milliseconds(1000));
  EXPECT_EQ(loop.TicksDelivered(), 1000u);
  EXPECT_LE(loop.PassCount(), 103u);
  Firmware([] { EXPECT_LE(fw::DReg(1010), 1); });  // scan time: one end of scan a tick
}

// The real thread against the monotonic clock.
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
  // Firmware time (ticks delivered and skipped) reaches two seconds; on a
  // loaded machine that may take longer than two seconds of wall time, so
  // the bound only ends a hung thread.
  const auto simulatedMs = [&] { return thread.TicksDelivered() + thread.LostMs(); };
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (simulatedMs() < 2000 && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(10));
  ASSERT_GE(simulatedMs(), 2000u);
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
  EXPECT_EQ(counter, uint16_t(ticks));
  EXPECT_EQ(motionClock, uint16_t(ticks / 10 * 10));
  // Firmware time and skipped time never run ahead of the clock (how
  // closely they follow it is checked against a test clock above, the 1 %
  // by the benchmark).
  EXPECT_LE(double(ticks + lost), wall + 1);
}

TEST_F(Running, IdleItSleepsBetweenTicks) {
  Start();
  const auto simulatedMs = [&] { return thread.TicksDelivered() + thread.LostMs(); };
  const auto WaitForSimulated = [&](uint64_t ms) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (simulatedMs() < ms && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(10));
    return simulatedMs() >= ms;
  };
  ASSERT_TRUE(WaitForSimulated(200));
  const uint64_t span0 = simulatedMs();
  const quint64 passes0 = thread.PassCount();
  ASSERT_TRUE(WaitForSimulated(span0 + 3000));
  const quint64 passes = thread.PassCount() - passes0;
  const uint64_t span = simulatedMs() - span0;
  // Idle, it wakes for the 10 ms ticks only: at most one pass for every
  // 10 ms of firmware time (a late wake makes up several ticks in one pass,
  // so fewer passes, never more); stepping through its budget would pass
  // at least once a millisecond. What share of a core the idle simulator
  // takes is measured by the simulator link benchmark.
  EXPECT_LE(passes, span / 10 + 10) << span << " ms simulated";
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
  // Only this thread being held up between reading the count and asking
  // for the lock (a loaded machine) lets more batches pass; a simulation
  // thread that took the lock again with a request waiting would make most
  // of them late.
  EXPECT_LE(late, 200 / 4);
  EXPECT_GT(host.Batches(), 0u);  // it was stepping
}

}  // namespace
