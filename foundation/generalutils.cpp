/*
 * Turns device bytes into display text and typed text back into numbers, and cuts block comments
 * out of lines of text. Bytes are first assembled into one unsigned number by the word-order
 * helpers, and that number is then formatted as binary, hex, decimal or float. Typed text goes
 * through a wrapping positional reader or a strict integer or float parser, which reports bad
 * input as nullopt. Two dispatchers pick the conversion by a format name. The converters share no
 * state; the comment cutter does carry an open comment from one line to the next, so its lines
 * must arrive in order.
 */
#include "generalutils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

std::string TrimControl(const std::string& s) {
  // The unsigned cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative and
  // being trimmed. A text of blanks only gives an empty string, since b stops at e.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// value = sum d(ci) * base^(n-i), wrapping at 32 bits; every character counts.
uint32_t Positional(const std::string& text, uint32_t base) {
  uint32_t value = 0;
  for (char ch : text) {
    uint32_t d;
    if (base == 16 && ch >= 'A' && ch <= 'F')
      d = static_cast<uint32_t>(ch - 'A' + 10);
    else if (base == 16 && ch >= 'a' && ch <= 'f')
      d = static_cast<uint32_t>(ch - 'a' + 10);
    else
      d = static_cast<uint32_t>(static_cast<int>(static_cast<unsigned char>(ch)) - '0');
    // "1F" in base 16 goes 1, then 1 * 16 + 15 = 31. A character below '0' wraps instead of
    // failing: "-5" in base 10 gives -3 * 10 + 5 = -25 modulo 2^32. Empty text gives 0.
    value = value * base + d;
  }
  return value;
}

// The integer reader: optional sign and decimal digits, blanks around allowed.
std::optional<int32_t> ReadInt32(const std::string& text) {
  std::string t = TrimControl(text);
  if (t.empty()) return std::nullopt;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  // std::from_chars takes a minus sign but no plus, so a leading plus is skipped by hand.
  if (*b == '+') ++b;
  if (b == e || *b == '+') return std::nullopt;
  // Parsing into 64 bits lets a value such as 2147483648 be read whole and then refused by the
  // range test. Longer numbers fail through ec, and trailing characters ("12a") leave ptr short of
  // e.
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || ptr != e || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

uint32_t Word(const uint8_t* b) { return (static_cast<uint32_t>(b[0]) << 8) | b[1]; }

uint32_t DWord(const uint8_t* b) {
  // Bytes 00 01 00 02 give 0x00020001. The casts come before the shifts because a byte promotes to
  // signed int, where shifting 0x80 or more by 24 would reach the sign bit.
  return (static_cast<uint32_t>(b[2]) << 24) | (static_cast<uint32_t>(b[3]) << 16) |
         (static_cast<uint32_t>(b[0]) << 8) | b[1];
}

std::string Hex(uint32_t v, int digits) {
  char buf[16];
  // The width is a minimum and nothing is cut off: 0x12345 with 4 digits prints as five.
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string BinGroups(uint32_t v, int bits) {
  std::string s;
  for (int i = bits - 1; i >= 0; --i) {
    s += ((v >> i) & 1) ? '1' : '0';
    // Bit positions count down, so a separator follows bits 12, 8 and 4 of a word but not bit 0,
    // which would leave a trailing one.
    if (i % 4 == 0 && i != 0) s += '_';
  }
  return s;
}

float BitsToFloat(uint32_t bits) {
  float f;
  // Copying the bytes reinterprets the pattern without breaking the aliasing rules, as a pointer
  // cast would.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string RemoveChar(std::string s, char c) {
  std::string r;
  for (char ch : s)
    if (ch != c) r += ch;
  return r;
}

}  // namespace

void TGeneralUtils::InitBitMasks() {
  for (int i = 0; i < 8; ++i) bitMasks[i] = static_cast<uint8_t>(1u << i);
}

uint32_t TGeneralUtils::TestBit(uint32_t value, int bit) {
  if (bit < 0 || bit > 7) return 0;
  // The result is the mask itself, not 1: bit 3 of 0x08 gives 8. Test it against zero.
  return (value & 0xFF) & (1u << bit);
}

uint32_t TGeneralUtils::BytesToNumber(const uint8_t* bytes, int count) {
  uint32_t v = 0;
  // Fewer bytes give a smaller number, not a padded one: 12 34 with count 2 is 0x1234. Bytes after
  // the fourth are ignored.
  for (int i = 0; i < count && i < 4; ++i) v = (v << 8) | bytes[i];
  return v;
}

uint32_t TGeneralUtils::HexTextToNumber(const std::string& text) { return Positional(text, 16); }
uint32_t TGeneralUtils::HexTextToWord(const std::string& text) { return Positional(text, 16); }
uint32_t TGeneralUtils::HexTextToDWord(const std::string& text) { return Positional(text, 16); }
uint32_t TGeneralUtils::HexTextToValue(const std::string& text) { return Positional(text, 16); }

std::string TGeneralUtils::OctTextToDecText(const std::string& text) { return std::to_string(Positional(text, 8)); }

std::optional<std::string> TGeneralUtils::DecTextToOctText(const std::string& text) {
  std::optional<int32_t> v = ReadInt32(text);
  if (!v) return std::nullopt;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%o", static_cast<uint32_t>(*v));
  return std::string(buf);
}

std::string TGeneralUtils::WordToBinText(const uint8_t* b) { return BinGroups(Word(b), 16); }
std::string TGeneralUtils::DWordToBinText(const uint8_t* b) { return BinGroups(DWord(b), 32); }
std::string TGeneralUtils::WordToHexText(const uint8_t* b) { return Hex(Word(b), 4); }
std::string TGeneralUtils::DWordToHexText(const uint8_t* b) { return Hex(DWord(b), 8); }
std::string TGeneralUtils::WordToUDecText(const uint8_t* b) { return std::to_string(Word(b)); }
std::string TGeneralUtils::WordToSDecText(const uint8_t* b) {
  // Narrowing to 16 bits before the sign is applied makes 0xFFFF read as -1; converting the 32-bit
  // value directly would give 65535.
  return std::to_string(static_cast<int16_t>(static_cast<uint16_t>(Word(b))));
}
std::string TGeneralUtils::DWordToUDecText(const uint8_t* b) { return std::to_string(DWord(b)); }
std::string TGeneralUtils::DWordToSDecText(const uint8_t* b) { return std::to_string(static_cast<int32_t>(DWord(b))); }
float TGeneralUtils::DWordToFloat(const uint8_t* b) { return BitsToFloat(DWord(b)); }

std::string TGeneralUtils::DWordToFloatText(const uint8_t* b) {
  const double v = DWordToFloat(b);
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  // Exponent as "1E20" / "1E-5", as the rest of the program writes it.
  std::string s = buf;
  size_t e = s.find('e');
  // printf writes at least two exponent digits and a plus sign, so "1e+20" becomes "1E20" and
  // "1e-05" becomes "1E-5".
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    std::string sign;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
      if (exp[0] == '-') sign = "-";
      exp.erase(0, 1);
    }
    size_t nz = exp.find_first_not_of('0');
    exp = nz == std::string::npos ? "0" : exp.substr(nz);
    s = mant + "E" + sign + exp;
  }
  return s;
}

float TGeneralUtils::BytesToFloat(const uint8_t* bytes, int count) {
  uint32_t bits = 0;
  // Missing bytes are filled in at the low end, unlike in BytesToNumber: 3F 80 with count 2
  // becomes 0x3F800000, which is 1.0.
  for (int i = 0; i < 4; ++i) bits = (bits << 8) | (i < count ? bytes[i] : 0);
  return BitsToFloat(bits);
}

std::optional<std::string> TGeneralUtils::FloatTextToHexText(const std::string& text) {
  std::string t = TrimControl(text);
  if (t.empty()) return std::nullopt;
  const char* b = t.data();
  if (*b == '+') ++b;
  double v = 0;
  // from_chars ignores the locale, so the decimal separator is always a point. It also accepts
  // "inf" and "nan", which the finiteness test below turns away.
  auto [ptr, ec] = std::from_chars(b, t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  float f = static_cast<float>(v);
  // A value the controller's single-precision word cannot hold (infinity,
  // NaN, or a number beyond its range) is refused, never sent as INF.
  if (!std::isfinite(f)) return std::nullopt;
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return Hex(bits, 8);
}

uint32_t TGeneralUtils::BinTextToWord(const std::string& text) { return Positional(text, 2) & 0xFFFF; }
uint32_t TGeneralUtils::BinTextToDWord(const std::string& text) { return Positional(text, 2); }
uint32_t TGeneralUtils::UDecTextToWord(const std::string& text) { return Positional(text, 10) & 0xFFFF; }
uint32_t TGeneralUtils::UDecTextToDWord(const std::string& text) { return Positional(text, 10); }

std::optional<uint32_t> TGeneralUtils::SDecTextToWord(const std::string& text) { return SDecTextToDWord(text); }

std::optional<uint32_t> TGeneralUtils::SDecTextToDWord(const std::string& text) {
  std::optional<int32_t> v = ReadInt32(text);
  if (!v) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

std::string TGeneralUtils::IntToHex4(int32_t value) { return Hex(static_cast<uint32_t>(value), 4); }
std::string TGeneralUtils::IntToHex8(int32_t value) { return Hex(static_cast<uint32_t>(value), 8); }

std::string TGeneralUtils::NibbleToBinText(char c) {
  int v;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else
    return "HexToBin Error";
  std::string s;
  // Highest bit first: 'A' is 10 and gives "1010".
  for (int i = 3; i >= 0; --i) s += ((v >> i) & 1) ? '1' : '0';
  return s;
}

namespace {
std::string HexToBin(const std::string& hex, bool separators) {
  std::string s;
  for (size_t i = 0; i < hex.size(); ++i) {
    if (separators && i > 0) s += '_';
    s += TGeneralUtils::NibbleToBinText(hex[i]);
  }
  return s;
}
}  // namespace

std::string TGeneralUtils::WordValueToBinText(int32_t value, bool separators) {
  // 5 becomes "0005" and then "0000_0000_0000_0101" with separators. A negative value has eight
  // hex digits and so gives 32 binary digits.
  return HexToBin(IntToHex4(value), separators);
}

std::string TGeneralUtils::DWordValueToBinText(int32_t value, bool separators) {
  return HexToBin(IntToHex8(value), separators);
}

std::string TGeneralUtils::BytesToDisplayText(const std::string& f, const uint8_t* b) {
  // The format decides how many bytes are read: two for the 16-bit formats, four for the 32-bit
  // ones and float, one for "bit". The buffer must hold at least that many.
  if (f == "b16") return WordToBinText(b);
  if (f == "h16") return WordToHexText(b);
  if (f == "d16u") return WordToUDecText(b);
  if (f == "d16s") return WordToSDecText(b);
  if (f == "b32") return DWordToBinText(b);
  if (f == "h32") return DWordToHexText(b);
  if (f == "d32u") return DWordToUDecText(b);
  if (f == "d32s") return DWordToSDecText(b);
  if (f == "float") return DWordToFloatText(b);
  if (f == "bit") return (b[0] & 1) ? "1" : "0";
  return std::string();
}

std::optional<uint32_t> TGeneralUtils::DisplayTextToValue(const std::string& f, const std::string& text) {
  const std::string t = TrimControl(text);
  if (f == "b16") return BinTextToWord(RemoveChar(t, '_'));
  if (f == "h16") return HexTextToWord(t);
  if (f == "d16u") return UDecTextToWord(t);
  if (f == "d16s") {
    auto v = SDecTextToWord(t);
    if (!v) return std::nullopt;
    // "-1" arrives as 0xFFFFFFFF and leaves as 0xFFFF.
    return *v & 0xFFFF;
  }
  if (f == "b32") return BinTextToDWord(RemoveChar(t, '_'));
  if (f == "h32") return HexTextToDWord(t);
  if (f == "d32u") return UDecTextToDWord(t);
  if (f == "d32s") return SDecTextToDWord(t);
  if (f == "float") {
    auto hex = FloatTextToHexText(t);
    if (!hex) return std::nullopt;
    // The value returned is the float's bit pattern, not its rounded number: "1.0" gives
    // 0x3F800000.
    return HexTextToDWord(*hex);
  }
  if (f == "bit") {
    auto v = ReadInt32(t);
    if (!v) return std::nullopt;
    return static_cast<uint32_t>(*v);
  }
  return 9999u;
}

std::vector<std::string> RemoveBlockComments(const std::vector<std::string>& lines, const std::string& startMarker,
                                             const std::string& endMarker) {
  std::vector<std::string> result;
  result.reserve(lines.size());
  // One cutter serves the whole list, so a comment opened on one line is still open on the next.
  TBlockCommentCutter comments(startMarker, endMarker);
  for (const std::string& input : lines) {
    std::string line = input;
    comments.Cut(line);
    // A line that was all comment is still added, as an empty string, which keeps the indexes
    // aligned with the input.
    result.push_back(TrimControl(line));
  }
  return result;
}

void TBlockCommentCutter::Cut(std::string& line) {
  if (inComment_) {
    const size_t e = line.find(end_);
    if (e == std::string::npos) {
      line.clear();
      return;
    }
    line.erase(0, e + end_.size());
    inComment_ = false;
  }
  for (size_t p = line.find(start_); p != std::string::npos; p = line.find(start_)) {
    const size_t e = line.find(end_, p + start_.size());
    if (e == std::string::npos) {
      // Text before an unclosed comment is kept, and the flag makes the next call look for the end
      // marker first.
      line.erase(p);
      inComment_ = true;
      return;
    }
    line.erase(p, e + end_.size() - p);
  }
}
