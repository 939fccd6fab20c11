#include "devicewords.h"

#include "iltoladder.h"
#include "language.h"
#include "ldnode.h"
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
    rest = TrimBlanks(rest.substr(i + 1));
  }
}

std::string BoxWordsRefusal(const std::vector<std::string>& words, bool inputBox) {
  if (BoxWordsReadBack(words, inputBox)) return {};
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return TranslateArgs(
      "\"%1\" cannot stand in an instruction box: the project file would read it back as something else", {text});
}
