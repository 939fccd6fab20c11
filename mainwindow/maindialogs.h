#pragma once
// The communication jobs' windows as the main window shows them: the job
// library's dialogs, with the message boxes and questions going through the
// test hooks when they are set, and the network module's windows
// ("Scanning...", the servo drive and module information).
//
// While a job's box that names every axis whose jog may still run is up
// (the words of a link that failed under a jog), the XY charts' jog writer
// sends their releases again (see TJogWriter); what such a release run
// would show (its failure, its notices) is not shown: the box says already
// which axis may still move.
#include <QPointer>
#include <QString>
#include <functional>

#include "jobdialogs.h"

class QDialog;
class QTreeWidget;
class TForm_ServoDriveInfo;
class TForm_WaitForProcess;
class TJogWriter;
class TUserDialogs;

class TMainJobDialogs : public TJobDialogs {
public:
  // `tree`: the project tree, whose selected node the drive information
  // names.
  TMainJobDialogs(QWidget& window, TUserDialogs& dialogs, QTreeWidget& tree, TJobMainWindow* main);

  void ShowMessage(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  void ShowLineNotice(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  void CloseWaitWindows() override;
  // The network module's windows.
  void ShowWaitForProcess() override;
  void CloseWaitForProcess() override;
  void ShowServoModuleInfo(int nodeId, const std::string& address, int port) override;
  void ShowServoDriveInfo(const TServoDriveInfo& drive) override;
  bool IsWaitForProcessShown() const;
  TForm_ServoDriveInfo& ServoDriveInfoForm();

  // Tests: the jobs' message boxes and OK/Cancel questions.
  std::function<void(const QString& text)> JobMessageHook;
  std::function<bool(const QString& text)> JobQuestionHook;

private:
  // The jog writer of the thread (null before the thread is set).
  TJogWriter* Jogs() const;
  // The text names every axis whose jog may still run (none may: false).
  bool NamesJogsLeft(const std::string& text) const;

  QWidget& window_;
  TUserDialogs& dialogs_;
  QTreeWidget& tree_;
  QPointer<TForm_WaitForProcess> waitForProcess_;
  QPointer<TForm_ServoDriveInfo> servoInfo_;
};
