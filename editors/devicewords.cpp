/*
 * Cuts typed text into upper-case device words and tests such words, one at a time or as a whole
 * instruction box; both tests expect upper-case input.
 */
#include "devicewords.h"

#include <string_view>

#include "deviceinfo.h"
#include "iltoladder.h"
#include "language.h"
#include "ldnode.h"
#include "operanddevice.h"
#include "textutils.h"

void ParseDeviceName(const std::string& text, std::vector<std::string>& words) {
  std::string rest = UpperAscii(TrimBlanks(text));
  while (!rest.empty()) {
    size_t i = 0;
    while (i < rest.size() && !IsWordSeparator(rest[i])) ++i;
    if (i == rest.size()) {
      words.push_back(rest);
      return;
    }
    words.push_back(rest.substr(0, i));
    // Trimming again swallows a run of separators, so "ld  x0" gives LD and X0 with no empty word
    // between.
    rest = TrimBlanks(rest.substr(i + 1));
  }
}

std::string BoxWordsRefusal(const std::vector<std::string>& words, bool inputBox) {
  // A word a comparison box has no cell for would be joined onto another.
  if (inputBox && words.size() > InputBoxWords)
    return TranslateArgs("\"%1\" cannot stand in a comparison box: it holds a comparison and two operands",
                         {JoinTexts(words, " ")});
  if (BoxWordsReadBack(words, inputBox)) return {};
  return TranslateArgs(
      "\"%1\" cannot stand in an instruction box: the project file would read it back as something else",
      {JoinTexts(words, " ")});
}

bool IsInvalidDeviceWord(const std::string& word) {
  if (word.empty() || TDeviceInfo::IsConstantText(word)) return false;
  const std::string device = GetOperandDevice(word);
  // The empty test must come first, since device[0] is read next; a word with another first letter
  // is no device and so not an invalid one.
  if (device.empty() || std::string_view("XYMSTCDVZ").find(device[0]) == std::string_view::npos) return false;
  return !TDeviceInfo::CheckDevName(device);
}
