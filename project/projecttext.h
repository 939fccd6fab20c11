#pragma once
// Small text helpers of the project file: line ends, keys, numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* CRLF = "\r\n";

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A signed decimal 32-bit number, blanks around it allowed: the numbers of
// the project file. False for anything else (no hexadecimal, no overflow).
bool ParseInt32(std::string_view text, int32_t& value);

// Calls f(line) for every line of a text split at CR LF, lone CR and lone
// LF; a final line break gives no empty line after it (the lines of
// SplitTextLines, without copying them).
template <class F>
void ForEachTextLine(std::string_view text, F&& f) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    size_t e = i;
    while (e < n && text[e] != '\r' && text[e] != '\n') ++e;
    f(text.substr(i, e - i));
    if (e < n && text[e] == '\r') ++e;
    if (e < n && text[e] == '\n') ++e;
    i = e;
  }
}

// As ForEachTextLine, with the lines a project file writes for a text: a
// final line break gives a last empty line and an empty text one empty line,
// so that the lines joined by CR LF read back as the same text.
template <class F>
void ForEachFileLine(std::string_view text, F&& f) {
  ForEachTextLine(text, f);
  if (text.empty() || text.back() == '\r' || text.back() == '\n') f(std::string_view());
}

// Appends `more` to `text` on lines of its own: a line break goes between
// them when `text` does not end with one. An empty `more` adds nothing.
void AppendILText(std::string& text, std::string_view more);

// True when the text's line breaks are all CR LF and it ends with one (or is
// empty): the text then stands unchanged for its lines, each with CR LF.
bool IsCrLfText(std::string_view text);

// Splits a text into views of its lines (as ForEachTextLine); `crlf` tells
// whether IsCrLfText holds.
void SplitLineViews(std::string_view text, std::vector<std::string_view>& lines, bool& crlf);

// The file lines of a text (ForEachFileLine), each passed through `change`,
// joined by CR LF.
template <class F>
std::string MapFileLines(std::string_view text, F&& change) {
  std::string out;
  bool first = true;
  ForEachFileLine(text, [&](std::string_view line) {
    if (!first) out += CRLF;
    first = false;
    out += change(line);
  });
  return out;
}
