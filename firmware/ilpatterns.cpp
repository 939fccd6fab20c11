// The three-axis model's motion statements with an axis-pattern word: the
// letter scan of the operand text, the order and repeat rules of each
// instruction, the lookup in the axis-pattern tables, the operand text of the
// G-code forms rebuilt in the table's column order, and the operand groups.
#include <cstring>
#include <initializer_list>

#include "iloperands.h"
#include "k7baxispatterns.h"

namespace fw::ilasm {

namespace {

constexpr int Ok = 0;
constexpr int Fail = 1;

using k7b::TK7BPatternTable;

// Operand letters of the scan. FX, FY and FZ are F followed by an axis letter.
enum Letter { LX, LFX, LY, LFY, LZ, LFZ, LI, LJ, LK, LR, LF, LetterCount };

struct LetterScan {
  int Count[LetterCount] = {};
  int Position[LetterCount] = {};  // of the last occurrence
  bool Present(int l) const { return Count[l] == 1; }
  // Both present and a stands behind b.
  bool After(int a, int b) const { return Present(a) && Present(b) && Position[a] > Position[b]; }
};

// A letter counts where a token starts: at the start of the text or behind a
// blank. A leading I, J, K or F is an operand like any other, never a token
// the instruction leaves out.
LetterScan ScanLetters(const char* text) {
  LetterScan s;
  for (int i = 0; text[i] && text[i] != ';'; ++i) {
    if (i > 0 && text[i - 1] != ' ') continue;
    const char c = text[i];
    int l = -1;
    switch (c) {
      case 'X':
        l = LX;
        break;
      case 'Y':
        l = LY;
        break;
      case 'Z':
        l = LZ;
        break;
      case 'I':
        l = LI;
        break;
      case 'J':
        l = LJ;
        break;
      case 'K':
        l = LK;
        break;
      case 'R':
        l = LR;
        break;
      case 'F': {
        const char n = text[i + 1];
        l = n == 'X' ? LFX : n == 'Y' ? LFY : n == 'Z' ? LFZ : LF;
        break;
      }
      default:
        break;
    }
    if (l >= 0) {
      ++s.Count[l];
      s.Position[l] = i;
    }
  }
  return s;
}

// One instruction: its pattern table, the letter of each table column (-1
// unused) with its address text, and which columns are speeds.
struct PatternForm {
  TK7BPatternTable Table;
  int Columns[8];
  const char* Prefixes[8];
  uint8_t SpeedColumns;  // bit c: column c is a speed
  bool GCode;            // G00-G03: operands in any order, rebuilt in column order
};

constexpr PatternForm DrvForm{
    TK7BPatternTable::Drv, {LX, LFX, LY, LFY, LZ, LFZ, -1, -1}, {"X", "FX", "Y", "FY", "Z", "FZ"}, 0x2A, false};
constexpr PatternForm G00Form{TK7BPatternTable::G00, {LX, LY, LZ, -1, -1, -1, -1, -1}, {"X", "Y", "Z"}, 0, true};
constexpr PatternForm LineForm{
    TK7BPatternTable::Lin, {LX, LY, LZ, -1, LF, -1, -1, -1}, {"X", "Y", "Z", nullptr, "F"}, 0x10, false};
constexpr PatternForm ArcForm{
    TK7BPatternTable::Arc, {LX, LY, LZ, LI, LJ, LK, LR, LF}, {"X", "Y", "Z", "I", "J", "K", "R", "F"}, 0x80, false};
constexpr PatternForm SettForm{TK7BPatternTable::Sett, {LX, LY, LZ, -1, -1, -1, -1, -1}, {"X", "Y", "Z"}, 0, false};

// The pattern bit of each table column.
constexpr uint16_t DrvBits[8] = {k7b::DrvBitX, k7b::DrvBitFX, k7b::DrvBitY, k7b::DrvBitFY, k7b::DrvBitZ, k7b::DrvBitFZ};
constexpr uint16_t G00Bits[8] = {k7b::G00BitX, k7b::G00BitY, k7b::G00BitZ};
constexpr uint16_t LineBits[8] = {k7b::LinBitX, k7b::LinBitY, k7b::LinBitZ, 0, k7b::LinBitF};
constexpr uint16_t ArcBits[8] = {k7b::ArcBitX, k7b::ArcBitY, k7b::ArcBitZ, k7b::ArcBitI,
                                 k7b::ArcBitJ, k7b::ArcBitK, k7b::ArcBitR, k7b::ArcBitF};
constexpr uint16_t SettBits[8] = {k7b::SettBitX, k7b::SettBitY, k7b::SettBitZ};

// The order rules of the instructions that take their operands as written.
bool OrderBroken(uint16_t opcode, const LetterScan& s) {
  const bool anyAxis = s.Present(LX) || s.Present(LY) || s.Present(LZ);
  const bool axesOutOfOrder = s.After(LX, LY) || s.After(LX, LZ) || s.After(LY, LZ);
  switch (opcode) {
    case 0x0005:
      return !anyAxis || axesOutOfOrder || s.After(LX, LFX) || s.After(LY, LFY) || s.After(LZ, LFZ) ||
             s.After(LFX, LY) || s.After(LFX, LZ) || s.After(LFY, LZ);
    case 0x0007:
      return axesOutOfOrder || s.After(LX, LF) || s.After(LY, LF) || s.After(LZ, LF);
    case 0x0008:
    case 0x000A: {
      if (axesOutOfOrder) return true;
      const int axes[] = {LX, LY, LZ};
      if (s.Present(LR)) {
        for (int a : axes)
          if (s.After(a, LR)) return true;
        return s.After(LR, LF);
      }
      if (s.After(LI, LJ) || s.After(LI, LK) || s.After(LJ, LK)) return true;
      for (int c : {LI, LJ, LK}) {
        for (int a : axes)
          if (s.After(a, c)) return true;
        if (s.After(c, LF)) return true;
      }
      return false;
    }
    case 0x001C:
      return !anyAxis || axesOutOfOrder;
    default:
      return false;  // the G-code forms take any order
  }
}

const PatternForm* FormOf(uint16_t opcode, const uint16_t*& bits) {
  switch (opcode) {
    case 0x0005:
      bits = DrvBits;
      return &DrvForm;
    case 0x00FF:
      bits = G00Bits;
      return &G00Form;
    case 0x0007:
      bits = LineBits;
      return &LineForm;
    case 0x01FF:
      bits = LineBits;
      return &LineForm;
    case 0x0008:
    case 0x000A:
    case 0x02FF:
    case 0x03FF:
      bits = ArcBits;
      return &ArcForm;
    case 0x001C:
      bits = SettBits;
      return &SettForm;
    default:
      return nullptr;
  }
}

bool IsGCodeWord(uint16_t opcode) { return (opcode & 0xFF) == 0xFF; }

// Appends the token that starts at text[pos] (up to a blank or ';') and a
// blank; false when it does not fit.
bool CopyOperandToken(char* out, int& length, int capacity, const char* text, int pos) {
  int n = 0;
  while (text[pos + n] && text[pos + n] != ' ' && text[pos + n] != ';') ++n;
  if (length + n + 2 > capacity) return false;
  std::memcpy(out + length, text + pos, size_t(n));
  length += n;
  out[length++] = ' ';
  return true;
}

}  // namespace

int EncodeAxisPattern(uint16_t opcode, const char* operands, WordBuffer& b) {
  const uint16_t* bits = nullptr;
  const PatternForm* form = FormOf(opcode, bits);
  if (!form) return Fail;
  const LetterScan s = ScanLetters(operands);
  for (int l = 0; l < LetterCount; ++l)
    if (s.Count[l] > 1) return Fail;  // a letter given twice
  if (OrderBroken(opcode, s)) return Fail;

  // With R the centre letters set no bit.
  const bool radius = s.Present(LR);
  uint16_t pattern = 0;
  for (int c = 0; c < 8; ++c) {
    const int l = form->Columns[c];
    if (l < 0 || !s.Present(l)) continue;
    if (radius && (l == LI || l == LJ || l == LK)) continue;
    pattern = uint16_t(pattern | bits[c]);
  }
  const int row = k7b::FindPattern(form->Table, pattern);
  if (row < 0) return Fail;
  const k7b::TK7BAxisPattern& record = k7b::PatternTable(form->Table).rows[row];
  for (int c = 0; c < 8; ++c)
    if (record.present[c] && (form->Columns[c] < 0 || !form->Prefixes[c])) return Fail;  // a column of no letter

  // G00-G03: the tokens of the record's letters in its column order. Every
  // token must be one of them or the closing M code: a token the motion word
  // cannot hold (an F on G00, a centre letter on G01 or beside R) fails the
  // statement rather than vanish from it.
  char rebuilt[160];
  if (IsGCodeWord(opcode)) {
    int length = 0;
    for (int c = 0; c < 8; ++c)
      if (record.present[c] &&
          !CopyOperandToken(rebuilt, length, int(sizeof rebuilt), operands, s.Position[form->Columns[c]]))
        return Fail;
    Tokens all;
    if (!SplitOperands(operands, all)) return Fail;
    const char* m = nullptr;
    for (int k = 0; k < all.Count; ++k)
      if (all.Text[k][0] == 'M') m = all.Text[k];
    if (all.Count != record.count + (m ? 1 : 0)) return Fail;
    // Behind the last operand the statement's M code, when it has one.
    if (m && !CopyOperandToken(rebuilt, length, int(sizeof rebuilt), operands, int(m - operands))) return Fail;
    if (length == 0) return Fail;
    rebuilt[length - 1] = ';';
    rebuilt[length] = 0;
    operands = rebuilt;
  }

  Tokens t;
  if (!SplitOperands(operands, t) || t.Count < record.count) return Fail;
  b.Put(opcode);
  b.Put(pattern);
  int k = 0;
  for (int c = 0; c < 8; ++c) {
    if (!record.present[c]) continue;
    const char* prefix = form->Prefixes[c];
    const int n = int(std::strlen(prefix));
    if (t.Length[k] <= n || std::strncmp(t.Text[k], prefix, size_t(n)) != 0) return Fail;
    Operand op;
    if (!MotionValue(t.Text[k] + n, t.Length[k] - n, (form->SpeedColumns >> c) & 1, op)) return Fail;
    PutOperand(b, op);
    ++k;
  }
  return TrailingMCode(t, k, b);
}

}  // namespace fw::ilasm
