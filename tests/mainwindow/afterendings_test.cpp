// After a job that ended early (a time-out, a line cut, a cancel, QZ's
// refusal) and the Communication Setting dialog closed with OK or Cancel,
// every communication command either runs or says why it cannot: none does
// nothing at all. Through the main window against the K7A simulator behind
// a proxy that goes wrong on cue; every dialog and message box through its
// real exec(), answered by its buttons.
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "commjob.h"
#include "commsettingform.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "progressform.h"
#include "qzinfoform.h"
#include "servicejob.h"
#include "transferform.h"

namespace {

class AfterEndings : public mwtest::MainWindowTest {
public:
  TEBarMDIDemoMainForm& W() { return *form; }
  // A proxy before the simulator, for the links from now on.
  FaultProxy& NewProxy() {
    proxy = std::make_unique<FaultProxy>(sim.Port());
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(proxy->Port()));
    return *proxy;
  }
  bool Idle() { return !W().Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }

  // What a command did, as the user saw it.
  struct Seen {
    bool returned = false;             // the command's handler came back
    std::vector<std::string> told;     // message boxes, in order
    std::vector<std::string> windows;  // other windows shown (object names)
  };
  // A command through its button; the message boxes are answered OK (a
  // question No), the transfer dialog OK, the information window Close,
  // the progress window left to its job (or its Cancel clicked when
  // `cancel`), the settings dialog by `settings`. Waits until the command
  // has returned and no job runs (monitoring is stopped once it has run
  // two rounds).
  Seen Command(const char* item, bool cancel = false, const char* settings = nullptr) {
    Seen seen;
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok) seen.told.push_back(box->text().toStdString());  // a question (save first?) tells nothing
        QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
        return;
      }
      seen.windows.push_back(modal->objectName().toStdString());
      if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* info = qobject_cast<TForm_QZInfo*>(modal)) {
        // Once QZ has filled it, or said why not.
        QTimer::singleShot(0, info, [info] { QTest::mouseClick(info->cxButton1, Qt::LeftButton); });
      } else if (auto* progress = qobject_cast<TProgressForm*>(modal)) {
        if (cancel) QTest::mouseClick(progress->cxButton1, Qt::LeftButton);
      } else if (auto* comm = qobject_cast<TCommForm*>(modal)) {
        QTest::mouseClick(std::string(settings ? settings : "") == "OK" ? comm->cxButton_OK : comm->cxButton_Cancel,
                          Qt::LeftButton);
      }
    });
    // Queued: a command that never returns must not hold the test.
    QTimer::singleShot(0, &W(), [&] {
      Act(W(), item)->trigger();
      seen.returned = true;
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          if (rounds >= 2 && W().Thread().IsMonitoring()) Act(W(), "dxBarLargeButton_SPMonitoring")->trigger();
          return seen.returned && Idle();
        },
        60000))
        << item << " never came back";
    QObject::disconnect(counted);
    lastRounds = rounds;
    return seen;
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
  std::unique_ptr<FaultProxy> proxy;
  int lastRounds = 0;
};

// One way a job ends early: it is set up on the proxy and the download is
// started; it ends with a message, or with none for a cancel.
struct EndingRow {
  const char* name;
  std::function<void(AfterEndings&, FaultProxy&)> arm;
  bool cancel;
};

const EndingRow Endings[] = {
    {"a time-out", [](AfterEndings&, FaultProxy& p) { p.SetMode(FaultProxy::Silent); }, false},
    {"a cut line", [](AfterEndings&, FaultProxy& p) { p.Drop(); }, false},
    {"a cancel", [](AfterEndings&, FaultProxy&) {}, true},
    {"a refusal", [](AfterEndings&, FaultProxy& p) { p.SetMode(FaultProxy::Exception); }, false},
};

// One communication command and how it shows that it ran.
struct CommandRow {
  const char* name;
  const char* item;
  std::function<bool(AfterEndings&, const AfterEndings::Seen&)> ran;
};

bool Told(const AfterEndings::Seen& s, const std::string& text) { return s.told == std::vector<std::string>{text}; }
bool ServiceRan(AfterEndings& t) { return t.W().Thread().Job(ServiceJobNo)->LastRunSucceeded(); }

const CommandRow Commands[] = {
    {"Download", "dxBarLargeButton_Download",
     [](AfterEndings&, const AfterEndings::Seen& s) {
       return Told(s, "Transfer Complete\nSent to QZ: the program, its checksum confirmed");
     }},
    {"Upload", "dxBarLargeButton_Upload",
     [](AfterEndings&, const AfterEndings::Seen& s) { return Told(s, UploadComplete); }},
    {"QZ Information", "dxBarLargeButton_QZinfo",
     [](AfterEndings&, const AfterEndings::Seen& s) {
       return s.told.empty() && s.windows == std::vector<std::string>{"Form_QZInfo"};
     }},
    {"Run O100", "dxBarLargeButton_O100Run",
     [](AfterEndings& t, const AfterEndings::Seen& s) { return s.told.empty() && ServiceRan(t); }},
    {"Stop O100", "dxBarLargeButton_O100Stop",
     [](AfterEndings& t, const AfterEndings::Seen& s) { return s.told.empty() && ServiceRan(t); }},
    {"Monitoring", "dxBarLargeButton_STMonitoring",
     [](AfterEndings& t, const AfterEndings::Seen& s) { return s.told.empty() && t.lastRounds >= 2; }},
};

}  // namespace

TEST_F(AfterEndings, EveryCommunicationCommandRunsAfterAnEndedJobAndTheSettingsDialog) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ShowStartStop();
  W().Comm().ComPort = TCommInfo::SimulatorPort;
  W().Comm().TimeOutSec = 1;
  for (const EndingRow& e : Endings) {
    for (const char* settings : {"OK", "Cancel"}) {
      SCOPED_TRACE(std::string(e.name) + ", then Communication Setting " + settings);
      FaultProxy& p = NewProxy();
      e.arm(*this, p);
      const Seen ended = Command("dxBarLargeButton_Download", e.cancel);
      ASSERT_TRUE(ended.returned);
      // The job said how it ended (a refused download also says what QZ holds).
      if (!e.cancel) EXPECT_FALSE(ended.told.empty());
      // QZ answers again.
      NewProxy();
      const Seen set = Command("dxBarLargeButton_CommSetting", false, settings);
      EXPECT_TRUE(set.returned);
      EXPECT_EQ(set.windows, std::vector<std::string>{"CommForm"});
      // Whatever the settings dialog started has ended (said or not).
      for (const CommandRow& c : Commands) {
        SCOPED_TRACE(c.name);
        const Seen seen = Command(c.item);
        ASSERT_TRUE(seen.returned);
        EXPECT_TRUE(c.ran(*this, seen)) << "told: " << (seen.told.empty() ? "nothing" : seen.told.front())
                                        << ", windows: " << seen.windows.size();
      }
    }
  }
}

// A command given while a job waits for the link to connect (a simulator
// just started, not listening yet) runs once the link is up: the settings'
// OK starts its job, the user gives Download meanwhile, the simulator
// listens, and both go through.
TEST_F(AfterEndings, ACommandGivenWhileTheLinkConnectsRunsOnceTheLinkIsUp) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ShowStartStop();
  W().Comm().ComPort = TCommInfo::SimulatorPort;
  W().Comm().TimeOutSec = 5;
  // Nobody listens at the simulator's port yet; it has just been started.
  uint16_t port = 0;
  {
    FaultProxy gone(sim.Port());
    port = gone.Port();
  }
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(port));
  W().Thread().AwaitSimulator();

  Seen set, download;
  std::vector<std::string> told, windows;  // all of them, in order
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      if (ok) told.push_back(box->text().toStdString());
      QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
      return;
    }
    if (!qobject_cast<TProgressForm*>(modal)) windows.push_back(modal->objectName().toStdString());
    if (auto* comm = qobject_cast<TCommForm*>(modal))
      QTest::mouseClick(comm->cxButton_OK, Qt::LeftButton);
    else if (auto* transfer = qobject_cast<TForm_Transfer*>(modal))
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
  });
  QTimer::singleShot(0, &W(), [&] {
    Act(W(), "dxBarLargeButton_CommSetting")->trigger();
    set.returned = true;
  });
  // While the settings' job waits for the link to connect (inside its
  // round, its dialog perhaps not returned yet), the user gives Download;
  // then the simulator listens. A timer looks, as it runs inside that wait.
  std::unique_ptr<FaultProxy> listening;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (listening || !W().Thread().IsInRound()) return;
    QTimer::singleShot(0, &W(), [&] {
      Act(W(), "dxBarLargeButton_Download")->trigger();
      download.returned = true;
    });
    listening = std::make_unique<FaultProxy>(sim.Port(), port);
  });
  watch.start();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return set.returned && download.returned && Idle() && !told.empty() &&
               told.back() == "Transfer Complete\nSent to QZ: the program, its checksum confirmed";
      },
      60000))
      << ::testing::PrintToString(told);
  ASSERT_NE(listening, nullptr);
  EXPECT_EQ(listening->Port(), port);
  EXPECT_EQ(windows, (std::vector<std::string>{"CommForm", "Form_Transfer"}));
  for (const std::string& text : told) EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}
