// Every command that stops motion, its write spoiled on the line: sent
// again within the retries, it stops the machine (read back on the
// simulator: the axis stands, O100 stands, the drives took servo off); when
// QZ never confirms it, one message says which axis, program or drives may
// still move and how to stop them, in the user's words. Through the main
// window against the K7A simulator behind a relay that spoils frames on cue
// (and plays the network module with its drives); every dialog and message
// box through its real exec().
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "../xychart/squareroad.h"
#include "comminfo.h"
#include "commjob.h"
#include "deviceinfo.h"
#include "linerelay.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "routingchart.h"
#include "servicejob.h"
#include "transferform.h"

namespace {

using LR = LineRelay;

int Address(const char* device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }
QByteArray Hex4(int value) { return QByteArray::number(value, 16).rightJustified(4, '0').toUpper(); }

enum class Ending { Stopped, NotConfirmed, TimeOut };

struct FaultRow {
  const char* name;
  LR::Schedule schedule;
  Ending ending;
};

// The kind: the stop's write spoiled once, on every copy each way, or held
// past the time-out.
const FaultRow FaultRows[] = {
    {"spoiled once on the way to QZ", {LR::ToQZ, LR::Changed}, Ending::Stopped},
    {"spoiled on every copy on the way to QZ", {LR::ToQZ, LR::Changed, LR::Always}, Ending::NotConfirmed},
    {"its answer spoiled every time", {LR::ToArvane, LR::Changed, LR::Always}, Ending::NotConfirmed},
    {"held past the time-out", {LR::ToQZ, LR::Held}, Ending::TimeOut},
};

class Stops;

// One command that stops motion, as the user gives it.
struct StopCase {
  const char* name;
  // Before each row, over a clean line: the machine set moving.
  std::function<void(Stops&)> start;
  // The request the faults start at.
  std::function<bool(const QByteArray&)> stopWrite;
  // The stop given; the messages it gave.
  std::function<std::vector<std::string>(Stops&)> stop;
  // The machine has stopped.
  std::function<bool(Stops&)> stopped;
  // The words when QZ never confirmed the stop.
  std::string words;
  // After a row: the machine stopped from outside, whatever happened.
  std::function<void(Stops&)> clean;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class Stops : public mwtest::MainWindowTest, public ::testing::WithParamInterface<StopCase> {
public:
  TEBarMDIDemoMainForm& W() { return *form; }
  LR& NewRelay() {
    relay = std::make_unique<LR>(sim.Port());
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(relay->Port()));
    return *relay;
  }
  bool JobsEnded() { return !W().Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }
  // A command until its jobs have ended and no window is modal: the
  // transfer dialog OK, a question Yes (stop QZ for the download?), the
  // messages OK; the messages' texts.
  std::vector<std::string> Command(const std::function<void()>& trigger, const std::function<bool()>& until = nullptr) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        if (ok && !box->button(QMessageBox::Cancel)) told.push_back(box->text().toStdString());
        QTest::mouseClick(yes ? yes : ok, Qt::LeftButton);
      } else if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      }
    });
    trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (until ? until() : JobsEnded()) && !QApplication::activeModalWidget(); }, 60000));
    return told;
  }
  std::vector<std::string> Command(const char* item) {
    return Command([this, item] { Act(W(), item)->trigger(); });
  }
  int32_t ReadDWord(const char* device) { return squareroad::ReadDWord(sim.Port(), device); }
  int ReadCoil(const char* device) {
    const std::vector<std::string> r = PymodbusOps(sim.Port(), {QStringLiteral("rc:%1:1").arg(Address(device))});
    const std::vector<int> v = r.empty() ? std::vector<int>{} : OpValues(r[0]);
    return v.empty() ? -1 : v[0];
  }
  // Two reads of an axis's position, one after the other, agree.
  bool Stands(const char* position) {
    const int32_t first = ReadDWord(position);
    return ReadDWord(position) == first;
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
  std::unique_ptr<LR> relay;
  TForm_RoutingChart* chart = nullptr;
  int rounds = 0;
};

std::function<bool(const QByteArray&)> Starts(QByteArray head) {
  return [head](const QByteArray& r) { return r.mid(2, head.size()) == head; };
}

const std::string ProgramWords =
    "The stop of O100 may not have reached QZ: O100 may still be running and its axes moving. Stop them with the "
    "machine's emergency stop, or choose Stop O100 again once QZ answers again.";

const StopCase Cases[] = {
    {"JogRelease",
     [](Stops& t) {
       if (!t.chart) {
         Act(t.W(), "dxBarLargeButton_ViewXYChart")->trigger();
         t.chart = qobject_cast<TForm_RoutingChart*>(t.W().Children().ActiveChild());
         ASSERT_NE(t.chart, nullptr);
       }
       t.rounds = 0;
       Act(t.W(), "dxBarLargeButton_STMonitoring")->trigger();
       ASSERT_TRUE(QTest::qWaitFor([&t] { return t.rounds >= 2; }, 60000));
       const int32_t before = t.ReadDWord("D1848");
       QTest::mousePress(t.chart->JogButtons[0], Qt::LeftButton);
       ASSERT_TRUE(QTest::qWaitFor([&] { return t.ReadDWord("D1848") > before + 10; }, 60000));
     },
     Starts("06" + Hex4(Address("D1846")) + "0000"),
     [](Stops& t) {
       int from = 0;
       return t.Command([&] { QTest::mouseRelease(t.chart->JogButtons[0], Qt::LeftButton); },
                        [&] {
                          if (from == 0 && t.relay->Spoiled() >= 1) from = t.rounds;
                          if (!t.W().Thread().IsMonitoring()) return t.JobsEnded();
                          if (from == 0 || t.rounds < from + 3) return false;
                          Act(t.W(), "dxBarLargeButton_SPMonitoring")->trigger();
                          return false;
                        });
     },
     [](Stops& t) { return t.Stands("D1848"); },
     "The stop of the X axis may not have reached QZ: the X axis may still be moving. Stop it with the machine's "
     "emergency stop, or, once QZ answers again, press and release a jog button of the X axis in the XY chart.",
     [](Stops& t) { PymodbusOps(t.sim.Port(), {QStringLiteral("w:%1:0").arg(Address("D1846"))}); }},

    {"StopO100",
     [](Stops& t) {
       EXPECT_EQ(t.Command("dxBarLargeButton_O100Run"), std::vector<std::string>{});
       ASSERT_EQ(t.ReadCoil("M1952"), 0);  // O100 runs
     },
     Starts("05" + Hex4(Address("M1072")) + "0000"), [](Stops& t) { return t.Command("dxBarLargeButton_O100Stop"); },
     [](Stops& t) { return t.ReadCoil("M1952") == 1; }, ProgramWords,
     [](Stops& t) { PymodbusOps(t.sim.Port(), {QStringLiteral("c:%1:0").arg(Address("M1072"))}); }},

    {"DownloadStopsO100",
     [](Stops& t) {
       EXPECT_EQ(t.Command("dxBarLargeButton_O100Run"), std::vector<std::string>{});
       ASSERT_EQ(t.ReadCoil("M1952"), 0);
     },
     Starts("05" + Hex4(Address("M1072")) + "0000"), [](Stops& t) { return t.Command("dxBarLargeButton_Download"); },
     [](Stops& t) { return t.ReadCoil("M1952") == 1; }, ProgramWords,
     [](Stops& t) { PymodbusOps(t.sim.Port(), {QStringLiteral("c:%1:0").arg(Address("M1072"))}); }},

    {"AllServoOff",
     [](Stops& t) {
       if (t.W().Project().ServoDrives.empty())
         for (int id = 1; id <= 4; ++id) t.W().Project().AddServoDrive(id);
       for (TServoDriveInfo& d : t.W().Project().ServoDrives) {
         d.Status = 3;
         d.Ready = 1;
         d.Error = 0;
       }
       t.W().ServoCommands().RebuildServoDriveTree();
       t.relay->PlayNetworkModule(uint16_t(Address("D1149")));
     },
     Starts("0600320080"),
     [](Stops& t) {
       return t.Command([&t] {
         mwtest::ChooseTreeMenuItem(t.W(), mwtest::TreeItemOf(t.W(), TTreeRole::ServoRoot), "dxBarLargeButton_AllStop");
       });
     },
     [](Stops& t) {
       const std::vector<uint16_t>& c = t.relay->ModuleCommands();
       return std::find(c.begin(), c.end(), 0x80) != c.end();
     },
     "The servo off may not have reached the servo drives: their axes may still be moving. Stop them with the "
     "machine's emergency stop, or choose All Servo off again once QZ answers again.",
     [](Stops&) {}},
};

}  // namespace

TEST_P(Stops, AStopIsSentAgainUntilQZHasItOrTheUserIsToldWhatMayStillMove) {
  const StopCase& c = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ShowStartStop();
  W().Comm().ComPort = TCommInfo::SimulatorPort;
  W().Comm().TimeOutSec = 3;
  QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [this] { ++rounds; });
  NewRelay();
  ASSERT_EQ(Command("dxBarLargeButton_Download"), std::vector<std::string>{"Transfer Complete"});
  for (const FaultRow& f : FaultRows) {
    SCOPED_TRACE(f.name);
    LR& relay = NewRelay();
    c.start(*this);
    ASSERT_FALSE(HasFatalFailure());
    relay.Arm(f.schedule, c.stopWrite);
    const std::vector<std::string> told = c.stop(*this);
    ASSERT_FALSE(relay.ArmedAt().isEmpty()) << "the stop was never sent";
    switch (f.ending) {
      case Ending::Stopped:
        // Only the command's own word that it is done.
        for (const std::string& text : told) EXPECT_NE(text.find("Complete"), std::string::npos) << text;
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.stopped(*this); }, 60000));
        break;
      case Ending::NotConfirmed:
      case Ending::TimeOut:
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        EXPECT_EQ(told[0].rfind(f.ending == Ending::TimeOut ? "Error connecting to simulator!!" : "Line fault: ", 0),
                  0u)
            << told[0];
        EXPECT_TRUE(told[0].ends_with(c.words)) << told[0];
        break;
    }
    relay.Release();
    c.clean(*this);
    ASSERT_TRUE(QTest::qWaitFor([&] { return JobsEnded(); }, 60000));
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Stops, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
