#pragma once
// IL to ladder: the network builders behind TLadder::FromILText and the line
// handling of the main window's conversion of IL text (or of the project's
// ladder block) into ladder programs.
#include <string>
#include <vector>

#include "ladder.h"

// One prepared line of a ladder program and its 0-based index in the
// program's line list.
struct TILWorkLine {
  std::string text;
  int index = -1;
};

// Builds the input side of a network that holds only its start node from the
// class "B" lines of the network. False, with `problem` set (its line is the
// line index of the offending line), when the lines do not reduce to one
// series/parallel tree (MPS/MRD, loads that nothing joins, a leading OR, AND,
// ORB or ANB); the network is then left half built. The problem's line is
// the line's index + 1, as the program text counts it (its name line is 0).
bool ReduceILBlocks(TLDNetwork& network, const std::vector<TILWorkLine>& lines, bool fromFile,
                    TILTextProblem* problem = nullptr);
// Appends one output per line (a coil for OUT, an instruction box otherwise).
void ILToNetworkOutput(TLDNetwork& network, const std::vector<TILWorkLine>& lines, bool fromFile);

// The word that separates the rows of an output instruction box of several
// rows in the file form of a ladder ("MOV K1 D0 \ K2 D1 //comment").
inline constexpr const char* BoxRowSeparator = "\\";

// The instruction part of a prepared line (before its first "//", trimmed)
// and the text after the "//" (empty when there is none).
std::string ILInstructionPart(const std::string& line);
bool ILCommentPart(const std::string& line, std::string& comment);

// A raw IL line made ready for the builders: in the instruction part (before
// the first "//") the first ";" is deleted, then the part is trimmed and
// upper-cased; the comment after "//" is kept as it is, joined again with
// " //". Network comment lines are never passed through this.
std::string PrepareILLine(const std::string& raw);

// Program name lines: O100, P0 to P255, OX0 to OX99 and OY0 to OY99.
bool IsLadderProgramName(const std::string& preparedLine);
// Program end lines: M2 or M102 (any number of leading zeros) and SRET.
bool IsLadderProgramEnd(const std::string& preparedLine);
// A marker line of the file form ("NETCMD", "NETCMD NETDEACT", "NETEND"),
// recognised as a whole line.
bool IsNetCmdLine(const std::string& line, bool* deactivated = nullptr);
bool IsNetEndLine(const std::string& line);
// NETCMD, NETDEACT or NETEND (any case): such a word opening an instruction
// would be read as a marker once the ladder is saved, so plain IL holding one
// stays IL, and an instruction box must not begin with one.
bool IsNetworkMarkerWord(const std::string& word);

// Whether an instruction box of these words (upper case, its instruction
// first) reads back from the file form as the same box. The reader takes a
// "//" for the start of the box's comment, drops a ";", breaks lines at a
// carriage return, and no box opens with a network marker word. An output box
// is written as its words alone, so the reader also ends the program at an
// end line (M2, M102, SRET), starts a new row of the box at "\", and takes a
// line that opens with OUT for a coil, and one that opens with an inverter
// (INV with an operand, LDINV, ANDINV, ORINV) or a comparison box (..IAPI),
// or whose instruction class is a contact's (LD, AND, OR, STL, ...), for the
// contact logic. An input box is written behind its place (LDIAPI ...).
bool BoxWordsReadBack(const std::vector<std::string>& words, bool inputBox);
// The words an input (comparison) box has a place for: its comparison and
// two operands, one cell each.
inline constexpr size_t InputBoxWords = 3;

// One ladder program cut out of IL text: its name line ("O100" when the text
// named none), its end line and its prepared body lines, ready for
// TLadder::FromILText. `source` keeps the program's original lines, name and
// end line included, for a program that has to stay IL.
struct TLadderProgramText {
  std::string title;
  std::string endLine;
  std::vector<std::string> lines;
  std::vector<std::string> source;
  // Where the program stands in the text cut: the 0-based index of its first
  // line and of each entry of `lines`.
  int firstLine = 0;
  std::vector<int> lineIndexes;
};

// Cuts IL text lines into ladder programs. A name line starts a program
// (while none is open; otherwise it is an ordinary line), an end line ends
// it; with fromFile the wrapper marker lines after the name line and after
// the end line are skipped, and network comment lines (between a NETCMD line
// and its NETEND line) are taken unchanged, never read as names or ends.
// Lines before the first name belong to "O100"; lines after the last end line
// are dropped.
void SplitLadderPrograms(const std::vector<std::string>& rawLines, bool fromFile,
                         std::vector<TLadderProgramText>& programs);

// Splits a text into lines at CR LF, CR or LF (no line for a final break).
std::vector<std::string> SplitTextLines(const std::string& text);

// The programs of a compiler input as the compile cuts it into them: its
// lines end in CR LF, and each program's line indexes count those lines.
std::vector<TLadderProgramText> CompilerInputPrograms(const std::string& input);

// The IL text of a program that could not be shown as a ladder: its name
// line, its instruction lines and its end line (CR LF after each); the
// network comments of the file form become "/* ... */" lines.
std::string LadderProgramAsIL(const TLadderProgramText& program, bool fromFile);
