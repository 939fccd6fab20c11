#pragma once
// The operand fields of the motion-command wizard: the six kinds of an
// operand and the M code with their bounds, the check of a number when its
// edit is left, the arrow steps, and the text an operand adds to a command
// line. Plain C++.
#include <array>
#include <string>

#include "operandrules.h"

// The kinds of an operand row in the order of its kind box, then the M code:
// the kind index of the checks and the steps.
inline constexpr int MotionKindCount = 6;
inline constexpr int McodeKindIndex = 6;
inline constexpr std::array<const char*, 7> MotionKindNames = {"K", "KK", "H", "HH", "D", "DD", "M code"};
// Kind index of a kind name ("M" is the M code), -1 for none.
int MotionKindIndex(const std::string& kind);

// The index registers of an index box, in its order; the empty text is none.
inline constexpr int IndexRegisterCount = 16;
const std::array<std::string, IndexRegisterCount>& IndexRegisters();

// The check of a number when its edit is left: true when the text does not
// fit the kind (after the message "Inputing data range <lowest> ~ <highest>"
// under the caption "<kind> Device"). The text is examined in upper case.
bool CheckOperandRange(int kindIndex, const std::string& text, TWizardMessages& messages);

// One arrow click: the next number up or down, wrapping from one bound to
// the other. A text that cannot be read is reported ("Inputing error") and
// counts as 0. Hexadecimal kinds are written in lower case. A number out of
// range steps from where it stands.
std::string StepOperandText(int kindIndex, const std::string& text, bool up, TWizardMessages& messages);

// Appends one operand to a command line: the axis word (" X", " FX", " "
// for a dwell time ...), the kind, the number as it stands and the index,
// after "@" for the constants K, KK, H and HH and directly for D and DD.
void AppendOperand(std::string& line, const std::string& axisWord, const std::string& kind, const std::string& number,
                   const std::string& index);

// A row of the table "MotionCmd": a command word, the wizard page that edits
// it and which command of the page it is.
struct TMotionCmdRow {
  std::string word;
  int page = 0;
  int cmdType = 0;
  bool operator==(const TMotionCmdRow&) const = default;
};
