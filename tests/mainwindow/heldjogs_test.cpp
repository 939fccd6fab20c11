// A jog the person holds on the XY chart, or a stop the person gives, that
// the desktop or the link takes away. A held jog is released in QZ when
// anything takes the mouse or the window from the person: the window's close
// (its close button, Alt+F4 and File > Exit close it alike), the close's save
// question, a menu opened with the keyboard, a box of a command or of a job,
// the box of a link that fails while the button is held, NewArvane ended by
// SIGTERM. Where the release cannot reach QZ, the words name the axis and a
// way to stop it that works from where the person then is; a stop the person
// gave while QZ did not answer is said as not done. One row per member, each
// with its own window (or NewArvane), its own simulator and link (a relay
// that loses frames on cue, time-out 1 s), every box through its real
// exec(); judged by what QZ then holds, read back from the simulator (the
// axis's operation command, its speed and busy bit), and by doing what the
// words say.
#include <signal.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "anothernewarvane.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "jogrules.h"
#include "linerelay.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "routingchart.h"
#include "servodriveson.h"
#include "stopwrites.h"
#include "transfer.h"
#include "transferform.h"

namespace {

using LR = LineRelay;

int Address(const char* device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }
QByteArray Hex4(int value) { return QByteArray::number(value, 16).rightJustified(4, '0').toUpper(); }

// An axis block's registers: its operation command, and from its speed (two
// words) to its status word (bit 2 busy).
struct AxisRegisters {
  const char* command;
  const char* speed;
};
constexpr AxisRegisters Blocks[3] = {{"D1846", "D1850"}, {"D1926", "D1930"}, {"D2006", "D2010"}};

// Every box the person is shown while it lives: its text kept, answered
// with the button `choose` picks (OK by default), and grabbed for a look
// when QZ_GRAB_DIR is set. The transfer dialog is confirmed as it comes.
class Boxes {
public:
  explicit Boxes(std::function<QAbstractButton*(QMessageBox&)> choose = nullptr)
      : answers_([this, choose](QWidget* modal, int) {
          if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
            QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
            return;
          }
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box) return;
          texts.push_back(box->text().toStdString());
          if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
            box->grab().save(
                QStringLiteral("%1/%2-%3.png")
                    .arg(qEnvironmentVariable("QZ_GRAB_DIR"),
                         QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                             .section('/', -1))
                    .arg(texts.size()));
          QAbstractButton* button = choose ? choose(*box) : nullptr;
          QTest::mouseClick(button ? button : box->button(QMessageBox::Ok), Qt::LeftButton);
        }) {}
  std::vector<std::string> texts;

private:
  TModalAnswers answers_;
};

// The window (or another NewArvane) against a simulator behind a relay that
// loses frames on cue, the shortest time-out.
class LinkDownTest : public mwtest::MainWindowTest {
public:
  TEBarMDIDemoMainForm& W() { return *form; }
  // `count` registers from a device, read on the simulator.
  std::vector<int> Registers(const char* device, int count) {
    const std::vector<std::string> r =
        PymodbusOpsWhileRunning(sim->Port(), {QStringLiteral("r:%1:%2").arg(Address(device)).arg(count)});
    return r.empty() ? std::vector<int>{} : OpValues(r[0]);
  }
  int Register(const char* device) {
    const std::vector<int> v = Registers(device, 1);
    return v.empty() ? -1 : v[0];
  }
  int Coil(const char* device) {
    const std::vector<std::string> r =
        PymodbusOpsWhileRunning(sim->Port(), {QStringLiteral("rc:%1:1").arg(Address(device))});
    const std::vector<int> v = r.empty() ? std::vector<int>{} : OpValues(r[0]);
    return v.empty() ? -1 : v[0];
  }
  // The axis block stands: no speed, not busy.
  bool Stands(int block) {
    const std::vector<int> v = Registers(Blocks[block].speed, 7);
    return v.size() == 7 && v[0] == 0 && v[1] == 0 && !(v[6] & 4);
  }
  void StartSimulator(bool k7b) {
    sim = std::make_unique<Peer>(
        QStringLiteral(QZ_BIN_DIR) + (k7b ? "/Simulator/QZsimulator_K7B" : "/Simulator/QZsimulator_K7A"), QStringList{},
        QStringLiteral("Listening on 127.0.0.1:"));
    ASSERT_NE(sim->Port(), 0) << sim->Errors();
    relay = std::make_unique<LR>(sim->Port());
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(relay->Port()));
  }
  // The window with the example "Start Stop", every box real, the link to
  // the simulator.
  void StartWindow() {
    ShowStartStop();
    W().Dialogs().MessageHook = nullptr;
    W().Comm().ComPort = TCommInfo::SimulatorPort;
    W().Comm().TimeOutSec = 1;
  }
  // No job runs but monitoring, and no box is up.
  bool Quiet() {
    for (int job = 0; job < CompileJobNo; ++job)
      if (job != MonitorJobNo && W().Thread().JobFlag(job)) return false;
    return !QApplication::activeModalWidget();
  }
  // A command from the menus until it has ended; the boxes it showed.
  std::vector<std::string> Command(const std::function<void()>& give) {
    Boxes boxes;
    give();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Quiet(); }, 60000));
    return boxes.texts;
  }

  SimulatorPortKept port_;
  std::unique_ptr<Peer> sim;
  std::unique_ptr<LR> relay;
};

class HeldJogs;

struct HeldJogRow {
  const char* name;
  bool k7b;  // a K7B project on the K7B simulator (its Z block)
  int jog;   // the button held (JogButton's order)
  // What takes the button from the person, and what follows; the texts of
  // the boxes the person was shown.
  std::function<std::vector<std::string>(HeldJogs&)> take;
  // The words each box must end with, in order.
  std::vector<std::string> told;
  bool anotherNewArvane = false;  // the row drives a NewArvane process of its own
};

void PrintTo(const HeldJogRow& r, std::ostream* os) { *os << r.name; }

class HeldJogs : public LinkDownTest, public ::testing::WithParamInterface<HeldJogRow> {
public:
  const TJogButton& Jog() const { return JogButton(GetParam().jog); }
  int JogValue() const { return Jog().Plus ? JogPlusValue : JogMinusValue; }
  const char* JogCommand() const { return Blocks[Jog().Axis].command; }
  // QZ jogs the axis: its command holds the press and it moves.
  bool Jogs() {
    if (Register(JogCommand()) != JogValue()) return false;
    const std::vector<int> v = Registers(Blocks[Jog().Axis].speed, 2);
    return v.size() == 2 && (v[0] != 0 || v[1] != 0);
  }
  // The XY chart, and monitoring until two rounds were shown.
  void StartMonitoring() {
    Act(W(), "dxBarLargeButton_ViewXYChart")->trigger();
    chart = qobject_cast<TForm_RoutingChart*>(W().Children().FindXYChartForm());
    ASSERT_NE(chart, nullptr);
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    const bool running = QTest::qWaitFor([&] { return rounds >= 2; }, 60000);
    QObject::disconnect(counted);
    ASSERT_TRUE(running);
  }
  QPushButton* Button(int jog) { return chart->JogButtons[size_t(jog)]; }
  // A click of a jog button, as the words advise.
  void Click(int jog) {
    QTest::mousePress(Button(jog), Qt::LeftButton);
    QTest::mouseRelease(Button(jog), Qt::LeftButton);
  }

  std::unique_ptr<mwtest::AnotherNewArvane> other;
  TForm_RoutingChart* chart = nullptr;
};

std::function<bool(const QByteArray&)> AnyRequest() {
  return [](const QByteArray&) { return true; };
}
std::function<bool(const QByteArray&)> ReleaseOf(const char* command) {
  const QByteArray head = "06" + Hex4(Address(command)) + "0000";
  return [head](const QByteArray& r) { return r.mid(2, head.size()) == head; };
}

const std::string LinkFailed = "Error connecting to simulator!!";
const std::string XLeftJogging = JogLeftRunningNote("X");
const std::string XReleaseLost =
    "The stop of the X axis may not have reached QZ: the X axis may still be moving. Stop it with the machine's "
    "emergency stop, or, once QZ answers again, press and release a jog button of the X axis in the XY chart.";

const HeldJogRow JogRows[] = {
    // The close button (and Alt+F4, File > Exit: the same close): the window
    // goes once QZ has taken the release, and the link closes after it.
    {"XHeldAsTheWindowCloses",
     false,
     0,
     [](HeldJogs& t) {
       Boxes boxes;
       t.W().windowHandle()->close();
       EXPECT_TRUE(QTest::qWaitFor([&] { return !t.W().isVisible(); }, 60000));
       // The program ends with its window: nothing may go to QZ after it.
       const size_t sent = t.relay->Requests().size();
       EXPECT_FALSE(t.W().Thread().TransData()->IsSocketActive());
       EXPECT_TRUE(QTest::qWaitFor([&] { return t.Stands(0); }, 60000));
       EXPECT_EQ(t.relay->Requests().size(), sent);
       return boxes.texts;
     },
     {}},
    // The close asks to save the modified project: Cancel keeps the window,
    // and no button is held any more.
    {"XHeldAsTheSaveQuestionComesAndIsCancelled",
     false,
     0,
     [](HeldJogs& t) {
       t.W().ProjectCommands().MarkUnsavedContent();  // a change made before
       EXPECT_TRUE(t.W().ProjectCommands().IsProjectModified());
       Boxes boxes([](QMessageBox& box) { return box.button(QMessageBox::Cancel); });
       t.W().windowHandle()->close();
       EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty() && t.Quiet(); }, 60000));
       EXPECT_TRUE(t.W().isVisible());
       EXPECT_FALSE(t.Button(0)->isDown());
       return std::vector<std::string>{};
     },
     {}},
    // Alt+M opens the Communication menu: the active window stays.
    {"YHeldAsAMenuOpensWithTheKeyboard",
     false,
     3,
     [](HeldJogs& t) {
       QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
       EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000));
       EXPECT_TRUE(QTest::qWaitFor([&] { return t.Stands(t.Jog().Axis); }, 60000));
       if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_Escape);
       return std::vector<std::string>{};
     },
     {}},
    // F1: the manual is not there, and the command says so in a box.
    {"XHeldAsACommandsBoxComes",
     false,
     0,
     [](HeldJogs& t) {
       Boxes boxes;
       QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
       EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty() && t.Quiet(); }, 60000));
       return boxes.texts;
     },
     {"UserManual/Arvane User Manual-ENG.html"}},
    // Run O100 (as the tool bar gives it) on a QZ that holds no program: the
    // job stops monitoring, and its box says why nothing runs.
    {"XHeldAsAJobsBoxComes",
     false,
     0,
     [](HeldJogs& t) {
       Boxes boxes;
       Act(t.W(), "dxBarLargeButton_O100Run")->trigger();
       EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty() && t.Quiet(); }, 60000));
       return boxes.texts;
     },
     {"QZ holds no program to run"}},
    // QZ does not answer one request of monitoring: the link fails, its box
    // names the held axis; the box takes the button, and the release goes
    // once QZ answers again.
    {"XHeldAsTheLinkFails",
     false,
     0,
     [](HeldJogs& t) {
       Boxes boxes;
       t.relay->Arm({LR::ToQZ, LR::Dropped, 1}, AnyRequest());
       EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty() && t.Quiet(); }, 60000));
       return boxes.texts;
     },
     {LinkFailed + "\n\n" + XLeftJogging}},
    // The release lost with the link: the words advise a click of the axis's
    // jog button. Done while QZ still does not take it, it is said again;
    // done once QZ answers, it stops the axis (monitoring is off).
    {"XReleasedWhileTheLinkIsDownAndTheAdviceFollowed",
     false,
     0,
     [](HeldJogs& t) {
       Boxes boxes;
       t.relay->Arm({LR::ToQZ, LR::Dropped, LR::Always}, ReleaseOf("D1846"));
       QTest::mouseRelease(t.Button(0), Qt::LeftButton);
       EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 1 && t.Quiet(); }, 60000));
       EXPECT_TRUE(t.Jogs());
       t.Click(1);
       EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2 && t.Quiet(); }, 60000));
       EXPECT_TRUE(t.Jogs());
       t.relay->Release();
       t.Click(0);
       EXPECT_TRUE(QTest::qWaitFor([&] { return t.Register("D1846") == 0 && t.Quiet(); }, 60000));
       return boxes.texts;
     },
     {LinkFailed + "\n\n" + XReleaseLost, LinkFailed + "\n\n" + XLeftJogging}},
    // NewArvane ended by SIGTERM (a desktop session's end, a service
    // manager): it ends once QZ has taken the release.
    {"ZHeldAsNewArvaneIsEndedBySigterm",
     true,
     5,
     [](HeldJogs& t) {
       ::kill(pid_t(t.other->Pid()), SIGTERM);
       EXPECT_TRUE(t.other->WaitEnded());
       return std::vector<std::string>{};
     },
     {},
     true},
};

}  // namespace

TEST_P(HeldJogs, AHeldJogIsReleasedInQZWhenAnythingTakesTheButtonOrTheWordsSaySo) {
  const HeldJogRow& row = GetParam();
  StartSimulator(row.k7b);
  ASSERT_FALSE(HasFatalFailure());
  if (row.anotherNewArvane) {
    CopyShippedEnglish();
    std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7B Program.pqz", std::ios::binary);
    const std::string project = dir.write("Project/K7B.pqz", std::string(std::istreambuf_iterator<char>(in), {}));
    other = std::make_unique<mwtest::AnotherNewArvane>(dir.path().string());
    ASSERT_TRUE(other->Started());
    other->Do("open " + project);
    EXPECT_EQ(other->Do("monitor"), std::vector<std::string>{});
    EXPECT_EQ(other->Do("jog " + std::to_string(row.jog)), std::vector<std::string>{});
  } else {
    StartWindow();
    StartMonitoring();
    ASSERT_FALSE(HasFatalFailure());
    QTest::mousePress(Button(row.jog), Qt::LeftButton);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return Jogs(); }, 60000));

  const std::vector<std::string> told = row.take(*this);
  ASSERT_EQ(told.size(), row.told.size()) << ::testing::PrintToString(told);
  for (size_t i = 0; i < told.size(); ++i) EXPECT_TRUE(told[i].ends_with(row.told[i])) << told[i];
  // QZ holds the release and the axis stands.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Register(JogCommand()) == 0 && Stands(Jog().Axis); }, 60000));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, HeldJogs, ::testing::ValuesIn(JogRows),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class StopsWithTheLinkDown;

// A stop the person gives while QZ does not answer.
struct StopRow {
  const char* name;
  // Over the link that works: the machine set moving.
  std::function<void(StopsWithTheLinkDown&)> start;
  // The stop, as the person gives it.
  std::function<void(StopsWithTheLinkDown&)> stop;
  // The machine has stopped (read back once).
  std::function<bool(StopsWithTheLinkDown&)> stopped;
  // The words after the link's message.
  std::string words;
};

void PrintTo(const StopRow& r, std::ostream* os) { *os << r.name; }

class StopsWithTheLinkDown : public LinkDownTest, public ::testing::WithParamInterface<StopRow> {
public:
  bool ModuleTook(uint16_t address, uint16_t value) {
    const auto& w = relay->ModuleWrites();
    return std::find(w.begin(), w.end(), std::pair<uint16_t, uint16_t>{address, value}) != w.end();
  }
  void TreeCommand(TTreeRole role, const char* item) {
    mwtest::ChooseTreeMenuItem(W(), mwtest::TreeItemOf(W(), role), item);
  }
};

const StopRow StopRows[] = {
    {"StopO100",
     [](StopsWithTheLinkDown& t) {
       EXPECT_EQ(t.Command([&t] { Act(t.W(), "dxBarLargeButton_Download")->trigger(); }),
                 std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
       EXPECT_EQ(t.Command([&t] { Act(t.W(), "dxBarLargeButton_O100Run")->trigger(); }), std::vector<std::string>{});
       ASSERT_EQ(t.Coil("M1952"), 0);  // O100 runs
     },
     [](StopsWithTheLinkDown& t) { Act(t.W(), "dxBarLargeButton_O100Stop")->trigger(); },
     [](StopsWithTheLinkDown& t) { return t.Coil("M1952") == 1; }, StopNotSentNote({TStopWrite::Program, {}})},
    {"AllServoOff", [](StopsWithTheLinkDown& t) { ServoDrivesOn(t.W(), *t.relay); },
     [](StopsWithTheLinkDown& t) { t.TreeCommand(TTreeRole::ServoRoot, "dxBarLargeButton_AllStop"); },
     [](StopsWithTheLinkDown& t) { return t.ModuleTook(50, 0x80); }, StopNotSentNote({TStopWrite::AllServo, {}})},
    {"ServoOff", [](StopsWithTheLinkDown& t) { ServoDrivesOn(t.W(), *t.relay); },
     [](StopsWithTheLinkDown& t) { t.TreeCommand(TTreeRole::ServoDrive, "dxBarLargeButton_Stop"); },
     [](StopsWithTheLinkDown& t) { return t.ModuleTook(140, 0x80); }, StopNotSentNote({TStopWrite::Servo, {}})},
};

}  // namespace

TEST_P(StopsWithTheLinkDown, AStopNeverSentIsSaidAsNotDoneAndGivingItAgainDoesIt) {
  const StopRow& row = GetParam();
  StartSimulator(false);
  ASSERT_FALSE(HasFatalFailure());
  StartWindow();
  row.start(*this);
  ASSERT_FALSE(HasFatalFailure());

  // QZ answers nothing while the stop is given.
  relay->Arm({LR::ToQZ, LR::Dropped, LR::Always}, AnyRequest());
  EXPECT_EQ(Command([&] { row.stop(*this); }), std::vector<std::string>{LinkFailed + "\n\n" + row.words});
  relay->Release();
  EXPECT_FALSE(row.stopped(*this));
  // What the words say, once QZ answers again.
  Command([&] { row.stop(*this); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return row.stopped(*this); }, 60000));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, StopsWithTheLinkDown, ::testing::ValuesIn(StopRows),
                         [](const auto& info) { return std::string(info.param.name); });
