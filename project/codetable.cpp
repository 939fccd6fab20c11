/*
 * Keeps lines in one order that ignores letter case and finds them by binary search. Sorting,
 * inserting and lookup share CompareTextNoCase, so Lines must stay sorted by it.
 */
#include "codetable.h"

#include <algorithm>

#include "iltoladder.h"

namespace {
unsigned char Fold(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
bool LessNoCase(const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; }
}  // namespace

int CompareTextNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text begins the other, the shorter comes first: LD before LDP.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TCodeTable::SetText(const std::string& text) {
  Lines = SplitTextLines(text);
  std::stable_sort(Lines.begin(), Lines.end(), LessNoCase);
}

void TCodeTable::AddUnique(const std::string& line) {
  // The first line not less than the new one is both the only place to check for an equal and the
  // place to insert.
  auto it = std::lower_bound(Lines.begin(), Lines.end(), line, LessNoCase);
  if (it != Lines.end() && CompareTextNoCase(*it, line) == 0) return;
  Lines.insert(it, line);
}

bool TCodeTable::Contains(const std::string& word) const {
  return std::binary_search(Lines.begin(), Lines.end(), word, LessNoCase);
}
