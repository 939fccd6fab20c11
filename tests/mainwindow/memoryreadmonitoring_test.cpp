// A register memory read asked for while monitoring runs: the read stops
// monitoring for its exchange, and monitoring goes on afterwards, round after
// round, with the commands as monitoring leaves them. Against the K7A
// simulator program; the transfer dialog and the job's message are answered
// through their real exec().
#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "devnumcomm.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "wordviewform.h"

namespace {

using mwtest::Differences;
using mwtest::Enabled;

class MemoryReadWhileMonitoring : public mwtest::MainWindowTest {
protected:
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

}  // namespace

TEST_F(MemoryReadWhileMonitoring, MonitoringGoesOnAfterTheRead) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  const QString d5 = QString::number(TDeviceInfo::GetDevAddress("D5").value_or(0));
  PymodbusOps(sim.Port(), {"w:" + d5 + ":1234"});

  ShowStartStop();
  TEBarMDIDemoMainForm& w = *form;
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  Act(w, "dxBarLargeButton_EditRegMem")->trigger();
  auto* words = qobject_cast<TForm_WordView*>(w.Children().ActiveChild());
  ASSERT_NE(words, nullptr);

  int rounds = 0;
  QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, &w, [&rounds] { ++rounds; });
  QAction* monitoring = Act(w, "dxBarLargeButton_STMonitoring");
  monitoring->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= 2; }, 30000));
  const std::map<std::string, bool> whileMonitoring = Enabled(w);
  EXPECT_FALSE(whileMonitoring.at("dxBarButtonSave"));

  // Transfer, Read, D0-D999 only.
  std::vector<std::string> told;
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* transfer = qobject_cast<TForm_DevNumComm*>(modal)) {
      QTest::mouseClick(transfer->ReadPlcReg_Rdo, Qt::LeftButton);
      for (QCheckBox* box : {transfer->CheckBox_D1000, transfer->CheckBox_D3000, transfer->CheckBox_D4096})
        if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
      if (!transfer->CheckBox_D0->isChecked()) QTest::mouseClick(transfer->CheckBox_D0, Qt::LeftButton);
      QTest::mouseClick(transfer->btn_OK, Qt::LeftButton);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      told.push_back(box->text().toStdString());
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  });
  QTest::mouseClick(words->btn_Transfer, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty() && !QApplication::activeModalWidget(); }, 60000));
  EXPECT_EQ(told, std::vector<std::string>{"Reading complete!"});
  EXPECT_EQ(words->Memory().Data.Registers[5], 1234);

  // Monitoring goes on: rounds come back, the button is down, the commands
  // are as monitoring had them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Thread().IsMonitoring(); }, 30000));
  const int after = rounds;
  ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= after + 2; }, 30000)) << rounds;
  EXPECT_TRUE(monitoring->isChecked());
  EXPECT_EQ(w.Status().Image(3), StatusImage::Monitoring);
  EXPECT_EQ(Differences(whileMonitoring, Enabled(w)), "");
  GrabScreenFor(QStringLiteral("monitoring after the register read"));

  // A stop then gives the commands back as ever.
  monitoring->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 30000));
  EXPECT_TRUE(Act(w, "dxBarButtonSave")->isEnabled());
  EXPECT_TRUE(told.size() == 1) << ::testing::PrintToString(told);
  EXPECT_TRUE(messages.empty()) << messages.front();
}
