/*
 * Builds Modbus request records and recycles them through a pool. The choosers pick a function
 * code from the device type and hand over to the by-name builders, which resolve the address and
 * end in Build or, for register blocks, BuildRegs. Build takes a record from the pool and fills in
 * the request. The caller holds that record until it passes it to ReleaseCodeFormat, which resets
 * it for the next request.
 */
#include "codegenerator.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// As DevName survives, a recycled record can still carry the name of an earlier request; of the
// builders, GenReadBitsByNameCode alone sets it.
void TCodeFormat::Reset() {
  Address = 0;
  CountOrValue = 0;
  FunctionCode = 0;
  IsRead = 1;
  Sent = 0;
  ResponseReady = 0;
  Error = 0;
  std::memset(Data, 0, sizeof(Data));
  ReceivedLength = 0;
  IsBitRequest = 0;
  IsMonitorEntry = 0;
  SendNo = 0;
  AnswerRule = ModbusAscii::TReadAnswer::AsAsked;
}

size_t RequestPayloadSize(const TCodeFormat& code) {
  size_t n = 0;
  if (code.FunctionCode == 15) {
    // Rounds up to whole bytes: 10 coils give (10 + 7) / 8 = 2.
    n = (static_cast<size_t>(code.CountOrValue) + 7) / 8;
  } else if (code.FunctionCode == 16) {
    // The controller takes one counter as four bytes; any other register,
    // the index registers Z included, as two.
    const bool wide = code.Address >= TCodeGenerator::Counter32First && code.Address <= TCodeGenerator::Counter32Last;
    // The start address alone decides the width: a count of 1 at 0x0EC8 gives 4 bytes, at an
    // ordinary register 2.
    n = static_cast<size_t>(code.CountOrValue) * (wide ? 4 : 2);
  }
  // Keeps a sender inside Data: a count of 100 ordinary registers would ask for 200 bytes and gets
  // 130.
  return std::min(n, TCodeFormat::DataSize);
}

TCodeGenerator::TCodeGenerator() {
  for (int i = 0; i < InitialPoolSize; ++i) pool_.push_back(new TCodeFormat);
}

// Frees the pooled records only; one still held by a caller stays the caller's to delete.
TCodeGenerator::~TCodeGenerator() {
  for (TCodeFormat* code : pool_) delete code;
}

// A record created while the pool is empty joins it on release, so the pool can grow past its
// initial size.
TCodeFormat* TCodeGenerator::GetCodeFormat() {
  if (pool_.empty()) return new TCodeFormat;
  TCodeFormat* code = pool_.front();
  pool_.pop_front();
  return code;
}

// A record must be released once per use: queued twice, it would be handed to two callers.
// Resetting here lets Build rely on a blank record.
void TCodeGenerator::ReleaseCodeFormat(TCodeFormat* code) {
  if (!code) return;
  code->Reset();
  pool_.push_back(code);
}

// Sets just the four request fields; the rest, Data included, keep their reset values unless the
// calling builder fills them.
TCodeFormat* TCodeGenerator::Build(uint16_t address, uint16_t countOrValue, uint8_t functionCode, int16_t isRead) {
  TCodeFormat* code = GetCodeFormat();
  if (!code) return nullptr;
  code->Address = address;
  code->CountOrValue = countOrValue;
  code->FunctionCode = functionCode;
  code->IsRead = isRead;
  return code;
}

TCodeFormat* TCodeGenerator::GenReadBitsCode(uint16_t address, uint16_t count) {
  TCodeFormat* code = Build(address, count, 1, 1);
  if (code) {
    code->IsBitRequest = 1;
    code->IsMonitorEntry = 1;
  }
  return code;
}

TCodeFormat* TCodeGenerator::GenReadRegsCode(uint16_t address, uint16_t count) {
  TCodeFormat* code = Build(address, count, 3, 1);
  if (code) {
    code->IsBitRequest = 0;
    code->IsMonitorEntry = 1;
  }
  return code;
}

TCodeFormat* TCodeGenerator::GenWriteRegCode(uint16_t address, uint16_t value) { return Build(address, value, 6, 0); }

TCodeFormat* TCodeGenerator::GenWriteBitsCode(uint16_t address, int count, const uint8_t* bits) {
  // Checked before a record is taken, so a refused request costs the pool nothing. A count of 0
  // passes even with null bits.
  if (count < 0 || count > TCodeFormat::MaxWriteCoils || (count > 0 && !bits)) return nullptr;
  TCodeFormat* code = Build(address, static_cast<uint16_t>(count), 15, 0);
  // Copies whole bytes, so with 10 coils the six spare bits of the second byte go along as the
  // caller left them.
  if (code && count > 0) std::memcpy(code->Data, bits, static_cast<size_t>((count + 7) / 8));
  return code;
}

TCodeFormat* TCodeGenerator::BuildRegs(uint16_t address, int count, const uint16_t* values) {
  if (count < 0 || count > TCodeFormat::MaxWriteRegisters || (count > 0 && !values)) return nullptr;
  TCodeFormat* code = Build(address, static_cast<uint16_t>(count), 16, 0);
  if (!code) return nullptr;
  for (int i = 0; i < count; ++i) {
    // Registers travel high byte first: 0x1234 is stored as 0x12, 0x34.
    code->Data[2 * i] = static_cast<uint8_t>(values[i] >> 8);
    code->Data[2 * i + 1] = static_cast<uint8_t>(values[i] & 0xFF);
  }
  return code;
}

TCodeFormat* TCodeGenerator::GenWriteRegsCode(uint16_t address, int count, const uint16_t* values) {
  return BuildRegs(address, count, values);
}

TCodeFormat* TCodeGenerator::GenWriteDWordCode(uint16_t address, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  // 0x12345678 becomes the words 0x5678, 0x1234, and BuildRegs then stores the bytes 56 78 12 34.
  const uint16_t words[2] = {static_cast<uint16_t>(v & 0xFFFF), static_cast<uint16_t>(v >> 16)};
  return BuildRegs(address, 2, words);
}

TCodeFormat* TCodeGenerator::GenReadBitsByNameCode(const std::string& name, uint16_t count) {
  const auto address = TDeviceInfo::GetDevAddress(name);
  if (!address) return nullptr;
  // Unlike GenReadBitsCode, this leaves IsBitRequest and IsMonitorEntry at 0.
  TCodeFormat* code = Build(*address, count, 1, 1);
  if (code) code->DevName = name;
  return code;
}

TCodeFormat* TCodeGenerator::GenReadRegsByNameCode(const std::string& name, uint16_t count) {
  const auto address = TDeviceInfo::GetDevAddress(name);
  return address ? Build(*address, count, 3, 1) : nullptr;
}

TCodeFormat* TCodeGenerator::GenWriteBitByNameCode(const std::string& name, int value) {
  const auto address = TDeviceInfo::GetDevAddress(name);
  // Function 5 takes just these two values, so any nonzero value, such as 2 or -1, switches the
  // coil on.
  return address ? Build(*address, value != 0 ? 0xFF00 : 0x0000, 5, 0) : nullptr;
}

TCodeFormat* TCodeGenerator::GenWriteRegByNameCode(const std::string& name, uint16_t value) {
  const auto address = TDeviceInfo::GetDevAddress(name);
  return address ? Build(*address, value, 6, 0) : nullptr;
}

TCodeFormat* TCodeGenerator::GenWriteRegsByNameCode(const std::string& name, int count, const uint16_t* values) {
  const auto address = TDeviceInfo::GetDevAddress(name);
  return address ? BuildRegs(*address, count, values) : nullptr;
}

TCodeFormat* TCodeGenerator::GenWriteValueCode(const std::string& name, int count, int32_t value) {
  // Applies to the 32-bit counters too, although their request then ignores the count.
  if (count != 1 && count != 2) return nullptr;
  const uint32_t v = static_cast<uint32_t>(value);
  const auto address = TDeviceInfo::GetDevAddress(name);
  if (address && *address >= Counter32First && *address <= Counter32Last) {
    // One 32-bit counter is one item of four bytes, high word first, the
    // way the controller reads it.
    TCodeFormat* code = Build(*address, 1, 16, 0);
    if (code) {
      // 0x12345678 is stored as 12 34 56 78, where two ordinary registers would hold 56 78 12 34.
      // With a count of 1, RequestPayloadSize still yields all four bytes for these addresses.
      code->Data[0] = static_cast<uint8_t>(v >> 24);
      code->Data[1] = static_cast<uint8_t>(v >> 16);
      code->Data[2] = static_cast<uint8_t>(v >> 8);
      code->Data[3] = static_cast<uint8_t>(v);
    }
    return code;
  }
  // With a count of 1 only the low word is sent: 70000 (0x11170) goes out as 0x1170, that is 4464.
  const uint16_t words[2] = {static_cast<uint16_t>(v & 0xFFFF), static_cast<uint16_t>(v >> 16)};
  return GenWriteRegsByNameCode(name, count, words);
}

namespace {

std::string UpperType(const std::string& name) {
  std::string type = TDeviceInfo::GetDevType(name);
  // Makes the type tests ignore case; the unsigned char parameter matters because toupper is
  // undefined for negative values.
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return type;
}

}  // namespace

TCodeFormat* TCodeGenerator::GenReadCode(const std::string& name, uint16_t count) {
  const std::string type = UpperType(name);
  // S is not listed, so it is read as a register, as are T and C.
  if (type == "X" || type == "Y" || type == "M") return GenReadBitsByNameCode(name, count);
  return GenReadRegsByNameCode(name, count);
}

TCodeFormat* TCodeGenerator::GenWriteCode(const std::string& name, int value) {
  const std::string type = UpperType(name);
  if (type == "X" || type == "Y" || type == "M") return GenWriteBitByNameCode(name, value);
  // The cast keeps the low 16 bits: -1 is written as 0xFFFF.
  return GenWriteRegByNameCode(name, static_cast<uint16_t>(value));
}

TCodeFormat* TCodeGenerator::GenWriteDevCode(const std::string& name, int value, const std::string& format) {
  const std::string type = UpperType(name);
  bool coil = type == "X" || type == "Y" || type == "M" || type == "S";
  // The display format counts for T and C alone; for other types it is never looked at.
  if (type == "T" || type == "C") coil = TDeviceInfo::IsBitFormat(format);
  if (coil) return GenWriteBitByNameCode(name, value);
  return GenWriteRegByNameCode(name, static_cast<uint16_t>(value));
}
