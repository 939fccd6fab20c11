// Motion operands of the two-axis models (K7A; K7AC after its letter
// rewrite): axis masks in the instruction word and letter-prefixed operands.
//
// K7A instruction word of a motion instruction: base code in the low bits,
// axis mask in bits 15..11:
//   DRV/G00      15 X, 14 FX, 13 Y, 12 FY        operands X, FX, Y, FY
//   LIN/INTR/G01 15 X, 14 Y, 13 F                operands X, Y, F
//   arcs, centre 15 X, 14 Y, 13 I, 12 J, 11 F    operands X, Y, I, J, F
//   arcs, radius 15 X, 14 Y, 13 R, 12 F          operands X, Y, R, F
//   SINTR/DINTR  15 X axis (clear: Y axis)       operands axis, F (DINTR F, F)
//   G01Z         15 F                            operands Z, F
// K7AC writes its Z axis in the Y slot, its K centre in the J slot and FZ in FY.
#include "arvaneencode.h"
#include "operandtokens.h"

using namespace operandtokens;

TArvaneEncode::TAxisScan TArvaneEncode::ScanAxes(std::string_view text) {
  // Every token counts by its letters, the first one of the text too: a
  // leading I, J, K or F is an operand like any other (the order rules and the
  // operand classes then decide), never a token nobody reads.
  TAxisScan s;
  std::string_view body = UpToSemicolon(text);
  for (size_t i = 0; i < body.size(); ++i) {
    if (i > 0 && body[i - 1] != ' ') continue;
    int letter = -1;
    switch (body[i]) {
      case 'X':
        letter = LX;
        break;
      case 'Y':
        letter = LY;
        break;
      case 'Z':
        letter = LZ;
        break;
      case 'R':
        letter = LR;
        break;
      case 'I':
        letter = LI;
        break;
      case 'J':
        letter = LJ;
        break;
      case 'K':
        letter = LK;
        break;
      case 'F': {
        const char n = At(body, i + 1);
        letter = n == 'X' ? LFX : n == 'Y' ? LFY : n == 'Z' ? LFZ : LF;
        break;
      }
      default:
        break;
    }
    if (letter >= 0) {
      ++s.count[letter];
      s.pos[letter] = static_cast<int>(i);
    }
  }
  return s;
}

bool TArvaneEncode::RewriteK7ACLetters(std::string& text) const {
  const size_t end = text.find(';');
  const size_t n = end == std::string::npos ? text.size() : end;
  for (size_t i = 0; i < n; ++i) {
    const bool atStart = i == 0;
    const bool afterBlank = i > 0 && text[i - 1] == ' ';
    if (!atStart && !afterBlank) continue;
    char& c = text[i];
    const char next = i + 1 < n ? text[i + 1] : '\0';
    if (c == 'Y') return false;  // the second axis of K7AC is Z
    if (c == 'Z')
      c = 'Y';
    else if (afterBlank && c == 'J')
      return false;
    else if (afterBlank && c == 'K')
      c = 'J';
    else if (afterBlank && c == 'F' && next == 'Y')
      return false;
    else if (afterBlank && c == 'F' && next == 'Z')
      text[i + 1] = 'Y';
  }
  return true;
}

int TArvaneEncode::BuildAxisMask(uint16_t codeWord, std::string& text) {
  words[0] = 0;
  wordCount = 1;
  axisRCount = 0;
  if (model == TArvaneModel::K7AC && !RewriteK7ACLetters(text)) return ErrSyntax;
  if (model == TArvaneModel::K7AC && (codeWord == 20 || codeWord == 22 || codeWord == 27))
    return 0;  // MOVC, CNTC, SETT: the rewrite alone

  const TAxisScan s = ScanAxes(text);
  auto once = [&](int l) { return s.count[l] == 1; };
  auto after = [&](int a, int b) { return once(a) && once(b) && s.pos[a] > s.pos[b]; };
  axisRCount = s.count[LR];
  uint16_t w = 0;

  switch (codeWord) {
    case 5:
    case 116:
      if (once(LX)) w |= 0x8000;
      if (once(LY)) w |= 0x2000;
      if (once(LFX)) w |= 0x4000;
      if (once(LFY)) w |= 0x1000;
      w = static_cast<uint16_t>((w | 5) + (codeWord == 116 ? 111 : 0));
      if ((!once(LX) && !once(LY)) || after(LX, LY) || after(LFX, LFY) || after(LFX, LY) || after(LY, LFY))
        return ErrSyntax;
      break;
    case 7:
    case 17:
    case 117:
      if (once(LX)) w |= 0x8000;
      if (once(LY)) w |= 0x4000;
      if (once(LF)) w |= 0x2000;
      w = static_cast<uint16_t>((w | 7) + (codeWord == 17 ? 10 : codeWord == 117 ? 110 : 0));
      if ((!once(LX) && !once(LY)) || after(LX, LY) || after(LY, LF)) return ErrSyntax;
      break;
    case 8:
    case 10:
    case 118:
    case 120: {
      const int add = codeWord == 10 ? 2 : codeWord == 118 ? 110 : codeWord == 120 ? 112 : 0;
      if (s.count[LR] >= 2) return ErrSyntax;
      if (once(LX)) w |= 0x8000;
      if (once(LY)) w |= 0x4000;
      if (s.count[LR] == 0) {
        if (once(LI)) w |= 0x2000;
        if (once(LJ)) w |= 0x1000;
        if (once(LF)) w |= 0x0800;
        w = static_cast<uint16_t>((w | 8) + add);
        if ((!once(LX) && !once(LY)) || (!once(LI) && !once(LJ)) || after(LX, LY) || after(LI, LJ) || after(LY, LI) ||
            after(LY, LJ) || after(LY, LF) || after(LI, LF) || after(LJ, LF))
          return ErrSyntax;
      } else {
        w |= 0x2000;
        if (once(LF)) w |= 0x1000;
        w = static_cast<uint16_t>((w | 9) + add);
        if ((!once(LX) && !once(LY)) || after(LX, LY) || after(LY, LR) || after(LY, LF) || after(LR, LF))
          return ErrSyntax;
      }
      break;
    }
    case 18:
    case 19: {
      if (once(LX))
        w = static_cast<uint16_t>(0x8000 | codeWord);
      else if (once(LY))
        w = codeWord;
      else
        return ErrSyntax;
      if (s.count[LF] != (codeWord == 18 ? 1 : 2)) return ErrSyntax;
      break;
    }
    case 126:
      if (s.count[LZ] != 1) return ErrSyntax;
      w = 126;
      if (once(LF)) {
        if (s.pos[LF] < s.pos[LZ]) return ErrSyntax;
        w |= 0x8000;
      }
      break;
    default:
      return ErrSyntax;
  }
  words[0] = w;
  return 0;
}

int TArvaneEncode::ReadMotionOperands(std::string_view text, const TMotionOperand* expected, int count) {
  std::vector<TRawToken> toks = SplitTokens(text, false);
  if (static_cast<int>(toks.size()) < count) return ErrSyntax;
  std::string_view body = UpToSemicolon(text);
  for (int i = 0; i < count; ++i) {
    const TRawToken& raw = toks[static_cast<size_t>(i)];
    const TMotionOperand& e = expected[i];
    const std::string_view prefix = e.prefix;
    if (raw.sign > 1 || !StartsWith(raw.text, prefix)) return ErrSyntax;
    std::string operand = raw.text.substr(prefix.size());
    if (!prefix.empty() && e.widen && IsDigit(At(operand, 0))) operand = "KK" + operand;
    std::string t, suffix;
    if (!SplitSuffix(operand, At(operand, 0) == 'D', t, suffix)) return ErrSyntax;
    // Positions and speeds are numbers or registers; bit devices never.
    const char c = At(t, 0);
    if (std::string_view("MVZSPTCXY").find(c) != std::string_view::npos || c == '\0' || BitGroupDevice(t))
      return ErrSyntax;
    opt.constant = IsConstant(t);
    opt.noNegative = e.speed;
    opt.sign = raw.sign;
    const bool failed = ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix));
    opt.constant = opt.noNegative = false;
    opt.sign = 0;
    if (failed) return ErrSyntax;
  }
  if (static_cast<int>(toks.size()) == count) return 0;
  // An M-code may follow the last operand; it must end the statement.
  if (static_cast<int>(toks.size()) != count + 1 || At(toks.back().text, 0) != 'M') return ErrSyntax;
  // The M-code token as written (signs included, so "M-5" fails).
  size_t p = 0;
  for (int i = 0; i < count; ++i) {
    p = body.find(' ', p);
    if (p == std::string_view::npos) return ErrSyntax;
    ++p;
  }
  return EncodeMCode(body.substr(p));
}

int TArvaneEncode::EncodeDrvOperands(std::string_view text) {
  const uint16_t w = words[0];
  wordCount = 1;
  if (w == 125)  // G00Z: one Z position, a plain number stays 16-bit
  {
    const TMotionOperand z[] = {{"Z", false, false}};
    return ReadMotionOperands(text, z, 1);
  }
  const bool x = w & 0x8000, fx = w & 0x4000, y = w & 0x2000, fy = w & 0x1000;
  if ((!x && !y) || (fx && !x) || (fy && !y)) return ErrSyntax;
  TMotionOperand ops[4];
  int n = 0;
  if (x) ops[n++] = {"X"};
  if (fx) ops[n++] = {"FX", true, true};
  if (y) ops[n++] = {"Y"};
  if (fy) ops[n++] = {"FY", true, true};
  return ReadMotionOperands(text, ops, n);
}

int TArvaneEncode::EncodeLinOperands(std::string_view text) {
  const uint16_t w = words[0];
  wordCount = 1;
  if ((w & 0x7FF) == 126) {  // G01Z: Z, then the feed when bit 15 is set
    const TMotionOperand ops[] = {{"Z", false, false}, {"F", true, true}};
    return ReadMotionOperands(text, ops, (w & 0x8000) ? 2 : 1);
  }
  const bool x = w & 0x8000, y = w & 0x4000, f = w & 0x2000;
  if (!x && !y) return ErrSyntax;
  TMotionOperand ops[3];
  int n = 0;
  if (x) ops[n++] = {"X"};
  if (y) ops[n++] = {"Y"};
  if (f) ops[n++] = {"F", true, true};
  return ReadMotionOperands(text, ops, n);
}

int TArvaneEncode::EncodeArcOperands(std::string_view text) {
  const uint16_t w = words[0];
  wordCount = 1;
  const int base = w & 0x7FF;
  const bool radius = base == 9 || base == 11 || base == 119 || base == 121;
  TMotionOperand ops[5];
  int n = 0;
  const bool x = w & 0x8000, y = w & 0x4000;
  if (!x && !y) return ErrSyntax;
  if (x) ops[n++] = {"X"};
  if (y) ops[n++] = {"Y"};
  if (radius) {
    if (!(w & 0x2000)) return ErrSyntax;
    ops[n++] = {"R"};
    if (w & 0x1000) ops[n++] = {"F", true, true};
  } else {
    const bool i = w & 0x2000, j = w & 0x1000;
    if (!i && !j) return ErrSyntax;
    if (i) ops[n++] = {"I"};
    if (j) ops[n++] = {"J"};
    if (w & 0x0800) ops[n++] = {"F", true, true};
  }
  return ReadMotionOperands(text, ops, n);
}

int TArvaneEncode::EncodeSintrOperands(std::string_view text) {
  wordCount = 1;
  const TMotionOperand ops[] = {{(words[0] & 0x8000) ? "X" : "Y"}, {"F", true, true}};
  return ReadMotionOperands(text, ops, 2);
}

int TArvaneEncode::EncodeDintrOperands(std::string_view text) {
  wordCount = 1;
  const TMotionOperand ops[] = {{(words[0] & 0x8000) ? "X" : "Y"}, {"F", true, true}, {"F", true, true}};
  return ReadMotionOperands(text, ops, 3);
}

int TArvaneEncode::EncodeTimeOperand(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  // One operand without prefix; a minus sign stays in it (and fails).
  std::vector<TRawToken> toks = SplitTokens(text, false);
  std::string_view body = UpToSemicolon(text);
  if (toks.empty() || toks.size() > 2) return ErrSyntax;
  std::string first(body.substr(0, body.find(' ')));
  if (IsDigit(At(first, 0))) first = "KK" + first;
  std::string t, suffix;
  if (!SplitSuffix(first, At(first, 0) == 'D', t, suffix)) return ErrSyntax;
  const char c = At(t, 0);
  if (std::string_view("MVZXYSPTC").find(c) != std::string_view::npos || c == '\0' || BitGroupDevice(t))
    return ErrSyntax;
  opt.constant = IsConstant(t);
  opt.sign = 0;
  const bool failed = ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix));
  opt.constant = false;
  if (failed) return ErrSyntax;
  if (toks.size() == 2) {
    std::string_view rest = body.substr(body.find(' ') + 1);
    if (At(rest, 0) != 'M') return ErrSyntax;
    return EncodeMCode(rest);
  }
  return 0;
}

int TArvaneEncode::ClassifyAxes(std::string_view text) const {
  int xs = 0, ys = 0;
  for (char c : UpToSemicolon(text)) {
    if (c == 'X')
      ++xs;
    else if (c == 'Y')
      ++ys;
  }
  if (xs == 1 && ys == 0) return 1;
  if (xs == 0 && ys == 1) return model == TArvaneModel::K7B ? 13 : 2;
  if (xs == 1 && ys == 1) return 3;
  return 13;
}

int TArvaneEncode::EncodeSetPositionOperands(int axisClass, uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  const TMotionOperand x[] = {{"X"}};
  const TMotionOperand y[] = {{"Y"}};
  const TMotionOperand xy[] = {{"X"}, {"Y"}};
  switch (axisClass) {
    case 1:
      return ReadMotionOperands(text, x, 1);
    case 2:
      return ReadMotionOperands(text, y, 1);
    case 3:
      return ReadMotionOperands(text, xy, 2);
    default:
      return ErrSyntax;
  }
}

int TArvaneEncode::EncodeSett(std::string& text) {
  if (model == TArvaneModel::K7AC) {
    if (int e = BuildAxisMask(27, text)) return e;
  }
  const int cls = ClassifyAxes(text);
  uint16_t word = 0;
  switch (cls) {
    case 1:
      word = 27;
      break;
    case 2:
      if (model != TArvaneModel::K7A) return ErrSyntax;
      word = 0x801B;
      break;
    case 3:
      word = 28;
      break;
    default:
      return ErrSyntax;
  }
  return EncodeSetPositionOperands(cls, word, text);
}

int TArvaneEncode::EncodeCentreOperands(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  const TMotionOperand ops[] = {{"I"}, {"J"}};
  return ReadMotionOperands(text, ops, 2);
}

int TArvaneEncode::EncodeRadiusOperand(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  const TMotionOperand ops[] = {{"R"}};
  return ReadMotionOperands(text, ops, 1);
}
