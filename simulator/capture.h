#pragma once
// The serial capture of the XY chart's engineering tools: a controller on a
// serial line samples two values on request, and the capture collects a
// block of 1250 records and plots them, one record at a time, on the XY
// chart's speed tab and into its point log.
//
// Line protocol (this side first):
//   ";f0" CR LF    start a new sampling run
//   'a'            (device) the samples are ready
//   ";f1" CR LF    send the next 80 bytes of samples
//   80 bytes       (device) the next block
// A record is 8 bytes: two 32-bit values a and b, least significant byte
// first. A cycle converts the first 10000 bytes (1250 records) of more than
// 10000 received, then starts the next sampling run.
//
// Plain C++ on one thread: the window runs Pass() every 5 ms while the
// capture is not idle and hands it the received bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class RoutingChartModel;

// The serial line as the capture uses it.
class CapturePort {
public:
  virtual ~CapturePort() = default;
  // Opens the line with its present settings; false with `error` set when
  // it cannot, in which case nothing is left open.
  virtual bool Open(std::string& error) = 0;
  virtual void Close() = 0;
  virtual void Send(std::string_view bytes) = 0;
};

// Where the capture's results go (the XY chart).
class CaptureSink {
public:
  virtual ~CaptureSink() = default;
  // A block is complete: "Clear Points" on the chart.
  virtual void ClearCapturedPoints() = 0;
  // One record converted.
  virtual void CaptureRecord(uint32_t a, uint32_t b) = 0;
  // The capture ended by itself (the port would not open, the device did
  // not answer); the message is for the user.
  virtual void CaptureStopped(const std::string& message) = 0;
};

// The bytes received since the last sampling request, and where the
// conversion reads.
struct CaptureQueue {
  std::vector<uint8_t> bytes;
  size_t readPos = 0;
  void Append(std::string_view data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  void Clear() {
    bytes.clear();
    readPos = 0;
  }
};

// The receive log's line of received bytes: each as two lowercase
// hexadecimal digits followed by ", " ("61, c8, ").
std::string CaptureLogLine(std::string_view bytes);

// The point-log line of a record: "%08x, %08x".
std::string CaptureRecordLine(uint32_t a, uint32_t b);

// One record on the chart: its line into the point log, (a, b) as the last
// captured pair, and an arrow from the last end to (n + 1, value) on each
// speed series, n being the X series' arrow count: a on X, b on Y, 0 on Z,
// a and b plotted as signed 32-bit values.
void PlotCaptureRecord(RoutingChartModel& chart, uint32_t a, uint32_t b);

class Thread_Com {
public:
  enum State : int {
    Idle = 0,
    OpenPort = 1,
    RequestSampling = 2,
    WaitReady = 3,
    RequestBlock = 4,
    Collect = 5,
    Convert = 6,
  };
  static constexpr size_t BlockBytes = 80;
  static constexpr size_t CycleBytes = 10000;
  static constexpr size_t RecordBytes = 8;
  static constexpr int RecordsPerPass = 10;
  static constexpr int PassMs = 5;

  struct Timeouts {
    // Waiting for 'a' after ";f0": the capture ends with a message.
    int64_t readyMs = 30000;
    // No byte of a requested block for this long: ";f1" once more.
    int64_t blockMs = 1000;
  };

  Thread_Com(CapturePort& port, CaptureQueue& queue, CaptureSink& sink) : Thread_Com(port, queue, sink, Timeouts{}) {}
  Thread_Com(CapturePort& port, CaptureQueue& queue, CaptureSink& sink, Timeouts timeouts)
      : port_(port), queue_(queue), sink_(sink), timeouts_(timeouts) {}

  State CurrentState() const { return state_; }
  State NextState() const { return next_; }
  bool IsIdle() const { return state_ == Idle && next_ == Idle; }
  bool StopRequested() const { return stop_; }

  // "Start": from idle, the next pass opens the port. False (nothing done)
  // when the capture is running.
  bool Start();
  // "Stop": the next pass ends the capture with the port closed.
  void RequestStop() { stop_ = true; }

  // One pass at time nowMs (a steady millisecond clock): the present
  // state's work, then the stop request, then the next state.
  void Pass(int64_t nowMs);

private:
  void ConvertRecord();

  CapturePort& port_;
  CaptureQueue& queue_;
  CaptureSink& sink_;
  Timeouts timeouts_;
  State state_ = Idle;
  State next_ = Idle;
  bool stop_ = false;
  int64_t since_ = 0;       // when the present wait began or last saw a byte
  size_t requestedAt_ = 0;  // bytes queued when the last ";f1" went out
  size_t seenBytes_ = 0;    // bytes queued at the last pass
};

}  // namespace sim
