// Controller passwords: which entries are valid and how a password travels
// to the controller as four 16-bit words.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The controller has two passwords: the controller password and the
// program-protection ("PEP") password. The dialogs that take one are told
// which in a mode, never by their caption.
enum class TPasswordKind { Controller, Pep };

using TPasswordWords = std::array<uint16_t, 4>;

// 4 to 8 characters, each an ASCII letter or digit. Any other byte (a blank,
// punctuation, a byte of a non-ASCII character) makes the entry invalid.
bool IsValidPassword(const std::string& text);

// Characters 1, 3, 5, 7 in the low bytes of words 0 to 3, characters 2, 4,
// 6, 8 in the high bytes; words without characters 0. Characters past the
// eighth are not packed.
TPasswordWords PackPassword(const std::string& text);
