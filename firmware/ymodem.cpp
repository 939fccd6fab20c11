// YMODEM program download: the receiver state machine, its packets and the
// lines it hands to the IL assembler.
#include "ymodem.h"

#include "firmware.h"
#include "ilassembler.h"
#include "serial.h"

namespace fw {

namespace {

constexpr uint8_t Soh = 1, Stx = 2, Eot = 4, Ack = 6, Nak = 21, Can = 24, WantCrc = 'C';

YmodemReceiver& Y() { return F.Ymodem; }

void Send(uint8_t byte) { UartTxPutChar(byte, Y().Channel); }

void WaitForPacket() {
  Y().Phase = YmodemPacketStart;
  Y().PacketFill = 0;
}

// Closes the download: setting YmodemIdle makes YmodemOwnsChannel false and so gives the channel
// back. A program already ended by FileEnd has FileOpen false and is kept.
void Finish(int32_t result) {
  YmodemReceiver& y = Y();
  // A file cut off before its end leaves no program behind.
  if (y.FileOpen && !y.Discarded) DiscardAssembledProgram();
  y.FileOpen = false;
  y.Result = result;
  y.Phase = YmodemIdle;
  CommChannel& ch = F.Channels[y.Channel];
  ch.ReceivePosition = ChannelBufferSize;
  ch.InServiceCommand = 0;
}

void Cancel(int32_t result) {
  Send(Can);
  Send(Can);
  Finish(result);
}

// A bad or missing packet: counted once the transfer has started; more than
// the tolerated number cancels it, else the sender is asked again.
void PacketError(uint8_t answer) {
  YmodemReceiver& y = Y();
  // Started is tested first, so errors before the first accepted block are not counted and the
  // receiver keeps asking. After that, five errors in a row are answered and the sixth cancels.
  if (y.Started && ++y.ErrorCount > YmodemMaxErrors) {
    Cancel(YmodemReceiverAborted);
    return;
  }
  Send(answer);
  WaitForPacket();
}

// FileOpen stays true: the remaining blocks are still taken and acknowledged, while Discarded
// makes LineByte drop their lines and keeps FileEnd and Finish from touching the program again.
void DiscardFile() {
  DiscardAssembledProgram();
  Y().Discarded = true;
}

// One data byte of the file: lines end at LF, the character before the LF
// (the CR of a CR LF line end) becomes the statement's ';'.
void LineByte(uint8_t c) {
  YmodemReceiver& y = Y();
  if (c != '\n') {
    if (y.LineLength < YmodemLineSize)
      y.Line[y.LineLength++] = char(c);
    else
      y.LineOverflow = true;
    return;
  }
  const uint16_t length = y.LineLength;
  const bool overflow = y.LineOverflow;
  y.LineLength = 0;
  y.LineOverflow = false;
  // The zero test also guards the index length - 1 below. A bare LF is skipped, while an empty CR
  // LF line has length 1 and reaches the assembler as a lone ';'.
  if (y.Discarded || length == 0) return;
  if (overflow) {
    DiscardFile();
    return;
  }
  y.Line[length - 1] = ';';
  if (AssembleIlLine(length, y.Line) != AssemblyOk) DiscardFile();
}

// The block count returns to 0 because a header must come next, either another file's or the empty
// one. A repeated EOT finds FileOpen false and is only acknowledged.
void FileEnd() {
  YmodemReceiver& y = Y();
  Send(Ack);
  y.Timeout = YmodemHeaderTimeout;
  y.BlocksReceived = 0;
  if (y.FileOpen) {
    y.FileOpen = false;
    if (!y.Discarded) EndAssembledProgram();
  }
}

// Block 0: the file name, a NUL, then the size field up to a blank.
void FileHeader(const uint8_t* data, int n) {
  YmodemReceiver& y = Y();
  int i = 0;
  while (i < n && data[i] != 0) ++i;
  ++i;
  char size[YmodemSizeTextSize + 1];
  int k = 0;
  while (i < n && k < YmodemSizeTextSize && data[i] != ' ' && data[i] != 0) size[k++] = char(data[i++]);
  size[k] = 0;
  // A size text that does not parse leaves FileSize at its former value; reception goes on, since
  // the size does not limit the data taken.
  ParseSizeText(size, y.FileSize);

  BeginAssembledProgram();
  y.FileOpen = true;
  y.Discarded = false;
  y.LineLength = 0;
  y.LineOverflow = false;
  y.Timeout = YmodemFileTimeout;
  Send(Ack);
  Send(WantCrc);
  y.BlocksReceived++;
  y.Started = true;
}

void BlockReceived() {
  YmodemReceiver& y = Y();
  const uint8_t* p = y.Packet;
  const int n = y.PacketSize - 5;
  if (p[1] != uint8_t(p[2] ^ 0xFF)) {
    PacketError(WantCrc);
    return;
  }
  const uint8_t* data = p + 3;
  if (YmodemCrc16(data, n) != uint16_t((p[3 + n] << 8) | p[4 + n])) {
    PacketError(Nak);
    return;
  }
  y.ErrorCount = 0;
  // Must precede the branches below: Finish sets YmodemIdle, which a later WaitForPacket would
  // undo. The packet's bytes stay readable until the next byte is received.
  WaitForPacket();
  // Block numbers wrap at 256: with 256 blocks accepted the next one carries number 0, and the
  // full count, not that number, tells it from a header.
  if (p[1] != uint8_t(y.BlocksReceived & 0xFF)) {
    Send(Nak);
    return;
  }
  if (y.BlocksReceived > 0) {
    // The whole block is fed in, padding included. Bytes after the last LF only gather in the line
    // buffer, which the next header empties.
    for (int i = 0; i < n; ++i) LineByte(data[i]);
    Send(Ack);
    y.BlocksReceived++;
    y.Started = true;
    return;
  }
  if (data[0] != 0) {
    FileHeader(data, n);
    return;
  }
  Send(Ack);  // an empty header ends the batch
  Finish(int32_t(y.FileSize));
}

void ReceivedByte(uint8_t b) {
  YmodemReceiver& y = Y();
  switch (y.Phase) {
    case YmodemPacketStart:
      switch (b) {
        case Soh:
        case Stx:
          y.Packet[0] = b;
          y.PacketFill = 1;
          // 133 or 1029 bytes: the data plus the start byte, number, complement and two check
          // bytes.
          y.PacketSize = uint16_t((b == Soh ? 128 : 1024) + 5);
          y.Phase = YmodemPacketBody;
          return;
        case Eot:
          y.ErrorCount = 0;
          FileEnd();
          return;
        case Can:
          y.Phase = YmodemSecondCan;
          return;
        case 'A':
        case 'a':
          Cancel(YmodemSenderAborted);
          return;
        default:
          PacketError(WantCrc);
          return;
      }
    case YmodemSecondCan:
      if (b == Can) {
        Send(Ack);  // the sender cancelled
        Finish(YmodemReceiverAborted);
      } else {
        PacketError(WantCrc);
      }
      return;
    case YmodemPacketBody:
      // Cannot run past Packet: the size is at most YmodemPacketSize, and BlockReceived leaves
      // this phase on each of its paths once the packet is full.
      y.Packet[y.PacketFill++] = b;
      if (y.PacketFill == y.PacketSize) BlockReceived();
      return;
    default:
      return;
  }
}

}  // namespace

void YmodemStart(int channel) {
  if (channel < 0 || channel >= ChannelCount || Y().Phase != YmodemIdle) return;
  YmodemReceiver& y = Y();
  y.Channel = uint8_t(channel);
  y.Timeout = YmodemHeaderTimeout;
  y.WaitStart = F.MillisecondCounter;
  y.BlocksReceived = 0;
  y.ErrorCount = 0;
  y.Started = false;
  y.FileOpen = false;
  y.Discarded = false;
  y.LineLength = 0;
  y.LineOverflow = false;
  y.FileSize = 0;
  y.Result = 0;
  // The phase changes last, as YmodemTick does nothing while it is YmodemIdle. Nothing is sent
  // here; the first 'C' goes out when the header time-out expires.
  WaitForPacket();
}

bool YmodemOwnsChannel(int channel) { return Y().Phase != YmodemIdle && Y().Channel == channel; }

void YmodemTick() {
  YmodemReceiver& y = Y();
  if (y.Phase == YmodemIdle) return;
  for (int b = UartRxGetCharOn(y.Channel); b >= 0; b = UartRxGetCharOn(y.Channel)) {
    y.WaitStart = F.MillisecondCounter;
    ReceivedByte(uint8_t(b));
    // What follows the end of the download is the channel's again.
    if (y.Phase == YmodemIdle) return;
  }
  // The 16-bit difference survives a wrap of the counter: a wait begun at 65000 and tested at 464
  // gives 1000, which reaches the header time-out.
  if (uint16_t(F.MillisecondCounter - y.WaitStart) < y.Timeout) return;
  y.WaitStart = F.MillisecondCounter;
  PacketError(WantCrc);
}

bool ParseSizeText(const char* text, uint32_t& value) {
  uint32_t v = 0;
  int digits = 0;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (const char* p = text + 2; *p; ++p) {
      int d;
      if (*p >= '0' && *p <= '9')
        d = *p - '0';
      else if (*p >= 'A' && *p <= 'F')
        d = *p - 'A' + 10;
      else if (*p >= 'a' && *p <= 'f')
        d = *p - 'a' + 10;
      else
        return false;
      if (++digits > 9) return false;
      v = v * 16 + uint32_t(d);
    }
  } else {
    for (const char* p = text; *p; ++p) {
      if (*p >= '0' && *p <= '9') {
        if (++digits > 10) return false;
        v = v * 10 + uint32_t(*p - '0');
        continue;
      }
      if (digits == 0) return false;
      if (*p == 'K' || *p == 'k') {
        // The loop ends at the multiplier, so text after it is ignored: "12K" gives 12 * 1024 =
        // 12288.
        v <<= 10;
        break;
      }
      if (*p == 'M' || *p == 'm') {
        v <<= 20;
        break;
      }
      return false;
    }
  }
  if (digits == 0) return false;
  value = v;
  return true;
}

// Works from the top bit down, without a final inversion: the single byte 1 gives 0x1021, and no
// data gives 0.
uint16_t YmodemCrc16(const uint8_t* data, int length) {
  uint16_t crc = 0;
  for (int i = 0; i < length; ++i) {
    crc = uint16_t(crc ^ (uint16_t(data[i]) << 8));
    for (int bit = 0; bit < 8; ++bit) crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

}  // namespace fw
