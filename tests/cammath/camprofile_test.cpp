// Section lists into chart points, for NewArvane's chart and the simulator's
// chart; the whole-profile B-spline; differences and sums of point lists.
#include "camprofile.h"

#include "bspline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Points = std::vector<TFPoint>;

const TCamEvalOptions kChart = ChartEvalOptions(false);
const TCamEvalOptions kSimulator = SimulatorEvalOptions(false);

Points Evaluate(const std::vector<TSectionMT>& sections, TCamCurve curve, const TCamEvalOptions& options,
                TCamEvalResult expected = TCamEvalResult::Ok) {
  Points points;
  EXPECT_EQ(EvaluateSections(sections, curve, points, options), expected);
  return points;
}

// The same section with its law on another curve.
TSectionMT On(TSectionMT s, TCamCurve curve) {
  s.LawCode = CamLawCode(s.LawCode % 10, curve);
  return s;
}

// Section from (start angle, start stroke) to (end angle, end stroke).
TSectionMT Section(int32_t law, uint16_t resolution, float a0, float s0, float a1, float s1) {
  return TSectionMT(law, resolution, a0, a1, s0, s1);
}

void ExpectPoints(const Points& actual, const Points& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].X, expected[i].X, 1e-4) << "point " << i;
    EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-4) << "point " << i;
  }
}

TEST(CamProfileTest, ConstSpeedSectionInBothCharts) {
  const TSectionMT s = Section(CamLawConstSpeed, 4, 0, 0, 90, 100);
  for (const TCamEvalOptions& options : {kChart, kSimulator}) {
    EXPECT_EQ(Evaluate({s}, TCamCurve::Displacement, options),
              (Points{{0, 0}, {22.5f, 25}, {45, 50}, {67.5f, 75}, {90, 100}}));
    const float v = 100.0f / 90.0f;
    ExpectPoints(Evaluate({On(s, TCamCurve::Velocity)}, TCamCurve::Velocity, options),
                 {{0, v}, {22.5f, v}, {45, v}, {67.5f, v}, {90, v}});
    EXPECT_EQ(Evaluate({On(s, TCamCurve::Acceleration)}, TCamCurve::Acceleration, options),
              (Points{{0, 0}, {22.5f, 0}, {45, 0}, {67.5f, 0}, {90, 0}}));
  }
}

TEST(CamProfileTest, RoundingTakesHalvesToEvenOnDisplacementOnly) {
  const TSectionMT s = Section(CamLawConstSpeed, 4, 0, 0, 90, 102);  // S(22.5) = 25.5
  for (const TCamEvalOptions& options : {ChartEvalOptions(true), SimulatorEvalOptions(true)}) {
    EXPECT_EQ(Evaluate({s}, TCamCurve::Displacement, options),
              (Points{{0, 0}, {22, 26}, {45, 51}, {68, 76}, {90, 102}}));
    const Points v = Evaluate({On(s, TCamCurve::Velocity)}, TCamCurve::Velocity, options);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[1].X, 22.5f);
    EXPECT_FLOAT_EQ(v[1].Y, 102.0f / 90.0f);
  }
}

TEST(CamProfileTest, ConstAccAtHalfTheSpanIsHalfTheStroke) {
  const Points p = Evaluate({Section(CamLawConstAcc, 2, 0, 0, 90, 100)}, TCamCurve::Displacement, kChart);
  EXPECT_EQ(p, (Points{{0, 0}, {45, 50}, {90, 100}}));
}

TEST(CamProfileTest, DescendingCycloidRunsDownWithNegativeVelocity) {
  const TSectionMT s = Section(CamLawCycloid, 8, 0, 80, 120, 20);
  const Points p = Evaluate({s}, TCamCurve::Displacement, kChart);
  ASSERT_EQ(p.size(), 9u);
  EXPECT_EQ(p.front(), (TFPoint{0, 80}));
  EXPECT_EQ(p.back(), (TFPoint{120, 20}));
  for (size_t i = 1; i < p.size(); ++i) EXPECT_LT(p[i].Y, p[i - 1].Y) << i;
  const Points v = Evaluate({On(s, TCamCurve::Velocity)}, TCamCurve::Velocity, kSimulator);
  ASSERT_EQ(v.size(), 9u);
  for (size_t i = 1; i + 1 < v.size(); ++i) EXPECT_LT(v[i].Y, 0.0f) << i;
}

TEST(CamProfileTest, OnlyTheLastSectionsEndPointClosesTheList) {
  const std::vector<TSectionMT> list = {Section(CamLawConstSpeed, 2, 0, 0, 90, 50),
                                        Section(CamLawConstSpeed, 2, 90, 50, 180, 100)};
  EXPECT_EQ(Evaluate(list, TCamCurve::Displacement, kSimulator),
            (Points{{0, 0}, {45, 25}, {90, 50}, {135, 75}, {180, 100}}));
}

TEST(CamProfileTest, DerivativeGridCarriesAcrossSections) {
  // A step of 100 / 3 does not land on 100: the second section's first point
  // lies one step after the first section's last, just before its start.
  std::vector<TSectionMT> list = {Section(CamLawConstAcc, 3, 0, 0, 100, 40),
                                  Section(CamLawCycloid, 3, 100, 40, 200, 90),
                                  Section(CamLawConstSpeed, 3, 200, 90, 300, 100)};
  for (TSectionMT& s : list) s = On(s, TCamCurve::Velocity);
  for (const TCamEvalOptions& options : {kChart, kSimulator}) {
    const Points v = Evaluate(list, TCamCurve::Velocity, options);
    ASSERT_EQ(v.size(), 10u);
    for (size_t i = 1; i + 1 < v.size(); ++i) EXPECT_NEAR(v[i].X - v[i - 1].X, 100.0f / 3.0f, 1e-3) << i;
    EXPECT_EQ(v.back().X, 300.0f);
    EXPECT_LE(v[3].X, 100.0f);
    // The second section's law at its small negative offset: nearly 0.
    EXPECT_NEAR(v[3].Y, 0.0f, 1e-4);
  }
}

// A B-spline group of two rows: from (30, 10) through (90, 50) to (150, 110).
TSectionMT Group(TCamCurve curve, uint16_t first = 100, uint16_t second = 50) {
  const TSectionMT a = Section(CamLawConstSpeed, first, 30, 10, 90, 50),
                   b = Section(CamLawConstSpeed, second, 90, 50, 150, 110);
  TSectionMT group = a;
  group.LawCode = CamLawCode(CamLawBSpline, curve);
  group.CreateSubSections();
  group.AddSubSection(a);
  group.AddSubSection(b);
  return group;
}

TEST(CamProfileTest, BSplineGroupGivesTheSumOfItsResolutionsAndItsEnd) {
  for (const TCamEvalOptions& options : {kChart, kSimulator}) {
    const Points p = Evaluate({Group(TCamCurve::Displacement)}, TCamCurve::Displacement, options);
    ASSERT_EQ(p.size(), 151u);
    EXPECT_EQ(p.front(), (TFPoint{30, 10}));
    EXPECT_EQ(p.back(), (TFPoint{150, 110}));
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end(), [](TFPoint a, TFPoint b) { return a.X < b.X; }));
  }
}

TEST(CamProfileTest, SimulatorOffsetsBSplineDerivativesByTheStartStroke) {
  for (TCamCurve curve : {TCamCurve::Velocity, TCamCurve::Acceleration}) {
    const Points chart = Evaluate({Group(curve)}, curve, kChart), sim = Evaluate({Group(curve)}, curve, kSimulator);
    ASSERT_EQ(chart.size(), 151u);
    ASSERT_EQ(sim.size(), chart.size());
    for (size_t i = 0; i < chart.size(); ++i) {
      EXPECT_EQ(sim[i].X, chart[i].X);
      EXPECT_EQ(sim[i].Y, 10.0f + chart[i].Y) << i;
    }
  }
  // The last two control points are equal: the curve arrives with slope 0.
  EXPECT_NEAR(Evaluate({Group(TCamCurve::Velocity)}, TCamCurve::Velocity, kChart).back().Y, 0.0f, 1e-4);
}

TEST(CamProfileTest, CodesWithoutALawUseConstSpeedOfTheirCurve) {
  const TSectionMT plain = Section(CamLawConstSpeed, 4, 10, 20, 100, 70);
  for (TCamCurve curve : {TCamCurve::Displacement, TCamCurve::Velocity, TCamCurve::Acceleration}) {
    const Points expected = Evaluate({On(plain, curve)}, curve, kChart);
    for (int32_t code : {4, 5, 14, 15, 24, 25, 37, -1}) {
      if (code >= 0 && code < 30 && code / 10 != int32_t(curve)) continue;
      TSectionMT s = plain;
      s.LawCode = code;
      EXPECT_EQ(Evaluate({s}, curve, kChart), expected) << "code " << code;
    }
  }
}

// A good section, then a failing one, in each chart.
TEST(CamProfileTest, FailedSectionOutcomes) {
  struct Case {
    const char* what;
    TCamCurve curve;
    TSectionMT bad;
    TCamEvalResult chart;
    size_t chartPoints;  // beside the marker point the list held before
    TCamEvalResult simulator;
  };
  const TCamCurve S = TCamCurve::Displacement, V = TCamCurve::Velocity, A = TCamCurve::Acceleration;
  using R = TCamEvalResult;
  const Case cases[] = {
      {"S zero span", S, Section(0, 4, 90, 100, 90, 100), R::DivideByZero, 5, R::DivideByZero},
      {"S zero resolution", S, Section(0, 0, 90, 100, 180, 0), R::DivideByZero, 5, R::DivideByZero},
      {"V zero span, zero stroke: 0 / 0", V, Section(10, 4, 90, 100, 90, 100), R::Abandoned, 0, R::DivideByZero},
      {"V zero span: 50 / 0", V, Section(10, 4, 90, 100, 90, 150), R::DivideByZero, 4, R::DivideByZero},
      {"V zero resolution: 90 / 0", V, Section(10, 0, 90, 100, 180, 0), R::DivideByZero, 4, R::DivideByZero},
      {"A zero resolution and span: 0 / 0", A, Section(21, 0, 90, 100, 90, 0), R::Abandoned, 0, R::DivideByZero},
      {"A const speed, zero span: no division", A, Section(20, 4, 90, 100, 90, 0), R::Ok, 5, R::Ok},
      {"S B-spline of resolution 0", S, Group(S, 0, 0), R::Abandoned, 0, R::DivideByZero},
      {"V B-spline of resolution 0", V, Group(V, 0, 0), R::Abandoned, 0, R::DivideByZero},
  };
  for (const Case& c : cases) {
    const TSectionMT good = On(Section(CamLawConstSpeed, 4, 0, 0, 90, 100), c.curve);
    Points chart = {{-1, -1}}, sim = {{-1, -1}};
    EXPECT_EQ(EvaluateSections({good, c.bad}, c.curve, chart, kChart), c.chart) << c.what;
    EXPECT_EQ(chart.size(), 1 + c.chartPoints) << c.what;
    EXPECT_EQ(chart.front(), (TFPoint{-1, -1})) << c.what;
    // The simulator always closes the list with the last good end point.
    EXPECT_EQ(EvaluateSections({good, c.bad}, c.curve, sim, kSimulator), c.simulator) << c.what;
    ASSERT_EQ(sim.size(), 6u) << c.what;
    if (c.chartPoints == 5) {
      EXPECT_EQ(chart.back(), sim.back()) << c.what;
    }
    EXPECT_EQ(sim.back().X, 90.0f) << c.what;
  }
}

TEST(CamProfileTest, EmptyListAddsNothing) {
  Points p = {{1, 2}};
  for (TCamCurve curve : {TCamCurve::Displacement, TCamCurve::Velocity}) {
    EXPECT_EQ(EvaluateSections({}, curve, p, kChart), TCamEvalResult::Ok);
  }
  EXPECT_EQ(p.size(), 1u);
}

TEST(CamProfileTest, WholeProfileBSpline) {
  const std::vector<TSectionMT> list = {Section(CamLawCycloid, 4, 0, 30, 90.7f, 100.9f),
                                        Section(CamLawConstSpeed, 4, 90.7f, 100.9f, 180, 0)};
  TCamCurves curves;
  ASSERT_TRUE(EvaluateWholeBSpline(list, 30.8f, 10, curves));
  ASSERT_EQ(curves.Displacement.size(), 11u);
  ASSERT_EQ(curves.Velocity.size(), 11u);
  ASSERT_EQ(curves.Acceleration.size(), 11u);
  EXPECT_EQ(curves.Displacement.front(), (TFPoint{0, 0}));  // not the initial stroke: see the B-spline's start
  EXPECT_EQ(curves.Displacement.back(), (TFPoint{180, 0}));
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(curves.Velocity[i].X, curves.Displacement[i].X);
    EXPECT_EQ(curves.Acceleration[i].X, curves.Displacement[i].X);
  }
  // Control points (0, 30), (90, 100), (180, 0), (180, 0): the truncated values.
  TBspline b(4, 3);
  for (auto [x, y] : {std::pair{0, 30}, {90, 100}, {180, 0}, {180, 0}}) b.AddControlPoint(x, y);
  b.Evaluate(0.3f);
  EXPECT_EQ(curves.Displacement[3], b.Point);
  EXPECT_FLOAT_EQ(curves.Velocity[3].Y, b.FirstDerivative.Y / b.FirstDerivative.X);

  TCamCurves untouched;
  EXPECT_FALSE(EvaluateWholeBSpline(list, 0, 0, untouched));
  EXPECT_TRUE(untouched.Displacement.empty());
}

// The whole-profile B-spline's velocity and acceleration are over the master
// angle, as the laws' are: each agrees with the slope of the curve before it
// between its neighbours, and at the ends they are their limits. Its first
// control point (0, 0) makes a straight first piece; an initial stroke other
// than 0 starts it vertically, where the first point shows the second's.
TEST(CamProfileTest, WholeProfileBSplineDerivativesAreOverTheAngle) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> ends;  // (end angle, end stroke) of each section
    float initialStroke;
    double largestVelocity;  // the steepest control leg's slope (not looked at for a vertical start)
  };
  const Case cases[] = {
      {"up and back", {{180, 100}, {360, 0}}, 0, 100.0 / 180},
      {"four sections", {{90, 30}, {180, 100}, {270, 60}, {360, 0}}, 0, 70.0 / 90},
      {"a vertical start", {{120, 80}, {360, 0}}, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TSectionMT> list;
    float angle = 0, stroke = c.initialStroke;
    for (auto [a, y] : c.ends) {
      list.push_back(Section(CamLawCycloid, 512, angle, stroke, a, y));
      angle = a;
      stroke = y;
    }
    TCamCurves curves;
    ASSERT_TRUE(EvaluateWholeBSpline(list, c.initialStroke, 2048, curves));
    const Points &d = curves.Displacement, &v = curves.Velocity, &a = curves.Acceleration;
    ASSERT_EQ(v.size(), 2049u);
    // The slope of a curve between the neighbours of point i.
    const auto slope = [](const Points& p, size_t i) {
      return (double(p[i + 1].Y) - p[i - 1].Y) / (double(p[i + 1].X) - p[i - 1].X);
    };
    double largest = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      ASSERT_EQ(v[i].X, d[i].X);
      ASSERT_TRUE(std::isfinite(v[i].Y) && std::isfinite(a[i].Y)) << i;
      largest = std::max(largest, double(std::fabs(v[i].Y)));
      if (i < 2 || i + 2 > v.size()) continue;
      ASSERT_NEAR(v[i].Y, slope(d, i), 0.01 * std::max(1.0, std::fabs(slope(d, i)))) << i;
      // The acceleration jumps where the pieces meet: its slope is looked at
      // away from those.
      const double va = slope(v, i);
      if (std::fabs(double(a[i - 1].Y) - a[i + 1].Y) < 1e-3 * std::max(1.0, std::fabs(va)))
        ASSERT_NEAR(a[i].Y, va, 1e-3 * std::max(1.0, std::fabs(va))) << i;
    }
    if (c.initialStroke == 0) {
      EXPECT_NEAR(largest, c.largestVelocity, 0.01 * c.largestVelocity);
      // Both ends run straight: the slope of their piece, no curvature.
      EXPECT_FLOAT_EQ(v.front().Y, v[1].Y);
      EXPECT_EQ(a.front().Y, 0.0f);
    } else {
      EXPECT_EQ(v.front(), (TFPoint{0, v[1].Y}));
      EXPECT_EQ(a.front(), (TFPoint{0, a[1].Y}));
    }
    EXPECT_FLOAT_EQ(v.back().Y, v[v.size() - 2].Y);
    EXPECT_EQ(a.back().Y, 0.0f);
  }
}

// The resolution comes from a file: it never sets more points than a chart
// can have (1e9 would take minutes and gigabytes). A chart keeps up to
// CamMaxTotalResolution (an imported curve's count stands in its edit).
TEST(CamProfileTest, WholeProfileBSplineNeverTakesMorePointsThanAChartHas) {
  const std::vector<TSectionMT> list = {Section(CamLawConstSpeed, 4, 0, 0, 90, 100)};
  TCamCurves most;
  ASSERT_TRUE(EvaluateWholeBSpline(list, 0, CamMaxTotalResolution, most));
  EXPECT_EQ(most.Displacement.size(), size_t(CamMaxTotalResolution) + 1);
  for (double resolution : {double(CamMaxTotalResolution) + 1, 1e9, 1e300}) {
    TCamCurves none;
    EXPECT_FALSE(EvaluateWholeBSpline(list, 0, resolution, none)) << resolution;
    EXPECT_TRUE(none.Displacement.empty() && none.Velocity.empty() && none.Acceleration.empty()) << resolution;
  }
}

TEST(CamProfileTest, DifferentiateVectors) {
  const Points in = {{0, 0}, {10, 5}, {10, 7}, {20, 27}, {15, 32}};
  Points equal, notIncreasing;
  ASSERT_TRUE(Differentiate(in, equal, TDifferenceRule::ZeroWhenEqualX));
  ASSERT_TRUE(Differentiate(in, notIncreasing, TDifferenceRule::ZeroWhenXNotIncreasing));
  EXPECT_EQ(equal, (Points{{0, 0}, {10, 0.5f}, {10, 0}, {20, 2}, {15, -1}}));
  EXPECT_EQ(notIncreasing, (Points{{0, 0}, {10, 0.5f}, {10, 0}, {20, 2}, {15, 0}}));

  Points out = {{9, 9}};
  EXPECT_TRUE(Differentiate({}, out, TDifferenceRule::ZeroWhenEqualX));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(Differentiate({{0, 0}, {1e-30f, 3e38f}, {1, 0}}, out, TDifferenceRule::ZeroWhenEqualX));
  EXPECT_EQ(out, (Points{{0, 0}}));
}

TEST(CamProfileTest, IntegrateVectors) {
  struct Case {
    Points in, expected;
  };
  const Case cases[] = {
      {{{0, 2}, {1, -2}}, {{0, 0}, {1, 2}}},                    // a sign change adds dx/2 p + dx/2 (0 - v)
      {{{0, -2}, {1, 2}}, {{0, 0}, {1, -2}}},                   //
      {{{0, 1}, {2, 3}}, {{0, 0}, {2, 4}}},                     // the trapezoid otherwise
      {{{5, 1}, {7, 1}, {8, 0}}, {{0, 0}, {2, 2}, {3, 2.5f}}},  // x counts from 0
      {{}, {}},
  };
  for (const Case& c : cases) {
    Points out = {{9, 9}};
    ASSERT_TRUE(Integrate(c.in, out));
    EXPECT_EQ(out, c.expected);
  }
  Points out;
  EXPECT_FALSE(Integrate({{0, 3e38f}, {3e38f, 3e38f}}, out));
}

// The velocity of a rise and a return at constant speed jumps from +100/90
// to -100/90 between the samples at 72 and 90 degrees. Summed as above, the
// displacement rises to 100 at 90 degrees and returns to 0, as the profile
// does; the trapezoid would reach only 80 and end at -20.
TEST(CamProfileTest, IntegratingTheVelocityOfARiseAndReturnGivesTheProfileBack) {
  const std::vector<TSectionMT> list = {Section(10, 5, 0, 0, 90, 100), Section(10, 5, 90, 100, 180, 0)};
  const Points v = Evaluate(list, TCamCurve::Velocity, kSimulator);
  ASSERT_EQ(v.size(), 11u);
  Points s;
  ASSERT_TRUE(Integrate(v, s));
  ASSERT_EQ(s.size(), 11u);
  EXPECT_NEAR(s[5].X, 90.0f, 1e-4);
  EXPECT_NEAR(s[5].Y, 100.0f, 1e-3);
  EXPECT_NEAR(s.back().X, 180.0f, 1e-4);
  EXPECT_NEAR(s.back().Y, 0.0f, 1e-3);
  const Points expected =
      Evaluate({Section(0, 5, 0, 0, 90, 100), Section(0, 5, 90, 100, 180, 0)}, TCamCurve::Displacement, kSimulator);
  for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i].Y, expected[i].Y, 1e-3) << i;
}

// Random rising lists of law sections with whole-number strokes (and, with
// the Round switch on, whole-number angles; otherwise eighths).
TEST(CamProfileTest, PropertyMonotoneListsGiveResolutionPlusOnePointsEndingAtTheEnd) {
  std::mt19937 rng(1043);
  for (int round = 0; round < 400; ++round) {
    const bool rounding = rng() % 2;
    const size_t count = 1 + rng() % 40;
    const uint32_t total = 10 + rng() % 2039;
    std::vector<TSectionMT> list;
    float angle = float(rng() % 10), stroke = float(rng() % 50) - 20;
    uint32_t used = 0;
    for (size_t i = 0; i < count && used < total; ++i) {
      const uint32_t most = std::min<uint32_t>(total - used, 2 * total / uint32_t(count) + 1);
      const uint16_t resolution = uint16_t(1 + rng() % most);
      used += resolution;
      const float span = rounding ? float(1 + rng() % 120) : float(1 + rng() % 960) / 8.0f;
      const float rise = float(rng() % 60);
      list.emplace_back(int32_t(rng() % 5), resolution, angle, angle + span, stroke, stroke + rise);
      angle += span;
      stroke += rise;
    }
    for (const TCamEvalOptions& options : {ChartEvalOptions(rounding), SimulatorEvalOptions(rounding)}) {
      const Points p = Evaluate(list, TCamCurve::Displacement, options);
      ASSERT_EQ(p.size(), used + 1) << "round " << round;
      EXPECT_EQ(p.back(), (TFPoint{list.back().EndAngle, list.back().EndStroke})) << "round " << round;
      for (size_t i = 1; i < p.size(); ++i) {
        ASSERT_LE(p[i - 1].X, p[i].X) << "round " << round << " point " << i;
        ASSERT_LE(p[i - 1].Y, p[i].Y) << "round " << round << " point " << i;
      }
    }
  }
}

}  // namespace
