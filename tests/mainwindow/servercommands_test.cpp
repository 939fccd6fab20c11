// The remote command server in the real main window: hidden and closed until
// the frame's hidden Button1 is clicked, then listening on this machine only
// (QZ_SERVER_PORT=0: any free port); its settings read from QZ.ini and kept
// by the close; and end to end against the K7A simulator program, a Python
// client talking to the server and pymodbus checking the controller, through
// the main window's own model switch, compiler, error list, monitoring and
// jobs.
#include <QDockWidget>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>

#include "../comm/peerprocess.h"
#include "../server/serverclient.h"
#include "commandbars.h"
#include "commcommands.h"
#include "comminfo.h"
#include "compilecommands.h"
#include "deviceinfo.h"
#include "inifile.h"
#include "mainsettings.h"
#include "mainwindowtest.h"
#include "modelswitch.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "servercommands.h"
#include "syneditorform.h"
#include "testserverform.h"
#include "toolscommands.h"

namespace {

class ServerInMainWindow : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.JobDialogs().JobMessageHook = [this](const QString& text) { jobMessages.push_back(text.toStdString()); };
    w.JobDialogs().JobQuestionHook = [this](const QString& text) {
      jobMessages.push_back(text.toStdString());
      return true;
    };
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  static TForm_TestServer& ServerForm(TEBarMDIDemoMainForm& w) {
    auto* group = w.FindGroup<TServerCommands>();
    EXPECT_NE(group, nullptr);
    return group->ServerForm();
  }
  static std::vector<std::string> Entries(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> texts;
    for (int i = 0; i < w.ErrorListControl()->topLevelItemCount(); ++i)
      texts.push_back(w.ErrorListControl()->topLevelItem(i)->text(0).toStdString());
    return texts;
  }

  ScopedVariable serverPort{"QZ_SERVER_PORT", "0"};
  std::vector<std::string> jobMessages;
};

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

class ServerRoadInMainWindow : public ServerInMainWindow {
protected:
  // NewArvane's link to the simulator program.
  void Connect(TEBarMDIDemoMainForm& w) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
  }
  std::vector<std::string> Ops(const QStringList& ops) { return PymodbusOps(sim.Port(), ops); }
  static QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }
  // The controller runs its program and the output is on.
  void ExpectRunning(const char* output) {
    const auto ops = Ops({"rc:" + A("M1072") + ":1", "wait:" + A(output) + ":1:5000"});
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], "rc " + A("M1072").toStdString() + " 1");
    EXPECT_EQ(ops[1].rfind("wait ", 0), 0u) << ops[1];
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};

private:
  SimulatorPortKept port_;
};

TEST_F(ServerRoadInMainWindow, DownloadRunWriteAndReadThroughTheMainWindowsJobs) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  Connect(w);
  TForm_TestServer& server = ServerForm(w);
  w.HiddenButton1()->click();
  ASSERT_TRUE(server.Server().IsListening());
  const quint16 port = server.Server().Port();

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
  EXPECT_EQ(server.Server().Model().LogLines().back(), "Encoding..........Failed");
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

}  // namespace
