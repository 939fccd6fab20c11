// The instruction families of the IL assembler: each reads the operand
// tokens of a statement, checks their number, kind and order and writes the
// opcode word and the operand words.
#include <cstring>

#include "iloperands.h"

namespace fw::ilasm {

namespace {

// Result of the encoders. A nonzero result makes StoreAssembledWords in ilassembler.cpp store
// nothing, so an encoder may return Fail after it has already put words into the buffer: a bad M
// code behind good operands still leaves no partial instruction in program memory.
constexpr int Ok = 0;
constexpr int Fail = 1;

// The mnemonic compared here is the Name of the table row, not the text of the statement. DMOVP
// arrives as "MOV", with is32 set and 1024 already added to the opcode (50 + 1024 = 1074), while
// names such as DECMP carry their D in the row itself.
bool Is(const char* mnemonic, const char* name) { return std::strcmp(mnemonic, name) == 0; }

bool IsConstant(const Operand& op) { return op.Kind == OperandKind::Constant || op.Kind == OperandKind::Hex; }
bool IsPlainBit(const Operand& op) { return op.Kind == OperandKind::Bit; }
// devices is a set of device letters, not a prefix: "YMS" accepts a bit of Y, of M or of S.
bool IsBitOf(const Operand& op, const char* devices) {
  return op.Kind == OperandKind::Bit && std::strchr(devices, op.Device) != nullptr;
}

// The index test comes first, so asking for an operand the statement does not have fails without
// touching the token arrays. op is meaningful only after true.
bool Read(const Tokens& t, int k, const OperandRules& r, Operand& op) {
  return k < t.Count && ParseOperand(t.Text[k], t.Length[k], r, op);
}

// What the 16-bit forms of the word families refuse: 32-bit constants,
// registers and words, the Z index register and bit groups of more than
// four digits.
bool Refused16(const Operand& op, bool is32) {
  // A 32-bit form has none of these limits. For the 16-bit form, four digits of four bits already
  // fill the word, so a fifth has no place to go.
  if (is32) return false;
  if (op.Kind == OperandKind::IndexZ || op.Wide) return true;
  return op.Kind == OperandKind::Group && op.Groups > 4;
}

// A destination that takes a value: not a constant, not a label, not a
// group of inputs.
bool Writable(const Operand& op) {
  // Plain bits and the operand width are not tested here; MoveFamily and ToFrom refuse those
  // themselves before they ask this.
  if (IsConstant(op) || op.Kind == OperandKind::Label) return false;
  return !(op.Kind == OperandKind::Group && op.Device == 'X');
}

// A bit result of n consecutive bits of Y, M or S, without an index.
bool BitResult(const Operand& op, uint32_t bits) {
  // bits must be at least 1. For the three-bit result of a compare, M4093 is the highest start
  // (4093 + 3 - 1 = 4095) and M4094 fails. The limit for Y is written in octal, 0377 being 255.
  if (!IsBitOf(op, "YMS") || op.Indexed) return false;
  const uint32_t last = op.Device == 'M' ? 4095 : (op.Device == 'S' ? 1023 : 0377);
  return op.Number + bits - 1 <= last;
}

// True for anything that is not a register, so a caller that needs a register has to test the kind
// as well. With words = 2, D9998 fits and D9999 does not.
bool RegisterRoom(const Operand& op, uint32_t words) {
  return op.Kind != OperandKind::Register || op.Number + words - 1 <= 9999;
}

// ---- motion statements ------------------------------------------------------

struct Letter {
  // One entry of a letter table. The position in the table fixes the order in which the letters
  // may be written. Bit is ORed into the opcode when the letter occurs and is 0 where the opcode
  // does not show it. Feed marks a value that may not be negative.
  const char* Name;
  uint16_t Bit;
  bool Feed;
};

// The letter of a token (the longest name that starts it), or -1.
int LetterOf(const char* s, int n, const Letter* letters, int count, int& nameLength) {
  int best = -1;
  nameLength = 0;
  for (int i = 0; i < count; ++i) {
    // The name must be shorter than the token, so a letter without a value (a bare X) is no match
    // and the statement fails in ReadMotionOperands.
    const int len = int(std::strlen(letters[i].Name));
    if (len < n && std::strncmp(s, letters[i].Name, size_t(len)) == 0 && len > nameLength) {
      best = i;
      nameLength = len;
    }
  }
  return best;
}

// Reads the operand tokens of a motion statement: letters in the order of
// the table (each at most once, unless repeatLast allows the last letter a
// second time), their values, then an optional M code. Fills presence[] with
// how often each letter occurred and the operands in operand order.
struct MotionOperands {
  // Presence is indexed by the letter's place in the table, Values by order of reading. Since the
  // reader insists on table order, the values also end up in table order. MCodeToken is -1 when
  // the statement has no M code.
  int Presence[8] = {};
  Operand Values[8];
  int ValueCount = 0;
  int MCodeToken = -1;
};

// Walks the tokens once and remembers the table index of the last letter, so order and duplicates
// need just one comparison. With the table X, Y, F, "X1 F5" passes, while "Y1 X2" fails because
// index 0 follows index 1. Whether the required letters are there is left to Motion, since an
// empty operand list also returns true.
bool ReadMotionOperands(const Tokens& t, const Letter* letters, int count, bool repeatLast, MotionOperands& m) {
  int previous = -1;
  for (int k = 0; k < t.Count; ++k) {
    int nameLength = 0;
    const int letter = LetterOf(t.Text[k], t.Length[k], letters, count, nameLength);
    if (letter < 0) {
      // An M code is accepted as the last token only. It is just noted here, because its words
      // have to follow the operand words that PutMotion writes.
      if (t.Text[k][0] == 'M' && k + 1 == t.Count) {
        m.MCodeToken = k;
        return true;
      }
      return false;
    }
    // The count test stops a third occurrence: for DINTR, "X100 F50 F80" is read, and another F
    // fails.
    const bool repeat = repeatLast && letter == count - 1 && previous == letter && m.Presence[letter] == 1;
    if (letter < previous || (letter == previous && !repeat)) return false;
    // The longest table has five letters, so this guards the array only if a longer table is
    // added.
    if (m.ValueCount == 8) return false;
    if (!MotionValue(t.Text[k] + nameLength, t.Length[k] - nameLength, letters[letter].Feed, m.Values[m.ValueCount]))
      return false;
    ++m.ValueCount;
    ++m.Presence[letter];
    previous = letter;
  }
  return true;
}

// For LIN with X and F the bits are 0x8000 | 0x2000 = 0xA000, which turns opcode 7 into 0xA007. A
// letter given twice sets its bit once.
uint16_t PresenceBits(const MotionOperands& m, const Letter* letters, int count) {
  uint16_t bits = 0;
  for (int i = 0; i < count; ++i)
    if (m.Presence[i]) bits = uint16_t(bits | letters[i].Bit);
  return bits;
}

// Word order of a motion instruction: opcode, operand values in table order, then the M code.
// Which letters the values belong to can be told only from the opcode bits, or from the opcode
// itself where the letters are fixed.
int PutMotion(WordBuffer& b, uint16_t opcode, const MotionOperands& m, const Tokens& t) {
  b.Put(opcode);
  for (int i = 0; i < m.ValueCount; ++i) PutOperand(b, m.Values[i]);
  return m.MCodeToken >= 0 ? TrailingMCode(t, m.MCodeToken, b) : Ok;
}

// Each case picks a letter table, lets ReadMotionOperands check order and values, then tests which
// letters must occur together and forms the opcode. The family alone does not settle the table:
// the Z moves share a family with the X and Y moves and are told apart by mnemonic.
int Motion(Family family, uint16_t opcode, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  MotionOperands m;
  switch (family) {
    case Family::DriveOperands: {
      // Z is the one letter and it is required, so the opcode needs no presence bit for it.
      if (Is(mnemonic, "G00Z")) {
        static const Letter z[] = {{"Z", 0, false}};
        if (!ReadMotionOperands(t, z, 1, false, m) || m.Presence[0] != 1) return Fail;
        return PutMotion(b, opcode, m, t);
      }
      static const Letter drv[] = {
          {"X", 0x8000, false}, {"FX", 0x4000, true}, {"Y", 0x2000, false}, {"FY", 0x1000, true}};
      if (!ReadMotionOperands(t, drv, 4, false, m)) return Fail;
      const bool x = m.Presence[0], fx = m.Presence[1], y = m.Presence[2], fy = m.Presence[3];
      // A feed belongs to the axis written before it, so FX without X or FY without Y fails. G00
      // with X and Y passes and gives 116 | 0x8000 | 0x2000 = 0xA074.
      if ((!x && !y) || (fx && !x) || (fy && !y)) return Fail;
      return PutMotion(b, uint16_t(opcode | PresenceBits(m, drv, 4)), m, t);
    }
    case Family::LinearOperands: {
      // Z is required, which leaves the top bit free to tell whether a feed follows: opcode 126
      // with F becomes 0x807E.
      if (Is(mnemonic, "G01Z")) {
        static const Letter zf[] = {{"Z", 0, false}, {"F", 0x8000, true}};
        if (!ReadMotionOperands(t, zf, 2, false, m) || m.Presence[0] != 1) return Fail;
        return PutMotion(b, uint16_t(opcode | PresenceBits(m, zf, 2)), m, t);
      }
      static const Letter lin[] = {{"X", 0x8000, false}, {"Y", 0x4000, false}, {"F", 0x2000, true}};
      if (!ReadMotionOperands(t, lin, 3, false, m) || (!m.Presence[0] && !m.Presence[1])) return Fail;
      return PutMotion(b, uint16_t(opcode | PresenceBits(m, lin, 3)), m, t);
    }
    case Family::ArcOperands: {
      bool radius = false;
      for (int k = 0; k < t.Count; ++k) radius = radius || t.Text[k][0] == 'R';
      static const Letter withR[] = {
          {"X", 0x8000, false}, {"Y", 0x4000, false}, {"R", 0x2000, false}, {"F", 0x1000, true}};
      static const Letter withIJ[] = {
          {"X", 0x8000, false}, {"Y", 0x4000, false}, {"I", 0x2000, false}, {"J", 0x1000, false}, {"F", 0x0800, true}};
      const Letter* letters = radius ? withR : withIJ;
      const int count = radius ? 4 : 5;
      if (!ReadMotionOperands(t, letters, count, false, m)) return Fail;
      if (!m.Presence[0] && !m.Presence[1]) return Fail;
      // One centre letter is enough; the presence bits record which of the two was written.
      if (!radius && !m.Presence[2] && !m.Presence[3]) return Fail;
      // The radius form uses the opcode one above the centre form, so those numbers (9, 11, 119
      // and 121) must stay unused in the mnemonic table. CW with X, Y and R gives 9 | 0xE000 =
      // 0xE009.
      return PutMotion(b, uint16_t((opcode + (radius ? 1 : 0)) | PresenceBits(m, letters, count)), m, t);
    }
    case Family::SintrOperands:
    case Family::DintrOperands: {
      // Just X has a bit, because exactly one axis is allowed and a clear bit then means Y. The
      // feeds need none, as their number is fixed by the opcode: one for SINTR, two for DINTR.
      static const Letter xyf[] = {{"X", 0x8000, false}, {"Y", 0, false}, {"F", 0, true}};
      const bool dintr = family == Family::DintrOperands;
      if (!ReadMotionOperands(t, xyf, 3, dintr, m)) return Fail;
      if (m.Presence[0] + m.Presence[1] != 1 || m.Presence[2] != (dintr ? 2 : 1)) return Fail;
      return PutMotion(b, uint16_t(opcode | PresenceBits(m, xyf, 3)), m, t);
    }
    // The opcode passed in is not used here: the axes present select the final number. MOVC needs
    // X and becomes 20 or, with Y, 21. SETT is 27 for X, 27 with the top bit set (0x801B) for Y
    // and 28 for both.
    case Family::AxisValueOperands: {
      static const Letter xy[] = {{"X", 0, false}, {"Y", 0, false}};
      if (!ReadMotionOperands(t, xy, 2, false, m)) return Fail;
      const bool x = m.Presence[0], y = m.Presence[1];
      if (!x && !y) return Fail;
      if (Is(mnemonic, "MOVC")) {
        if (!x) return Fail;
        return PutMotion(b, y ? 21 : 20, m, t);
      }
      return PutMotion(b, x && y ? 28 : (x ? 27 : 0x801B), m, t);  // SETT
    }
    case Family::CenterOperands: {
      static const Letter ij[] = {{"I", 0, false}, {"J", 0, false}};
      if (!ReadMotionOperands(t, ij, 2, false, m) || !m.Presence[0] || !m.Presence[1]) return Fail;
      return PutMotion(b, opcode, m, t);
    }
    case Family::RadiusOperands: {
      static const Letter r[] = {{"R", 0, false}};
      if (!ReadMotionOperands(t, r, 1, false, m) || !m.Presence[0]) return Fail;
      return PutMotion(b, opcode, m, t);
    }
    default:
      return Fail;
  }
}

// Takes one time value and an optional M code. A constant may be 16 or 32 bits wide, which lets
// the constant that DwellText writes for a G-code line pass; registers and hex values must be
// 16-bit.
int Dwell(uint16_t opcode, const Tokens& t, WordBuffer& b) {
  if (t.Count < 1) return Fail;
  OperandRules r;
  r.Index = true;
  r.BareIs32 = true;
  Operand op;
  if (!Read(t, 0, r, op)) return Fail;
  const bool allowed = (op.Kind == OperandKind::Constant) || (op.Kind == OperandKind::Register && !op.Wide) ||
                       (op.Kind == OperandKind::Hex && !op.Wide);
  if (!allowed) return Fail;
  b.Put(opcode);
  PutOperand(b, op);
  // Token 0 was the time, so the M code can only be token 1.
  return TrailingMCode(t, 1, b);
}

// ---- bit instructions -------------------------------------------------------------

int Contact(uint16_t opcode, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  // SET and RST share this encoder with the contacts but accept more: besides bits they take
  // 16-bit registers and the index registers V and Z. T and C bits can be reset but not set. The
  // contacts take bits alone.
  Operand op;
  if (t.Count != 1 || !Read(t, 0, OperandRules{}, op)) return Fail;
  const bool set = Is(mnemonic, "SET"), reset = Is(mnemonic, "RST");
  bool allowed;
  if (set || reset) {
    allowed = IsBitOf(op, reset ? "YMSTC" : "YMS") || (op.Kind == OperandKind::Register && !op.Wide) ||
              op.Kind == OperandKind::IndexV || op.Kind == OperandKind::IndexZ;
  } else {
    allowed = IsPlainBit(op);
  }
  if (!allowed) return Fail;
  b.Put(opcode);
  PutOperand(b, op);
  return Ok;
}

int Zrst(uint16_t opcode, const Tokens& t, WordBuffer& b) {
  Operand a, z;
  if (t.Count != 2 || !Read(t, 0, OperandRules{}, a) || !Read(t, 1, OperandRules{}, z)) return Fail;
  auto allowed = [](const Operand& op) {
    return IsBitOf(op, "YMSTC") || (op.Kind == OperandKind::Register && !op.Wide);
  };
  // Both ends must be of the same device, since the pair describes one range: "M0 M10" passes and
  // "Y0 M10" fails.
  if (!allowed(a) || !allowed(z) || a.Device != z.Device) return Fail;
  b.Put(opcode);
  PutOperand(b, a);
  PutOperand(b, z);
  return Ok;
}

// CNT and DCNT share opcode 104, and EncodeFamily does not pass the width on to this function, so
// it is taken from the mnemonic. T and C are read as word devices here, not as the contact bits
// that Contact expects.
int TimerCounter(uint16_t opcode, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  const bool dcnt = Is(mnemonic, "DCNT");
  OperandRules r;
  r.WordDevices = true;
  r.Is32 = dcnt;
  Operand device, value;
  if (t.Count != 2 || !Read(t, 0, r, device) || !Read(t, 1, r, value)) return Fail;
  if (Is(mnemonic, "TMR")) {
    if (device.Kind != OperandKind::TimerWord || device.Wide) return Fail;
  } else if (dcnt) {
    // The 32-bit form takes counters from 200 up, so C199 fails. CNT below refuses wide counters
    // instead.
    if (device.Kind != OperandKind::CounterWord || device.Number < 200) return Fail;
  } else if (device.Kind != OperandKind::CounterWord || device.Wide) {
    return Fail;
  }
  const bool valueAllowed = value.Kind == OperandKind::Constant || (value.Kind == OperandKind::Register);
  // The width of the value must match the instruction exactly: CNT refuses a 32-bit value and DCNT
  // a 16-bit one. Hex constants are refused for both.
  if (!valueAllowed || value.Wide != dcnt) return Fail;
  b.Put(opcode);
  PutOperand(b, device);
  PutOperand(b, value);
  return Ok;
}

// Shared by PLS and PLF, which drive Y or M, and OUT, which also drives S. The caller passes the
// permitted devices.
int OneBit(uint16_t opcode, const Tokens& t, const char* devices, WordBuffer& b) {
  Operand op;
  if (t.Count != 1 || !Read(t, 0, OperandRules{}, op) || !IsBitOf(op, devices)) return Fail;
  b.Put(opcode);
  PutOperand(b, op);
  return Ok;
}

int Jump(uint16_t opcode, const Tokens& t, WordBuffer& b) {
  Operand op;
  if (t.Count != 1 || !Read(t, 0, OperandRules{}, op) || op.Kind != OperandKind::Label) return Fail;
  b.Put(opcode);
  PutOperand(b, op);
  return Ok;
}

// ---- word instructions ----------------------------------------------------------

OperandRules WordRules(bool is32) {
  // Operand rules of the word instructions. is32 is chosen per operand and not per instruction,
  // because RMOV mixes the two widths.
  OperandRules r;
  r.Is32 = is32;
  r.WordDevices = true;
  r.Index = true;
  r.IndexOnWords = true;
  return r;
}

// A value a word instruction reads: no label; the 16-bit form's limits.
bool Source(const Operand& op, bool is32) { return op.Kind != OperandKind::Label && !Refused16(op, is32); }

// The last operand is the destination. All operands are read and checked first, then the rules of
// single mnemonics narrow the result, and words are written only when nothing failed.
int MoveFamily(uint16_t opcode, bool is32, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  Operand ops[3];
  if (Is(mnemonic, "RPT")) {
    if (t.Count != 1 || !Read(t, 0, WordRules(false), ops[0])) return Fail;
    const Operand& s = ops[0];
    const bool allowed = IsConstant(s) || s.Kind == OperandKind::Register || s.Kind == OperandKind::IndexV ||
                         s.Kind == OperandKind::TimerWord || s.Kind == OperandKind::CounterWord;
    if (!allowed || Refused16(s, false)) return Fail;
    b.Put(opcode);
    PutOperand(b, s);
    return Ok;
  }
  // Any mnemonic not named here counts as two sources and a destination. A new two-operand row of
  // this family must be added to this list, or its statements fail on the operand count.
  const bool three = !(Is(mnemonic, "MOV") || Is(mnemonic, "MMOV") || Is(mnemonic, "RMOV") || Is(mnemonic, "BCD") ||
                       Is(mnemonic, "BIN"));
  const int n = three ? 3 : 2;
  if (t.Count != n) return Fail;
  const bool rmov = Is(mnemonic, "RMOV"), mmov = Is(mnemonic, "MMOV");
  for (int k = 0; k < n; ++k) {
    // RMOV reads a 32-bit source into a 16-bit destination.
    const bool wide = is32 || (rmov && k == 0);
    if (!Read(t, k, WordRules(wide), ops[k]) || IsPlainBit(ops[k])) return Fail;
    // MMOV writes a register pair: Z is its one 32-bit destination.
    const bool pairDestination = mmov && k == 1 && ops[k].Kind == OperandKind::IndexZ;
    if (!pairDestination && !Source(ops[k], wide)) return Fail;
  }
  const Operand& d = ops[n - 1];
  if (!Writable(d)) return Fail;
  // BCD and BIN convert the content of a device, so a constant source is refused although MOV
  // takes one.
  if ((Is(mnemonic, "BCD") || Is(mnemonic, "BIN")) && IsConstant(ops[0])) return Fail;
  if (mmov) {
    // A 16-bit value into a register pair.
    if (d.Kind == OperandKind::IndexV || !RegisterRoom(d, 2)) return Fail;
    if (d.Kind != OperandKind::Register && d.Kind != OperandKind::IndexZ) return Fail;
  }
  if (rmov && !(ops[0].Kind == OperandKind::Constant || ops[0].Kind == OperandKind::Hex ||
                ops[0].Kind == OperandKind::Register))
    return Fail;
  if (Is(mnemonic, "MUL") || Is(mnemonic, "DIV")) {
    if (d.Kind == OperandKind::IndexV || d.Kind == OperandKind::IndexZ || d.Kind == OperandKind::Group) return Fail;
    // The product is twice as wide as its factors. The 16-bit form needs two registers, making
    // D9998 the last destination, and the 32-bit form needs four, making it D9996.
    if (Is(mnemonic, "MUL") && !RegisterRoom(d, is32 ? 4 : 2)) return Fail;
  }
  b.Put(opcode);
  for (int k = 0; k < n; ++k) PutOperand(b, ops[k]);
  return Ok;
}

int Compare(uint16_t opcode, bool is32, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  const bool cmp = Is(mnemonic, "CMP"), zcp = Is(mnemonic, "ZCP");
  const int sources = zcp ? 3 : 2;
  // CMP and ZCP write their outcome to three consecutive bits and so have one operand more than
  // they compare: three for CMP, four for ZCP. The contact forms such as LD> have just the two
  // sources.
  const int n = sources + (cmp || zcp ? 1 : 0);
  if (t.Count != n) return Fail;
  Operand ops[4];
  for (int k = 0; k < sources; ++k)
    if (!Read(t, k, WordRules(is32), ops[k]) || !Source(ops[k], is32) || IsPlainBit(ops[k])) return Fail;
  // The result is read with the default rules, not WordRules, because it has to be a plain bit.
  if (n > sources && (!Read(t, sources, OperandRules{}, ops[sources]) || !BitResult(ops[sources], 3))) return Fail;
  b.Put(opcode);
  for (int k = 0; k < n; ++k) PutOperand(b, ops[k]);
  return Ok;
}

int IncDecNeg(uint16_t opcode, bool is32, const Tokens& t, WordBuffer& b) {
  Operand op;
  if (t.Count != 1 || !Read(t, 0, WordRules(is32), op) || Refused16(op, is32)) return Fail;
  // The operand is both read and written back, so constants, labels, plain bits and groups of
  // inputs are not on the list.
  const bool allowed = op.Kind == OperandKind::Register || op.Kind == OperandKind::TimerWord ||
                       op.Kind == OperandKind::CounterWord || op.Kind == OperandKind::IndexV ||
                       op.Kind == OperandKind::IndexZ || (op.Kind == OperandKind::Group && op.Device != 'X');
  if (!allowed) return Fail;
  b.Put(opcode);
  PutOperand(b, op);
  return Ok;
}

// Operands are the module, the first register in it, the data and the count. The numeric limits
// apply to constants only, because the content of a register is not known while assembling.
int ToFrom(uint16_t opcode, bool is32, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  if (t.Count != 4) return Fail;
  Operand ops[4];
  for (int k = 0; k < 4; ++k) {
    Operand& op = ops[k];
    if (!Read(t, k, WordRules(is32), op) || Refused16(op, is32)) return Fail;
    if (op.Kind == OperandKind::Group || IsPlainBit(op) || op.Kind == OperandKind::Label) return Fail;
    // Only the data operand may be negative; module, register and count are numbers to address or
    // count with.
    if (op.Negative && k != 2) return Fail;
  }
  const Operand &module = ops[0], &reg = ops[1], &count = ops[3];
  if (IsConstant(module) && module.Number > 255) return Fail;
  if (IsConstant(reg) && reg.Number >= 500) return Fail;
  if (IsConstant(count)) {
    if (count.Number == 0) return Fail;
    if (IsConstant(reg)) {
      // The transfer must end within the 500 module registers, and a 32-bit item takes two of
      // them. From register 498 the 16-bit form has room for 2 items and the 32-bit form for 250 -
      // 249 = 1.
      const uint32_t room = is32 ? 250 - reg.Number / 2 : 500 - reg.Number;
      if (count.Number > room) return Fail;
    }
  }
  // FROM stores into the data operand, so it must be writable; TO reads it and may be given a
  // constant.
  if (Is(mnemonic, "FROM") && !Writable(ops[2])) return Fail;
  b.Put(opcode);
  for (const Operand& op : ops) PutOperand(b, op);
  return Ok;
}

// ---- floating point ---------------------------------------------------------------

// A float value: a register pair (D read as DD) or a literal.
bool FloatValue(const char* s, int n, bool literalAllowed, Operand& op, bool& literal) {
  // literal tells the caller that the value is known now, which is what allows the sign check for
  // DESQR.
  literal = false;
  if (s[0] == 'D') {
    OperandRules r;
    r.Is32 = true;
    r.Index = true;
    return ParseOperand(s, n, r, op) && op.Kind == OperandKind::Register;
  }
  uint32_t bits = 0;
  if (!literalAllowed || !ParseFloatLiteral(s, n, bits)) return false;
  literal = true;
  // A literal does not go through ParseOperand, so the fields PutOperand works from are filled by
  // hand. The high word comes first: -2.0 has the pattern 0xC0000000 and gives 0xC000, then
  // 0x0000, with Negative set from the top bit.
  op = Operand{};
  op.Kind = OperandKind::Hex;
  op.Wide = true;
  op.Negative = (bits >> 31) != 0;
  op.Type = 0x8006;
  op.Value[0] = uint16_t(bits >> 16);
  op.Value[1] = uint16_t(bits);
  op.ValueWords = 2;
  return true;
}

int FloatInstruction(uint16_t opcode, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  const bool decmp = Is(mnemonic, "DECMP"), dezcp = Is(mnemonic, "DEZCP");
  const bool three = Is(mnemonic, "DEADD") || Is(mnemonic, "DESUB") || Is(mnemonic, "DEMUL") || Is(mnemonic, "DEDIV") ||
                     Is(mnemonic, "DLOG") || Is(mnemonic, "DPOW");
  // Number of values read before the result: three for DEZCP, two for DECMP and the two-argument
  // functions, one for the rest. A new two-argument mnemonic must be added to the list above, or
  // it is taken for a one-argument one.
  const int values = dezcp ? 3 : (decmp || three ? 2 : 1);
  const bool compare = decmp || dezcp;
  const int n = values + 1;
  if (t.Count != n) return Fail;
  Operand ops[4];
  for (int k = 0; k < values; ++k) {
    bool literal = false;
    if (!FloatValue(t.Text[k], t.Length[k], true, ops[k], literal)) return Fail;
    // The sign can be checked for a literal only; what a register pair holds is not known here.
    if (literal && Is(mnemonic, "DESQR") && ops[k].Negative) return Fail;
  }
  if (compare) {
    if (!Read(t, values, OperandRules{}, ops[values]) || !BitResult(ops[values], 3)) return Fail;
  } else {
    // The destination must be a register pair, so literals are switched off for it.
    bool literal = false;
    if (!FloatValue(t.Text[values], t.Length[values], false, ops[values], literal)) return Fail;
    // The destination of DEMUL has to leave room for four registers, which makes D9996 the
    // highest.
    if (Is(mnemonic, "DEMUL") && !RegisterRoom(ops[values], 4)) return Fail;
  }
  b.Put(opcode);
  for (int k = 0; k < n; ++k) PutOperand(b, ops[k]);
  return Ok;
}

// Two groups with different operands share this encoder: MODRD and MODWR take three 16-bit
// operands, DINT and DFLT a 32-bit source and destination.
int ModbusFloat(uint16_t opcode, const char* mnemonic, const Tokens& t, WordBuffer& b) {
  const bool modrd = Is(mnemonic, "MODRD"), modwr = Is(mnemonic, "MODWR");
  if (modrd || modwr) {
    if (t.Count != 3) return Fail;
    Operand ops[3];
    OperandRules r;
    r.Index = true;
    for (int k = 0; k < 3; ++k) {
      Operand& op = ops[k];
      if (!Read(t, k, r, op)) return Fail;
      const bool allowed = (IsConstant(op) || op.Kind == OperandKind::Register) && !op.Wide;
      if (!allowed) return Fail;
      // The first operand may not be negative, nor may the third of MODRD. The second is free, and
      // the third of MODWR must be a register anyway.
      const bool limited = k == 0 || (k == 2 && modrd);
      if (limited && op.Negative) return Fail;
    }
    // These upper limits hold for constants; a register passes whatever it may contain when the
    // program runs.
    if (IsConstant(ops[0]) && ops[0].Number > 254) return Fail;
    if (modrd && IsConstant(ops[2]) && ops[2].Number > 6) return Fail;
    if (modwr && ops[2].Kind != OperandKind::Register) return Fail;
    b.Put(opcode);
    for (const Operand& op : ops) PutOperand(b, op);
    return Ok;
  }
  // DFLT, DINT: 32-bit operands.
  if (t.Count != 2) return Fail;
  Operand s, d;
  // The width is fixed at 32 bits here because the D of DINT and DFLT is part of the row name, so
  // no D form is ever reported for them.
  if (!Read(t, 0, WordRules(true), s) || !Read(t, 1, WordRules(true), d)) return Fail;
  const auto value = [](const Operand& op) { return IsConstant(op) || op.Kind == OperandKind::Register; };
  if (!value(s) || !value(d) || IsConstant(d)) return Fail;
  // DINT takes its source from registers only, while DFLT also accepts a constant.
  if (Is(mnemonic, "DINT") && IsConstant(s)) return Fail;
  b.Put(opcode);
  PutOperand(b, s);
  PutOperand(b, d);
  return Ok;
}

}  // namespace

// k is the index of the first token behind the operands. No token there is fine, and a single M
// code is encoded; a second extra token or any other letter fails, so nothing written behind the
// operands is silently dropped.
int TrailingMCode(const Tokens& t, int k, WordBuffer& b) {
  if (k == t.Count) return Ok;
  if (k + 1 != t.Count || t.Text[k][0] != 'M') return Fail;
  return AssembleMCode(b, t.Text[k], t.Length[k]);
}

// Reads the text behind the letter of a motion word. A number without a prefix is read as 32-bit,
// and the result must be a constant or a register, never a bit or a label. A feed must not be
// negative.
bool MotionValue(const char* s, int n, bool feed, Operand& op) {
  OperandRules r;
  r.Index = true;
  r.BareIs32 = true;
  if (!ParseOperand(s, n, r, op)) return false;
  if (op.Kind != OperandKind::Constant && op.Kind != OperandKind::Hex && op.Kind != OperandKind::Register) return false;
  return !(feed && op.Negative);
}

// Splits the operands once and hands them to the encoder of the family. is32 goes only to the
// families that have D forms in the table; the others take their width from the mnemonic or the
// operands. A statement that cannot be split fails before any word is put.
int EncodeFamily(Family family, uint16_t opcode, bool is32, const char* mnemonic, const char* operands, WordBuffer& b) {
  Tokens t;
  if (!SplitOperands(operands, t)) return Fail;
  switch (family) {
    case Family::SimpleMotion:
      b.Put(opcode);
      return TrailingMCode(t, 0, b);
    case Family::NoOperands:
      if (t.Count != 0) return Fail;
      b.Put(opcode);
      return Ok;
    case Family::DriveOperands:
    case Family::LinearOperands:
    case Family::ArcOperands:
    case Family::SintrOperands:
    case Family::DintrOperands:
    case Family::AxisValueOperands:
    case Family::CenterOperands:
    case Family::RadiusOperands:
      return Motion(family, opcode, mnemonic, t, b);
    case Family::AxisPattern:
      // The axis-pattern encoder gets the operand text itself rather than the tokens, but the text
      // must still have passed SplitOperands above.
      return EncodeAxisPattern(opcode, operands, b);
    case Family::Dwell:
      return Dwell(opcode, t, b);
    case Family::Contact:
      return Contact(opcode, mnemonic, t, b);
    case Family::Zrst:
      return Zrst(opcode, t, b);
    case Family::TimerCounter:
      return TimerCounter(opcode, mnemonic, t, b);
    case Family::Pulse:
      return OneBit(opcode, t, "YM", b);
    case Family::Out:
      return OneBit(opcode, t, "YMS", b);
    case Family::Jump:
      return Jump(opcode, t, b);
    case Family::MoveFamily:
      return MoveFamily(opcode, is32, mnemonic, t, b);
    case Family::Compare:
      return Compare(opcode, is32, mnemonic, t, b);
    case Family::IncDecNeg:
      return IncDecNeg(opcode, is32, t, b);
    case Family::ToFrom:
      return ToFrom(opcode, is32, mnemonic, t, b);
    case Family::FloatInstruction:
      return FloatInstruction(opcode, mnemonic, t, b);
    case Family::ModbusFloat:
      return ModbusFloat(opcode, mnemonic, t, b);
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators can point out
  // a family added without a case; at run time such a family ends here.
  return Fail;
}

}  // namespace fw::ilasm
