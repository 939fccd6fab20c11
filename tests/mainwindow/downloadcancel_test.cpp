// A download cancelled in its progress window says what the controller now
// holds: after the program and its size went through (the controller's
// closing pause, shown as a stage of its own) the new program; before that,
// once its size was reset, that the program in QZ may be incomplete and must
// be downloaded again. Against the K7A simulator program; the transfer
// options, the progress window and the message boxes are answered through
// their own windows.
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "downloadjob.h"
#include "faultproxy.h"
#include "jobdialogs.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "progressform.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

const char* const Program = "O100\nLD X0\nOUT Y0\nLD X1\nOUT Y1\nM102";

class DownloadCancel : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    OpenNewProject(w);
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Children().GetILEditor();
    w.Children().ILEditorForm()->SetILText(Program);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
    return w;
  }
  // The download command with its options confirmed in their dialog; runs
  // until the download has ended. `progress` is called while the progress
  // window is up.
  void Download(TEBarMDIDemoMainForm& w, const std::function<void(TProgressForm&)>& progress) {
    QTimer user;
    user.setInterval(10);
    bool confirmed = false;
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* transfer = qobject_cast<TForm_Transfer*>(modal); transfer && !confirmed) {
        confirmed = true;
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* p = qobject_cast<TProgressForm*>(modal); p && p->isVisible()) {
        progress(*p);
      }
    });
    user.start();
    Act(w, "dxBarLargeButton_Download")->trigger();
    ASSERT_TRUE(confirmed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 30000));
  }
  uint16_t ControllerCodeSize() { return ControllerCodeWords(sim.Port()); }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

}  // namespace

TEST_F(DownloadCancel, ACancelInTheClosingPauseSaysTheControllerHoldsTheNewProgram) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  TEBarMDIDemoMainForm& w = Start();
  // A pause long enough to look at.
  auto* job = dynamic_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo));
  ASSERT_NE(job, nullptr);
  job->SetCodeSizePause(60000);
  BoxAnswerer boxes;
  const std::string stage = "PC => QZ [QZ is checking the program...]";
  int pauseStart = -1, pauseLater = -1, max = 0;
  QString barText;
  Download(w, [&](TProgressForm& p) {
    if (p.windowTitle().toStdString() != stage) return;
    const int value = p.cxProgressBar1->value();
    max = p.cxProgressBar1->maximum();
    if (pauseStart < 0) {
      pauseStart = value;
      barText = p.cxProgressBar1->text();
      GrabScreenFor("download-pause");
    }
    // The bar moves on through the pause; then the user gives up waiting.
    if (value > pauseStart && pauseLater < 0) {
      pauseLater = value;
      QTest::mouseClick(p.cxButton1, Qt::LeftButton);
    }
  });
  // The pause was a stage of its own, on the bar too, which was not at its
  // end: what was sent is its first half.
  ASSERT_GE(pauseStart, 0) << "no stage shown";
  EXPECT_TRUE(barText.startsWith("QZ is checking the program...")) << barText.toStdString();
  EXPECT_GT(pauseStart, 0);
  EXPECT_LE(pauseStart * 2, max);
  EXPECT_GT(pauseLater, pauseStart);
  EXPECT_LT(pauseLater, max);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{
                             "Transfer cancelled: QZ holds the new program, but its checksum was not confirmed"});
  ASSERT_EQ(boxes.owners.size(), 1u);
  EXPECT_EQ(boxes.owners[0].data(), &w);
  // It does: the controller has the program's size, as an upload finds.
  const std::string code = w.CompileCommands().CodeText;
  EXPECT_EQ(ControllerCodeSize(), code.size() / 4);
}

TEST_F(DownloadCancel, ACancelBeforeTheProgramWentThroughSaysItMustBeDownloadedAgain) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // The controller's answer to the first code block is held back until the
  // user has cancelled.
  FaultProxy proxy(sim.Port());
  proxy.HoldFrom([](const QByteArray& frame) { return frame.mid(2, 6) == "10C000"; });
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(proxy.Port()));
  TEBarMDIDemoMainForm& w = Start();
  BoxAnswerer boxes;
  bool cancelled = false;
  Download(w, [&](TProgressForm& p) {
    if (cancelled || proxy.Requests() == 0) return;
    if (w.Thread().Record(DownloadJobNo).Step != GenWriteToPLCCode_St) return;
    cancelled = true;
    QTest::mouseClick(p.cxButton1, Qt::LeftButton);
    proxy.Release();
  });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{
                             "Transfer cancelled: QZ may hold an incomplete program. Download the program again."});
  // The controller's program size stays reset.
  EXPECT_EQ(ControllerCodeSize(), 0);
}
