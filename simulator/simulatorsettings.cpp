#include "simulatorsettings.h"

#include "apppaths.h"
#include "atomicfile.h"
#include "inifile.h"

namespace sim {

std::string ReadLanguageSetting() {
  const TIniFile ini(ReadablePath(SettingsFile), false);
  return ini.ReadString("MainForm", "Language", DefaultLanguageName);
}

bool WriteSettingsAtClose(const std::string& language, std::string* error) {
  const TIniFile old(ReadablePath(SettingsFile), false);
  TIniFile text("", false);
  text.WriteString("MainForm", "FirstRun", "0");
  text.WriteString("MainForm", "Language", language);
  if (old.ValueExists("Simulation", "StepShare"))
    text.WriteString("Simulation", "StepShare", old.ReadString("Simulation", "StepShare", ""));
  return WriteFileAtomic(WritablePath(SettingsFile), text.ToText(), error);
}

}  // namespace sim
