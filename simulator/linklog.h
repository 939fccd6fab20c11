#pragma once
// A receive or transmit log of the host link: numbered lines ("#<n>-<line>")
// kept for a window that shows them in batches. Only the newest MaxLines
// lines wait, so a busy link never makes the log grow without bound.
//
// Adding a line copies its text into a slot of a ring whose strings keep
// their storage, and the number goes beside it: the link's thread neither
// allocates nor formats. The lines are laid out when they are taken.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class LinkLog {
public:
  static constexpr size_t MaxLines = 2000;

  // Adds "#<count>-<text>" (any thread); the line's number.
  uint64_t Add(std::string_view text);
  // Adds "#<number>-<text>": an answer under the number of its request, so
  // that the two logs pair them.
  void Add(uint64_t number, std::string_view text);
  // The lines added since the last call, oldest first (the newest MaxLines).
  std::vector<std::string> TakeNew();
  // Lines ever added.
  uint64_t Count();

private:
  struct Entry {
    uint64_t number = 0;
    std::string text;
  };
  struct Ring {
    std::vector<Entry> entries;  // MaxLines once used
    size_t first = 0;            // the oldest waiting line
    size_t size = 0;
  };

  void AddLocked(uint64_t number, std::string_view text);

  std::mutex lock_;
  Ring waiting_;
  uint64_t count_ = 0;
  // The taker swaps its ring for the waiting one and lays the lines out
  // after the lock is given back.
  std::mutex takeLock_;
  Ring taken_;
};

}  // namespace sim
