#pragma once
// The K7B compiler: three axes X, Y, Z. Motion instructions carry their axis
// mask in a word of its own behind the instruction word, every mask must be a
// record of the K7B axis-pattern tables, and the G-code forms G00..G03 may
// give their operands in any order (they are put into the table's order).
#include "arvaneencode.h"
#include "k7baxispatterns.h"

class TArvaneEncode_K7B : public TArvaneEncode {
public:
  TArvaneEncode_K7B();

protected:
  int BuildAxisMask(uint16_t code, std::string& text) override;
  int EncodeDrvOperands(std::string_view text) override;
  int EncodeLinOperands(std::string_view text) override;
  int EncodeArcOperands(std::string_view text) override;
  int EncodeIntrOperands(std::string_view text) override;
  int EncodeSett(std::string& text) override;

  // Finds the pattern record of the instruction words; fails when none matches.
  bool FindAxisPattern();
  int EncodeSettOperands(std::string_view text);
  // Appends the token that starts at `pos` of `text` and a blank to `dest`;
  // returns the number of token characters copied.
  static size_t CopyOperandToken(std::string& dest, std::string_view text, size_t pos);

private:
  // Reads the operands the found record announces, in its column order.
  int ReadPatternOperands(std::string_view text, const char* const* prefixes, int speedColumn, int speedColumn2 = -1,
                          int speedColumn3 = -1);

  k7b::TK7BPatternTable patternTable = k7b::TK7BPatternTable::Drv;
  int patternIndex = -1;
  int patternCount = 0;
};
