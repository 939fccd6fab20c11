// Monitoring on, the user downloads, uploads or edits the register memory:
// the command pauses monitoring where it needs the link, runs and says how it
// ended, and monitoring goes on afterwards, round after round, whether the
// command went through or was cancelled. A start of monitoring chosen while
// its stop is still on the way keeps it on. Against the K7A simulator program
// behind a proxy that can hold the controller's answers; the transfer dialog,
// the progress window and the messages are answered through their real
// windows.
#include <QAction>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "../comm/peerprocess.h"
#include "comminfo.h"
#include "downloadjob.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "progressform.h"
#include "transferform.h"

namespace {

struct TransferCase {
  const char* name;
  const char* command;
  // Holds the controller's answers from the transfer's first request after
  // its entry on; Esc in the progress window once one is held.
  bool cancelWhileHeld;
  // Esc in the progress window once the controller checks the new program.
  bool cancelInPause;
  std::vector<std::string> told;
};

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

class TransferWhileMonitoring : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TransferCase> {
protected:
  TEBarMDIDemoMainForm& Start() {
    EXPECT_NE(sim.Port(), 0) << sim.Errors();
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(proxy.Port()));
    ShowStartStop();
    TEBarMDIDemoMainForm& w = *form;
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    // A held answer is released long before this.
    w.Comm().TimeOutSec = 60;
    QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, &w, [this] { ++rounds; });
    return w;
  }
  bool StartMonitoring(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    return QTest::qWaitFor([&] { return rounds >= 2; }, 30000);
  }
  // Rounds go on after what went before: monitoring is on, its button down.
  void ExpectMonitoringGoesOn(TEBarMDIDemoMainForm& w) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Thread().IsMonitoring(); }, 30000));
    const int before = rounds;
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= before + 2; }, 30000)) << rounds;
    EXPECT_TRUE(w.Thread().IsMonitoring());
    EXPECT_TRUE(Act(w, "dxBarLargeButton_STMonitoring")->isChecked());
    EXPECT_TRUE(Act(w, "dxBarLargeButton_SPMonitoring")->isEnabled());
    EXPECT_EQ(w.Status().Image(3), StatusImage::Monitoring);
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  FaultProxy proxy{sim.Port()};
  SimulatorPortKept port_;
  int rounds = 0;
};

}  // namespace

TEST_P(TransferWhileMonitoring, TheCommandEndsAndMonitoringGoesOn) {
  const TransferCase& c = GetParam();
  TEBarMDIDemoMainForm& w = Start();
  if (c.cancelInPause)
    if (auto* job = dynamic_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo)))
      job->SetCodeSizePause(60000);  // long enough to cancel in
  ASSERT_TRUE(StartMonitoring(w));

  bool held = false, cancelled = false;
  if (c.cancelWhileHeld)
    proxy.HoldFrom([&](const QByteArray&) {
      const int job = w.Thread().JobFlag(DownloadJobNo) ? DownloadJobNo : UploadJobNo;
      return w.Thread().JobFlag(job) && w.Thread().Record(job).Step != Entry_St && (held = true);
    });
  BoxAnswerer boxes;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
    } else if (auto* p = qobject_cast<TProgressForm*>(modal); p && p->isVisible() && !cancelled) {
      const bool due = (c.cancelWhileHeld && held) ||
                       (c.cancelInPause && p->windowTitle() == "PC => QZ [QZ is checking the program...]");
      if (!due) return;
      cancelled = true;
      QTest::keyClick(p, Qt::Key_Escape);
      proxy.Release();
    }
  });
  user.start();
  Act(w, c.command)->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !w.Thread().JobFlag(DownloadJobNo) && !w.Thread().JobFlag(UploadJobNo) &&
               !QApplication::activeModalWidget() && boxes.texts.size() >= c.told.size();
      },
      60000));
  EXPECT_EQ(cancelled, c.cancelWhileHeld || c.cancelInPause);
  EXPECT_EQ(boxes.texts, c.told);
  EXPECT_TRUE(messages.empty()) << messages.front();
  ExpectMonitoringGoesOn(w);
  if (std::string(c.command) == "dxBarLargeButton_EditRegMem") EXPECT_EQ(w.Children().ActiveChildKind(), KindWordView);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, TransferWhileMonitoring,
    ::testing::Values(TransferCase{"DownloadDone",
                                   "dxBarLargeButton_Download",
                                   false,
                                   false,
                                   {"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}},
                      TransferCase{"DownloadCancelledWhileQZChecksTheProgram",
                                   "dxBarLargeButton_Download",
                                   false,
                                   true,
                                   {"Transfer cancelled: QZ holds the new program, but its checksum was not confirmed"}},
                      TransferCase{"DownloadCancelledAfterItsEntry",
                                   "dxBarLargeButton_Download",
                                   true,
                                   false,
                                   {"Transfer cancelled: nothing was sent to QZ"}},
                      TransferCase{"UploadOfAnEmptyController",
                                   "dxBarLargeButton_Upload",
                                   false,
                                   false,
                                   {"The controller holds no program. The open project is kept."}},
                      TransferCase{"EditRegisterMemory", "dxBarLargeButton_EditRegMem", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The user stops monitoring and at once chooses it again, before the stop
// has been taken: monitoring goes on.
TEST_F(TransferWhileMonitoring, MonitoringChosenAgainBeforeItsStopIsTakenGoesOn) {
  TEBarMDIDemoMainForm& w = Start();
  ASSERT_TRUE(StartMonitoring(w));
  QAction* monitoring = Act(w, "dxBarLargeButton_STMonitoring");
  Act(w, "dxBarLargeButton_SPMonitoring")->trigger();
  EXPECT_FALSE(monitoring->isChecked());
  ASSERT_TRUE(w.Thread().IsMonitoring());  // the stop is on its way
  monitoring->trigger();
  EXPECT_TRUE(monitoring->isChecked());
  ExpectMonitoringGoesOn(w);
}
