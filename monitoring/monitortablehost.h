#pragma once
// What a monitor table window needs of the window that hosts it (the main
// window implements it): messages, the project's device comments, the
// monitoring state and the objects that carry device writes, the main
// window's edit shortcuts and table commands, and the activation of a table.
//
// Every member is answered by the host; there are no defaults.
#include <QList>
#include <string>

class QAction;
class TCodeGenerator;
class TDeviceCommentStore;
class TQueManager;

class TMonitorTableHost {
public:
  virtual ~TMonitorTableHost() = default;

  // A modal message box showing the text as given (callers translate the
  // texts that are shown translated).
  virtual void ShowMessage(const std::string& text) = 0;

  // The open project's device comments: the table reads them and sets the
  // comment of a device typed into a Comment cell. Null while no project is
  // open (the table then neither reads nor sets comments).
  virtual TDeviceCommentStore* DeviceComments() = 0;

  // The monitoring job runs: only then does a typed value go to the
  // controller.
  virtual bool IsMonitoring() const = 0;
  // The controller lets X inputs be forced (the last monitored M1304).
  virtual bool IsXWriteAllowed() const = 0;
  // The request builder and the request queue whose monitor-write queue
  // takes the writes of typed values.
  virtual TCodeGenerator& CodeGenerator() = 0;
  virtual TQueManager& RequestQueue() = 0;

  // The main window's Cut, Copy, Paste and Delete shortcuts: removed while
  // a cell is being edited so its keys reach the cell editor, set again
  // when the edit ends.
  virtual void SetEditShortcuts() = 0;
  virtual void ClearEditShortcuts() = 0;

  // The main window's commands the table's pop-up menu shows, in order
  // (Cut, Copy, Paste, Delete, Select All, a null entry for the separator,
  // Insert a Row, Insert Multiple Devices, Change Radix).
  virtual QList<QAction*> TableMenuActions() = 0;

  // The table became the active child: the main window enables its table
  // commands (and the monitoring ones while monitoring runs) and shows the
  // table's status-bar panels.
  virtual void MonitorTableActivated() = 0;
};
