/*
 * Decodes the instructions of a model whose axes stand in a second word. The constructor fills the
 * shared tables with what can be told from the instruction word alone; the rest reaches
 * DecodeModelInstruction when no table knows the key. That method reads the axis word, asks
 * AxisPattern for the operand tokens and leaves the pattern and operand count in Run, from where
 * the shared run prints the operands. The axis word has to be read before any operand, since it
 * stands directly after the instruction word.
 */
#include "arvanedecode_k7b.h"

#include "k7baxispatterns.h"

namespace {

// The token printed for each column of an axis-pattern table; empty for a
// column that is no operand.
const char* const DrvTokens[8] = {"X", "Fx", "Y", "Fy", "Z", "Fz", "A", "Fa"};
const char* const G00Tokens[8] = {"X", "Y", "Z", "", "", "", "", ""};
const char* const LinTokens[8] = {"X", "Y", "Z", "", "F", "", "", ""};
const char* const ArcTokens[8] = {"X", "Y", "Z", "I", "J", "K", "R", "F"};
const char* const SettTokens[8] = {"X", "Y", "Z", "", "", "", "", ""};

}  // namespace

TArvaneDecode_K7B::TArvaneDecode_K7B() {
  HasSkipBlock = true;
  HasKey801B = false;
  // The dwell is the word 0x04FF here. DecodeModelInstruction writes "G04" without a blank after
  // it, so the operand has to bring its own with " X".
  HasG04Word = false;
  G04BlankX = true;

  FillApiTables();

  struct Row {
    int key;
    const char* text;
    int count, noAxisPattern, gCodeFormat, keyOffset;
  };
  // Keys 5, 7 to 11, 28 and 255 must stay out of this table: it is searched before
  // DecodeModelInstruction is called, and a row here would let the axis word be read as an
  // operand.
  static const Row motion[] = {
      {12, "TIM ", 2, 1, 0, 0},  {13, "DRVZ", 1, 1, 0, 0},   {14, "SETR", 1, 1, 0, 0},   {15, "DRVR", 1, 1, 0, 0},
      {17, "INTR ", 0, 0, 0, 0}, {18, "SINTR ", 0, 0, 0, 0}, {19, "DINTR ", 0, 0, 0, 0}, {20, "MOVC ", 0, 0, 0, 0},
      {21, "MOVC ", 0, 0, 0, 0}, {22, "CNTC ", 0, 0, 0, 0},  {23, "RADC ", 0, 0, 0, 0},  {24, "CANC", 1, 1, 0, 0},
      {25, "ABST", 1, 1, 0, 0},  {26, "INCT", 1, 1, 0, 0},   {157, "SETT ", 0, 0, 0, 0},
  };
  for (const Row& r : motion)
    MOTcmdTable.emplace(r.key, TQZ_MOTcmdType(r.text, r.count, r.noAxisPattern, r.gCodeFormat, r.keyOffset));

  // For INTR, bit 15 stands for X, 14 for Y and 13 for F: 0x6011 gives "Y F " with count 3, two
  // operands plus one.
  static const struct {
    int key;
    const char* pattern;
    int count;
  } patterns[] = {
      {0x4011, "Y ", 2},     {0x6011, "Y F ", 3}, {0x8011, "X ", 2},   {0xA011, "X F ", 3}, {0xC011, "X Y ", 3},
      {0xE011, "X Y F ", 4}, {21, "X Y ", 3},     {0x8012, "X F ", 3}, {18, "Y F ", 3},     {0x8013, "X F F ", 4},
      {19, "Y F F ", 4},     {20, "X ", 2},       {22, "I J ", 3},     {23, "R ", 2},
  };
  for (const auto& r : patterns) MOTcmdOPTable.emplace(r.key, TQZ_MOTcmdOPType(r.pattern, r.count));
}

// Compares the whole instruction word, not its low byte. The outputs are written only on success,
// so a caller must not use them after false.
bool TArvaneDecode_K7B::AxisPattern(uint16_t instructionWord, uint16_t axisWord, std::string& pattern, int& tokens) {
  k7b::TK7BPatternTable table;
  const char* const* names;
  switch (instructionWord) {
    case 5:
      table = k7b::TK7BPatternTable::Drv;
      names = DrvTokens;
      break;
    case 0xFF:
      table = k7b::TK7BPatternTable::G00;
      names = G00Tokens;
      break;
    case 7:
    case 0x1FF:
      table = k7b::TK7BPatternTable::Lin;
      names = LinTokens;
      break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 0x2FF:
    case 0x3FF:
      table = k7b::TK7BPatternTable::Arc;
      names = ArcTokens;
      break;
    case 28:
      table = k7b::TK7BPatternTable::Sett;
      names = SettTokens;
      break;
    default:
      return false;  // a word with further bits set chooses no table
  }
  const int row = k7b::FindPattern(table, axisWord);
  if (row < 0) return false;
  const k7b::TK7BAxisPattern& rec = k7b::PatternTable(table).rows[row];
  pattern.clear();
  tokens = 0;
  // A column counts only if the row marks it and it has a token. A Lin row with columns 0, 1 and 4
  // present gives "X Y F " and 3 tokens.
  for (int c = 0; c < 8; ++c) {
    if (rec.present[c] && *names[c]) {
      pattern += names[c];
      pattern += ' ';
      ++tokens;
    }
  }
  return true;
}

bool TArvaneDecode_K7B::DecodeModelInstruction(uint16_t w, int key) {
  if (key == 5 || (key >= 7 && key <= 11) || key == 28) {
    // An instruction with an axis word.
    uint16_t axisWord = 0;
    // The axis word is consumed and counted with the line even if no pattern matches it; otherwise
    // it would be taken for the next instruction.
    const bool haveAxisWord = NextWord(axisWord);
    Run.motionOpen = true;
    Run.noPattern = false;
    Run.gcodeFormat = false;
    switch (key) {
      case 5:
        Text += "DRV ";
        break;
      case 7:
        Text += "LIN ";
        break;
      case 8:
      case 9:
        Text += "CW ";
        break;
      case 10:
      case 11:
        Text += "CCW ";
        break;
      default:
        Text += "SETT ";
        break;
    }
    std::string pattern;
    int tokens = 0;
    if (haveAxisWord && AxisPattern(w, axisWord, pattern, tokens))
      SetPattern(pattern, tokens);
    else
      Run.operandsLeft = 1;  // no operands; the line stays open
    return true;
  }

  if (key == 255) {
    // A G-code word: the number in bits 15..8.
    const int g = w >> 8;
    // The number is padded to two digits: 0x01FF gives "G01", 0x5AFF gives "G90".
    Text += g <= 9 ? "G0" + std::to_string(g) : "G" + std::to_string(g);
    Run.gcodeFormat = true;
    Run.motionOpen = true;
    Run.noPattern = false;
    // One operand plus the open state makes 2. noPattern keeps a token of an earlier pattern from
    // being printed before the dwell.
    if (g == 4) {
      Run.g04Operand = true;
      Run.noPattern = true;
      Run.operandsLeft = 2;
    } else if (g == 17 || g == 18 || g == 19 || g == 90 || g == 91) {
      Run.noPattern = true;
      Run.operandsLeft = 1;
    } else {
      Text += ' ';
      uint16_t axisWord = 0;
      const bool haveAxisWord = NextWord(axisWord);
      if (g <= 3) {
        std::string pattern;
        int tokens = 0;
        if (haveAxisWord && AxisPattern(w, axisWord, pattern, tokens))
          SetPattern(pattern, tokens);
        else
          Run.operandsLeft = 1;
      } else {
        Run.operandsLeft = 0;  // G5 and higher: the line ends after the blank
      }
    }
    return true;
  }
  return false;
}
