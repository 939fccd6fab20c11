#pragma once
// The unit systems of an axis and the units of its parameters.
//
// The fields of the words the pages pack (the units word of axis row 0 and
// the switch-logic words of the common rows) and what each value means to
// the controller are those of axisparameterwords.h; the pages keep every
// field as the value the word holds. Bits 6, 7, 13 and 15 of the units word
// are never changed here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "axisparameterwords.h"

enum TUnitSystem : uint8_t {
  UnitsMotor = axisword::UnitsMotor,
  UnitsMechanical = axisword::UnitsMechanical,
  UnitsCompound = axisword::UnitsCompound,
};
enum TUnitKind : uint8_t { KindMm = 0, KindDeg = 1, KindInch = 2 };

// The four scale texts of a system of units and unit kind.
const std::array<std::string, 4>& ScaleTexts(uint8_t system, uint8_t kind);

struct TUnitTexts {
  std::string position;
  std::string speed;
  std::string feed;  // empty for motor units
};
TUnitTexts UnitTexts(uint8_t system, uint8_t kind);

// Reading and writing bits of a word.
inline uint32_t GetBits(uint32_t word, int first, int count) { return (word >> first) & ((1u << count) - 1u); }
inline uint32_t SetBits(uint32_t word, int first, int count, uint32_t value) {
  const uint32_t mask = ((1u << count) - 1u) << first;
  return (word & ~mask) | ((value << first) & mask);
}

// Whole numbers of the trees and the page edits: an optional '-' and decimal
// digits, read in 64 bits (so digits beyond 32 bits are seen, not wrapped).
std::optional<int64_t> ParseInteger(const std::string& text);
// A tree value read as a 16-bit word; 0 when it is not a number.
uint32_t WordValue(const std::string& text);

// Octal digits and back ("377" <-> 255).
std::optional<int64_t> ParseOctal(const std::string& text);
std::string OctalText(int64_t value);

// The factors of a change of the system of units (pulse rate and feed rate
// of the axis), held in single precision; none when nothing is rescaled, and
// none when either rate is not a positive number.
std::optional<float> PositionFactor(uint8_t from, uint8_t to, double pulse, double feed);
std::optional<float> SpeedFactor(uint8_t from, uint8_t to, double pulse, double feed);
// value x factor, truncated toward zero.
int64_t Scale(int64_t value, float factor);
