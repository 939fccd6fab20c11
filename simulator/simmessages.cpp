/*
 * Fills data into English messages and translates the finished text. TranslateMessage tries the
 * message as an exact key, then turns marked keys into patterns to win the data back, which
 * SimArgs puts into the translated text. MessageText does this with the language in boxLanguage, a
 * pointer that owns nothing, so ForgetMessageLanguage has to be called before that language is
 * destroyed.
 */
#include "simmessages.h"

#include <atomic>
#include <regex>

#include "simlanguage.h"

namespace sim {

namespace {

constexpr const char* MessageSection = "Messages";

std::atomic<const TLanguage*> boxLanguage{nullptr};

// The %n marks of a key, in their order, with the literal pieces between
// them as a pattern; false for a key without marks.
bool KeyPattern(const std::string& key, std::regex& pattern, std::vector<int>& marks) {
  std::string expr;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '%' && i + 1 < key.size() && key[i + 1] >= '1' && key[i + 1] <= '9') {
      marks.push_back(key[i + 1] - '0');
      // Unlike ".", this class also matches line breaks in the data. "File %1 was lost!!" becomes
      // "File ([\s\S]*) was lost!!" with marks {1}.
      expr += "([\\s\\S]*)";
      ++i;
      continue;
    }
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) expr += '\\';
    expr += c;
  }
  if (marks.empty()) return false;
  pattern = std::regex(expr);
  return true;
}

}  // namespace

std::string SimArgs(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t n = size_t(text[i + 1] - '1');
      // A mark without an argument stays in the text as written. One digit is read, so "%10" is %1
      // followed by "0".
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string TranslateMessage(const TLanguage& language, const std::string& message) {
  std::string text;
  if (language.LookupText(MessageSection, message, text) && !text.empty()) return text;
  const auto section = language.Texts().find(MessageSection);
  if (section == language.Texts().end()) return message;
  // Keys come in the map's sorted order and the first that fits wins.
  for (const auto& [key, translated] : section->second) {
    std::regex pattern;
    std::vector<int> marks;
    if (translated.empty() || !KeyPattern(key, pattern, marks)) continue;
    std::smatch found;
    if (!std::regex_match(message, found, pattern)) continue;
    // One place for each of %1 to %9; those the key does not fill stay empty.
    std::vector<std::string> args(9);
    // Data that is a message of its own (the reason a port did not open) is
    // translated too.
    for (size_t k = 0; k < marks.size(); ++k) {
      std::string& arg = args[size_t(marks[k] - 1)];
      arg = found[int(k + 1)].str();
      if (std::string exact; language.LookupText(MessageSection, arg, exact) && !exact.empty()) arg = exact;
    }
    return SimArgs(translated, args);
  }
  return message;
}

void SetMessageLanguage(const TLanguage* language) { boxLanguage.store(language); }

// Clears the pointer only if it is still this language, so one set later by another window stays.
void ForgetMessageLanguage(const TLanguage* language) { boxLanguage.compare_exchange_strong(language, nullptr); }

std::string MessageText(const std::string& message) {
  const TLanguage* language = boxLanguage.load();
  return language ? TranslateMessage(*language, message) : message;
}

}  // namespace sim
