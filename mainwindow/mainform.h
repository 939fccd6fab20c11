#pragma once
// The MDI main window of NewArvane: the hub of the process.
//
// It owns, for the whole run, the project, the communication settings, the
// request queue and builder, the device map, the monitor thread and the
// model's compiler, decoder and rule checker, and it implements every host
// interface of the libraries below (editor host, project host, the jobs'
// main window and windows). Other code reaches it through the global
// EBarMDIDemoMainForm.
//
// The class is split by topic:
//   mainform.cpp      construction, shared objects, language, destruction
//   mainstartup.cpp   settings, layout, first show and activation, start-up
//                     project, close query and close
//   mainbars.cpp      menus, tool bars, bar items and bar groups (one place:
//                     later commands connect their handlers to these items)
//   maindocks.cpp     the project tree and error list docks, the status bar
//   childwindows.cpp  MDI children: registry, lookups, window states,
//                     window commands
//   editrouting.cpp   the edit commands routed to the active child
//   mainmodel.cpp     the model switch
//   mainproject.cpp   opening and saving a project, the save question
//   mainhosts.cpp     the host interfaces handed to the libraries below
//
// A command added later creates nothing of its own in the bars: it finds its
// item by name (Action("dxBarButtonNew")) and connects its handler in one of
// the Connect...Commands functions called by the constructor.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generalutils.h"
#include "language.h"
#include "mainsettings.h"
#include "modelobjects.h"
#include "routededitcommands.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDialog;
class QUrl;
class QEventLoop;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMessageBox;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QPoint;
class TTreeNode;
class TCodeGenerator;
class TCommInfo;
class TDeviceInfo;
class TForm_Ladder;
class TLDFormInfo;
class TMonitorThread;
class TProjectInfo;
class TQueManager;
struct TFormStat;
struct TmonInfo;
class TMainEditorHost;
class TMainProjectHost;
class TMainJobHost;
class TJobDialogs;
class TSynEditorForm;
class TErrorList;
class TQBuffer;
class TTreeNode;
class TMonitoredView;

// The commands the main window routes to a child window.
enum class TEditCommand {
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  Delete,
  SelectAll,
  InsertRow,
  Find,
  Replace,
  FindNext,
  FindPrevious,
  PasteRight,
  PasteDown,
  ActivateNetworks,
  DeactivateNetworks,
  SetOn,
  SetOff,
  InsertMultipleDevices,
  JumpTo,
  ExportComments,
  ImportComments,
  Print,
};

// Where a command goes for a child of a kind: nowhere, to the active child,
// or to the stroke table window when that window is the active one.
enum class TRouteTarget { Nothing, Child, StrokeWindow };
TRouteTarget RouteEditCommand(int kind, TEditCommand command);

// The status bar's image list (indexes the panels show).
namespace StatusImage {
constexpr int Insert = 0;
constexpr int Modified = 1;
constexpr int Position = 2;
constexpr int NoMode = 3;
constexpr int NotModified = 4;
constexpr int NoPosition = 5;
constexpr int Monitoring = 6;
constexpr int NotMonitoring = 7;
constexpr int Count = 8;
}  // namespace StatusImage

class TEBarMDIDemoMainForm : public QMainWindow, public TLanguageHost {
  Q_OBJECT
public:
  static constexpr int StatusPanelCount = 11;
  // Version of the tool-bar and dock layout saved in QZdock.ini.
  static constexpr int LayoutVersion = 1;

  explicit TEBarMDIDemoMainForm(QWidget* parent = nullptr);
  ~TEBarMDIDemoMainForm() override;

  // ================================================================ members
  bool FontUpdating = false;
  std::string AppDir;               // the executable's folder, no trailing separator
  std::string ProjectFilePath;      // the project file named in the save question
  std::string ProjectDir;           // start folder of the open and save dialogs
  std::string StartupProjectFile;   // opened by the one-shot start-up timer
  std::string MonitorTableTitle;    // proposed name of the next monitor table
  std::vector<int32_t> ErrorLines;  // the source line of each error-list entry
  TGeneralUtils Utils;
  TTestCondition TestCondition;
  // Recent files, "loadDefaultLayout", "loadPreviousPqz" and the project file
  // name ("ProjectName"): Settings.ProjectFileName is the project file.
  TMainSettings Settings;
  std::string CodeText;  // compiled code: 4-digit words, "FFFF" last
  std::string ILText;    // IL text of the last compile or decoded upload
  int32_t ProgressPos = 0;
  int32_t ProgressMax = 0;
  int32_t CodeWordCount = 0;
  bool SaveConfirmed = true;
  bool CmdLinePending = true;
  bool InfoRequested = false;
  bool CompileFailed = false;
  bool FirstActivation = true;
  bool Ready = true;
  bool Compiled = false;
  bool InsertMode = true;
  bool NewProject = false;
  // The project holds content its file lacks besides the windows' own
  // changes: an upload, a G-code import, an IL window closed with changes.
  bool UnsavedContent = false;

  // The objects the window owns for the whole run.
  std::unique_ptr<TProjectInfo> ProjectInfo;
  std::unique_ptr<TCommInfo> CommInfo;
  std::unique_ptr<TQueManager> QueManager;
  std::unique_ptr<TCodeGenerator> CodeGenerator;
  std::unique_ptr<TDeviceInfo> DeviceInfo;
  std::unique_ptr<TMonitorThread> MonitorThread;
  // The communication jobs' windows (transfer options, progress, wait,
  // passwords, serial-settings detection, their messages).
  std::unique_ptr<TJobDialogs> JobDialogs;
  TModelObjects Models;
  TEncodeBase* Encoder() const { return Models.Encoder(); }
  TDecodeBase* Decoder() const { return Models.Decoder(); }
  TRuleCheckBase* RuleChecker() const { return Models.RuleChecker(); }

  TLanguage& Language() { return *language_; }
  const std::string& GetAppDir() const { return AppDir; }

  // ================================================================ widgets
  QMdiArea* MDIClient = nullptr;
  QDockWidget* dxDockPanel_sysInfo = nullptr;  // "System Information"
  QTreeWidget* cxTreeView_sysInfo = nullptr;   // the project tree
  QDockWidget* dxDockPanel_ErrMsg = nullptr;   // "Error Messages"
  QTreeWidget* cxTreeView_ErrMsg = nullptr;    // the error list
  QStatusBar* dxStatusBar = nullptr;
  QTimer* ComThreadTimer = nullptr;  // one shot: opens the start-up project
  QTimer* CommTimer = nullptr;       // 5000 ms, one shot: bounds module requests
  QPushButton* Button1 = nullptr;    // hidden, unreachable
  QPushButton* Button2 = nullptr;    // hidden, unreachable
  QComboBox* dxBarCombo_ViewRatio = nullptr;
  QComboBox* dxBarCombo_MonRadix = nullptr;
  QComboBox* dxBarComboFontName = nullptr;
  QComboBox* dxBarComboFontSize = nullptr;
  QComboBox* dxBarComboFontColor = nullptr;
  QMenu* dxBarMRUFiles = nullptr;     // "List of Recently Used Files"
  QMenu* dxBarListWindows = nullptr;  // "List of Current Windows"
  QMenu* dxBarSubItem_Diagnosis = nullptr;
  QMenu* dxBarPopupMenu_SysInfo = nullptr;
  QActionGroup* InsertToolGroup = nullptr;  // dxBarLargeButton_slt ... sltAPP

  // ================================================================ bars
  // The bar item of a component name; null when none.
  QAction* Action(const QString& name) const;
  // The items of a bar group ("dxBarGroup_PrjClose", ...); empty when none.
  QList<QAction*> BarGroup(const QString& name) const;
  void SetBarGroupEnabled(const QString& name, bool enabled);
  QMenu* Menu(const QString& name) const;
  QToolBar* ToolBar(const QString& name) const;
  // The recent-file menu rebuilt from Settings.RecentFiles.
  void RefreshRecentFiles();
  void AddRecentFile(const std::string& path);

  // ================================================================ status bar
  // Panels 0-3 for the active child (kind 4, show true), emptied (kind 4,
  // show false); other kinds change nothing.
  void UpdateStatusBar(int kind, bool show);
  void RefreshStatusBar() { UpdateStatusBar(4, true); }
  void SetStatusPanelText(int panel, const QString& text);
  QString StatusPanelText(int panel) const;
  void SetStatusPanelImage(int panel, int image);
  int StatusPanelImage(int panel) const;  // -1 when none
  // Steps of the compiled code and the CAM charts into panel 10, empty
  // while the code does not match the programs.
  void ShowStepCount();
  // The status bar's height after the panels' font changed.
  void FitStatusBar();
  // After an edit: the Undo button, the program's network count in the
  // tree, the status bar.
  void UpdateEditState();
  // The shortcuts of Cut, Copy, Paste, Delete and the select tool on (Ctrl+X,
  // Ctrl+C, Ctrl+V, Del, Esc) or off while an in-place editor has the keys.
  void SetEditShortcuts();
  void ClearEditShortcuts();

  // ================================================================ children
  // Adds a window as an MDI child of a kind; the window is shown. The
  // sub-window frees the window when it closes.
  QMdiSubWindow* AddChildWindow(QWidget* window, int kind);
  // Creates the window of a kind for the Get lookups and the project's
  // window factory (the IL editor by default; the XY chart once set); null:
  // none can be made.
  void SetChildFactory(int kind, std::function<QWidget*()> factory);
  QWidget* ActiveChild() const;  // the current MDI child's window, or null
  int ActiveChildKind() const;   // its kind, -1 without one
  // The child of a kind with the highest index; null when none.
  QWidget* FindChildOfKind(int kind) const;
  QList<QWidget*> ChildWindows() const;  // in creation order
  QMdiSubWindow* SubWindowOf(const QWidget* window) const;
  // The IL editor, made with the project's IL text when none is open.
  QWidget* GetILEditor();
  QWidget* FindILEditor();
  QWidget* GetLadderForm();  // creates a ladder window when none
  QWidget* FindLadderForm();
  QWidget* FindXYChartForm();
  // The IL editor's caret, from 0.
  int GetILCaretLine();
  int GetILCaretColumn();
  bool IsActiveChildNamed(const QString& prefix) const;
  // Closes every child (the active one last) and shows "Norvik Arvane".
  void CloseAllChildren();
  // The monitor table window showing the record (by its block-text object).
  QWidget* FindMonitorForm(const void* blockText);
  // The project-file line of a child, and a stored state applied to one.
  std::string GetMDIChildInfo(QWidget* window) const;
  TFormStat ChildFormStat(QWidget* window) const;
  void ApplyFormStat(QWidget* window, const TFormStat& stat);
  // A free "Untitled<n>.pqz" of ProjectDir; marks the project untitled.
  std::string NewUntitledFileName();
  // Tiling: horizontal (rows) or vertical (columns).
  bool TileHorizontal = true;
  void TileChildren();
  // The window the Window menu's list shows for entry i.
  QList<QWidget*> WindowListEntries() const { return ChildWindows(); }
  // The stroke table window: edit commands reach it while it is active.
  void SetStrokeWindow(QWidget* window);
  QWidget* StrokeWindow() const { return strokeWindow_; }
  // The window the routed commands reach for a command, null for none.
  TRoutedEditCommands* RouteTarget(TEditCommand command) const;
  void RunEditCommand(TEditCommand command);

  // ================================================================ model
  // Creates the model objects of the project's model (start-up).
  void CreateModelCodecs();
  // Replaces the model objects; an unknown tag gives K7A and, unless it is
  // the earlier tag "QZK7A", the message "Model Name Error".
  void SetModel(const std::string& tag);

  // ================================================================ project
  bool HasProjectTree() const;
  bool IsProjectModified();
  void MarkProjectSaved();
  // True when the caller may go on (saved, not modified, or No).
  bool QuerySaveProject();
  // False when the save was refused or failed.
  bool SaveProject(bool askName);
  // Opens a named project file without a dialog.
  bool OpenProjectFile(const std::string& path);
  // Closes the project's windows and empties the project.
  void CloseProject();
  // The caption for a project name ("name - Norvik Arvane"), or the bare
  // product title for an empty name.
  void SetProjectCaption(const std::string& projectName);
  // The project tree control rebuilt from the project's tree.
  void RefreshProjectTree();
  // Replaces the file dialog of SaveProject (tests): returns the chosen
  // path, empty for Cancel.
  std::function<std::string(const std::string& fileName, const std::string& folder)> SaveDialogHook;

  // ================================================================ project commands (projectcommands.cpp)
  // The ways a project file is opened; each has its own messages.
  enum class TOpenRoute { OpenCommand, OpenExamples, RecentFile, CommandLine };
  // Opens a project file on a route, after the caller's save question: the
  // project is closed, then read. A refused file leaves no project; a file
  // read only in part stays open as a new untitled project; neither is
  // bound to the file or listed as recent. True when read completely.
  bool OpenProjectRoute(const std::string& path, TOpenRoute route);
  // The open dialog on a folder, then the save question and the open routine.
  void OpenChosenProject(const std::string& folder, TOpenRoute route);
  // Replaces the open dialog (tests): given the start folder and filter,
  // returns the chosen path, empty for Cancel.
  std::function<std::string(const std::string& folder, const QString& filter)> OpenDialogHook;
  // The folder of the example projects.
  std::string ExamplesDir() const;
  // All ladder programs replaced by one empty "O100" in a new ladder window.
  void ResetLadderPrograms();
  // The project tree of a new or opened project (the project tree model's
  // builder, then the untitled flag cleared and the project commands on).
  void BuildProjectTree();
  void EnableProjectCommands();
  void ClearLadderPrograms();
  void ClearMonitorTables();
  void ClearCamCharts();
  void dxBarButtonNewClick();
  void dxBarButtonOpenClick();
  void dxBarButtonOpenExamplesClick();
  void dxBarButtonCloseClick();
  void dxBarButtonSaveClick();
  void dxBarButtonSaveAsClick();
  void dxBarButton_GcodeImportClick();
  void dxBarMRUFilesClick(const std::string& entry);

  // ================================================================ project tree (projecttreeview.cpp)
  // The project tree model's node of a tree control item, null when the
  // item stands for none (any more).
  TTreeNode* TreeNodeOf(const QTreeWidgetItem* item) const;
  // The item of a node, the tree control first brought up to date.
  QTreeWidgetItem* TreeItemOf(const TTreeNode* node);
  // Opens a ladder program node's program (made when it has none yet).
  void OpenProgramNode(TTreeNode* node);
  void cxTreeView_sysInfoDblClick(QTreeWidgetItem* item);
  // The right click on an item: selects it, enables the pop-up's items for
  // its node and opens the pop-up at `globalPos`; false when the node has
  // no pop-up.
  bool cxTreeView_sysInfoMouseDown(QTreeWidgetItem* item, const QPoint& globalPos);
  // Told, after the pop-up's items were enabled for a node and before the
  // pop-up opens, so that commands added later enable their own items.
  std::vector<std::function<void(const TTreeNode* node)>> TreePopupHooks;
  void DisableTreeMenuItems();
  void dxBarLargeButton_ViewILClick();
  void dxBarLargeButton_ViewLadderClick();
  void dxBarLargeButton_ViewXYChartClick();
  void dxBarLargeButton_DelProgClick();
  void dxBarLargeButton_AddCAMChartClick();
  void dxBarLargeButton_DelCAMChartClick();
  void dxBarLargeButton_EnableProtectionClick();
  void dxBarLargeButton_DisableProtectionClick();
  void dxBarLargeButton_ChangeQZTypeClick();
  void dxBarLargeButton_SimulatorClick();
  // Replaces the OK/Cancel question of "Delete Porgram" (tests): true for OK.
  std::function<bool(const QString& text)> DeleteQuestionHook;
  // The simulator program started last (0: none) and, when set, the file its
  // output goes to (tests).
  qint64 SimulatorPid = 0;
  QString SimulatorOutputFile;

  // ================================================================ start-up and close
  // The command line after the program's own path, trimmed.
  QString CommandLine;
  void FormActivate();
  void ComThreadTimerTimer();
  // The settings file and the layout file: where they are read and written.
  std::string SettingsFilePath() const;
  std::string LayoutFilePath() const;
  // Writes QZ.ini whole and the layout; false (told once) when one failed.
  bool SaveSettings();
  // Replaces the question box of the close query (tests): returns
  // QMessageBox::Yes, No or Cancel.
  std::function<int(const QString& text)> SaveQuestionHook;

  // ================================================================ messages
  // A message box with a text already translated (the caption "Arvane").
  void ShowMessage(const QString& text);
  // Replaces the message boxes (tests).
  std::function<void(const QString& text)> MessageHook;

  // ================================================================ handlers
  // Edit routing.
  void dxBarButtonUndoClick();
  void dxBarButtonRedoClick();
  void dxBarButtonCutClick();
  void dxBarButtonCopyClick();
  void dxBarButtonPasteClick();
  void dxBarButtonDeleteClick();
  void dxBarButtonSelectAllClick();
  void dxBarLargeButton_InsertRowClick();
  void dxBarButtonFindClick();
  void dxBarButtonReplaceClick();
  void dxBarLargeButtonFindNextClick();
  void dxBarLargeButtonFindPreviousClick();
  // "Instruction Wizard" on the active ladder window (instwizard.cpp).
  void dxBarLargeButton_InstWzdClick();
  void dxBarLargeButton_PasteRightClick();
  void dxBarLargeButton_PasteDownClick();
  void InsertLadderElementClick(TLadderInsertCommand command);
  void dxBarCombo_ViewRatioChange(int index);
  void dxBarButtonPrintClick();
  void dxBarButtonExitClick();
  // The IL editor's font (fontcommands.cpp).
  void dxBarComboFontNameChange();
  void dxBarComboFontSizeChange();
  void dxBarComboFontColorChange();
  void dxBarButtonFontClick();
  void dxBarButtonProtectedClick();
  // Windows.
  void dxBarButtonArrangeAllClick();
  void dxBarHorizontalButtonClick();
  void dxBarVerticalButtonClick();
  void dxBarButtonNextWindowClick();
  void dxBarButtonPreviousWindowClick();
  void dxBarListWindowsGetData();
  // Small commands.
  void dxBarButton_BaudRateHighClick();
  void dxBarButton_BaudRateLowClick();
  void Button1Click();
  void Button2Click() {}
  void dxBarLargeButton_ErrMsgClick();
  void dxBarLargeButton_sysInfoClick();
  // Shows the remote command server (Button1); none until one is set.
  std::function<void()> ShowCommandServer;

  // ================================================================ compile (compilecommands.cpp)
  // The error list the compilers and rule checkers report to.
  std::unique_ptr<TErrorList> ErrorList;
  // Compiles the IL editor's text into CodeText; false on errors (listed)
  // and without an IL editor.
  bool EncodeProgram();
  // Checks CodeText with the rule checker; false on an error (listed).
  bool RuleCheckProgram();
  // Decodes code words into ILText and the decoder's lines ("NULL" for no code).
  void DecodeProgram(const std::string& codeText);
  // Every ladder program into the IL editor, then compile and check.
  void CompileLadder();
  // The project's ladder programs rebuilt from ILText; the commands
  // (fromParser false) compile and check the IL editor's text first.
  void ConvertILToLadder(bool fromParser);
  // Compiles the program of the active window.
  void DoCompile();
  // The ladder programs' IL text (without network marks) as the IL editor's
  // whole text; the editor is made when there is none.
  void LoadLadderProgramText();
  // "Compile Program", "LD to IL", "IL to LD": the compile job with the wait
  // window shown modally until the job closes it.
  void dxBarButton_CompileClick();
  void dxBarButton_LD2ILClick();
  void dxBarButton_IL2LDClick();
  // The error list emptied.
  void ClearErrorList();
  // The jump of the selected entry: the IL editor (made when missing) to the
  // entry's line, centred, and the ladder window to the line's element.
  void cxTreeView_ErrMsgDblClick();
  // Diagnosis commands (while monitoring) and the clearing of the
  // controller's errors.
  void dxBarLargeButton_ChkO100ErrClick();
  void dxBarLargeButton_ChkOxErrClick();
  void dxBarLargeButton_ChkOyErrClick();
  void dxBarLargeButton_ClrAllErrClick();
  void errorClr();
  // A register's 16-bit value from the monitoring job's latest round; false
  // when the round did not read it (tests replace it).
  std::function<bool(const std::string& device, uint16_t& value)> MonitorRegisters;

  // ================================================================ communication (commcommands.cpp)
  // The devices monitored and their values of the last complete round.
  std::unique_ptr<TQBuffer> MonitorBuffer;
  // Cyclic monitoring on; StopMonitoring asks the monitoring job to end at
  // its next round (a no-op request while nothing monitors).
  void StartMonitoring();
  void StopMonitoring();
  // The look of every monitor table window: 3 monitoring, 2 stopped.
  void SetMonitorTablesState(int kind);
  // Compiles when the code is not current, then runs the download job until
  // it ends.
  void DownloadProgram();
  // Runs the upload job until it ends.
  void UploadProgram();
  // The communication settings changed: the baud-rate job carries them.
  void SetCommSettingChanged(bool changed);
  void dxBarLargeButton_DownloadClick();
  void dxBarLargeButton_UploadClick();
  void dxBarLargeButton_STMonitoringClick();
  void dxBarLargeButton_SPMonitoringClick();
  void dxBarLargeButton_CommSettingClick();
  void dxBarButton_ReturnDefaultClick();
  void dxBarButton_PSWClick();
  void dxBarButton_CLRqzCodeClick();
  void dxBarButton_CpSram2FlashClick();
  void dxBarButtonBitSetClick();
  void dxBarButtonBitRstClick();
  void dxBarLargeButton_O100RunClick();
  void dxBarLargeButton_O100StopClick();
  void dxBarLargeButton_CopyFlashToSRAMClick();
  void dxBarLargeButton_QZinfoClick();
  // The views a monitoring round reads: the IL editor and the ladder windows.
  std::vector<TMonitoredView*> MonitoredViews();
  // Wakes a command waiting for a job (the information has arrived).
  void WakeJobWait();
  // The pause of the information command before it starts the job, in ms.
  int InfoPauseMs = 200;
  // Tests: the modal dialogs of the commands (transfer options, settings,
  // Tools, servo drive) go to ModalHook instead of exec(); it returns the
  // dialog's result. The jobs' message boxes and OK/Cancel questions go to
  // JobMessageHook and JobQuestionHook.
  std::function<int(QDialog& dialog)> ModalHook;
  std::function<void(const QString& text)> JobMessageHook;
  std::function<bool(const QString& text)> JobQuestionHook;
  int ExecModal(QDialog& dialog);

  // ================================================================ Tools, help, About (toolscommands.cpp)
  void dxBarLargeButton_ToolsClick();
  void dxBarLargeButton_UserManualClick();
  void dxBarLargeButton_InstructionManualClick();
  void actAboutExecute();
  // The manual files of a language name ("UserManual/..." below the program
  // folder).
  static std::string UserManualFile(const std::string& languageName);
  static std::string InstructionManualFile(const std::string& languageName);
  // Opens a file or web address with the desktop's handler (tests replace
  // it); false when it could not.
  std::function<bool(const QUrl& url)> OpenUrl;

  // ================================================================ servo drives (servocommands.cpp)
  // A network-module operation of the service job (the table's codes); the
  // drive commands act on the selected drive.
  void StartServoOperation(int operation);
  void dxBarLargeButton_AllStartClick();
  void dxBarLargeButton_AllStopClick();
  void dxBarLargeButton_AllResetClick();
  void dxBarLargeButton_AllScanClick();
  void dxBarLargeButton_StartClick();
  void dxBarLargeButton_StopClick();
  void dxBarLargeButton_ResetClick();
  void dxBarLargeButton_ServoDriveInfoClick();
  void dxBarLargeButton_AddServoDriveClick();
  void dxBarLargeButton_DelServoDriveClick();
  // The project tree's selected node (null when none).
  const TTreeNode* SelectedTreeNode() const;
  // The network-module node rebuilt from the project's drives and expanded.
  void RebuildServoDriveTree();

  // ================================================================ monitor tables, memory views (monitorcommands.cpp)
  // Adds a monitor table window, record and tree node: named in the dialog
  // (fromControl), else titled MonitorTableTitle.
  void dxBarLargeButton_addMonClick(bool fromControl);
  void dxBarLargeButton_delMonClick();
  void dxBarLargeButton_renameMonClick();
  void dxBarLargeButton_ChageRadixClick();
  void dxBarLargeButton_EditRegMemClick();
  void dxBarLargeButton_EditBitMem1Click();
  void dxBarLargeButton_DevCmtTableClick();
  // The Instruction Wizard command on the IL editor.
  void ILInstructionWizard();
  void dxBarLargeButton_ParaClick();
  int GetMonitorTableCount() const;
  // The dialogs of later subsystems; a command whose dialog or window (the
  // child factory of its kind) is missing is not offered. The wizards run
  // through InstructionWizard (empty result: cancelled or none).
  std::function<QDialog*(QWidget* owner)> ChangeRadixDialog;
  std::function<std::string(const std::string& instruction)> InstructionWizard;
  std::function<void()> ParameterDialog;
  bool IsActionAvailable(const QAction* action) const;
  void UpdateWindowCommands();

  // ================================================================ TLanguageHost
  void ShowLanguageMessage(const std::string& text) override;
  void LanguageDataChanged(TLanguage& language) override;

signals:
  // The model objects changed (parameter dialogs, controller information and
  // the change-model combo follow): index 0 K7A, 1 K7B, 2 K7AC.
  void ModelChanged(int modelIndex, const QString& tag);
  // The main window got activated for the first time.
  void FirstActivated();

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class TMainEditorHost;
  friend class TMainProjectHost;
  friend class TMainJobHost;

  // Construction steps.
  void FormCreate();
  void StartLanguage();
  void CreateBars();
  void CreateDocks();
  void CreateStatusBar();
  void ReadStartupSettings();
  void RestoreLayout();
  void RegisterDatabaseAlias();
  // Connecting the bar items to their handlers, one function per topic.
  void ConnectEditCommands();
  void ConnectWindowCommands();
  void ConnectSmallCommands();
  void ConnectFontCommands();
  TSynEditorForm* FontTarget();
  void ConnectCompileCommands();
  void ConnectCommCommands();
  void ConnectToolsCommands();
  void ConnectServoCommands();
  void ConnectMonitorCommands();
  TmonInfo* SelectedMonitorTable() const;
  QWidget* ShowSingleWindow(int kind);
  void ConnectProjectCommands();
  void ConnectProjectTree();
  // Runs the event loop until `done` holds; checked whenever a job flag
  // changes or WakeJobWait is called.
  void WaitForJobs(const std::function<bool()>& done);
  void Pause(int ms);
  void SetMonitorWrite(const char* device, int value);
  // Compile: the wait window's run of the compile job; one diagnosis check.
  void RunCompileJob(int operation, const QString& caption);
  void CheckProgramErrorCommand(int check);
  // Bar items and groups.
  QAction* NewAction(const QString& name, const QString& caption, const QKeySequence& shortcut = {});
  void AddToGroup(const QString& group, const QStringList& names);
  QMenu* NewMenu(const QString& name, const QString& title);
  QToolBar* NewToolBar(const QString& name, const QString& title);
  // Close.
  bool FormCloseQuery();
  void FormClose();
  void RestorePlacement();
  TWindowPlacementValues CurrentPlacement() const;
  // Children.
  void SubWindowActivated(QMdiSubWindow* window);
  void EnableGroupsForKind(int kind);
  // Baud buttons.
  void QuickBaudRate(const char* baud);
  static QMessageBox* ShowNonModalMessage(const QString& text, QWidget* parent);

  std::unique_ptr<TLanguage> language_;
  std::unique_ptr<TMainEditorHost> editorHost_;
  std::unique_ptr<TMainProjectHost> projectHost_;
  std::unique_ptr<TMainJobHost> jobHost_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QList<QAction*>> groups_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QToolBar*> toolBars_;
  std::array<QLabel*, StatusPanelCount> panelTexts_{};
  std::array<QLabel*, StatusPanelCount> panelImages_{};
  std::array<int, StatusPanelCount> panelImageIndex_{};
  QHash<int, std::function<QWidget*()>> childFactories_;
  QPointer<QMdiSubWindow> activeSub_;
  QPointer<QWidget> strokeWindow_;
  bool settingsSaveReported_ = false;
  bool treeRefreshPending_ = false;
  bool constructing_ = true;
  bool closing_ = false;
  QPointer<QEventLoop> jobWait_;
  const std::function<bool()>* jobWaitDone_ = nullptr;
  std::vector<std::unique_ptr<TMonitoredView>> monitoredViews_;
};

// The main window (null before it is made and after it is gone).
extern TEBarMDIDemoMainForm* EBarMDIDemoMainForm;
// The windows each lookup found last (the IL editor's and the ladder's
// globals live with their windows).
extern QPointer<QWidget> Form_RoutingChart;
extern QPointer<QWidget> Form1;
