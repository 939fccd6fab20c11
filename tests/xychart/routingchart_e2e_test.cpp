// The XY chart against the K7A simulator program, without the main window:
// the real monitor thread runs the monitoring job over the chart's view
// while an OX0 program moves the axes round a square with G01 moves, held
// at each corner until the chart shows it there; the chart draws the square
// and shows the final position. The jog buttons then move the X axis while
// held and stop it when released, also when the release comes after
// monitoring stopped. pymodbus reads the controller independently.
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
#include "squareroad.h"

namespace {

using squareroad::HeldSquareProgram;
using squareroad::ReadDWord;

QString A(const char* device) { return squareroad::Address(device); }

}  // namespace

TEST(RoutingChartEndToEnd, DrawsTheSquareTheProgramRunsAndJogsTheXAxis) {
  SimulatorJobs k7a;
  ASSERT_TRUE(k7a.Started()) << k7a.sim.Errors();
  ASSERT_TRUE(k7a.DownloadAndRun(HeldSquareProgram)) << ::testing::PrintToString(k7a.windows.messages);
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
    return WaitFor([&] { return monitor.RoundCompleted; }, 60000);
  };
  ASSERT_TRUE(startMonitoring());

  // The program starts and waits at each corner until the chart shows it
  // there: the path turns at every corner whatever the pace of the
  // monitoring rounds, and a round sees the axes only on the square's edges.
  // The readouts end at the final position.
  k7a.queue.PushMonitorWrite(k7a.gen.GenWriteDevCode("M10", 1, "bit"));
  const TRoutingPath& path = chart.Model().Path();
  auto visited = [&path](int32_t h, int32_t v) {
    return std::find(path.Points().begin(), path.Points().end(), TRoutingPath::TPoint{h, v}) != path.Points().end();
  };
  ASSERT_TRUE(squareroad::ReleaseAtCorners(port,
                                           [&path](int32_t h, int32_t v) {
                                             return path.LastPoint() == TRoutingPath::TPoint{h, v};
                                           }))
      << path.ArrowCount() << " arrows, last " << path.LastPoint().H << "," << path.LastPoint().V;
  ASSERT_TRUE(WaitFor(
      [&] {
        return path.LastPoint() == TRoutingPath::TPoint{400, 0} && chart.cxTextEdit_Xvel->text() == "0";
      },
      60000))
      << path.ArrowCount() << " arrows, last " << path.LastPoint().H << "," << path.LastPoint().V;
  EXPECT_TRUE(visited(800, 800));
  EXPECT_TRUE(visited(0, 800));
  EXPECT_EQ(chart.cxTextEdit_Xpos->text(), "400");
  EXPECT_EQ(chart.cxTextEdit_Ypos->text(), "0");
  EXPECT_EQ(chart.cxTextEdit_Yvel->text(), "0");

  squareroad::ExpectPointsOnTheSquare(path.Points());
  squareroad::ExpectThePathOnTheSquare(chart);
  GrabForLook(&chart, "xychart_e2e_square");

  // Jog+ on X held: D1848 climbs; released: it stands.
  QPushButton* xPlus = chart.JogButtons[0];
  const int32_t before = ReadDWord(port, "D1848");
  QTest::mousePress(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return ReadDWord(port, "D1848") > before + 10; }, 60000));
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  auto stands = [port] {
    const int32_t first = ReadDWord(port, "D1848");
    QTest::qWait(300);
    return ReadDWord(port, "D1848") == first;
  };
  ASSERT_TRUE(WaitFor(stands, 60000));
  EXPECT_EQ(chart.cxTextEdit_Xpos->text().toInt() > 400, true);

  // Held while monitoring stops: the release after it still stops the axis.
  QTest::mousePress(xPlus, Qt::LeftButton);
  const int32_t held = ReadDWord(port, "D1848");
  ASSERT_TRUE(WaitFor([&] { return ReadDWord(port, "D1848") > held + 10; }, 60000));
  thread->ControlRequest = StopMonitoringRequest;
  ASSERT_TRUE(WaitFor([&] { return !thread->AnyJobFlag(); }, 60000));
  const int32_t stopped = ReadDWord(port, "D1848");
  int32_t jogged = stopped;
  EXPECT_TRUE(WaitFor([&] { return (jogged = ReadDWord(port, "D1848")) > stopped; }, 60000))
      << jogged << " " << stopped;  // still jogging
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !thread->AnyJobFlag() && TJogWriter::Of(*thread).Idle(); }, 60000));
  ASSERT_TRUE(WaitFor(stands, 60000));
  const std::vector<int> d1846 = OpValues(PymodbusOps(port, {"r:" + A("D1846") + ":1"}).at(0));
  EXPECT_EQ(d1846, std::vector<int>{0});
  EXPECT_EQ(k7a.windows.messages,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
}
