// Every command that stops motion, its write lost on a serial line once or on
// every copy, after what may come before it in the same process: nothing, a
// stop QZ confirmed only at its second copy (its first answered by the echo of
// the write before it), a stop whose answer came late, a change of the link
// in Communication Setting, a line that picked up noise. Whatever came
// before, the user is told at the first copy QZ did not confirm, one time-out
// after it went out, and the copies go out one time-out and one guard apart
// as on a fresh line; the notice then says that QZ confirmed the stop, or the
// jobs' end says what may still move. Judged by the copies and the notice as
// they come (on the relay's clock) and by what the machine does, read back on
// the simulator: the axis, O100 or the drives stopped, or still running where
// the stop never reached QZ. Through the main window against the K7A
// simulator behind a relay that loses the stop's frames on cue (and plays
// the network module with its drives); every dialog and message box through
// its real window.
#include <QElapsedTimer>
#include <algorithm>
#include <iostream>

#include "linksweep.h"
#include "projectinfo.h"
#include "quemanager.h"
#include "routingchart.h"

namespace {

using namespace linksweep;

QByteArray Hex4(int value) { return QByteArray::number(value, 16).rightJustified(4, '0').toUpper(); }

// The shortest time-out the settings allow, and the guard the link keeps
// after it (two time-outs).
constexpr int TimeOutMs = 1000;
constexpr int GuardMs = 2 * TimeOutMs;
// What a busy machine may add to a timer of the link.
constexpr int SlackMs = 1000;

class LostStops;

// One command that stops motion, as the user gives it.
struct StopCase {
  const char* name;
  // A program in QZ first (the download over the clean line).
  bool download;
  // Over the line as it is: the machine set moving.
  std::function<void(LostStops&)> start;
  // The stop's request (the frame's text after the station), and the value
  // of the write before it at that address (the start's).
  QByteArray write;
  int opposite;
  // The stop given; the messages it gave.
  std::function<std::vector<std::string>(LostStops&)> stop;
  // The machine has stopped since the start (read back once).
  std::function<bool(LostStops&)> stopped;
  // The end's words when QZ never confirmed the stop, the notice's words at
  // the first unconfirmed copy and once QZ confirmed it.
  std::string words, notice, confirmed;
};

// What came before in the same process, over the serial line of the row.
struct Before {
  const char* name;
  std::function<void(LostStops&, const StopCase&)> run;
};

struct Row {
  const StopCase* stop;
  const Before* before;
  bool everyCopy;  // the stop lost on every copy, else on its first
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.stop->name << " after " << r.before->name << (r.everyCopy ? ", lost on every copy" : ", lost once");
}

// The job notice (a window that waits for no one) up now, if any.
QMessageBox* Notice() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("JobNotice") && w->isVisible()) return qobject_cast<QMessageBox*>(w);
  return nullptr;
}

class LostStops : public LinkSweep, public ::testing::WithParamInterface<Row> {
public:
  LR& Relay() { return *relays.back(); }
  // Registers (or coils) as QZ holds them, read while the event loop, and so
  // the relay and NewArvane, run on.
  std::vector<int> Read(const char* device, int count, bool bits = false) {
    const std::vector<std::string> r = PymodbusOpsWhileRunning(
        sim.Port(), {QStringLiteral("%1:%2:%3").arg(bits ? "rc" : "r").arg(Address(device)).arg(count)});
    return r.empty() ? std::vector<int>{} : OpValues(r[0]);
  }
  void Write(const char* device, int value) {
    PymodbusOpsWhileRunning(sim.Port(), {QStringLiteral("w:%1:%2").arg(Address(device)).arg(value)});
  }
  // The axis (its block of speed and status words from D1850 or D1930)
  // moves: speed not 0 and the status word's busy bit; stands: neither.
  bool AxisMoves(const char* block) {
    const std::vector<int> v = Read(block, 7);
    return v.size() == 7 && (v[0] != 0 || v[1] != 0) && (v[6] & 4);
  }
  bool AxisStands(const char* block) {
    const std::vector<int> v = Read(block, 7);
    return v.size() == 7 && v[0] == 0 && v[1] == 0 && !(v[6] & 4);
  }
  bool O100Stands() {
    const std::vector<int> v = Read("M1952", 1, true);
    return v.size() == 1 && v[0] == 1;
  }
  // Commands of the module's all-drives register (or one drive's) with the
  // value, taken so far.
  int ModuleTook(uint16_t address, uint16_t value) {
    const auto& w = Relay().ModuleWrites();
    return int(std::count(w.begin(), w.end(), std::pair<uint16_t, uint16_t>{address, value}));
  }

  // A command through `trigger` until `until` (by default: its jobs,
  // monitoring aside, have ended and no window is modal): the transfer
  // dialog confirmed with the program ticked, a question answered Yes (stop
  // QZ for the download), the messages OK; the messages' texts.
  std::vector<std::string> Do(const std::function<void()>& trigger, const std::function<bool()>& until = nullptr) {
    const Looking own(*this);
    std::vector<std::string> told;
    QPointer<QWidget> answered;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || modal == answered) return;
      if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        answered = modal;
        if (!transfer->cxCheckBox_Program->isChecked()) Tick(transfer->cxCheckBox_Program);
        if (transfer->cxCheckBox_Parameter->isChecked()) Tick(transfer->cxCheckBox_Parameter);
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        answered = modal;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        const bool question = yes || box->button(QMessageBox::No) || box->button(QMessageBox::Cancel);
        if (!question) told.push_back(box->text().toStdString());
        QTest::mouseClick(yes ? yes : ok, Qt::LeftButton);
      }
    });
    look.start();
    trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (until ? until() : JobsEnded()) && !QApplication::activeModalWidget(); }, 120000));
    return told;
  }
  std::vector<std::string> Do(const char* item) {
    return Do([this, item] { Act(W(), item)->trigger(); });
  }

  // The XY chart open and monitoring on (two rounds shown).
  void MonitorWithChart() {
    if (!chart) {
      Act(W(), "dxBarLargeButton_ViewXYChart")->trigger();
      chart = qobject_cast<TForm_RoutingChart*>(W().Children().ActiveChild());
      ASSERT_NE(chart, nullptr);
    }
    if (W().Thread().IsMonitoring()) return;
    const int from = rounds;
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= from + 2 || !W().Thread().IsMonitoring(); }, 60000));
    ASSERT_TRUE(W().Thread().IsMonitoring());
  }
  void StopMonitoring() {
    if (W().Thread().IsMonitoring()) Act(W(), "dxBarLargeButton_SPMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60000));
  }
  // A jog button pressed (monitoring on) until its axis moves.
  void JogPress(int button, const char* block) {
    MonitorWithChart();
    ASSERT_FALSE(HasFatalFailure());
    QTest::mousePress(chart->JogButtons[size_t(button)], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AxisMoves(block); }, 60000));
  }
  // The jog button released; monitoring runs on until two rounds have gone
  // by after the release went out, or the link gave up.
  std::vector<std::string> JogRelease(int button, const QByteArray& write) {
    int from = -1;
    const size_t sent = Relay().Requests().size();
    const auto reached = [&] {
      for (size_t i = sent; i < Relay().Requests().size(); ++i)
        if (Relay().Requests()[i].mid(2).startsWith(write)) return true;
      return false;
    };
    return Do([&] { QTest::mouseRelease(chart->JogButtons[size_t(button)], Qt::LeftButton); },
              [&] {
                if (!W().Thread().IsMonitoring()) return Idle();
                if (from < 0 && reached() && W().Queue().IsMonitorWriteEmpty()) from = rounds;
                return from >= 0 && rounds >= from + 2;
              });
  }
  void RunO100() {
    StopMonitoring();
    EXPECT_EQ(Do("dxBarLargeButton_O100Run"), std::vector<std::string>{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !O100Stands(); }, 60000));
  }
  // The project's four drives running, the relay playing the module.
  void DrivesOn() {
    StopMonitoring();
    if (W().Project().ServoDrives.empty())
      for (int id = 1; id <= 4; ++id) W().Project().AddServoDrive(id);
    for (TServoDriveInfo& d : W().Project().ServoDrives) {
      d.Status = 3;
      d.Ready = 1;
      d.Error = 0;
    }
    W().ServoCommands().RebuildServoDriveTree();
    Relay().PlayNetworkModule(uint16_t(Address("D1149")));
    servoOffs = {ModuleTook(50, 0x80), ModuleTook(140, 0x80)};
  }
  std::vector<std::string> ServoCommand(TTreeRole role, const char* item) {
    return Do([&] { mwtest::ChooseTreeMenuItem(W(), mwtest::TreeItemOf(W(), role), item); });
  }
  // The notice is up with these words; its OK closes it.
  void CloseNotice(const std::string& words) {
    ASSERT_TRUE(QTest::qWaitFor([] { return Notice() != nullptr; }, 60000));
    EXPECT_EQ(Notice()->text().toStdString(), words);
    QTest::mouseClick(Notice()->button(QMessageBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return Notice() == nullptr; }, 60000));
  }

  TForm_RoutingChart* chart = nullptr;
  int rounds = 0;
  std::pair<int, int> servoOffs;
};

// ---------------------------------------------------------------- the stops

const std::string XNotice =
    "QZ has not confirmed the stop of the X axis: the X axis may still be moving. NewArvane is sending the stop "
    "again; if the axis does not stop, use the machine's emergency stop.";
const std::string YNotice =
    "QZ has not confirmed the stop of the Y axis: the Y axis may still be moving. NewArvane is sending the stop "
    "again; if the axis does not stop, use the machine's emergency stop.";
const std::string ProgramWords =
    "The stop of O100 may not have reached QZ: O100 may still be running and its axes moving. Stop them with the "
    "machine's emergency stop, or choose Stop O100 again once QZ answers again.";
const std::string ProgramNotice =
    "QZ has not confirmed the stop of O100: O100 may still be running and its axes moving. NewArvane is sending the "
    "stop again; if they do not stop, use the machine's emergency stop.";
const std::string ServoNotice =
    "QZ has not confirmed the servo off: the axes may still be moving. NewArvane is sending it again; if they do "
    "not stop, use the machine's emergency stop.";

std::string JogWords(const char* axis) {
  return std::string("The stop of the ") + axis + " axis may not have reached QZ: the " + axis +
         " axis may still be moving. Stop it with the machine's emergency stop, or, once QZ answers again, press and "
         "release a jog button of the " +
         axis + " axis in the XY chart.";
}

const StopCase Stops[] = {
    {"JogReleaseX", false, [](LostStops& t) { t.JogPress(0, "D1850"); }, "06" + Hex4(Address("D1846")) + "0000", 4,
     [](LostStops& t) { return t.JogRelease(0, "06" + Hex4(Address("D1846")) + "0000"); },
     [](LostStops& t) { return t.AxisStands("D1850"); }, JogWords("X"), XNotice,
     "QZ has confirmed the stop of the X axis."},
    {"JogReleaseY", false, [](LostStops& t) { t.JogPress(2, "D1930"); }, "06" + Hex4(Address("D1926")) + "0000", 4,
     [](LostStops& t) { return t.JogRelease(2, "06" + Hex4(Address("D1926")) + "0000"); },
     [](LostStops& t) { return t.AxisStands("D1930"); }, JogWords("Y"), YNotice,
     "QZ has confirmed the stop of the Y axis."},
    {"StopO100", true, [](LostStops& t) { t.RunO100(); }, "05" + Hex4(Address("M1072")) + "0000", 0xFF00,
     [](LostStops& t) { return t.Do("dxBarLargeButton_O100Stop"); }, [](LostStops& t) { return t.O100Stands(); },
     ProgramWords, ProgramNotice, "QZ has confirmed the stop of O100."},
    {"DownloadStopsO100", true, [](LostStops& t) { t.RunO100(); }, "05" + Hex4(Address("M1072")) + "0000", 0xFF00,
     [](LostStops& t) { return t.Do("dxBarLargeButton_Download"); }, [](LostStops& t) { return t.O100Stands(); },
     ProgramWords, ProgramNotice, "QZ has confirmed the stop of O100."},
    {"AllServoOff", false, [](LostStops& t) { t.DrivesOn(); }, "0600320080", 1,
     [](LostStops& t) { return t.ServoCommand(TTreeRole::ServoRoot, "dxBarLargeButton_AllStop"); },
     [](LostStops& t) { return t.ModuleTook(50, 0x80) > t.servoOffs.first; },
     "The servo off may not have reached the servo drives: their axes may still be moving. Stop them with the "
     "machine's emergency stop, or choose All Servo off again once QZ answers again.",
     ServoNotice, "QZ has confirmed the servo off."},
    {"ServoOff", false, [](LostStops& t) { t.DrivesOn(); }, "06008C0080", 1,
     [](LostStops& t) { return t.ServoCommand(TTreeRole::ServoDrive, "dxBarLargeButton_Stop"); },
     [](LostStops& t) { return t.ModuleTook(140, 0x80) > t.servoOffs.second; },
     "The servo off may not have reached the servo drive: its axis may still be moving. Stop it with the "
     "machine's emergency stop, or choose Servo off again once QZ answers again.",
     ServoNotice, "QZ has confirmed the servo off."},
};

// Only the command's own word that it is done.
void SaysDone(const std::vector<std::string>& told) {
  for (const std::string& text : told)
    EXPECT_NE(QString::fromStdString(text).indexOf("complete", 0, Qt::CaseInsensitive), -1) << text;
}

// The stop's own request (its frame's text without ':' and the line end).
std::function<bool(const QByteArray&)> StopRequest(const StopCase& c) {
  return [write = c.write](const QByteArray& r) { return r.mid(2).startsWith(write); };
}

// A stop given over a line that spoils it as set, until QZ confirmed it (the
// notice says so, and is closed).
void StopConfirmedLate(LostStops& t, const StopCase& c) {
  c.start(t);
  ASSERT_FALSE(t.HasFatalFailure());
  SaysDone(c.stop(t));
  t.CloseNotice(c.confirmed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.stopped(t); }, 60000));
}

const Before Befores[] = {
    {"Nothing", [](LostStops&, const StopCase&) {}},
    // The first copy answered by the echo of the write before it, which
    // confirms nothing; the second confirmed.
    {"AStopConfirmedAtItsSecondCopy",
     [](LostStops& t, const StopCase& c) {
       const int opposite = c.opposite;
       t.Relay().AnswerInstead(StopRequest(c), [opposite](const QByteArray& r) {
         const QByteArray head = QByteArray::fromHex(r.left(8));
         return LR::AnswerFrame(head + char(opposite >> 8) + char(opposite & 0xFF));
       });
       StopConfirmedLate(t, c);
     }},
    // Its answer 2.5 time-outs after it: the copy after it confirmed.
    {"AStopAnsweredLate",
     [](LostStops& t, const StopCase& c) {
       t.Relay().Arm({LR::ToArvane, LR::Delayed, 1, 7, TimeOutMs * 5 / 2, true}, StopRequest(c));
       StopConfirmedLate(t, c);
     }},
    // Communication Setting: another COM port (a line of its own into QZ).
    {"ALinkSwitch",
     [](LostStops& t, const StopCase&) {
       t.StopMonitoring();
       t.relays.push_back(std::make_unique<LR>(t.sim.Port()));
       const int comPort = t.NewSerialLine(*t.relays.back());
       User user;
       user.settings = [&](TCommForm& comm) {
         const int at = comm.ComPortCB->findText(QString::fromStdString(ComPortName(comPort)));
         ASSERT_GE(at, 0);
         comm.ComPortCB->setCurrentIndex(at);
         QTest::mouseClick(comm.cxButton_OK, Qt::LeftButton);
       };
       EXPECT_EQ(t.Command("dxBarLargeButton_CommSetting", user),
                 std::vector<std::string>{"Baud rate setting finished!!"});
       EXPECT_EQ(t.W().Comm().ComPort, comPort);
     }},
    // Characters that are no frame, and frames spoiled on the line, while
    // monitoring reads: each read they spoil goes out again.
    {"ANoisyLine",
     [](LostStops& t, const StopCase&) {
       t.MonitorWithChart();
       ASSERT_FALSE(t.HasFatalFailure());
       const QByteArray noise[] = {"\x13\x7f#", ":0103020000FF\r\n", "0A1", ":01030400\r\n", "\xfe\x01\r\n"};
       for (const QByteArray& n : noise) {
         t.Relay().Inject(n);
         const int from = t.rounds;
         ASSERT_TRUE(QTest::qWaitFor([&] { return t.rounds > from || !t.W().Thread().IsMonitoring(); }, 60000));
       }
       const int from = t.rounds;
       ASSERT_TRUE(QTest::qWaitFor([&] { return t.rounds >= from + 2 || !t.W().Thread().IsMonitoring(); }, 60000));
       EXPECT_TRUE(t.W().Thread().IsMonitoring());
     }},
};

// The copies of the stop the relay has seen and when each came, and when
// the notice came (ms on one clock).
struct Watch : QObject {
  explicit Watch(LR& relay) : relay_(relay), base_(relay.Copies()) {
    clock.start();
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [this] { Look(); });
    look.start();
    qApp->installEventFilter(this);
  }
  ~Watch() override { qApp->removeEventFilter(this); }
  void Look() {
    while (base_ + int(copies.size()) < relay_.Copies()) copies.push_back(clock.elapsed());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("JobNotice") && noticeMs < 0) {
      Look();
      noticeMs = clock.elapsed();
      copiesAtNotice = int(copies.size());
      if (auto* box = qobject_cast<QMessageBox*>(watched)) noticeWords = box->text().toStdString();
    }
    return false;
  }
  LR& relay_;
  const int base_;  // copies counted before (of the same request, earlier)
  QElapsedTimer clock;
  QTimer look;
  std::vector<qint64> copies;
  qint64 noticeMs = -1;
  int copiesAtNotice = -1;
  std::string noticeWords;
};

}  // namespace

TEST_P(LostStops, EveryStopNotConfirmedAtItsFirstCopyIsSaidAtOnceWhateverCameBefore) {
  const Row& row = GetParam();
  const StopCase& c = *row.stop;
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  Start(TimeOutMs / 1000);
  QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [this] { ++rounds; });
  if (c.download)
    ASSERT_EQ(Do("dxBarLargeButton_Download"),
              std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  NewRelay(Medium::Serial);
  row.before->run(*this, c);
  ASSERT_FALSE(HasFatalFailure());
  c.start(*this);
  ASSERT_FALSE(HasFatalFailure());

  // The stop: lost on the line once, or on every copy.
  LR& relay = Relay();
  relay.Arm({LR::ToQZ, LR::Dropped, row.everyCopy ? LR::Always : 1}, StopRequest(c));
  Watch watch(relay);
  const std::vector<std::string> told = c.stop(*this);
  watch.Look();
  ASSERT_FALSE(relay.ArmedAt().isEmpty()) << "the stop was never sent: " << ::testing::PrintToString(told);
  const std::vector<qint64>& copies = watch.copies;
  ASSERT_GE(copies.size(), 2u);

  // The notice at the first copy's time-out, before the second went out.
  EXPECT_EQ(watch.noticeWords, c.notice);
  EXPECT_EQ(watch.copiesAtNotice, 1);
  EXPECT_LE(watch.noticeMs - copies[0], TimeOutMs + SlackMs) << "the notice came late";
  // Each copy a time-out and a guard after the one before.
  for (size_t i = 1; i < copies.size(); ++i)
    EXPECT_LE(copies[i] - copies[i - 1], TimeOutMs + GuardMs + SlackMs) << "copy " << i + 1;

  if (!row.everyCopy) {
    // The second copy confirmed: only the command's own words, the notice
    // says so, and the machine stops.
    EXPECT_EQ(copies.size(), 2u);
    SaysDone(told);
    CloseNotice(c.confirmed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.stopped(*this); }, 60000));
  } else {
    // After the last copy one message names the line and what may still
    // move; the notice has given way to it, and the machine runs on.
    EXPECT_EQ(copies.size(), size_t(1 + TTransData::MaxTimeoutResends));
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_TRUE(told[0].starts_with("Time out!!\n\n")) << told[0];
    EXPECT_TRUE(told[0].ends_with(c.words)) << told[0];
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_FALSE(c.stopped(*this));
  }
  if (HasFailure()) {
    std::cout << "copies at (ms):";
    for (qint64 at : copies) std::cout << ' ' << at;
    std::cout << "; notice at " << watch.noticeMs << " ms" << std::endl;
  }
  relay.Release();
  StopMonitoring();
}

// Every stop after nothing, lost once and on every copy; every other thing
// that may come before once, with a stop of its own (a jog release, the run
// stop, the download's stop, a servo off), lost once and on every copy. What
// came before acts on the link that all the stops share (the copies'
// spacing, the lateness it learns, the request records it reuses), so a
// stop after each is proven once.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const StopCase& stop : Stops)
    for (bool everyCopy : {false, true}) rows.push_back({&stop, &Befores[0], everyCopy});
  const char* const stopAfter[] = {"JogReleaseX", "DownloadStopsO100", "AllServoOff", "JogReleaseY"};
  for (size_t b = 1; b < std::size(Befores); ++b) {
    const StopCase* stop = std::find_if(std::begin(Stops), std::end(Stops),
                                        [&](const StopCase& c) { return c.name == std::string(stopAfter[b - 1]); });
    for (bool everyCopy : {false, true}) rows.push_back({stop, &Befores[b], everyCopy});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Stops, LostStops, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(info.param.stop->name) + "_After" + info.param.before->name +
         (info.param.everyCopy ? "_LostOnEveryCopy" : "_LostOnce");
});
