// The communication and controller commands of the main window: their bar
// items, what each hands the job runner (recorded by stand-in jobs), and the
// main road against the K7A simulator program: download, run O100, the
// controller information, upload into a new project, monitoring on and off.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "baudratedetectform.h"
#include "codegenerator.h"
#include "comminfo.h"
#include "commjob.h"
#include "deviceinfo.h"
#include "dialoganswers.h"
#include "jobdialogs.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "progressform.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "qzinfoform.h"
#include "serialports.h"
#include "servicejob.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

// A job that, when it starts, records its number, the operation code and the
// wait window's caption, closes the wait window and ends.
struct JobStart {
  int job;
  int operation;
  std::string waitCaption;
  bool operator==(const JobStart&) const = default;
};

class RecordingJob : public TCommJob {
public:
  RecordingJob(TMonitorThread& thread, int jobNo, std::vector<JobStart>& log, TJobDialogs& dialogs)
      : TCommJob(thread, jobNo), log_(log), dialogs_(dialogs) {}

protected:
  bool RunState(int) override {
    log_.push_back({JobNo(), Thread().JobOperation,
                    dialogs_.IsWaitVisible() ? dialogs_.WaitForm().windowTitle().toStdString() : std::string()});
    Windows().CloseWait();
    EndJob();
    return true;
  }
  void Reply(int, TCodeFormat& answer) override { Release(answer); }

private:
  std::vector<JobStart>& log_;
  TJobDialogs& dialogs_;
};

const char* const ShortProgram = "O100\nLD X0\nOUT Y0\nM102";

class CommCommands : public mwtest::MainWindowTest {
protected:
  // A window with the shipped English texts, shown; `project`: a new
  // project's tree, as opening one leaves it.
  TEBarMDIDemoMainForm& Start(bool project) {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.JobDialogs().JobMessageHook = [this](const QString& text) { jobMessages.push_back(text.toStdString()); };
    w.JobDialogs().JobQuestionHook = [this](const QString& text) {
      questions.push_back(text.toStdString());
      return answer;
    };
    if (project) {
      OpenNewProject(w);
    }
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // Every job replaced by a recording stand-in.
  void RecordJobs(TEBarMDIDemoMainForm& w) {
    for (int job = 0; job < JobCount; ++job)
      w.Thread().InstallJob(std::make_unique<RecordingJob>(w.Thread(), job, starts, w.JobDialogs()));
  }
  // Runs the event loop until the job runner is idle.
  static bool Idle(TEBarMDIDemoMainForm& w, int ms = 30000) {
    return QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, ms);
  }
  // The IL window with a text, the active child.
  static void IL(TEBarMDIDemoMainForm& w, const std::string& text) {
    w.Children().GetILEditor();
    ASSERT_NE(w.Children().ILEditorForm(), nullptr);
    w.Children().ILEditorForm()->SetILText(text);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
  }

  std::vector<JobStart> starts;
  std::vector<std::string> jobMessages, questions;
  bool answer = true;
};

bool InMenu(const QMenu* menu, const QAction* action) { return menu && menu->actions().contains(action); }

}  // namespace

TEST_F(CommCommands, ItemsTheirPlacesAndWhenTheyAreEnabled) {
  TEBarMDIDemoMainForm& w = Start(false);
  const QMenu* comm = w.Bars().FindMenu("dxBarSubItemComm");
  const QMenu* options = w.Bars().FindMenu("dxBarSubItemOptions");
  const QToolBar* bar = w.Bars().FindToolBar("Comm");
  struct Item {
    const char* name;
    const char* caption;
    const QMenu* menu;
    bool onBar;
    bool withoutProject;
  } items[] = {
      {"dxBarLargeButton_Download", "Download Program(&D)", comm, true, false},
      {"dxBarLargeButton_Upload", "Upload Program(&U)", comm, true, true},
      {"dxBarLargeButton_STMonitoring", "Monitoring(&M)", comm, true, true},
      // Stop Monitoring has something to stop only while monitoring runs.
      {"dxBarLargeButton_SPMonitoring", "Stop Monitoring(&T)", comm, true, false},
      {"dxBarLargeButton_O100Run", "Run O100(&R)", comm, true, true},
      {"dxBarLargeButton_O100Stop", "Stop O100(&S)", comm, true, true},
      {"dxBarLargeButton_QZinfo", "QZ Information(&P)", comm, false, true},
      {"dxBarLargeButton_CommSetting", "Communication Setting(&C)", comm, true, true},
      {"dxBarButton_ReturnDefault", "Restore QZ Default Setting(&R)", options, false, true},
      {"dxBarButton_PSW", "Password Setting(&W)", options, false, true},
      {"dxBarButton_CLRqzCode", "Clear QZ Code Area(&A)", options, false, true},
      {"dxBarButton_CpSram2Flash", "Copy SRAM to Flash(&F)", options, false, true},
      {"dxBarLargeButton_CopyFlashToSRAM", "Copy Flash to SRAM(&S)", options, false, true},
  };
  for (const Item& item : items) {
    QAction* a = Act(w, item.name);
    ASSERT_NE(a, nullptr) << item.name;
    EXPECT_EQ(a->text(), item.caption) << item.name;
    EXPECT_TRUE(a->shortcut().isEmpty()) << item.name;
    EXPECT_TRUE(InMenu(item.menu, a)) << item.name;
    EXPECT_EQ(bar->actions().contains(a), item.onBar) << item.name;
    EXPECT_EQ(a->isEnabled(), item.withoutProject) << item.name;
  }
  EXPECT_TRUE(Act(w, "dxBarLargeButton_STMonitoring")->isCheckable());

  // Opening a project enables the download.
  SetBarGroup(w, "dxBarGroup_PrjClose", true);
  for (const Item& item : items)
    EXPECT_EQ(Act(w, item.name)->isEnabled(), std::string(item.name) != "dxBarLargeButton_SPMonitoring") << item.name;

  // While monitoring, the file, edit and compile commands are off; the
  // status picture follows the stop.
  RecordJobs(w);
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(Act(w, "dxBarLargeButton_STMonitoring")->isChecked());
  EXPECT_TRUE(Act(w, "dxBarLargeButton_SPMonitoring")->isEnabled());
  for (const char* off : {"dxBarSubItemFile", "dxBarButtonNew", "dxBarButtonSave", "dxBarButton_Compile"})
    EXPECT_FALSE(Act(w, off)->isEnabled()) << off;
  ASSERT_TRUE(Idle(w));
  EXPECT_EQ(starts, (std::vector<JobStart>{{MonitorJobNo, 32, ""}}));
}

TEST_F(CommCommands, EachCommandSetsItsOperationAndJob) {
  TEBarMDIDemoMainForm& w = Start(true);
  RecordJobs(w);
  w.Dialogs().ModalHook = [](QDialog& d) {
    d.accept();
    return int(QDialog::Accepted);
  };
  struct Case {
    const char* item;
    bool answer;
    std::vector<JobStart> expected;
    size_t questions;
    bool yesOnScreen = false;  // the command's own question box, answered Yes
  } cases[] = {
      {"dxBarButton_ReturnDefault", false, {}, 1},
      {"dxBarButton_ReturnDefault", true, {{RestoreJobNo, 4, ""}}, 1},
      {"dxBarButton_PSW", true, {{PasswordJobNo, 1, ""}}, 0},
      {"dxBarButton_CLRqzCode", true, {{RestoreJobNo, 5, ""}}, 0, true},
      {"dxBarButton_CpSram2Flash", true, {{ServiceJobNo, 6, ""}}, 0, true},
      {"dxBarLargeButton_CopyFlashToSRAM", true, {{ServiceJobNo, 7, ""}}, 0, true},
  };
  mwtest::DialogAnswers boxes;
  for (const Case& c : cases) {
    starts.clear();
    questions.clear();
    answer = c.answer;
    w.Thread().JobOperation = 32;
    if (c.yesOnScreen) boxes.Box(QMessageBox::Yes);
    Act(w, c.item)->trigger();
    ASSERT_TRUE(Idle(w)) << c.item;
    EXPECT_EQ(starts, c.expected) << c.item;
    EXPECT_EQ(questions.size(), c.questions) << c.item;
  }
  // The restore question.
  questions.clear();
  answer = false;
  Act(w, "dxBarButton_ReturnDefault")->trigger();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(
      questions[0],
      "QZ data will be lost and the program in the QZ will be erased!!\n\nContinue to restore QZ default setting?");

  // A download after an edit compiles first, behind the wait window.
  IL(w, ShortProgram);
  starts.clear();
  w.CompileCommands().Compiled = false;
  Act(w, "dxBarLargeButton_Download")->trigger();
  EXPECT_EQ(starts, (std::vector<JobStart>{{CompileJobNo, 28, "PC=>QZ [Compiling...]"}, {DownloadJobNo, 28, ""}}));
  // Right after that compile, with no edit, the download starts at once.
  starts.clear();
  Act(w, "dxBarLargeButton_Download")->trigger();
  EXPECT_EQ(starts, (std::vector<JobStart>{{DownloadJobNo, 28, ""}}));
  // A failed compile downloads nothing.
  starts.clear();
  w.CompileCommands().Compiled = false;
  w.CompileCommands().CompileFailed = true;
  Act(w, "dxBarLargeButton_Download")->trigger();
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts.at(0).job, CompileJobNo);

  // Cancel in the transfer options ends the commands before anything runs.
  w.Dialogs().ModalHook = [](QDialog& d) {
    d.reject();
    return int(QDialog::Rejected);
  };
  starts.clear();
  Act(w, "dxBarLargeButton_Download")->trigger();
  Act(w, "dxBarLargeButton_Upload")->trigger();
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(w.ProjectCommands().HasProjectTree());

  // An upload without "Program" keeps the project and its name.
  w.Project().ProjectName = "Kept";
  w.Dialogs().ModalHook = [](QDialog& d) {
    auto& form = static_cast<TForm_Transfer&>(d);
    EXPECT_FALSE(form.IsDownloadLayout());
    EXPECT_FALSE(form.cxCheckBox_Password->isEnabled());
    form.cxCheckBox_Program->setChecked(false);
    form.cxCheckBox_Parameter->setChecked(true);
    form.cxButton_OkClick();
    return d.result();
  };
  Act(w, "dxBarLargeButton_Upload")->trigger();
  EXPECT_EQ(starts, (std::vector<JobStart>{{UploadJobNo, 28, ""}}));
  EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(w.Project().ProjectName, "Kept");
  EXPECT_TRUE(w.Children().ILEditorForm() != nullptr);

  // Stop Monitoring while not monitoring does nothing.
  starts.clear();
  Act(w, "dxBarLargeButton_SPMonitoring")->trigger();
  EXPECT_EQ(w.Thread().ControlRequest, NoControlRequest);
  EXPECT_TRUE(starts.empty());
}

// Clear QZ Code Area, Copy SRAM to Flash and Copy Flash to SRAM first say
// on screen what they erase or overwrite: Enter (No is the default) runs nothing, Yes the job.
TEST_F(CommCommands, ClearCodeAndCopyToFlashAskFirstWithNoTheDefault) {
  TEBarMDIDemoMainForm& w = Start(true);
  RecordJobs(w);
  const struct {
    const char* item;
    std::string question;
    JobStart job;
  } cases[] = {
      {"dxBarButton_CLRqzCode",
       "The program in the QZ will be erased!! Continue to clear the QZ code area?",
       {RestoreJobNo, 5, ""}},
      {"dxBarButton_CpSram2Flash",
       "The program kept in the QZ's flash will be overwritten by the one in its SRAM!! Continue to copy SRAM to "
       "flash?",
       {ServiceJobNo, 6, ""}},
      {"dxBarLargeButton_CopyFlashToSRAM",
       "The program in the QZ's SRAM will be overwritten by the one kept in its flash!! Continue to copy flash to "
       "SRAM?",
       {ServiceJobNo, 7, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    mwtest::DialogAnswers boxes;
    starts.clear();
    boxes.BoxKey(Qt::Key_Return);
    Act(w, c.item)->trigger();
    ASSERT_TRUE(Idle(w));
    EXPECT_TRUE(starts.empty());
    boxes.Box(QMessageBox::Yes);
    Act(w, c.item)->trigger();
    ASSERT_TRUE(Idle(w));
    EXPECT_EQ(starts, std::vector<JobStart>{c.job});
    EXPECT_EQ(boxes.boxes, (std::vector<std::string>{c.question, c.question}));
    EXPECT_TRUE(boxes.Done());
  }
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(jobMessages.empty());
}

TEST_F(CommCommands, RunAndStopO100AreTheServiceJobsOperationsMonitoringOrNot) {
  TEBarMDIDemoMainForm& w = Start(true);
  // The jobs keep their flags for the check: stand-ins that do nothing yet.
  class Holding : public TCommJob {
  public:
    using TCommJob::TCommJob;

  protected:
    bool RunState(int) override { return true; }
    void Reply(int, TCodeFormat& a) override { Release(a); }
  };
  w.Thread().InstallJob(std::make_unique<Holding>(w.Thread(), MonitorJobNo));
  w.Thread().InstallJob(std::make_unique<Holding>(w.Thread(), ServiceJobNo));
  // The service job checks for a program before a run, stops monitoring for
  // its exchange and starts it again after: the command leaves monitoring
  // to it.
  for (const bool monitoring : {false, true}) {
    w.Thread().SetMonitoring(monitoring);
    for (const auto& [command, operation] : {std::pair{"dxBarLargeButton_O100Run", int(TServiceJob::RunO100)},
                                             std::pair{"dxBarLargeButton_O100Stop", int(TServiceJob::StopO100)}}) {
      SCOPED_TRACE(std::string(command) + (monitoring ? " monitoring" : ""));
      Act(w, command)->trigger();
      EXPECT_TRUE(w.Thread().JobFlag(ServiceJobNo));
      EXPECT_EQ(w.Thread().JobOperation, operation);
      EXPECT_EQ(w.Thread().IsMonitoring(), monitoring);
      EXPECT_TRUE(w.Queue().IsMonitorWriteEmpty());
      w.Thread().SetServiceJob(false);
    }
  }
  w.Thread().ClearAllJobs();
}

// ---------------------------------------------------------------- against the simulator

namespace {

class CommRoad : public CommCommands {
protected:
  TEBarMDIDemoMainForm& Connect(bool project) {
    TEBarMDIDemoMainForm& w = Start(project);
    // NewArvane finds the simulator's port where the simulator takes it.
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    w.CommCommands().InfoPauseMs = 20;
    // The transfer options as they are: OK.
    w.Dialogs().ModalHook = [&w](QDialog& d) {
      if (auto* transfer = qobject_cast<TForm_Transfer*>(&d)) {
        transfer->cxButton_OkClick();
        return d.result();
      }
      // The information dialog: closed once the job has filled it.
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &d, [&w, &d] {
        if (!w.Thread().JobFlag(ServiceJobNo)) d.done(QDialog::Accepted);
      });
      poll.start(20);
      return d.exec();
    };
    return w;
  }
  std::vector<std::string> Ops(const QStringList& ops) { return PymodbusOps(sim.Port(), ops); }
  static QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};

private:
  SimulatorPortKept port_;
};

}  // namespace

TEST_F(CommRoad, DownloadRunInformationUploadAndMonitoring) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Connect(true);
  IL(w, ShortProgram);

  // Download: compiled first, then sent.
  Act(w, "dxBarLargeButton_Download")->trigger();
  EXPECT_EQ(jobMessages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_FALSE(w.Thread().AnyJobFlag());
  const std::string code = w.CompileCommands().CodeText;
  ASSERT_FALSE(code.empty());
  const auto size = Ops({"r:0xBA0B:1"});
  ASSERT_EQ(size.size(), 1u);
  EXPECT_EQ(OpValues(size[0]), std::vector<int>{int(code.size() / 4)});

  // Run O100: the controller's M1072 goes on and the program runs.
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(Idle(w));
  const auto run = Ops({"rc:" + A("M1072") + ":1", "wait:" + A("M1000") + ":1:5000"});
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0], "rc " + A("M1072").toStdString() + " 1");
  EXPECT_EQ(run[1].rfind("wait ", 0), 0u) << run[1];
  Act(w, "dxBarLargeButton_O100Stop")->trigger();
  ASSERT_TRUE(Idle(w));
  const auto stop = Ops({"rc:" + A("M1072") + ":1"});
  EXPECT_EQ(stop, std::vector<std::string>{"rc " + A("M1072").toStdString() + " 0"});

  // The controller information.
  jobMessages.clear();
  Act(w, "dxBarLargeButton_QZinfo")->trigger();
  ASSERT_TRUE(Idle(w));
  auto* model = w.CommCommands().InfoForm->findChild<QLabel*>("ModelName");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->text(), "20QZK7A");
  EXPECT_FALSE(w.CommCommands().InfoRequested);

  // Monitoring on: the button stays down, the file commands are off and the
  // status picture shows the rounds; off: all back.
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(Act(w, "dxBarLargeButton_STMonitoring")->isChecked());
  EXPECT_FALSE(Act(w, "dxBarButtonSave")->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.MonitorBuffer().HasDisplayedWords(); }, 60000));
  EXPECT_TRUE(w.Thread().IsMonitoring());
  // Panel 3 shows the rounds reading their addresses.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return w.Status().Image(3) == StatusImage::Monitoring; }, 60000));
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_FALSE(Act(w, "dxBarLargeButton_STMonitoring")->isChecked());
  EXPECT_TRUE(Act(w, "dxBarButtonSave")->isEnabled());
  ASSERT_TRUE(Idle(w));
  EXPECT_EQ(w.Status().Image(3), StatusImage::NotMonitoring);
  EXPECT_TRUE(jobMessages.empty()) << jobMessages.front();

  // Upload into a new project: the same program comes back.
  w.Children().ILEditorForm()->SetContentModified(false);
  Act(w, "dxBarLargeButton_Upload")->trigger();
  EXPECT_EQ(jobMessages, (std::vector<std::string>{UploadComplete}));
  w.Children().FindILEditor();
  ASSERT_NE(w.Children().ILEditorForm(), nullptr);
  std::string back;
  std::vector<TProgStartTagInfo> tags;
  const std::string text = w.Children().ILEditorForm()->Text().remove('\r').toStdString();
  ASSERT_TRUE(CompileK7A(text, back, tags)) << text;
  EXPECT_EQ(back, code);
  EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
  EXPECT_TRUE(Act(w, "dxBarButtonSave")->isEnabled());
  EXPECT_EQ(w.windowTitle().toStdString(), "Untitled0 - Norvik Arvane");
  // Never saved: closing asks, also once the IL window is closed.
  w.Children().SubWindowOf(w.Children().FindILEditor())->close();
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
}

TEST_F(CommCommands, MonitorToolsAndServoItemsAndTheirPlaces) {
  TEBarMDIDemoMainForm& w = Start(true);
  const QMenu* view = w.Bars().FindMenu("dxBarSubItemView");
  const QMenu* comm = w.Bars().FindMenu("dxBarSubItemComm");
  const QMenu* options = w.Bars().FindMenu("dxBarSubItemOptions");
  const QMenu* help = w.Bars().FindMenu("dxBarSubItemHelp");
  const QMenu* popup = w.Bars().Menu(TBarMenu::TreePopup);
  const QToolBar* bar = w.Bars().FindToolBar("Comm");
  struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
    const QMenu* menu;
    bool onBar;
  } items[] = {
      {"dxBarLargeButton_addMon", "Add Monitor Table(&A)", "", view, true},
      {"dxBarLargeButton_delMon", "Del Monitor Table(&D)", "", popup, false},
      {"dxBarLargeButton_renameMon", "Rename Monitor Table(&R)", "", popup, false},
      {"dxBarLargeButton_InsertMultipleDevices", "Insert Multiple Devices(&M)...", "Ctrl+M", nullptr, false},
      {"dxBarLargeButton_ChageRadix", "Change Radix(&R)...", "Ctrl+R", nullptr, false},
      {"dxBarLargeButton_EditRegMem", "Edit Register Memory(&G)", "", comm, true},
      {"dxBarLargeButton_EditBitMem", "Edit Bit Memory(&B)", "", comm, true},
      {"dxBarLargeButton_DevCmtTable", "Edit Device Comments(&D)", "", view, false},
      {"dxBarLargeButton_InstWzd", "Instruction Wizard(&W)", "", help, true},
      {"dxBarLargeButton_Para", "Parameter(&P)", "", options, false},
      {"dxBarLargeButton_Tools", "Tools (&T)", "", options, false},
      {"dxBarLargeButton_UserManual", "Arvane User Manual(&I)", "F1", help, false},
      {"dxBarLargeButton_InstructionManual", "QZ Instruction Manual(&M)", "", help, false},
      {"dxBarButton1", "About Arvane(&A)", "", help, false},
  };
  for (const Item& item : items) {
    QAction* a = Act(w, item.name);
    ASSERT_NE(a, nullptr) << item.name;
    EXPECT_EQ(a->text(), item.caption) << item.name;
    EXPECT_EQ(a->shortcut(), QKeySequence(item.shortcut)) << item.name;
    if (item.menu) {
      EXPECT_TRUE(InMenu(item.menu, a)) << item.name;
    }
    EXPECT_EQ(bar->actions().contains(a), item.onBar) << item.name;
  }
  EXPECT_TRUE(InMenu(popup, Act(w, "dxBarLargeButton_addMon")));
  EXPECT_TRUE(bar->actions().contains(Act(w, "dxBarLargeButton_addMon")));
  // The Help menu's order.
  QStringList helpItems;
  for (QAction* a : help->actions()) helpItems << a->objectName();
  EXPECT_EQ(helpItems, (QStringList{"actAbout", "dxBarLargeButton_InstWzd", "dxBarLargeButton_InstructionManual",
                                    "dxBarLargeButton_UserManual"}));
  // The pop-up's servo items in order, each with its caption as hint (the
  // caption's words, as Qt derives a hint from a caption with a mnemonic).
  const QStringList servo = {"dxBarLargeButton_AllStart",      "dxBarLargeButton_AllStop",
                             "dxBarLargeButton_AllReset",      "dxBarLargeButton_AllScan",
                             "dxBarLargeButton_AddServoDrive", "dxBarLargeButton_DelServoDrive",
                             "dxBarLargeButton_Start",         "dxBarLargeButton_Stop",
                             "dxBarLargeButton_Reset",         "dxBarLargeButton_ServoDriveInfo"};
  QStringList inPopup;
  for (QAction* a : popup->actions())
    if (servo.contains(a->objectName())) {
      inPopup << a->objectName();
      EXPECT_EQ(a->toolTip(), QAction(a->text()).toolTip()) << a->objectName().toStdString();
      EXPECT_TRUE(a->toolTip().startsWith(QString(a->text()).remove(QRegularExpression("\\(&.\\)$"))))
          << a->objectName().toStdString();
    }
  EXPECT_EQ(inPopup, servo);
}

TEST_F(CommCommands, TheSerialSettingsDetectionEndsAtOnceWhenItsCancelIsClicked) {
  // A serial port where nothing answers: a pseudo-terminal nobody serves.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  constexpr int port = 951;
  SetComPortDevice(port, QString::fromLocal8Bit(::ptsname(master)));
  TEBarMDIDemoMainForm& w = Start(false);
  w.Comm().ComPort = port;
  // Each setting tried waits a second for its answer: a detection that went
  // on after Cancel would try its 70-odd settings for more than a minute.
  w.Comm().TimeOutSec = 1;
  w.Comm().Retry = 0;

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  QPointer<TBaudRateDetectForm> detect;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        detect = w.JobDialogs().DetectForm();
        return detect && detect->isVisible();
      },
      60000));
  // The rest of the program waits; the window's own Cancel is live.
  EXPECT_EQ(QApplication::activeModalWidget(), detect.data());
  EXPECT_TRUE(detect->cxButton1->isEnabled());
  QTest::mouseClick(detect->cxButton1, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !detect; }, 30000));
  EXPECT_FALSE(Act(w, "dxBarLargeButton_STMonitoring")->isChecked());
  EXPECT_TRUE(w.isEnabled());
  // Nothing more goes out: the line is closed (the master side of a
  // pseudo-terminal reads EIO once nobody holds its other side), and no
  // failure is told.
  char buffer[4096];
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
        return errno == EIO;
      },
      30000));
  EXPECT_TRUE(jobMessages.empty()) << jobMessages.front();
  SetComPortDevice(port, QString());
  ::close(master);
}
