#include "gcodeimport.h"

#include <algorithm>
#include <array>

namespace {

bool TokenPasses(const std::string& token) {
  static const std::array<const char*, 15> kept = {"G0",  "G1",  "G2",  "G3",  "G4",  "G00", "G01", "G02",
                                                   "G03", "G04", "G17", "G18", "G19", "G90", "G91"};
  for (const char* k : kept)
    if (token == k) return true;
  return token.find_first_of("FXMYZIJKRP") != std::string::npos;
}

// The number of a converted line that is an M word alone ("M02" gives 2),
// -1 for any other line.
long MWordNumber(const std::string& il) {
  if (il.size() < 2 || il.size() > 10 || il[0] != 'M' || il.find_first_not_of("0123456789", 1) != std::string::npos)
    return -1;
  return std::stol(il.substr(1));
}

}  // namespace

std::string ConvertGCodeLine(std::string_view line) {
  // Trimmed of control characters and blanks at both ends, upper case,
  // without blanks, with the end mark "E" that flushes the last word.
  size_t first = 0, last = line.size();
  while (first < last && static_cast<unsigned char>(line[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(line[last - 1]) <= ' ') --last;
  std::string text;
  for (char c : line.substr(first, last - first)) {
    if (c == ' ') continue;
    text += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  text += 'E';

  std::string out, token;
  bool comment = false;
  for (char c : text) {
    if (comment) {
      if (c == ')') comment = false;
      continue;
    }
    if (c == '%') {
      out += token;
      return out;
    }
    if (c == '(') {
      comment = true;
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
      token += c;
    } else {
      if (token.size() > 1 && TokenPasses(token)) out += token;
      token.assign(1, c);
    }
  }
  return out;
}

const std::vector<std::string>& GCodeHeaderLines() {
  static const std::vector<std::string> lines = {
      "O100",
      "LD m1002",
      "MOV k0 d1846",
      "MOV h1000 d1846 /*start Ox */",
      "/* add machine initial prameter here*/",
      "",
      "/* if M code ON then clear it*/",
      "/* user can use D1703 M code value, M1794 M code ON bit for specified purpose*/",
      "LDP m1794",
      "RST m1744",
      "SET m1744 /* M code off control bit */",
      "M102",
      "",
      "P255",
      "BRET",
      "/* add Z axis operation here",
      "D1328(32bits) as Z axis travel distance",
      "D1330(32bits) as Z axis travel velocity*/",
      "SRET",
      "",
      "OX0",
  };
  return lines;
}

std::vector<std::string> GCodeToILLines(const std::vector<std::string>& gcodeLines) {
  std::vector<std::string> il = GCodeHeaderLines();
  for (const std::string& line : gcodeLines)
    if (std::string converted = ConvertGCodeLine(line); !converted.empty()) il.push_back(std::move(converted));
  // A file that ends its program itself gets no second end: its M2 (M02)
  // stays, its M30 (end and rewind, no end of an axis program here)
  // becomes M2.
  const long last = MWordNumber(il.back());
  if (last == 30)
    il.back() = "M2";
  else if (last != 2)
    il.push_back("M2");
  return il;
}
