#pragma once
// A sorted list of whole lines searched without regard to letter case: the
// instruction code tables and the project's used devices.
#include <string>
#include <vector>

// <0, 0, >0 comparing ASCII letters without regard to case, other bytes as
// unsigned values.
int CompareTextNoCase(const std::string& a, const std::string& b);

class TCodeTable {
public:
  std::vector<std::string> Lines;  // sorted by CompareTextNoCase

  void Clear() { Lines.clear(); }
  // Replaces the lines by those of a text (CR LF or LF ends), sorted.
  void SetText(const std::string& text);
  // Inserts in order; a line equal to one held (any case) is not added.
  void AddUnique(const std::string& line);
  // A held line equals the word, whole, without regard to case.
  bool Contains(const std::string& word) const;
  bool Empty() const { return Lines.empty(); }
};
