/*
 * Turns the axis letters of a motion statement into a bit mask, looks that mask up in the pattern
 * tables and reads the operands which the record found there announces. BuildAxisMask has to run
 * first: it fills words[0] and words[1], chooses patternTable and patternIndex, and for the G-code
 * forms rewrites the text into column order. The operand encoders then set wordCount behind the
 * words already built and go through ReadPatternOperands, which refuses the statement while
 * patternIndex is negative. A mask without a record is a syntax error, so the tables decide which
 * letter combinations exist.
 */
#include "arvaneencode_k7b.h"

#include "operandtokens.h"

using namespace operandtokens;
using k7b::TK7BPatternTable;

TArvaneEncode_K7B::TArvaneEncode_K7B() : TArvaneEncode(TArvaneModel::K7B) {}

size_t TArvaneEncode_K7B::CopyOperandToken(std::string& dest, std::string_view text, size_t pos) {
  // The token ends at a blank, a semicolon or the end of the text; pos must not lie past that end,
  // or substr throws. From "X10 Y20;" at 4 this appends "Y20 " and returns 3.
  size_t n = 0;
  while (pos + n < text.size() && text[pos + n] != ' ' && text[pos + n] != ';') ++n;
  dest.append(text.substr(pos, n));
  dest.push_back(' ');
  return n;
}

bool TArvaneEncode_K7B::FindAxisPattern() {
  const uint16_t w0 = words[0];
  uint16_t key = words[1];
  if (w0 == 5) {
    patternTable = TK7BPatternTable::Drv;
  } else if ((w0 & 0xFF) == 0x11) {
    patternTable = TK7BPatternTable::Intr;
    // The mask sits in the top bits of the instruction word itself: X with F gives 0xA011, so the
    // key is 0xA.
    key = static_cast<uint16_t>(w0 >> 12);
  } else if (w0 == 0xFF) {
    patternTable = TK7BPatternTable::G00;
  } else if (w0 == 0x1FF || w0 == 7) {
    patternTable = TK7BPatternTable::Lin;
  } else if (w0 == 0x2FF || w0 == 0x3FF || w0 == 8 || w0 == 10) {
    patternTable = TK7BPatternTable::Arc;
  } else if (w0 == 28) {
    patternTable = TK7BPatternTable::Sett;
  } else {
    return false;
  }
  patternIndex = k7b::FindPattern(patternTable, key);
  if (patternIndex < 0) {
    patternCount = 0;
    return false;
  }
  patternCount = k7b::PatternTable(patternTable).rows[patternIndex].count;
  return true;
}

int TArvaneEncode_K7B::BuildAxisMask(uint16_t codeWord, std::string& text) {
  words[0] = 0;
  words[1] = 0;
  wordCount = 1;
  axisRCount = 0;
  // Forget the previous statement's record, so that a failure below cannot leave an old one for
  // ReadPatternOperands.
  patternIndex = -1;
  patternCount = 0;
  const TAxisScan s = ScanAxes(text);
  // A letter given twice fails (DINTR has its two speeds).
  for (int l = 0; l < LetterCount; ++l)
    if (s.count[l] >= 2 && !(l == LF && codeWord == 19)) return ErrSyntax;
  if (codeWord == 18 || codeWord == 19) return TArvaneEncode::BuildAxisMask(codeWord, text);

  auto has = [&](int l) { return s.count[l] == 1; };
  // False when either letter is absent, so the order checks bind just the letters that were given.
  auto after = [&](int a, int b) { return has(a) && has(b) && s.pos[a] > s.pos[b]; };
  const bool anyAxis = has(LX) || has(LY) || has(LZ);
  uint16_t w0 = codeWord, w1 = 0;
  // G-code forms rebuild their operand text in the table's column order.
  const int* order = nullptr;
  int orderCount = 0;
  static const int kOrderXYZ[] = {LX, LY, LZ};
  static const int kOrderLin[] = {LX, LY, LZ, LF};
  static const int kOrderArc[] = {LX, LY, LZ, LI, LJ, LK, LR, LF};

  switch (codeWord) {
    case 5:
      if (has(LX)) w1 |= k7b::DrvBitX;
      if (has(LFX)) w1 |= k7b::DrvBitFX;
      if (has(LY)) w1 |= k7b::DrvBitY;
      if (has(LFY)) w1 |= k7b::DrvBitFY;
      if (has(LZ)) w1 |= k7b::DrvBitZ;
      if (has(LFZ)) w1 |= k7b::DrvBitFZ;
      // The operands are not sorted for this form, so they are checked against the order X FX Y FY
      // Z FZ. Whether a speed may stand without its axis is left to the table.
      if (!anyAxis || after(LX, LFX) || after(LY, LFY) || after(LZ, LFZ) || after(LX, LY) || after(LX, LZ) ||
          after(LY, LZ) || after(LFX, LY) || after(LFX, LZ) || after(LFY, LZ))
        return ErrSyntax;
      break;
    case 0xFF:
      if (has(LX)) w1 |= k7b::G00BitX;
      if (has(LY)) w1 |= k7b::G00BitY;
      if (has(LZ)) w1 |= k7b::G00BitZ;
      order = kOrderXYZ;
      orderCount = 3;
      break;
    case 7:
    case 0x1FF:
      if (has(LX)) w1 |= k7b::LinBitX;
      if (has(LY)) w1 |= k7b::LinBitY;
      if (has(LZ)) w1 |= k7b::LinBitZ;
      if (has(LF)) w1 |= k7b::LinBitF;
      // The G-code form is sorted further down; the instruction form is not and must already read
      // X Y Z F.
      if (codeWord == 0x1FF) {
        order = kOrderLin;
        orderCount = 4;
      } else if (after(LX, LY) || after(LX, LZ) || after(LY, LZ) || after(LX, LF) || after(LY, LF) || after(LZ, LF)) {
        return ErrSyntax;
      }
      break;
    case 8:
    case 10:
    case 0x2FF:
    case 0x3FF: {
      axisRCount = s.count[LR];
      const bool radius = s.count[LR] == 1;
      if (has(LX)) w1 |= k7b::ArcBitX;
      if (has(LY)) w1 |= k7b::ArcBitY;
      if (has(LZ)) w1 |= k7b::ArcBitZ;
      if (has(LF)) w1 |= k7b::ArcBitF;
      // With R given, I, J and K set no mask bit; in the G-code forms the token count below then
      // refuses them.
      if (radius) {
        w1 |= k7b::ArcBitR;
      } else {
        if (has(LI)) w1 |= k7b::ArcBitI;
        if (has(LJ)) w1 |= k7b::ArcBitJ;
        if (has(LK)) w1 |= k7b::ArcBitK;
      }
      if (codeWord == 0x2FF || codeWord == 0x3FF) {
        order = kOrderArc;
        orderCount = 8;
        break;
      }
      if (after(LX, LY) || after(LX, LZ) || after(LY, LZ)) return ErrSyntax;
      const int axes[] = {LX, LY, LZ};
      if (radius) {
        for (int a : axes)
          if (after(a, LR)) return ErrSyntax;
        if (after(LR, LF)) return ErrSyntax;
      } else {
        if (after(LI, LJ) || after(LI, LK) || after(LJ, LK)) return ErrSyntax;
        for (int c : {LI, LJ, LK}) {
          for (int a : axes)
            if (after(a, c)) return ErrSyntax;
          if (after(c, LF)) return ErrSyntax;
        }
      }
      break;
    }
    case 17:
      if (has(LX)) w0 |= 0x8000;
      if (has(LY)) w0 |= 0x4000;
      if (has(LF)) w0 |= 0x2000;
      w0 |= 0x11;
      if ((!has(LX) && !has(LY)) || after(LX, LY) || after(LY, LF)) return ErrSyntax;
      break;
    case 28:
      if (has(LX)) w1 |= k7b::SettBitX;
      if (has(LY)) w1 |= k7b::SettBitY;
      if (has(LZ)) w1 |= k7b::SettBitZ;
      if (!anyAxis || after(LX, LY) || after(LX, LZ) || after(LY, LZ)) return ErrSyntax;
      break;
    default:
      return ErrSyntax;
  }

  words[0] = w0;
  words[1] = w1;
  // Code 17 has no mask word, so its operands begin at words[1]; the others begin at words[2].
  wordCount = codeWord == 17 ? 1 : 2;
  if (!FindAxisPattern()) return ErrSyntax;
  if (order) {
    // The record's letters in its column order. Every token of the text must
    // be one of them (or the closing M-code): a token the motion word cannot
    // hold (F on G00, a centre letter on G01 or beside R) refuses the
    // statement rather than vanish from it.
    std::string rebuilt;
    int copied = 0;
    const k7b::TK7BAxisPattern& row = k7b::PatternTable(patternTable).rows[patternIndex];
    for (int i = 0; i < orderCount; ++i) {
      const int l = order[i];
      const bool centre = l == LI || l == LJ || l == LK;
      if (!has(l) || (s.count[LR] == 1 && centre)) continue;
      CopyOperandToken(rebuilt, text, static_cast<size_t>(s.pos[l]));
      ++copied;
    }
    // ReadPatternOperands will expect one operand for each column of the record, so the rebuilt
    // text must hold exactly that many.
    if (copied != row.count) return ErrSyntax;
    // Behind the last operand the statement's M code, when it has one.
    const std::string_view body = UpToSemicolon(text);
    int tokens = 0;
    size_t mCode = std::string_view::npos;
    // A token starts at a non-blank that is first in the text or follows a blank. Of two M codes
    // the last position is kept, and the count below then fails.
    for (size_t i = 0; i < body.size(); ++i) {
      if (body[i] == ' ' || (i > 0 && body[i - 1] != ' ')) continue;
      ++tokens;
      if (body[i] == 'M') mCode = i;
    }
    // G00 with "X10 F5" copies one token but counts two, and is refused.
    if (tokens != copied + (mCode != std::string_view::npos ? 1 : 0)) return ErrSyntax;
    // body is a view into text, so text may be replaced only after this copy.
    if (mCode != std::string_view::npos) CopyOperandToken(rebuilt, body, mCode);
    // back() needs at least one character.
    if (rebuilt.empty()) return ErrSyntax;
    // The blank left by the last copy becomes the terminator: for G01, "F5 Y20 X10 M3;" comes out
    // as "X10 Y20 F5 M3;".
    rebuilt.back() = ';';
    text = rebuilt;
  }
  return 0;
}

// Turns the record's present columns into the list of expected operands. prefixes has eight
// entries, indexed by column; a speed column marks an operand that refuses a sign, and -1 matches
// no column.
int TArvaneEncode_K7B::ReadPatternOperands(std::string_view text, const char* const* prefixes, int speedColumn,
                                           int speedColumn2, int speedColumn3) {
  if (patternIndex < 0) return ErrSyntax;
  const k7b::TK7BAxisPattern& row = k7b::PatternTable(patternTable).rows[patternIndex];
  TMotionOperand ops[8];
  int n = 0;
  for (int c = 0; c < 8; ++c) {
    if (!row.present[c]) continue;
    // A record column without a letter in the caller's list cannot be read.
    if (!prefixes[c]) return ErrSyntax;
    const bool speed = c == speedColumn || c == speedColumn2 || c == speedColumn3;
    ops[n++] = {prefixes[c], true, speed};
  }
  if (n != row.count) return ErrSyntax;
  return ReadMotionOperands(text, ops, n);
}

int TArvaneEncode_K7B::EncodeDrvOperands(std::string_view text) {
  wordCount = 2;
  // G00 and the drive instruction share this encoder; the low byte of the instruction word tells
  // which column letters apply.
  if ((words[0] & 0xFF) == 0xFF) {
    static const char* const kG00[8] = {"X", "Y", "Z"};
    return ReadPatternOperands(text, kG00, -1);
  }
  static const char* const kDrv[8] = {"X", "FX", "Y", "FY", "Z", "FZ"};
  return ReadPatternOperands(text, kDrv, 1, 3, 5);
}

int TArvaneEncode_K7B::EncodeLinOperands(std::string_view text) {
  wordCount = 2;
  // Column 3 has no letter here, which puts F in column 4.
  static const char* const kLin[8] = {"X", "Y", "Z", nullptr, "F"};
  return ReadPatternOperands(text, kLin, k7b::LinColumnF);
}

int TArvaneEncode_K7B::EncodeArcOperands(std::string_view text) {
  wordCount = 2;
  static const char* const kArc[8] = {"X", "Y", "Z", "I", "J", "K", "R", "F"};
  return ReadPatternOperands(text, kArc, k7b::ArcColumnF);
}

int TArvaneEncode_K7B::EncodeIntrOperands(std::string_view text) {
  // The mask is part of words[0], so the operands follow directly behind it.
  wordCount = 1;
  static const char* const kIntr[8] = {"X", "Y", "F"};
  return ReadPatternOperands(text, kIntr, k7b::IntrColumnF);
}

int TArvaneEncode_K7B::EncodeSettOperands(std::string_view text) {
  wordCount = 2;
  static const char* const kSett[8] = {"X", "Y", "Z"};
  return ReadPatternOperands(text, kSett, -1);
}

int TArvaneEncode_K7B::EncodeSett(std::string& text) {
  // This must come first: it finds the record by which the operands are read.
  if (int e = BuildAxisMask(28, text)) return e;
  return EncodeSettOperands(text);
}
