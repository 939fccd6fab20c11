#pragma once
// Internals of the Modbus slave shared by its framing, read and write units.
#include <cstdint>

#include "fwstate.h"

namespace fw {

// One request being handled: the nibble image of the frame and its lengths.
struct ModbusRequest {
  CommChannel* channel;
  const uint8_t* nibbles;
  uint16_t length;  // what the handlers check: ASCII characters up to the CR, RTU bytes - 1
  bool rtu;
  uint8_t station;
  uint8_t function;
  int payloadNibbles;  // nibbles before the LRC/CRC

  uint8_t Byte(int nibblePos) const {
    if (nibblePos < 0 || nibblePos + 1 >= ChannelBufferSize) return 0;
    return uint8_t((nibbles[nibblePos] << 4) | nibbles[nibblePos + 1]);
  }
  uint16_t Word(int nibblePos) const { return uint16_t((Byte(nibblePos) << 8) | Byte(nibblePos + 2)); }
  uint16_t Address() const { return Word(4); }
  uint16_t Quantity() const { return Word(8); }
};

// Exception codes.
inline constexpr int ExIllegalFunction = 1;
inline constexpr int ExIllegalAddress = 2;
inline constexpr int ExIllegalValue = 3;
inline constexpr int ExFraming = 7;

// Sends a reply (station, function code, body) under the station-0 rule.
void SendModbusReply(const ModbusRequest& rq, const uint8_t* body, int bodyLength);
void SendExceptionReply(const ModbusRequest& rq, int code);

// Function handlers: each returns 0 when it has replied, else the exception code.
int ModbusReadCoils(const ModbusRequest& rq);
int ModbusReadInputs(const ModbusRequest& rq);
int ModbusReadHoldingRegisters(const ModbusRequest& rq);
int ModbusWriteSingleCoil(const ModbusRequest& rq);
int ModbusWriteSingleRegister(const ModbusRequest& rq);
int ModbusWriteMultipleCoils(const ModbusRequest& rq);
int ModbusWriteMultipleRegisters(const ModbusRequest& rq);

// Two registers for one address of a monitoring list; true when the address
// cannot be read this way.
bool ReadHoldingRegisterPair(uint16_t* out, uint16_t address, bool swap);
// A D register as the host reads it (computed registers applied).
uint16_t ReadDForHost(int n);

uint16_t ModbusCrc16(const uint8_t* bytes, int count);
uint8_t HexCharValue(uint8_t c);

// This controller's own request (MODRD/MODWR) from channel 1's parameters.
void SendMasterRequest(uint8_t functionCode);

}  // namespace fw
