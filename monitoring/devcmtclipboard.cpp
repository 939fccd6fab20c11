#include "devcmtclipboard.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr char Mark = '\xFF';

// A decimal number of digits only, at most 18 of them (a value that fits).
std::optional<uint64_t> DecimalNumber(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
  }
  return value;
}

// The records of a comment block, or nothing when the bytes are not one
// whose trailer agrees with its size.
std::optional<std::vector<std::string>> DecodeBlock(std::string_view bytes) {
  const size_t last = bytes.find_last_of(Mark);
  if (last == std::string_view::npos || last == 0 || bytes[last - 1] != Mark) return std::nullopt;
  const size_t marks = last - 1;  // the first of the two 0xFF bytes
  const size_t nul = marks == 0 ? std::string_view::npos : bytes.find_last_of('\0', marks - 1);
  if (nul == std::string_view::npos) return std::nullopt;
  const std::string_view trailer = bytes.substr(nul + 1, marks - nul - 1);
  const size_t blank = trailer.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<uint64_t> length = DecimalNumber(trailer.substr(0, blank));
  const std::optional<uint64_t> count = DecimalNumber(trailer.substr(blank + 1));
  if (!length || !count) return std::nullopt;
  // The records end where the trailer's NUL stands: L x n <= its offset,
  // checked without overflow. Records of length 0 take no bytes, so their
  // count is held to the most rows the window reads.
  const uint64_t L = *length, n = *count;
  if (n > MaxCommentRecords) return std::nullopt;
  if (n != 0 && L > uint64_t(nul) / n) return std::nullopt;
  std::vector<std::string> lines;
  lines.reserve(size_t(n));
  for (uint64_t i = 0; i < n; ++i) {
    std::string_view record = bytes.substr(size_t(L * i), size_t(L));
    lines.emplace_back(record.substr(0, record.find('\0')));
  }
  return lines;
}

}  // namespace

std::string EncodeCommentBlock(const std::vector<std::string>& lines) {
  size_t length = 0;
  for (const std::string& line : lines) length = std::max(length, line.size());
  std::string block(length * lines.size(), '\0');
  for (size_t i = 0; i < lines.size(); ++i) block.replace(length * i, lines[i].size(), lines[i]);
  block += '\0';
  block += std::to_string(length) + ' ' + std::to_string(lines.size());
  block += Mark;
  block += Mark;
  block += '\0';
  return block;
}

std::vector<std::string> SplitClipboardText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> DecodeCommentClipboard(std::string_view bytes, bool* wasBlock) {
  std::optional<std::vector<std::string>> block = DecodeBlock(bytes);
  if (wasBlock) *wasBlock = block.has_value();
  return block ? std::move(*block) : SplitClipboardText(bytes);
}
