#pragma once
// The simulation thread: in ten passes it runs the firmware's 10 ms work and
// 1 ms interrupt when their time has come and one task step each; then one
// host-link pump pass; then it sleeps 1 ms. Simulated time advances by at most
// one tick per period, periods missed while busy are not made up.
#include <QThread>

#include <atomic>

namespace sim {

class CommPump;
class FirmwareHost;

class SimulationThread : public QThread {
    Q_OBJECT
public:
    SimulationThread(FirmwareHost& host, CommPump& pump, QObject* parent = nullptr);

    // Stops the loop and waits for it; never waits on the calling thread's events.
    void Stop();
    quint32 PassCount() const { return passCount_.load(); }

protected:
    void run() override;

private:
    FirmwareHost& host_;
    CommPump& pump_;
    std::atomic<quint32> passCount_{0};
};

}  // namespace sim
