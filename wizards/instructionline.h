#pragma once
// Reading an instruction line back into the wizard's selections: the line's
// words and the classification of one operand word. Plain C++.
#include <array>
#include <string>

// The words of a line: only the blank separates (a run of blanks is one
// separator, a tab is no separator); the first word is the mnemonic, the
// next four are operand words, further words are dropped. Texts as written.
struct TLineWords {
  std::string mnemonic;
  std::array<std::string, 4> operands;
};
TLineWords SplitInstructionLine(const std::string& line);

// ASCII upper case.
std::string UpperCase(std::string text);

// One operand word classified as the wizard's row would show it; a part
// that is not taken leaves the row's value as the kind choice set it.
struct TOperandWord {
  std::string kind;  // empty for an empty word
  std::string n;     // bit-group digit
  bool nTaken = false;
  std::string number;
  bool numberTaken = false;
  std::string index;  // "V0" ... "Z7"
  bool indexTaken = false;

  bool operator==(const TOperandWord&) const = default;
};
// `word` is upper case: K4M0 gives KnM with n 4 (number not taken: a
// bit-group number starting with 0 is not read); K10@V0 gives K 10 index V0;
// D0Z1 gives D 0 index Z1; F1.5 gives F 1.5.
TOperandWord ClassifyOperandWord(const std::string& word);
