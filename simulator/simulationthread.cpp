#include "simulationthread.h"

#include <chrono>

#include "commpump.h"
#include "firmwarehost.h"

namespace sim {

SimulationThread::SimulationThread(FirmwareHost& host, CommPump& pump, QObject* parent)
    : QThread(parent), host_(host), pump_(pump) {}

void SimulationThread::Stop() {
    requestInterruption();
    wait();
}

void SimulationThread::run() {
    using Clock = std::chrono::steady_clock;
    auto last1 = Clock::now();
    auto last10 = last1;
    while (!isInterruptionRequested()) {
        for (int pass = 0; pass < 10; ++pass) {
            const auto now = Clock::now();
            const bool tick10 = now - last10 >= std::chrono::milliseconds(10);
            const bool tick1 = now - last1 >= std::chrono::milliseconds(1);
            if (tick10) last10 = now;
            if (tick1) last1 = now;
            host_.Pass(tick10, tick1);
        }
        host_.Run([this] { pump_.PassLocked(); });
        passCount_.store(pump_.PassCount());
        QThread::msleep(1);
    }
}

}  // namespace sim
