// A download to a QZ that never answers on its serial line: every serial
// setting is tried, and the end says that no answer came with any of them
// and that nothing was sent. Right after it, Communication Setting's
// "Simulator" connects and says so, and the next download reaches the
// simulator: nothing the failed download left behind ends the commands that
// follow it.
#include "linksweep.h"

namespace linksweep {
namespace {

class DetectFail : public LinkSweep {};

TEST_F(DetectFail, NoAnswerWithAnySettingIsSaidAndTheSimulatorChoiceThenConnects) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // The simulator behind a clean relay is what "Simulator" finds.
  Start(1);
  // The serial line loses every request: QZ never answers.
  LR& dead = NewRelay(Medium::Serial);
  dead.Arm({LR::ToQZ, LR::Dropped, LR::Always}, [](const QByteArray&) { return true; });
  const std::string port = ComPortName(W().Comm().ComPort);
  const std::vector<int> before = OpValues(ProgramInQZ().at(0));

  EXPECT_EQ(Command("dxBarLargeButton_Download"),
            std::vector<std::string>{"Auto Detect Fail\n\nQZ did not answer on " + port +
                                     " with any of the serial settings tried: nothing was sent to it, and QZ holds "
                                     "what it held."});
  EXPECT_EQ(OpValues(ProgramInQZ().at(0)), before);

  // Communication Setting, "Simulator", OK.
  User user;
  user.settings = [](TCommForm& comm) {
    const int at = comm.ComPortCB->findText(QStringLiteral("Simulator"));
    ASSERT_GE(at, 0);
    comm.ComPortCB->setCurrentIndex(at);
    QTest::mouseClick(comm.cxButton_OK, Qt::LeftButton);
  };
  EXPECT_EQ(Command("dxBarLargeButton_CommSetting", user),
            std::vector<std::string>{"The simulator is running and connected."});
  EXPECT_EQ(W().Comm().ComPort, TCommInfo::SimulatorPort);

  // The next download goes to the simulator.
  const std::vector<std::string> told = Command("dxBarLargeButton_Download");
  ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[0].rfind("Transfer Complete", 0), 0u) << told[0];
  const std::vector<std::string> program = ProgramInQZ();
  ASSERT_EQ(program.size(), 2u);
  EXPECT_EQ(OpValues(program[0]), std::vector<int>{int(W().CompileCommands().CodeText.size() / 4)});
}

}  // namespace
}  // namespace linksweep
