#pragma once
// The MDI main window of NewArvane: the frame of the process.
//
// It owns, for the whole run, the objects the commands share (the project,
// the communication settings, the request queue and builder, the device map,
// the monitored-device buffer, the monitor thread and the model's compiler,
// decoder and rule checker), the services the command groups are given
// (bars, child windows, status bar, message boxes, the project tree), the
// hosts handed to the libraries below, and the command groups themselves.
// Its own part is the frame: the menus and tool bars assembled from the
// groups' items, the dock panels, the status bar, the active child's bar
// groups, the settings and the start-up.
//
// The class is split by topic:
//   mainform.cpp     construction of the objects, services, hosts and groups
//                    (CreateGroups lists the command groups), destruction,
//                    language
//   mainstartup.cpp  settings, layout, first show and activation, start-up
//                    project, close query and close
//   maindocks.cpp    the dock panels, the active child's bar groups
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "language.h"
#include "mainservices.h"
#include "mainsettings.h"

class QDockWidget;
class QMdiSubWindow;
class QPushButton;
class QTimer;
class QTreeWidget;
class TChildWindows;
class TCodeGenerator;
class TCommandBars;
class TCodePageDialogChooser;
class TCommandGroup;
class TCommCommands;
class TCommInfo;
class TCompileCommands;
class TDeviceInfo;
class TEditCommands;
class TFontCommands;
class TMainJobDialogs;
class TModelSwitch;
class TMonitorCommands;
class TMonitorThread;
class TProjectCommands;
class TProjectInfo;
class TProjectTreeCommands;
class TProjectTreeView;
class TQBuffer;
class TQueManager;
class TServoCommands;
class TStatusPanels;
class TToolsCommands;
class TUserDialogs;
class TWindowCommands;
struct TMainHosts;

class TEBarMDIDemoMainForm : public QMainWindow, public TLanguageHost, private TMainFrame {
  Q_OBJECT
public:
  // Version of the tool-bar and dock layout saved in QZdock.ini.
  static constexpr int LayoutVersion = 1;

  explicit TEBarMDIDemoMainForm(QWidget* parent = nullptr);
  ~TEBarMDIDemoMainForm() override;

  // ---- The objects of the run ----
  TProjectInfo& Project() const { return *project_; }
  TCommInfo& Comm() const { return *comm_; }
  TQueManager& Queue() const { return *queue_; }
  TCodeGenerator& Generator() const { return *generator_; }
  TDeviceInfo& Devices() const { return *devices_; }
  TQBuffer& MonitorBuffer() const { return *buffer_; }
  TMonitorThread& Thread() const { return *thread_; }
  TMainJobDialogs& JobDialogs() const { return *jobDialogs_; }
  TModelSwitch& Model() const { return *model_; }
  TLanguage& Language() const { return *language_; }
  TMainSettings& Settings() { return settings_; }
  TTestCondition& TestCondition() { return testCondition_; }

  // ---- The services ----
  TCommandBars& Bars() const { return *bars_; }
  TChildWindows& Children() const { return *children_; }
  TStatusPanels& Status() const { return *status_; }
  TUserDialogs& Dialogs() const { return *dialogs_; }
  TProjectTreeView& TreeView() const { return *tree_; }
  TMainHosts& Hosts() const { return *hosts_; }

  // ---- The command groups ----
  TProjectCommands& ProjectCommands() const { return *projectCommands_; }
  TProjectTreeCommands& TreeCommands() const { return *treeCommands_; }
  TEditCommands& EditCommands() const { return *editCommands_; }
  TFontCommands& FontCommands() const { return *fontCommands_; }
  TCompileCommands& CompileCommands() const { return *compileCommands_; }
  TCommCommands& CommCommands() const { return *commCommands_; }
  TMonitorCommands& MonitorCommands() const { return *monitorCommands_; }
  TServoCommands& ServoCommands() const { return *servoCommands_; }
  TToolsCommands& ToolsCommands() const { return *toolsCommands_; }
  TWindowCommands& WindowCommands() const { return *windowCommands_; }
  // Every group, in the order they were made, and the group of a class.
  std::vector<TCommandGroup*> Groups() const;
  template <class T>
  T* FindGroup() const {
    for (TCommandGroup* group : groups_)
      if (auto* found = dynamic_cast<T*>(group)) return found;
    return nullptr;
  }

  // ---- The frame's controls ----
  QDockWidget* ProjectTreeDock() const { return dxDockPanel_sysInfo; }  // "System Information"
  QTreeWidget* ProjectTreeControl() const { return cxTreeView_sysInfo; }
  QDockWidget* ErrorListDock() const { return dxDockPanel_ErrMsg; }  // "Error Messages"
  QTreeWidget* ErrorListControl() const { return cxTreeView_ErrMsg; }
  QTimer* StartUpTimer() const { return ComThreadTimer; }  // one shot: opens the start-up project
  QTimer* CommTimer() const { return commTimer_; }         // 5000 ms, one shot: bounds module requests
  QPushButton* HiddenButton1() const { return Button1; }   // hidden: shows the remote command server
  // The window the hidden button shows (the remote command server's).
  void SetCommandServerWindow(std::function<void()> show) { showCommandServer_ = std::move(show); }

  // ---- Start-up and close ----
  // The command line after the program's own path, trimmed.
  const QString& CommandLine() const { return commandLine_; }
  void SetCommandLine(const QString& line) { commandLine_ = line; }
  bool IsFirstActivation() const { return firstActivation_; }
  // The command line's project opens at the next show (once per run).
  bool IsCommandLinePending() const { return cmdLinePending_; }
  void SetCommandLinePending(bool pending) { cmdLinePending_ = pending; }
  // The project file the start-up timer opened last.
  const std::string& StartupProjectFile() const { return startupProjectFile_; }
  void FormActivate();
  void ComThreadTimerTimer();
  // The settings file and the layout file: where they are read and written.
  std::string SettingsFilePath() const;
  std::string LayoutFilePath() const;
  // Writes QZ.ini whole and the layout; false (told once) when one failed.
  bool SaveSettings();
  // NewArvane is asked to end from outside (a signal): the boxes and menus
  // up are closed and the window closes as its close button closes it, but
  // without the save question and without waiting for a box to be read;
  // then the program ends.
  void Terminate();

  // ---- TLanguageHost ----
  void ShowLanguageMessage(const std::string& text) override;
  void LanguageDataChanged(TLanguage& language) override;
  void LanguageMessagesChanged(TLanguage& language) override;

signals:
  // The main window got activated for the first time.
  void FirstActivated();

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // ---- TMainFrame ----
  void ShowErrorList() override;
  void ShowProjectTree() override;
  void ActivateActiveChild() override;

  // Construction steps.
  void StartLanguage();
  void CreateObjects();
  void CreateDocks();
  void CreateGroups();
  template <class T>
  T* AddGroup(T* group) {
    groups_.push_back(group);
    return group;
  }
  void AttachHosts();
  void CreateTimers();
  void ReadStartupSettings();
  void RestoreLayout();
  void RegisterDatabaseAlias();
  void LoadCommandHelp();
  // The active child changed: its bar groups, its activation, the status
  // bar; the bar groups of a kind.
  void SubWindowActivated(QMdiSubWindow* window);
  void EnableGroupsForKind(int kind);
  // Close. It goes in stages: asked (the save question), the jogs stopped
  // (each release confirmed by QZ, or given up with the link and said),
  // then closed.
  // WaitingForCommand: the save question was answered while a remote
  // command owned QZ; the close goes on, asking nothing more, once it has
  // answered.
  enum class TCloseStage { Open, WaitingForCommand, StoppingJogs, Closing, Closed };
  bool FormCloseQuery();
  void FormClose();
  // The jogs have stopped: the close goes on once no box is up (one of a
  // failed link says which axis may still move), no round is held and no
  // release is on its way or due again.
  void CloseOnceJogsStopped();
  // How long an end by a signal sends the releases again, in ms.
  int EndingResendMs() const;
  // Every menu, box and dialog up is closed (its answer the cancel one).
  void CloseModalWindows();
  void RestorePlacement();
  // Moves a window that no screen shows onto the primary screen.
  void KeepOnScreen();
  TWindowPlacementValues CurrentPlacement() const;

  std::unique_ptr<TLanguage> language_;
  TMainSettings settings_;
  TTestCondition testCondition_;
  std::unique_ptr<TUserDialogs> dialogs_;
  // Asks which code page a text read is in, where its bytes do not settle it.
  std::unique_ptr<TCodePageDialogChooser> codePages_;
  std::unique_ptr<TProjectInfo> project_;
  std::unique_ptr<TCommInfo> comm_;
  std::unique_ptr<TQueManager> queue_;
  std::unique_ptr<TCodeGenerator> generator_;
  std::unique_ptr<TDeviceInfo> devices_;
  std::unique_ptr<TQBuffer> buffer_;
  std::unique_ptr<TMainHosts> hosts_;
  std::unique_ptr<TMainJobDialogs> jobDialogs_;
  std::unique_ptr<TMonitorThread> thread_;
  std::unique_ptr<TCommandBars> bars_;
  std::unique_ptr<TStatusPanels> status_;
  TChildWindows* children_ = nullptr;
  TModelSwitch* model_ = nullptr;
  TProjectTreeView* tree_ = nullptr;
  // The groups (children of the window, freed before the objects above).
  TProjectCommands* projectCommands_ = nullptr;
  TProjectTreeCommands* treeCommands_ = nullptr;
  TEditCommands* editCommands_ = nullptr;
  TFontCommands* fontCommands_ = nullptr;
  TCompileCommands* compileCommands_ = nullptr;
  TCommCommands* commCommands_ = nullptr;
  TMonitorCommands* monitorCommands_ = nullptr;
  TServoCommands* servoCommands_ = nullptr;
  TToolsCommands* toolsCommands_ = nullptr;
  TWindowCommands* windowCommands_ = nullptr;
  std::vector<TCommandGroup*> groups_;

  QDockWidget* dxDockPanel_sysInfo = nullptr;
  QTreeWidget* cxTreeView_sysInfo = nullptr;
  QDockWidget* dxDockPanel_ErrMsg = nullptr;
  QTreeWidget* cxTreeView_ErrMsg = nullptr;
  QTimer* ComThreadTimer = nullptr;
  QTimer* commTimer_ = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;  // hidden, unreachable
  std::function<void()> showCommandServer_;

  QString commandLine_;
  std::string startupProjectFile_;
  QPointer<QMdiSubWindow> activeSub_;
  bool cmdLinePending_ = true;
  bool firstActivation_ = true;
  bool settingsSaveReported_ = false;
  TCloseStage closeStage_ = TCloseStage::Open;
  bool inCloseQuery_ = false;
  bool terminating_ = false;
  bool keptJogsTaken_ = false;  // the words a NewArvane before kept were taken
};
