/*
 * Takes device names apart, turns them into Modbus addresses and decides which texts pass as
 * names, formats and values. The address and width questions go through SplitDevName, which drops
 * foreign characters, while CheckDevName looks at the trimmed text itself and is therefore
 * stricter. The integer checks trim, bound the length and then convert with the helpers of the
 * unnamed namespace. Nothing is kept between calls, so they may come in any order.
 */
#include "deviceinfo.h"

#include "qzconst.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace {

// The cast keeps bytes from 0x80 up, such as parts of UTF-8 characters, from comparing as negative
// and passing for blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// isxdigit is undefined for negative arguments, hence the cast.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// True for an empty text as well, so callers that need a digit test for emptiness themselves.
bool AllDigits(const std::string& s) {
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// A non-negative decimal number of at most 9 digits (enough for every device
// range); anything else does not convert.
std::optional<uint32_t> ParseSmallDecimal(const std::string& s) {
  // Nine digits reach at most 999999999, so the sum below cannot overflow 32 bits. Leading zeros
  // count towards the nine.
  if (s.empty() || s.size() > 9 || !AllDigits(s)) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) v = v * 10 + static_cast<uint32_t>(c - '0');
  return v;
}

std::optional<uint32_t> ParseSmallOctal(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '7') return std::nullopt;
    v = v * 8 + static_cast<uint32_t>(c - '0');
  }
  return v;
}

// A signed decimal number (optional '-') that fits a 64-bit integer.
std::optional<int64_t> ParseInteger(const std::string& s) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && s[i] == '-') {
    neg = true;
    ++i;
  }
  // A lone '-' is refused, and 18 digits stay below the 64-bit limit of about 9.2e18, so neither
  // the loop nor the negation can overflow.
  if (i == s.size() || s.size() - i > 18) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return neg ? -v : v;
}

// Both bounds are inclusive indexes into DisplayFormatNames, and the comparison is case-sensitive.
bool FormatInRange(const std::string& text, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (text == DisplayFormatNames[static_cast<size_t>(i)]) return true;
  return false;
}

// The 32-bit round trip: digits accumulate as digit times a power of ten in
// floating point, the sum is truncated to 32 bits (wrapping) and printed back.
std::string RoundTrip32(const std::string& digits, bool isSigned, bool negative) {
  // Callers pass at most 11 digits, which a double holds exactly, so no rounding disturbs the
  // comparison with the original text.
  double sum = 0;
  double power = 1;
  for (size_t i = digits.size(); i-- > 0;) {
    sum += (digits[i] - '0') * power;
    power *= 10;
  }
  // Converting a double beyond the 32-bit range to an integer is undefined, so the wrap is done
  // here first: 4294967296 becomes 0.
  double wrapped = std::fmod(sum, 4294967296.0);
  auto u = static_cast<uint32_t>(wrapped);
  // Unsigned subtraction wraps by definition, giving the two's complement pattern that the signed
  // cast then reads as a negative number.
  if (negative) u = 0u - u;
  if (isSigned) return std::to_string(static_cast<int32_t>(u));
  return std::to_string(u);
}

}  // namespace

void TDeviceInfo::SplitDevName(const std::string& name, std::string& letters, std::string& number) {
  letters.clear();
  number.clear();
  for (char c : name) {
    if (IsAlpha(c))
      letters += c;
    else if (IsDigit(c) || c == '-')
      number += c;
  }
}

std::string TDeviceInfo::GetDevType(const std::string& name) {
  std::string letters, number;
  SplitDevName(name, letters, number);
  return letters;
}

std::string TDeviceInfo::GetDevNumber(const std::string& name) {
  std::string letters, number;
  SplitDevName(name, letters, number);
  return number;
}

std::optional<uint16_t> TDeviceInfo::GetDevAddress(const std::string& name) {
  std::string letters, number;
  SplitDevName(name, letters, number);
  letters = Upper(letters);
  // Octal applies to X and Y alone: X10 is input 8, at 0x0408, while X8 does not convert.
  const bool octal = letters == "X" || letters == "Y";
  const std::optional<uint32_t> parsed = octal ? ParseSmallOctal(number) : ParseSmallDecimal(number);
  if (!parsed) return std::nullopt;
  const uint32_t n = *parsed;

  // Checks the number against the last one of its block, then adds it to the block's base address.
  auto in = [n](uint32_t base, uint32_t last) -> std::optional<uint16_t> {
    if (n > last) return std::nullopt;
    return static_cast<uint16_t>(base + n);
  };
  if (letters == "S") return in(0x0000, 1023);
  if (letters == "X") return in(0x0400, 0377);
  if (letters == "Y") return in(0x0500, 0377);
  if (letters == "T") return in(0x0600, 255);
  // M lies in two blocks, and the second base is also counted from M0, not from its first relay:
  // M1536 is 0xAA00 + 0x600 = 0xB000.
  if (letters == "M") return n <= 1535 ? in(0x0800, 1535) : in(0xAA00, 4095);
  if (letters == "C") return in(0x0E00, 255);
  // D is split the same way: D4095 is 0x1FFF, and D4096 is 0x8000 + 0x1000 = 0x9000.
  if (letters == "D") return n <= 4095 ? in(0x1000, 4095) : in(0x8000, 9999);
  if (letters == "V") return in(0xA710, 7);
  if (letters == "Z") {
    if (n > 7) return std::nullopt;
    // Each Z takes two consecutive registers, so Z1 is 0xA71A and Z7 ends just below P0 at 0xA728.
    return static_cast<uint16_t>(0xA718 + 2 * n);
  }
  if (letters == "P") return in(0xA728, 255);
  if (letters == "OX") return in(0xA828, 99);
  if (letters == "OY") return in(0xA88C, 99);
  if (letters == "O" && n == 100) return static_cast<uint16_t>(0xA8F0);
  return std::nullopt;
}

bool TDeviceInfo::CheckDevName(const std::string& name) {
  const std::string s = Upper(Trim(name));
  if (s.empty()) return true;
  if (s.size() == 1) return false;
  for (char c : s)
    if (!IsAlpha(c) && !IsDigit(c)) return false;

  const char type = s[0];
  const std::string digits = s.substr(1);
  // Only single-letter types are valid names; a second letter ("DX5")
  // makes the number part non-numeric and the name invalid.
  const std::optional<uint32_t> n = ParseSmallDecimal(digits);
  if (!AllDigits(digits)) return false;
  switch (type) {
    case 'X':
    case 'Y':
      for (char c : digits)
        if (c > '7') return false;
      // The digits are read as decimal but were just limited to 0 to 7, so comparing with 377
      // gives the same answer as comparing octal values with 0377.
      return n && *n <= 377;
    case 'D':
      return n && *n <= 9999;
    case 'M':
      return n && *n <= 4095;
    case 'V':
    case 'Z':
      return n && *n <= 7;
    case 'S':
      return n && *n <= 1023;
    case 'T':
    case 'C':
      return n && *n <= 255;
    default:
      return false;
  }
}

// Looks at the first letter only and needs no number. T and C are bit types here although
// IsWordDev or IsDWordDev can accept them too, so the width classes overlap.
bool TDeviceInfo::IsBitDevType(const std::string& name) {
  const std::string letters = Upper(GetDevType(name));
  if (letters.empty()) return false;
  switch (letters[0]) {
    case 'M':
    case 'X':
    case 'Y':
    case 'S':
    case 'T':
    case 'C':
      return true;
    default:
      return false;
  }
}

// The number must convert but its range is not checked, except for C, where 200 is the border to
// the 32-bit counters: C199 is a word, C200 belongs to IsDWordDev.
bool TDeviceInfo::IsWordDev(const std::string& name) {
  std::string letters, number;
  SplitDevName(name, letters, number);
  const std::optional<int64_t> n = ParseInteger(number);
  if (!n) return false;
  letters = Upper(letters);
  if (letters == "D" || letters == "V" || letters == "P" || letters == "T" || letters == "OX" || letters == "OY" ||
      letters == "O")
    return true;
  return letters == "C" && *n >= 0 && *n < 200;
}

bool TDeviceInfo::IsDWordDev(const std::string& name) {
  std::string letters, number;
  SplitDevName(name, letters, number);
  const std::optional<int64_t> n = ParseInteger(number);
  if (!n) return false;
  letters = Upper(letters);
  return letters == "Z" || (letters == "C" && *n >= 200);
}

// Lowers the case before the lookup, which the width checks below do not: "H16" is a format name
// here, but IsWordFormat needs "h16".
bool TDeviceInfo::IsFormatName(const std::string& text) {
  const std::string s = Lower(Trim(text));
  return s.empty() || FormatInRange(s, 0, static_cast<int>(DisplayFormatNames.size()) - 1);
}

bool TDeviceInfo::IsBitFormat(const std::string& text) { return FormatInRange(text, FirstBitFormat, LastBitFormat); }
bool TDeviceInfo::IsWordFormat(const std::string& text) { return FormatInRange(text, FirstWordFormat, LastWordFormat); }
bool TDeviceInfo::IsDWordFormat(const std::string& text) {
  return FormatInRange(text, FirstDWordFormat, LastDWordFormat);
}

static bool IsHexText(const std::string& text, size_t maxDigits) {
  const std::string s = Trim(text);
  if (s.empty()) return true;
  if (s.size() > maxDigits) return false;
  for (char c : s)
    if (!IsHexDigit(c)) return false;
  return true;
}

bool TDeviceInfo::IsHex16Text(const std::string& text) { return IsHexText(text, 4); }
bool TDeviceInfo::IsHex32Text(const std::string& text) { return IsHexText(text, 8); }

bool TDeviceInfo::IsUnsigned16Text(const std::string& text) {
  const std::string s = Trim(text);
  if (s.empty()) return true;
  // The length limit comes before the conversion, so "00012" passes and "000012" does not,
  // although both mean 12.
  const std::optional<uint32_t> n = s.size() <= 5 ? ParseSmallDecimal(s) : std::nullopt;
  return n && *n < 65536;
}

bool TDeviceInfo::IsSigned16Text(const std::string& text) {
  const std::string s = Trim(text);
  if (s.empty()) return true;
  // Six characters are just enough for "-32768". The range test then refuses longer values such as
  // 100000.
  if (s.size() > 6) return false;
  const std::optional<int64_t> n = ParseInteger(s);
  return n && *n >= -32768 && *n <= 32767;
}

// Accepts a text only if it survives the 32-bit round trip unchanged. "4294967295" comes back as
// itself, "4294967296" comes back as "0" and is refused, and "007" fails because it comes back as
// "7".
bool TDeviceInfo::IsUnsigned32Text(const std::string& text) {
  const std::string s = Trim(text);
  if (s.empty()) return true;
  if (s.size() > 10 || !AllDigits(s)) return false;
  return RoundTrip32(s, false, false) == s;
}

// Works by the same round trip with a sign: "2147483648" comes back as "-2147483648" and is
// refused, while "-2147483648" comes back unchanged.
bool TDeviceInfo::IsSigned32Text(const std::string& text) {
  const std::string s = Trim(text);
  if (s.empty()) return true;
  if (s.size() > 11) return false;
  const bool negative = s[0] == '-';
  const std::string digits = negative ? s.substr(1) : s;
  if (digits.empty() || !AllDigits(digits)) return false;
  return RoundTrip32(digits, true, negative) == s;
}

bool TDeviceInfo::IsFloatText(const std::string& text) {
  const std::string s = Trim(text);
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  int points = 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '.') {
      if (++points > 1) return false;
    } else if (!IsDigit(s[i])) {
      return false;
    }
  }
  return true;
}

std::string TDeviceInfo::StripBinSeparators(const std::string& text) {
  std::string out;
  for (char c : Trim(text))
    if (c != '_' && !IsBlank(c)) out += c;
  return out;
}

// The limit counts binary digits after the separators are gone, so "1010_0101" fits a maxDigits of
// 8.
bool TDeviceInfo::IsBinText(const std::string& text, int maxDigits) {
  const std::string s = StripBinSeparators(text);
  if (s.empty()) return true;
  if (maxDigits < 0 || s.size() > static_cast<size_t>(maxDigits)) return false;
  for (char c : s)
    if (c != '0' && c != '1') return false;
  return true;
}

bool TDeviceInfo::IsConstantText(const std::string& text) {
  const std::string s = Upper(Trim(text));
  if (s.empty()) return false;
  // Skips one prefix letter, or two when it is doubled: both "K5" and "KK5" leave "5".
  auto rest = [&s](char prefix) { return s.substr(s.size() > 1 && s[1] == prefix ? 2 : 1); };
  switch (s[0]) {
    case 'K': {
      const std::string r = rest('K');
      // The value checks accept an empty text, so a bare "K" or "KK" has to be refused here.
      return !r.empty() && IsSigned32Text(r);
    }
    case 'H': {
      const std::string r = rest('H');
      return !r.empty() && IsHex32Text(r);
    }
    case 'F':
      return IsFloatText(s.substr(1));
    default:
      return AllDigits(s);
  }
}
