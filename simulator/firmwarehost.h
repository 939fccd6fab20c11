#pragma once
// The one owner of the simulated controller firmware: every firmware entry
// point runs under this host's lock, whichever thread calls it. The
// simulation thread holds the lock for one pass at a time; window handlers
// take it for their short writes and reads. Nobody ever waits for another
// thread while holding it, so closing never deadlocks.
#include <cstdint>
#include <mutex>

namespace sim {

// What a window shows of the firmware, copied under the lock.
struct FirmwareSnapshot {
    uint16_t inputs = 0;       // X0-X7 (firmware input image)
    uint16_t outputs = 0;      // Y0-Y7
    uint16_t ledImage = 0;     // status LEDs: bit 3 X ready, bit 7 Y ready
    uint16_t axisStatus[3] = {0, 0, 0};  // axis word 40 of each axis
    bool running = false;      // M1072
};

class FirmwareHost {
public:
    FirmwareHost() = default;
    FirmwareHost(const FirmwareHost&) = delete;
    FirmwareHost& operator=(const FirmwareHost&) = delete;

    // Powers the firmware on (once per run) and marks channel 0 as the host link.
    void PowerOn();

    // One pass of the simulation: the 10 ms work with the axis status updates
    // and the input switches when due, the 1 ms interrupt when due, then one
    // step of the current task.
    void Pass(bool tick10ms, bool tick1ms);

    // Runs fn with the firmware locked.
    template <typename Fn>
    auto Run(Fn&& fn) {
        std::lock_guard<std::mutex> guard(lock_);
        return fn();
    }

    // Input switches X0-X7 (bit n = Xn), taken into the input register at the next 10 ms tick.
    void SetInputSwitches(uint8_t bits) { switches_ = bits; }
    uint8_t InputSwitches() const { return switches_; }

    void SetMainProgramRun(bool on);
    FirmwareSnapshot Snapshot();

    std::mutex& Lock() { return lock_; }

private:
    void Tick10msLocked();

    std::mutex lock_;
    uint8_t switches_ = 0;
};

}  // namespace sim
