#pragma once
// The simulator's settings file Sys/QZ.ini: the language chosen in the
// simulator ([MainForm] Language) and the simulation's step share
// ([Simulation] StepShare, read by the simulation thread).
#include <string>

namespace sim {

inline constexpr const char* SettingsFile = "Sys/QZ.ini";
// The language name that leaves the choice to the system's language.
inline constexpr const char* DefaultLanguageName = "Default Str";

// [MainForm] Language of the settings file, DefaultLanguageName when the
// file or the key is missing.
std::string ReadLanguageSetting();

// Replaces the settings file with section MainForm holding only FirstRun=0
// and Language, followed by section Simulation when the file held a step
// share (kept as it was). Written whole under a temporary name and renamed
// below the writable root; false with `error` set when that failed, in which
// case the file on disk is unchanged.
bool WriteSettingsAtClose(const std::string& language, std::string* error = nullptr);

}  // namespace sim
