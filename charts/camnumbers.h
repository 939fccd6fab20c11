#pragma once
// Numbers and fields of the CAM chart texts: the project block, the curve
// files and the stroke table cells.
//
// Floats are written as the 32-bit value widened to double in the general
// decimal form with at most 15 significant digits (0.1 is written as
// 0.100000001490116), always with "." whatever the user's locale, and read
// back with "." or "," as the decimal separator, so files written under a
// comma locale stay readable.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string FormatCamDouble(double value);
inline std::string FormatCamFloat(float value) { return FormatCamDouble(double(value)); }

// A decimal number (blanks around it, an optional sign, an exponent
// allowed); false for anything else and for a value that is not finite.
bool ParseCamNumber(std::string_view text, double& value);
// A whole signed decimal number of at most 64 bits.
bool ParseCamWhole(std::string_view text, int64_t& value);

// The text trimmed and split at white space (blanks, tabs, line breaks);
// an empty text gives no field.
std::vector<std::string> SplitWhitespace(std::string_view text);
// The text trimmed; every part followed by the separator becomes an
// element, a remainder after the last separator is dropped ("1;0;90;" and
// "1;0;90;x" both give 1, 0, 90).
std::vector<std::string> SplitBySeparator(std::string_view text, char separator);
