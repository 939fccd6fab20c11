#pragma once
// Splitting an instruction or operand text into device words.
#include <string>
#include <vector>

// Appends the words of a text to the list: blanks and control characters are
// trimmed from both ends, the rest is upper-cased (ASCII letters) and cut at
// blanks, line feeds, tabs and backspaces. Words are never empty; a carriage
// return inside a word stays in it.
void ParseDeviceName(const std::string& text, std::vector<std::string>& words);
