#pragma once
// The rows of the instruction table, made from the compilers themselves.
//
// Every instruction of the compilers' mnemonic list that is not a motion
// instruction becomes one run of rows (class "API"), with the descriptions of
// instructiondescriptions.h. What each operand accepts is asked of the K7A,
// K7B and K7AC compilers: a device kind is offered ("*") when all three
// compile the instruction with an operand of that kind there (the other
// operands as in a line they accept), and marked indexable ("@") when they
// also accept it with a V or Z index. An operand is a 32-bit operand when the
// compilers encode it 32 bits wide or it takes a register pair.
// Cmd_Num is the instruction number of the compiled instruction word.
#include <string>
#include <vector>

#include "apicatalog.h"

struct TCommandCatalogue {
  std::vector<TCmdRow> rows;        // table order
  std::vector<std::string> errors;  // the catalogue and the compilers disagree
};

TCommandCatalogue BuildCommandCatalogue();

// The INSERT statements of the rows (RecNo from 1), one a line.
std::string CatalogueInsertSql(const std::vector<TCmdRow>& rows);

// A language's instruction help file: `heading`, one Device text per row,
// "<Comment>", one Comment text per row, "<END>"; CR LF line ends.
std::string CommandHelpFileText(const std::vector<TCmdRow>& rows, const std::string& heading);
