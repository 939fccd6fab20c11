#pragma once
// The instruction help file "DataBase_<suffix>.txt" of a language: a heading
// line, one "Device" text per instruction-table record, a line "<Comment>",
// one "Comment" text per record, and a line "<END>". Only a line exactly equal
// to a marker is a marker; other lines are taken as they stand (the line end
// and a UTF-8 byte order mark are not part of a text).
#include <string>
#include <vector>

struct TCommandHelpTexts {
  std::vector<std::string> devices;   // record order
  std::vector<std::string> comments;  // record order
};

TCommandHelpTexts ParseCommandHelpText(const std::string& content);
