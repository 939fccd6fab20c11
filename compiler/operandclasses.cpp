// Operand-class encoders: split an instruction's operand text into tokens,
// check which operand forms each position accepts, set the parse options and
// hand every token to the operand parser.
#include "arvaneencode.h"
#include "operandtokens.h"

using namespace operandtokens;

namespace {

// In a 32-bit instruction the first character of a token is widened: a digit
// d becomes "KK" d, and each of `letters` is doubled ("K" -> "KK"). A bit
// group widened to "KK" k X... is shrunk back.
std::string Widen(const std::string& t, std::string_view letters, bool digits) {
  // An empty token has no first character to test, so it goes back unchanged and the callers
  // refuse it.
  if (t.empty()) return t;
  std::string w;
  // Doubling is how ParseOperand tells 32-bit operands from 16-bit ones: "D10" becomes "DD10" and
  // "5" becomes "KK5". With D among `letters`, a token already written "DD10" turns into "DDD10",
  // whose third letter ParseNumber rejects, so 32-bit instructions are written with the plain
  // letters.
  if (digits && IsDigit(t[0]))
    w = "KK" + t;
  else if (letters.find(t[0]) != std::string_view::npos)
    w = t[0] + t;
  else
    w = t;
  // A bit group must keep its single K, because ParseOperand takes a leading "KK" for a decimal
  // constant. "K2M0" was doubled to "KK2M0"; read from its second character it is a group, so one
  // K is dropped. The 32-bit mark of a group comes from is32Instruction instead.
  if (w.size() >= 4 && w[0] == 'K' && w[1] == 'K' && BitGroupDevice(std::string_view(w).substr(1))) w.erase(0, 1);
  return w;
}

// Decides whether SplitSuffix may cut at a V or Z without "@": "D10V2" gives operand "D10" and
// suffix "V2". Constants need the "@" form; without it the V stays in the operand and the number
// fails to parse.
bool BareSuffixAllowed(const std::string& t) {
  char c = At(t, 0);
  return c == 'D' || c == 'T' || c == 'C' || BitGroupDevice(t);
}

// The encoders below use this to refuse an index suffix on an index register, as in "V1@V2".
bool IsIndexRegister(const std::string& t) { return At(t, 0) == 'V' || At(t, 0) == 'Z'; }

}  // namespace

// Appends its words behind whatever is already in `words` and does not reset wordCount, so the
// caller decides what precedes the M-code. "M10" appends 97, 7, 10.
int TArvaneEncode::EncodeMCode(std::string_view text) {
  std::string_view body = UpToSemicolon(text);
  if (body.size() < 2 || body[0] != 'M') return ErrSyntax;
  uint32_t n = 0;
  // Limits the code to 32767, so that it fits the single value word of a 16-bit decimal constant.
  rangeType = TRangeType::Bits16;
  opt.sign = 0;
  // Mind the opposite conventions: ParseNumber returns true on failure, while AppendWord returns
  // true on success.
  if (ParseNumber(1, 1, static_cast<int>(body.size()), body, n)) return ErrSyntax;
  if (n == 2 || n == 102) return ErrSyntax;  // these end programs; never a motion M-code
  if (!AppendWord(97) || !AppendWord(7) || !AppendWord(n)) return ErrSyntax;
  return 0;
}

// The M-code is optional here: empty text leaves just the instruction word. With word w, "M10"
// gives w, 97, 7, 10.
int TArvaneEncode::EncodeMCodeOnly(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  std::string_view body = UpToSemicolon(text);
  if (body.empty()) return 0;
  if (body[0] != 'M') return ErrSyntax;
  return EncodeMCode(text);
}

// Encodes one device without going through ParseOperand, so T and C come out as contacts whatever
// the options say. An index suffix is refused, since ParseNumber must consume everything after the
// device letter. `kind` narrows the accepted letters: 1 allows bit devices only, 2 excludes X, T
// and C, 3 excludes X, and other values accept all nine.
int TArvaneEncode::EncodeBitOperand(uint16_t word, int kind, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  opt.wordForm = false;
  std::string_view dev = UpToSemicolon(text);
  if (dev.empty()) return ErrSyntax;
  const char c = dev[0];
  static constexpr std::string_view kBitKind = "XYMSTC";
  static constexpr std::string_view kAll = "XYMSTCDVZ";
  if (kAll.find(c) == std::string_view::npos) return ErrSyntax;  // not a device letter (P, O, constants ...)
  if (kind == 1 && kBitKind.find(c) == std::string_view::npos) return ErrSyntax;
  if (kind == 2 && (c == 'X' || c == 'T' || c == 'C')) return ErrSyntax;
  if (kind == 3 && c == 'X') return ErrSyntax;
  uint32_t n = 0;
  rangeType = TRangeType::None;
  opt.sign = 0;
  // X and Y numbers are octal: "X10" is input 8 and is encoded as 1024 + 8 = 1032.
  const bool octal = c == 'X' || c == 'Y';
  if (ParseNumber(octal ? 3 : 1, 1, static_cast<int>(dev.size()), dev, n)) return ErrSyntax;
  // The default of 256 serves X, Y, T and C; for X and Y that makes octal 377 the highest number.
  uint32_t limit = 256;
  switch (c) {
    case 'M':
      limit = 4096;
      break;
    case 'S':
      limit = 1024;
      break;
    case 'D':
      limit = 10000;
      break;
    case 'V':
    case 'Z':
      limit = 8;
      break;
    default:
      break;
  }
  // Each device type owns a fixed block of values, and this check keeps a number inside its block.
  // Without it X256 in decimal terms would give 1024 + 256 = 1280, which is Y0.
  if (n >= limit) return ErrSyntax;
  uint32_t type = 0, value = 0;
  switch (c) {
    case 'S':
      value = n;
      break;
    case 'X':
      value = 1024 + n;
      break;
    case 'Y':
      value = 1280 + n;
      break;
    case 'T':
      value = 1536 + n;
      break;
    case 'M':
      value = 2048 + n;
      break;
    case 'C':
      value = 6144 + n;
      break;
    case 'D':
      type = 1;
      value = n;
      break;
    case 'V':
      type = 1;
      value = 10000 + n;
      break;
    case 'Z':
      // Z registers are 32 bits wide, so each takes two word addresses and the number is doubled:
      // Z3 gives 10008 + 6 = 10014.
      type = 0x8001;
      value = 10008 + 2 * n;
      break;
  }
  AppendWord(type);
  AppendWord(value);
  return 0;
}

// Encodes the two ends of a range, such as "M10 M20", as the instruction word plus two words for
// each end. Both ends must use the same device letter. Signs and index suffixes are refused, the
// latter because the whole token goes to ParseOperand.
int TArvaneEncode::EncodeRangeOperands(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  // Both ends in the same form every time: T and C as their contacts (the
  // controller clears contacts and values of the range).
  opt.wordForm = false;
  std::vector<TRawToken> toks = SplitTokens(text, false);
  if (toks.size() != 2) return ErrSyntax;
  static constexpr std::string_view kLetters = "YMSDTC";
  char first = 0;
  for (size_t p = 0; p < toks.size(); ++p) {
    const TRawToken& t = toks[p];
    if (t.sign) return ErrSyntax;
    char c = At(t.text, 0);
    if (kLetters.find(c) == std::string_view::npos || c == '\0') return ErrSyntax;
    if (p == 0)
      first = c;
    else if (c != first)
      return ErrSyntax;
    if (At(t.text, 1) == c) return ErrSyntax;  // doubled letters (DD, TT, CC) are 32-bit forms
    if (ParseOperand(t.text)) return ErrSyntax;
  }
  return 0;
}

// Expects two operands: the timer or counter, then its preset as a decimal constant or a D
// register. On an error the words appended so far stay in `words`, so they count only when the
// result is 0.
int TArvaneEncode::EncodeTimerCounterOperands(uint16_t word, bool is32, bool timer, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  is32Instruction = is32;
  std::vector<TRawToken> toks = SplitTokens(text, false);
  int result = 0;
  for (size_t p = 0; p < toks.size() && result == 0; ++p) {
    TRawToken& raw = toks[p];
    if (raw.sign > 1) {
      result = ErrSyntax;
      break;
    }
    // T is missing from the letters, so a timer keeps its 16-bit form even when is32 is set, while
    // "C200" becomes "CC200" and "100" becomes "KK100".
    std::string t = is32 ? Widen(raw.text, "KHDC", true) : raw.text;
    opt.sign = raw.sign;
    if (p == 0) {
      if (At(t, 0) != (timer ? 'T' : 'C'))
        result = ErrSyntax;
      else if (!is32 && At(t, 1) == At(t, 0))
        result = ErrSyntax;  // TT / CC belong to the 32-bit forms
      // Makes ParseOperand encode the value register instead of the contact: T5 gives 10481 + 5 =
      // 10486, not 1536 + 5.
      opt.wordForm = true;
      // With this option ParseOperand refuses counters 0 to 199, leaving C200 to C255 for the
      // 32-bit form.
      if (is32) opt.doubleCounter = true;
    } else if (p == 1) {
      char c = At(t, 0);
      char g = BitGroupDevice(t);
      if (!IsDigit(c) && c != 'D' && c != 'K')
        result = ErrSyntax;
      else if (g == 'X' || g == 'Y' || g == 'M')
        result = ErrSyntax;
      else if (!is32 && (StartsWith(t, "KK") || StartsWith(t, "DD")))
        result = ErrSyntax;
    }
    if (result == 0 && ParseOperand(t)) result = ErrSyntax;
    // ParseOperand can return before it consumes doubleCounter, so it is cleared here and cannot
    // reach a later operand.
    opt.doubleCounter = false;
    opt.sign = 0;
  }
  // Missing operands never enter the loop, so the count is checked afterwards. This also catches a
  // third token that parsed well.
  if (result == 0 && toks.size() != 2) result = ErrSyntax;
  // ParseOperand reads this flag to mark bit groups as 32 bits wide. The simpler encoders do not
  // set it, so it must be false again on return.
  is32Instruction = false;
  return result;
}

int TArvaneEncode::EncodePulseOperand(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  opt.wordForm = false;
  std::string_view t = UpToSemicolon(text);
  if (At(t, 0) != 'Y' && At(t, 0) != 'M') return ErrSyntax;
  return ParseOperand(t) ? ErrSyntax : 0;
}

// "P5" becomes type word 1 and value 10024 + 5 = 10029. The digit test refuses a bare "P" early.
int TArvaneEncode::EncodeLabelOperand(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  std::string_view t = UpToSemicolon(text);
  if (At(t, 0) != 'P' || !IsDigit(At(t, 1))) return ErrSyntax;
  return ParseOperand(t) ? ErrSyntax : 0;
}

// wordForm needs no setting here: ParseOperand consults it for T and C only, and neither passes
// the letter check.
int TArvaneEncode::EncodeOutOperand(uint16_t word, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  std::string_view t = UpToSemicolon(text);
  char c = At(t, 0);
  if (c != 'Y' && c != 'M' && c != 'S') return ErrSyntax;
  return ParseOperand(t) ? ErrSyntax : 0;
}

namespace {

// Clears the options that hold for one token.
void ClearTokenOptions(auto& o) {
  // Must run after each parsed token, or a limit meant for one operand would restrict the next.
  // wordForm, registerIsConstant and registerNumber are left alone because they have to last over
  // several tokens.
  o.threeBits = o.registerPair = o.fourWords = o.noNegative = o.constant = false;
  o.moduleNumber = o.registerNumber16 = o.registerNumber32 = false;
  o.count16 = o.count32 = o.station = o.length = false;
  o.sign = 0;
}

}  // namespace

// `kind` sets the operand layout: 0 is one operand, 1 a source and a destination, 2 two sources
// and a destination, 3 two operands of which the first may not be a constant. Each token is
// widened if needed, split from its suffix, checked against the rules of its position, then parsed
// and indexed.
int TArvaneEncode::EncodeWordOperands(uint16_t word, bool is32, int kind, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  is32Instruction = is32;
  opt.wordForm = true;
  opt.sign = 0;
  // Only the low byte selects the special cases, so instruction words that differ in the high byte
  // follow the same operand rules.
  const int base = word & 0xFF;
  const bool mmov = base == 51, rmov = base == 52, mul = base == 57, div = base == 58;

  std::vector<TRawToken> toks = SplitTokens(text, kind == 0);
  int result = 0;
  for (size_t pi = 0; pi < toks.size() && result == 0; ++pi) {
    const int p = static_cast<int>(pi);
    const TRawToken& raw = toks[pi];
    if (raw.sign > 1 || raw.text.empty()) {
      result = ErrSyntax;
      break;
    }
    // The second operand of rmov stays 16 bits wide even in the 32-bit form: "D10 D20" is parsed
    // as "DD10" and "D20".
    const bool widen = is32 && !(rmov && p == 1);
    // V registers hold 16 bits, so a 32-bit instruction takes Z instead. A V is still accepted as
    // an index suffix.
    if (is32 && At(raw.text, 0) == 'V') {
      result = ErrSyntax;
      break;
    }
    std::string tok = widen ? Widen(raw.text, "KHDTC", true) : raw.text;
    std::string t, suffix;
    if (!SplitSuffix(tok, BareSuffixAllowed(tok), t, suffix)) {
      result = ErrSyntax;
      break;
    }
    const char c = At(t, 0);
    const char g = BitGroupDevice(t);
    const int gDigits = BitGroupDigits(t);
    const bool dest = (kind == 1 && p == 1) || (kind == 2 && p == 2);
    bool bad = false;
    // A destination is written to, so constants are refused, and in the next check so are groups
    // of X inputs.
    if (dest && (IsDigit(c) || c == 'H' || IsKConstant(t))) bad = true;
    if (dest && g && g != 'Y' && g != 'M' && g != 'S') bad = true;
    if (kind == 3 && p == 0 && (IsDigit(c) || c == 'H' || IsKConstant(t))) bad = true;
    // Single bits and labels are no word operands. Bit groups pass this test because their first
    // letter is K.
    if (c == 'X' || c == 'Y' || c == 'M' || c == 'S' || c == 'P') bad = true;
    if (!is32) {
      if (StartsWith(t, "KK") || StartsWith(t, "HH") || StartsWith(t, "DD")) bad = true;
      // Four digits of 4 bits fill a 16-bit word, so five or more need a 32-bit operand. Together
      // with the later checks this leaves the mmov destination as the one place for them in a
      // 16-bit instruction.
      if (!mmov && !mul && gDigits >= 5) bad = true;
      if (c == 'Z' && !(mmov && p == 1)) bad = true;
      if (c == 'V' && ((mmov && p == 1) || (mul && p == 2))) bad = true;
      if (gDigits >= 5 && ((mmov && p == 0) || (mul && (p == 0 || p == 1)))) bad = true;
      if (StartsWith(t, "TT") || StartsWith(t, "CC")) bad = true;
    }
    if (IsIndexRegister(t) && !suffix.empty()) bad = true;
    if ((mul || div) && p == 2 && (c == 'V' || c == 'Z' || g == 'Y' || g == 'M' || g == 'S')) bad = true;
    if (bad) {
      result = ErrSyntax;
      break;
    }
    // These results are twice as wide as the sources. The options make ParseOperand check that the
    // extra registers exist: as a 16-bit destination D9998 is the last one accepted, as a 32-bit
    // one D9996.
    if ((mmov || mul) && dest) {
      if (is32)
        opt.fourWords = true;
      else
        opt.registerPair = true;
    }
    if (rmov && p == 0) opt.registerPair = true;
    opt.sign = raw.sign;
    // ApplyIndex patches the type word of the operand parsed last, so it has to follow
    // ParseOperand directly.
    if (ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix))) result = ErrSyntax;
    ClearTokenOptions(opt);
  }
  static constexpr int kCounts[4] = {1, 2, 3, 2};
  if (result == 0 && static_cast<int>(toks.size()) != kCounts[kind & 3]) result = ErrSyntax;
  opt.wordForm = false;
  is32Instruction = false;
  return result;
}

// The layouts are: kind 0 with two values and a destination, kind 1 with three values and a
// destination, and kind 2 with two values and no destination, for which destPos is -1 and never
// matches.
int TArvaneEncode::EncodeCompareOperands(uint16_t word, bool is32, int kind, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  is32Instruction = is32;
  opt.wordForm = true;
  opt.sign = 0;
  std::vector<TRawToken> toks = SplitTokens(text, false);
  const int destPos = kind == 0 ? 2 : kind == 1 ? 3 : -1;
  int result = 0;
  for (size_t pi = 0; pi < toks.size() && result == 0; ++pi) {
    const int p = static_cast<int>(pi);
    const TRawToken& raw = toks[pi];
    if (raw.sign > 1 || raw.text.empty() || (is32 && At(raw.text, 0) == 'V')) {
      result = ErrSyntax;
      break;
    }
    std::string tok = is32 ? Widen(raw.text, "KHDTC", true) : raw.text;
    std::string t, suffix;
    if (!SplitSuffix(tok, BareSuffixAllowed(tok), t, suffix)) {
      result = ErrSyntax;
      break;
    }
    const char c = At(t, 0);
    bool bad = false;
    // The destination names the first of three consecutive bits, so M4093 is the last M accepted
    // (4093 + 2 = 4095). It takes no index suffix.
    if (p == destPos) {
      if ((c != 'Y' && c != 'M' && c != 'S') || !suffix.empty()) bad = true;
      opt.threeBits = true;
    } else if (c == 'M' || c == 'S' || c == 'X' || c == 'Y') {
      bad = true;
    }
    if (!is32 && (StartsWith(t, "KK") || StartsWith(t, "HH") || StartsWith(t, "DD") || c == 'Z' ||
                  BitGroupDigits(t) >= 5 || StartsWith(t, "TT") || StartsWith(t, "CC")))
      bad = true;
    if ((IsIndexRegister(t) && !suffix.empty()) || c == 'P') bad = true;
    if (bad) {
      result = ErrSyntax;
      break;
    }
    opt.sign = raw.sign;
    if (ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix))) result = ErrSyntax;
    ClearTokenOptions(opt);
  }
  static constexpr int kCounts[3] = {3, 4, 2};
  if (result == 0 && static_cast<int>(toks.size()) != kCounts[kind % 3]) result = ErrSyntax;
  opt.wordForm = false;
  is32Instruction = false;
  return result;
}

// Accepts D registers and constants only. Kinds 1 and 2 take three operands, the others two; kind
// 3 needs a register in second place and kind 4 in both.
int TArvaneEncode::EncodeModbusConvertOperands(uint16_t word, bool is32, int kind, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  is32Instruction = is32;
  opt.wordForm = true;
  opt.sign = 0;
  std::vector<TRawToken> toks = SplitTokens(text, false);
  int result = 0;
  for (size_t pi = 0; pi < toks.size() && result == 0; ++pi) {
    const int p = static_cast<int>(pi);
    const TRawToken& raw = toks[pi];
    if (raw.sign > 1 || raw.text.empty()) {
      result = ErrSyntax;
      break;
    }
    std::string tok = is32 ? Widen(raw.text, "KHD", true) : raw.text;
    std::string t, suffix;
    if (!SplitSuffix(tok, At(tok, 0) == 'D', t, suffix)) {
      result = ErrSyntax;
      break;
    }
    const char c = At(t, 0);
    // Searching the whole token rather than its first letter refuses single bits and bit groups
    // such as "K4M0" in one test.
    bool bad = tok.find_first_of("MSXY") != std::string::npos;
    if (c == 'T' || c == 'C' || c == 'V' || c == 'Z' || c == 'P') bad = true;
    if (!is32 && (StartsWith(t, "KK") || StartsWith(t, "HH") || StartsWith(t, "DD"))) bad = true;
    const bool constant = c == 'K' || c == 'H' || IsDigit(c);
    if (kind == 3 && p == 1 && constant) bad = true;
    if (kind == 4 && (p == 0 || p == 1) && constant) bad = true;
    if (bad) {
      result = ErrSyntax;
      break;
    }
    // Turns on the value limits in ParseNumber. They must apply to literal values only: a station
    // of 300 is refused, but register D300 holding the station is fine.
    opt.constant = constant;
    if ((kind == 1 || kind == 2) && p == 0) opt.station = true;
    if (kind == 1 && p == 2) opt.length = true;
    opt.sign = raw.sign;
    if (ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix))) result = ErrSyntax;
    ClearTokenOptions(opt);
  }
  const int expected = kind == 1 || kind == 2 ? 3 : 2;
  if (result == 0 && static_cast<int>(toks.size()) != expected) result = ErrSyntax;
  opt.wordForm = false;
  is32Instruction = false;
  return result;
}

// Takes exactly one writable word operand. The text is kept as one token, so a blank inside it
// makes the parse fail.
int TArvaneEncode::EncodeSingleWordOperand(uint16_t word, bool is32, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  is32Instruction = is32;
  opt.wordForm = true;
  opt.sign = 0;
  int result = 0;
  std::vector<TRawToken> toks = SplitTokens(text, true);
  if (toks.size() != 1 || toks[0].sign || toks[0].text.empty() || (is32 && At(toks[0].text, 0) == 'V')) {
    result = ErrSyntax;
  } else {
    // Digits, K and H are not widened, because constants are refused below in any case. Bit groups
    // still become 32 bits wide through is32Instruction.
    std::string tok = is32 ? Widen(toks[0].text, "DTC", false) : toks[0].text;
    std::string t, suffix;
    if (!SplitSuffix(tok, BareSuffixAllowed(tok), t, suffix)) {
      result = ErrSyntax;
    } else {
      const char c = At(t, 0);
      const char g = BitGroupDevice(t);
      bool bad = IsDigit(c) || c == 'H' || (c == 'K' && g != 'Y' && g != 'M' && g != 'S');
      if (c == 'S' || c == 'X' || c == 'Y' || c == 'M' || c == 'P') bad = true;
      if (!is32 &&
          (StartsWith(t, "DD") || c == 'Z' || BitGroupDigits(t) >= 5 || StartsWith(t, "TT") || StartsWith(t, "CC")))
        bad = true;
      if (IsIndexRegister(t) && !suffix.empty()) bad = true;
      if (bad || ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix))) result = ErrSyntax;
    }
  }
  ClearTokenOptions(opt);
  opt.wordForm = false;
  is32Instruction = false;
  return result;
}

// Takes four operands in fixed order: module number, register number, data and count. Only the
// data may carry a minus sign, and it may be a constant only when isTo is set.
int TArvaneEncode::EncodeModuleTransferOperands(uint16_t word, bool is32, bool isTo, std::string_view text) {
  words[0] = word;
  wordCount = 1;
  is32Instruction = is32;
  opt.wordForm = true;
  opt.sign = 0;
  // These two carry the register number over to the count check, so values left from an earlier
  // instruction must be dropped first.
  opt.registerIsConstant = false;
  opt.registerNumber = 0;
  std::vector<TRawToken> toks = SplitTokens(text, false);
  int result = 0;
  for (size_t pi = 0; pi < toks.size() && result == 0; ++pi) {
    const int p = static_cast<int>(pi);
    const TRawToken& raw = toks[pi];
    if (raw.sign > 1 || (raw.sign && p != 2) || raw.text.empty() || (is32 && At(raw.text, 0) == 'V')) {
      result = ErrSyntax;
      break;
    }
    std::string tok = is32 ? Widen(raw.text, "KHDTC", true) : raw.text;
    std::string t, suffix;
    if (!SplitSuffix(tok, BareSuffixAllowed(tok), t, suffix)) {
      result = ErrSyntax;
      break;
    }
    const char c = At(t, 0);
    const bool constant = c == 'H' || IsDigit(c) || IsKConstant(t);
    bool bad = false;
    if (!isTo && p == 2 && constant) bad = true;
    // Bit devices and bit groups are no module data, in any position.
    if (BitGroupDevice(t) || c == 'M' || c == 'S' || c == 'X' || c == 'Y') bad = true;
    if (!is32 && (StartsWith(t, "KK") || StartsWith(t, "HH") || StartsWith(t, "DD") || c == 'Z' ||
                  StartsWith(t, "TT") || StartsWith(t, "CC")))
      bad = true;
    if ((IsIndexRegister(t) && !suffix.empty()) || c == 'P') bad = true;
    if (bad) {
      result = ErrSyntax;
      break;
    }
    opt.constant = constant;
    if (p == 0) opt.moduleNumber = true;
    if (p == 1) {
      if (is32)
        opt.registerNumber32 = true;
      else
        opt.registerNumber16 = true;
    }
    if (p == 3) {
      if (is32)
        opt.count32 = true;
      else
        opt.count16 = true;
    }
    opt.sign = raw.sign;
    if (ParseOperand(t) || (!suffix.empty() && ApplyIndex(suffix))) result = ErrSyntax;
    // Set once the register number is parsed and kept until the count, whose upper limit shrinks
    // as a constant register number grows. With the number in a D register that limit cannot be
    // computed and is not applied.
    if (p == 1 && constant) opt.registerIsConstant = true;
    ClearTokenOptions(opt);
  }
  if (result == 0 && toks.size() != 4) result = ErrSyntax;
  opt.registerIsConstant = false;
  opt.wordForm = false;
  is32Instruction = false;
  return result;
}

// Encodes a statement that begins with M, P or O. The value blocks adjoin: P uses 10024 to 10279,
// OX 10280 to 10379, OY 10380 to 10479, and O100 the single value 10480.
int TArvaneEncode::EncodeProgramWord(uint16_t word, std::string_view statement) {
  std::string_view s = UpToSemicolon(statement);
  words[0] = word;
  wordCount = 1;
  rangeType = TRangeType::None;
  opt.sign = 0;
  const int len = static_cast<int>(s.size());
  uint32_t n = 0;
  switch (At(s, 0)) {
    case 'M':
      // For an M-code statement 97 replaces the caller's word, so "M30" becomes 97, 7, 30.
      if (mCodeStatement) words[0] = 97;
      rangeType = TRangeType::Bits16;  // the value is a decimal constant word
      if (ParseNumber(1, 1, len, s, n)) return ErrSyntax;
      AppendWord(7);
      AppendWord(n);
      return 0;
    case 'P':
      if (ParseNumber(1, 1, len, s, n) || n > 255) return ErrSyntax;
      AppendWord(1);
      AppendWord(10024 + n);
      return 0;
    case 'O':
      if (At(s, 1) == 'X' || At(s, 1) == 'Y') {
        // The digits start after the two letters: "OX5" gives 10280 + 5 = 10285.
        if (ParseNumber(1, 2, len, s, n) || n > 99) return ErrSyntax;
        AppendWord(1);
        AppendWord((At(s, 1) == 'X' ? 10280 : 10380) + n);
        return 0;
      }
      if (ParseNumber(1, 1, len, s, n) || n != 100) return ErrSyntax;
      AppendWord(1);
      AppendWord(10480);
      return 0;
    default:
      return ErrSyntax;
  }
}
