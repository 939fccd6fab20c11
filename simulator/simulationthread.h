#pragma once
// The simulation thread: it keeps the firmware's time base in step with the
// monotonic clock and runs the firmware's tasks at a controller's pace.
//
// Each pass, under the firmware lock: every 1 ms tick that has come due (the
// 1 ms interrupt, and on every tenth the 10 ms work), in order, then a batch
// of task steps. Within each millisecond the steps take at most StepShare of
// it; then the thread sleeps until the next tick is due. While the firmware
// only repeats its idle end of scan (no program, every axis idle), it wakes
// for the 10 ms ticks only, makes up the 1 ms ticks between and runs one end
// of scan; a request or a handler that may have given the firmware work wakes
// it at once. Between passes the lock goes to whoever waits for it (the host
// link's exchanges, window handlers).
#include <QThread>

#include <atomic>
#include <string>

namespace sim {

class FirmwareHost;

class SimulationThread : public QThread {
    Q_OBJECT
public:
    static constexpr double DefaultStepShare = 0.25;
    static constexpr double MinStepShare = 0.05;
    static constexpr double MaxStepShare = 0.9;

    explicit SimulationThread(FirmwareHost& host, QObject* parent = nullptr);

    // Share of each millisecond that task steps may take (clamped to
    // MinStepShare..MaxStepShare); set before start.
    void SetStepShare(double share);
    double StepShare() const { return stepShare_; }

    // Stops the loop and waits for it; never waits on the calling thread's events.
    void Stop();

    quint64 PassCount() const { return passCount_.load(); }
    // 1 ms ticks delivered, and milliseconds skipped after stalls.
    quint64 TicksDelivered() const { return ticks_.load(); }
    quint64 LostMs() const { return lostMs_.load(); }

protected:
    void run() override;

private:
    FirmwareHost& host_;
    double stepShare_ = DefaultStepShare;
    std::atomic<quint64> passCount_{0};
    std::atomic<quint64> ticks_{0};
    std::atomic<quint64> lostMs_{0};
};

// The step share set in the simulator's settings file: section "Simulation",
// key "StepShare", in percent of each millisecond (default 25).
double ReadStepShare(const std::string& iniFileName);

}  // namespace sim
