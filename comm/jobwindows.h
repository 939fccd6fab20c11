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
    virtual void EnableProgressCancel(bool enabled) {}
    // Hides and closes it; its modal loop in the starter ends.
    virtual void CloseProgress() {}

    // ---- Wait window (compiles, device transfers) ----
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
    virtual void SetInfoLabelEnabled(int index, bool enabled) {}
};
