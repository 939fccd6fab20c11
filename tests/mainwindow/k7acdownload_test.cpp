// A K7AC project has no simulator of its own: its program, downloaded over
// the simulator's link while the K7A simulator program runs, goes into the
// K7A simulator, which takes it. The boxes and dialogs are answered through
// their real exec.
#include <QAction>
#include <QTest>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "projectinfo.h"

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
  EXPECT_EQ(answers.messages, std::vector<std::string>{"Transfer Complete"});
  const std::string code = w.CompileCommands().CodeText;
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(ControllerCodeWords(sim.Port()), code.size() / 4);
}

}  // namespace
