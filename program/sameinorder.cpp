#include "sameinorder.h"

#include <algorithm>
#include <cstdint>

std::vector<int> PairSameInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<int> pair(a.size(), -1);
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) {
    pair[head] = int(head);
    ++head;
  }
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    pair[a.size() - 1 - tail] = int(b.size() - 1 - tail);
    ++tail;
  }
  const size_t n = a.size() - head - tail, m = b.size() - head - tail;
  constexpr size_t MaxCompared = 4'000'000;  // pairs of texts; the run's length then fits 16 bits
  if (n == 0 || m == 0 || n * m > MaxCompared) return pair;
  // run[i][j]: the longest run of equal texts in a[head + i ..] and b[head + j ..].
  std::vector<uint16_t> run((n + 1) * (m + 1), 0);
  auto at = [&run, m](size_t i, size_t j) -> uint16_t& { return run[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      at(i, j) = a[head + i] == b[head + j] ? uint16_t(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
  for (size_t i = 0, j = 0; i < n && j < m;) {
    if (a[head + i] == b[head + j]) {
      pair[head + i] = int(head + j);
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  return pair;
}
