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

// The unit of the home position: the controller sets the axis's position
// counter to it as it stands, in pulses, whatever the units word says.
inline constexpr const char* HomePositionUnit = "pls";
// The unit of a distance the controller reads as it reads the move values
// (the zero return's offset, the electrical zero point): the position unit
// of the units word's system, with the steps of its multiplier before it
// ("x10 micro m"; "pls" at x1).
std::string DistanceUnit(uint32_t unitsWord, uint8_t kind);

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

// The factor of a change of units: a ratio of whole numbers, so that a value
// whose converted value is a whole number comes out as that number (8000 Hz
// at 5 micro m a pulse is 240 cm/min, and 240 cm/min is 8000 Hz again).
struct TUnitRatio {
  int64_t num = 1;
  int64_t den = 1;
  bool operator==(const TUnitRatio&) const = default;
};

// The factors of a change of the system of units (pulse rate and feed rate
// of the axis): positions feed / pulse or pulse / feed, speeds
// feed / pulse x 6 / 1000 (Hz to cm/min) or pulse / feed x 500 / 3. None when
// nothing is rescaled, and none when either rate is not a positive number.
std::optional<TUnitRatio> PositionFactor(uint8_t from, uint8_t to, int64_t pulse, int64_t feed);
std::optional<TUnitRatio> SpeedFactor(uint8_t from, uint8_t to, int64_t pulse, int64_t feed);
// The controller's own reading of a speed in cm/min: pulse / feed x 167
// pulses a second (1 cm/min taken as 167 micro m a second), truncated;
// none when either rate is not a positive number.
std::optional<TUnitRatio> ControllerSpeedFactor(int64_t pulse, int64_t feed);
// value x factor, computed exactly and truncated toward zero.
int64_t Scale(int64_t value, TUnitRatio factor);

// A change of the units word, for the distances of DistanceUnit: the
// position factor of the systems of units, and the multiplier's steps before
// and after.
struct TDistanceChange {
  TUnitRatio units;
  int32_t fromSteps = 1;
  int32_t toSteps = 1;
};
// None when the distances keep their values (the same system and
// multiplier, or no position factor between the systems).
std::optional<TDistanceChange> DistanceChange(uint32_t fromWord, uint32_t toWord, int64_t pulse, int64_t feed);
// value x units x fromSteps / toSteps, computed exactly and truncated toward
// zero.
int64_t ScaleDistance(int64_t value, const TDistanceChange& change);
