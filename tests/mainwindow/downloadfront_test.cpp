// A download while a window other than an editor is in front (the XY
// chart, a CAM chart, a monitor table, a memory view): the project's program, compiled by
// the one rule of a compile, goes to the K7A simulator program. The boxes
// and dialogs are answered through their real exec.
#include <QAction>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "projectinfo.h"

namespace {

class DownloadFront : public mwtest::MainWindowTest {
protected:
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};

private:
  SimulatorPortKept port_;
};

// Replace All in the ladder window, as its find dialog runs it.
void EditLadder(TEBarMDIDemoMainForm& w, const std::string& from, const std::string& to) {
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  ladder->findInfo.findText = from;
  ladder->findInfo.replaceText = to;
  ladder->findInfo.entireScope = true;
  ladder->RestartSearch();
  ladder->ReplaceAllInLadder();
}

TEST_F(DownloadFront, TheProjectsProgramGoesWhicheverWindowIsInFront) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ShowStartStop();
  TEBarMDIDemoMainForm& w = *form;
  w.Dialogs().MessageHook = nullptr;
  mwtest::Answers answers;
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;

  const struct {
    const char* what;
    std::function<void()> open;  // makes the window the one in front
    int kind;
  } fronts[] = {
      {"the XY chart", [&w] { Act(w, "dxBarLargeButton_ViewXYChart")->trigger(); }, KindXYChart},
      {"a CAM chart", [&w] { Act(w, "dxBarLargeButton_AddCAMChart")->trigger(); }, KindCamChart},
      {"a monitor table", [&w] { Act(w, "dxBarLargeButton_addMon")->trigger(); }, KindMonitorTable},
      {"a memory view", [&w] { Act(w, "dxBarLargeButton_EditBitMem")->trigger(); }, KindBitView},
  };
  std::string contact = "X1";
  int n = 2;
  for (const auto& front : fronts) {
    SCOPED_TRACE(front.what);
    // A ladder edit first, so that the download compiles.
    const std::string next = "X" + std::to_string(n++);
    EditLadder(w, contact, next);
    contact = next;
    front.open();
    QWidget* inFront = w.Children().ActiveChild();
    ASSERT_EQ(w.Children().ActiveChildKind(), front.kind);
    answers.messages.clear();
    Act(w, "dxBarLargeButton_Download")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 60000));
    EXPECT_EQ(answers.messages,
              std::vector<std::string>{w.Project().GetCamChartCount() > 0
                                           ? "Transfer Complete\nSent to QZ: the program and its CAM tables, their "
                                             "checksum confirmed"
                                           : "Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_EQ(w.Children().ActiveChild(), inFront);
    // The ladder as it is now was compiled, and the controller holds it.
    EXPECT_NE(w.CompileCommands().ILText.find("LD " + contact), std::string::npos) << w.CompileCommands().ILText;
    const std::string code = w.CompileCommands().CodeText;
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(ControllerCodeWords(sim.Port()), code.size() / 4);
  }
}

}  // namespace
