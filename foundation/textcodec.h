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
