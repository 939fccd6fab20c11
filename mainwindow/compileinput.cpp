/*
 * Turns IL text into the compiler's input, and reduces that input to bare statements for comparing
 * two texts. Since the comparison starts from the compiler input, whatever RemoveBlockComments
 * drops cannot make two texts differ.
 */
#include "compileinput.h"

#include <string_view>
#include <vector>

#include "generalutils.h"

std::string BuildCompilerInput(const std::string& ilText) {
  std::string_view text(ilText);
  // Another editor may have saved the text with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> lines;
  size_t start = 0;
  // The text after the last line feed counts as a line too, so empty text gives one empty line.
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::vector<std::string> kept = RemoveBlockComments(lines);
  std::string input;
  size_t size = 0;
  // Three extra bytes per line: the ";" and the CR LF.
  for (const std::string& line : kept) size += line.size() + 3;
  input.reserve(size);
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) input += "\r\n";
    input += kept[i];
    input += ';';
  }
  return input;
}

std::string ComparableILText(const std::string& ilText) {
  const std::string input = BuildCompilerInput(ilText);
  std::string out, statement;
  bool blank = false;
  // One step past the end acts as a line feed, which flushes the last line.
  for (size_t i = 0; i <= input.size(); ++i) {
    const char c = i < input.size() ? input[i] : '\n';
    if (c == '\r') continue;
    if (c == '\n') {
      // The line's ";" closes its statement.
      if (!statement.empty() && statement.back() == ';') statement.pop_back();
      while (!statement.empty() && statement.back() == ' ') statement.pop_back();
      if (!statement.empty()) out += statement + "\n";
      statement.clear();
      blank = false;
      continue;
    }
    if (c == ' ' || c == '\t') {
      // A run of blanks becomes one space once another character follows: "  ld  x0 " arrives as "
      // ld  x0 ;" and ends as "LD X0".
      blank = !statement.empty();
      continue;
    }
    if (blank) statement += ' ';
    blank = false;
    statement += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return out;
}
