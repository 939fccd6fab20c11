/*
 * Sizes one K7B instruction for the rule walk. The low byte selects the instruction; pos moves
 * past its word, then past its operands, whose number comes from the code, the upper bits or a
 * separate pattern word. Codes above 28, apart from 255 and those stepped over singly, go to the
 * base class.
 */
#include "rulecheck_k7b.h"

#include "k7baxispatterns.h"

void TArvaneRuleCheck_K7B::Classify(uint16_t w, TInstrInfo& info) {
  using k7b::TK7BPatternTable;
  const int code = w & 0xFF;
  // Must precede the test below, which would hand these codes to the base class.
  if ((code >= 116 && code <= 126) || (code >= 155 && code <= 254)) {
    ++pos;  // not produced for K7B: class unchanged, nothing skipped
    return;
  }
  if (code > 28 && code != 255) {
    TArvaneRuleCheck::Classify(w, info);
    return;
  }

  currentClass = rulecheck::ClsStatement;
  info.motion = true;
  ++pos;  // the instruction word
  // Needs pos already past the instruction word, so that ReadWord meets the pattern.
  auto withPattern = [this](TK7BPatternTable table) { SkipOperands(k7b::PatternOperandCount(table, ReadWord())); };
  switch (code) {
    case 5:
      withPattern(TK7BPatternTable::Drv);
      return;
    case 7:
      withPattern(TK7BPatternTable::Lin);
      return;
    case 8:
    case 9:
    case 10:
    case 11:
      withPattern(TK7BPatternTable::Arc);
      return;
    case 28:
      withPattern(TK7BPatternTable::Sett);
      return;
    case 255:
      switch (w >> 8) {
        case 0:
          withPattern(TK7BPatternTable::G00);
          return;
        case 1:
          withPattern(TK7BPatternTable::Lin);
          return;
        case 2:
        case 3:
          withPattern(TK7BPatternTable::Arc);
          return;
        case 4:
          SkipOperands(1);
          return;
        default:
          return;  // G17-G19, G90, G91 and others: no operands
      }
    // Bits 15, 14 and 13 stand for one operand each: 0xE011 gives 14, three words. Bit 13 alone
    // gives none.
    case 17: {
      const int axes = w >> 12;
      SkipOperands(axes == 4 || axes == 8 ? 1 : axes == 6 || axes == 10 || axes == 12 ? 2 : axes == 14 ? 3 : 0);
      return;
    }
    case 12:
    case 20:
    case 23:
    case 27:
      SkipOperands(1);
      return;
    case 18:
    case 21:
    case 22:
      SkipOperands(2);
      return;
    case 19:
      SkipOperands(3);
      return;
    default:
      return;  // 0-4, 6, 13-16, 24-26: no operands
  }
}
