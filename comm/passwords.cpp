/*
 * Checks a password entry and packs it into controller words; packing does no checking of its own.
 */
#include "passwords.h"

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsValidPassword(const std::string& text) {
  if (text.size() < 4 || text.size() > 8) return false;
  for (char c : text)
    if (!IsAsciiAlnum(c)) return false;
  return true;
}

TPasswordWords PackPassword(const std::string& text) {
  TPasswordWords words{};
  for (size_t i = 0; i < text.size() && i < 8; ++i) {
    const auto byte = static_cast<uint16_t>(static_cast<unsigned char>(text[i]));
    // Works because the words start at zero: "AB12" gives 0x4241, 0x3231, 0, 0.
    words[i / 2] |= static_cast<uint16_t>(i % 2 == 0 ? byte : byte << 8);
  }
  return words;
}
