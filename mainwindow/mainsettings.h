#pragma once
// NewArvane's settings file QZ.ini: what the main window reads at start-up
// and on its first activation, and the whole file it writes back at close.
//
// Every read passes "Default Str" as the default: that answer means the key
// is absent and leaves the current value untouched. A value that is not a
// decimal number within the range of its setting counts as absent too, so a
// damaged file never stops the program; the value it replaces is written
// back at close.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TIniFile;
class TCommInfo;
class TEBarMDIDemoMainForm;

// The default every settings read passes; read back, it means "absent".
inline constexpr const char* DefaultStr = "Default Str";

namespace MainFormKeys {
inline constexpr const char* Section = "MainForm";
inline constexpr const char* RecentFile = "MRUfile";  // followed by 0, 1, 2, ...
inline constexpr const char* WindowState = "WindowState";
inline constexpr const char* Top = "Top";
inline constexpr const char* Left = "Left";
inline constexpr const char* Height = "Height";
inline constexpr const char* Width = "Width";
inline constexpr const char* FirstRun = "FirstRun";
inline constexpr const char* Language = "Language";
inline constexpr const char* LoadDefaultLayout = "loadDefaultLayout";
inline constexpr const char* LoadPreviousProject = "loadPreviousPqz";
inline constexpr const char* ProjectSection = "Project";
inline constexpr const char* ProjectName = "ProjectName";
inline constexpr const char* TestSection = "TestCondition";
inline constexpr const char* SaveMonitorFormCount = "SaveMonitorFormCount";
inline constexpr const char* LoadMonitorFormCount = "LoadMonitorFormCount";
}  // namespace MainFormKeys

// The text of a key, none when it is absent.
std::optional<std::string> ReadSetting(const TIniFile& ini, const std::string& section, const std::string& key);
// A decimal integer (optional sign, nothing else) within [min, max]; none
// when the key is absent or its value is anything else.
std::optional<int64_t> ReadSettingNumber(const TIniFile& ini, const std::string& section, const std::string& key,
                                         int64_t min, int64_t max);

// The two monitor-table limits of section "TestCondition".
class TTestCondition {
public:
  int16_t SaveMonitorFormCount = 10000;
  int16_t LoadMonitorFormCount = 10000;
  // The raw texts last read ("Default Str" for an absent key).
  std::string SaveMonitorFormCountText = DefaultStr;
  std::string LoadMonitorFormCountText = DefaultStr;

  void SetOwner(TEBarMDIDemoMainForm* owner) { owner_ = owner; }
  TEBarMDIDemoMainForm* Owner() const { return owner_; }

  // The characters up to the first one that is not a decimal digit.
  static std::string LeadingDigits(const std::string& text);
  // Every character a decimal digit (true for an empty text).
  static bool IsAllDigits(const std::string& text);

  // A present key sets its limit from the number its leading digits form; a
  // value without leading digits, or one beyond 32767, keeps the limit.
  void Read(const TIniFile& ini);
  // Each limit only when it is not zero.
  void Write(TIniFile& ini) const;

private:
  TEBarMDIDemoMainForm* owner_ = nullptr;
};

// The main window's placement keys, read on its first activation.
struct TWindowPlacement {
  std::optional<int> WindowState;  // 0 normal, 1 minimised, 2 maximised
  std::optional<int> Top, Left, Height, Width;

  static TWindowPlacement Read(const TIniFile& ini);
};

// Placement values written at close.
struct TWindowPlacementValues {
  int WindowState = 0;
  int Top = 0, Left = 0, Height = 0, Width = 0;
};

// The settings the main window keeps besides the communication settings,
// the test limits and the language.
struct TMainSettings {
  static constexpr int MaxRecentFiles = 4;

  std::vector<std::string> RecentFiles;  // newest first, at most MaxRecentFiles
  int32_t LoadDefaultLayout = 0;
  int32_t LoadPreviousProject = 0;
  std::string ProjectFileName;

  // The start-up read: "loadDefaultLayout"; the recent files (only when it
  // is 0; they stop at the first absent or empty key); the communication
  // settings; the test limits; "loadPreviousPqz"; "ProjectName".
  void ReadAtStart(const TIniFile& ini, TCommInfo& comm, TTestCondition& test);

  // Puts a file at the head of the recent files (moving it there when it is
  // listed, matched without regard to ASCII case); the oldest drops out
  // beyond MaxRecentFiles.
  void AddRecentFile(const std::string& path);
};

// The whole settings file as the close writes it: "MainForm" (MRUfile0 to
// MRUfile3, WindowState, Top, Left, Height, Width, FirstRun=0, Language,
// loadDefaultLayout, loadPreviousPqz), "Project" (ProjectName), "CommSetting"
// (the link's keys), "TestCondition" (the non-zero limits); then every other
// section of the previous file's text as it was (the command server's
// settings, which the main window only reads).
std::string BuildSettingsText(const TMainSettings& settings, const TWindowPlacementValues& placement,
                              const std::string& language, const TCommInfo& comm, const TTestCondition& test,
                              const std::string& previousText = std::string());
