#pragma once
// G-code text turned into the IL program of a new project: a fixed program
// frame (O100, the Z-axis subroutine P255, the start of OX0), then the
// motion words of every G-code line, then "M2" unless the file's last word
// already ends the program.
#include <string>
#include <string_view>
#include <vector>

// The IL line of one G-code line: upper case, blanks and comments "( ... )"
// removed, line numbers, spindle speeds, tool numbers and G codes other
// than the motion, plane and distance-mode ones dropped; "%" ends the line.
// Empty when nothing is left. The words dropped (a letter and its value)
// are appended to `dropped` when it is given.
std::string ConvertGCodeLine(std::string_view line, std::vector<std::string>* dropped = nullptr);

// The lines the IL program of an import begins with.
const std::vector<std::string>& GCodeHeaderLines();

// A word of the G-code file and the file's line (from 1) that holds it.
struct TGCodeWord {
  std::string word;
  int line = 0;
  bool operator==(const TGCodeWord&) const = default;
};

// What an import makes of a G-code file.
struct TGCodeImport {
  // The IL program; empty when the file is refused.
  std::vector<std::string> il;
  // The line of a G20: the file gives its distances in inches, which the
  // program would take as millimetres, so it is refused. 0 when none.
  int inchLine = 0;
  // The words the program leaves out (G21, G28, G54, S, T, line numbers
  // ..., a feed no later move takes): how many, and the first of them.
  int leftOutCount = 0;
  std::vector<TGCodeWord> leftOut;
  static constexpr size_t ShownLeftOut = 6;
};

// The import of these G-code lines: the header, the converted lines, and
// one program end: "M2" added, unless the last line already ends the
// program (M2 or M02 kept). A feed written on a line without a move (F300,
// G01 F300) is carried onto the next feed move without a feed of its own,
// as G-code keeps a feed until the next one.
TGCodeImport ImportGCode(const std::vector<std::string>& gcodeLines);

// The IL program of ImportGCode.
std::vector<std::string> GCodeToILLines(const std::vector<std::string>& gcodeLines);
