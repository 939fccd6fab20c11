/*
 * Checks, steps and writes the operand fields of a motion command. The kind index selects the row
 * in Bounds and the name in MotionKindNames, so both arrays must keep the same order. The check
 * and the arrow step read the text through ReadNumber, which takes H and HH as hexadecimal and the
 * other kinds as signed 32-bit decimal. AppendOperand only joins texts and checks nothing.
 */
#include "motionoperand.h"

#include <cstdint>

#include "instructionline.h"
#include "language.h"

namespace {

struct TKindBounds {
  int64_t lowest;
  int64_t highest;
  const char* lowestText;
  const char* highestText;
};

constexpr std::array<TKindBounds, 7> Bounds = {{
    {-32768, 32767, "-32768", "32767"},
    {INT32_MIN, INT32_MAX, "-2147483648", "2147483647"},
    {0, 0xFFFF, "0", "FFFF"},
    {0, 0xFFFFFFFFll, "0", "FFFFFFFF"},
    {0, 9999, "0", "9999"},
    {0, 9998, "0", "9998"},
    {1, 65535, "1", "65535"},
}};

bool IsHexKind(int kindIndex) { return kindIndex == 2 || kindIndex == 3; }

// 1 to 8 hexadecimal digits (upper case).
bool ReadHex(const std::string& text, int64_t& value) {
  // Eight digits reach FFFFFFFF at most, so the sum below cannot overflow 64 bits.
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + digit;
  }
  return true;
}

// A signed 32-bit decimal number.
bool ReadDecimal(const std::string& text, int64_t& value) {
  return ParseDecimal(text, value) && value >= INT32_MIN && value <= INT32_MAX;
}

bool ReadNumber(int kindIndex, const std::string& text, int64_t& value) {
  const std::string upper = UpperCase(text);
  return IsHexKind(kindIndex) ? ReadHex(upper, value) : ReadDecimal(upper, value);
}

// The caption of a kind's messages ("K Device"), in the current language.
std::string Caption(int kindIndex) {
  if (kindIndex == McodeKindIndex) return Translate("M code Device");
  return TranslateArgs("%1 Device", {MotionKindNames[static_cast<size_t>(kindIndex)]});
}

}  // namespace

int MotionKindIndex(const std::string& kind) {
  // The name table holds "M code", not "M", and the loop below covers the six operand kinds only,
  // so the M code is matched here.
  if (kind == "M") return McodeKindIndex;
  for (int i = 0; i < MotionKindCount; ++i)
    if (kind == MotionKindNames[static_cast<size_t>(i)]) return i;
  return -1;
}

const std::array<std::string, IndexRegisterCount>& IndexRegisters() {
  // Built once, on the first call: V0 to V7 at 0 to 7, Z0 to Z7 at 8 to 15.
  static const std::array<std::string, IndexRegisterCount> registers = [] {
    std::array<std::string, IndexRegisterCount> r;
    for (int i = 0; i < 8; ++i) {
      r[static_cast<size_t>(i)] = "V" + std::to_string(i);
      r[static_cast<size_t>(i + 8)] = "Z" + std::to_string(i);
    }
    return r;
  }();
  return registers;
}

bool CheckOperandRange(int kindIndex, const std::string& text, TWizardMessages& messages) {
  // An index outside the table counts as fitting and shows no message; the test must precede the
  // access to Bounds.
  if (kindIndex < 0 || kindIndex > McodeKindIndex) return false;
  const TKindBounds& b = Bounds[static_cast<size_t>(kindIndex)];
  int64_t value = 0;
  if (ReadNumber(kindIndex, text, value) && value >= b.lowest && value <= b.highest) return false;
  messages.ShowMessage(Translate(InputingRangeText) + b.lowestText + " ~ " + b.highestText, Caption(kindIndex));
  return true;
}

std::string StepOperandText(int kindIndex, const std::string& text, bool up, TWizardMessages& messages) {
  if (kindIndex < 0 || kindIndex > McodeKindIndex) return text;
  const TKindBounds& b = Bounds[static_cast<size_t>(kindIndex)];
  int64_t value = 0;
  if (!ReadNumber(kindIndex, text, value)) {
    messages.ShowMessage(Translate(InputingErrorText), Caption(kindIndex));
    value = 0;
  }
  // For K, 32767 up gives -32768, while an out-of-range 40000 gives 39999 down and -32768 up. An
  // unreadable M code counts as 0, so up gives 1 and down wraps to 65535.
  if (up)
    value = value < b.highest ? value + 1 : b.lowest;
  else
    value = value > b.lowest ? value - 1 : b.highest;
  return IsHexKind(kindIndex) ? HexTextLower(value) : std::to_string(value);
}

void AppendOperand(std::string& line, const std::string& axisWord, const std::string& kind, const std::string& number,
                   const std::string& index) {
  line += axisWord;
  line += kind;
  line += number;
  if (index.empty()) return;
  // K, 10 and V0 append K10@V0; D, 0 and Z1 append D0Z1.
  if (kind != "D" && kind != "DD") line += '@';
  line += index;
}
