#pragma once
// Ties compiled (or decoded) code words to the lines of the instruction-list
// text they came from.
//
// Each entry stands for one instruction: the IL line it came from and the
// words it occupies. Word offsets count 16-bit code words from the first word
// of the code. An entry that adds no words (a statement that failed) keeps its
// line but owns no word; the words around it belong to its neighbours.
#include <cstdint>
#include <utility>
#include <vector>

class TLineNoTable {
public:
  TLineNoTable() = default;

  // Empties the table; the room it had stays.
  void Clear();
  // Makes room for `entries` entries, so that adding them allocates nothing.
  void Reserve(int32_t entries);
  // Appends one entry of `words` words for IL line `line`.
  void Add(int32_t line, int32_t words);
  // Grows the last entry by `words` words (an M-code compiled after its motion
  // line). No effect on an empty table.
  void ExtendLast(int32_t words);
  // The line of entry `index`, or -1 when there is no such entry.
  int32_t EntryLine(int32_t index) const;
  // The entry that holds the word at `offset`; -1 when the offset is at or past
  // the last word of the code.
  int32_t FindEntry(int32_t offset) const;
  // The IL line of the instruction that holds the word at `offset`. Offsets at
  // or past the last word belong to the last entry; -1 for an empty table.
  int32_t LineOfAddress(int32_t offset) const;

  // Number of entries added since the last clear.
  int32_t GetCount() const { return entryCount; }
  // Offset of the last word of the last entry; -1 when no word was added.
  int32_t GetEndOffset() const { return endOffset; }

private:
  int32_t entryCount = 0;
  int32_t endOffset = -1;
  std::vector<int32_t> lines;
  // (offset of an entry's last word, entry index), by offset, each offset once.
  std::vector<std::pair<int32_t, int32_t>> ends;
  // Adds the key unless it is there; keys come in rising order but for an
  // entry of fewer than no words.
  void AddEnd(int32_t offset, int32_t entry);
  std::vector<std::pair<int32_t, int32_t>>::const_iterator LowerBound(int32_t offset) const;
};
