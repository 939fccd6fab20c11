// The File menu's project commands: New, Open, Open Examples, the recent
// files, Close, Save, Save As and Import G-Code, the one open routine they
// share, and the project's reset steps (tree, ladder programs, lists).
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include "gcodeimport.h"
#include "ladderform.h"
#include "mainform.h"
#include "mainhosts.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "projecttext.h"
#include "qzconst.h"
#include "syneditorform.h"

namespace {

const QString ProjectFilter = "Program of QZ (*.pqz);;All files (*)";

QString Tr(const std::string& text) { return QString::fromStdString(::Translate(text)); }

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

TOpenTexts OpenTexts(TEBarMDIDemoMainForm::TOpenRoute route) {
  if (route == TEBarMDIDemoMainForm::TOpenRoute::OpenCommand)
    return {TrNoop("File does not exist!!"), TrNoop("Corrupted File Content!!")};
  return {TrNoop("File not exist!!"), TrNoop("File content corrupt!!")};
}

// Qt's own open dialog (not the platform's), starting in `folder`.
std::string RunOpenDialog(QWidget* parent, const std::string& folder, const QString& filter) {
  QFileDialog dialog(parent, QString(), QString::fromStdString(folder), filter);
  dialog.setObjectName("OpenDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("pqz");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

std::string TEBarMDIDemoMainForm::ExamplesDir() const { return AppDir + "/QZExamples"; }

// ---------------------------------------------------------------- the project's reset steps

// The commands of an open project; "Add CAM Chart" only while CAM chart
// windows can be made (a chart without its window has no block to save).
void TEBarMDIDemoMainForm::EnableProjectCommands() {
  SetBarGroupEnabled("dxBarGroup_PrjClose", true);
  Action("dxBarLargeButton_AddCAMChart")->setEnabled(childFactories_.contains(KindCamChart));
}

void TEBarMDIDemoMainForm::BuildProjectTree() {
  ::BuildProjectTree(ProjectInfo->Tree);
  // A new tree shows its first root and that root's first branch open.
  cxTreeView_sysInfo->clear();
  RefreshProjectTree();
  EnableProjectCommands();
  ProjectInfo->IsNewProject = false;
}

void TEBarMDIDemoMainForm::ClearLadderPrograms() { ProjectInfo->ClearLadderPrograms(); }

void TEBarMDIDemoMainForm::ClearMonitorTables() {
  for (const auto& table : ProjectInfo->MonitorTables)
    for (TTreeNode* node : ProjectInfo->Tree.Flat())
      if (node->Data == table.get()) ProjectInfo->Tree.SetData(node, nullptr);
  ProjectInfo->MonitorTables.clear();
}

void TEBarMDIDemoMainForm::ClearCamCharts() {
  ProjectInfo->CamCharts.clear();
  ProjectInfo->BuildCamTree();
}

void TEBarMDIDemoMainForm::ResetLadderPrograms() {
  TProjectInfo& project = *ProjectInfo;
  project.CurrentLadder = nullptr;
  project.LadderPrograms.clear();
  TTreeNode* node = project.Tree.FindRole(TTreeRole::LadderO100);
  auto* ladder = new TForm_Ladder();
  AddChildWindow(ladder, KindLadderEditor);
  Form_Ladder = ladder;
  project.LadderPrograms.push_back(std::make_unique<TLDFormInfo>());
  TLDFormInfo& program = *project.LadderPrograms.back();
  project.CurrentLadder = &program;
  program.title = "O100";
  program.endLine = "M102";
  program.treeNode = node;
  program.AttachToForm(*ladder);
  ladder->Invalidate();
  if (!node) return;
  project.Tree.BeginUpdate();
  project.Tree.SetData(node, &program);
  project.Tree.SetText(node, BaseText(node->Text) + "_(" + std::to_string(program.ladder.NetworkCount()) + ")");
  project.Tree.EndUpdate();
}

// ---------------------------------------------------------------- open

bool TEBarMDIDemoMainForm::OpenProjectFile(const std::string& path) {
  return OpenProjectRoute(path, TOpenRoute::RecentFile);
}

bool TEBarMDIDemoMainForm::OpenProjectRoute(const std::string& path, TOpenRoute route) {
  const TOpenTexts texts = OpenTexts(route);
  const bool fromDialog = route == TOpenRoute::OpenCommand || route == TOpenRoute::OpenExamples;
  const std::string folderBefore = ProjectDir;
  CloseProject();
  SetProjectCaption(std::string());
  SetBarGroupEnabled("dxBarGroup_PrjClose", false);
  SetStatusPanelText(10, QString());
  // A closed project gets the default model before the file names its own.
  if (fromDialog) ProjectInfo->Model = ModelTexts[0];
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    ShowMessage(Tr(texts.missing));
    return false;
  }
  Ready = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Files named by the command line or the recent list are not sniffed for
  // their format: they are read as far as they go.
  const TProjectReadResult result = ProjectInfo->OpenProjectFile(path, fromDialog);
  QApplication::restoreOverrideCursor();
  Ready = true;
  Compiled = false;

  if (result.status == TProjectReadResult::Refused) {
    // Nothing of the file is kept and nothing is bound to it.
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
    ProjectInfo->CloseProject();
    RefreshProjectTree();
    ShowStepCount();
    ShowMessage(text);
    return false;
  }
  // The IL window was made when the reader met its block; the programs of
  // the ladder blocks kept as IL joined the text afterwards.
  if (auto* editor = qobject_cast<TSynEditorForm*>(FindILEditor());
      editor && editor->GetILText() != ProjectInfo->ILText)
    editor->SetILText(ProjectInfo->ILText);
  if (!HasProjectTree()) ResetLadderPrograms();
  EnableProjectCommands();
  MarkProjectSaved();
  for (const std::string& warning : result.warnings) ShowMessage(Tr(warning));
  if (route != TOpenRoute::OpenExamples) ProjectDir = FolderOf(path);

  if (result.status == TProjectReadResult::Incomplete) {
    // What was read stays open as a new untitled project: a save asks for
    // a name, so the damaged file is never overwritten unasked.
    const std::string name = NameOf(NewUntitledFileName());
    ProjectInfo->ProjectName = name;
    ProjectFilePath = ProjectDir + "/" + name + ".pqz";
    SetProjectCaption(name);
    NewProject = true;
    ShowStepCount();
    RefreshProjectTree();
    ShowMessage(Tr(texts.corrupt) + "\n\n" + Tr("Line") + " " + QString::number(result.line) + ": " +
                Tr(result.reason));
    return false;
  }

  const std::string full = AbsolutePath(path);
  AddRecentFile(full);
  Settings.ProjectFileName = full;
  ProjectFilePath = full;
  if (route == TOpenRoute::OpenExamples) ProjectDir = folderBefore;
  const std::string name = NameOf(path);
  ProjectInfo->ProjectName = name;
  SetProjectCaption(name);
  // Bound to its file: a plain save writes it there.
  NewProject = false;
  ProjectInfo->IsNewProject = false;
  ShowStepCount();
  RefreshProjectTree();
  return true;
}

void TEBarMDIDemoMainForm::OpenChosenProject(const std::string& folder, TOpenRoute route) {
  Ready = false;
  const std::string chosen =
      OpenDialogHook ? OpenDialogHook(folder, ProjectFilter) : RunOpenDialog(this, folder, ProjectFilter);
  Ready = true;
  if (chosen.empty()) {
    Compiled = false;
    ShowStepCount();
    return;
  }
  if (!QuerySaveProject()) return;
  OpenProjectRoute(chosen, route);
}

void TEBarMDIDemoMainForm::dxBarButtonOpenClick() { OpenChosenProject(ProjectDir, TOpenRoute::OpenCommand); }

void TEBarMDIDemoMainForm::dxBarButtonOpenExamplesClick() {
  OpenChosenProject(ExamplesDir(), TOpenRoute::OpenExamples);
}

// A recent file: the save question first (unsaved changes are never dropped
// unasked), then the file.
void TEBarMDIDemoMainForm::dxBarMRUFilesClick(const std::string& entry) {
  const std::string path = QString::fromStdString(entry).trimmed().toStdString();
  if (path.empty() || !QuerySaveProject()) return;
  OpenProjectRoute(path, TOpenRoute::RecentFile);
}

// ---------------------------------------------------------------- save

bool TEBarMDIDemoMainForm::SaveProject(bool askName) {
  TProjectInfo& project = *ProjectInfo;
  const std::string file = project.ProjectName.empty() ? std::string() : project.ProjectName + ".pqz";
  std::string path = file.empty() ? std::string() : ProjectDir + "/" + file;
  // A new project is never written under its proposed name unasked.
  if (askName || file.empty() || project.IsNewProject || NewProject) {
    std::string chosen;
    if (SaveDialogHook) {
      chosen = SaveDialogHook(file, ProjectDir);
    } else {
      QFileDialog dialog(this, QString(), QString::fromStdString(ProjectDir), ProjectFilter);
      dialog.setObjectName("SaveDialog");
      dialog.setOption(QFileDialog::DontUseNativeDialog);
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
  }
  const std::vector<std::string> notes = project.SaveToList();
  std::string error;
  if (!project.SaveFile(path, &error)) {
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
  Settings.ProjectFileName = path;
  ProjectFilePath = path;
  MarkProjectSaved();
  AddRecentFile(path);
  project.IsNewProject = false;
  SaveConfirmed = true;
  NewProject = false;
  return true;
}

void TEBarMDIDemoMainForm::dxBarButtonSaveClick() { SaveProject(NewProject); }

void TEBarMDIDemoMainForm::dxBarButtonSaveAsClick() { SaveProject(true); }

// ---------------------------------------------------------------- new, close

void TEBarMDIDemoMainForm::dxBarButtonNewClick() {
  // The save question comes first, so that a Yes saves the open project
  // where it belongs.
  if (!QuerySaveProject()) return;
  ProjectDir = AppDir + "/Project";
  const std::string name = NameOf(NewUntitledFileName());
  CloseProject();
  SetBarGroupEnabled("dxBarGroup_PrjClose", false);
  SetStatusPanelText(10, QString());

  TForm_PrjSetting dialog(*this);
  dialog.cxTextEdit_FileName->setText(QString::fromStdString(name));
  if (dialog.exec() != QDialog::Accepted) return;

  BuildProjectTree();
  ProjectInfo->BuildServoDriveTree();
  ProjectInfo->InitProgramTags();
  ProjectInfo->BuildPepTree();
  GetILEditor();
  projectHost_->CreateXYChartWindow();
  ResetLadderPrograms();
  ProjectFilePath = ProjectDir + "/" + ProjectInfo->ProjectName + ".pqz";
  SetProjectCaption(ProjectInfo->ProjectName);
  ShowStepCount();
  Compiled = false;
  NewProject = true;
  ProjectInfo->IsNewProject = true;
  RefreshProjectTree();
}

void TEBarMDIDemoMainForm::dxBarButtonCloseClick() {
  if (!QuerySaveProject()) return;
  CloseProject();
  SetProjectCaption(std::string());
  Settings.ProjectFileName.clear();
  SetBarGroupEnabled("dxBarGroup_PrjClose", false);
  SetStatusPanelText(10, QString());
}

// ---------------------------------------------------------------- G-code

void TEBarMDIDemoMainForm::dxBarButton_GcodeImportClick() {
  const QString filter = "All files (*)";
  const std::string chosen =
      OpenDialogHook ? OpenDialogHook(ProjectDir, filter) : RunOpenDialog(this, ProjectDir, filter);
  if (chosen.empty()) {
    Compiled = false;
    return;
  }
  if (!QuerySaveProject()) return;
  // Read before anything closes: a file that cannot be read changes nothing.
  QFile file(QString::fromStdString(chosen));
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessage(Tr("Open File Failed!!"));
    return;
  }
  std::vector<std::string> lines;
  ForEachTextLine(file.readAll().toStdString(), [&](std::string_view line) { lines.emplace_back(line); });
  file.close();

  CloseProject();
  BuildProjectTree();
  ProjectInfo->InitProgramTags();
  ProjectInfo->BuildPepTree();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ProjectDir = FolderOf(AbsolutePath(chosen));
  std::string il;
  for (const std::string& line : GCodeToILLines(lines)) {
    il += line;
    il += CRLF;
  }
  ProjectInfo->ILText = il;
  if (auto* editor = qobject_cast<TSynEditorForm*>(GetILEditor())) editor->SetILText(il);
  ResetLadderPrograms();
  MarkProjectSaved();
  UnsavedContent = true;  // the imported program is in no project file
  NewProject = true;
  Compiled = false;
  RefreshProjectTree();
  QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- connections

void TEBarMDIDemoMainForm::ConnectProjectCommands() {
  const struct {
    const char* name;
    void (TEBarMDIDemoMainForm::*handler)();
  } commands[] = {
      {"dxBarButtonNew", &TEBarMDIDemoMainForm::dxBarButtonNewClick},
      {"dxBarButtonOpen", &TEBarMDIDemoMainForm::dxBarButtonOpenClick},
      {"dxBarButtonSave", &TEBarMDIDemoMainForm::dxBarButtonSaveClick},
      {"dxBarButtonSaveAs", &TEBarMDIDemoMainForm::dxBarButtonSaveAsClick},
      {"dxBarButtonClose", &TEBarMDIDemoMainForm::dxBarButtonCloseClick},
      {"dxBarLargeButton_OpenExamples", &TEBarMDIDemoMainForm::dxBarButtonOpenExamplesClick},
      {"dxBarLargeButton__GcodeImport", &TEBarMDIDemoMainForm::dxBarButton_GcodeImportClick},
  };
  for (const auto& c : commands) connect(Action(c.name), &QAction::triggered, this, c.handler);
  connect(dxBarMRUFiles, &QMenu::triggered, this,
          [this](QAction* entry) { dxBarMRUFilesClick(entry->data().toString().toStdString()); });
  new TForm_ChangeQZType(*this);
}
