#include "operanddevice.h"

namespace {

bool EraseFirst(std::string& text, char c, size_t count = 1) {
  const size_t at = text.find(c);
  if (at == std::string::npos) return false;
  text.erase(at, count);
  return true;
}

// When the text holds the letter: the letter removed; the base text is the
// answer when only digits remain (a device of that letter, such as V3 or
// X10). Otherwise the text is the base text again.
bool KeepsOwnDevice(const std::string& base, char letter, std::string& text) {
  if (text.find(letter) == std::string::npos) return false;
  std::string rest = text;
  EraseFirst(rest, letter);
  if (IsAllDigits(rest)) return true;
  text = base;
  return false;
}

}  // namespace

bool IsAllDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string GetOperandDevice(const std::string& operand) {
  std::string text = operand;
  EraseFirst(text, '@');
  if (text.find("DD") != std::string::npos) EraseFirst(text, 'D');
  EraseFirst(text, 'F');
  const std::string base = text;

  if (text.find('V') != std::string::npos) {
    if (KeepsOwnDevice(base, 'V', text)) return base;
  } else if (KeepsOwnDevice(base, 'Z', text)) {
    return base;
  }
  if (text.find('X') != std::string::npos) {
    if (KeepsOwnDevice(base, 'X', text)) return base;
  } else if (KeepsOwnDevice(base, 'Y', text)) {
    return base;
  }

  if (!EraseFirst(text, 'V', 2)) EraseFirst(text, 'Z', 2);
  for (char letter : {'X', 'Y', 'R', 'I', 'J'})
    if (EraseFirst(text, letter)) break;
  return text;
}
