#pragma once
// The main window's commands for monitor tables (add, delete, rename, the
// radix dialog), the register and bit memory views, the device comments and
// the axis parameters.
//
// The windows come from the child-window kinds their groups register
// (TChildWindows) and the dialogs from the functions set here; a command
// whose window or dialog is missing is not offered and does nothing.
#include <QList>
#include <functional>
#include <string>

#include "commandgroup.h"

class QDialog;
class QMainWindow;
class TChildWindows;
class TCommandBars;
class TMonitoringControl;
class TProjectSession;
class TProjectTreeView;
class TTreeNode;
class TUserDialogs;
struct TmonInfo;

class TMonitorCommands : public TCommandGroup {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TProjectSession& session;
    TProjectTreeView& tree;
    TMonitoringControl& monitoring;
  };
  TMonitorCommands(const TServices& services, QMainWindow& window);

  QList<QAction*> Items() const override;
  void Start() override { UpdateWindowCommands(); }

  // Adds a monitor table window, record and tree node: named in the dialog
  // (fromControl), else titled MonitorTableTitle.
  void dxBarLargeButton_addMonClick(bool fromControl);
  void dxBarLargeButton_delMonClick();
  void dxBarLargeButton_renameMonClick();
  void dxBarLargeButton_ChageRadixClick();
  void dxBarLargeButton_EditRegMemClick();
  void dxBarLargeButton_EditBitMem1Click();
  void dxBarLargeButton_DevCmtTableClick();
  void dxBarLargeButton_ParaClick();
  int GetMonitorTableCount() const;

  // The dialogs of the monitoring and parameter windows: the radix dialog
  // over the active monitor table, and the parameter dialog. Each command
  // is offered once its dialog is set.
  void SetChangeRadixDialog(std::function<QDialog*(QWidget* owner)> dialog);
  void SetParameterDialog(std::function<void()> dialog);
  // The commands follow the kinds that can be made and the open project.
  void UpdateWindowCommands();
  // Edit Register Memory, Edit Bit Memory and Edit Device Comments: off while
  // their window is the one in front.
  void UpdateSingleWindowCommands();

  // The proposed name of the next monitor table.
  std::string MonitorTableTitle;

  QAction* dxBarLargeButton_addMon;
  QAction* dxBarLargeButton_delMon;
  QAction* dxBarLargeButton_renameMon;
  QAction* dxBarLargeButton_ChageRadix;
  QAction* dxBarLargeButton_EditRegMem;
  QAction* dxBarLargeButton_EditBitMem;
  QAction* dxBarLargeButton_DevCmtTable;
  QAction* dxBarLargeButton_Para;

private:
  TmonInfo* SelectedMonitorTable() const;
  // The pop-up items of the nodes no other group has items for.
  bool EnablePopupItems(const TTreeNode& node);

  TServices s_;
  QMainWindow& window_;
  std::function<QDialog*(QWidget* owner)> changeRadixDialog_;
  std::function<void()> parameterDialog_;
};
