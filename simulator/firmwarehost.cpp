#include "firmwarehost.h"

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
        return s;
    });
}

}  // namespace sim
