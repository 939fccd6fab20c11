// Answers that come late, under every job that talks to QZ, over a serial
// line (a pseudo-terminal into a relay before the simulator) and over TCP
// (the relay alone): half a time-out after its request, or past the
// time-out (1.1, 1.5, 2.5 and 4 time-outs after it), once or on every
// answer from a point of the job on. A job
// ends as over a clean line, QZ and the windows holding the same data, or
// with a message that names the line (over TCP, the lost connection) and
// says what the job left in QZ: never a program shifted by a block, never
// a wrong model, never a value of another address. An answer in time (half
// a time-out late) always ends as over a clean line. Through the main
// window against the K7A simulator; dialogs and message boxes are answered
// through their real exec(). Each job, medium and lateness is a test of its
// own, with its own window, simulator and link, so that they run side by
// side.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <iostream>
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
#include "qzinfoform.h"
#include "qzinfotexts.h"
#include "serialports.h"
#include "syneditorform.h"
#include "transfer.h"
#include "transferform.h"

namespace {

using LR = LineRelay;

enum class Medium { Serial, Tcp };

// The response time-out of the rows late past it (the settings' shortest).
constexpr int TimeOutMs = 1000;
// The rows whose answers come within it take the next: the relay runs on
// the windows' thread, so it sees a request only when that thread is free,
// and a busy machine holding the windows half a second after a request
// would make the relay's answer late past a 1 s time-out, where a
// controller's would have been on the line. Late by half of it, the answer
// then leaves a second for such a hold.
constexpr int InTimeTimeOutMs = 2000;

struct LateRow {
  const char* name;
  const char* id;   // the row's part of the test name
  double timeOuts;  // how late, in time-outs
  int frames;       // 1, or LR::Always
};

// The kind: an answer late by some part of the time-out, once or always.
const LateRow LateRows[] = {
    {"0.5 time-outs late once", "HalfATimeOutLateOnce", 0.5, 1},
    {"1.1 time-outs late once", "1_1TimeOutsLateOnce", 1.1, 1},
    {"1.5 time-outs late once", "1_5TimeOutsLateOnce", 1.5, 1},
    {"2.5 time-outs late once", "2_5TimeOutsLateOnce", 2.5, 1},
    {"4 time-outs late once", "4TimeOutsLateOnce", 4, 1},
    {"every answer 0.5 time-outs late", "EveryAnswerHalfATimeOutLate", 0.5, LR::Always},
    {"every answer 1.1 time-outs late", "EveryAnswer1_1TimeOutsLate", 1.1, LR::Always},
    {"every answer 1.5 time-outs late", "EveryAnswer1_5TimeOutsLate", 1.5, LR::Always},
    {"every answer 2.5 time-outs late", "EveryAnswer2_5TimeOutsLate", 2.5, LR::Always},
    {"every answer 4 time-outs late", "EveryAnswer4TimeOutsLate", 4, LR::Always},
};

// An answer within the time-out is no late answer: the job ends as over a
// clean line.
bool InTime(const LateRow& row) { return row.timeOuts < 1; }
int TimeOutOf(const LateRow& row) { return InTime(row) ? InTimeTimeOutMs : TimeOutMs; }

// The messages that name the line: a late one (serial: the line first, as
// "COM393 (ttyLate393)", the address beside it), a silent one (serial), the
// lost connection (TCP); then what the ended job left in QZ. The address of
// a late line's message is the request's it gave up on, which may be any.
bool NamesTheLine(const std::string& text, Medium medium, const std::string& line) {
  const std::string head = text.substr(0, text.find("\n\n"));
  if (medium == Medium::Tcp) return head == "Error connecting to simulator!!";
  const QRegularExpression late(
      QStringLiteral("^Line fault: on %1 the answers came later than the time-out, so none was used \\(the request "
                     "for the address \\d+; QZ refused nothing\\)\\. Check the line, or set a longer time-out in "
                     "the communication settings\\.$")
          .arg(QRegularExpression::escape(QString::fromStdString(line))));
  // A model read the line spoiled names the line too.
  static const QRegularExpression model(QStringLiteral(
      "^The answer to the model read names no QZ model \\(code \\d+\\): it was spoiled on the line\\. .*$"));
  return head == "Time out!!" || late.match(QString::fromStdString(head)).hasMatch() ||
         model.match(QString::fromStdString(head)).hasMatch();
}

void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
int Address(const char* device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }

// The information labels that hold what QZ holds (not the link's own).
constexpr TInfoLabel HeldLabels[] = {SeriesNameLabel, ProgVersionLabel, MemTypeLabel,    MemSizeLabel,
                                     ProgSizeLabel,   ModelNameLabel,   QZCheckSumLabel, StationNoLabel,
                                     PWStatusLabel,   CheckSumLabel,    ProgStepsLabel};

class LateAnswers;

struct JobCase {
  const char* name;
  std::function<void(LateAnswers&)> prepare;
  std::function<void(LateAnswers&, int row)> poison;
  // Arms the relay with the schedule from where the job says, runs the job;
  // the messages it gave.
  std::function<std::vector<std::string>(LateAnswers&, LR&, const LR::Schedule&, int row)> run;
  std::vector<std::string> completed;
  // QZ and the windows hold what a clean line leaves.
  std::function<void(LateAnswers&, int row)> check;
};

struct SweepCase {
  const JobCase* job;
  Medium medium;
  int row;  // of LateRows
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.job->name << ' ' << LateRows[c.row].name; }

class LateAnswers : public mwtest::MainWindowTest, public ::testing::WithParamInterface<SweepCase> {
public:
  void TearDown() override {
    for (int port : usedPorts) SetComPortDevice(port, QString());
    mwtest::MainWindowTest::TearDown();
  }
  TEBarMDIDemoMainForm& Start() {
    ShowStartStop();
    TEBarMDIDemoMainForm& w = *form;
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = TimeOutOf(LateRows[GetParam().row]) / 1000;
    return w;
  }
  TEBarMDIDemoMainForm& W() { return *form; }
  // A relay before the simulator for the links from now on; over a serial
  // line, a pseudo-terminal of a COM number of its own into it.
  LR& NewRelay(Medium medium) {
    line.reset();
    relay = std::make_unique<LR>(sim.Port());
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(relay->Port()));
    if (medium == Medium::Tcp) {
      W().Comm().ComPort = TCommInfo::SimulatorPort;
      return *relay;
    }
    const int comPort = 393 + int(usedPorts.size());
    usedPorts.push_back(comPort);
    const QString device = folder.filePath(QStringLiteral("ttyLate%1").arg(comPort));
    line = std::make_unique<SocatBridge>(device, relay->Port());
    EXPECT_TRUE(line->Ok()) << line->Errors();
    SetComPortDevice(comPort, device);
    W().Comm().ComPort = comPort;
    return *relay;
  }
  bool JobsEnded(bool monitoringToo) {
    for (int job = 0; job < JobCount; ++job)
      if ((monitoringToo || job != MonitorJobNo) && W().Thread().JobFlag(job)) return false;
    return true;
  }
  // A command until its jobs (monitoring aside) have ended and no window is
  // modal; the transfer dialog confirmed with the program and the
  // parameters ticked as asked, the information dialog closed once its job
  // has ended (its labels kept), questions answered No, messages OK.
  std::vector<std::string> Command(const char* item, bool program = true, bool parameter = false) {
    std::vector<std::string> told;
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok) told.push_back(box->text().toStdString());
        QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
      } else if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
        if (transfer->cxCheckBox_Program->isChecked() != program) Tick(transfer->cxCheckBox_Program);
        if (transfer->cxCheckBox_Parameter->isChecked() != parameter) Tick(transfer->cxCheckBox_Parameter);
        QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      } else if (auto* info = qobject_cast<TForm_QZInfo*>(modal)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !W().Thread().JobFlag(ServiceJobNo); }, 300000));
        labels.clear();
        for (TInfoLabel l : HeldLabels) labels.push_back(info->GetInfoLabels()[l]->text().toStdString());
        QTest::mouseClick(info->cxButton1, Qt::LeftButton);
      }
    });
    Act(W(), item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobsEnded(false) && !QApplication::activeModalWidget(); }, 300000));
    return told;
  }
  // Monitoring of the monitor table (D0) through its button, until `until`
  // or its end; the messages it gave. `during` runs once two rounds are in.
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= 2 || !W().Thread().IsMonitoring(); }, 300000));
    during();
    EXPECT_TRUE(QTest::qWaitFor([&] { return until() || !W().Thread().IsMonitoring(); }, 300000));
    tableValue = table ? table->GetCellText(0, ValueColumn) : "";
    if (W().Thread().IsMonitoring()) Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobsEnded(true) && !QApplication::activeModalWidget(); }, 300000));
    QObject::disconnect(counted);
    return told;
  }
  void AddTable() {
    TModalAnswers answers([](QWidget* modal, int) {
      if (auto* name = qobject_cast<TForm_NewMonTable*>(modal)) {
        name->cxTextEdit_MonTableName->setText("Late");
        QTest::mouseClick(name->cxButton_OK, Qt::LeftButton);
      }
    });
    Act(W(), "dxBarLargeButton_addMon")->trigger();
    table = qobject_cast<TForm1*>(W().Children().ActiveChild());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->CellEdited(0, DeviceColumn, "D0"));
  }
  std::string ILText() {
    W().Children().FindILEditor();
    TSynEditorForm* il = W().Children().ILEditorForm();
    return il ? il->GetILText() : std::string();
  }
  std::vector<std::string> ProgramInQZ() {
    return PymodbusOps(sim.Port(), {"r:0xBA0B:1", "r:" + QString::number(Address("D1003")) + ":2"});
  }
  std::vector<std::string> Written() {
    QStringList reads;
    for (const auto& [address, count] : writes) reads << QStringLiteral("r:%1:%2").arg(address).arg(count);
    return PymodbusOps(sim.Port(), reads);
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
  QTemporaryDir folder;
  std::unique_ptr<LR> relay;
  std::unique_ptr<SocatBridge> line;
  std::vector<int> usedPorts;
  TForm1* table = nullptr;
  int rounds = 0;
  std::string tableValue;
  std::vector<std::string> labels, referenceLabels;
  TLineSettings settingsBefore;
  std::vector<std::string> reference;
  std::string referenceText;
  std::vector<std::pair<int, int>> writes;
  QByteArray firstWrite;
};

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

// The closing words of a download of the parameters alone.
const std::string ParametersSent = "Transfer Complete\nSent to QZ: the axis parameters";

// The information: over a clean line first, then from the request the
// schedule starts at.
std::function<void(LateAnswers&)> PrepareInformation = [](LateAnswers& t) {
  ASSERT_EQ(t.Command("dxBarLargeButton_Download"),
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  ASSERT_TRUE(t.Command("dxBarLargeButton_QZinfo").empty());
  t.referenceLabels = t.labels;
  ASSERT_EQ(t.referenceLabels.size(), std::size(HeldLabels));
  ASSERT_EQ(t.referenceLabels[5], "20QZK7A");
};
std::function<void(LateAnswers&, int)> CheckInformation = [](LateAnswers& t, int) {
  EXPECT_EQ(t.labels, t.referenceLabels);
};

const JobCase Jobs[] = {
    {"Upload",
     [](LateAnswers& t) {
       ASSERT_EQ(t.Command("dxBarLargeButton_Download"),
                 std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
       ASSERT_EQ(t.Command("dxBarLargeButton_Upload"), std::vector<std::string>{UploadComplete});
       t.referenceText = t.ILText();
       ASSERT_NE(t.referenceText.find("O100"), std::string::npos) << t.referenceText;
     },
     [](LateAnswers& t, int) {
       ASSERT_NE(t.W().Children().ILEditorForm(), nullptr);
       t.W().Children().ILEditorForm()->SetILText("O100\nLD X7\nOUT Y7\nM102");
     },
     [](LateAnswers& t, LR& relay, const LR::Schedule& s, int) {
       relay.Arm(s, [](const QByteArray& r) { return r.mid(2, 6) == "03C000"; });
       return t.Command("dxBarLargeButton_Upload");
     },
     {UploadComplete},
     [](LateAnswers& t, int) { EXPECT_EQ(t.ILText(), t.referenceText); }},

    {"Download",
     [](LateAnswers& t) {
       ASSERT_EQ(t.Command("dxBarLargeButton_Download"),
                 std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
       t.reference = t.ProgramInQZ();
     },
     [](LateAnswers&, int) {},
     [](LateAnswers& t, LR& relay, const LR::Schedule& s, int) {
       // From its first request on: the model read comes after it.
       relay.Arm(s, [](const QByteArray&) { return true; });
       return t.Command("dxBarLargeButton_Download");
     },
     {"Transfer Complete\nSent to QZ: the program, its checksum confirmed"},
     [](LateAnswers& t, int) { EXPECT_EQ(t.ProgramInQZ(), t.reference); }},

    {"ParameterDownload",
     [](LateAnswers& t) {
       {
         TModalAnswers answers([](QWidget* modal, int) {
           if (auto* d = qobject_cast<TForm_MainParameter*>(modal)) QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
         });
         Act(t.W(), "dxBarLargeButton_Para")->trigger();
       }
       ASSERT_EQ(t.Command("dxBarLargeButton_Download", false, true), std::vector<std::string>{ParametersSent});
       t.writes = WritesOf(t.relay->Requests(), t.firstWrite);
       ASSERT_FALSE(t.writes.empty());
       t.reference = t.Written();
     },
     [](LateAnswers& t, int) {
       QStringList zeros;
       for (const auto& [address, count] : t.writes)
         zeros << QStringLiteral("w:%1:%2").arg(address).arg(QStringList(count, "0").join(','));
       PymodbusOps(t.sim.Port(), zeros);
       ASSERT_NE(t.Written(), t.reference);
     },
     [](LateAnswers& t, LR& relay, const LR::Schedule& s, int) {
       const QByteArray first = t.firstWrite;
       relay.Arm(s, [first](const QByteArray& r) { return r.left(8) == first; });
       return t.Command("dxBarLargeButton_Download", false, true);
     },
     {ParametersSent},
     [](LateAnswers& t, int) { EXPECT_EQ(t.Written(), t.reference); }},

    {"Information",
     PrepareInformation,
     [](LateAnswers& t, int) { t.labels.clear(); },
     [](LateAnswers& t, LR& relay, const LR::Schedule& s, int) {
       // From its third request on.
       relay.Arm(s, [n = 0](const QByteArray&) mutable { return ++n == 3; });
       return t.Command("dxBarLargeButton_QZinfo");
     },
     {},
     CheckInformation},

    {"Detection",
     PrepareInformation,
     [](LateAnswers& t, int) { t.labels.clear(); },
     [](LateAnswers& t, LR& relay, const LR::Schedule& s, int) {
       // The first request on a line that has not answered yet.
       relay.Arm(s, [](const QByteArray&) { return true; });
       return t.Command("dxBarLargeButton_QZinfo");
     },
     {},
     [](LateAnswers& t, int row) {
       CheckInformation(t, row);
       // An answer that comes while the line quiets down after the time-out
       // shows the settings work. Past that the detection starts, and on a
       // pseudo-terminal the first settings it tries read as well as any.
       if (LateRows[row].timeOuts < 1 + TTransData::GuardTimeOuts)
         EXPECT_EQ(t.W().Comm().LineSettings(), t.settingsBefore);
     }},

    {"Monitoring",
     [](LateAnswers& t) { t.AddTable(); },
     [](LateAnswers& t, int row) {
       PymodbusOps(t.sim.Port(), {QStringLiteral("w:%1:%2").arg(Address("D0")).arg(100 + row)});
     },
     [](LateAnswers& t, LR& relay, const LR::Schedule& s, int) {
       int from = 0;
       return t.Monitor(
           [&] {
             from = t.rounds;
             relay.Arm(s, [](const QByteArray&) { return true; });
           },
           [&] { return relay.Spoiled() >= 1 && t.rounds >= from + 3; });
     },
     {},
     [](LateAnswers& t, int row) { EXPECT_EQ(t.tableValue, std::to_string(100 + row)); }},
};

}  // namespace

TEST_P(LateAnswers, ALateAnswerIsNeverTakenForAnotherRequest) {
  const JobCase& job = *GetParam().job;
  const Medium medium = GetParam().medium;
  const int row = GetParam().row;
  const LateRow& r = LateRows[row];
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(folder.isValid());
  Start();
  NewRelay(Medium::Tcp);
  job.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  job.poison(*this, row);
  ASSERT_FALSE(HasFatalFailure());
  LR& relay = NewRelay(medium);
  settingsBefore = W().Comm().LineSettings();
  // Late after the request: QZ's own time to answer counts.
  const LR::Schedule schedule{LR::ToArvane, LR::Delayed, r.frames, 7, int(r.timeOuts * TimeOutOf(r)), true};
  const std::vector<std::string> told = job.run(*this, relay, schedule, row);
  ASSERT_FALSE(relay.ArmedAt().isEmpty()) << "the job never sent the request the schedule starts at";
  const bool named = told.size() == 1 && NamesTheLine(told[0], medium, ComPortName(W().Comm().ComPort));
  // An answer in time is taken: never a message about the line.
  if (InTime(r)) {
    EXPECT_FALSE(named) << told[0] << "\nthe answers delayed: " << relay.DelayedFrames();
  }
  if (!named || InTime(r)) {
    EXPECT_EQ(told, job.completed);
    job.check(*this, row);
  }
  std::cout << "ROW " << job.name << (medium == Medium::Tcp ? " TCP " : " serial ") << r.name << ": "
            << (named ? "line named: " + QString::fromStdString(told[0]).replace('\n', ' ').toStdString()
                      : "result: " + ::testing::PrintToString(told))
            << std::endl;
}

// Every job, over both media, at every lateness.
std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (const JobCase& job : Jobs)
    for (Medium medium : {Medium::Serial, Medium::Tcp})
      for (int row = 0; row < int(std::size(LateRows)); ++row) cases.push_back({&job, medium, row});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LateAnswers, ::testing::ValuesIn(SweepCases()), [](const auto& info) {
  return std::string(info.param.job->name) + (info.param.medium == Medium::Tcp ? "OverTcp_" : "OverSerial_") +
         LateRows[info.param.row].id;
});
