/*
 * Reads and rewrites the simulator's settings file. Every call opens the file afresh and nothing
 * is cached, so a value changed on disk counts at the next read.
 */
#include "simulatorsettings.h"

#include "apppaths.h"
#include "atomicfile.h"
#include "inifile.h"

namespace sim {

namespace {
constexpr const char* BuiltInAccessCode = "kelswarfig";
}  // namespace

std::string ReadAccessCode() {
  const TIniFile ini(ReadablePath(SettingsFile), false);
  const std::string code = ini.ReadString("Tools", "AccessCode", "");
  return code.empty() ? BuiltInAccessCode : code;
}

std::string SavedLanguage(const std::string& fallback) {
  const TIniFile ini(ReadablePath(SettingsFile), false);
  return ini.ReadString("MainForm", "Language", fallback);
}

bool WriteSettingsAtClose(const std::string& language, std::string* error) {
  // Opened before the new text is built, because the step share and the access code are copied out
  // of it. A key missing here is not written either, so ReadAccessCode goes on returning its
  // built-in value.
  const TIniFile old(ReadablePath(SettingsFile), false);
  TIniFile text("", false);
  text.WriteString("MainForm", "FirstRun", "0");
  text.WriteString("MainForm", "Language", language);
  // The settings the simulator does not change are kept.
  for (const auto& [section, key] : {std::pair{"Simulation", "StepShare"}, std::pair{"Tools", "AccessCode"}})
    if (old.ValueExists(section, key)) text.WriteString(section, key, old.ReadString(section, key, ""));
  return WriteFileAtomic(WritablePath(SettingsFile), text.ToText(), error);
}

}  // namespace sim
