#pragma once
// The axis parameter words as the controller reads them: the units word (word
// 0 of each axis's block of special registers), the switch-logic words
// (D1799 for the first two axes, D1804 for a third), and the other words of
// an axis's block whose values carry a meaning of their own (positions,
// restart mode, outputs, manual functions). The parameter dialogs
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

// ---- Words of an axis's block ----

// Word k of axis a is D(1816 + 80 a + k); a 32-bit value takes words k and
// k + 1, low word first.
inline constexpr int AxisBlockFirstRegister = 1816;
inline constexpr int AxisBlockWords = 80;
constexpr int AxisRegister(int axis, int word) { return AxisBlockFirstRegister + AxisBlockWords * axis + word; }

// The home position (words 18-19): a zero return ends by setting the axis's
// position counter to it as it stands, so it is a position in pulses,
// whatever the system of units and the multiplier.
inline constexpr int HomePositionWord = 18;

// The zero return's offset (word 17) and the position DRVR returns to are
// distances as the move values are: in the unit of the system of units,
// multiplied by the multiplier.

// Where SETR stores the axes' positions and DRVR takes the positions it
// returns to (32 bits): word 50 in the two-axis controllers, word 70 in the
// three-axis one (whose DRVR returns the first two axes only).
inline constexpr int StoredPositionWordTwoAxes = 50;
inline constexpr int StoredPositionWordThreeAxes = 70;
inline constexpr int AxesDrvrReturns = 2;

// What a start of the axis program does after a stop (word 49).
inline constexpr int RestartModeWord = 49;
enum : unsigned {
  RestartFromBeginning = 0,     // the program starts again (any other value too)
  RestartResume = 1,            // the interrupted moves complete their distance
  RestartAfterInstruction = 2,  // the program goes on after the interrupted instruction
};

// Output and input numbers in the words of the READY output (word 56), the
// M code output (word 57) and the manual functions (word 59): the octal
// device number written in decimal digits (Y17 as 17), so the controller
// reads the last three decimal digits as octal digits.
constexpr int DeviceNumber(unsigned digits) {
  return int(digits % 10 + 8 * (digits / 10 % 10) + 64 * (digits / 100 % 10));
}
constexpr unsigned DeviceDigits(int number) {
  return unsigned(number % 8 + 10 * (number / 8 % 8) + 100 * (number / 64 % 8));
}
// The READY and M code outputs: the number of the (first) output, and
// whether the output is used.
inline constexpr TField OutputNumber{0, 8};
inline constexpr TField OutputEnable{8, 8};

// The manual functions: the first of four inputs X n to X n + 3, and the
// functions used; function i is started by input X n + i.
inline constexpr TField ManualFirstInput{0, 8};
inline constexpr TField ManualFunctions{8, 8};
enum : int { ManualJogForward = 0, ManualJogReverse = 1, ManualHandwheel = 2, ManualZeroReturn = 3 };
inline constexpr int ManualFunctionCount = 4;
// The operation command (word 30) a function's input gives the axis.
constexpr uint32_t ManualCommand(int function) {
  return function == ManualJogForward   ? 0x04u
         : function == ManualJogReverse ? 0x08u
         : function == ManualHandwheel  ? 0x20u
                                        : 0x40u;
}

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
