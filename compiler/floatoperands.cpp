// Floating-point instructions: operands are IEEE single-precision values in
// D register pairs or constants written as decimal fractions.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "arvaneencode.h"
#include "operandtokens.h"

using namespace operandtokens;

namespace {

// The text after "F": digits with exactly one "." (one is added when none is
// written), at least one digit. Returns false for anything else.
bool ParseFloatConstant(std::string_view body, bool negative, uint32_t& bits) {
  // The sign was taken off before, so the text has to begin with a digit or the point; an exponent
  // is refused in the loop below.
  if (body.empty() || (!IsDigit(body[0]) && body[0] != '.')) return false;
  std::string s(body);
  int points = 0, digits = 0;
  for (char c : s) {
    if (c == '.')
      ++points;
    else if (IsDigit(c))
      ++digits;
    else
      return false;
  }
  if (points > 1 || digits == 0) return false;
  if (points == 0) s += '.';
  double d = std::strtod(s.c_str(), nullptr);
  float f = static_cast<float>(d);
  // A value beyond the single-precision range turns infinite in the conversion and is refused
  // here.
  if (!std::isfinite(f)) return false;
  if (negative) f = -f;
  std::memcpy(&bits, &f, sizeof bits);
  return true;
}

}  // namespace

// kind: 0 DECMP, 5 DEZCP, 1 DRAD/DDEG, 2 two sources and a destination, 3 one
// source and a destination.
int TArvaneEncode::EncodeFloatOperands(uint16_t word, int kind, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  is32Instruction = false;
  opt.sign = 0;
  const int base = word & 0xFF;
  const bool demul = base == 76, desqr = base == 81;
  // Position of the bit device that takes the comparison result; -1 matches no operand.
  const int cmpDest = kind == 0 ? 2 : kind == 5 ? 3 : -1;
  const int dest = kind == 2 ? 2 : (kind == 1 || kind == 3) ? 1 : -1;

  std::vector<TRawToken> toks = SplitTokens(text, false);
  int result = 0;
  for (size_t pi = 0; pi < toks.size() && result == 0; ++pi) {
    const int p = static_cast<int>(pi);
    const TRawToken& raw = toks[pi];
    if (raw.sign > 1 || raw.text.empty() || At(raw.text, 0) == 'V' || (desqr && p == 0 && raw.sign)) {
      result = ErrSyntax;
      break;
    }
    std::string tok = raw.text;
    // The added letter picks the reading: D10 becomes DD10, a register pair, and 1.5 becomes F1.5,
    // a constant.
    if (tok[0] == 'D')
      tok = "D" + tok;
    else if (IsDigit(tok[0]) || tok[0] == '.')
      tok = "F" + tok;
    const char c = tok[0];
    std::string t, suffix;
    const bool bare = c == 'D' || (p == cmpDest && (c == 'Y' || c == 'M' || c == 'S'));
    if (!SplitSuffix(tok, bare, t, suffix)) {
      result = ErrSyntax;
      break;
    }
    bool bad = false;
    if (p == cmpDest) {
      if (c != 'Y' && c != 'M' && c != 'S') bad = true;
      // The comparison result takes three consecutive bits, so the device number plus 2 must stay
      // within its limit.
      opt.threeBits = true;
    } else if (std::string_view("KHXYMPOSTC").find(c) != std::string_view::npos) {
      bad = true;
    }
    if (c == 'V' || c == 'Z') bad = true;
    // A constant can neither receive a result nor carry an index.
    if (c == 'F' && (p == dest || !suffix.empty())) bad = true;
    if (bad) {
      result = ErrSyntax;
      break;
    }
    // The product takes four words, so the registers up to n + 3 must exist.
    if (demul && p == dest) opt.fourWords = true;
    if (c == 'F') {
      uint32_t bits = 0;
      // A constant takes three words, the marker and then the high and low half: 1.5 is 0x3FC00000
      // and gives 0x8006, 0x3FC0, 0x0000. With a minus sign the high half is 0xBFC0.
      if (!ParseFloatConstant(std::string_view(t).substr(1), raw.sign != 0, bits) || !AppendWord(0x8006) ||
          !AppendWord(bits >> 16) || !AppendWord(bits & 0xFFFF))
        result = ErrSyntax;
      lastOperandWords = 3;
    } else {
      opt.sign = raw.sign;
      // These two return true on failure, while AppendWord above returns true on success.
      if (ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix))) result = ErrSyntax;
    }
    // These options hold for one operand; the next must not inherit them.
    opt.threeBits = opt.fourWords = false;
    opt.sign = 0;
  }
  // Operand count by kind: four for 5, three for 0 and 2, otherwise two. It is checked after the
  // loop, so missing and surplus operands both fail here.
  const int expected = kind == 5 ? 4 : (kind == 0 || kind == 2) ? 3 : 2;
  if (result == 0 && static_cast<int>(toks.size()) != expected) result = ErrSyntax;
  opt.wordForm = false;
  is32Instruction = false;
  return result;
}
