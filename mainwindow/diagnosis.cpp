/*
 * Reads a program's error code and address through the caller's register lookup, lets the O100
 * state text replace the code, and maps the address to a line.
 */
#include "diagnosis.h"

#include "language.h"
#include "linenotable.h"

namespace {

uint16_t RegisterValue(const TRegisterLookup& registers, const char* device) {
  uint16_t value = 0;
  // An empty lookup or a failed read gives 0, so callers cannot tell an unread register from one
  // holding 0.
  if (!registers || !registers(device, value)) return 0;
  return value;
}

}  // namespace

TProgramError CheckProgramError(TProgramCheck check, const TRegisterLookup& registers, const std::string& o100StateText,
                                const TLineNoTable& lines) {
  TProgramError error;
  // Wider than a register, so an address of 0xFFFF stays 65535 and never turns into this -1.
  int32_t address = -1;
  switch (check) {
    case TProgramCheck::O100:
      error.code = RegisterValue(registers, "D1802");
      // The panel's text as the language wrote it, or the English one.
      if (o100StateText.find("WDT") != std::string::npos || o100StateText == Translate("O100:WDT"))
        error.code = TrCode(0x1008);
      else if (o100StateText.find("LV") != std::string::npos || o100StateText == Translate("O100:LV"))
        error.code = TrCode(0x1009);
      address = RegisterValue(registers, "D1803");
      break;
    case TProgramCheck::Ox:
      error.code = RegisterValue(registers, "D1857");
      address = RegisterValue(registers, "D1869");
      break;
    case TProgramCheck::Oy:
      error.code = RegisterValue(registers, "D1937");
      break;
  }
  // Looked up even when the code is 0; an unread address register asks for address 0, not -1.
  error.line = lines.LineOfAddress(address);
  return error;
}
