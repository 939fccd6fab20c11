// What an open CAM chart sends to the controller (the jobs' CAM source) is
// what the same chart sends once saved and closed: the points its block
// draws. "Apply B-Spline" ticked sends the whole-chart B-spline; unticked
// again, the sections' own curve, whatever the window showed before.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

#include "../project/projecttesthost.h"
#include "charttesthost.h"

namespace {

class CamChartSent : public ::testing::Test {
protected:
  CamChartSent() {
    host.area.show();
    OpenNewProject(p.project);
    p.project.AddCamChart();
    p.project.BuildCamTree();
    chart = host.added.at(0);
  }
  // Up to 100 and back as a cycloid and a single hypotenuse, 12 points each,
  // under a total resolution of 200.
  void DrawSections() {
    auto* resolution = chart->findChild<QLineEdit*>("cxMaskEdit_Resolut");
    resolution->setFocus();
    resolution->selectAll();
    QTest::keyClicks(resolution, "200");
    QTest::keyClick(resolution, Qt::Key_Return);
    TCamSectionLists lists;
    for (int k = 0; k < 3; ++k) {
      auto& list = k == 0 ? lists.Displacement : k == 1 ? lists.Velocity : lists.Acceleration;
      list.push_back(TSectionMT(3 + 10 * k, 12, 0, 180, 0, 100));
      list.push_back(TSectionMT(2 + 10 * k, 12, 180, 360, 100, 0));
    }
    chart->SetSections(lists);
    chart->cxButton_DrawClick();
  }
  void ClickApplyBSpline() {
    QTest::mouseClick(chart->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline"), Qt::LeftButton);
  }
  // What the chart's block, as the window would save it now, sends.
  std::vector<TFPoint> BlockSends() {
    TCamMessages messages;
    std::vector<TFPoint> points = BuildCamDownloadData(CamTextLines(chart->BlockText()), messages);
    EXPECT_TRUE(messages.empty()) << messages.front();
    return points;
  }

  WritableRoot root;
  ChartTestHost host;
  ChartProject p{host};
  TForm_MotionChart* chart = nullptr;
};

}  // namespace

TEST_F(CamChartSent, TickedTheBSplineUntickedTheSectionsOwnCurveOpenOrClosed) {
  DrawSections();
  const std::vector<TFPoint> sections = chart->Chart().Curves.Displacement;
  ASSERT_EQ(sections.size(), 25u);
  ASSERT_EQ(p.charts.Points(0), sections);
  ASSERT_EQ(BlockSends(), sections);

  // Ticked: the whole-chart B-spline over the total resolution.
  TCamCurves bspline;
  ASSERT_TRUE(EvaluateWholeBSpline(chart->Chart().Sections.Displacement, 0.0f, 200, bspline));
  ClickApplyBSpline();
  EXPECT_EQ(p.charts.Points(0), bspline.Displacement);
  EXPECT_EQ(BlockSends(), bspline.Displacement);

  // Unticked: the chart shows and sends its sections' own curve, as its
  // block does.
  ClickApplyBSpline();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(chart->SeriesPointCount(k), int(sections.size())) << k;
  EXPECT_EQ(BlockSends(), sections);
  EXPECT_EQ(p.charts.Points(0), sections);
  EXPECT_EQ(chart->Chart().Curves.Velocity.size(), sections.size());

  // Closed, it is parked and sends the same.
  chart->parentWidget()->close();
  ASSERT_TRUE(SpinUntil([&] { return p.project.CamChartAt(0)->ChartForm == nullptr; }));
  EXPECT_EQ(p.charts.Points(0), sections);
  EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

// A chart of imported points sends them ticked or not; one without sections
// has nothing to draw again.
TEST_F(CamChartSent, ImportedPointsAndNoSectionsAreSentAsTheyAre) {
  ClickApplyBSpline();
  ClickApplyBSpline();
  EXPECT_TRUE(p.charts.Points(0).empty());
  EXPECT_TRUE(BlockSends().empty());

  root.Write("CAMData/Data_S.txt", "0 0\r\n90 10\r\n180 50\r\n270 90\r\n360 100\r\n");
  chart->cxButton5Click();
  const std::vector<TFPoint> imported = chart->Chart().Curves.Displacement;
  ASSERT_EQ(imported.size(), 5u);
  for (int i = 0; i < 2; ++i) {
    ClickApplyBSpline();
    EXPECT_EQ(p.charts.Points(0), imported) << i;
    EXPECT_EQ(BlockSends(), imported) << i;
  }
  EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}
