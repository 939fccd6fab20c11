#include "devicewords.h"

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
