#pragma once
// The axis parameter words as the controller reads them: the units word (word
// 0 of each axis's block of special registers) and the switch-logic words
// (D1799 for the first two axes, D1804 for a third). The parameter dialogs
// write these words and the firmware acts on them; both take the place of
// every field and the meaning of every value from here, so that what the
// dialog names a choice is what the controller does with it.
//
// Plain data and constexpr functions only, no heap.
#include <cstdint>

namespace axisword {

// A field of a word: its first bit and its width in bits.
struct TField {
  int first;
  int width;

  constexpr uint32_t Mask() const { return ((1u << width) - 1u) << first; }
  constexpr unsigned Get(uint32_t word) const { return (word >> first) & ((1u << width) - 1u); }
  constexpr uint32_t Set(uint32_t word, unsigned value) const {
    return (word & ~Mask()) | ((uint32_t(value) << first) & Mask());
  }
  constexpr bool IsSet(uint32_t word) const { return (word & Mask()) != 0; }
};

// ---- The units word ----

// How the move values of the axis are given: positions in pulses or in the
// unit of the feed rate (pulse rate / feed rate pulses each), speeds in
// pulses per second or in the feed rate's unit per minute (cm/min for µm).
inline constexpr TField UnitSystem{0, 2};
enum : unsigned {
  UnitsMotor = 0,       // positions in pulses, speeds in Hz
  UnitsMechanical = 1,  // positions and speeds in the feed rate's unit
  UnitsCompound = 2,    // positions in the feed rate's unit, speeds in Hz (3 too)
};

// Every distance is multiplied by 10 to the power of this field.
inline constexpr TField Multiplier{2, 2};
constexpr int32_t MultiplierFactor(unsigned value) {
  return value == 0 ? 1 : value == 1 ? 10 : value == 2 ? 100 : 1000;
}

// The form of the pulse output.
inline constexpr TField PulseFormat{4, 2};
enum : unsigned {
  PulsesForwardReverse = 0,  // a pulse train for each direction
  PulsesWithDirection = 1,   // pulses and a direction signal
  PulsesAB = 2,              // A/B phase pulses (3 too)
};

// The direction in which the zero return searches the DOG.
inline constexpr TField HomingDirection{8, 1};
enum : unsigned { HomingDecreasing = 0, HomingIncreasing = 1 };

// The zero return's mode and which edge of the DOG it counts from.
inline constexpr TField HomingMode{9, 1};
enum : unsigned { HomingNormal = 0, HomingOverwrite = 1 };
inline constexpr TField DogEdge{10, 1};
enum : unsigned { DogRisingEdge = 0, DogFallingEdge = 1 };

// Which way the position counts while the motor turns forward: with
// ForwardDecreases the output turns the motor backward for a move to a
// higher position, so that move runs towards the negative limit switch.
inline constexpr TField Rotation{11, 1};
enum : unsigned { ForwardIncreases = 0, ForwardDecreases = 1 };

// Targets as absolute positions or as distances from where the axis stands.
inline constexpr TField Coordinates{12, 1};
enum : unsigned { CoordinatesAbsolute = 0, CoordinatesIncremental = 1 };

// The interrupt positioning's option.
inline constexpr TField InterruptOption{13, 1};

// The shape of the speed ramps.
inline constexpr TField AccelerationCurve{14, 1};
enum : unsigned { CurveTrapezoid = 0, CurveS = 1 };

// ---- Switch inputs and their logic ----

// The bits of an axis's switch inputs in its byte of the input image (the
// low byte of D1800 for X, its high byte for Y, D1805 for a third axis) and
// of the switch-logic word.
enum : int { InputLsn = 3, InputLsp = 4, InputDog = 5, InputStop = 6, InputStart = 7 };
constexpr uint8_t InputMask(int input) { return uint8_t(1u << input); }

// The logic of a limit or DOG switch: its bit in the switch-logic word.
enum : unsigned { SwitchNormallyOpen = 0, SwitchNormallyClosed = 1 };
// The switch-logic words: two axes share one, the first axis in its low
// byte, the second in its high byte, with the bits of the input image.
inline constexpr int SwitchLogicRegisters[2] = {1799, 1804};
constexpr int SwitchLogicWord(int axis) { return axis / 2; }
constexpr TField SwitchLogic(int axis, int input) { return {8 * (axis % 2) + input, 1}; }

}  // namespace axisword
