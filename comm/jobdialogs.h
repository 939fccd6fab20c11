// The windows of the communication jobs as Qt dialogs: message boxes and
// questions, the "Data Transfer" dialog, the progress and wait windows, the
// password entry, the serial-settings detection window and the controller
// information dialog's labels. The network module's windows are left to the
// main window, which derives its own, hands it to the monitor thread as its
// TJobWindows and then tells it the thread (SetThread).
//
// While a remote command is pending, the jobs it started wait for no one:
// a message goes to the server's log instead of a box, a question is logged
// and answered with its default (Cancel), a password dialog is logged and
// cancelled, and the detection window stays hidden while the detection runs.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <memory>
#include <string>

#include "jobwindows.h"

class QLabel;
class QWidget;
class TBaudRateDetectForm;
class TForm_Transfer;
class TForm_QZInfoBase;
class TForm_Wait;
class TJobMainWindow;
class TJobRemoteCommands;
class TMonitorThread;
class TProgressForm;

class TJobDialogs : public TJobWindows {
public:
  // `parent`: the main window (owner and centre of the dialogs; may be null).
  explicit TJobDialogs(QWidget* parent = nullptr, TJobMainWindow* main = nullptr);
  ~TJobDialogs() override;
  TJobDialogs(const TJobDialogs&) = delete;
  TJobDialogs& operator=(const TJobDialogs&) = delete;

  // The thread the dialogs hand passwords and cancels to; the transfer,
  // progress and wait windows are made here.
  void SetThread(TMonitorThread* thread);
  TMonitorThread* Thread() const { return thread_; }

  TForm_Transfer& TransferForm();
  TProgressForm& ProgressForm();
  TForm_Wait& WaitForm();
  TBaudRateDetectForm* DetectForm() const;
  // The controller information dialog the information operation fills; the
  // caller keeps it.
  void SetInfoForm(TForm_QZInfoBase* form);

  // ---- TJobWindows ----
  void ShowMessage(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  void CloseQuestion() override;
  // A warning box that is not modal ("JobNotice"); a remote command's
  // notice goes to the server's log.
  void ShowNotice(const std::string& text) override;
  void CloseNotice() override;
  QMessageBox* Notice() const { return notice_.data(); }
  // The same for a request waiting for the line ("LineNotice").
  void ShowLineNotice(const std::string& text) override;
  void CloseLineNotice() override;
  QMessageBox* LineNotice() const { return lineNotice_.data(); }
  // "RemoteCommandWait".
  void ShowRemoteCommandWait(const std::string& command, const std::string& what,
                             std::function<void()> cancelled) override;
  void CloseRemoteCommandWait() override;
  QMessageBox* RemoteCommandWait() const { return remoteWait_.data(); }
  void ShowProgress(const std::string& caption) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressStage(const std::string& stage) override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void SetProgressToMax() override;
  void EnableProgressCancel(bool enabled) override;
  void CloseProgress() override;
  int ProgressMax() const override;
  void ShowWait() override;
  void SetWaitCaption(const std::string& caption) override;
  void SetWaitMax(int max) override;
  void SetWaitPosition(int position) override;
  bool IsWaitVisible() const override;
  void CloseWait() override;
  void CloseWaitWindows() override;
  bool EnterPassword(bool pep) override;
  bool SetupPassword(bool unlocked) override;
  // The information dialog's labels: those of the dialog set last (none
  // while none is set).
  void SetInfoLabelEnabled(int index, bool enabled) override;
  void SetInfoLabelVisible(int index, bool visible) override;
  void SetInfoLabelText(int index, const std::string& text) override;
  std::string InfoLabelText(int index) const override;
  void CreateDetectWindow() override;
  bool HasDetectWindow() const override;
  void ShowDetectWindow() override;
  void SetDetectDisplay(const TDetectDisplay& display) override;
  void CancelDetectWindow() override;
  bool CloseDetectWindow() override;
  void SetDetectResultOk() override;

protected:
  // The server's pending command, when one is: what would ask a person
  // goes to it.
  TJobRemoteCommands* PendingRemoteCommand() const;
  TJobMainWindow* Main() const { return main_; }

private:
  void MakeWindows();
  // The window a message box belongs to, and a box shown modally in front
  // of it; the button pressed.
  QWidget* BoxOwner() const;
  // A question (`question` set) is the one CloseQuestion closes.
  int ExecBox(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, bool question = false);
  // Runs a job's password dialog as its question.
  bool ExecQuestion(QDialog& dialog);
  QLabel* InfoLabel(int index) const;

  QWidget* parent_;
  TJobMainWindow* main_;
  TMonitorThread* thread_ = nullptr;
  std::unique_ptr<TForm_Transfer> transfer_;
  std::unique_ptr<TProgressForm> progress_;
  std::unique_ptr<TForm_Wait> wait_;
  QPointer<TBaudRateDetectForm> detect_;
  QPointer<TForm_QZInfoBase> infoForm_;
  QPointer<QMessageBox> notice_;
  QPointer<QMessageBox> lineNotice_;
  QPointer<QMessageBox> remoteWait_;
  QPointer<QDialog> question_;  // the question or password dialog up for a job
};
