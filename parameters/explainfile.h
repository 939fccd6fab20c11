#pragma once
// The explanation file "explain.txt": the descriptions of the common rows and
// the axis rows.
//
// Outside an entry an empty line is skipped, "<common>" and "<Axis settings>"
// choose the tree the following entries describe, and any other line is the
// row number (decimal, from 0) of a new entry. Inside an entry "<end>" ends
// it; every other line, empty ones too, is added to its text followed by
// CR LF. Lines are compared whole and case-sensitively. An entry still open
// at the end of the file is dropped.
//
// A row-number line that is not a number starts an entry that is dropped
// (its lines up to "<end>" are skipped) and is reported by its line number;
// so is an entry that stands before the first section line.
#include <string>
#include <vector>

struct TExplanationEntry {
  enum Section { Common, Axis };
  Section section = Axis;
  int row = 0;
  std::string text;
};

struct TExplanations {
  std::vector<TExplanationEntry> entries;  // in file order: a later entry for a row wins
  std::vector<int> badLines;               // line numbers (from 1) of refused entry lines
};

TExplanations ParseExplanations(const std::string& content);
