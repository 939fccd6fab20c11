#include "linenotable.h"

#include <algorithm>
#include <cstddef>

void TLineNoTable::Clear() {
  lines.clear();
  ends.clear();
  entryCount = 0;
  endOffset = -1;
}

void TLineNoTable::Reserve(int32_t entries) {
  if (entries <= 0) return;
  lines.reserve(static_cast<size_t>(entries));
  ends.reserve(static_cast<size_t>(entries));
}

std::vector<std::pair<int32_t, int32_t>>::const_iterator TLineNoTable::LowerBound(int32_t offset) const {
  return std::lower_bound(ends.begin(), ends.end(), offset,
                          [](const std::pair<int32_t, int32_t>& e, int32_t key) { return e.first < key; });
}

void TLineNoTable::AddEnd(int32_t offset, int32_t entry) {
  if (ends.empty() || ends.back().first < offset) {
    ends.emplace_back(offset, entry);
    return;
  }
  const auto it = LowerBound(offset);
  if (it->first != offset) ends.insert(it, {offset, entry});
}

void TLineNoTable::Add(int32_t line, int32_t words) {
  lines.push_back(line);
  endOffset += words;
  // A key is never overwritten: an entry without words leaves the last word
  // with the entry that wrote it.
  AddEnd(endOffset, entryCount);
  ++entryCount;
}

void TLineNoTable::ExtendLast(int32_t words) {
  auto it = LowerBound(endOffset);
  if (it == ends.end() || it->first != endOffset) return;
  // When the last entry owns no word, the key belongs to an earlier entry and
  // stays with it; only a key of the last entry itself moves.
  if (it->second == entryCount - 1) ends.erase(it);
  endOffset += words;
  AddEnd(endOffset, entryCount - 1);
}

int32_t TLineNoTable::EntryLine(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(lines.size())) return -1;
  return lines[static_cast<size_t>(index)];
}

int32_t TLineNoTable::FindEntry(int32_t offset) const {
  if (offset >= endOffset) return -1;
  const auto it = LowerBound(offset);
  return it == ends.end() ? -1 : it->second;
}

int32_t TLineNoTable::LineOfAddress(int32_t offset) const {
  int32_t e = FindEntry(offset);
  if (e == -1) return lines.empty() ? -1 : lines.back();
  return EntryLine(e);
}
