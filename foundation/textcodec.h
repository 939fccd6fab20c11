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
#include <string>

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

// The bytes of a text file a user gives NewArvane to read (an import, a
// clipboard file), as UTF-8, in the code page they were written in:
// - a byte-order mark names it (UTF-8, UTF-16 LE or BE; the mark is no
//   character of the text);
// - else ASCII is ASCII;
// - else ICU's charset detector and the characters themselves rank the
//   pages the bytes read whole in: UTF-8 (without NUL), the pages of
//   NewArvane's languages (windows-1252, GBK, Big5), UTF-16 without a mark,
//   and other pages the detector is sure of; each page's rank is the
//   detector's confidence, how much its characters look like text of its
//   language (common characters of the Chinese pages, accented letters
//   among Latin ones, letters of one script in UTF-8), and, where pages
//   overlap, the legacy page of the language in use (LegacyCodePage) as
//   the hint.
// False, with the first line that is text in none of the pages (or, in a
// file of UTF-8 or of a byte-order mark, the first line that is not text of
// it): the file is then not read at all, never shown as characters it does
// not hold.
bool TextFileToUtf8(const std::string& bytes, std::string& utf8, TTextFileFault* fault = nullptr);
// The same with the legacy page of a language as the hint ("windows-1252",
// "GBK", "Big5").
bool TextFileToUtf8(const std::string& bytes, const std::string& hintCodePage, std::string& utf8,
                    TTextFileFault* fault = nullptr);

// The text another program put on the clipboard, as UTF-8: the bytes of
// its plain text read as a text file's are (a program may put UTF-16 or a
// legacy page there), else its text. False, with the fault, when the bytes
// are no text.
bool ClipboardTextToUtf8(const QMimeData& data, std::string& utf8, TTextFileFault* fault = nullptr);
