// Stand-ins for the main window and the job windows that answer every
// question of the jobs neutrally: no monitoring buffer, nothing compiled, no
// project content, no servo drives, no memory views, no command server, no
// window shown. A test double derives from them and records or scripts only
// what its test looks at.
#pragma once

#include <string>
#include <vector>

#include "jobdialogs.h"
#include "jobmainwindow.h"
#include "jobwindows.h"

// Gives the jobs a main window and a set of job windows with no state behind them: setters drop
// their arguments and getters return fixed values, so what one call sets, a later call does not
// see. The main window also implements the memory view and remote command interfaces and hands
// itself out for both. NeutralJobWindows treats the job windows in the same way, while
// TestJobDialogs keeps the behaviour it inherits from TJobDialogs and silences four calls. The
// methods are virtual overrides, so a test double replaces the few it needs and inherits the rest.
class NeutralJobMainWindow : public TJobMainWindow, public TJobMemoryViews, public TJobRemoteCommands {
public:
  // ---- TJobMonitoring ----
  void StopMonitoring() override {}
  void StopMonitoringDisplay() override {}
  void RestartMonitoring() override {}
  void ReleaseMonitorButtons() override {}
  // A double for a test that monitors has to override this with its own buffer. The pointer is
  // raw, so that double also has to keep the buffer alive while a job may use it.
  TQBuffer* GetQBuffer() override { return nullptr; }
  std::vector<TMonitoredView*> MonitoredViews() override { return {}; }
  bool IsTraceOxPositionOn() const override { return false; }
  int ILLineOfCodeAddress(uint32_t) const override { return 0; }
  void ClearLiveValueWindows() override {}
  // ---- TJobCompiler ----
  void DoCompile() override {}
  void CompileLadder() override {}
  void ConvertILToLadder(bool) override {}
  bool EncodeProgram() override { return false; }
  bool RuleCheckProgram() override { return false; }
  void DecodeProgram(const std::string&) override {}
  std::vector<std::string> DecodedLines() const override { return {}; }
  void LoadLadderProgramText() override {}
  bool Compiled() const override { return false; }
  // Agrees with Compiled(): neither answer changes after DoCompile() or CompileLadder(), so a job
  // that compiles and then asks finds a failed compilation.
  bool CompileFailed() const override { return true; }
  std::string CodeText() const override { return {}; }
  int CodeWordCount() const override { return 0; }
  std::vector<TProgStartTagInfo> ProgStartTags() const override { return {}; }
  int ProgressMax() const override { return 0; }
  // The maximum is not kept: after SetProgressMax(50), ProgressMax() still returns 0. A double
  // whose test depends on the maximum must override both.
  void SetProgressMax(int) override {}
  int ILEditorLineCount() const override { return 0; }
  void ShowErrorList() override {}
  // ---- TJobFrame ----
  int ActiveChildKind() const override { return NoChild; }
  void ActivateActiveChild() override {}
  void SetStatusPanel(int, const char*, uint32_t, const std::string&) override {}
  void SetStatusPanelImage(int, int) override {}
  void ClearStatusPanels() override {}
  void StartCommTimer() override {}
  void StopCommTimer() override {}
  // Stays false even after StartCommTimer(), because the start is not recorded.
  bool IsCommTimerRunning() const override { return false; }
  void SetMainWindowEnabled(bool) override {}
  void SetInfoRequested(bool) override {}
  // ---- TJobProject ----
  std::string ModelTag() const override { return "VK7A"; }
  // ModelTag() keeps answering "VK7A" whatever is set here or through SetProjectModel(), so a test
  // of a model change needs its own storage.
  void SetModel(const std::string&) override {}
  void SetProjectModel(const std::string&) override {}
  void MarkLadderProgramCounts() override {}
  std::vector<bool> ProgramProtectionFlags() const override { return {}; }
  std::vector<std::string> ProgramNames() const override { return {}; }
  // True, unlike most of the yes-or-no answers here, so a caller that needs the editor closed
  // before it goes on is not held up.
  bool CloseILEditor() override { return true; }
  void PrepareUploadedProject() override {}
  void MarkUploadedProjectModified() override {}
  void AppendILEditorLines(const std::vector<std::string>&) override {}
  void InitProgramTags() override {}
  void BuildPepTree() override {}
  // The same name on every call; nothing is counted up.
  std::string NewUntitledFileName() const override { return "Untitled0.pqz"; }
  void SetProjectName(const std::string&) override {}
  // ---- TJobServoDrives ----
  int SelectedNodeType() const override { return 0; }
  std::vector<TServoDriveInfo> ServoDrives() const override { return {}; }
  void ReplaceServoDrives(const std::vector<TServoDriveInfo>&) override {}
  void SetServoDrive(int, const TServoDriveInfo&) override {}
  // -1 cannot be an index into the list, which matches the empty ServoDrives(); 0 would point at a
  // first drive that does not exist.
  int SelectedServoIndex() const override { return -1; }
  void RebuildServoDriveTree() override {}
  // ---- TJobMemoryViews: no view open ----
  int BitViewByteCount() const override { return 0; }
  void StoreBitViewByte(int, uint8_t, uint8_t) override {}
  void RefreshBitView() override {}
  int WordViewCount() const override { return 0; }
  void StoreWordViewValue(int, uint32_t) override {}
  void RefreshWordView() override {}
  // ---- TJobRemoteCommands: none pending ----
  void LogRemoteCommandMessage(const std::string&) override {}
  void AddRemoteRegistersToMonitor(TQBuffer&) override {}
  void CollectRemoteRegisterValues(const TQBuffer&) override {}
  // ---- sources ----
  TCamChartSource* CamCharts() override { return nullptr; }
  TParameterSource* Parameters() override { return nullptr; }
  // Not null, so callers reach the view methods above and find counts of 0. The calls are virtual,
  // so a double that overrides BitViewByteCount() is seen through this pointer without overriding
  // MemoryViews() too. The object stays owned by whoever made the main window.
  TJobMemoryViews* MemoryViews() override { return this; }
  TJobRemoteCommands* RemoteCommands() override { return this; }
};

class NeutralJobWindows : public TJobWindows {
public:
  void ShowMessage(const std::string&) override {}
  // Every question is answered as declined at once, without blocking. A test of the path behind an
  // OK must override this.
  bool AskOkCancel(const std::string&) override { return false; }
  void CloseQuestion() override {}
  void ShowNotice(const std::string&) override {}
  void CloseNotice() override {}
  void ShowLineNotice(const std::string&) override {}
  void CloseLineNotice() override {}
  // The function passed in is dropped and never called, so a test that relies on it must override
  // this and call it.
  void ShowRemoteCommandWait(const std::string&, const std::string&, std::function<void()>) override {}
  void CloseRemoteCommandWait() override {}
  void ShowProgress(const std::string&) override {}
  void SetProgressCaption(const std::string&) override {}
  void SetProgressStage(const std::string&) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int) override {}
  void SetProgressToMax() override {}
  int ProgressMax() const override { return 0; }
  void EnableProgressCancel(bool) override {}
  void CloseProgress() override {}
  void ShowWait() override {}
  void SetWaitCaption(const std::string&) override {}
  void SetWaitMax(int) override {}
  void SetWaitPosition(int) override {}
  // Stays false after ShowWait(), since no window state is kept.
  bool IsWaitVisible() const override { return false; }
  void CloseWait() override {}
  void CloseWaitWindows() override {}
  // No password is ever entered or set up, whatever the flag.
  bool EnterPassword(bool) override { return false; }
  bool SetupPassword(bool) override { return false; }
  void CreateDetectWindow() override {}
  bool HasDetectWindow() const override { return false; }
  void ShowDetectWindow() override {}
  void SetDetectDisplay(const TDetectDisplay&) override {}
  void CancelDetectWindow() override {}
  // True although HasDetectWindow() is false, even after CreateDetectWindow(): closing succeeds
  // with nothing to close.
  bool CloseDetectWindow() override { return true; }
  void SetDetectResultOk() override {}
  void SetInfoLabelEnabled(int, bool) override {}
  void SetInfoLabelVisible(int, bool) override {}
  void SetInfoLabelText(int, const std::string&) override {}
  // Empty even after SetInfoLabelText() on the same label.
  std::string InfoLabelText(int) const override { return {}; }
  void ShowWaitForProcess() override {}
  void CloseWaitForProcess() override {}
  void ShowServoModuleInfo(int, const std::string&, int) override {}
  void ShowServoDriveInfo(const TServoDriveInfo&) override {}
};

// The job library's dialogs with the network module's windows, which the
// main window adds, left out: a test that shows none of them.
class TestJobDialogs : public TJobDialogs {
public:
  using TJobDialogs::TJobDialogs;
  // These four do nothing; every other call runs the code inherited from TJobDialogs, built with
  // its own constructors.
  void ShowWaitForProcess() override {}
  void CloseWaitForProcess() override {}
  void ShowServoModuleInfo(int, const std::string&, int) override {}
  void ShowServoDriveInfo(const TServoDriveInfo&) override {}
};
