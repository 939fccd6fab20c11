#pragma once
// The texts the program's sources hand to the language system, found by
// reading the sources.
//
// A function translates its parameter when it passes it to Translate or Tr,
// or on to another function that translates it (TMainHost::ShowMessage,
// TCommJob::Message, ...). Every text that reaches such a parameter as a
// literal, a named constant holding one, or either branch of a choice
// (`ok ? "Run" : "Stop"`) is a message key; so is every text marked with
// TrNoop (a text kept in a table and translated where it is shown). Error
// codes are marked with TrCode. Names given to a function that translates
// them are compared by name and position only, so a text handed to any
// function of that name counts as used.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

struct TSourceTexts {
  // Message key -> the places ("folder/file.cpp:12") that use it.
  std::map<std::string, std::vector<std::string>> messages;
  std::set<uint16_t> codes;
  // Keys built from pieces ("text " + name) where a translating parameter
  // takes them: no check can see such a key, so the code must not do it.
  std::vector<std::string> builtKeys;
  // Words handed untranslated to a message box or to a function named for
  // messages ("ShowMessage", "message_", QMessageBox::warning ...).
  std::vector<std::string> untranslated;
  // Words drawn untranslated in a picture (QPainter::drawText, or a
  // function that hands its parameter on to it), or preset untranslated as
  // the value of a field (an edit box's first text, its placeholder).
  std::vector<std::string> untranslatedShown;
  // Object names a widget class gives itself in a statement of its own
  // (`setObjectName("Form_Tools");`), with their place: the windows' Data
  // file sections (a class deriving from QObject but no widget is left out).
  std::map<std::string, std::string> selfNames;
  // The translating parameters found ("ShowMessage#0").
  std::set<std::string> translators;
};

// Reads every .cpp and .h file below `root`, leaving out the folders named
// in `skipFolders` (first-level folder names) and hidden folders.
TSourceTexts ScanSources(const std::filesystem::path& root, const std::set<std::string>& skipFolders);

// The same over texts given as (place, source text).
TSourceTexts ScanSourceTexts(const std::vector<std::pair<std::string, std::string>>& files);
