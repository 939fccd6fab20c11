// Writes the instruction manuals of the Help menu: one HTML file per
// language, listing the instructions the compilers accept (from their own
// mnemonic tables; the K7B and K7AC compilers extend the K7A compiler and
// share its tables) with what each does: the instruction table's
// descriptions, made from the compilers, in the language's instruction help
// file, and the manual's own texts for the motion instructions. The manual
// never lists an instruction the compilers do not know, and says of each
// what the instruction wizard says.
//
// usage: qz_instruction_manual <folder> <Language folder>
#include <cstdio>
#include <string>

#include "atomicfile.h"
#include "commandcatalogue.h"
#include "instructionmanual.h"
#include "mnemoniclist.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <Language folder>\n", argv[0]);
    return 2;
  }
  const TCommandCatalogue catalogue = BuildCommandCatalogue();
  for (const std::string& e : catalogue.errors) std::fprintf(stderr, "%s: %s\n", argv[0], e.c_str());
  if (!catalogue.errors.empty()) return 1;
  const TMnemonicList list = CompilerMnemonics();
  for (const TInstructionManualLanguage& language : InstructionManualLanguages()) {
    std::string helpText;
    std::string error;
    const std::string helpPath = std::string(argv[2]) + "/" + language.helpFile;
    if (!ReadWholeFile(helpPath, helpText, &error)) {
      std::fprintf(stderr, "%s: %s: %s\n", argv[0], helpPath.c_str(), error.c_str());
      return 1;
    }
    const TCommandHelpTexts help = ParseCommandHelpText(helpText);
    if (help.comments.size() != catalogue.rows.size())
      std::fprintf(stderr, "%s: %s has %zu lines for %zu rows: the English texts stand in\n", argv[0], helpPath.c_str(),
                   help.comments.size(), catalogue.rows.size());
    const std::string path = std::string(argv[1]) + "/" + language.file;
    const std::string page = InstructionManualHtml(language, catalogue.rows, help, list.basic, list.motion);
    if (!WriteFileAtomic(path, page, &error)) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
