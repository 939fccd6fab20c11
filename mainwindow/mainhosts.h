#pragma once
// The host interfaces the main window hands to the libraries below: the
// editors' host, the project's host and the communication jobs' main window
// (the jobs' windows are the communication library's own TJobDialogs). Each
// is a small adapter over the main window, so that the interfaces' members
// of equal names (ShowMessage, SetProgressMax, ...) keep their own meanings.
#include "editorhost.h"
#include "jobmainwindow.h"
#include "projecthost.h"

class TEBarMDIDemoMainForm;

class TMainEditorHost : public TEditorHost {
public:
  explicit TMainEditorHost(TEBarMDIDemoMainForm& window) : w_(window) {}

  void ShowMessage(const std::string& englishText) override;
  bool GetInsertMode() const override;
  void SetInsertMode(bool insert) override;
  int GetMonitorRadixIndex() const override;
  bool IsMotionInstruction(const std::string& word) const override;
  bool IsApplicationInstruction(const std::string& word) const override;
  bool IsOtherInstruction(const std::string& word) const override;
  void SetCodeIsCurrent(bool current) override;
  void ClearStepCount() override;
  TLineNoTable* GetLineNoTable() const override;
  void ClearErrorList() override;
  std::string GetTextCodePage() const override;
  void StoreILText(const std::string& text) override;
  void UpdateEditState() override;
  void UpdateStatusBar(int kind, bool show) override;
  void RefreshStatusBar() override;
  void SetUndoEnabled(bool enabled) override;
  void SetRedoEnabled(bool enabled) override;
  void SetEditShortcuts() override;
  void ClearEditShortcuts() override;
  TInsertTool GetInsertTool() const override;
  TLDFormInfo* GetCurrentLadder() const override;
  std::vector<TLDFormInfo*> GetLadderPrograms() const override;
  void SetCurrentLadder(TLDFormInfo* program) override;
  TEncodeBase* GetEncoder() const override;
  TCodeGenerator* GetCodeGenerator() const override;
  TQueManager* GetQueManager() const override;
  TDeviceValueSource* GetDeviceValues() const override;
  std::string RunInstructionWizard(const std::string& instruction) override;
  void PopupLadderMenu(int globalX, int globalY) override;

private:
  TEBarMDIDemoMainForm& w_;
};

class TMainProjectHost : public TProjectHost {
public:
  explicit TMainProjectHost(TEBarMDIDemoMainForm& window) : w_(window) {}

  void SetModel(const std::string& modelTag) override;
  void ShowProjectMessage(const std::string& text) override;
  std::string LanguageName() const override;
  void RefreshStepCount() override;
  bool CreateILWindow(const TFormStat& stat) override;
  bool CreateLadderWindow(const TFormStat& stat, TLDFormInfo& program) override;
  bool CreateXYChartWindow() override;
  bool WindowStat(int kind, const TmonInfo* table, TFormStat& stat) override;
  bool LiveILText(std::string& text) override;

private:
  TEBarMDIDemoMainForm& w_;
};

class TMainJobHost : public TJobMainWindow {
public:
  explicit TMainJobHost(TEBarMDIDemoMainForm& window) : w_(window) {}

  bool Compiled() const override;
  bool CompileFailed() const override;
  std::string CodeText() const override;
  int CodeWordCount() const override;
  std::vector<TProgStartTagInfo> ProgStartTags() const override;
  int ProgressMax() const override;
  void SetProgressMax(int max) override;
  int ILEditorLineCount() const override;
  // The compile and conversion call-backs (compilecommands.cpp).
  void DoCompile() override;
  void CompileLadder() override;
  void ConvertILToLadder(bool fromParser) override;
  bool EncodeProgram() override;
  bool RuleCheckProgram() override;
  void DecodeProgram(const std::string& codeText) override;
  void LoadLadderProgramText() override;
  std::vector<std::string> DecodedLines() const override;
  int ActiveChildKind() const override;
  void ActivateActiveChild() override;
  void SetStatusPanel(int panel, const std::string& text, uint32_t rgb) override;
  void ClearStatusPanels() override;
  void ShowErrorList() override;
  std::string ModelTag() const override;
  void MarkLadderProgramCounts() override;
  std::vector<bool> ProgramProtectionFlags() const override;
  void SetModel(const std::string& tag) override;
  void AppendILEditorLine(const std::string& line) override;
  void InitProgramTags() override;
  void BuildPepTree() override;
  std::string NewUntitledFileName() const override;
  void SetProjectName(const std::string& name) override;
  void StartCommTimer() override;
  void StopCommTimer() override;
  bool IsCommTimerRunning() const override;
  void SetMainWindowEnabled(bool enabled) override;
  // Monitoring, the upload's project and the information wait
  // (commcommands.cpp).
  void StopMonitoring() override;
  void StopMonitoringDisplay() override;
  void ReleaseMonitorButtons() override;
  TQBuffer* GetQBuffer() override;
  std::vector<TMonitoredView*> MonitoredViews() override;
  void SetStatusPanelImage(int panel, int image) override;
  void ClearLiveValueWindows() override;
  bool CloseILEditor() override;
  void PrepareUploadedProject() override;
  void MarkUploadedProjectModified() override;
  void SetInfoRequested(bool requested) override;
  // The project's servo drives and the tree's selected drive (servocommands.cpp).
  int SelectedNodeType() const override;
  std::vector<TServoDriveInfo> ServoDrives() const override;
  void ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) override;
  void SetServoDrive(int index, const TServoDriveInfo& drive) override;
  int SelectedServoIndex() const override;
  void RebuildServoDriveTree() override;

private:
  TEBarMDIDemoMainForm& w_;
};
