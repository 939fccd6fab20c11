#pragma once
// The simulators' messages in the chosen language. A message is written in
// English where it arises, its text marked with SimMsg and its data put in
// with SimArgs as %1, %2, ...; the box that shows it translates it through
// the [Messages] section of the language's data file, whose keys are the
// English texts with their %n marks. A text the file lacks stays English.
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class TLanguage;

// Marks a message text (the language files' key); the text unchanged.
constexpr const char* SimMsg(const char* text) { return text; }

// The text with %1, %2, ... replaced by the data, in one pass (data that
// holds a %n mark is not read again).
std::string SimArgs(std::string_view text, const std::vector<std::string>& args);

// The English message in the language: an exact key, else the key with %n
// marks whose English form the message takes, its data put into the
// language's text. Unchanged when no key fits.
std::string TranslateMessage(const TLanguage& language, const std::string& message);

// The language of the message boxes: the main window's, set whenever it
// loads one (none: the boxes are English).
void SetMessageLanguage(const TLanguage* language);
// A window going away: its language is no longer the boxes' (if it was).
void ForgetMessageLanguage(const TLanguage* language);
// The message and the text of the boxes' OK button in that language.
std::string MessageText(const std::string& message);

}  // namespace sim
