// The File menu's project commands: New, Open, Open Examples, the recent
// files, Close, Save, Save As, Import G-Code and Exit, the one open routine
// they share, the save question, the project's reset steps (tree, ladder
// programs, lists) and the project an upload builds.
#include "projectcommands.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

#include "apppaths.h"
#include "atomicfile.h"
#include "childwindows.h"
#include "commandbars.h"
#include "gcodeimport.h"
#include "gcodeimportmessages.h"
#include "ladderform.h"
#include "language.h"
#include "mainsettings.h"
#include "modelswitch.h"
#include "monitoringedits.h"
#include "projectdialogs.h"
#include "projecthost.h"
#include "projectinfo.h"
#include "projectlock.h"
#include "projecttext.h"
#include "projecttreeview.h"
#include "qttranslation.h"
#include "qzconst.h"
#include "statusbar.h"
#include "syneditorform.h"
#include "textcodec.h"
#include "userdialogs.h"

namespace {

QString Tr(const std::string& text) { return QString::fromStdString(::Translate(text)); }

// The file types of the file dialogs, in the current language.
QString AllFilesFilter() { return Tr("All files (*)"); }
QString ProjectFilter() { return Tr("Program of QZ (*.pqz)") + ";;" + AllFilesFilter(); }

std::string FolderOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

std::string NameOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

std::string AbsolutePath(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

// The node text without its count suffix "_(...)".
std::string BaseText(const std::string& text) {
  const size_t cut = text.find("_(");
  return cut == std::string::npos ? text : text.substr(0, cut);
}

// The messages of the open routes: missing file, unreadable file, not a
// project file, wrong checksum.
struct TOpenTexts {
  const char* missing;
  const char* corrupt;
};

TOpenTexts OpenTexts(TProjectCommands::TOpenRoute route) {
  if (route == TProjectCommands::TOpenRoute::OpenCommand)
    return {TrNoop("File does not exist!!"), TrNoop("Corrupted File Content!!")};
  return {TrNoop("File not exist!!"), TrNoop("File content corrupt!!")};
}

// The file list of a project file dialog in the language: Qt gives a file's
// type in the words of the system's file types, and its size and date in
// the system's locale, whatever the program's language. A project file is
// named by its file type, a folder as a folder; the size and the date are
// written as the language's locale writes them (Qt's own text where the
// language names no locale).
class TFileListTexts : public QIdentityProxyModel {
public:
  explicit TFileListTexts(QObject* parent) : QIdentityProxyModel(parent) {
    if (const TLanguage* language = CurrentLanguage()) {
      const std::string locale = QtTranslationLocale(*language);
      if (!locale.empty()) locale_ = QLocale(QString::fromStdString(locale));
    }
  }
  enum { SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < SizeColumn || index.column() > DateColumn)
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
      case SizeColumn:
        if (!locale_ || info.isDir()) break;
        // (Qt's translations lack its word for bytes.)
        if (files->size(source) < 1024)
          return QString::fromStdString(TranslateArgs("%1 bytes", {std::to_string(files->size(source))}));
        return locale_->formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
      case DateColumn:
        if (!locale_) break;
        return locale_->toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        if (info.isDir()) return Tr(TrNoop("Folder"));
        if (info.suffix().compare("pqz", Qt::CaseInsensitive) == 0) return Tr(TrNoop("Program of QZ"));
        if (info.suffix().isEmpty()) return Tr(TrNoop("File"));
        return QString::fromStdString(TranslateArgs("%1 file", {info.suffix().toUpper().toStdString()}));
    }
    return QIdentityProxyModel::data(index, role);
  }

private:
  std::optional<QLocale> locale_;
};

// Qt's own file dialog (not the platform's) with its list in the language.
void UseOwnFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new TFileListTexts(&dialog));
}

// Qt's own open dialog (not the platform's), starting in `folder`.
std::string RunOpenDialog(QWidget* parent, const std::string& folder, const QString& filter) {
  QFileDialog dialog(parent, QString(), QString::fromStdString(folder), filter);
  dialog.setObjectName("OpenDialog");
  UseOwnFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("pqz");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

TProjectCommands::TProjectCommands(const TServices& services, TProjectInfo& project, QMainWindow& window)
    : TCommandGroup(&window), TProjectSession(project), s_(services), window_(window) {
  ProjectDir = GetAppDir() + "/Project";
  TCommandBars& bars = s_.bars;
  dxBarButtonNew = bars.NewAction("dxBarButtonNew", "New(&N)", QKeySequence("Ctrl+N"));
  dxBarButtonOpen = bars.NewAction("dxBarButtonOpen", "Open(&O)", QKeySequence("Ctrl+O"));
  dxBarButtonSave = bars.NewAction("dxBarButtonSave", "Save(&S)", QKeySequence("Ctrl+S"));
  dxBarButtonSaveAs = bars.NewAction("dxBarButtonSaveAs", "Save As(&A)");
  dxBarButtonClose = bars.NewAction("dxBarButtonClose", "Close(&C)");
  dxBarLargeButton_OpenExamples = bars.NewAction("dxBarLargeButton_OpenExamples", "Open Examples(&E)");
  dxBarLargeButton__GcodeImport = bars.NewAction("dxBarLargeButton__GcodeImport", "Import G-Code(&G)");
  dxBarButtonExit = bars.NewAction("dxBarButtonExit", "Exit(&X)");
  dxBarMRUFiles = bars.NewMenu("dxBarMRUFiles", "List of Recently Used Files(&L)");

  const struct {
    QAction* item;
    void (TProjectCommands::*handler)();
  } commands[] = {
      {dxBarButtonNew, &TProjectCommands::dxBarButtonNewClick},
      {dxBarButtonOpen, &TProjectCommands::dxBarButtonOpenClick},
      {dxBarButtonSave, &TProjectCommands::dxBarButtonSaveClick},
      {dxBarButtonSaveAs, &TProjectCommands::dxBarButtonSaveAsClick},
      {dxBarButtonClose, &TProjectCommands::dxBarButtonCloseClick},
      {dxBarLargeButton_OpenExamples, &TProjectCommands::dxBarButtonOpenExamplesClick},
      {dxBarLargeButton__GcodeImport, &TProjectCommands::dxBarButton_GcodeImportClick},
  };
  for (const auto& c : commands) connect(c.item, &QAction::triggered, this, c.handler);
  connect(dxBarButtonExit, &QAction::triggered, &window_, &QWidget::close);
  connect(&s_.children, &TChildWindows::ChildContentChanged, this, [this] { MarkUnsavedContent(); });
  s_.status.SetProjectModifiedQuery([this] { return WouldAskToSave(); });
  connect(dxBarMRUFiles, &QMenu::triggered, this,
          [this](QAction* entry) { dxBarMRUFilesClick(entry->data().toString().toStdString()); });
  // The open project's own entry would open it again as it is: offered
  // only while it holds changes its file lacks.
  connect(dxBarMRUFiles, &QMenu::aboutToShow, this, [this] {
    const QFileInfo open(QString::fromStdString(s_.settings.ProjectFileName));
    for (QAction* entry : dxBarMRUFiles->actions())
      entry->setEnabled(!HasProjectTree() || WouldAskToSave() || QFileInfo(entry->data().toString().trimmed()) != open);
  });
  ChangeQZTypeForm = new TForm_ChangeQZType(project, s_.model, &window_);
  connect(&s_.model, &TModelSwitch::ModelChanged, this, [this] { ShowProjectModel(); });
  lockWatch_ = new QFileSystemWatcher(this);
  lockRetry_ = new QTimer(this);
  lockRetry_->setInterval(1000);
  connect(lockWatch_, &QFileSystemWatcher::directoryChanged, this, [this] { FollowProjectLock(); });
  connect(lockRetry_, &QTimer::timeout, this, [this] { FollowProjectLock(); });
}

TProjectCommands::~TProjectCommands() { s_.status.SetProjectModifiedQuery(nullptr); }

QList<QAction*> TProjectCommands::Items() const {
  return {dxBarButtonNew,
          dxBarButtonOpen,
          dxBarButtonSave,
          dxBarButtonSaveAs,
          dxBarButtonClose,
          dxBarLargeButton_OpenExamples,
          dxBarLargeButton__GcodeImport,
          dxBarButtonExit,
          dxBarMRUFiles->menuAction()};
}

void TProjectCommands::Start() {
  s_.bars.SetGroupEnabled(TBarGroup::PrjClose, false);
  RefreshRecentFiles();
}

void TProjectCommands::ShowMessage(const QString& text) { s_.dialogs.ShowMessage(text); }

// ---------------------------------------------------------------- the open project

bool TProjectCommands::HasProjectTree() const { return Project().Tree.Count() > 1; }

bool TProjectCommands::IsProjectModified() {
  if (UnsavedContent) return true;
  for (const auto& program : Project().LadderPrograms)
    if (program->windowFlags[WindowFlag::Modified]) return true;
  for (QWidget* window : {s_.children.FindLadderForm(), s_.children.FindILEditor()})
    if (auto* child = dynamic_cast<TRoutedEditCommands*>(window); child && child->IsContentModified()) return true;
  // The windows may show what the file holds while the file's note says
  // otherwise of the programs (a deletion it keeps pending that a compile
  // took out and an undo in the IL window brought back). Worked out anew
  // only after a change: a key or an undo step costs nothing.
  const TSynEditorForm* editor = s_.children.ILEditorForm();
  return Project().ProgramNoteDiffersFromSaved(editor ? editor->TextStamp() : 0, [this] { return CurrentILText(); });
}

std::string TProjectCommands::CurrentILText() const {
  if (const TSynEditorForm* editor = s_.children.ILEditorForm()) return editor->GetILText();
  return Project().ILText;
}

void TProjectCommands::MarkUnsavedContent() {
  if (UnsavedContent) return;
  UnsavedContent = true;
  s_.status.Refresh();
}

void TProjectCommands::MarkProjectSaved() {
  UnsavedContent = false;
  // What each ladder program holds now is what the file holds: an undo or a
  // redo that brings it back leaves the program unmodified.
  for (const auto& program : Project().LadderPrograms) {
    program->windowFlags[WindowFlag::Modified] = 0;
    program->ladder.NoteSaved();
  }
  Project().ProgramSync.NoteSaved(CurrentILText(), Project().LadderProgramForms());
  for (QWidget* window : {s_.children.FindLadderForm(), s_.children.FindILEditor()})
    if (auto* child = dynamic_cast<TRoutedEditCommands*>(window)) child->SetContentModified(false);
  s_.status.Refresh();
}

bool TProjectCommands::WouldAskToSave() { return HasProjectTree() && IsProjectModified(); }

bool TProjectCommands::QuerySaveProject() {
  // Asked of the project as it is, whatever was worked out before.
  Project().ForgetProgramNote();
  if (!WouldAskToSave()) return true;
  // The file Yes writes, or the one the save dialog proposes when it asks.
  const std::string target = PlainSaveTarget();
  ProjectFilePath = target.empty() ? ProposedSavePath() : target;
  const QString text =
      Tr("Do you want to save the modified project to file") + " " + QString::fromStdString(ProjectFilePath) + "?";
  const int answer = SaveQuestionHook
                         ? SaveQuestionHook(text)
                         : QMessageBox::question(&window_, QString::fromStdString(GetApplicationTitle()), text,
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) return SaveProject(false);
  return true;
}

void TProjectCommands::CloseProject() {
  if (auto* ladder = qobject_cast<TForm_Ladder*>(s_.children.FindLadderForm()); ladder && ladder->formInfo) {
    ladder->formInfo->SaveFromForm(*ladder);
    Project().CurrentLadder = ladder->formInfo;
  }
  emit ProjectClosing();
  ProjectLock.Release();
  s_.children.CloseAllChildren();
  UnsavedContent = false;  // the windows' last texts went with the project
  ExampleOpened = false;
  Project().CloseProject();
  FollowProjectLock();  // no file wanted any more
  s_.tree.Refresh();
  s_.status.Refresh();
}

std::string TProjectCommands::ProposedSavePath() const {
  const std::string& name = Project().ProjectName;
  return ProjectDir + "/" + (name.empty() ? std::string() : name + ".pqz");
}

std::string TProjectCommands::PlainSaveTarget() const {
  if (Project().ProjectName.empty() || Project().IsNewProject || NewProject) return std::string();
  const std::string path = AbsolutePath(ProposedSavePath());
  // Another project's file is never written over unasked.
  const QFileInfo target(QString::fromStdString(path));
  if (target.exists() &&
      (BoundFilePath.empty() ||
       target.canonicalFilePath() != QFileInfo(QString::fromStdString(BoundFilePath)).canonicalFilePath()))
    return std::string();
  return path;
}

void TProjectCommands::SetProjectCaption(const std::string& projectName) {
  window_.setWindowTitle(projectName.empty() ? QString(AppCaption)
                                             : QString::fromStdString(projectName) + " - " + QString(AppCaption));
  ShowProjectModel();
}

// The open project's model in the status bar ("QZ K7AC"), as the model
// chooser names it; nothing without a project.
void TProjectCommands::ShowProjectModel() {
  const int index = Project().GetModelIndex();
  s_.status.SetText(ModelPanel, HasProjectTree() && index < int(ModelTexts.size())
                                    ? "QZ " + QString::fromLatin1(ModelTexts[size_t(index)] + 1)
                                    : QString());
}

std::string TProjectCommands::ExamplesDir() const { return GetAppDir() + "/QZExamples"; }

// ---------------------------------------------------------------- the project's reset steps

// The commands of an open project (those whose windows cannot be made stay
// off: their availability rules).
void TProjectCommands::EnableProjectCommands() { s_.bars.SetGroupEnabled(TBarGroup::PrjClose, true); }

void TProjectCommands::BuildProjectTree() {
  ::BuildProjectTree(Project().Tree);
  // A new tree shows its first root and that root's first branch open.
  s_.tree.Tree().clear();
  s_.tree.Refresh();
  EnableProjectCommands();
  Project().IsNewProject = false;
}

void TProjectCommands::ClearLadderPrograms() { Project().ClearLadderPrograms(); }

void TProjectCommands::ClearMonitorTables() {
  for (const auto& table : Project().MonitorTables)
    for (TTreeNode* node : Project().Tree.Flat())
      if (node->Data == table.get()) Project().Tree.SetData(node, nullptr);
  Project().MonitorTables.clear();
}

void TProjectCommands::ClearCamCharts() {
  Project().CamCharts.clear();
  Project().BuildCamTree();
}

void TProjectCommands::ResetLadderPrograms(bool withWindow) {
  TProjectInfo& project = Project();
  project.CurrentLadder = nullptr;
  project.LadderPrograms.clear();
  TTreeNode* node = project.Tree.FindRole(TTreeRole::LadderO100);
  auto* ladder = withWindow ? qobject_cast<TForm_Ladder*>(s_.children.MakeChild(KindLadderEditor)) : nullptr;
  project.LadderPrograms.push_back(std::make_unique<TLDFormInfo>());
  TLDFormInfo& program = *project.LadderPrograms.back();
  project.CurrentLadder = &program;
  program.title = "O100";
  program.endLine = "M102";
  program.treeNode = node;
  if (ladder) {
    program.AttachToForm(*ladder);
    ladder->Invalidate();
  }
  if (!node) return;
  project.Tree.BeginUpdate();
  project.Tree.SetData(node, &program);
  project.Tree.SetText(node, BaseText(node->Text) + "_(" + std::to_string(program.ladder.NetworkCount()) + ")");
  project.Tree.EndUpdate();
}

// ---------------------------------------------------------------- open

bool TProjectCommands::OpenProjectFile(const std::string& path) {
  return OpenProjectRoute(path, TOpenRoute::RecentFile);
}

namespace {

// The words of a refused project file, on its route.
QString RefusalText(const TProjectReadResult& result, const TOpenTexts& texts) {
  QString text;
  switch (result.refusal) {
    case TProjectReadResult::ReadError:
      text = Tr("Open File Failed!!");
      break;
    case TProjectReadResult::BadCheckSum:
      text = Tr(texts.corrupt);
      break;
    default:
      text = Tr("Unknown File Format!!");
      break;
  }
  if (!result.reason.empty()) text += "\n\n" + Tr(result.reason);
  return text;
}

// The words of a file read only in part, on its route.
QString IncompleteText(const TProjectReadResult& result, const TOpenTexts& texts) {
  return Tr(texts.corrupt) + "\n\n" + Tr("Line") + " " + QString::number(result.line) + ": " + Tr(result.reason);
}

}  // namespace

bool TProjectCommands::ProjectFileReadsWhole(const std::string& path, TOpenRoute route) {
  const TOpenTexts texts = OpenTexts(route);
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    ShowMessage(Tr(texts.missing));
    return false;
  }
  // Read by a project of its own: the open project, its windows and its
  // changes are not touched.
  const bool fromDialog = route == TOpenRoute::OpenCommand || route == TOpenRoute::OpenExamples;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TProjectReadResult result = TProjectInfo::TrialOpenProjectFile(
      path, fromDialog, Project().CodePage, fromDialog ? std::string(ModelTexts[0]) : Project().Model);
  QApplication::restoreOverrideCursor();
  if (result.status == TProjectReadResult::Refused) {
    ShowMessage(RefusalText(result, texts));
    return false;
  }
  if (result.status == TProjectReadResult::Incomplete) {
    ShowMessage(IncompleteText(result, texts));
    return false;
  }
  return true;
}

bool TProjectCommands::OpenProjectRoute(const std::string& path, TOpenRoute route) {
  // A file that would not read whole replaces no open project.
  if (HasProjectTree() && !ProjectFileReadsWhole(path, route)) return false;
  return OpenCheckedProject(path, route);
}

bool TProjectCommands::OpenCheckedProject(const std::string& path, TOpenRoute route) {
  const TOpenTexts texts = OpenTexts(route);
  const bool fromDialog = route == TOpenRoute::OpenCommand || route == TOpenRoute::OpenExamples;
  const std::string folderBefore = ProjectDir;
  // The lock beside the file, before anything closes: a project another
  // NewArvane has open is opened only when the user wants it all the same.
  // An example is never saved over: it takes no lock.
  TProjectLock lock;
  if (route != TOpenRoute::OpenExamples && QFileInfo::exists(QString::fromStdString(path)) &&
      !TakeProjectLock(path, lock))
    return false;
  CloseProject();
  SetProjectCaption(std::string());
  s_.bars.SetGroupEnabled(TBarGroup::PrjClose, false);
  s_.status.SetText(10, QString());
  // A closed project gets the default model before the file names its own.
  if (fromDialog) Project().Model = ModelTexts[0];
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    ShowMessage(Tr(texts.missing));
    return false;
  }
  // The title names the file before the file makes its windows: a window
  // made maximised keeps the title it found beside its own caption.
  SetProjectCaption(NameOf(path));
  Ready = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Files named by the command line or the recent list are not sniffed for
  // their format: they are read as far as they go.
  // Each window the file makes again takes the state the file gives it,
  // and the window that was in front comes to the front.
  s_.children.KeepWindowStates(true);
  const TProjectReadResult result = Project().OpenProjectFile(path, fromDialog);
  s_.children.KeepWindowStates(false);
  QApplication::restoreOverrideCursor();
  Ready = true;
  s_.compile.SetCodeCurrent(false);

  if (result.status == TProjectReadResult::Refused) {
    // Nothing of the file is kept and nothing is bound to it.
    const QString text = RefusalText(result, texts);
    Project().CloseProject();
    SetProjectCaption(std::string());
    s_.tree.Refresh();
    s_.compile.ShowStepCount();
    ShowMessage(text);
    return false;
  }
  // The IL window was made when the reader met its block; the programs of
  // the ladder blocks kept as IL joined the text afterwards.
  if (auto* editor = qobject_cast<TSynEditorForm*>(s_.children.FindILEditor());
      editor && editor->GetILText() != Project().ILText)
    editor->SetILText(Project().ILText);
  if (!HasProjectTree()) ResetLadderPrograms();
  EnableProjectCommands();
  MarkProjectSaved();
  s_.compile.ProgramsReplaced();
  BoundFilePath.clear();
  for (const std::string& warning : result.warnings) ShowMessage(Tr(warning));
  if (route != TOpenRoute::OpenExamples) ProjectDir = FolderOf(path);

  if (result.status == TProjectReadResult::Incomplete) {
    // What was read stays open as a new untitled project: a save asks for
    // a name, so the damaged file is never overwritten unasked.
    const std::string name = NameOf(NewUntitledFileName());
    Project().ProjectName = name;
    SetProjectCaption(name);
    NewProject = true;
    s_.compile.ShowStepCount();
    s_.tree.Refresh();
    ShowMessage(IncompleteText(result, texts));
    return false;
  }

  const std::string full = AbsolutePath(path);
  AddRecentFile(full);
  s_.settings.ProjectFileName = full;
  BoundFilePath = full;
  ProjectLock = std::move(lock);
  // An example is saved as a project of the user's: its first plain Save
  // asks where, in the folder the save dialog starts from.
  ExampleOpened = route == TOpenRoute::OpenExamples;
  if (ExampleOpened) ProjectDir = folderBefore;
  FollowProjectLock();
  const std::string name = NameOf(path);
  Project().ProjectName = name;
  SetProjectCaption(name);
  // Bound to its file: a plain save writes it there.
  NewProject = false;
  Project().IsNewProject = false;
  s_.compile.ShowStepCount();
  s_.tree.Refresh();
  return true;
}

void TProjectCommands::OpenChosenProject(const std::string& folder, TOpenRoute route) {
  Ready = false;
  const std::string chosen =
      OpenDialogHook ? OpenDialogHook(folder, ProjectFilter()) : RunOpenDialog(&window_, folder, ProjectFilter());
  Ready = true;
  if (chosen.empty()) {
    s_.compile.SetCodeCurrent(false);
    s_.compile.ShowStepCount();
    return;
  }
  // A file that does not read whole is refused before the save question.
  if (HasProjectTree() && !ProjectFileReadsWhole(chosen, route)) return;
  if (!QuerySaveProject()) return;
  OpenCheckedProject(chosen, route);
}

void TProjectCommands::dxBarButtonOpenClick() { OpenChosenProject(ProjectDir, TOpenRoute::OpenCommand); }

void TProjectCommands::dxBarButtonOpenExamplesClick() { OpenChosenProject(ExamplesDir(), TOpenRoute::OpenExamples); }

// A recent file: the save question first (unsaved changes are never dropped
// unasked), then the file. A file gone since the list named it closes
// nothing: the user is told which, and may drop it from the list.
void TProjectCommands::dxBarMRUFilesClick(const std::string& entry) {
  const std::string path = QString::fromStdString(entry).trimmed().toStdString();
  if (path.empty()) return;
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    const QString text = QString::fromStdString(
        TranslateArgs("The file %1 does not exist. Remove it from the list of recently used files?", {path}));
    if (s_.dialogs.Ask(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
      RemoveRecentFile(entry);
    return;
  }
  if (HasProjectTree() && !ProjectFileReadsWhole(path, TOpenRoute::RecentFile)) return;
  if (!QuerySaveProject()) return;
  OpenCheckedProject(path, TOpenRoute::RecentFile);
}

// ---------------------------------------------------------------- two programs, one file

bool TProjectCommands::TakeProjectLock(const std::string& path, TProjectLock& lock) {
  // This window's own project opened again keeps its lock.
  if (ProjectLock.Holds(path)) {
    lock = std::move(ProjectLock);
    return true;
  }
  TProjectLock::TOwner owner;
  if (lock.Take(path, &owner) != TProjectLock::TResult::HeldByAnother) return true;
  const std::string file = AbsolutePath(path);
  const std::string text = owner.pid > 0
                               ? TranslateArgs("The project file %1 is open in another NewArvane (process %2 on %3).",
                                               {file, std::to_string(owner.pid), owner.host})
                               : TranslateArgs("The project file %1 is open in another NewArvane.", {file});
  const QString question = QString::fromStdString(text) + "\n\n" +
                           Tr("A save in either writes over what the other saved, unless it asks first. "
                              "Open it here as well?");
  return s_.dialogs.Ask(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool TProjectCommands::WantsProjectLock() const {
  return HasProjectTree() && !BoundFilePath.empty() && !ExampleOpened && !ProjectLock.Holds(BoundFilePath);
}

void TProjectCommands::FollowProjectLock() {
  if (WantsProjectLock()) ProjectLock.Take(BoundFilePath);
  const QStringList watched = lockWatch_->directories();
  if (!WantsProjectLock()) {
    if (!watched.isEmpty()) lockWatch_->removePaths(watched);
    lockRetry_->stop();
    return;
  }
  const QString folder = QString::fromStdString(FolderOf(BoundFilePath));
  if (watched != QStringList{folder}) {
    if (!watched.isEmpty()) lockWatch_->removePaths(watched);
    lockWatch_->addPath(folder);
  }
  if (!lockRetry_->isActive()) lockRetry_->start();
}

int TProjectCommands::AskBeforeWritingOver(const std::string& path) {
  const QString text = QString::fromStdString(
      TranslateArgs("The project file %1 was changed by another program since it was opened or last saved here. "
                    "Writing over it drops those changes.",
                    {path}));
  return s_.dialogs.Ask(text, QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel,
                        {{QMessageBox::Yes, Tr("Write Over It")}, {QMessageBox::Save, Tr("Save As...")}});
}

bool TProjectCommands::TakeSaveLock(const std::string& path, TProjectSaveLock& lock) {
  if (lock.Holds(path)) return true;
  TProjectLock::TOwner owner;
  if (lock.Take(path, SaveLockWaitMs, &owner) != TProjectLock::TResult::HeldByAnother) return true;
  // Only a NewArvane running here is known to end its save: of another
  // computer's, or of a lock that names none, the person learns how to let
  // the file go.
  const std::string lockFile = TProjectSaveLock::LockPathOf(path);
  const std::string text =
      owner.pid <= 0 ? TranslateArgs("The project file %1 is locked by %2, a lock file that names no NewArvane and "
                                     "could not be taken over: nothing was saved here. If no NewArvane is saving "
                                     "the project, delete that file, then save again.",
                                     {path, lockFile})
      : owner.host.empty() || owner.host == QSysInfo::machineHostName().toStdString()
          ? TranslateArgs("The project file %1 is being saved by another NewArvane (process %2 on %3): nothing was "
                          "saved here. Save again once that save has ended.",
                          {path, std::to_string(owner.pid), owner.host})
          : TranslateArgs("The project file %1 is being saved by NewArvane on %2 (process %3), or was when that "
                          "computer stopped: nothing was saved here. Save again once that save has ended; if "
                          "NewArvane no longer runs there, delete the lock file %4 first.",
                          {path, owner.host, std::to_string(owner.pid), lockFile});
  ShowMessage(QString::fromStdString(text));
  return false;
}

// ---------------------------------------------------------------- save

bool TProjectCommands::SaveProject(bool askName) {
  TProjectInfo& project = Project();
  const std::string file = project.ProjectName.empty() ? std::string() : project.ProjectName + ".pqz";
  // A new project is never written under its proposed name unasked, nor
  // any project over another project's file.
  std::string path = PlainSaveTarget();
  // Nor over what another program wrote into the project's own file since
  // it was read or written here. Every NewArvane checks the file and
  // replaces it under the save lock, so that of two saves at the same
  // moment the later one finds what the earlier one wrote, and asks.
  TProjectSaveLock saving;
  if (!askName && !path.empty()) {
    // The file as it stood when the user chose to write over it: a save
    // that ended meanwhile asks again.
    std::optional<TFileStamp> agreed;
    for (;;) {
      if (!TakeSaveLock(path, saving)) {
        SaveConfirmed = false;
        return false;
      }
      const TFileStamp& stamp = project.FileStamp;
      const bool changed =
          stamp.IsOf(path) && stamp.ChangedOnDisk() && !(agreed && agreed->IsOf(path) && !agreed->ChangedOnDisk());
      if (!changed) break;
      // Nobody's save waits for the user's answer.
      saving.Release();
      TFileStamp now = TFileStamp::Of(path);
      std::string bytes;
      ReadWholeFile(path, bytes);
      now.SetContent(bytes);
      const int answer = AskBeforeWritingOver(path);
      if (answer == QMessageBox::Cancel) {
        SaveConfirmed = false;
        return false;
      }
      if (answer == QMessageBox::Save) {
        askName = true;
        break;
      }
      agreed = std::move(now);
    }
  }
  if (askName || path.empty()) {
    std::string chosen;
    if (SaveDialogHook) {
      chosen = SaveDialogHook(file, ProjectDir);
    } else {
      QFileDialog dialog(&window_, QString(), QString::fromStdString(ProjectDir), ProjectFilter());
      dialog.setObjectName("SaveDialog");
      UseOwnFileDialog(dialog);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix("pqz");
      dialog.selectFile(QString::fromStdString(file));
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first().toStdString();
    }
    if (chosen.empty()) {
      SaveConfirmed = false;
      return false;
    }
    path = AbsolutePath(chosen);
    if (!TakeSaveLock(path, saving)) {
      SaveConfirmed = false;
      return false;
    }
  }
  const std::vector<std::string> notes = project.SaveToList();
  std::string error;
  const bool written = project.SaveFile(path, &error);
  // The file stands as this save left it: another NewArvane may check it.
  saving.Release();
  if (!written) {
    // The file on disk is untouched; the project stays modified and bound
    // to what it was.
    ShowMessage(Tr("Save failed!!") + "\n\n" + QString::fromStdString(path) + "\n" + QString::fromStdString(error));
    SaveConfirmed = false;
    return false;
  }
  for (const std::string& note : notes) ShowMessage(Tr(note));
  ProjectDir = FolderOf(path);
  const std::string name = NameOf(path);
  project.ProjectName = name;
  SetProjectCaption(name);
  // The full path, so that the next start finds the file wherever it was
  // started from.
  s_.settings.ProjectFileName = path;
  ProjectFilePath = path;
  BoundFilePath = path;
  // The file written is the one this program has open now.
  if (!ProjectLock.Holds(path)) ProjectLock.Take(path);
  MarkProjectSaved();
  AddRecentFile(path);
  project.IsNewProject = false;
  SaveConfirmed = true;
  NewProject = false;
  ExampleOpened = false;
  FollowProjectLock();
  return true;
}

void TProjectCommands::dxBarButtonSaveClick() { SaveProject(NewProject || ExampleOpened); }

void TProjectCommands::dxBarButtonSaveAsClick() { SaveProject(true); }

// ---------------------------------------------------------------- new, close

void TProjectCommands::dxBarButtonNewClick() {
  // The save question comes first, so that a Yes saves the open project
  // where it belongs.
  if (!QuerySaveProject()) return;
  ProjectDir = GetAppDir() + "/Project";
  const std::string name = NameOf(NewUntitledFileName());
  CloseProject();
  s_.bars.SetGroupEnabled(TBarGroup::PrjClose, false);
  s_.status.SetText(10, QString());

  TForm_PrjSetting dialog(*this, s_.compile, s_.dialogs, &window_);
  dialog.cxTextEdit_FileName->setText(QString::fromStdString(name));
  if (dialog.exec() != QDialog::Accepted) return;

  BuildProjectTree();
  Project().BuildServoDriveTree();
  Project().InitProgramTags();
  Project().BuildPepTree();
  s_.children.GetILEditor();
  s_.windows.CreateXYChartWindow();
  ResetLadderPrograms();
  s_.compile.ProgramsReplaced();
  BoundFilePath.clear();
  SetProjectCaption(Project().ProjectName);
  // The new project has no code yet: no count of the project before.
  s_.compile.SetCodeCurrent(false);
  s_.compile.ShowStepCount();
  NewProject = true;
  Project().IsNewProject = true;
  // What the dialog set is where a new project starts from.
  MarkProjectSaved();
  s_.tree.Refresh();
}

void TProjectCommands::dxBarButtonCloseClick() {
  if (!QuerySaveProject()) return;
  CloseProject();
  SetProjectCaption(std::string());
  s_.settings.ProjectFileName.clear();
  BoundFilePath.clear();
  s_.bars.SetGroupEnabled(TBarGroup::PrjClose, false);
  s_.status.SetText(10, QString());
}

// ---------------------------------------------------------------- G-code

void TProjectCommands::dxBarButton_GcodeImportClick() {
  const QString filter = AllFilesFilter();
  const std::string chosen =
      OpenDialogHook ? OpenDialogHook(ProjectDir, filter) : RunOpenDialog(&window_, ProjectDir, filter);
  if (chosen.empty()) {
    s_.compile.SetCodeCurrent(false);
    return;
  }
  // The imported program would take the place of the one monitored (the
  // menu is off while monitoring; it may have started while the file was
  // being chosen).
  if (RefuseEditWhileMonitoring()) return;
  if (!QuerySaveProject()) return;
  // Read before anything closes: a file that cannot be read changes nothing.
  QFile file(QString::fromStdString(chosen));
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessage(Tr("Open File Failed!!"));
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  // Read as text first, in the code page it was written in: bytes that are
  // no text open nothing and name their line.
  std::string text;
  TTextFileFault undecoded;
  if (!TextFileToUtf8(bytes.toStdString(), text, &undecoded)) {
    ShowMessage(QString::fromStdString(
        RefusedFileText(::Translate("Open File Failed!!"), chosen, undecoded.Line, undecoded.LineText, undecoded.Why)));
    return;
  }
  std::vector<std::string> lines;
  ForEachTextLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  const TGCodeImport imported = ImportGCode(lines, GCodeModelOf(Project().GetModelIndex()));
  if (imported.inchLine > 0) {
    s_.compile.ShowGCodeNotes(imported);  // nothing to name: the list emptied
    ShowMessage(QString::fromStdString(GCodeInchMessage(imported)));
    return;
  }
  if (imported.il.empty()) {
    // Refused for its parameters, expressions or program flow: the error
    // list names every such line, the open project stays as it was.
    s_.compile.ShowGCodeNotes(imported);
    ShowMessage(QString::fromStdString(GCodeRefusedMessage(imported)));
    return;
  }
  if (std::none_of(imported.fileLines.begin(), imported.fileLines.end(), [](int line) { return line > 0; })) {
    // Every line left out: a program of none of them would only replace
    // the open project. The error list names each line.
    s_.compile.ShowGCodeNotes(imported);
    ShowMessage(QString::fromStdString(GCodeNothingImportedMessage(imported)));
    return;
  }

  CloseProject();
  BuildProjectTree();
  Project().InitProgramTags();
  Project().BuildPepTree();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ProjectDir = FolderOf(AbsolutePath(chosen));
  std::string il;
  for (const std::string& line : imported.il) {
    il += line;
    il += CRLF;
  }
  Project().ILText = il;
  Project().GCodeLines.Set(imported);
  auto* editor = qobject_cast<TSynEditorForm*>(s_.children.GetILEditor());
  if (editor) editor->SetILText(il);
  // No ladder program, no ladder window: the IL window shows the imported
  // programs, whose ladders are built from it when they are opened or
  // compiled.
  // A new project, never saved: named as an untitled one, so that a save
  // asks for its name.
  const std::string name = NameOf(NewUntitledFileName());
  Project().ProjectName = name;
  SetProjectCaption(name);
  BoundFilePath.clear();
  MarkProjectSaved();
  MarkUnsavedContent();  // the imported program is in no project file
  NewProject = true;
  Project().IsNewProject = true;
  s_.compile.SetCodeCurrent(false);
  s_.compile.ShowStepCount();
  s_.compile.ProgramsReplaced();
  if (editor) s_.children.ShowChild(editor);
  s_.tree.Refresh();
  QApplication::restoreOverrideCursor();
  // Every line left out, in whole or in part, and every line that counts in
  // thousandths, in the error list; the closing message says how many.
  s_.compile.ShowGCodeNotes(imported);
  if (const std::string closing = GCodeClosingMessage(imported); !closing.empty())
    ShowMessage(QString::fromStdString(closing));
}

std::string TProjectCommands::NewUntitledFileName() {
  const std::string base = ::Translate("Untitled");
  std::string name;
  for (int n = 0;; ++n) {
    name = base + std::to_string(n) + ".pqz";
    if (!QFileInfo::exists(QString::fromStdString(ProjectDir + "/" + name))) break;
  }
  Project().IsNewProject = true;
  return name;
}

// ---------------------------------------------------------------- recent files

void TProjectCommands::RefreshRecentFiles() {
  dxBarMRUFiles->clear();
  int i = 0;
  for (const std::string& file : s_.settings.RecentFiles) {
    QAction* a = dxBarMRUFiles->addAction(NumberedMenuEntry(++i, QString::fromStdString(file)));
    a->setData(QString::fromStdString(file));
    a->setObjectName(QString("dxBarMRUFiles_%1").arg(i - 1));
  }
  dxBarMRUFiles->menuAction()->setEnabled(!s_.settings.RecentFiles.empty());
}

void TProjectCommands::AddRecentFile(const std::string& path) {
  s_.settings.AddRecentFile(path);
  RefreshRecentFiles();
}

void TProjectCommands::RemoveRecentFile(const std::string& entry) {
  std::erase(s_.settings.RecentFiles, entry);
  RefreshRecentFiles();
}

void TProjectCommands::ClearRecentFiles() {
  s_.settings.RecentFiles.clear();
  RefreshRecentFiles();
}

// ---------------------------------------------------------------- the project an upload builds

bool TProjectCommands::StartUploadedProject() { return QuerySaveProject(); }

void TProjectCommands::PrepareUploadedProject() {
  CloseProject();
  const std::string untitled = NewUntitledFileName();
  BoundFilePath.clear();
  s_.settings.ProjectFileName = GetAppDir() + "/" + untitled;
  const size_t dot = untitled.rfind('.');
  SetProjectCaption(dot == std::string::npos ? untitled : untitled.substr(0, dot));
  ::BuildProjectTree(Project().Tree);
  Project().IsNewProject = true;
  s_.windows.CreateXYChartWindow();
  if (TSynEditorForm* editor = s_.children.GetILEditorForm()) editor->SetILText(std::string());
  s_.compile.ProgramsReplaced();
  // The code of the project before is not this project's.
  s_.compile.SetCodeCurrent(false);
}

void TProjectCommands::MarkUploadedProjectModified() {
  MarkUnsavedContent();  // never saved
  if (TSynEditorForm* editor = s_.children.ILEditorForm()) editor->SetContentModified(true);
  if (auto* ladder = qobject_cast<TForm_Ladder*>(s_.children.FindLadderForm())) ladder->SetContentModified(true);
  if (TLDFormInfo* current = Project().CurrentLadder) current->windowFlags[WindowFlag::Modified] = 1;
  s_.tree.Refresh();
}

void TProjectCommands::SetProjectName(const std::string& name) {
  Project().ProjectName = name;
  SetProjectCaption(name);
}
