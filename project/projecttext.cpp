#include "projecttext.h"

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
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = FindLineBreak(p, end);
    if (e == end) return false;  // no break after the last line
    if (*e != '\r' || e + 1 == end || e[1] != '\n') return false;
    p = e + 2;
  }
  return true;
}

uint32_t SignedByteSum(std::string_view text) {
  // The bytes' unsigned sum less 256 for each byte of 128 or more, taken in
  // 16-bit lanes of eight-byte words (128 words fill a lane at most).
  constexpr uint64_t lowBytes = 0x00FF00FF00FF00FFULL, lowBits = 0x0101010101010101ULL;
  const char* p = text.data();
  const char* const end = p + text.size();
  uint64_t sum = 0, high = 0;
  while (end - p >= 8) {
    uint64_t lanes = 0, highs = 0;
    for (int k = 0; k < 128 && end - p >= 8; ++k, p += 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      lanes += (w & lowBytes) + ((w >> 8) & lowBytes);
      highs += (w >> 7) & lowBits;
    }
    sum += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    const uint64_t pairs = (highs & lowBytes) + ((highs >> 8) & lowBytes);
    high += (pairs & 0xFFFF) + ((pairs >> 16) & 0xFFFF) + ((pairs >> 32) & 0xFFFF) + (pairs >> 48);
  }
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    sum += c;
    high += c >> 7;
  }
  return uint32_t(sum - 256 * high);
}

void SplitLineViews(std::string_view text, std::vector<std::string_view>& lines, bool& crlf) {
  lines.clear();
  // As many lines as LFs (one more without a final one; lone CRs are rare):
  // counted first, so that the list is made once.
  size_t breaks = 1;
  for (const char* q = text.data();
       (q = static_cast<const char*>(std::memchr(q, '\n', size_t(text.data() + text.size() - q)))); ++q)
    ++breaks;
  lines.reserve(breaks);
  crlf = true;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = FindLineBreak(p, end);
    lines.emplace_back(p, size_t(e - p));
    if (e == end) {
      crlf = false;  // no break after the last line
      break;
    }
    if (*e == '\r') {
      ++e;
      if (e < end && *e == '\n')
        ++e;
      else
        crlf = false;
    } else {
      ++e;
      crlf = false;
    }
    p = e;
  }
}
