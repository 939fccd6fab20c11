#pragma once
// The simulators' settings file Sys/QZ.ini, one for both: the language
// last chosen in either ([MainForm] Language, read by the language unit,
// written when it is chosen), the
// simulation's step share ([Simulation] StepShare, read by the simulation
// thread) and the access code of the XY chart's engineering tools
// ([Tools] AccessCode).
#include <string>

namespace sim {

inline constexpr const char* SettingsFile = "Sys/QZ.ini";
// The language name that leaves the choice to the system's language.
inline constexpr const char* DefaultLanguageName = "Default Str";

// [Tools] AccessCode of the settings file; the built-in code when the file
// holds none (or an empty one).
std::string ReadAccessCode();

// Replaces the settings file with section MainForm holding only FirstRun=0
// and Language, followed by section Simulation when the file held a step
// share and section Tools when it held an access code (both kept as they
// were). Written whole under a temporary name and renamed below the
// writable root; false with `error` set when that failed, in which case
// the file on disk is unchanged.
bool WriteSettingsAtClose(const std::string& language, std::string* error = nullptr);

// [MainForm] Language of the settings file as it is now; `fallback` when
// the file holds none.
std::string SavedLanguage(const std::string& fallback);

}  // namespace sim
