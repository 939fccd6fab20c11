#include "compileinput.h"

#include "generalutils.h"

namespace {

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Appends the line without the blanks and control characters around it.
void AppendTrimmed(std::string_view line, std::string& out) {
  size_t b = 0, e = line.size();
  while (b < e && IsControlOrBlank(line[b])) ++b;
  while (e > b && IsControlOrBlank(line[e - 1])) --e;
  out.append(line.data() + b, e - b);
}

}  // namespace

void BuildCompilerInput(std::string_view text, std::string& input, int* commentLeftOpen) {
  input.clear();
  // Another editor may have saved the text with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The input is about as long as the text (";" for each CR).
  input.reserve(text.size() + text.size() / 8 + 3);
  std::string scratch;  // a line holding a comment, while its comments are cut out
  TBlockCommentCutter comments;
  int opened = -1;  // the line where the comment open now opened
  size_t start = 0;
  for (int index = 0;; ++index) {
    const bool first = index == 0;
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!first) input += "\r\n";
    if (!comments.InComment() && line.find("/*") == std::string_view::npos) {
      AppendTrimmed(line, input);  // most lines: no comment, no copy
    } else {
      const bool wasOpen = comments.InComment();
      scratch.assign(line);
      comments.Cut(scratch);
      AppendTrimmed(scratch, input);
      // A comment open at the line's end opened on it, unless the one open
      // at its start runs through it.
      if (comments.InComment() && (!wasOpen || line.find("*/") != std::string_view::npos)) opened = index;
    }
    input += ';';
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (commentLeftOpen) *commentLeftOpen = comments.InComment() ? opened : -1;
}

std::string BuildCompilerInput(const std::string& ilText) {
  std::string input;
  BuildCompilerInput(std::string_view(ilText), input);
  return input;
}

std::vector<std::string> ComparableILLines(const std::string& ilText) {
  const std::string input = BuildCompilerInput(ilText);
  std::vector<std::string> lines;
  std::string statement;
  bool blank = false;
  for (size_t i = 0; i <= input.size(); ++i) {
    const char c = i < input.size() ? input[i] : '\n';
    if (c == '\r') continue;
    if (c == '\n') {
      // The line's ";" closes its statement (a ";" typed at its end as well).
      while (!statement.empty() && (statement.back() == ';' || statement.back() == ' ')) statement.pop_back();
      lines.push_back(std::move(statement));
      statement.clear();
      blank = false;
      continue;
    }
    if (c == ' ' || c == '\t') {
      blank = !statement.empty();
      continue;
    }
    if (blank) statement += ' ';
    blank = false;
    statement += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return lines;
}

std::string ComparableILText(const std::string& ilText) {
  std::string out;
  for (const std::string& statement : ComparableILLines(ilText))
    if (!statement.empty()) out += statement + "\n";
  return out;
}
