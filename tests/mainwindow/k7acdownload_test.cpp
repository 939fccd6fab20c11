// A K7AC project has no simulator of its own: its program, downloaded over
// the simulator's link while the K7A simulator program runs, goes into the
// K7A simulator, which takes it. Each model names its own second axis (a
// K7AC's is Z) in the status bar and the Tools dialog. The boxes and dialogs
// are answered through their real exec.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "toolsform.h"

namespace {

class K7ACDownload : public mwtest::MainWindowTest {
protected:
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};

private:
  SimulatorPortKept port_;
};

TEST_F(K7ACDownload, TheK7ASimulatorTakesAK7ACProgram) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // A K7AC project as a user has one: a file that says so, opened.
  const std::string path = ShowStartStop();
  TEBarMDIDemoMainForm& w = *form;
  w.Project().Model = "VK7AC";
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  ASSERT_EQ(w.Project().Model, "VK7AC");

  w.Dialogs().MessageHook = nullptr;
  mwtest::Answers answers;
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  Act(w, "dxBarLargeButton_Download")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 60000));
  EXPECT_EQ(answers.messages,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  const std::string code = w.CompileCommands().CodeText;
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(ControllerCodeWords(sim.Port()), code.size() / 4);
}

}  // namespace

namespace {

// Each model names its own second axis: in the status bar while monitoring
// and among the Tools dialog's diagnoses.
struct AxisNames {
  const char* model;
  QString panel;      // how panel 5 begins while monitoring
  QString diagnosis;  // the Tools dialog's third diagnosis
};

const AxisNames ModelAxes[] = {{"VK7A", "OY:", "Oy"}, {"VK7AC", "OZ:", "Oz"}};

QString Panel(TEBarMDIDemoMainForm& w, int panel) {
  auto* label = w.findChild<QLabel*>(QStringLiteral("dxStatusBarPanel%1Text").arg(panel));
  return label ? label->text() : QString();
}

}  // namespace

TEST_F(K7ACDownload, EachModelShowsItsOwnSecondAxis) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  const std::string path = ShowStartStop();
  TEBarMDIDemoMainForm& w = *form;
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  for (const AxisNames& a : ModelAxes) {
    SCOPED_TRACE(a.model);
    // A project of the model as a user has one: a file that says so, opened.
    w.Project().Model = a.model;
    ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    ASSERT_EQ(w.Project().Model, a.model);
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;

    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= 2; }, 60000));
    EXPECT_TRUE(Panel(w, 5).startsWith(a.panel)) << Panel(w, 5).toStdString();
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 60000));
    QObject::disconnect(counted);

    QString shown;
    {
      TModalAnswers answers([&shown](QWidget* modal, int) {
        if (auto* tools = qobject_cast<TForm_Tools*>(modal)) {
          shown = tools->findChild<QAbstractButton*>("cxRadioGroup_Diagnosis_Item2")->text();
          if (const QString dir = qEnvironmentVariable("QZ_GRAB_DIR"); !dir.isEmpty())
            tools->grab().save(dir + "/tools " + tools->windowTitle() + " " + shown + ".png");
          QTest::mouseClick(tools->cxButton_Cancel, Qt::LeftButton);
        }
      });
      Act(w, "dxBarLargeButton_Tools")->trigger();
    }
    EXPECT_EQ(shown, a.diagnosis);
  }
}
