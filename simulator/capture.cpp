/*
 * Runs a serial sampling capture as a state machine and turns the received bytes into chart
 * records. Thread_Com::Pass does the work of state_, picks next_, lets a stop request override
 * that choice and only then commits it. CaptureQueue is shared: the receiver appends to it, while
 * Pass clears it, watches its size and advances readPos.
 */
#include "capture.h"

#include <cstdio>

#include "routingchart.h"
#include "simmessages.h"

namespace sim {

namespace {

constexpr std::string_view RequestSamplingText = ";f0\r\n";
constexpr std::string_view RequestBlockText = ";f1\r\n";
constexpr uint8_t ReadyByte = 'a';

// Each byte is widened before its shift, since a promoted int could overflow at << 24; c8 00 00 00
// gives 200.
uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::string CaptureLogLine(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string line;
  line.reserve(bytes.size() * 4);
  for (const char c : bytes) {
    // A char of 0x80 or more may be negative, and shifting it unconverted would index outside hex.
    const auto b = uint8_t(c);
    line += hex[b >> 4];
    line += hex[b & 15];
    line += ", ";
  }
  return line;
}

std::string CaptureRecordLine(uint32_t a, uint32_t b) {
  char line[24];
  std::snprintf(line, sizeof line, "%08x, %08x", unsigned(a), unsigned(b));
  return line;
}

void PlotCaptureRecord(RoutingChartModel& chart, uint32_t a, uint32_t b) {
  chart.SavePointData(CaptureRecordLine(a, b));
  chart.capturedA = a;
  chart.capturedB = b;
  // n and the last ends are read before the first Add, so the three arrows share one n although
  // X's count then grows.
  const double n = double(chart.SpeedX().Count());
  const double lastX = chart.SpeedX().LastEndY(), lastY = chart.SpeedY().LastEndY();
  const double lastZ = chart.SpeedZ().LastEndY();
  chart.SpeedX().Add(n, lastX, n + 1, int32_t(a));
  chart.SpeedY().Add(n, lastY, n + 1, int32_t(b));
  chart.SpeedZ().Add(n, lastZ, n + 1, 0);
}

bool Thread_Com::Start() {
  if (!IsIdle()) return false;
  stop_ = false;
  // state_ is still Idle here: the next Pass only moves to OpenPort, and the one after it does the
  // opening.
  next_ = OpenPort;
  return true;
}

void Thread_Com::Pass(int64_t nowMs) {
  std::string failure;
  switch (state_) {
    case Idle:
      break;
    case OpenPort: {
      // "Start" cleared the stop request; one made since stands.
      if (stop_) break;
      std::string error;
      if (port_.Open(error)) {
        next_ = RequestSampling;
      } else {
        failure = SimArgs(SimMsg("The serial port cannot be opened: %1"), {error});
        stop_ = true;
      }
      break;
    }
    case RequestSampling:
      queue_.Clear();
      port_.Send(RequestSamplingText);
      since_ = nowMs;
      next_ = WaitReady;
      break;
    case WaitReady:
      // The 'a' must be the queue's only byte; clearing it lets the records start at byte 0.
      if (queue_.bytes.size() == 1 && queue_.bytes[0] == ReadyByte) {
        queue_.Clear();
        next_ = RequestBlock;
      } else if (nowMs - since_ >= timeouts_.readyMs) {
        failure = SimMsg("The device did not report its samples ready.");
        stop_ = true;
      }
      break;
    case RequestBlock:
      port_.Send(RequestBlockText);
      requestedAt_ = seenBytes_ = queue_.bytes.size();
      since_ = nowMs;
      next_ = Collect;
      break;
    case Collect: {
      const size_t size = queue_.bytes.size();
      // 125 full blocks make exactly 10000 bytes, which is not yet more, so bytes of a 126th start
      // the conversion.
      if (size > CycleBytes) {
        sink_.ClearCapturedPoints();
        queue_.readPos = 0;
        next_ = Convert;
        break;
      }
      if (size != seenBytes_) {
        seenBytes_ = size;
        since_ = nowMs;
      }
      // The next block once this one is whole, or again when the device
      // has sent nothing for a while.
      if (size >= requestedAt_ + BlockBytes || nowMs - since_ >= timeouts_.blockMs) next_ = RequestBlock;
      break;
    }
    case Convert:
      if (queue_.readPos >= CycleBytes) {
        next_ = RequestSampling;
        break;
      }
      for (int i = 0; i < RecordsPerPass && queue_.readPos + RecordBytes <= CycleBytes; ++i) ConvertRecord();
      break;
  }
  if (stop_) {
    next_ = Idle;
    port_.Close();
    stop_ = false;
  }
  state_ = next_;
  // Reported last, with state_ already Idle, so a Start made from within the sink is not
  // overwritten.
  if (!failure.empty()) sink_.CaptureStopped(failure);
}

void Thread_Com::ConvertRecord() {
  const uint8_t* p = queue_.bytes.data() + queue_.readPos;
  const uint32_t a = LittleEndian32(p), b = LittleEndian32(p + 4);
  queue_.readPos += RecordBytes;
  sink_.CaptureRecord(a, b);
}

}  // namespace sim
