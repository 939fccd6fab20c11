#pragma once
// Inside the IL assembler: the word buffer of the statement being assembled,
// the operand grammar and its encodings, and the instruction families.
#include <cstdint>

namespace fw::ilasm {

// The words of one statement: the opcode word first, then the operand words.
// Room for the longest statement of either model; Put never writes past it.
struct WordBuffer {
  static constexpr int Capacity = 32;
  uint16_t Words[Capacity];
  int Count = 0;
  bool Overflow = false;
  void Put(uint16_t w) {
    if (Count < Capacity)
      Words[Count++] = w;
    else
      Overflow = true;
  }
};

// What an operand text is.
enum class OperandKind : uint8_t {
  Constant,     // K n, KK n or a bare number
  Hex,          // H h, HH h
  Register,     // D n, DD n
  IndexV,       // V n
  IndexZ,       // Z n
  Bit,          // X, Y, M, S; T and C as contacts
  TimerWord,    // T n as a word
  CounterWord,  // C n as a word
  Group,        // K g X n, K g Y n, K g M n, K g S n
  Label,        // P n
};

struct Operand {
  OperandKind Kind = OperandKind::Constant;
  char Device = 0;    // the device letter: K H D V Z X Y M S T C P
  bool Wide = false;  // 32-bit form (type word bit 15)
  bool Negative = false;
  bool Indexed = false;
  int Groups = 0;       // digits of a bit group (4 bits each)
  uint32_t Number = 0;  // device number or bit index; the constant's value (negated when Negative)
  uint16_t Type = 0;    // the type word, index bits included
  uint16_t Value[2] = {0, 0};
  int ValueWords = 1;
};

// How a family reads its operands.
struct OperandRules {
  bool Is32 = false;          // letters doubled: K->KK, H->HH, D->DD, T->TT, C->CC, bare->KK;
                              // V and letters written doubled refused
  bool WordDevices = false;   // T and C are timer and counter values, not contacts
  bool Index = false;         // an index suffix may follow (D n V m, any operand @V m)
  bool IndexOnWords = false;  // also directly behind T, C and bit groups
  bool BareIs32 = false;      // a bare number is a 32-bit constant (motion values, dwell)
};

// Reads one operand text of n characters (no blank, no ';'). false when its
// grammar, its device range or its constant range is broken.
bool ParseOperand(const char* s, int n, const OperandRules& rules, Operand& op);
// Appends the operand's type word and value words.
void PutOperand(WordBuffer& b, const Operand& op);

// Reads the digits s[start, end) in radix 10, 16 or 8. false for an empty
// field, a foreign character, more than 8 hex digits or a value past 32 bits.
bool ParseNumberField(int radix, const char* s, int start, int end, uint32_t& value);

// The operand tokens of a statement's operand text (after the mnemonic and
// its blank, up to ';'). Tokens are separated by one blank.
struct Tokens {
  static constexpr int Capacity = 12;
  const char* Text[Capacity];
  int Length[Capacity];
  int Count = 0;
  bool Overflow = false;
};
// false when the text does not end in ';' or holds more tokens than fit.
bool SplitOperands(const char* text, Tokens& t);

// An M-code operand token "M n": words 97, 7, n. 0 ok, 1 bad text, 3 for M2
// and M102 (they end programs and never close a motion instruction).
int AssembleMCode(WordBuffer& b, const char* s, int n);

// The trailing M-code token of a motion statement, token k when there is one:
// 0 when there is none or it assembled, nonzero otherwise.
int TrailingMCode(const Tokens& t, int k, WordBuffer& b);
// A motion value behind its address letters: a bare number is a 32-bit
// constant; K, KK, H, HH, D, DD with an optional index suffix. A feed (speed)
// value must not be negative.
bool MotionValue(const char* s, int n, bool feed, Operand& op);

// ---- families -------------------------------------------------------------------
enum class Family : uint8_t {
  SimpleMotion,
  NoOperands,
  AxisPattern,  // the three-axis model's DRV, G00, LIN, G01, CW, CCW, G02, G03, SETT
  DriveOperands,
  LinearOperands,
  ArcOperands,
  Dwell,
  SintrOperands,
  DintrOperands,
  AxisValueOperands,
  CenterOperands,
  RadiusOperands,
  Contact,
  Zrst,
  TimerCounter,
  Pulse,
  Jump,
  MoveFamily,
  Compare,
  IncDecNeg,
  ToFrom,
  Out,
  FloatInstruction,
  ModbusFloat,
};

// Encodes a statement of a family into b: opcode word first. base is the
// row's opcode (the P form already added), is32 the D form, mnemonic the
// base name (families whose rules differ per instruction look at it),
// operands the text after the mnemonic and its blank, ending in ';'.
// Returns 0, or 1 when a rule is broken.
int EncodeFamily(Family family, uint16_t opcode, bool is32, const char* mnemonic, const char* operands, WordBuffer& b);

// The motion instructions with an axis-pattern word (three-axis model):
// the instruction word, the pattern word of the operand letters (checked for
// order and repeats and looked up in its axis-pattern table), then the
// operands in the table's column order (G00-G03 take them in any order) and an
// optional M code. Returns 0, or 1 when a rule is broken.
int EncodeAxisPattern(uint16_t opcode, const char* operands, WordBuffer& b);

// A float literal: digits with one point, bare (a bare number without a
// point counts as one with it) or behind F (which needs the point).
bool ParseFloatLiteral(const char* s, int n, uint32_t& bits);

}  // namespace fw::ilasm
