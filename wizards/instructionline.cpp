/*
 * Splits an instruction line at blanks and breaks an operand word into kind, bit-group digit,
 * number and index. ClassifyOperandWord picks a branch from the first character and the presence
 * of a point, then offers the characters one by one to a TIndexScan; those the scan does not claim
 * may go to the number. Nothing is reported: characters that fit nowhere are skipped, and the
 * taken flags tell the caller which parts to use.
 */
#include "instructionline.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsHexLetter(char c) { return c >= 'A' && c <= 'F'; }

// The index part of a word: the first V or Z starts it, one octal digit right
// after it completes it; what follows the index is not read.
class TIndexScan {
public:
  // True when `c` belongs to the index (or comes after it).
  bool Take(char c, TOperandWord& out) {
    // For K10@V0 the scan refuses K, 1, 0 and @, takes V as the letter, and the 0 completes "V0".
    switch (state_) {
      case State::Before:
        if (c != 'V' && c != 'Z') return false;
        letter_ = c;
        state_ = State::Letter;
        return true;
      case State::Letter:
        if (IsOctal(c)) {
          out.index = std::string{letter_, c};
          out.indexTaken = true;
        }
        // The index ends here even without an octal digit: D0Z9 gives D 0 with no index, and the 9
        // does not reach the number.
        state_ = State::After;
        return true;
      case State::After:
        return true;
    }
    return true;
  }

private:
  enum class State { Before, Letter, After };
  State state_ = State::Before;
  char letter_ = 0;
};

}  // namespace

TLineWords SplitInstructionLine(const std::string& line) {
  TLineWords words;
  size_t count = 0;
  size_t i = 0;
  // Five words at most, the mnemonic and four operands, which keeps operands[count - 1] inside the
  // array.
  while (i < line.size() && count < 5) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    std::string word = line.substr(start, i - start);
    if (count == 0)
      words.mnemonic = std::move(word);
    else
      words.operands[count - 1] = std::move(word);
    ++count;
  }
  return words;
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

TOperandWord ClassifyOperandWord(const std::string& w) {
  TOperandWord out;
  const size_t length = w.size();
  if (w.empty()) return out;
  const char first = w[0];
  const bool point = w.find('.') != std::string::npos;
  TIndexScan index;

  // A leading digit means K only without a point: 12 is a K constant, 1.5 goes on to the F branch.
  if (first == '-' || first == 'H' || first == 'K' || (IsDigit(first) && !point)) {
    if (length >= 3 && first == 'K' && (w[2] == 'X' || w[2] == 'Y' || w[2] == 'M' || w[2] == 'S')) {
      // Bit group: K, n, the device letter, the first device's number.
      out.kind = std::string("Kn") + w[2];
      if (w[1] >= '1' && w[1] <= '8') {
        out.n = std::string(1, w[1]);
        out.nTaken = true;
      }
      const bool readNumber = w[1] >= '1' && w[1] <= '9';
      for (size_t i = 3; i < length; ++i) {
        if (index.Take(w[i], out)) continue;
        if (readNumber) out.number += w[i];
      }
      out.numberTaken = length > 3 && w[3] >= '1' && w[3] <= '9';
      return out;
    }
    out.kind = first == 'H' ? "H" : "K";
    // Starts at 0 because the word may begin with a digit or a minus; a leading K or H is no digit
    // of its kind and drops out.
    for (size_t i = 0; i < length; ++i) {
      const char c = w[i];
      if (index.Take(c, out)) continue;
      if (IsDigit(c) || (out.kind == "H" && IsHexLetter(c)))
        out.number += c;
      else if (out.kind == "K" && c == '-' && i <= 1)
        out.number = "-";
    }
    const char n0 = out.number.empty() ? '\0' : out.number[0];
    out.numberTaken = IsDigit(n0) || (out.kind == "K" && n0 == '-') || (out.kind == "H" && IsHexLetter(n0));
    return out;
  }

  if (first == 'F' || point) {
    out.kind = "F";
    bool pointTaken = false;
    for (size_t i = first == 'F' ? 1 : 0; i < length; ++i) {
      const char c = w[i];
      if (index.Take(c, out)) continue;
      if (IsDigit(c)) {
        out.number += c;
      } else if (c == '.' && !pointTaken) {
        out.number += c;
        pointTaken = true;
      } else if (c == '-' && i == 1) {
        out.number = "-";
      }
    }
    const char n0 = out.number.empty() ? '\0' : out.number[0];
    out.numberTaken = n0 == '-' || n0 == '.' || IsDigit(n0);
    return out;
  }

  // Here V or Z is the device itself, so no index scan runs: V3 gives kind V, number 3.
  if (first == 'V' || first == 'Z') {
    out.kind = std::string(1, first);
    if (length > 1 && IsOctal(w[1])) {
      out.number = std::string(1, w[1]);
      out.numberTaken = true;
    }
    return out;
  }

  out.kind = std::string(1, first);
  for (size_t i = 1; i < length; ++i) {
    const char c = w[i];
    if (index.Take(c, out)) continue;
    if (IsDigit(c) || IsHexLetter(c)) out.number += c;
  }
  // Hexadecimal letters are collected too, but the number counts as taken only when it starts with
  // a decimal digit.
  out.numberTaken = !out.number.empty() && IsDigit(out.number[0]);
  return out;
}
