/*
 * Converts numbers to and from the CAM chart texts and cuts lines into fields. Both parsers trim
 * their input, take off one leading plus, which std::from_chars does not accept, and write their
 * output argument just on success, so a caller's default survives a refused text. Formatting and
 * parsing rest on std::to_chars and std::from_chars, which ignore the locale.
 */
#include "camnumbers.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// The cast keeps bytes from 128 up, such as parts of UTF-8 characters, from comparing as negative
// numbers and passing for blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace

std::string FormatCamDouble(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, r.ptr);
}

bool ParseCamNumber(std::string_view text, double& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  std::string s(text);
  // A comma becomes a point, so "1,5" reads as 1.5, while "1,234.5" ends up with two points and
  // fails because from_chars stops before the second.
  for (char& c : s)
    if (c == ',') c = '.';
  // Only digits, one sign, one point and an exponent: no "inf", "nan" or hex.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
      return false;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole text must be used up: "12-3" passes the character check, but from_chars stops after
  // 12.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseCamWhole(std::string_view text, int64_t& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  int64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

std::vector<std::string> SplitWhitespace(std::string_view text) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t e = i;
    while (e < text.size() && !IsBlank(text[e])) ++e;
    if (e > i) fields.emplace_back(text.substr(i, e - i));
    i = e;
  }
  return fields;
}

std::vector<std::string> SplitBySeparator(std::string_view text, char separator) {
  text = Trim(text);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == separator) {
      // Two separators in a row give an empty element, so later parts keep their positions:
      // "1;;90;" gives 1, an empty text and 90.
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}
