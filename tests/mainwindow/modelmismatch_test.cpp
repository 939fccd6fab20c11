// A simulator of one model running and a project of another: every message
// that finds the two models apart names both, the simulator command's and
// the download's type error alike. The boxes are answered through their
// real exec.
#include <QAction>
#include <QTest>

#include "../comm/peerprocess.h"
#include "comminfo.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "projectinfo.h"

namespace {

struct TMismatchRow {
  const char* name;
  const char* simulator;  // the simulator program that runs
  const char* model;      // the project's model tag
  const char* command;    // what the user does
  std::string message;    // what the box says
};

void PrintTo(const TMismatchRow& row, std::ostream* os) { *os << row.name; }

class ModelMismatch : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TMismatchRow> {
private:
  SimulatorPortKept port_;
};

const std::string SimulatorRunning =
    "The %1 simulator is already running: the link goes to it, but the project is a %2 project. Close that "
    "simulator and choose Simulator again to start the %2 simulator.";

std::string Fill(std::string text, const std::string& first, const std::string& second) {
  for (const auto& [mark, value] : {std::pair{std::string("%1"), first}, std::pair{std::string("%2"), second}})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  return text;
}

const TMismatchRow Rows[] = {
    {"SimulatorCommandK7BRunningK7AProject", "QZsimulator_K7B", "VK7A", "dxBarLargeButton_Simulator",
     Fill(SimulatorRunning, "K7B", "K7A")},
    {"SimulatorCommandK7ARunningK7BProject", "QZsimulator_K7A", "VK7B", "dxBarLargeButton_Simulator",
     Fill(SimulatorRunning, "K7A", "K7B")},
    {"DownloadK7AProjectToK7B", "QZsimulator_K7B", "VK7A", "dxBarLargeButton_Download",
     "QZ Type Error!! The QZ is a K7B, the project is a K7A project."},
    {"DownloadK7BProjectToK7A", "QZsimulator_K7A", "VK7B", "dxBarLargeButton_Download",
     "QZ Type Error!! The QZ is a K7A, the project is a K7B project."},
    {"DownloadK7ACProjectToK7B", "QZsimulator_K7B", "VK7AC", "dxBarLargeButton_Download",
     "QZ Type Error!! The QZ is a K7B, the project is a K7AC project."},
};

TEST_P(ModelMismatch, TheMessageNamesBothModels) {
  const TMismatchRow& row = GetParam();
  Peer sim(QStringLiteral(QZ_BIN_DIR "/Simulator/") + row.simulator, {}, QStringLiteral("Listening on 127.0.0.1:"));
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  // A project of the row's model as a user has one: a file that says so, opened.
  const std::string path = ShowStartStop();
  TEBarMDIDemoMainForm& w = *form;
  w.Project().Model = row.model;
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  ASSERT_EQ(w.Project().Model, row.model);
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;

  w.Dialogs().MessageHook = nullptr;
  mwtest::Answers answers;
  Act(w, row.command)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.messages.empty() && !w.Thread().AnyJobFlag(); }, 60000))
      << ::testing::PrintToString(answers.messages);
  EXPECT_EQ(answers.messages, std::vector<std::string>{row.message});
  // No second simulator was started for the project's model.
  EXPECT_EQ(w.CommCommands().SimulatorPid, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryModelCheck, ModelMismatch, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TMismatchRow>& info) { return info.param.name; });

}  // namespace
