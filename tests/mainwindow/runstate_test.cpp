// QZ's run state in the status bar: every command whose job changes it or
// reads it shows in the O100 panel what QZ holds while its link is open, and
// unknown from the moment the link closes (a command ends so, unless
// monitoring runs), is lost (QZ switched off) or is opened anew to a
// controller not read since (a fresh simulator, one switched off and on, a
// serial line). One row per such job, each with its own main window and K7A
// simulator; before the job the panel showed the other state (QZ changed
// behind NewArvane's back where the job only reads it), so that a job that
// leaves the panel as it was fails. Judged against QZ read back on the
// simulator (M1952 is on while O100 stands): where the panel shows unknown,
// O100 stands in the QZ now on the link, so that showing what the panel
// showed before would be wrong.
#include <QAction>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "commsettingform.h"
#include "deviceinfo.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "qzinfoform.h"
#include "runstateatclose.h"
#include "serialports.h"
#include "statusbar.h"
#include "stopwrites.h"
#include "transferform.h"

namespace {

int Address(const char* device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }

constexpr int O100Panel = 6;

class RunState;

struct RunStateCase {
  const char* name;
  // Before the job, over a link that works: QZ and the panel set.
  std::function<void(RunState&)> before;
  // The command, as the user gives it.
  std::function<void(RunState&)> job;
  // The panel afterwards: what QZ holds, or unknown.
  bool unknown;
};

void PrintTo(const RunStateCase& c, std::ostream* os) { *os << c.name; }

class RunState : public mwtest::MainWindowTest, public ::testing::WithParamInterface<RunStateCase> {
public:
  static constexpr int SerialComPort = 392;
  void TearDown() override {
    SetComPortDevice(SerialComPort, QString());
    mwtest::MainWindowTest::TearDown();
  }
  TEBarMDIDemoMainForm& W() { return *form; }
  void StartSimulator() {
    sim = std::make_unique<Peer>(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), QStringList{},
                                 QStringLiteral("Listening on 127.0.0.1:"));
    ASSERT_NE(sim->Port(), 0) << sim->Errors();
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim->Port()));
  }
  // QZ switched off: the simulator ends.
  void SwitchOff() { sim.reset(); }
  // Communication Setting: the port named `port` chosen, OK; what it said.
  std::vector<std::string> LinkTo(const QString& port) {
    settings = [port](TCommForm& comm) {
      const int at = comm.ComPortCB->findText(port);
      ASSERT_GE(at, 0) << port.toStdString();
      comm.ComPortCB->setCurrentIndex(at);
      QTest::mouseClick(comm.cxButton_OK, Qt::LeftButton);
    };
    return Command("dxBarLargeButton_CommSetting");
  }
  bool JobsEnded() { return !W().Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }
  // A command until its jobs have ended and no window is modal: the
  // transfer dialog OK, questions answered `yes` (Yes or OK) or not, the
  // messages OK, the information dialog closed once its job has ended.
  std::vector<std::string> Command(const char* item, bool yes = true) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QAbstractButton* yesButton = box->button(QMessageBox::Yes);
        QAbstractButton* no = box->button(QMessageBox::No);
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        if (ok && !cancel) {
          told.push_back(box->text().toStdString());
          QTest::mouseClick(ok, Qt::LeftButton);
        } else if (yes) {
          QTest::mouseClick(yesButton ? yesButton : ok, Qt::LeftButton);
        } else {
          QTest::mouseClick(no ? no : cancel, Qt::LeftButton);
        }
      } else if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* info = qobject_cast<TForm_QZInfo*>(modal)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !W().Thread().JobFlag(ServiceJobNo); }, 60000));
        QTest::mouseClick(info->cxButton1, Qt::LeftButton);
      } else if (auto* comm = qobject_cast<TCommForm*>(modal)) {
        if (settings)
          settings(*comm);
        else
          QTest::mouseClick(comm->cxButton_Cancel, Qt::LeftButton);
      }
    });
    Act(W(), item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobsEnded(); }, 120000)) << item;
    return told;
  }
  // Monitoring until two rounds have been shown.
  void Monitor() {
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= 2; }, 60000));
    QObject::disconnect(counted);
  }
  // Behind NewArvane's back, as another master would.
  void SetRun(bool on) {
    PymodbusOpsWhileRunning(sim->Port(), {QStringLiteral("c:%1:%2").arg(Address("M1072")).arg(on ? 1 : 0)});
  }
  // O100 stands (M1952 on) or runs, once QZ has got there.
  bool Stands() {
    const std::vector<std::string> r =
        PymodbusOpsWhileRunning(sim->Port(), {QStringLiteral("rc:%1:1").arg(Address("M1952"))});
    const std::vector<int> v = r.empty() ? std::vector<int>{} : OpValues(r[0]);
    return !v.empty() && v[0] == 1;
  }
  void WaitStands(bool stands) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Stands() == stands; }, 60000)) << (stands ? "stands" : "runs");
  }
  QString Panel() { return W().Status().Text(O100Panel); }

  SimulatorPortKept port_;
  std::unique_ptr<Peer> sim;
  // What the user does in Communication Setting (Cancel unless set).
  std::function<void(TCommForm&)> settings;
  QTemporaryDir folder;
  std::unique_ptr<SocatBridge> line;
};

// The command's link showed the state, and it is unknown once the link has
// closed.
void ShownRunning(RunState& t) {
  const RunStateAtClose shown(t.W());
  EXPECT_EQ(t.Command("dxBarLargeButton_O100Run"), std::vector<std::string>{});
  t.WaitStands(false);
  ASSERT_EQ(shown.shown, "O100:Run");
  ASSERT_EQ(t.Panel(), "O100:?");
}

void ShownStopped(RunState& t) {
  ShownRunning(t);
  const RunStateAtClose shown(t.W());
  EXPECT_EQ(t.Command("dxBarLargeButton_O100Stop"), std::vector<std::string>{});
  t.WaitStands(true);
  ASSERT_EQ(shown.shown, "O100:Stop");
  ASSERT_EQ(t.Panel(), "O100:?");
}

const RunStateCase Cases[] = {
    {"RunO100", ShownStopped, [](RunState& t) { t.Command("dxBarLargeButton_O100Run"); }, false},
    // O100 stopped and an axis jogged behind NewArvane's back: Run O100 is
    // refused.
    {"RunO100Refused",
     [](RunState& t) {
       ShownRunning(t);
       t.SetRun(false);
       t.WaitStands(true);
       PymodbusOpsWhileRunning(t.sim->Port(), {QStringLiteral("w:%1:4").arg(Address("D1846"))});
     },
     [](RunState& t) {
       const std::vector<std::string> told = t.Command("dxBarLargeButton_O100Run");
       ASSERT_EQ(told.size(), 1u);
       EXPECT_EQ(told[0].rfind("O100 did not start: ", 0), 0u) << told[0];
     },
     false},
    {"StopO100", ShownRunning, [](RunState& t) { t.Command("dxBarLargeButton_O100Stop"); }, false},
    {"DownloadStopsO100", ShownRunning, [](RunState& t) { t.Command("dxBarLargeButton_Download"); }, false},
    // O100 started behind NewArvane's back; the download, not allowed to
    // stop it, finds it running.
    {"DownloadFindsO100Running",
     [](RunState& t) {
       ShownStopped(t);
       t.SetRun(true);
       t.WaitStands(false);
     },
     [](RunState& t) { t.Command("dxBarLargeButton_Download", false); }, false},
    {"ClearQZCodeArea", ShownRunning, [](RunState& t) { t.Command("dxBarButton_CLRqzCode"); }, false},
    {"RestoreQZDefaultSetting", ShownRunning, [](RunState& t) { t.Command("dxBarButton_ReturnDefault"); }, false},
    {"QZInformationFindsO100Running",
     [](RunState& t) {
       ShownStopped(t);
       t.SetRun(true);
       t.WaitStands(false);
     },
     [](RunState& t) { t.Command("dxBarLargeButton_QZinfo"); }, false},
    {"QZInformationFindsO100Stopped",
     [](RunState& t) {
       ShownRunning(t);
       t.SetRun(false);
       t.WaitStands(true);
     },
     [](RunState& t) { t.Command("dxBarLargeButton_QZinfo"); }, false},
    {"MonitoringFindsO100Running",
     [](RunState& t) {
       ShownStopped(t);
       t.SetRun(true);
       t.WaitStands(false);
     },
     [](RunState& t) { t.Monitor(); }, false},
    // QZ switched off while monitoring: the link is lost at once.
    {"SwitchedOffWhileMonitoring",
     [](RunState& t) {
       ShownRunning(t);
       t.Monitor();
     },
     [](RunState& t) {
       TModalAnswers answers([](QWidget* modal, int) {
         if (auto* box = qobject_cast<QMessageBox*>(modal))
           QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
       });
       t.SwitchOff();
       EXPECT_TRUE(QTest::qWaitFor([&] { return t.JobsEnded() && !t.W().Thread().IsMonitoring(); }, 60000));
     },
     true},
    // Switched off between commands: the next command finds no QZ.
    {"SwitchedOffThenACommand", ShownRunning,
     [](RunState& t) {
       t.SwitchOff();
       EXPECT_EQ(t.Command("dxBarLargeButton_O100Stop"),
                 std::vector<std::string>{"Error connecting to simulator!!\n\n" +
                                          StopNotSentNote({TStopWrite::Program, {}})});
     },
     true},
    // Switched off and on again, then a command that does not read the run
    // state: the link to the QZ switched on is new.
    {"SwitchedOffAndOnThenAnUpload", ShownRunning,
     [](RunState& t) {
       t.SwitchOff();
       t.StartSimulator();
       ASSERT_FALSE(t.HasFatalFailure());
       // QZ holds no program: the upload says so, and reads nothing else.
       EXPECT_EQ(t.Command("dxBarLargeButton_Upload").size(), 1u);
     },
     true},
    // Communication Setting to a simulator started afresh (it answers at
    // the simulator's port from now on).
    {"CommunicationSettingToAFreshSimulator", ShownRunning,
     [](RunState& t) {
       std::unique_ptr<Peer> old = std::move(t.sim);
       t.StartSimulator();
       ASSERT_FALSE(t.HasFatalFailure());
       EXPECT_EQ(t.LinkTo("Simulator"), std::vector<std::string>{"The simulator is running and connected."});
     },
     true},
    // Communication Setting to a COM port: a serial line into a simulator
    // started afresh.
    {"CommunicationSettingToAComPort", ShownRunning,
     [](RunState& t) {
       std::unique_ptr<Peer> old = std::move(t.sim);
       t.StartSimulator();
       ASSERT_FALSE(t.HasFatalFailure());
       const QString device = t.folder.filePath(QStringLiteral("ttyRunState"));
       t.line = std::make_unique<SocatBridge>(device, t.sim->Port());
       ASSERT_TRUE(t.line->Ok()) << t.line->Errors();
       SetComPortDevice(RunState::SerialComPort, device);
       EXPECT_EQ(t.LinkTo(QString::fromStdString(ComPortName(RunState::SerialComPort))),
                 std::vector<std::string>{"Baud rate setting finished!!"});
     },
     true},
    // Switched off and on again: QZ Information reads what the QZ just
    // switched on holds.
    {"SwitchedOffAndOnThenQZInformation", ShownRunning,
     [](RunState& t) {
       t.SwitchOff();
       t.StartSimulator();
       t.Command("dxBarLargeButton_QZinfo");
     },
     false},
};

}  // namespace

TEST_P(RunState, TheStatusBarShowsWhatQZHoldsAfterEveryJobThatChangesOrReadsIt) {
  const RunStateCase& c = GetParam();
  StartSimulator();
  ASSERT_FALSE(HasFatalFailure());
  // "Simulator" is offered in Communication Setting: the program is there.
  std::filesystem::create_directories(dir.path() / "Simulator");
  std::filesystem::create_symlink(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", dir.path() / "Simulator/QZsimulator_K7A");
  ShowStartStop();
  W().Comm().ComPort = TCommInfo::SimulatorPort;
  W().Comm().TimeOutSec = 1;
  ASSERT_EQ(Command("dxBarLargeButton_Download"),
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  c.before(*this);
  ASSERT_FALSE(HasFatalFailure());
  const QString before = Panel();
  const RunStateAtClose shown(W());
  c.job(*this);
  ASSERT_FALSE(HasFatalFailure());
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    W().grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/runstate-" + c.name + ".png");
  if (c.unknown) {
    EXPECT_EQ(Panel().toStdString(), "O100:?");
    // QZ, if one answers on the link now, holds O100 stopped: the panel's
    // "Run" from before would be wrong about it.
    if (sim) EXPECT_TRUE(Stands());
    return;
  }
  const QString holds = Stands() ? "O100:Stop" : "O100:Run";
  // Monitoring keeps its link open; a command closes its own, and the
  // panel showed QZ's state until then.
  if (W().Thread().IsMonitoring()) {
    EXPECT_EQ(Panel(), holds) << "before the job: " << before.toStdString();
    return;
  }
  EXPECT_EQ(shown.shown, holds) << "before the job: " << before.toStdString();
  EXPECT_EQ(Panel().toStdString(), "O100:?");
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RunState, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
