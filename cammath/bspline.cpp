// B-spline curve: knot vector, basis functions with their derivatives, and
// evaluation of the point and its derivatives.
#include "bspline.h"

#include <algorithm>

TBspline::TBspline(uint32_t pointCount, uint32_t order) : pointCount_(pointCount), order_(order) {
  const uint64_t m = uint64_t(pointCount) + order;
  basis_.assign(uint64_t(pointCount) + 1, 0.0f);
  basis1_.assign(basis_.size(), 0.0f);
  basis2_.assign(basis_.size(), 0.0f);
  n_.assign(m + 2, 0.0);
  d_.assign(m + 2, 0.0);
  e_.assign(m + 2, 0.0);
  MakeKnots();
}

void TBspline::AddControlPoint(int32_t x, int32_t y) { controls_.push_back({x, y}); }

// Entry 1 is 0; then each entry steps by 1 while c <= i <= n + 1, becomes 1
// after a 0 beyond n, and repeats the one before otherwise.
void TBspline::MakeKnots() {
  const uint64_t n = pointCount_, c = order_;
  knots_.assign(n + c + 2, 0);
  for (uint64_t i = 2; i <= n + c + 1; ++i) {
    if (c <= i && i <= n + 1)
      knots_[i] = knots_[i - 1] + 1;
    else if (i > n && knots_[i - 1] == 0)
      knots_[i] = 1;
    else
      knots_[i] = knots_[i - 1];
  }
}

namespace {

// One term of the recursion: the numerator's array entry scaled and divided
// by a knot difference; 0 when that entry is 0 (repeated knots give a zero
// difference there) and, for safety, when the difference is 0.
double Term(double factor, double entry, double difference) {
  if (entry == 0.0 || difference == 0.0) return 0.0;
  return factor * entry / difference;
}

}  // namespace

void TBspline::Basis(float t) {
  const uint64_t n = pointCount_, c = order_, m = n + c;
  for (uint64_t i = touchedLow_; i <= touchedHigh_; ++i) {
    n_[i] = d_[i] = e_[i] = 0.0;
    if (i <= n) basis_[i] = basis1_[i] = basis2_[i] = 0.0f;
  }
  touchedLow_ = 1;
  touchedHigh_ = 0;
  if (m == 0) return;

  // First order: the single span k_j <= t < k_(j+1), j = 1 ... m - 1, or
  // N[n] at t = k_m exactly.
  const auto first = knots_.begin() + 1, last = knots_.begin() + int64_t(m) + 1;
  const uint64_t above = uint64_t(std::upper_bound(first, last, t, [](float v, int32_t k) { return v < float(k); }) -
                                  knots_.begin());  // first knot index with k > t, or m + 1
  uint64_t j = 0;
  if (above >= 2 && above <= m)
    j = above - 1;
  else if (t == float(knots_[m]) && n >= 1)
    j = n;
  if (j == 0) return;
  n_[j] = 1.0;
  touchedLow_ = j > c ? j - c : 1;
  touchedHigh_ = std::min(m, j + 1);

  const auto k = [this](uint64_t i) { return double(knots_[i]); };
  const double td = t;
  for (uint64_t s = 2; s <= c; ++s) {
    if (m < s) break;
    const uint64_t low = j + 1 > s ? j + 1 - s : 1, high = std::min(m - s, j);
    for (uint64_t i = low; i <= high; ++i) {
      const double left = k(i + s - 1) - k(i), right = k(i + s) - k(i + 1);
      const double b1 = Term(td - k(i), n_[i], left), b2 = Term(k(i + s) - td, n_[i + 1], right);
      const double f1 = Term(1.0, n_[i], left), f2 = -Term(1.0, n_[i + 1], right);
      const double g1 = Term(1.0, d_[i], left), g2 = -Term(1.0, d_[i + 1], right);
      n_[i] = b1 + b2;
      d_[i] = double(s - 1) * (f1 + f2);
      e_[i] = double(s - 1) * (g1 + g2);
    }
  }
  for (uint64_t i = touchedLow_; i <= std::min(touchedHigh_, n); ++i) {
    basis_[i] = float(n_[i]);
    basis1_[i] = float(d_[i]);
    basis2_[i] = float(e_[i]);
  }
}

void TBspline::Evaluate(float u) {
  if (!(u >= 0.0f && u <= 1.0f)) return;
  const float t = u * float(knots_.back());
  Basis(t);
  double px = 0, py = 0, dx = 0, dy = 0, ex = 0, ey = 0;
  const uint64_t high = std::min<uint64_t>({touchedHigh_, pointCount_, controls_.size()});
  for (uint64_t i = touchedLow_; i <= high; ++i) {
    const double x = controls_[i - 1].X, y = controls_[i - 1].Y;
    px += x * basis_[i];
    py += y * basis_[i];
    dx += x * basis1_[i];
    dy += y * basis1_[i];
    ex += x * basis2_[i];
    ey += y * basis2_[i];
  }
  Point = {float(px), float(py)};
  FirstDerivative = {float(dx), float(dy)};
  SecondDerivative = {float(ex), float(ey)};
}
