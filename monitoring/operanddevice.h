#pragma once
// The device an operand text of a ladder element refers to, for live values
// and for the devices a monitoring round reads.
#include <string>

// The device of an operand text (case-sensitive; callers pass upper case):
// drops the first "@", reduces "DD" to "D", drops the first "F", keeps an
// index register (V3, Z2) or an input or output (X10, Y7) as it is, removes
// an index suffix ("D100V3" -> "D100") and one axis or radius letter
// ("XD100" -> "D100", "RD20" -> "D20"). "K4X0" gives "K40".
std::string GetOperandDevice(const std::string& operand);

// Every character is a decimal digit (true for the empty text).
bool IsAllDigits(const std::string& text);
