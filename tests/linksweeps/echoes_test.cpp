// Every write the program makes that starts or stops motion (a jog's press
// and release in the XY chart, Run O100, Stop O100, the download's stop of
// O100, All Servo on and off) answered by the late echo of the opposite
// value (the echo of the write before it), the write itself never reaching
// QZ: the echo never confirms it. Over a serial line the write goes out
// again after the time-out and QZ does what it says (read back on the
// simulator: the axis moves or stands, O100 runs or stands, the drives took
// the command); over TCP, where a missing answer ends the jobs at once, the
// user is told the connection failed. Through the main window against the
// K7A simulator behind a relay that answers the write itself (and plays the
// network module with its drives).
#include <algorithm>

#include "linksweep.h"
#include "projectinfo.h"
#include "routingchart.h"

namespace {

using namespace linksweep;

QByteArray Hex4(int value) { return QByteArray::number(value, 16).rightJustified(4, '0').toUpper(); }

class Echoes;

struct EchoRow {
  const char* name;
  // Over a clean line: the machine as the write finds it.
  std::function<void(Echoes&)> before;
  // The write's frame text after the station (function, address, value),
  // and the value of the write before it.
  QByteArray write;
  int opposite;
  // The write given; what the user was told.
  std::function<std::vector<std::string>(Echoes&)> give;
  // QZ did what the write says.
  std::function<bool(Echoes&)> done;
  // After the row: the machine at rest, whatever happened.
  std::function<void(Echoes&)> after;
  // The link's time-out. The relay answers on the test's event loop, which
  // the XY chart's monitoring keeps busy: on a busy machine its answers
  // take longer there than the 2 s that QZ's alone take.
  int timeOutSec = 2;
};

struct Row {
  const EchoRow* echo;
  Medium medium;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.echo->name << ' ' << MediumName(r.medium); }

class Echoes : public LinkSweep, public ::testing::WithParamInterface<Row> {
public:
  // The XY chart open and monitoring running two rounds.
  void MonitorWithChart() {
    Act(W(), "dxBarLargeButton_ViewXYChart")->trigger();
    chart = qobject_cast<TForm_RoutingChart*>(W().Children().ActiveChild());
    ASSERT_NE(chart, nullptr);
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= 2; }, 60000));
    QObject::disconnect(counted);
  }
  // The X axis moves (its status word's bit 2). Read while the event loop
  // runs on: the relay, which answers NewArvane's requests on this loop,
  // must not stand still while monitoring has a request in flight.
  bool XMoving() {
    const std::vector<std::string> lines =
        PymodbusOpsWhileRunning(sim.Port(), {"r:" + QString::number(Address("D1856")) + ":1"});
    const std::vector<int> values = lines.size() == 1 ? OpValues(lines[0]) : std::vector<int>{};
    return values.size() == 1 && (values[0] & 4) != 0;
  }
  // What a jog's press or release tells: the monitoring's messages until it
  // has gone on three rounds after the write, or ended.
  std::vector<std::string> Jog(bool press) {
    LookingAtBoxes own(*this);
    // Rounds since the press or release, and since its write reached QZ.
    int rounds = 0, roundsWritten = 0;
    LR& relay = *relays.back();
    const size_t sent = relay.Requests().size();
    const auto written = [&] {
      for (size_t i = sent; i < relay.Requests().size(); ++i)
        if (relay.Requests()[i].mid(2).startsWith(GetParam().echo->write)) return true;
      return false;
    };
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&] {
          ++rounds;
          if (written()) ++roundsWritten;
        });
    if (press)
      QTest::mousePress(chart->JogButtons[0], Qt::LeftButton);
    else
      QTest::mouseRelease(chart->JogButtons[0], Qt::LeftButton);
    // Monitoring waits while its write is unconfirmed: until the write has
    // reached QZ and three rounds went on, ten rounds went on without it
    // (taken as confirmed), or monitoring ended.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          if (!W().Thread().IsMonitoring()) return Idle();
          return roundsWritten >= 3 || (rounds >= 10 && !written());
        },
        60000));
    QObject::disconnect(counted);
    return own.told;
  }
  void StopMonitoring() {
    if (W().Thread().IsMonitoring()) Act(W(), "dxBarLargeButton_SPMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60000));
  }
  // The project's four drives in a state, the relay playing the module.
  void Drives(int status) {
    if (W().Project().ServoDrives.empty())
      for (int id = 1; id <= 4; ++id) W().Project().AddServoDrive(id);
    for (TServoDriveInfo& d : W().Project().ServoDrives) {
      d.Status = status;
      d.Ready = 1;
      d.Error = 0;
    }
    W().ServoCommands().RebuildServoDriveTree();
    relays.back()->PlayNetworkModule(uint16_t(Address("D1149")));
  }
  // A command of the servo root's menu in the project tree.
  std::vector<std::string> ServoCommand(const char* treeItem) {
    LookingAtBoxes own(*this);
    mwtest::ChooseTreeMenuItem(W(), mwtest::TreeItemOf(W(), TTreeRole::ServoRoot), treeItem);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60000));
    return own.told;
  }
  bool ModuleTook(uint16_t command) {
    const std::vector<uint16_t>& c = relays.back()->ModuleCommands();
    return std::find(c.begin(), c.end(), command) != c.end();
  }
  TForm_RoutingChart* chart = nullptr;
};

const EchoRow EchoRows[] = {
    {"JogPress", [](Echoes& t) { t.MonitorWithChart(); }, "06" + Hex4(Address("D1846")) + "0004", 0,
     [](Echoes& t) { return t.Jog(true); }, [](Echoes& t) { return t.XMoving(); },
     [](Echoes& t) {
       QTest::mouseRelease(t.chart->JogButtons[0], Qt::LeftButton);
       t.StopMonitoring();
       t.WriteInQZ("D1846", 0);
     },
     5},
    {"JogRelease",
     [](Echoes& t) {
       t.MonitorWithChart();
       ASSERT_FALSE(t.HasFatalFailure());
       QTest::mousePress(t.chart->JogButtons[0], Qt::LeftButton);
       ASSERT_TRUE(QTest::qWaitFor([&] { return t.XMoving(); }, 60000));
     },
     "06" + Hex4(Address("D1846")) + "0000", 4, [](Echoes& t) { return t.Jog(false); },
     [](Echoes& t) { return !t.XMoving(); },
     [](Echoes& t) {
       t.StopMonitoring();
       t.WriteInQZ("D1846", 0);
     },
     5},
    {"RunO100", [](Echoes&) {}, "05" + Hex4(Address("M1072")) + "FF00", 0x0000,
     [](Echoes& t) { return t.Command("dxBarLargeButton_O100Run"); },
     [](Echoes& t) { return t.ValueInQZ("M1952", true) == 0; }, [](Echoes&) {}},
    {"StopO100", [](Echoes& t) { ASSERT_TRUE(t.Command("dxBarLargeButton_O100Run").empty()); },
     "05" + Hex4(Address("M1072")) + "0000", 0xFF00, [](Echoes& t) { return t.Command("dxBarLargeButton_O100Stop"); },
     [](Echoes& t) { return t.ValueInQZ("M1952", true) == 1; }, [](Echoes&) {}},
    {"DownloadStopsO100", [](Echoes& t) { ASSERT_TRUE(t.Command("dxBarLargeButton_O100Run").empty()); },
     "05" + Hex4(Address("M1072")) + "0000", 0xFF00,
     [](Echoes& t) {
       // The question whether to stop QZ answered Yes: its stop is the write.
       t.W().JobDialogs().JobQuestionHook = [](const QString&) { return true; };
       return t.Command("dxBarLargeButton_Download");
     },
     [](Echoes& t) { return t.ValueInQZ("M1952", true) == 1; }, [](Echoes&) {}},
    {"AllServoOn", [](Echoes& t) { t.Drives(1); }, "0600320001", 0x80,
     [](Echoes& t) { return t.ServoCommand("dxBarLargeButton_AllStart"); }, [](Echoes& t) { return t.ModuleTook(1); },
     [](Echoes&) {}},
    {"AllServoOff", [](Echoes& t) { t.Drives(3); }, "0600320080", 1,
     [](Echoes& t) { return t.ServoCommand("dxBarLargeButton_AllStop"); }, [](Echoes& t) { return t.ModuleTook(0x80); },
     [](Echoes&) {}},
};

}  // namespace

TEST_P(Echoes, AWriteIsNeverConfirmedByTheEchoOfTheWriteBeforeIt) {
  const Row& row = GetParam();
  const EchoRow& e = *row.echo;
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  Start(e.timeOutSec);
  ASSERT_EQ(Command("dxBarLargeButton_Download"),
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  LR& relay = NewRelay(row.medium);
  e.before(*this);
  ASSERT_FALSE(HasFatalFailure());
  // The write never reaches QZ: the line brings the late echo of the
  // opposite value in its place.
  const int opposite = e.opposite;
  relay.AnswerInstead([write = e.write](const QByteArray& r) { return r.mid(2).startsWith(write); },
                      [opposite](const QByteArray& r) {
                        const QByteArray head = QByteArray::fromHex(r.left(8));
                        return LR::AnswerFrame(head + char(opposite >> 8) + char(opposite & 0xFF));
                      });
  const std::vector<std::string> told = e.give(*this);
  bool reached = false;
  for (const QByteArray& r : relay.Requests()) reached = reached || r.mid(2).startsWith(e.write);
  if (row.medium == Medium::Serial) {
    // Sent again after the time-out: QZ has it, nothing said.
    EXPECT_TRUE(reached) << "the write never reached QZ";
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.done(*this); }, 30000));
    for (const std::string& text : told) EXPECT_NE(text.find("Complete"), std::string::npos) << text;
  } else {
    // The missing answer ends the jobs at once, and says so.
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(told[0].substr(0, told[0].find("\n\n")), "Error connecting to simulator!!");
  }
  e.after(*this);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const EchoRow& e : EchoRows)
    for (Medium medium : {Medium::Serial, Medium::Tcp}) rows.push_back({&e, medium});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(MotionWrites, Echoes, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(info.param.echo->name) + "_" + MediumName(info.param.medium);
});
