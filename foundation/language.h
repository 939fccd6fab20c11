#pragma once
// The language system: the languages of the Language folder, the first-run
// choice, the Data file (window texts, by section and key) and the Message
// file (message texts and error codes), and the translation of any text.
//
// Plain C++: windows reach it through TLanguageHost (messages, the language
// change) and apply the window texts with ApplyFormTexts (formtexts.h).
// Main thread only, except Translate, which may be called from any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TLanguage;

// Language files larger than this are refused unread: the biggest shipped
// file is a few kilobytes.
inline constexpr std::uintmax_t MaxLanguageFileSize = 4 * 1024 * 1024;

enum class TLanguageFileRead { Ok, Missing, TooLarge };
// Message text (after "File" and the path) of a file refused for its size.
inline constexpr const char* LanguageFileTooLargeText = "is too large for a language file and was not read.";
// Reads a file of the language folder whole (Missing also when unreadable).
TLanguageFileRead ReadLanguageFile(const std::string& path, std::string& content);

// What the language system asks of the windows above it.
class TLanguageHost {
public:
  virtual ~TLanguageHost() = default;
  // Shows a message to the user ("File <path> was lost!!").
  virtual void ShowLanguageMessage(const std::string& text) = 0;
  // After ChangeLanguage loaded a Data file: apply font and texts to the
  // main window and its MDI children (last to first) and reload the default
  // device comments in the new language.
  virtual void LanguageDataChanged(TLanguage& language) {}
  // After a Message file was loaded: texts the windows translated when they
  // wrote them (status panels, tree nodes) are written anew. Nothing to do
  // where no window shows such texts.
  virtual void LanguageMessagesChanged(TLanguage& language) {}
};

struct TLanguageSetup {
  std::string languageDir;        // folder of the language files
  std::string settingsFile;       // QZ.ini ("MainForm": "FirstRun", "Language")
  int systemLanguageId = 1033;    // 1028 Traditional Chinese, 2052 Simplified Chinese, else English
  TLanguageHost* host = nullptr;  // may be null: messages are only kept in Messages()
};

class TLanguage {
public:
  using SectionTexts = std::map<std::string, std::string>;

  // Lists the languages of the folder (each file read once; a file larger
  // than MaxLanguageFileSize is refused unread, with a message naming it),
  // then on a first run picks the language from systemLanguageId (English
  // when that language is not installed) and loads its Data and Message
  // files; otherwise takes the stored language name (English, with a
  // message, when that language is not installed) and loads the English
  // files when that name is "English".
  explicit TLanguage(const TLanguageSetup& setup);
  ~TLanguage();
  TLanguage(const TLanguage&) = delete;
  TLanguage& operator=(const TLanguage&) = delete;

  // ---- State ----
  std::string currentLanguage;
  const std::vector<std::string>& LanguageNames() const { return languageNames_; }
  const std::vector<std::string>& ShortNames() const { return shortNames_; }
  // Each language's name in the language itself ("Native": "NativeName",
  // "繁體中文"), parallel to LanguageNames(); the listed name where a file
  // gives none. A user finds their language by it whatever the current one.
  const std::vector<std::string>& NativeNames() const { return nativeNames_; }
  const std::string& FontName() const { return fontName_; }
  int FontSize() const { return fontSize_; }
  const std::string& LanguageDir() const { return languageDir_; }
  bool HasDataTexts() const { return !dataTexts_.empty(); }
  const std::map<std::string, SectionTexts>& DataTexts() const { return dataTexts_; }

  // ---- Files ----
  // Replaces the window texts with the file's; false (message shown, texts
  // kept) when the file is missing or unreadable.
  bool LoadDataFile(const std::string& path);
  // Replaces the message texts with the "Message" section of a file of the
  // language folder; false (message shown, texts kept) when missing.
  bool LoadMessageFile(const std::string& fileName);
  // Loads a Data file of the language folder, takes its font ("Native":
  // "FontName", "FontSize"; a missing or bad size gives 10) and lets the
  // host re-apply texts and fonts. Message texts are left alone.
  bool ChangeLanguage(const std::string& fileName);

  // File suffix of a short name: "ENG" -> "Eng", "CHT" -> "Cht" (first three
  // letters). Empty when the short name is not made of ASCII letters only.
  static std::string FileSuffix(const std::string& shortName);
  // Position of a language name in LanguageNames(), -1 when absent.
  int IndexOfLanguage(const std::string& name) const;
  // The main window's start-up load: when currentLanguage is listed, loads
  // "Data_<suffix>.txt" (ChangeLanguage) and "Message_<suffix>.txt"; files
  // the constructor loaded already are applied without being read again.
  // False when the language is not listed or a file failed; a listed
  // language whose files fail gives way to English. Ends the start-up:
  // the file contents kept from the listing are dropped.
  bool LoadCurrentLanguageFiles();
  // A language picked by the user: stores it as current and loads its Data
  // and Message files. False when not listed or a file failed.
  bool SelectLanguage(const std::string& name);
  // "DataBase_<suffix>.txt" of the current language, empty when not listed.
  std::string CommandDataBaseFile() const;

  // ---- Texts ----
  // The window text of section and key; `out` unchanged and false when absent.
  bool LookupText(const std::string& section, const std::string& key, std::string& out) const;
  // The current language's text for an English text or a 4-digit error code
  // (exact, case-sensitive); the text itself when the language has none.
  // A text with outer blanks ("Code : ") is also found under its trimmed
  // key, and the translation keeps the text's outer blanks.
  std::string Translate(const std::string& text) const;
  // First text wins.
  void AddDataText(const std::string& section, const std::string& key, const std::string& text);
  void AddMessageText(const std::string& key, const std::string& text);

  // True when QZ.ini is missing or its "FirstRun" is not "0"; otherwise takes
  // the stored "Language" (when present) as currentLanguage.
  bool IsFirstRun();

  // Every message shown so far (also when no host is set).
  const std::vector<std::string>& Messages() const { return messages_; }

private:
  void ListLanguages();
  void Message(const std::string& text);
  std::string LostFileMessage(const std::string& path) const;
  bool LoadLanguageFiles(const std::string& suffix);
  // Font of the loaded Data file, then the host re-applies the texts.
  void ApplyDataTexts();
  // The bytes of a language file: those the listing read while starting
  // up, else read now; false (message shown) when missing or too large.
  bool TakeFile(const std::string& path, std::string& bytes);
  void RefuseFile(const std::string& path, TLanguageFileRead why);

  TLanguageHost* host_;
  std::string languageDir_;
  std::string settingsFile_;
  std::vector<std::string> languageNames_;
  std::vector<std::string> shortNames_;
  std::vector<std::string> nativeNames_;
  std::string fontName_ = "Time New Roman";
  int fontSize_ = 10;
  std::map<std::string, SectionTexts> dataTexts_;
  std::map<std::string, std::string> messageTexts_;
  mutable std::mutex messageMutex_;
  std::vector<std::string> messages_;
  std::string loadedDataFile_, loadedMessageFile_;  // paths of the texts held
  bool startingUp_ = true;
  std::map<std::string, std::string> startupFiles_;  // path -> bytes read by the listing
  std::set<std::string> refusedFiles_;               // failed while starting up (said once)
};

// The program's language object (null until the main window sets it).
TLanguage* CurrentLanguage();
void SetCurrentLanguage(TLanguage* language);

// Translate through the current language; the text unchanged when none is set.
std::string Translate(const std::string& text);

// The current language's text for an English text whose variable parts are
// written "%1", "%2" ... (up to "%9"), those places then filled in order, so
// that a translation may put them where its grammar wants them:
// TranslateArgs("Program %1 cannot be shown as a ladder", {"O100"}).
std::string TranslateArgs(const std::string& text, const std::vector<std::string>& args);

// The message of a file a command refused to read because of one of its
// lines: what failed ("Import fail!", translated by the caller) and the
// file, the line's number and text (cut short when long), why (translated
// by the caller) and that nothing was changed. Line 0 speaks of the file as
// a whole.
std::string RefusedFileText(const std::string& failure, const std::string& path, int line, const std::string& lineText,
                            const std::string& why);

// Marks an English text that is translated later, where it is shown (a
// message handed on to a function that calls Translate): the language files
// are checked against every text passed to Translate or Tr as it stands and
// every text marked so, found in the sources.
constexpr const char* TrNoop(const char* text) { return text; }
// Marks an error code the program shows through ErrorLookfor: the Message
// files give its text under its four hexadecimal digits ("C401") and may
// give what to do under the digits followed by "Action".
constexpr uint16_t TrCode(uint16_t code) { return code; }

// An error code and its line as the error list shows them:
// "Error at line (12), Code : C4FF <text>[, Action : <action>]", each part
// translated; "Unknow Error Code" (translated) when the code has no text.
// The line shows as an unsigned 16-bit number (-1 as 65535); a text or an
// action that reads "Default Str" counts as missing.
std::string ErrorLookfor(uint16_t code, int line);
// Four upper-case hexadecimal digits: 0xC4FF -> "C4FF".
std::string ErrorCodeText(uint16_t code);

// Windows language identifier of a locale name such as "zh_TW", "zh-Hant",
// "zh_CN" or "en_US": 1028 (Chinese, Taiwan or traditional script), 2052
// (Chinese, China/Singapore or simplified script), 3076 (Hong Kong), 5124
// (Macao), 1033 otherwise.
int LanguageIdFromLocaleName(const std::string& localeName);
