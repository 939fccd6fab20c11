/*
 * Reads the main window's settings from an INI object and builds the text that replaces the file
 * at close. Reads pass a marker text as the default and take that marker coming back as an absent
 * key. ReadAtStart fills the main settings, then hands the same INI object to the communication
 * settings and the test limits, while the window placement has its own separate read.
 * BuildSettingsText goes the other way: it starts from an empty INI object, writes the current
 * values and then copies in the sections of the previous text that it does not write itself.
 */
#include "mainsettings.h"

#include <charconv>
#include <limits>

#include "comminfo.h"
#include "inifile.h"

std::optional<std::string> ReadSetting(const TIniFile& ini, const std::string& section, const std::string& key) {
  std::string value = ini.ReadString(section, key, DefaultStr);
  // A stored text equal to the marker cannot be told from an absent key. An empty text is not the
  // marker, so it comes back as a present, empty value.
  if (value == DefaultStr) return std::nullopt;
  return value;
}

std::optional<int64_t> ReadSettingNumber(const TIniFile& ini, const std::string& section, const std::string& key,
                                         int64_t min, int64_t max) {
  if (!ReadSetting(ini, section, key)) return std::nullopt;
  // The integer reader's forms (decimal, "0x1F", "$1F"); a value it refuses
  // answers with whichever default it is given.
  const int a = ini.ReadInteger(section, key, 0);
  const int b = ini.ReadInteger(section, key, 1);
  // Two different defaults expose a refused value: it gives 0 and then 1, whereas a stored 0 gives
  // 0 both times. The number has already passed through int, so limits wider than int admit
  // nothing more.
  if (a != b || a < min || a > max) return std::nullopt;
  return a;
}

// ---------------------------------------------------------------- TTestCondition

std::string TTestCondition::LeadingDigits(const std::string& text) {
  size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return text.substr(0, n);
}

bool TTestCondition::IsAllDigits(const std::string& text) { return LeadingDigits(text).size() == text.size(); }

namespace {

void ReadLimit(const TIniFile& ini, const char* key, int16_t& limit, std::string& raw) {
  // The raw text is kept before any check, so it shows what was read even when the limit stays
  // unchanged.
  raw = ini.ReadString(MainFormKeys::TestSection, key, DefaultStr);
  if (raw == DefaultStr) return;
  const std::string digits = TTestCondition::LeadingDigits(raw);
  // Leading zeros never overflow; only the significant digits count.
  const size_t nonZero = digits.find_first_not_of('0');
  if (digits.empty()) return;
  // Six significant digits are already beyond 32767. A number too long for int would make
  // from_chars leave value at 0, and the limit would wrongly become 0. "0000012" has two
  // significant digits and passes; "000" has none and gives 0.
  if (nonZero != std::string::npos && digits.size() - nonZero > 5) return;
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Five digits can still reach 99999, so this refuses 32768 and above before the narrowing cast.
  if (value > std::numeric_limits<int16_t>::max()) return;
  limit = static_cast<int16_t>(value);
}

}  // namespace

void TTestCondition::Read(const TIniFile& ini) {
  ReadLimit(ini, MainFormKeys::SaveMonitorFormCount, SaveMonitorFormCount, SaveMonitorFormCountText);
  ReadLimit(ini, MainFormKeys::LoadMonitorFormCount, LoadMonitorFormCount, LoadMonitorFormCountText);
}

void TTestCondition::Write(TIniFile& ini) const {
  // A zero limit leaves its key out, so a later Read of a freshly built file keeps whatever limit
  // the object then holds.
  if (SaveMonitorFormCount != 0)
    ini.WriteInteger(MainFormKeys::TestSection, MainFormKeys::SaveMonitorFormCount, SaveMonitorFormCount);
  if (LoadMonitorFormCount != 0)
    ini.WriteInteger(MainFormKeys::TestSection, MainFormKeys::LoadMonitorFormCount, LoadMonitorFormCount);
}

// ---------------------------------------------------------------- placement

TWindowPlacement TWindowPlacement::Read(const TIniFile& ini) {
  using namespace MainFormKeys;
  constexpr int64_t Far = 1'000'000;  // beyond any screen
  auto number = [&](const char* key, int64_t min, int64_t max) -> std::optional<int> {
    // Each range passed below lies within a million either way, so the cast to int loses nothing.
    const auto v = ReadSettingNumber(ini, Section, key, min, max);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  };
  TWindowPlacement p;
  p.WindowState = number(MainFormKeys::WindowState, 0, 2);
  p.Top = number(MainFormKeys::Top, -Far, Far);
  p.Left = number(MainFormKeys::Left, -Far, Far);
  // A size starts at 1, so a zero or negative one counts as absent, while Top and Left may be
  // negative, as on a screen left of or above the primary one.
  p.Height = number(MainFormKeys::Height, 1, Far);
  p.Width = number(MainFormKeys::Width, 1, Far);
  return p;
}

// ---------------------------------------------------------------- TMainSettings

void TMainSettings::ReadAtStart(const TIniFile& ini, TCommInfo& comm, TTestCondition& test) {
  using namespace MainFormKeys;
  constexpr int64_t I32Min = std::numeric_limits<int32_t>::min(), I32Max = std::numeric_limits<int32_t>::max();
  if (const auto v = ReadSettingNumber(ini, Section, MainFormKeys::LoadDefaultLayout, I32Min, I32Max))
    LoadDefaultLayout = static_cast<int32_t>(*v);
  // This tests the value just read, so that read must come first. When it is not zero, the list
  // stays as it was.
  if (LoadDefaultLayout == 0) {
    RecentFiles.clear();
    for (int n = 0; int(RecentFiles.size()) < MaxRecentFiles; ++n) {
      const std::optional<std::string> file = ReadSetting(ini, Section, RecentFile + std::to_string(n));
      // A gap ends the list: with MRUfile0 and MRUfile2 filled but MRUfile1 empty, only the first
      // is taken.
      if (!file || file->empty()) break;
      RecentFiles.push_back(*file);
    }
  }
  comm.Load(ini);
  test.Read(ini);
  if (const auto v = ReadSettingNumber(ini, Section, MainFormKeys::LoadPreviousProject, I32Min, I32Max))
    LoadPreviousProject = static_cast<int32_t>(*v);
  // Unlike the numbers above, an absent name replaces the current one with an empty text.
  ProjectFileName = ReadSetting(ini, ProjectSection, ProjectName).value_or(std::string());
}

void TMainSettings::AddRecentFile(const std::string& path) {
  if (path.empty()) return;
  for (auto it = RecentFiles.begin(); it != RecentFiles.end(); ++it)
    if (SameTextAscii(*it, path)) {
      RecentFiles.erase(it);
      // The erase invalidates the iterator, so the loop must end here.
      break;
    }
  // With A, B, C, D listed, adding "c" gives c, A, B, D: the new spelling replaces the old one.
  RecentFiles.insert(RecentFiles.begin(), path);
  if (int(RecentFiles.size()) > MaxRecentFiles) RecentFiles.resize(MaxRecentFiles);
}

std::string BuildSettingsText(const TMainSettings& settings, const TWindowPlacementValues& placement,
                              const std::string& language, const TCommInfo& comm, const TTestCondition& test,
                              const std::string& previousText) {
  using namespace MainFormKeys;
  TIniFile ini(std::string(), false);
  ini.SetText(std::string());
  // All the slots are written, unused ones as empty texts, at which ReadAtStart stops.
  for (int i = 0; i < TMainSettings::MaxRecentFiles; ++i)
    ini.WriteString(Section, RecentFile + std::to_string(i),
                    i < int(settings.RecentFiles.size()) ? settings.RecentFiles[size_t(i)] : std::string());
  ini.WriteInteger(Section, WindowState, placement.WindowState);
  ini.WriteInteger(Section, Top, placement.Top);
  ini.WriteInteger(Section, Left, placement.Left);
  ini.WriteInteger(Section, Height, placement.Height);
  ini.WriteInteger(Section, Width, placement.Width);
  ini.WriteString(Section, FirstRun, "0");
  ini.WriteString(Section, Language, language);
  ini.WriteInteger(Section, LoadDefaultLayout, settings.LoadDefaultLayout);
  ini.WriteInteger(Section, LoadPreviousProject, settings.LoadPreviousProject);
  ini.WriteString(ProjectSection, ProjectName, settings.ProjectFileName);
  comm.Save(ini);
  test.Write(ini);
  TIniFile previous(std::string(), false);
  previous.SetText(previousText);
  for (const std::string& section : previous.ReadSections()) {
    const auto own = [&section](const char* name) { return SameTextAscii(section, name); };
    // Copying these sections would put old values over the new ones and bring back a limit left
    // out as zero. Keys in them that are not written above are therefore dropped.
    if (own(Section) || own(ProjectSection) || own(CommSettingKeys::Section) || own(TestSection)) continue;
    for (const auto& [key, value] : previous.ReadSectionPairs(section)) ini.WriteString(section, key, value);
  }
  return ini.ToText();
}
