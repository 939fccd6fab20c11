// Every command that stops motion, its write lost or spoiled on the line,
// over TCP and over a serial line: QZ sends the stop again within the
// retries. The user is told at the first copy QZ did not confirm, in a
// notice that waits for no one, while the copies go on; the notice then
// says that QZ confirmed the stop, or the jobs' end says which axis, program
// or drives may still move and how to stop them. Judged by what the machine
// does (read back on the simulator, waiting for the state: the axis stands,
// O100 stands, the drives took servo off) and by the copy of the stop at
// which the words come. Through the main window against the K7A simulator
// behind a relay that spoils frames on cue (and plays the network module
// with its drives); every dialog and message box through its real exec() or
// show().
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "commjob.h"
#include "deviceinfo.h"
#include "linerelay.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "quemanager.h"
#include "routingchart.h"
#include "serialports.h"
#include "servicejob.h"
#include "servodriveson.h"
#include "transfer.h"
#include "transferform.h"

namespace {

using LR = LineRelay;

int Address(const char* device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }
QByteArray Hex4(int value) { return QByteArray::number(value, 16).rightJustified(4, '0').toUpper(); }

enum class Medium { Tcp, Serial };

// How the command ends.
enum class Ending {
  Confirmed,     // QZ confirmed the stop: only the command's own words
  NotConfirmed,  // every copy went unconfirmed: the line's message and what may still move
};

// The kind: a stop's write on a line that loses or spoils it, once or on
// every copy, each way; none of it on a clean line.
struct FaultRow {
  const char* name;
  Medium medium;
  bool faulty;
  LR::Schedule schedule;
  Ending ending;
  // The copy of the stop at which the notice comes (0: none comes: a clean
  // line, or a TCP link that gives up at once).
  int noticeAt;
  // The end's message begins so (empty: no message but the command's own).
  const char* endBegins;
  // QZ took the stop (its answer may have been lost).
  bool machineStops;
};

const FaultRow FaultRows[] = {
    {"CleanLine", Medium::Tcp, false, {}, Ending::Confirmed, 0, "", true},
    {"TcpSpoiledOnce", Medium::Tcp, true, {LR::ToQZ, LR::Changed}, Ending::Confirmed, 1, "", true},
    {"TcpSpoiledOnEveryCopy",
     Medium::Tcp,
     true,
     {LR::ToQZ, LR::Changed, LR::Always},
     Ending::NotConfirmed,
     1,
     "Line fault: ",
     false},
    {"TcpAnswerSpoiledOnEveryCopy",
     Medium::Tcp,
     true,
     {LR::ToArvane, LR::Changed, LR::Always},
     Ending::NotConfirmed,
     1,
     "Line fault: ",
     true},
    {"TcpHeldPastTheTimeOut",
     Medium::Tcp,
     true,
     {LR::ToQZ, LR::Held},
     Ending::NotConfirmed,
     0,
     "Error connecting to simulator!!",
     false},
    {"SerialLostOnce", Medium::Serial, true, {LR::ToQZ, LR::Dropped}, Ending::Confirmed, 1, "", true},
    {"SerialLostOnEveryCopy",
     Medium::Serial,
     true,
     {LR::ToQZ, LR::Dropped, LR::Always},
     Ending::NotConfirmed,
     1,
     "Time out!!",
     false},
};

class Stops;

// One command that stops motion, as the user gives it.
struct StopCase {
  const char* name;
  // A program in QZ first (the download over the clean line).
  bool download;
  // Over the clean line: the machine set moving.
  std::function<void(Stops&)> start;
  // The stop's request (the frame's text without ':' and the line end).
  std::function<bool(const QByteArray&)> stopWrite;
  // The stop given; the messages it gave.
  std::function<std::vector<std::string>(Stops&)> stop;
  // The machine has stopped (read back once).
  std::function<bool(Stops&)> stopped;
  // The words when QZ never confirmed the stop.
  std::string words;
  // The notice's words at the first unconfirmed copy, and once QZ confirmed it.
  std::string noticeWords;
  std::string confirmedWords;
};

struct StopRow {
  StopCase stop;
  FaultRow fault;
};

void PrintTo(const StopRow& r, std::ostream* os) { *os << r.stop.name << "_" << r.fault.name; }

// The notice as it comes: the copies of the stop sent by then and its words.
class NoticeWatch : public QObject {
public:
  explicit NoticeWatch(std::function<int()> copies) : copies_(std::move(copies)) { qApp->installEventFilter(this); }
  ~NoticeWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || watched->objectName() != QLatin1String("JobNotice")) return false;
    if (shows++ == 0) {
      copiesAtShow = copies_();
      if (auto* box = qobject_cast<QMessageBox*>(watched)) textAtShow = box->text().toStdString();
    }
    return false;
  }
  // The notice up now, if any.
  static QMessageBox* Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("JobNotice") && w->isVisible()) return qobject_cast<QMessageBox*>(w);
    return nullptr;
  }

  int shows = 0;
  int copiesAtShow = -1;
  std::string textAtShow;

private:
  std::function<int()> copies_;
};

class Stops : public mwtest::MainWindowTest, public ::testing::WithParamInterface<StopRow> {
public:
  static constexpr int SerialComPort = 391;
  void TearDown() override {
    SetComPortDevice(SerialComPort, QString());
    mwtest::MainWindowTest::TearDown();
  }
  TEBarMDIDemoMainForm& W() { return *form; }
  // A relay before the simulator for the links from now on; over a serial
  // line, a pseudo-terminal of its own into it.
  LR& NewRelay(Medium medium) {
    line.reset();
    relay = std::make_unique<LR>(sim.Port());
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(relay->Port()));
    if (medium == Medium::Tcp) {
      W().Comm().ComPort = TCommInfo::SimulatorPort;
      return *relay;
    }
    const QString device = folder.filePath(QStringLiteral("ttyStops"));
    line = std::make_unique<SocatBridge>(device, relay->Port());
    EXPECT_TRUE(line->Ok()) << line->Errors();
    SetComPortDevice(SerialComPort, device);
    W().Comm().ComPort = SerialComPort;
    return *relay;
  }
  bool JobsEnded() { return !W().Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }
  // A command until its jobs have ended and no window is modal: the
  // transfer dialog OK, a question Yes (stop QZ for the download?), the
  // messages OK; the messages' texts, and the copies of the stop sent when
  // each came.
  std::vector<std::string> Command(const std::function<void()>& trigger, const std::function<bool()>& until = nullptr) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        if (ok && !box->button(QMessageBox::Cancel)) {
          told.push_back(box->text().toStdString());
          copiesAtMessage.push_back(relay ? relay->Copies() : -1);
        }
        QTest::mouseClick(yes ? yes : ok, Qt::LeftButton);
      } else if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      }
    });
    trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (until ? until() : JobsEnded()) && !QApplication::activeModalWidget(); }, 120000));
    return told;
  }
  std::vector<std::string> Command(const char* item) {
    return Command([this, item] { Act(W(), item)->trigger(); });
  }
  // `count` registers from a device's address, read on the simulator.
  std::vector<int> Registers(const char* device, int count) {
    const std::vector<std::string> r =
        PymodbusOpsWhileRunning(sim.Port(), {QStringLiteral("r:%1:%2").arg(Address(device)).arg(count)});
    return r.empty() ? std::vector<int>{} : OpValues(r[0]);
  }
  int ReadCoil(const char* device) {
    const std::vector<std::string> r =
        PymodbusOpsWhileRunning(sim.Port(), {QStringLiteral("rc:%1:1").arg(Address(device))});
    const std::vector<int> v = r.empty() ? std::vector<int>{} : OpValues(r[0]);
    return v.empty() ? -1 : v[0];
  }
  void Write(const char* device, int value) {
    PymodbusOpsWhileRunning(sim.Port(), {QStringLiteral("w:%1:%2").arg(Address(device)).arg(value)});
  }
  // The X axis stands: its status word has no busy bit and its speed is 0
  // (D1850-D1856 in one read).
  bool XStands() {
    const std::vector<int> v = Registers("D1850", 7);
    return v.size() == 7 && v[0] == 0 && v[1] == 0 && !(v[6] & 4);
  }
  bool XMoves() {
    const std::vector<int> v = Registers("D1850", 7);
    return v.size() == 7 && (v[0] != 0 || v[1] != 0) && (v[6] & 4);
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
  QTemporaryDir folder;
  std::unique_ptr<LR> relay;
  std::unique_ptr<SocatBridge> line;
  TForm_RoutingChart* chart = nullptr;
  int rounds = 0;
  std::vector<int> copiesAtMessage;
};

std::function<bool(const QByteArray&)> Starts(QByteArray head) {
  return [head](const QByteArray& r) { return r.mid(2, head.size()) == head; };
}

const std::string ProgramWords =
    "The stop of O100 may not have reached QZ: O100 may still be running and its axes moving. Stop them with the "
    "machine's emergency stop, or choose Stop O100 again once QZ answers again.";
const std::string ProgramNotice =
    "QZ has not confirmed the stop of O100: O100 may still be running and its axes moving. NewArvane is sending the "
    "stop again; if they do not stop, use the machine's emergency stop.";
const std::string XNotice =
    "QZ has not confirmed the stop of the X axis: the X axis may still be moving. NewArvane is sending the stop "
    "again; if the axis does not stop, use the machine's emergency stop.";
const std::string ServoNotice =
    "QZ has not confirmed the servo off: the axes may still be moving. NewArvane is sending it again; if they do "
    "not stop, use the machine's emergency stop.";

void RunO100(Stops& t) {
  EXPECT_EQ(t.Command("dxBarLargeButton_O100Run"), std::vector<std::string>{});
  ASSERT_EQ(t.ReadCoil("M1952"), 0);  // O100 runs
}

void ServoDrives(Stops& t) { ServoDrivesOn(t.W(), *t.relay); }

bool ModuleTook(Stops& t, uint16_t address, uint16_t value) {
  const auto& w = t.relay->ModuleWrites();
  return std::find(w.begin(), w.end(), std::pair<uint16_t, uint16_t>{address, value}) != w.end();
}

const StopCase Cases[] = {
    {"JogRelease", false,
     [](Stops& t) {
       Act(t.W(), "dxBarLargeButton_ViewXYChart")->trigger();
       t.chart = qobject_cast<TForm_RoutingChart*>(t.W().Children().ActiveChild());
       ASSERT_NE(t.chart, nullptr);
       t.rounds = 0;
       Act(t.W(), "dxBarLargeButton_STMonitoring")->trigger();
       ASSERT_TRUE(QTest::qWaitFor([&t] { return t.rounds >= 2; }, 60000));
       QTest::mousePress(t.chart->JogButtons[0], Qt::LeftButton);
       ASSERT_TRUE(QTest::qWaitFor([&t] { return t.XMoves(); }, 60000));
     },
     Starts("06" + Hex4(Address("D1846")) + "0000"),
     [](Stops& t) {
       // Released; monitoring runs on until two rounds have gone by after
       // the release went out (or the link gave up), then the user stops it.
       int from = -1;
       return t.Command([&] { QTest::mouseRelease(t.chart->JogButtons[0], Qt::LeftButton); },
                        [&] {
                          if (!t.W().Thread().IsMonitoring()) return t.JobsEnded();
                          if (from < 0 && t.relay->Copies() > 0 && t.W().Queue().IsMonitorWriteEmpty()) from = t.rounds;
                          if (from >= 0 && t.rounds >= from + 2) Act(t.W(), "dxBarLargeButton_SPMonitoring")->trigger();
                          return false;
                        });
     },
     [](Stops& t) { return t.XStands(); },
     "The stop of the X axis may not have reached QZ: the X axis may still be moving. Stop it with the machine's "
     "emergency stop, or, once QZ answers again, press and release a jog button of the X axis in the XY chart.",
     XNotice, "QZ has confirmed the stop of the X axis."},

    {"StopO100", true, RunO100, Starts("05" + Hex4(Address("M1072")) + "0000"),
     [](Stops& t) { return t.Command("dxBarLargeButton_O100Stop"); }, [](Stops& t) { return t.ReadCoil("M1952") == 1; },
     ProgramWords, ProgramNotice, "QZ has confirmed the stop of O100."},

    {"DownloadStopsO100", true, RunO100, Starts("05" + Hex4(Address("M1072")) + "0000"),
     [](Stops& t) { return t.Command("dxBarLargeButton_Download"); }, [](Stops& t) { return t.ReadCoil("M1952") == 1; },
     ProgramWords, ProgramNotice, "QZ has confirmed the stop of O100."},

    // A jog started from outside: the X task is busy, which the download
    // takes for its program running, and stops with the axis's stop bit.
    {"DownloadStopsTheXAxis", true,
     [](Stops& t) {
       t.Write("D1846", 4);
       ASSERT_TRUE(QTest::qWaitFor([&t] { return t.XMoves(); }, 60000));
     },
     Starts("06" + Hex4(Address("D1846")) + "0001"), [](Stops& t) { return t.Command("dxBarLargeButton_Download"); },
     [](Stops& t) { return t.XStands() && t.ReadCoil("M1792") == 1; },
     "The stop of the X axis may not have reached QZ: the X axis may still be moving. Stop it with the machine's "
     "emergency stop, or choose Stop O100 once QZ answers again.",
     XNotice, "QZ has confirmed the stop of the X axis."},

    {"AllServoOff", false, ServoDrives, Starts("0600320080"),
     [](Stops& t) {
       return t.Command([&t] {
         mwtest::ChooseTreeMenuItem(t.W(), mwtest::TreeItemOf(t.W(), TTreeRole::ServoRoot), "dxBarLargeButton_AllStop");
       });
     },
     [](Stops& t) { return ModuleTook(t, 50, 0x80); },
     "The servo off may not have reached the servo drives: their axes may still be moving. Stop them with the "
     "machine's emergency stop, or choose All Servo off again once QZ answers again.",
     ServoNotice, "QZ has confirmed the servo off."},

    {"ServoOff", false, ServoDrives, Starts("06008C0080"),
     [](Stops& t) {
       return t.Command([&t] {
         mwtest::ChooseTreeMenuItem(t.W(), mwtest::TreeItemOf(t.W(), TTreeRole::ServoDrive), "dxBarLargeButton_Stop");
       });
     },
     [](Stops& t) { return ModuleTook(t, 140, 0x80); },
     "The servo off may not have reached the servo drive: its axis may still be moving. Stop it with the machine's "
     "emergency stop, or choose Servo off again once QZ answers again.",
     ServoNotice, "QZ has confirmed the servo off."},
};

std::vector<StopRow> Rows() {
  std::vector<StopRow> rows;
  for (const StopCase& c : Cases)
    for (const FaultRow& f : FaultRows) rows.push_back({c, f});
  return rows;
}

}  // namespace

TEST_P(Stops, TheUserIsToldAtTheFirstUnconfirmedCopyAndTheEndSaysWhetherQZConfirmedTheStop) {
  const StopCase& c = GetParam().stop;
  const FaultRow& f = GetParam().fault;
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ShowStartStop();
  // The shortest time-out: a serial copy goes out again after it and the
  // guard (twice it).
  W().Comm().TimeOutSec = 1;
  QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [this] { ++rounds; });
  LR& relay = NewRelay(f.medium);
  if (c.download)
    ASSERT_EQ(Command("dxBarLargeButton_Download"),
              std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  c.start(*this);
  ASSERT_FALSE(HasFatalFailure());

  NoticeWatch notice([&relay] { return relay.Copies(); });
  if (f.faulty)
    relay.Arm(f.schedule, c.stopWrite);
  else
    relay.Arm({LR::ToQZ, LR::Changed, 0}, c.stopWrite);  // counts the copies, spoils nothing
  copiesAtMessage.clear();
  const size_t requestsBefore = relay.Requests().size();
  const std::vector<std::string> told = c.stop(*this);
  ASSERT_FALSE(relay.ArmedAt().isEmpty()) << "the stop was never sent: " << ::testing::PrintToString(told);

  // The notice: at the first copy QZ did not confirm, before the next one
  // went out; none on a clean line or where the link gives up at once.
  if (f.noticeAt == 0) {
    EXPECT_EQ(notice.shows, 0) << notice.textAtShow;
  } else {
    EXPECT_EQ(notice.copiesAtShow, f.noticeAt);
    EXPECT_EQ(notice.textAtShow, c.noticeWords);
  }
  switch (f.ending) {
    case Ending::Confirmed:
      // Only the command's own word that it is done; the notice says QZ
      // confirmed the stop.
      for (const std::string& text : told)
        EXPECT_NE(QString::fromStdString(text).indexOf("complete", 0, Qt::CaseInsensitive), -1) << text;
      if (f.noticeAt != 0) {
        QMessageBox* box = NoticeWatch::Shown();
        ASSERT_NE(box, nullptr) << "the notice went before the end";
        EXPECT_EQ(box->text().toStdString(), c.confirmedWords);
        if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
          box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/stop-notice-" + c.name + ".png");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      }
      break;
    case Ending::NotConfirmed:
      // One message, after the last copy, names the line and what may
      // still move; the notice has given way to it.
      ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
      EXPECT_EQ(told[0].rfind(f.endBegins, 0), 0u) << told[0];
      EXPECT_TRUE(told[0].ends_with(c.words)) << told[0];
      EXPECT_EQ(copiesAtMessage[0], f.noticeAt == 0              ? 1
                                    : f.medium == Medium::Serial ? 1 + TTransData::MaxTimeoutResends
                                                                 : 1 + W().Thread().TransData()->SpoiledResendLimit());
      EXPECT_EQ(NoticeWatch::Shown(), nullptr);
      break;
  }
  // What the machine does: it stops once QZ took the stop (waited for), and
  // goes on where the stop never reached it. A jog's release goes again
  // while its words are up, and a copy the line let through stops the axis
  // all the same: whether the stop reached QZ is read after the machine.
  const bool stands = c.stopped(*this);
  const bool reached = std::any_of(relay.Requests().begin() + requestsBefore, relay.Requests().end(),
                                   [&c](const QByteArray& r) { return c.stopWrite(r); });
  if (f.machineStops || reached)
    EXPECT_TRUE(stands || QTest::qWaitFor([&] { return c.stopped(*this); }, 60000));
  else
    EXPECT_FALSE(stands) << "the machine stopped, yet no copy of the stop reached QZ";
  relay.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return JobsEnded(); }, 60000));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Stops, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(info.param.stop.name) + "_" + info.param.fault.name;
});
