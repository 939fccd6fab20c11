// The CAM chart window's "Apply B-Spline": ticking it shows at once the
// whole-chart B-spline that the chart saves and a closed chart sends; and
// sections the window cannot draw are told, not drawn.
#include <gtest/gtest.h>

#include <QChartView>
#include <QCheckBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>

#include "charttesthost.h"

namespace {

class ChartBSpline : public ::testing::Test {
protected:
  ChartBSpline() {
    host.area.show();
    chart = new TForm_MotionChart(host);
    chart->setWindowTitle("CAM Chart - 0");
    host.AddChartWindow(chart);
  }
  // Up to 100 and back as two cycloids, drawn with 12 points each.
  void DrawSections() {
    TCamSectionLists lists;
    for (int k = 0; k < 3; ++k) {
      auto& list = k == 0 ? lists.Displacement : k == 1 ? lists.Velocity : lists.Acceleration;
      list.push_back(TSectionMT(3 + 10 * k, 12, 0, 180, 0, 100));
      list.push_back(TSectionMT(3 + 10 * k, 12, 180, 360, 100, 0));
    }
    chart->SetSections(lists);
    chart->cxButton_DrawClick();
  }
  void EnterResolution(const QString& text) {
    auto* edit = chart->findChild<QLineEdit*>("cxMaskEdit_Resolut");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QCheckBox* Box() { return chart->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline"); }
  // What the displacement chart shows.
  std::vector<TFPoint> Shown() {
    std::vector<TFPoint> points;
    const QChartView* view = chart->findChild<QChartView*>("Chart_Stroke");
    const auto* series = qobject_cast<QLineSeries*>(view->chart()->series().value(0));
    EXPECT_TRUE(series);
    if (!series) return points;
    for (const QPointF& p : series->points()) points.push_back({float(p.x()), float(p.y())});
    return points;
  }
  // What the chart, saved and closed, sends to the controller.
  std::vector<TFPoint> Sent() {
    TCamMessages messages;
    std::vector<TFPoint> points = BuildCamDownloadData(CamTextLines(chart->BlockText()), messages);
    EXPECT_TRUE(messages.empty());
    return points;
  }

  WritableRoot root;
  ChartTestHost host;
  TForm_MotionChart* chart = nullptr;
};

}  // namespace

TEST_F(ChartBSpline, TickingApplyBSplineShowsTheBSplineThatIsSavedAndSent) {
  EnterResolution("200");
  DrawSections();
  ASSERT_EQ(Shown().size(), 25u);
  ASSERT_EQ(Shown(), Sent());

  QTest::mouseClick(Box(), Qt::LeftButton);
  ASSERT_TRUE(Box()->isChecked());
  EXPECT_EQ(chart->Chart().Curves.Displacement.size(), 201u);
  EXPECT_EQ(Shown(), chart->Chart().Curves.Displacement);
  EXPECT_EQ(Shown(), Sent());
  for (int k = 1; k < 3; ++k) EXPECT_EQ(chart->SeriesPointCount(k), 201) << k;
  // Its velocity is over the angle: at most the steepest control leg's
  // slope, 100 / 180, with the axis a tenth beyond it.
  EXPECT_NEAR(chart->AxisRanges(1)[1], 1.1 * 100.0 / 180.0, 1e-4);
  EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
  QApplication::processEvents();
  if (qEnvironmentVariableIsSet("QZ_KEEP_GRABS"))
    chart->grab().save(qEnvironmentVariable("QZ_KEEP_GRABS") + "/cam_chart_bspline.png");

  // Unticked, the charts show the sections' own curve, which the chart now
  // saves and sends.
  QTest::mouseClick(Box(), Qt::LeftButton);
  EXPECT_EQ(Shown(), Sent());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(chart->SeriesPointCount(k), 13 * 2 - 1) << k;
}

// A chart of imported points is saved and sent as those points whatever the
// box says: ticking it leaves them shown. A chart without sections has
// nothing to draw a B-spline through.
TEST_F(ChartBSpline, ImportedPointsAndNoSectionsStayAsTheyAre) {
  QTest::mouseClick(Box(), Qt::LeftButton);
  EXPECT_EQ(chart->SeriesPointCount(0), 0);
  QTest::mouseClick(Box(), Qt::LeftButton);

  root.Write("CAMData/Data_S.txt", "0 0\r\n90 10\r\n180 50\r\n270 90\r\n360 100\r\n");
  QTest::mouseClick(chart->findChild<QPushButton*>("cxButton5"), Qt::LeftButton);
  ASSERT_EQ(Shown().size(), 5u);
  QTest::mouseClick(Box(), Qt::LeftButton);
  EXPECT_EQ(Shown().size(), 5u);
  EXPECT_EQ(Shown(), Sent());
  // Unticked, the charts draw the same points as before, pixel for pixel.
  QApplication::processEvents();
  auto* view = chart->findChild<QChartView*>("Chart_Stroke");
  const QImage ticked = view->grab().toImage();
  QTest::mouseClick(Box(), Qt::LeftButton);
  ASSERT_FALSE(Box()->isChecked());
  QApplication::processEvents();
  EXPECT_EQ(Shown(), Sent());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(chart->SeriesPointCount(k), 5) << k;
  EXPECT_EQ(view->grab().toImage(), ticked);
  EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

// A block read with "ApplyBS=1" is drawn once, as it reads.
TEST_F(ChartBSpline, ABlockWithTheBoxTickedOpensDrawnOnce) {
  TCamChart stored;
  stored.Info.ApplyBSpline = true;
  stored.Info.Resolution = "50";
  stored.Sections.Displacement = {TSectionMT(5, 10, 0, 90, 0, 30), TSectionMT(5, 10, 90, 360, 30, 0)};
  auto* opened = new TForm_MotionChart(host);
  host.AddChartWindow(opened);
  ASSERT_TRUE(opened->LoadMotionChartText(CamTextLines(stored.BlockText())));
  EXPECT_TRUE(opened->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline")->isChecked());
  EXPECT_EQ(opened->SeriesPointCount(0), 51);
  EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

// Sections whose velocity list would sample millions of points (a section
// after one of a huge span) are told and leave the charts empty.
TEST_F(ChartBSpline, SectionsTooManyPointsToDrawAreTold) {
  DrawSections();
  TCamSectionLists lists = chart->Chart().Sections;
  lists.Velocity = {TSectionMT(10, 1000, 0, 1e17f, 0, 100), TSectionMT(10, 512, 0, 90, 0, 100)};
  chart->SetSections(lists);
  chart->cxButton_DrawClick();
  EXPECT_EQ(host.messages, std::vector<std::string>{"Too many points to draw!!"});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(chart->SeriesPointCount(k), 0) << k;
  EXPECT_TRUE(chart->Chart().Curves.Displacement.empty());
}
