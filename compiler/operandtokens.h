#pragma once
// Token helpers shared by the operand-class and motion encoders.
#include <string>
#include <string_view>
#include <vector>

namespace operandtokens {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline char At(std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; }

// The operand text up to (not including) its ";".
inline std::string_view UpToSemicolon(std::string_view text) {
  size_t p = text.find(';');
  return p == std::string_view::npos ? text : text.substr(0, p);
}

// Bit group: K, a digit, then X, Y, M or S. Returns the device letter or 0.
inline char BitGroupDevice(std::string_view t) {
  if (t.size() >= 3 && t[0] == 'K' && IsDigit(t[1]) && (t[2] == 'X' || t[2] == 'Y' || t[2] == 'M' || t[2] == 'S'))
    return t[2];
  return 0;
}
inline int BitGroupDigits(std::string_view t) { return BitGroupDevice(t) ? t[1] - '0' : 0; }

// A "K" or "KK" decimal constant (not a bit group).
inline bool IsKConstant(std::string_view t) { return At(t, 0) == 'K' && !BitGroupDevice(t); }
inline bool IsConstant(std::string_view t) { return IsDigit(At(t, 0)) || At(t, 0) == 'H' || IsKConstant(t); }
inline bool StartsWith(std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; }

// One operand token as written: its characters without the minus signs.
struct TRawToken {
  std::string text;
  int sign = 0;  // number of "-" removed
};

// Splits the operand text (up to ";") at blanks; empty pieces are skipped.
// With `whole`, everything up to ";" is one token (blanks kept).
inline std::vector<TRawToken> SplitTokens(std::string_view text, bool whole) {
  std::vector<TRawToken> out;
  std::string_view body = UpToSemicolon(text);
  TRawToken cur;
  bool any = false;
  for (char c : body) {
    if (c == ' ' && !whole) {
      if (any) out.push_back(cur);
      cur = TRawToken{};
      any = false;
      continue;
    }
    any = true;
    if (c == '-')
      ++cur.sign;
    else
      cur.text.push_back(c);
  }
  if (any) out.push_back(cur);
  return out;
}

// Splits a prepared token into operand and index suffix. The first "@" ends
// the operand (it must be followed by V or Z); with `bare` the first V or Z
// after the first character starts the suffix without "@". Returns false for
// an "@" not followed by V or Z.
inline bool SplitSuffix(const std::string& token, bool bare, std::string& operand, std::string& suffix) {
  size_t at = token.find('@');
  if (at != std::string::npos) {
    char r = at + 1 < token.size() ? token[at + 1] : '\0';
    if (r != 'V' && r != 'Z') return false;
    operand = token.substr(0, at);
    suffix = token.substr(at + 1);
    return true;
  }
  if (bare) {
    size_t p = token.find_first_of("VZ", 1);
    if (p != std::string::npos) {
      operand = token.substr(0, p);
      suffix = token.substr(p);
      return true;
    }
  }
  operand = token;
  suffix.clear();
  return true;
}

}  // namespace operandtokens
