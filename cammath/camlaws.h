#pragma once
// The cam laws: displacement S, velocity V and acceleration A of the four
// laws over the angle offset x within a section of span T (end angle minus
// start angle) and stroke span h (|start stroke - end stroke|). With
// u = x / T:
//
//   law                     S (code 0-3)            V (code 10-13)           A (code 20-23)
//   0 Const Speed           h x / T                 h / T                    0
//   1 Const Acc., u <= 0.5  2 h x^2 / T^2           4 h x / T^2              4 h / T^2
//   1 Const Acc., u > 0.5   h (1 - 2 (1 - u)^2)     4 h (1 - u) / T          -4 h / T^2
//   2 Single Hypot.         h/2 (1 - cos(pi x/T))   pi h/(2T) sin(pi x/T)    pi^2 h/(2T^2) cos(pi x/T)
//   3 Cycloid               h (x/T - sin(2pi x/T)/(2pi))  h/T (1 - cos(2pi x/T))  2pi h/T^2 sin(2pi x/T)
//
// V and A are the first and second derivatives of S per degree. Values are
// computed in double and delivered as 32-bit floats.
#include <cstdint>

// Why a law value could not be computed. Divisions are checked before they
// happen (floats do not trap), and the first failing division of a formula,
// in the order the formula is written (u or the angle argument first), names
// the fault: a non-zero value over zero, or zero over zero. A value that is
// not finite (an overflow, or angles that are not numbers) counts as a
// division of a non-zero value by zero.
enum class TCamFault : uint8_t { None, DivideByZero, ZeroByZero };

struct TCamLawValue {
  float Value = 0;
  TCamFault Fault = TCamFault::None;
};

// True for the codes that hold a law: 0-3, 10-13 and 20-23.
bool CamLawExists(int32_t code);

// The law of a code that holds one (any other code gives 0 without fault).
TCamLawValue CamLaw(int32_t code, float x, float span, float strokeSpan);
