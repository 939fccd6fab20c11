#pragma once
// The project tree pop-up's servo drive and network module commands: each
// operation hands its code to the service job and returns at once (the job
// shows the "Scanning..." window, the information and the ending messages);
// Add and Del edit the project's drive list. The drive list and the tree's
// selection among the drives are what the service job reads and writes.
#include <QList>
#include <vector>

#include "commandgroup.h"
#include "projecttypes.h"

class QMainWindow;
class TCommandBars;
class TMonitoringControl;
class TMonitorThread;
class TProjectSession;
class TProjectTreeView;
class TTreeNode;
class TUserDialogs;

class TServoCommands : public TCommandGroup {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TUserDialogs& dialogs;
    TProjectSession& session;
    TProjectTreeView& tree;
    TMonitoringControl& monitoring;
    TMonitorThread& thread;
  };
  TServoCommands(const TServices& services, QMainWindow& window);

  QList<QAction*> Items() const override;

  // A network-module operation of the service job (the table's codes); the
  // drive commands act on the selected drive.
  void StartServoOperation(int operation);
  // The network-module node rebuilt from the project's drives and expanded.
  void RebuildServoDriveTree();

  // ---- What the service job reads and writes ----
  // Index in the project's list of the drive selected in the tree; -1 when
  // none is. Its node id; 0 when none is.
  int SelectedServoIndex() const;
  int SelectedNodeType() const;
  std::vector<TServoDriveInfo> ServoDrives() const;
  void ReplaceServoDrives(const std::vector<TServoDriveInfo>& drives);
  void SetServoDrive(int index, const TServoDriveInfo& drive);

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

  QAction* dxBarLargeButton_AllStart;
  QAction* dxBarLargeButton_AllStop;
  QAction* dxBarLargeButton_AllReset;
  QAction* dxBarLargeButton_AllScan;
  QAction* dxBarLargeButton_AddServoDrive;
  QAction* dxBarLargeButton_DelServoDrive;
  QAction* dxBarLargeButton_Start;
  QAction* dxBarLargeButton_Stop;
  QAction* dxBarLargeButton_Reset;
  QAction* dxBarLargeButton_ServoDriveInfo;

private:
  // The pop-up items of the network module and its drives.
  bool EnablePopupItems(const TTreeNode& node);

  TServices s_;
  QMainWindow& window_;
};
