#pragma once
// The messages of the G-code import, translated: a file refused for its
// inches, and the words an import left out.
#include <string>

#include "gcodeimport.h"

// "The G-code file gives its distances in inches ..." with the G20's line.
std::string GCodeInchMessage(const TGCodeImport& imported);
// How many words the import left out, and the first of them with their lines.
std::string GCodeLeftOutMessage(const TGCodeImport& imported);
