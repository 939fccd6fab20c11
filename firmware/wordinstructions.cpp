// Word instructions: compares, moves, code conversions, integer arithmetic
// with its flags, word logic, the range reset, and the contact forms of the
// word comparisons.
//
// Integers are computed in unsigned or 64-bit arithmetic: no overflow is
// undefined and no division traps.
#include "appinstructions.h"

namespace fw {

namespace app {

namespace {

struct Sources {
  int32_t a;
  int32_t b;
  bool is32;
};

// Two sources; the instruction's width is the second one's. Always inlined:
// a returned structure would go through memory on the way back.
[[gnu::always_inline]] inline Sources TwoSources() {
  const int32_t a = FetchOperand(AllBits, 0);
  const int32_t b = FetchOperand(AllBits, 0);
  const bool is32 = Last32();
  return {InWidth(a, is32), InWidth(b, is32), is32};
}

void Store(int32_t value, bool is32) { StoreOperand(value, AllBits, WidthOption(is32)); }

// A 64-bit result: the low half into D, D+1, the high half into D+2, D+3.
void StorePairs(uint32_t low, uint32_t high) {
  StoreOperand(int32_t(low), AllBits, Opt32Bit | OptKeepCounter);
  StoreOperand(int32_t(high), AllBits, Opt32Bit | OptHighPair);
}

void Cmp() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const Sources s = TwoSources();
  StoreComparison(s.a > s.b, s.a == s.b, s.a < s.b);
  Done();
}

void Zcp() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t low = FetchOperand(AllBits, 0);
  const int32_t high = FetchOperand(AllBits, 0);
  const int32_t value = FetchOperand(AllBits, 0);
  const bool is32 = Last32();
  const int32_t s1 = InWidth(low, is32), s = InWidth(value, is32);
  const int32_t top = InWidth(high, is32) > s1 ? InWidth(high, is32) : s1;
  StoreComparison(s < s1, s1 <= s && s <= top, s > top);
  Done();
}

void Mov() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t v = FetchOperand(AllBits, 0);
  Store(v, Last32());
  Done();
}

// Widening move: D (32-bit) = S; a 32-bit S also gets its sign pair in D+2, D+3.
void Mmov() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t raw = FetchOperand(AllBits, 0);
  const bool is32 = Last32();
  const int32_t v = InWidth(raw, is32);
  StoreOperand(v, AllBits, Opt32Bit | OptKeepCounter);
  if (is32)
    StoreOperand(v < 0 ? -1 : 0, AllBits, Opt32Bit | OptHighPair);
  else
    SkipOperand();
  Done();
}

// Narrowing move: the low 15 bits of the 32-bit S with its sign in bit 15.
void Rmov() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t v = FetchOperand(AllBits, Opt32Bit);
  const uint16_t narrowed = uint16_t((uint32_t(v) & 0x7FFF) | (v < 0 ? 0x8000 : 0));
  StoreOperand(int16_t(narrowed), AllBits, 0);
  Done();
}

void Bcd() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t raw = FetchOperand(AllBits, 0);
  const bool is32 = Last32();
  const int32_t v = InWidth(raw, is32);
  if (v < 0 || v > (is32 ? 99999999 : 9999)) {
    InstructionError(at, ErrorBcd);
    SkipOperand();
    Done();
    return;
  }
  uint32_t digits = 0;
  uint32_t rest = uint32_t(v);
  for (int shift = 0; rest != 0; shift += 4, rest /= 10) digits |= (rest % 10) << shift;
  Store(int32_t(digits), is32);
  Done();
}

void Bin() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t raw = FetchOperand(AllBits, 0);
  const bool is32 = Last32();
  const uint32_t v = is32 ? uint32_t(raw) : uint16_t(raw);
  uint32_t number = 0;
  for (int shift = is32 ? 28 : 12; shift >= 0; shift -= 4) {
    const uint32_t digit = (v >> shift) & 15;
    if (digit > 9) {
      InstructionError(at, ErrorBcd);
      SkipOperand();
      Done();
      return;
    }
    number = number * 10 + digit;
  }
  Store(int32_t(number), is32);
  Done();
}

// ADD and SUB with the controller's carry and borrow rules: a result whose
// sign went wrong is folded back (carry: the sign bit cleared; borrow: + the
// smallest value + 1), and the zero flag follows the stored result.
void AddOrSubtract(bool subtract) {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const Sources s = TwoSources();
  const bool positive = s.a > 0 && (subtract ? s.b < 0 : s.b > 0);
  const bool negative = s.a < 0 && (subtract ? s.b > 0 : s.b < 0);
  uint32_t r = subtract ? uint32_t(s.a) - uint32_t(s.b) : uint32_t(s.a) + uint32_t(s.b);
  uint16_t flags = 0;
  int32_t stored;
  if (s.is32) {
    if (positive && int32_t(r) < 0) {
      flags |= FlagCarry;
      r &= 0x7FFFFFFFu;
    } else if (negative && int32_t(r) > 0) {
      flags |= FlagBorrow;
      r += 0x80000001u;
    }
    stored = int32_t(r);
  } else {
    uint16_t w = uint16_t(r);
    if (positive && int16_t(w) < 0) {
      flags |= FlagCarry;
      w &= uint16_t(~0x8000);
    } else if (negative && int16_t(w) > 0) {
      flags |= FlagBorrow;
      w = uint16_t(w + 0x8001);
    }
    stored = int16_t(w);
  }
  if (stored == 0) flags |= FlagZero;
  Store(stored, s.is32);
  SetFlags(flags);
  Done();
}

void Add() { AddOrSubtract(false); }
void Sub() { AddOrSubtract(true); }

void Mul() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const Sources s = TwoSources();
  const int64_t p = int64_t(s.a) * int64_t(s.b);
  if (s.is32)
    StorePairs(uint32_t(uint64_t(p)), uint32_t(uint64_t(p) >> 32));
  else
    Store(int32_t(p), true);  // the 32-bit product in D, D+1
  Done();
}

void Div() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const Sources s = TwoSources();
  if (s.b == 0) {
    InstructionError(at, ErrorDivision);
    SkipOperand();
    Done();
    return;
  }
  // In 64 bits the smallest value divided by -1 is defined too.
  const int64_t q = int64_t(s.a) / int64_t(s.b), rem = int64_t(s.a) % int64_t(s.b);
  if (s.is32)
    StorePairs(uint32_t(uint64_t(q)), uint32_t(uint64_t(rem)));
  else
    Store(int32_t((uint32_t(uint16_t(rem)) << 16) | uint16_t(q)), true);  // quotient in D, remainder in D+1
  Done();
}

// INC, DEC and NEG read their operand in place.
template <int32_t (*Op)(int32_t)>
void InPlace() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const int32_t raw = FetchOperand(AllBits, OptKeepCounter);
  const bool is32 = Last32();
  Store(Op(InWidth(raw, is32)), is32);
  Done();
}
int32_t PlusOne(int32_t v) { return int32_t(uint32_t(v) + 1u); }
int32_t MinusOne(int32_t v) { return int32_t(uint32_t(v) - 1u); }
int32_t Negated(int32_t v) { return int32_t(0u - uint32_t(v)); }

template <int Kind>
void WordLogic() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const Sources s = TwoSources();
  Store(Kind == 0 ? (s.a & s.b) : Kind == 1 ? (s.a | s.b) : (s.a ^ s.b), s.is32);
  Done();
}

// ZRST D1 D2: both operands taken without index registers; D1 not below D2
// clears D2 only. Bit devices clear their timer and counter values too,
// word devices run the special-register hooks.
void Zrst() {
  uint16_t at;
  if (!BeginInstruction(at)) return;
  const uint16_t* program = F.Memory.ProgramMemory;
  TaskContext& c = Task();
  const uint16_t t1 = program[c.ProgramCounter], v1 = program[uint16_t(c.ProgramCounter + 1)];
  SkipOperand();
  const uint16_t t2 = program[c.ProgramCounter], v2 = program[uint16_t(c.ProgramCounter + 1)];
  SkipOperand();
  const bool words1 = (t1 & 15) == 1, words2 = (t2 & 15) == 1;
  const uint16_t first = (words1 == words2 && v1 < v2) ? v1 : v2;
  if (words2) {
    ClearWordRange(uint32_t(v2 - first) + 1, 0x10000u + first);
  } else {
    for (uint32_t bit = first; bit <= v2 && bit < uint32_t(BitImageBits); ++bit) ClearBitDevice(uint16_t(bit));
  }
  Done();
}

// Contacts 128-154: LD, AND and OR forms of &, |, ^ (128-136) and of =, >,
// <, <>, <=, >= (137-154).
void ContactCompare() {
  const uint16_t at = OpcodePosition();
  const int op = OpcodeWord(at) & 0xFF;
  const Sources s = TwoSources();
  bool result;
  int form;
  if (op <= 136) {
    form = (op - 128) / 3;
    const int logic = (op - 128) % 3;
    const int32_t v = logic == 0 ? (s.a & s.b) : logic == 1 ? (s.a | s.b) : (s.a ^ s.b);
    result = InWidth(v, s.is32) != 0;
  } else {
    form = (op - 137) / 6;
    switch ((op - 137) % 6) {
      case 0:
        result = s.a == s.b;
        break;
      case 1:
        result = s.a > s.b;
        break;
      case 2:
        result = s.a < s.b;
        break;
      case 3:
        result = s.a != s.b;
        break;
      case 4:
        result = s.a <= s.b;
        break;
      default:
        result = s.a >= s.b;
        break;
    }
  }
  uint16_t& acc = Task().LogicAccumulator;
  if (form == 0)
    acc = uint16_t((acc << 1) | (result ? 1 : 0));
  else if (form == 1)
    acc = uint16_t(acc & ~1u) | uint16_t((acc & 1) && result ? 1 : 0);
  else
    acc = uint16_t(acc | (result ? 1 : 0));
  Done();
}

}  // namespace

void InstallWordInstructions(StateRoutine* table) {
  table[48] = Cmp;
  table[49] = Zcp;
  table[50] = Mov;
  table[51] = Mmov;
  table[52] = Rmov;
  table[53] = Bcd;
  table[54] = Bin;
  table[55] = Add;
  table[56] = Sub;
  table[57] = Mul;
  table[58] = Div;
  table[59] = InPlace<PlusOne>;
  table[60] = InPlace<MinusOne>;
  table[61] = WordLogic<0>;
  table[62] = WordLogic<1>;
  table[63] = WordLogic<2>;
  table[64] = InPlace<Negated>;
  table[127] = Zrst;
  for (int op = 128; op <= 154; ++op) table[op] = ContactCompare;
}

}  // namespace app

}  // namespace fw
