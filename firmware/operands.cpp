// Operand access of the interpreter: reading and writing the operand at the
// program counter, with index registers, bit groups, 32-bit pairs, the module
// register window and the special-register hooks.
#include "interpreter.h"
#include "specialregs.h"

namespace fw {

namespace {

// Each device access reads two program words at the counter, a type word and a value word, and
// Decode turns them into a checked word index and bit mask. Fetch and store answer the commonest
// plain operands first and send the rest through Decode. Both work on F.CurrentContext, which must
// be set beforehand, and move its program counter past the operand unless OptKeepCounter is given.
// ProgramFlags bit 0x20 tells the caller that an operand was 32 bits wide.
uint16_t* Program() { return F.Memory.ProgramMemory; }

// A group of k digits covers 4 * k bits, so k = 2 gives 0xFF; k = 8 is handled apart because
// shifting a 32-bit value by 32 is undefined.
uint32_t GroupMask(int k) { return k >= 8 ? 0xFFFFFFFFu : (1u << (4 * k)) - 1u; }

// Bits 4 to 6 of the type word pick the index register. The 32-bit form (0x100) wins over the
// sign-extended 16-bit form (0x80), so an index can be negative.
int32_t IndexOffset(uint16_t t) {
  const int n = (t >> 4) & 7;
  if (t & 0x100) return int32_t(DReg32(DIndexRegisters + 8 + 2 * n));
  if (t & 0x80) return int16_t(DReg(DIndexRegisters + n));
  return 0;
}

// A device operand decoded at the program counter.
struct DeviceOperand {
  uint16_t type;
  bool group;  // a bit group KnX..
  bool bit;    // a bit device or bit group
  bool is32;
  uint32_t code;  // operand code
  int word;       // word index of WordMemory
  uint32_t bitMask;
  bool valid;
};

// Word devices are numbered from 0x10000 and bit devices from 0. The sum is kept in 64 bits so
// that a large index cannot wrap back into the valid range.
DeviceOperand Decode(uint16_t t, uint16_t v, uint16_t options, uint32_t mask) {
  DeviceOperand d{};
  d.type = t;
  const int kind = t & 15;
  d.group = (t & 8) != 0;
  const bool wordType = !d.group && (t & 1);
  int64_t offset = IndexOffset(t);
  const int64_t base = d.group ? int64_t(v) : int64_t(v) + (wordType ? 0x10000 : 0);
  d.is32 = (t & 0x8000) || (options & Opt32Bit);
  if (wordType && v >= DCounter32 && v <= DCounter32 + 111) {
    // Each of these counters fills two words, so an index of 3 moves 6 words.
    offset *= 2;  // an index counts in 32-bit counters
    d.is32 = true;
  }
  const int64_t code = base + offset;
  d.bit = !wordType;
  if (d.bit) {
    d.bitMask = d.group ? GroupMask(kind - 7) : mask;
    const int width = d.group ? 4 * (kind - 7) : 1;
    d.valid = code >= 0 && code + width <= BitImageBits;
    if (d.valid && !d.group && code + 32 > BitImageBits) {
      // A single bit never spills past the bit image.
      const int room = int(BitImageBits - code);
      d.bitMask &= room >= 32 ? 0xFFFFFFFFu : ((1u << room) - 1u);
    }
  } else {
    const int64_t dNumber = code - 0x10000;
    // Counts the words touched beyond the first: a 32-bit high pair reaches dNumber + 3, and that
    // last word must still lie below DCount.
    const int extra = (d.is32 ? 1 : 0) + ((options & OptHighPair) ? 2 : 0);
    d.valid = dNumber >= 0 && dNumber + extra < DCount;
  }
  // An invalid operand gets code and word 0, which is a real location, so callers must test valid
  // first.
  d.code = d.valid ? uint32_t(code) : 0;
  d.word = d.valid ? OperandToWordIndex(d.code) : 0;
  return d;
}

void OperandError() {
  TaskContext& c = *F.CurrentContext;
  ReportTaskError(c.AxisNumber, ErrorOperandRange, c.ProgramCounter);
}

// Four words hold any 32-bit field at a bit offset of up to 15, which needs 47 bits. Word(w) ends
// up lowest.
uint64_t Window(int w) {
  uint64_t x = 0;
  for (int k = 3; k >= 0; --k) x = (x << 16) | Word(w + k);
  return x;
}

int32_t SignExtend16(uint32_t v) { return int32_t(int16_t(uint16_t(v))); }

float BitsToFloat(uint32_t b) {
  float f;
  __builtin_memcpy(&f, &b, sizeof f);
  return f;
}
uint32_t FloatToBits(float f) {
  uint32_t b;
  __builtin_memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace

using detail::PlainRegister;

int32_t FetchAnyOperand(uint32_t mask, uint16_t options) {
  TaskContext& c = *F.CurrentContext;
  const uint16_t pc = c.ProgramCounter;
  const uint16_t t = Program()[pc];
  const uint16_t v = Program()[uint16_t(pc + 1)];
  c.ProgramFlags &= uint16_t(~0x20);
  uint16_t next = uint16_t(pc + 2);
  // These shortcuts match the whole type word, so an indexed operand never takes them.
  if (!(options & (OptWordIndex | OptFloat | Opt32Bit))) {
    if (t == 7) {  // a 16-bit decimal constant
      if (!(options & OptKeepCounter)) c.ProgramCounter = next;
      return int16_t(v);
    }
    if (t == 1 && PlainRegister(v, false)) {
      if (!(options & OptKeepCounter)) c.ProgramCounter = next;
      return int16_t(Word(DBase + v));
    }
    if (t == 0x8001 && PlainRegister(v, true)) {
      if (!(options & OptKeepCounter)) c.ProgramCounter = next;
      c.ProgramFlags |= 0x20;
      return int32_t(uint32_t(Word(DBase + v)) | (uint32_t(Word(DBase + v + 1)) << 16));
    }
  }
  const int kind = t & 15;
  if (kind == 6 || kind == 7) {
    // A constant has no word index; flag 0x40 marks that the value itself is returned instead.
    if (options & OptWordIndex) c.ProgramFlags |= 0x40;
    int32_t value = int16_t(v);
    if (t & 0x8000) {
      // A 32-bit constant is stored high word first, unlike register pairs: words 1 and 2 give
      // 0x00010002.
      value = int32_t((uint32_t(v) << 16) | Program()[next]);
      next++;
      c.ProgramFlags |= 0x20;
    }
    // The index is added as a number to the float, not to its bit pattern.
    if (options & OptFloat) {
      float f = BitsToFloat(uint32_t(value));
      const int n = (t >> 4) & 7;
      if (t & 0x100) f += float(DReg32(DIndexRegisters + 8 + 2 * n));
      if (t & 0x80) f += float(DReg(DIndexRegisters + n));
      value = int32_t(FloatToBits(f));
    } else {
      value += IndexOffset(t);
    }
    if (!(options & OptKeepCounter)) c.ProgramCounter = next;
    return value;
  }
  // The counter moves before decoding, so an operand that is refused is still stepped over.
  if (!(options & OptKeepCounter)) c.ProgramCounter = next;
  const DeviceOperand d = Decode(t, v, options, mask);
  if (!d.valid) {
    OperandError();
    return 0;
  }
  if (d.is32) c.ProgramFlags |= 0x20;
  uint32_t value;
  if (d.bit) {
    value = uint32_t(Window(d.word) >> (d.code & 15)) & d.bitMask;
  } else {
    if (options & OptWordIndex) return d.word;
    const int w = d.word;
    if (d.is32) {
      // This counter is read as one word even in a 32-bit access, leaving the upper half 0.
      if (w == DBase + DCounter16 + 199)
        value = Word(w);
      else if (w >= DBase + 1500 && w <= DBase + 1699)
        value =
            (F.ModuleRegisterTable[w - DBase - 1500] & 0xFFFFu) | (F.ModuleRegisterTable[w - DBase - 1500 + 1] << 16);
      else
        value = uint32_t(Word(w)) | (uint32_t(Word(w + 1)) << 16);
    } else {
      value = (w >= DBase + 1500 && w <= DBase + 1699) ? (F.ModuleRegisterTable[w - DBase - 1500] & 0xFFFFu) : Word(w);
    }
  }
  // Without type bit 0x8000 the low 16 bits are sign-extended, so 0xFFFF returns as -1.
  return (t & 0x8000) ? int32_t(value) : SignExtend16(value);
}

void StoreAnyOperand(int32_t value, uint32_t mask, uint16_t options) {
  TaskContext& c = *F.CurrentContext;
  const uint16_t pc = c.ProgramCounter;
  const uint16_t t = Program()[pc];
  const uint16_t v = Program()[uint16_t(pc + 1)];
  const int kind = t & 15;
  uint16_t next = uint16_t(pc + 2);
  if (t == 1 && !(options & (Opt32Bit | OptHighPair)) && PlainRegister(v, false)) {
    if (!(options & OptKeepCounter)) c.ProgramCounter = next;
    StoreWordWithHooks(DBase + v, uint16_t(value));
    return;
  }
  // A constant cannot be written: the value is dropped and the counter passes its two or three
  // words.
  if (kind == 6 || kind == 7) {
    if (t & 0x8000) {
      c.ProgramFlags |= 0x20;
      next++;
    }
    if (!(options & OptKeepCounter)) c.ProgramCounter = next;
    return;
  }
  if (!(options & OptKeepCounter)) c.ProgramCounter = next;
  const DeviceOperand d = Decode(t, v, options, mask);
  if (!d.valid) {
    OperandError();
    return;
  }
  if (d.bit) {
    if (options & OptHighPair) return;
    const int off = int(d.code & 15);
    uint64_t win = Window(d.word);
    // Only masked bits change. Offset 12 with mask 0xFF replaces bits 12 to 19, spanning two
    // words, and the neighbours are written back as read.
    const uint64_t m = uint64_t(d.bitMask) << off;
    win = (win & ~m) | ((uint64_t(uint32_t(value) & d.bitMask)) << off);
    for (int k = 0; k < 4; ++k) Word(d.word + k) = uint16_t(win >> (16 * k));
    return;
  }
  if (d.is32) c.ProgramFlags |= 0x20;
  // The high pair lies two words above the operand; Decode has already included it in its range
  // check.
  const int w = d.word + ((options & OptHighPair) ? 2 : 0);
  if (d.is32) {
    StoreWordWithHooks(w, uint16_t(uint32_t(value)));
    StoreWordWithHooks(w + 1, uint16_t(uint32_t(value) >> 16));
  } else {
    StoreWordWithHooks(w, uint16_t(value));
  }
}

void SkipOperand() {
  TaskContext& c = *F.CurrentContext;
  const uint16_t t = Program()[c.ProgramCounter];
  // Drops the index bits, so that only a 32-bit constant counts as three words.
  const uint16_t k = t & 0xF00F;
  c.ProgramCounter = uint16_t(c.ProgramCounter + ((k == 0x8006 || k == 0x8007) ? 3 : 2));
}

void ClearWordRange(uint32_t count, uint32_t code) {
  const int w = OperandToWordIndex(code);
  // The range is cut off at the end of word memory, and each word still passes through the hooks.
  for (uint32_t k = 0; k < count && w + int(k) < WordMemorySize; ++k) StoreWordWithHooks(w + int(k), 0);
}

uint32_t ReadDoubleWord(const uint16_t* words, uint32_t index, bool highFirst) {
  return highFirst ? (uint32_t(words[index]) << 16) | words[index + 1]
                   : uint32_t(words[index]) | (uint32_t(words[index + 1]) << 16);
}

bool ReadBitOperand() {
  TaskContext& c = *F.CurrentContext;
  const uint16_t bit = Program()[uint16_t(c.ProgramCounter + 1)];
  c.ProgramCounter = uint16_t(c.ProgramCounter + 2);
  return GetBit(bit);
}

}  // namespace fw
