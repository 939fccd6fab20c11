// The Modbus ASCII frame codec: request frames with their LRC, the assembly of
// answer characters into a frame, and the answer check. No I/O: the transport
// feeds characters in and writes the frames out on whichever medium it uses.
//
// A frame on the wire is ':' followed by every byte as two upper-case
// hexadecimal characters (high nibble first), the LRC byte likewise, then
// CR LF. The LRC is the two's complement of the 8-bit sum of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ModbusAscii {

// Longest frame kept by the answer assembly, in characters.
constexpr size_t MaxFrameChars = 512;

// Two's complement of the 8-bit sum of the bytes.
uint8_t Lrc(const uint8_t* bytes, size_t count);
uint8_t Lrc(const std::vector<uint8_t>& bytes);

// True for the function codes whose request carries an address and a count
// or value (1, 3, 5, 6, 15, 16).
bool HasAddressField(uint8_t functionCode);
// True for the function codes whose request carries a payload (15, 16).
bool HasPayload(uint8_t functionCode);

// The request frame, ':' to CR LF. For functions 15 and 16 the byte count
// sent is the low byte of payload.size() and that many payload bytes follow;
// other functions send no payload.
std::string BuildRequestFrame(uint8_t station, uint8_t functionCode, uint16_t address, uint16_t countOrValue,
                              const std::vector<uint8_t>& payload = {});

// How many value bytes the answer to a read carries (the byte count after
// its function code).
enum class TReadAnswer : uint8_t {
  // What the read asks for: a byte for every started eight bits (functions
  // 1 and 2), two bytes a register (functions 3 and 4), four for each of
  // the 32-bit counters C200-C255 (Counter32First-Counter32Last), which QZ
  // gives as a pair of registers.
  AsAsked,
  // Four bytes an item: the controller's register monitoring list answers
  // each entry with a pair of registers.
  FourPerItem,
  // A peer that answers the registers it holds, never more than asked for
  // (the network module): an even count of 2 to what AsAsked gives.
  UpToAsked,
};

// The Modbus registers of the 32-bit counters C200-C255, one per counter.
constexpr uint16_t Counter32First = 0x0EC8;
constexpr uint16_t Counter32Last = 0x0EFF;

// The value byte counts an answer to a read of `count` bits or registers
// from `address` may carry under `rule`, inclusive.
struct TByteCountRange {
  size_t min = 0;
  size_t max = 0;
};
TByteCountRange ReadAnswerBytes(uint8_t functionCode, uint16_t address, uint16_t count, TReadAnswer rule);

// Assembles answer characters into a frame. A ':' starts the frame afresh
// (anything before it is noise), every character is kept, and a frame ends
// after LF. A frame that grows past MaxFrameChars is dropped whole and the
// assembly waits for the next ':'.
class TAnswerAssembler {
public:
  // Adds one character; true when it was an LF that ends the frame.
  bool Feed(char c);
  // Feeds characters from `text` starting at `pos` up to and including the
  // first LF; returns the number of characters consumed.
  size_t FeedUntilLineEnd(std::string_view text, size_t pos = 0);
  // True when the buffer begins with ':' and ends with CR LF (and holds at
  // least 4 characters): a complete frame to check.
  bool HasCompleteFrame() const;
  const std::string& Buffer() const { return buffer_; }
  void Clear();

private:
  std::string buffer_;
  bool discarding_ = false;  // an overlong frame is being skipped
};

enum class TAnswerResult {
  Bad = 0,  // fails the check: LRC, framing, or not the answer to the request
  Good = 1,
  Exception = 2,  // a Modbus exception answer (function code with bit 7 set)
};

struct TAnswerCheck {
  TAnswerResult result = TAnswerResult::Bad;
  uint8_t station = 0;
  // The bytes after the station byte: function code, the rest, the LRC last.
  std::vector<uint8_t> bytes;
};

// What the answer must match: the station (0 = broadcast, any station may
// answer) and the function code of the request.
struct TExpectedAnswer {
  uint8_t station = 0;
  uint8_t functionCode = 0;
};

// Checks an assembled frame: it must end with CR LF, hold an even number of
// upper-case hexadecimal characters between ':' and CR (at least two bytes),
// and its bytes with the LRC must sum to 0. With `expected`, the station
// (unless broadcast) and the function code (bit 7 aside) must match too.
TAnswerCheck CheckAnswer(std::string_view frame, const TExpectedAnswer* expected = nullptr);

// The exception code a controller answers with when a request reached it
// spoiled (its LRC or its line end wrong): the line is at fault, not the
// request.
constexpr uint8_t SpoiledRequestException = 7;
// An exception answer saying the request arrived spoiled.
inline bool SaysRequestSpoiled(const TAnswerCheck& answer) {
  return answer.result == TAnswerResult::Exception && answer.bytes.size() >= 2 &&
         answer.bytes[1] == SpoiledRequestException;
}

}  // namespace ModbusAscii
