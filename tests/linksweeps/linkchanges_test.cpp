// Changes of the link in Communication Setting: from a serial line to the
// simulator, from the simulator to a serial line, from one COM port to
// another, made while monitoring runs (its read of D1024, QZ's port word,
// held on the old line) and while the link is idle. (While a command of the
// command server runs, the settings wait for its answer: the server's own
// tests show that.)
// A frame that fits the request in flight (an answer of one register
// holding 0: taken for D1024 it would send monitoring's lists to the second
// port's area and the settings' port word to the second port) comes on the
// old line 0.05, 0.15 or 0.5 s after the click on OK, before the answers
// it held; or the old serial line brings characters from the click on, past
// the time a guard would give up on a noisy line. From the click on the old
// line is closed: no descriptor of the process is open on it at the click's
// end, when the frame comes, and when the first request reaches the new
// line; nothing of it is taken: QZ's D1024 and port settings are as they
// were, no request went to the second port's area, the job under way has
// ended and said so (monitoring goes on over the new link and shows what QZ
// holds), and nothing else is said. Through the main window against the K7A
// simulator; the new link answers in time but not at once, as a real line
// does.
#include <iostream>

#include "linksweep.h"

namespace {

using namespace linksweep;

enum class LinkKind { Serial, Simulator };

struct Change {
  const char* name;
  LinkKind from, to;
};

enum class Work { Monitoring, Idle };

// What comes on the old line after the click: a fitting frame `frameAtMs`
// after it, or (-1) characters that never make a frame, from the click on.
struct Probe {
  const char* name;
  int frameAtMs;
};

struct Row {
  const Change* change;
  Work work;
  const Probe* probe;
};

const char* WorkName(Work w) {
  return w == Work::Monitoring ? "WhileMonitoring" : "WhileIdle";
}

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.change->name << ' ' << WorkName(r.work) << ' ' << r.probe->name;
}

const Change Changes[] = {
    {"SerialToSimulator", LinkKind::Serial, LinkKind::Simulator},
    {"SimulatorToSerial", LinkKind::Simulator, LinkKind::Serial},
    {"OneComPortToAnother", LinkKind::Serial, LinkKind::Serial},
};

const Probe Probes[] = {{"FrameAt50ms", 50}, {"FrameAt150ms", 150}, {"FrameAt500ms", 500}, {"NoisyOldLine", -1}};

// An answer of one register holding 0.
const QByteArray FittingAnswer = ":0103020000FA\r\n";
// Characters that never make a frame.
const QByteArray Noise = "0123456789ABCDEF";

// The monitoring lists of the second port lie 0x2BC registers higher.
bool InSecondPortArea(const QByteArray& request) {
  const int function = request.mid(2, 2).toInt(nullptr, 16);
  const int address = request.mid(4, 4).toInt(nullptr, 16);
  return (function == 6 || function == 16) && address >= 0x4000 + 0x2BC && address < 0x4000 + 2 * 0x2BC;
}

std::function<bool(const QByteArray&)> Picks(const QByteArray& start) {
  return [start](const QByteArray& r) { return r.startsWith(start); };
}

class LinkChanges : public LinkSweep, public ::testing::WithParamInterface<Row> {};

}  // namespace

TEST_P(LinkChanges, TheOldLineIsClosedAtTheClickAndNothingOfItIsTaken) {
  const Row& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(folder.isValid());
  // A time-out with room: the rows are about the old line, and a loaded
  // machine may hold the simulator or a line's relay for longer than the
  // usual 2 s, which makes the new link's answers late, and said so.
  Start(5);
  AddTable("D0");
  ASSERT_FALSE(HasFatalFailure());
  WriteInQZ("D0", 4242);
  // QZ's port word and both ports' settings.
  const QStringList ports = {QStringLiteral("r:%1:1").arg(Address("D1024")), QStringLiteral("r:0xBA0C:2")};
  const std::vector<std::string> portsBefore = PymodbusOps(sim.Port(), ports);

  // The old link, used once by monitoring; monitoring goes on over it in
  // the monitoring rows.
  const bool fromSerial = row.change->from == LinkKind::Serial;
  LR& old = NewRelay(fromSerial ? Medium::Serial : Medium::Tcp);
  const QString oldDevice = fromSerial ? ComPortDevice(W().Comm().ComPort) : QString();
  const auto oldLineOpen = [&] { return fromSerial ? DeviceOpen(oldDevice) : ConnectionOpen(old.Port()); };
  if (row.work != Work::Monitoring) {
    EXPECT_TRUE(Monitor().empty());
    EXPECT_EQ(tableValue, "4242");
  } else {
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= 2 || !W().Thread().IsMonitoring(); }, 60000));
    ASSERT_TRUE(W().Thread().IsMonitoring());
    ASSERT_TRUE(oldLineOpen()) << "the test does not see the line monitoring uses";
    QObject::disconnect(counted);
  }

  // The new link: answers 200 ms late, within the time-out.
  relays.push_back(std::make_unique<LR>(sim.Port()));
  LR& next = *relays.back();
  next.Arm({LR::ToArvane, LR::Delayed, LR::Always, 7, 200}, [](const QByteArray&) { return true; });
  QString choice = QStringLiteral("Simulator");
  int nextComPort = 0;
  if (row.change->to == LinkKind::Simulator) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(next.Port()));
  } else {
    nextComPort = NewSerialLine(next);
    choice = QString::fromStdString(ComPortName(nextComPort));
  }
  // Whether the old line was open when the first request reached the new one.
  std::optional<bool> openAtFirstRequest;
  next.OnRequest = [&](const QByteArray&) {
    if (!openAtFirstRequest) openAtFirstRequest = oldLineOpen();
  };

  QElapsedTimer sinceClick;
  std::optional<bool> openAfterClick, openAtProbe;
  QTimer noise;
  QObject::connect(&noise, &QTimer::timeout, [&] { old.Inject(Noise); });
  User user;
  user.settings = [&](TCommForm& comm) {
    // The work under way on the old line, its request in flight held there.
    if (row.work == Work::Monitoring) old.Arm({LR::ToArvane, LR::Held, LR::Always}, Picks(ReadOf("D1024")));
    if (row.work != Work::Idle)
      EXPECT_TRUE(QTest::qWaitFor([&] { return old.HeldFrames() > 0; }, 60000)) << "nothing held on the old line";
    const int at = comm.ComPortCB->findData(choice);
    ASSERT_GE(at, 0) << choice.toStdString();
    comm.ComPortCB->setCurrentIndex(at);
    // Timed from the click.
    sinceClick.start();
    if (row.probe->frameAtMs >= 0) {
      QTimer::singleShot(row.probe->frameAtMs, Qt::PreciseTimer, [&] {
        openAtProbe = oldLineOpen();
        // The fitting frame first, then what the old line held.
        old.Inject(FittingAnswer);
        old.Release();
      });
    } else {
      noise.start(20);
      QTimer::singleShot(50, [&] { openAtProbe = oldLineOpen(); });
    }
    QTest::mouseClick(comm.cxButton_OK, Qt::LeftButton);
    openAfterClick = oldLineOpen();
  };
  // The settings' job says that the new link works.
  EXPECT_EQ(Command("dxBarLargeButton_CommSetting", user),
            std::vector<std::string>{row.change->to == LinkKind::Simulator ? "The simulator is running and connected."
                                                                           : "Baud rate setting finished!!"});
  EXPECT_EQ(W().Comm().ComPort, row.change->to == LinkKind::Simulator ? TCommInfo::SimulatorPort : nextComPort);

  // A noisy old line would have ended the jobs by then, naming it.
  const int guardMs = std::min(W().Comm().TimeOutSec * 1000 * TTransData::GuardTimeOuts, TTransData::MaxGuardMs);
  const int quietMs =
      row.probe->frameAtMs >= 0 ? 0 : W().Comm().TimeOutSec * 1000 + guardMs * (1 + TTransData::NoisyLineGuards) + 1000;
  if (row.work == Work::Monitoring) {
    // Monitoring goes on over the new link.
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (rounds >= 3 && sinceClick.elapsed() > quietMs) || !W().Thread().IsMonitoring(); }, 120000));
    QObject::disconnect(counted);
    EXPECT_TRUE(W().Thread().IsMonitoring());
    tableValue = table->GetCellText(0, ValueColumn);
    Act(W(), "dxBarLargeButton_SPMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60000));
  } else {
    tableValue.clear();
    const std::vector<std::string> told = Monitor([&] { return sinceClick.elapsed() > quietMs; });
    EXPECT_TRUE(told.empty()) << "monitoring over the new link said: " << ::testing::PrintToString(told);
  }
  noise.stop();

  // The old line closed at the click, before anything went on the new one.
  EXPECT_EQ(openAfterClick, std::optional<bool>(false));
  EXPECT_EQ(openAtProbe, std::optional<bool>(false));
  EXPECT_EQ(openAtFirstRequest, std::optional<bool>(false));
  EXPECT_FALSE(oldLineOpen());
  // Nothing of it taken.
  EXPECT_EQ(tableValue, "4242");
  EXPECT_EQ(PymodbusOps(sim.Port(), ports), portsBefore);
  for (const LR* relay : {&old, &next})
    for (const QByteArray& request : relay->Requests()) EXPECT_FALSE(InSecondPortArea(request)) << request.data();
  if (HasFailure()) {
    for (const QByteArray& request : old.Requests()) std::cout << "old: " << request.data() << std::endl;
    for (const QByteArray& request : next.Requests()) std::cout << "new: " << request.data() << std::endl;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Change& change : Changes)
    for (Work work : {Work::Monitoring, Work::Idle})
      for (const Probe& probe : Probes)
        // A noisy old line, where the line is in use: a serial line monitoring uses.
        if (probe.frameAtMs >= 0 || (change.from == LinkKind::Serial && work == Work::Monitoring))
          rows.push_back({&change, work, &probe});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Link, LinkChanges, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(info.param.change->name) + "_" + WorkName(info.param.work) + "_" + info.param.probe->name;
});
