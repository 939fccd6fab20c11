#pragma once
// Serial channels: the transmit and receive rings, port formats, line
// settings and the per-character receive handling with its text commands.
#include <cstdint>

namespace fw {

// 0, or -1 when the ring is full (the byte is dropped). Channel 0 sends on
// the first serial port (the host link); channels 1 and 2 on the second one,
// so that a master request never lands among the host link's replies.
int UartTxPutChar(uint8_t byte, int channel);
// Next byte (0-255) that the transmitter of a channel's port sends, or -1.
int UartTxGetCharOn(int channel);
// True when the transmitter of a channel's port has sent everything.
bool UartTxEmpty(int channel);
// Next received byte (0-255) of the first port (channel 0) or -1.
int UartRxGetChar();
// Host side of the receive ring (a stand-in for the serial receive interrupt).
int UartRxPutChar(uint8_t byte);
// The same for the receive ring of a channel's port (channel 0: the first
// port; channels 1 and 2: the second one). Put: 0, or -1 when the ring is full.
int UartRxGetCharOn(int channel);
int UartRxPutCharOn(uint8_t byte, int channel);
void SendText(const char* text);
// 1/2: applies D1036/D1120 to port 1/2 and saves it in SystemArea word 12/13;
// 101/102 first restore the register from that saved word.
void ApplyCommFormat(int port);
// Applies and clears the pending line-setting request of channel 0 or 1.
void ApplyPendingLineSetting(int channel);
// Per-character receive handling of a channel in ASCII framing.
void CommServiceChar(int channel, uint8_t c);
// Serial receive poll: RTU flags from M1139/M1143, the bytes of each port's
// receive ring into its channel (0 and 1), except those of a channel that the
// YMODEM download holds.
void SerialReceivePoll();

// RTU frame gap in milliseconds per baud-rate index.
uint16_t RtuFrameGapForIndex(int baudIndex);

}  // namespace fw
