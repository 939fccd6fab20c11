// Operand parsing: numbers, operand tokens and index suffixes to operand words.
//
// An operand is a type word followed by one value word, or two (high word
// first) for a 32-bit constant. Type word: bits 0-3 the kind (0 bit device,
// 1 word device, 6 hexadecimal, 7 decimal, 7+n bit group of n digits), bits
// 4-8 the index register (0x80+16n Vn, 0x100+16n Zn), bit 15 32 bits wide.
#include "arvaneencode.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no digit in the radix, which includes 8 and 9 in octal and
// lower-case hexadecimal letters.
int DigitValue(int radix, char c) {
  if (c >= '0' && c <= '9') {
    int d = c - '0';
    if (radix == 3 && d > 7) return -1;
    return d;
  }
  if (radix == 2 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Yields '\0' past the end, so ParseOperand can look at three characters of a shorter token
// without length checks.
char At(std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; }

}  // namespace

// radix: 1 decimal, 2 hexadecimal, 3 octal. Reads text[first..end).
bool TArvaneEncode::ParseNumber(int radix, int first, int end, std::string_view text, uint32_t& value) {
  // Returns true on failure and then leaves `value` untouched. An empty digit range fails here,
  // which is what refuses a bare "D" or "K".
  if (first < 0 || end > static_cast<int>(text.size()) || first >= end) return true;
  // At most eight hexadecimal digits are taken, leading zeros included.
  if (radix == 2 && end - first >= 9) return true;
  const uint64_t base = radix == 2 ? 16 : radix == 3 ? 8 : 10;
  uint64_t v = 0;
  for (int i = first; i < end; ++i) {
    int d = DigitValue(radix, text[static_cast<size_t>(i)]);
    if (d < 0) return true;
    v = v * base + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull) return true;  // more than 32 bits: refused, never wrapped
  }
  uint32_t u = static_cast<uint32_t>(v);

  // These limits hold for literal constants. When the operand is a register, the number is a
  // register address and they must not apply.
  if (opt.constant) {
    if (opt.moduleNumber && u >= 256) return true;
    if ((opt.registerNumber16 || opt.registerNumber32) && u >= 500) return true;
    // A constant register number has already passed the check for 500 above, so these subtractions
    // cannot wrap below zero.
    if (opt.count16 && opt.registerIsConstant && u >= 500 - opt.registerNumber) return true;
    if (opt.count32 && opt.registerIsConstant && u > 250 - opt.registerNumber / 2) return true;
    if ((opt.count16 || opt.count32) && u == 0) return true;
    if (opt.station && u >= 255) return true;
    if (opt.length && u >= 7) return true;
    if (model == TArvaneModel::K7AC && opt.noNegative && u >= 500001) return true;  // speeds are at most 500000
  }
  if (opt.sign != 0 && (opt.noNegative || opt.registerNumber16 || opt.count16 || opt.station || opt.length))
    return true;
  // The negative side reaches one further: -32768 is accepted and 32768 is not.
  if (rangeType == TRangeType::Bits16 && u >= (opt.sign ? 32769u : 32768u)) return true;
  if (rangeType == TRangeType::Bits32 && u >= (opt.sign ? 2147483649u : 2147483648u)) return true;
  // Negation is two's complement in 32 bits: -5 becomes 0xFFFFFFFB, and a 16-bit constant keeps
  // the low word 0xFFFB.
  if (opt.sign) u = 0u - u;
  value = u;
  // The sign is used up here, so the next number parsed is not negated as well.
  opt.sign = 0;
  return false;
}

// Picks a branch by the first three characters, appends the type and value words, and sets
// lastOperandWords for ApplyIndex. Returns true on failure. The token must carry no index suffix
// and no minus sign; the sign arrives in opt.sign.
bool TArvaneEncode::ParseOperand(std::string_view t) {
  rangeType = TRangeType::None;
  const int len = static_cast<int>(t.size());
  const char c0 = At(t, 0), c1 = At(t, 1), c2 = At(t, 2);
  uint32_t n = 0;

  // Decimal constants.
  const bool bitGroupShape = c0 == 'K' && (c2 == 'X' || c2 == 'Y' || c2 == 'M' || c2 == 'S');
  // "K4M0" and "K40" both start with K, so the bit group shape is ruled out before a token is read
  // as a constant.
  if (IsDigit(c0) || (c0 == 'K' && c1 == 'K') || (c0 == 'K' && !bitGroupShape)) {
    const bool wide = c0 == 'K' && c1 == 'K';
    const int first = IsDigit(c0) ? 0 : wide ? 2 : 1;
    rangeType = wide ? TRangeType::Bits32 : TRangeType::Bits16;
    if (ParseNumber(1, first, len, t, n)) return true;
    if (wide) {
      // "KK70000" is 0x11170 and gives 0x8007, 1, 0x1170.
      if (!AppendWord(0x8007) || !AppendWord(n >> 16) || !AppendWord(n & 0xFFFF)) return true;
      lastOperandWords = 3;
    } else {
      if (!AppendWord(7) || !AppendWord(n & 0xFFFF)) return true;
      lastOperandWords = 2;
    }
    // Remembered for the count operand, whose limit depends on the first register.
    if (opt.registerNumber16 || opt.registerNumber32) opt.registerNumber = n;
    return false;
  }

  if (c0 == 'H') {
    const bool wide = c1 == 'H';
    if (ParseNumber(2, wide ? 2 : 1, len, t, n)) return true;
    if (wide) {
      if (!AppendWord(0x8006) || !AppendWord(n >> 16) || !AppendWord(n & 0xFFFF)) return true;
      lastOperandWords = 3;
    } else {
      // Hexadecimal input may use all 16 bits up to HFFFF. A minus sign sets the upper bits, so a
      // negated nonzero value fails here.
      if (n > 0xFFFF) return true;
      if (!AppendWord(6) || !AppendWord(n)) return true;
      lastOperandWords = 2;
    }
    if (opt.registerNumber16 || opt.registerNumber32) opt.registerNumber = n;
    return false;
  }

  if (c0 == 'D') {
    const bool wide = c1 == 'D';
    if (ParseNumber(1, wide ? 2 : 1, len, t, n)) return true;
    if (n >= 10000) return true;
    // A 32-bit operand also occupies the next register, so DD9998 is the last one. As n is already
    // below 10000, the additions cannot overflow.
    if ((wide || opt.registerPair) && n + 1 >= 10000) return true;
    if (opt.fourWords && n + 3 >= 10000) return true;
    if (!AppendWord(wide ? 0x8001 : 1) || !AppendWord(n)) return true;
    lastOperandWords = 2;
    return false;
  }

  if (bitGroupShape) {
    // Bit group: K, the number of 4-bit digits, the first bit's device.
    if (c1 < '1' || c1 > '8') return true;
    const uint32_t k = static_cast<uint32_t>(c1 - '0');
    const bool octal = c2 == 'X' || c2 == 'Y';
    if (ParseNumber(octal ? 3 : 1, 3, len, t, n)) return true;
    const uint32_t limit = octal ? 256 : c2 == 'M' ? 4096 : 1024;
    // The last bit of the group must exist too: K8M4064 ends at 4064 + 32 - 1 = 4095 and is
    // accepted, K8M4065 is not.
    if (n >= limit || n + 4 * k - 1 >= limit) return true;
    const uint32_t base = c2 == 'X' ? 1024 : c2 == 'Y' ? 1280 : c2 == 'M' ? 2048 : 0;
    // "K2Y10" starts at octal 10, which is 8, and gives type 7 + 2 = 9 and value 1280 + 8 = 1288.
    if (!AppendWord((7 + k) | (is32Instruction ? 0x8000 : 0)) || !AppendWord(base + n)) return true;
    lastOperandWords = 2;
    return false;
  }

  if (c0 == 'V' || c0 == 'Z') {
    if (ParseNumber(1, 1, len, t, n)) return true;
    // Four words take two Z registers, so Z7 cannot be the start.
    if (n > 7 || (opt.fourWords && n + 1 > 7)) return true;
    bool ok = c0 == 'V' ? AppendWord(1) && AppendWord(10000 + n) : AppendWord(0x8001) && AppendWord(10008 + 2 * n);
    if (!ok) return true;
    lastOperandWords = 2;
    return false;
  }

  if (c0 == 'X' || c0 == 'Y' || c0 == 'M' || c0 == 'S' || c0 == 'T' || c0 == 'C') {
    // TT and CC are the 32-bit word forms of timers and counters.
    const bool wide = (c0 == 'T' || c0 == 'C') && c1 == c0;
    const bool octal = c0 == 'X' || c0 == 'Y';
    if (ParseNumber(octal ? 3 : 1, wide ? 2 : 1, len, t, n)) return true;
    const uint32_t limit = c0 == 'M' ? 4096 : c0 == 'S' ? 1024 : 256;
    if (n >= limit) return true;
    if (opt.threeBits && (c0 == 'Y' || c0 == 'M' || c0 == 'S') && n + 2 >= limit) return true;
    opt.threeBits = false;
    bool ok = true;
    switch (c0) {
      case 'S':
        ok = AppendWord(0) && AppendWord(n);
        break;
      case 'X':
        ok = AppendWord(0) && AppendWord(1024 + n);
        break;
      case 'Y':
        ok = AppendWord(0) && AppendWord(1280 + n);
        break;
      case 'M':
        ok = AppendWord(0) && AppendWord(2048 + n);
        break;
      case 'T':
        // Without wordForm a timer is a bit device and its contact is encoded; with it, the word
        // holding its value.
        if (!opt.wordForm) {
          if (wide) return true;  // TT names a timer value, never a contact
          ok = AppendWord(0) && AppendWord(1536 + n);
        } else if (wide) {
          if (n + 1 >= 256 || (opt.fourWords && n + 3 >= 256)) return true;
          ok = AppendWord(0x8001) && AppendWord(10481 + n);
        } else {
          if (opt.registerPair && n + 1 >= 256) return true;
          ok = AppendWord(1) && AppendWord(10481 + n);
        }
        break;
      case 'C': {
        // Counters up to 199 take one word and the later ones two: C199 is 10936, C200 is 10937
        // and C201 is 10939.
        const uint32_t value = n <= 199 ? 10737 + n : 10537 + 2 * n;
        if (!opt.wordForm) {
          if (wide) return true;  // CC names a counter value, never a contact
          ok = AppendWord(0) && AppendWord(6144 + n);
        } else if (wide) {
          const bool dbl = opt.doubleCounter;
          opt.doubleCounter = false;
          if ((dbl && n <= 199) || (opt.fourWords && n + 1 >= 256)) return true;
          ok = AppendWord(0x8001) && AppendWord(value);
        } else {
          // From C200 on a counter is 32 bits wide, so the 16-bit form accepts it only where a
          // register pair is expected.
          if (opt.registerPair ? n >= 256 : n >= 200) return true;
          ok = AppendWord(1) && AppendWord(value);
        }
        break;
      }
    }
    if (!ok) return true;
    lastOperandWords = 2;
    return false;
  }

  if (c0 == 'P') {
    if (ParseNumber(1, 1, len, t, n)) return true;
    if (n >= 256) return true;
    if (!AppendWord(1) || !AppendWord(10024 + n)) return true;
    lastOperandWords = 2;
    return false;
  }
  // An empty token ends up here as well, since its first character reads as '\0'.
  return true;
}

// Adds the index register to the operand just parsed and returns true on failure. The suffix is
// exactly a letter and one digit, so "V10" is refused.
bool TArvaneEncode::ApplyIndex(std::string_view suffix) {
  if (suffix.size() != 2) return true;
  const char r = suffix[0], d = suffix[1];
  if ((r != 'V' && r != 'Z') || d < '0' || d > '7') return true;
  // Counts back from the end to the type word, which is two or three words away depending on the
  // operand. Nothing may be appended between ParseOperand and this call.
  const int at = wordCount - lastOperandWords;
  if (at < 0 || at >= wordCount) return true;
  const uint16_t n = static_cast<uint16_t>(d - '0');
  // For "D10V3" the type word 1 gets 0x80 + 48 = 0xB0 and becomes 0xB1.
  words[at] |= static_cast<uint16_t>(r == 'V' ? 0x80 + 16 * n : 0x100 + 16 * n);
  return false;
}
