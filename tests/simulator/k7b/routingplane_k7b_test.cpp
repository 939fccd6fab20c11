// The three-axis simulator's XY chart switched between its planes: each
// plane shows its own path under its axes' titles, in the window's language.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QValueAxis>

#include "../simtestutil.h"
#include "firmware.h"
#include "routingchartwindow.h"
#include "segmentchartview.h"
#include "simformtexts.h"
#include "simlanguage.h"
#include "simulatorwindow.h"

namespace {

std::pair<QString, QString> Titles(sim::SegmentChartView* view) {
  return {view->BottomAxis()->titleText(), view->LeftAxis()->titleText()};
}

// Blue path pixels of the chart.
int BluePixels(sim::SegmentChartView* view) {
  const QImage image = view->grab().toImage();
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
    }
  return blue;
}

// Holds a jog button until the axis's position has moved by more than 1500.
void Jog(sim::SimulatorWindow& window, const char* button, int position) {
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  const auto at = [&] { return window.Host().Run([position] { return int32_t(fw::DReg32(position)); }); };
  const int32_t from = at();
  QTest::mousePress(xy.findChild<QWidget*>(button), Qt::LeftButton);
  EXPECT_TRUE(SpinUntil([&] { return at() > from + 1500; }));
  QTest::mouseRelease(xy.findChild<QWidget*>(button), Qt::LeftButton);
  // Stopped, and the chart has its last point.
  EXPECT_TRUE(SpinUntil([&] {
    const int32_t p = at();
    Spin(100);
    return at() == p;
  }));
  Spin(100);
}

}  // namespace

TEST(RoutingPlaneK7B, EachPlaneShowsItsOwnPathUnderItsAxesTitles) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  ASSERT_TRUE(xy.isVisible());
  auto* view = xy.findChild<sim::SegmentChartView*>("Chart_Routing");
  const sim::RoutingChartModel& model = xy.Model();
  EXPECT_EQ(Titles(view), std::pair(QString("AxisX"), QString("AxisY")));

  // A path along X in the XY plane.
  Jog(window, "cxButton_XjogP", 1852);
  ASSERT_GT(model.SegmentCount(), 0u);
  QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_ZoomFit"), Qt::LeftButton);
  ASSERT_GT(BluePixels(view), 20);
  const int32_t x = window.Host().Run([] { return int32_t(fw::DReg32(1852)); });

  // ZX: the X path is gone, the titles are Z's and X's.
  QTest::mouseClick(xy.findChild<QRadioButton*>("RadioGroup_Plane_1"), Qt::LeftButton);
  EXPECT_EQ(model.SegmentCount(), 0u);
  EXPECT_EQ(Titles(view), std::pair(QString("AxisZ"), QString("AxisX")));
  EXPECT_TRUE(SpinUntil([&] { return BluePixels(view) == 0; }));
  SaveGrab(xy.grab().toImage(), "xychart_zx_plane.png");

  // A move of Z starts at the ZX plane's own point.
  const int32_t z = window.Host().Run([] { return int32_t(fw::DReg32(2012)); });
  Jog(window, "cxButton_ZjogP", 2012);
  ASSERT_GT(model.SegmentCount(), 0u);
  const sim::ChartSegment first = model.Path().Segments().front();
  EXPECT_EQ(first.x0, z);
  EXPECT_EQ(first.y0, x);
  for (const sim::ChartSegment& s : model.Path().Segments()) EXPECT_EQ(s.y1, x);

  QTest::mouseClick(xy.findChild<QRadioButton*>("RadioGroup_Plane_2"), Qt::LeftButton);
  EXPECT_EQ(Titles(view), std::pair(QString("AxisY"), QString("AxisZ")));
  QTest::mouseClick(xy.findChild<QRadioButton*>("RadioGroup_Plane_0"), Qt::LeftButton);
  EXPECT_EQ(Titles(view), std::pair(QString("AxisX"), QString("AxisY")));
  window.close();
}

// In the ZX and YZ planes the Z row shows Z's own speed, as the controller's
// Z speed word holds it, not the path speed of an interpolation; one row per
// plane, Z jogged from its chart button.
TEST(RoutingPlaneK7B, TheZRowShowsZsOwnSpeed) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&xy));
  struct Row {
    const char* plane;
    const char* zSpeedBox;  // the row Z is shown in
  };
  for (const Row& row : {Row{"RadioGroup_Plane_1", "cxTextEdit_Xvel"}, Row{"RadioGroup_Plane_2", "cxTextEdit_Yvel"}}) {
    SCOPED_TRACE(row.plane);
    QTest::mouseClick(xy.findChild<QRadioButton*>(row.plane), Qt::LeftButton);
    auto* shown = xy.findChild<QLineEdit*>(row.zSpeedBox);
    ASSERT_NE(shown, nullptr);
    QTest::mousePress(xy.findChild<QWidget*>("cxButton_ZjogP"), Qt::LeftButton);
    // While Z runs, the row shows what the Z speed word holds.
    EXPECT_TRUE(SpinUntil([&] {
      const int32_t word = window.Host().Run([] { return int32_t(fw::DReg32(2014)); });
      return word > 0 && shown->text() == QString::number(word);
    }));
    QTest::mouseRelease(xy.findChild<QWidget*>("cxButton_ZjogP"), Qt::LeftButton);
    // Released, Z stops: the row shows 0 once Z has no speed, and Z is done
    // with its jog once the controller takes a command again (a jog pressed
    // while Z still stops is no start, as on the controller).
    EXPECT_TRUE(SpinUntil([&] {
      const bool busy = window.Host().Run([] {
        const fw::TaskContext& z = fw::F.Contexts[2];
        return (z.AxisEvents & 1) != 0 || (z.ProgramFlags & 1) != 0;
      });
      return shown->text() == "0" && !busy;
    }));
  }
  window.close();
}

// The titles in Traditional Chinese: the language's texts for the X and Y
// axes, and Z's made like them, also when the language comes while another
// plane is shown.
TEST(RoutingPlaneK7B, ThePlanesTitlesInTheWindowsLanguage) {
  App();
  sim::SimulatorWindow window(0);
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  auto* view = xy.findChild<sim::SegmentChartView*>("Chart_Routing");
  QTest::mouseClick(xy.findChild<QRadioButton*>("RadioGroup_Plane_1"), Qt::LeftButton);
  ASSERT_EQ(Titles(view), std::pair(QString("AxisZ"), QString("AxisX")));

  sim::TLanguage language({GetAppDir() + "/Language", GetWritableDir() + "/Sys/QZ.ini", sim::LanguageIdEnglish});
  ASSERT_TRUE(language.LoadDataFile(GetAppDir() + "/Language/Data_Cht.txt"));
  sim::ApplyFormTexts(language, &xy);
  EXPECT_EQ(Titles(view), std::pair(QString::fromUtf8("Z 軸"), QString::fromUtf8("X 軸")));
  QTest::mouseClick(xy.findChild<QRadioButton*>("RadioGroup_Plane_2"), Qt::LeftButton);
  EXPECT_EQ(Titles(view), std::pair(QString::fromUtf8("Y 軸"), QString::fromUtf8("Z 軸")));
  QTest::mouseClick(xy.findChild<QRadioButton*>("RadioGroup_Plane_0"), Qt::LeftButton);
  EXPECT_EQ(Titles(view), std::pair(QString::fromUtf8("X 軸"), QString::fromUtf8("Y 軸")));
}
