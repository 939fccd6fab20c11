#pragma once
// The device comment window in the main window: its kind of child window,
// what the window asks of the main window (TDevComHost) and its headings
// after a change of language.
//
// "Edit Device Comments" is the monitor commands' item, the tree's device
// comments node the project tree commands'; the edit commands (Undo, Redo,
// Cut, ..., Jump to, Export, Import) reach the window through the edit
// routing. The group brings no bar item of its own.
#include "commandgroup.h"
#include "devcomhost.h"

class TChildWindows;
class TCommandBars;
class TEditCommands;
class TForm_DevCom;
class TProjectSession;
class TStatusPanels;
class TToolsCommands;

class TDeviceCommentCommands : public TCommandGroup, public TDevComHost {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TStatusPanels& status;
    TProjectSession& session;
    TEditCommands& edit;
    TToolsCommands& tools;
  };
  TDeviceCommentCommands(const TServices& services, QObject& parent);

  QList<QAction*> Items() const override { return {}; }

  // The open device comment window; null when none is.
  TForm_DevCom* CommentWindow() const;

  // ---- TDevComHost ----
  TProjectInfo& Project() override;
  void SetUndoRedoEnabled(bool undo, bool redo) override;
  void SetEditShortcuts() override;
  void ClearEditShortcuts() override;
  QList<QAction*> CommentMenuActions() override;
  void DeviceCommentsActivated() override;

private:
  TServices s_;
};
