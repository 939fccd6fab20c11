// Every way a download or an upload ends before its end says what it left in
// QZ, and that is what QZ then holds: a download that ended before it touched
// the controller's program says that nothing was sent (QZ keeps its
// program); one that ended after says that the program in QZ may be
// incomplete and must be downloaded again (its size is 0: QZ holds no
// program to run); Cancel in the progress window, the running-program
// question answered Cancel (by click or Enter), a communication error and a
// lost line alike. An upload that ends early, or that finds no program after
// a download was cut, says so and keeps the open project. A download with
// the parameters ticked too names them at its end: not sent (QZ keeps its
// values), or perhaps partly sent. Against the K7A
// simulator program behind a proxy that goes wrong on cue, QZ holding the
// project's program (and O100 running, where the question is asked); the
// transfer dialog, the progress window and the message boxes are answered
// through their real windows.
#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "motionchartform.h"
#include "progressform.h"
#include "projectcamcharts.h"
#include "projectfiletext.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

// How a row's job is ended early.
enum class Way {
  Cancel,         // Cancel in the progress window once the answer of `at` is held
  Error,          // `at` answered with an exception
  LineLost,       // the line goes away once the answer of `at` is held
  QuestionClick,  // O100 runs: its question answered by a click on Cancel
  QuestionEnter,  // O100 runs: its question answered with Enter
  NoProgram,      // the upload after a download cut in its code blocks
};

struct EarlyEnd {
  const char* name;
  const char* command;
  Way way;
  // The request (function and address, as the frame writes them) at which
  // the job is ended; "model" for the model check, "checksum" for the read
  // of QZ's program checksum, "parameters" for the first parameter write.
  const char* at;
  // The boxes shown, in order; one ending in "(" is the start of a
  // communication error's box.
  std::vector<std::string> told;
  bool qzKeepsProgram;     // else its program size is 0
  bool parameter = false;  // the download has Parameter ticked too
};

void PrintTo(const EarlyEnd& e, std::ostream* os) { *os << e.name; }

const char* const Download = "dxBarLargeButton_Download";
const char* const Upload = "dxBarLargeButton_Upload";
const char* const CodeBlock = "10C000";  // the first code block written
const char* const CodeRead = "03C000";   // the first code block read
const std::string NothingSent = "Transfer cancelled: nothing was sent to QZ";
const std::string Incomplete = "Transfer stopped: QZ may hold an incomplete program. Download the program again.";
// The user's Cancel says "cancelled", also once the program was touched.
const std::string IncompleteCancelled =
    "Transfer cancelled: QZ may hold an incomplete program. Download the program again.";
const std::string NothingRead = "Transfer cancelled: nothing was taken into the project, the open project is kept";
const std::string NoProgramKept = "The controller holds no program. The open project is kept.";
const std::string ProgramSent =
    "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed";

const std::vector<EarlyEnd> Ends = {
    {"DownloadCancelledBeforeTheProgram", Download, Way::Cancel, "model", {NothingSent}, true},
    {"DownloadCancelledInTheCodeBlocks", Download, Way::Cancel, CodeBlock, {IncompleteCancelled}, false},
    {"DownloadErrorBeforeTheProgram",
     Download,
     Way::Error,
     "model",
     {"Communication Error during Download Program (", "Transfer stopped: nothing was sent to QZ"},
     true},
    {"DownloadErrorInTheCodeBlocks",
     Download,
     Way::Error,
     CodeBlock,
     {"Communication Error during Download Program (", Incomplete},
     false},
    {"DownloadLineLostBeforeTheProgram",
     Download,
     Way::LineLost,
     "model",
     {"Error connecting to simulator!!\n\nTransfer stopped: nothing was sent to QZ"},
     true},
    {"DownloadLineLostInTheCodeBlocks",
     Download,
     Way::LineLost,
     CodeBlock,
     {"Error connecting to simulator!!\n\n" + Incomplete},
     false},
    {"RunningO100QuestionCancelledByClick",
     Download,
     Way::QuestionClick,
     "",
     {"Currently program O100 is running.\n\nDo you want to stop QZ?", NothingSent},
     true},
    {"RunningO100QuestionCancelledWithEnter",
     Download,
     Way::QuestionEnter,
     "",
     {"Currently program O100 is running.\n\nDo you want to stop QZ?", NothingSent},
     true},
    {"UploadCancelled", Upload, Way::Cancel, CodeRead, {NothingRead}, true},
    {"UploadError",
     Upload,
     Way::Error,
     CodeRead,
     {"Communication Error during Upload Program (",
      "Transfer stopped: nothing was taken into the project, the open project is kept"},
     true},
    {"UploadAfterAnInterruptedDownload",
     Upload,
     Way::NoProgram,
     CodeBlock,
     {IncompleteCancelled, NoProgramKept},
     false},
    // With the parameters ticked too, the end names them: not sent, or
    // perhaps partly.
    {"DownloadWithParametersCancelledInTheCodeBlocks",
     Download,
     Way::Cancel,
     CodeBlock,
     {IncompleteCancelled + "\nNot sent to QZ: the axis parameters"},
     false,
     true},
    {"DownloadWithParametersCancelledAtTheChecksum",
     Download,
     Way::Cancel,
     "checksum",
     {"Transfer cancelled: QZ holds the new program, but its checksum was not confirmed\nNot sent to QZ: the axis "
      "parameters"},
     true,
     true},
    {"DownloadWithParametersErrorInTheParameters",
     Download,
     Way::Error,
     "parameters",
     {"Communication Error during Download Program (",
      "Transfer stopped: QZ holds the new program (checksum confirmed)\nQZ may hold only some of the axis parameters. "
      "Download them again."},
     true,
     true},
};

const char* const Program = "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\n";

// A chart of 50 points: one Const Speed section from 0 to 360 degrees.
const char* const Chart =
    "<MC_FORM>\r\n<MC_STROKE=1>\r\n0 360 0 100 0 49\r\n</MC_STROKE>\r\n<MC_SPEED=1>\r\n0 360 0 100 10 49\r\n"
    "</MC_SPEED>\r\n<MC_ACC=1>\r\n0 360 0 100 20 49\r\n</MC_ACC>\r\n<MC_FORM_INFO>\r\nDisplacementInfo=360 100 49\r\n"
    "VelocityInfo=100 0\r\nAccInfo=100 0\r\nRound=0\r\nApplyBS=0\r\nInitStroke=0\r\nImportData=0\r\n"
    "</MC_FORM_INFO>\r\n<MC_SETTING>\r\nInitStroke=0\r\n1;0;360;100;Const Speed;49;\r\n</MC_SETTING>\r\n"
    "</MC_FORM>\r\n";

QString Address(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

// A read of the device, as its frame writes function and address.
QByteArray ReadOf(const char* device) {
  return "03" + QByteArray::number(Address(device).toInt(), 16).rightJustified(4, '0').toUpper();
}

// The request a row's `at` names, among the frames of the job: by function
// and address; the read of QZ's checksum (D1004, which counts the CAM data
// with the program); or the first parameter write (the first write after
// that read).
std::function<bool(const QByteArray&)> Picks(const std::string& at) {
  if (at != "parameters") {
    const QByteArray request = at == "model"      ? ReadOf("D1119")
                               : at == "checksum" ? ReadOf("D1004")
                                                  : QByteArray::fromStdString(at);
    return [request](const QByteArray& frame) { return frame.mid(2, 6) == request; };
  }
  auto checked = std::make_shared<bool>(false);
  return [checked](const QByteArray& frame) {
    if (frame.mid(2, 6) == ReadOf("D1004")) *checked = true;
    return *checked && (frame.mid(2, 2) == "06" || frame.mid(2, 2) == "10");
  };
}

constexpr int Sentinel = 1234;  // D1826 (the X axis's JOG speed) before a row's download

// What the user sees of the open project: title, file, windows, IL text,
// step count, CAM chart points.
std::vector<std::string> LookOf(TEBarMDIDemoMainForm& w) {
  std::vector<std::string> look = {w.windowTitle().toStdString(), w.Settings().ProjectFileName,
                                   w.Status().Text(10).toStdString()};
  for (QWidget* child : w.Children().ChildWindows()) look.push_back(child->windowTitle().toStdString());
  if (TSynEditorForm* il = w.Children().ILEditorForm()) look.push_back(il->GetILText());
  for (int i = 0; i < w.Project().GetCamChartCount(); ++i)
    if (TForm_MotionChart* chart = TProjectCamCharts::Window(*w.Project().CamChartAt(i)))
      look.push_back(std::to_string(chart->Chart().Curves.Displacement.size()) + " points");
  return look;
}

// A communication error's box by its start: up to its step name.
std::vector<std::string> Shortened(std::vector<std::string> texts) {
  for (std::string& t : texts)
    if (t.rfind("Communication Error during ", 0) == 0) t = t.substr(0, t.find('(') + 1);
  return texts;
}

class EarlyEnds : public mwtest::MainWindowTest, public ::testing::WithParamInterface<EarlyEnd> {
protected:
  TEBarMDIDemoMainForm& Start() {
    CopyShippedEnglish();
    const std::string file = dir.write("Project/Cam.pqz", mwtest::ProjectFileText("VK7A", Program, Chart));
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(proxy.Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(file));
    if (TSynEditorForm* il = w.Children().GetILEditorForm()) w.Children().ShowChild(il);
    // The controller's pause after the program: not waited for.
    static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    return w;
  }

  // The command with its options confirmed; the boxes it showed, each
  // answered as `answer` says (OK by default), once it has ended.
  std::vector<std::string> Command(TEBarMDIDemoMainForm& w, const char* command,
                                   const std::function<void(TProgressForm&)>& progress = {},
                                   const std::function<bool(QMessageBox&)>& answer = {}) {
    std::vector<std::string> told;
    QPointer<QMessageBox> answered;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        if (transfer->cxCheckBox_Parameter->isChecked() != parameter)
          QTest::mouseClick(transfer->cxCheckBox_Parameter, Qt::LeftButton, {},
                            QPoint(6, transfer->cxCheckBox_Parameter->height() / 2));
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* p = qobject_cast<TProgressForm*>(modal); p && p->isVisible()) {
        if (progress) progress(*p);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible() && box != answered) {
        answered = box;
        told.push_back(box->text().toStdString());
        GrabScreenFor(QStringLiteral("%1 box %2").arg(GetParam().name).arg(told.size()));
        if (answer && answer(*box)) return;
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) button = box->button(QMessageBox::No);
        if (button) QTest::mouseClick(button, Qt::LeftButton);
      }
    });
    user.start();
    Act(w, command)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000))
        << command;
    return told;
  }

  // The download cut by the user's Cancel once the answer of `at` is held.
  std::vector<std::string> CancelledAt(TEBarMDIDemoMainForm& w, const char* command, const std::string& at) {
    bool held = false, cancelled = false;
    proxy.HoldFrom([&, picks = Picks(at)](const QByteArray& frame) { return picks(frame) && (held = true); });
    std::vector<std::string> told = Command(w, command, [&](TProgressForm& p) {
      if (!held || cancelled) return;
      cancelled = true;
      QTest::mouseClick(p.cxButton1, Qt::LeftButton);
      proxy.Release();
    });
    proxy.HoldFrom(nullptr);
    EXPECT_TRUE(cancelled);
    return told;
  }

  uint16_t CodeWords() { return ControllerCodeWords(sim.Port()); }
  int JogSpeed() {
    const std::vector<int> v = OpValues(PymodbusOps(sim.Port(), {"r:" + Address("D1826") + ":1"}).at(0));
    return v.size() == 1 ? v[0] : -1;
  }

  bool parameter = false;  // the transfer dialog's Parameter, ticked or not

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  FaultProxy proxy{sim.Port()};
  SimulatorPortKept port_;
};

}  // namespace

TEST_P(EarlyEnds, SaysWhatItLeftInQZAndQZHoldsThat) {
  const EarlyEnd& e = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  // QZ holds the project's program and its CAM chart.
  ASSERT_EQ(Command(w, Download), std::vector<std::string>{ProgramSent});
  const uint16_t programWords = uint16_t(w.CompileCommands().CodeText.size() / 4);
  ASSERT_GT(programWords, 0);
  ASSERT_EQ(CodeWords(), programWords);
  if (e.way == Way::QuestionClick || e.way == Way::QuestionEnter) {
    EXPECT_TRUE(Command(w, "dxBarLargeButton_O100Run").empty());
    ASSERT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + Address("M1072") + ":1"}).at(0)), std::vector<int>{1});
  }
  const std::string at = e.at;
  parameter = e.parameter;
  PymodbusOps(sim.Port(), {QStringLiteral("w:%1:%2").arg(Address("D1826")).arg(Sentinel)});

  std::vector<std::string> told;
  std::vector<std::string> lookBefore;
  switch (e.way) {
    case Way::Cancel:
      lookBefore = LookOf(w);
      told = CancelledAt(w, e.command, at);
      break;
    case Way::Error: {
      lookBefore = LookOf(w);
      bool refused = false;
      // The request is answered "illegal address" by the proxy.
      proxy.HoldFrom([&, picks = Picks(at)](const QByteArray& frame) {
        if (!refused && picks(frame)) {
          refused = true;
          proxy.SetMode(FaultProxy::Exception);
        }
        return false;
      });
      told = Command(w, e.command);
      proxy.HoldFrom(nullptr);
      EXPECT_TRUE(refused);
      break;
    }
    case Way::LineLost: {
      bool held = false, dropped = false;
      proxy.HoldFrom([&, picks = Picks(at)](const QByteArray& frame) { return picks(frame) && (held = true); });
      told = Command(w, e.command, [&](TProgressForm&) {
        if (!held || dropped) return;
        dropped = true;
        proxy.Drop();
      });
      proxy.HoldFrom(nullptr);
      EXPECT_TRUE(dropped);
      break;
    }
    case Way::QuestionClick:
    case Way::QuestionEnter:
      told = Command(w, e.command, {}, [&](QMessageBox& box) {
        if (!box.button(QMessageBox::Cancel)) return false;
        if (e.way == Way::QuestionEnter)
          QTest::keyClick(&box, Qt::Key_Return);
        else
          QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton);
        return true;
      });
      // O100 runs on.
      EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + Address("M1072") + ":1"}).at(0)), std::vector<int>{1});
      break;
    case Way::NoProgram:
      told = CancelledAt(w, Download, at);
      lookBefore = LookOf(w);
      for (const std::string& t : Command(w, e.command)) told.push_back(t);
      break;
  }
  EXPECT_EQ(Shortened(told), e.told);
  // What QZ holds: the program it had, or none.
  EXPECT_EQ(CodeWords(), e.qzKeepsProgram ? programWords : 0);
  // The parameters named as not sent were not: QZ keeps its JOG speed.
  if (e.parameter) EXPECT_EQ(JogSpeed(), Sentinel);
  // An upload keeps the open project.
  if (std::string(e.command) == Upload) EXPECT_EQ(LookOf(w), lookBefore);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Ways, EarlyEnds, ::testing::ValuesIn(Ends),
                         [](const ::testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });
