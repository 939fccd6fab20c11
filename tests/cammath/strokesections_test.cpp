// Stroke table rows into section lists, resolution sharing, the angle check.
#include "strokesections.h"

#include <gtest/gtest.h>

#include "camprofile.h"

namespace {

// A row gives only its end angle and end stroke; its start is the row before's end. The first row
// starts at angle 0 and at the initial stroke passed in, here 10. Rows two and three are
// neighbouring B-spline rows and share one section, so four rows make three.
TEST(StrokeSectionsTest, RowsChainIntoThreeListsWithOneSectionPerBSplineRun) {
  const std::vector<TStrokeRow> rows = {{90, 40, CamLawCycloid, 100},
                                        {150, 60, CamLawBSpline, 50},
                                        {200, 90, CamLawBSpline, 70},
                                        {360, 0, CamLawConstSpeed, 200}};
  const TCamSectionLists lists = BuildStrokeSections(rows, 10, false);
  ASSERT_EQ(lists.Displacement.size(), 3u);
  ASSERT_EQ(lists.Velocity.size(), 3u);
  ASSERT_EQ(lists.Acceleration.size(), 3u);
  EXPECT_EQ(lists.Displacement[0], TSectionMT(3, 100, 0, 90, 10, 40));
  EXPECT_EQ(lists.Velocity[0], TSectionMT(13, 100, 0, 90, 10, 40));
  EXPECT_EQ(lists.Acceleration[2], TSectionMT(20, 200, 200, 360, 90, 0));

  const TSectionMT& group = lists.Displacement[1];
  EXPECT_TRUE(group.HasBSplineDisplacement());
  EXPECT_TRUE(lists.Velocity[1].HasBSplineVelocity());
  EXPECT_TRUE(lists.Acceleration[1].HasBSplineAcceleration());
  // The group's own fields repeat its first sub-section: it ends at 150, not 200, and its
  // resolution is 50, not 120. The whole extent has to be taken from the sub-sections.
  EXPECT_EQ(group.StartAngle, 90.0f);
  EXPECT_EQ(group.EndAngle, 150.0f);
  EXPECT_EQ(group.StartStroke, 40.0f);
  EXPECT_EQ(group.Resolution, 50);
  ASSERT_EQ(group.SubSections().size(), 2u);
  EXPECT_EQ(group.SubSections()[0], TSectionMT(0, 50, 90, 150, 40, 60));
  EXPECT_EQ(group.SubSections()[1], TSectionMT(0, 70, 150, 200, 60, 90));
  EXPECT_EQ(lists.Velocity[1].SubSections(), group.SubSections());

  // They evaluate to the sum of the resolutions plus the end point.
  std::vector<TFPoint> points;
  // The group's own 50 must not be counted beside its sub-sections: 421 points come out, not 471.
  EXPECT_EQ(EvaluateDisplacementSections(lists.Displacement, points, ChartEvalOptions(false)), TCamEvalResult::Ok);
  EXPECT_EQ(points.size(), 100u + 50 + 70 + 200 + 1);
  EXPECT_EQ(points.back(), (TFPoint{360, 0}));
}

TEST(StrokeSectionsTest, WholeChartBSplineModeKeepsEveryRowPlain) {
  const std::vector<TStrokeRow> rows = {
      {90, 40, CamLawCycloid, 0}, {150, 60, CamLawBSpline, 0}, {200, 90, CamLawNone, 0}};
  const TCamSectionLists lists = BuildStrokeSections(rows, 0, true);
  ASSERT_EQ(lists.Displacement.size(), 3u);
  // With the whole chart as one B-spline, the B-spline row stays an ordinary section of law 4, and
  // a row without a law gets 5, 15 and 25 in the three lists.
  EXPECT_EQ(lists.Displacement[1], TSectionMT(4, 0, 90, 150, 40, 60));
  EXPECT_FALSE(lists.Displacement[1].HasSubSections());
  EXPECT_EQ(lists.Velocity[2].LawCode, 15);
  EXPECT_EQ(lists.Acceleration[2].LawCode, 25);
}

TEST(StrokeSectionsTest, SpreadResolution) {
  struct Case {
    std::vector<std::optional<int64_t>> cells;
    int64_t total;
    std::vector<int64_t> expected;
  };
  // Empty cells share what the filled ones leave, and the last takes the remainder: 2048 - 1000 =
  // 1048 gives 349, 349 and 350. Filled cells stay as they are, even when they pass the total, and
  // an empty cell then gets 0, not a negative share.
  const Case cases[] = {
      {{1000, std::nullopt, std::nullopt, std::nullopt}, 2048, {1000, 349, 349, 350}},
      {{std::nullopt, std::nullopt, std::nullopt}, 2048, {682, 682, 684}},
      {{std::nullopt, std::nullopt}, 2048, {1024, 1024}},
      {{2048, std::nullopt}, 2048, {2048, 0}},
      {{1500, 1000, std::nullopt}, 2048, {1500, 1000, 0}},
      {{5, 7}, 2048, {5, 7}},
      {{}, 2048, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpreadResolution(c.cells, c.total), c.expected);
}

TEST(StrokeSectionsTest, FirstInvalidAngle) {
  struct Case {
    std::vector<float> angles;
    size_t expected;
  };
  // The result is a row number counted from 1, with 0 for no fault. An angle must be greater than
  // the one before it, and the first greater than 0, so 90, 180, 170 gives 3.
  const Case cases[] = {
      {{90, 180, 360}, 0},     {{0, 90}, 1}, {{90, 90}, 2}, {{90, 180, 170}, 3}, {{}, 0}, {{-5}, 1},
      {{90.00000001f, 90}, 2},  // equal as floats: a zero span
  };
  for (const Case& c : cases) EXPECT_EQ(FirstInvalidAngle(c.angles), c.expected);
}

}  // namespace
