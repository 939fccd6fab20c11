// Statement lexer: normalises one statement (upper case, single blanks) and
// rewrites the G-code style motion language into statements the dispatch
// knows. One statement may give, in this order: the mode statement (G90/G91),
// the plane statement (K7B) or the Z move (K7A), the main statement, the
// dwell statement and the M-code, whose words join the line's last entry.
#include <algorithm>

#include "arvaneencode.h"

namespace {

constexpr const char* kFloatMnemonics[] = {
    "DECMP",  "DECMPP", "DEZCP",  "DEZCPP", "DRAD",   "DRADP", "DDEG",   "DDEGP", "DEADD",  "DEADDP", "DESUB",
    "DESUBP", "DEMUL",  "DEMULP", "DEDIV",  "DEDIVP", "DEXP",  "DEXPP",  "DLN",   "DLNP",   "DLOG",   "DLOGP",
    "DESQR",  "DESQRP", "DPOW",   "DPOWP",  "DSIN",   "DSINP", "DCOS",   "DCOSP", "DTAN",   "DTANP",  "DASIN",
    "DASINP", "DACOS",  "DACOSP", "DATAN",  "DATANP", "DSINH", "DSINHP", "DCOSH", "DCOSHP", "DTANH",  "DTANHP",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsHexLetter(char c) { return c >= 'A' && c <= 'F'; }

// True when s[start..] is an "H" or "HH" constant being written: letters of
// the word's prefix (X, FX, ...) or a sign, "H" or "HH", then hexadecimal
// digits only. Its letters A to F belong to the number: XHH1F0 is X with the
// value 0x1F0, never X1 and a feed F0.
bool IsHexConstant(const std::string& s, size_t start) {
  size_t i = start;
  while (i < s.size() && s[i] != 'H' && (IsLetter(s[i]) || s[i] == '-')) ++i;
  if (i >= s.size() || s[i] != 'H') return false;
  ++i;
  if (i < s.size() && s[i] == 'H') ++i;
  for (; i < s.size(); ++i)
    if (!IsDigit(s[i]) && !IsHexLetter(s[i]) && s[i] != '-') return false;
  return true;
}

// True when the word s[start..] being written takes no decimal point: an "H"
// or "HH" constant or a D or DD register, after the word's prefix letters
// (XHH1.5, FD5.5 are refused, never read as HH1500 or D5500).
bool RefusesPoint(const std::string& s, size_t start) {
  size_t i = start;
  while (i < s.size() && s[i] != 'H' && s[i] != 'D' && (IsLetter(s[i]) || s[i] == '-')) ++i;
  if (i >= s.size()) return false;
  return s[i] == 'D' || IsHexConstant(s, start);
}

// A value taken out of the statement (Z move, feed) is either a plain number,
// which the statement it goes to gets as a 32-bit constant ("KK"), or an
// operand as written: an H, HH, K or KK constant, a D or DD register.
bool IsPlainNumber(const std::string& v) { return v.find_first_not_of("-0123456789") == std::string::npos; }

// Takes `c` into such a value: "-" first, then digits, or the operand's
// letters (H, HH, K, KK, D, DD), its digits (A to F after an H) and a
// register's index (@, V, Z).
bool ValueTakes(const std::string& v, char c) {
  if (IsDigit(c)) return true;
  if (c == '-') return v.empty();
  const size_t lead = v.find_first_not_of('-');
  if (lead == std::string::npos) return c == 'H' || c == 'K' || c == 'D';
  const char form = v[lead];
  if (IsDigit(form)) return false;  // a plain number ends at its first letter
  const bool digits = v.find_first_of("0123456789") != std::string::npos;
  if (form == 'H') return c == 'H' ? !digits && v.size() - lead < 2 : IsHexLetter(c);
  if (!digits) return c == form && v.size() - lead < 2;
  return form == 'D' && (c == '@' || c == 'V' || c == 'Z');
}

// A dwell held in a register: D or DD, its number, then optionally an index
// (V or Z, also written @V or @Z, and its number): D100, DD20, D100V3, D10@Z1.
bool IsDwellRegister(const std::string& s) {
  size_t i = 1;
  if (i < s.size() && s[i] == 'D') ++i;
  size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == start) return false;
  if (i == s.size()) return true;
  if (s[i] == '@') ++i;
  if (i >= s.size() || (s[i] != 'V' && s[i] != 'Z')) return false;
  start = ++i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i > start && i == s.size();
}

// Capacities of the rewritten statements (characters, ";" included).
constexpr size_t kMainCapacity = 89;
constexpr size_t kZMoveCapacity = 31;
constexpr size_t kDwellDigits = 8;
constexpr size_t kDwellRegister = 10;  // "G04 " + register + ";" fills the dwell statement
constexpr size_t kFeedDigits = 7;
constexpr size_t kFeedOperandChars = 10;  // "HH" and eight digits, "DD9999@Z7"
constexpr size_t kMCodeDigits = 13;

}  // namespace

class TStatementLexer {
public:
  explicit TStatementLexer(TArvaneEncode& encoder)
      : e(encoder),
        k7a(encoder.model == TArvaneModel::K7A),
        k7b(encoder.model == TArvaneModel::K7B),
        k7ac(encoder.model == TArvaneModel::K7AC) {}

  void Run(const char* buf, int len) {
    char prev = '\0';
    for (int i = 0; i < len && !aborted; ++i) {
      char c = buf[i];
      if (c == '\t') c = ' ';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c == ' ' && (i == 0 || prev == ' ')) {
        prev = c;
        continue;
      }
      prev = c;
      FloatPrefix(c);
      Handle(c);
    }
    if (!aborted) Finish();
  }

private:
  enum class G : uint8_t { None, AfterG, G0, G1, G2, G3, G4, G5to8, G9 };

  TArvaneEncode& e;
  const bool k7a, k7b, k7ac;

  std::string main, mode, plane, zValue, feed, mDigits, dwellValue, floatPrefix;
  G g = G::None;
  bool aborted = false;
  bool floatFlag = false, prefixDone = false;
  bool motion = false, continuation = false;
  int decPending = 0;
  bool decActive = false;
  bool mCollecting = false, mPresent = false, secondMCode = false;
  bool modeSeen = false;
  bool dwellMode = false, dwellClosed = false;
  int dwellForm = 0;       // 0 letter pending, 1 seconds, 2 milliseconds, 3 register
  bool dwellBad = false;   // a character the dwell cannot take: the dwell is refused
  int dwellDecimals = -1;  // decimals written after ".", -1 before any "."
  bool zSeen = false, zCapture = false, zDrop = false;
  char zKind = '0';
  bool feedCapture = false, feedSeen = false;
  int entries = 0;

  bool ModalActive() const { return e.modalMotion >= '0' && e.modalMotion <= '3'; }

  bool IsAxisLetter(char c) const {
    if (k7a) return c == 'X' || c == 'Y';
    if (k7b) return c == 'X' || c == 'Y' || c == 'Z';
    return c == 'X' || c == 'Z';
  }

  bool IsSeparatedLetter(char c) const {
    switch (c) {
      case 'F':
      case 'G':
      case 'I':
      case 'R':
      case 'X':
        return true;
      case 'J':
      case 'Y':
        return !k7ac;
      case 'K':
      case 'Z':
        return !k7a;
      default:
        return false;
    }
  }

  void FloatPrefix(char c) {
    if (floatFlag || prefixDone) return;
    if (!floatPrefix.empty() && floatPrefix[0] != 'D') {
      prefixDone = true;
      return;
    }
    floatPrefix.push_back(c);
    const size_t n = floatPrefix.size();
    if (n >= 4 && n <= 7) {
      for (const char* name : kFloatMnemonics) {
        if (TArvaneEncode::IsMnemonic(name, floatPrefix)) {
          floatFlag = true;
          break;
        }
      }
    }
    if (n >= 7 || c == ' ' || c == ';') prefixDone = true;
  }

  void Abort() {
    e.EmitInstruction(TArvaneEncode::ErrSyntax);
    e.ModelLineTable().Add(e.lineNo, 0);
    aborted = true;
  }

  // A value character: to the Z move while one is captured (also a dropped
  // one, so that its form is known to its end), else to the main statement
  // (and the copied feed).
  void PutValue(char c) {
    if (zCapture) {
      zValue.push_back(c);
      return;
    }
    PutMain(c);
  }

  // The start of the word at the end of the main statement.
  size_t MainWordStart() const {
    const size_t blank = main.rfind(' ');
    return blank == std::string::npos ? 0 : blank + 1;
  }

  void PutMain(char c) {
    if (c == ' ') {
      if (!main.empty() && main.back() == ' ') return;
      if (main.empty() && ModalActive()) return;
    }
    // A letter A to F inside a hexadecimal constant is one of its digits,
    // never the start of the next word.
    const bool hexDigit = (motion || continuation) && IsHexLetter(c) && IsHexConstant(main, MainWordStart());
    main.push_back(c);
    if (!motion && !continuation) return;
    // Words written together: X10Y20 -> X10 Y20.
    const bool separated = !hexDigit && main.size() >= 2 && IsSeparatedLetter(c) && IsDigit(main[main.size() - 2]);
    if (separated) main.insert(main.size() - 1, 1, ' ');
    if (!k7a) return;
    // The feed of the line is copied for a Z move; a rapid Z move refuses it,
    // wherever it stands (G00 F10 Z5 as G00 Z5 F10).
    if (c == 'F' && !hexDigit && !feedSeen) {
      feedCapture = feedSeen = true;
      feed.clear();
    } else if (feedCapture) {
      if (!separated && ValueTakes(feed, c))
        feed.push_back(c);
      else
        feedCapture = false;
    }
  }

  // True when the statement holds words in front of the motion code being
  // read: the words of a continuation line or of an earlier motion code, a Z
  // word, or an instruction's text (X10 G01 Y5, F500 G01 X10, G00 X1 G01 Y2,
  // LD X0 G01).
  bool WordsBeforeMotionCode() const {
    if (zSeen) return true;
    const size_t start = motion ? 3 : 0;  // "G00".."G03" of an earlier code
    return main.find_first_not_of(' ', std::min(start, main.size())) != std::string::npos;
  }

  void MotionCode(char d) {
    // A motion code starts the statement's motion words afresh: words before
    // it would be left out, so the statement is refused instead.
    if (WordsBeforeMotionCode()) {
      Abort();
      return;
    }
    e.modalMotion = d;
    main = "G0";
    main.push_back(d);
    motion = true;
    continuation = false;
  }

  // A one-digit motion code G0..G3 ended by `c`.
  bool StartMotionCode(char c, char d) {
    if (c != ' ' && c != ';' && c != 'G' && !IsAxisLetter(c)) return false;
    MotionCode(d);
    if (c == 'G') {
      g = G::AfterG;
    } else if (c == ' ' || c == ';') {
      PutMain(c);
    } else {
      main.push_back(' ');
      main.push_back(c);
      if (!k7b) main += "KK";
    }
    return true;
  }

  void StartZ() {
    zSeen = true;
    zCapture = true;
    zValue.clear();
    zKind = e.modalMotion;
    zDrop = zKind != '0' && zKind != '1';
  }

  void DwellZero() {
    dwellValue = "0";
    dwellClosed = true;
  }

  bool IsDwellTerminator(char c) const {
    switch (c) {
      case ' ':
      case 'G':
      case 'X':
      case 'Y':
      case 'I':
      case 'J':
      case 'R':
      case 'F':
      case 'M':
      case ';':
        return true;
      default:
        return false;
    }
  }

  void StartDwellRegister() {
    dwellForm = 3;
    dwellValue = "D";
  }

  void CloseDwell() {
    if (dwellForm == 3) {
      if (!IsDwellRegister(dwellValue)) dwellBad = true;
    } else if (dwellForm == 1 && !dwellValue.empty()) {
      int have = dwellDecimals < 0 ? 0 : dwellDecimals;
      dwellValue.append(static_cast<size_t>(2 - have), '0');
    } else if (dwellForm == 2 && !dwellValue.empty()) {
      dwellValue.pop_back();
      if (dwellValue.empty()) dwellValue = "0";
    }
    dwellMode = false;
    dwellClosed = true;
  }

  // Returns true when the dwell consumed `c`. A character that belongs to no
  // dwell form is never dropped silently: it makes the dwell a syntax error.
  bool DwellChar(char c) {
    if (dwellForm == 0) {
      if (c == 'X')
        dwellForm = 1;
      else if (c == 'P')
        dwellForm = 2;
      else if (c == 'D')
        StartDwellRegister();  // "G04 D100", as K7A and K7AC list a register dwell
      else if (c != ' ' && c != ';')
        dwellBad = true;
      return true;  // blanks before the letter skipped
    }
    if (dwellForm == 3) {
      if (IsDwellTerminator(c)) {
        CloseDwell();
        return false;
      }
      dwellValue.push_back(c);  // checked as a whole when the value ends
      return true;
    }
    if (IsDigit(c)) {
      if (dwellForm == 2 || dwellDecimals < 0) {
        dwellValue.push_back(c);
      } else if (dwellDecimals < 2) {
        dwellValue.push_back(c);
        ++dwellDecimals;
      }
      return true;
    }
    if (c == '.' && dwellForm == 1 && dwellDecimals < 0) {
      dwellDecimals = 0;
      return true;
    }
    if (c == 'D' && dwellForm == 1 && dwellValue.empty() && dwellDecimals < 0) {
      StartDwellRegister();  // "G04 XD100"
      return true;
    }
    if (IsDwellTerminator(c)) {
      CloseDwell();
      return false;
    }
    dwellBad = true;  // "G04 XK100", "G04 X1A5", "G04 X-1", "G04 P1.5"
    return true;
  }

  // The first word of a statement that starts with an axis letter continues
  // the modal motion code. Returns true when `next` was consumed.
  bool BeginContinuation(char next) {
    const char l = main[0];
    if ((l == 'X' && next != 'A') || (l == 'Y' && next != 'A' && !k7ac)) {
      continuation = true;
      if (!k7b && ModalActive()) main += "KK";
      return false;
    }
    if (l == 'Z' && next != 'R' && next != 'C') {
      if (k7a) {
        if (e.modalMotion != '0' && e.modalMotion != '1') return false;
        main.clear();
        continuation = true;
        StartZ();
        if (next == '.') return false;
        PutValue(next);
        return true;
      }
      continuation = true;
      if (k7ac && ModalActive()) main += "KK";
      return false;
    }
    return false;
  }

  bool GChar(char c) {
    const G state = g;
    if (state != G::G5to8) g = G::None;
    switch (state) {
      case G::AfterG:
        if (c == '9')
          g = G::G9;
        else if (c == '0')
          g = G::G0;
        else if (c == '1')
          g = G::G1;
        else if (c == '2')
          g = G::G2;
        else if (c == '3')
          g = G::G3;
        else if (c == '4')
          g = G::G4;
        else if (c >= '5' && c <= '8')
          g = G::G5to8;
        else
          Abort();
        return true;
      case G::G9:
        if (c == '0' || c == '1') {
          mode = c == '0' ? "G90;" : "G91;";
          modeSeen = true;
          return true;
        }
        if (c == 'G') {
          g = G::AfterG;
          return true;
        }
        return IsDigit(c);  // G92..G99 ignored
      case G::G0:
        if (c >= '0' && c <= '3') {
          MotionCode(c);
          return true;
        }
        if (c == '4') {
          dwellMode = true;
          dwellForm = 0;
          return true;
        }
        if (c == 'Z' && k7a) {
          MotionCode('0');
          StartZ();
          return true;
        }
        if (IsDigit(c)) return true;
        return StartMotionCode(c, '0');
      case G::G1:
        if (c == 'Z' && k7a) {
          MotionCode('1');
          StartZ();
          return true;
        }
        if (k7b && c >= '7' && c <= '9') {
          plane = std::string("G1") + c + ";";
          return true;
        }
        if (IsDigit(c)) return true;
        return StartMotionCode(c, '1');
      case G::G2:
        if (IsDigit(c)) return true;
        return StartMotionCode(c, '2');
      case G::G3:
        if (c >= '1' && c <= '9') return true;
        return StartMotionCode(c, '3');
      case G::G4:
        if (IsDigit(c)) return true;
        if (c == 'X' || c == 'P' || c == ' ') {
          dwellMode = true;
          dwellForm = c == 'X' ? 1 : c == 'P' ? 2 : 0;
          return true;
        }
        if (c == 'D') {
          dwellMode = true;
          StartDwellRegister();
          return true;
        }
        if (c == 'G') {
          DwellZero();
          g = G::AfterG;
          return true;
        }
        if (IsLetter(c) || c == ';' || c == '.') DwellZero();
        return false;
      case G::G5to8:
        if (IsDigit(c) || c == ' ') return true;
        g = G::None;
        return false;
      case G::None:
        break;
    }
    return false;
  }

  void Handle(char c) {
    if (dwellMode && DwellChar(c)) return;
    if (mCollecting) {
      if (IsDigit(c)) {
        mDigits.push_back(c);
        return;
      }
      mCollecting = false;
    }
    if (decActive) {
      if (IsDigit(c)) {
        if (decPending > 0) {
          PutValue(c);
          --decPending;
        }
        return;  // digits past the third decimal are dropped
      }
      for (; decPending > 0; --decPending) PutValue('0');
      decActive = false;
    }
    if (zCapture && !ValueTakes(zValue, c) && c != '.') zCapture = false;
    if (zCapture && c != '.') {
      PutValue(c);
      return;
    }
    // A point in a hexadecimal constant or a register is kept, so that the
    // operand is refused, never read as thousandths.
    if (c == '.' && !dwellMode && !floatFlag &&
        (zCapture ? RefusesPoint(zValue, 0) : RefusesPoint(main, MainWordStart()))) {
      PutValue(c);
      return;
    }
    if (c == '.' && decPending == 0 && !dwellMode && !floatFlag) {
      // Before any motion code no thousandths rule is in force: the point
      // of an operand that takes a whole number (MOV K1.5 D0) is refused,
      // never dropped (K15) nor scaled.
      if (!ModalActive()) {
        Abort();
        return;
      }
      if (!motion && !continuation && main.size() == 1) BeginContinuation(c);
      decPending = 3;
      decActive = true;
      return;
    }
    if (g != G::None) {
      if (GChar(c)) return;
    } else if (c == 'G' && !dwellMode && !(!main.empty() && (main[0] == 'N' || main[0] == 'S' || main[0] == 'D'))) {
      g = G::AfterG;
      mCollecting = false;
      return;
    }
    if (aborted) return;
    // On K7B a plane statement takes an M-code as G90 and G91 do: G17 M3.
    if (c == 'M' && (motion || continuation || modeSeen || dwellClosed || !plane.empty())) {
      if (mPresent) {
        secondMCode = true;  // one M-code per statement: the line is refused
        return;
      }
      mCollecting = mPresent = true;
      mDigits.clear();
      return;
    }
    if (k7a && c == 'Z' && (motion || continuation) && !zSeen) {
      StartZ();
      return;
    }
    if (!motion && !continuation && main.size() == 1 && BeginContinuation(c)) return;
    PutMain(c);
  }

  void Compile(const std::string& statement) {
    const int w = e.DispatchStatement(statement);
    e.ModelLineTable().Add(e.lineNo, w);
    ++entries;
  }

  void Finish() {
    // A K7A arc moves X and Y only: its Z word would be left out (G02 X10
    // Y0 Z5 I5 J0 as a flat arc, G02 Z5 M3 as M3 alone), so the line is
    // refused.
    if (k7a && zSeen && zDrop) {
      Abort();
      return;
    }
    if (dwellMode) {
      dwellMode = false;
      dwellClosed = true;
    }
    // Blanks before the final ";" go.
    bool ended = !main.empty() && main.back() == ';';
    if (ended) main.pop_back();
    while (!main.empty() && main.back() == ' ') main.pop_back();
    if (ended || !main.empty()) main.push_back(';');

    std::string zStatement;
    bool feedError = false;
    if (k7a && zSeen && !zDrop) {
      // A plain number is a 32-bit constant; any other operand stays as written.
      zStatement = std::string("G0") + zKind + "Z Z" + (IsPlainNumber(zValue) ? "KK" : "") + zValue;
      if (!feed.empty()) {
        if (zKind == '1')
          zStatement += (IsPlainNumber(feed) ? " FKK" : " F") + feed;
        else
          feedError = true;
      }
      zStatement += ";";
    }
    // The main statement, behind the continuation prefix of a line that
    // continues the modal motion code.
    const bool motionLine = motion || continuation;
    const std::string statement = continuation ? std::string("G0") + e.modalMotion + " " + main : main;
    // A feed alone ("G01 F500;", "G01 F500 M3;") sets no speed: no motion
    // word holds a feed without an axis, and the next move would run at the
    // speed before it. The line is refused, unless a K7A Z move of the line
    // took the feed (G01 Z5 F500). With more words ("G01 F500 X10", "G02 F5
    // I1 X2") the statement is the dispatch's: K7B puts the operands into
    // its pattern's order, the two-axis models refuse operands out of order.
    const bool feedOnly =
        motionLine && statement.size() > 4 && statement[4] == 'F' && statement.find(' ', 4) == std::string::npos;
    const bool dwellRegister = dwellForm == 3;
    const std::string dwellPrefix = k7b || dwellRegister ? "G04 " : "G04 KK";
    const size_t feedCapacity = IsPlainNumber(feed) ? kFeedDigits : kFeedOperandChars;
    if (main.size() > kMainCapacity || zStatement.size() > kZMoveCapacity ||
        dwellValue.size() > (dwellRegister ? kDwellRegister : kDwellDigits) || feed.size() > feedCapacity ||
        mDigits.size() > kMCodeDigits || secondMCode || (feedOnly && zStatement.empty())) {
      // Past the statement's capacities, two M-codes or a feed that no move
      // takes: refused, never cut nor left out.
      Abort();
      return;
    }

    if (!mode.empty()) Compile(mode);
    if (!plane.empty()) Compile(plane);
    if (!zStatement.empty()) {
      Compile(zStatement);
      if (feedError) e.EmitInstruction(TArvaneEncode::ErrSyntax);  // a rapid Z move takes no feed
    }
    if (main.empty() || main[0] != ';') {
      const bool skip = motionLine && ((statement.size() > 3 && statement[3] == ';') ||
                                       (!statement.empty() && statement[0] == 'F') || feedOnly);
      if (!skip) Compile(statement);
    }
    if (dwellClosed) {
      if (dwellBad) {
        // Refused rather than compiled with the stray characters left out.
        e.EmitInstruction(TArvaneEncode::ErrSyntax);
        e.ModelLineTable().Add(e.lineNo, 0);
        ++entries;
      } else {
        Compile(dwellPrefix + dwellValue + ";");
      }
    }
    if (mPresent) {
      uint32_t n = 0;
      for (char d : mDigits) n = n * 10 + static_cast<uint32_t>(d - '0');
      if (!mDigits.empty() && (n == 2 || n == 102)) {
        e.EmitInstruction(TArvaneEncode::ErrEndDeviceMCode);
      } else if (entries > 0) {
        // The M-code operand of the instruction compiled last.
        e.mCodeStatement = true;
        const int w = e.DispatchStatement("M" + mDigits + ";");
        e.mCodeStatement = false;
        if (w > 0) e.ModelLineTable().ExtendLast(w);
      } else {
        // Nothing of the line was compiled ("G01 M3;", "G01 F500 M3;"): the
        // M-code is an instruction of its own, as the line "M3;" gives. As an
        // operand word behind no instruction it would be skipped.
        const int w = e.DispatchStatement("M" + mDigits + ";");
        if (w > 0) e.ModelLineTable().Add(e.lineNo, w);
      }
    }
  }
};

namespace {

// What the plain-statement pass does with each character.
enum TPlainClass : uint8_t { PlainCopy, PlainLower, PlainBlank, PlainAxis, PlainToLexer };
struct TPlainClasses {
  uint8_t of[256];
  constexpr TPlainClasses() : of() {
    for (int c = 'a'; c <= 'z'; ++c) of[c] = PlainLower;
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = PlainBlank;
    of[static_cast<unsigned char>('X')] = of[static_cast<unsigned char>('Y')] = PlainAxis;
    of[static_cast<unsigned char>('Z')] = PlainAxis;
    of[static_cast<unsigned char>('x')] = of[static_cast<unsigned char>('y')] = PlainAxis;
    of[static_cast<unsigned char>('z')] = PlainAxis;
    for (char c : {'G', 'g', '.'}) of[static_cast<unsigned char>(c)] = PlainToLexer;
  }
};
constexpr TPlainClasses PlainClasses;

}  // namespace

// Most statements are instructions: no "G", no point and no axis letter as
// their first character. Of the lexer's rules only the normalisation applies
// to them (upper case, tabs as blanks, no leading, repeated or trailing
// blanks, one ";" at the end); a statement with more goes to the lexer.
bool TArvaneEncode::LexPlainStatement(const char* statement, int length) {
  char main[kMainCapacity + 2];
  size_t n = 0;
  bool afterBlank = true;  // at the start, or behind a blank: a blank is dropped
  for (int i = 0; i < length; ++i) {
    char c = statement[i];
    switch (PlainClasses.of[static_cast<unsigned char>(c)]) {
      case PlainToLexer:
        return false;
      case PlainBlank:
        if (afterBlank) continue;
        afterBlank = true;
        c = ' ';
        break;
      case PlainAxis:
        if (n == 0) return false;  // a continuation line
        if (c >= 'a') c = static_cast<char>(c - 'a' + 'A');
        afterBlank = false;
        break;
      case PlainLower:
        c = static_cast<char>(c - 'a' + 'A');
        afterBlank = false;
        break;
      default:
        afterBlank = false;
        break;
    }
    if (n == sizeof main) return false;  // past the capacity
    main[n++] = c;
  }
  const bool ended = n > 0 && main[n - 1] == ';';
  if (ended) --n;
  while (n > 0 && main[n - 1] == ' ') --n;
  if (ended || n > 0) {
    if (n == sizeof main) return false;
    main[n++] = ';';
  }
  if (n > kMainCapacity) return false;  // the lexer refuses it
  if (n == 0 || main[0] != ';') ModelLineTable().Add(lineNo, DispatchStatement(std::string_view(main, n)));
  return true;
}

void TArvaneEncode::LexStatement(const char* statement, int length) {
  if (LexPlainStatement(statement, length)) return;
  TStatementLexer lexer(*this);
  lexer.Run(statement, length);
}
