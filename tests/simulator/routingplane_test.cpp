// The XY chart's plane: another plane starts its own path, at the point the
// last update gave in it, under the titles of its axes.
#include <gtest/gtest.h>

#include "firmwarehost.h"
#include "routingchart.h"

using namespace sim;

TEST(RoutingPlane, AnotherPlaneStartsItsOwnPathAtItsLastPoint) {
  FirmwareHost host;
  RoutingChartModel model(host);
  model.UpdatePoint(10, {100, 5}, {50, 6}, {300, 7}, 0, 0);
  model.UpdatePoint(20, {200, 5}, {50, 6}, {300, 7}, 0, 0);
  ASSERT_EQ(model.SegmentCount(), 2u);

  // The same plane again keeps the path.
  model.SetPlane(DisplayPlane::XY);
  EXPECT_EQ(model.SegmentCount(), 2u);

  // ZX: the old plane's arrows go; the new plane's point is (z, x) of the
  // last update, shown at once.
  model.SetPlane(DisplayPlane::ZX);
  EXPECT_EQ(model.SegmentCount(), 0u);
  EXPECT_EQ(model.LastH(), 300);
  EXPECT_EQ(model.LastV(), 200);
  const RoutingReadouts& r = model.Readouts();
  EXPECT_EQ(r.axis0, "Z");
  EXPECT_EQ(r.axis1, "X");
  EXPECT_EQ(r.pos0, 300);
  EXPECT_EQ(r.pos1, 200);
  EXPECT_EQ(r.vel0, 7);
  EXPECT_EQ(r.vel1, 5);

  // Standing still draws nothing; a move of Z is drawn from that point,
  // not from the XY plane's last point.
  model.UpdatePoint(30, {200, 0}, {50, 0}, {300, 0}, 0, 0);
  EXPECT_EQ(model.SegmentCount(), 0u);
  model.UpdatePoint(40, {200, 0}, {50, 0}, {350, 9}, 0, 0);
  ASSERT_EQ(model.SegmentCount(), 1u);
  EXPECT_EQ(model.Path().Segments()[0], (ChartSegment{300, 200, 350, 200}));

  model.SetPlane(DisplayPlane::YZ);
  EXPECT_EQ(model.SegmentCount(), 0u);
  EXPECT_EQ(model.LastH(), 50);
  EXPECT_EQ(model.LastV(), 350);
  EXPECT_EQ(model.Readouts().axis0, "Y");
  EXPECT_EQ(model.Readouts().axis1, "Z");
}

// The titles of a plane's axes from the language's titles of the X and Y
// axes (the chart's titles in the XY plane).
TEST(RoutingPlane, TheTitlesOfAPlaneFollowTheLanguagesAxisTitles) {
  struct Case {
    DisplayPlane plane;
    std::string x, y;
    PlaneTitles titles;
  };
  const std::vector<Case> cases = {
      {DisplayPlane::XY, "AxisX", "AxisY", {"AxisX", "AxisY"}},
      {DisplayPlane::ZX, "AxisX", "AxisY", {"AxisZ", "AxisX"}},
      {DisplayPlane::YZ, "AxisX", "AxisY", {"AxisY", "AxisZ"}},
      {DisplayPlane::ZX, "X 軸", "Y 軸", {"Z 軸", "X 軸"}},
      {DisplayPlane::YZ, "X 轴", "Y 轴", {"Y 轴", "Z 轴"}},
      {DisplayPlane::ZX, "Abscissa", "Ordinate", {"AxisZ", "Abscissa"}},  // no letter to put Z in
  };
  for (const Case& c : cases) EXPECT_EQ(AxisTitles(c.plane, c.x, c.y), c.titles) << c.x << " " << int(c.plane);
}
