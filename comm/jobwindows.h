// The windows the communication jobs drive: message boxes and questions, the
// progress window of downloads and uploads, the wait window of compiles and
// device transfers, the password entry dialog, the serial-settings detection
// window and the controller information dialog.
//
// The job windows implement it (with the main window for the message boxes)
// and hand it to the monitor thread; tests use recording fakes. Texts arrive
// translated. Every operation has a harmless default, so a later job may add
// what it needs without breaking the implementations that exist.
#pragma once

#include <string>

#include "commjobhost.h"
#include "projecttypes.h"

class TJobWindows {
public:
  virtual ~TJobWindows() = default;

  // ---- Message boxes ----
  // An information box (application title as caption); returns when closed.
  virtual void ShowMessage(const std::string& text) {}
  // A question with OK and Cancel (question icon, caption "Arvane"); true
  // for OK.
  virtual bool AskOkCancel(const std::string& text) { return false; }

  // ---- Progress window (downloads and uploads) ----
  // Shows it modally with the caption; returns when it closes.
  virtual void ShowProgress(const std::string& caption) {}
  virtual void SetProgressCaption(const std::string& caption) {}
  virtual void SetProgressMax(int max) {}
  virtual void SetProgressPosition(int position) {}
  virtual void SetProgressToMax() {}
  virtual int ProgressMax() const { return 0; }
  virtual void EnableProgressCancel(bool enabled) {}
  // Hides and closes it; its modal loop in the starter ends.
  virtual void CloseProgress() {}

  // ---- Wait window (compiles, device transfers) ----
  // Shows it (not modal) on top of the main window.
  virtual void ShowWait() {}
  virtual void SetWaitCaption(const std::string& caption) {}
  virtual void SetWaitMax(int max) {}
  virtual void SetWaitPosition(int position) {}
  virtual bool IsWaitVisible() const { return false; }
  // Hides and closes it; its modal loop in the starter ends.
  virtual void CloseWait() {}
  // The windows a failed link closes: the wait-for-process window ("Scanning...")
  // and the progress window when visible.
  virtual void CloseWaitWindows() {}

  // ---- Password entry (modal) ----
  // Asks for the controller password (pep false) or the program-protection
  // password (pep true). On OK the dialog has handed the four password words
  // to the monitor thread and the result is true.
  virtual bool EnterPassword(bool pep) { return false; }
  // The password set-up dialog of the controller password ("QZ Password
  // Setting") with the status text "Unlocked" or "Locked". Unlocked: a new
  // password and its confirmation, handed to the thread as the password to
  // set; locked: the password that unlocks. True for OK.
  virtual bool SetupPassword(bool unlocked) { return false; }

  // ---- Serial-settings detection window ----
  virtual void CreateDetectWindow() {}
  virtual bool HasDetectWindow() const { return false; }
  virtual void ShowDetectWindow() {}
  virtual void SetDetectDisplay(const TDetectDisplay& display) {}
  virtual void CancelDetectWindow() {}
  virtual bool CloseDetectWindow() { return true; }
  // Ends the window's modal loop with OK (a failed download or upload).
  virtual void SetDetectResultOk() {}

  // ---- Controller information dialog ----
  // Entries of its 45-entry label table by index (an entry without a label
  // is ignored; its text reads empty).
  virtual void SetInfoLabelEnabled(int index, bool enabled) {}
  virtual void SetInfoLabelVisible(int index, bool visible) {}
  virtual void SetInfoLabelText(int index, const std::string& text) {}
  virtual std::string InfoLabelText(int index) const { return {}; }

  // ---- Network module operations ----
  // The "Scanning..." window while an operation runs (the main window is
  // disabled meanwhile).
  virtual void ShowWaitForProcess() {}
  virtual void CloseWaitForProcess() {}
  // The servo-drive information dialog, modal: the module panel (its node
  // id, IP address "a.b.c.d" and port) or the drive panel (node id and the
  // four information values).
  virtual void ShowServoModuleInfo(int nodeId, const std::string& address, int port) {}
  virtual void ShowServoDriveInfo(const TServoDriveInfo& drive) {}
};
