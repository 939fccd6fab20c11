// The remote command server in the real main window: hidden and closed until
// the frame's hidden Button1 is clicked, then listening on this machine only
// (QZ_SERVER_PORT=0: any free port); its settings read from QZ.ini and kept
// by the close; and end to end against the K7A simulator program, a Python
// client talking to the server and pymodbus checking the controller, through
// the main window's own model switch, compiler, error list, monitoring and
// jobs.
#include "serverwindowtest.h"

using namespace servertest;

TEST_F(ServerInMainWindow, OnlyTheHiddenButtonShowsTheWindowAndOpensTheServer) {
  TEBarMDIDemoMainForm& w = Start();
  TForm_TestServer& server = ServerForm(w);
  // The group brings no bar item: no menu, tool bar or key reaches it.
  EXPECT_TRUE(w.FindGroup<TServerCommands>()->Items().isEmpty());
  EXPECT_FALSE(w.HiddenButton1()->isVisible());
  QTest::qWait(50);
  EXPECT_FALSE(server.isVisible());
  EXPECT_FALSE(server.Server().IsListening());

  w.HiddenButton1()->click();
  ASSERT_TRUE(server.Server().IsListening()) << server.Server().ErrorText().toStdString();
  EXPECT_EQ(server.Server().ListenAddress(), QHostAddress(QHostAddress::LocalHost));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&server));
  // A window of its own over the main window, not one of its MDI children.
  EXPECT_TRUE(server.isWindow());
  EXPECT_EQ(server.parentWidget(), &w);
  EXPECT_EQ(w.Children().SubWindowOf(&server), nullptr);
  EXPECT_EQ(server.windowTitle(), "Arvane Server");
  EXPECT_EQ(server.Button1->text(), "Clear");
  EXPECT_TRUE(server.cxMemo_Server->isVisible());
  EXPECT_TRUE(server.cxMemo_Log->isVisible());
  EXPECT_FALSE(server.Button_WriteToQZ->isVisible());
  EXPECT_FALSE(server.Button_Test->isVisible());
  const QImage shot = server.grab().toImage();
  EXPECT_EQ(shot.size(), server.size());
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) {
    shot.save(qEnvironmentVariable("QZ_GRAB_DIR") + "/server-window.png");
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/server-mainwindow.png");
  }

  // A client of this machine is taken and logged; a second click keeps the
  // server as it is.
  const quint16 port = server.Server().Port();
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Server().ConnectionCount() == 1; }, 30000));
  EXPECT_EQ(server.cxMemo_Log->toPlainText(), "Connected");
  w.HiddenButton1()->click();
  EXPECT_EQ(server.Server().Port(), port);
  EXPECT_EQ(server.Server().ConnectionCount(), 1);

  // A language switched to gives the open window its texts.
  dir.write("Language/Data_Tst.txt",
            "[Native]\nLanguage=Test\nShortName=TST\n[Form_TestServer]\nForm_TestServer.Caption=Server T\n"
            "Form_TestServer.Button1.Caption=Clear T\n");
  ASSERT_TRUE(w.Language().ChangeLanguage("Data_Tst.txt"));
  emit w.ToolsCommands().LanguageSwitched();
  EXPECT_EQ(server.windowTitle(), "Server T");
  EXPECT_EQ(server.Button1->text(), "Clear T");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ServerInMainWindow, TheSettingsComeFromQZIniAndTheCloseKeepsThem) {
  dir.write("Sys/QZ.ini", "[CommandServer]\nAcceptRemotePeers=1\nAllowedPeers=192.0.2.7, 192.0.2.8\n");
  TEBarMDIDemoMainForm& w = Start();
  TForm_TestServer& server = ServerForm(w);
  w.HiddenButton1()->click();
  ASSERT_TRUE(server.Server().IsListening());
  EXPECT_EQ(server.Server().ListenAddress(), QHostAddress(QHostAddress::Any));
  ASSERT_TRUE(CloseForm());

  // The main window rewrote the file with its own sections and kept the
  // server's.
  const TIniFile ini(dir.file("Sys/QZ.ini"), false);
  EXPECT_TRUE(ini.SectionExists("MainForm"));
  EXPECT_EQ(ini.ReadString("CommandServer", "AcceptRemotePeers", ""), "1");
  EXPECT_EQ(ini.ReadString("CommandServer", "AllowedPeers", ""), "192.0.2.7, 192.0.2.8");
}

// The sections the main window writes replace theirs of the previous file
// (whatever the case of their names); the others stay.
TEST(ServerSettingsInQZIni, TheCloseKeepsTheSectionsTheMainWindowDoesNotWrite) {
  TTestCondition noLimits;
  noLimits.SaveMonitorFormCount = 0;
  noLimits.LoadMonitorFormCount = 0;
  TIniFile ini(std::string(), false);
  ini.SetText(BuildSettingsText(TMainSettings{}, TWindowPlacementValues{}, "English", TCommInfo{}, noLimits,
                                "[mainform]\nStale=1\n[CommandServer]\nPort=2000\n[TESTCONDITION]\n"
                                "SaveMonitorFormCount=5\n[commsetting]\nComPortNo=9\n"));
  EXPECT_FALSE(ini.ValueExists("MainForm", "Stale"));
  EXPECT_FALSE(ini.SectionExists("TestCondition"));
  EXPECT_EQ(ini.ReadString("CommSetting", "ComPortNo", ""), std::to_string(TCommInfo{}.ComPort));
  EXPECT_EQ(ini.ReadString("CommandServer", "Port", ""), "2000");
}

TEST_F(ServerRoadInMainWindow, DownloadRunWriteAndReadThroughTheMainWindowsJobs) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  Connect(w);
  TForm_TestServer& server = ServerForm(w);
  const quint16 port = ListeningPort(w);
  ASSERT_FALSE(HasFailure());

  // Command 1 compiles with the main window's compiler, stops, downloads and
  // runs; the event loop keeps turning meanwhile.
  {
    EventLoopTurns turns([&server] {
      const auto& log = server.Server().Model().LogLines();
      return log.empty() ? std::string() : log.back();
    });
    EXPECT_EQ(AskServer(port, ServerRequest("<CMD_C> 1 1 </CMD_C>", RunningProgram)), "\"<CMD_S> 1 1 </CMD_S>\"");
    EXPECT_GT(turns.Saw("Writing program to QZ"), 0);  // ticks served while the program was written
  }
  EXPECT_EQ(server.Server().Model().LogLines().back(), "Process Complete");
  ExpectRunning("Y0");
  EXPECT_EQ(w.Project().Model, "VK7A");
  {
    std::string code;
    std::vector<TProgStartTagInfo> tags;
    ASSERT_TRUE(CompileK7A("O100\nLD M1000\nOUT Y0\nM102", code, tags));
    EXPECT_EQ(w.CompileCommands().CodeText, code);
  }
  // That code is not the windows' programs: the user's own download
  // compiles them again.
  EXPECT_FALSE(w.CompileCommands().IsCodeCurrent());
  EXPECT_TRUE(Entries(w).empty());

  // Write, then read back in one monitoring round, which ends with the
  // monitoring button released.
  EXPECT_EQ(AskServer(port, ServerRequest("<CMD_C> 3 </CMD_C>", "D100 5 2\\r\\n")), "\"<CMD_S> 3 </CMD_S>\"");
  const auto d100 = Ops({"r:" + A("D100") + ":1"});
  ASSERT_EQ(d100.size(), 1u);
  EXPECT_EQ(OpValues(d100[0]), std::vector<int>{5});
  EXPECT_EQ(AskServer(port, ServerRequest("<CMD_C> 2 </CMD_C>", "D100 2\\r\\nM1072 1\\r\\n")),
            "\"<Data_S>\\r\\nD100 5 2\\r\\nM1072 1 1\\r\\n</Data_S>\\r\\n\"");
  EXPECT_FALSE(w.CommCommands().dxBarLargeButton_STMonitoring->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().IsMonitoring(); }, 60000));

  // Two clients at once, each answered on its own connection, the read
  // first; a client flooding 10 MB without a line end is dropped while the
  // event loop keeps turning, and the next client is served.
  const auto pair = RunServerClient({"pair", QString::number(port), ServerRequest("<CMD_C> 2 </CMD_C>", "D101 2\\r\\n"),
                                     ServerRequest("<CMD_C> 3 </CMD_C>", "D101 7 2\\r\\n")});
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0], "\"<Data_S>\\r\\nD101 0 2\\r\\n</Data_S>\\r\\n\"");
  EXPECT_EQ(pair[1], "\"<CMD_S> 3 </CMD_S>\"");
  {
    EventLoopTurns turns([&server] { return std::to_string(server.Server().ConnectionCount()); });
    EXPECT_EQ(RunServerClient({"flood", QString::number(port), QString::number(10 * 1024 * 1024)}),
              std::vector<std::string>{"closed"});
    EXPECT_GT(turns.Ticks(), 0);
    EXPECT_EQ(server.Server().ConnectionCount(), 0);
  }
  EXPECT_EQ(AskServer(port, ServerRequest("<CMD_C> 2 </CMD_C>", "D101 2\\r\\n")),
            "\"<Data_S>\\r\\nD101 7 2\\r\\n</Data_S>\\r\\n\"");

  // A bad line; a K7B program that does not compile: the model switches,
  // the error is listed at its line in the error list, the reply is "0" and
  // the controller keeps its program.
  EXPECT_EQ(AskServer(port, "<CMD_C> 1 2 3 </CMD_C>\\r\\n"), "\"<CMD_S> 0 </CMD_S>\"");
  EXPECT_EQ(AskServer(port, ServerRequest("<CMD_C> 1 2 </CMD_C>", "O100\\r\\nLD X0\\r\\nFOO Y0\\r\\nM102\\r\\n")),
            "\"<CMD_S> 0 </CMD_S>\"");
  EXPECT_EQ(w.Project().Model, "VK7B");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 1);
  ASSERT_EQ(Entries(w).size(), 1u);
  EXPECT_EQ(Entries(w)[0].rfind("Error at line (3)", 0), 0u) << Entries(w)[0];
  EXPECT_TRUE(w.ErrorListDock()->isVisible());
  {
    // The step failed, and the compiler's error, as the error list shows
    // it, says why.
    const std::vector<std::string>& log = server.Server().Model().LogLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Encoding..........Failed");
    EXPECT_EQ(log.back(), Entries(w)[0]);
    EXPECT_EQ(log.back(),
              "Error at line (3), Code : C4FF Syntax error: unknown instruction \"FOO\", Action : Check the "
              "instruction and its operands on this line");
  }
  ExpectRunning("Y0");

  // Three tokens: K7A, model number 0. The window's hidden Test button then
  // runs command 1 on the IL editor's text with that model.
  EXPECT_EQ(AskServer(port, ServerRequest("<CMD_C> 1 </CMD_C>", RunningProgram)), "\"<CMD_S> 1 0 </CMD_S>\"");
  EXPECT_EQ(w.Project().Model, "VK7A");
  w.Children().GetILEditor();
  ASSERT_NE(w.Children().ILEditorForm(), nullptr);
  w.Children().ILEditorForm()->SetILText("O100\nLD M1000\nOUT Y1\nM102");
  server.Button_Test->click();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return server.Server().Model().LogLines().back() == "Process Complete" && !server.IsCommandPending(); },
      60000));
  EXPECT_EQ(server.cxMemo_Server->toPlainText(), "O100\nLD M1000\nOUT Y1\nM102");
  ExpectRunning("Y1");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    server.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/server-window-log.png");

  // No "Transfer Complete", no question and no error from the jobs.
  EXPECT_TRUE(jobMessages.empty()) << jobMessages.front();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 60000));
}

namespace {

// The windows that would wait for a person: the modal one up, and every
// dialog or message box shown. Each one seen is kept (its name and text)
// and closed, so that a fault fails its row instead of holding the test.
class PersonWatch {
public:
  PersonWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(5);
  }
  std::vector<std::string> seen;

private:
  void Look() {
    std::vector<QWidget*> up;
    if (QWidget* modal = QApplication::activeModalWidget()) up.push_back(modal);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (qobject_cast<QDialog*>(w) || w->isModal()) &&
          std::find(up.begin(), up.end(), w) == up.end())
        up.push_back(w);
    for (QWidget* w : up) {
      auto* box = qobject_cast<QMessageBox*>(w);
      seen.push_back(w->objectName().toStdString() + ": " + (box ? box->text() : w->windowTitle()).toStdString());
      if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
      else
        w->close();
    }
  }
  QTimer timer_;
};

enum class JobEnd { Done, Refused, RefusedFirst, RunRefused, TimeOut, LineFault, LinkDialog, Detection, Password };

struct JobEndRow {
  const char* id;
  const char* name;
  ServerCommand command;
  JobEnd end;
};

void PrintTo(const JobEndRow& row, std::ostream* os) { *os << row.name; }

// The kind: a job a remote command started ends without a person, however
// it ends. Every command with every ending its job can meet on the
// simulator (a monitoring read meets no refusal there).
const JobEndRow JobEndRows[] = {
    {"DownloadAndRunDone", "download and run, done", ServerCommand::DownloadAndRun, JobEnd::Done},
    {"DownloadAndRunRefused", "download and run, refused (a K7B program for a K7A)", ServerCommand::DownloadAndRun,
     JobEnd::Refused},
    {"DownloadAndRunNotStarted", "download and run, O100 not started (an error number of O100's standing)",
     ServerCommand::DownloadAndRun, JobEnd::RunRefused},
    {"DownloadAndRunTimeOut", "download and run, an answer held past the time-out", ServerCommand::DownloadAndRun,
     JobEnd::TimeOut},
    {"DownloadAndRunLineFault", "download and run, every answer spoiled", ServerCommand::DownloadAndRun,
     JobEnd::LineFault},
    {"DownloadAndRunNoLink", "download and run, no link to QZ", ServerCommand::DownloadAndRun, JobEnd::LinkDialog},
    {"DownloadAndRunSilentSerialLine", "download and run, a serial line that answers nothing",
     ServerCommand::DownloadAndRun, JobEnd::Detection},
    {"ReadDone", "read, done", ServerCommand::Read, JobEnd::Done},
    {"ReadTimeOut", "read, an answer held past the time-out", ServerCommand::Read, JobEnd::TimeOut},
    {"ReadLineFault", "read, every answer spoiled", ServerCommand::Read, JobEnd::LineFault},
    {"ReadNoLink", "read, no link to QZ", ServerCommand::Read, JobEnd::LinkDialog},
    {"ReadSilentSerialLine", "read, a serial line that answers nothing", ServerCommand::Read, JobEnd::Detection},
    {"WriteDone", "write, done", ServerCommand::Write, JobEnd::Done},
    {"WriteRefused", "write, refused part-way (P0 of a QZ locked by a password, after D100)", ServerCommand::Write,
     JobEnd::Refused},
    {"WriteRefusedFirst", "write, refused at once (P0 of a QZ locked by a password, before D100)", ServerCommand::Write,
     JobEnd::RefusedFirst},
    {"WriteTimeOut", "write, an answer held past the time-out", ServerCommand::Write, JobEnd::TimeOut},
    {"WriteLineFault", "write, every answer spoiled", ServerCommand::Write, JobEnd::LineFault},
    {"WriteNoLink", "write, no link to QZ", ServerCommand::Write, JobEnd::LinkDialog},
    {"WriteSilentSerialLine", "write, a serial line that answers nothing", ServerCommand::Write, JobEnd::Detection},
    {"DownloadAndRunPasswordLocked", "download and run, QZ locked by a password", ServerCommand::DownloadAndRun,
     JobEnd::Password},
};

// The link's time-out of a row whose job is to fail: the shortest there
// is, as the behaviour is the same with any.
constexpr int FaultTimeOutSec = TCommInfo::MinTimeOutSec;
// The server's own time-outs that end a detection of the serial line's
// settings: long enough for the detection to start after the first
// request's time-out, on a loaded machine too.
constexpr int DetectionEndMs = 6000;

class ServerJobEnds : public ServerRoadInMainWindow, public ::testing::WithParamInterface<JobEndRow> {};

}  // namespace

// Every remote command, however its job ends, answers its client at once
// and asks no person: no box or dialog opens, the reason goes to the
// server's log and stays there while the next command runs, and a second
// client whose request came meanwhile is served next. Through the main
// window's own jobs and job windows (no hook answers them), against the K7A
// simulator behind a relay that spoils or holds answers on cue; a serial
// line (a pseudo-terminal into the relay) that answers nothing sets off the
// detection of its settings, whose window stays hidden and which ends with
// the command. Each row with a main window, a link and a simulator of its
// own.
TEST_P(ServerJobEnds, EveryJobEndAnswersTheClientAndAsksNoOne) {
  const JobEndRow& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // A box of the main window's own would show too.
  TEBarMDIDemoMainForm& w = StartWithBoxes();
  TForm_TestServer& server = ServerForm(w);
  const quint16 port = ListeningPort(w);
  ASSERT_FALSE(HasFailure());

  LineRelay relay(sim.Port());
  const bool detection = row.end == JobEnd::Detection;
  // A port nothing listens on.
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  const int spoiledAnswers = std::max<int>(TTransData::MaxBadAnswerResends, w.Comm().Retry) + 1;
  QTemporaryDir folder;
  const QString device = folder.filePath(QStringLiteral("ttyQZ"));
  std::unique_ptr<SocatBridge> serial;
  constexpr int SerialComPort = 393;
  if (detection) {
    serial = std::make_unique<SocatBridge>(device, relay.Port());
    ASSERT_TRUE(serial->Ok()) << serial->Errors();
    SetComPortDevice(SerialComPort, device);
  }
  TJobCommandHost& host = w.FindGroup<TServerCommands>()->CommandHost();
  const TJobCommandHost::TTimeouts timeouts = host.Timeouts;
  TCommandServerModel& model = server.Server().Model();

  const int value = 101;
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(row.end == JobEnd::LinkDialog ? closedPort : relay.Port()));
  w.Comm().ComPort = detection ? SerialComPort : TCommInfo::SimulatorPort;
  // A command that is to go through has time enough on a loaded machine
  // (a run QZ refuses goes through the link); the others meet their fault
  // after the shortest time-out.
  w.Comm().TimeOutSec = row.end == JobEnd::Done || row.end == JobEnd::RunRefused ? 10 : FaultTimeOutSec;
  // The server's own time-outs end the detection.
  if (detection) host.Timeouts = {DetectionEndMs, DetectionEndMs, DetectionEndMs, DetectionEndMs, DetectionEndMs};
  if (detection)
    relay.Arm({LineRelay::ToQZ, LineRelay::Held, LineRelay::Always}, [](const QByteArray&) { return true; });
  // A QZ locked by a password refuses writes to P (and a download).
  const bool refusedWrite = row.end == JobEnd::Refused || row.end == JobEnd::RefusedFirst;
  const TPasswordWords stored = PackPassword("ab12cd34");
  // P0 as QZ holds it before (its program's pointer).
  const std::vector<std::string> p0Before = Ops({"r:" + A("P0") + ":1"});
  ASSERT_EQ(p0Before.size(), 1u);
  if (row.end == JobEnd::Password || (refusedWrite && row.command == ServerCommand::Write)) {
    Ops({"w:0xBA05:0,0,0,0",
         QStringLiteral("w:0xBA01:%1,%2,%3,%4").arg(stored[0]).arg(stored[1]).arg(stored[2]).arg(stored[3])});
  }

  QString request;
  std::string step, done;
  switch (row.command) {
    case ServerCommand::DownloadAndRun:
      request = row.end == JobEnd::Refused
                    ? "<CMD_C> 1 2 </CMD_C>\r\n<Data_C>\r\nO100\r\nLD M1000\r\nOUT Y0\r\nM102\r\n</Data_C>\r\n"
                    : "<CMD_C> 1 1 </CMD_C>\r\n<Data_C>\r\nO100\r\nLD M1000\r\nOUT Y0\r\nM102\r\n</Data_C>\r\n";
      step = "Writing program to QZ";
      done = "<CMD_S> 1 1 </CMD_S>";
      break;
    case ServerCommand::Read:
      ASSERT_EQ(Ops({"w:" + A("D100") + ":" + QString::number(value)}).size(), 0u);
      request = "<CMD_C> 2 </CMD_C>\r\n<Data_C>\r\nD100 2\r\n</Data_C>\r\n";
      step = "Reading register data";
      done = "<Data_S>\r\nD100 " + std::to_string(value) + " 2\r\n</Data_S>\r\n";
      break;
    case ServerCommand::Write: {
      const QString d100 = "D100 " + QString::number(value) + " 2";
      request = QString("<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\n%1\r\n</Data_C>\r\n")
                    .arg(row.end == JobEnd::Refused        ? d100 + "\r\nP0 1 2"
                         : row.end == JobEnd::RefusedFirst ? "P0 1 2\r\n" + d100
                                                           : d100);
      step = "Writing register data";
      done = "<CMD_S> 3 </CMD_S>";
      break;
    }
  }
  // The fault starts with the command's own step (a download's stop
  // before it runs clean). A detection is seen while it runs. For a run QZ
  // refuses, the run's start is held on its way while O100's error number
  // is set (70 at the address 12), as if the program had failed at once.
  if (row.end == JobEnd::RunRefused) step = "Run Program";
  bool armed = false, detected = false, errorSet = false;
  QTimer armer;
  QObject::connect(&armer, &QTimer::timeout, [&] {
    if (w.JobDialogs().HasDetectWindow()) detected = true;
    if (armed && row.end == JobEnd::RunRefused && !errorSet && relay.HeldFrames() == 1) {
      errorSet = true;
      Ops({"w:" + A("D1802") + ":70", "w:" + A("D1803") + ":12"});
      relay.Release();
    }
    const auto& log = model.LogLines();
    if (armed || log.empty() || log.back() != step) return;
    armed = true;
    if (row.end == JobEnd::RunRefused)
      relay.Arm({LineRelay::ToQZ, LineRelay::Held, 1},
                [](const QByteArray& frame) { return frame.mid(2, 10) == "050C30FF00"; });
    if (row.end == JobEnd::TimeOut)
      relay.Arm({LineRelay::ToArvane, LineRelay::Held, 1}, [](const QByteArray&) { return true; });
    else if (row.end == JobEnd::LineFault)
      relay.Arm({LineRelay::ToArvane, LineRelay::Changed, spoiledAnswers}, [](const QByteArray&) { return true; });
  });
  armer.start(1);

  PersonWatch watch;
  ServerClient first(port), second(port);
  first.Send(request);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.IsCommandPending(); }, 60000));
  // The second client asks while the first's command runs.
  second.Send(QString("<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD200 %1 2\r\n</Data_C>\r\n").arg(value));

  const std::string reply = first.Reply();
  // The second client is served next: its write reaches QZ (with no link,
  // it fails as at once).
  const bool linked = row.end != JobEnd::LinkDialog && !detection;
  EXPECT_EQ(second.Reply(), linked ? "<CMD_S> 3 </CMD_S>" : "<CMD_S> 0 </CMD_S>");
  // The first command's reasons are still in the log after the second's
  // command.
  const std::vector<std::string>& log = model.LogLines();
  auto logged = [&log](const std::string& text) {
    return std::any_of(log.begin(), log.end(),
                       [&text](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  std::string all;
  for (const std::string& line : log) all += line + "\n";
  switch (row.end) {
    case JobEnd::Done:
      EXPECT_EQ(reply, done) << all;
      break;
    case JobEnd::Refused:
    case JobEnd::RefusedFirst:
      EXPECT_EQ(reply, "<CMD_S> 0 </CMD_S>");
      if (row.command != ServerCommand::Write) {
        EXPECT_TRUE(logged("QZ Type Error!!")) << all;
        break;
      }
      // The job's words, then what became of each register, by name.
      EXPECT_TRUE(logged("QZ refused to write the address " + A("P0").toStdString())) << all;
      if (row.end == JobEnd::Refused) {
        EXPECT_TRUE(logged("Written to QZ: D100")) << all;
        EXPECT_FALSE(logged("Not written")) << all;
      } else {
        EXPECT_TRUE(logged("Not written: D100")) << all;
        EXPECT_FALSE(logged("Written to QZ")) << all;
      }
      EXPECT_TRUE(logged("QZ refused to write P0")) << all;
      break;
    case JobEnd::RunRefused:
      EXPECT_EQ(reply, "<CMD_S> 0 </CMD_S>");
      EXPECT_TRUE(errorSet);
      EXPECT_TRUE(logged("O100 did not start: QZ reports the error number 70 at the program address 12")) << all;
      break;
    case JobEnd::TimeOut:
    case JobEnd::LinkDialog:
      EXPECT_EQ(reply, "<CMD_S> 0 </CMD_S>");
      EXPECT_TRUE(logged("Error connecting to simulator!!")) << all;
      break;
    case JobEnd::LineFault:
      EXPECT_EQ(reply, "<CMD_S> 0 </CMD_S>");
      EXPECT_TRUE(logged("Line fault")) << all;
      break;
    case JobEnd::Password:
      EXPECT_EQ(reply, "<CMD_S> 0 </CMD_S>");
      EXPECT_TRUE(logged("QZ asks for its password: a remote command cannot give it")) << all;
      break;
    case JobEnd::Detection:
      EXPECT_EQ(reply, "<CMD_S> 0 </CMD_S>");
      // It ran, and it is over with the command: nothing of it is left to
      // show.
      EXPECT_TRUE(detected);
      EXPECT_FALSE(w.JobDialogs().HasDetectWindow());
      break;
  }
  // A download meets the line, and QZ's refusals, first in its check of QZ.
  if ((detection || row.end == JobEnd::LinkDialog || row.end == JobEnd::Refused || row.end == JobEnd::Password) &&
      row.command == ServerCommand::DownloadAndRun)
    step = "Checking QZ";
  if (row.end != JobEnd::Done) EXPECT_TRUE(logged(step + "..........Failed")) << all;
  armer.stop();
  relay.Release();
  if (linked) {
    const auto d200 = Ops({"r:" + A("D200") + ":1"});
    ASSERT_EQ(d200.size(), 1u);
    EXPECT_EQ(OpValues(d200[0]), std::vector<int>{value});
  }
  if (row.command == ServerCommand::Write && (row.end == JobEnd::Done || refusedWrite)) {
    // QZ holds what the log says was written, and nothing else (P0 read
    // with the password entered).
    const bool written = row.end != JobEnd::RefusedFirst;
    const auto d100 = Ops({"r:" + A("D100") + ":1"});
    ASSERT_EQ(d100.size(), 1u);
    EXPECT_EQ(OpValues(d100[0]), std::vector<int>{written ? value : 0});
    if (refusedWrite) {
      const auto p0 =
          Ops({QStringLiteral("w:0xBA05:%1,%2,%3,%4").arg(stored[0]).arg(stored[1]).arg(stored[2]).arg(stored[3]),
               "r:" + A("P0") + ":1"});
      ASSERT_EQ(p0.size(), 1u);
      EXPECT_EQ(p0, p0Before);
    }
  }
  if (row.end == JobEnd::Done && row.command == ServerCommand::DownloadAndRun) ExpectRunning("Y0");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !server.IsCommandPending(); }, 60000));
  EXPECT_TRUE(watch.seen.empty()) << watch.seen.front();
  EXPECT_TRUE(messages.empty()) << messages.front();
  if (detection) SetComPortDevice(SerialComPort, QString());
  host.Timeouts = timeouts;
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerJobEnds, ::testing::ValuesIn(JobEndRows),
                         [](const ::testing::TestParamInfo<JobEndRow>& info) { return info.param.id; });

namespace {

// The windows of a job of the user's own that wait for a click: a message
// (Run O100 on a QZ that holds no program) and the password prompt (a
// download to a QZ locked by a password).
enum class PersonWindow { Message, Password };

struct BusyRow {
  const char* id;
  PersonWindow window;
  ServerCommand command;
};

void PrintTo(const BusyRow& row, std::ostream* os) { *os << row.id; }

const BusyRow BusyRows[] = {
    {"MessageRead", PersonWindow::Message, ServerCommand::Read},
    {"MessageWrite", PersonWindow::Message, ServerCommand::Write},
    {"MessageDownloadAndRun", PersonWindow::Message, ServerCommand::DownloadAndRun},
    {"PasswordRead", PersonWindow::Password, ServerCommand::Read},
    {"PasswordWrite", PersonWindow::Password, ServerCommand::Write},
    {"PasswordDownloadAndRun", PersonWindow::Password, ServerCommand::DownloadAndRun},
};

class ServerWhileBusy : public ServerRoadInMainWindow, public ::testing::WithParamInterface<BusyRow> {};

}  // namespace

// While a job the user started waits for a click in a window of its own,
// no job runs until someone answers: a remote command would wait its whole
// time-out, and every client behind it. It is answered at once, the log
// saying that NewArvane is busy and with what, and it does nothing, then or
// once the user has answered (judged by what QZ holds). Afterwards the
// server serves as before. Each row with a main window and a simulator of
// its own; the user's windows answered through their real exec().
TEST_P(ServerWhileBusy, ACommandIsAnsweredAtOnceThatNewArvaneIsBusy) {
  const BusyRow& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = StartWithBoxes();  // the user's box shows
  OpenNewProject(w);
  static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
  ILInFront(w, "O100\nLD M1000\nOUT Y1\nM102");
  TForm_TestServer& server = ServerForm(w);
  const quint16 port = ListeningPort(w);
  ASSERT_FALSE(HasFailure());
  if (row.window == PersonWindow::Password) {
    const TPasswordWords stored = PackPassword("ab12cd34");
    Ops({"w:0xBA05:0,0,0,0",
         QStringLiteral("w:0xBA01:%1,%2,%3,%4").arg(stored[0]).arg(stored[1]).arg(stored[2]).arg(stored[3])});
  }
  // What a remote command could change: D200, and the program QZ holds
  // (none).
  ASSERT_TRUE(Ops({"w:" + A("D200") + ":7"}).empty());
  const QStringList held = {"r:" + A("D200") + ":1", "r:0xBA0B:1"};
  const std::vector<std::string> before = Ops(held);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(OpValues(before[1]), std::vector<int>{0});

  const QString request = RequestOf(row.command);

  // The user's window, once it waits: the client asks, and its reply comes
  // while the window is still up; then the user answers it.
  bool asked = false, upAtReply = false, roundHeld = false;
  std::string reply, windowText;
  std::vector<std::string> heldAtReply;
  std::vector<std::string> otherBoxes;
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* password = qobject_cast<TPasswordEnter*>(modal);
    const bool waits =
        row.window == PersonWindow::Message ? box && box->text() == "QZ holds no program to run" : password != nullptr;
    if (!waits) {
      // What the user's job says after the window (a cancelled download).
      if (box) {
        otherBoxes.push_back(box->text().toStdString());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QTest::mouseClick(ok ? ok : box->button(QMessageBox::No), Qt::LeftButton);
      }
      return;
    }
    asked = true;
    windowText = box ? box->text().toStdString() : modal->windowTitle().toStdString();
    roundHeld = w.Thread().IsInRound();
    ServerClient client(port);
    client.Send(request);
    reply = client.Reply();
    upAtReply = modal->isVisible();
    heldAtReply = Ops(held);
    if (box)
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    else
      QTest::mouseClick(password->cxCancelBtn, Qt::LeftButton);
  });
  Act(w, row.window == PersonWindow::Message ? "dxBarLargeButton_O100Run" : "dxBarLargeButton_Download")->trigger();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return asked && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 120000));

  EXPECT_TRUE(roundHeld);
  EXPECT_EQ(reply, "<CMD_S> 0 </CMD_S>");
  EXPECT_TRUE(upAtReply);
  const std::vector<std::string>& log = server.Server().Model().LogLines();
  const std::string busy = "NewArvane is busy: its own job waits for a click in the window \"" + windowText + "\"";
  EXPECT_NE(std::find(log.begin(), log.end(), busy), log.end()) << ::testing::PrintToString(log);
  // Nothing of the command ran, then or after the answer.
  for (const char* step : {"Encoding", "Stop Program", "Reading register data", "Writing register data"})
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [step](const std::string& l) { return l.rfind(step, 0) == 0; }))
        << step;
  EXPECT_EQ(heldAtReply, before);
  EXPECT_EQ(Ops(held), before);

  // The user answered: the server serves as before.
  EXPECT_EQ(AskServer(port, ServerRequest("<CMD_C> 3 </CMD_C>", "D201 9 2\\r\\n")), "\"<CMD_S> 3 </CMD_S>\"");
  EXPECT_EQ(OpValues(Ops({"r:" + A("D201") + ":1"}).at(0)), std::vector<int>{9});
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerWhileBusy, ::testing::ValuesIn(BusyRows),
                         [](const ::testing::TestParamInfo<BusyRow>& info) { return info.param.id; });

namespace {

// The person's own work when a client's request comes.
enum class PersonWork {
  LastDownloadParameterOnly,  // their last download ticked Parameter alone (it is over)
  Download,                   // their download of program and parameters runs
  DownloadFromMonitoring,     // the same asked for while their monitoring runs: monitoring is stopping for it
  Upload,                     // their upload runs
  Monitoring,                 // their monitoring runs
  DataTransferOpen,           // their Data Transfer dialog is open
  Exit,                       // they leave NewArvane (File > Exit) while the command runs
  ProjectOfTheOtherModel,     // a K7B project is open, the client's program is a K7A's
  QZLockedByAPassword,        // QZ holds a password
  QZOfTheOtherModel,          // QZ is a K7A, the client's program a K7B's
};

struct PersonRow {
  const char* id;
  PersonWork work;
  ServerCommand command;
  const char* before;    // the output QZ's program lights before; null: QZ holds no program
  const char* reply;     // the client's answer
  const char* runs;      // the output QZ's program lights afterwards; null: O100 does not run
  int d1826;             // an axis parameter (the X axis's JOG speed) afterwards
  const char* logged;    // a line of the server's log (its start)
  const char* told;      // what the person was told meanwhile, lines joined by '|'
  bool monitoringAfter;  // the person's monitoring runs afterwards
};

void PrintTo(const PersonRow& row, std::ostream* os) { *os << row.id; }

constexpr const char* ReplyNotDone = "<CMD_S> 0 </CMD_S>";
constexpr const char* ReplyRun = "<CMD_S> 1 1 </CMD_S>";
// D1826 as the test sets it before the request; the Parameter dialog's
// value the person's download writes.
constexpr int ParameterSetBefore = 1234;
constexpr int ParameterOfTheDialog = 5000;

// The kind: a remote request does exactly what it says and leaves the
// person's own work alone. Each request kind against the person's work that
// is worst for it, each such work once.
const PersonRow PersonRows[] = {
    {"LastDownloadParameterOnly_DownloadAndRun", PersonWork::LastDownloadParameterOnly, ServerCommand::DownloadAndRun,
     nullptr, ReplyRun, "Y5", ParameterSetBefore, "Writing program to QZ..........Done", "", false},
    {"Download_Write", PersonWork::Download, ServerCommand::Write, nullptr, ReplyNotDone, nullptr, ParameterOfTheDialog,
     "NewArvane is busy: its own download runs",
     "Transfer Complete\nSent to QZ: the program, its checksum confirmed\nSent to QZ: the axis parameters", false},
    {"DownloadFromMonitoring_Write", PersonWork::DownloadFromMonitoring, ServerCommand::Write, nullptr, ReplyNotDone,
     nullptr, ParameterOfTheDialog, "NewArvane is busy: its monitoring is being stopped for a command of its own",
     "Transfer Complete\nSent to QZ: the program, its checksum confirmed\nSent to QZ: the axis parameters", true},
    {"Upload_Read", PersonWork::Upload, ServerCommand::Read, "Y4", ReplyNotDone, "Y4", ParameterSetBefore,
     "NewArvane is busy: its own upload runs", nullptr, false},
    {"Monitoring_Read", PersonWork::Monitoring, ServerCommand::Read, nullptr, "<Data_S>\r\nD200 7 2\r\n</Data_S>\r\n",
     nullptr, ParameterSetBefore, "Reading register data..........Done", "", true},
    {"Monitoring_DownloadAndRun", PersonWork::Monitoring, ServerCommand::DownloadAndRun, nullptr, ReplyRun, "Y5",
     ParameterSetBefore, "Run Program..........Done", "", true},
    {"DataTransferOpen_DownloadAndRun", PersonWork::DataTransferOpen, ServerCommand::DownloadAndRun, nullptr,
     ReplyNotDone, nullptr, ParameterSetBefore, "NewArvane is busy: its Data Transfer dialog is open", "", false},
    {"Exit_DownloadAndRun", PersonWork::Exit, ServerCommand::DownloadAndRun, nullptr, ReplyRun, "Y5",
     ParameterSetBefore, "NewArvane closes once the command under way has ended", "", false},
    {"ProjectOfTheOtherModel_DownloadAndRun", PersonWork::ProjectOfTheOtherModel, ServerCommand::DownloadAndRun,
     nullptr, ReplyNotDone, nullptr, ParameterSetBefore,
     "Model Error: the open project is for the K7B, the program for the K7A; the project is left as it is and nothing "
     "was sent to QZ",
     "", false},
    // QZ runs a program: a stop before the refusal would be seen.
    {"QZLockedByAPassword_DownloadAndRun", PersonWork::QZLockedByAPassword, ServerCommand::DownloadAndRun, "Y4",
     ReplyNotDone, "Y4", ParameterSetBefore, "QZ asks for its password: a remote command cannot give it", "", false},
    {"QZOfTheOtherModel_DownloadAndRun", PersonWork::QZOfTheOtherModel, ServerCommand::DownloadAndRun, "Y4",
     ReplyNotDone, "Y4", ParameterSetBefore, "QZ Type Error!!", "", false},
};

class ServerBesidePerson : public ServerRoadInMainWindow, public ::testing::WithParamInterface<PersonRow> {
protected:
  // A command of the person's through its bar item, its windows answered by
  // `answer`; once it has ended (monitoring it paused may run again).
  static void PersonCommand(TEBarMDIDemoMainForm& w, const char* item, const std::function<void(QWidget*)>& answer) {
    TModalAnswers answers([&](QWidget* modal, int) { answer(modal); });
    // A job that never ends holds the command: it fails the row instead.
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [&w, item] {
      ADD_FAILURE() << item << " did not end";
      w.Thread().ClearAllJobs();
    });
    hung.start(90000);
    Act(w, item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (int job = 0; job < JobCount; ++job)
            if (job != MonitorJobNo && w.Thread().JobFlag(job)) return false;
          return !QApplication::activeModalWidget();
        },
        90000))
        << item;
  }
  bool Monitoring(TEBarMDIDemoMainForm& w) {
    return w.Thread().IsMonitoring() && w.CommCommands().dxBarLargeButton_STMonitoring->isChecked();
  }
  // A whole monitoring round has completed while this waited.
  bool RoundCompletes(TEBarMDIDemoMainForm& w) {
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    const bool done = QTest::qWaitFor([&] { return rounds >= 2 || !w.Thread().IsMonitoring(); }, 60000);
    QObject::disconnect(counted);
    return done && rounds >= 2;
  }
};

}  // namespace

// A remote request does what it says and nothing else, and never ends,
// cuts or changes the person's own work: a download-and-run sends the
// client's program alone, whatever the person ticked last, and answers done
// only for a program QZ holds, has checked and runs; a request that would cut
// into the person's job or dialog is answered at once that NewArvane is busy;
// the person's monitoring goes on; a request QZ or the open project does not
// allow is refused before anything in QZ changes; Exit waits for the command
// under way, whose client gets its answer. Each row with a main window, a
// server, a link and a K7A simulator of its own (running a program that
// lights Y4 where a stop would be seen); judged by what QZ then holds (read
// back with pymodbus), by the person's project and monitoring, by the
// client's answer, by the server's log and by what the person was told.
TEST_P(ServerBesidePerson, ARemoteRequestDoesWhatItSaysAndLeavesThePersonsWorkAlone) {
  const PersonRow& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // Every message in a real box, answered OK as the person does; its words
  // kept.
  mwtest::BoxCloser boxes;
  TEBarMDIDemoMainForm& w = StartWithBoxes();
  auto* download = static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo));
  // Exit comes while the program goes to QZ: QZ's check of it lasts.
  download->SetCodeSizePause(row.work == PersonWork::Exit ? 1000 : 0);
  // The person's transfers are held on their way on cue.
  LineRelay relay(sim.Port());
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(relay.Port()));
  TForm_TestServer& server = ServerForm(w);
  const quint16 port = ListeningPort(w);
  ASSERT_FALSE(HasFailure());
  TCommandServerModel& model = server.Server().Model();

  // QZ runs the row's program; D200 and D1826 (the X axis's JOG speed) hold
  // values of the test's.
  if (row.before) {
    ServerClient setup(port);
    setup.Send(RequestOf(ServerCommand::DownloadAndRun, row.before));
    ASSERT_EQ(setup.Reply(), ReplyRun);
  }
  const QString setRegisters[] = {"w:" + A("D200") + ":7",
                                  "w:" + A("D1826") + ":" + QString::number(ParameterSetBefore)};
  {
    QStringList ops = {setRegisters[0], setRegisters[1]};
    if (row.before) ops.prepend("wait:" + A(row.before) + ":1:5000");
    const auto done = Ops(ops);
    ASSERT_EQ(done.size(), row.before ? 1u : 0u);
    if (row.before) {
      ASSERT_TRUE(done[0].starts_with("wait ")) << done[0];
    }
  }

  // The person's work before the request.
  switch (row.work) {
    case PersonWork::LastDownloadParameterOnly:
    case PersonWork::Download:
    case PersonWork::DownloadFromMonitoring:
    case PersonWork::DataTransferOpen: {
      OpenNewProject(w);
      ILInFront(w, "O100\nLD M1000\nOUT Y6\nM102");
      if (row.work == PersonWork::LastDownloadParameterOnly) {
        PersonCommand(w, "dxBarLargeButton_Download", [](QWidget* modal) {
          if (auto* form = qobject_cast<TForm_Transfer*>(modal)) Choose(*form, false, true);
        });
        ASSERT_EQ(boxes.texts, std::vector<std::string>{"Transfer Complete\nSent to QZ: the axis parameters"});
        const auto ops = Ops({"r:" + A("D1826") + ":1", setRegisters[1]});
        ASSERT_EQ(ops.size(), 1u);
        ASSERT_EQ(OpValues(ops[0]), std::vector<int>{ParameterOfTheDialog});
      }
      if (row.work == PersonWork::DownloadFromMonitoring) {
        Act(w, "dxBarLargeButton_STMonitoring")->trigger();
        ASSERT_TRUE(RoundCompletes(w));
      }
      break;
    }
    case PersonWork::Monitoring:
      Act(w, "dxBarLargeButton_STMonitoring")->trigger();
      ASSERT_TRUE(RoundCompletes(w));
      break;
    case PersonWork::ProjectOfTheOtherModel: {
      const std::string path = dir.write("Project/K7B.pqz", mwtest::ProjectFileText("VK7B", "O100\r\nM102\r\n"));
      ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
      ASSERT_EQ(w.Project().Model, "VK7B");
      break;
    }
    case PersonWork::QZLockedByAPassword: {
      const TPasswordWords stored = PackPassword("ab12cd34");
      Ops({"w:0xBA05:0,0,0,0",
           QStringLiteral("w:0xBA01:%1,%2,%3,%4").arg(stored[0]).arg(stored[1]).arg(stored[2]).arg(stored[3])});
      break;
    }
    default:
      break;
  }
  boxes.texts.clear();
  const bool project = w.ProjectCommands().HasProjectTree();
  const std::string modelBefore = w.Project().Model;
  const bool modifiedBefore = w.ProjectCommands().IsProjectModified();
  const size_t logBefore = model.LogLines().size();

  const QString request = RequestOf(row.command, "Y5", row.work == PersonWork::QZOfTheOtherModel ? 2 : 1);
  // The request, its answer awaited.
  std::string reply;
  bool asked = false;
  auto ask = [&] {
    asked = true;
    ServerClient client(port);
    client.Send(request);
    reply = client.Reply();
  };

  switch (row.work) {
    case PersonWork::Download:
    case PersonWork::Upload: {
      // The answer to the person's first code block (written or read) is
      // held: the client asks then.
      const bool down = row.work == PersonWork::Download;
      relay.Arm({LineRelay::ToArvane, LineRelay::Held, 1},
                [down](const QByteArray& frame) { return frame.startsWith(down ? "0110C000" : "0103C000"); });
      QTimer armer;
      QObject::connect(&armer, &QTimer::timeout, [&] {
        if (asked || relay.HeldFrames() == 0) return;
        ask();
        relay.Release();
      });
      armer.start(1);
      PersonCommand(w, down ? "dxBarLargeButton_Download" : "dxBarLargeButton_Upload", [&](QWidget* modal) {
        if (auto* form = qobject_cast<TForm_Transfer*>(modal)) Choose(*form, true, down);
      });
      break;
    }
    case PersonWork::DownloadFromMonitoring: {
      // The answer monitoring waits for after OK is held: its stop waits,
      // and the client asks then.
      QTimer armer;
      QObject::connect(&armer, &QTimer::timeout, [&] {
        if (asked || relay.HeldFrames() == 0 || w.Thread().ControlRequest != StopMonitoringRequest) return;
        ask();
        relay.Release();
      });
      armer.start(1);
      PersonCommand(w, "dxBarLargeButton_Download", [&](QWidget* modal) {
        auto* form = qobject_cast<TForm_Transfer*>(modal);
        if (!form) return;
        relay.Arm({LineRelay::ToArvane, LineRelay::Held, 1}, [](const QByteArray&) { return true; });
        Choose(*form, true, true);
      });
      break;
    }
    case PersonWork::DataTransferOpen:
      PersonCommand(w, "dxBarLargeButton_Download", [&](QWidget* modal) {
        auto* form = qobject_cast<TForm_Transfer*>(modal);
        if (!form) return;
        ask();
        QTest::mouseClick(form->cxButton_Cancel, Qt::LeftButton);
      });
      break;
    case PersonWork::Exit: {
      // Exit while the program goes to QZ; a second client asks meanwhile.
      ServerClient first(port);
      first.Send(request);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return !model.LogLines().empty() && model.LogLines().back() == "Writing program to QZ"; }, 60000));
      Act(w, "dxBarButtonExit")->trigger();
      EXPECT_TRUE(w.isVisible());
      ServerClient second(port);
      second.Send("<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD201 9 2\r\n</Data_C>\r\n");
      EXPECT_EQ(second.Reply(), ReplyNotDone);
      reply = first.Reply();
      asked = true;
      // NewArvane ends once the window has closed.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 60000));
      EXPECT_EQ(OpValues(Ops({"r:" + A("D201") + ":1"}).at(0)), std::vector<int>{0});
      break;
    }
    default:
      ask();
      break;
  }
  ASSERT_TRUE(asked);

  // What the client was told, and the log.
  EXPECT_EQ(reply, row.reply);
  const std::vector<std::string>& log = model.LogLines();
  const std::vector<std::string> logged(log.begin() + static_cast<ptrdiff_t>(std::min(logBefore, log.size())),
                                        log.end());
  auto hasLine = [&logged](const std::string& start) {
    return std::any_of(logged.begin(), logged.end(), [&start](const std::string& l) { return l.starts_with(start); });
  };
  EXPECT_TRUE(hasLine(row.logged)) << ::testing::PrintToString(logged);
  // A refused download stopped nothing first.
  if (row.command == ServerCommand::DownloadAndRun && reply == ReplyNotDone) {
    EXPECT_FALSE(hasLine("Stop Program")) << ::testing::PrintToString(logged);
  }

  // What QZ holds: the program that runs (or none runs), the axis
  // parameter, and D200, which no request here may change.
  {
    QStringList reads;
    if (row.runs) reads << "wait:" + A(row.runs) + ":1:5000";
    reads << "rc:" + A("M1072") + ":1"
          << "rc:" + A("Y4") + ":1"
          << "rc:" + A("Y5") + ":1"
          << "r:" + A("D200") + ":1"
          << "r:" + A("D1826") + ":1";
    std::vector<std::string> ops = Ops(reads);
    ASSERT_EQ(ops.size(), static_cast<size_t>(reads.size()));
    if (row.runs) {
      EXPECT_TRUE(ops[0].starts_with("wait ")) << ops[0];
      ops.erase(ops.begin());
    }
    const std::string runs = row.runs ? row.runs : "";
    EXPECT_EQ(OpValues(ops[0]), std::vector<int>{!runs.empty()}) << "M1072";
    EXPECT_EQ(OpValues(ops[1]), std::vector<int>{runs == "Y4"}) << "Y4";
    EXPECT_EQ(OpValues(ops[2]), std::vector<int>{runs == "Y5"}) << "Y5";
    EXPECT_EQ(OpValues(ops[3]), std::vector<int>{7}) << "D200";
    EXPECT_EQ(OpValues(ops[4]), std::vector<int>{row.d1826}) << "D1826";
  }

  if (row.work == PersonWork::Exit) {
    form.reset();  // as NewArvane ends
    return;
  }
  // The person's project, their monitoring, and what they were told.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !server.IsCommandPending(); }, 60000));
  if (row.work == PersonWork::Upload) {
    ASSERT_NE(w.Children().ILEditorForm(), nullptr);
    EXPECT_NE(w.Children().ILEditorForm()->GetILText().find("OUT Y4"), std::string::npos);
  } else {
    // Without a project only the model chooser follows the command.
    if (project) {
      EXPECT_EQ(w.Project().Model, modelBefore);
    }
    EXPECT_EQ(w.ProjectCommands().IsProjectModified(), modifiedBefore);
  }
  if (row.monitoringAfter) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Monitoring(w); }, 60000));
    EXPECT_TRUE(RoundCompletes(w));
    EXPECT_TRUE(Monitoring(w));
  }
  std::string told;
  for (const std::string& m : boxes.texts) told += (told.empty() ? "" : "|") + m;
  EXPECT_EQ(told, row.told ? row.told : UploadComplete);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerBesidePerson, ::testing::ValuesIn(PersonRows),
                         [](const ::testing::TestParamInfo<PersonRow>& info) { return info.param.id; });
