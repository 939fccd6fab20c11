// The XY chart against the K7A simulator program, without the main window:
// the real monitor thread runs the monitoring job over the chart's view
// while an OX0 program moves the axes round a square with G01 moves; the
// chart draws the square and shows the final position. The jog buttons then
// move the X axis while held and stop it when released, also when the
// release comes after monitoring stopped. pymodbus reads the controller
// independently.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "../comm/simulatorjobs.h"
#include "charthost.h"
#include "jogwriter.h"
#include "pathchartview.h"
#include "routingchart.h"
#include "routingchartview.h"

namespace {

QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value()); }

// A signed 32-bit register pair (low word first) read by pymodbus while the
// event loop, and so the monitoring, runs on.
int32_t ReadDWord(uint16_t port, const char* device) {
  QProcess p;
  p.start(qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3"),
          {QStringLiteral(QZ_TEST_FIXTURES "/comm/modbus_ops.py"), QString::number(port), "r:" + A(device) + ":2"});
  EXPECT_TRUE(WaitFor([&p] { return p.state() == QProcess::NotRunning; }, 60000));
  const std::vector<int> v = OpValues(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().toStdString());
  EXPECT_EQ(v.size(), 2u);
  return v.size() == 2 ? int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 16) : 0;
}

// The O100 starts OX0 once M10 is set; OX0 goes round the square 0..800,
// resting at each corner so that the rounds see it, and ends at (400, 0).
constexpr const char* SquareProgram =
    "O100\nLD M10\nSET M1074\nRST M10\nM102\n"
    "OX0\nG90\n"
    "G01 X800 Y0 F20000\nG04 X0.5\n"
    "G01 X800 Y800 F20000\nG04 X0.5\n"
    "G01 X0 Y800 F20000\nG04 X0.5\n"
    "G01 X0 Y0 F20000\nG04 X0.5\n"
    "G01 X400 Y0 F20000\nM2\n";

}  // namespace

TEST(RoutingChartEndToEnd, DrawsTheSquareTheProgramRunsAndJogsTheXAxis) {
  SimulatorJobs k7a;
  ASSERT_TRUE(k7a.Started()) << k7a.sim.Errors();
  ASSERT_TRUE(k7a.DownloadAndRun(SquareProgram)) << ::testing::PrintToString(k7a.windows.messages);
  const uint16_t port = k7a.sim.Port();
  TMonitorThread* thread = k7a.thread.get();

  TestChartHost host(*thread);
  TForm_RoutingChart chart(host);
  chart.resize(820, 600);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  TRoutingChartView view(&chart);
  k7a.main.views = {&view};
  auto& monitor = *static_cast<TMonitorJob*>(thread->Job(MonitorJobNo));
  auto startMonitoring = [&] {
    monitor.RoundCompleted = false;
    thread->PrepareMonitoring();
    thread->SetMonitoring(true);
    return WaitFor([&] { return monitor.RoundCompleted; }, 20000);
  };
  ASSERT_TRUE(startMonitoring());

  // The program starts: the square is drawn, and the readouts end at the
  // final position.
  k7a.queue.PushMonitorWrite(k7a.gen.GenWriteDevCode("M10", 1, "bit"));
  const TRoutingPath& path = chart.Model().Path();
  auto visited = [&path](int32_t h, int32_t v) {
    return std::find(path.Points().begin(), path.Points().end(), TRoutingPath::TPoint{h, v}) != path.Points().end();
  };
  ASSERT_TRUE(WaitFor(
      [&] {
        return visited(800, 800) && visited(0, 800) && path.LastPoint() == TRoutingPath::TPoint{400, 0} &&
               chart.cxTextEdit_Xvel->text() == "0";
      },
      60000))
      << path.ArrowCount() << " arrows, last " << path.LastPoint().H << "," << path.LastPoint().V;
  EXPECT_EQ(chart.cxTextEdit_Xpos->text(), "400");
  EXPECT_EQ(chart.cxTextEdit_Ypos->text(), "0");
  EXPECT_EQ(chart.cxTextEdit_Yvel->text(), "0");

  QTest::qWait(50);
  const QImage image = chart.Chart_Routing->grab().toImage();
  GrabForLook(&chart, "xychart_e2e_square");
  auto pixel = [&chart](int x, int y) { return QPointF(chart.Chart_Routing->ToPixel(x, y)); };
  const QPointF a = pixel(0, 0), b = pixel(800, 0), c = pixel(800, 800), d = pixel(0, 800);
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = image.pixel(x, y);
      if (!(qBlue(rgb) > 200 && qRed(rgb) < 80 && qGreen(rgb) < 80)) continue;
      ++blue;
      // On one of the square's edges (an edge is vertical or horizontal).
      const bool onVertical =
          (std::abs(x - a.x()) <= 1.5 || std::abs(x - b.x()) <= 1.5) && y >= c.y() - 1.5 && y <= a.y() + 1.5;
      const bool onHorizontal =
          (std::abs(y - a.y()) <= 1.5 || std::abs(y - d.y()) <= 1.5) && x >= a.x() - 1.5 && x <= b.x() + 1.5;
      ASSERT_TRUE(onVertical || onHorizontal) << x << "," << y;
    }
  EXPECT_GT(blue, int((b.x() - a.x()) * 3));  // the edges are drawn

  // Jog+ on X held: D1848 climbs; released: it stands.
  QPushButton* xPlus = chart.JogButtons[0];
  const int32_t before = ReadDWord(port, "D1848");
  QTest::mousePress(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return ReadDWord(port, "D1848") > before + 10; }, 20000));
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  auto stands = [port] {
    const int32_t first = ReadDWord(port, "D1848");
    QTest::qWait(300);
    return ReadDWord(port, "D1848") == first;
  };
  ASSERT_TRUE(WaitFor(stands, 20000));
  EXPECT_EQ(chart.cxTextEdit_Xpos->text().toInt() > 400, true);

  // Held while monitoring stops: the release after it still stops the axis.
  QTest::mousePress(xPlus, Qt::LeftButton);
  const int32_t held = ReadDWord(port, "D1848");
  ASSERT_TRUE(WaitFor([&] { return ReadDWord(port, "D1848") > held + 10; }, 20000));
  thread->ControlRequest = StopMonitoringRequest;
  ASSERT_TRUE(WaitFor([&] { return !thread->AnyJobFlag(); }, 10000));
  const int32_t stopped = ReadDWord(port, "D1848");
  QTest::qWait(200);
  EXPECT_GT(ReadDWord(port, "D1848"), stopped);  // still jogging
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !thread->AnyJobFlag() && TJogWriter::Of(*thread).Idle(); }, 20000));
  ASSERT_TRUE(WaitFor(stands, 20000));
  const std::vector<int> d1846 = OpValues(PymodbusOps(port, {"r:" + A("D1846") + ":1"}).at(0));
  EXPECT_EQ(d1846, std::vector<int>{0});
  EXPECT_EQ(k7a.windows.messages, std::vector<std::string>{"Transfer Complete"});
}
