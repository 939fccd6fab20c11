// A jog the person holds on the XY chart, or a stop the person gives, that the
// desktop or the link takes away. A held jog is released in QZ when anything
// takes the mouse or the window from the person: the window's close (its close
// button, Alt+F4 and File > Exit close it alike), the close's save question, a
// menu opened with the keyboard, a box of a command or of a job (whose lost
// release is said in a box of its own), the box of a link that fails while the
// button is held, NewArvane ended by SIGTERM, the display's connection breaking
// under NewArvane. Where the release cannot reach QZ, it goes again while its
// box is up (or while a signal's end gives room), and the words name the axis
// and a way to stop it that works from where the person then is, once, on the
// screen or at the next start; a stop the person gave while QZ did not answer
// is said as not done. A press the stalled line has not sent when the button is
// let go never moves the axis, and no button writes a register of an axis the
// model lacks. One row per member, each with its own window (or NewArvane), its
// own simulator and link (a relay that loses or holds frames on cue), every box
// through its real exec(); judged by what QZ then holds, read back from the
// simulator (the axis's operation command, its position, speed and busy bit),
// and by doing what the words say. A box a row does not expect fails it at once
// with the box's words.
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
#include "../comm/xserverchild.h"
#include "../editors/modalanswers.h"
#include "anothernewarvane.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "jogrules.h"
#include "jogsatend.h"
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
// One at a time; a box that comes while none lives is one the test does not
// expect (see LinkDownTest).
class Boxes {
public:
  explicit Boxes(std::function<QAbstractButton*(QMessageBox&)> choose = nullptr) : choose_(std::move(choose)) {
    previous_ = std::exchange(current, this);
  }
  ~Boxes() { current = previous_; }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;
  std::vector<std::string> texts;

  // The boxes expected now, if any.
  static inline Boxes* current = nullptr;
  void Answer(QWidget* modal) {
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
              .arg(
                  qEnvironmentVariable("QZ_GRAB_DIR"),
                  QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).section('/', -1))
              .arg(texts.size()));
    QAbstractButton* button = choose_ ? choose_(*box) : nullptr;
    // (The box may have gone while `choose` waited.)
    if (box->isVisible()) QTest::mouseClick(button ? button : box->button(QMessageBox::Ok), Qt::LeftButton);
  }

private:
  std::function<QAbstractButton*(QMessageBox&)> choose_;
  Boxes* previous_ = nullptr;
};

// The window (or another NewArvane) against a simulator behind a relay that
// loses frames on cue. Every modal window that comes goes to the Boxes that
// live; one that comes while none does fails the test at once with its
// words and is closed, and every wait of the test ends with it.
class LinkDownTest : public mwtest::MainWindowTest {
public:
  LinkDownTest()
      : answers_([this](QWidget* modal, int) {
          if (Boxes::current) {
            Boxes::current->Answer(modal);
            return;
          }
          auto* box = qobject_cast<QMessageBox*>(modal);
          unexpected_ = true;
          ADD_FAILURE() << "a box the test does not expect: "
                        << (box ? box->text().toStdString() : modal->objectName().toStdString());
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }) {}
  TEBarMDIDemoMainForm& W() { return *form; }
  // Waits until `done` holds, at most 60 s; false at once when a box came
  // that the test does not expect.
  bool Until(const std::function<bool()>& done) {
    return QTest::qWaitFor([&] { return unexpected_ || done(); }, 60000) && !unexpected_;
  }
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
  // the simulator with the time-out given.
  void StartWindow(int timeOutSec = 1) {
    ShowStartStop();
    W().Dialogs().MessageHook = nullptr;
    W().Comm().ComPort = TCommInfo::SimulatorPort;
    W().Comm().TimeOutSec = timeOutSec;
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
    EXPECT_TRUE(Until([&] { return Quiet(); }));
    return boxes.texts;
  }

  SimulatorPortKept port_;
  std::unique_ptr<Peer> sim;
  std::unique_ptr<LR> relay;

private:
  TModalAnswers answers_;
  bool unexpected_ = false;
};

class HeldJogs;

struct HeldJogRow {
  const char* name;
  bool k7b;  // a K7B project on the K7B simulator (its Z block)
  int jog;   // the button held (JogButton's order); its axis stands at the end
  // What takes the button from the person, and what follows; the texts of
  // the boxes the person was shown.
  std::function<std::vector<std::string>(HeldJogs&)> take;
  // The words each box must end with, in order.
  std::vector<std::string> told;
  // Where NewArvane runs: the test's own window, another NewArvane without
  // a display, or another one on an X server of the row's own.
  enum TWhere { Window, Another, AnotherOnX } where = Window;
  bool held = true;  // the button is held, and the axis jogs, before `take`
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
  // Monitoring has shown `n` rounds from now.
  bool Rounds(int n) {
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    const bool shown = Until([&] { return rounds >= n; });
    QObject::disconnect(counted);
    return shown;
  }
  // The XY chart, and monitoring until two rounds were shown.
  void StartMonitoring() {
    Act(W(), "dxBarLargeButton_ViewXYChart")->trigger();
    chart = qobject_cast<TForm_RoutingChart*>(W().Children().FindXYChartForm());
    ASSERT_NE(chart, nullptr);
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(Rounds(2));
  }
  QPushButton* Button(int jog) { return chart->JogButtons[size_t(jog)]; }
  // A click of a jog button, as the words advise.
  void Click(int jog) {
    QTest::mousePress(Button(jog), Qt::LeftButton);
    QTest::mouseRelease(Button(jog), Qt::LeftButton);
  }
  // A request that reached QZ since the row began.
  bool ReachedQZ(const std::function<bool(const QByteArray&)>& which) {
    const auto& r = relay->Requests();
    return std::any_of(r.begin() + std::ptrdiff_t(requestsBefore), r.end(), which);
  }
  // Another NewArvane on the folder (on `display` when given), the row's
  // project open in it; what it said meanwhile.
  std::vector<std::string> StartAnother(const QString& display = {}) {
    other = std::make_unique<mwtest::AnotherNewArvane>(dir.path().string(), display, true);
    EXPECT_TRUE(other->Started());
    return other->Started() ? other->Do("open " + project) : std::vector<std::string>{};
  }
  // The line goes down as the schedule says, the time-out short, so that
  // QZ's silence is found soon; it comes up again with room for a busy
  // machine, whose held requests must not look lost.
  void LineDown(const LR::Schedule& s, std::function<bool(const QByteArray&)> from) {
    TimeOut(ShortTimeOutSec);
    relay->Arm(s, std::move(from));
  }
  void LineUp() {
    relay->Release();
    TimeOut(RoomyTimeOutSec);
  }
  void TimeOut(int seconds) {
    if (other)
      EXPECT_EQ(other->Do("timeout " + std::to_string(seconds)), std::vector<std::string>{});
    else
      W().Comm().TimeOutSec = seconds;
  }
  static constexpr int ShortTimeOutSec = 1;
  static constexpr int RoomyTimeOutSec = 10;
  // The words a NewArvane keeps for the next start are there.
  bool Kept() const { return std::filesystem::exists(dir.path() / "Sys" / "JogsNotStopped.txt"); }

  std::unique_ptr<mwtest::AnotherNewArvane> other;
  QProcess x;  // the row's X server
  std::string project;
  size_t requestsBefore = 0;
  TForm_RoutingChart* chart = nullptr;
};

std::function<bool(const QByteArray&)> AnyRequest() {
  return [](const QByteArray&) { return true; };
}
// A write of the operation command: its release (0), or any value.
std::function<bool(const QByteArray&)> ReleaseOf(const char* command) {
  const QByteArray head = "06" + Hex4(Address(command)) + "0000";
  return [head](const QByteArray& r) { return r.mid(2, head.size()) == head; };
}
std::function<bool(const QByteArray&)> WriteOf(const char* command) {
  const QByteArray head = "06" + Hex4(Address(command));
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
       EXPECT_TRUE(t.Until([&] { return !t.W().isVisible(); }));
       // The program ends with its window: nothing may go to QZ after it.
       const size_t sent = t.relay->Requests().size();
       EXPECT_FALSE(t.W().Thread().TransData()->IsSocketActive());
       EXPECT_TRUE(t.Until([&] { return t.Stands(0); }));
       EXPECT_EQ(t.relay->Requests().size(), sent);
       EXPECT_FALSE(t.Kept());
       return boxes.texts;
     },
     {}},
    // The close while the line is down: the release is lost, and the box
    // says X may still jog; QZ answers again while the box is up, and the
    // release goes again then: X stands before OK, and the window goes.
    {"XHeldAsTheWindowClosesWhileTheLineIsDownAndQZAnswersBeforeOK",
     false,
     0,
     [](HeldJogs& t) {
       t.LineDown({LR::ToQZ, LR::Dropped, LR::Always}, AnyRequest());
       bool standsBeforeOk = false;
       Boxes boxes([&](QMessageBox& box) {
         t.LineUp();
         standsBeforeOk = t.Until([&] { return t.Register("D1846") == 0 && t.Stands(0); });
         return box.button(QMessageBox::Ok);
       });
       t.W().windowHandle()->close();
       EXPECT_TRUE(t.Until([&] { return !t.W().isVisible(); }));
       EXPECT_TRUE(standsBeforeOk);
       EXPECT_FALSE(t.W().Thread().TransData()->IsSocketActive());
       EXPECT_FALSE(t.Kept());
       return boxes.texts;
     },
     {LinkFailed + "\n\n" + XLeftJogging}},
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
       EXPECT_TRUE(t.Until([&] { return !boxes.texts.empty() && t.Quiet(); }));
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
       EXPECT_TRUE(t.Until([] { return QApplication::activePopupWidget() != nullptr; }));
       EXPECT_TRUE(t.Until([&] { return t.Stands(t.Jog().Axis); }));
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
       EXPECT_TRUE(t.Until([&] { return !boxes.texts.empty() && t.Quiet(); }));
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
       EXPECT_TRUE(t.Until([&] { return !boxes.texts.empty() && t.Quiet(); }));
       return boxes.texts;
     },
     {"QZ holds no program to run"}},
    // The same box, and the line goes down under it: the box names no jog,
    // so the release of the button it takes goes as always, and, lost, says
    // so in a box of its own (not quietly, as under words that name X).
    // While that box is up the release goes again: QZ answers again, and X
    // stands before its OK.
    {"XHeldAsAJobsBoxComesAndTheReleaseIsLost",
     false,
     0,
     [](HeldJogs& t) {
       bool standsBeforeOk = false;
       int shown = 0;
       Boxes boxes([&](QMessageBox& box) {
         if (++shown == 1)
           t.LineDown({LR::ToQZ, LR::Dropped, LR::Always}, ReleaseOf("D1846"));
         else {
           t.LineUp();
           standsBeforeOk = t.Until([&] { return t.Register("D1846") == 0 && t.Stands(0); });
         }
         return box.button(QMessageBox::Ok);
       });
       Act(t.W(), "dxBarLargeButton_O100Run")->trigger();
       EXPECT_TRUE(t.Until([&] { return boxes.texts.size() == 2 && t.Quiet(); }));
       EXPECT_TRUE(standsBeforeOk);
       return boxes.texts;
     },
     {"QZ holds no program to run", LinkFailed + "\n\n" + XReleaseLost}},
    // QZ does not answer one request of monitoring: the link fails, its box
    // names the held axis; the box takes the button, and the release goes
    // once QZ answers again.
    {"XHeldAsTheLinkFails",
     false,
     0,
     [](HeldJogs& t) {
       Boxes boxes;
       t.LineDown({LR::ToQZ, LR::Dropped, 1}, AnyRequest());
       // The one request lost, the time-out has room again.
       EXPECT_TRUE(t.Until([&] { return t.relay->Spoiled() == 1; }));
       t.TimeOut(t.RoomyTimeOutSec);
       EXPECT_TRUE(t.Until([&] { return !boxes.texts.empty() && t.Quiet(); }));
       return boxes.texts;
     },
     {LinkFailed + "\n\n" + XLeftJogging}},
    // The line stays down: the link's box names the held axis, and the
    // release its box takes, lost too, adds no box of its own. Once QZ
    // answers, what the words say stops the axis.
    {"XHeldAsTheLineStaysDown",
     false,
     0,
     [](HeldJogs& t) {
       Boxes boxes;
       t.LineDown({LR::ToQZ, LR::Dropped, LR::Always}, AnyRequest());
       EXPECT_TRUE(t.Until([&] { return !boxes.texts.empty() && t.Quiet(); }));
       EXPECT_TRUE(t.Jogs());
       t.LineUp();
       t.Click(0);
       EXPECT_TRUE(t.Until([&] { return t.Register("D1846") == 0 && t.Quiet(); }));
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
       t.LineDown({LR::ToQZ, LR::Dropped, LR::Always}, ReleaseOf("D1846"));
       QTest::mouseRelease(t.Button(0), Qt::LeftButton);
       EXPECT_TRUE(t.Until([&] { return boxes.texts.size() == 1 && t.Quiet(); }));
       EXPECT_TRUE(t.Jogs());
       t.Click(1);
       EXPECT_TRUE(t.Until([&] { return boxes.texts.size() == 2 && t.Quiet(); }));
       EXPECT_TRUE(t.Jogs());
       t.LineUp();
       t.Click(0);
       EXPECT_TRUE(t.Until([&] { return t.Register("D1846") == 0 && t.Quiet(); }));
       return boxes.texts;
     },
     {LinkFailed + "\n\n" + XReleaseLost, LinkFailed + "\n\n" + XLeftJogging}},
    // Pressed and let go while a request of monitoring stalls (shorter than
    // the time-out): the press has not gone out when the button is let go,
    // and goes with it. Once QZ answers, the release reaches it, and X has
    // not moved.
    {"XPressedAndLetGoWhileTheLineStalls",
     false,
     0,
     [](HeldJogs& t) {
       const std::vector<int> before = t.Registers("D1852", 2);  // X's position
       t.relay->Arm({LR::ToQZ, LR::Held, LR::Always}, AnyRequest());
       EXPECT_TRUE(t.Until([&] { return t.relay->HeldFrames() > 0; }));
       t.Click(0);
       t.relay->Release();
       EXPECT_TRUE(t.Until([&] { return t.ReachedQZ(ReleaseOf("D1846")); }));
       EXPECT_TRUE(t.Rounds(2));
       EXPECT_FALSE(t.ReachedQZ([](const QByteArray& r) { return WriteOf("D1846")(r) && !ReleaseOf("D1846")(r); }));
       EXPECT_EQ(t.Registers("D1852", 2), before);
       return std::vector<std::string>{};
     },
     {},
     HeldJogRow::Window,
     false},
    // A K7A has no Z axis: its chart offers no Z jog in any plane, and a
    // press and a release of Z all the same write nothing, so D2006 keeps
    // what the program put there.
    {"ZOfAK7AIsNoJog",
     false,
     0,
     [](HeldJogs& t) {
       PymodbusOpsWhileRunning(t.sim->Port(), {QStringLiteral("w:%1:5").arg(Address("D2006"))});
       EXPECT_EQ(t.Register("D2006"), 5);
       for (int plane = 0; plane < 3; ++plane) {
         t.chart->PlaneItems[size_t(plane)]->click();
         for (int jog = 0; jog < JogButtonCount; ++jog)
           EXPECT_EQ(t.Button(jog)->isVisible(), JogButton(jog).Axis != AxisZ) << plane << " " << jog;
       }
       t.chart->JogMouseDown(4);
       t.chart->JogMouseUp(4);
       EXPECT_TRUE(t.Rounds(2));
       EXPECT_FALSE(t.ReachedQZ(WriteOf("D2006")));
       EXPECT_EQ(t.Register("D2006"), 5);
       return std::vector<std::string>{};
     },
     {},
     HeldJogRow::Window,
     false},
    // NewArvane ended by SIGTERM (a desktop session's end, a service
    // manager): it ends once QZ has taken the release.
    {"ZHeldAsNewArvaneIsEndedBySigterm",
     true,
     5,
     [](HeldJogs& t) {
       ::kill(pid_t(t.other->Pid()), SIGTERM);
       EXPECT_TRUE(t.other->WaitEnded());
       EXPECT_FALSE(t.Kept());
       return std::vector<std::string>{};
     },
     {},
     HeldJogRow::Another},
    // SIGTERM while the line is down: NewArvane sends the release again
    // while the time-out gives room, then ends and says on the terminal
    // that X may still jog. The NewArvane started next says it once, and
    // what it says stops X once QZ answers.
    {"XHeldAsNewArvaneIsEndedBySigtermWhileTheLineIsDown",
     false,
     0,
     [](HeldJogs& t) {
       t.LineDown({LR::ToQZ, LR::Dropped, LR::Always}, AnyRequest());
       // Each run of the release opens with the jobs' first read (0xBA12).
       int runs = 0;
       t.relay->OnRequest = [&runs](const QByteArray& r) { runs += r.startsWith("0103BA12"); };
       ::kill(pid_t(t.other->Pid()), SIGTERM);
       EXPECT_TRUE(t.other->WaitEnded());
       t.relay->OnRequest = nullptr;
       EXPECT_GE(runs, 2);  // sent again
       EXPECT_NE(t.other->Errors().find(jogsatend::Words({"X"})), std::string::npos);
       EXPECT_TRUE(t.Kept());
       t.relay->Release();  // (the NewArvane that set the time-out has ended)
       EXPECT_TRUE(t.Jogs());
       std::vector<std::string> said = t.StartAnother();
       for (const std::string& command : {"chart " + std::to_string(t.RoomyTimeOutSec), std::string("click 0")}) {
         const std::vector<std::string> lines = t.other->Do(command);
         said.insert(said.end(), lines.begin(), lines.end());
       }
       EXPECT_EQ(
           said,
           std::vector<std::string>{
               "box " +
               QString::fromStdString(jogsatend::Words({"X"})).replace('\n', QStringLiteral("\\n")).toStdString()});
       EXPECT_FALSE(t.Kept());
       return std::vector<std::string>{};
     },
     {},
     HeldJogRow::Another},
    // The X server ends under NewArvane: the program ends where it stands,
    // and writes the release on the open link first.
    {"XHeldAsTheDisplayGoes",
     false,
     0,
     [](HeldJogs& t) {
       t.x.kill();
       EXPECT_TRUE(t.other->WaitEnded());
       EXPECT_FALSE(t.Kept());
       return std::vector<std::string>{};
     },
     {},
     HeldJogRow::AnotherOnX},
};

}  // namespace

TEST_P(HeldJogs, AHeldJogIsReleasedInQZWhenAnythingTakesTheButtonOrTheWordsSaySo) {
  const HeldJogRow& row = GetParam();
  StartSimulator(row.k7b);
  ASSERT_FALSE(HasFatalFailure());
  if (row.where != HeldJogRow::Window) {
    CopyShippedEnglish();
    const char* example = row.k7b ? "K7B Program.pqz" : "K7A Ladder Start Stop.pqz";
    std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples" / example, std::ios::binary);
    project = dir.write("Project/Jogs.pqz", std::string(std::istreambuf_iterator<char>(in), {}));
    QString display;
    if (row.where == HeldJogRow::AnotherOnX) {
      display = xchild::StartXvfb(x, "1024x768x24");
      ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    }
    EXPECT_EQ(StartAnother(display), std::vector<std::string>{});
    ASSERT_TRUE(other->Started());
    EXPECT_EQ(other->Do("monitor " + std::to_string(RoomyTimeOutSec)), std::vector<std::string>{});
    if (row.held) EXPECT_EQ(other->Do("jog " + std::to_string(row.jog)), std::vector<std::string>{});
  } else {
    StartWindow(RoomyTimeOutSec);
    StartMonitoring();
    ASSERT_FALSE(HasFatalFailure());
    if (row.held) QTest::mousePress(Button(row.jog), Qt::LeftButton);
  }
  if (row.held) ASSERT_TRUE(Until([&] { return Jogs(); }));
  requestsBefore = relay->Requests().size();

  const std::vector<std::string> told = row.take(*this);
  ASSERT_FALSE(HasFailure()) << ::testing::PrintToString(told);
  ASSERT_EQ(told.size(), row.told.size()) << ::testing::PrintToString(told);
  for (size_t i = 0; i < told.size(); ++i) EXPECT_TRUE(told[i].ends_with(row.told[i])) << told[i];
  // QZ holds the release and the axis stands.
  EXPECT_TRUE(Until([&] { return Register(JogCommand()) == 0 && Stands(Jog().Axis); }));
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
