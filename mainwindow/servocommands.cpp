// The project tree pop-up's servo drive and network module commands: each
// operation hands its code to the service job and returns at once (the job
// shows the "Scanning..." window, the information and the ending messages);
// Add and Del edit the project's drive list.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include "language.h"
#include "maindialogs.h"
#include "mainform.h"
#include "mainhosts.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "servicejob.h"
#include "servoforms.h"

namespace {

// Position of a tree item among its siblings.
int SiblingIndex(const QTreeWidgetItem* item) {
  if (!item) return -1;
  return item->parent() ? item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item))
                        : item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

const TTreeNode* NodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<const TTreeNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

}  // namespace

void TEBarMDIDemoMainForm::ConnectServoCommands() {
  const struct {
    const char* name;
    void (TEBarMDIDemoMainForm::*handler)();
  } items[] = {
      {"dxBarLargeButton_AllStart", &TEBarMDIDemoMainForm::dxBarLargeButton_AllStartClick},
      {"dxBarLargeButton_AllStop", &TEBarMDIDemoMainForm::dxBarLargeButton_AllStopClick},
      {"dxBarLargeButton_AllReset", &TEBarMDIDemoMainForm::dxBarLargeButton_AllResetClick},
      {"dxBarLargeButton_AllScan", &TEBarMDIDemoMainForm::dxBarLargeButton_AllScanClick},
      {"dxBarLargeButton_AddServoDrive", &TEBarMDIDemoMainForm::dxBarLargeButton_AddServoDriveClick},
      {"dxBarLargeButton_DelServoDrive", &TEBarMDIDemoMainForm::dxBarLargeButton_DelServoDriveClick},
      {"dxBarLargeButton_Start", &TEBarMDIDemoMainForm::dxBarLargeButton_StartClick},
      {"dxBarLargeButton_Stop", &TEBarMDIDemoMainForm::dxBarLargeButton_StopClick},
      {"dxBarLargeButton_Reset", &TEBarMDIDemoMainForm::dxBarLargeButton_ResetClick},
      {"dxBarLargeButton_ServoDriveInfo", &TEBarMDIDemoMainForm::dxBarLargeButton_ServoDriveInfoClick},
  };
  for (const auto& item : items) {
    auto handler = item.handler;
    connect(Action(item.name), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  }
}

const TTreeNode* TEBarMDIDemoMainForm::SelectedTreeNode() const { return NodeOf(cxTreeView_sysInfo->currentItem()); }

void TEBarMDIDemoMainForm::RebuildServoDriveTree() {
  TTreeNode* root = ProjectInfo->BuildServoDriveTree();
  RefreshProjectTree();
  if (!root) return;
  const QList<QTreeWidgetItem*> found =
      cxTreeView_sysInfo->findItems(QString::fromStdString(root->Text), Qt::MatchExactly | Qt::MatchRecursive);
  for (QTreeWidgetItem* item : found)
    if (NodeOf(item) == root) item->setExpanded(true);
}

void TEBarMDIDemoMainForm::StartServoOperation(int operation) {
  if (MonitorThread->IsMonitoring()) StopMonitoring();
  MonitorThread->ClearAllJobs();
  MonitorThread->SetJobOperation(operation);
  MonitorThread->SetServiceJob(true);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_AllStartClick() { StartServoOperation(TServiceJob::AllServoOn); }
void TEBarMDIDemoMainForm::dxBarLargeButton_AllStopClick() { StartServoOperation(TServiceJob::AllServoOff); }
void TEBarMDIDemoMainForm::dxBarLargeButton_AllResetClick() { StartServoOperation(TServiceJob::AllErrorReset); }
void TEBarMDIDemoMainForm::dxBarLargeButton_AllScanClick() { StartServoOperation(TServiceJob::AllScan); }
void TEBarMDIDemoMainForm::dxBarLargeButton_StartClick() { StartServoOperation(TServiceJob::ServoOn); }
void TEBarMDIDemoMainForm::dxBarLargeButton_StopClick() { StartServoOperation(TServiceJob::ServoOff); }
void TEBarMDIDemoMainForm::dxBarLargeButton_ResetClick() { StartServoOperation(TServiceJob::ErrorReset); }

void TEBarMDIDemoMainForm::dxBarLargeButton_ServoDriveInfoClick() {
  const QTreeWidgetItem* item = cxTreeView_sysInfo->currentItem();
  const bool module = item && item->text(0).contains("FQZC");
  StartServoOperation(module ? TServiceJob::ModuleInfo : TServiceJob::DriveInfo);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_AddServoDriveClick() {
  TForm_NewServoDrive form(
      *ProjectInfo, [this](const QString& text) { ShowMessage(text); }, this);
  form.cxComboBox_NodeId->setEditText(QString::number(ProjectInfo->GetFreeServoNodeId()));
  ExecModal(form);
  // Whatever the answer.
  RebuildServoDriveTree();
}

void TEBarMDIDemoMainForm::dxBarLargeButton_DelServoDriveClick() {
  const QTreeWidgetItem* item = cxTreeView_sysInfo->currentItem();
  const TTreeNode* node = NodeOf(item);
  if (!node || node->Role != TTreeRole::ServoDrive) return;
  const int index = SiblingIndex(item);
  if (index < 0 || size_t(index) >= ProjectInfo->ServoDrives.size()) return;
  ProjectInfo->DeleteServoDrive(index);
  RebuildServoDriveTree();
}

// ---------------------------------------------------------------- the jobs' main window

int TMainJobHost::SelectedServoIndex() const {
  const QTreeWidgetItem* item = w_.cxTreeView_sysInfo->currentItem();
  const TTreeNode* node = NodeOf(item);
  if (!node || node->Role != TTreeRole::ServoDrive) return -1;
  const int index = SiblingIndex(item);
  return size_t(index) < w_.ProjectInfo->ServoDrives.size() ? index : -1;
}

int TMainJobHost::SelectedNodeType() const {
  const int index = SelectedServoIndex();
  return index < 0 ? 0 : w_.ProjectInfo->ServoDrives[size_t(index)].NodeId;
}

std::vector<TServoDriveInfo> TMainJobHost::ServoDrives() const {
  return {w_.ProjectInfo->ServoDrives.begin(), w_.ProjectInfo->ServoDrives.end()};
}

void TMainJobHost::ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) {
  w_.ProjectInfo->ServoDrives.assign(drives.begin(), drives.end());
}

void TMainJobHost::SetServoDrive(int index, const TServoDriveInfo& drive) {
  if (index >= 0 && size_t(index) < w_.ProjectInfo->ServoDrives.size())
    w_.ProjectInfo->ServoDrives[size_t(index)] = drive;
}

void TMainJobHost::RebuildServoDriveTree() { w_.RebuildServoDriveTree(); }

// ---------------------------------------------------------------- the network module's windows

TForm_ServoDriveInfo& TMainJobDialogs::ServoDriveInfoForm() {
  if (!servoInfo_) {
    servoInfo_ = new TForm_ServoDriveInfo(
        [this] {
          const QTreeWidgetItem* item = w_.cxTreeView_sysInfo->currentItem();
          return item ? item->text(0) : QString();
        },
        &w_);
  }
  return *servoInfo_;
}

void TMainJobDialogs::ShowWaitForProcess() {
  if (!waitForProcess_) waitForProcess_ = new TForm_WaitForProcess(&w_);
  waitForProcess_->show();
}

void TMainJobDialogs::CloseWaitForProcess() {
  if (waitForProcess_) waitForProcess_->close();
}

bool TMainJobDialogs::IsWaitForProcessShown() const { return waitForProcess_ && waitForProcess_->isVisible(); }

void TMainJobDialogs::ShowServoModuleInfo(int nodeId, const std::string& address, int port) {
  TForm_ServoDriveInfo& form = ServoDriveInfoForm();
  form.NodeId1->setText(QString::number(nodeId));
  form.FQZC_IP->setText(QString::fromStdString(address));
  form.FQZC_Port->setText(QString::number(port));
  form.ShowModuleInfo = true;
  w_.ExecModal(form);
}

void TMainJobDialogs::ShowServoDriveInfo(const TServoDriveInfo& drive) {
  TForm_ServoDriveInfo& form = ServoDriveInfoForm();
  form.NodeId->setText(QString::number(drive.NodeId));
  auto hex = [](uint32_t v) { return "H'" + QString("%1").arg(v, 8, 16, QChar('0')).toUpper(); };
  form.Vender->setText(hex(drive.VendorId));
  form.Product->setText(hex(drive.ProductCode));
  form.RevNum->setText(hex(drive.Revision));
  form.DevType->setText(hex(drive.DeviceType));
  w_.ExecModal(form);
}
