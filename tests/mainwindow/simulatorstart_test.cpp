// Communication Setting > Simulator > OK starts the simulator program; the
// link waits until it listens before its first request, with the window
// live meanwhile, and a simulator that never listens is reported in a box
// in front of the main window. The dialogs and boxes are answered through
// their own windows.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "comminfo.h"
#include "commsettingform.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"

namespace {

// A port nobody listens on now.
uint16_t FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A port of this machine that refuses connections while the test runs:
// bound, never listening, so nothing else can take it meanwhile.
class RefusingPort {
public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  uint16_t Port() const { return port_; }

private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

void EndProcess(qint64 pid) {
  if (pid <= 0) return;
  ::kill(pid_t(pid), SIGTERM);
  for (int i = 0; i < 100 && ::kill(pid_t(pid), 0) == 0; ++i) QTest::qWait(50);
  if (::kill(pid_t(pid), 0) == 0) ::kill(pid_t(pid), SIGKILL);
}

class SimulatorStart : public mwtest::MainWindowTest {
protected:
  // The window with a K7A project's model, the serial line chosen, and the
  // simulator program `program` in its Simulator folder.
  TEBarMDIDemoMainForm& Start(const std::filesystem::path& program, uint16_t port = FreePort()) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(port));
    std::filesystem::create_directories(dir.path() / "Simulator");
    std::filesystem::create_symlink(program, dir.path() / "Simulator/QZsimulator_K7A");
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Project().Model = "VK7A";
    // Its output, not the test's.
    w.CommCommands().SimulatorOutputFile = QString::fromStdString(dir.file("simulator.out"));
    w.Comm().ComPort = 1;
    // A simulator that has just started may be slow to answer its first
    // request on a loaded machine.
    w.Comm().TimeOutSec = 5;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // Communication Setting with "Simulator" chosen and OK clicked in the
  // dialog on screen.
  void ChooseSimulator(TEBarMDIDemoMainForm& w) {
    QTimer driver;
    driver.setInterval(10);
    bool done = false;
    QObject::connect(&driver, &QTimer::timeout, [&done] {
      auto* form = qobject_cast<TCommForm*>(QApplication::activeModalWidget());
      if (done || !form || !form->isVisible()) return;
      done = true;
      form->ComPortCB->setCurrentIndex(form->ComPortCB->findText("Simulator"));
      QTest::mouseClick(form->cxButton_OK, Qt::LeftButton);
    });
    driver.start();
    Act(w, "dxBarLargeButton_CommSetting")->trigger();
    EXPECT_TRUE(done);
    EXPECT_EQ(w.Comm().ComPort, TCommInfo::SimulatorPort);
  }
  // The simulator this test started ends with it.
  void TearDown() override {
    if (form) EndProcess(form->CommCommands().SimulatorPid);
    MainWindowTest::TearDown();
  }

  SimulatorPortKept port_;
};

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST_F(SimulatorStart, TheFirstRequestWaitsUntilTheSimulatorStartedByTheSettingsListens) {
  TEBarMDIDemoMainForm& w = Start(QZ_BIN_DIR "/Simulator/QZsimulator_K7A");
  BoxAnswerer boxes;
  ChooseSimulator(w);
  ASSERT_GT(w.CommCommands().SimulatorPid, 0);
  // The settings' job reaches the new simulator and ends with its own word.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Has(boxes.texts, "The simulator is running and connected."); }, 60000))
      << ::testing::PrintToString(boxes.texts);
  EXPECT_FALSE(Has(boxes.texts, "Error connecting to simulator!!")) << ::testing::PrintToString(boxes.texts);
  for (size_t i = 0; i < boxes.owners.size(); ++i) EXPECT_EQ(boxes.owners[i].data(), &w) << boxes.texts[i];

  // Monitoring right after works with it.
  int rounds = 0;
  QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&rounds] { return rounds >= 1; }, 60000));
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 60000));
  EXPECT_FALSE(Has(boxes.texts, "Error connecting to simulator!!"));
}

TEST_F(SimulatorStart, ASimulatorThatNeverListensIsReportedInFrontOfTheWindowWhichStaysLive) {
  // A program that starts and never listens where the link looks. Run by
  // hand (QZ_GRAB_DIR set, a real X server), it is a simulator listening
  // elsewhere, whose window comes up before the message.
  const std::string script = dir.file("never_listens.sh");
  {
    std::ofstream out(script);
    if (qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      out << "#!/bin/sh\nexec sleep 120\n";
    else
      out << "#!/bin/sh\nQZ_SIMULATOR_PORT=" << FreePort() << " exec " << QZ_BIN_DIR << "/Simulator/QZsimulator_K7A\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  RefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  TEBarMDIDemoMainForm& w = Start(script, refusing.Port());
  BoxAnswerer boxes;
  // The window keeps handling its events while the link waits.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(20);
  ChooseSimulator(w);
  ASSERT_GT(w.CommCommands().SimulatorPid, 0);
  int ticksWhenTold = -1;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (ticksWhenTold < 0 && Has(boxes.texts, "Error connecting to simulator!!")) ticksWhenTold = ticks;
        return ticksWhenTold >= 0 && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget();
      },
      60000))
      << ::testing::PrintToString(boxes.texts);
  // Retried for a while with the window live, then told once, in front.
  EXPECT_GT(ticksWhenTold, 10);
  const auto told = std::find(boxes.texts.begin(), boxes.texts.end(), "Error connecting to simulator!!");
  EXPECT_EQ(std::count(boxes.texts.begin(), boxes.texts.end(), "Error connecting to simulator!!"), 1);
  const size_t at = size_t(told - boxes.texts.begin());
  EXPECT_EQ(boxes.owners[at].data(), &w);
  EXPECT_TRUE(boxes.active[at]);
  EXPECT_TRUE(w.isEnabled());
}
