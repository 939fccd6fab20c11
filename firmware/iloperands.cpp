// The operand grammar of the IL assembler: number fields, operand texts with
// their device ranges and constant limits, index suffixes, the encodings of
// the type and value words, M-code operands and float literals.
#include "iloperands.h"

#include <charconv>
#include <cstring>

namespace fw::ilasm {

namespace {

// Locale-free ASCII test, used to spot a bare number at the start of an operand and to count the
// digits of a float literal.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is not a digit of the radix, so '8' fails in radix 8 and 'A' in
// radix 10. Lowercase hex letters are not accepted.
int DigitValue(char c, int radix) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < radix ? d : -1;
}

// End (exclusive) of the digit run of a radix from start.
int DigitRunEnd(const char* s, int start, int n, int radix) {
  int i = start;
  while (i < n && DigitValue(s[i], radix) >= 0) ++i;
  return i;
}

// Reads s[0] before looking at n, so the caller must have ruled out an empty text.
bool IsDoubledLetter(const char* s, int n) {
  const char c = s[0];
  return n >= 2 && s[1] == c && (c == 'K' || c == 'H' || c == 'D' || c == 'T' || c == 'C');
}

// Last bit number of each bit device (octal devices counted in bits).
uint32_t DeviceLastBit(char device) {
  switch (device) {
    case 'X':
    case 'Y':
      return 0377;
    case 'M':
      return 4095;
    case 'S':
      return 1023;
    default:
      return 255;  // T and C
  }
}

// The bases keep the devices in separate blocks as long as n stays within DeviceLastBit: X17 is
// read in octal as 15 and becomes 1024 + 15 = 1039, and the last X, 377 octal, gives 1279, just
// below the first Y at 1280.
uint32_t BitIndexOf(char device, uint32_t n) {
  switch (device) {
    case 'X':
      return 1024 + n;
    case 'Y':
      return 1280 + n;
    case 'M':
      return 2048 + n;
    case 'S':
      return n;
    case 'T':
      return 1536 + n;
    default:
      return 6144 + n;  // C
  }
}

// The index suffix "V m" / "Z m" from s[i]; ORs its bits into the type word.
bool ApplyIndexSuffix(const char* s, int i, int n, Operand& op) {
  // Exactly two characters must remain, so trailing text or a two-digit index fails here.
  if (n - i != 2 || (s[i] != 'V' && s[i] != 'Z') || s[i + 1] < '0' || s[i + 1] > '7') return false;
  const uint16_t m = uint16_t(s[i + 1] - '0');
  // V sets bit 7, Z sets bit 8 and m goes into bits 4 to 6. The type words built by ParseOperand
  // use only bits 0 to 3 and bit 15, so the OR cannot disturb them: D5V3 turns type 1 into 0xB1.
  op.Type = uint16_t(op.Type | (s[i] == 'V' ? 0x80 : 0x100) | (m << 4));
  op.Indexed = true;
  return true;
}

}  // namespace

bool ParseNumberField(int radix, const char* s, int start, int end, uint32_t& value) {
  if (end <= start) return false;
  // Hex is limited by length as well as value, so nine digits fail even when the leading ones are
  // zeros.
  if (radix == 16 && end - start >= 9) return false;
  uint64_t v = 0;
  for (int i = start; i < end; ++i) {
    const int d = DigitValue(s[i], radix);
    if (d < 0) return false;
    v = v * uint64_t(radix) + uint64_t(d);
    // Checking after every digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit sum cannot wrap however long the field is. value is written only on success.
    if (v > 0xFFFFFFFFull) return false;
  }
  value = uint32_t(v);
  return true;
}

// Works in three steps: the leading letters choose kind, width and radix, the digit run is then
// checked and encoded per kind, and what is left must be an index suffix. On false, op may be
// partly filled and must not be used.
bool ParseOperand(const char* s, int n, const OperandRules& r, Operand& op) {
  op = Operand{};
  if (n <= 0) return false;
  const char c = s[0];
  const bool doubled = IsDoubledLetter(s, n);
  // A 32-bit instruction doubles the letter itself: written doubled, it
  // would be tripled.
  if (doubled && r.Is32) return false;
  int i = 0;
  int radix = 10;
  bool signAllowed = false;
  op.Device = c;
  if (IsDigit(c) || c == '-') {
    op.Kind = OperandKind::Constant;
    op.Device = 'K';
    op.Wide = r.Is32 || r.BareIs32;
    signAllowed = true;
  } else if (c == 'K') {
    if (doubled) {
      op.Kind = OperandKind::Constant;
      op.Wide = true;
      i = 2;
      signAllowed = true;
    } else if (n >= 3 && s[1] >= '1' && s[1] <= '8' && std::strchr("XYMS", s[2]) && s[2] != 0) {
      // The device letter in third place separates a group from a constant: K4M0 is four digits of
      // M bits, while K400 falls through to the plain constant.
      op.Kind = OperandKind::Group;
      op.Groups = s[1] - '0';
      op.Device = s[2];
      op.Wide = r.Is32;
      i = 3;
      radix = (s[2] == 'X' || s[2] == 'Y') ? 8 : 10;
    } else {
      op.Kind = OperandKind::Constant;
      op.Wide = r.Is32;
      i = 1;
      signAllowed = true;
    }
  } else if (c == 'H') {
    op.Kind = OperandKind::Hex;
    op.Wide = doubled || r.Is32;
    i = doubled ? 2 : 1;
    radix = 16;
  } else if (c == 'D') {
    op.Kind = OperandKind::Register;
    op.Wide = doubled || r.Is32;
    i = doubled ? 2 : 1;
  } else if (c == 'V') {
    if (r.Is32) return false;
    op.Kind = OperandKind::IndexV;
    i = 1;
  } else if (c == 'Z') {
    op.Kind = OperandKind::IndexZ;
    // Z is 32 bits wide whatever the rules say, whereas V is refused in a 32-bit instruction.
    op.Wide = true;
    i = 1;
  } else if (c == 'X' || c == 'Y') {
    op.Kind = OperandKind::Bit;
    i = 1;
    radix = 8;
  } else if (c == 'M' || c == 'S') {
    op.Kind = OperandKind::Bit;
    i = 1;
  } else if (c == 'T' || c == 'C') {
    // A doubled TT or CC means the word value even where a single T or C would be read as a
    // contact.
    const bool word = doubled || r.WordDevices;
    op.Kind = word ? (c == 'T' ? OperandKind::TimerWord : OperandKind::CounterWord) : OperandKind::Bit;
    op.Wide = word && (doubled || r.Is32);
    i = doubled ? 2 : 1;
  } else if (c == 'P') {
    op.Kind = OperandKind::Label;
    i = 1;
  } else {
    return false;
  }

  // The number, with at most one minus sign in front of a constant's digits.
  if (i < n && s[i] == '-') {
    if (!signAllowed) return false;
    op.Negative = true;
    ++i;
  }
  // The run stops at the first character foreign to the radix. An empty run, as in "K" or after a
  // second minus sign, is refused by ParseNumberField.
  const int end = DigitRunEnd(s, i, n, radix);
  uint32_t v = 0;
  if (!ParseNumberField(radix, s, i, end, v)) return false;

  switch (op.Kind) {
    case OperandKind::Constant:
      if (!op.Wide) {
        // The 16-bit range is lopsided as in two's complement: K-32768 passes and is stored as
        // 0x8000, but K32768 is refused.
        if (op.Negative ? v > 0x8000u : v >= 0x8000u) return false;
        op.Type = 7;
        op.Value[0] = uint16_t(op.Negative ? 0u - v : v);
      } else {
        const uint32_t x = op.Negative ? 0u - v : v;
        op.Type = 0x8007;
        // High word first: KK70000 is stored as 1, 4464.
        op.Value[0] = uint16_t(x >> 16);
        op.Value[1] = uint16_t(x);
        op.ValueWords = 2;
      }
      op.Number = op.Negative ? 0u - v : v;
      break;
    case OperandKind::Hex:
      if (op.Wide) {
        op.Type = 0x8006;
        op.Value[0] = uint16_t(v >> 16);
        op.Value[1] = uint16_t(v);
        op.ValueWords = 2;
      } else {
        // Hex is unsigned, so HFFFF fits one word although K65535 does not.
        if (v > 0xFFFF) return false;
        op.Type = 6;
        op.Value[0] = uint16_t(v);
      }
      op.Number = v;
      break;
    case OperandKind::Register:
      // A wide register also occupies the next one, so DD9998 is the last that fits.
      if (v > 9999 || (op.Wide && v + 1 > 9999)) return false;
      op.Type = op.Wide ? 0x8001 : 1;
      op.Value[0] = uint16_t(v);
      op.Number = v;
      break;
    case OperandKind::IndexV:
    case OperandKind::IndexZ:
      if (v > 7) return false;
      op.Type = op.Kind == OperandKind::IndexV ? 1 : 0x8001;
      // V takes 10000 to 10007. Each Z takes two words, so Z7 sits at 10022 and the labels can
      // start at 10024.
      op.Value[0] = uint16_t(op.Kind == OperandKind::IndexV ? 10000 + v : 10008 + 2 * v);
      op.Number = v;
      break;
    case OperandKind::Bit: {
      const char d = c == 'T' || c == 'C' ? c : op.Device;
      if (v > DeviceLastBit(d)) return false;
      op.Type = 0;
      op.Value[0] = uint16_t(BitIndexOf(d, v));
      op.Number = v;
      break;
    }
    case OperandKind::TimerWord:
      if (v > 255) return false;
      op.Type = op.Wide ? 0x8001 : 1;
      op.Value[0] = uint16_t(10481 + v);
      op.Number = v;
      break;
    case OperandKind::CounterWord:
      // Counters from 200 up exist only in the wide form.
      if (v > (op.Wide ? 255u : 199u)) return false;
      op.Type = op.Wide ? 0x8001 : 1;
      // From C200 on, each counter takes two words. The second formula joins the first without a
      // gap: C199 gives 10936, C200 gives 10937 and C201 gives 10939.
      op.Value[0] = uint16_t(v < 200 ? 10737 + v : 10537 + 2 * v);
      op.Number = v;
      break;
    case OperandKind::Group: {
      const uint32_t last = v + 4u * uint32_t(op.Groups) - 1u;
      if (last > DeviceLastBit(op.Device)) return false;
      // The group count is added to the constant's type word, so K4M0 gives 11 in a 16-bit
      // instruction and 0x800B in a 32-bit one.
      op.Type = uint16_t((op.Wide ? 0x8007 : 7) + op.Groups);
      op.Value[0] = uint16_t(BitIndexOf(op.Device, v));
      op.Number = v;
      break;
    }
    case OperandKind::Label:
      if (v > 255) return false;
      op.Type = 1;
      op.Value[0] = uint16_t(10024 + v);
      op.Number = v;
      break;
  }

  if (end == n) return true;
  // Index suffix: "@V m" behind any operand, "V m" directly behind a
  // register (and, where the family allows, a timer, counter or bit group).
  if (!r.Index || op.Kind == OperandKind::IndexV || op.Kind == OperandKind::IndexZ) return false;
  if (s[end] == '@') return ApplyIndexSuffix(s, end + 1, n, op);
  const bool direct = op.Kind == OperandKind::Register ||
                      (r.IndexOnWords && (op.Kind == OperandKind::TimerWord || op.Kind == OperandKind::CounterWord ||
                                          op.Kind == OperandKind::Group));
  return direct && ApplyIndexSuffix(s, end, n, op);
}

// Expects an operand that ParseOperand accepted. Running out of room is not returned here but
// shows in b.Overflow.
void PutOperand(WordBuffer& b, const Operand& op) {
  b.Put(op.Type);
  for (int k = 0; k < op.ValueWords; ++k) b.Put(op.Value[k]);
}

// The tokens point into text and are not zero-terminated, so text must outlive t and each token
// has to be read with its Length. A bare ";" succeeds with no tokens.
bool SplitOperands(const char* text, Tokens& t) {
  t.Count = 0;
  t.Overflow = false;
  const char* p = text;
  while (*p && *p != ';') {
    const char* start = p;
    while (*p && *p != ' ' && *p != ';') ++p;
    if (p == start) return false;  // two blanks, or a blank before ';'
    // A thirteenth token stops the split. Overflow lets the caller tell this from malformed text,
    // which also returns false.
    if (t.Count == Tokens::Capacity) {
      t.Overflow = true;
      return false;
    }
    t.Text[t.Count] = start;
    t.Length[t.Count] = int(p - start);
    ++t.Count;
    if (*p == ' ') ++p;
  }
  // The semicolon must be the very last character.
  return *p == ';' && p[1] == 0;
}

// Every check comes before the first Put, so a nonzero result leaves b untouched. M8 appends 97,
// 7, 8, where 7 is the type word ParseOperand gives a 16-bit constant.
int AssembleMCode(WordBuffer& b, const char* s, int n) {
  if (n < 2 || s[0] != 'M') return 1;
  uint32_t v = 0;
  if (!ParseNumberField(10, s, 1, n, v) || v > 32767) return 1;
  if (v == 2 || v == 102) return 3;
  b.Put(97);
  b.Put(7);
  b.Put(uint16_t(v));
  return 0;
}

bool ParseFloatLiteral(const char* s, int n, uint32_t& bits) {
  int i = 0;
  bool prefixed = false;
  if (n > 0 && s[0] == 'F') {
    prefixed = true;
    i = 1;
  }
  bool negative = false;
  if (i < n && s[i] == '-') {
    negative = true;
    ++i;
  }
  int points = 0, digits = 0;
  for (int k = i; k < n; ++k) {
    if (s[k] == '.')
      ++points;
    else if (IsDigit(s[k]))
      ++digits;
    else
      return false;
  }
  // The scan above has already kept out exponents, a second sign and names such as "inf". Here "."
  // fails for lack of digits and "F2" for lack of a point, while a bare "2" passes.
  if (digits == 0 || points > 1 || (prefixed && points == 0)) return false;
  float f = 0;
  // from_chars ignores the locale, so the point is the decimal separator everywhere. A value
  // outside the float range comes back as an error and is refused.
  const auto [ptr, ec] = std::from_chars(s + i, s + n, f, std::chars_format::fixed);
  if (ec != std::errc() || ptr != s + n) {
    // "2." is a literal too; from_chars stops before its point.
    if (!(ec == std::errc() && ptr == s + n - 1 && s[n - 1] == '.')) return false;
  }
  if (negative) f = -f;
  // Copies the raw bits instead of converting the value: 1.5 becomes 0x3FC00000 and "-0.0" keeps
  // its sign as 0x80000000.
  std::memcpy(&bits, &f, sizeof bits);
  return true;
}

}  // namespace fw::ilasm
