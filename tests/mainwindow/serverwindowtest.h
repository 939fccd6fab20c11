#pragma once
// What the tests of the remote command server in the real main window share:
// a shown main window whose job messages are recorded (or come as boxes), the
// server it starts with its hidden Button1 on a free port, the link to a K7A
// simulator program, pymodbus reading QZ back, and a client of the server in
// this process.
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <set>

#include "../comm/peerprocess.h"
#include "../editors/modalanswers.h"
#include "../server/serverclient.h"
#include "commandbars.h"
#include "commcommands.h"
#include "comminfo.h"
#include "compilecommands.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "inifile.h"
#include "linerelay.h"
#include "mainsettings.h"
#include "mainwindowtest.h"
#include "modelswitch.h"
#include "monitorthread.h"
#include "passwordforms.h"
#include "passwords.h"
#include "projectfiletext.h"
#include "projectinfo.h"
#include "serialports.h"
#include "servercommands.h"
#include "syneditorform.h"
#include "testserverform.h"
#include "toolscommands.h"
#include "transfer.h"
#include "transferform.h"

namespace servertest {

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

class ServerRoadInMainWindow : public ServerInMainWindow {
protected:
  // NewArvane's link to the simulator program.
  void Connect(TEBarMDIDemoMainForm& w) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
  }
  // A shown main window on the simulator's link whose messages are boxes of
  // their own, as a user sees them (no hook answers them).
  TEBarMDIDemoMainForm& StartWithBoxes() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    Connect(w);
    return w;
  }
  // The hidden Button1 clicked: the server listens; its port.
  static quint16 ListeningPort(TEBarMDIDemoMainForm& w) {
    TForm_TestServer& server = ServerForm(w);
    w.HiddenButton1()->click();
    EXPECT_TRUE(server.Server().IsListening());
    return server.Server().Port();
  }
  // The IL window holds `il` and is in front.
  static void ILInFront(TEBarMDIDemoMainForm& w, const std::string& il) {
    w.Children().GetILEditor();
    w.Children().ILEditorForm()->SetILText(il);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().ILEditorForm()));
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

// A client of the server in this process: its bytes, and what came back.
class ServerClient {
public:
  explicit ServerClient(quint16 port) { socket.connectToHost(QHostAddress::LocalHost, port); }
  void Send(const QString& text) { socket.write(text.toLatin1()); }
  // The reply once it is complete ("</CMD_S>" or "</Data_S>" and CR LF
  // last); what came when the time is up otherwise.
  std::string Reply(int ms = 180000) {
    QTest::qWaitFor([&] { return Answered(); }, ms);
    return received;
  }
  // The reply has come whole (what came is read meanwhile).
  bool Answered() {
    received += socket.readAll().toStdString();
    return received.ends_with("</CMD_S>") || received.ends_with("</Data_S>\r\n");
  }
  QTcpSocket socket;
  std::string received;
};

// The Data Transfer dialog answered as the person does: the choices
// clicked to `program` and `parameter`, then OK.
inline void Choose(TForm_Transfer& form, bool program, bool parameter) {
  for (auto [box, on] : {std::pair{form.cxCheckBox_Program, program}, std::pair{form.cxCheckBox_Parameter, parameter}})
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  QTest::mouseClick(form.cxButton_Ok, Qt::LeftButton);
}

enum class ServerCommand { DownloadAndRun, Read, Write };

// A client's request of the kind: D200 read, D200 written with 5, or a
// program that lights `output` downloaded and run for the model.
inline QString RequestOf(ServerCommand command, const char* output = "Y0", int model = 1) {
  switch (command) {
    case ServerCommand::Read:
      return "<CMD_C> 2 </CMD_C>\r\n<Data_C>\r\nD200 2\r\n</Data_C>\r\n";
    case ServerCommand::Write:
      return "<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD200 5 2\r\n</Data_C>\r\n";
    case ServerCommand::DownloadAndRun:
      break;
  }
  return QString("<CMD_C> 1 %1 </CMD_C>\r\n<Data_C>\r\nO100\r\nLD M1000\r\nOUT %2\r\nM102\r\n</Data_C>\r\n")
      .arg(model)
      .arg(output);
}

}  // namespace servertest
