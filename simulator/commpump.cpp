#include "commpump.h"

#include <chrono>
#include <cstring>

#include "firmware.h"
#include "firmwarehost.h"

namespace sim {

namespace {
// Longest hold of the firmware lock by one slice of Serve.
constexpr std::chrono::microseconds SliceTime{200};
}  // namespace

void CommPump::DropLinesLocked(int conn) {
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (it->conn == conn) {
      waitingText_ -= it->text.size();
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
}

bool CommPump::Receive(int conn, std::string_view bytes) {
  std::lock_guard<std::mutex> guard(queueLock_);
  Partial* p = nullptr;
  for (Partial& q : partials_)
    if (q.conn == conn) p = &q;
  if (!p) {
    partials_.push_back({conn, {}});
    p = &partials_.back();
  }
  p->text += bytes;
  size_t start = 0;
  for (;;) {
    const size_t end = p->text.find("\r\n", start);
    if (end == std::string::npos) break;
    Line line{conn, p->text.substr(start, end + 2 - start)};
    waitingText_ += line.text.size();
    lines_.push_back(std::move(line));
    start = end + 2;
  }
  p->text.erase(0, start);
  // A line that cannot fit the receive buffer is dropped; a CR kept at the
  // end may still meet its LF.
  if (p->text.size() > MaxLineLength) p->text.clear();
  if (waitingText_ <= MaxWaitingText) return true;
  DropLinesLocked(conn);
  p->text.clear();
  return false;
}

void CommPump::Forget(int conn) {
  std::lock_guard<std::mutex> guard(queueLock_);
  for (auto it = partials_.begin(); it != partials_.end(); ++it) {
    if (it->conn == conn) {
      partials_.erase(it);
      break;
    }
  }
  DropLinesLocked(conn);
}

size_t CommPump::WaitingLines() {
  std::lock_guard<std::mutex> guard(queueLock_);
  return lines_.size();
}

size_t CommPump::WaitingText() {
  std::lock_guard<std::mutex> guard(queueLock_);
  return waitingText_;
}

bool CommPump::TakeLine(Line& line) {
  std::lock_guard<std::mutex> guard(queueLock_);
  if (lines_.empty()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  waitingText_ -= line.text.size();
  return true;
}

void CommPump::ExchangeLocked(const Line& line, std::deque<Reply>& replies) {
  if (line.text.size() > MaxLineLength) return;  // cannot fit the receive buffer
  ++exchanges_;
  rxLog_.Add(line.text);
  fw::CommChannel& ch = fw::F.Channels[0];
  // Whatever the firmware left in the ring outside a reply is not sent:
  // the reply starts clean.
  while (fw::UartTxGetChar() >= 0) {
  }
  std::memcpy(ch.ReceiveBuffer, line.text.data(), line.text.size());
  ch.ReceivedLength = uint16_t(line.text.size());
  fw::F.CurrentChannel = &ch;
  // A line that does not begin with ':' loses its first byte all the same.
  fw::ModbusFrameReceived(ch.ReceiveBuffer + 1, uint16_t(ch.ReceivedLength - 2));
  ch.ReceivedLength = 0;
  std::string reply;
  for (int c = fw::UartTxGetChar(); c >= 0; c = fw::UartTxGetChar()) {
    reply.push_back(char(c));
    if (c == '\n') break;
  }
  fw::CommTransmitComplete(0);
  if (reply.empty()) return;  // a frame for another station: no answer
  txLog_.Add(reply);
  replies.push_back({line.conn, std::move(reply)});
}

void CommPump::Serve() {
  if (!host_.PoweredOn()) return;
  std::deque<Reply> replies;
  bool more = true;
  while (more) {
    more = host_.Run([this, &replies] {
      const auto end = std::chrono::steady_clock::now() + SliceTime;
      Line line;
      while (TakeLine(line)) {
        ExchangeLocked(line, replies);
        if (std::chrono::steady_clock::now() >= end) return true;
      }
      return false;
    });
    for (const Reply& r : replies)
      if (reply_) reply_(r.conn, r.text);
    replies.clear();
  }
}

}  // namespace sim
