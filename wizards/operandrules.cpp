/*
 * Holds the number rules of an operand: its bounds, the arrow step, the check of an entry and the
 * finished text. LoadOperandRange derives the bounds from the range rows; stepping and checking
 * take bounds as plain numbers, while the entry stays text in the radix of its kind, octal,
 * hexadecimal or decimal. The functions share no state: results come back through the return value
 * and the reference parameters, and complaints go to the TWizardMessages passed in.
 */
#include "operandrules.h"

#include <charconv>
#include <limits>

#include "language.h"

namespace {

// A 32nd of the 64-bit maximum, so that one more step, times 16 plus a digit, cannot overflow
// before Accumulate compares it.
constexpr int64_t Saturated = std::numeric_limits<int64_t>::max() / 32;

// value * base + digit, held within +-Saturated.
int64_t Accumulate(int64_t value, int base, int64_t digit) {
  const int64_t next = value * base + digit;
  if (next > Saturated) return Saturated;
  if (next < -Saturated) return -Saturated;
  return next;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int HexDigitValue(char c) {
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - '0';
}

bool OneOf(const std::string& s, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (s == item) return true;
  return false;
}

std::string Decimal(int64_t v) { return std::to_string(v); }

// None accepts the entry; each other value selects one message at the end of CheckOperandValue.
enum class TVerdict { None, Range, Error, Octal, HexRange };

}  // namespace

int64_t OctToInt(std::string_view text) {
  int64_t v = 0;
  // The characters are not checked to be octal: "19" gives 1 * 8 + 9 = 17.
  for (char c : text) v = Accumulate(v, 8, c - '0');
  return v;
}

int64_t HexToInt(std::string_view text) {
  int64_t v = 0;
  for (char c : text) v = Accumulate(v, 16, HexDigitValue(c));
  return v;
}

std::string OctText(int64_t value) {
  if (value < 0) return "-" + OctText(-value);
  if (value == 0) return "0";
  std::string out;
  // Remainders come lowest digit first, so each goes to the front: 64 gives 0, 0, 1 and the text
  // "100".
  for (; value > 0; value /= 8) out.insert(out.begin(), static_cast<char>('0' + value % 8));
  return out;
}

std::string HexTextLower(int64_t value) {
  if (value < 0) return "-" + HexTextLower(-value);
  if (value == 0) return "0";
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (; value > 0; value /= 16) out.insert(out.begin(), digits[value % 16]);
  return out;
}

bool ParseDecimal(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "12a" fails, as do a leading plus or blank, which
  // from_chars does not accept. On failure value keeps what it had.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

// The steps run in order and later ones override earlier ones. When no row fits, steps 2 and 3 can
// still apply, apart from the timer rule, and a bound that no step sets stays as the caller passed
// it.
void LoadOperandRange(const std::vector<TDevRangeRow>& ranges, const std::string& mnemonic, int row,
                      const std::string& kind, bool op32, TOperandBounds& bounds, std::string& numberText) {
  // 1. The first fitting row of the kind: a 32-bit operand takes the kind's
  //    32-bit row where K, H and C have one, any other operand the first row.
  const TDevRangeRow* taken = nullptr;
  for (const TDevRangeRow& r : ranges) {
    if (r.device != kind) continue;
    // Other operands take the first row of their kind whatever its width, so the 16-bit row of K,
    // H and C must stand before the 32-bit one.
    if (op32 && !r.bit32 && OneOf(kind, {"K", "H", "C"})) continue;
    taken = &r;
    break;
  }
  if (taken) {
    bounds.highest = taken->devMax;
    bounds.lowest = taken->devMin;
    if (op32 && taken->bit32 && kind == "H") bounds.highest = Hex32Highest;
  }
  // 2. Floating-point constants start from "0.0" on rows 1 to 3.
  if (kind == "F" && row >= 1 && row <= 3) numberText = "0.0";
  // 3. The counter of DCNT is a 32-bit counter; a 32-bit register or timer
  //    value is a pair.
  if (mnemonic == "DCNT" && row == 1) {
    bounds.highest = 255;
    bounds.lowest = 200;
    numberText = "200";
  } else if (kind == "D" && op32) {
    bounds.highest = 9998;
  } else if (kind == "T" && op32 && taken) {
    bounds.highest = taken->devMax - 1;
  }
  if (!taken) return;
  // Steps 4 and 5 count down from the row's own maximum, not from the bound step 3 may have
  // lowered: with a maximum of 255, a 32-bit T as DMUL's row 3 ends at 252, not 251.
  const int64_t devMax = taken->devMax;
  // 4. Destinations of four registers: the number and the three after it
  //    (two counters or index registers) must exist.
  if ((OneOf(mnemonic, {"DMMOV", "DMMOVP"}) && row == 2) ||
      (OneOf(mnemonic, {"DMUL", "DMULP", "DEMUL", "DEMULP"}) && row == 3)) {
    if (kind == "D" || kind == "T") bounds.highest = devMax - 3;
    if (kind == "Z" || kind == "C") bounds.highest = devMax - 1;
  }
  // 5. Comparison results: three consecutive bits.
  if ((OneOf(mnemonic, {"CMP", "CMPP", "DCMP", "DCMPP", "DECMP", "DECMPP"}) && row == 3) ||
      (OneOf(mnemonic, {"ZCP", "ZCPP", "DZCP", "DZCPP", "DEZCP", "DEZCPP"}) && row == 4))
    bounds.highest = devMax - 2;
}

// A group Kn covers 4 * n devices, so the first may stand no higher than highest less the 4 * n -
// 1 that follow it. With n 4 and highest 100 the limit is 85, and a decimal 90 becomes 85. The
// return value is that count of followers; it is 0, with the number untouched, when the kind is no
// bit group or n cannot be used.
int64_t ClampKnNumber(const std::string& kind, const std::string& nText, int64_t highest, std::string& numberText) {
  if (!IsBitGroupKind(kind)) return 0;
  int64_t n = 0;
  if (!ParseDecimal(nText, n) || n > 1000 || n < -1000) return 0;
  const int64_t extra = 4 * n - 1;
  const bool octal = IsOctalKind(kind);
  int64_t number = 0;
  if (octal)
    number = OctToInt(numberText);
  else if (!ParseDecimal(numberText, number))
    number = 0;
  const int64_t limit = highest - extra;
  // The limit goes back in the kind's own radix: with highest 255 and n 1 it is 252, written "374"
  // for an octal kind.
  if (limit < number) numberText = octal ? OctText(limit) : Decimal(limit);
  return extra;
}

std::string StepValue(const std::string& kind, const std::string& text, bool op32, bool up, int64_t lowest,
                      int64_t highest, TWizardMessages& messages) {
  if (kind == "H" && op32) {
    // The whole 32-bit range, compared unsigned.
    const int64_t v = HexToInt(text.empty() ? "0" : text) & Hex32Highest;
    int64_t next;
    if (up)
      next = v < highest ? v + 1 : lowest;
    else
      next = v > lowest ? v - 1 : highest;
    return HexTextLower(next);
  }
  const bool octal = IsOctalKind(kind);
  std::string fraction;
  int64_t v = 0;
  if (octal) {
    v = OctToInt(text);
  } else if (kind == "H") {
    v = HexToInt(text);
  } else {
    std::string whole = text;
    if (kind == "F") {
      const size_t point = whole.find('.');
      if (point != std::string::npos) {
        // The fraction is set aside with its point and put back unchanged, so only the whole part
        // steps: 1.5 up gives 2.5.
        fraction = whole.substr(point);
        whole.erase(point);
      }
      if (whole.empty() || whole == "-") whole += "0";
    } else if (whole.empty()) {
      whole = "0";
    }
    // An unreadable number is reported but the step still happens, counted from 0.
    if (!ParseDecimal(whole, v)) {
      messages.ShowMessage(Translate(InputingErrorText), kind);
      v = 0;
    }
  }
  // At a bound the value wraps to the other one: with 200 to 255, 255 up gives 200 and 200 down
  // gives 255.
  if (up)
    v = v < highest ? v + 1 : lowest;
  else
    v = v > lowest ? v - 1 : highest;
  if (octal) return OctText(v);
  if (kind == "H") return HexTextLower(v);
  return Decimal(v) + fraction;
}

// Returns true when the entry is refused, after exactly one message. The length is judged first,
// then the characters by kind, then the value against the bounds. The text changes only when an F
// constant is accepted.
bool CheckOperandValue(const std::string& kind, bool op32, int64_t lowest, int64_t highest, std::string& text,
                       TWizardMessages& messages) {
  const size_t length = text.size();
  const bool leadingMinus = !text.empty() && text[0] == '-';
  bool tooLong = false;
  // The limits leave room for "-2147483648" with 11 characters and "-32768" with 6, and keep the
  // sums below far from overflow. H has its own limit of eight digits in its scan.
  if (kind != "H") {
    if (op32)
      tooLong = leadingMinus ? length >= 12 : length >= 11;
    else
      tooLong = leadingMinus ? length >= 7 : length >= 6;
  }

  TVerdict verdict = TVerdict::None;
  int64_t value = 0;
  bool negative = false;
  if (text.empty()) {
    verdict = kind == "H" ? TVerdict::HexRange : TVerdict::Range;
  } else if (tooLong) {
    verdict = TVerdict::Range;
  } else if (kind == "H") {
    for (size_t i = 0; i < length && verdict == TVerdict::None; ++i) {
      if (i >= 8)
        verdict = TVerdict::HexRange;
      else if (IsHexDigit(text[i]))
        value = value * 16 + HexDigitValue(text[i]);
      else
        verdict = TVerdict::Error;
    }
  } else if (IsOctalKind(kind)) {
    for (size_t i = 0; i < length && verdict == TVerdict::None; ++i) {
      if (i >= 3)
        verdict = TVerdict::Range;
      else if (IsOctalDigit(text[i]))
        value = value * 8 + (text[i] - '0');
      else
        verdict = TVerdict::Octal;
    }
  } else {
    bool inFraction = false;
    for (size_t i = 0; i < length && verdict == TVerdict::None; ++i) {
      const char c = text[i];
      // For the n field only the first character must be 1 to 8; further digits go through the
      // decimal branch and are left to the upper bound.
      if (kind == "Kn" && i == 0) {
        if (c >= '1' && c <= '8')
          value = c - '0';
        else
          verdict = TVerdict::Range;
      } else if (i == 0 && c == '-' && (kind == "K" || kind == "F")) {
        negative = true;
      } else if (kind == "F" && c == '.' && !inFraction) {
        inFraction = true;
      } else if (IsDecimalDigit(c)) {
        // Digits after the point are checked but not counted, so 5.9 is compared with the bounds
        // as 5.
        if (!inFraction) value = value * 10 + (c - '0');
      } else {
        verdict = TVerdict::Error;
      }
    }
  }
  const bool scanPassed = verdict == TVerdict::None;
  // A lone minus passes the scan without any digit; parsing the whole text again catches it.
  if (scanPassed && kind == "K") {
    int64_t whole = 0;
    if (!ParseDecimal(text, whole)) verdict = TVerdict::Range;
  }
  if (negative) value = -value;

  if (kind == "H") {
    // The value read so far is compared even after a failed scan, and a range verdict then
    // replaces the earlier one: "300X" for a D with highest 255 reports the range, not the wrong
    // character.
    if (value > highest) verdict = TVerdict::HexRange;
  } else if (value > highest || (kind == "K" && !op32 && scanPassed && (value < lowest || value > highest))) {
    verdict = TVerdict::Range;
  }

  const std::string highestText = kind == "KnX" || kind == "KnY" ? OctText(highest) : Decimal(highest);
  switch (verdict) {
    case TVerdict::None:
      // An accepted F constant is given a point: 5 becomes 5.0.
      if (kind == "F" && text.find('.') == std::string::npos) text += ".0";
      return false;
    case TVerdict::Range:
      messages.ShowMessage(Translate(InputingRangeText) + Decimal(lowest) + " ~ " + highestText, kind);
      return true;
    case TVerdict::Error:
      messages.ShowMessage(Translate(InputingErrorText), kind);
      return true;
    case TVerdict::Octal:
      messages.ShowMessage(Translate(OctalNumberText), kind);
      return true;
    case TVerdict::HexRange:
      messages.ShowMessage(Translate(InputingHexRangeText) + (op32 ? "FFFFFFFF" : "FFFF"), kind);
      return true;
  }
  return false;
}

std::string BuildOperandText(const std::string& kind, const std::string& nText, const std::string& indexText,
                             const std::string& numberText) {
  // Dropping the "Kn" of the kind leaves the device letter: KnM with n 4 and number 0 gives K4M0.
  std::string out = IsBitGroupKind(kind) ? "K" + nText + kind.substr(2) : kind;
  out += numberText;
  if (!indexText.empty()) {
    // Constants are parted from their index by @, as in K10@V0; devices take it directly, as in
    // D0Z1.
    if (kind == "K" || kind == "H" || kind == "F") out += "@";
    out += indexText;
  }
  return out;
}
