// The project as the main window opens, saves and closes it, the save
// question, and the small commands of the main window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "commsettingform.h"
#include "ladderform.h"
#include "mainform.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "qzconst.h"

namespace {

QString Tr(const std::string& text) { return QString::fromStdString(::Translate(text)); }

std::string FolderOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

std::string NameOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

}  // namespace

bool TEBarMDIDemoMainForm::HasProjectTree() const { return ProjectInfo->Tree.Count() > 1; }

bool TEBarMDIDemoMainForm::IsProjectModified() {
  for (const auto& program : ProjectInfo->LadderPrograms)
    if (program->windowFlags[WindowFlag::Modified]) return true;
  for (QWidget* window : {FindLadderForm(), FindILEditor()})
    if (auto* child = dynamic_cast<TRoutedEditCommands*>(window); child && child->IsContentModified()) return true;
  return false;
}

void TEBarMDIDemoMainForm::MarkProjectSaved() {
  for (const auto& program : ProjectInfo->LadderPrograms) program->windowFlags[WindowFlag::Modified] = 0;
  for (QWidget* window : {FindLadderForm(), FindILEditor()})
    if (auto* child = dynamic_cast<TRoutedEditCommands*>(window)) child->SetContentModified(false);
  UpdateStatusBar(4, true);
}

bool TEBarMDIDemoMainForm::QuerySaveProject() {
  if (!HasProjectTree() || !IsProjectModified()) return true;
  const QString text = Tr("Do you want to save the modified project to file") + " " +
                       QString::fromStdString(ProjectFilePath) + "?";
  const int answer = SaveQuestionHook
                         ? SaveQuestionHook(text)
                         : QMessageBox::question(this, QGuiApplication::applicationDisplayName(), text,
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) return SaveProject(false);
  return true;
}

bool TEBarMDIDemoMainForm::SaveProject(bool askName) {
  std::string file = ProjectInfo->ProjectName.empty() ? std::string() : ProjectInfo->ProjectName + ".pqz";
  std::string path = file.empty() ? std::string() : ProjectDir + "/" + file;
  if (askName || file.empty() || ProjectInfo->IsNewProject) {
    std::string chosen;
    if (SaveDialogHook) {
      chosen = SaveDialogHook(file, ProjectDir);
    } else {
      QFileDialog dialog(this, QString(), QString::fromStdString(ProjectDir), "Program of QZ (*.pqz);;All files (*)");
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
    path = QFileInfo(QString::fromStdString(chosen)).absoluteFilePath().toStdString();
    ProjectDir = FolderOf(path);
  }
  const std::string name = NameOf(path);
  SetProjectCaption(name);
  ProjectInfo->ProjectName = name;

  const std::vector<std::string> notes = ProjectInfo->SaveToList();
  std::string error;
  if (!ProjectInfo->SaveFile(path, &error)) {
    // The file on disk is untouched; the project stays modified.
    ShowMessage(Tr("Save failed!!") + "\n\n" + QString::fromStdString(path) + "\n" + QString::fromStdString(error));
    return false;
  }
  for (const std::string& note : notes) ShowMessage(Tr(note));
  // The full path, so that the next start finds the file wherever it was
  // started from.
  Settings.ProjectFileName = path;
  ProjectFilePath = path;
  MarkProjectSaved();
  AddRecentFile(path);
  ProjectInfo->IsNewProject = false;
  SaveConfirmed = true;
  NewProject = false;
  return true;
}

bool TEBarMDIDemoMainForm::OpenProjectFile(const std::string& path) {
  Settings.ProjectFileName = path;
  if (!QFileInfo(QString::fromStdString(path)).isFile()) {
    ShowMessage(Tr("File not exist!!"));
    return false;
  }
  CloseProject();
  Ready = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetBarGroupEnabled("dxBarGroup_PrjClose", false);
  // The format is not sniffed on this path: a file from the command line or
  // the recent list is read as far as it goes.
  const TProjectReadResult result = ProjectInfo->OpenProjectFile(path, false);
  QApplication::restoreOverrideCursor();
  Ready = true;
  if (result.status == TProjectReadResult::Refused) {
    // A refused file leaves no project open and the file untouched.
    const char* text = result.refusal == TProjectReadResult::ReadError    ? "Open File Failed!!"
                       : result.refusal == TProjectReadResult::BadCheckSum ? "File content corrupt!!"
                                                                           : "Unknown File Format!!";
    ShowMessage(Tr(text) + (result.reason.empty() ? QString() : "\n\n" + Tr(result.reason)));
    RefreshProjectTree();
    return false;
  }
  if (result.status == TProjectReadResult::Incomplete)
    ShowMessage(Tr("File content corrupt!!") + "\n\n" + Tr("Line") + " " + QString::number(result.line) + ": " +
                Tr(result.reason));
  for (const std::string& warning : result.warnings) ShowMessage(Tr(warning));
  ProjectDir = FolderOf(path);
  SetBarGroupEnabled("dxBarGroup_PrjClose", true);
  MarkProjectSaved();
  AddRecentFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());
  NewProject = false;
  Compiled = false;
  const std::string name = NameOf(path);
  ProjectInfo->ProjectName = name;
  SetProjectCaption(name);
  RefreshProjectTree();
  ShowStepCount();
  return true;
}

void TEBarMDIDemoMainForm::CloseProject() {
  if (auto* ladder = qobject_cast<TForm_Ladder*>(FindLadderForm()); ladder && ladder->formInfo) {
    ladder->formInfo->SaveFromForm(*ladder);
    ProjectInfo->CurrentLadder = ladder->formInfo;
  }
  CloseAllChildren();
  ProjectInfo->CloseProject();
  RefreshProjectTree();
}

void TEBarMDIDemoMainForm::SetProjectCaption(const std::string& projectName) {
  setWindowTitle(projectName.empty() ? QString(AppCaption)
                                     : QString::fromStdString(projectName) + " - " + QString(AppCaption));
}

// ---------------------------------------------------------------- small commands

// " H " and " L ": the communication settings with the highest or lowest
// baud rate, everything else as the settings dialog loads it.
void TEBarMDIDemoMainForm::QuickBaudRate(const char* baud) {
  if (CommForm) return;  // the settings dialog is open
  QPointer<TCommForm> form = new TCommForm(*CommInfo, MonitorThread.get(), ProjectInfo->Model);
  form->BaudRateCB->setCurrentText(baud);
  form->cxButton_OKClick();
  delete form.data();
}

void TEBarMDIDemoMainForm::dxBarButton_BaudRateHighClick() { QuickBaudRate("115200"); }

void TEBarMDIDemoMainForm::dxBarButton_BaudRateLowClick() { QuickBaudRate("9600"); }

void TEBarMDIDemoMainForm::Button1Click() {
  if (ShowCommandServer) ShowCommandServer();
}

void TEBarMDIDemoMainForm::ConnectSmallCommands() {
  connect(Action("dxBarButton_BaudRateHigh"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarButton_BaudRateHighClick);
  connect(Action("dxBarButton_BaudRateLow"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarButton_BaudRateLowClick);
  connect(Action("dxBarLargeButton_ErrMsg"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarLargeButton_ErrMsgClick);
  connect(Action("dxBarLargeButton_sysInfo"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarLargeButton_sysInfoClick);
  // A recent file: the save question first (unsaved changes are never
  // dropped unasked), then the file.
  connect(dxBarMRUFiles, &QMenu::triggered, this, [this](QAction* entry) {
    const std::string path = entry->data().toString().trimmed().toStdString();
    if (path.empty() || !QuerySaveProject()) return;
    OpenProjectFile(path);
  });
}
