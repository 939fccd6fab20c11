#pragma once
// The services the command groups give one another through the frame, each
// a small interface: the open project as the commands share it, the compile
// state, monitoring and the frame's own (docks, the active child's groups). The frame hands
// each group the ones it uses; a group never reaches another group itself.
#include <QObject>
#include <string>

class QTreeWidget;
class TCodeGenerator;
class TLDFormInfo;
struct TLadderRefusal;
struct TGCodeImport;
class TMonitorThread;
class TProjectInfo;
class TQBuffer;

// The open project as the commands share it (the project commands own it).
class TProjectSession {
public:
  virtual ~TProjectSession() = default;

  TProjectInfo& Project() const { return project_; }
  // A project is open (its tree holds more than the bare root).
  virtual bool HasProjectTree() const = 0;
  // False while a project file is being read.
  virtual bool IsReady() const = 0;
  // The windows' changes and the project's own (an upload, a G-code import,
  // an IL window closed with changes) not yet in a file.
  virtual bool IsProjectModified() = 0;
  // The project holds content its file lacks besides the windows' changes.
  virtual void MarkUnsavedContent() = 0;
  // True when the caller may go on (saved, not modified, or No).
  virtual bool QuerySaveProject() = 0;
  // Closes the project's windows and empties the project.
  virtual void CloseProject() = 0;
  // The window caption for a project name, the bare title for none.
  virtual void SetProjectCaption(const std::string& projectName) = 0;
  // A free "Untitled<n>.pqz" of the project folder; marks the project
  // untitled.
  virtual std::string NewUntitledFileName() = 0;
  // The commands of an open project on (after a new tree was built).
  virtual void EnableProjectCommands() = 0;
  // An upload may replace the project: the save question; false when the
  // user cancelled. The project stays open until the upload has something
  // to build (PrepareUploadedProject replaces it then).
  virtual bool StartUploadedProject() = 0;
  // The recent-file list emptied.
  virtual void ClearRecentFiles() = 0;

protected:
  explicit TProjectSession(TProjectInfo& project) : project_(project) {}

private:
  TProjectInfo& project_;
};

// The compile state (the compile commands own it).
class TCompileState {
public:
  virtual ~TCompileState() = default;
  // The code matches the programs; every change clears it.
  virtual bool IsCodeCurrent() const = 0;
  virtual void SetCodeCurrent(bool current) = 0;
  virtual bool HasCompileFailed() const = 0;
  // Steps of the compiled code and the CAM charts into status panel 10,
  // empty while the code does not match the programs.
  virtual void ShowStepCount() = 0;
  // The error list emptied.
  virtual void ClearErrorList() = 0;
  // The error list emptied and given the notes of a G-code import, one
  // entry a note, shown when it has any.
  virtual void ShowGCodeNotes(const TGCodeImport& imported) = 0;
  // The IL text and the ladder programs were replaced as a whole (a new,
  // opened or imported project): as they are now, they are where a compile
  // starts telling which of them holds changes the other lacks; a program
  // deleted in the ladder that the IL text still holds is listed as a note.
  virtual void ProgramsReplaced() = 0;
  // The ladder of a program the IL text (the IL window's, the project's
  // while it is closed) holds, built from it to show it and in step with it
  // (TProjectInfo::BuildLadderView): the project's current program. Null
  // when the IL text holds no program of that name or it has no network;
  // null with `refusal` set when it cannot be shown as a ladder.
  virtual TLDFormInfo* BuildLadderOfIL(const std::string& title, TLadderRefusal& refusal) = 0;
  // The programs deleted in the ladder that the IL text still holds, which
  // the next compile takes out, listed as notes (nothing when there are
  // none).
  virtual void ListPendingDeletions() = 0;
  // A download's compile while the code is not current (the compile job with
  // the wait window until it ends); false when it failed, the error list
  // saying why.
  virtual bool CompileForDownload() = 0;
};

// The Diagnosis commands (the compile commands own them).
class TDiagnosis {
public:
  virtual ~TDiagnosis() = default;
  // The program errors of a running controller into the error list:
  // 0 O100, 1 Ox, 2 Oy; 3 clears the controller's errors.
  virtual void RunDiagnosis(int index) = 0;
};

// Monitoring on and off (the communication commands own it).
class TMonitoringControl {
public:
  virtual ~TMonitoringControl() = default;
  virtual bool IsMonitoring() const = 0;
  // Cyclic monitoring on; StopMonitoring asks the monitoring job to end at
  // its next round and releases the monitoring controls.
  virtual void StartMonitoring() = 0;
  virtual void StopMonitoring() = 0;
  // Monitoring a command stopped for its own exchange starts again as the
  // Monitoring button starts it (a stop not yet taken is void).
  virtual void RestartMonitoring() = 0;
  // The devices monitored and their values of the last complete round.
  virtual TQBuffer& MonitorBuffer() = 0;
};

// What the frame does for the groups: its dock panels and the bar groups
// of the active child.
class TMainFrame {
public:
  virtual ~TMainFrame() = default;
  // The dock panel shown and raised.
  virtual void ShowErrorList() = 0;
  virtual void ShowProjectTree() = 0;
  // The active child's activation run again (its bar groups, its panels).
  virtual void ActivateActiveChild() = 0;
};
