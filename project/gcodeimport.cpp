#include "gcodeimport.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

bool TokenPasses(const std::string& token) {
  static const std::array<const char*, 15> kept = {"G0",  "G1",  "G2",  "G3",  "G4",  "G00", "G01", "G02",
                                                   "G03", "G04", "G17", "G18", "G19", "G90", "G91"};
  for (const char* k : kept)
    if (token == k) return true;
  return token.find_first_of("FXMYZIJKRP") != std::string::npos;
}

bool IsValueChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// The number of a converted line that is an M word alone ("M02" gives 2),
// -1 for any other line.
long MWordNumber(const std::string& il) {
  if (il.size() < 2 || il.size() > 10 || il[0] != 'M' || il.find_first_not_of("0123456789", 1) != std::string::npos)
    return -1;
  return std::stol(il.substr(1));
}

// True when the G word's value is the number `n` (G20, G020, G20.0).
bool IsGWord(const std::string& word, int n) {
  if (word.size() < 2 || word[0] != 'G' || word.find_first_not_of("0123456789.", 1) != std::string::npos) return false;
  char* end = nullptr;
  const double value = std::strtod(word.c_str() + 1, &end);
  return end == word.c_str() + word.size() && value == n;
}

// The words of a converted line: each a letter and the value behind it.
std::vector<std::string> SplitWords(const std::string& il) {
  std::vector<std::string> words;
  for (char c : il) {
    if (words.empty() || !IsValueChar(c))
      words.emplace_back(1, c);
    else
      words.back() += c;
  }
  return words;
}

// The motion code a G word of a converted line names: '0' to '3', or 0.
char MotionCodeOf(const std::string& word) {
  if (word.size() < 2 || word.size() > 3 || word[0] != 'G') return 0;
  if (word.size() == 3 && word[1] != '0') return 0;
  const char d = word.back();
  return d >= '0' && d <= '3' ? d : 0;
}

bool IsDwellWord(const std::string& word) { return word == "G4" || word == "G04"; }

// Carries a feed written without a move onto the next feed move: G-code
// keeps a feed until the next one, the controller's program takes it only
// on a move (a feed alone is no instruction there).
class TFeedCarrier {
public:
  // The converted line `il` of the file's line `line`, changed as needed;
  // empty when nothing of it is left.
  std::string Take(const std::string& il, int line) {
    const std::vector<std::string> words = SplitWords(il);
    bool axis = false, otherAddress = false, dwell = false;
    int feed = -1;
    for (size_t i = 0; i < words.size(); ++i) {
      const char letter = words[i][0];
      if (const char code = MotionCodeOf(words[i])) modal_ = code;
      if (IsDwellWord(words[i])) dwell = true;
      if (letter == 'X' || letter == 'Y' || letter == 'Z')
        axis = true;
      else if (letter == 'F')
        feed = static_cast<int>(i);
      else if (letter != 'G' && letter != 'M')
        otherAddress = true;
    }
    if (dwell) return il;
    if (feed >= 0 && !axis && !otherAddress) {
      // F300, G01 F300, G01 F300 M3: the feed waits for the next move; the
      // rest of the line (its motion code, its M code) stays.
      pending_ = {words[static_cast<size_t>(feed)], line};
      std::string rest;
      for (size_t i = 0; i < words.size(); ++i)
        if (words[i][0] != 'F') rest += words[i];
      return rest;
    }
    if (axis && feed >= 0) {
      pending_ = {};  // a move with its own feed: the waiting one is replaced
      return il;
    }
    // A rapid move takes no feed: the waiting one stays for the next feed move.
    if (!axis || modal_ < '1' || modal_ > '3' || pending_.word.empty()) return il;
    // The feed goes in front of the line's M code, behind its motion words.
    std::string out;
    bool placed = false;
    for (const std::string& w : words) {
      if (!placed && w[0] == 'M') {
        out += pending_.word;
        placed = true;
      }
      out += w;
    }
    if (!placed) out += pending_.word;
    pending_ = {};
    return out;
  }
  // A feed that no later move took.
  const TGCodeWord& Pending() const { return pending_; }

private:
  char modal_ = 0;  // the motion code in force, 0 before any
  TGCodeWord pending_;
};

}  // namespace

std::string ConvertGCodeLine(std::string_view line, std::vector<std::string>* dropped) {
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
    } else if (IsValueChar(c)) {
      token += c;
    } else {
      if (token.size() > 1) {
        if (TokenPasses(token))
          out += token;
        else if (dropped)
          dropped->push_back(token);
      }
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
      "/* add machine initial parameter here*/",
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

TGCodeImport ImportGCode(const std::vector<std::string>& gcodeLines) {
  TGCodeImport result;
  auto leaveOut = [&result](const TGCodeWord& w) {
    ++result.leftOutCount;
    if (result.leftOut.size() < TGCodeImport::ShownLeftOut) result.leftOut.push_back(w);
  };
  std::vector<std::string> il = GCodeHeaderLines();
  TFeedCarrier feeds;
  std::vector<std::string> dropped;
  for (size_t i = 0; i < gcodeLines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    dropped.clear();
    const std::string converted = ConvertGCodeLine(gcodeLines[i], &dropped);
    for (const std::string& word : dropped) {
      if (IsGWord(word, 20)) {
        // Inches: every distance would be 25.4 times too short.
        result.inchLine = lineNo;
        result.leftOutCount = 0;
        result.leftOut.clear();
        return result;
      }
      leaveOut({word, lineNo});
    }
    if (converted.empty()) continue;
    if (std::string line = feeds.Take(converted, lineNo); !line.empty()) il.push_back(std::move(line));
  }
  if (!feeds.Pending().word.empty()) leaveOut(feeds.Pending());
  // A file that ends its program itself (M2, M02) gets no second end. Its
  // M30 (end and rewind) stays, for the ladder logic that watches the M
  // codes, and M2 ends the axis program behind it.
  if (MWordNumber(il.back()) != 2) il.push_back("M2");
  result.il = std::move(il);
  return result;
}

std::vector<std::string> GCodeToILLines(const std::vector<std::string>& gcodeLines) {
  return ImportGCode(gcodeLines).il;
}
