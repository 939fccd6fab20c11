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

#include "apppaths.h"
#include "commsettingform.h"
#include "ladderform.h"
#include "mainform.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "qzconst.h"

namespace {

QString Tr(const std::string& text) { return QString::fromStdString(::Translate(text)); }

}  // namespace

// The root alone counts as one node, so a count of 1 means no project and 2 or more means one is
// open.
bool TEBarMDIDemoMainForm::HasProjectTree() const { return ProjectInfo->Tree.Count() > 1; }

// Asks three places in turn and stops at the first change found: the project's own flag, the
// ladder programs' flags, then the open ladder and IL windows. A window that is not open, or has
// no routed edit commands, fails the cast and is skipped.
bool TEBarMDIDemoMainForm::IsProjectModified() {
  if (UnsavedContent) return true;
  for (const auto& program : ProjectInfo->LadderPrograms)
    if (program->windowFlags[WindowFlag::Modified]) return true;
  for (QWidget* window : {FindLadderForm(), FindILEditor()})
    if (auto* child = dynamic_cast<TRoutedEditCommands*>(window); child && child->IsContentModified()) return true;
  return false;
}

// Clears the same three places IsProjectModified reads. The two must stay in step: a source
// cleared here but not read there goes unnoticed, and one read but not cleared keeps the save
// question coming after a save.
void TEBarMDIDemoMainForm::MarkProjectSaved() {
  UnsavedContent = false;
  for (const auto& program : ProjectInfo->LadderPrograms) program->windowFlags[WindowFlag::Modified] = 0;
  for (QWidget* window : {FindLadderForm(), FindILEditor()})
    if (auto* child = dynamic_cast<TRoutedEditCommands*>(window)) child->SetContentModified(false);
  UpdateStatusBar(4, true);
}

// True lets the caller go on. No returns true but leaves the modified marks set; Yes passes on the
// result of SaveProject, so a save that returns false stops the caller just as Cancel does.
bool TEBarMDIDemoMainForm::QuerySaveProject() {
  if (!HasProjectTree() || !IsProjectModified()) return true;
  const QString text =
      Tr("Do you want to save the modified project to file") + " " + QString::fromStdString(ProjectFilePath) + "?";
  // A hook, when set, replaces the message box and has to answer with QMessageBox button values,
  // as they are compared below.
  const int answer = SaveQuestionHook ? SaveQuestionHook(text)
                                      : QMessageBox::question(this, QString::fromStdString(GetApplicationTitle()), text,
                                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) return SaveProject(false);
  return true;
}

// Asks nothing itself, so a caller that must not lose changes runs QuerySaveProject first.
void TEBarMDIDemoMainForm::CloseProject() {
  // Runs before the windows close, because the program's state is read from the live form.
  if (auto* ladder = qobject_cast<TForm_Ladder*>(FindLadderForm()); ladder && ladder->formInfo) {
    ladder->formInfo->SaveFromForm(*ladder);
    ProjectInfo->CurrentLadder = ladder->formInfo;
  }
  CloseAllChildren();
  UnsavedContent = false;  // the windows' last texts went with the project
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
  // The dialog is never shown: it is filled, given the new rate and confirmed by calling its OK
  // handler directly.
  TCommForm form(*CommInfo, MonitorThread.get(), ProjectInfo->Model);
  form.BaudRateCB->setCurrentText(baud);
  form.cxButton_OKClick();
}

void TEBarMDIDemoMainForm::dxBarButton_BaudRateHighClick() { QuickBaudRate("115200"); }

void TEBarMDIDemoMainForm::dxBarButton_BaudRateLowClick() { QuickBaudRate("9600"); }

void TEBarMDIDemoMainForm::Button1Click() {
  if (ShowCommandServer) ShowCommandServer();
}

// Meant to run once: a second call would connect the actions again, and each click would run its
// command twice.
void TEBarMDIDemoMainForm::ConnectSmallCommands() {
  connect(Action("dxBarButton_BaudRateHigh"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarButton_BaudRateHighClick);
  connect(Action("dxBarButton_BaudRateLow"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarButton_BaudRateLowClick);
  connect(Action("dxBarLargeButton_ErrMsg"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarLargeButton_ErrMsgClick);
  connect(Action("dxBarLargeButton_sysInfo"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarLargeButton_sysInfoClick);
}
