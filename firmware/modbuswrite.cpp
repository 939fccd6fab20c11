// Modbus slave writes: coils (functions 5 and 15), registers (functions 6
// and 16), the command/status block and its command register.
#include <cstddef>

#include "extmodules.h"
#include "firmware.h"
#include "modbusslave.h"
#include "programmemory.h"
#include "serial.h"
#include "specialregs.h"

namespace fw {

namespace {

// The count must be at least 1. Sums are in 32 bits, so a block running past 0xFFFF fails the
// upper limit instead of wrapping.
bool Inside(uint32_t start, uint32_t count, uint32_t lo, uint32_t hi) {
  return start >= lo && start <= hi && start + count - 1 <= hi;
}
bool StartsIn(uint32_t start, uint32_t lo, uint32_t hi) { return start >= lo && start <= hi; }

// Bit index of a coil address for a write of count coils, or an exception.
int CoilBitIndex(uint32_t start, uint32_t count, bool multiple, int& bitIndex) {
  // Only the start address selects the row, and bitIndex is set just on success. The translations
  // match those of the bit reads, so a host reads back the bit it wrote at the same address.
  if (StartsIn(start, 0x0000, 0x03FF)) {
    if (!Inside(start, count, 0x0000, 0x03FF)) return ExIllegalAddress;
    bitIndex = int(start);
  } else if (StartsIn(start, 0x0400, 0x04FF)) {
    // Bits at 0x0400-0x04FF accept host writes only while M1304 is on; otherwise the address
    // counts as illegal.
    if (!M(1304) || !Inside(start, count, 0x0400, 0x04FF)) return ExIllegalAddress;
    bitIndex = int(start);
  } else if (StartsIn(start, 0x0500, 0x06FF)) {
    const uint32_t hi = start <= 0x05FF ? 0x05FF : 0x06FF;
    if (!Inside(start, count, hi - 0xFF, hi)) return ExIllegalAddress;
    bitIndex = int(start);
  } else if (StartsIn(start, 0x0E00, 0x0EFF)) {
    if (!Inside(start, count, 0x0E00, 0x0EFF)) return ExIllegalAddress;
    bitIndex = int(start + 0x0A00);
  } else if (StartsIn(start, 0x0800, 0x0DFF)) {
    // A multiple write starting below 0x0E00 may run on to image index 0x17FF, the bits also
    // addressed from 0xB000. A single write has no end to check.
    if (multiple && start + count - 1 > 0x17FF) return ExIllegalValue;
    bitIndex = int(start);
  } else if (StartsIn(start, 0xB000, 0xB9FF)) {
    if (!Inside(start, count, 0xB000, 0xB9FF)) return ExIllegalAddress;
    bitIndex = int(start - 0xA200);
  } else {
    return ExIllegalAddress;
  }
  return 0;
}

void SetCoilBit(int bitIndex, bool on) {
  SetBitTo(bitIndex, on);
  // Turning a bit on leaves its value alone. Turning off a timer or counter bit also zeroes the
  // current value, and for counters 200-255 both words of it.
  if (on) return;
  if (bitIndex >= BitT(0) && bitIndex <= BitT(255)) {
    DReg(DTimerValues + bitIndex - BitT(0)) = 0;
  } else if (bitIndex >= BitC(0) && bitIndex <= BitC(199)) {
    DReg(DCounter16 + bitIndex - BitC(0)) = 0;
  } else if (bitIndex >= BitC(200) && bitIndex <= BitC(255)) {
    const int d = DCounter32 + 2 * (bitIndex - BitC(200));
    DReg(d) = 0;
    DReg(d + 1) = 0;
  }
}

bool CopyToFlashAllowed() {
  for (int a = 0; a < AxisCount; ++a) {
    // Bit 0 must be on and bit 1 off in status word 3 of every axis. The main task's bit 1, M1072
    // and M1008 must be off as well.
    const uint16_t s = StatusWord(F.Contexts[a], 3);
    if (!(s & 1) || (s & 2)) return false;  // every axis task ready, no axis task error
  }
  return !M(1072) && !(StatusWord(MainContext(), 3) & 2) && !M(1008);
}

void RefuseFlashCommand() {
  DReg(1802) = 70;
  // CopyToFlashAllowed tests this same bit, so after one refusal the following flash commands are
  // refused too until something clears it.
  StatusWord(MainContext(), 3) |= 2;  // M1953
}

// The flash hooks: the simulator has no flash.
void FlashCommandHook(uint32_t) {}
void FlashWriteHook(uint32_t, uint16_t) {}

// Acts on the lowest set bit alone: 0x0006 runs command 1 and ignores bit 2. A value of 0 runs no
// command, but the scan start time is still renewed. The last argument tells function 6 from
// function 16, since two commands run only for function 6.
void CommandRegisterWritten(uint16_t value, bool singleRegisterWrite) {
  const uint16_t savedLimit = DReg(1000);
  // D1000 is held at its maximum while the command runs and put back at the end. Commands that
  // call PowerOnRegisters put back the value it leaves in D1000 instead of the one saved here,
  // which is why restoreLimit is separate.
  DReg(1000) = 0xFFFF;
  uint16_t restoreLimit = savedLimit;
  int bit = -1;
  for (int b = 0; b < 16 && bit < 0; ++b)
    if ((value >> b) & 1) bit = b;
  switch (bit) {
    case 0:  // re-initialise
      for (int a = 0; a < AxisCount; ++a) {
        const int i = AxisWordIndex(a, 30);
        // The old value must be saved before the word is cleared; SpecialRegisterWritten is called
        // last, when both the previous and the new value are in place.
        F.PreviousSpecialRegisters[i] = SpecialRegister(i);
        SpecialRegister(i) = 0;
        SpecialRegisterWritten(uint16_t(i));
      }
      // Only marked as pending, so the reply to this request still goes out under the old line
      // settings.
      F.Channels[0].PendingLineSetting = 4;
      F.Channels[1].PendingLineSetting = 4;
      for (int i = 0; i < 3; ++i) FlashCommandHook(0xC0000);
      F.ScanStartTime = F.MillisecondCounter;
      PowerOnRegisters(false);
      restoreLimit = DReg(1000);
      break;
    case 1:
      ResetProgramMemory(2);
      break;
    case 2:
      ComputeProgramChecksum();
      break;
    case 3:
      if (CopyToFlashAllowed()) {
        for (int i = 0; i < 3; ++i) FlashCommandHook(0xC0000);
        const uint16_t* words = reinterpret_cast<const uint16_t*>(&F.Memory);
        // Counts 16-bit words from the start of the memory record to four bytes past the start of
        // ProgramSignature. If that offset were 1000, 502 words would be passed on, at addresses
        // two apart.
        const uint32_t count = (offsetof(ControllerMemoryRecord, ProgramSignature) + 4) / 2;
        for (uint32_t i = 0; i < count; ++i) FlashWriteHook(0xC0000 + 2 * i, words[i]);
      } else {
        RefuseFlashCommand();
      }
      break;
    case 4:
      // Through function 16 this command and the next do nothing, yet the write is still answered
      // as accepted.
      if (!singleRegisterWrite) break;
      if (CopyToFlashAllowed()) {
        PowerOnRegisters(false);
        restoreLimit = DReg(1000);
        // The error code and flag are cleared after PowerOnRegisters, so nothing it sets there
        // remains.
        DReg(1802) = 0;
        StatusWord(MainContext(), 3) &= uint16_t(~2);
        ApplyCommFormat(1);
        ApplyCommFormat(2);
      } else {
        RefuseFlashCommand();
      }
      break;
    case 5:
      if (singleRegisterWrite && !F.ExtensionBusAbsent) ScanExtensionModules();
      break;
    case 6:
      F.ProtectedDownloadMode = true;
      break;
    default:
      break;
  }
  // Restarts the scan time, so the time spent in the command does not count towards the current
  // scan.
  F.ScanStartTime = F.MillisecondCounter;
  DReg(1000) = restoreLimit;
}

// Stores and acts on one host write of command-block word k (1 and up).
int WriteSystemWord(int k, uint16_t value, bool singleRegisterWrite) {
  // Function 6 lets address 0xBA00 through to this point, so word 0 is refused here; for function
  // 16 RowOf starts its row at 0xBA01.
  if (k <= 0) return ExIllegalAddress;
  // The guard comes before the store, so a refused write leaves the old word in place.
  if (IsGuardedWriteRefused(k, value)) return ExIllegalValue;
  Sys(k) = value;
  switch (k) {
    case SysCommand:
      CommandRegisterWritten(value, singleRegisterWrite);
      break;
    case SysProgramLength:
      BeginOrEndProgramWrite(value);
      break;
    case SysSavedFormat0:
      // The new format takes effect only if it was written over the channel it belongs to. Written
      // over the other channel, it is stored and nothing is scheduled.
      if (F.CurrentChannel->ChannelNumber == 0) F.Channels[0].PendingLineSetting = 1;
      break;
    case SysSavedFormat1:
      if (F.CurrentChannel->ChannelNumber == 1) F.Channels[1].PendingLineSetting = 1;
      break;
    case SysExtOutputLatch:
      WriteExtensionOutputs(0xFF, value, 1);
      break;
    case SysOutputTest: {
      static const uint16_t patterns[4] = {0x0000, 0xFFFF, 0xAAAA, 0x5555};
      // Values of 4 and above are stored in the command block but leave the outputs as they are.
      if (value < 4)
        for (int w = 80; w < 96; ++w) Word(w) = patterns[value];
      break;
    }
    case SysDisplayTest: {
      static const uint32_t overrides[5] = {1, 0xFFFFFFFFu, 0xAAAAAAAAu, 0x55555555u, 0};
      if (value < 5) F.DisplayOverride = overrides[value];
      break;
    }
    default:
      break;
  }
  return 0;
}

// One register of the map shared by functions 6 and 16 (the caller has
// checked that the whole request lies in this address's row).
int WriteOneRegister(uint32_t a, uint16_t value, bool singleRegisterWrite) {
  // ModbusFrameReceived takes the request's channel from F.CurrentChannel, so the list base used
  // here is the one the callers checked against.
  CommChannel& ch = *F.CurrentChannel;
  const uint32_t base = ch.ListBase;
  if (a >= 0x0600 && a <= 0x06FF) {
    DReg(DTimerValues + int(a - 0x0600)) = value;
  } else if (a >= 0x0700 && a <= 0x076F) {
    DReg(DCounter32 + int(a - 0x0700)) = value;
  } else if (a >= 0x0E00 && a <= 0x0EC7) {
    DReg(DCounter16 + int(a - 0x0E00)) = value;
  } else if (a >= 0x1000 && a <= 0x370F) {
    // D0-D9999 at these addresses are stored through the hooks, so writes with side effects
    // trigger them. The 0x9000 row below stores directly.
    StoreWordWithHooks(DBase + int(a - 0x1000), value);
  } else if (a >= base + 0x4000 && a <= base + 0x40C0) {
    // Word 0 is the list's count and entry 1 follows at the next address. The count is stored
    // unchecked, and the read side limits it by the array size.
    const uint32_t k = a - base - 0x4000;
    (k == 0 ? ch.BitListCount : ch.BitList[k - 1]) = value;
  } else if (a >= base + 0x40DC && a <= base + 0x4140) {
    const uint32_t k = a - base - 0x40DC;
    (k == 0 ? ch.RegisterListCount : ch.RegisterList[k - 1]) = value;
  } else if (a >= 0x9000 && a <= 0xA727) {
    DReg(int(4096 + a - 0x9000)) = value;
  } else if (a >= 0xA728 && a <= 0xA8F0) {
    if (WriteGuardedParameter(int(a - 0xA728), value)) return ExIllegalValue;
  } else if (a >= 0xC000 && a <= 0xFFFF) {
    // The same paging as for reads: with page 2 in SysProgramPage, address 0xC000 is program word
    // 0x8000.
    const uint32_t t = a - 0xC000 + 0x4000u * (Sys(SysProgramPage) & 0xFF);
    if (WriteProgramWord(t, value)) return ExIllegalValue;
  } else if (a >= 0xBA00 && a <= 0xBFFF) {
    return WriteSystemWord(int(a - 0xBA00), value, singleRegisterWrite);
  } else {
    return ExIllegalAddress;
  }
  return 0;
}

void SetCounter32(int n, uint32_t v) {
  const int d = DCounter32 + 2 * (n - 200);
  // The low word is stored first, although it arrives second in the frame: 0x00012345 becomes
  // 0x2345 followed by 0x0001.
  DReg(d) = uint16_t(v);
  DReg(d + 1) = uint16_t(v >> 16);
}

// The row of the register map that a function-16 request must lie in.
bool RowOf(uint32_t start, const CommChannel& ch, uint32_t& lo, uint32_t& hi) {
  const uint32_t base = ch.ListBase;
  struct Row {
    uint32_t lo, hi;
  };
  // Neighbouring rows are kept apart so that a block cannot cross from one into the next. The
  // packed bits at base + 0x40C8 and the listed values at base + 0x4190 have no row, so they can
  // be read but not written. The counters, 0xBA10 and 0x1000-0x1FFF are handled by the caller.
  const Row rows[] = {{0x0600, 0x06FF},
                      {0x0700, 0x076F},
                      {base + 0x4000, base + 0x40C0},
                      {base + 0x40DC, base + 0x4140},
                      {0x9000, 0xA70F},
                      {0xA710, 0xA717},
                      {0xA718, 0xA727},
                      {0xA728, 0xA827},
                      {0xA828, 0xA88B},
                      {0xA88C, 0xA8EF},
                      {0xA8F0, 0xA8F0},
                      {0xC000, 0xFFFF},
                      {0xBA01, 0xBFFF}};
  for (const Row& r : rows) {
    if (start >= r.lo && start <= r.hi) {
      lo = r.lo;
      hi = r.hi;
      return true;
    }
  }
  return false;
}

}  // namespace

int ModbusWriteSingleCoil(const ModbusRequest& rq) {
  const uint16_t a = rq.Address();
  const uint16_t v = rq.Word(8);
  // A coil value is 0xFF00 for on or 0x0000 for off; anything else is refused before a bit
  // changes.
  if ((v != 0xFF00 && v != 0x0000) || rq.length != (rq.rtu ? 7 : 15)) return ExIllegalValue;
  int bit = 0;
  if (const int ex = CoilBitIndex(a, 1, false, bit)) return ex;
  SetCoilBit(bit, v == 0xFF00);
  // M1139 and M1143 select a line setting for channels 0 and 1: 3 when turned on, 2 when turned
  // off. It stays pending until the reply is out, or is applied at once for an unanswered
  // station-0 request.
  if (bit == BitM(1139)) F.Channels[0].PendingLineSetting = v == 0xFF00 ? 3 : 2;
  if (bit == BitM(1143)) F.Channels[1].PendingLineSetting = v == 0xFF00 ? 3 : 2;
  uint8_t body[4] = {uint8_t(a >> 8), uint8_t(a), uint8_t(v >> 8), uint8_t(v)};
  SendModbusReply(rq, body, 4);
  return 0;
}

int ModbusWriteMultipleCoils(const ModbusRequest& rq) {
  const uint16_t a = rq.Address();
  const uint16_t qty = rq.Quantity();
  const int byteCount = rq.Byte(12);
  // Takes the fixed parts off the length to get the data bytes really received. With 2 data bytes
  // an RTU frame has 11 bytes, so 10 - 8 = 2; in ASCII the length is 21 and (21 - 17) / 2 = 2.
  const int carried = rq.rtu ? rq.length - 8 : (rq.length - 17) / 2;
  // The byte count must match what arrived and cover the quantity; surplus data bytes are accepted
  // and ignored.
  if (byteCount != carried || qty < 1 || qty > 1600 || byteCount < (qty + 7) / 8) return ExIllegalValue;
  int first = 0;
  if (const int ex = CoilBitIndex(a, qty, true, first)) return ex;
  for (int j = 0; j < qty; ++j) {
    // Data starts at nibble 14, behind the byte count, lowest bit first. Coil 9 is bit 1 of the
    // byte at nibble 16.
    const uint8_t data = rq.Byte(14 + 2 * (j / 8));
    SetCoilBit(first + j, (data >> (j % 8)) & 1);
  }
  uint8_t body[4] = {uint8_t(a >> 8), uint8_t(a), uint8_t(qty >> 8), uint8_t(qty)};
  SendModbusReply(rq, body, 4);
  return 0;
}

int ModbusWriteSingleRegister(const ModbusRequest& rq) {
  UpdateAccessLockState();
  const uint32_t a = rq.Address();
  const bool counter32 = a >= 0x0EC8 && a <= 0x0EFF;
  // A 32-bit counter carries two more data bytes, which add 2 to the RTU length and 4 to the ASCII
  // length. A wrong length is reported here as an illegal address.
  const int expected = rq.rtu ? (counter32 ? 9 : 7) : (counter32 ? 19 : 15);
  if (rq.length != expected) return ExIllegalAddress;
  const uint16_t v = rq.Word(8);
  int ex = 0;
  const uint32_t base = rq.channel->ListBase;
  if (counter32) {
    SetCounter32(200 + int(a - 0x0EC8), (uint32_t(v) << 16) | rq.Word(12));
  } else if (a == 0xBA10) {
    ModuleWriteWords(Sys(SysModuleNumber), Sys(SysModuleRegister), &v, 1);
  } else if ((a >= 0x1000 && a <= 0x1FFF) || (a >= 0x0600 && a <= 0x076F) || (a >= 0x0E00 && a <= 0x0EC7) ||
             (a >= base + 0x4000 && a <= base + 0x40C0) || (a >= base + 0x40DC && a <= base + 0x4140) ||
             (a >= 0x9000 && a <= 0xA8F0) || (a >= 0xBA00 && a <= 0xFFFF)) {
    // Passing true marks a single write, which lets the command register run the commands reserved
    // for function 6.
    ex = WriteOneRegister(a, v, true);
  } else {
    ex = ExIllegalAddress;
  }
  if (ex) return ex;
  uint8_t body[4] = {uint8_t(a >> 8), uint8_t(a), uint8_t(v >> 8), uint8_t(v)};
  if (counter32) {
    // The reply is the request itself, the 32-bit value included.
    uint8_t longBody[6] = {body[0], body[1], body[2], body[3], uint8_t(rq.Word(12) >> 8), uint8_t(rq.Word(12))};
    SendModbusReply(rq, longBody, 6);
  } else {
    SendModbusReply(rq, body, 4);
  }
  return 0;
}

int ModbusWriteMultipleRegisters(const ModbusRequest& rq) {
  UpdateAccessLockState();
  const uint32_t a = rq.Address();
  const uint32_t qty = rq.Quantity();
  const int byteCount = rq.Byte(12);
  const int carried = rq.rtu ? rq.length - 8 : (rq.length - 17) / 2;
  if (byteCount != carried || qty < 1 || qty > 100) return ExIllegalValue;
  // The byte count was checked against the frame, so the data tests below compare the quantity
  // with words that really arrived.
  const int dataNibbles = 2 * byteCount;
  auto dataWord = [&](int i) { return rq.Word(14 + 4 * i); };

  if (StartsIn(a, 0x0E00, 0x0EFF)) {
    // Counters: four hexadecimal digits for a 16-bit counter, eight (high
    // word first) for a 32-bit one.
    if (!Inside(a, qty, 0x0E00, 0x0EFF)) return ExIllegalAddress;
    // The size is worked out before anything is stored, so a short request changes no counter. Two
    // counters from 0x0EC7 are one 16-bit and one 32-bit counter: 3 registers, or 12 nibbles of
    // data.
    int registers = 0;
    for (uint32_t i = 0; i < qty; ++i) registers += (a - 0x0E00 + i) < 200 ? 1 : 2;
    if (registers > 100 || 4 * registers > dataNibbles) return ExIllegalValue;
    // The data position r runs apart from the counter number, since a 32-bit counter uses up two
    // words.
    int r = 0;
    for (uint32_t i = 0; i < qty; ++i) {
      const int n = int(a - 0x0E00 + i);
      if (n < 200) {
        DReg(DCounter16 + n) = dataWord(r++);
      } else {
        SetCounter32(n, (uint32_t(dataWord(r)) << 16) | dataWord(r + 1));
        r += 2;
      }
    }
  } else if (a == 0xBA10) {
    if (4 * int(qty) > dataNibbles) return ExIllegalValue;
    uint16_t regs[100];
    for (uint32_t i = 0; i < qty; ++i) regs[i] = dataWord(int(i));
    // All values go to the selected module, starting at its SysModuleRegister; the quantity does
    // not run on over the addresses after 0xBA10.
    ModuleWriteWords(Sys(SysModuleNumber), Sys(SysModuleRegister), regs, int(qty));
  } else {
    uint32_t lo = 0, hi = 0;
    if (StartsIn(a, 0x1000, 0x1FFF)) {
      // D0-D4095; a block that starts here may run on to D9999.
      if (a + qty - 1 > 0x370F) return ExIllegalValue;
      lo = 0x1000;
      hi = 0x370F;
    } else if (!RowOf(a, *rq.channel, lo, hi)) {
      return ExIllegalAddress;
    }
    // The whole block is checked against its row before the first write, as WriteOneRegister looks
    // at one address at a time.
    if (!Inside(a, qty, lo, hi)) return ExIllegalAddress;
    if (4 * int(qty) > dataNibbles) return ExIllegalValue;
    for (uint32_t i = 0; i < qty; ++i) {
      // Any exception from a single register is reported to the host as an illegal value.
      const int ex = WriteOneRegister(a + i, dataWord(int(i)), false);
      if (ex) return ExIllegalValue;  // the registers before it stay written
    }
    // Only a request for exactly these eight words reaches the flash hook, and only after all of
    // them are stored. The previous WatchdogHold is put back, not simply cleared, so a hold set
    // elsewhere survives.
    if (a == 0xBA22 && qty == 8) {
      const bool hold = F.WatchdogHold;
      F.WatchdogHold = true;
      for (int k = 0; k < 8; ++k) FlashWriteHook(0xF8000 + 2 * uint32_t(k), Sys(SysFlashInfo + k));
      F.WatchdogHold = hold;
      F.ScanStartTime = F.MillisecondCounter;
    }
  }
  // The reply repeats only the start address and quantity, not the data.
  uint8_t body[4] = {uint8_t(a >> 8), uint8_t(a), uint8_t(qty >> 8), uint8_t(qty)};
  SendModbusReply(rq, body, 4);
  return 0;
}

}  // namespace fw
