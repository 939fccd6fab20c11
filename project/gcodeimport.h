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
// Empty when nothing is left.
std::string ConvertGCodeLine(std::string_view line);

// The lines the IL program of an import begins with.
const std::vector<std::string>& GCodeHeaderLines();

// The whole IL program of an import of these G-code lines: the header, the
// converted lines, and one program end: "M2" added, unless the last line
// already ends the program (M2 or M02 kept; M30 written as M2).
std::vector<std::string> GCodeToILLines(const std::vector<std::string>& gcodeLines);
