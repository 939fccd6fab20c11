// The XY path chart without a window: the planes, the chain of arrows, the
// readouts, Reset Range, the zooms and the equal scaling.
#include <gtest/gtest.h>

#include "routingchartmodel.h"

namespace {

using TPoint = TRoutingPath::TPoint;

TChartAxes Axes(double leftMin, double leftMax, double bottomMin, double bottomMax) {
  TChartAxes a;
  a.Left = {leftMin, leftMax};
  a.Bottom = {bottomMin, bottomMax};
  return a;
}

}  // namespace

// Each model, each plane asked for: the plane it shows (a K7AC offers only
// its X-Z plane, its Z the second axis block), which axes go across and up,
// the letters, the readouts, and the axis titles of a K7B or K7AC project.
TEST(RoutingChartPlanes, EveryModelShowsItsOwnPlanesAndTheK7BAndK7ACRetitleTheAxes) {
  struct Case {
    const char* model;
    int asked;
    int plane;
    const char* h;
    const char* v;
    int32_t hPos, vPos, hSpeed, vSpeed;
    const char* bottom;
    const char* left;
  };
  const Case cases[] = {
      {"VK7A", 0, 0, "X", "Y", 10, 20, 1, 2, "", ""},
      {"VK7A", 1, 1, "Z", "X", 30, 10, 3, 1, "", ""},
      {"VK7A", 2, 2, "Y", "Z", 20, 30, 2, 3, "", ""},
      {"VK7A", 3, 0, "X", "Y", 10, 20, 1, 2, "", ""},
      {"VK7B", 0, 0, "X", "Y", 10, 20, 1, 2, "AxisX", "AxisY"},
      {"VK7B", 1, 1, "Z", "X", 30, 10, 3, 1, "AxisZ", "AxisX"},
      {"VK7B", 2, 2, "Y", "Z", 20, 30, 2, 3, "AxisY", "AxisZ"},
      {"VK7B", 3, 0, "X", "Y", 10, 20, 1, 2, "AxisX", "AxisY"},
      {"VK7AC", 0, 3, "X", "Z", 10, 20, 1, 2, "AxisX", "AxisZ"},
      {"VK7AC", 1, 3, "X", "Z", 10, 20, 1, 2, "AxisX", "AxisZ"},
      {"VK7AC", 2, 3, "X", "Z", 10, 20, 1, 2, "AxisX", "AxisZ"},
      {"VK7AC", 3, 3, "X", "Z", 10, 20, 1, 2, "AxisX", "AxisZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " plane " + std::to_string(c.asked));
    TRoutingChartModel chart;
    chart.SetPlane(c.asked, c.model);
    EXPECT_EQ(chart.Plane(), c.plane);
    EXPECT_TRUE(PlaneOffered(c.plane, c.model));
    EXPECT_STREQ(RoutingPlane(c.plane).Item, c.plane == 0   ? "XY Plane"
                                             : c.plane == 1 ? "ZX Plane"
                                             : c.plane == 2 ? "YZ Plane"
                                                            : "XZ Plane");
    EXPECT_TRUE(chart.UpdatePoint({10, 1}, {20, 2}, {30, 3}, c.model));
    const TRoutingReadouts& r = chart.Readouts();
    EXPECT_EQ(r.HorizontalLetter, c.h);
    EXPECT_EQ(r.VerticalLetter, c.v);
    EXPECT_EQ(r.HorizontalPosition, c.hPos);
    EXPECT_EQ(r.VerticalPosition, c.vPos);
    EXPECT_EQ(r.HorizontalSpeed, c.hSpeed);
    EXPECT_EQ(r.VerticalSpeed, c.vSpeed);
    EXPECT_EQ(r.BottomTitle, c.bottom);
    EXPECT_EQ(r.LeftTitle, c.left);
    EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{0, 0}, {c.hPos, c.vPos}}));
  }
  // A chart whose project changes model goes to the new model's plane at
  // the next round.
  TRoutingChartModel chart;
  chart.SetPlane(1, "VK7A");
  chart.UpdatePoint({10, 1}, {20, 2}, {30, 3}, "VK7AC");
  EXPECT_EQ(chart.Plane(), K7ACPlane);
  chart.UpdatePoint({10, 1}, {20, 2}, {30, 3}, "VK7B");
  EXPECT_EQ(chart.Plane(), 0);
}

TEST(RoutingChartPath, ArrowsOnlyOnAMoveAndAlwaysFromTheLastPoint) {
  TRoutingChartModel chart;
  // The first update at (0, 0) draws nothing; the first elsewhere draws
  // from (0, 0).
  EXPECT_FALSE(chart.UpdatePoint({0, 0}, {0, 0}, {0, 0}, "VK7A"));
  EXPECT_EQ(chart.Path().ArrowCount(), 0u);
  EXPECT_TRUE(chart.UpdatePoint({100, 5}, {0, 0}, {0, 0}, "VK7A"));
  EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{0, 0}, {100, 0}}));
  // A changed speed alone: no arrow, the speed shown.
  EXPECT_FALSE(chart.UpdatePoint({100, 77}, {0, -3}, {0, 0}, "VK7A"));
  EXPECT_EQ(chart.Path().ArrowCount(), 1u);
  EXPECT_EQ(chart.Readouts().HorizontalSpeed, 77);
  EXPECT_EQ(chart.Readouts().VerticalSpeed, -3);
  EXPECT_EQ(chart.Readouts().HorizontalPosition, 100);

  // Each plane keeps its own chain of the same rounds: X's move goes up ZX
  // (Z across, X up); YZ has no trace yet.
  chart.SetPlane(2, "VK7A");
  EXPECT_EQ(chart.Path().ArrowCount(), 0u);
  chart.SetPlane(1, "VK7A");
  EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{0, 0}, {0, 100}}));
  EXPECT_EQ(chart.Readouts().HorizontalLetter, "Z");
  EXPECT_EQ(chart.Readouts().VerticalPosition, 100);
  EXPECT_EQ(chart.Readouts().VerticalSpeed, 77);
  EXPECT_TRUE(chart.UpdatePoint({100, 0}, {0, 0}, {-40, 0}, "VK7A"));
  EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{0, 0}, {0, 100}, {-40, 100}}));
  // The Z move went into YZ too, and left XY as it was.
  chart.SetPlane(2, "VK7A");
  EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{0, 0}, {0, -40}}));
  chart.SetPlane(0, "VK7A");
  EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{0, 0}, {100, 0}}));
  chart.SetPlane(1, "VK7A");

  // Clear Points keeps the last point: the next arrow starts there.
  chart.ClearPoints();
  EXPECT_EQ(chart.Path().ArrowCount(), 0u);
  EXPECT_EQ(chart.Path().LastPoint(), (TPoint{-40, 100}));
  EXPECT_FALSE(chart.UpdatePoint({100, 0}, {0, 0}, {-40, 0}, "VK7A"));
  EXPECT_TRUE(chart.UpdatePoint({120, 0}, {0, 0}, {-40, 0}, "VK7A"));
  EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{-40, 100}, {-40, 120}}));
  // It cleared every plane's chain.
  chart.SetPlane(0, "VK7A");
  EXPECT_EQ(chart.Path().Points(), (std::vector<TPoint>{{100, 0}, {120, 0}}));
  // A plane index out of range is the first plane.
  chart.SetPlane(7, "VK7A");
  EXPECT_EQ(chart.Plane(), 0);
}

// "Reset Range" sets the minimum first when the new maximum is not above
// the present minimum, so a range below the present one is taken.
TEST(RoutingChartRanges, ResetRangeSetsTheEndsInAnOrderTheAxisAccepts) {
  using S = TAxisStep;
  struct Case {
    double min, max;
    std::vector<S> steps;
  } cases[] = {
      {-500, 500, {{S::SetMax, 500}, {S::SetMin, -500}}},
      {-5000, -2000, {{S::SetMin, -5000}, {S::SetMax, -2000}, {S::SetMin, -5000}}},
      {-3000, -1000, {{S::SetMin, -3000}, {S::SetMax, -1000}, {S::SetMin, -3000}}},  // max at the minimum
      {2000, 5000, {{S::SetMax, 5000}, {S::SetMin, 2000}}},
  };
  for (const Case& c : cases) {
    const TChartAxis present{-1000, 1000};
    EXPECT_EQ(ResetRangeSteps(present, c.min, c.max), c.steps) << c.min << ".." << c.max;
    TChartAxis axis = present;
    EXPECT_TRUE(ApplyAxisSteps(axis, c.steps));
    EXPECT_EQ(axis, (TChartAxis{c.min, c.max}));
  }
  // Setting the maximum first would have been refused.
  TChartAxis axis{-1000, 1000};
  EXPECT_FALSE(axis.SetMaximum(-2000));

  // Through the model: the left axis from the Y fields, then the bottom
  // axis from the X fields.
  TRoutingChartModel chart;
  EXPECT_EQ(chart.ResetRange("-2000", "-5000", " 300 ", "-300"), "");
  EXPECT_EQ(chart.Axes(), Axes(-300, 300, -5000, -2000));
}

TEST(RoutingChartRanges, AFieldThatHoldsNoIntegerStopsResetRangeThere) {
  TRoutingChartModel chart;
  // Y_max is read: the left maximum is set before Y_min fails.
  EXPECT_EQ(chart.ResetRange("50", "-50", "500", "abc"), "'abc' is not a valid integer value");
  EXPECT_EQ(chart.Axes(), Axes(-1000, 500, -1000, 1000));
  // A failing X field leaves the left axis set.
  EXPECT_EQ(chart.ResetRange("1.5", "-50", "200", "-200"), "'1.5' is not a valid integer value");
  EXPECT_EQ(chart.Axes(), Axes(-200, 200, -1000, 1000));
  // A minimum above the maximum is refused with a message; the maximum set
  // before it stays.
  EXPECT_NE(chart.ResetRange("100", "900", "200", "-200"), "");
  EXPECT_EQ(chart.Axes(), Axes(-200, 200, -1000, 100));
  EXPECT_EQ(ParseRangeField("-2147483648"), INT32_MIN);
  EXPECT_FALSE(ParseRangeField("2147483648"));
  EXPECT_FALSE(ParseRangeField(""));
  EXPECT_FALSE(ParseRangeField("-"));
}

// The left axis changes when V < H, otherwise (ties too) the bottom axis;
// spans, middles and the new span are truncated, halves toward zero, over
// the whole control size.
TEST(RoutingChartRanges, EqualScalingTruncatesOverTheWholeControl) {
  using S = TAxisStep;
  struct Case {
    TChartAxes axes;
    int width, height;
    bool left;
    std::vector<S> steps;
    TChartAxes result;
  } cases[] = {
      // A tie: the bottom axis; 520 / (542 / 2000) = 1918.8.
      {Axes(-1000, 1000, -1000, 1000),
       520,
       542,
       false,
       {{S::SetMax, 959}, {S::SetMin, -959}},
       Axes(-1000, 1000, -959, 959)},
      // V < H: the left axis widens, its new minimum first; 542 / (520 / 4000) = 4169.2.
      {Axes(-1000, 1000, -2000, 2000),
       520,
       542,
       true,
       {{S::SetMin, -2084}, {S::SetMax, 2084}, {S::SetMin, -2084}},
       Axes(-2084, 2084, -2000, 2000)},
      // V > H: the bottom axis; 520 / (542 / 4000) = 3837.6.
      {Axes(-2000, 2000, -1000, 1000),
       520,
       542,
       false,
       {{S::SetMin, -1918}, {S::SetMax, 1918}, {S::SetMin, -1918}},
       Axes(-2000, 2000, -1918, 1918)},
      // Fractions: V = trunc(1000.5) = 1000, M = trunc(1000.9 - 500) = 500;
      // 300 / (600 / 3000) = 1500, so 500 -+ 750, narrower than H.
      {Axes(0.4, 1000.9, 0, 3000),
       600,
       300,
       true,
       {{S::SetMin, -250}, {S::SetMax, 1250}, {S::SetMin, -250}},
       Axes(-250, 1250, 0, 3000)},
      // An odd span: H = 1001, M = 1000 - 500 = 500; 100 / (100 / 2048) = 2048.
      {Axes(0, 2048, -1, 1000),
       100,
       100,
       false,
       {{S::SetMin, -524}, {S::SetMax, 1524}, {S::SetMin, -524}},
       Axes(0, 2048, -524, 1524)},
  };
  for (const Case& c : cases) {
    const std::optional<TEqualScaling> scaling = EqualScalingSteps(c.axes, c.width, c.height);
    ASSERT_TRUE(scaling);
    EXPECT_EQ(scaling->ChangesLeft, c.left);
    EXPECT_EQ(scaling->Steps, c.steps);
    TChartAxes axes = c.axes;
    EXPECT_TRUE(EqualiseScales(axes, c.width, c.height));
    EXPECT_EQ(axes, c.result);
  }
  // A control without area changes nothing.
  EXPECT_FALSE(EqualScalingSteps(Axes(-1000, 1000, -1000, 1000), 0, 300));
}

TEST(RoutingChartRanges, ResizeZoomsAndZoomFit) {
  TRoutingChartModel chart;
  chart.SetEqualScale(false);
  chart.SetAxes(Axes(-1000, 1000, -1000, 1000));
  // A resize sets the range last set again and equal scales, "XY equ."
  // clear: from that range at every size, so that resizes never drift.
  chart.Resize(520, 542);
  EXPECT_EQ(chart.Axes(), Axes(-1000, 1000, -959, 959));
  chart.Resize(542, 520);  // 542 / (520 / 2000) = 2084.6
  EXPECT_EQ(chart.Axes(), Axes(-1000, 1000, -1042, 1042));
  chart.Resize(520, 542);
  EXPECT_EQ(chart.Axes(), Axes(-1000, 1000, -959, 959));

  // The percentage zooms: 120 keeps 60 percent about the centre, 80 widens
  // to 140 percent; no equal scales while "XY equ." is clear.
  chart.SetAxes(Axes(-1000, 1000, 0, 1000));
  chart.ZoomIn();
  EXPECT_EQ(chart.Axes(), Axes(-600, 600, 200, 800));
  chart.ZoomOut();
  EXPECT_EQ(chart.Axes(), Axes(-840, 840, 80, 920));
  // With it set, every zoom equalises.
  chart.SetEqualScale(true);
  chart.SetAxes(Axes(-1000, 1000, -1000, 1000));
  chart.ZoomIn();
  EXPECT_EQ(chart.Axes(), Axes(-600, 600, -575, 575));  // 520 / (542 / 1200) = 1151.3

  // ZoomFit: the bounds of the path, widened by the 80 percent zoom, equal
  // scales.
  chart.SetEqualScale(false);
  chart.UpdatePoint({100, 0}, {0, 0}, {0, 0}, "VK7A");
  chart.UpdatePoint({100, 0}, {300, 0}, {0, 0}, "VK7A");
  chart.ZoomFit();
  EXPECT_EQ(chart.Axes(), Axes(-60, 360, -20, 120));
  // A path on one line gets a unit each way across it.
  TRoutingChartModel line;
  line.SetEqualScale(false);
  line.UpdatePoint({100, 0}, {0, 0}, {0, 0}, "VK7A");
  line.ZoomFit();
  EXPECT_NEAR(line.Axes().Left.Minimum, -1.4, 1e-9);
  EXPECT_NEAR(line.Axes().Left.Maximum, 1.4, 1e-9);
  EXPECT_EQ(line.Axes().Bottom, (TChartAxis{-20, 120}));

  // A mouse zoom keeps the ranges before it for the undo.
  chart.SetAxes(Axes(-1000, 1000, -1000, 1000));
  chart.ZoomToRect(Axes(0, 10, 0, 20));
  chart.Scroll(Axes(5, 15, 0, 20));
  EXPECT_EQ(chart.Axes(), Axes(5, 15, 0, 20));
  chart.UndoZoom();
  EXPECT_EQ(chart.Axes(), Axes(-1000, 1000, -1000, 1000));
}

// A point far outside the plot keeps its segment's direction.
TEST(RoutingChartRanges, ClippingKeepsTheSegmentsDirection) {
  const TClipRect rect{0, 0, 100, 100};
  double x0 = 50, y0 = 50, x1 = 50 + 2e9, y1 = 50 + 1e9;
  ASSERT_TRUE(ClipSegment(x0, y0, x1, y1, rect));
  EXPECT_DOUBLE_EQ(x0, 50);
  EXPECT_DOUBLE_EQ(x1, 100);
  EXPECT_DOUBLE_EQ(y1, 75);
  double a = -10, b = -10, c = -5, d = 500;
  EXPECT_FALSE(ClipSegment(a, b, c, d, rect));
}
