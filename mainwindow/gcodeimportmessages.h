#pragma once
// The messages of the G-code import, translated: a file refused, the closing
// message of an import, and the error list's entry of each line it notes.
#include <string>

#include "gcodeimport.h"

class TErrorList;

// "The G-code file gives its distances in inches ..." with the G20's line.
std::string GCodeInchMessage(const TGCodeImport& imported);
// A file refused for its parameters, expressions or program flow: how many
// lines, the first of them, and that the error list names each.
std::string GCodeRefusedMessage(const TGCodeImport& imported);
// A file none of whose lines the program takes: that nothing was imported,
// and that the error list names each line left out.
std::string GCodeNothingImportedMessage(const TGCodeImport& imported);
// What an import says when it ends: how many lines it left out in whole or
// in part, how many write numbers without a decimal point (which count in
// thousandths), and that the error list names each; empty when it has
// nothing to say.
std::string GCodeClosingMessage(const TGCodeImport& imported);
// The error list's text of a note, in the current language.
std::string GCodeNoteText(const TGCodeNote& note);
// One entry of the error list for each note of the import, pointing at its
// IL line (none for a refused file's lines).
void ListGCodeNotes(TErrorList& list, const TGCodeImport& imported);
// What a compile error of an imported program's line adds: the G-code
// file's line it came from.
std::string GCodeFileLineText(int fileLine);
