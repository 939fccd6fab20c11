/*
 * Provides the servo drive commands of the project tree and the drive data the service job works
 * with. The constructor creates the actions and registers a pop-up rule and a double-click rule
 * with the tree view. Commands that talk to the controller go through StartServoOperation, which
 * hands an operation code to the monitor thread, while adding and deleting change the project and
 * rebuild the tree. A drive item's position among its siblings serves as its index into the
 * project's ServoDrives, so the tree has to be rebuilt whenever that list changes length or order.
 */
#include "servocommands.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>

#include "commandbars.h"
#include "language.h"
#include "mainservices.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "projecttreeview.h"
#include "servicejob.h"
#include "servoforms.h"
#include "userdialogs.h"

namespace {

// Looks the text up at the time of the call, so a caption set with it follows the language then in
// use.
QString Tr(const std::string& text) { return QString::fromStdString(::Translate(text)); }

// Position of a tree item among its siblings.
int SiblingIndex(const QTreeWidgetItem* item) {
  // Returns -1 for no item. The casts are there because Qt's index functions take a non-const
  // pointer.
  if (!item) return -1;
  return item->parent() ? item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item))
                        : item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

}  // namespace

TServoCommands::TServoCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  TCommandBars& bars = s_.bars;
  // The item field is a reference to the member pointer, so the assignment in the loop below fills
  // the group's own members. Both rules registered afterwards use those members.
  const struct {
    QAction*& item;
    const char* name;
    const char* caption;
    void (TServoCommands::*handler)();
  } items[] = {
      {dxBarLargeButton_AllStart, "dxBarLargeButton_AllStart", "All Servo on(&O)",
       &TServoCommands::dxBarLargeButton_AllStartClick},
      {dxBarLargeButton_AllStop, "dxBarLargeButton_AllStop", "All Servo off(&S)",
       &TServoCommands::dxBarLargeButton_AllStopClick},
      {dxBarLargeButton_AllReset, "dxBarLargeButton_AllReset", "All Error Reset(&E)",
       &TServoCommands::dxBarLargeButton_AllResetClick},
      {dxBarLargeButton_AllScan, "dxBarLargeButton_AllScan", "All Scan(&C)",
       &TServoCommands::dxBarLargeButton_AllScanClick},
      {dxBarLargeButton_AddServoDrive, "dxBarLargeButton_AddServoDrive", "Add Servo Drive(&V)",
       &TServoCommands::dxBarLargeButton_AddServoDriveClick},
      {dxBarLargeButton_DelServoDrive, "dxBarLargeButton_DelServoDrive", "Del Servo Drive(&L)",
       &TServoCommands::dxBarLargeButton_DelServoDriveClick},
      {dxBarLargeButton_Start, "dxBarLargeButton_Start", "Servo on(&N)", &TServoCommands::dxBarLargeButton_StartClick},
      {dxBarLargeButton_Stop, "dxBarLargeButton_Stop", "Servo off(&F)", &TServoCommands::dxBarLargeButton_StopClick},
      {dxBarLargeButton_Reset, "dxBarLargeButton_Reset", "Error Reset(&T)",
       &TServoCommands::dxBarLargeButton_ResetClick},
      {dxBarLargeButton_ServoDriveInfo, "dxBarLargeButton_ServoDriveInfo", "Servo Drive Info(&I)",
       &TServoCommands::dxBarLargeButton_ServoDriveInfoClick},
  };
  for (const auto& i : items) {
    i.item = bars.NewAction(i.name, i.caption);
    // The lambda keeps its own copy of the member pointer, because the items array is gone once
    // the constructor returns.
    auto handler = i.handler;
    connect(i.item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  }
  s_.tree.AddPopupRule([this](const TTreeNode& node) { return EnablePopupItems(node); });
  // A drive's double click: its information, the command of the selected node.
  s_.tree.AddDoubleClickRule([this](TTreeNode& node, QTreeWidgetItem* item) {
    // False passes the node on to the next rule. For a drive the rule returns true even if the
    // information action is disabled, so no later rule sees the double click.
    if (node.Role != TTreeRole::ServoDrive) return false;
    // The click handler reads the tree's current item, so the clicked item has to become current
    // before the action is triggered.
    s_.tree.Tree().setCurrentItem(item);
    if (dxBarLargeButton_ServoDriveInfo->isEnabled()) dxBarLargeButton_ServoDriveInfo->trigger();
    return true;
  });
}

QList<QAction*> TServoCommands::Items() const {
  return {dxBarLargeButton_AllStart,      dxBarLargeButton_AllStop,       dxBarLargeButton_AllReset,
          dxBarLargeButton_AllScan,       dxBarLargeButton_AddServoDrive, dxBarLargeButton_DelServoDrive,
          dxBarLargeButton_Start,         dxBarLargeButton_Stop,          dxBarLargeButton_Reset,
          dxBarLargeButton_ServoDriveInfo};
}

// Enables the actions that suit the node and never disables the other branch's, relying on the
// actions being disabled before the pop-up rules run. It returns true on each path, so this group
// never refuses a pop-up.
bool TServoCommands::EnablePopupItems(const TTreeNode& node) {
  if (!IsServoClass(node.Role)) return true;
  const TProjectInfo& project = s_.session.Project();
  const int drives = int(project.ServoDrives.size());
  // The project takes up to four drives: with 3 the action is enabled, with 4 it is not.
  dxBarLargeButton_AddServoDrive->setEnabled(drives < 4);
  if (node.Role == TTreeRole::ServoRoot) {
    dxBarLargeButton_AllScan->setEnabled(true);
    // One action serves both the module and a drive, and its caption stays from the last pop-up,
    // so both branches have to set it.
    dxBarLargeButton_ServoDriveInfo->setText(Tr("FQZC Info(&I)"));
    // Switching all drives on or off and resetting all errors need both conditions. Scanning does
    // not, so it stays available when no drive is active.
    const bool all = project.AllServoDrivesReady() && project.AnyServoDriveActive();
    for (QAction* a : {dxBarLargeButton_AllStart, dxBarLargeButton_AllStop, dxBarLargeButton_AllReset})
      a->setEnabled(all);
  } else {
    dxBarLargeButton_DelServoDrive->setEnabled(true);
    dxBarLargeButton_ServoDriveInfo->setText(Tr("Servo Drive Info(&I)"));
    const int i = node.Index();
    // The index is checked against the list before it is used: an index of 2 with two drives gives
    // false instead of reading past the end. Status 0 counts as not active.
    const bool active = i >= 0 && i < drives && project.ServoDrives[size_t(i)].Status != 0;
    for (QAction* a : {dxBarLargeButton_Start, dxBarLargeButton_Stop, dxBarLargeButton_Reset}) a->setEnabled(active);
  }
  dxBarLargeButton_ServoDriveInfo->setEnabled(true);
  return true;
}

// Rebuilds the servo branch in the model, then refreshes the control at once instead of waiting
// for the queued refresh. The branch is expanded last, because the refresh replaces the items; a
// null root leaves nothing to expand.
void TServoCommands::RebuildServoDriveTree() {
  TTreeNode* root = s_.session.Project().BuildServoDriveTree();
  s_.tree.Refresh();
  if (root) s_.tree.ExpandNode(root);
}

// The service job stops monitoring for its exchange and starts it again at
// its end, as for a controller command; stopping it here, or clearing the
// jobs, would end monitoring for good.
void TServoCommands::StartServoOperation(int operation) {
  // The action serves only to name the command for PersonStarts. ModuleInfo and DriveInfo have no
  // case of their own and keep this default.
  const QAction* item = dxBarLargeButton_ServoDriveInfo;
  switch (operation) {
    case TServiceJob::AllServoOn:
      item = dxBarLargeButton_AllStart;
      break;
    case TServiceJob::AllServoOff:
      item = dxBarLargeButton_AllStop;
      break;
    case TServiceJob::AllErrorReset:
      item = dxBarLargeButton_AllReset;
      break;
    case TServiceJob::AllScan:
      item = dxBarLargeButton_AllScan;
      break;
    case TServiceJob::ServoOn:
      item = dxBarLargeButton_Start;
      break;
    case TServiceJob::ServoOff:
      item = dxBarLargeButton_Stop;
      break;
    case TServiceJob::ErrorReset:
      item = dxBarLargeButton_Reset;
      break;
    default:
      break;
  }
  // A remote command that owns QZ answers first.
  s_.thread.PersonStarts(CommandName(item), [this, operation] {
    // Old jobs are cleared only while monitoring is off; with monitoring on, clearing would take
    // its jobs away too.
    if (!s_.thread.IsMonitoring()) s_.thread.ClearAllJobs();
    // The operation is set before the service job is requested, so that the job does not start
    // with the code of an earlier command.
    s_.thread.SetJobOperation(operation);
    s_.thread.SetServiceJob(true);
  });
}

void TServoCommands::dxBarLargeButton_AllStartClick() { StartServoOperation(TServiceJob::AllServoOn); }
void TServoCommands::dxBarLargeButton_AllStopClick() { StartServoOperation(TServiceJob::AllServoOff); }
void TServoCommands::dxBarLargeButton_AllResetClick() { StartServoOperation(TServiceJob::AllErrorReset); }
void TServoCommands::dxBarLargeButton_AllScanClick() { StartServoOperation(TServiceJob::AllScan); }
void TServoCommands::dxBarLargeButton_StartClick() { StartServoOperation(TServiceJob::ServoOn); }
void TServoCommands::dxBarLargeButton_StopClick() { StartServoOperation(TServiceJob::ServoOff); }
void TServoCommands::dxBarLargeButton_ResetClick() { StartServoOperation(TServiceJob::ErrorReset); }

void TServoCommands::dxBarLargeButton_ServoDriveInfoClick() {
  // The module by its branch, not by its text (which the language gives).
  const TTreeNode* node = s_.tree.SelectedNode();
  // With nothing selected this is false, and the drive information is requested.
  const bool module = node && node->Role == TTreeRole::ServoRoot;
  StartServoOperation(module ? TServiceJob::ModuleInfo : TServiceJob::DriveInfo);
}

void TServoCommands::dxBarLargeButton_AddServoDriveClick() {
  TProjectInfo& project = s_.session.Project();
  TForm_NewServoDrive form(
      project, [this](const QString& text) { s_.dialogs.ShowMessage(text); }, &window_);
  // Proposes a free node id before the dialog opens; the user can overwrite it.
  form.cxComboBox_NodeId->setEditText(QString::number(project.GetFreeServoNodeId()));
  s_.dialogs.ExecModal(form);
  // Whatever the answer.
  RebuildServoDriveTree();
}

// Deletes the selected drive after a confirmation. An outdated item, a node of another role or a
// position outside the drive list ends the command without a message.
void TServoCommands::dxBarLargeButton_DelServoDriveClick() {
  const QTreeWidgetItem* item = s_.tree.Tree().currentItem();
  const TTreeNode* node = s_.tree.NodeOf(item);
  if (!node || node->Role != TTreeRole::ServoDrive) return;
  // The third drive under the module has position 2, which is also its index in ServoDrives.
  const int index = SiblingIndex(item);
  TProjectInfo& project = s_.session.Project();
  if (index < 0 || size_t(index) >= project.ServoDrives.size()) return;
  // The question names the drive by its node id, not by its position in the list.
  const std::string nodeId = std::to_string(project.ServoDrives[size_t(index)].NodeId);
  if (!s_.dialogs.ConfirmLoss(
          QString::fromStdString(TranslateArgs("Delete the servo drive of node id %1 from the project?", {nodeId}))))
    return;
  project.DeleteServoDrive(index);
  // Brings positions and indexes together again: after index 1 of three drives is deleted, the
  // drive that was at 2 is at 1.
  RebuildServoDriveTree();
}

// ---------------------------------------------------------------- what the service job reads and writes

int TServoCommands::SelectedServoIndex() const {
  // Works from the tree's current item, so the result follows the selection at the moment of the
  // call. It is -1 when that item is not a drive.
  const QTreeWidgetItem* item = s_.tree.Tree().currentItem();
  const TTreeNode* node = s_.tree.NodeOf(item);
  if (!node || node->Role != TTreeRole::ServoDrive) return -1;
  const int index = SiblingIndex(item);
  // As size_t, a position of -1 becomes a huge number, so this one comparison rejects both a
  // missing item and a position past the end.
  return size_t(index) < s_.session.Project().ServoDrives.size() ? index : -1;
}

// Gives the NodeId of the selected drive, or 0 when no drive is selected.
int TServoCommands::SelectedNodeType() const {
  const int index = SelectedServoIndex();
  return index < 0 ? 0 : s_.session.Project().ServoDrives[size_t(index)].NodeId;
}

// Returns a copy, so changes the caller makes to it reach the project only through
// ReplaceServoDrives or SetServoDrive.
std::vector<TServoDriveInfo> TServoCommands::ServoDrives() const {
  const auto& drives = s_.session.Project().ServoDrives;
  return {drives.begin(), drives.end()};
}

// Hands the whole list to the project. RebuildServoDriveTree is not called here; it is a separate
// step.
void TServoCommands::ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives) {
  s_.session.Project().ReplaceServoDrives(drives);
}

void TServoCommands::SetServoDrive(int index, const TServoDriveInfo& drive) {
  auto& drives = s_.session.Project().ServoDrives;
  // An index outside the list, including the -1 of SelectedServoIndex, is ignored: the call
  // overwrites an existing drive and never adds one.
  if (index >= 0 && size_t(index) < drives.size()) drives[size_t(index)] = drive;
}
