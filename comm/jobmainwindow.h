// What the communication jobs ask of the main window, one small interface per
// role: the monitoring display, the compile steps and their state, the frame
// (status bar, active child, communication timer), the open project, and the
// servo drives of the project tree. Every operation of these roles is pure:
// the jobs rely on each answer, so an implementation that forgets one does
// not compile.
//
// The windows a program may lack come as sources that may be null: the CAM
// charts, the parameter dialog, the memory views and the remote command
// server. A null source is the right answer of a program without that window,
// and each job says what it does without one.
//
// The main window implements TJobMainWindow and hands it to the monitor
// thread; tests use fakes.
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

// Monitoring: its display and the views a round reads.
class TJobMonitoring {
public:
  virtual ~TJobMonitoring() = default;

  // The main window's StopMonitoring: asks the monitoring job to end and
  // releases the monitoring controls.
  virtual void StopMonitoring() = 0;
  // The monitoring display back to stopped (button released, monitor
  // tools enabled, monitor tables stopped, status bar image).
  virtual void StopMonitoringDisplay() = 0;
  // Monitoring a job stopped for its own exchange starts again as the
  // Monitoring button starts it: the button down, the commands monitoring
  // disables off, the monitor tables' monitoring look, the monitoring job
  // from its start.
  virtual void RestartMonitoring() = 0;
  // Releases the monitoring and the trace buttons.
  virtual void ReleaseMonitorButtons() = 0;
  // The main window's monitored-device buffer; null when there is none
  // (the monitoring job then ends at once).
  virtual TQBuffer* GetQBuffer() = 0;
  // The open child windows a monitoring round reads and refreshes, in the
  // order the main window lists its children (monitor tables, the IL
  // editor, ladder windows, the XY chart).
  virtual std::vector<TMonitoredView*> MonitoredViews() = 0;
  // The Trace OX Position button is down: each round moves the IL editor to
  // the line of the OX program position.
  virtual bool IsTraceOxPositionOn() const = 0;
  // The IL line (from 1) of the instruction at a word offset of the last
  // compiled code; 0 when none.
  virtual int ILLineOfCodeAddress(uint32_t address) const = 0;
  // The windows that show live values forget them: ladder windows are
  // repainted, monitor tables empty their values and show the stopped look.
  virtual void ClearLiveValueWindows() = 0;
};

// The compile and conversion call-backs and the compile state.
class TJobCompiler {
public:
  virtual ~TJobCompiler() = default;

  // Compiles the program of the active window.
  virtual void DoCompile() = 0;
  // Every ladder program into the IL editor, then compile and check.
  virtual void CompileLadder() = 0;
  // Rebuilds the project's ladder programs from the IL text; the commands
  // pass false (compile and check first), the upload true (the decoded
  // text, neither asked about nor compiled).
  virtual void ConvertILToLadder(bool fromParser) = 0;
  virtual bool EncodeProgram() = 0;
  virtual bool RuleCheckProgram() = 0;
  // Decodes uploaded code words (4-digit hexadecimal groups) into IL text.
  virtual void DecodeProgram(const std::string& codeText) = 0;
  // The decoder's lines after DecodeProgram.
  virtual std::vector<std::string> DecodedLines() const = 0;
  // The IL text of the project's ladder programs (without network marks)
  // replaces the IL editor's text (a download from a ladder window).
  virtual void LoadLadderProgramText() = 0;

  virtual bool Compiled() const = 0;
  virtual bool CompileFailed() const = 0;
  // 4-digit hexadecimal code words of the last compile, "FFFF" last.
  virtual std::string CodeText() const = 0;
  virtual int CodeWordCount() const = 0;
  // Program start tags of the last compile.
  virtual std::vector<TProgStartTagInfo> ProgStartTags() const = 0;
  // Scale of the wait window's progress bar during a compile.
  virtual int ProgressMax() const = 0;
  virtual void SetProgressMax(int max) = 0;
  // Lines of the IL editor (0 when there is none).
  virtual int ILEditorLineCount() const = 0;
  // Shows the error list: its button pressed and its dock panel raised.
  virtual void ShowErrorList() = 0;
};

// The main window's frame: the active child, the status bar, the
// communication timer, the window's input, the information wait.
class TJobFrame {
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

  // The status panel of O100's state and the colours of a program's
  // states there.
  static constexpr int O100Panel = 6;
  static constexpr uint32_t RunningColor = 0x008000;
  static constexpr uint32_t StoppedColor = 0xFF0000;

  virtual ~TJobFrame() = default;

  virtual int ActiveChildKind() const = 0;
  // Runs the active child's activation handler (menus, tool bars, panels).
  virtual void ActivateActiveChild() = 0;
  // Panel i shows the text in the language, followed by `value` as it is,
  // in the colour (0xRRGGBB); after a change of language it shows the text
  // in the new one. An empty text shows the value alone.
  virtual void SetStatusPanel(int panel, const char* text, uint32_t rgb = 0, const std::string& value = {}) = 0;
  // Panel i shows image n of the status images (3: 6 reading addresses, 7
  // reading values).
  virtual void SetStatusPanelImage(int panel, int image) = 0;
  // Status panels 4, 5, 6 and 9 emptied.
  virtual void ClearStatusPanels() = 0;
  // The communication timer (5000 ms, one shot).
  virtual void StartCommTimer() = 0;
  virtual void StopCommTimer() = 0;
  virtual bool IsCommTimerRunning() const = 0;
  virtual void SetMainWindowEnabled(bool enabled) = 0;
  // The information operation has started: the QZ Information command
  // shows the information dialog while the job fills it.
  virtual void SetInfoRequested(bool requested) = 0;
};

// The open project, and the project an upload builds.
class TJobProject {
public:
  virtual ~TJobProject() = default;

  // The project's model tag: "VK7A", "VK7B" or "VK7AC".
  virtual std::string ModelTag() const = 0;
  // The model switch ("VK7A", "VK7B"): the model chooser and the model's
  // compiler, decoder, rule checker and dialogs; the project's model tag
  // stays as it is.
  virtual void SetModel(const std::string& tag) = 0;
  // The project takes the model ("VK7A", "VK7B"): its model tag (a change
  // marks the project modified) and the model switch.
  virtual void SetProjectModel(const std::string& tag) = 0;
  // The project's ladder programs mark their network counts in the tree.
  virtual void MarkLadderProgramCounts() = 0;
  // The 357 program-protection tags in the order O100, Ox0-Ox99, P0-P255.
  virtual std::vector<bool> ProgramProtectionFlags() const = 0;
  // Names of the project's programs ("O100", "OX3", "P0", ...).
  virtual std::vector<std::string> ProgramNames() const = 0;

  // ---- Building a project from an upload ----
  // Closes the open IL editor (which may ask to save it); false when the
  // user kept it (the upload is then not applied). True without one.
  virtual bool CloseILEditor() = 0;
  // The open project is closed and replaced by an untitled one: a fresh
  // project tree, an XY chart window, no ladder programs and a new empty IL
  // editor. Called only once the upload has something to build.
  virtual void PrepareUploadedProject() = 0;
  // The IL editor, the current ladder window and the project are marked
  // modified (the ladder window's program counts as changed).
  virtual void MarkUploadedProjectModified() = 0;
  // The lines go to the end of the IL editor at once (the upload hands its
  // program over in parts).
  virtual void AppendILEditorLines(const std::vector<std::string>& lines) = 0;
  virtual void InitProgramTags() = 0;
  virtual void BuildPepTree() = 0;
  // The next free untitled file name ("Untitled0.pqz", ...).
  virtual std::string NewUntitledFileName() const = 0;
  virtual void SetProjectName(const std::string& name) = 0;
};

// The servo drives on the network module (the project's list) and the
// project tree's selection among them.
class TJobServoDrives {
public:
  virtual ~TJobServoDrives() = default;

  // Node id of the drive selected in the project tree; 0 when the selection
  // is no drive.
  virtual int SelectedNodeType() const = 0;
  virtual std::vector<TServoDriveInfo> ServoDrives() const = 0;
  virtual void ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) = 0;
  // The record at `index` of the list takes `drive`.
  virtual void SetServoDrive(int index, const TServoDriveInfo& drive) = 0;
  // Index in the list of the drive selected in the project tree; -1 when
  // none is.
  virtual int SelectedServoIndex() const = 0;
  // The project tree's network-module node rebuilt from the list and
  // expanded.
  virtual void RebuildServoDriveTree() = 0;
};

// The memory views (device block transfers): the open bit and register
// views' memories.
class TJobMemoryViews {
public:
  virtual ~TJobMemoryViews() = default;

  // The bit view's memory of its active page (M or S): its size in bytes
  // (0 while no bit view is open), and the bits of one byte under `mask`
  // replaced by those of `value`.
  virtual int BitViewByteCount() const = 0;
  virtual void StoreBitViewByte(int index, uint8_t value, uint8_t mask) = 0;
  virtual void RefreshBitView() = 0;
  // The register view's memory of its active page (D, C, 32-bit C or T):
  // its size in values (0 while none is open), and one value stored by
  // device number.
  virtual int WordViewCount() const = 0;
  virtual void StoreWordViewValue(int index, uint32_t value) = 0;
  virtual void RefreshWordView() = 0;
};

// The remote command server's part in the jobs.
class TJobRemoteCommands {
public:
  virtual ~TJobRemoteCommands() = default;

  // What a job of the remote command that owns QZ would have shown a person (a
  // message, a question it answers itself, a password it cannot give): the
  // text goes to the server's log instead, so the command waits for no one.
  virtual void LogRemoteCommandMessage(const std::string& text) = 0;
  // The server's pending registers enter a normal monitoring round; after
  // the round each takes its value from the buffer.
  virtual void AddRemoteRegistersToMonitor(TQBuffer& buffer) = 0;
  virtual void CollectRemoteRegisterValues(const TQBuffer& buffer) = 0;
};

class TJobMainWindow : public TJobMonitoring,
                       public TJobCompiler,
                       public TJobFrame,
                       public TJobProject,
                       public TJobServoDrives {
public:
  // The sources of the windows a program may lack; null when it has none.
  // The download and upload then carry no CAM data or parameters, the device
  // block transfers store nothing, and no remote command is ever pending.
  virtual TCamChartSource* CamCharts() = 0;
  virtual TParameterSource* Parameters() = 0;
  virtual TJobMemoryViews* MemoryViews() = 0;
  virtual TJobRemoteCommands* RemoteCommands() = 0;
};
