// Communication Setting > Simulator > OK starts the simulator program; the
// link waits until it listens before its first request, with the window
// live meanwhile, and a simulator that never listens is reported in a box
// in front of the main window. The tool bar's Simulator button does the
// same, and both say what the link reached. The dialogs and boxes are
// answered through their own windows.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../comm/peerprocess.h"
#include "../editors/wmxserver.h"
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

// ---- every way to the simulator, with none, the project's or another model's running

namespace {

// The model code the simulator on `port` reports (D1119); -1 for none.
int ModelCodeOn(uint16_t port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(5000)) return -1;
  socket.write(":0103145F000188\r\n");  // D1119
  QByteArray got;
  QElapsedTimer t;
  t.start();
  while (!got.endsWith('\n') && t.elapsed() < 30000)
    if (socket.waitForReadyRead(100)) got += socket.readAll();
  // ":0103 02 hhhh LRC"
  return got.size() >= 15 ? got.mid(7, 4).toInt(nullptr, 16) : -1;
}

struct TStartRow {
  const char* name;
  const char* command;  // "CommSetting" (Simulator chosen, OK) or "dxBarLargeButton_Simulator"
  const char* model;    // the project's
  const char* running;  // the simulator program running before, "" for none
  std::string message;  // the one box the user gets
  int modelCode;        // what the simulator linked to reports then
};

void PrintTo(const TStartRow& row, std::ostream* os) { *os << row.name; }

const std::string Connected = "The simulator is running and connected.";
std::string OtherModel(const char* running, const char* project) {
  std::string text =
      "The %1 simulator is already running: the link goes to it, but the project is a %2 project. Close that "
      "simulator and choose Simulator again to start the %2 simulator.";
  for (const auto& [mark, value] :
       {std::pair{std::string("%1"), std::string(running)}, std::pair{std::string("%2"), std::string(project)}})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  return text;
}

const TStartRow StartRows[] = {
    {"SettingsStartTheK7ASimulator", "CommSetting", "VK7A", "", Connected, 64},
    {"ToolBarStartsTheK7BSimulator", "dxBarLargeButton_Simulator", "VK7B", "", Connected, 65},
    {"SettingsFindTheK7BSimulatorRunning", "CommSetting", "VK7B", "QZsimulator_K7B", Connected, 65},
    {"ToolBarFindsTheK7ASimulatorRunning", "dxBarLargeButton_Simulator", "VK7A", "QZsimulator_K7A", Connected, 64},
    {"SettingsOfAK7BProjectFindTheK7ASimulator", "CommSetting", "VK7B", "QZsimulator_K7A", OtherModel("K7A", "K7B"),
     64},
    {"ToolBarOfAK7AProjectFindsTheK7BSimulator", "dxBarLargeButton_Simulator", "VK7A", "QZsimulator_K7B",
     OtherModel("K7B", "K7A"), 65},
    // The K7AC has no simulator of its own: the K7A's serves its projects.
    {"ToolBarOfAK7ACProjectFindsTheK7ASimulator", "dxBarLargeButton_Simulator", "VK7AC", "QZsimulator_K7A", Connected,
     64},
};

class SimulatorWords : public SimulatorStart, public ::testing::WithParamInterface<TStartRow> {};

}  // namespace

// Communication Setting's "Simulator" and the tool bar's Simulator button
// start the project's simulator, or find one running; either way the user
// is told what the link reached: running and connected, or a simulator of
// another model, which the project's needs closed. Nothing is started
// beside a running simulator.
TEST_P(SimulatorWords, EveryWayToTheSimulatorSaysWhatTheLinkReached) {
  const TStartRow& row = GetParam();
  std::unique_ptr<Peer> running;
  uint16_t port = FreePort();
  if (*row.running) {
    running = std::make_unique<Peer>(QStringLiteral(QZ_BIN_DIR "/Simulator/") + row.running, QStringList{},
                                     QStringLiteral("Listening on 127.0.0.1:"));
    ASSERT_NE(running->Port(), 0) << running->Errors();
    port = running->Port();
  }
  TEBarMDIDemoMainForm& w = Start(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", port);
  std::filesystem::create_symlink(QZ_BIN_DIR "/Simulator/QZsimulator_K7B", dir.path() / "Simulator/QZsimulator_K7B");
  w.Project().Model = row.model;
  BoxAnswerer boxes;
  if (std::string(row.command) == "CommSetting")
    ChooseSimulator(w);
  else
    Act(w, row.command)->trigger();
  EXPECT_EQ(w.Comm().ComPort, TCommInfo::SimulatorPort);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !boxes.texts.empty() && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000))
      << ::testing::PrintToString(boxes.texts);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{row.message});
  EXPECT_EQ(w.CommCommands().SimulatorPid > 0, !*row.running);
  EXPECT_EQ(ModelCodeOn(port), row.modelCode);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, SimulatorWords, ::testing::ValuesIn(StartRows),
                         [](const ::testing::TestParamInfo<TStartRow>& info) { return info.param.name; });

// ---- the simulator's window in front, under a window manager

namespace {

// The process that owns the window the window manager has made active; 0
// for none.
qint64 ActiveWindowPid() {
  const QString active = wmx::RunTool("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
  const QString id = active.section('#', 1).trimmed().section(',', 0, 0);
  if (id.isEmpty() || id == "0x0") return 0;
  const QString pid = wmx::RunTool("xprop", {"-id", id, "_NET_WM_PID"});
  return pid.section('=', 1).trimmed().toLongLong();
}

struct TFrontRow {
  const char* name;
  const char* command;  // as TStartRow
  bool running;         // the simulator runs (behind the main window) before
};

void PrintTo(const TFrontRow& row, std::ostream* os) { *os << row.name; }

const TFrontRow FrontRows[] = {
    {"ToolBarStartsIt", "dxBarLargeButton_Simulator", false},
    {"ToolBarFindsItBehind", "dxBarLargeButton_Simulator", true},
    {"SettingsFindItBehind", "CommSetting", true},
};

class SimulatorInFront : public SimulatorStart, public ::testing::WithParamInterface<TFrontRow> {};

}  // namespace

// Whichever way the link goes to the simulator, once its words are said
// and their box answered, the simulator's window is the one in front with
// the keyboard, as the window manager sees it: the box of the main window
// does not leave the main window over it.
TEST_P(SimulatorInFront, TheSimulatorsWindowEndsInFront) {
  if (!wmx::RunsUnderAWindowManager()) return;
  const TFrontRow& row = GetParam();
  const uint16_t port = FreePort();
  QProcess running;
  if (row.running) {
    EndWithParent(running);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QZ_SIMULATOR_PORT", QString::number(port));
    running.setProcessEnvironment(env);
    running.start(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", {});
    ASSERT_TRUE(running.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.canReadLine(); }, 60000));
    ASSERT_TRUE(running.readLine().startsWith("Listening on"));
  }
  TEBarMDIDemoMainForm& w = Start(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", port);
  // The user works in the main window: a click on it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveWindowPid() != 0; }, 30000));
  wmx::RunTool("xdotool", {"mousemove", "--window", QString::number(w.winId()), "200", "10", "click", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveWindowPid() == QCoreApplication::applicationPid(); }, 30000));

  BoxAnswerer boxes;
  if (std::string(row.command) == "CommSetting")
    ChooseSimulator(w);
  else
    Act(w, row.command)->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !boxes.texts.empty() && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000))
      << ::testing::PrintToString(boxes.texts);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{Connected});
  const qint64 simulator = row.running ? running.processId() : w.CommCommands().SimulatorPid;
  ASSERT_GT(simulator, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveWindowPid() == simulator; }, 30000))
      << "the window in front is of process " << ActiveWindowPid() << ", the simulator is " << simulator;
  if (running.state() == QProcess::Running) {
    running.kill();
    running.waitForFinished(5000);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, SimulatorInFront, ::testing::ValuesIn(FrontRows),
                         [](const ::testing::TestParamInfo<TFrontRow>& info) { return info.param.name; });
