// The windows the communication jobs drive, one small interface per window:
// message boxes and questions, the progress window of downloads and uploads,
// the wait window of compiles and device transfers, the password entry
// dialogs, the serial-settings detection window, the controller information
// dialog and the network module's windows. Texts arrive translated.
//
// Every operation is pure: a job relies on each window it opens, so an
// implementation that forgets one does not compile. The job library's
// TJobDialogs implements all but the network module's windows, which the
// main window adds; it hands them to the monitor thread. Tests use recording
// fakes.
#pragma once

#include <functional>
#include <string>

#include "commjobhost.h"
#include "projecttypes.h"

// Message boxes.
class TJobMessages {
public:
  virtual ~TJobMessages() = default;
  // An information box (application title as caption); returns when closed.
  virtual void ShowMessage(const std::string& text) = 0;
  // A question with OK and Cancel (question icon, caption "Arvane"), Cancel
  // the default; true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  // The job that asked has ended (the link failed while the question was
  // up): the question or password dialog up for it closes, answered Cancel.
  virtual void CloseQuestion() = 0;
  // A notice that waits for no one: shown at once, or its text replaced
  // when it is up, while the job goes on; it stays until the user closes it
  // or CloseNotice.
  virtual void ShowNotice(const std::string& text) = 0;
  virtual void CloseNotice() = 0;
  // A notice of its own, as ShowNotice, for a request that waits for the
  // line to go quiet: it never hides a notice about a stop.
  virtual void ShowLineNotice(const std::string& text) = 0;
  virtual void CloseLineNotice() = 0;
  // A job of the person's waits for its turn at QZ while a remote command
  // of the command server owns it: a notice names the command (`command`,
  // its command line) and what waits (`what`, translated), modal to every
  // window but waiting in no loop of its own (it returns at once). Its
  // Cancel calls `cancelled`; CloseRemoteCommandWait closes it without.
  virtual void ShowRemoteCommandWait(const std::string& command, const std::string& what,
                                     std::function<void()> cancelled) = 0;
  virtual void CloseRemoteCommandWait() = 0;
};

// The progress window (downloads and uploads).
class TJobProgressWindow {
public:
  virtual ~TJobProgressWindow() = default;
  // Shows it modally with the caption; returns when it closes.
  virtual void ShowProgress(const std::string& caption) = 0;
  virtual void SetProgressCaption(const std::string& caption) = 0;
  // A stage of the work shown on the bar itself, before its percentage
  // (empty: the percentage alone, as when the window opens).
  virtual void SetProgressStage(const std::string& stage) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetProgressToMax() = 0;
  virtual int ProgressMax() const = 0;
  virtual void EnableProgressCancel(bool enabled) = 0;
  // Hides and closes it; its modal loop in the starter ends.
  virtual void CloseProgress() = 0;
};

// The wait window (compiles, device transfers).
class TJobWaitWindow {
public:
  virtual ~TJobWaitWindow() = default;
  // Shows it (not modal) on top of the main window.
  virtual void ShowWait() = 0;
  virtual void SetWaitCaption(const std::string& caption) = 0;
  virtual void SetWaitMax(int max) = 0;
  virtual void SetWaitPosition(int position) = 0;
  virtual bool IsWaitVisible() const = 0;
  // Hides and closes it; its modal loop in the starter ends.
  virtual void CloseWait() = 0;
  // The windows a failed link closes: the wait-for-process window
  // ("Scanning...") and the progress window when visible.
  virtual void CloseWaitWindows() = 0;
};

// The password dialogs (modal).
class TJobPasswordWindows {
public:
  virtual ~TJobPasswordWindows() = default;
  // Asks for the controller password (pep false) or the program-protection
  // password (pep true). On OK the dialog has handed the four password words
  // to the monitor thread and the result is true.
  virtual bool EnterPassword(bool pep) = 0;
  // The password set-up dialog of the controller password ("QZ Password
  // Setting") with the status text "Unlocked" or "Locked". Unlocked: a new
  // password and its confirmation, handed to the thread as the password to
  // set; locked: the password that unlocks. True for OK.
  virtual bool SetupPassword(bool unlocked) = 0;
};

// The serial-settings detection window.
class TJobDetectWindow {
public:
  virtual ~TJobDetectWindow() = default;
  virtual void CreateDetectWindow() = 0;
  virtual bool HasDetectWindow() const = 0;
  virtual void ShowDetectWindow() = 0;
  virtual void SetDetectDisplay(const TDetectDisplay& display) = 0;
  virtual void CancelDetectWindow() = 0;
  virtual bool CloseDetectWindow() = 0;
  // Ends the window's modal loop with OK (a failed download or upload).
  virtual void SetDetectResultOk() = 0;
};

// The controller information dialog: entries of its 45-entry label table by
// index (an entry without a label is ignored; its text reads empty).
class TJobInfoWindow {
public:
  virtual ~TJobInfoWindow() = default;
  virtual void SetInfoLabelEnabled(int index, bool enabled) = 0;
  virtual void SetInfoLabelVisible(int index, bool visible) = 0;
  virtual void SetInfoLabelText(int index, const std::string& text) = 0;
  virtual std::string InfoLabelText(int index) const = 0;
};

// The network module's windows.
class TJobServoWindows {
public:
  virtual ~TJobServoWindows() = default;
  // The "Scanning..." window while an operation runs (the main window is
  // disabled meanwhile).
  virtual void ShowWaitForProcess() = 0;
  virtual void CloseWaitForProcess() = 0;
  // The servo-drive information dialog, modal: the module panel (its node
  // id, IP address "a.b.c.d" and port) or the drive panel (node id and the
  // four information values).
  virtual void ShowServoModuleInfo(int nodeId, const std::string& address, int port) = 0;
  virtual void ShowServoDriveInfo(const TServoDriveInfo& drive) = 0;
};

// All the windows of the jobs, as the monitor thread holds them.
class TJobWindows : public TJobMessages,
                    public TJobProgressWindow,
                    public TJobWaitWindow,
                    public TJobPasswordWindows,
                    public TJobDetectWindow,
                    public TJobInfoWindow,
                    public TJobServoWindows {};
