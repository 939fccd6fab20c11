#pragma once
// Qt's own texts (the standard buttons of message boxes, the file, font and
// print dialogs, the paper names) in the current language: the Data file's
// "Native" key "Locale" names Qt's translation ("zh_TW" reads
// qtbase_zh_TW.qm from Qt's translations folder). A language without the
// key, or whose translation is not installed, shows them in English.
#include <string>

class TLanguage;

// Replaces the translation installed before; main thread only.
void ApplyQtTranslation(const TLanguage& language);
// The locale the Data file names, empty when none.
std::string QtTranslationLocale(const TLanguage& language);
