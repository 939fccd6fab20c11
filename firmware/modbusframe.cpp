// Modbus slave framing: frame reception (ASCII and RTU), the station rule,
// replies to the controller's own master requests, reply and exception
// building, and this controller's master request.
#include <algorithm>

#include "firmware.h"
#include "modbusslave.h"
#include "serial.h"

namespace fw {

// Accepts both letter cases, and turns CR, LF or a stray character into a zero nibble without
// reporting it, so bad text must be caught by the checksum test in ModbusFrameReceived.
uint8_t HexCharValue(uint8_t c) {
  if (c >= '0' && c <= '9') return uint8_t(c - '0');
  if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return uint8_t(c - 'a' + 10);
  return 0;  // every other character counts as 0
}

// Starts from 0xFFFF and takes the bits lowest first with the reflected polynomial 0xA001. A count
// of 0 returns 0xFFFF. The result travels low byte first, which both senders and the receiver here
// rely on.
uint16_t ModbusCrc16(const uint8_t* bytes, int count) {
  uint16_t crc = 0xFFFF;
  for (int i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

namespace {

const char HexDigits[] = "0123456789ABCDEF";

void PutHexByte(uint8_t b, int channel) {
  UartTxPutChar(uint8_t(HexDigits[b >> 4]), channel);
  UartTxPutChar(uint8_t(HexDigits[b & 15]), channel);
}

// A station-0 request on channel 1 gets no reply; its line settings apply at once.
void ApplyLineSettingsWithoutReply(uint8_t function) {
  for (int ch = 0; ch < 2; ++ch) {
    const uint8_t r = F.Channels[ch].PendingLineSetting;
    // Settings 2 and 3 come from a coil write (function 5), settings 1 and 4 from a register write
    // (function 6 or 16). Matching them to the current function leaves a setting pending from
    // another kind of request alone.
    const bool applies = function == 5 ? (r == 2 || r == 3) : ((function == 6 || function == 16) && (r == 1 || r == 4));
    if (applies) ApplyPendingLineSetting(ch);
  }
}

void Transmit(const ModbusRequest& rq, const uint8_t* bytes, int n) {
  const CommChannel& ch = *rq.channel;
  // Exception replies pass through here too, so station 0 on channel 1 stays silent for errors as
  // well. On the other channel a station-0 request is answered.
  if (rq.station == 0 && ch.ChannelNumber == 1) {
    ApplyLineSettingsWithoutReply(rq.function);
    return;
  }
  const int c = ch.ChannelNumber;
  if (ch.RtuFlag) {
    for (int i = 0; i < n; ++i) UartTxPutChar(bytes[i], c);
    const uint16_t crc = ModbusCrc16(bytes, n);
    UartTxPutChar(uint8_t(crc & 0xFF), c);
    UartTxPutChar(uint8_t(crc >> 8), c);
    return;
  }
  uint8_t sum = 0;
  UartTxPutChar(':', c);
  for (int i = 0; i < n; ++i) {
    PutHexByte(bytes[i], c);
    sum = uint8_t(sum + bytes[i]);
  }
  // The LRC is the two's complement of the byte sum, so a receiver adding all bytes gets 0. For 01
  // 03 00 00 00 01 the sum is 05 and the LRC is FB.
  PutHexByte(uint8_t(-sum), c);
  UartTxPutChar('\r', c);
  UartTxPutChar('\n', c);
}

bool MasterOutstanding(const CommChannel& ch) { return (ch.MasterFlags & 3) != 0; }

}  // namespace

void SendModbusReply(const ModbusRequest& rq, const uint8_t* body, int bodyLength) {
  uint8_t bytes[2 + 256];
  bytes[0] = rq.station;
  bytes[1] = rq.function;
  int n = 2;
  // A body above 256 bytes is cut here without notice. The read handlers build at most 201 bytes.
  for (int i = 0; i < bodyLength && n < int(sizeof bytes); ++i) bytes[n++] = body[i];
  Transmit(rq, bytes, n);
}

void SendExceptionReply(const ModbusRequest& rq, int code) {
  CommChannel& ch = *rq.channel;
  // While a request of this controller is outstanding on channel 1, a bad frame is its failed
  // reply. It is flagged in M1140 and nothing is sent, since an exception would answer a slave.
  if (ch.ChannelNumber == 1 && MasterOutstanding(ch)) {
    SetM(1140, true);
    ch.MasterFlags |= 0x80;
    return;
  }
  SetM(1025, true);
  DReg(1025) = uint16_t(code);
  const uint8_t bytes[3] = {rq.station, uint8_t(rq.function | 0x80), uint8_t(code)};
  Transmit(rq, bytes, 3);
}

// The frame starts at the first character after the colon. In ASCII, length counts up to and
// including the CR and the LF sits at frame[length], so length + 1 characters are read. In RTU,
// length counts all bytes with the CRC.
int ModbusFrameReceived(const uint8_t* frame, uint16_t length) {
  CommChannel& ch = *F.CurrentChannel;
  const bool master = MasterOutstanding(ch);
  ModbusRequest rq{};
  rq.channel = &ch;
  rq.nibbles = ch.Nibbles;
  rq.rtu = ch.RtuFlag != 0;
  bool frameOk;

  if (!rq.rtu) {
    // The frame and its LF must fit the channel's work buffer.
    if (length == 0 || length >= ChannelBufferSize) return 0;
    // Fewer than four characters before the CR hold no station and
    // function code: nothing to answer.
    if (length < 5 && !master) return 0;
    for (int i = 0; i <= length; ++i) ch.Nibbles[i] = HexCharValue(frame[i]);
    // The rest of the work buffer never shows an earlier frame.
    std::fill(ch.Nibbles + length + 1, ch.Nibbles + ChannelBufferSize, uint8_t(0));
    if (master) {
      // ASCII replies are kept two characters to a register, the earlier one in the low byte, in
      // at most D1070-D1085.
      for (int i = 0; i < 32 && i <= length; i += 2)
        DReg(1070 + i / 2) = uint16_t(frame[i] | ((i + 1 <= length ? frame[i + 1] : 0) << 8));
    }
    rq.station = rq.Byte(0);
    // Another station's request is dropped without a reply. While a master request is outstanding
    // the station is not compared.
    if (rq.station != 0 && rq.station != DReg(1121) && !master) return 0;
    const int hexChars = length - 1;
    // Six hexadecimal characters are the least that hold station, function and LRC.
    frameOk = frame[length - 1] == '\r' && frame[length] == '\n' && hexChars >= 6;
    if (frameOk) {
      uint8_t sum = 0;
      for (int i = 0; i + 1 < hexChars; i += 2) sum = uint8_t(sum + rq.Byte(i));
      frameOk = sum == 0;
    }
    // A read request has 7 bytes with its LRC, so 14 characters plus CR give the 15 that the
    // handlers compare with.
    rq.length = length;
    rq.payloadNibbles = hexChars >= 2 ? (hexChars / 2 - 1) * 2 : 0;
  } else {
    // Each RTU byte fills two nibbles, so only half the buffer size fits.
    if (length > ChannelBufferSize / 2) return 0;
    if (length < 2 && !master) return 0;  // no station and function code
    for (int i = 0; i < length; ++i) {
      ch.Nibbles[2 * i] = uint8_t(frame[i] >> 4);
      ch.Nibbles[2 * i + 1] = uint8_t(frame[i] & 15);
    }
    std::fill(ch.Nibbles + 2 * length, ch.Nibbles + ChannelBufferSize, uint8_t(0));
    // Unlike ASCII, RTU keeps one byte per register and zeroes the registers behind a short reply.
    if (master)
      for (int i = 0; i < 16; ++i) DReg(1070 + i) = i < length ? frame[i] : 0;
    rq.station = length >= 1 ? frame[0] : 0;
    if (length >= 1 && rq.station != 0 && rq.station != DReg(1121) && !master) return 0;
    frameOk = length >= 2;
    if (frameOk) {
      const uint16_t crc = ModbusCrc16(frame, length - 2);
      frameOk = crc == uint16_t(frame[length - 2] | (frame[length - 1] << 8));
    }
    // One less than the byte count: an 8-byte read request gives the 7 that the handlers expect.
    rq.length = uint16_t(length >= 1 ? length - 1 : 0);
    rq.payloadNibbles = length >= 2 ? 2 * (length - 2) : 0;
  }
  rq.function = rq.Byte(2);
  if (!frameOk) {
    SendExceptionReply(rq, ExFraming);
    return 0;
  }

  if (rq.function & 0x80) {
    if (master) {
      // The answer to this controller's own request is an exception:
      // M1141 and D1130, and M1025 for the instruction that sent it.
      SetM(1141, true);
      DReg(1130) = rq.Byte(4);
      SetM(1025, true);
      DReg(1025) = rq.Byte(4);
      ch.MasterFlags |= 0x80;
      return 0;
    }
    SetM(1025, true);
    DReg(1025) = rq.Byte(4);
  }

  if (master) {
    // The frame is the reply to this controller's own request.
    if ((ch.MasterFlags & 0x20) || DReg(1123) > 0) {
      // SendMasterRequest put the expected reply size in D1123. A value still above 0 here ends
      // the request as an error, with no data stored.
      SetM(1140, true);
      ch.MasterFlags |= 0x80;
      return 0;
    }
    if (!rq.rtu && (ch.MasterFlags & 1) && length > 10) {
      // Data words from the seventh character, bounded by the quantity
      // asked for and by D1050-D1069.
      int limit = ch.MasterValue;
      if (limit > 20) limit = 20;
      const int hexChars = length - 1;
      int n = 0;
      // Six characters of station, function and byte count come first and two of LRC last. A
      // two-word reply has 16 characters, so words are taken at positions 6 and 10 and the loop
      // stops at 14.
      for (int pos = 6; pos + 4 <= hexChars - 2 && n < limit; pos += 4, ++n) DReg(1050 + n) = rq.Word(pos);
    }
    ch.MasterFlags |= 0x80;
    SetM(1127, true);
    DReg(1122) = 0;
    SetM(1140, false);
    SetM(1141, false);
    DReg(1130) = 0;
    return 0;
  }

  int ex;
  switch (rq.function) {
    case 1:
      ex = ModbusReadCoils(rq);
      break;
    case 2:
      ex = ModbusReadInputs(rq);
      break;
    case 3:
      ex = ModbusReadHoldingRegisters(rq);
      break;
    case 5:
      ex = ModbusWriteSingleCoil(rq);
      break;
    case 6:
      ex = ModbusWriteSingleRegister(rq);
      break;
    case 15:
      ex = ModbusWriteMultipleCoils(rq);
      break;
    case 16:
      ex = ModbusWriteMultipleRegisters(rq);
      break;
    default:
      ex = ExIllegalFunction;
      break;
  }
  // A handler returning 0 has already replied; any other value means that nothing was sent yet.
  if (ex) SendExceptionReply(rq, ex);
  return 0;
}

void SendMasterRequest(uint8_t functionCode) {
  CommChannel& ch = *F.CurrentChannel;
  uint8_t bytes[8];
  const uint8_t station = uint8_t(ch.MasterStation & 0xFF);
  bytes[0] = station;
  bytes[1] = functionCode;
  bytes[2] = uint8_t(ch.MasterAddress >> 8);
  bytes[3] = uint8_t(ch.MasterAddress & 0xFF);
  bytes[4] = uint8_t(ch.MasterValue >> 8);
  bytes[5] = uint8_t(ch.MasterValue & 0xFF);
  const int c = ch.ChannelNumber;
  // Clears D1089-D1099 first, because the copy of the request below fills only 8 of them in RTU
  // and 9 in ASCII.
  for (int r = 0; r < 11; ++r) DReg(1089 + r) = 0;
  if (ch.RtuFlag) {
    const uint16_t crc = ModbusCrc16(bytes, 6);
    bytes[6] = uint8_t(crc & 0xFF);
    bytes[7] = uint8_t(crc >> 8);
    for (int i = 0; i < 8; ++i) {
      UartTxPutChar(bytes[i], c);
      DReg(1089 + i) = bytes[i];
    }
    DReg(1122) = 8;
  } else {
    uint8_t sum = 0;
    for (int i = 0; i < 6; ++i) sum = uint8_t(sum + bytes[i]);
    bytes[6] = uint8_t(-sum);
    char text[18];
    int n = 0;
    text[n++] = ':';
    for (int i = 0; i < 7; ++i) {
      text[n++] = HexDigits[bytes[i] >> 4];
      text[n++] = HexDigits[bytes[i] & 15];
    }
    text[n++] = '\r';
    text[n++] = '\n';
    for (int i = 0; i < n; ++i) UartTxPutChar(uint8_t(text[i]), c);
    // The low byte holds the earlier character, so a request to station 1 begins with ":0" and
    // D1089 becomes 0x303A.
    for (int i = 0; i < n && i < 22; i += 2)
      DReg(1089 + i / 2) = uint16_t(uint8_t(text[i]) | (i + 1 < n ? uint8_t(text[i + 1]) << 8 : 0));
    DReg(1122) = uint16_t(n);
  }
  if (functionCode == 3) {
    // Size of the reply to wait for, framing included. Two registers take 2 * 2 + 5 = 9 bytes in
    // RTU and 4 * 2 + 11 = 19 characters in ASCII, colon, CR and LF counted.
    DReg(1123) = uint16_t(ch.RtuFlag ? 2 * ch.MasterValue + 5 : 4 * ch.MasterValue + 11);
  } else if (functionCode == 6 && station == 0) {
    // A write to station 0 brings no reply, so none is awaited and the completion flags are set
    // here.
    DReg(1123) = 0;
    SetM(1123, true);
    SetM(1124, false);
  } else {
    // The remaining requests expect a reply as long as the request: 8 bytes or 17 characters.
    DReg(1123) = ch.RtuFlag ? 8 : 17;
  }
}

void CommTransmitComplete(int channel) {
  // Settings a request left pending take effect here, after its reply, so the host still receives
  // that reply under the old ones.
  if (channel >= 0 && channel < 2) ApplyPendingLineSetting(channel);
}

}  // namespace fw
