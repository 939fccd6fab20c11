#pragma once
// The remote command server in the main window: its window ("Arvane Server",
// hidden with the server closed until the frame's hidden Button1 shows it),
// its host over the monitor thread's jobs, and what the server and the jobs
// ask of the main window for it.
//
// The group has no bar items: no menu, tool bar or key starts the server.
// It serves two roles: the server's main window (the model switch, the
// compiler and rule checker of the compile commands, monitoring on and off,
// the IL editor's text) and the jobs' remote commands (the pending command
// and the server's registers in the monitoring rounds), which it registers
// with the jobs' host.
//
// Closing the main window while a remote command runs waits for the
// command's end (it is answered, and QZ is not left stopped half-way), then
// closes as asked; requests meanwhile are answered that NewArvane closes.
#include <memory>

#include "commandgroup.h"
#include "jobcommandhost.h"
#include "jobmainwindow.h"

class QWidget;
class TChildWindows;
class TCompileCommands;
class TForm_TestServer;
class TMainFrame;
class TMainJobHost;
class TModelSwitch;
class TMonitoringControl;
class TMonitorThread;
class TProjectSession;
class TToolsCommands;

class TServerCommands : public TCommandGroup, private TServerMainWindow, private TJobRemoteCommands {
  Q_OBJECT
public:
  struct TServices {
    TProjectSession& session;  // the open project
    TChildWindows& children;
    TModelSwitch& model;
    TCompileCommands& compile;
    TMonitoringControl& monitoring;
    TMainFrame& frame;
    TMonitorThread& thread;
    TMainJobHost& jobs;
    TToolsCommands& tools;  // the language switch
  };
  // The server's settings come from QZ.ini; the window is made hidden. It
  // takes the texts of a language switched to.
  TServerCommands(const TServices& services, QWidget& window);
  ~TServerCommands() override;

  // None: only the hidden Button1 reaches the server.
  QList<QAction*> Items() const override { return {}; }

  // Button1: the window shows and the server listens.
  void ShowCommandServer();

  TForm_TestServer& ServerForm() const { return *form_; }
  // The main window closes while a remote command owns QZ: the command runs
  // to its answer (QZ is not left stopped half-way), requests meanwhile are
  // answered that NewArvane closes, then the window's close comes again.
  // False when no command is under way.
  bool CloseAfterCommand();
  TJobCommandHost& CommandHost() const { return *host_; }

protected:
  // The main window's close, while a remote command runs.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // ---- TServerMainWindow ----
  bool SetModel(const std::string& tag, std::string& why) override;
  bool EncodeText(const std::string& ilText, std::vector<std::string>& errors) override;
  bool RuleCheckCode(std::vector<std::string>& errors) override;
  // The error list's entries.
  std::vector<std::string> ErrorTexts() const;
  void RestartMonitoring() override;
  std::string LastILEditorText() const override;
  // ---- TJobRemoteCommands ----
  void LogRemoteCommandMessage(const std::string& text) override;
  void AddRemoteRegistersToMonitor(TQBuffer& buffer) override;
  void CollectRemoteRegisterValues(const TQBuffer& buffer) override;

  TServices s_;
  QWidget& window_;
  std::unique_ptr<TJobCommandHost> host_;
  std::unique_ptr<TForm_TestServer> form_;
};
