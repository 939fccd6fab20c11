#pragma once
// The code page of the files a user-interface language's users wrote.
#include <string>

// The legacy code page of a user-interface language, that of the systems
// its users wrote their files on: "windows-1252" for English (and any other
// language), "Big5" for Traditional Chinese, "GBK" for Simplified Chinese.
std::string LegacyCodePage(const std::string& languageName);
