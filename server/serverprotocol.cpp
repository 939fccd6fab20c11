/*
 * Holds the text rules of the command protocol: it splits lines into tokens, turns numbers and
 * device records into checked values, and builds the replies. ReadRecords and WriteRecords share
 * one path through Records, where SplitTokens cuts a line, the two parsers convert its numbers and
 * RecordFault asks TDeviceInfo whether the device fits the type. The first fault refuses the whole
 * list, so a caller gets no partial one. The functions keep no state between calls.
 */
#include "serverprotocol.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "deviceinfo.h"

namespace ServerProtocol {

namespace {

// The cast matters where char is signed: a byte from 0x80 up would be negative there and count as
// blank.
bool IsBlankCode(char c) { return static_cast<unsigned char>(c) <= 32; }

// Narrower than IsBlankCode: other control codes are trimmed at the edges of a token but do not
// split one, so "A\rB" stays a single token.
bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\b'; }

}  // namespace

std::vector<std::string> SplitTokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t begin = 0;
  size_t end = text.size();
  while (end > begin && IsBlankCode(text[end - 1])) --end;
  for (;;) {
    while (begin < end && IsBlankCode(text[begin])) ++begin;
    // Only a text of nothing but blanks ends here. Any other ends in a non-blank character once
    // its tail is trimmed, and that character stops the skip.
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
  // An empty token or a lone sign has no digits and is no number.
  if (at == token.size()) return std::nullopt;
  int64_t value = 0;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the 64-bit value from overflowing, however long the token.
    // 2147483648 itself may pass, because with a minus it is the lowest int32_t; without one the
    // check against INT32_MAX refuses it.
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
  // The range joins the signed and the unsigned reading of a register: -32768 to 65535 for 16
  // bits, -2147483648 to 4294967295 for 32. A bit takes the 16-bit range here, and RecordFault
  // narrows it to 0 or 1.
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
  // The loop bounds only the magnitude, so -40000 for a 16-bit register gets this far and is
  // refused here.
  if (value < lowest) return std::nullopt;
  // Going through uint32_t keeps the bit pattern: 4294967295 and -1 both come out as -1, while a
  // 16-bit 65535 stays 65535.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Every number but 2 gives the first model, including the 0 that stands for a command line without
// a model.
std::string ModelTagOf(int32_t model) { return model == 2 ? "VK7B" : "VK7A"; }

bool IsDeviceName(const std::string& name) {
  size_t digits = 0;
  while (digits < name.size() && std::isalpha(static_cast<unsigned char>(name[digits]))) ++digits;
  // Letters and digits must both be present: "D" and "10" fail here, "D1x" at the next check.
  // Whether the number exists for that device is left to GetDevAddress.
  if (digits == 0 || digits == name.size()) return false;
  if (!std::all_of(name.begin() + static_cast<ptrdiff_t>(digits), name.end(),
                   [](unsigned char c) { return std::isdigit(c) != 0; }))
    return false;
  return TDeviceInfo::GetDevAddress(name).has_value();
}

namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// A data register whose next number is the register after it: the pair
// holds a 32-bit value, low word first. D4095 and D9999 end their ranges.
bool IsDataRegisterPair(const std::string& upper) {
  if (TDeviceInfo::GetDevType(upper) != "D") return false;
  const std::optional<uint16_t> address = TDeviceInfo::GetDevAddress(upper);
  return address && address != TDeviceInfo::GetDevAddress("D4095") && address != TDeviceInfo::GetDevAddress("D9999");
}

// A decimal number with an optional sign, of any size.
bool IsDecimal(const std::string& token) {
  const size_t sign = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
  return token.size() > sign && std::all_of(token.begin() + static_cast<ptrdiff_t>(sign), token.end(),
                                            [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

std::string RecordFault(const TMonRegDataInfo& record, bool write) {
  const std::string& name = record.DevName;
  if (!IsDeviceName(name)) return name + " is no device";
  // Capitals serve the lookups only; the record and the messages keep the spelling the client
  // sent.
  const std::string upper = Upper(name);
  switch (record.Type) {
    case TMonRegDataInfo::Bit:
      if (!TDeviceInfo::IsBitDevType(upper)) return name + " has no bit (type 1)";
      // ParseWriteValue lets a 2 through for a bit, so it is stopped here. For a read the value is
      // not looked at.
      if (write && record.Value != 0 && record.Value != 1) return "a bit is 0 or 1";
      return {};
    case TMonRegDataInfo::Word16:
      if (!TDeviceInfo::IsWordDev(upper)) return name + " is no 16-bit register (type 2)";
      return {};
    case TMonRegDataInfo::Word32:
      if (!TDeviceInfo::IsDWordDev(upper) && !IsDataRegisterPair(upper))
        return name + " is no 32-bit register (type 3)";
      return {};
    default:
      return "the type " + std::to_string(record.Type) + " is none of 1 (bit), 2 (16-bit) and 3 (32-bit)";
  }
}

namespace {

// The records of the data lines of two tokens (name, type) or, with a
// value, three (name, value, type); nothing when a line is none of them or
// a record cannot be done.
std::optional<std::vector<TMonRegDataInfo>> Records(const std::vector<std::string>& lines, bool withValue,
                                                    bool inputsTaken, std::string* fault) {
  std::vector<TMonRegDataInfo> records;
  // The lambda returns nullopt itself, so a caller can refuse and leave in one statement. fault
  // may be null when no reason is wanted.
  const auto refuse = [fault](const std::string& why, const std::string& line) {
    if (fault) *fault = why + ": " + line;
    return std::nullopt;
  };
  for (const std::string& line : lines) {
    const std::vector<std::string> tokens = SplitTokens(line);
    if (tokens.empty()) continue;
    if (tokens.size() != (withValue ? 3u : 2u))
      return refuse(
          withValue ? "a write line is a device name, a value and a type" : "a read line is a device name and a type",
          line);
    // The type is the last token in both forms and is parsed before the value, because it decides
    // the value's range.
    const std::optional<int32_t> type = ParseWholeNumber(tokens.back());
    if (!type) return refuse("the type is no whole number", line);
    // The whole number, not its low bits: 258 is no type.
    if (*type < TMonRegDataInfo::Bit || *type > TMonRegDataInfo::Word32)
      return refuse("the type " + tokens.back() + " is none of 1 (bit), 2 (16-bit) and 3 (32-bit)", line);
    const auto kind = static_cast<uint8_t>(*type);
    // A read gets a value of 0, so the test below can fail only for a write, whose tokens[1] is
    // the value.
    const std::optional<int32_t> value = withValue ? ParseWriteValue(tokens[1], kind) : 0;
    if (!value)
      return refuse(!IsDecimal(tokens[1])             ? "the value is no whole number"
                    : kind == TMonRegDataInfo::Word32 ? "the value does not fit 32 bits"
                                                      : "the value does not fit 16 bits",
                    line);
    TMonRegDataInfo record{tokens[0], *value, kind};
    // This comes before the input check, so that one asks for the type of a name already accepted
    // as a device.
    if (const std::string why = RecordFault(record, withValue); !why.empty()) return refuse(why, line);
    // QZ refuses a write to an input unless input forcing (M1304) is on:
    // refused here, nothing before it in the request is written either.
    if (withValue && !inputsTaken && TDeviceInfo::GetDevType(Upper(record.DevName)) == "X")
      return refuse(record.DevName +
                        " is an input: QZ takes writes to its inputs only while M1304 is on, and "
                        "NewArvane has not seen it on",
                    line);
    records.push_back(std::move(record));
  }
  // A write without records is refused, but a read without any succeeds with an empty list.
  if (withValue && records.empty()) {
    if (fault) *fault = "no register to write";
    return std::nullopt;
  }
  return records;
}

}  // namespace

std::optional<std::vector<TMonRegDataInfo>> ReadRecords(const std::vector<std::string>& lines, std::string* fault) {
  return Records(lines, false, false, fault);
}

std::optional<std::vector<TMonRegDataInfo>> WriteRecords(const std::vector<std::string>& lines, std::string* fault,
                                                         bool inputsTaken) {
  return Records(lines, true, inputsTaken, fault);
}

std::string ProgramText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // Comparing addresses, not texts, finds the first line: a later line with the same text still
    // gets its LF, and so does the line after an empty first one. No LF follows the last line.
    if (&line != &lines.front()) text += '\n';
    text += line;
  }
  return text;
}

std::string DownloadReply(int32_t model) { return "<CMD_S> 1 " + std::to_string(model) + " </CMD_S>"; }

std::string WriteReply() { return "<CMD_S> 3 </CMD_S>"; }

std::string FailureReply() { return "<CMD_S> 0 </CMD_S>"; }

// Values go out unsigned: a stored -1 for D100 of type 3 gives "D100 4294967295 3". Without
// records the reply is just its start and end lines.
std::string ReadReply(const std::vector<TMonRegDataInfo>& records) {
  std::string text = "<Data_S>\r\n";
  for (const TMonRegDataInfo& r : records)
    text += r.DevName + " " + std::to_string(static_cast<uint32_t>(r.Value)) + " " + std::to_string(r.Type) + "\r\n";
  return text + "</Data_S>\r\n";
}

}  // namespace ServerProtocol
