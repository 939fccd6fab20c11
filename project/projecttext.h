#pragma once
// Small text helpers of the project file: line ends, keys, numbers.
#include <bit>
#include <cstdint>
#include <cstring>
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

// The first CR or LF in [p, end), else end; eight bytes at a time.
inline const char* FindLineBreak(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t lf = w ^ (ones * '\n'), cr = w ^ (ones * '\r');
      // The lowest byte that is LF or CR sets the high bit of its lane.
      const uint64_t hit = (((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs;
      if (hit) return p + (std::countr_zero(hit) >> 3);
      p += 8;
    }
  }
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

// Calls f(line) for every line of a text split at CR LF, lone CR and lone
// LF; a final line break gives no empty line after it (the lines of
// SplitTextLines, without copying them).
template <class F>
void ForEachTextLine(std::string_view text, F&& f) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = FindLineBreak(p, end);
    f(std::string_view(p, size_t(e - p)));
    if (e < end && *e == '\r') ++e;
    if (e < end && *e == '\n') ++e;
    p = e;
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

// The sum of the text's bytes taken as signed characters, modulo 2^32.
uint32_t SignedByteSum(std::string_view text);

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
