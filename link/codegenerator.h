// Modbus requests and their builder.
//
// A TCodeFormat carries one request from the code that builds it, through the
// request queue and the transport (which stores the answer in it), back to
// the code that reads the answer and returns the record to the builder's
// pool. TCodeGenerator builds requests for functions 1, 3, 5, 6, 15 and 16 from
// a Modbus address or a device name and recycles the records.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "deviceinfo.h"
#include "modbusframe.h"

class TCodeFormat {
public:
  static constexpr size_t DataSize = 130;
  // Largest payloads that fit `Data`.
  static constexpr int MaxWriteRegisters = DataSize / 2;  // 65
  static constexpr int MaxWriteCoils = DataSize * 8;      // 1040

  TCodeFormat() { Reset(); }
  // Back to the state of a new record; `DevName` is kept.
  void Reset();

  std::string DevName;
  uint16_t Address = 0;
  uint16_t CountOrValue = 0;
  uint8_t FunctionCode = 0;
  int16_t IsRead = 1;
  uint8_t Sent = 0;
  uint8_t ResponseReady = 0;
  uint8_t Error = 0;
  // Functions 15/16: the request payload. Functions 1/3: the answer after
  // the station byte without its LRC (function code, byte count, values).
  uint8_t Data[DataSize] = {};
  // Answer bytes decoded after the station byte, the LRC included.
  uint32_t ReceivedLength = 0;
  uint8_t IsBitRequest = 0;
  uint8_t IsMonitorEntry = 0;
  // The number the request pump gave the request when it sent it (0 until
  // then); each send of a process has its own, so a record used again is
  // never taken for the request it held before.
  uint64_t SendNo = 0;
  // Functions 1 and 3: the byte count its answer carries. An answer of
  // another count is not this request's (a late answer to another read).
  ModbusAscii::TReadAnswer AnswerRule = ModbusAscii::TReadAnswer::AsAsked;
};

// The number of payload bytes a request sends from its Data: for function 15
// one byte per started group of eight coils; for function 16 two bytes per
// register, four per item for the 32-bit counters C200-C255 (0x0EC8-0x0EFF)
// (the index registers Z are two registers each, two bytes per register);
// none for other functions. Never more than Data holds.
size_t RequestPayloadSize(const TCodeFormat& code);

class TCodeGenerator {
public:
  static constexpr int InitialPoolSize = 10;
  // Modbus registers of the 32-bit counters C200-C255, one per counter.
  static constexpr uint16_t Counter32First = ModbusAscii::Counter32First;
  static constexpr uint16_t Counter32Last = ModbusAscii::Counter32Last;

  TCodeGenerator();
  ~TCodeGenerator();
  TCodeGenerator(const TCodeGenerator&) = delete;
  TCodeGenerator& operator=(const TCodeGenerator&) = delete;

  // The oldest pooled record, or a new one when the pool is empty.
  TCodeFormat* GetCodeFormat();
  // Resets the record and returns it to the pool; null is ignored.
  void ReleaseCodeFormat(TCodeFormat* code);
  size_t PoolSize() const { return pool_.size(); }

  // Builders by Modbus address. Each returns a filled record taken from the
  // pool, or null when the request cannot be built (a payload larger than
  // the record holds). None of them queues the record.
  TCodeFormat* GenReadBitsCode(uint16_t address, uint16_t count);  // 1
  TCodeFormat* GenReadRegsCode(uint16_t address, uint16_t count);  // 3
  TCodeFormat* GenWriteRegCode(uint16_t address, uint16_t value);  // 6
  // Function 15 of exactly `count` coils; ceil(count/8) bytes are taken
  // from `bits` (first coil in bit 0 of the first byte).
  TCodeFormat* GenWriteBitsCode(uint16_t address, int count, const uint8_t* bits);
  TCodeFormat* GenWriteRegsCode(uint16_t address, int count, const uint16_t* values);  // 16
  // Function 16 of two registers: the low word at `address`, the high word
  // at `address + 1`.
  TCodeFormat* GenWriteDWordCode(uint16_t address, int32_t value);

  // Builders by device name (X and Y numbers are octal). A name without a
  // Modbus address gives null.
  TCodeFormat* GenReadBitsByNameCode(const std::string& name, uint16_t count);                      // 1, keeps the name
  TCodeFormat* GenReadRegsByNameCode(const std::string& name, uint16_t count);                      // 3
  TCodeFormat* GenWriteBitByNameCode(const std::string& name, int value);                           // 5: 0xFF00 / 0
  TCodeFormat* GenWriteRegByNameCode(const std::string& name, uint16_t value);                      // 6
  TCodeFormat* GenWriteRegsByNameCode(const std::string& name, int count, const uint16_t* values);  // 16
  // Function 16 of a device's value. A 32-bit counter C200-C255 takes one
  // item of four bytes, high word first, whatever `count`; any other device
  // the first `count` (1 or 2) words of the value, low word first.
  TCodeFormat* GenWriteValueCode(const std::string& name, int count, int32_t value);

  // Choosers by device type. GenReadCode: X, Y, M by function 1, others 3.
  // GenWriteCode: X, Y, M by function 5, others 6. GenWriteDevCode (the
  // write of monitoring and editing windows): X, Y, M, S by function 5; T
  // and C by 5 under a bit display format, else 6; others 6.
  TCodeFormat* GenReadCode(const std::string& name, uint16_t count);
  TCodeFormat* GenWriteCode(const std::string& name, int value);
  TCodeFormat* GenWriteDevCode(const std::string& name, int value, const std::string& format);

private:
  TCodeFormat* Build(uint16_t address, uint16_t countOrValue, uint8_t functionCode, int16_t isRead);
  TCodeFormat* BuildRegs(uint16_t address, int count, const uint16_t* values);

  TDeviceInfo devInfo_;
  std::deque<TCodeFormat*> pool_;
};
