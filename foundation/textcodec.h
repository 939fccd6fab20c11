#pragma once
// Project texts (bytes as the project file holds them) shown in windows.
//
// A project names its code page (TProjectInfo::CodePage: "UTF-8", or the
// legacy page of the user-interface language such as "windows-1252", "Big5",
// "GBK"). A text is shown decoded by that page when the bytes come back
// unchanged from encoding the decoded text; otherwise it is shown as
// ISO-8859-1, which keeps every byte, so that saving a text nobody edited
// writes the same bytes again.
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

inline constexpr const char* Latin1CodePage = "ISO-8859-1";

// The text of project bytes; `usedCodePage` (when given) receives the page
// the text was decoded with: `codePage`, or ISO-8859-1 when the bytes do not
// survive the round trip or the page is unknown.
QString ProjectTextToQString(const std::string& bytes, const std::string& codePage,
                             std::string* usedCodePage = nullptr);
// The bytes of a text in a code page. False, with the bytes of the
// characters the page has (the others as '?'), when the page cannot carry
// every character or is unknown.
bool QStringToProjectText(const QString& text, const std::string& codePage, std::string& bytes);

// Why a text file's bytes were not read as text: the first line (from 1)
// that does not decode, its text up to the first byte that does not, and
// the reason, translated.
struct TTextFileFault {
  int Line = 0;
  std::string LineText;
  std::string Why;
};

// A text a text file's bytes may be, where they do not settle its code
// page: the page (the first of those that read the bytes as this text),
// the text as UTF-8, and the first line (from 1) where the texts the bytes
// may be differ, as this page reads it (without its line end).
struct TCodePageReading {
  std::string Page;
  std::string Text;
  int Line = 0;
  std::string LineText;
};

// The person, asked which page a text is in where its bytes do not settle
// it: the index of the reading chosen, or none (nothing is read).
class TCodePageChooser {
public:
  virtual ~TCodePageChooser() = default;
  virtual std::optional<size_t> Choose(const std::vector<TCodePageReading>& readings) = 0;
};

// The chooser the reading of text files asks (the program's window sets
// its own); none: a text whose bytes do not settle its page is refused,
// naming the pages it may be.
void SetCodePageChooser(TCodePageChooser* chooser);
TCodePageChooser* CodePageChooser();

// The bytes of a text file a user gives NewArvane to read (an import, a
// clipboard file), as UTF-8, in the code page they were written in,
// never in a page guessed:
// - a byte-order mark names it (UTF-8, UTF-16 LE or BE; the mark is no
//   character of the text), and bytes that are no text of it (UTF-16 cut
//   short, a lone surrogate) are refused;
// - else UTF-8 (ASCII among it) is UTF-8, whatever characters it holds;
// - else ICU's charset detector and the characters themselves rank the
//   texts the bytes read as whole in the other pages: those of NewArvane's
//   languages (windows-1252, GBK, Big5), of Central and Eastern Europe
//   (ISO-8859-2, windows-1250, windows-1251, KOI8-R), UTF-16 without a
//   mark, and other pages the detector is sure of; each reading's rank is
//   the detector's confidence and how much its characters look like text
//   of its language (common characters of the Chinese pages, letters of
//   one script in words, signs alone). The bytes settle the page when one
//   reading ranks clearly above every other; when they do not, the chooser
//   is asked, the reading of the legacy page of the language in use
//   (LegacyCodePage) first.
// False, with the first line that is text in none of the pages (or, in a
// file of a byte-order mark or damaged UTF-8, the first line that is not
// text of it; or, with none chosen, the first line where the readings
// differ and the pages they are in): the file is then not read at all,
// never shown as characters it does not hold.
bool TextFileToUtf8(const std::string& bytes, std::string& utf8, TTextFileFault* fault = nullptr);
// The same with the legacy page of a language as the one put first
// ("windows-1252", "GBK", "Big5").
bool TextFileToUtf8(const std::string& bytes, const std::string& hintCodePage, std::string& utf8,
                    TTextFileFault* fault = nullptr);

// The text another program put on the clipboard, as UTF-8: the bytes of
// its plain text read as a text file's are (a program may put UTF-16 or a
// legacy page there), else its text. False, with the fault, when the bytes
// are no text.
bool ClipboardTextToUtf8(const QMimeData& data, std::string& utf8, TTextFileFault* fault = nullptr);
