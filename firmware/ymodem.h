#pragma once
// YMODEM program download: a serial channel receives IL text files with the
// YMODEM batch protocol (CRC-16 blocks of 128 or 1024 bytes) and the
// firmware's assembler turns each line into code words as it arrives.
//
// The receiver is a state machine. The ";Ym" text command starts it on the
// channel that sent the command; from then on the 1 ms interrupt takes that
// channel's received bytes from its receive ring, answers each packet in the
// channel's transmit ring and runs the protocol's time-outs. The scan goes on
// meanwhile; the other channels are served as before. A file header stops the
// running programs and begins a new program; the end of the file ends it
// (end word, checksums, program check); an empty header ends the download.
#include <cstdint>

namespace fw {

inline constexpr int YmodemPacketSize = 1029;  // header byte, number, complement, 1024 data, 2 check bytes
inline constexpr int YmodemLineSize = 256;
inline constexpr int YmodemSizeTextSize = 16;
inline constexpr uint16_t YmodemHeaderTimeout = 1000;  // ms, while waiting for a file header
inline constexpr uint16_t YmodemFileTimeout = 50000;   // ms, within a file
inline constexpr int YmodemMaxErrors = 5;              // consecutive errors tolerated

// Result of a download: the file size of the last header; these two when it
// was cut short.
inline constexpr int32_t YmodemReceiverAborted = 0;
inline constexpr int32_t YmodemSenderAborted = -3;

enum YmodemPhase : uint8_t {
  YmodemIdle = 0,
  YmodemPacketStart,  // waiting for the first byte of a packet
  YmodemPacketBody,   // collecting a block
  YmodemSecondCan,    // one CAN came; a second one cancels
};

struct YmodemReceiver {
  uint8_t Phase;
  uint8_t Channel;
  uint8_t Packet[YmodemPacketSize];
  uint16_t PacketFill;      // bytes of the packet so far
  uint16_t PacketSize;      // bytes of the whole packet
  uint16_t Timeout;         // ms the next byte may take
  uint16_t WaitStart;       // MillisecondCounter when the wait for it began
  uint32_t BlocksReceived;  // blocks accepted in the current file, its header included
  uint8_t ErrorCount;       // consecutive bad or missing packets since the transfer started
  bool Started;             // a block has been accepted
  bool FileOpen;            // a header began a file that its EOT ends
  bool Discarded;           // a line failed: the file's program is gone
  bool LineOverflow;        // the current line outgrew the line buffer
  char Line[YmodemLineSize];
  uint16_t LineLength;
  uint32_t FileSize;  // the size field of the last header
  int32_t Result;     // what the last download returned
};

// Starts the download on a channel (0-2). Ignored while one runs.
void YmodemStart(int channel);
// The receiver's share of the 1 ms interrupt.
void YmodemTick();
// True while the download runs on the channel.
bool YmodemOwnsChannel(int channel);

// The size field of a header: decimal digits with an optional K or M
// multiplier, or "0x" and hexadecimal digits. False (value unchanged) when
// the text is not such a number.
bool ParseSizeText(const char* text, uint32_t& value);
// CRC-16 with polynomial 0x1021 and start value 0, as YMODEM blocks carry it.
uint16_t YmodemCrc16(const uint8_t* data, int length);

}  // namespace fw
