// Serial channels: transmit and receive rings, port formats, line settings,
// and the per-character receive handling with the text service commands.
#include "serial.h"

#include <cstring>

#include "firmware.h"
#include "sampling.h"
#include "ymodem.h"

namespace fw {

namespace {

// Moves bytes between the port rings and the Modbus and text-command handlers. SerialReceivePoll
// drains the receive rings of channels 0 and 1. In ASCII framing each byte goes to
// CommServiceChar, which separates ':' frames from ';' commands; in RTU framing bytes collect
// until the line falls silent. Either way a complete frame reaches ModbusFrameReceived with
// F.CurrentChannel already set, and SendText picks its channel from that same pointer.
const uint32_t BaudRates[16] = {110,  110,   150,   300,   600,    1200,   2400,   4800,
                                9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
const uint16_t RtuGaps[16] = {1146, 1146, 843, 423, 213, 108, 57, 30, 18, 12, 9, 6, 6, 6, 6, 6};

// Put and Get run freely and are masked on access, so TxRingSize must be a power of two. The
// 16-bit difference is the fill level even across a wrap: Put 2 and Get 65534 give 4.
int RingPut(ByteRing& r, uint8_t byte) {
  if (uint16_t(r.Put - r.Get) >= TxRingSize) return -1;
  r.Data[r.Put & (TxRingSize - 1)] = byte;
  r.Put++;
  return 0;
}

int RingGet(ByteRing& r) {
  if (r.Put == r.Get) return -1;
  const uint8_t b = r.Data[r.Get & (TxRingSize - 1)];
  r.Get++;
  return b;
}

int FormatRegisterOf(int port) { return port == 1 ? 1036 : 1120; }

void RunServiceCommand(CommChannel& ch) {
  const char* cmd = ch.ServiceCommand;
  // Must come before the commands run, because SamplingDump and SendText choose their output
  // channel from it.
  F.CurrentChannel = &ch;
  if (std::strcmp(cmd, "f0") == 0) {
    SamplingReset();
  } else if (std::strcmp(cmd, "f1") == 0) {
    SamplingDump();
  } else if (cmd[0] == 'l') {
    // "l1" and "l0" force alternating bit patterns onto the display scan. Another command starting
    // with 'l' stores 0, which returns the display to its normal data.
    F.DisplayOverride = std::strcmp(cmd, "l1") == 0 ? 0xAAAAAAAAu : (std::strcmp(cmd, "l0") == 0 ? 0x55555555u : 0);
  } else if (std::strcmp(cmd, "b") == 0 || std::strcmp(cmd, "ft") == 0) {
    SendText("QZ ");
    SendText(model::ModelName);
    SendText(" firmware ");
    SendText(model::BuildDateText);
    SendText(" ");
    SendText(model::BuildTimeText);
    SendText("\r\n");
  } else if (std::strcmp(cmd, "Ym") == 0) {
    YmodemStart(ch.ChannelNumber);
  }
}

}  // namespace

uint16_t RtuFrameGapForIndex(int baudIndex) { return RtuGaps[baudIndex & 15]; }

namespace {
ByteRing& TxRingOf(int channel) { return channel == 0 ? F.TxRing : F.TxRing2; }
ByteRing& RxRingOf(int channel) { return channel == 0 ? F.RxRing : F.RxRing2; }
}  // namespace

int UartTxPutChar(uint8_t byte, int channel) { return RingPut(TxRingOf(channel), byte); }

int UartTxGetChar() { return RingGet(F.TxRing); }

int UartTxGetCharOn(int channel) { return RingGet(TxRingOf(channel)); }

bool UartTxEmpty(int channel) {
  const ByteRing& r = TxRingOf(channel);
  return r.Put == r.Get;
}

int UartRxGetChar() { return RingGet(F.RxRing); }

int UartRxPutChar(uint8_t byte) { return RingPut(F.RxRing, byte); }

int UartRxGetCharOn(int channel) { return RingGet(RxRingOf(channel)); }

int UartRxPutCharOn(uint8_t byte, int channel) { return RingPut(RxRingOf(channel), byte); }

void SendText(const char* text) {
  const int channel = F.CurrentChannel ? F.CurrentChannel->ChannelNumber : 0;
  for (const char* p = text; *p; ++p) UartTxPutChar(uint8_t(*p), channel);
}

void ApplyCommFormat(int port) {
  // 101 and 102 reload the register from the saved word, then continue as ports 1 and 2.
  if (port == 101 || port == 102) {
    port -= 100;
    DReg(FormatRegisterOf(port)) = Sys(port == 1 ? SysSavedFormat0 : SysSavedFormat1);
  }
  if (port != 1 && port != 2) return;
  const uint16_t format = DReg(FormatRegisterOf(port));
  Sys(port == 1 ? SysSavedFormat0 : SysSavedFormat1) = format;
  uint8_t lcr = (format & 1) ? 3 : 2;
  // Parity field: 0 is none, 1 is odd, and both 2 and 3 give even.
  const int parity = (format >> 1) & 3;
  if (parity == 1) lcr |= 0x08;
  if (parity >= 2) lcr |= 0x18;
  if (format & 8) lcr |= 0x04;
  const int index = (format >> 4) & 15;
  // Example: format 0x86 has index 8, 9600 baud, so the divisor is 14745600 / 9600 / 16 = 96. Its
  // low bits give lcr 0x1A: 7 data bits, even parity, one stop bit.
  const uint16_t divisor = uint16_t((14745600u / BaudRates[index]) / 16u);
  F.HardwarePort = lcr | 0x80u;  // divisor latch on
  F.HardwarePort = divisor & 0xFFu;
  F.HardwarePort = uint32_t(divisor >> 8);
  F.HardwarePort = lcr;  // divisor latch off
  F.LineControl[port - 1] = lcr;
  F.BaudDivisor[port - 1] = divisor;
  F.Channels[port - 1].RtuFrameGap = RtuGaps[index];
}

void ApplyPendingLineSetting(int channel) {
  if (channel < 0 || channel > 1) return;
  CommChannel& ch = F.Channels[channel];
  const uint8_t request = ch.PendingLineSetting;
  // Cleared before it is carried out, so a request is applied once and an unknown code is simply
  // dropped.
  ch.PendingLineSetting = 0;
  const int relay = channel == 0 ? 1139 : 1143;
  switch (request) {
    case 1:
      ApplyCommFormat(101 + channel);
      break;
    case 2:
      SetM(relay, false);
      ch.RtuFlag = 0;
      ch.ReceivePosition = 0;
      break;
    case 3:
      SetM(relay, true);
      // The host link carries ASCII lines only; its channel stays in ASCII framing.
      ch.RtuFlag = (channel == 0 && F.HostLinkOnChannel0) ? 0 : 1;
      ch.ReceivePosition = 0;
      break;
    case 4:
      ApplyCommFormat(1 + channel);
      break;
    default:
      break;
  }
}

void CommServiceChar(int channel, uint8_t c) {
  if (channel < 0 || channel >= ChannelCount) return;
  CommChannel& ch = F.Channels[channel];
  // While this controller waits for the reply to its own request, D1123
  // counts down the characters of the reply still expected.
  const bool counting = (ch.MasterFlags & 3) && DReg(1123) > 0;
  // A colon restarts reception at any point, dropping a partial frame or an unfinished service
  // command. It is not stored, so the buffer starts with the character after it.
  if (c == ':') {
    ch.ReceivePosition = 0;
    ch.InServiceCommand = 0;
    if (counting) DReg(1123)--;
    return;
  }
  if (c == ';') {
    ch.InServiceCommand = 1;
    ch.ServiceIndex = 0;
    // ChannelBufferSize as the position means "outside a frame": ordinary characters are ignored
    // until the next ':'.
    ch.ReceivePosition = ChannelBufferSize;
    return;
  }
  if (ch.InServiceCommand) {
    if (c == '\n') {
      ch.ServiceCommand[ch.ServiceIndex] = 0;
      ch.InServiceCommand = 0;
      RunServiceCommand(ch);
    } else if (c != '\r' && ch.ServiceIndex < 7) {
      // Keeps at most 7 characters, leaving index 7 for the terminator; further ones are dropped.
      ch.ServiceCommand[ch.ServiceIndex++] = char(c);
    }
    return;
  }
  // An overlong frame sticks at this limit, so even its line feed is ignored and it is never
  // dispatched.
  if (ch.ReceivePosition >= ChannelBufferSize - 1) return;  // not inside a frame, or too long
  if (counting) DReg(1123)--;
  ch.ReceiveBuffer[ch.ReceivePosition] = c;
  if (c == '\n') {
    // The line feed is in the buffer but not counted in the length; a carriage return before it is
    // counted.
    const uint16_t length = ch.ReceivePosition;
    ch.ReceivePosition = ChannelBufferSize;
    F.CurrentChannel = &ch;
    ModbusFrameReceived(ch.ReceiveBuffer, length);
    return;
  }
  ch.ReceivePosition++;
}

void SerialReceivePoll() {
  for (int channel = 0; channel < 2; ++channel) {
    CommChannel& ch = F.Channels[channel];
    const uint8_t rtu = M(channel == 0 ? 1139 : 1143) ? 1 : 0;
    if (rtu != ch.RtuFlag) {
      ch.RtuFlag = rtu;
      // A change of framing discards the partial frame: RTU starts with an empty buffer, ASCII
      // waits for ':'.
      ch.ReceivePosition = rtu ? 0 : ChannelBufferSize;
    }
  }
  // Each port's receive ring feeds its channel.
  for (int channel = 0; channel < 2; ++channel) {
    CommChannel& ch = F.Channels[channel];
    // A ";Ym" among the bytes hands the rest of them to the download.
    while (!YmodemOwnsChannel(channel)) {
      const int b = UartRxGetCharOn(channel);
      if (b < 0) break;
      if (!ch.RtuFlag) {
        CommServiceChar(channel, uint8_t(b));
        continue;
      }
      // Bytes beyond half the buffer are dropped but still renew the time stamp, so the shortened
      // frame is handed over after the gap.
      if (ch.ReceivePosition < ChannelBufferSize / 2) ch.ReceiveBuffer[ch.ReceivePosition++] = uint8_t(b);
      ch.LastCharTime = F.MillisecondCounter;
    }
    // The 16-bit subtraction survives a wrap of the millisecond counter. With a gap of 18 the
    // frame is complete once 19 ms are counted since the last byte was taken from the ring.
    if (ch.RtuFlag && ch.ReceivePosition > 0 && uint16_t(F.MillisecondCounter - ch.LastCharTime) > ch.RtuFrameGap) {
      const uint16_t length = ch.ReceivePosition;
      ch.ReceivePosition = 0;
      F.CurrentChannel = &ch;
      ModbusFrameReceived(ch.ReceiveBuffer, length);
    }
  }
}

}  // namespace fw
