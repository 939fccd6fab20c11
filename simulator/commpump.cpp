#include "commpump.h"

#include <cstring>

#include "firmware.h"

namespace sim {

void CommPump::Receive(int conn, const std::string& bytes) {
    std::lock_guard<std::mutex> guard(queueLock_);
    Partial* p = nullptr;
    for (Partial& q : partials_)
        if (q.conn == conn) p = &q;
    if (!p) {
        partials_.push_back({conn, {}});
        p = &partials_.back();
    }
    p->text += bytes;
    for (;;) {
        const size_t end = p->text.find("\r\n");
        if (end == std::string::npos) break;
        lines_.push_back({conn, p->text.substr(0, end + 2)});
        p->text.erase(0, end + 2);
    }
    // A line that cannot fit the receive buffer is dropped; a CR kept at the
    // end may still meet its LF.
    if (p->text.size() > MaxLineLength) p->text.clear();
}

void CommPump::Forget(int conn) {
    std::lock_guard<std::mutex> guard(queueLock_);
    for (auto it = partials_.begin(); it != partials_.end(); ++it) {
        if (it->conn == conn) {
            partials_.erase(it);
            break;
        }
    }
}

size_t CommPump::WaitingLines() {
    std::lock_guard<std::mutex> guard(queueLock_);
    return lines_.size();
}

void CommPump::PassLocked() {
    fw::CommChannel& ch = fw::F.Channels[0];
    if (ch.ReceivedLength != 0) {
        // Whatever the firmware left in the ring outside a reply is not sent:
        // the reply starts clean.
        while (fw::UartTxGetChar() >= 0) {
        }
        fw::F.CurrentChannel = &ch;
        const uint16_t length = ch.ReceivedLength;
        fw::ModbusFrameReceived(ch.ReceiveBuffer + 1, uint16_t(length >= 2 ? length - 2 : 0));
        ch.ReceivedLength = 0;
        std::string reply;
        for (int c = fw::UartTxGetChar(); c >= 0; c = fw::UartTxGetChar()) {
            reply.push_back(char(c));
            if (c == '\n') break;
        }
        fw::CommTransmitComplete(0);
        if (!reply.empty()) {
            if (reply_) reply_(frameConn_, reply);
            if (txLog_) txLog_("#" + std::to_string(txLogCount_) + "-" + reply);
            ++txLogCount_;
        }
        frameConn_ = -1;
    } else {
        Line line;
        bool have = false;
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            if (!lines_.empty()) {
                line = std::move(lines_.front());
                lines_.pop_front();
                have = true;
            }
        }
        if (have && line.text.size() <= MaxLineLength) {
            std::memcpy(ch.ReceiveBuffer, line.text.data(), line.text.size());
            ch.ReceivedLength = uint16_t(line.text.size());
            frameConn_ = line.conn;
            if (rxLog_) rxLog_("#" + std::to_string(rxLogCount_) + "-" + line.text);
            ++rxLogCount_;
        }
    }
    ++passCount_;
}

}  // namespace sim
