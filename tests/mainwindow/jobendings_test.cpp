// However a job that disabled commands ends, they work again: monitoring
// stopped by its buttons, the link lost, an exception answer and a
// time-out all leave the window as a stop does, which is as it was before
// monitoring started, with a project and an IL window or with neither.
// Against the K7A simulator program behind a proxy that goes wrong on cue;
// the message boxes are answered through their own windows.
#include <QAction>
#include <QMdiArea>
#include <QTest>
#include <map>

#include "../comm/peerprocess.h"
#include "comminfo.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "servicejob.h"
#include "syneditorform.h"

namespace {

using mwtest::Differences;
using mwtest::Enabled;

struct Ending {
  const char* name;
  // Ends the running monitoring.
  std::function<void(TEBarMDIDemoMainForm&, FaultProxy&)> end;
  // The message shown, "" for none (a prefix for the error answer).
  const char* message;
};

class JobEndings : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 1;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // A project as opening one leaves it, with its IL window active.
  static void OpenProjectWithIL(TEBarMDIDemoMainForm& w) {
    OpenNewProject(w);
    w.Children().GetILEditor();
    ASSERT_NE(w.Children().ILEditorForm(), nullptr);
    w.Children().ILEditorForm()->SetILText("O100\nLD X0\nOUT Y0\nM102");
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
  }

  // Monitoring through its button until rounds come back, then ended; the
  // state afterwards must be `before`.
  void RunEndings(TEBarMDIDemoMainForm& w, const std::vector<Ending>& endings, const char* context) {
    const std::map<std::string, bool> before = Enabled(w);
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(context) + ": " + e.name);
      FaultProxy proxy(sim.Port());
      qputenv("QZ_SIMULATOR_PORT", QByteArray::number(proxy.Port()));
      BoxAnswerer boxes;
      int rounds = 0;
      const QMetaObject::Connection counted =
          QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
      QAction* monitoring = Act(w, "dxBarLargeButton_STMonitoring");
      monitoring->trigger();
      ASSERT_TRUE(monitoring->isChecked());
      GrabScreenFor(QStringLiteral("monitoring %1 - %2").arg(context, e.name));
      EXPECT_FALSE(Act(w, "dxBarButtonSave")->isEnabled());
      EXPECT_FALSE(Act(w, "dxBarSubItemFile")->isEnabled());
      ASSERT_TRUE(QTest::qWaitFor([&rounds] { return rounds >= 2; }, 60000)) << boxes.texts.size();

      e.end(w, proxy);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 60000));
      const size_t expected = *e.message ? 1 : 0;
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return boxes.texts.size() >= expected && !QApplication::activeModalWidget(); }, 60000));
      QObject::disconnect(counted);

      ASSERT_EQ(boxes.texts.size(), expected) << (boxes.texts.empty() ? "" : boxes.texts.front());
      if (expected) {
        EXPECT_EQ(boxes.texts[0].rfind(e.message, 0), 0u) << boxes.texts[0];
        EXPECT_EQ(boxes.owners[0].data(), &w);
        EXPECT_TRUE(boxes.active[0]);
      }
      GrabScreenFor(QStringLiteral("ended %1 - %2").arg(context, e.name));
      EXPECT_FALSE(monitoring->isChecked());
      EXPECT_EQ(w.Status().Image(3), StatusImage::NotMonitoring);
      EXPECT_EQ(Differences(before, Enabled(w)), "");
    }
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

// The ways monitoring ends, each with what the user is told.
std::vector<Ending> MonitoringEndings() {
  return {
      {"the Monitoring button",
       [](TEBarMDIDemoMainForm& w, FaultProxy&) { Act(w, "dxBarLargeButton_STMonitoring")->trigger(); }, ""},
      {"Stop Monitoring",
       [](TEBarMDIDemoMainForm& w, FaultProxy&) { Act(w, "dxBarLargeButton_SPMonitoring")->trigger(); }, ""},
      {"the link lost", [](TEBarMDIDemoMainForm&, FaultProxy& p) { p.Drop(); }, "Error connecting to simulator!!"},
      {"an exception answer", [](TEBarMDIDemoMainForm&, FaultProxy& p) { p.SetMode(FaultProxy::Exception); },
       "Communication Error during Monitoring ("},
      {"no answer", [](TEBarMDIDemoMainForm&, FaultProxy& p) { p.SetMode(FaultProxy::Silent); },
       "Error connecting to simulator!!"},
  };
}

}  // namespace

TEST_F(JobEndings, EveryEndOfMonitoringGivesTheCommandsBackWithAProjectAndItsILWindow) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  OpenProjectWithIL(w);
  ASSERT_TRUE(Act(w, "dxBarButtonSave")->isEnabled());
  RunEndings(w, MonitoringEndings(), "project and IL window");
  // And the user saves, compiles and monitors again.
  EXPECT_TRUE(Act(w, "dxBarButtonSave")->isEnabled());
  EXPECT_TRUE(Act(w, "dxBarButton_Compile")->isEnabled());
}

TEST_F(JobEndings, EveryEndOfMonitoringGivesTheCommandsBackWithoutAProject) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  ASSERT_TRUE(Act(w, "dxBarButtonNew")->isEnabled());
  ASSERT_FALSE(Act(w, "dxBarButtonSave")->isEnabled());
  RunEndings(w, MonitoringEndings(), "no project");
  EXPECT_TRUE(Act(w, "dxBarButtonOpen")->isEnabled());
}

TEST_F(JobEndings, ADeviceTransferThatLosesItsLinkGivesTheWindowBack) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  OpenProjectWithIL(w);
  const std::map<std::string, bool> before = Enabled(w);
  // The register view's read of D0-D63: the controller's first answer is
  // held, then the controller goes away.
  FaultProxy proxy(sim.Port());
  proxy.HoldFrom([](const QByteArray& frame) { return frame.mid(2, 6) == "031000"; });
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(proxy.Port()));
  BoxAnswerer boxes;
  TDevDataInfo block;
  block.StartAddress = 0x1000;
  block.DeviceCount = 64;
  w.Thread().DevDataRequests = {block};
  w.Thread().SetJobOperation(TServiceJob::ReadWordBlocks);
  w.Thread().SetServiceJob(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isEnabled(); }, 60000));
  proxy.Drop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !boxes.texts.empty(); }, 60000));
  ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 60000));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error connecting to simulator!!"});
  EXPECT_TRUE(w.isEnabled());
  EXPECT_FALSE(w.JobDialogs().IsWaitVisible());
  EXPECT_EQ(Differences(before, Enabled(w)), "");
}
