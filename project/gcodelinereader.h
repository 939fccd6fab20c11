#pragma once
// One line of a G-code file read into its words, as G-code reads a line:
// upper case, blanks and comments ("( ... )", ";" to the end) removed, "%"
// ending the line.
#include <string>
#include <string_view>
#include <vector>

// A word: its letter and its number as written ("-1.5"; a "+" dropped).
struct TGCodeLineWord {
  char letter = 0;
  std::string value;

  std::string Text() const { return std::string(1, letter) + value; }
  // The value is a number as G-code writes one ("-1.5", "10.", ".5").
  bool Numeric() const;
  // A G or M code's number in tenths (G38.2 is 382), -1 when the number is
  // no code number (a sign, two decimals).
  int CodeTenths() const;
  // A code as the controller reads it: as written when it is digits alone
  // ("M03"), else by its number ("M3.0" is "M3").
  std::string CodeText() const;
  // The value in thousandths as the controller counts it: a number without
  // a decimal point is thousandths (10 is 10), with one it is units with
  // three decimals kept (10. is 10000, 1.23456 is 1234).
  long long Thousandths() const;
};

// A line of the file, read.
struct TGCodeLineText {
  std::string text;  // the line as written, without blanks at its ends
  std::vector<TGCodeLineWord> words;
  // Parameters, expressions or program flow: "#", "[ ]", "< >", or a word of
  // letters such as GOTO, IF, WHILE, DO, END, SUB, CALL, REPEAT.
  bool flow = false;
  // Something no G-code line holds: a letter without a number, a word of
  // letters that is no flow, an unclosed comment, another character.
  bool notGCode = false;
};

TGCodeLineText ReadGCodeLine(std::string_view line);
