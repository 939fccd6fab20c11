// The simulator charts' models without a display: the axis arithmetic, the
// XY path chart (planes, readouts, speed staircases, point log, jog
// writes), the 3D path and camera, the CAM chart (setting block, files,
// resolution, generator runs, live points) and the stroke table (checks,
// resolution spreading, sections, its file).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../mainwindow/faultydisk.h"
#include "apppaths.h"
#include "camchart.h"
#include "chartaxes.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "pathchart3d.h"
#include "routingchart.h"
#include "simtestutil.h"
#include "stroketable.h"

namespace {

using namespace sim;

// The file is read in binary, so tests see the CR LF pairs as they are on disk. A file that cannot
// be opened reads as "", just like an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The parent folders are made first because an ofstream creates a file but no folder. Binary mode
// writes "\n" and "\r\n" exactly as given, and an existing file is replaced.
void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// ---- axis arithmetic -------------------------------------------------------------

TEST(ChartAxes, PercentZoomAndEqualScaling) {
  // Each end moves by the percentage above or below 100, taken of the whole span: 120 on a span of
  // 2000 moves both ends in by 400, and 80 on a span of 100 moves both out by 20.
  EXPECT_EQ(ZoomPercent({-1000, 1000}, 120), (AxisRange{-600, 600}));
  EXPECT_EQ(ZoomPercent({0, 100}, 80), (AxisRange{-20, 120}));

  // Ranges are written left axis first, then bottom. The axis that follows gets its half span from
  // the other's half span and the chart's size: 1000 * 520 / 542 = 959 for the bottom, 2000 * 542
  // / 520 = 2084 for the left. In the third case the centre becomes 250 and the half 1000 * 300 /
  // 400 = 750, giving -500 to 1000.
  struct Case {
    ChartRanges in;
    int w, h;
    ChartRanges out;
  } cases[] = {
      // Equal spans: the bottom axis follows the left one.
      {{{-1000, 1000}, {-1000, 1000}}, 520, 542, {{-1000, 1000}, {-959, 959}}},
      // A wider bottom axis: the left axis follows it.
      {{{-1000, 1000}, {-2000, 2000}}, 520, 542, {{-2084, 2084}, {-2000, 2000}}},
      // Off centre: the centre 250.5 and the halves truncated.
      {{{0, 501}, {-1000, 1000}}, 400, 300, {{-500, 1000}, {-1000, 1000}}},
      // No size yet: nothing changes.
      {{{-1000, 1000}, {-1000, 1000}}, 0, 0, {{-1000, 1000}, {-1000, 1000}}},
  };
  for (const Case& c : cases) {
    ChartRanges r = c.in;
    // EqualScalingSteps only plans the change. The steps are played on the one axis it names, and
    // ApplyAxisSteps must accept them, so the order of the steps is tested along with the final
    // range.
    const EqualScaling e = EqualScalingSteps(r, c.w, c.h);
    EXPECT_TRUE(ApplyAxisSteps(e.changesLeft ? r.left : r.bottom, e.steps));
    EXPECT_EQ(r, c.out) << c.w << "x" << c.h << " " << r.left.min << ".." << r.left.max << " " << r.bottom.min << ".."
                        << r.bottom.max;
  }
  // A new range below the present one: its minimum goes first.
  ChartRanges low{{-1000, 1000}, {5000, 5100}};
  // The bottom axis has the smaller span and follows: its centre 5050 less and plus 959 gives 4091
  // and 6009. The minimum is set before the maximum and then once more.
  const EqualScaling e = EqualScalingSteps(low, 520, 542);
  ASSERT_FALSE(e.changesLeft);
  EXPECT_EQ(e.steps,
            (std::vector<AxisStep>{{AxisStep::SetMin, 4091}, {AxisStep::SetMax, 6009}, {AxisStep::SetMin, 4091}}));
}

TEST(ChartAxes, RangeBoxesSetTheMinimumFirstWhenTheMaximumWouldFallBelowIt) {
  AxisRange r{-1000, 1000};
  // The new maximum -2000 lies below the present minimum -1000, so the minimum has to move out of
  // the way first. The last step sets the same minimum again.
  const std::vector<AxisStep> steps = RangeBoxSteps(r, -5000, -2000);
  EXPECT_EQ(steps,
            (std::vector<AxisStep>{{AxisStep::SetMin, -5000}, {AxisStep::SetMax, -2000}, {AxisStep::SetMin, -5000}}));
  EXPECT_TRUE(ApplyAxisSteps(r, steps));
  // The range now ends at -2000, and the next expectation starts from it: a new minimum of 0 would
  // lie above that maximum, so there the maximum 10 goes first.
  EXPECT_EQ(r, (AxisRange{-5000, -2000}));
  // Above the present minimum: maximum, then minimum.
  EXPECT_EQ(RangeBoxSteps(r, 0, 10), (std::vector<AxisStep>{{AxisStep::SetMax, 10}, {AxisStep::SetMin, 0}}));
  // Set maximum first, -2000 would lie below the minimum: refused.
  AxisRange plain{-1000, 1000};
  // A refused step reports false and leaves the range as it was, rather than turning it upside
  // down.
  EXPECT_FALSE(ApplyAxisSteps(plain, {{AxisStep::SetMax, -2000}}));
  EXPECT_EQ(plain, (AxisRange{-1000, 1000}));
}

TEST(ChartAxes, CurvePlotRangesAndNumbers) {
  // m' = m + m/10 about 0; the bottom axis from b - d/20 to a + d/20.
  const auto r = CurvePlotRanges({{0, 0}, {90, 100}, {360, -20}});
  // The largest magnitude, 100, sets both ends of the left axis: 100 + 100 / 10 = 110. The lowest
  // value, -20, has no say. Along the bottom the span is 360, so each end moves out by 360 / 20 =
  // 18.
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->left.max, 110);
  EXPECT_DOUBLE_EQ(r->left.min, -110);
  EXPECT_DOUBLE_EQ(r->bottom.min, -18);
  EXPECT_DOUBLE_EQ(r->bottom.max, 378);
  // Falling velocities still give a symmetric axis.
  const auto falling = CurvePlotRanges({{0, -2}, {10, -4}});
  EXPECT_DOUBLE_EQ(falling->left.max, 4.4);
  EXPECT_DOUBLE_EQ(falling->left.min, -4.4);
  // Without points there is no range at all, so callers must test the optional before using it.
  EXPECT_FALSE(CurvePlotRanges({}));
  // Flat curves keep a valid range.
  const auto flat = CurvePlotRanges({{5, 0}});
  // A single point at velocity 0 has no extent in either direction; both axes must still come out
  // with the minimum below the maximum.
  EXPECT_LT(flat->left.min, flat->left.max);
  EXPECT_LT(flat->bottom.min, flat->bottom.max);

  // The float nearest to 0.1 is shown with 15 significant digits, which brings out its rounding
  // error. The exported CAM files hold numbers in this same form.
  EXPECT_EQ(FloatText(0.1f), "0.100000001490116");
  EXPECT_EQ(FloatText(110), "110");
  // Blanks around the number and a leading plus are accepted, but "+-1" below is not, so the plus
  // cannot simply be dropped before the rest is read. A failure returns no value and quotes the
  // text as entered.
  EXPECT_EQ(ParseInteger(" -42 "), -42);
  EXPECT_EQ(ParseInteger("+7"), 7);
  std::string error;
  EXPECT_FALSE(ParseInteger("1.5", &error));
  EXPECT_EQ(error, "'1.5' is not a valid integer value");
  EXPECT_FALSE(ParseInteger("+-1"));
  EXPECT_EQ(ParseFloat("2.5"), 2.5);
  EXPECT_EQ(ParseFloat("-.5"), -0.5);
  EXPECT_FALSE(ParseFloat("abc", &error));
  EXPECT_EQ(error, "'abc' is not a valid floating point value");
  // "nan" is refused like any other word, so text in a box cannot bring a value into the axis
  // arithmetic that compares false with everything.
  EXPECT_FALSE(ParseFloat("nan"));
  EXPECT_FALSE(ParseFloat(""));
}

// ---- XY path chart ---------------------------------------------------------------

class RoutingModel : public ::testing::Test {
protected:
  // The host is declared before the model because members are built in this order and the model is
  // constructed with the host.
  FirmwareHost host;
  RoutingChartModel model{host};
  // The third pair's speed as the path speed too.
  void Update(int32_t time, AxisPair x, AxisPair y, AxisPair z) { model.UpdatePoint(time, x, y, z, z.speed, epoch); }
  // The number of the reset that an update belongs to. Tests raise it by hand after a restart; an
  // update still carrying the old number is dropped by the model.
  uint32_t epoch = 0;
};

TEST_F(RoutingModel, PathAndReadoutsFollowThePlane) {
  struct Case {
    DisplayPlane plane;
    const char *name0, *name1;
    ChartSegment segment;
    int32_t vel0, vel1;
  } cases[] = {
      {DisplayPlane::XY, "X", "Y", {0, 0, 100, 7}, 11, 22},
      {DisplayPlane::ZX, "Z", "X", {0, 0, 300, 100}, 99, 11},  // Z's own speed, not the path speed
      {DisplayPlane::YZ, "Y", "Z", {0, 0, 7, 300}, 22, 99},
  };
  for (const Case& c : cases) {
    // A fresh model for each plane starts its path at (0, 0), so the one segment shows directly
    // which position went to which axis.
    RoutingChartModel m(host);
    m.SetPlane(c.plane);
    // Each pair is a position and its speed. The path speed 500000 is far from Z's own 99, so a
    // readout that took the wrong one would show at once.
    m.UpdatePoint(10, {100, 11}, {7, 22}, {300, 99}, 500000, 0);
    ASSERT_EQ(m.Path().Count(), 1u);
    EXPECT_EQ(m.Path().Segments()[0], c.segment);
    const RoutingReadouts& r = m.Readouts();
    EXPECT_EQ(r.axis0, c.name0);
    EXPECT_EQ(r.axis1, c.name1);
    EXPECT_EQ(r.pos0, c.segment.x1);
    EXPECT_EQ(r.pos1, c.segment.y1);
    EXPECT_EQ(r.vel0, c.vel0);
    EXPECT_EQ(r.vel1, c.vel1);
  }
}

TEST_F(RoutingModel, UnchangedPositionsAddNoSegmentAndClearKeepsTheLastPoint) {
  Update(10, {100, 5}, {0, 0}, {0, 0});
  // The positions repeat those of the first update and only the speeds differ, which gives new
  // readouts but no new segment.
  Update(20, {100, 0}, {0, 3}, {0, 0});
  ASSERT_EQ(model.SegmentCount(), 1u);
  EXPECT_EQ(model.Path().Segments()[0], (ChartSegment{0, 0, 100, 0}));
  EXPECT_EQ(model.Readouts().vel0, 0);  // the readouts are written all the same
  EXPECT_EQ(model.Readouts().vel1, 3);
  model.ClearPoints();
  EXPECT_EQ(model.SegmentCount(), 0u);
  // The segment starts at (100, 0), the last point before the clearing, and not at the origin.
  Update(30, {150, 0}, {50, 0}, {0, 0});
  ASSERT_EQ(model.SegmentCount(), 1u);
  EXPECT_EQ(model.Path().Segments()[0], (ChartSegment{100, 0, 150, 50}));
}

TEST_F(RoutingModel, UnitLabelsFollowTheAxesShown) {
  // One setting per axis, in the order X, Y, Z. As the expectations show, 0 gives pulses and Hz, 1
  // gives micro m and cm/min, and 2 gives micro m with speeds left in Hz.
  const uint8_t units[3] = {1, 2, 1};
  model.SetUnitModes(units);
  Update(10, {1, 1}, {1, 1}, {1, 1});
  EXPECT_EQ(model.Readouts().posUnit0, "micro m");
  EXPECT_EQ(model.Readouts().velUnit0, "cm/min");
  EXPECT_EQ(model.Readouts().posUnit1, "micro m");
  EXPECT_EQ(model.Readouts().velUnit1, "Hz");  // setting 2: positions only
  // Z is now axis 0 and X axis 1, so the labels must be looked up by the axis shown and not by the
  // place of the readout.
  model.SetPlane(DisplayPlane::ZX);
  Update(20, {1, 1}, {1, 1}, {1, 1});
  EXPECT_EQ(model.Readouts().posUnit0, "micro m");
  EXPECT_EQ(model.Readouts().velUnit0, "cm/min");  // Z's speed, in its unit
  const uint8_t pulses[3] = {0, 0, 0};
  model.SetUnitModes(pulses);
  Update(30, {1, 1}, {1, 1}, {1, 1});
  EXPECT_EQ(model.Readouts().posUnit1, "Pulse");
  EXPECT_EQ(model.Readouts().velUnit1, "Hz");
}

TEST_F(RoutingModel, SpeedStaircasesAndTheirRestart) {
  // This leaves the last time at 5000, so the test can tell whether the restart really returns the
  // time axis to 0.
  Update(5000, {0, 0}, {0, 0}, {0, 0});
  App();
  EXPECT_EQ(model.SetSpeedUpdate(true), "");
  epoch = 1;  // the reset's number, as the firmware host counts
  EXPECT_TRUE(model.RestartPending());
  EXPECT_EQ(host.MotionClock(), 0);
  // An update taken before the reset is stale: nothing is drawn.
  model.UpdatePoint(5010, {0, 10}, {0, 20}, {0, 30}, 30, 0);
  EXPECT_TRUE(model.SpeedX().Empty());
  EXPECT_EQ(model.Readouts().time, 5000);
  // The first update with the new number ends the restart. Its staircase begins at time 0 and
  // speed 0, whatever was drawn before.
  Update(10, {0, 10}, {0, 20}, {0, 30});
  EXPECT_FALSE(model.RestartPending());
  Update(20, {0, 15}, {0, 20}, {0, 5});
  // Per update: a step at the last time, then a run to the present time.
  EXPECT_EQ(model.SpeedX().Segments(),
            (std::vector<ChartSegment>{{0, 0, 0, 10}, {0, 10, 10, 10}, {10, 10, 10, 15}, {10, 15, 20, 15}}));
  // Y's speed stays at 20 in the second update, yet the step is still added with no height. Each
  // update thus adds two segments to each staircase, and the three keep equal counts.
  EXPECT_EQ(model.SpeedY().Segments(),
            (std::vector<ChartSegment>{{0, 0, 0, 20}, {0, 20, 10, 20}, {10, 20, 10, 20}, {10, 20, 20, 20}}));
  EXPECT_EQ(model.SpeedZ().Segments(),
            (std::vector<ChartSegment>{{0, 0, 0, 30}, {0, 30, 10, 30}, {10, 30, 10, 5}, {10, 5, 20, 5}}));
  EXPECT_EQ(model.Readouts().time, 20);

  // A second restart right after the first draws again with the next
  // update (its time is not below the last one's).
  model.SetVisibleTab(RoutingChartModel::Tab::Speed);
  model.ClearPoints();
  // Clearing on the speed tab counts as another reset, so the number goes up before the next
  // update.
  epoch = 2;
  EXPECT_TRUE(model.SpeedZ().Empty());
  Update(10, {0, 1}, {0, 2}, {0, 3});
  // Two segments are one update's worth, so nothing of the earlier staircase is left.
  EXPECT_EQ(model.SpeedX().Count(), 2u);

  // Switched on again: X and Y start over, the path-speed staircase stays.
  EXPECT_EQ(model.SetSpeedUpdate(true), "");
  EXPECT_TRUE(model.SpeedX().Empty());
  EXPECT_TRUE(model.SpeedY().Empty());
  EXPECT_EQ(model.SpeedZ().Count(), 2u);
}

TEST_F(RoutingModel, PointLogIsSavedLineByLineWithCrLf) {
  App();
  const std::string file = GetWritableDir() + "/pointBuf.txt";
  // A log left by an earlier run would otherwise be taken for this test's output.
  std::filesystem::remove(file);
  EXPECT_EQ(model.SetSavePoint(false), "");
  EXPECT_EQ(ReadFile(file), "");
  model.SavePointData("00000001, ffffffff");
  // A lone CR and a CR LF each end one line, so this single call adds three lines to the log.
  model.SavePointData("a\rb\r\nc");
  // Switching the speed update off also writes the log, without emptying it.
  EXPECT_EQ(model.SetSpeedUpdate(false), "");
  EXPECT_EQ(ReadFile(file), "00000001, ffffffff\r\na\r\nb\r\nc\r\n");
  // Switching the point log on starts it afresh in memory.
  EXPECT_EQ(model.SetSavePoint(true), "");
  EXPECT_EQ(model.PointLog(), "");
  // A failed save keeps the log.
  model.SavePointData("x");
  std::filesystem::remove(file);
  // A folder that is not empty now holds the file's name, so the log can neither be written there
  // nor put in its place.
  std::filesystem::create_directories(file + "/blocked");
  EXPECT_NE(model.SavePointLog(), "");
  // In memory the lines end in "\n"; the CR is added on saving. The kept text allows another try
  // after a failure.
  EXPECT_EQ(model.PointLog(), "x\n");
  std::filesystem::remove_all(file);
}

TEST_F(RoutingModel, RangesZoomsAndEqualScaling) {
  // The size has to be known first, since equal scaling changes nothing on a chart of 0 by 0.
  model.SetRoutingSize(520, 542);
  EXPECT_EQ(model.InitialRanges("1000", "-1000", "1000", "-1000"), "");
  EXPECT_EQ(model.Ranges(RoutingChartModel::Tab::Routing), (ChartRanges{{-1000, 1000}, {-959, 959}}));
  // The texts are the bottom axis's maximum and minimum, then the left axis's. The bottom span is
  // now 3000 against 2000 on the left, so this call does not equalise the axes.
  EXPECT_EQ(model.ResetRange("-2000", "-5000", "1000", "-1000"), "");
  EXPECT_EQ(model.Ranges(RoutingChartModel::Tab::Routing).bottom, (AxisRange{-5000, -2000}));
  // The left axis's texts 500 and -500 are valid but are not applied: one bad box stops the whole
  // change.
  EXPECT_EQ(model.ResetRange("x", "-5000", "500", "-500"), "'x' is not a valid integer value");
  // A box that holds no number changes neither axis.
  EXPECT_EQ(model.Ranges(RoutingChartModel::Tab::Routing).left, (AxisRange{-1000, 1000}));

  // Zooms on the speed chart leave its ranges unequal, but equalise the
  // path chart when "XY equ." is on.
  model.SetVisibleTab(RoutingChartModel::Tab::Speed);
  model.ZoomIn();
  EXPECT_EQ(model.Ranges(RoutingChartModel::Tab::Speed), (ChartRanges{{-600, 600}, {-600, 600}}));
  // The path chart's bottom axis has the half span 1500, so its left axis follows with 1500 * 542
  // / 520 = 1563 about its centre 0.
  EXPECT_EQ(model.Ranges(RoutingChartModel::Tab::Routing).left, (AxisRange{-1563, 1563}));

  // ZoomFit: the data's bounds widened by the 80 % zoom.
  model.SetVisibleTab(RoutingChartModel::Tab::Routing);
  // Equal scaling is switched off so that the fitted ranges stay as the fit computed them.
  model.SetEqualScaling(false);
  Update(10, {100, 0}, {0, 0}, {0, 0});
  Update(20, {100, 0}, {200, 0}, {0, 0});
  // The path covers 0 to 100 along the bottom and 0 to 200 on the left. A fifth of each span is
  // added at both ends, 20 and 40.
  model.ZoomFit();
  EXPECT_EQ(model.Ranges(RoutingChartModel::Tab::Routing), (ChartRanges{{-40, 240}, {-20, 120}}));
}

TEST(WriteMonitoringData, StoresThroughTheHooksWithinD0ToD9999) {
  FirmwareHost host;
  host.PowerOn();
  // Firmware variables are read through the host's Run and not directly from the test.
  auto d = [&](int n) { return host.Run([n] { return fw::DReg(n); }); };
  // The array starts at D1796, so D1846 is index 50. A plain store into the register would leave
  // this copy unchanged.
  auto edge = [&](int n) { return host.Run([n] { return fw::F.PreviousSpecialRegisters[n - 1796]; }); };
  EXPECT_TRUE(WriteMonitoringData(host, "D1846", 8));
  EXPECT_EQ(d(1846), 8);
  EXPECT_EQ(edge(1846), 8);  // the hook of index 50 ran
  // Values are cut to 16 bits: 0x10000 stores 0, and 0x12345 below stores 0x2345.
  EXPECT_TRUE(WriteMonitoringData(host, "D1846", 0x10000));
  EXPECT_EQ(d(1846), 0);
  EXPECT_EQ(edge(1846), 0);
  EXPECT_TRUE(WriteMonitoringData(host, "D9999", 0x12345));
  EXPECT_EQ(d(9999), 0x2345);
  // The numbers just outside the range, names without digits, another device letter and an empty
  // name are all refused with false.
  for (const char* bad : {"D10000", "D-1", "Dx", "D", "M5", ""}) EXPECT_FALSE(WriteMonitoringData(host, bad, 1)) << bad;
}

// ---- 3D path chart ---------------------------------------------------------------

TEST(PathChart3d, PointsAreScaledAndRepeatsSkipped) {
  PathChart3dModel m;
  EXPECT_TRUE(m.AddPathPoint(10000, 20000, 0, "10000"));
  EXPECT_EQ(m.Path(), (std::vector<ScenePoint>{{1, 2, 0}}));
  // A repeated point is a success that adds nothing; false is kept for a ratio that cannot be
  // used.
  EXPECT_TRUE(m.AddPathPoint(10000, 20000, 0, "10000"));
  EXPECT_EQ(m.Path().size(), 1u);
  // A change in one coordinate alone is enough for a new point.
  EXPECT_TRUE(m.AddPathPoint(10000, 20000, 5000, "10000"));
  EXPECT_EQ(m.Path().back(), (ScenePoint{1, 2, 0.5}));
  // A ratio of 0 or no number skips the point.
  for (const char* ratio : {"0", "abc", ""}) EXPECT_FALSE(m.AddPathPoint(1, 1, 1, ratio)) << ratio;
  EXPECT_EQ(m.Path().size(), 2u);
  m.Clear();
  EXPECT_TRUE(m.Path().empty());
}

TEST(PathChart3d, CameraSteps) {
  PathChart3dModel m;
  m.ZoomIn();
  EXPECT_FLOAT_EQ(m.ZoomFactor(), 1.5f);
  // Steps are 0.5 wide down to 0.5 and 0.1 wide below it. The tolerance takes up the rounding that
  // builds up when 0.1 is subtracted as a float.
  for (float expected : {1.0f, 0.5f, 0.4f, 0.3f, 0.2f}) {
    m.ZoomOut();
    EXPECT_NEAR(m.ZoomFactor(), expected, 1e-6) << expected;
  }
  // Never down to 0: the zoom stops at its minimum.
  for (int i = 0; i < 5; ++i) m.ZoomOut();
  EXPECT_FLOAT_EQ(m.ZoomFactor(), PathChart3dModel::MinZoom);

  m.Press(100, 100);
  m.Drag(110, 105);
  EXPECT_FLOAT_EQ(m.Azimuth(), -35);
  EXPECT_FLOAT_EQ(m.Elevation(), 40);
  // Up adds 6 degrees to the elevation, 40 to 46, and Left adds 2.5 to the azimuth, -35 to -32.5.
  m.Up();
  m.Left();
  EXPECT_FLOAT_EQ(m.Elevation(), 46);
  EXPECT_FLOAT_EQ(m.Azimuth(), -32.5f);
  // The elevation text comes first and is valid here, but it is not taken over when the azimuth
  // cannot be read.
  EXPECT_EQ(m.Reset("30", "x"), "'x' is not a valid floating point value");
  EXPECT_FLOAT_EQ(m.Elevation(), 46);
  EXPECT_EQ(m.Reset("30", "-60"), "");
  EXPECT_FLOAT_EQ(m.Elevation(), 30);
  EXPECT_FLOAT_EQ(m.Azimuth(), -60);
  std::string error;
  // Offsets go in and come out as text. The step may be negative, and text that is no number
  // yields no value.
  EXPECT_EQ(PathChart3dModel::StepOffset("0", 0.5, &error), "0.5");
  EXPECT_EQ(PathChart3dModel::StepOffset("-0.5", -0.5, &error), "-1");
  EXPECT_FALSE(PathChart3dModel::StepOffset("q", 0.5, &error));
}

// ---- stroke table ----------------------------------------------------------------

using Col = StrokeTableModel::Column;

// Rows of (end angle, stroke, law, resolution) from the first row on.
void Fill(StrokeTableModel& t, const std::vector<std::array<const char*, 4>>& rows) {
  // This relies on the four columns lying side by side from the end angle on. Cells outside the
  // given rows keep what they held.
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 4; ++c) t.SetCell(int(r), Col::ColEndAngle + c, rows[r][size_t(c)]);
}

TEST(StrokeTable, ResolutionSpreadAndChecks) {
  StrokeTableModel t;
  Fill(t, {{"90", "100", "Cycloid", ""}, {"180", "100", "Const Speed", ""}, {"360", "0", "Cycloid", ""}});
  // Besides testing the rows, Check fills blank resolutions in the table itself. 2048 over three
  // rows is 682 each, and the last row takes the remainder of 2 as well, giving 684.
  EXPECT_EQ(t.Check(false, 2048), std::nullopt);
  EXPECT_EQ(t.Cell(0, Col::ColResolution), "682");
  EXPECT_EQ(t.Cell(1, Col::ColResolution), "682");
  EXPECT_EQ(t.Cell(2, Col::ColResolution), "684");

  // Sections in the messages count from 1. A row's end angle must exceed the one before it, or 0
  // for the first row. In the case with too many steps 1000 + 1100 = 2100 passes the limit of
  // 2048, and in the next the first row uses up the whole limit.
  struct Case {
    const char* what;
    std::vector<std::array<const char*, 4>> rows;
    std::string message;
  } cases[] = {
      {"empty table", {}, "Incomplete Setting in section 1"},
      {"a gap",
       {{"90", "10", "Cycloid", ""}, {"", "", "", ""}, {"270", "0", "Cycloid", ""}},
       "Incomplete Setting in section 2"},
      {"no law", {{"90", "10", "", ""}}, "Incomplete Setting in section 1"},
      {"equal angles", {{"90", "10", "Cycloid", ""}, {"90", "0", "Cycloid", ""}}, "Invalid Angle in section 2"},
      {"first angle 0", {{"0", "10", "Cycloid", ""}}, "Invalid Angle in section 1"},
      {"too many steps",
       {{"90", "10", "Cycloid", "1000"}, {"180", "0", "Cycloid", "1100"}},
       "Total resolution exceeds max resolution 2048"},
      {"none left", {{"90", "10", "Cycloid", "2048"}, {"180", "0", "Cycloid", ""}}, "Invalid Resolution in section 2"},
      {"a fraction", {{"90", "10", "Cycloid", "1.5"}}, "'1.5' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    StrokeTableModel table;
    Fill(table, c.rows);
    // A table that passes gives "", which matches none of the messages, so a missed fault fails
    // the test.
    EXPECT_EQ(table.Check(false, 2048).value_or(""), c.message) << c.what;
  }
  // Two rows without resolutions share it evenly before the other checks.
  StrokeTableModel two;
  Fill(two, {{"90", "10", "Cycloid", ""}, {"90", "0", "Cycloid", ""}});
  EXPECT_EQ(two.Check(false, 2048), "Invalid Angle in section 2");
  // The shares stay in the cells although the check then fails on the angle.
  EXPECT_EQ(two.Cell(0, Col::ColResolution), "1024");
  EXPECT_EQ(two.Cell(1, Col::ColResolution), "1024");
}

TEST(StrokeTable, SectionsWithBSplineGroups) {
  const std::vector<std::array<const char*, 4>> rows = {{"90", "50", "Cycloid", "100"},
                                                        {"120", "60", "BSpline", "100"},
                                                        {"150", "80", "BSpline", "50"},
                                                        {"360", "0", "Const Speed", "100"}};
  StrokeTableModel t;
  t.SetInitialStrokeText("5");
  Fill(t, rows);
  ASSERT_EQ(t.Check(false, 2048), std::nullopt);
  std::string error;
  const auto lists = t.BuildSections(false, &error);
  ASSERT_TRUE(lists) << error;
  // The two neighbouring B-spline rows become one section with a sub-section for each row, so four
  // rows give three sections. The velocity and acceleration lists use the same indexes.
  ASSERT_EQ(lists->Displacement.size(), 3u);
  const TSectionMT& group = lists->Displacement[1];
  EXPECT_EQ(group.LawCode, CamLawBSpline);
  ASSERT_EQ(group.SubSections().size(), 2u);
  EXPECT_EQ(group.SubSections()[1].EndAngle, 150);
  EXPECT_EQ(lists->Velocity[1].LawCode, 14);
  EXPECT_EQ(lists->Acceleration[2].LawCode, 20);
  EXPECT_EQ(lists->Displacement[0].StartStroke, 5);
  // The start angles are written into the hidden column.
  EXPECT_EQ(t.Cell(0, Col::ColStartAngle), "0");
  // Each start angle is the end angle of the row above. That holds inside the B-spline group too,
  // where row index 2 starts at 120.
  EXPECT_EQ(t.Cell(2, Col::ColStartAngle), "120");
  EXPECT_EQ(t.Cell(3, Col::ColStartAngle), "150");

  // With the whole chart as one B-spline: four plain sections, law and
  // resolution may be blank.
  StrokeTableModel whole;
  Fill(whole, {{"90", "50", "Cycloid", ""}, {"120", "60", "BSpline", ""}, {"150", "80", "", ""}, {"360", "0", "", ""}});
  ASSERT_EQ(whole.Check(true, 2048), std::nullopt);
  const auto plain = whole.BuildSections(true, &error);
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->Displacement.size(), 4u);
  for (const TSectionMT& s : plain->Displacement) EXPECT_FALSE(s.HasSubSections());
  // A blank law turns into the code for no law instead of stopping the build.
  EXPECT_EQ(plain->Displacement[2].LawCode, CamLawNone);

  // An initial stroke that is no number builds nothing.
  t.SetInitialStrokeText("-");
  // The rows are still the valid ones from above; the initial stroke alone makes the build fail.
  EXPECT_FALSE(t.BuildSections(false, &error));
  EXPECT_EQ(error, "'-' is not a valid floating point value");
}

TEST(StrokeTable, ARowEmptiedByTheUserNoLongerCountsThroughItsHiddenStartAngle) {
  StrokeTableModel t;
  Fill(t, {{"90", "100", "Cycloid", ""}, {"180", "100", "Const Speed", ""}, {"360", "0", "Cycloid", ""}});
  ASSERT_EQ(t.Check(false, 2048), std::nullopt);
  std::string error;
  ASSERT_TRUE(t.BuildSections(false, &error));
  ASSERT_EQ(t.Cell(2, Col::ColStartAngle), "180");
  // The loop starts at the end angle, so it empties what a user can edit and leaves the hidden
  // start angle 180 untouched.
  for (int c = Col::ColEndAngle; c < StrokeTableModel::ColumnCount; ++c) t.SetCell(2, c, "");
  EXPECT_TRUE(t.IsRowEmpty(2));
  EXPECT_EQ(t.UsedRowCount(), 2);
  // If the third row still counted, this check would stop at it with an incomplete section.
  EXPECT_EQ(t.Check(false, 2048), std::nullopt);
  const auto lists = t.BuildSections(false, &error);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->Displacement.size(), 2u);
  // It is not kept in the setting block either.
  EXPECT_EQ(t.SettingBlock().size(), 5u);
}

TEST(StrokeTable, SettingBlockAndFile) {
  App();
  StrokeTableModel t;
  Fill(t, {{" 90", "100 ", "Cycloid", "512"}});
  t.SetInitialStrokeText("0");
  // Blanks around cell texts are trimmed. A row's line holds its number from 1, then start angle,
  // end angle, stroke, law and resolution, each closed by a semicolon.
  EXPECT_EQ(t.SettingBlock(),
            (std::vector<std::string>{"<MC_SETTING>", "InitStroke=0", "1;0;90;100;Cycloid;512;", "</MC_SETTING>"}));

  StrokeTableModel back;
  // Row number 3 goes to index 2, and the text after the resolution is passed over. Lines with a
  // number beyond the table or with no number are skipped without spoiling the rest.
  back.LoadSettingBlock({"<MC_SETTING>", "InitStroke=-5", "3;170;180;-20;Const Acc.;7;rest", "351;1;2;3;4;5;", "x;1;2;",
                         "</MC_SETTING>"});
  EXPECT_EQ(back.InitialStrokeText(), "-5");
  EXPECT_EQ(back.Cell(2, Col::ColStartAngle), "170");
  EXPECT_EQ(back.Cell(2, Col::ColCurve), "Const Acc.");
  EXPECT_EQ(back.Cell(2, Col::ColResolution), "7");
  // The count runs up to the last row in use, so the unfilled rows before it are included.
  EXPECT_EQ(back.UsedRowCount(), 3);
  back.LoadSettingBlock({});  // an empty block changes nothing
  EXPECT_EQ(back.Cell(2, Col::ColEndAngle), "180");

  // The file restores every cell; a file that is no table changes nothing.
  back.SetCell(349, Col::ColCurve, "a\tb\\c");
  EXPECT_EQ(back.Save(), "");
  StrokeTableModel loaded;
  ASSERT_TRUE(loaded.Load());
  for (int r = 0; r < StrokeTableModel::RowCount; ++r)
    for (int c = 0; c < StrokeTableModel::ColumnCount; ++c)
      ASSERT_EQ(loaded.Cell(r, c), back.Cell(r, c)) << r << "," << c;
  WriteFile(WritablePath(StrokeTableModel::TableFile), "not a table\r\n");
  EXPECT_FALSE(loaded.Load());
  EXPECT_EQ(loaded.Cell(349, Col::ColCurve), "a\tb\\c");
  std::filesystem::remove(WritablePath(StrokeTableModel::TableFile));
  EXPECT_FALSE(loaded.Load());

  loaded.Clear();
  EXPECT_EQ(loaded.Cell(0, Col::ColStartAngle), "0");
  EXPECT_EQ(loaded.Cell(2, Col::ColEndAngle), "");
  EXPECT_EQ(loaded.Cell(2, Col::ColSection), "3");
  // A cleared table still reports one row, in keeping with the empty table above, which fails in
  // section 1.
  EXPECT_EQ(loaded.UsedRowCount(), 1);
}

// ---- CAM chart -------------------------------------------------------------------

class CamModel : public ::testing::Test {
protected:
  // App() runs before the writable folder is asked for. Removing CAMData keeps one test's files
  // from being imported or compared by the next. GoogleTest has already built m by then.
  void SetUp() override {
    App();
    std::filesystem::remove_all(std::filesystem::path(GetWritableDir()) / "CAMData");
  }
  static std::string CamFile(const char* name) { return GetWritableDir() + "/CAMData/" + name; }
  CamChartModel m;
};

TEST_F(CamModel, ResolutionValidation) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {{"9", "Please input the number between 10~2048"},
               {"10", ""},
               {"2048", ""},
               {"2049", "Please input the number between 10~2048"},
               {"", "Please input the resolution"}};
  for (const Case& c : cases) {
    // The flag is set before each call, so a refusal must actively clear it and not merely leave
    // it alone.
    m.strokeTable.resolutionChanged = true;
    EXPECT_EQ(m.ValidateResolution(c.text), c.error) << c.text;
    EXPECT_EQ(m.strokeTable.resolutionChanged, *c.error == 0) << c.text;
  }
  // The refused entries that came after "2048" have not replaced it.
  EXPECT_EQ(m.resolutionText, "2048");
}

TEST_F(CamModel, ExportImportAndTheResolutionOfImportedPoints) {
  m.displacement = {{0.1f, 1}, {2, -3.5f}};
  EXPECT_EQ(m.Export(false), "");
  EXPECT_EQ(ReadFile(CamFile("Data_S.txt")), "0.100000001490116\t1\r\n2\t-3.5\r\n");
  // A curve without points still exports without an error, and its text is empty.
  EXPECT_EQ(ReadFile(CamFile("Data_V.txt")), "");
  EXPECT_EQ(m.Export(true), "");
  EXPECT_EQ(ReadFile(CamFile("ExData_S.txt")), ReadFile(CamFile("Data_S.txt")));

  std::string lines;
  // Odd rows separate the columns with a tab and even rows with blanks, so the import must accept
  // both. The second column is the square of the first, which makes the differences easy to
  // foresee.
  for (int i = 0; i <= 100; ++i) lines += std::to_string(i) + (i % 2 ? "\t" : "   ") + std::to_string(i * i) + "\n";
  WriteFile(CamFile("Data_S.txt"), lines);
  EXPECT_EQ(m.Import(), "");
  // The resolution counts intervals, not points: 101 points make 100.
  EXPECT_EQ(m.resolutionText, "100");
  ASSERT_EQ(m.displacement.size(), 101u);
  EXPECT_EQ(m.displacement[10], (TFPoint{10, 100}));
  EXPECT_EQ(m.displacement[11], (TFPoint{11, 121}));
  EXPECT_EQ(m.velocity.size(), 101u);
  // A velocity is the rise from the point before divided by the step in X: (121 - 100) / 1 = 21.
  EXPECT_EQ(m.velocity[11], (TFPoint{11, 21}));
  EXPECT_EQ(m.Shown(CamChartModel::Displacement).size(), 101u);
  EXPECT_DOUBLE_EQ(m.Ranges(CamChartModel::Displacement).left.max, 11000);

  // Velocities: displacement by the sums, acceleration by the differences.
  WriteFile(CamFile("Data_S.txt"), "0 2\n1 2\n2 -2\n");
  EXPECT_EQ(m.ImportSpeed(), "");
  // The sum starts at 0 and uses the speed at the beginning of each interval: 0 + 2 = 2, then 2 +
  // 2 = 4. The last speed, -2, enters only the acceleration, as -2 - 2 = -4.
  EXPECT_EQ(m.displacement, (std::vector<TFPoint>{{0, 0}, {1, 2}, {2, 4}}));
  EXPECT_EQ(m.acceleration, (std::vector<TFPoint>{{0, 0}, {1, 0}, {2, -4}}));
  EXPECT_EQ(m.resolutionText, "2");
  EXPECT_EQ(m.LimitText(CamChartModel::Velocity, true), "2.2");
  EXPECT_EQ(m.LimitText(CamChartModel::Velocity, false), "-2.2");

  // Failures: points read before the fault stay, nothing is drawn.
  WriteFile(CamFile("Data_S.txt"), "1 1\n2\n3 3\n");
  EXPECT_EQ(m.Import(), CamChartModel::ImportFailed);
  EXPECT_EQ(m.displacement, (std::vector<TFPoint>{{1, 1}}));
  // The three points shown are those of the speed import before, so displacement and the drawn
  // curve differ after a failure.
  EXPECT_EQ(m.Shown(CamChartModel::Displacement).size(), 3u);
  WriteFile(CamFile("Data_S.txt"), "1 x\n");
  EXPECT_EQ(m.Import(), CamChartModel::ImportFailed);
  std::filesystem::remove(CamFile("Data_S.txt"));
  EXPECT_EQ(m.ImportSpeed(), CamChartModel::ImportFailed);
}

TEST_F(CamModel, LiveCamPointsAndClear) {
  EXPECT_EQ(m.AddCamPoints({{10, 5}}), "");
  EXPECT_EQ(m.displacement, (std::vector<TFPoint>{{0, 0}, {10, 5}}));
  EXPECT_EQ(m.resolutionText, "1");
  // Each live point is an offset from the one before it, across calls as well: (10, 5) + (10, -5)
  // = (20, 0), then + (20, 0) = (40, 0).
  EXPECT_EQ(m.AddCamPoints({{10, -5}, {20, 0}}), "");
  EXPECT_EQ(m.displacement, (std::vector<TFPoint>{{0, 0}, {10, 5}, {20, 0}, {40, 0}}));
  EXPECT_EQ(m.velocity, (std::vector<TFPoint>{{0, 0}, {10, 0.5f}, {20, -0.5f}, {40, 0}}));

  // Clear: the curves and displacement points go, sections stay.
  Fill(m.strokeTable, {{"90", "100", "Const Speed", "4"}});
  ASSERT_EQ(m.strokeTable.Check(false, 2048), std::nullopt);
  std::string error;
  m.sections = *m.strokeTable.BuildSections(false, &error);
  m.Clear();
  EXPECT_TRUE(m.Shown(CamChartModel::Displacement).empty());
  EXPECT_EQ(m.DrawImported(), CamChartModel::NoData);
  // Draw computes the points again from the sections: four steps over 90 degrees and a stroke of
  // 100 give 22.5 and 25 per step.
  EXPECT_EQ(m.Draw(), "");
  EXPECT_EQ(m.displacement, (std::vector<TFPoint>{{0, 0}, {22.5f, 25}, {45, 50}, {67.5f, 75}, {90, 100}}));
  EXPECT_EQ(m.Shown(CamChartModel::Velocity).size(), 5u);
  m.sections = {};
  EXPECT_EQ(m.Draw(), CamChartModel::NoData);
}

TEST_F(CamModel, GeneratorRunsChainEndToEnd) {
  EXPECT_EQ(m.CalCamCurve(), "");
  const size_t first = m.displacement.size();
  // The checks below index into the curve and read its ends, so a curve that is too short has to
  // stop the test here.
  ASSERT_GT(first, 10u);
  EXPECT_EQ(m.displacement.front(), (TFPoint{0, 0}));
  EXPECT_EQ(m.displacement.back(), (TFPoint{1000, 600}));
  EXPECT_EQ(m.generatorResult, "0");
  EXPECT_EQ(m.resolutionText, std::to_string(first - 1));
  EXPECT_EQ(m.CalCamCurve(), "");
  // The second curve starts at the first one's end; its leading (0, 0) is skipped.
  EXPECT_EQ(m.displacement.size(), 2 * first - 1);
  // Index first holds the second curve's point 1, shifted by the end of the first curve, (1000,
  // 600).
  EXPECT_EQ(m.displacement[first], (TFPoint{1000 + m.displacement[1].X, 600 + m.displacement[1].Y}));
  EXPECT_EQ(m.displacement.back(), (TFPoint{2000, 1200}));
  EXPECT_EQ(m.resultLines,
            (std::vector<std::string>{"1000\t450\t0\t300\t300\t300\t0\t100", "1000\t1000\t0\t300\t300\t300\t0\t100"}));

  // A synchronous distance beyond the slave distance: a result line, no point.
  m.generator.syncDistance = "700";
  EXPECT_EQ(m.CalCamCurve(), "");
  // CalCamCurve returns text only for input it cannot read. A run that the generator itself turns
  // down returns "" and shows in the result, so callers have to look at both.
  EXPECT_EQ(m.generatorResult, "1");
  EXPECT_EQ(m.resultLines.size(), 3u);
  EXPECT_EQ(m.displacement.size(), 2 * first - 1);
  // A field that is no number changes nothing.
  m.generator.slaveDistance = "six";
  EXPECT_EQ(m.CalCamCurve(), "'six' is not a valid floating point value");
  EXPECT_EQ(m.resultLines.size(), 3u);
}

TEST_F(CamModel, DataSettingTakesTheSettingBlockAndANewResolution) {
  Fill(m.strokeTable, {{"90", "100", "Cycloid", "512"}, {"360", "0", "Cycloid", "1000"}});
  m.SaveStrokeSetting();
  m.strokeTable.Clear();
  EXPECT_EQ(m.ValidateResolution("1000"), "");
  // The accepted new resolution makes the load drop the saved 512 and 1000, which belonged to the
  // old total, and clears the flag. The next check then shares out 1000 as 500 for each row.
  m.LoadStrokeSetting();
  EXPECT_EQ(m.strokeTable.Cell(1, Col::ColEndAngle), "360");
  EXPECT_EQ(m.strokeTable.Cell(0, Col::ColResolution), "");
  EXPECT_EQ(m.strokeTable.Cell(1, Col::ColResolution), "");
  EXPECT_FALSE(m.strokeTable.resolutionChanged);
  EXPECT_EQ(m.strokeTable.Check(false, 1000), std::nullopt);
  EXPECT_EQ(m.strokeTable.Cell(1, Col::ColResolution), "500");
}

}  // namespace

// Export writes its three files as one set: whichever file meets the fault
// (the disk full while it is written, a folder at its name when it is put in
// place), the three stay those of the export before, and the words say so.
struct TCamSetRow {
  const char* name;
  int file;  // 0 S, 1 V, 2 A
  bool diskFull;
};

// The fixture inherits the clean CAMData folder and m from CamModel. As CamModel is already a test
// class, only the parameter interface is added.
class CamExportSet : public CamModel, public ::testing::WithParamInterface<TCamSetRow> {};

TEST_P(CamExportSet, KeepsTheOldSetWhicheverFileMeetsTheFault) {
  const TCamSetRow row = GetParam();
  const char* const names[3] = {"Data_S.txt", "Data_V.txt", "Data_A.txt"};
  mwtest::FaultyDisk disk(std::filesystem::path(GetWritableDir()) / "CAMData");
  if (row.diskFull && !disk.CanFillToAByte()) GTEST_SKIP() << "a disk full at a given file needs a tmpfs (root)";
  const std::string old = "0\t0\r\n360\t7\r\n";
  for (const char* name : names) WriteFile(CamFile(name), old);
  if (!row.diskFull) {
    // The file has to go before a folder can take its name. The entry inside keeps the folder from
    // being empty.
    std::filesystem::remove(CamFile(names[row.file]));
    std::filesystem::create_directories(CamFile(names[row.file]) + std::string("/inside"));
  }
  // Curves of many points: each file larger than a page of the disk.
  for (int i = 0; i <= 4000; ++i) m.displacement.push_back({float(i) / 11, float(i) / 7});
  // Equal curves give three files of equal size, which the calculation of the free space below
  // depends on.
  m.velocity = m.acceleration = m.displacement;
  if (row.diskFull) {
    std::string one;
    for (const TFPoint& p : m.displacement) one += CamChartModel::PointLine(p);
    ASSERT_GT(one.size(), 16384u);
    // Room is left for the files before the chosen one, each rounded up to whole pages of 4096
    // bytes, plus half of the chosen file. With a size of 50000 and the second file, that is 53248
    // + 25000 = 78248 bytes, so the first file fits and the second runs out midway.
    disk.FillLeaving(size_t(row.file) * ((one.size() + 4095) / 4096 * 4096) + one.size() / 2);
  }
  const std::vector<std::string> before = disk.Names();
  const std::string said = m.Export(false);
  // The fault is lifted before the folder is examined, so the checks see what Export left behind.
  disk.Lift();
  const std::string target = CamFile(names[row.file]);
  EXPECT_EQ(said, (row.diskFull ? "cannot write " + target + ": " + disk.Reason(mwtest::FaultyDisk::Fault::Full)
                                : "cannot replace " + target + ": " + std::strerror(EISDIR)) +
                      "\nData_S.txt, Data_V.txt and Data_A.txt are those of the export before.");
  // Where a folder stands in for the chosen file there is no old text to compare, so that one is
  // left out. When the last file is the refused one, the other two must still hold the old text.
  for (int k = 0; k < 3; ++k)
    if (row.diskFull || k != row.file) EXPECT_EQ(ReadFile(CamFile(names[k])), old) << names[k];
  // The same names as before the export mean that no temporary file stays behind, even after a
  // failure.
  EXPECT_EQ(disk.Names(), before);
}

const TCamSetRow CamSetRows[] = {
    {"DiskFullAtS", 0, true}, {"DiskFullAtV", 1, true}, {"DiskFullAtA", 2, true},
    {"RefusedAtS", 0, false}, {"RefusedAtV", 1, false}, {"RefusedAtA", 2, false},
};

// The row's name becomes the end of the test's name, so names must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Simulator, CamExportSet, ::testing::ValuesIn(CamSetRows),
                         [](const ::testing::TestParamInfo<TCamSetRow>& info) { return info.param.name; });
