#pragma once
// The File menu's project commands (New, Open, Open Examples, the recent
// files, Close, Save, Save As, Import G-Code, Exit), the one open routine
// they share, the save question, and the project as the other commands
// share it (TProjectSession): whether one is open, modified or being read,
// its folder and file, its caption, and the project an upload builds.
#include <QList>
#include <functional>
#include <string>

#include "commandgroup.h"
#include "mainservices.h"
#include "projectlock.h"

class QFileSystemWatcher;
class QMainWindow;
class QMenu;
class QTimer;
class TChildWindows;
class TCommandBars;
class TCompileState;
class TForm_ChangeQZType;
class TModelSwitch;
class TProjectEditorWindows;
class TProjectTreeView;
class TStatusPanels;
class TUserDialogs;
struct TMainSettings;

class TProjectCommands : public TCommandGroup, public TProjectSession {
  Q_OBJECT
public:
  // The services a project needs; the frame hands them over once.
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TStatusPanels& status;
    TProjectTreeView& tree;
    TCompileState& compile;
    TProjectEditorWindows& windows;
    TModelSwitch& model;
    TMainSettings& settings;
  };
  TProjectCommands(const TServices& services, TProjectInfo& project, QMainWindow& window);
  ~TProjectCommands() override;

  QList<QAction*> Items() const override;
  void Start() override;

  // ---- TProjectSession ----
  bool HasProjectTree() const override;
  bool IsReady() const override { return Ready; }
  bool IsProjectModified() override;
  void MarkUnsavedContent() override;
  bool QuerySaveProject() override;
  // Whether QuerySaveProject would ask now: an open project holds changes
  // its file lacks. The status bar's "Modified" shows the same.
  bool WouldAskToSave();
  void CloseProject() override;
  void SetProjectCaption(const std::string& projectName) override;
  // The status bar's panel that names the open project's model.
  static constexpr int ModelPanel = 8;
  std::string NewUntitledFileName() override;
  void EnableProjectCommands() override;

  // ---- Opening and saving ----
  // The ways a project file is opened; each has its own messages.
  enum class TOpenRoute { OpenCommand, OpenExamples, RecentFile, CommandLine };
  // Opens a project file on a route, after the caller's save question. With
  // a project open, the file is read on trial first: a file that cannot be
  // read whole is refused with its reason and the open project stays as it
  // was. Then the project is closed and the file read; with none open, a
  // refused file leaves no project and a file read only in part stays open
  // as a new untitled project, neither bound to the file nor listed as
  // recent. True when read completely.
  bool OpenProjectRoute(const std::string& path, TOpenRoute route);
  // The trial read of a project file before anything closes or the save
  // question is asked: true when it reads whole; else the user is told why
  // (the route's words) and false.
  bool ProjectFileReadsWhole(const std::string& path, TOpenRoute route);
  // Opens a named project file without a dialog.
  bool OpenProjectFile(const std::string& path);
  // The open dialog on a folder, then the save question and the open routine.
  void OpenChosenProject(const std::string& folder, TOpenRoute route);
  // False when the save was refused or failed.
  bool SaveProject(bool askName);
  // The file a save writes without asking for a name: {ProjectDir}/{project
  // name}.pqz; empty when the save asks (a project never saved, no name, or
  // a name whose file is another one than the project's own).
  std::string PlainSaveTarget() const;
  // The file the save dialog proposes.
  std::string ProposedSavePath() const;
  void MarkProjectSaved();
  // The IL text: the IL window's, else the project's.
  std::string CurrentILText() const;
  // The folder of the example projects.
  std::string ExamplesDir() const;

  // ---- The project's reset steps ----
  // All ladder programs replaced by one empty "O100", shown in a new ladder
  // window unless `withWindow` is false.
  void ResetLadderPrograms(bool withWindow = true);
  // The project tree of a new or opened project (the project tree model's
  // builder, then the untitled flag cleared and the project commands on).
  void BuildProjectTree();
  void ClearLadderPrograms();
  void ClearMonitorTables();
  void ClearCamCharts();

  // ---- The project an upload builds ----
  bool StartUploadedProject() override;
  // The open project closed and replaced by an untitled one: a fresh
  // project tree, an XY chart window, no ladder programs and a new empty IL
  // editor.
  void PrepareUploadedProject();
  // The IL editor, the current ladder window and the project marked modified.
  void MarkUploadedProjectModified();
  void SetProjectName(const std::string& name);

  // ---- Recent files ----
  // The recent-file menu rebuilt from the settings' list.
  void RefreshRecentFiles();
  void AddRecentFile(const std::string& path);
  void RemoveRecentFile(const std::string& entry);
  void ClearRecentFiles() override;

  // ---- Handlers ----
  void dxBarButtonNewClick();
  void dxBarButtonOpenClick();
  void dxBarButtonOpenExamplesClick();
  void dxBarButtonCloseClick();
  void dxBarButtonSaveClick();
  void dxBarButtonSaveAsClick();
  void dxBarButton_GcodeImportClick();
  void dxBarMRUFilesClick(const std::string& entry);

  // ---- State ----
  std::string ProjectFilePath;  // the project file named in the save question
  // The file the project was read from or last written to; empty for one
  // never saved.
  std::string BoundFilePath;
  std::string ProjectDir;  // start folder of the open and save dialogs
  bool SaveConfirmed = true;
  bool Ready = true;
  bool NewProject = false;
  // The open project is an example not saved yet.
  bool ExampleOpened = false;
  // The project holds content its file lacks besides the editors' own
  // changes: an upload, a G-code import, an IL window closed with changes,
  // a change a window tells of its kept content (a monitor table's rows, a
  // CAM chart, a memory view) and one the project tells of its own (servo
  // drives, monitor tables and CAM charts added or deleted, protection,
  // model, title, device comments). Save and a new or opened project clear
  // it; moving a window, live values and a language switch never set it.
  bool UnsavedContent = false;
  // The lock beside the project file this window has open (none for an
  // example and a new project; none yet for a file another NewArvane had
  // open first: see FollowProjectLock).
  TProjectLock ProjectLock;
  // The model chooser, made once.
  TForm_ChangeQZType* ChangeQZTypeForm = nullptr;

  // Tests: the file dialogs of Save and Open (given the folder, returning
  // the chosen path, empty for Cancel) and the save question (returning
  // QMessageBox::Yes, No or Cancel).
  std::function<std::string(const std::string& fileName, const std::string& folder)> SaveDialogHook;
  std::function<std::string(const std::string& folder, const QString& filter)> OpenDialogHook;
  std::function<int(const QString& text)> SaveQuestionHook;

  QAction* dxBarButtonNew;
  QAction* dxBarButtonOpen;
  QAction* dxBarButtonSave;
  QAction* dxBarButtonSaveAs;
  QAction* dxBarButtonClose;
  QAction* dxBarLargeButton_OpenExamples;
  QAction* dxBarLargeButton__GcodeImport;
  QAction* dxBarButtonExit;
  QMenu* dxBarMRUFiles;  // "List of Recently Used Files"

signals:
  // The project's windows are about to close and its content to be emptied.
  void ProjectClosing();

private:
  // OpenProjectRoute once the file has been read on trial (or nothing is
  // open to keep).
  bool OpenCheckedProject(const std::string& path, TOpenRoute route);
  // The lock of the project file at `path` taken into `lock` (or kept, when
  // this window holds it already); when another NewArvane holds it, the user
  // is asked whether to open the file all the same. False: not opened.
  bool TakeProjectLock(const std::string& path, TProjectLock& lock);
  // Before a plain save over the project's own file that another program
  // changed since it was read or written here: the user's answer, Yes
  // (write over it), Save (Save As) or Cancel.
  int AskBeforeWritingOver(const std::string& path);
  // The save lock of the file at `path` taken into `lock` (or kept), waiting
  // a moment for another NewArvane's save to end; false, with a message,
  // when that save has not ended by then: nothing is to be written.
  bool TakeSaveLock(const std::string& path, TProjectSaveLock& lock);
  // How long a save waits for another NewArvane's save of the same file
  // (a large project on a slow disk) before it gives up.
  static constexpr int SaveLockWaitMs = 3000;
  // The project's own file open here without its lock (the user opened it
  // while another NewArvane had it, or no lock could be made): the lock is
  // taken as soon as it is free (the other one closed the file, saved it
  // under another name, ended or crashed), so that a NewArvane opening the
  // file after that is told of this one. Called whenever the file the
  // project is bound to or its lock may have changed.
  void FollowProjectLock();
  bool WantsProjectLock() const;
  void ShowProjectModel();
  void ShowMessage(const QString& text);

  TServices s_;
  QMainWindow& window_;
  // While the lock is wanted: the folder of the file watched (its lock file
  // goes when its holder lets it go), and a retry for a holder that is
  // gone without a word (a crash leaves its lock file).
  QFileSystemWatcher* lockWatch_ = nullptr;
  QTimer* lockRetry_ = nullptr;
};
