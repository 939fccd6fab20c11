// The units the XY chart's readouts name, against the K7A simulator program
// while the monitoring job runs. The kind: each system of units (motor,
// mechanical, compound) and unit kind (mm, deg, inch) of each axis, set in
// the controller's units word and in the parameters' unit kind; the axis
// jogged with the chart's Jog+ button held. The chart's position and speed
// must be the values the simulator's axis reports (its words 36 and 38, read
// by pymodbus), and the words beside them the units those values are in.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../comm/simulatorjobs.h"
#include "charthost.h"
#include "jogwriter.h"
#include "routingchart.h"
#include "routingchartview.h"
#include "squareroad.h"

namespace {

using squareroad::ReadDWord;

struct TUnitsRow {
  const char* name;
  int axis;         // 0 X, 1 Y
  uint16_t system;  // the units word: 0 motor, 1 mechanical, 2 compound
  uint8_t kind;     // the parameters' unit kind: 0 mm, 1 deg, 2 inch
  const char* position;
  const char* speed;
};

const TUnitsRow kRows[] = {
    {"X motor", 0, 0, 0, "Pulse", "Hz"},
    {"X mechanical mm", 0, 1, 0, "micro m", "cm/min"},
    {"X mechanical deg", 0, 1, 1, "mdeg", "10 deg/min"},
    {"X mechanical inch", 0, 1, 2, "minch/10", "inch/min"},
    {"X compound mm", 0, 2, 0, "micro m", "Hz"},
    {"X compound deg", 0, 2, 1, "mdeg", "Hz"},
    {"X compound inch", 0, 2, 2, "minch/10", "Hz"},
    {"Y motor", 1, 0, 2, "Pulse", "Hz"},
    {"Y mechanical mm", 1, 1, 0, "micro m", "cm/min"},
    {"Y mechanical deg", 1, 1, 1, "mdeg", "10 deg/min"},
    {"Y mechanical inch", 1, 1, 2, "minch/10", "inch/min"},
    {"Y compound mm", 1, 2, 0, "micro m", "Hz"},
    {"Y compound deg", 1, 2, 1, "mdeg", "Hz"},
    {"Y compound inch", 1, 2, 2, "minch/10", "Hz"},
};

std::string D(int axis, int word) { return "D" + std::to_string(1816 + 80 * axis + word); }
QString Address(int axis, int word) { return squareroad::Address(D(axis, word).c_str()); }

}  // namespace

TEST(RoutingChartUnits, TheReadoutsNameTheUnitsEachAxisIsSetIn) {
  SimulatorJobs k7a;
  ASSERT_TRUE(k7a.Started()) << k7a.sim.Errors();
  ASSERT_TRUE(k7a.DownloadAndRun("O100\nLD X0\nOUT Y0\nM102\n")) << ::testing::PrintToString(k7a.windows.messages);
  const uint16_t port = k7a.sim.Port();
  TMonitorThread* thread = k7a.thread.get();

  TestChartHost host(*thread);
  host.values = &*k7a.main.buffer;
  TForm_RoutingChart chart(host);
  chart.resize(820, 600);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  TRoutingChartView view(&chart);
  k7a.main.views = {&view};
  auto& monitor = *static_cast<TMonitorJob*>(thread->Job(MonitorJobNo));
  monitor.RoundCompleted = false;
  thread->PrepareMonitoring();
  thread->SetMonitoring(true);
  ASSERT_TRUE(WaitFor([&] { return monitor.RoundCompleted; }, 60000));

  for (const TUnitsRow& row : kRows) {
    SCOPED_TRACE(row.name);
    // The axis set in the row's units: its units word, 1000 pulses a turn
    // for 4000 of the feed rate's unit, a JOG speed of 60 in its unit; the
    // parameters' unit kind.
    host.unitKinds[size_t(row.axis)] = row.kind;
    PymodbusOpsWhileRunning(
        port, {"w:" + Address(row.axis, 0) + ":" + QString::number(row.system), "w:" + Address(row.axis, 2) + ":1000,0",
               "w:" + Address(row.axis, 4) + ":4000,0", "w:" + Address(row.axis, 10) + ":60,0"});
    QLineEdit* position = row.axis == 0 ? chart.cxTextEdit_Xpos : chart.cxTextEdit_Ypos;
    QLineEdit* speed = row.axis == 0 ? chart.cxTextEdit_Xvel : chart.cxTextEdit_Yvel;
    QLabel* positionUnit = row.axis == 0 ? chart.cxLabel_XPosition : chart.cxLabel_YPosition;
    QLabel* speedUnit = row.axis == 0 ? chart.cxLabel_XVelocity : chart.cxLabel_YVelocity;

    // Jog+ held: the chart's speed is the speed the axis reports.
    QPushButton* plus = chart.JogButtons[size_t(row.axis * 2)];
    QTest::mousePress(plus, Qt::LeftButton);
    int32_t reported = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
          reported = ReadDWord(port, D(row.axis, 38).c_str());
          return reported != 0 && speed->text().toInt() == reported;
        },
        60000))
        << speed->text().toStdString() << " against " << reported;
    EXPECT_EQ(speedUnit->text().toStdString(), row.speed);
    if (row.axis == 0 && row.system == 1 && row.kind == 0) GrabForLook(&chart, "xychart_units_mechanical");
    QTest::mouseRelease(plus, Qt::LeftButton);

    // Stopped (the axis reports its speed 0): the chart's position is the
    // position the axis reports.
    ASSERT_TRUE(WaitFor([&] { return ReadDWord(port, D(row.axis, 38).c_str()) == 0; }, 60000));
    const int32_t at = ReadDWord(port, D(row.axis, 36).c_str());
    EXPECT_NE(at, 0);
    EXPECT_TRUE(WaitFor([&] { return position->text().toInt() == at; }, 60000))
        << position->text().toStdString() << " against " << at;
    EXPECT_EQ(positionUnit->text().toStdString(), row.position);
  }
  thread->ControlRequest = StopMonitoringRequest;
  ASSERT_TRUE(WaitFor([&] { return !thread->AnyJobFlag() && TJogWriter::Of(*thread).Idle(); }, 60000));
}
