#pragma once
// The host interfaces the main window hands to the libraries below: the
// editors' host, the project's host and the communication jobs' main window
// (the jobs' windows are TMainJobDialogs). Each is a small adapter that
// forwards every role to the command group or frame service that owns it,
// so that the interfaces' members of equal names (ShowMessage,
// SetProgressMax, ...) keep their own meanings.
//
// The roles of windows a program may lack are registered by the groups that
// bring those windows (SetMonitorTableWindows, SetCamCharts, ...); until one
// registers, the host answers that the program has no such window.
#include <QAction>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editorhost.h"
#include "jobmainwindow.h"
#include "projecthost.h"

class QMdiSubWindow;
class QTimer;
class QWidget;
class TChildWindows;
class TCommandBars;
class TCommCommands;
class TCompileCommands;
class TEditCommands;
class TLanguage;
class TMainFrame;
class TModelSwitch;
class TProjectCommands;
class TServoCommands;
class TStatusPanels;
class TToolsCommands;
class TUserDialogs;

// The parts the hosts forward to, handed over once the groups exist.
struct TMainHostParts {
  QWidget& window;
  QTimer& commTimer;
  TCommandBars& bars;
  TChildWindows& children;
  TStatusPanels& status;
  TUserDialogs& dialogs;
  TMainFrame& frame;
  TModelSwitch& model;
  TLanguage& language;
  TCodeGenerator& generator;
  TQueManager& queue;
  TProjectCommands& project;
  TCompileCommands& compile;
  TCommCommands& comm;
  TServoCommands& servo;
  TEditCommands& edit;
  TToolsCommands& tools;
};

// Each host is made before the groups it forwards to and gets their parts
// once they exist (Attach), before the host is installed or any job runs.

class TMainEditorHost : public TEditorHost {
public:
  void Attach(const TMainHostParts& parts) { p_ = std::make_unique<TMainHostParts>(parts); }

  std::string Translate(const std::string& englishText) const override;
  void ShowMessage(const std::string& englishText) override;
  void ShowWarning(const std::string& englishText) override;
  bool GetInsertMode() const override;
  void SetInsertMode(bool insert) override;
  TInsertTool GetInsertTool() const override;
  int GetMonitorRadixIndex() const override;
  bool IsMotionInstruction(const std::string& word) const override;
  bool IsApplicationInstruction(const std::string& word) const override;
  bool IsOtherInstruction(const std::string& word) const override;
  TEncodeBase* GetEncoder() const override;
  TLineNoTable* GetLineNoTable() const override;
  void SetCodeIsCurrent(bool current) override;
  void UpdateEditState() override;
  void UpdateStatusBar(int kind, bool show) override;
  void RefreshStatusBar() override;
  void ClearStepCount() override;
  void ClearErrorList() override;
  void SetUndoEnabled(bool enabled) override;
  void SetRedoEnabled(bool enabled) override;
  void SetEditShortcuts() override;
  void ClearEditShortcuts() override;
  void PopupLadderMenu(int globalX, int globalY) override;
  std::string GetTextCodePage() const override;
  void StoreILText(const std::string& text) override;
  TLDFormInfo* GetCurrentLadder() const override;
  std::vector<TLDFormInfo*> GetLadderPrograms() const override;
  void SetCurrentLadder(TLDFormInfo* program) override;
  TDeviceValueSource* GetDeviceValues() const override;
  TCodeGenerator* GetCodeGenerator() const override;
  TQueManager* GetQueManager() const override;
  std::string RunInstructionWizard(const std::string& instruction) override;

private:
  std::unique_ptr<TMainHostParts> p_;
};

class TMainProjectHost : public TProjectHost {
public:
  void Attach(const TMainHostParts& parts) { p_ = std::make_unique<TMainHostParts>(parts); }

  void SetModel(const std::string& modelTag) override;
  void ShowProjectMessage(const std::string& text) override;
  std::string LanguageName() const override;
  void RefreshStepCount() override;
  // The project's session marks the project modified.
  void ContentChanged() override;
  bool CreateILWindow(const TFormStat& stat) override;
  bool CreateLadderWindow(const TFormStat& stat, TLDFormInfo& program) override;
  bool CreateXYChartWindow() override;
  bool RestoreXYChartWindow(const TFormStat& stat) override;
  bool LiveILText(std::string& text) override;
  bool WindowStat(int kind, const TmonInfo* table, TFormStat& stat) override;
  bool FrontWindow(TProjectWindow& window) override;
  void ShowInFront(const TProjectWindow& window) override;
  // The windows of the kinds that registered: without a registration the
  // program has no window of the kind, and the project keeps the content
  // parked (each answers "no window").
  bool CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) override;
  bool LiveMonitorBlock(const TmonInfo& table, std::string& block) override;
  bool CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& blockLines) override;
  void FreeCamChartWindow(TMCFormInfo& chart) override;
  void CamChartRenamed(TMCFormInfo& chart) override;
  bool LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) override;
  bool LiveBitView(TBitViewData& data) override;
  bool LiveWordView(TWordViewData& data) override;

  // ---- Registrations ----
  void SetMonitorTableWindows(TProjectMonitorTableWindows* windows) { monitorTables_ = windows; }
  void SetCamChartWindows(TProjectCamChartWindows* windows) { camCharts_ = windows; }
  void SetMemoryViewContent(TProjectMemoryViewContent* content) { memoryViews_ = content; }

private:
  // The open window of a project window; null when none is open.
  QWidget* OpenWindow(const TProjectWindow& window) const;
  // The window in front among those the project file makes again (windows
  // the file knows nothing of, in front of it, passed over; none when it is
  // minimised), the window whose line keeps that it comes maximised (the
  // front one, or the one behind it a CAM chart in front leaves that task
  // to), and whether the window on top is maximised.
  struct TFileFront {
    QMdiSubWindow* front = nullptr;
    QMdiSubWindow* line = nullptr;
    bool maximised = false;
  };
  TFileFront FileFront() const;

  std::unique_ptr<TMainHostParts> p_;
  TProjectMonitorTableWindows* monitorTables_ = nullptr;
  TProjectCamChartWindows* camCharts_ = nullptr;
  TProjectMemoryViewContent* memoryViews_ = nullptr;
};

class TMainJobHost : public TJobMainWindow {
public:
  void Attach(const TMainHostParts& parts) { p_ = std::make_unique<TMainHostParts>(parts); }

  // ---- TJobMonitoring ----
  void StopMonitoring() override;
  void StopMonitoringDisplay() override;
  void RestartMonitoring() override;
  void ReleaseMonitorButtons() override;
  TQBuffer* GetQBuffer() override;
  std::vector<TMonitoredView*> MonitoredViews() override;
  bool IsTraceOxPositionOn() const override;
  int ILLineOfCodeAddress(uint32_t address) const override;
  void ClearLiveValueWindows() override;
  // ---- TJobCompiler ----
  void DoCompile() override;
  void CompileLadder() override;
  void ConvertILToLadder(bool fromParser) override;
  bool EncodeProgram() override;
  bool RuleCheckProgram() override;
  void DecodeProgram(const std::string& codeText) override;
  std::vector<std::string> DecodedLines() const override;
  void LoadLadderProgramText() override;
  bool Compiled() const override;
  bool CompileFailed() const override;
  std::string CodeText() const override;
  int CodeWordCount() const override;
  std::vector<TProgStartTagInfo> ProgStartTags() const override;
  int ProgressMax() const override;
  void SetProgressMax(int max) override;
  int ILEditorLineCount() const override;
  void ShowErrorList() override;
  // ---- TJobFrame ----
  int ActiveChildKind() const override;
  void ActivateActiveChild() override;
  void SetStatusPanel(int panel, const char* text, uint32_t rgb, const std::string& value) override;
  void SetStatusPanelImage(int panel, int image) override;
  void ClearStatusPanels() override;
  void StartCommTimer() override;
  void StopCommTimer() override;
  bool IsCommTimerRunning() const override;
  void SetMainWindowEnabled(bool enabled) override;
  void SetInfoRequested(bool requested) override;
  // ---- TJobProject ----
  std::string ModelTag() const override;
  void SetModel(const std::string& tag) override;
  void SetProjectModel(const std::string& tag) override;
  void MarkLadderProgramCounts() override;
  std::vector<bool> ProgramProtectionFlags() const override;
  std::vector<std::string> ProgramNames() const override;
  bool CloseILEditor() override;
  void PrepareUploadedProject() override;
  void MarkUploadedProjectModified() override;
  void AppendILEditorLines(const std::vector<std::string>& lines) override;
  void InitProgramTags() override;
  void BuildPepTree() override;
  std::string NewUntitledFileName() const override;
  void SetProjectName(const std::string& name) override;
  // ---- TJobServoDrives ----
  int SelectedNodeType() const override;
  std::vector<TServoDriveInfo> ServoDrives() const override;
  void ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) override;
  void SetServoDrive(int index, const TServoDriveInfo& drive) override;
  int SelectedServoIndex() const override;
  void RebuildServoDriveTree() override;
  // ---- Sources: those registered, null while none is ----
  TCamChartSource* CamCharts() override { return camCharts_; }
  TParameterSource* Parameters() override { return parameters_; }
  TJobMemoryViews* MemoryViews() override { return memoryViews_; }
  TJobRemoteCommands* RemoteCommands() override { return remoteCommands_; }

  // ---- Registrations ----
  void SetCamCharts(TCamChartSource* source) { camCharts_ = source; }
  void SetParameters(TParameterSource* source) { parameters_ = source; }
  void SetMemoryViews(TJobMemoryViews* views) { memoryViews_ = views; }
  void SetRemoteCommands(TJobRemoteCommands* remote) { remoteCommands_ = remote; }

private:
  const TMainHostParts& P() const { return *p_; }

  std::unique_ptr<TMainHostParts> p_;
  // The menus' items as they were when the window was disabled.
  std::vector<std::pair<QPointer<QAction>, bool>> menuItems_;
  TCamChartSource* camCharts_ = nullptr;
  TParameterSource* parameters_ = nullptr;
  TJobMemoryViews* memoryViews_ = nullptr;
  TJobRemoteCommands* remoteCommands_ = nullptr;
};

// The three hosts, as the frame owns them and the groups register with them.
struct TMainHosts {
  TMainEditorHost editor;
  TMainProjectHost project;
  TMainJobHost jobs;
};
