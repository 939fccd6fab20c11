// What a download or an upload shows while it runs and once it has ended:
// the progress window, with its Cancel, comes at once, also while QZ does
// not answer; a download that stops a running O100 leaves the status bar
// showing it stopped, as QZ Information does; an upload whose program does
// not match QZ's own program checksum names the line and takes nothing into
// the project. Against the K7A simulator program (behind a proxy that stops
// answering on cue); the dialogs and message boxes are answered through
// their real exec().
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "progressform.h"
#include "runstateatclose.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

// The closing words of a download of the program.
const std::string ProgramSent = "Transfer Complete\nSent to QZ: the program, its checksum confirmed";

QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

class TransferWindows : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start(uint16_t port, int timeoutSec = 5) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(port));
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    OpenNewProject(w);
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = timeoutSec;
    static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Children().GetILEditor();
    w.Children().ILEditorForm()->SetILText("O100\nLD X0\nOUT Y0\nLD X1\nOUT Y1\nM102");
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
    return w;
  }
  // A command until its jobs have ended and no window is modal: the
  // transfer dialog confirmed with OK as it stands, the boxes answered OK
  // (their texts returned); the progress window goes to `progress`.
  std::vector<std::string> Command(TEBarMDIDemoMainForm& w, const char* command,
                                   const std::function<void(TProgressForm&)>& progress = {}) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // A question (save the project first?) is answered No.
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok) told.push_back(box->text().toStdString());
        QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
      } else if (auto* t = qobject_cast<TForm_Transfer*>(modal)) {
        QTest::mouseClick(t->cxButton_Ok, Qt::LeftButton);
      } else if (auto* p = qobject_cast<TProgressForm*>(modal); p && progress) {
        progress(*p);
      }
    });
    Act(w, command)->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (int job = 0; job < JobCount; ++job)
            if (job != MonitorJobNo && w.Thread().JobFlag(job)) return false;
          return !QApplication::activeModalWidget();
        },
        90000));
    return told;
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

}  // namespace

// A QZ that does not answer: the window is there while the first request
// waits for its answer, and its Cancel ends the transfer with what it left.
TEST_F(TransferWindows, TheProgressWindowWithItsCancelComesWhileQZDoesNotAnswer) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  const struct {
    const char* command;
    int job;
    const char* told;
  } cases[] = {
      {"dxBarLargeButton_Download", DownloadJobNo, "Transfer cancelled: nothing was sent to QZ"},
      {"dxBarLargeButton_Upload", UploadJobNo,
       "Transfer cancelled: nothing was taken into the project, the open project is kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    FaultProxy proxy(sim.Port());
    proxy.SetMode(FaultProxy::Silent);
    // A time-out far longer than the test waits for anything.
    TEBarMDIDemoMainForm& w = Start(proxy.Port(), 600);
    bool cancelled = false;
    int stepWhenShown = -1;
    const std::vector<std::string> told = Command(w, c.command, [&](TProgressForm& p) {
      // Cancelled once the first request has gone out and waits for its
      // answer, which never comes.
      if (!QTest::qWaitFor([&] { return proxy.Requests() > 0 && p.isVisible() && p.cxButton1->isEnabled(); }, 30000))
        return;
      cancelled = true;
      stepWhenShown = w.Thread().Record(c.job).Step;
      QTest::mouseClick(p.cxButton1, Qt::LeftButton);
    });
    EXPECT_TRUE(cancelled);
    // No answer had come: the job was still at its first read.
    EXPECT_EQ(stepWhenShown, Entry_St);
    EXPECT_EQ(told, std::vector<std::string>{c.told});
    form.reset();
  }
}

// Run O100, then a download, which asks to stop it: the status bar shows
// O100 stopped, as QZ does, until the download closes its link.
TEST_F(TransferWindows, ADownloadThatStopsO100ShowsItStopped) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start(sim.Port());
  ASSERT_EQ(Command(w, "dxBarLargeButton_Download"), std::vector<std::string>{ProgramSent});
  std::optional<RunStateAtClose> shown(std::in_place, w);
  EXPECT_TRUE(Command(w, "dxBarLargeButton_O100Run").empty());
  ASSERT_EQ(shown->shown.toStdString(), "O100:Run");
  shown.emplace(w);
  // M1952 is set while O100 stands still.
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{0});

  EXPECT_EQ(
      Command(w, "dxBarLargeButton_Download"),
      (std::vector<std::string>{"Currently program O100 is running.\n\nDo you want to stop QZ?", ProgramSent}));
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{1});
  EXPECT_EQ(shown->shown.toStdString(), "O100:Stop");
  EXPECT_EQ(w.Status().Text(6).toStdString(), "O100:?");
}

// QZ's program checksum does not match what is read (here QZ's own sum was
// changed): the upload reads again, then names the line; the project stays.
TEST_F(TransferWindows, AnUploadThatDoesNotMatchQZsChecksumNamesTheLine) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start(sim.Port());
  ASSERT_EQ(Command(w, "dxBarLargeButton_Download"), std::vector<std::string>{ProgramSent});
  const std::string il = w.Children().ILEditorForm()->GetILText();
  const std::vector<int> sum = OpValues(PymodbusOps(sim.Port(), {"r:" + A("D1003") + ":1"}).at(0));
  ASSERT_EQ(sum.size(), 1u);
  PymodbusOps(sim.Port(), {QStringLiteral("w:%1:%2").arg(A("D1003")).arg((sum[0] + 1) & 0xFFFF)});
  EXPECT_EQ(Command(w, "dxBarLargeButton_Upload"),
            std::vector<std::string>{
                "Line fault: the program read from QZ twice did not match QZ's own program checksum. Check the cable, "
                "its connectors and the line settings.\n\nTransfer stopped: nothing was taken into the project, the "
                "open project is kept"});
  ASSERT_NE(w.Children().ILEditorForm(), nullptr);
  EXPECT_EQ(w.Children().ILEditorForm()->GetILText(), il);
  // With QZ's sum as it was, the same upload brings the program back.
  PymodbusOps(sim.Port(), {QStringLiteral("w:%1:%2").arg(A("D1003")).arg(sum[0])});
  EXPECT_EQ(Command(w, "dxBarLargeButton_Upload"), std::vector<std::string>{UploadComplete});
}

// Run O100 where QZ does not start it: the words say why, as QZ holds it.
// A row for each reason QZ gives: no program; a program whose memory changed
// after its checksum was taken (QZ clears it at the start); an error number
// of O100's left standing.
TEST_F(TransferWindows, ARunQZDoesNotStartSaysWhy) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  const struct {
    const char* name;
    bool download;
    QStringList change;  // pymodbus writes after the download
    const char* told;
    int codeWordsAfter;  // -1: as downloaded
  } rows[] = {
      {"no program", false, {}, "QZ holds no program to run", 0},
      // A word of the program changed through the code window of page 0 (the
      // lock opened with the empty password).
      {"memory changed", true, {"w:0xBA05:0,0,0,0", "w:0xBA0A:0", "w:0xC001:4660"},
       "O100 did not start: QZ cleared its program as it started it, because its program memory no longer matched the "
       "checksum QZ took when the program was downloaded. Download the program again.",
       0},
      {"error number", true, {"w:" + A("D1802") + ":70", "w:" + A("D1803") + ":12"},
       "O100 did not start: QZ reports the error number 70 at the program address 12. QZ Information shows it too; "
       "Error Reset clears it.",
       -1},
      // The X axis jogging: QZ keeps the start until every axis stands still.
      {"an axis moving", true, {"w:" + A("D1846") + ":4"},
       "O100 did not start: QZ starts O100 only while no axis is moving, and the X axis was moving. Run O100 again "
       "once it has stopped.",
       -1},
      // The X axis in its handwheel mode: busy while it stands still, which
      // QZ shows in its status word and RDY lamp.
      {"an axis busy standing still", true, {"w:" + A("D1846") + ":32"},
       "O100 did not start: QZ starts O100 only while no axis is busy, and QZ shows the X axis busy though it stands "
       "still (the busy bit of its status word D1856 is on, the X RDY lamp is off): a mode or a line of the axis has "
       "not ended. End it with the axis's stop, 1 written into D1846 (a line of the X axis program ends with the X "
       "axis's stop), then Run O100 again.",
       -1},
  };
  TEBarMDIDemoMainForm& w = Start(sim.Port());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.download) {
      ASSERT_EQ(Command(w, "dxBarLargeButton_Download"), std::vector<std::string>{ProgramSent});
      PymodbusOps(sim.Port(), row.change);
    }
    const int downloaded = OpValues(PymodbusOps(sim.Port(), {"r:0xBA0B:1"}).at(0)).at(0);
    EXPECT_EQ(Command(w, "dxBarLargeButton_O100Run"), std::vector<std::string>{row.told});
    // O100 stands still (M1952 set), and QZ holds what the words say.
    EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{1});
    EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"r:0xBA0B:1"}).at(0)),
              std::vector<int>{row.codeWordsAfter < 0 ? downloaded : row.codeWordsAfter});
    // No start is left with QZ to take later by itself.
    EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1072") + ":1"}).at(0)), std::vector<int>{0});
    if (std::string(row.told).find("1 written into D1846") != std::string::npos) {
      // Done as the words say, O100 runs.
      PymodbusOps(sim.Port(), {"w:" + A("D1846") + ":1"});
      EXPECT_EQ(Command(w, "dxBarLargeButton_O100Run"), std::vector<std::string>{});
      EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{0});
      EXPECT_EQ(Command(w, "dxBarLargeButton_O100Stop"), std::vector<std::string>{});
    }
    PymodbusOps(sim.Port(), {"w:" + A("D1802") + ":0", "w:" + A("D1846") + ":0"});
    // The next row starts with the X axis at rest again (its task ready).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1792") + ":1"}).at(0)) == std::vector<int>{1}; },
        60000));
  }
}
