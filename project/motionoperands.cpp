#include "motionoperands.h"

#include <algorithm>
#include <string_view>

#include "deviceinfo.h"
#include "ldnode.h"
#include "textutils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return !text.empty();
}

// The letters that may stand before a register in a motion operand: none
// (TIM D5), an axis, centre, radius or feed letter, or an axis feed.
bool IsRegisterLead(std::string_view letters) {
  if (letters.empty()) return true;
  if (letters.size() == 1) return std::string_view("XYZIJKRF").find(letters[0]) != std::string_view::npos;
  return letters.size() == 2 && letters[0] == 'F' && (letters[1] == 'X' || letters[1] == 'Y' || letters[1] == 'Z');
}

// The parts of the word [b, e) of `t`. A part is a run of letters (the
// word's letters: X, FX, XKK, XD, M, G), a sign, a number (hexadecimal digits
// after H or HH) and, after a register's number, its index (@V3, V3, @Z1);
// the next letter starts the next part, as the compiler reads G01X10Y20.
void WordParts(const std::string& t, size_t b, size_t e, std::vector<TMotionPart>& parts) {
  size_t i = b;
  while (i < e) {
    const size_t s = i;
    while (i < e && IsLetter(t[i])) ++i;
    const std::string_view letters(t.data() + s, i - s);
    const size_t signAt = i;
    while (i < e && (t[i] == '-' || t[i] == '+')) ++i;
    const bool signed_ = i != signAt;
    const bool hex = !letters.empty() && letters.back() == 'H';
    const size_t numberAt = i;
    while (i < e && (IsDigit(t[i]) || t[i] == '.' || (hex && IsHexDigit(t[i])))) ++i;
    const std::string_view number(t.data() + numberAt, i - numberAt);
    const size_t numberEnd = i;

    TMotionPart part;
    part.begin = s;
    if (letters == "G" && !signed_ && AllDigits(number)) {
      // A G code; G00Z and G01Z are the Z moves.
      if (i + 1 == e && t[i] == 'Z') ++i;
      part.kind = TMotionPartKind::Instruction;
    } else if (letters == "M" && !signed_ && AllDigits(number)) {
      part.kind = TMotionPartKind::MCode;
    } else if (!letters.empty() && letters.back() == 'D' && !signed_ && AllDigits(number)) {
      // An index after the register's number belongs to it.
      size_t j = i;
      if (j < e && t[j] == '@') ++j;
      if (j + 1 < e && (t[j] == 'V' || t[j] == 'Z') && IsDigit(t[j + 1])) {
        for (j += 2; j < e && IsDigit(t[j]);) ++j;
        i = j;
      }
      const bool dd = letters.size() >= 2 && letters[letters.size() - 2] == 'D';
      const std::string device = "D" + std::string(number);
      if (IsRegisterLead(letters.substr(0, letters.size() - (dd ? 2 : 1))) && TDeviceInfo::CheckDevName(device)) {
        part.kind = TMotionPartKind::Register;
        part.device = device;
        part.deviceBegin = numberAt - 1;  // DD20 writes D20 from its second D
        part.deviceEnd = numberEnd;
      }
    }
    if (i == s) ++i;  // a character no part starts with is a part of its own
    part.end = i;
    parts.push_back(std::move(part));
  }
}

}  // namespace

bool IsMotionStatement(const std::string& mnemonic, bool listed) {
  if (listed) return true;
  if (mnemonic.size() < 2) return false;
  const char c = mnemonic[1];
  switch (mnemonic[0]) {
    case 'G':
      return IsDigit(c);
    case 'X':
    case 'Y':
    case 'Z':
      return IsDigit(c) || c == '-' || c == '.';
    case 'M':
      return AllDigits(std::string_view(mnemonic).substr(1));
    default:
      return false;
  }
}

std::vector<TMotionPart> MotionStatementParts(const std::string& text, bool listed) {
  std::vector<TMotionPart> parts;
  bool first = true;
  for (size_t b = 0; b < text.size();) {
    if (text[b] == ' ') {
      ++b;
      continue;
    }
    const size_t e = std::min(text.find(' ', b), text.size());
    if (first && listed) {
      TMotionPart part;
      part.begin = b;
      part.end = e;
      part.kind = TMotionPartKind::Instruction;
      parts.push_back(std::move(part));
    } else {
      WordParts(text, b, e, parts);
    }
    first = false;
    b = e;
  }
  return parts;
}

std::string MotionOperandDevice(const std::string& operand) {
  std::vector<TMotionPart> parts;
  WordParts(operand, 0, operand.size(), parts);
  for (const TMotionPart& part : parts)
    if (part.kind == TMotionPartKind::Register) return part.device;
  return {};
}

std::string CellCommentDevice(const TLDNode& cell, const std::function<bool(const std::string&)>& listed) {
  return CellCommentDevice(cell.parent ? *cell.parent : cell, cell, listed);
}

std::string CellCommentDevice(const TLDNode& box, const TLDNode& cell,
                              const std::function<bool(const std::string&)>& listed) {
  if (&box == &cell || !(box.IsOutputApi() || box.IsInputApi())) return TrimBlanks(cell.operand);
  const TLDLink* row = box.Link(0);
  if (!row || row->size() < 2) return TrimBlanks(cell.operand);
  const TLDNode& first = *std::next(row->begin());
  const std::string mnemonic = UpperAscii(TrimBlanks(first.operand));
  if (!IsMotionStatement(mnemonic, listed && listed(mnemonic))) return TrimBlanks(cell.operand);
  if (&cell == &first) return {};
  return MotionOperandDevice(UpperAscii(TrimBlanks(cell.operand)));
}
