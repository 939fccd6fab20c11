#include "firmwarehost.h"

#include "firmware.h"

namespace sim {

void FirmwareHost::PowerOn() {
    std::lock_guard<std::mutex> guard(lock_);
    fw::FirmwarePowerOn();
    fw::F.HostLinkOnChannel0 = true;
}

void FirmwareHost::Tick10msLocked() {
    fw::FirmwareTick10ms();
    fw::F.InputRegister = uint16_t(switches_) << 8;
    fw::TaskContext* savedContext = fw::F.CurrentContext;
    uint16_t* savedBlock = fw::F.CurrentAxisBlock;
    for (int axis = 0; axis < fw::AxisCount; ++axis) {
        fw::SelectAxis(axis);
        fw::AxisStatusUpdate();
    }
    fw::F.CurrentContext = savedContext;
    fw::F.CurrentAxisBlock = savedBlock;
}

void FirmwareHost::Pass(bool tick10ms, bool tick1ms) {
    std::lock_guard<std::mutex> guard(lock_);
    if (tick10ms) Tick10msLocked();
    if (tick1ms) fw::FirmwareTimerIsr1ms();
    fw::FirmwareStep();
}

void FirmwareHost::SetMainProgramRun(bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    fw::SetM(1072, on);
}

FirmwareSnapshot FirmwareHost::Snapshot() {
    std::lock_guard<std::mutex> guard(lock_);
    FirmwareSnapshot s;
    s.inputs = fw::Word(64) & 0xFF;
    s.outputs = fw::Word(80) & 0xFF;
    s.ledImage = fw::F.StatusLedImage;
    for (int a = 0; a < fw::AxisCount && a < 3; ++a) s.axisStatus[a] = fw::AxisWord(a, 40);
    s.running = fw::M(1072);
    return s;
}

}  // namespace sim
