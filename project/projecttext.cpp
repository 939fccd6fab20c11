#include "projecttext.h"

#include "iltoladder.h"

bool ParseInt32(std::string_view text, int32_t& value) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  bool negative = false;
  if (b < e && (text[b] == '-' || text[b] == '+')) {
    negative = text[b] == '-';
    ++b;
  }
  if (b == e) return false;
  int64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = int32_t(v);
  return true;
}

std::vector<std::string> TextToFileLines(std::string_view text) {
  std::vector<std::string> lines = SplitTextLines(std::string(text));
  if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) lines.emplace_back();
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += CRLF;
    out += lines[i];
  }
  return out;
}
