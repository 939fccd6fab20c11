// The simulator's CAM chart drawing sections it cannot draw: a velocity
// section after one of a huge span would sample for ever; the chart says so
// and leaves that curve empty.
#include <gtest/gtest.h>

#include "camchart.h"

using namespace sim;

TEST(CamDrawBounds, AVelocitySectionAfterAHugeSpanIsToldNotDrawn) {
  CamChartModel m;
  m.sections.Displacement = {TSectionMT(0, 512, 0, 90, 0, 100)};
  m.sections.Velocity = {TSectionMT(10, 1000, 0, 1e17f, 0, 100), TSectionMT(10, 512, 0, 90, 0, 100)};
  m.sections.Acceleration = {TSectionMT(20, 512, 0, 90, 0, 100)};
  EXPECT_EQ(m.Draw(), CamChartModel::TooManyPoints);
  EXPECT_EQ(m.displacement.size(), 513u);
  EXPECT_TRUE(m.velocity.empty());
  EXPECT_TRUE(m.Shown(CamChartModel::Velocity).empty());
  EXPECT_EQ(m.acceleration.size(), 513u);
}
