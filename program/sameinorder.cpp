#include "sameinorder.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace {

// Myers' difference algorithm ("An O(ND) Difference Algorithm and Its
// Variations", 1986) in linear space: the middle snake of an optimal path
// splits the comparison in two, each half compared the same way. The cost
// grows with the lengths times the number of texts that differ, never with
// the product of the lengths.
class TMyers {
public:
  // `work`: the steps the comparison may take (a diagonal tried, or a text
  // compared along one); a range the diff has not split when they are spent
  // pairs its equal head and tail only.
  TMyers(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& pair, long work)
      : a_(a), b_(b), pair_(pair), work_(work) {
    // Diagonals from -(d + 1 + |b|) to |a| + d + 1, d at most half of
    // |a| + |b|.
    const size_t most = 2 * (a.size() + b.size()) + 4;
    forward_.resize(2 * most + 1);
    backward_.resize(2 * most + 1);
  }

  void Compare(long aLow, long aHigh, long bLow, long bHigh) {
    for (;;) {
      while (aLow < aHigh && bLow < bHigh && a_[size_t(aLow)] == b_[size_t(bLow)]) Pair(aLow++, bLow++);
      while (aLow < aHigh && bLow < bHigh && a_[size_t(aHigh - 1)] == b_[size_t(bHigh - 1)]) Pair(--aHigh, --bHigh);
      if (aLow == aHigh || bLow == bHigh) return;
      long x = 0, y = 0;
      if (!MiddleSnake(aLow, aHigh, bLow, bHigh, x, y)) return;
      // The shorter half by recursion, the longer one by the loop: the
      // depth stays within the logarithm of the lengths.
      if ((x - aLow) + (y - bLow) < (aHigh - x) + (bHigh - y)) {
        Compare(aLow, x, bLow, y);
        aLow = x;
        bLow = y;
      } else {
        Compare(x, aHigh, y, bHigh);
        aHigh = x;
        bHigh = y;
      }
    }
  }

private:
  void Pair(long i, long j) { pair_[size_t(i)] = int(j); }

  // A point (x, y) on an optimal path through a[aLow, aHigh) and b[bLow,
  // bHigh) strictly between its ends, where the paths searched from both
  // ends meet (neither end texts are equal, so such a point exists); false
  // once the work allowed is spent, then and for every range after it.
  bool MiddleSnake(long aLow, long aHigh, long bLow, long bHigh, long& x, long& y) {
    if (work_ < 0) return false;
    const long n = aHigh - aLow, m = bHigh - bLow, delta = n - m;
    const bool odd = (delta & 1) != 0;
    const long offset = long(forward_.size() / 2);
    // forward_[offset + k]: the furthest x on diagonal k (x - y) from the
    // start; backward_[offset + k]: the least x on diagonal k from the end.
    forward_[size_t(offset + 1)] = 0;
    backward_[size_t(offset + delta - 1)] = n;
    auto f = [&](long k) -> long& { return forward_[size_t(offset + k)]; };
    auto r = [&](long k) -> long& { return backward_[size_t(offset + k)]; };
    for (long d = 0;; ++d) {
      // Each round tries 2d + 2 diagonals; the texts compared along them
      // are counted as they go.
      work_ -= 2 * d + 2;
      if (work_ < 0) return false;
      for (long k = -d; k <= d; k += 2) {
        long u = (k == -d || (k != d && f(k - 1) < f(k + 1))) ? f(k + 1) : f(k - 1) + 1;
        long v = u - k;
        const long from = u;
        while (u < n && v < m && a_[size_t(aLow + u)] == b_[size_t(bLow + v)]) {
          ++u;
          ++v;
        }
        work_ -= u - from;
        f(k) = u;
        if (odd && k >= delta - (d - 1) && k <= delta + (d - 1) && u >= r(k)) {
          x = aLow + u;
          y = bLow + v;
          return true;
        }
      }
      for (long k = delta - d; k <= delta + d; k += 2) {
        long u = (k == delta + d || (k != delta - d && r(k - 1) < r(k + 1))) ? r(k - 1) : r(k + 1) - 1;
        long v = u - k;
        const long from = u;
        while (u > 0 && v > 0 && a_[size_t(aLow + u - 1)] == b_[size_t(bLow + v - 1)]) {
          --u;
          --v;
        }
        work_ -= from - u;
        r(k) = u;
        if (!odd && k >= -d && k <= d && u <= f(k)) {
          x = aLow + u;
          y = bLow + v;
          return true;
        }
      }
    }
  }

  const std::vector<int>& a_;
  const std::vector<int>& b_;
  std::vector<int>& pair_;
  std::vector<long> forward_, backward_;
  long work_;
};

}  // namespace

namespace {

// The texts between a common head and tail of `head` and `tail` texts,
// compared whole: for each pair of places, the longest run of equal texts
// from there on. Taken while that stays small: a run's length fits 16 bits.
constexpr size_t MaxCompared = 4'000'000;

void PairByTable(const std::vector<std::string>& a, const std::vector<std::string>& b, size_t head, size_t tail,
                 std::vector<int>& pair) {
  const size_t n = a.size() - head - tail, m = b.size() - head - tail;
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
}

// The same by Myers' diff, for any length.
void PairByDiff(const std::vector<std::string>& a, const std::vector<std::string>& b, size_t head, size_t tail,
                long maxWork, std::vector<int>& pair) {
  // Each text as a number, the same for equal texts; a text only one side
  // holds can pair with nothing and is left out of the comparison, which
  // keeps a change of many texts to new ones cheap.
  std::unordered_map<std::string_view, int> numbers;
  for (size_t j = head; j + tail < b.size(); ++j) numbers.try_emplace(b[j], int(numbers.size()));
  std::vector<bool> inA(numbers.size(), false);
  std::vector<int> keptA, keptB;  // the texts both sides hold, as numbers
  std::vector<size_t> atA, atB;   // and their places
  for (size_t i = head; i + tail < a.size(); ++i)
    if (const auto found = numbers.find(a[i]); found != numbers.end()) {
      inA[size_t(found->second)] = true;
      keptA.push_back(found->second);
      atA.push_back(i);
    }
  for (size_t j = head; j + tail < b.size(); ++j)
    if (const int number = numbers.find(b[j])->second; inA[size_t(number)]) {
      keptB.push_back(number);
      atB.push_back(j);
    }
  std::vector<int> kept(keptA.size(), -1);
  TMyers(keptA, keptB, kept, maxWork).Compare(0, long(keptA.size()), 0, long(keptB.size()));
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i] >= 0) pair[atA[i]] = int(atB[size_t(kept[i])]);
}

}  // namespace

std::vector<int> PairSameInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b, long maxWork) {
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
  if (n == 0 || m == 0) return pair;
  if (n * m <= MaxCompared)
    PairByTable(a, b, head, tail, pair);
  else
    PairByDiff(a, b, head, tail, maxWork, pair);
  return pair;
}
