// Device names of the QZ controllers and their Modbus addresses.
//
// A device is named by a type of one or two letters and a number: inputs X,
// outputs Y (both numbered in octal), relays M, step relays S, timers T,
// counters C, data registers D, index registers V and Z, and the program
// registers P, OX, OY and O100. TDeviceInfo splits and validates such names,
// classes them as bit, 16-bit or 32-bit devices, maps them to Modbus coil or
// register addresses, and validates the value texts users type into monitor
// tables and device editors. Plain C++, no state: every operation is a pure
// function of its arguments.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDeviceInfo {
public:
  TDeviceInfo() = default;

  // Split: letters go to `letters`, decimal digits and '-' to `number`,
  // anything else is dropped ("D1A2" gives "DA" and "12").
  static void SplitDevName(const std::string& name, std::string& letters, std::string& number);
  static std::string GetDevType(const std::string& name);    // "D100" -> "D"
  static std::string GetDevNumber(const std::string& name);  // "D100" -> "100"

  // Modbus address of a device. X and Y numbers are read as octal. A device
  // the map does not know, or whose number lies outside its type's range
  // (M4096, D10000, O5, X8, S1024, a name without digits), has no address:
  // the result is empty rather than 0, which is the address of S0.
  static std::optional<uint16_t> GetDevAddress(const std::string& name);

  // True for a valid device name of the controller (trimmed, any case), and
  // for an empty text. P, O, OX and OY names are refused, as are names whose
  // number is not a plain decimal number ("DX5").
  static bool CheckDevName(const std::string& name);

  // Width classes.
  static bool IsBitDevType(const std::string& name);  // first type letter M, X, Y, S, T or C
  static bool IsWordDev(const std::string& name);     // D V P T OX OY O, C below 200
  static bool IsDWordDev(const std::string& name);    // Z, C from 200

  // Display formats ("bit", "bit1k".."bit8k", "b16", "h16", "d16u", "d16s",
  // "b32", "h32", "d32u", "d32s", "float").
  static bool IsFormatName(const std::string& text);  // trimmed, any case; empty is valid
  static bool IsBitFormat(const std::string& text);   // exact names only
  static bool IsWordFormat(const std::string& text);
  static bool IsDWordFormat(const std::string& text);

  // Value texts; each trims its argument first and accepts an empty text.
  static bool IsHex16Text(const std::string& text);
  static bool IsHex32Text(const std::string& text);
  static bool IsUnsigned16Text(const std::string& text);  // leading zeros allowed
  static bool IsSigned16Text(const std::string& text);    // leading zeros allowed
  static bool IsUnsigned32Text(const std::string& text);  // no leading zeros
  static bool IsSigned32Text(const std::string& text);    // no leading zeros, no "-0"
  static bool IsFloatText(const std::string& text);
  static bool IsBinText(const std::string& text, int maxDigits);
  static std::string StripBinSeparators(const std::string& text);

  // An instruction-list constant operand: K/KK signed decimal, H/HH
  // hexadecimal, F float, or plain decimal digits.
  static bool IsConstantText(const std::string& text);
};

// One row of a monitor table: device name, display format and comment.
struct TDeviceTableEntry {
  std::string devName;
  std::string format;
  std::string comment;
};

// The rows of a monitor table. The table owns its entries; the entries keep
// their addresses while rows are added or removed around them.
class TDeviceTable {
public:
  TDeviceTable() = default;
  TDeviceTable(const TDeviceTable&) = delete;
  TDeviceTable& operator=(const TDeviceTable&) = delete;

  std::vector<std::unique_ptr<TDeviceTableEntry>> rows;
  int position = -1;  // a position in rows; -1 for none
};
