#pragma once
// What the device comment window needs of the window that hosts it (the
// main window implements it): the open project, the main window's Undo and
// Redo buttons and edit shortcuts, the commands of the window's right-click
// menu, and the activation of the window.
//
// Every member is answered by the host; there are no defaults.
#include <QList>

class QAction;
class TProjectInfo;

class TDevComHost {
public:
  virtual ~TDevComHost() = default;

  // The open project: its comment tables (edited here), its model (the
  // number of devices of each kind) and its ladder programs (the devices
  // used).
  virtual TProjectInfo& Project() = 0;

  // The main window's Undo and Redo buttons follow the window's history.
  virtual void SetUndoRedoEnabled(bool undo, bool redo) = 0;

  // The main window's Cut, Copy, Paste and Delete shortcuts: removed while
  // a comment is being edited so its keys reach the cell editor, set again
  // when the edit ends.
  virtual void SetEditShortcuts() = 0;
  virtual void ClearEditShortcuts() = 0;

  // The main window's commands the right-click menu shows, in order (Undo,
  // Redo; Cut, Copy, Paste, Delete, Select All; Jump to..., Export,
  // Import), a null entry for each separator.
  virtual QList<QAction*> CommentMenuActions() = 0;

  // The window became the active child: the main window enables its command
  // groups for it and updates its status bar.
  virtual void DeviceCommentsActivated() = 0;
};
