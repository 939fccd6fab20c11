#pragma once
// The highlighter of the IL editor: three keyword groups read from the
// keyword files below the Sys folder ("IL_KW/IL_KW01.txt" to
// "IL_KW/IL_KW03.txt": instructions, motion instructions and G codes,
// program labels and end words), matched in any letter case, and comments
// from "/*" to the next "*/", across lines.
//
// Scintilla asks for styling from the start of the first line it has not
// styled; whether that line starts inside a comment is read from the style
// of the character before it, so an edit restyles only from its own line.
#include <Qsci/qscilexercustom.h>
#include <QColor>
#include <QFont>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

// The keyword groups, upper case.
struct TILKeywords {
  std::array<std::unordered_set<std::string>, 3> groups;
  // The files of the groups, relative to the Sys folder.
  static const std::array<const char*, 3> FileNames;

  // Reads the three files below `sysDir`; the files that could not be read
  // are listed in `missing` (their group stays empty).
  void Load(const std::string& sysDir, std::vector<std::string>& missing);
  // The group (0 to 2) of a word, -1 when it is none's.
  int GroupOf(std::string_view word) const;
};

// Reads one keyword file: one keyword per line, blanks around it ignored,
// stored upper case. False when the file cannot be read.
bool ReadKeywordFile(const std::string& path, std::unordered_set<std::string>& words);

class TILLexer : public QsciLexerCustom {
  Q_OBJECT
public:
  enum Style { DefaultStyle = 0, Group1Style = 1, Group2Style = 2, Group3Style = 3, CommentStyle = 4 };

  explicit TILLexer(QObject* parent = nullptr);

  TILKeywords Keywords;

  const char* language() const override { return "IL"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  QColor defaultPaper(int style) const override;
  void styleText(int start, int end) override;

  // The styles of a byte range of text, the range starting inside a comment
  // or not (the styling itself, without an editor).
  std::vector<uint8_t> StyleBytes(std::string_view text, bool inComment) const;

  // The editor's font: Courier New, 16 pixels on a 96-dpi screen.
  static QFont EditorFont();
};
