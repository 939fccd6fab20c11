// The IL text assembler: normalising a statement, rewriting G-code lines into
// motion statements, the mnemonic table, storing the words into program
// memory and recording program labels.
#include "ilassembler.h"

#include <cstdio>
#include <cstring>

#include "firmware.h"
#include "iloperands.h"
#include "programmemory.h"
#include "specialregs.h"

namespace fw {

using ilasm::Family;
using ilasm::WordBuffer;

namespace {

// Longest normalised statement (a line may grow when decimal points become
// thousandths).
constexpr int LineCapacity = 600;

struct AssemblerState {
  uint16_t AssemblyPosition = 0;
  uint32_t WriteIndex = 0;
  bool PendingLabel = false;
  bool MotionMCode = false;
  bool FloatLine = false;
  char ModalMotionCode = '5';
  WordBuffer Buffer;
};

AssemblerState A;

// ---- mnemonic table --------------------------------------------------------------

enum Forms : uint8_t {
  PForm = 1,          // also written with a trailing P: opcode + 1024
  DForm = 2,          // also written with a leading D: the 32-bit form
  TwoAxisOnly = 4,    // a motion word of the two-axis model's format
  ThreeAxisOnly = 8,  // a motion word with an axis-pattern word, or a G-code word
};

struct Row {
  const char* Name;
  uint16_t Opcode;
  Family Fam;
  uint8_t Forms;
};

constexpr Row Rows[] = {
    {"DRVZ", 13, Family::SimpleMotion, 0},
    {"SETR", 14, Family::SimpleMotion, 0},
    {"DRVR", 15, Family::SimpleMotion, 0},
    {"CANC", 24, Family::SimpleMotion, 0},
    {"ABST", 25, Family::SimpleMotion, 0},
    {"INCT", 26, Family::SimpleMotion, 0},
    {"G90", 123, Family::SimpleMotion, TwoAxisOnly},
    {"G91", 124, Family::SimpleMotion, TwoAxisOnly},
    {"G90", 0x5AFF, Family::SimpleMotion, ThreeAxisOnly},
    {"G91", 0x5BFF, Family::SimpleMotion, ThreeAxisOnly},
    {"G17", 0x11FF, Family::SimpleMotion, ThreeAxisOnly},
    {"G18", 0x12FF, Family::SimpleMotion, ThreeAxisOnly},
    {"G19", 0x13FF, Family::SimpleMotion, ThreeAxisOnly},
    {"ANB", 35, Family::NoOperands, 0},
    {"ORB", 36, Family::NoOperands, 0},
    {"SRET", 43, Family::NoOperands, 0},
    {"BRET", 45, Family::NoOperands, 0},
    {"RPE", 47, Family::NoOperands, 0},
    {"XAB", 68, Family::NoOperands, PForm},
    {"YAB", 69, Family::NoOperands, PForm},
    {"DRV", 5, Family::DriveOperands, TwoAxisOnly},
    {"G00", 116, Family::DriveOperands, TwoAxisOnly},
    {"G00Z", 125, Family::DriveOperands, TwoAxisOnly},
    {"LIN", 7, Family::LinearOperands, TwoAxisOnly},
    {"G01", 117, Family::LinearOperands, TwoAxisOnly},
    {"G01Z", 126, Family::LinearOperands, TwoAxisOnly},
    {"INTR", 17, Family::LinearOperands, 0},
    {"CW", 8, Family::ArcOperands, TwoAxisOnly},
    {"CCW", 10, Family::ArcOperands, TwoAxisOnly},
    {"G02", 118, Family::ArcOperands, TwoAxisOnly},
    {"G03", 120, Family::ArcOperands, TwoAxisOnly},
    {"DRV", 0x0005, Family::AxisPattern, ThreeAxisOnly},
    {"G00", 0x00FF, Family::AxisPattern, ThreeAxisOnly},
    {"LIN", 0x0007, Family::AxisPattern, ThreeAxisOnly},
    {"G01", 0x01FF, Family::AxisPattern, ThreeAxisOnly},
    {"CW", 0x0008, Family::AxisPattern, ThreeAxisOnly},
    {"CCW", 0x000A, Family::AxisPattern, ThreeAxisOnly},
    {"G02", 0x02FF, Family::AxisPattern, ThreeAxisOnly},
    {"G03", 0x03FF, Family::AxisPattern, ThreeAxisOnly},
    {"SETT", 0x001C, Family::AxisPattern, ThreeAxisOnly},
    {"TIM", 12, Family::Dwell, 0},
    {"G04", 122, Family::Dwell, TwoAxisOnly},
    {"G04", 0x04FF, Family::Dwell, ThreeAxisOnly},
    {"SINTR", 18, Family::SintrOperands, 0},
    {"DINTR", 19, Family::DintrOperands, 0},
    {"MOVC", 20, Family::AxisValueOperands, 0},
    {"SETT", 27, Family::AxisValueOperands, TwoAxisOnly},
    {"CNTC", 22, Family::CenterOperands, 0},
    {"RADC", 23, Family::RadiusOperands, 0},
    {"LD", 29, Family::Contact, 0},
    {"LDP", 113, Family::Contact, 0},
    {"LDF", 105, Family::Contact, 0},
    {"LDI", 30, Family::Contact, 0},
    {"AND", 31, Family::Contact, 0},
    {"ANDP", 114, Family::Contact, 0},
    {"ANDF", 106, Family::Contact, 0},
    {"ANI", 32, Family::Contact, 0},
    {"OR", 33, Family::Contact, 0},
    {"ORP", 115, Family::Contact, 0},
    {"ORF", 107, Family::Contact, 0},
    {"ORI", 34, Family::Contact, 0},
    {"SET", 37, Family::Contact, 0},
    {"RST", 38, Family::Contact, 0},
    {"ZRST", 127, Family::Zrst, PForm},
    {"TMR", 103, Family::TimerCounter, 0},
    {"CNT", 104, Family::TimerCounter, 0},
    {"DCNT", 104, Family::TimerCounter, 0},
    {"PLS", 108, Family::Pulse, 0},
    {"PLF", 109, Family::Pulse, 0},
    {"CJ", 40, Family::Jump, PForm},
    {"CJN", 41, Family::Jump, PForm},
    {"CALL", 42, Family::Jump, PForm},
    {"JMP", 44, Family::Jump, 0},
    {"RPT", 46, Family::MoveFamily, 0},
    {"MOV", 50, Family::MoveFamily, PForm | DForm},
    {"MMOV", 51, Family::MoveFamily, PForm},
    {"RMOV", 52, Family::MoveFamily, PForm},
    {"BCD", 53, Family::MoveFamily, PForm | DForm},
    {"BIN", 54, Family::MoveFamily, PForm | DForm},
    {"ADD", 55, Family::MoveFamily, PForm | DForm},
    {"SUB", 56, Family::MoveFamily, PForm | DForm},
    {"MUL", 57, Family::MoveFamily, PForm | DForm},
    {"DIV", 58, Family::MoveFamily, PForm | DForm},
    {"WAND", 61, Family::MoveFamily, PForm | DForm},
    {"WOR", 62, Family::MoveFamily, PForm | DForm},
    {"WXOR", 63, Family::MoveFamily, PForm | DForm},
    {"CMP", 48, Family::Compare, PForm | DForm},
    {"ZCP", 49, Family::Compare, PForm | DForm},
    {"LD&", 128, Family::Compare, DForm},
    {"LD|", 129, Family::Compare, DForm},
    {"LD^", 130, Family::Compare, DForm},
    {"AND&", 131, Family::Compare, DForm},
    {"AND|", 132, Family::Compare, DForm},
    {"AND^", 133, Family::Compare, DForm},
    {"OR&", 134, Family::Compare, DForm},
    {"OR|", 135, Family::Compare, DForm},
    {"OR^", 136, Family::Compare, DForm},
    {"LD=", 137, Family::Compare, DForm},
    {"LD>", 138, Family::Compare, DForm},
    {"LD<", 139, Family::Compare, DForm},
    {"LD<>", 140, Family::Compare, DForm},
    {"LD<=", 141, Family::Compare, DForm},
    {"LD>=", 142, Family::Compare, DForm},
    {"AND=", 143, Family::Compare, DForm},
    {"AND>", 144, Family::Compare, DForm},
    {"AND<", 145, Family::Compare, DForm},
    {"AND<>", 146, Family::Compare, DForm},
    {"AND<=", 147, Family::Compare, DForm},
    {"AND>=", 148, Family::Compare, DForm},
    {"OR=", 149, Family::Compare, DForm},
    {"OR>", 150, Family::Compare, DForm},
    {"OR<", 151, Family::Compare, DForm},
    {"OR<>", 152, Family::Compare, DForm},
    {"OR<=", 153, Family::Compare, DForm},
    {"OR>=", 154, Family::Compare, DForm},
    {"INC", 59, Family::IncDecNeg, PForm | DForm},
    {"DEC", 60, Family::IncDecNeg, PForm | DForm},
    {"NEG", 64, Family::IncDecNeg, PForm | DForm},
    {"TO", 65, Family::ToFrom, PForm | DForm},
    {"FROM", 66, Family::ToFrom, PForm | DForm},
    {"OUT", 67, Family::Out, 0},
    {"DECMP", 70, Family::FloatInstruction, PForm},
    {"DEZCP", 71, Family::FloatInstruction, PForm},
    {"DRAD", 72, Family::FloatInstruction, PForm},
    {"DDEG", 73, Family::FloatInstruction, PForm},
    {"DEADD", 74, Family::FloatInstruction, PForm},
    {"DESUB", 75, Family::FloatInstruction, PForm},
    {"DEMUL", 76, Family::FloatInstruction, PForm},
    {"DEDIV", 77, Family::FloatInstruction, PForm},
    {"DEXP", 78, Family::FloatInstruction, PForm},
    {"DLN", 79, Family::FloatInstruction, PForm},
    {"DLOG", 80, Family::FloatInstruction, PForm},
    {"DESQR", 81, Family::FloatInstruction, PForm},
    {"DPOW", 82, Family::FloatInstruction, PForm},
    {"DSIN", 83, Family::FloatInstruction, PForm},
    {"DCOS", 84, Family::FloatInstruction, PForm},
    {"DTAN", 85, Family::FloatInstruction, PForm},
    {"DASIN", 86, Family::FloatInstruction, PForm},
    {"DACOS", 87, Family::FloatInstruction, PForm},
    {"DATAN", 88, Family::FloatInstruction, PForm},
    {"DSINH", 89, Family::FloatInstruction, PForm},
    {"DCOSH", 90, Family::FloatInstruction, PForm},
    {"DTANH", 91, Family::FloatInstruction, PForm},
    {"MODRD", 94, Family::ModbusFloat, 0},
    {"MODWR", 95, Family::ModbusFloat, 0},
    {"DINT", 92, Family::ModbusFloat, PForm},
    {"DFLT", 93, Family::ModbusFloat, PForm},
};

// The two-axis model writes its motion operands into the instruction word;
// the three-axis model writes an axis-pattern word behind it and G-code words
// 0x00FF + 256 x G. A row of the other model's format does not exist here.
constexpr bool TwoAxisMotionWords = AxisCount == 2;
constexpr uint8_t OtherModelRows = TwoAxisMotionWords ? ThreeAxisOnly : TwoAxisOnly;

struct Match {
  const Row* row = nullptr;
  bool pForm = false;
  bool dForm = false;
};

// The mnemonic (up to a blank or ';') against the rows and their P and D forms.
Match FindRow(const char* text, int wordLength, const Row* from) {
  const Row* end = Rows + sizeof Rows / sizeof Rows[0];
  for (const Row* r = from; r < end; ++r) {
    if (r->Forms & OtherModelRows) continue;
    const int n = int(std::strlen(r->Name));
    for (int form = 0; form < 4; ++form) {
      const bool d = form & 2, p = form & 1;
      if ((d && !(r->Forms & DForm)) || (p && !(r->Forms & PForm))) continue;
      if (wordLength != n + d + p) continue;
      if (d && text[0] != 'D') continue;
      if (std::strncmp(text + d, r->Name, size_t(n)) != 0) continue;
      if (p && text[d + n] != 'P') continue;
      return Match{r, p, d};
    }
  }
  return Match{};
}

int WordLength(const char* text) {
  int n = 0;
  while (text[n] && text[n] != ' ' && text[n] != ';') ++n;
  return n;
}

// ---- program words: M, P and O lines ------------------------------------------------

int DigitsValue(const char* s, int start, int end, uint32_t limit, uint32_t& v) {
  return ilasm::ParseNumberField(10, s, start, end, v) && v <= limit ? 0 : 1;
}

int ProgramWordLine(const char* text, WordBuffer& b) {
  const int n = int(std::strlen(text)) - 1;  // without ';'
  if (n < 1 || text[n] != ';') return 1;
  uint32_t v = 0;
  if (text[0] == 'M') {
    if (A.MotionMCode) return ilasm::AssembleMCode(b, text, n);
    if (DigitsValue(text, 1, n, 32767, v)) return 1;
    b.Put(96);
    b.Put(7);
    b.Put(uint16_t(v));
    return 0;
  }
  if (text[0] == 'P') {
    if (DigitsValue(text, 1, n, 255, v)) return 1;
    b.Put(98);
    b.Put(1);
    b.Put(uint16_t(DProgramPointers + v));
    A.PendingLabel = true;
    return 0;
  }
  if (text[0] != 'O') return 1;
  uint16_t word;
  if (n == 4 && std::strncmp(text, "O100", 4) == 0) {
    word = DProgramPointers + PointerO100;
  } else if (n >= 3 && (text[1] == 'X' || text[1] == 'Y')) {
    if (DigitsValue(text, 2, n, 99, v)) return 1;
    word = uint16_t(DProgramPointers + (text[1] == 'X' ? PointerOX0 : PointerOY0) + v);
  } else {
    return 1;
  }
  b.Put(99);
  b.Put(1);
  b.Put(word);
  A.PendingLabel = true;
  return 0;
}

// ---- storing -------------------------------------------------------------------------

void RecordLabelAddress(uint16_t labelWord) {
  WriteGuardedParameter(int(labelWord) - DProgramPointers, A.AssemblyPosition);
  A.PendingLabel = false;
}

// true for failure: a family error, or program memory full (words stored
// before that point stay).
bool StoreAssembledWords(uint8_t result) {
  WordBuffer& b = A.Buffer;
  if (result != 0 || b.Overflow || b.Count == 0) return true;
  for (int i = 0; i < b.Count; ++i) {
    if (A.WriteIndex >= uint32_t(ProgramMemorySize)) return true;
    uint16_t& m = F.Memory.ProgramMemory[A.WriteIndex];
    const uint16_t w = b.Words[i];
    DReg(1004) = uint16_t(DReg(1004) - m + w);
    F.Memory.ProgramSignature = F.Memory.ProgramSignature - m + w;
    m = w;
    A.WriteIndex++;
    ProgramLength()++;
    if (int32_t(ProgramLength()) >= ReservedAreaStart()) return true;
  }
  A.AssemblyPosition = uint16_t(A.AssemblyPosition + b.Count);
  if (A.PendingLabel && b.Count >= 3) RecordLabelAddress(b.Words[2]);
  return false;
}

// ---- line normalisation ----------------------------------------------------------------

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number written with a point becomes an integer in thousandths. The
// seconds of a dwell word (G04 X) are left as written for the G-code
// rewriting, which takes them in hundredths.
bool ScaleDecimalPoints(const char* in, char* out, int capacity) {
  int o = 0;
  bool dwell = false;
  auto put = [&](char c) {
    if (o >= capacity - 1) return false;
    out[o++] = c;
    return true;
  };
  for (int i = 0; in[i];) {
    const char c = in[i];
    if (!IsDigit(c) && c != '.') {
      if (!put(c)) return false;
      ++i;
      continue;
    }
    int end = i, points = 0, point = -1;
    while (IsDigit(in[end]) || in[end] == '.') {
      if (in[end] == '.') {
        ++points;
        point = end;
      }
      ++end;
    }
    if (points > 1) return false;
    // A G word of 4 (G4, G04) starts a dwell.
    if (i > 0 && in[i - 1] == 'G') {
      const int len = end - i;
      dwell = dwell || (points == 0 && ((len == 1 && in[i] == '4') || (len == 2 && in[i] == '0' && in[i + 1] == '4')));
    }
    int letter = i - 1;
    if (letter >= 0 && in[letter] == '-') --letter;
    const bool dwellSeconds = dwell && letter >= 0 && in[letter] == 'X';
    if (points == 0 || dwellSeconds) {
      for (int k = i; k < end; ++k)
        if (!put(in[k])) return false;
    } else {
      for (int k = i; k < point; ++k)
        if (!put(in[k])) return false;
      for (int k = 0; k < 3; ++k) {
        const int at = point + 1 + k;
        if (!put(at < end ? in[at] : '0')) return false;
      }
    }
    i = end;
  }
  out[o] = 0;
  return true;
}

// Tabs and case in the caller's buffer; blanks squeezed into line. Returns
// the length of the statement including its ';', 0 for an empty statement,
// -1 when the line is malformed.
int Normalise(uint16_t length, char* text, char* line) {
  int semicolon = -1;
  for (int i = 0; i < length; ++i) {
    char& c = text[i];
    if (c == '\t') c = ' ';
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == ';' && semicolon < 0) semicolon = i;
  }
  if (semicolon < 0 || semicolon != length - 1) return -1;
  int o = 0;
  for (int i = 0; i < semicolon; ++i) {
    const char c = text[i];
    if (c == ' ' && (o == 0 || line[o - 1] == ' ')) continue;
    if (c == 0 || o >= LineCapacity - 2) return -1;
    line[o++] = c;
  }
  if (o > 0 && line[o - 1] == ' ') --o;
  if (o == 0) return 0;
  line[o++] = ';';
  line[o] = 0;
  return o;
}

// ---- G-code lines -----------------------------------------------------------------------

bool IsMotionLine(const char* s) {
  if (s[0] == 'G') return true;
  if (s[0] != 'X' && s[0] != 'Y' && s[0] != 'Z') return false;
  return IsDigit(s[1]) || s[1] == '-' || s[1] == '.';
}

struct Word {
  char Letter;
  const char* Value;
  int Length;
};

// Appends text to a statement buffer; false when it does not fit.
struct Statement {
  char Text[LineCapacity];
  int Length = 0;
  bool Append(const char* s, int n) {
    if (Length + n >= LineCapacity) return false;
    std::memcpy(Text + Length, s, size_t(n));
    Length += n;
    Text[Length] = 0;
    return true;
  }
  bool Append(const char* s) { return Append(s, int(std::strlen(s))); }
};

bool SignedDigits(const Word& w) {
  int i = w.Length > 0 && w.Value[0] == '-' ? 1 : 0;
  if (i == w.Length) return false;
  for (; i < w.Length; ++i)
    if (!IsDigit(w.Value[i])) return false;
  return true;
}

// Dwell seconds to hundredths: digits with at most one point, two places kept.
bool DwellHundredths(const Word& w, long& value) {
  bool negative = false;
  int i = 0;
  if (i < w.Length && w.Value[i] == '-') {
    negative = true;
    ++i;
  }
  long whole = 0, frac = 0;
  int places = -1, digits = 0;
  for (; i < w.Length; ++i) {
    const char c = w.Value[i];
    if (c == '.') {
      if (places >= 0) return false;
      places = 0;
    } else if (IsDigit(c)) {
      ++digits;
      if (places < 0) {
        whole = whole * 10 + (c - '0');
        if (whole > 100000000) return false;
      } else if (places < 2) {
        frac = frac * 10 + (c - '0');
        ++places;
      }
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  if (places < 0) places = 0;
  while (places < 2) {
    frac *= 10;
    ++places;
  }
  value = whole * 100 + frac;
  if (negative) value = -value;
  return true;
}

uint8_t Dispatch(const Statement& s) { return DispatchMnemonic(s.Text, uint16_t(s.Length)); }

// A letter that starts a new word where it follows a digit without a blank
// (G01X10Y20): the address letters of the model, and M.
bool StartsWordAfterDigit(char c) {
  if (std::strchr("GXYIJRFM", c)) return true;
  return !TwoAxisMotionWords && (c == 'Z' || c == 'K');
}

// Splits a G-code line into its words; false when a word does not begin
// with a letter or there are too many.
bool SplitGCodeWords(const char* line, Word* words, int capacity, int& count) {
  count = 0;
  for (int i = 0; line[i] != ';';) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    if (!IsLetter(line[i]) || count == capacity) return false;
    Word w{line[i], line + i + 1, 0};
    int k = i + 1;
    while (line[k] != ' ' && line[k] != ';' && !(IsDigit(line[k - 1]) && StartsWordAfterDigit(line[k]))) ++k;
    w.Length = k - i - 1;
    words[count++] = w;
    i = k;
  }
  return true;
}

// The dwell time of G04 X (seconds) or G04 P (milliseconds) in 10 ms units, as
// the text of a 32-bit constant. The three-axis model hands a register
// operand (G04 XD0) on as written.
bool DwellText(const Word& w, char* text, int capacity) {
  long hundredths = 0;
  if (w.Letter == 'X' && DwellHundredths(w, hundredths)) {
  } else if (w.Letter == 'P' && SignedDigits(w)) {
    uint32_t ms = 0;
    const bool negative = w.Value[0] == '-';
    if (!ilasm::ParseNumberField(10, w.Value, negative ? 1 : 0, w.Length, ms)) return false;
    hundredths = long(ms / 10) * (negative ? -1 : 1);
  } else if (!TwoAxisMotionWords && w.Letter == 'X' && w.Length > 0 && w.Value[0] == 'D') {
    return std::snprintf(text, size_t(capacity), "G04 %.*s;", w.Length, w.Value) < capacity;
  } else {
    return false;
  }
  return std::snprintf(text, size_t(capacity), TwoAxisMotionWords ? "G04 KK%ld;" : "G04 %ld;", hundredths) < capacity;
}

// Rewrites a G-code line (normalised, ending in ';') into its statements and
// assembles them, in this order: G90/G91; the plane word (three-axis model)
// or the Z move (two-axis model); the motion; the dwell; the M code.
uint8_t AssembleGCodeLine(const char* line) {
  constexpr int MaxWords = 24;
  Word words[MaxWords];
  int count = 0;
  if (!SplitGCodeWords(line, words, MaxWords, count)) return AssemblyFailed;

  char motionCode = 0;  // digit of a motion code named in this line
  int absolute = -1;    // 0 for G90, 1 for G91
  int plane = 0;        // 17, 18, 19 (three-axis model)
  bool dwell = false, dwellPending = false;
  const Word* dwellValue = nullptr;
  const Word* z = nullptr;
  const Word* feed = nullptr;
  const Word* mCode = nullptr;
  const Word* motion[MaxWords];
  int motionCount = 0;
  bool axis = false;
  // Every address word reaches the motion statement as written; one given
  // twice fails there (the statement has room for it once).
  auto addMotion = [&](const Word& w) { motion[motionCount++] = &w; };
  for (int k = 0; k < count; ++k) {
    const Word& w = words[k];
    if (dwellValue && !TwoAxisMotionWords && w.Letter != 'X' && w.Letter != 'P' && w.Letter != 'M' && w.Letter != 'G')
      return AssemblyFailed;  // an address behind the dwell time
    switch (w.Letter) {
      case 'G': {
        // G and its digits. The two-axis model splits no Z from the digits
        // and reads G00Z and G01Z, the names of its Z moves, as G00 and G01
        // (G00Z X10; is G00 X10;).
        int digits = 0;
        while (digits < w.Length && IsDigit(w.Value[digits])) ++digits;
        const bool zMoveName = TwoAxisMotionWords && digits + 1 == w.Length && w.Value[digits] == 'Z';
        if (digits == 0 || (digits != w.Length && !zMoveName)) return AssemblyFailed;
        uint32_t g = 0;
        if (!ilasm::ParseNumberField(10, w.Value, 0, digits, g)) return AssemblyFailed;
        if (g <= 3) {
          // The motion words follow their motion code: words before it
          // (X10 G01 Y5, G00 X1 G01 Y2) would be moved to another code.
          if (motionCount > 0 || z) return AssemblyFailed;
          motionCode = char('0' + g);
          A.ModalMotionCode = motionCode;
        } else if (g == 4) {
          dwell = dwellPending = true;
        } else if (g == 90 || g == 91) {
          absolute = int(g - 90);
        } else if (!TwoAxisMotionWords && g >= 17 && g <= 19) {
          plane = int(g);
        }
        break;  // any other G word is read as if it were absent
      }
      case 'X':
      case 'P':
        if (dwellPending) {
          dwellValue = &w;
          dwellPending = false;
          break;
        }
        if (w.Letter == 'P') return AssemblyFailed;
        [[fallthrough]];
      case 'Y':
      case 'I':
      case 'J':
      case 'R':
      case 'F':
        if (TwoAxisMotionWords && !SignedDigits(w)) return AssemblyFailed;
        addMotion(w);
        if (w.Letter == 'X' || w.Letter == 'Y') axis = true;
        if (w.Letter == 'F') feed = &w;
        break;
      case 'K':
        if (TwoAxisMotionWords) return AssemblyFailed;  // no third centre letter
        addMotion(w);
        break;
      case 'Z':
        if (!TwoAxisMotionWords) {
          addMotion(w);
          axis = true;
          break;
        }
        if (z || !SignedDigits(w)) return AssemblyFailed;
        z = &w;
        break;
      case 'M':
        if (mCode) return AssemblyFailed;
        mCode = &w;
        break;
      default:
        return AssemblyFailed;
    }
  }
  const char code = motionCode ? motionCode : A.ModalMotionCode;
  const bool codeSet = code >= '0' && code <= '3';
  // Refused before any piece is stored, never left out: the Z word of a
  // two-axis arc (the arc moves X and Y only), and a feed that no move of
  // the line takes (G01 F100: no motion word holds a feed without an axis,
  // and the next move would run at the speed before it; G01 Z5 F100 gives
  // the feed to the Z move).
  if (z && (code == '2' || code == '3')) return AssemblyFailed;
  if (feed && !axis && !(z && code == '1')) return AssemblyFailed;
  uint8_t result = AssemblyOk;

  if (absolute >= 0) {
    Statement s;
    s.Append(absolute ? "G91;" : "G90;");
    result |= Dispatch(s);
  }
  if (plane) {
    Statement s;
    const char text[] = {'G', '1', char('0' + plane - 10), ';', 0};
    s.Append(text);
    result |= Dispatch(s);
  }
  if (z) {
    Statement s;
    bool ok = codeSet;
    if (code == '0') {
      // A rapid Z move has no feed to take.
      ok = !feed && s.Append("G00Z ZKK") && s.Append(z->Value, z->Length);
    } else if (code == '1') {
      ok = s.Append("G01Z ZKK") && s.Append(z->Value, z->Length);
      if (ok && feed) ok = s.Append(" FKK") && s.Append(feed->Value, feed->Length);
    }
    if (!ok) {
      result |= AssemblyFailed;
    } else {
      s.Append(";");
      result |= Dispatch(s);
    }
  }
  // Without an axis nothing moves: an address word fails the line rather
  // than vanish (a feed that comes this far went to the Z move).
  if (!axis && motionCount > (feed ? 1 : 0)) result |= AssemblyFailed;
  if (axis) {
    Statement s;
    const char head[] = {'G', '0', code, 0};
    bool ok = codeSet && s.Append(head);
    for (int k = 0; ok && k < motionCount; ++k) {
      const char letter[] = {' ', motion[k]->Letter, 0};
      ok = s.Append(letter) && s.Append(motion[k]->Value, motion[k]->Length);
    }
    ok = ok && s.Append(";");
    result |= ok ? Dispatch(s) : AssemblyFailed;
  }
  if (dwell) {
    Statement s;
    char text[48];
    const bool ok = dwellValue && DwellText(*dwellValue, text, int(sizeof text)) && s.Append(text);
    result |= ok ? Dispatch(s) : AssemblyFailed;
  }
  if (mCode) {
    Statement s;
    s.Append("M");
    s.Append(mCode->Value, mCode->Length);
    s.Append(";");
    A.MotionMCode = true;
    result |= Dispatch(s);
    A.MotionMCode = false;
  }
  return result;
}

}  // namespace

void AssemblerReset() {
  const char modal = A.ModalMotionCode;
  A = AssemblerState{};
  A.ModalMotionCode = modal;
}

char ModalMotionCode() { return A.ModalMotionCode; }
void SetModalMotionCode(char digit) { A.ModalMotionCode = digit; }

bool MnemonicEquals(const char* mnemonic, const char* text) {
  const size_t n = std::strlen(mnemonic);
  if (std::strncmp(mnemonic, text, n) != 0) return false;
  return text[n] == 0 || text[n] == ' ' || text[n] == ';';
}

bool IsFloatInstruction(const char* text) {
  const Match m = FindRow(text, WordLength(text), Rows);
  const bool isFloat = m.row && m.row->Fam == Family::FloatInstruction;
  if (isFloat) A.FloatLine = true;
  return isFloat;
}

uint8_t DispatchMnemonic(const char* text, uint16_t length) {
  A.Buffer = WordBuffer{};
  A.PendingLabel = false;
  if (length == 0 || text[length - 1] != ';') return AssemblyFailed;
  const int n = WordLength(text);
  const char* operands = text[n] == ' ' ? text + n + 1 : text + n;
  int result = 1;
  Match m = FindRow(text, n, Rows);
  // Instructions without operands but an M code match only when nothing
  // else follows them.
  while (m.row && m.row->Fam == Family::SimpleMotion && !(operands[0] == ';' || operands[0] == 'M'))
    m = FindRow(text, n, m.row + 1);
  if (m.row) {
    const uint16_t opcode = uint16_t(m.row->Opcode + (m.pForm ? 1024 : 0));
    result = ilasm::EncodeFamily(m.row->Fam, opcode, m.dForm || std::strcmp(m.row->Name, "DCNT") == 0, m.row->Name,
                                 operands, A.Buffer);
  } else if (text[0] == 'M' || text[0] == 'P' || text[0] == 'O') {
    result = ProgramWordLine(text, A.Buffer);
  }
  return StoreAssembledWords(uint8_t(result)) ? AssemblyFailed : AssemblyOk;
}

uint8_t AssembleIlLine(uint16_t length, char* text) {
  A.FloatLine = false;
  A.MotionMCode = false;
  char line[LineCapacity];
  const int n = Normalise(length, text, line);
  if (n < 0) return AssemblyFailed;
  if (n == 0) return AssemblyOk;
  if (line[0] == 'D') IsFloatInstruction(line);
  char scaled[LineCapacity];
  if (A.FloatLine) {
    std::memcpy(scaled, line, size_t(n) + 1);
  } else if (!ScaleDecimalPoints(line, scaled, LineCapacity)) {
    return AssemblyFailed;
  }
  if (IsMotionLine(scaled)) return AssembleGCodeLine(scaled);
  return DispatchMnemonic(scaled, uint16_t(std::strlen(scaled)));
}

// ---- whole programs ----------------------------------------------------------------------

namespace {
// A program being replaced must not run: the main program and the axis
// programs stop as the download job stops them.
void StopRunningPrograms() {
  SetM(1072, false);
  if (MainContext().ProgramFlags & 1) FallMainRunEdge();
  for (int a = 0; a < AxisCount; ++a) {
    if (!(AxisWord(a, 30) & 0x1000)) continue;
    AxisWord(a, 30) &= uint16_t(~0x1000);
    SpecialRegisterWritten(uint16_t(AxisWordIndex(a, 30)));
  }
}
}  // namespace

void BeginAssembledProgram() {
  StopRunningPrograms();
  BeginOrEndProgramWrite(0);
  F.ProgramChecked = false;
  AssemblerReset();
  ProgramLength() = 0;
}

bool EndAssembledProgram() {
  if (ProgramLength() == 0) {
    ComputeProgramChecksum();
    return false;
  }
  const uint16_t at = ProgramLength();
  F.Memory.ProgramMemory[at] = 0xFFFF;
  ProgramLength() = uint16_t(at + 1);
  BeginOrEndProgramWrite(ProgramLength());
  return true;
}

void DiscardAssembledProgram() {
  ProgramLength() = 0;
  ComputeProgramChecksum();
}

}  // namespace fw
