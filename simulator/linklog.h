#pragma once
// A receive or transmit log of the host link: numbered lines ("#<n>-<line>")
// kept for a window that shows them in batches. Only the newest MaxLines
// lines wait, so a busy link never makes the log grow without bound.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class LinkLog {
public:
  static constexpr size_t MaxLines = 2000;

  // Adds "#<count>-<text>" (any thread).
  void Add(const std::string& text);
  // The lines added since the last call, oldest first (the newest MaxLines).
  std::vector<std::string> TakeNew();
  // Lines ever added; the number of the next line.
  uint64_t Count();

private:
  std::mutex lock_;
  std::deque<std::string> waiting_;
  uint64_t count_ = 0;
};

}  // namespace sim
