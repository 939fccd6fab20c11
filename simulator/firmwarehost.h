#pragma once
// The one owner of the simulated controller firmware: every firmware entry
// point runs under this host's lock, whichever thread calls it. The
// simulation thread holds the lock for one batch (due ticks and a slice of
// task steps) at a time and gives way between batches to any other thread
// waiting in Run (the host link, window handlers), so their short calls never
// wait longer than one batch. Nobody waits for another thread while holding
// the lock, so closing never deadlocks.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace sim {

// What a window shows of the firmware, copied under the lock.
struct FirmwareSnapshot {
  uint16_t inputs = 0;                 // X0-X7 (firmware input image)
  uint16_t outputs = 0;                // Y0-Y7
  uint16_t ledImage = 0;               // status LEDs: bit 3 X ready, bit 7 Y ready
  uint16_t axisStatus[3] = {0, 0, 0};  // axis word 40 of each axis
  bool running = false;                // M1072
  uint16_t camReadSlot = 0;            // X axis CAM read slot (table address), low 16 bits of register 71
  uint16_t camWriteSlot = 0;           // and write slot (RAM address), register 70
  uint32_t camLogEntries = 0;          // entries of the CAM segment log
  // Each axis's pulse output gave pulses in the last 10 ms tick (its module
  // register 9). Word 40 says forward for every axis of a running path,
  // also one that stands still.
  bool axisPulsing[3] = {false, false, false};
};

// One entry of the CAM segment log.
struct CamLogEntry {
  int32_t slot;        // write slot of the segment
  uint32_t countWord;  // bits 0-29 master pulses, bits 30-31 flags
  int32_t quotient;
  int32_t remainder;
  int32_t MasterPulses() const { return int32_t(countWord & 0x3FFFFFFF); }
  // quotient x master + remainder, in 32-bit arithmetic as the engine counts.
  int32_t SlavePulses() const { return int32_t(uint32_t(quotient) * uint32_t(MasterPulses()) + uint32_t(remainder)); }
};

// What the path charts take of the axes at a 10 ms tick, after the axes'
// status update.
struct AxisSample {
  int32_t time = 0;                 // the motion clock, ms
  uint32_t clockEpoch = 0;          // resets of the motion clock before the sample
  int32_t position[3] = {0, 0, 0};  // D1852, D1932, D2012 (32-bit, low word first)
  int32_t speed[3] = {0, 0, 0};     // D1854, D1934, D2014
  // The interpolated path speed in pulses per second: over both
  // interpolation groups, the sum of each group's vector of its axes'
  // interpolation speeds, truncated.
  int32_t pathSpeed = 0;
  uint8_t unitMode[3] = {0, 0, 0};  // unit setting (bits 0-1 of word 0) of each axis; 0 where the model has none
};

class FirmwareHost {
public:
  // Called under the lock after each 1 ms tick with its number (from 1);
  // the tick is also the 10 ms tick when the number is a multiple of 10.
  using TickHook = std::function<void(uint64_t tick)>;

  FirmwareHost() = default;
  FirmwareHost(const FirmwareHost&) = delete;
  FirmwareHost& operator=(const FirmwareHost&) = delete;

  // Powers the firmware on (once per run), marks channel 0 as the host link
  // and runs the first end of scan.
  void PowerOn();
  bool PoweredOn() const { return poweredOn_.load(); }

  // Runs fn with the firmware locked, ahead of the simulation thread's next
  // batch. A batch running now ends within a few steps; the wait for it is
  // spent spinning rather than sleeping, as a sleep and a wake-up cost more
  // than those steps.
  template <typename Fn>
  auto Run(Fn&& fn) {
    waiting_.fetch_add(1);
    std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) SpinThenLock(guard);
    if (waiting_.fetch_sub(1) == 1) waiting_.notify_all();
    return fn();
  }
  // True while a thread waits in Run: the simulation thread ends its batch.
  bool RunWaiting() const { return waiting_.load(std::memory_order_relaxed) != 0; }

  // The simulation thread's side: locks for one batch once no other thread
  // is waiting in Run, and unlocks after it.
  void LockForBatch();
  void UnlockBatch() { lock_.unlock(); }
  // Batches begun so far (a waiting Run sees at most one begin).
  uint64_t Batches() const { return batches_.load(); }
  // The simulation thread's sleep: until `until` or until Nudge (a request
  // or a handler changed the firmware, which may have work for it now);
  // true when nudged.
  bool SleepUntil(std::chrono::steady_clock::time_point until);
  void Nudge();

  // With the lock held: tick number `tick` of the 1 ms timer interrupt, and
  // when it is a tenth tick the 10 ms work after it (the firmware's 10 ms
  // tick, the input switches, the status update of every axis); then the
  // tick hook.
  void TickLocked(uint64_t tick);
  // With the lock held: one step of the current task.
  void StepLocked();
  // With the lock held: false while the firmware only repeats its idle end
  // of scan (no program running, every axis task idle), so that stepping it
  // more than once a tick would change nothing.
  bool TaskActiveLocked() const;

  // Set before the simulation starts.
  void SetTickHook(TickHook hook) { tickHook_ = std::move(hook); }

  // Input switches X0-X7 (bit n = Xn), taken into the input register at the next 10 ms tick.
  void SetInputSwitches(uint8_t bits) { switches_.store(bits); }
  uint8_t InputSwitches() const { return switches_.load(); }

  void SetMainProgramRun(bool on);
  // The controller holds a program (its length is not 0).
  bool HoldsProgram();
  FirmwareSnapshot Snapshot();

  // CAM debugging: the entries [from, from + count) of the segment log that
  // exist; the read slot stepped on as if the engine had taken a segment;
  // the log emptied.
  std::vector<CamLogEntry> CamLog(uint32_t from, uint32_t count);
  void CamStepReadSlot();
  void CamClearLog();

  // The path charts' feed: while on, every 10 ms tick keeps a sample of the
  // axes for TakeAxisSamples (the newest MaxAxisSamples of them, should
  // nobody take them).
  static constexpr size_t MaxAxisSamples = 1000;
  void SetAxisSampling(bool on) { sampling_.store(on); }
  bool AxisSampling() const { return sampling_.load(); }
  std::vector<AxisSample> TakeAxisSamples();
  // The motion clock: advanced by 10 at every 10 ms tick, set to 0 by the
  // XY chart when it restarts its speed chart; the reset's number (the
  // epoch of the samples taken after it).
  int32_t MotionClock();
  uint32_t ResetMotionClock();

private:
  // Tries the lock for up to LockSpinTime, about what the simulation thread
  // takes to see a waiting Run and end its batch, then sleeps on it.
  static constexpr std::chrono::microseconds LockSpinTime{10};
  void SpinThenLock(std::unique_lock<std::mutex>& guard);
  void Tick10msLocked();
  AxisSample SampleAxesLocked() const;

  std::mutex lock_;
  std::atomic<int> waiting_{0};
  std::atomic<uint64_t> batches_{0};
  std::atomic<bool> poweredOn_{false};
  std::atomic<uint8_t> switches_{0};
  std::atomic<bool> sampling_{false};
  // Under the lock.
  uint32_t motionClock_ = 0;
  uint32_t clockEpoch_ = 0;
  std::vector<AxisSample> samples_;
  TickHook tickHook_;
  std::mutex sleepLock_;
  std::condition_variable wake_;
  bool nudged_ = false;
};

}  // namespace sim
