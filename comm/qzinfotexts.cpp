/*
 * Turns raw controller words and link settings into display texts, keeping no state.
 */
#include "qzinfotexts.h"

#include <cstdio>

#include "comminfo.h"

std::string IssuedDateText(uint16_t word) { return "(" + std::to_string(word) + ")"; }

std::string ModelNameText(uint16_t word) { return word == 65 ? "20QZK7B" : "20QZK7A"; }

std::string ProgramVersionText(uint16_t firmwareWord, const std::string& issuedDate) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", firmwareWord);
  // Four padded digits make positions 2 and 3 the low byte; the high byte is not shown.
  return std::string("V") + hex[2] + "." + hex[3] + " " + issuedDate;
}

std::string CamStepsText(uint16_t camSizeWord) {
  // 0xC064 holds 3 charts and 100 rounds, giving 3000; 32 bits hold the largest product.
  const uint32_t charts = camSizeWord >> 14;
  const uint32_t rounds = camSizeWord & 0x3FFF;
  return std::to_string(charts * rounds * 10);
}

std::string ComInfoText(const TCommInfo& s) {
  const char* parity = s.Parity == 2 ? "E, " : s.Parity == 1 ? "O, " : "N, ";
  return "ASCII, " + std::to_string(s.Baud) + ", " + parity + std::to_string(s.DataBits) + ", " +
         std::to_string(s.StopBits);
}
