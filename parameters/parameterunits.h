#pragma once
// The unit systems of an axis and the bit layouts packed into single
// parameters.
//
// Units word (axis row 0): bits 0-1 system of units (0 motor, 1 mechanical,
// 2 and 3 compound), bits 2-3 scale index, bits 4-5 pulse output format,
// bit 8 zero return direction, bit 9 go zero mode, bit 10 DOG switch
// option, bit 11 rotation direction, bit 12 coordinate system, bit 14
// acceleration curve; bits 6, 7, 13 and 15 are never changed here.
// Common word: n_Limit, p_Limit and DOG switch logic of one axis in three
// bits from a base bit (3 for the first axis, 11 for the second).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum TUnitSystem : uint8_t { UnitsMotor = 0, UnitsMechanical = 1, UnitsCompound = 2 };
enum TUnitKind : uint8_t { KindMm = 0, KindDeg = 1, KindInch = 2 };

// Bits of the units word.
inline constexpr int BitDirection = 8;
inline constexpr int BitGoZeroMode = 9;
inline constexpr int BitDogOption = 10;
inline constexpr int BitRotation = 11;
inline constexpr int BitCoordinate = 12;
inline constexpr int BitAccCurve = 14;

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
