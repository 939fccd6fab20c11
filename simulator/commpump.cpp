#include "commpump.h"

#include <chrono>
#include <cstring>

#include "firmware.h"
#include "firmwarehost.h"
#include "qzconst.h"

namespace sim {

namespace {
// Longest hold of the firmware lock by one slice of Serve.
constexpr std::chrono::microseconds SliceTime{200};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ":" station, the show function, LRC, CR LF, the LRC right.
bool IsShowRequest(const std::string& line) {
  if (line.size() != 9 || line[0] != ':' || line[7] != '\r' || line[8] != '\n') return false;
  unsigned sum = 0;
  uint8_t bytes[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(line[size_t(1 + 2 * i)]), low = HexDigit(line[size_t(2 + 2 * i)]);
    if (high < 0 || low < 0) return false;
    bytes[i] = uint8_t(high * 16 + low);
    sum += bytes[i];
  }
  return bytes[1] == SimulatorShowFunction && (sum & 0xFF) == 0;
}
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
  std::string& text = p->text;
  // The partial text is the frame begun so far (from its ':'), or nothing.
  const size_t scanned = text.size();
  text += bytes;
  size_t start = text.empty() || text[0] != ':' ? std::string::npos : 0;
  for (size_t i = scanned; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') {
      // A ':' always begins a frame: what came before it, not ended by
      // CR LF, is dropped (a frame cut off, or ended by CR or LF alone).
      start = i;
    } else if (c == '\n' && start != std::string::npos && i >= start + 2 && text[i - 1] == '\r') {
      Line line{conn, text.substr(start, i + 1 - start)};
      waitingText_ += line.text.size();
      lines_.push_back(std::move(line));
      start = std::string::npos;
    }
  }
  // Text outside a frame waits for nothing.
  if (start == std::string::npos)
    text.clear();
  else
    text.erase(0, start);
  // A frame that cannot fit the receive buffer is dropped.
  if (text.size() > MaxLineLength) text.clear();
  if (waitingText_ <= MaxWaitingText) return true;
  DropLinesLocked(conn);
  text.clear();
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
  const uint64_t number = rxLog_.Add(line.text);
  if (IsShowRequest(line.text)) {
    txLog_.Add(number, line.text);
    replies.push_back({line.conn, line.text});
    if (showRequest_) showRequest_();
    return;
  }
  fw::CommChannel& ch = fw::F.Channels[0];
  // Whatever the firmware left in the ring outside a reply is not sent:
  // the reply starts clean.
  while (fw::UartTxGetChar() >= 0) {
  }
  std::memcpy(ch.ReceiveBuffer, line.text.data(), line.text.size());
  ch.ReceivedLength = uint16_t(line.text.size());
  fw::F.CurrentChannel = &ch;
  // The frame without its ':' and its CR LF.
  fw::ModbusFrameReceived(ch.ReceiveBuffer + 1, uint16_t(ch.ReceivedLength - 2));
  ch.ReceivedLength = 0;
  std::string reply;
  for (int c = fw::UartTxGetChar(); c >= 0; c = fw::UartTxGetChar()) {
    reply.push_back(char(c));
    if (c == '\n') break;
  }
  fw::CommTransmitComplete(0);
  if (reply.empty()) return;  // a frame for another station: no answer
  txLog_.Add(number, reply);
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
