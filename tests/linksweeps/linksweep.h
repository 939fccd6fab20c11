#pragma once
// What the link sweeps share: the main window with the example "Start Stop"
// against the K7A simulator program behind a relay that goes wrong on cue,
// over a serial line (a pseudo-terminal of a COM number of its own into the
// relay) or over TCP (the relay alone), with the shortest time-out the
// settings allow. Every dialog and message box is answered through its real
// window by a user that looks at the screen every 10 ms.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../server/scopedvariable.h"
#include "comminfo.h"
#include "commsettingform.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "jobcommandhost.h"
#include "linerelay.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "monitortableform.h"
#include "monitorthread.h"
#include "progressform.h"
#include "qzinfoform.h"
#include "qzinfotexts.h"
#include "serialports.h"
#include "servercommands.h"
#include "syneditorform.h"
#include "testserverform.h"
#include "transfer.h"
#include "transferform.h"

namespace linksweep {

using LR = LineRelay;

enum class Medium { Serial, Tcp };

inline const char* MediumName(Medium m) { return m == Medium::Tcp ? "OverTcp" : "OverSerial"; }

inline int Address(const char* device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }

// A read request's frame text (without ':' and the line end) starts with
// station 1, function 3 and the device's address.
inline QByteArray ReadOf(const char* device) {
  return "0103" + QByteArray::number(Address(device), 16).rightJustified(4, '0').toUpper();
}

// What this process's descriptors are open on ("/dev/pts/3",
// "socket:[4711]"): NewArvane's link among them.
inline QStringList OpenDescriptors() {
  QStringList open;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
    char target[PATH_MAX] = {};
    const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
    if (n > 0) open << QString::fromLocal8Bit(target, int(n));
  }
  return open;
}

// Whether a descriptor of this process is open on the serial device `path`
// (a pseudo-terminal's link: its terminal).
inline bool DeviceOpen(const QString& path) {
  const QString terminal = QFileInfo(path).canonicalFilePath();
  return !terminal.isEmpty() && OpenDescriptors().contains(terminal);
}

// Whether a descriptor of this process is a connection to the local TCP
// port `port` (a relay's): a socket whose far end is that port.
inline bool ConnectionOpen(uint16_t port) {
  QSet<QString> sockets;
  for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    QFile f{QString::fromLatin1(table)};
    if (!f.open(QIODevice::ReadOnly)) continue;
    f.readLine();  // the heading
    while (!f.atEnd()) {
      const QStringList fields = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
      // sl local remote st tx:rx tr:when retransmits uid timeout inode
      if (fields.size() >= 10 && fields[2].section(QLatin1Char(':'), 1).toUInt(nullptr, 16) == port)
        sockets.insert(QStringLiteral("socket:[%1]").arg(fields[9]));
    }
  }
  for (const QString& open : OpenDescriptors())
    if (sockets.contains(open)) return true;
  return false;
}

// The information labels that hold what QZ holds (not the link's own).
constexpr TInfoLabel HeldLabels[] = {SeriesNameLabel, ProgVersionLabel, MemTypeLabel,    MemSizeLabel,
                                     ProgSizeLabel,   ModelNameLabel,   QZCheckSumLabel, StationNoLabel,
                                     PWStatusLabel,   CheckSumLabel,    ProgStepsLabel};

// What the user does in the windows a command raises, looking every
// 10 ms: the transfer dialog confirmed with the program (and, as asked,
// the parameters) ticked; the progress window and the information dialog
// left to `progress` and `info` (by default the information dialog is
// closed once its job has ended, its labels kept); the settings dialog
// left to `settings`; message boxes read and answered OK, a question No.
struct User {
  std::function<void(TProgressForm&)> progress;
  std::function<bool(TForm_QZInfo&)> info;  // true: it was dealt with
  std::function<void(TCommForm&)> settings;
  // Any other modal window (a password entry); true: it was dealt with.
  std::function<bool(QWidget&)> other;
  bool parameter = false;
};

class LinkSweep : public mwtest::MainWindowTest {
public:
  void TearDown() override {
    EXPECT_TRUE(stray.empty()) << "said between the commands: " << ::testing::PrintToString(stray);
    strayLook.stop();
    for (int port : usedPorts) SetComPortDevice(port, QString());
    mwtest::MainWindowTest::TearDown();
  }
  TEBarMDIDemoMainForm& W() { return *form; }

  // The window with "Start Stop" open, the link to the simulator (a clean
  // relay) with a time-out of `timeOutSec` (2 s: QZ, the simulator on a
  // busy machine, mostly answers within it; a machine that holds it longer
  // makes the answers late, and said so, so a row that is not about
  // time-outs may give more).
  TEBarMDIDemoMainForm& Start(int timeOutSec = 2) {
    // A message box no command of the test looks for (a job that fails
    // between the commands) is answered and kept: the test fails on it
    // instead of waiting for ever.
    strayLook.setInterval(10);
    QObject::connect(&strayLook, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (looking > 0 || !box || !box->isVisible() || box == strayAnswered) return;
      strayAnswered = box;
      stray.push_back(box->text().toStdString());
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
    });
    strayLook.start();
    // "Simulator" is offered in the settings: the program is there.
    std::filesystem::create_directories(dir.path() / "Simulator");
    std::filesystem::create_symlink(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", dir.path() / "Simulator/QZsimulator_K7A");
    ShowStartStop();
    W().Comm().TimeOutSec = timeOutSec;
    // The controller's pause after the program: not waited for.
    static_cast<TDownloadJob*>(W().Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    NewRelay(Medium::Tcp);
    return W();
  }

  // A relay before the simulator, and the settings' link to it; over a
  // serial line a pseudo-terminal of a COM number of its own into it. The
  // relays made before stay.
  LR& NewRelay(Medium medium) {
    relays.push_back(std::make_unique<LR>(sim.Port()));
    LR& relay = *relays.back();
    if (medium == Medium::Tcp) {
      qputenv("QZ_SIMULATOR_PORT", QByteArray::number(relay.Port()));
      W().Comm().ComPort = TCommInfo::SimulatorPort;
      return relay;
    }
    W().Comm().ComPort = int16_t(NewSerialLine(relay));
    return relay;
  }
  // A pseudo-terminal into `relay` under a COM number of its own; the number.
  int NewSerialLine(LR& relay) {
    const int comPort = 393 + int(usedPorts.size());
    usedPorts.push_back(comPort);
    const QString device = folder.filePath(QStringLiteral("ttyLink%1").arg(comPort));
    lines.push_back(std::make_unique<SocatBridge>(device, relay.Port()));
    EXPECT_TRUE(lines.back()->Ok()) << lines.back()->Errors();
    SetComPortDevice(comPort, device);
    return comPort;
  }

  bool JobsEnded(bool monitoringToo = false) {
    for (int job = 0; job < JobCount; ++job)
      if ((monitoringToo || job != MonitorJobNo) && W().Thread().JobFlag(job)) return false;
    return true;
  }
  bool Idle() { return JobsEnded(true) && !QApplication::activeModalWidget(); }

  // A command through its bar item, the user doing in its windows what
  // `user` says; the messages it gave, once its jobs (monitoring aside)
  // have ended and no window is modal.
  std::vector<std::string> Command(const char* item, const User& user = {}) {
    const Looking own(*this);
    Told boxes;
    QPointer<QWidget> transferDone, infoDone, settingsDone;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* transfer = qobject_cast<TForm_Transfer*>(modal); transfer && transfer->isVisible()) {
        if (transferDone == transfer) return;
        transferDone = transfer;
        if (!transfer->cxCheckBox_Program->isChecked()) Tick(transfer->cxCheckBox_Program);
        if (transfer->cxCheckBox_Parameter->isChecked() != user.parameter) Tick(transfer->cxCheckBox_Parameter);
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* p = qobject_cast<TProgressForm*>(modal); p && p->isVisible()) {
        if (user.progress) user.progress(*p);
      } else if (auto* info = qobject_cast<TForm_QZInfo*>(modal); info && info->isVisible()) {
        if (infoDone == info) return;
        if (user.info && user.info(*info)) {
          infoDone = info;
          return;
        }
        if (W().Thread().JobFlag(ServiceJobNo)) return;
        infoDone = info;
        labels.clear();
        for (TInfoLabel l : HeldLabels) labels.push_back(info->GetInfoLabels()[l]->text().toStdString());
        QTest::mouseClick(info->cxButton1, Qt::LeftButton);
      } else if (auto* comm = qobject_cast<TCommForm*>(modal); comm && comm->isVisible()) {
        if (settingsDone == comm) return;
        settingsDone = comm;
        if (user.settings)
          user.settings(*comm);
        else
          QTest::mouseClick(comm->cxButton_Cancel, Qt::LeftButton);
      } else if (modal && !qobject_cast<QMessageBox*>(modal) && user.other && user.other(*modal)) {
        return;
      } else {
        boxes.Answer(qobject_cast<QMessageBox*>(modal));
      }
    });
    look.start();
    Act(W(), item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobsEnded() && !QApplication::activeModalWidget(); }, 120000)) << item;
    return boxes.told;
  }

  // Monitoring of the monitor table through its buttons until it has run
  // two rounds (and `until`); the messages it gave, the value its table
  // showed.
  std::vector<std::string> Monitor(const std::function<bool()>& until = [] { return true; }) {
    LookingAtBoxes own(*this);
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return (rounds >= 2 && until()) || !W().Thread().IsMonitoring(); }, 120000));
    tableValue = table ? table->GetCellText(0, ValueColumn) : "";
    if (W().Thread().IsMonitoring()) Act(W(), "dxBarLargeButton_SPMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 120000));
    QObject::disconnect(counted);
    return own.told;
  }

  // A monitor table showing `device`.
  void AddTable(const char* device = "D0") {
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [] {
      if (auto* name = qobject_cast<TForm_NewMonTable*>(QApplication::activeModalWidget()); name && name->isVisible()) {
        name->cxTextEdit_MonTableName->setText("Link");
        QTest::mouseClick(name->cxButton_OK, Qt::LeftButton);
      }
    });
    look.start();
    Act(W(), "dxBarLargeButton_addMon")->trigger();
    table = qobject_cast<TForm1*>(W().Children().ActiveChild());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->CellEdited(0, DeviceColumn, device));
  }

  std::string ILText() {
    W().Children().FindILEditor();
    TSynEditorForm* il = W().Children().ILEditorForm();
    return il ? il->GetILText() : std::string();
  }
  // The program QZ holds: its code size and checksum.
  std::vector<std::string> ProgramInQZ() {
    return PymodbusOps(sim.Port(), {"r:0xBA0B:1", "r:" + QString::number(Address("D1003")) + ":2"});
  }
  // A device's value as QZ holds it (a bit device by a coil read).
  int ValueInQZ(const char* device, bool bit = false) {
    const std::vector<std::string> lines =
        PymodbusOps(sim.Port(), {QStringLiteral("%1:%2:1").arg(bit ? "rc" : "r").arg(Address(device))});
    const std::vector<int> values = lines.size() == 1 ? OpValues(lines[0]) : std::vector<int>{};
    return values.size() == 1 ? values[0] : -1;
  }
  void WriteInQZ(const char* device, int value) {
    PymodbusOps(sim.Port(), {QStringLiteral("w:%1:%2").arg(Address(device)).arg(value)});
  }

  static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

  // The command server listening, a client of it connected.
  void StartServer() {
    W().HiddenButton1()->click();
    TForm_TestServer& server = W().FindGroup<TServerCommands>()->ServerForm();
    ASSERT_TRUE(server.Server().IsListening());
    client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, server.Server().Port());
    ASSERT_TRUE(client->waitForConnected(30000));
  }
  TJobCommandHost& Host() { return W().FindGroup<TServerCommands>()->CommandHost(); }
  TCommandServerModel& ServerModel() { return W().FindGroup<TServerCommands>()->ServerForm().Server().Model(); }
  // The client's request goes to the server.
  void Ask(const QString& request) {
    client->write(request.toUtf8());
    client->flush();
  }

  // While one stands, a command of the test looks at the message boxes.
  struct Looking {
    explicit Looking(LinkSweep& t) : t_(t) { ++t_.looking; }
    ~Looking() { --t_.looking; }
    LinkSweep& t_;
  };
  // Answers each message box once: OK, and its words are kept; a question
  // (no OK) tells nothing and is answered No.
  struct Told {
    std::vector<std::string> told;
    QPointer<QMessageBox> answered;
    void Answer(QMessageBox* box) {
      if (!box || !box->isVisible() || box == answered) return;
      answered = box;
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      if (ok) told.push_back(box->text().toStdString());
      QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
    }
  };
  // A command's own look at the message boxes, every 10 ms while it lives.
  struct LookingAtBoxes : Looking, Told {
    explicit LookingAtBoxes(LinkSweep& t) : Looking(t) {
      look.setInterval(10);
      QObject::connect(&look, &QTimer::timeout,
                       [this] { Answer(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); });
      look.start();
    }
    QTimer look;
  };

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ScopedVariable serverPort{"QZ_SERVER_PORT", "0"};
  std::unique_ptr<QTcpSocket> client;
  SimulatorPortKept port_;
  QTimer strayLook;
  QPointer<QMessageBox> strayAnswered;
  std::vector<std::string> stray;
  int looking = 0;
  QTemporaryDir folder;
  std::vector<std::unique_ptr<LR>> relays;
  std::vector<std::unique_ptr<SocatBridge>> lines;
  std::vector<int> usedPorts;
  TForm1* table = nullptr;
  std::string tableValue;
  std::vector<std::string> labels;
};

}  // namespace linksweep
