#pragma once
// The monitor table windows in the main window: their kind of child window
// (made, read by the monitoring rounds, emptied when monitoring ends, their
// bar groups), what a table asks of the main window (TMonitorTableHost), the
// project's reading and saving of the open tables
// (TProjectMonitorTableWindows) and the Change Radix dialog over the active
// table.
//
// The commands that add, rename and delete tables are the monitor commands'
// (TMonitorCommands); the edit commands reach the active table through the
// edit routing. The group brings no bar item of its own.
#include "commandgroup.h"
#include "monitortablehost.h"
#include "projecthost.h"

class QDialog;
class TChildWindows;
class TCommandBars;
class TEditCommands;
class TForm1;
class TMainProjectHost;
class TMonitorCommands;
class TMonitoringControl;
class TProjectSession;
class TStatusPanels;
class TUserDialogs;

class TMonitorTableCommands : public TCommandGroup, public TMonitorTableHost, public TProjectMonitorTableWindows {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TStatusPanels& status;
    TProjectSession& session;
    TMonitoringControl& monitoring;
    TEditCommands& edit;
    TMonitorCommands& monitor;
    TMainProjectHost& project;
    TCodeGenerator& generator;
    TQueManager& queue;
  };
  TMonitorTableCommands(const TServices& services, QObject& parent);
  ~TMonitorTableCommands() override;

  // The table's commands are the items of the edit and monitor commands.
  QList<QAction*> Items() const override { return {}; }

  // The active child when it is a monitor table; null otherwise.
  TForm1* ActiveTable() const;

  // ---- TMonitorTableHost ----
  void ShowMessage(const std::string& text) override;
  TDeviceCommentStore* DeviceComments() override;
  bool IsMonitoring() const override;
  bool IsXWriteAllowed() const override;
  TCodeGenerator& CodeGenerator() override { return s_.generator; }
  TQueManager& RequestQueue() override { return s_.queue; }
  void SetEditShortcuts() override;
  void ClearEditShortcuts() override;
  QList<QAction*> TableMenuActions() override;
  void MonitorTableActivated() override;

  // ---- TProjectMonitorTableWindows ----
  bool CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) override;
  bool LiveMonitorBlock(const TmonInfo& table, std::string& block) override;

private:
  // The bar groups of an active table: every edit item but the ladder's
  // tools, and Cut, Copy, Paste and Delete while monitoring runs.
  void EnableTableGroups(bool monitoring);

  TServices s_;
};
