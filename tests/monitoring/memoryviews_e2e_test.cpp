// The memory views against the K7A simulator program, without the main
// window: their transfer dialog starts the real monitor thread's service
// job over TCP; pymodbus reads and changes the controller independently.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "apppaths.h"
#include "atomicfile.h"
#include "memoryhost.h"

namespace {

const QString SimulatorProgram = QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A");
const QString SimulatorPrefix = QStringLiteral("Listening on 127.0.0.1:");

QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value()); }

TEST(MemoryViewsEndToEnd, RegistersAndRelaysGoBothWaysBetweenTheViewsAndTheController) {
  Peer sim(SimulatorProgram, {}, SimulatorPrefix);
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  CommTestApp();
  QTemporaryDir temp;
  SetWritableDir(temp.path().toStdString());

  TCommInfo info;
  info.ComPort = TCommInfo::SimulatorPort;
  info.TimeOutSec = 5;
  TQueManager queue;
  TCodeGenerator gen;
  ViewJobMainWindow main;
  JobWindows windows;
  auto thread = std::make_unique<TMonitorThread>(main, windows, info, queue, gen);
  thread->TransData()->SetSocketPort(sim.Port());
  windows.thread = thread.get();
  main.thread = thread.get();
  TestMemoryHost host;
  host.thread = thread.get();

  TForm_BitView bits(host);
  TForm_WordView words(host);
  main.bitForm = &bits;
  main.wordForm = &words;
  bits.show();
  words.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&words));

  // One transfer through the dialog: the choice and the range marks (in
  // the order of the shown range box), then OK; true when the job ended
  // with its completion message.
  auto transfer = [&](QWidget& form, QPushButton* button, bool write, std::vector<bool> marks) {
    windows.messages.clear();
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* d = qobject_cast<TForm_DevNumComm*>(modal);
      ASSERT_NE(d, nullptr);
      QTest::mouseClick(write ? d->WritePlcReg_Rdo : d->ReadPlcReg_Rdo, Qt::LeftButton);
      std::vector<QCheckBox*> boxes = {d->CheckBox_D0, d->CheckBox_D1000, d->CheckBox_D3000, d->CheckBox_D4096};
      if (&form == &bits) boxes = {d->CheckBox_M0, d->CheckBox_M1000, d->CheckBox_M3001};
      for (size_t i = 0; i < marks.size(); ++i) boxes[i]->setChecked(marks[i]);
      QTest::mouseClick(d->btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    const bool ended = answers.count == 1 && WaitFor([&] { return !thread->JobFlag(ServiceJobNo); }, 60000);
    return ended && windows.messages.size() == 1 &&
           windows.messages[0] == (write ? "Writing complete!" : "Reading complete!");
  };

  // D0-D999 written from the register view's memory; pymodbus reads them.
  std::vector<int> written;
  for (int n = 0; n < 1000; ++n) {
    words.Memory().Data.Registers[size_t(n)] = uint16_t(n * 31 - 15000);
    written.push_back(uint16_t(n * 31 - 15000));
  }
  words.RefreshGrid();
  ASSERT_TRUE(transfer(words, words.btn_Transfer, true, {true, false, false, false}))
      << ::testing::PrintToString(windows.messages);
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"r:" + A("D0") + ":1000"}).at(0)), written);

  // pymodbus changes D0-D2 and sets M16-M19; the views read them.
  PymodbusOps(sim.Port(), {"w:" + A("D0") + ":7,65535,300", "c:" + A("M16") + ":1", "c:" + A("M17") + ":1",
                           "c:" + A("M18") + ":1", "c:" + A("M19") + ":1"});
  ASSERT_TRUE(transfer(bits, bits.btn_Write, false, {}));
  for (int n = 15; n <= 20; ++n)
    EXPECT_EQ(bits.BitGrid->Cell(n % 10, n / 10), n >= 16 && n <= 19 ? "ON" : "OFF") << "M" << n;
  std::string lastBlock;
  ASSERT_TRUE(ReadWholeFile(WritablePath("\\Temp\\ReadBitValue.txt"), lastBlock));
  EXPECT_EQ(std::count(lastBlock.begin(), lastBlock.end(), '\n'), 2560);  // M1536-M4095
  ASSERT_TRUE(transfer(words, words.btn_Transfer, false, {true, false, false, false}));
  EXPECT_EQ(words.RegGrid->Cell(0, 0), "7");
  EXPECT_EQ(words.RegGrid->Cell(1, 0), "-1");
  EXPECT_EQ(words.RegGrid->Cell(2, 0), "300");
  EXPECT_EQ(words.Memory().Register(999), int16_t(999 * 31 - 15000));

  // A relay set in the bit view goes out with the M0-M999 block.
  bits.Memory().SetBit(TBitMemory::MPage, 100, true, 4096);
  bits.Memory().SetBit(TBitMemory::MPage, 17, false, 4096);
  ASSERT_TRUE(transfer(bits, bits.btn_Write, true, {true, false, false}));
  const std::vector<std::string> coils = PymodbusOps(sim.Port(), {"rc:" + A("M16") + ":4", "rc:" + A("M100") + ":1"});
  ASSERT_EQ(coils.size(), 2u);
  EXPECT_EQ(OpValues(coils[0]), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(OpValues(coils[1]), std::vector<int>{1});
  EXPECT_TRUE(host.messages.empty()) << ::testing::PrintToString(host.messages);

  thread.reset();
  SetWritableDir("");
}

}  // namespace
