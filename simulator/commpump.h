#pragma once
// The host-link pump between the TCP connections and the firmware's channel 0.
//
// Complete request lines (ending CR LF) wait in arrival order. Each pass of
// the simulation thread either hands the waiting frame to the firmware and
// collects its reply, or moves the next line into channel 0: a line is taken
// in one pass and answered in the next, and only one request is inside the
// firmware at any time. The reply goes back to the connection that sent the
// request.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace sim {

class CommPump {
public:
    // conn identifies a connection; the sinks are called on the pump's thread.
    using ReplySink = std::function<void(int conn, const std::string& reply)>;
    using LogSink = std::function<void(const std::string& line)>;

    static constexpr size_t MaxLineLength = 1024;  // channel 0's receive buffer

    void SetReplySink(ReplySink sink) { reply_ = std::move(sink); }
    void SetRxLog(LogSink sink) { rxLog_ = std::move(sink); }
    void SetTxLog(LogSink sink) { txLog_ = std::move(sink); }

    // Adds received bytes of a connection (any thread). Complete lines are
    // queued; text past MaxLineLength without a CR LF is dropped.
    void Receive(int conn, const std::string& bytes);
    // Forgets a connection's partial line.
    void Forget(int conn);

    // One pump pass; the caller holds the firmware lock.
    void PassLocked();

    uint32_t PassCount() const { return passCount_; }
    size_t WaitingLines();

private:
    struct Line {
        int conn;
        std::string text;
    };
    struct Partial {
        int conn;
        std::string text;
    };

    std::mutex queueLock_;
    std::deque<Line> lines_;
    std::deque<Partial> partials_;
    int frameConn_ = -1;  // connection of the frame inside the firmware
    uint32_t passCount_ = 0;
    uint32_t rxLogCount_ = 0;
    uint32_t txLogCount_ = 0;
    ReplySink reply_;
    LogSink rxLog_;
    LogSink txLog_;
};

}  // namespace sim
