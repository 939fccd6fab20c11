// What the communication jobs ask of the main window: monitoring, the compile
// and conversion call-backs, the compile state, the active child window, the
// status bar, the error list, the project and the communication timer.
//
// The main window implements it and hands it to the monitor thread; tests use
// fakes. Every operation has a harmless default so that a job added later may
// extend the interface without breaking the implementations that exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encodebase.h"
#include "projecttypes.h"

class TCamChartSource;
class TMonitoredView;
class TParameterSource;
class TQBuffer;

class TJobMainWindow {
public:
  // Kinds of MDI child window (the child's Tag).
  enum ChildKind : int {
    NoChild = -1,
    MonitorTableChild = 0,
    ILEditorChild = 1,
    LadderChild = 2,
    RoutingChartChild = 3,
    DeviceCommentChild = 5,
  };

  virtual ~TJobMainWindow() = default;

  // ---- Monitoring ----
  // The main window's StopMonitoring: asks the monitoring job to end and
  // releases the monitoring controls.
  virtual void StopMonitoring() {}
  // The monitoring display back to stopped (button released, monitor
  // tools enabled, monitor tables stopped, status bar image).
  virtual void StopMonitoringDisplay() {}
  // Releases the monitoring and the trace buttons.
  virtual void ReleaseMonitorButtons() {}
  // The main window's monitored-device buffer; null when there is none
  // (the monitoring job then ends at once).
  virtual TQBuffer* GetQBuffer() { return nullptr; }
  // The open child windows a monitoring round reads and refreshes, in the
  // order the main window lists its children (monitor tables, the IL
  // editor, ladder windows, the XY chart).
  virtual std::vector<TMonitoredView*> MonitoredViews() { return {}; }
  // The Trace OX Position button is down: each round moves the IL editor to
  // the line of the OX program position.
  virtual bool IsTraceOxPositionOn() const { return false; }
  // The IL line (from 1) of the instruction at a word offset of the last
  // compiled code; 0 when none.
  virtual int ILLineOfCodeAddress(uint32_t address) const { return 0; }

  // ---- Compile and conversion call-backs ----
  // Compiles the program of the active window.
  virtual void DoCompile() {}
  // Every ladder program into the IL editor, then compile and check.
  virtual void CompileLadder() {}
  // Rebuilds the project's ladder programs from the IL text; the commands
  // pass false (compile and check first), the project reader true.
  virtual void ConvertILToLadder(bool fromParser) {}
  virtual bool EncodeProgram() { return false; }
  virtual bool RuleCheckProgram() { return false; }
  // Decodes uploaded code words (4-digit hexadecimal groups) into IL text.
  virtual void DecodeProgram(const std::string& codeText) {}

  // ---- Compile state ----
  virtual bool Compiled() const { return false; }
  virtual bool CompileFailed() const { return true; }
  // 4-digit hexadecimal code words of the last compile, "FFFF" last.
  virtual std::string CodeText() const { return {}; }
  virtual int CodeWordCount() const { return 0; }
  // Program start tags of the last compile.
  virtual std::vector<TProgStartTagInfo> ProgStartTags() const { return {}; }
  // Scale of the wait window's progress bar during a compile.
  virtual int ProgressMax() const { return 0; }
  virtual void SetProgressMax(int max) {}
  // Lines of the IL editor (0 when there is none).
  virtual int ILEditorLineCount() const { return 0; }
  // The IL text of the project's ladder programs (without network marks)
  // replaces the IL editor's text (a download from a ladder window).
  virtual void LoadLadderProgramText() {}
  // The decoder's lines after DecodeProgram.
  virtual std::vector<std::string> DecodedLines() const { return {}; }

  // ---- Child windows ----
  virtual int ActiveChildKind() const { return NoChild; }
  // Runs the active child's activation handler (menus, tool bars, panels).
  virtual void ActivateActiveChild() {}

  // ---- Status bar and error list ----
  // Panel i shows the text (already translated) in the colour (0xRRGGBB).
  virtual void SetStatusPanel(int panel, const std::string& text, uint32_t rgb = 0) {}
  // Panel i shows image n of the status images (3: 6 reading addresses, 7
  // reading values).
  virtual void SetStatusPanelImage(int panel, int image) {}
  // Status panels 4, 5, 6 and 9 emptied.
  virtual void ClearStatusPanels() {}
  // The windows that show live values forget them: ladder windows are
  // repainted, monitor tables empty their values and show the stopped look.
  virtual void ClearLiveValueWindows() {}
  // Shows the error list: its button pressed and its dock panel raised.
  virtual void ShowErrorList() {}

  // ---- Project ----
  // The project's model tag: "VK7A", "VK7B" or "VK7AC".
  virtual std::string ModelTag() const { return "VK7A"; }
  // The project's ladder programs mark their network counts in the tree.
  virtual void MarkLadderProgramCounts() {}
  // The 357 program-protection tags in the order O100, Ox0-Ox99, P0-P255.
  virtual std::vector<bool> ProgramProtectionFlags() const { return {}; }
  // Type (1 to 4) of the network node selected in the project tree; 0 when
  // the selection is no node.
  virtual int SelectedNodeType() const { return 0; }
  // Names of the project's programs ("O100", "OX3", "P0", ...).
  virtual std::vector<std::string> ProgramNames() const { return {}; }
  // The project's CAM charts and the model's parameter dialog; null when
  // there are none.
  virtual TCamChartSource* CamCharts() { return nullptr; }
  virtual TParameterSource* Parameters() { return nullptr; }
  // The model switch ("VK7A", "VK7B"): the project's model tag, the model
  // chooser and the model's compiler, decoder, rule checker and dialogs.
  virtual void SetModel(const std::string& tag) {}

  // ---- Building a project from an upload ----
  // Closes the open IL editor (which may ask to save it); false when the
  // user kept it (the upload is then not applied). True without one.
  virtual bool CloseILEditor() { return true; }
  // A fresh project tree, an XY chart window, no ladder programs and a new
  // empty IL editor.
  virtual void PrepareUploadedProject() {}
  // The IL editor, the current ladder window and the project are marked
  // modified (the ladder window's program counts as changed).
  virtual void MarkUploadedProjectModified() {}
  virtual void AppendILEditorLine(const std::string& line) {}
  virtual void InitProgramTags() {}
  virtual void BuildPepTree() {}
  // The next free untitled file name ("Untitled0.pqz", ...).
  virtual std::string NewUntitledFileName() const { return "Untitled0.pqz"; }
  virtual void SetProjectName(const std::string& name) {}

  // ---- Servo drives on the network module (the project's list) ----
  virtual std::vector<TServoDriveInfo> ServoDrives() const { return {}; }
  virtual void ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) {}
  // The record at `index` of the list takes `drive`.
  virtual void SetServoDrive(int index, const TServoDriveInfo& drive) {}
  // Index in the list of the drive selected in the project tree; -1 when
  // none is.
  virtual int SelectedServoIndex() const { return -1; }
  // The project tree's network-module node rebuilt from the list and
  // expanded.
  virtual void RebuildServoDriveTree() {}

  // ---- Memory views (device block transfers) ----
  // The bit view's memory of its active page (M or S): its size in bytes,
  // and the bits of one byte under `mask` replaced by those of `value`.
  virtual int BitViewByteCount() const { return 0; }
  virtual void StoreBitViewByte(int index, uint8_t value, uint8_t mask) {}
  virtual void RefreshBitView() {}
  // The register view's memory of its active page (D, C, 32-bit C or T):
  // its size in values, and one value stored by device number.
  virtual int WordViewCount() const { return 0; }
  virtual void StoreWordViewValue(int index, uint32_t value) {}
  virtual void RefreshWordView() {}

  // ---- Controller information ----
  // The information operation has started: the QZ Information command
  // shows the information dialog while the job fills it.
  virtual void SetInfoRequested(bool requested) {}

  // ---- Remote command server ----
  // A remote command is being executed: the download skips its window
  // check, its recompile and its completion message.
  virtual bool IsRemoteCommandPending() const { return false; }
  // The server's pending registers enter a normal monitoring round; after
  // the round each takes its value from the buffer.
  virtual void AddRemoteRegistersToMonitor(TQBuffer& buffer) {}
  virtual void CollectRemoteRegisterValues(const TQBuffer& buffer) {}

  // ---- Communication timer (5000 ms, one shot) ----
  virtual void StartCommTimer() {}
  virtual void StopCommTimer() {}
  virtual bool IsCommTimerRunning() const { return false; }

  // ---- Main window ----
  virtual void SetMainWindowEnabled(bool enabled) {}
};
