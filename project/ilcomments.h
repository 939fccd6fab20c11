#pragma once
// What a program of the IL text written anew from its ladder program keeps
// of the lines it replaces. A ladder holds statements only: the comments of
// the IL text ("/* ... */" after a statement, or on lines of their own), its
// blank lines and the lines between its programs are the IL text's own.
//
// The statements of the former lines that the ladder's text holds unchanged,
// in program order, stand in the new text as they were written (with the
// comments on their lines), in place of the ladder's lines for them. A line
// without a statement (a comment line, a blank line) stands again before the
// statement it stood before, when that statement stands, else after the one
// it stood after; only where both were changed or are gone is it left out. A
// comment of a statement that was changed or is gone, and a comment line
// whose place is gone, is listed as not kept; a blank line left out is not.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A comment of the IL text that the program written anew does not keep.
struct TILCommentLoss {
  std::string title;  // the program
  std::string
      statement;     // the statement (its words as a compile reads them) it was written with; empty for a comment line
  std::string text;  // the comment's words, its lines joined by a blank
  int line = 0;      // the line (from 1) of the new IL text where it stood
};

// The lines of an IL text as a compile reads them (TILProgramParts holds them).
struct TILLines {
  // The text's lines, each with the line break that follows it in the text
  // (the last one has none).
  std::vector<std::string> lines;
  // The statement of each line as a compile reads it; empty for none.
  std::vector<std::string> statements;
  // Per line, and once more after the last: whether a "/*" comment is open
  // where it begins.
  std::vector<bool> commentOpen;
};

// Writes, at the end of `out`, the lines first ... last of `il` (a program
// from its first statement to its end line) anew as `rebuilt` (the ladder
// program's text, CR LF after each line; empty for a program the ladder
// deleted), keeping what is described above. A comment open where line
// `first` begins, or left open after line `last`, stays open around the new
// lines. What is not kept goes to `losses`, its line counted in `out`.
// True when line `last` ends what was written as the text holds it.
bool WriteILProgramAnew(const TILLines& il, size_t first, size_t last, const std::string& title,
                        const std::string& rebuilt, std::string& out, std::vector<TILCommentLoss>& losses);

// The position in `line` of the "/*" that opens the comment left open at its
// end (`openAtStart`: a comment is open where the line begins); npos when no
// comment is left open, or the one left open began before the line.
size_t OpenerLeftOpen(std::string_view line, bool openAtStart);
// The position just after the "*/" that closes the comment open where `line`
// begins; npos when the line does not close it.
size_t CloserOfOpenComment(std::string_view line);
