// The three-axis simulator's window: its caption, the status of the Z axis
// refreshed with the other axes, the Z axis on the XY chart, and a Z homing
// ended by Z's DOG pressed on the panel.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <set>

#include "../modbuspeer.h"
#include "../simtestutil.h"
#include "firmware.h"
#include "hostlinkserver.h"
#include "routingchartwindow.h"
#include "segmentchartview.h"
#include "simulatorwindow.h"

namespace {

TEST(SimulatorWindowK7B, CaptionAndZStatus) {
  App();
  sim::SimulatorWindow window(0);
  EXPECT_EQ(window.windowTitle(), "QZsimulator_K7B, Feb 27 2009");
  window.show();
  // Jog Z forward as the XY chart's buttons do.
  window.Host().Run([] {
    fw::DReg(2006) = 4;
    fw::SpecialRegisterWritten(2006 - 1796);
  });
  window.Host().Nudge();
  std::set<int32_t> positions;
  EXPECT_TRUE(SpinUntil([&] {
    positions.insert(window.Host().Run([] { return int32_t(fw::DReg32(2012)); }));
    return positions.size() >= 5;
  }));
  EXPECT_EQ(window.Host().Snapshot().axisStatus[2] & 5, 5);  // busy, forward
  // Its speed reaches the jog speed (D1986).
  EXPECT_TRUE(SpinUntil([&] { return window.Host().Run([] { return fw::DReg32(2014) == fw::DReg32(1986); }); }));
  window.close();
}

TEST(SimulatorWindowK7B, XYChartShowsTheZAxis) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  ASSERT_TRUE(xy.isVisible());
  QTest::mouseClick(xy.findChild<QRadioButton*>("RadioGroup_Plane_1"), Qt::LeftButton);  // "ZX Plane"
  const int32_t x = window.Host().Run([] { return int32_t(fw::DReg32(1852)); });
  QTest::mousePress(xy.findChild<QWidget*>("cxButton_ZjogP"), Qt::LeftButton);
  EXPECT_EQ(window.Host().Run([] { return fw::DReg(2006); }), 4);
  const sim::RoutingChartModel& model = xy.Model();
  EXPECT_TRUE(SpinUntil([&] { return model.LastH() > 1500; }));
  QTest::mouseRelease(xy.findChild<QWidget*>("cxButton_ZjogP"), Qt::LeftButton);
  EXPECT_EQ(window.Host().Run([] { return fw::DReg(2006); }), 0);
  EXPECT_EQ(xy.findChild<QLabel*>("cxLabel_axis0")->text(), "Z");
  EXPECT_EQ(xy.findChild<QLabel*>("cxLabel_axis1")->text(), "X");
  // Along Z at the X position.
  ASSERT_GT(model.SegmentCount(), 5u);
  const sim::ChartSegment last = model.Path().Segments().back();
  EXPECT_EQ(last.y1, x);
  EXPECT_GT(last.x1, last.x0);
  EXPECT_TRUE(SpinUntil([&] { return window.Host().Run([] { return fw::DReg(2016) & 4; }) == 0; }));
  // The chart ends where Z stopped.
  EXPECT_TRUE(SpinUntil([&] { return model.LastH() == window.Host().Run([] { return int32_t(fw::DReg32(2012)); }); }));

  // Drawn in blue where the path runs.
  auto* view = xy.findChild<sim::SegmentChartView*>("Chart_Routing");
  QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_ZoomFit"), Qt::LeftButton);
  const QImage image = view->grab().toImage();
  const QPoint at = view->ToPixel((last.x0 + last.x1) / 2, x) * image.devicePixelRatio();
  int blue = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    const QColor c = image.pixelColor(at.x(), at.y() + dy);
    blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
  }
  EXPECT_GT(blue, 0) << at.x() << ", " << at.y();
  window.close();
}

// Z's zero return searches its DOG until the panel's DOG2 is pressed, and
// then ends at the home position, as X's does at DOG0.
TEST(SimulatorWindowK7B, ZHomingEndsAtTheDogPressedOnThePanel) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  ModbusPeer peer(window.Server().Port());
  ASSERT_TRUE(peer.Ready()) << peer.Errors();
  // Z's registers lie 160 after X's.
  ASSERT_TRUE(peer.SetD32(1982, 20000));  // maximum speed
  ASSERT_TRUE(peer.SetD32(1984, 100));    // bias speed
  ASSERT_TRUE(peer.SetD(1996, 100));      // ramps
  ASSERT_TRUE(peer.SetD(1997, 100));
  ASSERT_TRUE(peer.SetD32(1988, 10000));  // zero-return speed
  ASSERT_TRUE(peer.SetD32(1990, 1000));   // creep speed
  ASSERT_TRUE(peer.SetD(1992, 0));        // no zero pulses to count
  ASSERT_TRUE(peer.SetD32(1994, 777));    // home position
  ASSERT_TRUE(peer.SetD(2006, 0x40));     // zero return
  // Searching at the zero-return speed.
  EXPECT_TRUE(SpinUntil([&] { return (peer.D(2016) & 4) && peer.D32(2014) == 10000; })) << peer.D32(2014);
  auto* dog = window.findChild<QPushButton*>("cxButton_DOG2");
  ASSERT_NE(dog, nullptr);
  ASSERT_TRUE(dog->isVisible());
  SaveGrab(window.grab().toImage(), "simulator_k7b_panel.png");
  QTest::mouseClick(dog, Qt::LeftButton);
  EXPECT_TRUE(SpinUntil([&] { return peer.D32(2012) == 777 && peer.D(2016) == 0; }));
  EXPECT_EQ(peer.D(2017), 0);  // no error
  window.close();
}

}  // namespace
