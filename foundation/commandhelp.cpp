/*
 * Cuts the help text into lines and deals them out in file order, first to the device texts and,
 * past the comment marker, to the comments.
 */
#include "commandhelp.h"

TCommandHelpTexts ParseCommandHelpText(const std::string& content) {
  std::vector<std::string> lines;
  size_t pos = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    std::string line = content.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Empty lines are kept, since a text's position decides its record; a line break at the very
    // end adds no further line.
    pos = end == std::string::npos ? content.size() : end + 1;
  }
  TCommandHelpTexts texts;
  bool commentPass = false;
  for (size_t i = 1; i < lines.size(); ++i) {  // line 0 is the heading
    const std::string& line = lines[i];
    if (line == "<END>") break;
    if (line == "<Comment>") {
      if (commentPass) break;  // a second comment block has no records left
      commentPass = true;
      continue;
    }
    (commentPass ? texts.comments : texts.devices).push_back(line);
  }
  return texts;
}
