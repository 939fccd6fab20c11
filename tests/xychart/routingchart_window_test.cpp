// The XY chart window shown offscreen: the path drawn on its chart, the
// readouts, letters and titles, the range fields and their message, and the
// jog buttons' writes over a scripted controller while the real monitor
// thread runs the monitoring and service jobs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "../comm/jobtestutil.h"
#include "../project/projecttesthost.h"
#include "charthost.h"
#include "jogwriter.h"
#include "pathchartview.h"
#include "routingchart.h"
#include "routingchartview.h"

namespace {

bool IsPathBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }

// The blue pixels of the chart control.
std::vector<QPoint> BluePixels(const QImage& image) {
  std::vector<QPoint> blue;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (IsPathBlue(image.pixel(x, y))) blue.emplace_back(x, y);
  return blue;
}

// Distance of a pixel from the segment a-b.
double Distance(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double len2 = QPointF::dotProduct(d, d);
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
  const QPointF q = a + t * d - p;
  return std::sqrt(QPointF::dotProduct(q, q));
}

class ChartWindowTest : public ::testing::Test {
protected:
  ChartWindowTest() : host(*f.thread), chart(host) {
    chart.resize(820, 560);
    chart.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&chart));
  }
  JobFixture f;
  TestChartHost host;
  TForm_RoutingChart chart;
};

}  // namespace

// The square the rounds report is drawn on its four edges, in blue, and
// nowhere else; the readouts show the last point and the speeds.
TEST_F(ChartWindowTest, ShownWindowDrawsTheSquareAndShowsTheReadouts) {
  for (const char* name : {"Chart_Routing", "RadioGroup_Plane", "cxButton_ResetRange", "cxButton_ZoomIn",
                           "cxButton_ZoomOut", "cxButton_ZoomFit", "cxButton_Clr", "cxCheckBoxcxCheckBox_XYequ",
                           "cxTextEdit_Xmax", "cxTextEdit_Ymin", "cxButton_ZjogN", "cxLabel_XVelocity", "Panel1"})
    EXPECT_NE(chart.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(chart.windowTitle(), "X/Y Chart");
  EXPECT_EQ(chart.Chart_Routing->BottomAxis()->titleText(), "AxisX");
  EXPECT_EQ(chart.Chart_Routing->LeftAxis()->titleText(), "AxisY");

  TRoutingChartView view(&chart);
  const int corners[][2] = {{0, 0}, {600, 0}, {600, 600}, {0, 600}, {0, 0}, {300, 0}};
  for (size_t i = 1; i < std::size(corners); ++i)
    for (int step = 1; step <= 4; ++step) {
      const int x = corners[i - 1][0] + (corners[i][0] - corners[i - 1][0]) * step / 4;
      const int y = corners[i - 1][1] + (corners[i][1] - corners[i - 1][1]) * step / 4;
      view.UpdatePoint(0, x, 40 + step, y, -step, 77, 7);
    }
  view.UpdatePoint(0, 300, 0, 0, 0, 77, 7);  // standing: no arrow
  EXPECT_EQ(chart.Model().Path().ArrowCount(), 20u);
  EXPECT_EQ(chart.cxTextEdit_Xpos->text(), "300");
  EXPECT_EQ(chart.cxTextEdit_Ypos->text(), "0");
  EXPECT_EQ(chart.cxTextEdit_Xvel->text(), "0");
  EXPECT_EQ(chart.cxLabel_axis0->text(), "X");

  QImage image;
  (void)QTest::qWaitFor([&] { return BluePixels(image = chart.Chart_Routing->grab().toImage()).size() > 200; }, 60000);
  GrabForLook(&chart, "xychart_window_square");
  const std::vector<QPoint> blue = BluePixels(image);
  ASSERT_GT(blue.size(), 200u);
  auto pixel = [this](int x, int y) { return QPointF(chart.Chart_Routing->ToPixel(x, y)); };
  const QPointF a = pixel(0, 0), b = pixel(600, 0), c = pixel(600, 600), d = pixel(0, 600);
  for (const QPoint& p : blue) {
    const double near = std::min({Distance(p, a, b), Distance(p, b, c), Distance(p, c, d), Distance(p, d, a)});
    ASSERT_LE(near, 1.5) << p.x() << "," << p.y();
  }
  // Every edge is drawn: its middle is blue.
  for (const QPointF& m : {(a + b) / 2, (b + c) / 2, (c + d) / 2, (d + a) / 2}) {
    bool found = false;
    for (int dx = -1; dx <= 1 && !found; ++dx)
      for (int dy = -1; dy <= 1 && !found; ++dy) found = IsPathBlue(image.pixel(m.toPoint() + QPoint(dx, dy)));
    EXPECT_TRUE(found) << m.x() << "," << m.y();
  }

  // Clear Points empties the chart.
  QTest::mouseClick(chart.cxButton_Clr, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return BluePixels(chart.Chart_Routing->grab().toImage()).empty(); }, 60000));
}

// A K7B project titles the axes by the plane; the letters follow the plane
// at the next round for every model.
TEST_F(ChartWindowTest, PlaneChoiceSetsLettersAndK7BTitles) {
  host.model = "VK7B";
  chart.PlaneItems[1]->click();  // ZX
  chart.UpdatePoint(0, {10, 1}, {20, 2}, {30, 3});
  EXPECT_EQ(chart.cxLabel_axis0->text(), "Z");
  EXPECT_EQ(chart.cxLabel_axis1->text(), "X");
  EXPECT_EQ(chart.cxTextEdit_Xpos->text(), "30");
  EXPECT_EQ(chart.cxTextEdit_Xvel->text(), "3");
  EXPECT_EQ(chart.cxTextEdit_Ypos->text(), "10");
  EXPECT_EQ(chart.Chart_Routing->BottomAxis()->titleText(), "AxisZ");
  EXPECT_EQ(chart.Chart_Routing->LeftAxis()->titleText(), "AxisX");

  // A K7AC project (axes X and Z, its Z the second axis block): its one
  // plane, its titles, Z's range labels, no third axis.
  host.model = "VK7AC";
  chart.PlaneItems[2]->click();  // YZ, which the next round leaves
  chart.UpdatePoint(0, {10, 1}, {20, 2}, {30, 3});
  EXPECT_EQ(chart.cxLabel_axis0->text(), "X");
  EXPECT_EQ(chart.cxLabel_axis1->text(), "Z");
  EXPECT_EQ(chart.cxTextEdit_Ypos->text(), "20");
  EXPECT_EQ(chart.Chart_Routing->BottomAxis()->titleText(), "AxisX");
  EXPECT_EQ(chart.Chart_Routing->LeftAxis()->titleText(), "AxisZ");
  EXPECT_TRUE(chart.PlaneItems[K7ACPlane]->isChecked());
  for (int i = 0; i < PlaneCount; ++i) EXPECT_EQ(chart.PlaneItems[size_t(i)]->isVisible(), i == K7ACPlane) << i;
  EXPECT_TRUE(chart.cxLabel_Zmax->isVisible());
  EXPECT_FALSE(chart.cxLabel_Ymax->isVisible());
  EXPECT_FALSE(chart.cxLabel_Z->isVisible());
  EXPECT_FALSE(chart.JogButtons[4]->isVisible());
  EXPECT_TRUE(chart.JogButtons[2]->isVisible());  // Z's, on the second axis block

  chart.FormActivate();
  EXPECT_EQ(host.activations, 1);
  chart.cxLabel_XPosition->setText("mm");
  QMetaObject::invokeMethod(&chart, "SetUnitLabels");
  EXPECT_EQ(chart.cxLabel_XPosition->text(), "Pulse");
  EXPECT_EQ(chart.cxLabel_YVelocity->text(), "Hz");
}

// The range fields on Reset Range and on a resize (equal scales even with
// "XY equ." clear); a field without an integer gives one message after the
// event.
TEST_F(ChartWindowTest, RangeFieldsOnResetRangeAndOnResize) {
  const TRoutingChartModel& model = chart.Model();
  const int w = chart.Chart_Routing->width(), h = chart.Chart_Routing->height();
  TChartAxes expected;
  EqualiseScales(expected, w, h);
  EXPECT_EQ(model.Axes(), expected);  // the first sizing
  EXPECT_EQ(model.ControlWidth(), w);

  chart.cxCheckBoxcxCheckBox_XYequ->setChecked(false);
  chart.cxTextEdit_Xmin->setText("-5000");
  chart.cxTextEdit_Xmax->setText("-2000");
  QTest::mouseClick(chart.cxButton_ResetRange, Qt::LeftButton);
  EXPECT_EQ(model.Axes().Bottom, (TChartAxis{-5000, -2000}));
  EXPECT_EQ(chart.Chart_Routing->BottomAxis()->min(), -5000);

  chart.resize(700, 500);
  ASSERT_TRUE(WaitFor([&] { return chart.Chart_Routing->width() != w; }));
  TChartAxes resized{{-1000, 1000}, {-5000, -2000}};
  EqualiseScales(resized, chart.Chart_Routing->width(), chart.Chart_Routing->height());
  EXPECT_EQ(model.Axes(), resized);

  chart.cxTextEdit_Ymin->setText("abc");
  QTest::mouseClick(chart.cxButton_ResetRange, Qt::LeftButton);
  chart.resize(720, 520);              // the same message is not stacked
  EXPECT_TRUE(host.messages.empty());  // after the event, not inside it
  ASSERT_TRUE(WaitFor([&] { return !host.messages.empty(); }));
  QTest::qWait(20);
  EXPECT_EQ(host.messages, std::vector<std::string>{"'abc' is not a valid integer value"});
}

// After every change of the range drawn (the first sizing, Reset Range, a
// resize, the zooms, the mouse's zoom, scroll and undo) the range fields
// show that range (whole numbers holding it); Reset Range of the fields as
// they show, and a resize there and back, leave it as it was.
TEST_F(ChartWindowTest, TheRangeFieldsShowTheRangeDrawnAfterEveryChange) {
  TRoutingChartView view(&chart);
  for (int i = 1; i <= 10; ++i) view.UpdatePoint(0, 500 * i, 0, 300 * i, 0, 0, 0);
  QWidget* plot = chart.Chart_Routing->viewport();
  const auto drag = [plot](Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(plot, button, {}, from);
    QTest::mouseMove(plot, (from + to) / 2);
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, button, {}, to);
  };
  const auto type = [](QLineEdit* field, const char* text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromLatin1(text));
  };
  const auto drawn = [this] {
    const QValueAxis* bottom = chart.Chart_Routing->BottomAxis();
    const QValueAxis* left = chart.Chart_Routing->LeftAxis();
    return TChartAxes{{left->min(), left->max()}, {bottom->min(), bottom->max()}};
  };
  const auto resizeTo = [this](int width, int height) {
    const QSize before = chart.Chart_Routing->size();
    chart.resize(width, height);
    return WaitFor([&] { return chart.Chart_Routing->size() != before; });
  };
  TChartAxes before;
  struct Row {
    const char* change;
    std::function<void()> make;
    bool sameRange;  // the range drawn stays as it was
  } rows[] = {
      {"the first sizing", [] {}, false},
      {"Reset Range",
       [&] {
         type(chart.cxTextEdit_Xmax, "4000");
         type(chart.cxTextEdit_Xmin, "-3000");
         type(chart.cxTextEdit_Ymax, "2500");
         type(chart.cxTextEdit_Ymin, "-500");
         QTest::mouseClick(chart.cxButton_ResetRange, Qt::LeftButton);
       },
       false},
      {"Reset Range of the fields as they show", [&] { QTest::mouseClick(chart.cxButton_ResetRange, Qt::LeftButton); },
       true},
      {"a resize", [&] { ASSERT_TRUE(resizeTo(700, 500)); }, false},
      {"a resize back", [&] { ASSERT_TRUE(resizeTo(820, 560)); }, false},
      {"a resize again", [&] { ASSERT_TRUE(resizeTo(700, 500)); }, false},
      {"a resize back again", [&] { ASSERT_TRUE(resizeTo(820, 560)); }, false},
      {"ZoomIn", [&] { QTest::mouseClick(chart.cxButton_ZoomIn, Qt::LeftButton); }, false},
      {"ZoomOut", [&] { QTest::mouseClick(chart.cxButton_ZoomOut, Qt::LeftButton); }, false},
      {"ZoomFit", [&] { QTest::mouseClick(chart.cxButton_ZoomFit, Qt::LeftButton); }, false},
      {"a mouse zoom",
       [&] { drag(Qt::LeftButton, plot->rect().center() - QPoint(60, 40), plot->rect().center() + QPoint(80, 50)); },
       false},
      {"a scroll", [&] { drag(Qt::RightButton, plot->rect().center(), plot->rect().center() + QPoint(30, 20)); },
       false},
      {"the mouse zoom undone",
       [&] { drag(Qt::LeftButton, plot->rect().center(), plot->rect().center() - QPoint(40, 40)); }, false},
  };
  std::map<std::string, TChartAxes> after;
  for (Row& row : rows) {
    SCOPED_TRACE(row.change);
    before = drawn();
    row.make();
    const TChartAxes now = drawn();
    EXPECT_EQ(now, chart.Model().Axes());
    EXPECT_EQ(chart.cxTextEdit_Xmax->text().toStdString(), std::to_string(int(std::ceil(now.Bottom.Maximum))));
    EXPECT_EQ(chart.cxTextEdit_Xmin->text().toStdString(), std::to_string(int(std::floor(now.Bottom.Minimum))));
    EXPECT_EQ(chart.cxTextEdit_Ymax->text().toStdString(), std::to_string(int(std::ceil(now.Left.Maximum))));
    EXPECT_EQ(chart.cxTextEdit_Ymin->text().toStdString(), std::to_string(int(std::floor(now.Left.Minimum))));
    if (row.sameRange) EXPECT_EQ(now, before);
    after[row.change] = now;
  }
  // Resizes there and back again draw what they drew the first time.
  EXPECT_EQ(after["a resize again"], after["a resize"]);
  EXPECT_EQ(after["a resize back again"], after["a resize back"]);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  GrabForLook(&chart, "xychart_window_fields");
}

// A path that leaves the range drawn: while the range follows the path (at
// first, and after ZoomFit) it is brought into view; a range the user set
// (a zoom, Reset Range) stays, and the chart says that part of the path is
// outside it. The newcomer's 100 mm move (in micrometres) first.
TEST_F(ChartWindowTest, APathThatLeavesTheRangeDrawnIsBroughtIntoViewOrTold) {
  TRoutingChartView view(&chart);
  int32_t x = 0;
  const auto moveTo = [&](int32_t to) {
    for (int i = 1; i <= 20; ++i) view.UpdatePoint(0, x + (to - x) * i / 20, 0, 0, 0, 0, 0);
    x = to;
  };
  const auto farEndDrawn = [this](int32_t at) {
    QImage image;
    return QTest::qWaitFor(
        [&] {
          image = chart.Chart_Routing->grab().toImage();
          const QPoint p = chart.Chart_Routing->ToPixel(at, 0) * image.devicePixelRatio();
          for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
              if (image.rect().contains(p + QPoint(dx, dy)) && IsPathBlue(image.pixel(p + QPoint(dx, dy)))) return true;
          return false;
        },
        30000);
  };
  const auto inView = [this](int32_t at) {
    const TChartAxes& a = chart.Model().Axes();
    return at >= a.Bottom.Minimum && at <= a.Bottom.Maximum && 0 >= a.Left.Minimum && 0 <= a.Left.Maximum;
  };
  struct Row {
    const char* range;
    std::function<void()> set;
    int32_t to;
    bool followed;
  } rows[] = {
      {"the range at first", [] {}, 100000, true},
      {"after ZoomIn", [&] { QTest::mouseClick(chart.cxButton_ZoomIn, Qt::LeftButton); }, -50000, false},
      {"after ZoomFit", [&] { QTest::mouseClick(chart.cxButton_ZoomFit, Qt::LeftButton); }, 250000, true},
      {"after Reset Range",
       [&] {
         chart.cxTextEdit_Xmax->setText("1000");
         chart.cxTextEdit_Xmin->setText("-1000");
         QTest::mouseClick(chart.cxButton_ResetRange, Qt::LeftButton);
       },
       300000, false},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.range);
    row.set();
    const TChartAxes set = chart.Model().Axes();
    moveTo(row.to);
    if (row.followed) {
      EXPECT_TRUE(inView(row.to));
      EXPECT_TRUE(farEndDrawn(row.to));
      EXPECT_FALSE(chart.cxLabel_PathOutside->isVisible());
      EXPECT_GE(chart.cxTextEdit_Xmax->text().toInt(), std::max(row.to, 0));
    } else {
      EXPECT_EQ(chart.Model().Axes(), set);
      EXPECT_FALSE(inView(row.to));
      EXPECT_TRUE(chart.cxLabel_PathOutside->isVisible());
      EXPECT_EQ(chart.cxLabel_PathOutside->text().toStdString(),
                "Part of the path lies outside the range shown: ZoomFit shows all of it");
    }
    if (std::string(row.range) == "after ZoomIn") GrabForLook(&chart, "xychart_window_outside");
  }
  // ZoomFit shows all of it, and says nothing more.
  QTest::mouseClick(chart.cxButton_ZoomFit, Qt::LeftButton);
  EXPECT_FALSE(chart.cxLabel_PathOutside->isVisible());
  EXPECT_TRUE(farEndDrawn(300000));
  EXPECT_TRUE(farEndDrawn(-50000));
  GrabForLook(&chart, "xychart_window_followed");
}

// The jog buttons over the scripted controller: any mouse button writes 4 or
// 8 while monitoring runs and 0 on release; with monitoring off a press
// sends nothing and a release writes the stop through the service job (a
// jog may run that this NewArvane does not know of); a release after
// monitoring stopped, or one whose queued write was dropped, still reaches
// the controller through the service job.
TEST_F(ChartWindowTest, JogWritesReachTheControllerAndAReleaseIsNeverLost) {
  const uint16_t d1846 = Addr("D1846"), d1926 = Addr("D1926");
  auto writesTo = [this](uint16_t address) {
    std::vector<uint16_t> values;
    for (const FakeRequest& q : f.controller.log)
      if (q.fc == 6 && q.address == address) values.push_back(q.count);
    return values;
  };
  QPushButton* xPlus = chart.JogButtons[0];
  QPushButton* yMinus = chart.JogButtons[3];

  // Monitoring off: the press sends nothing, the release the stop.
  QTest::mousePress(xPlus, Qt::LeftButton);
  EXPECT_FALSE(f.thread->AnyJobFlag());
  EXPECT_TRUE(f.controller.log.empty());
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !f.thread->AnyJobFlag() && TJogWriter::Of(*f.thread).Idle(); }));
  EXPECT_EQ(writesTo(d1846), (std::vector<uint16_t>{0}));

  TRoutingChartView view(&chart);
  f.main.views = {&view};
  auto startMonitoring = [this] {
    f.Monitor().RoundCompleted = false;
    f.StartMonitoring();
    return WaitFor([this] { return f.thread->IsMonitoring() && f.Monitor().RoundCompleted; });
  };
  ASSERT_TRUE(startMonitoring());
  // The chart's six registers are read in the rounds, and the axes' units
  // words.
  for (const char* device : {"D1852", "D1854", "D1932", "D1934", "D2012", "D2014", "D1816", "D1896", "D1976"})
    EXPECT_NE(std::find(f.lists.words.begin(), f.lists.words.end(), Addr(device)), f.lists.words.end()) << device;

  // The right button jogs too.
  QTest::mousePress(yMinus, Qt::RightButton);
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1926) == 8; }));
  QTest::mouseRelease(yMinus, Qt::RightButton);
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1926) == 0; }));
  EXPECT_EQ(writesTo(d1926), (std::vector<uint16_t>{8, 0}));

  // Held while monitoring stops: the release goes through the service job.
  QTest::mousePress(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1846) == 4; }));
  f.main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !f.thread->AnyJobFlag(); }));
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1846) == 0; }));
  ASSERT_TRUE(WaitFor([&] { return !f.thread->AnyJobFlag() && TJogWriter::Of(*f.thread).Idle(); }));
  EXPECT_EQ(f.thread->JobOperation, TServiceJob::WriteRegisters);
  EXPECT_EQ(writesTo(d1846), (std::vector<uint16_t>{0, 4, 0}));

  // A release queued and then dropped with the monitoring (the link gave
  // up) goes again through the service job.
  ASSERT_TRUE(startMonitoring());
  QTest::mousePress(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1846) == 4; }));
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  EXPECT_FALSE(f.queue.IsMonitorWriteEmpty());
  f.thread->ClearAllJobs();
  EXPECT_EQ(f.controller.Reg(d1846), 4);
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1846) == 0; }));
  ASSERT_TRUE(WaitFor([&] { return !f.thread->AnyJobFlag() && TJogWriter::Of(*f.thread).Idle(); }));
  EXPECT_TRUE(f.windows.messages.empty()) << ::testing::PrintToString(f.windows.messages);

  // A held button is released when the window hides.
  ASSERT_TRUE(startMonitoring());
  QTest::mousePress(yMinus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1926) == 8; }));
  chart.hide();
  ASSERT_TRUE(WaitFor([&] { return f.controller.Reg(d1926) == 0; }));
  f.main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !f.thread->AnyJobFlag() && TJogWriter::Of(*f.thread).Idle(); }));
}

// The project keeps the chart as its window line of kind 3 and, opened
// again, has the host make the chart window.
TEST(RoutingChartProject, TheChartWindowIsSavedAndMadeAgainWithTheProject) {
  JobFixture f;
  TestChartHost chartHost(*f.thread);
  class ChartProjectHost : public TTestHost {
  public:
    explicit ChartProjectHost(TRoutingChartHost& host) : host_(host) {}
    bool CreateXYChartWindow() override {
      chart = std::make_unique<TForm_RoutingChart>(host_);
      return true;
    }
    bool RestoreXYChartWindow(const TFormStat& stat) override {
      CreateXYChartWindow();
      chart->setGeometry(stat.Left, stat.Top, stat.Width, stat.Height);
      return true;
    }
    bool WindowStat(int kind, const TmonInfo* table, TFormStat& stat) override {
      if (kind != KindXYChart || !chart) return TTestHost::WindowStat(kind, table, stat);
      const QRect g = chart->geometry();
      stat = {KindXYChart, chart->windowTitle().toStdString(), 0, g.top(), g.left(), g.height(), g.width()};
      return true;
    }
    std::unique_ptr<TForm_RoutingChart> chart;

  private:
    TRoutingChartHost& host_;
  };
  TestDir dir;
  std::string bytes;
  {
    ChartProjectHost host(chartHost);
    TProjectInfo project(&host);
    OpenNewProject(project);
    ASSERT_TRUE(host.CreateXYChartWindow());
    host.chart->setGeometry(30, 40, 640, 480);
    bytes = SaveBytes(project, dir, "chart.pqz");
  }
  EXPECT_NE(bytes.find("MDIChildInfo=3,X/Y Chart,0,40,30,480,640\r\n"), std::string::npos) << bytes;
  ChartProjectHost reopenedHost(chartHost);
  TProjectInfo reopened(&reopenedHost);
  reopened.DataDir = SourceDataDir();
  const TProjectReadResult result = reopened.OpenProjectFile(dir.file("chart.pqz"));
  ASSERT_TRUE(result.ok()) << result.reason;
  ASSERT_NE(reopenedHost.chart, nullptr);
  EXPECT_EQ(reopenedHost.chart->objectName(), "Form_RoutingChart");
  EXPECT_EQ(reopenedHost.chart->geometry(), QRect(30, 40, 640, 480));
}

// In the main window's MDI area at the small size a project's window line
// gives it, the chart window keeps a working size: its fields and buttons at
// their full height, its axis labels whole and apart.
TEST(RoutingChartWindow, AtASmallSavedSizeTheWindowKeepsAWorkingSize) {
  JobFixture f;
  TestChartHost host(*f.thread);
  QMdiArea area;
  area.resize(1000, 800);
  area.show();
  auto* chart = new TForm_RoutingChart(host);
  QMdiSubWindow* frame = area.addSubWindow(chart);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  frame->setGeometry(34, 21, 320, 250);  // "MDIChildInfo=3,X/Y Chart,0,21,34,250,320"

  // The labels as the chart draws them: none cut short, none over another.
  // The text items' boxes carry a margin of a few pixels round the text.
  const auto labelsNow = [&] {
    std::vector<std::pair<QString, QRectF>> shown;
    for (QGraphicsItem* item : chart->Chart_Routing->scene()->items())
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
          text && text->isVisible() && !text->toPlainText().isEmpty())
        shown.emplace_back(text->toPlainText(), text->sceneBoundingRect().adjusted(4, 4, -4, -4));
    return shown;
  };
  const auto cut = [](const QString& label) { return label.contains("...") || label.contains(QChar(0x2026)); };
  // The window's and the chart's layouts follow the new size in rounds of
  // the event loop: waited for until fields, buttons and labels are whole.
  const auto laidOut = [&] {
    for (QLineEdit* field : chart->Panel1->findChildren<QLineEdit*>())
      if (field->height() < field->sizeHint().height()) return false;
    for (QPushButton* button : chart->Panel1->findChildren<QPushButton*>())
      if (button->height() < button->minimumSizeHint().height()) return false;
    const auto shown = labelsNow();
    for (size_t i = 0; i < shown.size(); ++i) {
      if (cut(shown[i].first)) return false;
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (shown[i].second.intersects(shown[j].second)) return false;
    }
    return shown.size() >= 6;
  };
  (void)QTest::qWaitFor(laidOut, 60000);
  GrabForLook(frame, "xychart_small_saved_size");

  EXPECT_GE(frame->width(), frame->minimumSizeHint().width());
  EXPECT_GE(frame->height(), frame->minimumSizeHint().height());
  for (QLineEdit* field : chart->Panel1->findChildren<QLineEdit*>())
    EXPECT_GE(field->height(), field->sizeHint().height()) << field->objectName().toStdString();
  for (QPushButton* button : chart->Panel1->findChildren<QPushButton*>())
    EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->objectName().toStdString();

  const std::vector<std::pair<QString, QRectF>> labels = labelsNow();
  ASSERT_GE(labels.size(), 6u);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_FALSE(cut(labels[i].first)) << labels[i].first.toStdString();
    for (size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(labels[i].second.intersects(labels[j].second))
          << labels[i].first.toStdString() << " / " << labels[j].first.toStdString();
  }
  // The window's own minimum stays: the frame cannot be set smaller again.
  frame->resize(200, 150);
  EXPECT_GE(frame->width(), frame->minimumSizeHint().width());
}

namespace {

// The visible label of the chart's panel on the row of a widget (to its
// left, as a field's name stands).
QLabel* LabelBeside(TForm_RoutingChart& chart, QWidget* widget) {
  for (QLabel* label : chart.Panel1->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->geometry().right() >= widget->geometry().left()) continue;
    const int middle = label->geometry().center().y();
    if (middle >= widget->geometry().top() && middle <= widget->geometry().bottom()) return label;
  }
  return nullptr;
}

// The visible range field a label names; null when none is beside it.
QLineEdit* FieldNamed(TForm_RoutingChart& chart, const QString& name) {
  for (QLineEdit* field : {chart.cxTextEdit_Xmax, chart.cxTextEdit_Xmin, chart.cxTextEdit_Ymax, chart.cxTextEdit_Ymin})
    if (QLabel* label = LabelBeside(chart, field); label && label->text() == name) return field;
  return nullptr;
}

// The visible button of the panel on a widget's row, right of it.
QPushButton* ButtonBeside(TForm_RoutingChart& chart, QWidget* widget) {
  for (QPushButton* button : chart.Panel1->findChildren<QPushButton*>()) {
    if (!button->isVisible() || button->geometry().left() <= widget->geometry().right()) continue;
    const int middle = widget->geometry().center().y();
    if (middle >= button->geometry().top() && middle <= button->geometry().bottom()) return button;
  }
  return nullptr;
}

void TypeInto(QLineEdit* field, const QString& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, text);
}

}  // namespace

// In every plane the range fields are named by the plane's axes and set
// those axes: typed as a user types them, Reset Range sets the range of the
// axis titled by that letter and leaves the other. Each axis's jog buttons
// stand beside its range fields; the axis the plane leaves out has its own
// under its letter. An axis the model's controller lacks (the K7A's Z) has
// none, wherever it stands.
TEST(RoutingChartWindow, TheRangeFieldsAreNamedByThePlanesAxesAndSetThem) {
  const struct PlaneRow {
    const char* model;
    int plane;
    const char* across;
    const char* up;
    const char* third;      // "" where the model has no third axis
    const char* acrossJog;  // "": none
    const char* upJog;
    const char* thirdJog;
  } rows[] = {
      {"VK7B", 0, "X", "Y", "Z", "cxButton_XjogP", "cxButton_YjogP", "cxButton_ZjogP"},
      {"VK7B", 1, "Z", "X", "Y", "cxButton_ZjogP", "cxButton_XjogP", "cxButton_YjogP"},
      {"VK7B", 2, "Y", "Z", "X", "cxButton_YjogP", "cxButton_ZjogP", "cxButton_XjogP"},
      {"VK7A", 0, "X", "Y", "", "cxButton_XjogP", "cxButton_YjogP", "cxButton_ZjogP"},
      {"VK7A", 1, "Z", "X", "Y", "", "cxButton_XjogP", "cxButton_YjogP"},
      // The K7AC's Z is its second axis block.
      {"VK7AC", K7ACPlane, "X", "Z", "", "cxButton_XjogP", "cxButton_YjogP", "cxButton_ZjogP"},
  };
  for (const PlaneRow& row : rows) {
    SCOPED_TRACE(std::string(row.model) + " " + RoutingPlane(row.plane).Item);
    JobFixture f;
    TestChartHost host(*f.thread);
    host.model = row.model;
    TForm_RoutingChart chart(host);
    chart.resize(820, 560);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QRadioButton* plane = chart.PlaneItems[size_t(row.plane)];
    ASSERT_TRUE(plane->isVisible());
    QTest::mouseClick(plane, Qt::LeftButton, {}, QPoint(6, plane->height() / 2));
    ASSERT_TRUE(plane->isChecked());
    QTest::mouseClick(chart.cxCheckBoxcxCheckBox_XYequ, Qt::LeftButton, {},
                      QPoint(6, chart.cxCheckBoxcxCheckBox_XYequ->height() / 2));
    ASSERT_FALSE(chart.cxCheckBoxcxCheckBox_XYequ->isChecked());
    chart.UpdatePoint(0, {10, 1}, {20, 2}, {30, 3});
    // The window lays its panel out anew in rounds of the event loop: the
    // names and the buttons in their places.
    const auto jogBeside = [&](const char* letter) {
      QLineEdit* field = FieldNamed(chart, QString::fromLatin1(letter) + "_max");
      QPushButton* jog = field ? ButtonBeside(chart, field) : nullptr;
      return jog ? jog->objectName().toStdString() : std::string();
    };
    (void)WaitFor([&] {
      QLabel* label = LabelBeside(chart, chart.cxTextEdit_Ymin);
      return label && label->text() == QString::fromLatin1(row.up) + "_min" && jogBeside(row.across) == row.acrossJog &&
             jogBeside(row.up) == row.upJog;
    });
    GrabForLook(&chart, (std::string("xychart_fields_") + row.model + "_" + std::to_string(row.plane)).c_str());

    // The axis a letter names: the one its title names (the K7A keeps the
    // titles "AxisX" and "AxisY": there the readout's letter beside).
    const bool titled = std::string(row.model) != "VK7A";
    const auto axisOf = [&](const QString& letter) -> QValueAxis* {
      if (titled) {
        for (QValueAxis* axis : {chart.Chart_Routing->BottomAxis(), chart.Chart_Routing->LeftAxis()})
          if (axis->titleText() == "Axis" + letter) return axis;
        return nullptr;
      }
      if (chart.cxLabel_axis0->text() == letter) return chart.Chart_Routing->BottomAxis();
      if (chart.cxLabel_axis1->text() == letter) return chart.Chart_Routing->LeftAxis();
      return nullptr;
    };
    const struct {
      const char* letter;
      const char* jog;
      const char* max;
      const char* min;
    } typed[] = {{row.across, row.acrossJog, "4000", "-3000"}, {row.up, row.upJog, "2500", "-500"}};
    for (const auto& t : typed) {
      SCOPED_TRACE(t.letter);
      const QString letter = QString::fromLatin1(t.letter);
      QLineEdit* max = FieldNamed(chart, letter + "_max");
      QLineEdit* min = FieldNamed(chart, letter + "_min");
      ASSERT_NE(max, nullptr);
      ASSERT_NE(min, nullptr);
      QValueAxis* axis = axisOf(letter);
      ASSERT_NE(axis, nullptr);
      QValueAxis* other = axis == chart.Chart_Routing->BottomAxis() ? chart.Chart_Routing->LeftAxis()
                                                                    : chart.Chart_Routing->BottomAxis();
      const std::pair<double, double> otherBefore{other->min(), other->max()};
      TypeInto(max, QString::fromLatin1(t.max));
      TypeInto(min, QString::fromLatin1(t.min));
      QTest::mouseClick(chart.cxButton_ResetRange, Qt::LeftButton);
      EXPECT_EQ(axis->min(), QString::fromLatin1(t.min).toDouble());
      EXPECT_EQ(axis->max(), QString::fromLatin1(t.max).toDouble());
      EXPECT_EQ((std::pair<double, double>{other->min(), other->max()}), otherBefore);
      // The axis's jog buttons beside its fields (none for an axis the
      // controller lacks).
      QPushButton* jog = ButtonBeside(chart, max);
      if (*t.jog == '\0') {
        EXPECT_EQ(jog, nullptr) << jog->objectName().toStdString();
        continue;
      }
      ASSERT_NE(jog, nullptr);
      EXPECT_EQ(jog->objectName().toStdString(), t.jog);
    }
    // The letter of the axis left out over its jog buttons; none on the K7AC.
    const bool third = *row.third != '\0';
    EXPECT_EQ(chart.cxLabel_Z->isVisible(), third);
    auto* thirdJog = chart.findChild<QPushButton*>(row.thirdJog);
    EXPECT_EQ(thirdJog->isVisible(), third);
    if (third) {
      EXPECT_EQ(chart.cxLabel_Z->text().toStdString(), row.third);
      EXPECT_LT(chart.cxLabel_Z->geometry().bottom(), thirdJog->geometry().top());
      EXPECT_LE(std::abs(chart.cxLabel_Z->geometry().center().x() - thirdJog->geometry().center().x()), 2);
    }
    // Named once each: no other field carries a name of the third letter.
    for (const char* end : {"_max", "_min"})
      if (third) EXPECT_EQ(FieldNamed(chart, QString::fromLatin1(row.third) + end), nullptr);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  }
}

namespace {

// A tick label as the chart draws it: its text and the box of its line
// (the text item's box without the document's margin), in the chart
// control's pixels.
struct TickLabel {
  QString text;
  QRect box;
};

// The tick labels shown under the plot (across) or left of it (up).
std::vector<TickLabel> TickLabels(TPathChartView& view, bool across) {
  const QRectF plot = view.chart()->mapRectToScene(view.chart()->plotArea());
  std::vector<TickLabel> labels;
  for (QGraphicsItem* item : view.scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    if (text->toPlainText() == view.BottomAxis()->titleText() || text->toPlainText() == view.LeftAxis()->titleText())
      continue;
    const double margin = text->document()->documentMargin();
    const QRectF scene = text->sceneBoundingRect().adjusted(margin, margin, -margin, -margin);
    const bool below = scene.top() >= plot.bottom() - 1, left = scene.right() <= plot.left() + 1;
    if (across ? !below : !left) continue;
    labels.push_back({text->toPlainText(), view.mapFromScene(scene).boundingRect()});
  }
  std::sort(labels.begin(), labels.end(), [across](const TickLabel& a, const TickLabel& b) {
    return across ? a.box.left() < b.box.left() : a.box.top() < b.box.top();
  });
  return labels;
}

// Whether, on the grabbed pixels, each label's ink stands apart from the
// next one's: between the middles of two neighbours, along the band the
// labels take, a run of `gap` lines (columns across, rows up) holds no ink.
bool InkApart(const QImage& image, const std::vector<TickLabel>& labels, bool across, int gap) {
  QRect band;
  for (const TickLabel& l : labels) band |= l.box;
  band &= image.rect();
  const auto ink = [&](int at) {
    const int from = across ? band.top() : band.left(), to = across ? band.bottom() : band.right();
    for (int i = from; i <= to; ++i)
      if (qGray(across ? image.pixel(at, i) : image.pixel(i, at)) < 160) return true;
    return false;
  };
  for (size_t i = 1; i < labels.size(); ++i) {
    const QPoint a = labels[i - 1].box.center(), b = labels[i].box.center();
    int blank = 0, longest = 0;
    for (int at = across ? a.x() : a.y(); at <= (across ? b.x() : b.y()); ++at) {
      blank = ink(at) ? 0 : blank + 1;
      longest = std::max(longest, blank);
    }
    if (longest < gap) return false;
  }
  return true;
}

}  // namespace

// The tick labels of both axes never run together, whatever the window's
// size and the range shown: at the size the main window gives a new chart,
// the smallest it keeps, a large one, a wide and a tall one, each with
// labels short and long. Judged on the text the chart lays out (a gap of
// a digit at least between neighbours) and on the grabbed pixels (each
// label's ink apart from the next one's).
TEST(RoutingChartWindow, TickLabelsNeverRunTogetherAtAnySize) {
  const struct {
    const char* size;
    QSize frame;  // empty: the working size the main window gives a new chart
  } sizes[] = {
      {"default", {}}, {"small", {320, 250}}, {"large", {1600, 1000}}, {"wide", {1500, 420}}, {"tall", {560, 1000}},
  };
  const struct {
    const char* range;
    const char *xMax, *xMin, *yMax, *yMin;
    // The chart shortens a label wider than the side of a small chart
    // allows ("-2000000..."); the labels still never run together.
    bool mayShorten;
  } ranges[] = {
      {"at first", nullptr, nullptr, nullptr, nullptr, false},
      {"0 to 15000", "15000", "0", "15000", "0", false},
      {"150000 each way", "150000", "-150000", "150000", "-150000", false},
      {"the widest", "2147483000", "-2147483000", "2147483000", "-2147483000", true},
      {"tenths", "2", "0", "1", "-1", false},
  };
  JobFixture f;
  TestChartHost host(*f.thread);
  QMainWindow main;  // as the main window holds its area: 1024 x 768
  main.resize(1024, 768);
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  for (const auto& size : sizes) {
    auto* chart = new TForm_RoutingChart(host);
    QMdiSubWindow* frame = area->addSubWindow(chart);
    const QSize viewport = area->viewport()->size();
    frame->resize(size.frame.isEmpty()
                      ? QSize(std::max(480, viewport.width() * 3 / 5), std::max(320, viewport.height() * 3 / 5))
                      : size.frame);
    if (!size.frame.isEmpty() && size.frame.width() > 1000) main.resize(size.frame + QSize(60, 80));
    frame->show();
    QTest::mouseClick(chart->cxCheckBoxcxCheckBox_XYequ, Qt::LeftButton, {},
                      QPoint(6, chart->cxCheckBoxcxCheckBox_XYequ->height() / 2));
    for (const auto& range : ranges) {
      SCOPED_TRACE(std::string(size.size) + ", " + range.range);
      if (range.xMax) {
        TypeInto(chart->cxTextEdit_Xmax, range.xMax);
        TypeInto(chart->cxTextEdit_Xmin, range.xMin);
        TypeInto(chart->cxTextEdit_Ymax, range.yMax);
        TypeInto(chart->cxTextEdit_Ymin, range.yMin);
        QTest::mouseClick(chart->cxButton_ResetRange, Qt::LeftButton);
      }
      TPathChartView& view = *chart->Chart_Routing;
      const auto cut = [](const QString& label) { return label.contains("...") || label.contains(QChar(0x2026)); };
      // The labels of the axis's ticks, whole, and apart.
      const auto apart = [&](bool across) {
        const std::vector<TickLabel> labels = TickLabels(view, across);
        const QValueAxis* axis = across ? view.BottomAxis() : view.LeftAxis();
        const double step = axis->tickInterval();
        const double ticks = std::floor(axis->max() / step + 1e-9) - std::ceil(axis->min() / step - 1e-9) + 1;
        if (labels.empty() || double(labels.size()) != ticks) return false;
        for (const TickLabel& l : labels)
          if (cut(l.text) && !range.mayShorten) return false;
        const QFontMetrics metrics(view.BottomAxis()->labelsFont());
        for (size_t i = 1; i < labels.size(); ++i) {
          const int room = across ? labels[i].box.left() - labels[i - 1].box.right()
                                  : labels[i].box.top() - labels[i - 1].box.bottom();
          if (room < (across ? metrics.horizontalAdvance('0') : 2)) return false;
        }
        return true;
      };
      // The chart lays its axes out in rounds of the event loop.
      (void)QTest::qWaitFor([&] { return apart(true) && apart(false); }, 20000);
      const QImage image = view.grab().toImage();
      for (bool across : {true, false}) {
        SCOPED_TRACE(across ? "across" : "up");
        const std::vector<TickLabel> labels = TickLabels(view, across);
        QStringList shown;
        for (const TickLabel& l : labels) shown << l.text;
        SCOPED_TRACE(shown.join(' ').toStdString());
        EXPECT_TRUE(apart(across));
        ASSERT_FALSE(labels.empty());
        if (!range.mayShorten)
          for (const TickLabel& l : labels) EXPECT_FALSE(cut(l.text)) << l.text.toStdString();
        // Each label's ink stands apart from the next one's.
        EXPECT_TRUE(InkApart(image, labels, across, across ? 4 : 2));
        // A large chart keeps its ticks (three to six over the range).
        if (std::string(size.size) == "large") EXPECT_GE(labels.size(), 3u);
      }
      if (std::string(range.range) == "0 to 15000" || std::string(range.range) == "the widest")
        GrabForLook(frame,
                    (std::string("xychart_ticks_") + size.size + "_" + (range.xMax ? range.xMax : "first")).c_str());
    }
    delete frame;
  }
}
