// The main window destroyed without being closed (as a test's teardown, or
// any owner, destroys it) while the link holds something under way: a jog
// held on the XY chart on each axis (Z on a K7B), a jog held while
// monitoring is off, monitoring on with nothing held, and a job running
// beside a held jog. The window's parts go in an order where nothing calls
// a part already gone: the held jog is released (or its release dropped)
// while the monitor thread still lives, and the destruction returns. Each
// row has its own window and its own simulator, which shows the state was
// really held.
#include <QComboBox>
#include <QPushButton>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "charttest.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "jogrules.h"
#include "monitorthread.h"
#include "projectdialogs.h"
#include "routingchart.h"

namespace {

using charttest::WhenModal;

struct HeldRow {
  const char* name;
  const char* model;
  int jog;  // the jog button held (JogButton's order), -1 none
  bool monitoring;
  bool jobRunning;  // Run O100 under way as the window goes
};

void PrintTo(const HeldRow& row, std::ostream* os) { *os << row.name; }

const HeldRow HeldRows[] = {
    {"XJogHeld", "VK7A", 0, true, false},      {"YJogHeld", "VK7A", 3, true, false},
    {"ZJogHeldK7B", "VK7B", 4, true, false},   {"JogHeldMonitoringOff", "VK7A", 0, false, false},
    {"MonitoringOn", "VK7A", -1, true, false}, {"JobRunningJogHeld", "VK7A", 1, true, true},
};

class WindowDestroyed : public charttest::ChartWindowTest, public ::testing::WithParamInterface<HeldRow> {
protected:
  // What QZ holds in a register, read by pymodbus while the event loop runs.
  int Register(const char* device) {
    const std::vector<std::string> lines = PymodbusOpsWhileRunning(
        sim->Port(), {"r:" + QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)) + ":1"});
    const std::vector<int> values = lines.size() == 1 ? OpValues(lines[0]) : std::vector<int>{};
    return values.size() == 1 ? values[0] : -1;
  }
  std::unique_ptr<Peer> sim;
  SimulatorPortKept port_;
};

}  // namespace

TEST_P(WindowDestroyed, NothingCallsAPartAlreadyGone) {
  const HeldRow& row = GetParam();
  const bool k7b = std::string(row.model) == "VK7B";
  sim = std::make_unique<Peer>(
      QStringLiteral(QZ_BIN_DIR) + (k7b ? "/Simulator/QZsimulator_K7B" : "/Simulator/QZsimulator_K7A"), QStringList{},
      QStringLiteral("Listening on 127.0.0.1:"));
  ASSERT_NE(sim->Port(), 0) << sim->Errors();
  TEBarMDIDemoMainForm& w = Start();
  // File > New of the row's model.
  WhenModal<TForm_PrjSetting> ok([&row](TForm_PrjSetting& d) {
    const int index = d.cxComboBox_QZtype->findText(QString::fromLatin1("20QZ") + (row.model + 1));
    ASSERT_GE(index, 0) << row.model;
    d.cxComboBox_QZtype->setCurrentIndex(index);
    QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
  });
  Act(w, "dxBarButtonNew")->trigger();
  ASSERT_TRUE(ok.ran);
  ASSERT_EQ(w.Project().Model, row.model);
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim->Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;

  Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
  auto* chart = qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm());
  ASSERT_NE(chart, nullptr);
  if (row.monitoring) {
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, chart, [&rounds] { ++rounds; });
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    const bool running = QTest::qWaitFor([&] { return w.Thread().IsMonitoring() && rounds >= 2; }, 60000);
    QObject::disconnect(counted);
    ASSERT_TRUE(running) << ::testing::PrintToString(jobMessages);
  }
  if (row.jog >= 0) {
    const TJogButton& jog = JogButton(row.jog);
    QPushButton* button = chart->JogButtons[size_t(row.jog)];
    ASSERT_TRUE(button->isVisible());
    QTest::mousePress(button, Qt::LeftButton);
    // QZ jogs the axis (its operation command holds the jog) while
    // monitoring runs; with monitoring off nothing went, yet the button
    // is held.
    const int command = jog.Plus ? JogPlusValue : JogMinusValue;
    if (row.monitoring)
      ASSERT_TRUE(QTest::qWaitFor([&] { return Register(JogRegister(jog.Axis)) == command; }, 60000));
    else
      EXPECT_EQ(Register(JogRegister(jog.Axis)), 0);
  }
  if (row.jobRunning) {
    Act(w, "dxBarLargeButton_O100Run")->trigger();
    ASSERT_TRUE(w.Thread().JobFlag(ServiceJobNo));
  }
  ASSERT_EQ(w.Thread().IsMonitoring(), row.monitoring);

  // Destroyed as it stands: the process goes on.
  form.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // Nothing was said as it went.
  EXPECT_TRUE(mwtest::VisibleBoxes().empty());
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(jobMessages.empty()) << jobMessages.front();
}

INSTANTIATE_TEST_SUITE_P(HeldStates, WindowDestroyed, ::testing::ValuesIn(HeldRows),
                         [](const auto& info) { return std::string(info.param.name); });
