// How the communication commands end, as the user sees them: a controller
// password cancelled or refused at "Enter Password" is said once and moves
// nothing; Run O100 on a controller without a program says so; a download
// cut by its serial line says what the controller may now hold, and the
// next command runs as on a link that never failed; an upload cut so says
// that nothing was read; a port that cannot be opened is named; after an
// upload the step count and the checksum are the uploaded project's. Against the K7A
// simulator program (for the cut behind a socat serial line and a proxy
// that stalls on cue); the dialogs and message boxes are answered through
// their real exec().
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "passwordforms.h"
#include "passwords.h"
#include "progressform.h"
#include "serialports.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

// The closing words of a download of the program.
const std::string ProgramSent = "Transfer Complete\nSent to QZ: the program, its checksum confirmed";

// The serial lines of the test: one COM number each (a port keeps its device
// while its number stays).
constexpr int SerialComPorts[] = {391, 392};

QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

// With QZ_GRAB_DIR set, the window as the user sees it, to "N NAME.png"
// there (N counts the grabs).
void Grab(QWidget* window, const QString& name) {
  static int grabs = 0;
  const QString dir = qEnvironmentVariable("QZ_GRAB_DIR");
  if (!dir.isEmpty()) window->grab().save(QStringLiteral("%1/%2 %3.png").arg(dir).arg(++grabs).arg(name));
}

class CommOutcomes : public mwtest::MainWindowTest {
protected:
  void TearDown() override {
    for (int port : SerialComPorts) SetComPortDevice(port, QString());
    mwtest::MainWindowTest::TearDown();
  }
  // The example "Start Stop" (a K7A ladder program) in a shown main window,
  // its link to the simulator.
  TEBarMDIDemoMainForm& Start() {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    ShowStartStop();
    TEBarMDIDemoMainForm& w = *form;
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    return w;
  }
  // A command until its jobs (monitoring aside) have ended and no window is modal: the
  // transfer dialog is confirmed with OK, the message boxes are answered OK
  // and their texts returned; any other dialog goes to `answer`.
  std::vector<std::string> Command(TEBarMDIDemoMainForm& w, const char* command,
                                   const std::function<void(QWidget*)>& answer = {}, bool monitoringEnds = false) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        told.push_back(box->text().toStdString());
        Grab(box, QStringLiteral("%1 box %2").arg(command).arg(told.size()));
        // A question (save the project first?) is answered No.
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
      } else if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (answer && !qobject_cast<TProgressForm*>(modal)) {
        // The progress window, which comes at once, is left to the job.
        answer(modal);
      }
    });
    Act(w, command)->trigger();
    // Monitoring, where it runs, goes on after the command's job.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (int job = 0; job < JobCount; ++job)
            if ((monitoringEnds || job != MonitorJobNo) && w.Thread().JobFlag(job)) return false;
          return !QApplication::activeModalWidget();
        },
        60000));
    return told;
  }
  // The serial line of a COM port: a pseudo-terminal into a proxy before
  // the simulator, which stalls from the first frame of the request (its
  // function and address) on; one second of time-out.
  struct StallingLine {
    StallingLine(int simulatorPort, TEBarMDIDemoMainForm& w, int comPort, const QString& request)
        : proxy(simulatorPort), device(folder.filePath(QStringLiteral("ttyQZ"))), line(device, proxy.Port()) {
      SetComPortDevice(comPort, device);
      w.Comm().ComPort = comPort;
      w.Comm().TimeOutSec = 1;
      proxy.HoldFrom([request](const QByteArray& frame) { return frame.mid(2, 6) == request.toLatin1(); });
    }
    FaultProxy proxy;
    QTemporaryDir folder;
    QString device;
    SocatBridge line;
  };
  // pymodbus against the simulator; the values of each reading.
  std::vector<std::vector<int>> Read(const QStringList& ops) {
    std::vector<std::vector<int>> values;
    for (const std::string& line : PymodbusOps(sim.Port(), ops)) values.push_back(OpValues(line));
    return values;
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

// The bytes waiting to be read at a serial device, read through a second
// descriptor that takes none of them.
class WaitingBytes {
public:
  explicit WaitingBytes(const QString& device) : fd_(::open(device.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY)) {}
  ~WaitingBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Count() const {
    int n = -1;
    return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
  }

private:
  int fd_;
};

}  // namespace

TEST_F(CommOutcomes, AtThePasswordACancelOrAWrongPasswordIsSaidOnceAndMovesNothing) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // The controller (without a program) gets a password.
  const TPasswordWords stored = PackPassword("ab12cd34");
  PymodbusOps(sim.Port(),
              {"w:0xBA05:0,0,0,0",
               QStringLiteral("w:0xBA01:%1,%2,%3,%4").arg(stored[0]).arg(stored[1]).arg(stored[2]).arg(stored[3])});
  TEBarMDIDemoMainForm& w = Start();
  const QString title = w.windowTitle();
  const std::string file = w.Settings().ProjectFileName;

  struct Case {
    const char* command;
    const char* typed;  // "" for Escape
    std::vector<std::string> told;
  } cases[] = {
      {"dxBarLargeButton_Upload", "", {"Transfer cancelled: nothing was taken into the project, the open project is kept"}},
      {"dxBarLargeButton_Upload", "wrong123", {"Input Wrong Password!!"}},
      {"dxBarLargeButton_Download", "", {"Transfer cancelled: nothing was sent to QZ"}},
      {"dxBarLargeButton_Download", "wrong123", {"Input Wrong Password!!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " \"" + c.typed + "\"");
    const size_t windows = w.Children().ChildWindows().size();
    int prompts = 0;
    const std::vector<std::string> told = Command(w, c.command, [&](QWidget* modal) {
      auto* dialog = qobject_cast<TPasswordEnter*>(modal);
      if (!dialog) return;  // the progress window
      ++prompts;
      EXPECT_EQ(dialog->cxLabel1->text(), "Enter Password");
      Grab(dialog, QStringLiteral("%1 password").arg(c.command));
      if (*c.typed) {
        QTest::keyClicks(dialog->cxPWMaskEdit, c.typed);
        QTest::keyClick(dialog->cxPWMaskEdit, Qt::Key_Return);
      } else {
        QTest::keyClick(dialog->cxPWMaskEdit, Qt::Key_Escape);
      }
    });
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(told, c.told);
    // No program went to the controller, which is locked again; the open
    // project is as it was (the download's compile opens the IL window).
    EXPECT_EQ(Read({"r:0xBA0B:1", "r:0xBA00:1"}), (std::vector<std::vector<int>>{{0}, {0}}));
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.Settings().ProjectFileName, file);
    if (std::string(c.command) == "dxBarLargeButton_Upload") {
      EXPECT_EQ(w.Children().ChildWindows().size(), windows);
    }
  }
}

TEST_F(CommOutcomes, RunO100SaysWhenTheControllerHoldsNoProgram) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // A simulator just started holds no program.
  ASSERT_EQ(Read({"r:0xBA0B:1"}), std::vector<std::vector<int>>{{0}});
  TEBarMDIDemoMainForm& w = Start();
  for (const bool monitoring : {false, true}) {
    SCOPED_TRACE(monitoring ? "monitoring" : "not monitoring");
    if (monitoring) {
      Act(w, "dxBarLargeButton_STMonitoring")->trigger();
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.Thread().IsMonitoring(); }, 60000));
    }
    EXPECT_EQ(Command(w, "dxBarLargeButton_O100Run"), std::vector<std::string>{"QZ holds no program to run"});
    EXPECT_EQ(Read({"rc:" + A("M1072") + ":1"}), std::vector<std::vector<int>>{{0}});  // nothing set to run
    // Monitoring, stopped for the exchange, goes on.
    EXPECT_EQ(w.Thread().IsMonitoring(), monitoring);
    EXPECT_EQ(Act(w, "dxBarLargeButton_STMonitoring")->isChecked(), monitoring);
  }
  Act(w, "dxBarLargeButton_SPMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 60000));

  // With the program down, Run O100 runs it and has nothing to say.
  ASSERT_EQ(Command(w, "dxBarLargeButton_Download"), std::vector<std::string>{ProgramSent});
  EXPECT_TRUE(Command(w, "dxBarLargeButton_O100Run").empty());
  EXPECT_EQ(Read({"rc:" + A("M1072") + ":1", "rc:" + A("M1952") + ":1"}),
            (std::vector<std::vector<int>>{{1}, {0}}));  // set to run, and running
}

TEST_F(CommOutcomes, ADownloadCutByATimeOutSaysWhatQZMayHoldAndTheNextCommandRuns) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  const QString modelCheck = "03" + QStringLiteral("%1").arg(A("D1119").toInt(), 4, 16, QLatin1Char('0')).toUpper();
  struct Cut {
    const char* where;
    int comPort;
    QString request;  // the frame's function and address, from which on the line stalls
    std::vector<std::string> told;
  } cuts[] = {
      // Nothing of the controller's program was touched yet.
      {"at the model check", SerialComPorts[0], modelCheck, {"Time out!!\n\nTransfer stopped: nothing was sent to QZ"}},
      {"in the code blocks",
       SerialComPorts[1],
       "10C000",
       {"Time out!!\n\nTransfer stopped: QZ may hold an incomplete program. Download the program again."}},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.where);
    // The line stalls at the request; the transport gives up.
    StallingLine stall(sim.Port(), w, c.comPort, c.request);
    ASSERT_TRUE(stall.line.Ok()) << stall.line.Errors();
    FaultProxy& proxy = stall.proxy;
    const QString& device = stall.device;
    EXPECT_EQ(Command(w, "dxBarLargeButton_Download"), c.told);

    // The line comes back after the user's OK: what it held reaches the
    // closed port.
    WaitingBytes waiting(device);
    proxy.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.Count() > 0; }, 60000));

    // Monitoring runs its rounds and has nothing to say.
    std::vector<std::string> told;
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    {
      TModalAnswers answers([&](QWidget* modal, int) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          told.push_back(box->text().toStdString());
          QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
      });
      Act(w, "dxBarLargeButton_STMonitoring")->trigger();
      // Either way the checks below say what happened.
      static_cast<void>(QTest::qWaitFor([&] { return rounds >= 3 || !told.empty(); }, 60000));
      EXPECT_TRUE(told.empty()) << told.front();
      EXPECT_GE(rounds, 3);
      if (w.Thread().IsMonitoring()) Act(w, "dxBarLargeButton_SPMonitoring")->trigger();
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
    }
    QObject::disconnect(counted);
    // And the download goes through.
    EXPECT_EQ(Command(w, "dxBarLargeButton_Download"), std::vector<std::string>{ProgramSent});
  }
}

// An upload cut by its serial line says that nothing was read, and the
// open project stays as it was: its title, file, windows, IL text and step
// count.
TEST_F(CommOutcomes, AnUploadCutByTheLineSaysNothingWasReadAndKeepsTheProject) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  ASSERT_EQ(Command(w, "dxBarLargeButton_Download"), std::vector<std::string>{ProgramSent});
  const auto look = [&w] {
    std::vector<std::string> seen = {w.windowTitle().toStdString(), w.Settings().ProjectFileName,
                                     w.Status().Text(10).toStdString()};
    for (QWidget* child : w.Children().ChildWindows()) seen.push_back(child->windowTitle().toStdString());
    if (TSynEditorForm* il = w.Children().ILEditorForm()) seen.push_back(il->GetILText());
    return seen;
  };
  const std::vector<std::string> before = look();
  ASSERT_TRUE(before[2].ends_with(" Steps")) << before[2];
  const QString modelCheck = "03" + QStringLiteral("%1").arg(A("D1119").toInt(), 4, 16, QLatin1Char('0')).toUpper();
  const struct {
    const char* where;
    int comPort;
    QString request;  // the frame's function and address, from which on the line stalls
  } cuts[] = {{"at the model check", SerialComPorts[0], modelCheck},
              {"in the code blocks", SerialComPorts[1], "03C000"}};
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.where);
    StallingLine stall(sim.Port(), w, c.comPort, c.request);
    ASSERT_TRUE(stall.line.Ok()) << stall.line.Errors();
    FaultProxy& proxy = stall.proxy;
    EXPECT_EQ(
        Command(w, "dxBarLargeButton_Upload"),
        std::vector<std::string>{"Time out!!\n\nTransfer stopped: nothing was taken into the project, the open project is kept"});
    proxy.Release();
    EXPECT_EQ(look(), before);
  }
}

// A serial port that cannot be opened is named, whichever command meets it,
// with what the command it ended leaves.
TEST_F(CommOutcomes, APortThatCannotBeOpenedIsNamed) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  QTemporaryDir folder;
  SetComPortDevice(SerialComPorts[0], folder.filePath(QStringLiteral("ttyGone")));
  w.Comm().ComPort = SerialComPorts[0];
  const std::string gone = "Communication port COM391 (ttyGone) is in use or does not exist";
  const struct {
    const char* command;
    std::string told;
  } commands[] = {
      {"dxBarLargeButton_Download", gone + "\n\nTransfer stopped: nothing was sent to QZ"},
      {"dxBarLargeButton_Upload",
       gone + "\n\nTransfer stopped: nothing was taken into the project, the open project is kept"},
      // Monitoring ends too: its first read cannot open the port.
      {"dxBarLargeButton_STMonitoring", gone},
      {"dxBarLargeButton_QZinfo", gone},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Command(
                  w, c.command, [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }, true),
              std::vector<std::string>{c.told});
  }
}

// After an upload the window tells of the uploaded project: the step count
// is QZ's program's, not that of the project open before; QZ Information
// says the project is not compiled until it is, and then shows the same sum
// as QZ; the closing message says what QZ does not hold. File > New leaves
// no count behind either.
TEST_F(CommOutcomes, AfterAnUploadTheStepCountAndTheCheckSumAreTheUploadedProjects) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  ASSERT_EQ(Command(w, "dxBarLargeButton_Download"), std::vector<std::string>{ProgramSent});
  const QString downloaded = w.Status().Text(10);
  // Another project, compiled: its count differs.
  CopyExamples();
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(dir.file("QZExamples/K7A IL Motion.pqz")));
  Command(w, "dxBarButton_Compile");
  ASSERT_FALSE(w.Status().Text(10).isEmpty());
  ASSERT_NE(w.Status().Text(10), downloaded);

  EXPECT_EQ(Command(w, "dxBarLargeButton_Upload"), std::vector<std::string>{UploadComplete});
  EXPECT_EQ(w.Status().Text(10), downloaded);

  // QZ Information: the project's sum beside QZ's (the first of its two).
  const auto sums = [&] {
    QString project, qz;
    Command(w, "dxBarLargeButton_QZinfo", [&](QWidget* modal) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 30000));
      Grab(modal, "QZ Information");
      project = modal->findChild<QLabel*>("CheckSum")->text();
      qz = modal->findChild<QLabel*>("QZCheckSum")->text();
      QTest::mouseClick(modal->findChild<QPushButton*>("cxButton1"), Qt::LeftButton);
    });
    return std::make_pair(project.toStdString(), qz.section('(', 0, 0).toStdString());
  };
  const auto [uncompiled, qz] = sums();
  EXPECT_EQ(uncompiled, "Not compiled");
  ASSERT_FALSE(qz.empty());
  Command(w, "dxBarButton_Compile");
  EXPECT_EQ(sums(), std::make_pair(qz, qz));
  EXPECT_EQ(w.Status().Text(10), downloaded);

  Command(w, "dxBarButtonNew", [](QWidget* modal) {
    if (auto* settings = qobject_cast<TForm_PrjSetting*>(modal))
      QTest::mouseClick(settings->cxButton_OK, Qt::LeftButton);
  });
  EXPECT_EQ(w.Status().Text(10), "");
}
