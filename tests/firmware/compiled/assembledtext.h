#pragma once
// The firmware's IL assembler as the comparisons with the compilers use it:
// lines assembled into a fresh program, the words as hex text.
#include <cstdio>
#include <string>
#include <vector>

#include "firmware.h"
#include "ilassembler.h"

namespace asmtext {

inline constexpr const char* Refused = "refused";

// The words of the lines (each without its ';') as hex text, four digits a
// word, or "refused" when a line fails.
inline std::string Assembled(const std::vector<std::string>& lines) {
  fw::FirmwarePowerOn();
  fw::SetModalMotionCode('5');
  fw::AssemblerReset();
  fw::ProgramLength() = 0;
  for (const std::string& line : lines) {
    std::string text = line + ";";
    std::vector<char> buffer(text.begin(), text.end());
    if (fw::AssembleIlLine(uint16_t(buffer.size()), buffer.data()) != fw::AssemblyOk) return Refused;
  }
  std::string code;
  for (int i = 0; i < fw::ProgramLength(); ++i) {
    char word[5];
    std::snprintf(word, sizeof word, "%04X", fw::F.Memory.ProgramMemory[i]);
    code += word;
  }
  return code;
}

// A line on which the assembler's rules and a compiler's differ: both outcomes.
struct Difference {
  const char* line;
  const char* assembler;
  const char* compiler;
  const char* why;
};

}  // namespace asmtext
