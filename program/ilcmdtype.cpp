/*
 * Classifies instruction lines by a fixed mnemonic table and, separately, turns a cell's operand
 * text into a box cell. The constructor flattens the table's runs into parallel name and type
 * lists and indexes them by first character. Lookups scan a line against that index and leave the
 * matched position in the two cursors. The box conversion does not consult the table: its caller
 * picks the side.
 */
#include "ilcmdtype.h"

#include <algorithm>

#include "ldnode.h"
#include "textutils.h"

namespace {

struct TRun {
  const char* type;
  std::vector<const char*> names;
};

// The table in lookup order: a longer mnemonic stands before a shorter one
// that begins it, so the first match wins.
const std::vector<TRun>& TableRuns() {
  // Types recur in many runs because position decides the result, so runs of one type cannot be
  // merged. WOR and WAND must stay ahead of OR and AND: "WOR D0 D1 D2" also contains OR, and would
  // turn from "A" into "B" if OR came first.
  static const std::vector<TRun> runs = {
      {"A", {"ZRST", "ZCP", "WXOR", "WOR", "WAND", "TO", "TMR"}},
      {"AM", {"TIM"}},
      {"A", {"TANH", "TAN", "SUB"}},
      {"B", {"STL"}},
      {"AM", {"SRET", "SINTR"}},
      {"A", {"SINH", "SIN"}},
      {"AM", {"SETT", "SETT", "SETR"}},
      {"A", {"SET", "RST"}},
      {"AM", {"RPT", "RPE"}},
      {"A", {"RMOV"}},
      {"AM", {"RET", "RADC"}},
      {"A", {"RAD", "POW", "PLS", "PLF", "CJN", "CJ"}},
      {"AMN",
       {"P9",  "P8",  "P7",  "P6",  "P5",  "P4",  "P3",  "P2",  "P1",  "P0",  "OY9", "OY8", "OY7", "OY6", "OY5",
        "OY4", "OY3", "OY2", "OY1", "OY0", "OX9", "OX8", "OX7", "OX6", "OX5", "OX4", "OX3", "OX2", "OX1", "OX0"}},
      {"A", {"OUT"}},
      {"B", {"ORP", "ORI", "ORF", "ORB", "OR"}},
      {"AMN", {"O100"}},
      {"AM", {"NOP"}},
      {"A", {"NEG", "MUL"}},
      {"B", {"MRD", "MPS"}},
      {"AM", {"MOVC", "MOVC"}},
      {"A", {"MOV", "MODWR", "MODRD", "MMOV", "LOG", "LN"}},
      {"AM", {"LIN"}},
      {"B", {"LDP", "LDI", "LDF", "LD"}},
      {"AM", {"JMP", "INTR"}},
      {"A", {"INT"}},
      {"AM", {"INCT"}},
      {"A", {"INC"}},
      {"AM", {"G91", "G90", "G4", "G3", "G3", "G2", "G2", "G1", "G0"}},
      {"A", {"FROM", "FLT", "EZCP", "EXP", "ESUB", "ESQR", "EMUL", "EDIV", "ECMP", "EADD"}},
      {"AM", {"DRVZ", "DRVR", "DRV"}},
      {"A", {"DIV"}},
      {"AM", {"DINTR"}},
      {"A", {"DEG", "DEC"}},
      {"AM", {"CW", "CW"}},
      {"A", {"COSH", "COS"}},
      {"AM", {"CNTC"}},
      {"A", {"CNT", "CMP"}},
      {"AM", {"CCW", "CCW", "CANC"}},
      {"A", {"CALL"}},
      {"AM", {"BRET"}},
      {"A", {"BIN", "BCD", "ATAN", "ASIN"}},
      {"B", {"ANI", "ANDP", "ANDF", "AND", "ANB"}},
      {"A", {"ADD", "ACOS"}},
      {"AM", {"ABST", "M9", "M8", "M7", "M6", "M5", "M4", "M3", "M2", "M1", "M0", "X0", "X1", "X2", "X3", "X4",
              "X5",   "X6", "X7", "X8", "X9", "X.", "Y0", "Y1", "Y2", "Y3", "Y4", "Y5", "Y6", "Y7", "Y8", "Y9",
              "Y.",   "Z0", "Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7", "Z8", "Z9", "Z.", "X-", "Y-", "Z-"}},
  };
  return runs;
}

}  // namespace

TILCMDtype::TILCMDtype() {
  for (const TRun& run : TableRuns()) {
    for (const char* name : run.names) {
      cmdNames.emplace_back(name);
      cmdTypes.emplace_back(run.type);
    }
  }
  nameCursor = typeCursor = cmdNames.size();
  // Filling in index order keeps each list ascending, which the early break in GetCmdType relies
  // on. The cast keeps a negative char from becoming a bad array index.
  for (size_t k = 0; k < cmdNames.size(); ++k)
    byFirst[static_cast<unsigned char>(cmdNames[k][0])].push_back(uint16_t(k));
}

// The first entry of the table that occurs in the line: every place of the
// line is tried against the entries that begin with its character.
std::string TILCMDtype::GetCmdType(const std::string& line) {
  const std::string upper = UpperAscii(line);
  size_t best = cmdNames.size();
  // The lowest table index wins, not the leftmost place. In "LD X0", LD matches at 0; X0 at 3 has
  // a higher index, so the type stays "B".
  for (size_t p = 0; p < upper.size(); ++p) {
    for (uint16_t k : byFirst[static_cast<unsigned char>(upper[p])]) {
      if (k >= best) break;
      if (upper.compare(p, cmdNames[k].size(), cmdNames[k]) == 0) best = k;
    }
  }
  nameCursor = typeCursor = best;
  return best < cmdNames.size() ? cmdTypes[best] : std::string("A");
}

void SetNodeFromILLine(TLDNode& cell, bool inputBox, bool splitComment) {
  std::string t = cell.operand;
  std::string comment;
  if (splitComment) {
    std::vector<std::string> words;
    SplitWords(t, words);
    // A one-word text is left whole, slashes included. "MOV K1 D0 //start" becomes "MOV K1 D0"
    // with comment "start"; blanks after the slashes stay in the comment.
    if (words.size() >= 2) {
      const size_t slashes = t.find("//");
      if (slashes != std::string::npos) {
        comment = t.substr(slashes + 2);
        t = TrimBlanks(t.substr(0, slashes));
      } else {
        t = TrimBlanks(t);
      }
      cell.operand = t;
    }
  }
  if (inputBox) {
    cell.NewInputApiBox();
    cell.SetInputApiText(t);
  } else {
    cell.NewOutputApiBox();
    cell.SetOutputApiText(t);
  }
  // With splitComment set, a text without "//" clears the cell's comment.
  if (splitComment) cell.comment = comment;
}
