#pragma once
// Splitting an instruction or operand text into device words, and what such
// words may hold.
#include <string>
#include <vector>

// Appends the words of a text to the list: blanks and control characters are
// trimmed from both ends, the rest is upper-cased (ASCII letters) and cut at
// blanks, line feeds, tabs and backspaces. Words are never empty; a carriage
// return inside a word stays in it.
void ParseDeviceName(const std::string& text, std::vector<std::string>& words);

// The message that refuses an instruction box of these words (upper case,
// its instruction first): a comparison box of more words than it has cells
// for, or a box the project file would read back as something else; empty
// when the box may hold them.
std::string BoxWordsRefusal(const std::vector<std::string>& words, bool inputBox);

// Whether an operand word (upper case) reads as a device (after an index or
// an axis letter is set apart, X, Y, M, S, T, C, D, V or Z and a number) that
// the controller does not have: X8, D10000, M5000. Constants and other words
// are none.
bool IsInvalidDeviceWord(const std::string& word);
