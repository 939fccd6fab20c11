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

// The lines of a text as the project file writes them: one line per line
// break (a final break too, which gives a last empty line) and at least one
// line, so that "a" CR LF "b" and an empty text ("" -> one empty line) come
// back unchanged when read.
std::vector<std::string> TextToFileLines(std::string_view text);
// Joins lines with CR LF between them (none after the last).
std::string JoinLines(const std::vector<std::string>& lines);
