// Section lists that cannot be drawn: every evaluation ends, a list holds no
// more than its bound, and what it held before the call is kept.
#include <gtest/gtest.h>

#include <vector>

#include "camprofile.h"

namespace {

using Points = std::vector<TFPoint>;

const TCamEvalOptions kBoth[2] = {ChartEvalOptions(false), SimulatorEvalOptions(false)};

// The same section on every curve of a profile.
TSectionMT On(TCamCurve curve, uint16_t resolution, float a0, float a1) {
  return TSectionMT(CamLawCode(CamLawConstSpeed, curve), resolution, a0, a1, 0, 100);
}

// A B-spline section of the curve with sub-sections of these resolutions.
TSectionMT BSpline(TCamCurve curve, std::vector<uint16_t> resolutions) {
  TSectionMT s(CamLawCode(CamLawBSpline, curve), resolutions.front(), 0, 90, 0, 100);
  s.CreateSubSections();
  float at = 0;
  for (uint16_t r : resolutions) {
    s.AddSubSection(TSectionMT(CamLawCode(CamLawBSpline, curve), r, at, at + 30, at, at + 30));
    at += 30;
  }
  return s;
}

}  // namespace

// A velocity or acceleration section starts where its predecessor's last
// step ran past: after a section of a huge span that carry is far before
// its start. 0 to 1e17 in 1000 steps leaves about -1e14, where adding the
// next section's step changes nothing: the walk sampled for ever. 0 to 3e6
// in 7 steps leaves about -428571, which the next section's 0.18 degree
// steps cross in 2.4 million points.
TEST(CamProfileBounds, ASectionAfterAHugeSpanIsRefusedNotSampledForEver) {
  for (TCamCurve curve : {TCamCurve::Velocity, TCamCurve::Acceleration}) {
    for (float span : {1e17f, 3e6f}) {
      const uint16_t steps = span > 1e10f ? 1000 : 7;
      const std::vector<TSectionMT> list = {On(curve, steps, 0, span), On(curve, 512, 0, 90)};
      for (const TCamEvalOptions& options : kBoth) {
        Points points = {{1, 2}, {3, 4}};
        EXPECT_EQ(EvaluateSections(list, curve, points, options), TCamEvalResult::TooManyPoints) << span;
        EXPECT_EQ(points, (Points{{1, 2}, {3, 4}})) << span;
      }
    }
  }
}

// The bound counts every point a call appends, the end point included;
// every kind of section keeps to it.
TEST(CamProfileBounds, AListHoldsNoMoreThanItsBound) {
  struct Case {
    const char* what;
    TCamCurve curve;
    std::vector<TSectionMT> list;
    size_t points;  // appended when the bound allows them all
  };
  const std::vector<Case> cases = {
      {"displacement sections",
       TCamCurve::Displacement,
       {On(TCamCurve::Displacement, 12, 0, 90), On(TCamCurve::Displacement, 8, 90, 360)},
       21},
      {"velocity sections", TCamCurve::Velocity, {On(TCamCurve::Velocity, 12, 0, 90)}, 13},
      {"a B-spline section", TCamCurve::Displacement, {BSpline(TCamCurve::Displacement, {4, 5, 6})}, 16},
      {"a B-spline velocity section", TCamCurve::Velocity, {BSpline(TCamCurve::Velocity, {10, 10})}, 21},
  };
  for (const Case& c : cases) {
    for (TCamEvalOptions options : kBoth) {
      options.MaxPoints = c.points;
      Points points;
      EXPECT_EQ(EvaluateSections(c.list, c.curve, points, options), TCamEvalResult::Ok) << c.what;
      EXPECT_EQ(points.size(), c.points) << c.what;
      options.MaxPoints = c.points - 1;
      points = {{7, 7}};
      EXPECT_EQ(EvaluateSections(c.list, c.curve, points, options), TCamEvalResult::TooManyPoints) << c.what;
      EXPECT_EQ(points, (Points{{7, 7}})) << c.what;
    }
  }
  // The default bound is the list's: a chart's largest total resolution
  // drawn in full fits many times over.
  EXPECT_GT(CamMaxListPoints, size_t(CamMaxTotalResolution) * 8);
}

TEST(CamProfileBounds, ThePointsASectionListAsksFor) {
  EXPECT_EQ(SectionPointCount({}), 0u);
  EXPECT_EQ(SectionPointCount({On(TCamCurve::Displacement, 12, 0, 90), On(TCamCurve::Displacement, 8, 90, 360)}), 20u);
  // A B-spline section asks for its sub-sections' points, not its own
  // resolution (its first sub-section's).
  EXPECT_EQ(SectionPointCount({BSpline(TCamCurve::Velocity, {4, 5, 6}), On(TCamCurve::Velocity, 3, 90, 120)}), 18u);
  const std::vector<TSectionMT> many(200, On(TCamCurve::Displacement, 65535, 0, 1));
  EXPECT_EQ(SectionPointCount(many), 200u * 65535u);
}
