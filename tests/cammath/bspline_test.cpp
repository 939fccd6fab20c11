// B-spline: knots, the ends of the curve, the range of u, and the basis
// against a plain evaluation of the whole recursion.
#include "bspline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Checks the B-spline's knots, basis and curve on small hand-made curves and on random sizes.
// Control points go in one by one, then Evaluate(u) leaves the point and both derivatives in the
// object, so a result needed later must be copied before the next call. TPlainBasis works out the
// basis from the same knots as a reference for Basis(t).
TBspline Curve(std::vector<std::pair<int32_t, int32_t>> points) {
  TBspline b(uint32_t(points.size()), 3);
  for (auto [x, y] : points) b.AddControlPoint(x, y);
  return b;
}

TEST(BsplineTest, KnotVectors) {
  struct Case {
    uint32_t n, c;
    std::vector<int32_t> knots;  // entries 1 ...
  };
  // The last knot is n - c + 2, as in 5 - 3 + 2 = 4, but at least 1: n = 1, c = 3 would give 0.
  for (const Case& k : {Case{5, 3, {0, 0, 1, 2, 3, 4, 4, 4, 4}}, Case{2, 3, {0, 0, 1, 1, 1, 1}},
                        Case{4, 2, {0, 1, 2, 3, 4, 4, 4}}, Case{1, 3, {0, 1, 1, 1, 1}}}) {
    const TBspline b(k.n, k.c);
    ASSERT_EQ(b.Knots().size(), k.n + k.c + 2);
    EXPECT_EQ(b.Knots()[0], 0);
    EXPECT_EQ(std::vector<int32_t>(b.Knots().begin() + 1, b.Knots().end()), k.knots) << k.n << " " << k.c;
  }
}

// With only two zero knots at entries 1 and 2, every basis value is 0 at t = 0, hence the origin.
// The first basis function's derivative there is 2, so (7, -3) gives (14, -6).
TEST(BsplineTest, StartsAtOriginWithTwiceTheFirstControlPointAsSlope) {
  TBspline b = Curve({{7, -3}, {20, 40}, {50, 60}, {90, 100}, {90, 100}});
  b.Evaluate(0.0f);
  EXPECT_EQ(b.Point, (TFPoint{0, 0}));
  EXPECT_EQ(b.FirstDerivative, (TFPoint{14, -6}));
}

TEST(BsplineTest, EndsExactlyAtTheLastControlPoint) {
  TBspline b = Curve({{0, 0}, {20, 40}, {50, 60}, {90, 100}, {123, 77}});
  b.Evaluate(1.0f);
  EXPECT_EQ(b.Point, (TFPoint{123, 77}));
  EXPECT_EQ(b.Knots().back(), 4);  // t runs over 0 ... 4
}

TEST(BsplineTest, UOutsideTheRangeLeavesTheResults) {
  TBspline b = Curve({{0, 0}, {30, 10}, {60, 80}, {60, 80}});
  b.Evaluate(0.5f);
  const TFPoint p = b.Point, d = b.FirstDerivative, e = b.SecondDerivative;
  // NaN fails every comparison, so a test for u < 0 or u > 1 alone would let it through.
  for (float u : {1.5f, -0.1f, std::nanf("")}) {
    b.Evaluate(u);
    EXPECT_EQ(b.Point, p);
    EXPECT_EQ(b.FirstDerivative, d);
    EXPECT_EQ(b.SecondDerivative, e);
  }
}

// The recursion exactly as written, over every index, for comparison.
struct TPlainBasis {
  std::vector<double> N, D, E;
  TPlainBasis(const std::vector<int32_t>& knots, uint32_t n, uint32_t c, float t) {
    const uint32_t m = n + c;
    N.assign(m + 2, 0.0);
    D.assign(m + 2, 0.0);
    E.assign(m + 2, 0.0);
    const auto k = [&](uint32_t i) { return double(knots[i]); };
    for (uint32_t i = 1; i + 1 <= m; ++i) N[i] = (k(i) <= t && t < k(i + 1)) ? 1.0 : 0.0;
    // The half-open intervals above leave t at the last knot in none of them; without this the
    // curve would drop to 0 at its end.
    if (t == float(knots[m])) N[n] = 1.0;
    for (uint32_t s = 2; s <= c; ++s) {
      // Rising i lets the arrays be updated in place: entry i + 1 still holds the values of order
      // s - 1.
      for (uint32_t i = 1; i + s <= m; ++i) {
        const double l = k(i + s - 1) - k(i), r = k(i + s) - k(i + 1);
        // Repeated knots make l or r 0, but the basis entry over them is then 0 too, so testing it
        // first avoids 0 / 0.
        const double b1 = N[i] == 0 ? 0 : (t - k(i)) * N[i] / l, b2 = N[i + 1] == 0 ? 0 : (k(i + s) - t) * N[i + 1] / r;
        const double f1 = N[i] == 0 ? 0 : N[i] / l, f2 = N[i + 1] == 0 ? 0 : -N[i + 1] / r;
        const double g1 = D[i] == 0 ? 0 : D[i] / l, g2 = D[i + 1] == 0 ? 0 : -D[i + 1] / r;
        N[i] = b1 + b2;
        D[i] = (s - 1) * (f1 + f2);
        E[i] = (s - 1) * (g1 + g2);
      }
    }
  }
};

TEST(BsplineTest, BasisMatchesTheWholeRecursionEverywhere) {
  std::mt19937 rng(43);
  for (int round = 0; round < 300; ++round) {
    const uint32_t n = 1 + rng() % 12, c = 1 + rng() % 4;
    TBspline b(n, c);
    const float last = float(b.Knots().back());
    // A knot exactly, between knots, and the ends, in turn.
    for (float t :
         {0.0f, last, float(rng() % (uint32_t(last) + 1)), std::uniform_real_distribution<float>(0.0f, last)(rng)}) {
      b.Basis(t);
      const TPlainBasis plain(b.Knots(), n, c, t);
      for (uint32_t i = 1; i <= n; ++i) {
        // Equality is exact after narrowing to float, so a change in the arithmetic that alters
        // the rounding can fail here.
        ASSERT_EQ(b.BasisValue(i), float(plain.N[i])) << n << " " << c << " t=" << t << " i=" << i;
        ASSERT_EQ(b.BasisFirstDerivative(i), float(plain.D[i])) << n << " " << c << " t=" << t << " i=" << i;
        ASSERT_EQ(b.BasisSecondDerivative(i), float(plain.E[i])) << n << " " << c << " t=" << t << " i=" << i;
      }
    }
  }
}

TEST(BsplineTest, DerivativesAreThoseOfThePointAlongT) {
  TBspline b = Curve({{0, 0}, {40, 25}, {95, 10}, {180, 90}, {260, 40}, {360, 100}, {360, 100}});
  const double scale = b.Knots().back();  // dt / du
  const float h = 1e-3f;
  // Each u keeps u - h and u + h between the same two knots, since the second derivative of an
  // order 3 curve jumps at a knot.
  for (float u : {0.07f, 0.31f, 0.46f, 0.62f, 0.93f}) {
    b.Evaluate(u - h);
    const TFPoint p0 = b.Point, d0 = b.FirstDerivative;
    b.Evaluate(u + h);
    const TFPoint p1 = b.Point, d1 = b.FirstDerivative;
    b.Evaluate(u);
    const double dt = 2.0 * h * scale;
    EXPECT_NEAR(b.FirstDerivative.X, (p1.X - p0.X) / dt, 0.05) << u;
    EXPECT_NEAR(b.FirstDerivative.Y, (p1.Y - p0.Y) / dt, 0.05) << u;
    EXPECT_NEAR(b.SecondDerivative.X, (d1.X - d0.X) / dt, 0.05) << u;
    EXPECT_NEAR(b.SecondDerivative.Y, (d1.Y - d0.Y) / dt, 0.05) << u;
  }
}

TEST(BsplineTest, MissingControlPointsCountAsOrigin) {
  TBspline b(3, 3);
  b.AddControlPoint(10, 10);
  // At u = 1 only the third control point counts, and it was never added.
  b.Evaluate(1.0f);
  EXPECT_EQ(b.Point, (TFPoint{0, 0}));
  TBspline none(0, 3);
  none.Evaluate(0.5f);
  EXPECT_EQ(none.Point, (TFPoint{0, 0}));
}

}  // namespace
