#include "projecttext.h"

#include <algorithm>
#include <cstring>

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

void AppendILText(std::string& text, std::string_view more) {
  if (more.empty()) return;
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += CRLF;
  text += more;
}

bool IsCrLfText(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
      ++i;
    } else if (text[i] == '\n') {
      return false;
    }
  }
  return text.empty() || text.back() == '\n';
}

void SplitLineViews(std::string_view text, std::vector<std::string_view>& lines, bool& crlf) {
  lines.clear();
  lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  crlf = true;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char* from = text.data() + i;
    const void* lfAt = std::memchr(from, '\n', n - i);
    const size_t lf = lfAt ? size_t(static_cast<const char*>(lfAt) - text.data()) : n;
    const void* crAt = std::memchr(from, '\r', lf - i);
    size_t e = crAt ? size_t(static_cast<const char*>(crAt) - text.data()) : lf;
    lines.emplace_back(from, e - i);
    if (e < n && text[e] == '\r') {
      ++e;
      if (e < n && text[e] == '\n')
        ++e;
      else
        crlf = false;
    } else if (e < n) {
      ++e;
      crlf = false;
    } else {
      crlf = false;  // no break after the last line
    }
    i = e;
  }
}
