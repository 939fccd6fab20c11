#pragma once
// How long the three-axis model's motion instructions are. DRV, LIN, CW,
// CCW, SETT and the G-code words G00-G03 carry an axis-pattern word behind
// the instruction word; the pattern's record in the axis-pattern tables
// gives the number of operands. G-code words are 0x00FF + 256 x G. The
// program check and the interpreter measure with the same routine, so both
// land on the same next instruction.
#include <cstdint>

#include "k7baxispatterns.h"

namespace fw::k7b {

// Table kinds of PatternOperandCount.
inline constexpr int KindG00 = 0;
inline constexpr int KindLine = 1;  // LIN, G01
inline constexpr int KindArc = 2;   // CW, CCW, G02 (3: G03)
inline constexpr int KindDrv = 254;
inline constexpr int KindSett = 28;

// Operand count of the record whose key equals key, 0 when none has it.
inline int PatternOperandCount(int kind, uint16_t key) {
  ::k7b::TK7BPatternTable table;
  switch (kind) {
    case KindG00:
      table = ::k7b::TK7BPatternTable::G00;
      break;
    case KindLine:
      table = ::k7b::TK7BPatternTable::Lin;
      break;
    case KindArc:
    case KindArc + 1:
      table = ::k7b::TK7BPatternTable::Arc;
      break;
    case KindDrv:
      table = ::k7b::TK7BPatternTable::Drv;
      break;
    case KindSett:
      table = ::k7b::TK7BPatternTable::Sett;
      break;
    default:
      return 0;
  }
  return ::k7b::PatternOperandCount(table, key);
}

enum class MotionWordKind : uint8_t {
  NotMotion,  // measured as in the two-axis model
  Motion,     // a motion instruction: class 65, Operands groups follow
  NoClass,    // the two-axis model's own motion words: no class, nothing skipped
};

struct MotionWordMeasure {
  MotionWordKind Kind = MotionWordKind::NotMotion;
  bool PatternWord = false;  // an axis-pattern word follows the instruction word
  int Operands = 0;          // operand groups behind it (and its pattern word)
};

// Measures instruction word w; next is the word behind it (the pattern word
// when there is one). A pattern word without a record measures 0 operands.
inline MotionWordMeasure MeasureMotionWord(uint16_t w, uint16_t next) {
  MotionWordMeasure m;
  const int op = w & 0xFF;
  if ((op >= 116 && op <= 126) || (op >= 155 && op <= 157)) {
    m.Kind = MotionWordKind::NoClass;
    return m;
  }
  if (op != 0xFF && op > 28) return m;
  m.Kind = MotionWordKind::Motion;
  if (op == 0xFF) {
    const int g = w >> 8;
    if (g <= 3) {
      m.PatternWord = true;
      m.Operands = PatternOperandCount(g, next);
    } else if (g == 4) {
      m.Operands = 1;
    }
    return m;
  }
  switch (op) {
    case 5:
      m.PatternWord = true;
      m.Operands = PatternOperandCount(KindDrv, next);
      break;
    case 7:
      m.PatternWord = true;
      m.Operands = PatternOperandCount(KindLine, next);
      break;
    case 8:
    case 9:
    case 10:
    case 11:
      m.PatternWord = true;
      m.Operands = PatternOperandCount(KindArc, next);
      break;
    case 28:
      m.PatternWord = true;
      m.Operands = PatternOperandCount(KindSett, next);
      break;
    case 17:
      switch (w >> 12) {
        case 0x4:
        case 0x8:
          m.Operands = 1;
          break;
        case 0x6:
        case 0xA:
        case 0xC:
          m.Operands = 2;
          break;
        case 0xE:
          m.Operands = 3;
          break;
        default:
          m.Operands = 0;
          break;
      }
      break;
    case 18:
    case 21:
    case 22:
      m.Operands = 2;
      break;
    case 19:
      m.Operands = 3;
      break;
    case 12:
    case 20:
    case 23:
    case 27:
      m.Operands = 1;
      break;
    default:
      m.Operands = 0;
      break;  // 0-4, 6, 13-16, 24-26
  }
  return m;
}

}  // namespace fw::k7b
