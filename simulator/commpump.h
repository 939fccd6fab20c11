#pragma once
// The host-link pump between the TCP connections and the firmware's channel 0.
//
// Frames are Modbus ASCII: a ':' always begins one (what came before it is
// dropped, whatever it was) and CR LF ends it; text outside a frame is
// dropped. Complete request lines wait in arrival order until Serve
// hands them to the firmware, one at a time, each answered at once: the
// firmware lock is taken between two batches of the simulation thread, the
// line goes into channel 0's receive buffer, the firmware handles the frame
// and its reply is drained from the transmit ring and delivered to the
// connection that sent the request. The waiting text is bounded: a
// connection whose text would pass the bound is refused (its caller closes
// it), and the lines of a connection that has gone are dropped unanswered.
// A request of the simulator's show function never reaches the firmware.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "linklog.h"

namespace sim {

class FirmwareHost;

class CommPump {
public:
  // conn identifies a connection; called on the thread that runs Serve.
  using ReplySink = std::function<void(int conn, const std::string& reply)>;

  static constexpr size_t MaxLineLength = 1024;        // channel 0's receive buffer
  static constexpr size_t MaxWaitingText = 64 * 1024;  // all connections together

  explicit CommPump(FirmwareHost& host) : host_(host) {}

  void SetReplySink(ReplySink sink) { reply_ = std::move(sink); }
  // Called, on the thread that runs Serve, for each request of the
  // simulator's own show function (SimulatorShowFunction, any station),
  // which the pump answers itself with the request: the programming
  // application asks the simulator it links to to come to the front.
  void SetShowRequestSink(std::function<void()> sink) { showRequest_ = std::move(sink); }

  // Adds received bytes of a connection (any thread). Complete frames wait;
  // a frame past MaxLineLength without a CR LF is dropped. False when the
  // waiting text would pass MaxWaitingText: the connection's text is then
  // dropped and the caller should close the connection.
  bool Receive(int conn, std::string_view bytes);
  // Forgets a connection: its partial line and its waiting lines.
  void Forget(int conn);

  // Answers every waiting line in arrival order (nothing before the
  // firmware is powered on). The firmware lock is held for short slices,
  // replies are delivered between them. Runs on one thread.
  void Serve();

  size_t WaitingLines();
  size_t WaitingText();
  // Request lines handed to the firmware so far.
  uint64_t Exchanges() const { return exchanges_; }

  LinkLog& RxLog() { return rxLog_; }
  LinkLog& TxLog() { return txLog_; }

private:
  struct Line {
    int conn;
    std::string text;
  };
  struct Partial {
    int conn;
    std::string text;
  };
  struct Reply {
    int conn;
    std::string text;
  };

  bool TakeLine(Line& line);
  // Drops the waiting lines of a connection (queueLock_ held).
  void DropLinesLocked(int conn);
  // The firmware lock is held.
  void ExchangeLocked(const Line& line, std::deque<Reply>& replies);

  FirmwareHost& host_;
  std::mutex queueLock_;
  std::deque<Line> lines_;
  std::deque<Partial> partials_;
  size_t waitingText_ = 0;
  uint64_t exchanges_ = 0;
  ReplySink reply_;
  std::function<void()> showRequest_;
  LinkLog rxLog_;
  LinkLog txLog_;
};

}  // namespace sim
