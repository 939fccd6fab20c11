#pragma once
// The IL instruction table: routes an instruction-list line to the input side
// ("B", contact logic) or the output side ("A", "AM", "AMN") of a network by
// the first known mnemonic that occurs anywhere in the line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TLDNode;

class TILCMDtype {
public:
  TILCMDtype();

  // The type letter of a line: "B", "A", "AM" or "AMN"; "A" when no entry
  // occurs in the upper-cased line.
  std::string GetCmdType(const std::string& line);

  const std::vector<std::string>& Names() const { return cmdNames; }
  const std::vector<std::string>& Types() const { return cmdTypes; }

private:
  size_t nameCursor = 0;  // entry of the last match (the table size when none matched)
  size_t typeCursor = 0;
  std::vector<std::string> cmdNames;
  std::vector<std::string> cmdTypes;
  // The entries by their first character, in table order.
  std::array<std::vector<uint16_t>, 256> byFirst;
};

// Turns a cell whose operand holds an instruction text into an input box (a
// comparison contact) or an output box. With splitComment the text after the
// first "//" becomes the box comment (only for texts of two words or more).
void SetNodeFromILLine(TLDNode& cell, bool inputBox, bool splitComment);
