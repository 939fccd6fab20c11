#pragma once
// Small text helpers shared by the program texts and the tagged files.
#include <string>
#include <vector>

// Removes leading and trailing blanks: the space and every control character
// (bytes up to 32), as instruction lines and tagged file lines treat them.
inline std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Upper-cases the ASCII letters only; other bytes (UTF-8 included) stay.
inline std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The texts one after another with `separator` between them; no separator
// goes in while what is joined so far is empty.
inline std::string JoinTexts(const std::vector<std::string>& texts, const std::string& separator) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? std::string() : separator) + text;
  return joined;
}

// Lines of a text as a string list splits it: at CR LF, CR or LF; no line
// for a final line break; none for an empty text.
inline int CountTextLines(const std::string& text) {
  int lines = 0;
  size_t i = 0;
  while (i < text.size()) {
    ++lines;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}
