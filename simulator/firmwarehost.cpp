/*
 * Runs the simulated firmware for several threads by putting each access to its global state under
 * one mutex. The simulation thread takes the lock with LockForBatch and calls the Locked methods,
 * while other threads go through Run, which counts them as waiting so that the next batch holds
 * back. Handlers that give the firmware new work also call Nudge, which ends the simulation
 * thread's sleep. The sleep has its own mutex and flag, apart from the firmware lock.
 */
#include "firmwarehost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "axisparameterwords.h"
#include "electroniccam.h"
#include "firmware.h"
#include "interpreter.h"
#include "paths.h"
#include "serial.h"
#include "tickschedule.h"

namespace sim {

void FirmwareHost::PowerOn() {
  std::lock_guard<std::mutex> guard(lock_);
  fw::FirmwarePowerOn();
  fw::F.HostLinkOnChannel0 = true;
  // The board's main loop starts with an end of scan, which sets the task
  // relays (O100 ready, ...). It runs here, before the host link is served,
  // so no request sees a controller that has not scanned yet.
  StepLocked();
  // Set last, because PoweredOn() reads it without the lock and must not report true before the
  // first scan is done.
  poweredOn_.store(true);
}

// The clock is read only once per 16 attempts. When the spin time is over the thread blocks on the
// mutex, so a long batch costs no further processor time.
void FirmwareHost::SpinThenLock(std::unique_lock<std::mutex>& guard) {
  const auto until = std::chrono::steady_clock::now() + LockSpinTime;
  for (;;) {
    for (int k = 0; k < 16; ++k) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
      if (guard.try_lock()) return;
    }
    if (std::chrono::steady_clock::now() >= until) break;
  }
  guard.lock();
}

void FirmwareHost::LockForBatch() {
  // Run notifies only when the count falls to 0. The value is loaded again after each wake-up, as
  // another caller may have arrived meanwhile.
  for (int w = waiting_.load(); w != 0; w = waiting_.load()) waiting_.wait(w);
  lock_.lock();
  batches_.fetch_add(1);
}

// The flag outlives the notification: a Nudge that comes before the sleep starts makes the wait
// return at once. Several nudges before one wake-up count as one.
bool FirmwareHost::SleepUntil(std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> guard(sleepLock_);
  const bool nudged = wake_.wait_until(guard, until, [this] { return nudged_; });
  nudged_ = false;
  return nudged;
}

void FirmwareHost::Nudge() {
  {
    std::lock_guard<std::mutex> guard(sleepLock_);
    nudged_ = true;
  }
  wake_.notify_one();
}

void FirmwareHost::Tick10msLocked() {
  fw::FirmwareTick10ms();
  // The switches fill the high byte and the low byte becomes 0: X0 and X2 on (0x05) give 0x0500.
  fw::F.InputRegister = uint16_t(switches_.load() << 8);
  // The loop below selects each axis in turn. The selection is put back afterwards, so the task
  // whose steps follow the tick goes on with its own context and axis block.
  fw::TaskContext* savedContext = fw::F.CurrentContext;
  uint16_t* savedBlock = fw::F.CurrentAxisBlock;
  for (int axis = 0; axis < fw::AxisCount; ++axis) {
    fw::SelectAxis(axis);
    fw::AxisStatusUpdate();
  }
  fw::F.CurrentContext = savedContext;
  fw::F.CurrentAxisBlock = savedBlock;
  motionClock_ += 10;
  if (sampling_.load()) {
    // A full buffer loses its oldest 100 samples at once, so the remaining ones are moved once per
    // 100 ticks and not at every tick.
    if (samples_.size() >= MaxAxisSamples) samples_.erase(samples_.begin(), samples_.begin() + MaxAxisSamples / 10);
    samples_.push_back(SampleAxesLocked());
  }
}

AxisSample FirmwareHost::SampleAxesLocked() const {
  AxisSample s;
  s.time = int32_t(motionClock_);
  s.clockEpoch = clockEpoch_;
  static constexpr int positions[3] = {1852, 1932, 2012};
  for (int k = 0; k < 3; ++k) {
    s.position[k] = int32_t(fw::DReg32(positions[k]));
    s.speed[k] = int32_t(fw::DReg32(positions[k] + 2));
    if (k < fw::AxisCount) s.unitMode[k] = uint8_t(axisword::UnitSystem.Get(fw::AxisWord(k, 0)));
  }
  // With axis speeds of 300 and 400 in one group and a single 100 in the other, the result is 500
  // + 100 = 600.
  double v = 0;
  for (int g = 0; g < fw::PathGroupCount; ++g) {
    double sum = 0;
    for (int a = 0; a < fw::AxisCount; ++a) {
      const double speed = fw::F.Contexts[fw::GroupBase(g) + a].Path.AxisSpeed;
      sum += speed * speed;
    }
    v += std::sqrt(sum);
  }
  // Converting a double beyond the range of int32_t is undefined in C++, hence the limit first.
  s.pathSpeed = v >= double(INT32_MAX) ? INT32_MAX : int32_t(v);
  return s;
}

void FirmwareHost::TickLocked(uint64_t tick) {
  fw::FirmwareTimerIsr1ms();
  if (TickSchedule::IsTenMsTick(tick)) Tick10msLocked();
  // The hook runs with lock_ held, and that mutex is not recursive: a hook must not call Run or
  // anything built on it, such as Snapshot.
  if (tickHook_) tickHook_(tick);
}

void FirmwareHost::StepLocked() {
  fw::FirmwareStep();
  // Nothing is attached to the second serial port: what it sends is gone.
  while (fw::UartTxGetCharOn(1) >= 0) {
  }
}

// The main task rests in EndOfScan and the contexts before it in AxisIdle, so the two kinds are
// tested separately.
bool FirmwareHost::TaskActiveLocked() const {
  const fw::TaskContext& main = fw::MainContext();
  if ((main.ProgramFlags & 1) || main.StateFunction != fw::EndOfScan) return true;
  for (int k = 0; k < fw::MainContextIndex; ++k)
    if (fw::F.Contexts[k].StateFunction != fw::AxisIdle) return true;
  return false;
}

void FirmwareHost::SetMainProgramRun(bool on) {
  Run([on] { fw::SetM(1072, on); });
  Nudge();
}

bool FirmwareHost::HoldsProgram() {
  return Run([] { return fw::ProgramLength() != 0; });
}

// All fields are copied under a single hold of the lock, so they describe the same moment between
// two steps.
FirmwareSnapshot FirmwareHost::Snapshot() {
  return Run([] {
    FirmwareSnapshot s;
    s.inputs = fw::Word(64) & 0xFF;
    s.outputs = fw::Word(80) & 0xFF;
    s.ledImage = fw::F.StatusLedImage;
    for (int a = 0; a < fw::AxisCount && a < 3; ++a) {
      s.axisStatus[a] = fw::AxisWord(a, 40);
      s.axisPulsing[a] = fw::ModuleRegister(fw::AxisContext(a), 9) != 0;
    }
    s.running = fw::M(1072);
    s.camReadSlot = uint16_t(fw::CamRegister(0, fw::CamRegReadSlot));
    s.camWriteSlot = uint16_t(fw::CamRegister(0, fw::CamRegWriteSlot));
    s.camLogEntries = fw::F.Cam.Log.Entries;
    return s;
  });
}

std::vector<CamLogEntry> FirmwareHost::CamLog(uint32_t from, uint32_t count) {
  return Run([&] {
    const fw::CamSegmentLog& log = fw::F.Cam.Log;
    const uint32_t end = std::min<uint32_t>(log.Entries, fw::CamLogSize);
    std::vector<CamLogEntry> entries;
    // Comparing i - from with count avoids the sum from + count, which could wrap: from 5 with
    // count 0xFFFFFFFF still reads up to the end. A start at or past the end gives an empty list.
    for (uint32_t i = from; i < end && i - from < count; ++i)
      entries.push_back({int32_t(log.Slot[i]), log.CountWord[i], log.Quotient[i], log.Remainder[i]});
    return entries;
  });
}

void FirmwareHost::CamStepReadSlot() {
  // Only the low 16 bits are the slot: they step through 0-9, the high
  // bits stay as they are.
  Run([] {
    uint32_t& slot = fw::CamRegister(0, fw::CamRegReadSlot);
    // For example 0x00030009 becomes 0x00030000: slot 9 wraps to 0 and the upper half is kept.
    slot = (slot & 0xFFFF0000u) | (((slot & 0xFFFFu) + 1u) & 0xFFFFu) % fw::CamRingSlots;
  });
  Nudge();
}

void FirmwareHost::CamClearLog() {
  Run([] { fw::CamClearSegmentLog(); });
}

std::vector<AxisSample> FirmwareHost::TakeAxisSamples() {
  // The buffer is moved out and left empty, so each sample is handed out once.
  return Run([this] { return std::exchange(samples_, {}); });
}

int32_t FirmwareHost::MotionClock() {
  return Run([this] { return int32_t(motionClock_); });
}

// Clock and epoch change under the same lock. Samples still in the buffer keep their old epoch,
// which tells them from those of the restarted clock.
uint32_t FirmwareHost::ResetMotionClock() {
  return Run([this] {
    motionClock_ = 0;
    return ++clockEpoch_;
  });
}

}  // namespace sim
