/*
 * Lists the languages found in a folder, picks the current one from the settings file or the
 * system language id, and loads two kinds of text for it: data texts grouped by section, and
 * message texts behind Translate. Construction caches the files it reads, and loads draw on that
 * cache until LoadCurrentLanguageFiles applies the data texts and ends start-up, so that call has
 * to follow construction. The host is told after each change. messageMutex_ guards the message
 * texts, not the data texts. The free Translate works through the object given to
 * SetCurrentLanguage and returns texts unchanged while there is none.
 */
#include "language.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>

#include "atomicfile.h"
#include "inifile.h"
#include "legacycodepage.h"
#include "qzconst.h"

namespace fs = std::filesystem;

namespace {

// Not owned: the object must outlive any call that is using it, since the atomic covers only the
// pointer.
std::atomic<TLanguage*> g_current{nullptr};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Loads look up startupFiles_ by this path, while ListLanguages stores the path from the directory
// iterator. Both are folder / name, and must stay spelled alike for the cache to be hit.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return (fs::path(dir) / name).string();
}

}  // namespace

TLanguage::TLanguage(const TLanguageSetup& setup)
    : host_(setup.host), languageDir_(setup.languageDir), settingsFile_(setup.settingsFile) {
  // Has to come first, because the choices below look names up in the list it fills.
  ListLanguages();
  if (IsFirstRun()) {
    std::string suffix;
    // These are the ids LanguageIdFromLocaleName gives: 1028 for "zh_TW", 2052 for "zh_CN".
    if (setup.systemLanguageId == 1028) {
      currentLanguage = "Traditional Chinese";
      suffix = "Cht";
    } else if (setup.systemLanguageId == 2052) {
      currentLanguage = "Simplified Chinese";
      suffix = "Chs";
    } else {
      currentLanguage = "English";
      suffix = "Eng";
    }
    // A system language that is not installed starts in English.
    if (IndexOfLanguage(currentLanguage) < 0 && IndexOfLanguage("English") >= 0) {
      currentLanguage = "English";
      suffix = "Eng";
    }
    // Loads the data texts without applying them; LoadLanguageFiles does that later.
    // LoadMessageFile, however, already calls the host, before the caller holds the new object.
    LoadDataFile(JoinPath(languageDir_, "Data_" + suffix + ".txt"));
    LoadMessageFile("Message_" + suffix + ".txt");
    return;
  }
  // A stored language that is not installed (or none at all) starts in
  // English, as a first run does: otherwise no text would ever load, and
  // the same name would be stored again at close.
  if (currentLanguage != "English" && IndexOfLanguage(currentLanguage) < 0) {
    // No message file is loaded yet, so Translate returns these English texts as they are.
    if (!currentLanguage.empty())
      Message(Translate("Language") + " " + currentLanguage + " " +
              Translate("is not installed: the program starts in English."));
    currentLanguage = "English";
  }
  if (currentLanguage == "English") {
    LoadDataFile(JoinPath(languageDir_, "Data_Eng.txt"));
    LoadMessageFile("Message_Eng.txt");
  }
}

TLanguage::~TLanguage() {
  TLanguage* self = this;
  // Clears the pointer only if it still names this object, so a language set since then stays
  // current. A failed exchange overwrites its first argument, hence the local copy.
  g_current.compare_exchange_strong(self, nullptr);
}

// Fills three lists that share one index, so a language must be added to all of them together.
void TLanguage::ListLanguages() {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(languageDir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden and temporary files
    // The instruction help files are plain lines and name no language.
    if (name.rfind("DataBase_", 0) == 0) continue;
    std::error_code fec;
    if (it->is_regular_file(fec)) files.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes the list, and which file names a language first,
  // the same on every run.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    // Each file is read once at start-up: the loads that follow take the
    // bytes read here.
    std::string bytes;
    const TLanguageFileRead read = ReadLanguageFile(file, bytes);
    if (read == TLanguageFileRead::TooLarge) {
      RefuseFile(file, read);
      continue;
    }
    if (read != TLanguageFileRead::Ok) continue;  // reported when it is loaded
    // With no file name and auto-save off, the ini object serves purely as a parser.
    TIniFile ini(std::string(), false);
    ini.SetText(bytes);
    // The move must follow SetText, which still needs the bytes. Files skipped below for lack of a
    // usable name are cached too.
    startupFiles_[file] = std::move(bytes);
    const std::string name = ini.ReadString("Native", "Language", "Default");
    const std::string shortName = ini.ReadString("Native", "ShortName", "Default");
    if (name == "Default" || name.empty()) continue;
    // The short name becomes part of file names: letters only.
    if (FileSuffix(shortName).empty()) continue;
    const std::string nativeName = ini.ReadString("Native", "NativeName", "");
    // The Data and Message files of one language both name it: list it once.
    const int listed = IndexOfLanguage(name);
    if (listed >= 0) {
      // A later file may fill in a native name that was missing, recognised by its being equal to
      // the plain name, but does not replace one already given.
      if (nativeNames_[size_t(listed)] == name && !nativeName.empty()) nativeNames_[size_t(listed)] = nativeName;
      continue;
    }
    languageNames_.push_back(name);
    shortNames_.push_back(shortName);
    nativeNames_.push_back(nativeName.empty() ? name : nativeName);
  }
}

// Besides answering, this stores the saved language in currentLanguage, which the constructor
// relies on. Any FirstRun value but "0" counts as a first run.
bool TLanguage::IsFirstRun() {
  std::error_code ec;
  if (settingsFile_.empty() || !fs::exists(settingsFile_, ec)) return true;
  TIniFile ini(settingsFile_, false);
  if (ini.ReadString("MainForm", "FirstRun", "1") != "0") return true;
  const std::string language = ini.ReadString("MainForm", "Language", "Default Str");
  if (language != "Default Str") currentLanguage = language;
  return false;
}

// Gives the first three letters in file name case: "english" becomes "Eng", "CHT" becomes "Cht".
// One character that is not an ASCII letter rejects the whole name, which keeps path separators
// out of file names.
std::string TLanguage::FileSuffix(const std::string& shortName) {
  if (shortName.empty()) return std::string();
  for (char c : shortName)
    if (!IsAsciiLetter(c)) return std::string();
  std::string s = shortName.substr(0, 3);
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  for (size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

int TLanguage::IndexOfLanguage(const std::string& name) const {
  auto it = std::find(languageNames_.begin(), languageNames_.end(), name);
  return it == languageNames_.end() ? -1 : static_cast<int>(it - languageNames_.begin());
}

bool TLanguage::LoadLanguageFiles(const std::string& suffix) {
  // Files loaded already (by the constructor at start-up) are applied, not
  // read again.
  const std::string dataFile = "Data_" + suffix + ".txt";
  const std::string messageFile = "Message_" + suffix + ".txt";
  bool data = true;
  // The constructor loaded this file without applying it, so the texts still have to be applied
  // here.
  if (JoinPath(languageDir_, dataFile) == loadedDataFile_)
    ApplyDataTexts();
  else
    data = ChangeLanguage(dataFile);
  // Tried even when the data file failed, so each unusable file gets its own message.
  const bool messages = JoinPath(languageDir_, messageFile) == loadedMessageFile_ || LoadMessageFile(messageFile);
  return data && messages;
}

// The result speaks of the language asked for: it is false even when English was loaded in its
// place.
bool TLanguage::LoadCurrentLanguageFiles() {
  const int i = IndexOfLanguage(currentLanguage);
  bool ok = i >= 0 && LoadLanguageFiles(FileSuffix(shortNames_[i]));
  const int english = IndexOfLanguage("English");
  if (!ok && i >= 0 && currentLanguage != "English" && english >= 0) {
    // A language whose files cannot be used (each named in a message
    // already) gives way to English rather than to raw text keys.
    currentLanguage = "English";
    LoadLanguageFiles(FileSuffix(shortNames_[english]));
  }
  // Start-up is over: later loads read their files again.
  startingUp_ = false;
  startupFiles_.clear();
  refusedFiles_.clear();
  return ok;
}

// An unknown name changes nothing. After a false result for a listed name, currentLanguage may
// have become English.
bool TLanguage::SelectLanguage(const std::string& name) {
  if (IndexOfLanguage(name) < 0) return false;
  currentLanguage = name;
  return LoadCurrentLanguageFiles();
}

std::string TLanguage::CommandDataBaseFile() const {
  const int i = IndexOfLanguage(currentLanguage);
  if (i < 0) return std::string();
  // A file name without its folder. The suffix is not empty, since ListLanguages takes no language
  // whose short name gives none.
  return "DataBase_" + FileSuffix(shortNames_[i]) + ".txt";
}

std::string TLanguage::LostFileMessage(const std::string& path) const {
  return Translate("File") + " " + path + " " + Translate("was lost!!");
}

void TLanguage::Message(const std::string& text) {
  // Kept in the list as well, so a message is not lost when there is no host.
  messages_.push_back(text);
  if (host_) host_->ShowLanguageMessage(text);
}

void TLanguage::RefuseFile(const std::string& path, TLanguageFileRead why) {
  // While starting up, one message per file.
  if (startingUp_ && !refusedFiles_.insert(path).second) return;
  if (why == TLanguageFileRead::TooLarge)
    Message(Translate("File") + " " + path + " " + Translate(LanguageFileTooLargeText));
  else
    Message(LostFileMessage(path));
}

// Looks in the start-up cache, then among the refused files, and only then on disk.
bool TLanguage::TakeFile(const std::string& path, std::string& bytes) {
  auto cached = startupFiles_.find(path);
  if (cached != startupFiles_.end()) {
    // Copied rather than moved, so a second load during start-up still finds the bytes.
    bytes = cached->second;
    return true;
  }
  if (startingUp_ && refusedFiles_.count(path)) return false;  // said so already
  const TLanguageFileRead read = ReadLanguageFile(path, bytes);
  if (read == TLanguageFileRead::Ok) return true;
  RefuseFile(path, read);
  return false;
}

bool TLanguage::LoadDataFile(const std::string& path) {
  std::string bytes;
  if (!TakeFile(path, bytes)) return false;
  TIniFile ini(std::string(), false);
  ini.SetText(bytes);
  // Cleared only once the new bytes are in hand; a failed load leaves the earlier texts in use.
  dataTexts_.clear();
  for (const std::string& section : ini.ReadSections()) {
    dataTexts_[section];  // a section without keys still counts as present
    // Sections whose names differ only in letter case are merged by the ini reader and stored
    // under the first spelling.
    for (const auto& [key, value] : ini.ReadSectionEntries(section)) AddDataText(section, key, value);
  }
  loadedDataFile_ = path;
  return true;
}

bool TLanguage::LoadMessageFile(const std::string& fileName) {
  const std::string path = JoinPath(languageDir_, fileName);
  std::string bytes;
  if (!TakeFile(path, bytes)) return false;
  TIniFile ini(std::string(), false);
  ini.SetText(bytes);
  // Built outside the lock and swapped in whole, so another thread in Translate sees either the
  // old texts or the new ones, never a mix.
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : ini.ReadSectionEntries("Message")) texts.emplace(key, value);
  {
    std::lock_guard lock(messageMutex_);
    messageTexts_.swap(texts);
  }
  loadedMessageFile_ = path;
  // Called with the lock released, so the host can call Translate, which takes the same lock.
  if (host_) host_->LanguageMessagesChanged(*this);
  return true;
}

bool TLanguage::ChangeLanguage(const std::string& fileName) {
  if (!LoadDataFile(JoinPath(languageDir_, fileName))) return false;
  ApplyDataTexts();
  return true;
}

void TLanguage::ApplyDataTexts() {
  // LookupText leaves its output alone when nothing is found, so a language without a font name
  // keeps the previous one.
  LookupText("Native", "FontName", fontName_);
  // Stays empty when there is no size; from_chars then fails and the size becomes 10, as it does
  // for "12pt", "0" or "201".
  std::string sizeText;
  LookupText("Native", "FontSize", sizeText);
  int size = 0;
  auto [ptr, err] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  // A missing or unreadable size must not leave the language half applied.
  fontSize_ = (err == std::errc() && ptr == sizeText.data() + sizeText.size() && size > 0 && size <= 200) ? size : 10;
  if (host_) host_->LanguageDataChanged(*this);
}

bool TLanguage::LookupText(const std::string& section, const std::string& key, std::string& out) const {
  auto s = dataTexts_.find(section);
  if (s == dataTexts_.end()) return false;
  auto k = s->second.find(key);
  if (k == s->second.end()) return false;
  out = k->second;
  return true;
}

// Tries the exact text first, then the text without outer blanks. For "Code : " b is 0 and e is 5,
// so "Code :" is looked up and the final blank is put back after the translation. Text without any
// translation comes back unchanged.
std::string TLanguage::Translate(const std::string& text) const {
  std::lock_guard lock(messageMutex_);
  auto it = messageTexts_.find(text);
  if (it != messageTexts_.end()) return it->second;
  // Ini keys and values lose their outer blanks: "Code : " is stored as
  // "Code :"; look that up and give the translation the same outer blanks.
  const size_t b = text.find_first_not_of(" \t");
  const size_t e = text.find_last_not_of(" \t");
  // Empty or blank text, and text without outer blanks, leave nothing more to look up.
  if (b == std::string::npos || (b == 0 && e == text.size() - 1)) return text;
  it = messageTexts_.find(text.substr(b, e - b + 1));
  if (it == messageTexts_.end()) return text;
  return text.substr(0, b) + it->second + text.substr(e + 1);
}

void TLanguage::AddDataText(const std::string& section, const std::string& key, const std::string& text) {
  dataTexts_[section].emplace(key, text);
}

void TLanguage::AddMessageText(const std::string& key, const std::string& text) {
  std::lock_guard lock(messageMutex_);
  // An existing key is kept, matching the ini rule that the first occurrence counts.
  messageTexts_.emplace(key, text);
}

// The size is checked before reading, so a file over the limit is not brought into memory; one of
// exactly the limit is accepted. A folder or a failed read counts as Missing.
TLanguageFileRead ReadLanguageFile(const std::string& path, std::string& content) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return TLanguageFileRead::Missing;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return TLanguageFileRead::Missing;
  if (size > MaxLanguageFileSize) return TLanguageFileRead::TooLarge;
  return ReadWholeFile(path, content) ? TLanguageFileRead::Ok : TLanguageFileRead::Missing;
}

TLanguage* CurrentLanguage() { return g_current.load(); }

void SetCurrentLanguage(TLanguage* language) { g_current.store(language); }

std::string Translate(const std::string& text) {
  // Loaded once, so the test and the call use the same pointer even if another thread changes the
  // current language.
  TLanguage* language = g_current.load();
  return language ? language->Translate(text) : text;
}

// The pattern is translated before the arguments go in, so the key does not depend on them and a
// translation may put "%2" ahead of "%1".
std::string TranslateArgs(const std::string& text, const std::vector<std::string>& args) {
  const std::string pattern = Translate(text);
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // For characters below '1' this wraps to a huge number, so the checks on next must stay. A
    // "%3" with only two arguments, or a '%' at the end, is copied as written.
    const size_t n = static_cast<size_t>(next - '1');
    if (pattern[i] == '%' && next >= '1' && next <= '9' && n < args.size()) {
      out += args[n];  // inserted whole: a "%2" inside an argument stays as it is
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string RefusedFileText(const std::string& failure, const std::string& path, int line, const std::string& lineText,
                            const std::string& why) {
  constexpr size_t Shown = 80;  // bytes of the line shown; a UTF-8 character is not cut
  std::string shown = lineText;
  if (shown.size() > Shown) {
    // UTF-8 continuation bytes have the bits 10xxxxxx. With a three-byte character at bytes 79 to
    // 81, byte 80 is a continuation, so the cut moves back to 79 and drops that character whole.
    size_t cut = Shown;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "...";
  }
  std::string text = failure + " " + path + "\n";
  // A line number of 0 or less leaves this row out.
  if (line > 0) text += TranslateArgs("Line %1: \"%2\"", {std::to_string(line), shown}) + "\n";
  return text + why + "\n" + Translate("Nothing was changed.");
}

// Always four upper-case digits, as 001F for 0x1F. ErrorLookfor uses the result as a message key,
// so the form must match the keys in the message files.
std::string ErrorCodeText(uint16_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(code));
  return buf;
}

std::string ErrorLookfor(uint16_t code, int line) {
  const std::string digits = ErrorCodeText(code);
  // A key the language has no text for comes back as itself; an entry
  // holding the ini reader's "Default Str" counts as none.
  auto lookup = [](const std::string& key, std::string& out) {
    out = Translate(key);
    return out != key && out != "Default Str";
  };
  std::string text;
  if (!lookup(digits, text)) return Translate("Unknow Error Code");
  // The line is shown as the unsigned 16-bit number it is stored as (-1 is 65535).
  std::string result = Translate("Error at line (") + std::to_string(static_cast<uint16_t>(line)) + "), " +
                       Translate("Code : ") + digits + " " + text;
  // Code 0x1F looks up "001F" for the text and "001FAction" for the advice, which is left out when
  // there is none.
  const std::string actionKey = digits + "Action";
  std::string action;
  if (lookup(actionKey, action)) result += Translate(", Action : ") + action;
  return result;
}

// Splits the name into parts: "zh-Hant_TW.UTF-8" gives zh, Hant and TW, ending at the '.'. Any
// language but Chinese gives 1033, and so does an empty name, which yields one empty part.
int LanguageIdFromLocaleName(const std::string& localeName) {
  std::string n = localeName;
  std::replace(n.begin(), n.end(), '-', '_');
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= n.size()) {
    size_t end = n.find_first_of("_.@", start);
    parts.push_back(n.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos || n[end] != '_') break;
    start = end + 1;
  }
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (parts.empty() || lower(parts[0]) != "zh") return 1033;
  std::string script, region;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string p = lower(parts[i]);
    // Length tells the parts apart: four characters are a script, two a region, and other lengths
    // are ignored.
    if (p.size() == 4)
      script = p;
    else if (p.size() == 2)
      region = p;
  }
  // The region decides before the script, so "zh_Hant_HK" gives 3076 and not 1028.
  if (region == "tw") return 1028;
  if (region == "cn" || region == "sg") return 2052;
  if (region == "hk") return 3076;
  if (region == "mo") return 5124;
  if (script == "hant") return 1028;
  if (script == "hans") return 2052;
  return 2052;  // Chinese without region or script: simplified
}

std::string LegacyCodePage(const std::string& languageName) {
  // Chosen by position in StandardLanguageNames, so reordering that array would change the code
  // pages.
  if (languageName == StandardLanguageNames[1]) return "Big5";
  if (languageName == StandardLanguageNames[2]) return "GBK";
  return "windows-1252";
}
