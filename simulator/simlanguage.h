#pragma once
// The simulator's language unit: the languages of its Language folder, the
// language chosen in its settings file, the window texts of the chosen
// language's data file and the font they are shown in. Plain C++; the
// windows apply the texts with ApplyFormTexts (simformtexts.h).
//
// A data file is an ini file: section "Native" names the language
// ("Language", "ShortName") and its font ("FontName", "FontSize"); every
// other section is a window, named after it, whose keys are the window's
// name with ".Caption", or the window's name, ".", a control's name and a
// suffix (".Caption", ".Items[2]", ...). Keys are matched exactly.
#include <map>
#include <string>
#include <vector>

#include "simulatorsettings.h"

namespace sim {

// Windows language identifiers of the system languages that have files.
inline constexpr int LanguageIdTraditionalChinese = 1028;
inline constexpr int LanguageIdSimplifiedChinese = 2052;
inline constexpr int LanguageIdEnglish = 1033;

// The data file tag of a language name: "Cht" for "Traditional Chinese",
// "Chs" for "Simplified Chinese", "Eng" for "English" (exact names), ""
// for any other name.
std::string LanguageFileTag(const std::string& languageName);
// The language a system language identifier selects: 1028 Traditional
// Chinese, 2052 Simplified Chinese, any other English.
std::string SystemLanguage(int languageId);

struct LanguageSetup {
  std::string languageDir;   // the Language folder (every file in it is examined)
  std::string settingsFile;  // QZ.ini: [MainForm] Language
  int systemLanguageId = LanguageIdEnglish;
};

class TLanguage {
public:
  using SectionTexts = std::map<std::string, std::string>;
  static constexpr const char* InitialFontName = "Time New Roman";
  static constexpr int InitialFontSize = 10;

  // Lists the languages, reads the setting and loads the data file of the
  // current language (a lost file leaves a message in Messages()). The
  // caller then applies the texts, with the file's font when
  // CurrentLanguageListed().
  explicit TLanguage(LanguageSetup setup);

  // The chosen language's name, or DefaultLanguageName.
  const std::string& CurrentLanguage() const { return current_; }
  void SetCurrentLanguage(const std::string& name) { current_ = name; }
  bool CurrentLanguageListed() const;
  // The "Language" of every language file, in file-name order, then
  // DefaultLanguageName; ShortNames() parallel to it.
  const std::vector<std::string>& LanguageNames() const { return names_; }
  const std::vector<std::string>& ShortNames() const { return shortNames_; }
  // Each language's name in the language itself ([Native] "NativeName",
  // "繁體中文"; the "Language" where a file gives none), parallel to
  // LanguageNames(); empty for DefaultLanguageName, which is no language.
  const std::vector<std::string>& NativeNames() const { return nativeNames_; }
  const std::string& FontName() const { return fontName_; }
  int FontSize() const { return fontSize_; }
  const std::string& LanguageDir() const { return dir_; }
  // The system language that DefaultLanguageName resolves to.
  void SetSystemLanguageId(int id) { systemLanguageId_ = id; }

  // [MainForm] Language of the settings file (DefaultLanguageName when the key
  // is missing); false, with DefaultLanguageName, when the file is missing.
  bool ReadLanguageSetting();
  // The data file tag of the current language, DefaultLanguageName resolved by
  // the system language (the current language stays DefaultLanguageName).
  std::string CurrentLanguageName() const;
  // "Data_" + CurrentLanguageName() + ".txt".
  std::string DataFileName() const { return "Data_" + CurrentLanguageName() + ".txt"; }

  // Replaces the texts with a data file's; a missing file leaves the texts
  // as they were, adds the lost-file message and gives false.
  bool LoadDataFile(const std::string& path);
  // A file of the language folder with its font: FontName when the file
  // names one, FontSize when it is a whole number above 0, else 10.
  bool LoadLanguageFile(const std::string& fileName);
  // The font of the loaded texts, as LoadLanguageFile takes it.
  void TakeDataFont();

  bool HasTexts() const { return !data_.empty(); }
  const std::map<std::string, SectionTexts>& Texts() const { return data_; }
  // The text of a key in a section (both exact); false, out unchanged,
  // when there is none.
  bool LookupText(const std::string& section, const std::string& key, std::string& out) const;
  // "File <path> was lost!!" (in English: the box that shows it translates
  // it, simmessages.h).
  std::string LostFileMessage(const std::string& path) const;

  // The messages for the user since the last call.
  std::vector<std::string> TakeMessages();

private:
  void ListLanguages();

  std::string dir_;
  std::string settingsFile_;
  int systemLanguageId_;
  std::string current_;
  std::vector<std::string> names_;
  std::vector<std::string> shortNames_;
  std::vector<std::string> nativeNames_;
  std::string fontName_ = InitialFontName;
  int fontSize_ = InitialFontSize;
  std::map<std::string, SectionTexts> data_;
  std::vector<std::string> messages_;
};

}  // namespace sim
