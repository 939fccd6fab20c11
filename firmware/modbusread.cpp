// Modbus slave reads: bits (functions 1 and 2), registers (function 3), the
// monitoring lists and the computed registers.
#include "extmodules.h"
#include "firmware.h"
#include "modbusslave.h"
#include "programmemory.h"

namespace fw {

namespace {

// The range [start, start + count) lies inside [lo, hi].
bool Inside(uint32_t start, uint32_t count, uint32_t lo, uint32_t hi) {
  // Needs a count of at least 1, which callers check first. The sum is taken in 32 bits, so a
  // block from 0xFFFF of 100 addresses ends at 0x10062 and is refused instead of wrapping to a low
  // address.
  return start >= lo && start <= hi && start + count - 1 <= hi;
}
// Picks the row by the start address alone. A block that begins in a row and runs out of it is
// then refused there by Inside, and no later row is tried.
bool StartsIn(uint32_t start, uint32_t lo, uint32_t hi) { return start >= lo && start <= hi; }

// A coil address of a monitoring list translated to a bit index; -1 when it
// names no bit of the image.
int ListedBitIndex(uint16_t entry) {
  // The image order differs from the address order: 0xB000-0xB9FF lie at 0x0E00-0x17FF, and
  // 0x0E00-0x0EFF move up to 0x1800. So 0x0E05 becomes 0x1805 and 0xB000 becomes 0x0E00; lower
  // addresses stay as they are.
  int idx = entry;
  if (entry >= 0x0E00 && entry <= 0x0EFF)
    idx = entry + 0x0A00;
  else if (entry >= 0xB000)
    idx = entry - 0xA200;
  return idx < BitImageBits ? idx : -1;
}

// The listed bit at 0-based list position p (entry p + 1).
bool ListedBit(const CommChannel& ch, int p) {
  // The host can write any value to BitListCount, so the array size is tested separately.
  // Positions past either limit read as off.
  if (p < 0 || p >= ch.BitListCount || p >= BitListSize) return false;
  const int idx = ListedBitIndex(ch.BitList[p]);
  return idx >= 0 && GetBit(idx);
}

int PackBitsAsBytes(uint8_t* dest, int firstBit, int count) {
  const int bytes = (count + 7) / 8;
  // The bytes are cleared first because the loop below only sets bits. Bits fill each byte from
  // the lowest up: of 10 bits, the last lands in bit 1 of the second byte, and the unused bits
  // stay 0.
  for (int i = 0; i < bytes; ++i) dest[i] = 0;
  for (int j = 0; j < count; ++j)
    if (GetBit(firstBit + j)) dest[j / 8] |= uint8_t(1 << (j % 8));
  return bytes;
}

int PackListedBitsAsBytes(uint8_t* dest, const CommChannel& ch, int firstPosition, int count) {
  const int bytes = (count + 7) / 8;
  for (int i = 0; i < bytes; ++i) dest[i] = 0;
  // Packs like PackBitsAsBytes, but the positions count list entries, so neighbouring bits may
  // come from unrelated devices.
  for (int j = 0; j < count; ++j)
    if (ListedBit(ch, firstPosition + j)) dest[j / 8] |= uint8_t(1 << (j % 8));
  return bytes;
}

// Sixteen listed bits per register: entries 16r..16r+7 in the first (high)
// byte, bit 0 first; entries 16r+8..16r+15 in the second byte.
uint16_t PackBitDevicesAsWord(const CommChannel& ch, int registerOffset) {
  uint8_t hi = 0, lo = 0;
  for (int j = 0; j < 8; ++j) {
    // With only entry 0 on the word is 0x0100; with only entry 8 on it is 0x0001. This gives the
    // same byte order on the line as a bit read of the list.
    if (ListedBit(ch, 16 * registerOffset + j)) hi |= uint8_t(1 << j);
    if (ListedBit(ch, 16 * registerOffset + 8 + j)) lo |= uint8_t(1 << j);
  }
  return uint16_t((hi << 8) | lo);
}

// Serves functions 1 and 2. The inputs flag matters only for 0x0400-0x04FF, which function 1 may
// not read. Each accepted row yields an image index for the shared packing at the end, except the
// list row, which replies by itself.
int ReadBits(const ModbusRequest& rq, bool inputs) {
  const uint16_t start = rq.Address();
  const uint16_t qty = rq.Quantity();
  // 1600 bits make 200 bytes, exactly what body holds behind its count byte. The length test
  // demands the fixed size of a read request.
  if (qty < 1 || qty > 1600 || rq.length != (rq.rtu ? 7 : 15)) return ExIllegalValue;
  const CommChannel& ch = *rq.channel;
  // The list rows move with the channel's ListBase. They are tested after the fixed rows, which
  // win if the two overlap.
  const uint32_t listBits = ch.ListBase + 0x40C8u;
  uint8_t body[1 + 200];
  int firstBit = -1;
  if (StartsIn(start, 0x0000, 0x03FF)) {
    if (!Inside(start, qty, 0x0000, 0x03FF)) return ExIllegalAddress;
    firstBit = start;
  } else if (StartsIn(start, 0x0400, 0x04FF)) {
    if (!inputs || !Inside(start, qty, 0x0400, 0x04FF)) return ExIllegalAddress;
    firstBit = start;
  } else if (StartsIn(start, 0x0500, 0x06FF)) {
    // Y and T: one row each.
    const uint32_t hi = start <= 0x05FF ? 0x05FF : 0x06FF;
    if (!Inside(start, qty, hi - 0xFF, hi)) return ExIllegalAddress;
    firstBit = start;
  } else if (StartsIn(start, 0x0E00, 0x0EFF)) {
    if (!Inside(start, qty, 0x0E00, 0x0EFF)) return ExIllegalAddress;
    firstBit = start + 0x0A00;
  } else if (StartsIn(start, 0x0800, 0x0DFF)) {
    // A block starting below 0x0E00 may run on through the image to 0x17FF. Two bits from 0x0DFF
    // give index 0x0DFF and 0x0E00, the latter being the bit that 0xB000 also addresses.
    if (uint32_t(start) + qty - 1 > 0x17FF) return ExIllegalValue;
    firstBit = start;
  } else if (StartsIn(start, 0xB000, 0xB9FF)) {
    if (!Inside(start, qty, 0xB000, 0xB9FF)) return ExIllegalAddress;
    firstBit = start - 0xA200;
  } else if (StartsIn(start, listBits, listBits + 11)) {
    // In this row one address stands for 16 listed bits while the quantity still counts bits. A
    // request for 17 bits therefore spans two addresses, and the second address starts at list
    // position 16.
    const uint32_t groups = (qty + 15u) / 16u;
    if (!Inside(start, groups, listBits, listBits + 11)) return ExIllegalAddress;
    body[0] = uint8_t(PackListedBitsAsBytes(body + 1, ch, int(16 * (start - listBits)), qty));
    SendModbusReply(rq, body, 1 + body[0]);
    return 0;
  } else {
    return ExIllegalAddress;
  }
  body[0] = uint8_t(PackBitsAsBytes(body + 1, firstBit, qty));
  SendModbusReply(rq, body, 1 + body[0]);
  return 0;
}

uint16_t ProgramCounterRegister(const TaskContext& c) {
  // The register shows one less than the stored counter. 0xFFFF is a special case and reads as 0.
  return c.ProgramCounter == 0xFFFF ? 0 : uint16_t(c.ProgramCounter - 1);
}

// Collects registers for the reply; false when more than the reply can hold.
struct RegisterOut {
  // 100 registers fill the 200 data bytes of the reply, so Add refuses the next one.
  uint16_t regs[100];
  int n = 0;
  bool Add(uint16_t v) {
    if (n >= 100) return false;
    regs[n++] = v;
    return true;
  }
};

// A 32-bit counter takes two D words, the low one first: counter 201 has its low word at
// DCounter32 + 2 and its high word at DCounter32 + 3.
uint16_t Counter32High(int n) { return DReg(DCounter32 + 2 * (n - 200) + 1); }
uint16_t Counter32Low(int n) { return DReg(DCounter32 + 2 * (n - 200)); }

}  // namespace

uint16_t ReadDForHost(int n) {
  // D1024, D1702 and D1734 are worked out on each read and also stored, so later plain accesses
  // see the value last given to the host. D1500-D1699 come from the module table and leave the D
  // image unchanged.
  if (n == 1024) return DReg(1024) = uint16_t(F.CurrentChannel->ChannelNumber + 1);
  if (n >= 1500 && n <= 1699) return uint16_t(F.ModuleRegisterTable[n - 1500]);
  if (n == 1702) return DReg(1702) = ProgramCounterRegister(F.Contexts[0]);
  if (n == 1734) return DReg(1734) = ProgramCounterRegister(MainContext());
  return DReg(n);
}

bool ReadHoldingRegisterPair(uint16_t* out, uint16_t a, bool swap) {
  auto pairOf = [&](int d, bool lastOfArea) {
    out[0] = DReg(d);
    // The last register of an area has no partner, so its second word is 0 instead of a word from
    // the next area.
    out[1] = lastOfArea ? 0 : DReg(d + 1);
  };
  if (a >= 0x0600 && a <= 0x06FF) {
    pairOf(DTimerValues + (a - 0x0600), a == 0x06FF);
  } else if (a >= 0x0E00 && a <= 0x0EC7) {
    pairOf(DCounter16 + (a - 0x0E00), a == 0x0EC7);
  } else if (a >= 0x0EC8 && a <= 0x0EFF) {
    const int n = 200 + (a - 0x0EC8);
    out[0] = swap ? Counter32High(n) : Counter32Low(n);
    out[1] = swap ? Counter32Low(n) : Counter32High(n);
  } else if (a >= 0x1000 && a <= 0x1FFF) {
    const int n = a - 0x1000;
    // The pair at 0x1FFF is D4095 and D4096; the second register continues in the area addressed
    // from 0x9000.
    out[0] = ReadDForHost(n);
    out[1] = ReadDForHost(n + 1);
  } else if (a >= 0x9000 && a <= 0xA827) {
    const bool last = a == 0xA70F || a == 0xA717 || a == 0xA727 || a == 0xA827;
    pairOf(4096 + (a - 0x9000), last);
  } else {
    // Nothing else is served through a list: above 0xA827 lie the program
    // pointers and program words that only the access codes give out.
    return true;
  }
  return false;
}

int ModbusReadCoils(const ModbusRequest& rq) { return ReadBits(rq, false); }
int ModbusReadInputs(const ModbusRequest& rq) { return ReadBits(rq, true); }

int ModbusReadHoldingRegisters(const ModbusRequest& rq) {
  // Must come before the unlocked flag is read below, so that the protected rows are judged by the
  // current state.
  UpdateAccessLockState();
  const uint32_t start = rq.Address();
  const uint32_t qty = rq.Quantity();
  if (qty < 1 || qty > 100 || rq.length != (rq.rtu ? 7 : 15)) return ExIllegalValue;
  const CommChannel& ch = *rq.channel;
  const uint32_t base = ch.ListBase;
  const bool unlocked = Sys(SysPasswordUnlocked) == 1;
  RegisterOut out;

  if (StartsIn(start, 0x0600, 0x06FF)) {
    if (!Inside(start, qty, 0x0600, 0x06FF)) return ExIllegalAddress;
    for (uint32_t i = 0; i < qty; ++i) out.Add(DReg(DTimerValues + int(start - 0x0600 + i)));
  } else if (StartsIn(start, 0x0E00, 0x0EFF)) {
    if (!Inside(start, qty, 0x0E00, 0x0EFF)) return ExIllegalAddress;
    for (uint32_t i = 0; i < qty; ++i) {
      const int n = int(start - 0x0E00 + i);
      // Counters from 200 up give two registers each, high word first, so a permitted quantity can
      // still overflow the reply: 51 counters from 0x0EC8 need 102 registers and are refused.
      const bool ok = n < 200 ? out.Add(DReg(DCounter16 + n)) : (out.Add(Counter32High(n)) && out.Add(Counter32Low(n)));
      if (!ok) return ExIllegalValue;
    }
  } else if (StartsIn(start, 0x0700, 0x076F)) {
    if (!Inside(start, qty, 0x0700, 0x076F)) return ExIllegalAddress;
    // The same 32-bit counters as raw words, here low word first, the reverse of the counter row
    // above.
    for (uint32_t i = 0; i < qty; ++i) out.Add(DReg(DCounter32 + int(start - 0x0700 + i)));
  } else if (StartsIn(start, 0x1000, 0x1FFF)) {
    if (start + qty - 1 > 0x370F) return ExIllegalValue;
    // A block may start at D4095 and run on; with 100 registers it ends at D4194.
    for (uint32_t i = 0; i < qty; ++i) out.Add(ReadDForHost(int(start - 0x1000 + i)));
  } else if (StartsIn(start, base + 0x4000, base + 0x40C0)) {
    if (!Inside(start, qty, base + 0x4000, base + 0x40C0)) return ExIllegalAddress;
    for (uint32_t i = 0; i < qty; ++i) {
      const uint32_t k = start - base - 0x4000 + i;
      // The first address of the list block is its count and the entries follow, hence k - 1. The
      // register list below is laid out the same way.
      out.Add(k == 0 ? ch.BitListCount : ch.BitList[k - 1]);
    }
  } else if (StartsIn(start, base + 0x40C8, base + 0x40D3)) {
    if (!Inside(start, qty, base + 0x40C8, base + 0x40D3)) return ExIllegalAddress;
    for (uint32_t i = 0; i < qty; ++i) out.Add(PackBitDevicesAsWord(ch, int(start - base - 0x40C8 + i)));
  } else if (StartsIn(start, base + 0x40DC, base + 0x4140)) {
    if (!Inside(start, qty, base + 0x40DC, base + 0x4140)) return ExIllegalAddress;
    for (uint32_t i = 0; i < qty; ++i) {
      const uint32_t k = start - base - 0x40DC + i;
      out.Add(k == 0 ? ch.RegisterListCount : ch.RegisterList[k - 1]);
    }
  } else if (StartsIn(start, base + 0x4190, base + 0x41F3)) {
    // Each listed entry returns two registers, so 50 entries fill the reply.
    if (qty > 50) return ExIllegalValue;
    if (!Inside(start, qty, base + 0x4190, base + 0x41F3)) return ExIllegalAddress;
    const uint32_t offset = start - base - 0x4190;
    for (uint32_t i = 0; i < qty; ++i) {
      // Entries beyond the list's count are answered as two zeros. A listed address that cannot be
      // read refuses the whole request.
      uint16_t pair[2] = {0, 0};
      const uint32_t position = offset + i;  // entry position + 1 is the entry number
      if (position < ch.RegisterListCount && position < uint32_t(RegisterListSize)) {
        if (ReadHoldingRegisterPair(pair, ch.RegisterList[position], true)) return ExIllegalValue;
      }
      out.Add(pair[0]);
      out.Add(pair[1]);
    }
  } else if (StartsIn(start, 0x9000, 0xA727)) {
    // The span is three rows that a block may not cross: two registers from 0xA70F are refused
    // although 0xA710 exists.
    const uint32_t hi = start <= 0xA70F ? 0xA70F : (start <= 0xA717 ? 0xA717 : 0xA727);
    const uint32_t lo = hi == 0xA70F ? 0x9000 : (hi == 0xA717 ? 0xA710 : 0xA718);
    if (!Inside(start, qty, lo, hi)) return ExIllegalAddress;
    for (uint32_t i = 0; i < qty; ++i) out.Add(DReg(int(4096 + start - 0x9000 + i)));
  } else if (StartsIn(start, 0xA728, 0xA8F0)) {
    const uint32_t hi = start <= 0xA827 ? 0xA827 : (start <= 0xA88B ? 0xA88B : (start <= 0xA8EF ? 0xA8EF : 0xA8F0));
    const uint32_t lo = hi == 0xA827 ? 0xA728 : (hi == 0xA88B ? 0xA828 : (hi == 0xA8EF ? 0xA88C : 0xA8F0));
    if (!Inside(start, qty, lo, hi)) return ExIllegalAddress;
    // The row limits are checked before the lock, so a block that leaves its row gets the address
    // exception even when locked.
    if (!unlocked) return ExIllegalValue;
    for (uint32_t i = 0; i < qty; ++i) out.Add(ProgramPointerTable()[start - 0xA728 + i]);
  } else if (StartsIn(start, 0xC000, 0xFFFF)) {
    if (!Inside(start, qty, 0xC000, 0xFFFF)) return ExIllegalAddress;
    const uint32_t page = Sys(SysProgramPage) & 0xFF;
    for (uint32_t i = 0; i < qty; ++i) {
      // The address window shows 0x4000 words of the page chosen in SysProgramPage. With page 1,
      // address 0xC010 reads program word 0x4010.
      const uint32_t t = start - 0xC000 + i + 0x4000 * page;
      if (t >= uint32_t(ProgramMemorySize)) return ExIllegalValue;
      out.Add(ReadProgramWindowWord(t));
    }
  } else if (start == 0xBA10) {
    uint16_t regs[100];
    // Here the quantity counts registers of the selected module, starting at SysModuleRegister,
    // not addresses after 0xBA10. This test must stay ahead of the 0xBA00 row, which would
    // otherwise take the address.
    ModuleReadWords(Sys(SysModuleNumber), Sys(SysModuleRegister), regs, int(qty));
    for (uint32_t i = 0; i < qty; ++i) out.Add(regs[i]);
  } else if (start == 0xBA12) {
    // A counting pattern cut to 16 bits: 0x0000, 0x1111 and so on to 0xFFFF for i = 15, then
    // 0x1110 for i = 16.
    for (uint32_t i = 0; i < qty; ++i) out.Add(uint16_t(i * 0x1111));
  } else if (StartsIn(start, 0xBA00, 0xBFFF)) {
    if (!Inside(start, qty, 0xBA00, 0xBFFF)) return ExIllegalAddress;
    for (uint32_t i = 0; i < qty; ++i) {
      const uint32_t k = start - 0xBA00 + i;
      // One locked word in the block refuses the whole request; no partial reply goes out.
      if (k >= 1 && k <= 4 && !unlocked) return ExIllegalValue;
      if (k == 0x11)
        out.Add(model::FirmwareVersionWord);
      else if (k >= 0x22 && k <= 0x31)
        out.Add(0xFFFF);  // the flash information area: the simulator has no flash
      else
        out.Add(Sys(int(k)));
    }
  } else {
    return ExIllegalAddress;
  }

  uint8_t body[1 + 200];
  body[0] = uint8_t(2 * out.n);
  for (int i = 0; i < out.n; ++i) {
    // Modbus sends each register high byte first.
    body[1 + 2 * i] = uint8_t(out.regs[i] >> 8);
    body[2 + 2 * i] = uint8_t(out.regs[i] & 0xFF);
  }
  SendModbusReply(rq, body, 1 + 2 * out.n);
  return 0;
}

}  // namespace fw
