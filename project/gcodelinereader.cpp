#include "gcodelinereader.h"

#include <algorithm>
#include <array>

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The words of letters of parameterised G-code's flow (O-word and macro
// statements).
bool IsFlowKeyword(const std::string& word) {
  static const std::array<const char*, 18> keywords = {
      "IF",  "GOTO",   "WHILE", "DO",     "END",    "THEN",      "ELSE",     "ELSEIF", "ENDIF",
      "SUB", "ENDSUB", "CALL",  "RETURN", "REPEAT", "ENDREPEAT", "ENDWHILE", "BREAK",  "CONTINUE"};
  return std::find(keywords.begin(), keywords.end(), word) != keywords.end();
}

// A number as G-code writes one: an optional "-", digits with at most one
// point, at least one digit.
bool IsNumber(const std::string& v) {
  size_t i = v.empty() || v[0] != '-' ? 0 : 1;
  bool digit = false, point = false;
  for (; i < v.size(); ++i) {
    if (IsDigit(v[i]))
      digit = true;
    else if (v[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digit;
}

}  // namespace

bool TGCodeLineWord::Numeric() const { return IsNumber(value); }

int TGCodeLineWord::CodeTenths() const {
  if (value.empty() || value[0] == '-') return -1;
  const size_t point = value.find('.');
  const std::string whole = value.substr(0, point);
  const std::string decimals = point == std::string::npos ? std::string() : value.substr(point + 1);
  if (whole.empty() || whole.size() > 6) return -1;
  int tenth = 0;
  for (size_t i = 0; i < decimals.size(); ++i) {
    if (i == 0)
      tenth = decimals[0] - '0';
    else if (decimals[i] != '0')
      return -1;  // G38.25 is no code
  }
  return std::stoi(whole) * 10 + tenth;
}

std::string TGCodeLineWord::CodeText() const {
  if (value.find_first_not_of("0123456789") == std::string::npos) return Text();
  const int n = CodeTenths();
  return std::string(1, letter) + std::to_string(n / 10) + (n % 10 ? "." + std::to_string(n % 10) : "");
}

long long TGCodeLineWord::Thousandths() const {
  const bool negative = !value.empty() && value[0] == '-';
  const size_t point = value.find('.');
  long long whole = 0, decimals = 0;
  int decimalCount = 0;
  for (size_t i = negative ? 1 : 0; i < value.size(); ++i) {
    const char c = value[i];
    if (!IsDigit(c)) continue;
    if (point == std::string::npos || i < point) {
      whole = std::min(whole * 10 + (c - '0'), 1'000'000'000'000LL);
    } else if (decimalCount < 3) {
      decimals = decimals * 10 + (c - '0');
      ++decimalCount;
    }
  }
  long long v = whole;
  if (point != std::string::npos) {
    for (; decimalCount < 3; ++decimalCount) decimals *= 10;
    v = whole * 1000 + decimals;
  }
  return negative ? -v : v;
}

TGCodeLineText ReadGCodeLine(std::string_view line) {
  TGCodeLineText r;
  size_t first = 0, last = line.size();
  while (first < last && IsBlank(line[first])) ++first;
  while (last > first && IsBlank(line[last - 1])) --last;
  r.text = std::string(line.substr(first, last - first));
  const std::string& s = r.text;
  bool comment = false;
  bool gap = false;  // blanks behind a word's number
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (comment) {
      if (c == ')') comment = false;
      continue;
    }
    if (IsBlank(c)) {
      if (!r.words.empty() && !r.words.back().value.empty()) gap = true;
      continue;
    }
    const bool afterGap = gap;
    gap = false;
    if (c == '(') {
      comment = true;
      // A comment ends the word in front of it.
      if (!r.words.empty() && !r.words.back().value.empty()) r.words.push_back({'\0', std::string()});
    } else if (c == ';' || c == '%') {
      break;  // a comment to the end of the line; the end of the program text
    } else if (IsLetter(c)) {
      // A word's letter, or a word of letters (blanks between them skipped).
      std::string letters(1, Upper(c));
      size_t j = i + 1;
      while (j < s.size() && (IsBlank(s[j]) || IsLetter(s[j]))) {
        if (IsLetter(s[j])) letters += Upper(s[j]);
        ++j;
      }
      if (letters.size() == 1) {
        r.words.push_back({letters[0], std::string()});
      } else {
        if (IsFlowKeyword(letters))
          r.flow = true;
        else
          r.notGCode = true;
        // The keyword's number (DO1, END1) is no word.
        while (j < s.size() && (IsDigit(s[j]) || s[j] == '.')) ++j;
        i = j - 1;
        r.words.push_back({'\0', std::string()});
        continue;
      }
    } else if (IsDigit(c) || c == '.' || c == '-' || c == '+') {
      if (r.words.empty() || r.words.back().letter == '\0') {
        r.notGCode = true;
      } else if (afterGap) {
        // A number split by blanks (M300 150) is no number of G-code's.
        r.notGCode = true;
        r.words.push_back({'\0', std::string()});
      } else if (c == '+') {
        if (!r.words.back().value.empty()) r.notGCode = true;  // a sign only in front
      } else {
        r.words.back().value += c;
      }
    } else if (c == '#' || c == '[' || c == ']' || c == '<' || c == '>') {
      // It ends the word it stands in: G0 [20 is no G020.
      r.flow = true;
      r.words.push_back({'\0', std::string()});
    } else {
      // A stray character ends the word it stands in: the digits behind it
      // are no part of it (G$20 is no G20, M9{8 no M98).
      r.notGCode = true;
      r.words.push_back({'\0', std::string()});
    }
  }
  if (comment) r.notGCode = true;  // an unclosed comment
  std::erase_if(r.words, [](const TGCodeLineWord& w) { return w.letter == '\0'; });
  for (const TGCodeLineWord& w : r.words)
    if (!IsNumber(w.value)) r.notGCode = true;
  return r;
}
