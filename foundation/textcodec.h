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
// clipboard file), as UTF-8: UTF-8 bytes as they are; other bytes read in
// the code page of the language they were written in, as the language in
// use tells (LegacyCodePage: GBK under Simplified Chinese, Big5 under
// Traditional Chinese; under English the first of GB2312, Big5, GBK and
// windows-1252 they read in), when every line decodes in it and comes back
// as the same bytes. False otherwise, with the first line that does not:
// the file is then not read at all, never shown as characters it does not
// hold.
bool TextFileToUtf8(const std::string& bytes, std::string& utf8, TTextFileFault* fault = nullptr);
// The same in the code page given.
bool TextFileToUtf8(const std::string& bytes, const std::string& codePage, std::string& utf8,
                    TTextFileFault* fault = nullptr);
