/*
 * Turns requests into Modbus ASCII text and answer text back into checked bytes. On the way in,
 * TAnswerAssembler collects characters up to a line end, HasCompleteFrame tells whether they form
 * a frame, and CheckAnswer decodes it and compares it with the request. ReadAnswerBytes separately
 * works out how many value bytes a read answer may carry. Only the assembler keeps state between
 * calls.
 */
#include "modbusframe.h"

#include <algorithm>

namespace ModbusAscii {

namespace {

const char HexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, uint8_t b) {
  out += HexDigits[b >> 4];
  out += HexDigits[b & 0x0F];
}

// Value of an upper-case hexadecimal digit, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower-case digits are refused too, which makes CheckAnswer reject the whole frame.
  return -1;
}

}  // namespace

uint8_t Lrc(const uint8_t* bytes, size_t count) {
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  // Chosen so that bytes and LRC add up to 0: 01 03 00 00 00 01 sum to 05, and the LRC is FB.
  return static_cast<uint8_t>(-sum);
}

uint8_t Lrc(const std::vector<uint8_t>& bytes) { return Lrc(bytes.data(), bytes.size()); }

bool HasAddressField(uint8_t fc) { return fc == 1 || fc == 3 || fc == 5 || fc == 6 || fc == 15 || fc == 16; }

bool HasPayload(uint8_t fc) { return fc == 15 || fc == 16; }

std::string BuildRequestFrame(uint8_t station, uint8_t functionCode, uint16_t address, uint16_t countOrValue,
                              const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes;
  bytes.reserve(8 + payload.size());
  bytes.push_back(station);
  bytes.push_back(functionCode);
  // Other function codes send just station, code and LRC; address and countOrValue are then
  // ignored.
  if (HasAddressField(functionCode)) {
    bytes.push_back(static_cast<uint8_t>(address >> 8));
    bytes.push_back(static_cast<uint8_t>(address & 0xFF));
    bytes.push_back(static_cast<uint8_t>(countOrValue >> 8));
    bytes.push_back(static_cast<uint8_t>(countOrValue & 0xFF));
  }
  if (HasPayload(functionCode)) {
    // The mask keeps n no larger than the payload, so the insert stays within it; 256 payload
    // bytes give n = 0 and none are sent.
    const uint8_t n = static_cast<uint8_t>(payload.size() & 0xFF);
    bytes.push_back(n);
    bytes.insert(bytes.end(), payload.begin(), payload.begin() + n);
  }
  std::string frame;
  frame.reserve(2 * bytes.size() + 5);
  frame += ':';
  for (uint8_t b : bytes) AppendHexByte(frame, b);
  AppendHexByte(frame, Lrc(bytes));
  frame += "\r\n";
  return frame;
}

TByteCountRange ReadAnswerBytes(uint8_t functionCode, uint16_t address, uint16_t count, TReadAnswer rule) {
  const bool bits = functionCode == 1 || functionCode == 2;
  // Bit reads ignore this rule and are counted in packed bytes below.
  if (rule == TReadAnswer::FourPerItem && !bits) return {4 * size_t(count), 4 * size_t(count)};
  size_t asked = 0;
  if (bits) {
    // Rounds up to whole bytes: 10 bits need 2.
    asked = (size_t(count) + 7) / 8;
  } else {
    // The 32-bit loop variable keeps a range ending at 0xFFFF from wrapping round. Three registers
    // from 0x0EC7 give 2 + 4 + 4 = 10 bytes.
    for (uint32_t a = address; a < uint32_t(address) + count; ++a)
      asked += a >= Counter32First && a <= Counter32Last ? 4 : 2;
  }
  // The minimum is one byte of bits or one register, but 0 when nothing was asked for. Only the
  // bounds are given; an even count is for the caller to test.
  if (rule == TReadAnswer::UpToAsked) return {std::min<size_t>(bits ? 1 : 2, asked), asked};
  return {asked, asked};
}

bool TAnswerAssembler::Feed(char c) {
  // No return here: the ':' itself is stored below as the first character.
  if (c == ':') {
    buffer_.clear();
    discarding_ = false;
  } else if (discarding_) {
    return false;
  }
  if (buffer_.size() >= MaxFrameChars) {
    // Past any frame the controller sends: drop it and resynchronise on
    // the next ':'.
    buffer_.clear();
    discarding_ = true;
    return false;
  }
  buffer_ += c;
  // True says only that a line ended, even one without ':', so HasCompleteFrame must still be
  // asked. The buffer stays until the next ':' or Clear.
  return c == '\n';
}

size_t TAnswerAssembler::FeedUntilLineEnd(std::string_view text, size_t pos) {
  size_t i = pos;
  while (i < text.size()) {
    if (Feed(text[i++])) break;
  }
  // Add this to pos to go on with the rest of the text. It is also the whole remainder when no LF
  // came.
  return i - pos;
}

bool TAnswerAssembler::HasCompleteFrame() const {
  const size_t n = buffer_.size();
  return n >= 4 && buffer_[0] == ':' && buffer_[n - 2] == '\r' && buffer_[n - 1] == '\n';
}

void TAnswerAssembler::Clear() {
  buffer_.clear();
  discarding_ = false;
}

// Each early return leaves the result Bad. Station and bytes are filled once the LRC is right, so
// an answer from the wrong station is Bad but still shows what arrived.
TAnswerCheck CheckAnswer(std::string_view frame, const TExpectedAnswer* expected) {
  TAnswerCheck check;
  const size_t n = frame.size();
  if (n < 4 || frame[0] != ':' || frame[n - 2] != '\r' || frame[n - 1] != '\n') return check;
  const std::string_view hex = frame.substr(1, n - 3);
  if (hex.size() % 2 != 0) return check;
  std::vector<uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  uint8_t sum = 0;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]);
    const int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return check;
    const uint8_t b = static_cast<uint8_t>(hi * 16 + lo);
    bytes.push_back(b);
    sum = static_cast<uint8_t>(sum + b);
  }
  // The sum includes the received LRC, so an intact frame gives 0. Two bytes are the least that
  // leave a function code to read below.
  if (sum != 0 || bytes.size() < 2) return check;
  check.station = bytes[0];
  check.bytes.assign(bytes.begin() + 1, bytes.end());
  const uint8_t fc = check.bytes[0];
  if (expected) {
    if (expected->station != 0 && check.station != expected->station) return check;
    // Masking bit 7 lets an exception match its request: 0x83 answers function 3.
    if ((fc & 0x7F) != expected->functionCode) return check;
  }
  check.result = (fc & 0x80) ? TAnswerResult::Exception : TAnswerResult::Good;
  return check;
}

}  // namespace ModbusAscii
