/*
 * Reads explanation texts, each kept under a section and a row number, from one marked-up text.
 * The text is split into lines and scanned in two states: outside an entry a line is a section
 * mark or a row number, inside one it is text until "<end>". An entry is stored when its "<end>"
 * is reached, so one left open at the end of the content is not returned.
 */
#include "explainfile.h"

#include <charconv>
#include <optional>

namespace {

// The lines of a text split at CR LF, LF or CR; a line end at the very end
// adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A decimal number, blanks around it allowed.
std::optional<int> RowNumber(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  size_t last = line.find_last_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const char* begin = line.data() + first;
  const char* end = line.data() + last + 1;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // The number must fill the whole line: "12a" stops at the "a" and is refused.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

TExplanations ParseExplanations(const std::string& content) {
  TExplanations result;
  const std::vector<std::string> lines = SplitLines(content);
  std::optional<TExplanationEntry::Section> section;
  bool inside = false;
  bool keep = false;  // the open entry is stored at its "<end>"
  TExplanationEntry entry;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (inside) {
      if (line == "<end>") {
        inside = false;
        if (keep) result.entries.push_back(entry);
      } else {
        entry.text += line + "\r\n";
      }
      continue;
    }
    if (line.empty()) continue;
    if (line == "<common>") {
      section = TExplanationEntry::Common;
      continue;
    }
    if (line == "<Axis settings>") {
      section = TExplanationEntry::Axis;
      continue;
    }
    inside = true;
    entry = TExplanationEntry{};
    const std::optional<int> row = RowNumber(line);
    keep = row.has_value() && section.has_value();
    // A bad row line, or one before any section mark, is reported by its number counted from 1.
    // The entry still counts as open, so its text is passed over up to "<end>" and not mistaken
    // for row numbers.
    if (!keep) {
      result.badLines.push_back(static_cast<int>(i) + 1);
      continue;
    }
    entry.section = *section;
    entry.row = *row;
  }
  return result;
}
