/*
 * Lists the languages found in a folder of ini files and holds one data file's texts as a map from
 * section to key to text. The constructor lists the languages, reads the setting and then loads
 * the file that setting leads to. A file that cannot be loaded raises no exception but queues a
 * message, which TakeMessages hands over once. The font is separate: it keeps its initial values
 * until LoadLanguageFile or TakeDataFont runs.
 */
#include "simlanguage.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "inifile.h"
#include "simmessages.h"

namespace sim {

namespace {

constexpr const char* NativeSection = "Native";

// A whole number above 0 (blanks around it allowed), else `fallback`.
int WholeFontSize(const std::string& text, int fallback) {
  // from_chars skips no blanks, so they are cut off here first.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return fallback;
  const size_t last = text.find_last_not_of(" \t");
  int value = 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // The number must fill the whole trimmed text: " 12 " gives 12, while "12pt", "0", "-3" and a
  // value too large for int give the fallback.
  if (ec != std::errc() || ptr != end || value <= 0) return fallback;
  return value;
}

}  // namespace

std::string LanguageFileTag(const std::string& languageName) {
  if (languageName == "Traditional Chinese") return "Cht";
  if (languageName == "Simplified Chinese") return "Chs";
  if (languageName == "English") return "Eng";
  return {};
}

std::string SystemLanguage(int languageId) {
  if (languageId == LanguageIdTraditionalChinese) return "Traditional Chinese";
  if (languageId == LanguageIdSimplifiedChinese) return "Simplified Chinese";
  return "English";
}

TLanguage::TLanguage(LanguageSetup setup)
    : dir_(std::move(setup.languageDir)),
      settingsFile_(std::move(setup.settingsFile)),
      systemLanguageId_(setup.systemLanguageId) {
  ListLanguages();
  // Must come before the load, as DataFileName() is built from current_.
  ReadLanguageSetting();
  LoadDataFile((std::filesystem::path(dir_) / DataFileName()).string());
}

// Appends to the three parallel lists without clearing them, so it is meant to run once, from the
// constructor.
void TLanguage::ListLanguages() {
  // Every ordinary file of the folder, by name; a file that is no ini file
  // reads as one without sections and names no language.
  std::vector<std::string> files;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty loop instead of an exception, and
  // DefaultLanguageName is then the sole entry.
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path().filename().string());
  // The directory iterator promises no order; sorting keeps the list the same from run to run.
  std::sort(files.begin(), files.end());
  for (const std::string& name : files) {
    const TIniFile ini((std::filesystem::path(dir_) / name).string(), false);
    const std::string language = ini.ReadString(NativeSection, "Language", "Default");
    // "Default" stands for a missing entry, so a file that calls its language "Default" is skipped
    // as well.
    if (language == "Default") continue;
    names_.push_back(language);
    shortNames_.push_back(ini.ReadString(NativeSection, "ShortName", "Default"));
    const std::string native = ini.ReadString(NativeSection, "NativeName", "");
    nativeNames_.push_back(native.empty() ? language : native);
  }
  names_.push_back(DefaultLanguageName);
  shortNames_.push_back(DefaultLanguageName);
  nativeNames_.emplace_back();
}

// Also true for DefaultLanguageName, which ListLanguages puts in the list.
bool TLanguage::CurrentLanguageListed() const {
  return std::find(names_.begin(), names_.end(), current_) != names_.end();
}

bool TLanguage::ReadLanguageSetting() {
  std::error_code ec;
  if (!std::filesystem::exists(settingsFile_, ec)) {
    current_ = DefaultLanguageName;
    return false;
  }
  const TIniFile ini(settingsFile_, false);
  current_ = ini.ReadString("MainForm", "Language", DefaultLanguageName);
  return true;
}

// With DefaultLanguageName and system language 1028 this gives "Cht", so the file is
// "Data_Cht.txt". A name LanguageFileTag does not know gives "" and "Data_.txt".
std::string TLanguage::CurrentLanguageName() const {
  if (current_ == DefaultLanguageName) return LanguageFileTag(SystemLanguage(systemLanguageId_));
  return LanguageFileTag(current_);
}

bool TLanguage::LoadDataFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    messages_.push_back(LostFileMessage(path));
    return false;
  }
  const TIniFile ini(path, false);
  if (!ini.FileLoaded()) {
    messages_.push_back(LostFileMessage(path));
    return false;
  }
  // Cleared only once the new file has been read, so the old texts survive a failed load.
  data_.clear();
  for (const std::string& section : ini.ReadSections()) {
    SectionTexts& texts = data_[section];
    // Keys exactly as written; the first of a key written twice counts.
    for (auto& [key, value] : ini.ReadSectionEntries(section)) texts.emplace(key, value);
  }
  return true;
}

bool TLanguage::LoadLanguageFile(const std::string& fileName) {
  const bool loaded = LoadDataFile((std::filesystem::path(dir_) / fileName).string());
  // Runs after a failed load too, and then takes the font from the texts still held.
  TakeDataFont();
  return loaded;
}

void TLanguage::TakeDataFont() {
  std::string name, size;
  // Without a FontName the previous name stays, whereas a missing FontSize leaves `size` empty and
  // sets the size back to InitialFontSize.
  if (LookupText(NativeSection, "FontName", name)) fontName_ = name;
  LookupText(NativeSection, "FontSize", size);
  fontSize_ = WholeFontSize(size, InitialFontSize);
}

bool TLanguage::LookupText(const std::string& section, const std::string& key, std::string& out) const {
  const auto s = data_.find(section);
  if (s == data_.end()) return false;
  const auto k = s->second.find(key);
  if (k == s->second.end()) return false;
  out = k->second;
  return true;
}

std::string TLanguage::LostFileMessage(const std::string& path) const {
  return SimArgs(SimMsg("File %1 was lost!!"), {path});
}

std::vector<std::string> TLanguage::TakeMessages() {
  std::vector<std::string> taken;
  taken.swap(messages_);
  return taken;
}

}  // namespace sim
