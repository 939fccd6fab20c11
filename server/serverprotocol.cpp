#include "serverprotocol.h"

#include <cstdint>

namespace ServerProtocol {

namespace {

bool IsBlankCode(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\b'; }

}  // namespace

std::vector<std::string> SplitTokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t begin = 0;
  size_t end = text.size();
  while (end > begin && IsBlankCode(text[end - 1])) --end;
  for (;;) {
    while (begin < end && IsBlankCode(text[begin])) ++begin;
    if (begin == end) return tokens;
    size_t at = begin;
    while (at < end && !IsSeparator(text[at])) ++at;
    tokens.push_back(text.substr(begin, at - begin));
    if (at == end) return tokens;
    begin = at + 1;
  }
}

std::optional<int32_t> ParseWholeNumber(const std::string& token) {
  size_t at = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) ++at;
  if (at == token.size()) return std::nullopt;
  int64_t value = 0;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseWriteValue(const std::string& token, uint8_t type) {
  size_t at = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) ++at;
  if (at == token.size()) return std::nullopt;
  const bool wide = type == TMonRegDataInfo::Word32;
  const int64_t lowest = wide ? INT32_MIN : INT16_MIN;
  const int64_t highest = wide ? UINT32_MAX : UINT16_MAX;
  int64_t value = 0;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > highest) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < lowest) return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::string ModelTagOf(int32_t model) { return model == 2 ? "VK7B" : "VK7A"; }

namespace {

// The records of the data lines of two tokens (name, type) or, with a
// value, three (name, value, type); nothing when a number is none.
std::optional<std::vector<TMonRegDataInfo>> Records(const std::vector<std::string>& lines, bool withValue,
                                                    std::string* badLine) {
  std::vector<TMonRegDataInfo> records;
  for (const std::string& line : lines) {
    const std::vector<std::string> tokens = SplitTokens(line);
    if (tokens.size() != (withValue ? 3u : 2u)) continue;
    const std::optional<int32_t> type = ParseWholeNumber(tokens.back());
    const uint8_t low = type ? static_cast<uint8_t>(*type & 0xFF) : 0;
    const std::optional<int32_t> value = !type ? std::nullopt : withValue ? ParseWriteValue(tokens[1], low) : 0;
    if (!value) {
      if (badLine) *badLine = line;
      return std::nullopt;
    }
    records.push_back({tokens[0], *value, low});
  }
  return records;
}

}  // namespace

std::optional<std::vector<TMonRegDataInfo>> ReadRecords(const std::vector<std::string>& lines, std::string* badLine) {
  return Records(lines, false, badLine);
}

std::optional<std::vector<TMonRegDataInfo>> WriteRecords(const std::vector<std::string>& lines, std::string* badLine) {
  return Records(lines, true, badLine);
}

std::string ProgramText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (&line != &lines.front()) text += '\n';
    text += line;
  }
  return text;
}

std::string DownloadReply(int32_t model) { return "<CMD_S> 1 " + std::to_string(model) + " </CMD_S>"; }

std::string WriteReply() { return "<CMD_S> 3 </CMD_S>"; }

std::string FailureReply() { return "<CMD_S> 0 </CMD_S>"; }

std::string ReadReply(const std::vector<TMonRegDataInfo>& records) {
  std::string text = "<Data_S>\r\n";
  for (const TMonRegDataInfo& r : records)
    text += r.DevName + " " + std::to_string(static_cast<uint32_t>(r.Value)) + " " + std::to_string(r.Type) + "\r\n";
  return text + "</Data_S>\r\n";
}

}  // namespace ServerProtocol
