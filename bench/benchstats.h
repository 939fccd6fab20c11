#pragma once
// Figures measured side by side: in every round the figure and its
// reference are both taken, one after the other, so that other work on the
// machine falls on both alike. The median over the rounds is the figure,
// printed beside the best; a ratio's median is the median of the rounds'
// ratios, its best the best figure over the best reference.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

class TBenchSamples {
public:
  void Add(double v) { values_.push_back(v); }
  size_t Count() const { return values_.size(); }
  double Median() const {
    if (values_.empty()) return 0;
    std::vector<double> v = values_;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  // The smallest value (figures are times: lower is better).
  double Best() const { return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end()); }
  // The largest value.
  double Worst() const { return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end()); }
  double operator[](size_t i) const { return values_[i]; }

private:
  std::vector<double> values_;
};

// Milliseconds f takes.
template <typename F>
double BenchMs(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  std::forward<F>(f)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct TBenchRatio {
  double median = 0;
  double best = 0;
};

// figure[i] / reference[i] of the same rounds.
inline TBenchRatio BenchRatio(const TBenchSamples& figure, const TBenchSamples& reference) {
  TBenchSamples ratios;
  for (size_t i = 0; i < figure.Count() && i < reference.Count(); ++i)
    if (reference[i] > 0) ratios.Add(figure[i] / reference[i]);
  TBenchRatio r;
  r.median = ratios.Median();
  r.best = reference.Best() > 0 ? figure.Best() / reference.Best() : 0;
  return r;
}

// "<label>: median 1.23x, best 1.10x   [target <= 1.50x] met"; true when
// the median meets the target.
inline bool PrintBenchRatio(const char* label, const TBenchRatio& r, double target) {
  const bool met = r.median <= target;
  std::printf("%s: median %.2fx, best %.2fx   [target <= %.2fx] %s\n", label, r.median, r.best, target,
              met ? "met" : "MISSED");
  return met;
}
