// Writes the instruction table of the instruction wizards: the shipped
// script's tables followed by the instruction rows made from the compilers,
// and, when asked, the English instruction help file with one Device and
// one Comment line per row (its heading line is kept).
//
// usage: qz_command_catalogue <QZCmdData.sql> <output.sql> [<DataBase_Eng.txt>]
#include <cstdio>
#include <string>

#include "atomicfile.h"
#include "commandcatalogue.h"

namespace {

// Writes only a changed file, so that its time stamp says when it changed.
bool WriteIfChanged(const std::string& path, const std::string& content) {
  std::string old;
  if (ReadWholeFile(path, old) && old == content) return true;
  std::string error;
  if (WriteFileAtomic(path, content, &error)) return true;
  std::fprintf(stderr, "qz_command_catalogue: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <QZCmdData.sql> <output.sql> [<DataBase_Eng.txt>]\n", argv[0]);
    return 2;
  }
  std::string script;
  std::string error;
  if (!ReadWholeFile(argv[1], script, &error)) {
    std::fprintf(stderr, "qz_command_catalogue: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const TCommandCatalogue catalogue = BuildCommandCatalogue();
  for (const std::string& e : catalogue.errors) std::fprintf(stderr, "qz_command_catalogue: %s\n", e.c_str());
  if (!catalogue.errors.empty()) return 1;
  if (!script.empty() && script.back() != '\n') script += '\n';
  if (!WriteIfChanged(argv[2], script + CatalogueInsertSql(catalogue.rows))) return 1;
  if (argc == 4) {
    std::string help;
    std::string heading = "Instruction help texts (English)";
    if (ReadWholeFile(argv[3], help)) heading = help.substr(0, help.find_first_of("\r\n"));
    if (!WriteIfChanged(argv[3], CommandHelpFileText(catalogue.rows, heading))) return 1;
  }
  return 0;
}
