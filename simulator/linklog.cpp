/*
 * Keeps numbered lines in a ring and lays them out as text when they are taken. Both Add forms
 * fill the waiting ring under lock_; TakeNew swaps it out and formats it under takeLock_ alone.
 */
#include "linklog.h"

#include <utility>

namespace sim {

uint64_t LinkLog::Add(std::string_view text) {
  std::lock_guard<std::mutex> guard(lock_);
  const uint64_t number = count_;
  AddLocked(number, text);
  return number;
}

void LinkLog::Add(uint64_t number, std::string_view text) {
  std::lock_guard<std::mutex> guard(lock_);
  AddLocked(number, text);
}

void LinkLog::AddLocked(uint64_t number, std::string_view text) {
  Ring& r = waiting_;
  // Happens once for each of the two rings, since the first swap brings in one that has no slots
  // yet.
  if (r.entries.empty()) r.entries.resize(MaxLines);
  Entry* e;
  if (r.size == MaxLines) {
    e = &r.entries[r.first];  // the oldest goes
    r.first = (r.first + 1) % MaxLines;
  } else {
    e = &r.entries[(r.first + r.size) % MaxLines];
    ++r.size;
  }
  e->number = number;
  ++count_;
  e->text.assign(text);
}

std::vector<std::string> LinkLog::TakeNew() {
  std::lock_guard<std::mutex> taking(takeLock_);
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (waiting_.size == 0) return {};
    std::swap(waiting_, taken_);
    // The ring swapped in still has the marks of the batch taken before; resetting them frees its
    // slots while their strings keep their storage.
    waiting_.first = 0;
    waiting_.size = 0;
  }
  std::vector<std::string> lines;
  lines.reserve(taken_.size);
  for (size_t k = 0; k < taken_.size; ++k) {
    const Entry& e = taken_.entries[(taken_.first + k) % MaxLines];
    std::string& line = lines.emplace_back("#");
    line += std::to_string(e.number);
    line += '-';
    line += e.text;
  }
  return lines;
}

uint64_t LinkLog::Count() {
  std::lock_guard<std::mutex> guard(lock_);
  return count_;
}

}  // namespace sim
