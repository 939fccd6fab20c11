#pragma once
// Programs put straight into the simulated firmware, without the host link:
// an IL text file assembled line by line ("Encode") and the firmware's
// built-in program ("InitProg"). Both go through the firmware's assembler
// frame, so that a loaded program is checked at the next end of scan before
// it may run, like any downloaded program.
#include <QString>
#include <QStringList>

namespace sim {

class FirmwareHost;

// Assembles the lines in order: each is stripped of leading and trailing
// blanks and control characters and ends with ';' (added unless it has one).
// At the first line that fails nothing counts as a program (ProgramLength 0;
// the words stored before it stay in program memory). True when a program
// resulted.
bool AssembleProgramLines(FirmwareHost& host, const QStringList& lines);

// Reads the file as text lines (Latin-1) and assembles them; false when it
// cannot be read (the firmware is then left alone) or a line fails.
bool AssembleProgramFile(FirmwareHost& host, const QString& path);

// The firmware's built-in program; true when it loaded.
bool LoadBuiltInProgram(FirmwareHost& host);

}  // namespace sim
