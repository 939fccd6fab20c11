/*
 * Colours IL text byte by byte: words found in one of three keyword files get the style of their
 * group, and comments get their own. TILKeywords::Load fills the upper-case word sets that GroupOf
 * looks in, StyleBytes turns text and a starting state into one style for each byte, and styleText
 * feeds it from the editor and sends the styles back. Keywords must be loaded before styling, as
 * words keep the default style without them.
 */
#include "illexer.h"

#include <Qsci/qsciscintilla.h>
#include <fstream>

const std::array<const char*, 3> TILKeywords::FileNames = {"IL_KW/IL_KW01.txt", "IL_KW/IL_KW02.txt",
                                                           "IL_KW/IL_KW03.txt"};

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Ends a word: blanks, line ends, the statement end and operand commas.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ','; }

}  // namespace

bool ReadKeywordFile(const std::string& path, std::unordered_set<std::string>& words) {
  // Binary mode can leave the CR of a CR LF line end in the line, so the trimming below removes it
  // too.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    size_t a = 0, b = line.size();
    while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
    while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t' || line[b - 1] == '\r')) --b;
    if (a == b) continue;
    std::string word = line.substr(a, b - a);
    for (char& c : word) c = Upper(c);
    words.insert(std::move(word));
  }
  return true;
}

void TILKeywords::Load(const std::string& sysDir, std::vector<std::string>& missing) {
  for (size_t g = 0; g < groups.size(); ++g) {
    // Cleared first, so loading again keeps no words of an earlier file, even when the new one
    // cannot be read.
    groups[g].clear();
    const std::string path = sysDir + "/" + FileNames[g];
    if (!ReadKeywordFile(path, groups[g])) missing.push_back(path);
  }
}

// A word listed in two files belongs to the lower group, as the groups are searched in order.
int TILKeywords::GroupOf(std::string_view word) const {
  std::string upper(word);
  for (char& c : upper) c = Upper(c);
  for (size_t g = 0; g < groups.size(); ++g)
    if (groups[g].count(upper)) return int(g);
  return -1;
}

TILLexer::TILLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString TILLexer::description(int style) const {
  switch (style) {
    case DefaultStyle:
      return "Default";
    case Group1Style:
      return "kwGroup1";
    case Group2Style:
      return "kwGroup2";
    case Group3Style:
      return "kwGroup3";
    case CommentStyle:
      return "Comment";
    default:
      // QScintilla takes an empty description as a style number that is not in use.
      return {};
  }
}

QColor TILLexer::defaultColor(int style) const {
  switch (style) {
    case Group1Style:
      return QColor(0, 128, 0);
    case Group2Style:
      return QColor(0, 0, 255);
    case Group3Style:
      return QColor(128, 0, 128);
    case CommentStyle:
      return QColor(0, 0, 128);
    default:
      return QColor(0, 0, 0);
  }
}

QFont TILLexer::EditorFont() {
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(12);
  return font;
}

QFont TILLexer::defaultFont(int style) const {
  QFont font = EditorFont();
  if (style >= Group1Style && style <= Group3Style) font.setBold(true);
  if (style == CommentStyle) font.setItalic(true);
  return font;
}

QColor TILLexer::defaultPaper(int) const { return QColor(255, 255, 255); }

std::vector<uint8_t> TILLexer::StyleBytes(std::string_view s, bool inComment) const {
  std::vector<uint8_t> styles(s.size(), DefaultStyle);
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    if (inComment) {
      const size_t close = s.find("*/", i);
      const size_t end = close == std::string_view::npos ? n : close + 2;
      std::fill(styles.begin() + long(i), styles.begin() + long(end), uint8_t(CommentStyle));
      inComment = close == std::string_view::npos;
      i = end;
    } else if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
      styles[i] = styles[i + 1] = CommentStyle;
      inComment = true;
      i += 2;
    } else if (IsSeparator(s[i])) {
      ++i;
    } else {
      size_t j = i;
      while (j < n && !IsSeparator(s[j]) && !(s[j] == '/' && j + 1 < n && s[j + 1] == '*')) ++j;
      const int group = Keywords.GroupOf(s.substr(i, j - i));
      if (group >= 0) std::fill(styles.begin() + long(i), styles.begin() + long(j), uint8_t(Group1Style + group));
      i = j;
    }
  }
  return styles;
}

void TILLexer::styleText(int start, int end) {
  QsciScintilla* sci = editor();
  if (!sci || end <= start) return;
  // From the start of the line, in the state the line before left.
  const long line = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  start = int(sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
  // A comment left open also colours its line end, so the style of the byte before this line tells
  // whether the comment goes on.
  const bool inComment = start > 0 && sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                         static_cast<unsigned long>(start - 1)) == CommentStyle;
  // SCI_GETTEXTRANGE writes a closing NUL, so the buffer needs one byte more than the text.
  std::string text(size_t(end - start) + 1, '\0');
  sci->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(size_t(end - start));
  const std::vector<uint8_t> styles = StyleBytes(text, inComment);
  startStyling(start);
  size_t i = 0;
  while (i < styles.size()) {
    // Equal neighbours go to the editor as one run: styles 1 1 0 0 become two calls of length 2.
    size_t j = i;
    while (j < styles.size() && styles[j] == styles[i]) ++j;
    setStyling(int(j - i), styles[i]);
    i = j;
  }
}
