/*
 * Turns the hexadecimal code text of a program into lines of instructions. Decode cuts the text
 * into 16-bit words and feeds them to InstructionWord, which looks up the mnemonic and sets
 * operandsLeft, or to OperandWord, which goes through type and value words by Run.phase.
 * OperandEnd counts operandsLeft down, and LineEnd closes the line and reports its word count. A
 * motion line with operandsLeft at 1 has all its operands but stays open for an M code, so the
 * next word is read as an instruction. The tables must be filled before Decode; SplitLines then
 * works on the finished text.
 */
#include "arvanedecodecore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "linenotable.h"

namespace {

// The 4-bit value of a code-text character; anything that is no hexadecimal
// digit counts as 0.
int NibbleOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

std::string ToBase(uint32_t value, int base) {
  // Enough for 32 bits in the two bases used here: 11 octal or 8 hexadecimal digits.
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, base);
  return std::string(buf, res.ptr);
}

std::string ToOctal(unsigned value) { return ToBase(value, 8); }

// Lower-case digits, no leading zeros.
std::string ToLowerHex(uint32_t value) { return ToBase(value, 16); }

}  // namespace

TArvaneDecodeCore::TArvaneDecodeCore() = default;

// ---------------------------------------------------------------------------
// Tables

void TArvaneDecodeCore::FillApiTables() {
  struct Row {
    int key;
    const char* text;
    int count;
  };
  // These counts are the exact number of operands, without the extra one of motion lines; at 0 the
  // line ends with the instruction word. Jump texts end in "P" without a blank, so that the label
  // number follows directly, as in "CJ P5".
  static const Row api[] = {
      {29, "LD ", 1},       {113, "LDP ", 1},   {105, "LDF ", 1},  {30, "LDI ", 1},     {31, "AND ", 1},
      {114, "ANDP ", 1},    {106, "ANDF ", 1},  {32, "ANI ", 1},   {33, "OR ", 1},      {115, "ORP ", 1},
      {107, "ORF ", 1},     {34, "ORI ", 1},    {35, "ANB", 0},    {36, "ORB", 0},      {37, "SET ", 1},
      {38, "RST ", 1},      {103, "TMR ", 2},   {108, "PLS ", 1},  {109, "PLF ", 1},    {110, "INV", 0},
      {40, "CJ P", 1},      {1064, "CJP P", 1}, {41, "CJN P", 1},  {1065, "CJNP P", 1}, {42, "CALL P", 1},
      {1066, "CALLP P", 1}, {43, "SRET", 0},    {44, "JMP P", 1},  {45, "BRET", 0},     {46, "RPT ", 1},
      {47, "RPE", 0},       {67, "OUT ", 1},    {68, "XAB", 0},    {1092, "XABP", 0},   {69, "YAB", 0},
      {1093, "YABP", 0},    {94, "MODRD ", 3},  {95, "MODWR ", 3},
  };
  for (const Row& r : api) APIcmdTable.emplace(r.key, TQZ_APIcmdType(r.text, r.count));

  // Word instructions: the plain form at its number, the pulse form ("P"
  // after the mnemonic) at the number + 1024.
  struct WordRow {
    int key;
    const char* mnemonic;
    int count;
    bool pulse;
  };
  static const WordRow word[] = {
      {48, "CMP", 3, true},  {49, "ZCP", 4, true},   {50, "MOV", 2, true},   {51, "MMOV", 2, true},
      {52, "RMOV", 2, true}, {53, "BCD", 2, true},   {54, "BIN", 2, true},   {55, "ADD", 3, true},
      {56, "SUB", 3, true},  {57, "MUL", 3, true},   {58, "DIV", 3, true},   {59, "INC", 1, true},
      {60, "DEC", 1, true},  {61, "WAND", 3, true},  {62, "WOR", 3, true},   {63, "WXOR", 3, true},
      {64, "NEG", 1, true},  {65, "TO", 4, true},    {66, "FROM", 4, true},  {92, "INT", 2, true},
      {93, "FLT", 2, true},  {104, "CNT", 2, false}, {127, "ZRST", 2, true},
  };
  for (const WordRow& r : word) {
    APIcmdAddDTable.emplace(r.key, TQZ_APIcmdAddDType(std::string(r.mnemonic) + " ", r.count));
    // KeyOf keeps bit 10 for these instructions, so MOVP, the word 0x0432, is found at 50 + 1024 =
    // 1074. CNT lies outside the range where KeyOf does so and has no pulse row.
    if (r.pulse) APIcmdAddDTable.emplace(r.key + 1024, TQZ_APIcmdAddDType(std::string(r.mnemonic) + "P ", r.count));
  }
  // Comparison contacts, keys 128 to 154 in this order.
  static const char* const compare[] = {
      "LD&",  "LD|",  "LD^",  "AND&", "AND|",  "AND^",  "OR&",   "OR|", "OR^", "LD=", "LD>",  "LD<",  "LD<>", "LD<=",
      "LD>=", "AND=", "AND>", "AND<", "AND<>", "AND<=", "AND>=", "OR=", "OR>", "OR<", "OR<>", "OR<=", "OR>=",
  };
  // The position in the list is the key: "LD=" is entry 9 and gets 137. An entry put in the middle
  // would shift all that follow.
  int key = 128;
  for (const char* c : compare) APIcmdAddDTable.emplace(key++, TQZ_APIcmdAddDType(std::string(c) + " ", 2));

  struct FloatRow {
    int key;
    const char* mnemonic;
    int count;
  };
  static const FloatRow flt[] = {
      {70, "DECMP", 3}, {71, "DEZCP", 4}, {72, "DRAD", 2},  {73, "DDEG", 2},  {74, "DEADD", 3}, {75, "DESUB", 3},
      {76, "DEMUL", 3}, {77, "DEDIV", 3}, {78, "DEXP", 2},  {79, "DLN", 2},   {80, "DLOG", 3},  {81, "DESQR", 2},
      {82, "DPOW", 3},  {83, "DSIN", 2},  {84, "DCOS", 2},  {85, "DTAN", 2},  {86, "DASIN", 2}, {87, "DACOS", 2},
      {88, "DATAN", 2}, {89, "DSINH", 2}, {90, "DCOSH", 2}, {91, "DTANH", 2},
  };
  for (const FloatRow& r : flt) {
    // The mnemonics already hold their "D"; InstructionWord adds none for this table.
    APIcmdFloatTable.emplace(r.key, TQZ_APIcmdFloatType(std::string(r.mnemonic) + " ", r.count));
    APIcmdFloatTable.emplace(r.key + 1024, TQZ_APIcmdFloatType(std::string(r.mnemonic) + "P ", r.count));
  }
}

// Each token uses up one bit, an empty one too. 0xA074 with {"X", "", "Z"} has bits 15 and 13 set
// and gives "X Z ". The stored count is 3, as the last count of a motion line stands for its open
// state.
void TArvaneDecodeCore::AddPatternFamily(std::initializer_list<int> keys, std::initializer_list<const char*> tokens) {
  for (int key : keys) {
    std::string pattern;
    int count = 0;
    int bit = 15;
    for (const char* token : tokens) {
      if (*token && (key & (1 << bit))) {
        pattern += token;
        pattern += ' ';
        ++count;
      }
      --bit;
    }
    MOTcmdOPTable.emplace(key, TQZ_MOTcmdOPType(pattern, count + 1));
  }
}

// The high bits mean different things. For low bytes 40 to 93 and 127, bits 8 to 11 stay in the
// key because bit 10 marks the pulse form. Elsewhere they can carry axes or a number and are
// dropped: 0xA005 has the key 5.
int TArvaneDecodeCore::KeyOf(uint16_t word) const {
  const int low = word & 0xFF;
  if ((low >= 40 && low <= 93) || low == 127) return word & 0xFFF;
  if (HasKey801B && word == 0x801B) return 0x801B;
  return low;
}

// ---------------------------------------------------------------------------
// Lines

void TArvaneDecodeCore::SplitLines() {
  // Only text closed by a line end becomes a line; a remainder without one is not stored. Lines is
  // appended to, so ClearLines has to come first if the old lines are not wanted.
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      Lines.push_back(Text.substr(start, i - start));
      start = i + 2;  // the line feed is skipped
      i = start - 1;
    }
  }
}

void TArvaneDecodeCore::ClearLines() { Lines.clear(); }

// ---------------------------------------------------------------------------
// Decoding run

void TArvaneDecodeCore::Decode(const std::string& code) {
  if (LineNoTable) LineNoTable->Clear();
  Source = code;
  Text.clear();
  Run = TRunState();
  // This flag lies outside Run, so the fresh TRunState does not reset it.
  MCodePending = false;

  // Four digits per word, most significant first; one more end word is
  // appended, so a short last group is completed with F digits.
  const size_t digits = code.size() + 4;
  // Eight digits of code make three words, the last one 0xFFFF.
  Run.words.reserve(digits / 4);
  uint16_t word = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int nibble = i < code.size() ? NibbleOf(code[i]) : 15;
    word = static_cast<uint16_t>((word << 4) | nibble);
    if (i % 4 == 3) {
      Run.words.push_back(word);
      word = 0;
    }
  }
  Text.reserve(code.size() * 2);

  while (Run.next < Run.words.size()) {
    const uint16_t w = Run.words[Run.next++];
    // 0xFFFF ends the run only where an instruction is due. In an operand it is plain data, for
    // example the constant -1.
    const bool instruction = Run.expectInstruction || (Run.motionOpen && Run.operandsLeft == 1);
    if (instruction) {
      if (!InstructionWord(w)) break;
    } else {
      OperandWord(w);
    }
  }
  Run.words.clear();
  Run.words.shrink_to_fit();
}

bool TArvaneDecodeCore::NextWord(uint16_t& word) {
  if (Run.next >= Run.words.size()) return false;
  word = Run.words[Run.next++];
  ++Run.wordsInLine;
  return true;
}

void TArvaneDecodeCore::SetPattern(const std::string& pattern, int tokens) {
  Run.pattern = pattern;
  Run.patternPos = 0;
  Run.operandsLeft = tokens + 1;
}

// LineEnd leaves operandsLeft and noPattern alone, so a motion line closed from outside OperandEnd
// needs this as well. A noPattern left over from DRVZ would make the next motion instruction skip
// its pattern lookup.
void TArvaneDecodeCore::ClearMotion() {
  Run.motionOpen = false;
  Run.operandsLeft = 0;
  Run.patternPos = 0;
  Run.noPattern = false;
  Run.gcodeFormat = false;
}

void TArvaneDecodeCore::LineEnd() {
  Run.motionOpen = false;
  Run.expectInstruction = true;
  Run.patternPos = 0;
  Run.apiInstruction = false;
  Run.floatInstruction = false;
  Run.gcodeFormat = false;
  // Nothing of an operand outlives its line.
  Run.g04Operand = false;
  Run.labelOperand = false;
  Run.constant = false;
  Run.bitGroup = false;
  Run.operandKind = TOperandKind::None;
  Run.indexLetter = 0;
  MCodePending = false;
  Text += "\r\n";
  // Called once per line, empty ones included, so the table's line numbers keep step with the
  // text. The count must be passed on before it is reset.
  if (LineNoTable) LineNoTable->Add(Run.lineNumber, Run.wordsInLine);
  ++Run.lineNumber;
  Run.wordsInLine = 0;
}

bool TArvaneDecodeCore::InstructionWord(uint16_t w) {
  const bool motionDone = Run.motionOpen && Run.operandsLeft == 1;
  if (w == 0xFFFF) {
    // Other lines were already closed by their last operand; only a motion line can still be open
    // here.
    if (motionDone) {
      LineEnd();
      ClearMotion();
    }
    return false;
  }

  bool continuesMotion = false;
  if (motionDone) {
    if (w == 97) {
      // An M code joins the open motion line.
      Text += ' ';
      MCodePending = true;
      continuesMotion = true;
    } else {
      // The old line is closed before the new word is counted, so the word goes to the new line.
      LineEnd();
      ClearMotion();
    }
  }

  const int key = KeyOf(w);
  if (HasSkipBlock && key == 39) {
    // A skip block: the next n words belong to no line.
    const size_t n = w >> 11;
    // n comes from bits 15 to 11: 0x1827 skips 3 words. A block longer than the code stops at its
    // end. The return comes before the word count, so the block's own word belongs to no line
    // either.
    Run.next = std::min(Run.next + n, Run.words.size());
    Run.apiInstruction = false;
    Run.floatInstruction = false;
    Run.expectInstruction = true;
    return true;
  }

  if (auto it = APIcmdTable.find(key); it != APIcmdTable.end()) {
    Text += it->second.CmdText;
    Run.operandsLeft = it->second.OperandCount;
    Run.apiInstruction = true;
  } else if (auto itD = APIcmdAddDTable.find(key); itD != APIcmdAddDTable.end()) {
    // The 32-bit form shows in the type word of the first operand; RMOV is
    // always 32 bits wide and has no "D" form.
    if (Run.next < Run.words.size() && (Run.words[Run.next] >> 12) == 8 && (w & 0xFF) != 52) Text += 'D';
    // The type word was only looked at and is still read by TypeWord: 0x0032 followed by 0x8001
    // starts the line with "DMOV ".
    Text += itD->second.CmdText;
    Run.operandsLeft = itD->second.OperandCount;
    Run.apiInstruction = true;
  } else if (auto itF = APIcmdFloatTable.find(key); itF != APIcmdFloatTable.end()) {
    Text += itF->second.CmdText;
    Run.operandsLeft = itF->second.OperandCount;
    Run.apiInstruction = true;
    Run.floatInstruction = true;
  } else if (auto itM = MOTcmdTable.find(key); itM != MOTcmdTable.end()) {
    const TQZ_MOTcmdType& rec = itM->second;
    Run.motionOpen = true;
    Text += rec.CmdText;
    // With a count of 0, operandsLeft is still 0 from the line before; if no pattern is found
    // below, the line ends at once.
    if (rec.OperandCount > 0) Run.operandsLeft = rec.OperandCount;
    if (rec.NoAxisPattern > 0) Run.noPattern = true;
    if (rec.GCodeFormat > 0) Run.gcodeFormat = true;
    if (!Run.noPattern) {
      // The lookup needs the whole word, since the key has lost the axis bits. With the offset
      // 111, 0xA074 becomes 0xA005.
      auto op = MOTcmdOPTable.find(static_cast<int>(w) - rec.KeyOffset);
      if (op != MOTcmdOPTable.end()) {
        Run.pattern = op->second.PatternText;
        Run.patternPos = 0;
        Run.operandsLeft = op->second.OperandCount;
      }
    }
  } else if (continuesMotion) {
    // The M code of the motion line: its operand prints as "M" and the number.
    Run.motionOpen = false;
    // With motionOpen off, the next word is read as an operand although operandsLeft is still 1;
    // that operand brings it to 0 and closes the line.
    Run.labelOperand = true;
    MCodePending = true;
  } else if (DecodeModelInstruction(w, key)) {
    // taken by the model
  } else if (w == 97 || w == 96) {
    // An M-code line (97 outside a motion line is taken as one too).
    MCodePending = true;
    Run.labelOperand = true;
    Run.operandsLeft = 1;
  } else if (HasG04Word && w == 122) {
    Text += "G04 ";
    Run.motionOpen = true;
    Run.g04Operand = true;
    Run.gcodeFormat = true;
    Run.noPattern = true;
    Run.operandsLeft = 2;
  } else if (w == 98 || w == 99) {
    Run.labelOperand = true;
    Run.operandsLeft = 1;
  }
  // Anything else is an unlisted word: it gives an empty line.

  ++Run.wordsInLine;
  // This must come before LineEnd, which sets expectInstruction back to true for an instruction
  // without operands.
  Run.expectInstruction = false;
  Run.phase = TPhase::Type;
  if (Run.operandsLeft == 0) LineEnd();
  return true;
}

void TArvaneDecodeCore::OperandWord(uint16_t w) {
  switch (Run.phase) {
    case TPhase::Type:
      TypeWord(w);
      break;
    case TPhase::Value:
      ValueWord(w);
      break;
    case TPhase::High:
      ++Run.wordsInLine;
      Run.value32 = static_cast<uint32_t>(w) << 16;
      Run.phase = TPhase::Low;
      break;
    case TPhase::Low:
      LowHalf(w);
      break;
  }
}

// Tokens are one or two characters and a blank, so the position moves by 2 or 3: in "X FX " from 0
// to 2, then to 5. Past the end nothing is printed.
void TArvaneDecodeCore::PrintPatternToken() {
  const std::string& p = Run.pattern;
  if (Run.patternPos >= p.size()) return;
  const char first = p[Run.patternPos];
  const char second = Run.patternPos + 1 < p.size() ? p[Run.patternPos + 1] : ' ';
  if (first != ' ') Text += first;
  if (second != ' ') Text += second;
  Run.patternPos += second != ' ' ? 3 : 2;
}

// The index number is in bits 4 to 11: 0x0091 holds 9 and gives V1, 0x0111 holds 17 and gives Z1.
// Other numbers mean no index.
void TArvaneDecodeCore::TakeIndex(uint16_t typeWord) {
  const int index = (typeWord >> 4) & 0xFF;
  if (index >= 8 && index <= 15) {
    Run.indexLetter = 'V';
    Run.indexNumber = index - 8;
  } else if (index >= 16 && index <= 23) {
    Run.indexLetter = 'Z';
    Run.indexNumber = index - 16;
  } else {
    Run.indexLetter = 0;
  }
}

// A constant is set off from its index, as in "K100@V2"; a device is not, as in "D5V2". Clearing
// the letter keeps the index from printing twice.
void TArvaneDecodeCore::PrintIndex(bool afterConstant) {
  if (!Run.indexLetter) return;
  if (afterConstant) Text += '@';
  Text += Run.indexLetter;
  Text += static_cast<char>('0' + Run.indexNumber);
  Run.indexLetter = 0;
}

void TArvaneDecodeCore::TypeWord(uint16_t t) {
  ++Run.wordsInLine;
  if (Run.motionOpen && !Run.noPattern)
    PrintPatternToken();
  else
    Run.noPattern = false;  // only the first operand goes without a token

  Run.wide = (t >> 12) == 8;
  Run.phase = TPhase::Value;
  Run.indexLetter = 0;
  const int type = t & 0xF;
  switch (type) {
    case 0:
      Run.operandKind = TOperandKind::Bit;
      TakeIndex(t);
      break;
    case 1:
      // For a label no kind is set, so that ValueWord falls through to PrintLabel.
      if (!Run.labelOperand) {
        TakeIndex(t);
        Run.operandKind = TOperandKind::Word;
      }
      break;
    case 6:
    case 7:
      // A one-word constant gets its prefix now. A wide one has two value words, and LowHalf
      // chooses its prefix, since that depends on the instruction.
      Run.hexadecimal = type == 6;
      if (!Run.labelOperand) {
        TakeIndex(t);
        if (!Run.wide)
          Text += Run.hexadecimal ? 'H' : 'K';
        else
          Run.phase = TPhase::High;
        Run.constant = true;
      }
      break;
    default:
      if (type >= 8) {
        Text += 'K';
        Text += std::to_string(type - 7);
        Run.bitGroup = true;
        TakeIndex(t);
      }
      break;  // 2 to 5 print nothing
  }
}

// X and Y are numbered in octal: 1032 is 1024 + 8 and prints "X10". False means that no device was
// printed, and the caller then leaves out the index.
bool TArvaneDecodeCore::PrintBitDevice(uint16_t v, bool bitGroup) {
  if (v <= 1023) {
    Text += 'S' + std::to_string(v);
  } else if (v <= 1279) {
    Text += 'X' + ToOctal(v - 1024);
  } else if (v <= 1535) {
    Text += 'Y' + ToOctal(v - 1280);
  } else if (v <= 1791) {
    if (bitGroup) return false;
    Text += 'T' + std::to_string(v - 1536);
  } else if (v <= 2047) {
    return false;
  } else if (v <= 6143) {
    Text += 'M' + std::to_string(v - 2048);
  } else if (v <= 6399) {
    if (bitGroup) return false;
    Text += 'C' + std::to_string(v - 6144);
  } else {
    return false;
  }
  return true;
}

void TArvaneDecodeCore::PrintWordDevice(uint16_t v) {
  if (v <= 9999) {
    // An API instruction shows its width in the mnemonic, so only a motion operand gets "DD".
    Text += (Run.wide && !Run.apiInstruction) ? "DD" : "D";
    Text += std::to_string(v);
    PrintIndex(false);
  } else if (v <= 10007) {
    Text += 'V' + std::to_string(v - 10000);
  } else if (v <= 10023) {
    // Two numbers belong to each Z register: 10010 and 10011 both print "Z1". The counters from
    // C200 are paired in the same way, 10939 being C201.
    Text += 'Z' + std::to_string((v - 10008) / 2);
  } else if (v <= 10279) {
    Text += std::to_string(v - 10024);  // the "P" stands in the mnemonic ("CJ P")
  } else if (v <= 10480) {
    // program labels are no word operands
  } else if (v <= 10736) {
    Text += 'T' + std::to_string(v - 10481);
    PrintIndex(false);
  } else if (v <= 10936) {
    Text += 'C' + std::to_string(v - 10737);
    PrintIndex(false);
  } else if (v <= 11048) {
    Text += 'C' + std::to_string(200 + (v - 10937) / 2);
    PrintIndex(false);
  }
}

void TArvaneDecodeCore::PrintLabel(uint16_t v) {
  // The M code comes first because its number is taken as it is: 10034 prints "M10034" here, but
  // "P10" as a label.
  if (MCodePending) {
    Text += 'M' + std::to_string(v);
    MCodePending = false;
  } else if (v >= 10024 && v <= 10279) {
    Text += 'P' + std::to_string(v - 10024);
  } else if (v >= 10280 && v <= 10379) {
    Text += "Ox" + std::to_string(v - 10280);
  } else if (v >= 10380 && v <= 10479) {
    Text += "Oy" + std::to_string(v - 10380);
  } else if (v == 10480) {
    Text += "O100";
  }
}

// TypeWord has set at most one of the kinds tested before the label. Each is cleared after use, so
// it cannot reach the next operand. With none set the word is still counted and ends the operand.
void TArvaneDecodeCore::ValueWord(uint16_t v) {
  ++Run.wordsInLine;
  if (Run.operandKind == TOperandKind::Bit) {
    if (PrintBitDevice(v, false)) PrintIndex(false);
    Run.operandKind = TOperandKind::None;
  } else if (Run.operandKind == TOperandKind::Word) {
    if (Run.g04Operand && G04BlankX) {
      Run.g04Operand = false;
      Text += " X";
    }
    PrintWordDevice(v);
    Run.wide = false;
    Run.operandKind = TOperandKind::None;
  } else if (Run.constant) {
    // Hexadecimal prints the raw word, decimal the signed one: 0xFFFF gives "Hffff" or "K-1".
    if (Run.hexadecimal)
      Text += ToLowerHex(v);
    else
      Text += std::to_string(static_cast<int16_t>(v));
    PrintIndex(true);
    Run.constant = false;
  } else if (Run.bitGroup) {
    if (PrintBitDevice(v, true)) PrintIndex(false);
    Run.bitGroup = false;
  } else if (Run.labelOperand) {
    PrintLabel(v);
    Run.labelOperand = false;
  }
  OperandEnd();
}

void TArvaneDecodeCore::PrintThreeDecimals(int32_t value) {
  const bool negative = value < 0;
  // Widened first, because the lowest 32-bit value has no positive counterpart in 32 bits.
  const int64_t magnitude = negative ? -static_cast<int64_t>(value) : value;
  std::string digits = std::to_string(magnitude);
  if (Run.g04Operand) {
    // The dwell is held in units of 10 ms: it prints in seconds.
    Text += G04BlankX ? " X" : "X";
    // The added digit turns 10 ms units into ms: 150 becomes "1500" and prints as 1.500.
    digits += '0';
    Run.g04Operand = false;
  }
  if (negative) Text += '-';
  // Short numbers are filled up with zeros: -5 gives "-0.005", while 1500 takes the other branch
  // and gives "1.500".
  if (digits.size() < 4) {
    Text += "0.";
    Text.append(3 - digits.size(), '0');
    Text += digits;
  } else {
    Text.append(digits, 0, digits.size() - 3);
    Text += '.';
    Text.append(digits, digits.size() - 3, 3);
  }
}

void TArvaneDecodeCore::PrintFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  Text += 'F';
  // Tests the sign bit instead of comparing with 0, so that negative zero keeps its sign:
  // "F-.00000".
  if (std::signbit(f)) Text += '-';
  if (std::isnan(f)) {
    Text += "NAN";
    return;
  }
  if (std::isinf(f)) {
    Text += "INF";
    return;
  }
  // Five decimals, or as many more as it takes to give the same
  // single-precision value back, so that a program read from a controller and
  // written to it again keeps its constants. Independent of the locale.
  const float magnitude = std::fabs(f);
  char buf[128];  // up to 39 integer digits and 64 decimals
  size_t length = 0;
  // 0x3EAAAAAB, about one third, does not come back from 5, 6 or 7 decimals and prints as
  // "F.33333334"; 0.5 passes at once with five.
  for (int decimals = 5; decimals <= 64; ++decimals) {
    const auto res =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(magnitude), std::chars_format::fixed, decimals);
    length = static_cast<size_t>(res.ptr - buf);
    double back = 0;
    std::from_chars(buf, buf + length, back);
    if (static_cast<float>(back) == magnitude) break;
  }
  const char* s = buf;
  if (length > 1 && s[0] == '0' && s[1] == '.') {
    ++s;  // no leading 0: ".50000"
    --length;
  }
  Text.append(s, length);
}

void TArvaneDecodeCore::LowHalf(uint16_t w) {
  ++Run.wordsInLine;
  // The high half came first: 0x0001 and then 0x86A0 give 100000. That prints "K100000" in an API
  // instruction, "KK100000" in a plain motion line and "100.000" in a G-code line.
  const uint32_t value = (Run.value32 & 0xFFFF0000u) | w;
  if (!Run.floatInstruction && !Run.gcodeFormat) {
    const char prefix = Run.hexadecimal ? 'H' : 'K';
    Text += prefix;
    if (!Run.apiInstruction) Text += prefix;
    if (Run.hexadecimal)
      Text += ToLowerHex(value);
    else
      Text += std::to_string(static_cast<int32_t>(value));
  } else if (Run.gcodeFormat && !Run.apiInstruction) {
    if (Run.hexadecimal && !Run.g04Operand) {
      // A raw hexadecimal value stays in the form it was written in.
      Text += "HH";
      Text += ToLowerHex(value);
    } else {
      PrintThreeDecimals(static_cast<int32_t>(value));
    }
  } else if (Run.floatInstruction) {
    PrintFloat(value);
  }
  PrintIndex(true);
  Run.constant = false;
  OperandEnd();
}

void TArvaneDecodeCore::OperandEnd() {
  Run.phase = TPhase::Type;
  // An API line ends at 0. A motion line started one higher and returns at 1, without a blank;
  // InstructionWord adds the blank if an M code follows.
  --Run.operandsLeft;
  Run.indexLetter = 0;  // an index that printed nothing does not pass to the next operand
  if (Run.motionOpen && Run.operandsLeft == 1) return;  // the motion line stays open for an M code
  if (Run.operandsLeft <= 0)
    LineEnd();
  else
    Text += ' ';
}
