#include "firmwarehost.h"

#include <algorithm>

#include "electroniccam.h"
#include "firmware.h"
#include "interpreter.h"
#include "serial.h"
#include "tickschedule.h"

namespace sim {

void FirmwareHost::PowerOn() {
  std::lock_guard<std::mutex> guard(lock_);
  fw::FirmwarePowerOn();
  fw::F.HostLinkOnChannel0 = true;
  poweredOn_.store(true);
}

void FirmwareHost::LockForBatch() {
  for (int w = waiting_.load(); w != 0; w = waiting_.load()) waiting_.wait(w);
  lock_.lock();
  batches_.fetch_add(1);
}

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
  fw::F.InputRegister = uint16_t(switches_.load() << 8);
  fw::TaskContext* savedContext = fw::F.CurrentContext;
  uint16_t* savedBlock = fw::F.CurrentAxisBlock;
  for (int axis = 0; axis < fw::AxisCount; ++axis) {
    fw::SelectAxis(axis);
    fw::AxisStatusUpdate();
  }
  fw::F.CurrentContext = savedContext;
  fw::F.CurrentAxisBlock = savedBlock;
}

void FirmwareHost::TickLocked(uint64_t tick) {
  fw::FirmwareTimerIsr1ms();
  if (TickSchedule::IsTenMsTick(tick)) Tick10msLocked();
  if (tickHook_) tickHook_(tick);
}

void FirmwareHost::StepLocked() {
  fw::FirmwareStep();
  // Nothing is attached to the second serial port: what it sends is gone.
  while (fw::UartTxGetCharOn(1) >= 0) {
  }
}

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

FirmwareSnapshot FirmwareHost::Snapshot() {
  return Run([] {
    FirmwareSnapshot s;
    s.inputs = fw::Word(64) & 0xFF;
    s.outputs = fw::Word(80) & 0xFF;
    s.ledImage = fw::F.StatusLedImage;
    for (int a = 0; a < fw::AxisCount && a < 3; ++a) s.axisStatus[a] = fw::AxisWord(a, 40);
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
    slot = (slot & 0xFFFF0000u) | (((slot & 0xFFFFu) + 1u) & 0xFFFFu) % fw::CamRingSlots;
  });
  Nudge();
}

void FirmwareHost::CamClearLog() {
  Run([] { fw::CamClearSegmentLog(); });
}

}  // namespace sim
