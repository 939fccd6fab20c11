#pragma once
// Stamps of change: a number drawn anew each time something changes, never
// drawn twice in a process. What keeps a stamp and renews it at every change
// lets a question about it be answered again only when the stamp is not the
// one the last answer was worked out for.
#include <atomic>
#include <cstdint>

inline uint64_t NextChangeStamp() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}
