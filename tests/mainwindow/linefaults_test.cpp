// A line that spoils frames, under every job that talks to QZ: a character
// lost, changed or added, or a frame late, on its way to QZ or on its way
// back. A frame spoiled once is sent again and the job ends as over a clean
// line, QZ and the project holding the same data; a line that keeps spoiling
// the frames of a request ends the job with a message that names the line
// (never "QZ refused") and says what the job left in QZ; a frame held past
// the time-out ends it as a silent link does, saying the same of QZ. Through
// the main window against the K7A simulator behind a relay that spoils on
// cue (and plays the network module with its servo drives, which the
// simulator lacks); the dialogs and message boxes are answered through their
// real exec().
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "linerelay.h"
#include "mainparameter.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "monitortableform.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "quemanager.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

using LR = LineRelay;

enum class Ending { Completes, LineFault, TimeOut };

struct FaultRow {
  const char* name;
  LR::Schedule schedule;
  Ending ending;
};

// The response time-out of the rows, and how late a late frame comes: far
// apart, on a busy machine too.
constexpr int TimeOutSec = 3;
constexpr int LateMs = 150;

// The kind: a line fault (a character lost, changed or added, a frame late),
// each way; once, and on every frame from a point of the job on.
const FaultRow FaultRows[] = {
    {"a character lost on the way to QZ", {LR::ToQZ, LR::Lost}, Ending::Completes},
    {"a character changed on the way to QZ", {LR::ToQZ, LR::Changed}, Ending::Completes},
    {"a character added on the way to QZ", {LR::ToQZ, LR::Added}, Ending::Completes},
    {"a request late to QZ", {LR::ToQZ, LR::Delayed, 1, 7, LateMs}, Ending::Completes},
    {"a character lost on the way back", {LR::ToArvane, LR::Lost}, Ending::Completes},
    {"a character changed on the way back", {LR::ToArvane, LR::Changed}, Ending::Completes},
    {"a character added on the way back", {LR::ToArvane, LR::Added}, Ending::Completes},
    {"an answer late", {LR::ToArvane, LR::Delayed, 1, 7, LateMs}, Ending::Completes},
    {"every request losing a character", {LR::ToQZ, LR::Lost, LR::Always}, Ending::LineFault},
    {"every request with a character changed", {LR::ToQZ, LR::Changed, LR::Always}, Ending::LineFault},
    {"every request with a character added", {LR::ToQZ, LR::Added, LR::Always}, Ending::LineFault},
    {"every answer losing a character", {LR::ToArvane, LR::Lost, LR::Always}, Ending::LineFault},
    {"every answer with a character changed", {LR::ToArvane, LR::Changed, LR::Always}, Ending::LineFault},
    {"every answer with a character added", {LR::ToArvane, LR::Added, LR::Always}, Ending::LineFault},
    {"a request held past the time-out", {LR::ToQZ, LR::Held}, Ending::TimeOut},
    {"an answer held past the time-out", {LR::ToArvane, LR::Held}, Ending::TimeOut},
};

// What the jobs end with when the line kept spoiling the frames of the
// request for `address` (sent the first time and three times again): the
// line first, the address beside it.
std::string LineFaultText(int address) {
  return "Line fault: on the connection to the simulator a request or its answer was spoiled 4 times in a row (the "
         "request for the address " +
         std::to_string(address) + "; QZ refused nothing). Check the cable, its connectors and the line settings.";
}

std::string WithNote(const std::string& message, const std::string& note) {
  return note.empty() ? message : message + "\n\n" + note;
}

// A check box clicked where its box is.
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

QString Hex4(int value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }
int Address(const char* device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }

class LineFaults;

// One job that talks to QZ, as the user starts it.
struct JobCase {
  const char* name;
  // Once, over a clean line: what the rows start from.
  std::function<void(LineFaults&)> prepare;
  // Before each row: QZ and the project set apart from what the job makes
  // of them, so that a completed job shows it did its work.
  std::function<void(LineFaults&, int row)> poison;
  // Runs the job through the window, the faults from where the job says;
  // the messages it gave.
  std::function<std::vector<std::string>(LineFaults&, LR&, const LR::Schedule&, int row)> run;
  // What the user is told when the job completes.
  std::vector<std::string> completed;
  // After the job completed: QZ and the project hold what a clean line
  // leaves.
  std::function<void(LineFaults&, int row)> check;
  // What a job ended at the request where the faults started leaves in QZ.
  std::function<std::string(LineFaults&)> note;
};

void PrintTo(const JobCase& job, std::ostream* os) { *os << job.name; }

class LineFaults : public mwtest::MainWindowTest, public ::testing::WithParamInterface<JobCase> {
public:
  // The example "Start Stop" (a K7A ladder program) in a shown main window,
  // linked to the simulator.
  TEBarMDIDemoMainForm& Start() {
    ShowStartStop();
    TEBarMDIDemoMainForm& w = *form;
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = TimeOutSec;
    return w;
  }
  TEBarMDIDemoMainForm& W() { return *form; }
  // A relay before the simulator, for the links from now on.
  LR& NewRelay() {
    relay = std::make_unique<LR>(sim.Port());
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(relay->Port()));
    return *relay;
  }
  bool JobsEnded(bool monitoringToo) {
    for (int job = 0; job < JobCount; ++job)
      if ((monitoringToo || job != MonitorJobNo) && W().Thread().JobFlag(job)) return false;
    return true;
  }
  // A command until its jobs (monitoring aside) have ended and no window is
  // modal: the transfer dialog is confirmed with the program and the
  // parameters ticked as asked, questions (save the project first?) are
  // answered No, the messages OK; the messages' texts are returned.
  std::vector<std::string> Command(const std::function<void()>& trigger, bool program = true, bool parameter = false) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok) told.push_back(box->text().toStdString());
        if (const QString grabs = qEnvironmentVariable("QZ_GRAB_DIR"); !grabs.isEmpty() && ok)
          box->grab().save(QStringLiteral("%1/line fault %2.png").arg(grabs).arg(++grabbed));
        QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
      } else if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        if (transfer->cxCheckBox_Program->isChecked() != program) Tick(transfer->cxCheckBox_Program);
        if (transfer->cxCheckBox_Parameter->isChecked() != parameter) Tick(transfer->cxCheckBox_Parameter);
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      }
    });
    trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobsEnded(false) && !QApplication::activeModalWidget(); }, 60000));
    return told;
  }
  std::vector<std::string> Command(const char* item, bool program = true, bool parameter = false) {
    return Command([this, item] { Act(W(), item)->trigger(); }, program, parameter);
  }
  // Monitoring through its button, the monitor table (D0) in view, until
  // `until` or its end; the messages it gave. `during` runs once two rounds
  // have come back.
  std::vector<std::string> Monitor(const std::function<void()>& during, const std::function<bool()>& until) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        told.push_back(box->text().toStdString());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      }
    });
    rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&W().Thread(), &TMonitorThread::MonitorRoundCompleted, [this] { ++rounds; });
    Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= 2 || !W().Thread().IsMonitoring(); }, 60000));
    during();
    EXPECT_TRUE(QTest::qWaitFor([&] { return until() || !W().Thread().IsMonitoring(); }, 60000));
    tableValue = table ? table->GetCellText(0, ValueColumn) : "";
    if (W().Thread().IsMonitoring()) Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobsEnded(true) && !QApplication::activeModalWidget(); }, 60000));
    QObject::disconnect(counted);
    return told;
  }
  // A monitor table of D0, in view.
  void AddTable() {
    TModalAnswers answers([](QWidget* modal, int) {
      if (auto* name = qobject_cast<TForm_NewMonTable*>(modal)) {
        name->cxTextEdit_MonTableName->setText("Line");
        QTest::mouseClick(name->cxButton_OK, Qt::LeftButton);
      }
    });
    Act(W(), "dxBarLargeButton_addMon")->trigger();
    table = qobject_cast<TForm1*>(W().Children().ActiveChild());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->CellEdited(0, DeviceColumn, "D0"));
  }
  // A value typed into D0's Value cell, as the user types it.
  void TypeValue(const QString& value) {
    QApplication::setActiveWindow(&W());
    W().Children().ShowChild(table);
    table->cxTreeList1->setFocus();
    table->cxTreeList1->setCurrentIndex(table->cxTreeList1->model()->index(0, ValueColumn));
    table->cxTreeList1->edit(table->cxTreeList1->currentIndex());
    auto* editor = table->cxTreeList1->findChild<QLineEdit*>("ValueEditor");
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, value);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  // The IL text of the open project.
  std::string ILText() {
    W().Children().FindILEditor();
    TSynEditorForm* il = W().Children().ILEditorForm();
    return il ? il->GetILText() : std::string();
  }
  // QZ's code size and its program's checksums.
  std::vector<std::string> ProgramInQZ() {
    return PymodbusOps(sim.Port(), {"r:0xBA0B:1", "r:" + QString::number(Address("D1003")) + ":2"});
  }
  // The registers QZ got from the reference run's writes.
  std::vector<std::string> Written() {
    QStringList reads;
    for (const auto& [address, count] : writes) reads << QStringLiteral("r:%1:%2").arg(address).arg(count);
    return PymodbusOps(sim.Port(), reads);
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
  std::unique_ptr<LR> relay;
  TForm1* table = nullptr;
  int rounds = 0;
  int grabbed = 0;
  std::string tableValue;
  // What the clean run left: QZ's program, the IL text, the registers.
  std::vector<std::string> reference;
  std::string referenceText;
  std::vector<std::pair<int, int>> writes;  // address, count
  QByteArray firstWrite;                    // station, function and address of the first
};

// The writes (functions 6 and 16) of the requests to the D registers:
// address and count.
std::vector<std::pair<int, int>> WritesOf(const std::vector<QByteArray>& requests, QByteArray& first) {
  std::vector<std::pair<int, int>> found;
  for (const QByteArray& r : requests) {
    const QByteArray function = r.mid(2, 2);
    const int address = r.mid(4, 4).toInt(nullptr, 16);
    if ((function != "06" && function != "10") || address < Address("D0") || address >= 0xA000) continue;
    if (first.isEmpty()) first = r.left(8);
    found.emplace_back(address, function == "06" ? 1 : r.mid(8, 4).toInt(nullptr, 16));
  }
  return found;
}

const JobCase Jobs[] = {
    {"Upload",
     [](LineFaults& t) {
       ASSERT_EQ(t.Command("dxBarLargeButton_Download"),
                 std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
       ASSERT_EQ(t.Command("dxBarLargeButton_Upload"), std::vector<std::string>{UploadComplete});
       t.referenceText = t.ILText();
       ASSERT_NE(t.referenceText.find("O100"), std::string::npos) << t.referenceText;
     },
     [](LineFaults& t, int) {
       // An open project of its own, which an upload replaces.
       ASSERT_NE(t.W().Children().ILEditorForm(), nullptr);
       t.W().Children().ILEditorForm()->SetILText("O100\nLD X7\nOUT Y7\nM102");
     },
     [](LineFaults& t, LR& relay, const LR::Schedule& s, int) {
       relay.Arm(s, [](const QByteArray& r) { return r.mid(2, 6) == "03C000"; });
       return t.Command("dxBarLargeButton_Upload");
     },
     {UploadComplete},
     [](LineFaults& t, int) { EXPECT_EQ(t.ILText(), t.referenceText); },
     [](LineFaults&) {
       return std::string("Transfer stopped: nothing was taken into the project, the open project is kept");
     }},

    {"Download",
     [](LineFaults& t) {
       ASSERT_EQ(t.Command("dxBarLargeButton_Download"),
                 std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
       t.reference = t.ProgramInQZ();
     },
     [](LineFaults& t, int) {
       // QZ keeps its program under its protection: nothing to clear from
       // outside. The download reads QZ's checksum back itself.
     },
     [](LineFaults& t, LR& relay, const LR::Schedule& s, int) {
       relay.Arm(s, [](const QByteArray& r) { return r.mid(2, 6) == "10C000"; });
       return t.Command("dxBarLargeButton_Download");
     },
     {"Transfer Complete\nSent to QZ: the program, its checksum confirmed"},
     [](LineFaults& t, int) { EXPECT_EQ(t.ProgramInQZ(), t.reference); },
     [](LineFaults&) {
       return std::string("Transfer stopped: QZ may hold an incomplete program. Download the program again.");
     }},

    {"ParameterDownload",
     [](LineFaults& t) {
       LR& relay = *t.relay;
       // The axis parameters, as the Parameter dialog holds them after OK.
       {
         TModalAnswers answers([](QWidget* modal, int) {
           if (auto* d = qobject_cast<TForm_MainParameter*>(modal)) QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
         });
         Act(t.W(), "dxBarLargeButton_Para")->trigger();
       }
       ASSERT_EQ(t.Command("dxBarLargeButton_Download", false, true),
                 std::vector<std::string>{"Transfer Complete\nSent to QZ: the axis parameters"});
       t.writes = WritesOf(relay.Requests(), t.firstWrite);
       ASSERT_FALSE(t.writes.empty());
       t.reference = t.Written();
     },
     [](LineFaults& t, int) {
       QStringList zeros;
       for (const auto& [address, count] : t.writes)
         zeros << QStringLiteral("w:%1:%2").arg(address).arg(QStringList(count, "0").join(','));
       PymodbusOps(t.sim.Port(), zeros);
       ASSERT_NE(t.Written(), t.reference);
     },
     [](LineFaults& t, LR& relay, const LR::Schedule& s, int) {
       const QByteArray first = t.firstWrite;
       relay.Arm(s, [first](const QByteArray& r) { return r.left(8) == first; });
       return t.Command("dxBarLargeButton_Download", false, true);
     },
     {"Transfer Complete\nSent to QZ: the axis parameters"},
     [](LineFaults& t, int) { EXPECT_EQ(t.Written(), t.reference); },
     [](LineFaults&) {
       return std::string("Transfer stopped\nQZ may hold only some of the axis parameters. Download them again.");
     }},

    {"Monitoring",
     [](LineFaults& t) { t.AddTable(); },
     [](LineFaults& t, int row) {
       PymodbusOps(t.sim.Port(), {QStringLiteral("w:%1:%2").arg(Address("D0")).arg(100 + row)});
     },
     [](LineFaults& t, LR& relay, const LR::Schedule& s, int) {
       int from = 0;
       return t.Monitor(
           [&] {
             from = t.rounds;
             relay.Arm(s, [](const QByteArray&) { return true; });
           },
           [&] { return relay.Spoiled() >= 1 && t.rounds >= from + 3; });
     },
     {},
     [](LineFaults& t, int row) { EXPECT_EQ(t.tableValue, std::to_string(100 + row)); },
     [](LineFaults&) { return std::string(); }},

    {"MonitorTableWrite",
     [](LineFaults& t) { t.AddTable(); },
     [](LineFaults& t, int) { PymodbusOps(t.sim.Port(), {QStringLiteral("w:%1:0").arg(Address("D0"))}); },
     [](LineFaults& t, LR& relay, const LR::Schedule& s, int row) {
       int from = 0;
       const QByteArray write = ("06" + Hex4(Address("D0"))).toLatin1();
       return t.Monitor(
           [&] {
             from = t.rounds;
             relay.Arm(s, [write](const QByteArray& r) { return r.mid(2, 6) == write; });
             t.TypeValue(QString::number(200 + row));
           },
           [&] { return relay.Spoiled() >= 1 && t.W().Queue().IsMonitorWriteEmpty() && t.rounds >= from + 3; });
     },
     {},
     [](LineFaults& t, int row) {
       const std::vector<std::string> d0 = PymodbusOps(t.sim.Port(), {QStringLiteral("r:%1:1").arg(Address("D0"))});
       ASSERT_EQ(d0.size(), 1u);
       EXPECT_EQ(OpValues(d0[0]), std::vector<int>{200 + row});
     },
     [](LineFaults&) {
       return "The value written to the address " + std::to_string(Address("D0")) +
              " may or may not have reached QZ: look at it once monitoring runs again.";
     }},

    {"AllServoOn",
     [](LineFaults& t) {
       for (int id = 1; id <= 4; ++id) t.W().Project().AddServoDrive(id);
     },
     [](LineFaults& t, int) {
       // Four drives found ready, their servos off.
       for (TServoDriveInfo& d : t.W().Project().ServoDrives) {
         d.Status = 1;
         d.Ready = 1;
         d.Error = 0;
       }
       t.W().ServoCommands().RebuildServoDriveTree();
     },
     [](LineFaults& t, LR& relay, const LR::Schedule& s, int) {
       relay.PlayNetworkModule(uint16_t(Address("D1149")));
       relay.Arm(s, [](const QByteArray& r) { return r.left(8) == "FE060032"; });
       return t.Command([&t] {
         mwtest::ChooseTreeMenuItem(t.W(), mwtest::TreeItemOf(t.W(), TTreeRole::ServoRoot),
                                    "dxBarLargeButton_AllStart");
       });
     },
     {"All Servo on Process Complete"},
     [](LineFaults& t, int) {
       // Run, once, or again when its answer was spoiled on the way back.
       const std::vector<uint16_t>& commands = t.relay->ModuleCommands();
       EXPECT_FALSE(commands.empty());
       EXPECT_EQ(std::count(commands.begin(), commands.end(), 1), std::ptrdiff_t(commands.size()));
       for (const TServoDriveInfo& d : t.W().Project().ServoDrives) EXPECT_EQ(int(d.Status), 3) << d.NodeId;
     },
     [](LineFaults&) {
       return std::string(
           "The servo drives may or may not have taken the command: look at their state with Servo Drive Info before "
           "going on.");
     }},
};

}  // namespace

TEST_P(LineFaults, AFrameSpoiledOnTheLineIsSentAgainAndAFaultyLineIsNamed) {
  const JobCase& job = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  Start();
  NewRelay();
  job.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  for (int row = 0; row < int(std::size(FaultRows)); ++row) {
    const FaultRow& f = FaultRows[row];
    SCOPED_TRACE(f.name);
    job.poison(*this, row);
    ASSERT_FALSE(HasFatalFailure());
    LR& relay = NewRelay();
    const std::vector<std::string> told = job.run(*this, relay, f.schedule, row);
    ASSERT_FALSE(relay.ArmedAt().isEmpty()) << "the job never sent the request the faults start at";
    EXPECT_GE(relay.Spoiled(), 1);
    for (const std::string& text : told) EXPECT_EQ(text.find("refused to"), std::string::npos) << text;
    const int address = relay.ArmedAt().mid(4, 4).toInt(nullptr, 16);
    switch (f.ending) {
      case Ending::Completes:
        EXPECT_EQ(told, job.completed);
        job.check(*this, row);
        break;
      case Ending::LineFault:
        EXPECT_EQ(told, std::vector<std::string>{WithNote(LineFaultText(address), job.note(*this))});
        break;
      case Ending::TimeOut:
        EXPECT_EQ(told, std::vector<std::string>{WithNote("Error connecting to simulator!!", job.note(*this))});
        break;
    }
    // What was held goes on into a link that has gone.
    relay.Release();
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LineFaults, ::testing::ValuesIn(Jobs),
                         [](const auto& info) { return std::string(info.param.name); });
