#pragma once
// The communication jobs' windows as the main window shows them: the job
// library's dialogs, with the message boxes and questions going through the
// main window's test hooks when they are set, and the network module's
// windows ("Scanning...", the servo drive and module information).
#include <QPointer>

#include "jobdialogs.h"

class QDialog;
class TEBarMDIDemoMainForm;
class TForm_ServoDriveInfo;
class TForm_WaitForProcess;

class TMainJobDialogs : public TJobDialogs {
public:
  TMainJobDialogs(TEBarMDIDemoMainForm& window, TJobMainWindow* main);

  void ShowMessage(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  void CloseWaitWindows() override;
  // The network module's windows (servocommands.cpp).
  void ShowWaitForProcess() override;
  void CloseWaitForProcess() override;
  void ShowServoModuleInfo(int nodeId, const std::string& address, int port) override;
  void ShowServoDriveInfo(const TServoDriveInfo& drive) override;
  bool IsWaitForProcessShown() const;
  TForm_ServoDriveInfo& ServoDriveInfoForm();

private:
  TEBarMDIDemoMainForm& w_;
  QPointer<TForm_WaitForProcess> waitForProcess_;
  QPointer<TForm_ServoDriveInfo> servoInfo_;
};
