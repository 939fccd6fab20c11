#pragma once
// The K7B decoder: three axes X, Y and Z. DRV, LIN, CW, CCW and SETT carry
// their axes in an axis word after the instruction word; a G code is one word
// 0xFF + 256 x its number, followed by an axis word for G00 to G03.
#include "arvanedecodecore.h"

class TArvaneDecode_K7B : public TArvaneDecodeCore {
public:
  TArvaneDecode_K7B();

  // The operand pattern of an axis word in the axis-pattern table used by
  // `instructionWord` (5 DRV, 7 LIN, 8 to 11 arcs, 28 SETT; G codes: 0xFF G00,
  // 0x1FF G01, 0x2FF and 0x3FF arcs). False when no row matches.
  static bool AxisPattern(uint16_t instructionWord, uint16_t axisWord, std::string& pattern, int& tokens);

protected:
  bool DecodeModelInstruction(uint16_t word, int key) override;
};
