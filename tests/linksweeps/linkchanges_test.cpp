// Changes of the link in Communication Setting: from a serial line to the
// simulator, from the simulator to a serial line, from one COM port to
// another, while monitoring runs and while the link is idle. Frames keep
// arriving on the old line for a while after the change (the answer it held
// back, and answers of one register that fit the new link's reads, every
// 50 ms for a second and a half); the old line is closed and nothing of it
// is taken: the
// monitoring over the new link shows the value QZ holds, its lists go into
// the area of the port the link uses, and nothing is said. Through the main
// window against the K7A simulator; the new link answers in time but not at
// once, as a real line does.
#include <iostream>

#include "linksweep.h"

namespace {

using namespace linksweep;

enum class LinkKind { Serial, Simulator };

struct Change {
  const char* name;
  LinkKind from, to;
};

struct Row {
  const Change* change;
  bool monitoring;  // the change made while monitoring runs
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.change->name << (r.monitoring ? " monitoring" : " idle"); }

const Change Changes[] = {
    {"SerialToSimulator", LinkKind::Serial, LinkKind::Simulator},
    {"SimulatorToSerial", LinkKind::Simulator, LinkKind::Serial},
    {"OneComPortToAnother", LinkKind::Serial, LinkKind::Serial},
};

// An answer of one register holding 2 (the second port, were it the
// answer to the read of D1024).
const QByteArray FittingAnswer = ":0103020002F8\r\n";

// The monitoring lists of the second port lie 0x2BC registers higher.
bool InSecondPortArea(const QByteArray& request) {
  const int address = request.mid(4, 4).toInt(nullptr, 16);
  return address >= 0x4000 + 0x2BC && address < 0x4000 + 2 * 0x2BC;
}

class LinkChanges : public LinkSweep, public ::testing::WithParamInterface<Row> {};

}  // namespace

TEST_P(LinkChanges, TheOldLineIsClosedAndNothingOfItIsTaken) {
  const Row& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(folder.isValid());
  Start();
  AddTable("D0");
  ASSERT_FALSE(HasFatalFailure());
  WriteInQZ("D0", 4242);

  // The old link, used by monitoring.
  LR& old = NewRelay(row.change->from == LinkKind::Serial ? Medium::Serial : Medium::Tcp);
  if (!row.monitoring) {
    EXPECT_TRUE(Monitor().empty());
    EXPECT_EQ(tableValue, "4242");
  } else {
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= 2 || !W().Thread().IsMonitoring(); }, 60000));
    ASSERT_TRUE(W().Thread().IsMonitoring());
    QObject::disconnect(counted);
  }
  // From now on the old line holds its answers back, and lets them go
  // after the change, with answers that fit the new link's reads.
  old.Arm({LR::ToArvane, LR::Held, LR::Always}, [](const QByteArray&) { return true; });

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
  // The line in use now: the connection, the serial line open, or none.
  const auto lineInUse = [this]() -> std::string {
    TTransData* t = W().Thread().TransData();
    if (!t) return std::string();
    if (t->IsSocketActive()) return "tcp";
    return t->IsComPortOpen() ? t->SerialLine().Device() : std::string();
  };
  const std::string oldLine = lineInUse();
  QTimer noise;
  int injected = 0;
  QObject::connect(&noise, &QTimer::timeout, [&] {
    old.Release();
    // Frames that fit on a line still in use are answers nothing could tell
    // from QZ's: they come once NewArvane has left the old line.
    if (lineInUse() == oldLine) return;
    old.Inject(FittingAnswer);
    if (++injected == 30) noise.stop();
  });

  User user;
  user.settings = [&](TCommForm& comm) {
    const int at = comm.ComPortCB->findText(choice);
    ASSERT_GE(at, 0) << choice.toStdString();
    comm.ComPortCB->setCurrentIndex(at);
    QTest::mouseClick(comm.cxButton_OK, Qt::LeftButton);
    noise.start(50);
  };
  int rounds = 0;
  const QMetaObject::Connection counted =
      QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
  // The settings' job says that the new link works.
  EXPECT_EQ(Command("dxBarLargeButton_CommSetting", user),
            std::vector<std::string>{row.change->to == LinkKind::Simulator ? "The simulator is running and connected."
                                                                           : "Baud rate setting finished!!"});
  EXPECT_EQ(W().Comm().ComPort, row.change->to == LinkKind::Simulator ? TCommInfo::SimulatorPort : nextComPort);
  std::vector<std::string> told;
  if (row.monitoring) {
    // Monitoring goes on over the new link.
    rounds = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= 3 || !W().Thread().IsMonitoring(); }, 60000));
    EXPECT_TRUE(W().Thread().IsMonitoring());
    tableValue = table->GetCellText(0, ValueColumn);
    Act(W(), "dxBarLargeButton_SPMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60000));
  } else {
    tableValue.clear();
    told = Monitor([&] { return true; });
  }
  QObject::disconnect(counted);
  noise.stop();

  // The old line is closed.
  TTransData& link = *W().Thread().TransData();
  if (row.change->from == LinkKind::Serial && row.change->to == LinkKind::Simulator) {
    EXPECT_FALSE(link.IsComPortOpen());
  }
  if (row.change->from == LinkKind::Simulator) {
    EXPECT_FALSE(link.IsSocketActive());
  }
  if (row.change->to == LinkKind::Serial) {
    EXPECT_EQ(link.SerialLine().Device(), ComPortDevice(nextComPort).toStdString());
  }
  // Nothing of it taken.
  EXPECT_TRUE(told.empty()) << told.front();
  EXPECT_EQ(tableValue, "4242");
  for (const QByteArray& request : next.Requests()) EXPECT_FALSE(InSecondPortArea(request)) << request.data();
  if (HasFailure()) {
    for (const QByteArray& request : old.Requests()) std::cout << "old: " << request.data() << std::endl;
    for (const QByteArray& request : next.Requests()) std::cout << "new: " << request.data() << std::endl;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Change& change : Changes)
    for (bool monitoring : {true, false}) rows.push_back({&change, monitoring});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Link, LinkChanges, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(info.param.change->name) + (info.param.monitoring ? "_WhileMonitoring" : "_WhileIdle");
});
