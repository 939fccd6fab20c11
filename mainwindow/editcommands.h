#pragma once
// The edit commands: the Edit menu, the ladder tools and insert commands,
// the ladder's zoom, Print, and the items of the child windows' pop-up menus.
// Each reaches the window the active child's kind says (the routed edit
// commands every child window implements), or the stroke table while that
// window is the active one. The group also keeps the edit shortcuts, the
// insert tool that is down and the editors' refresh after an edit.
#include <QList>
#include <QPointer>

#include "commandgroup.h"
#include "routededitcommands.h"

class QActionGroup;
class QComboBox;
class QMainWindow;
class TChildWindows;
class TCommandBars;
class TProjectInfo;
class TStatusPanels;
enum class TInsertTool;

// The commands routed to a child window.
enum class TEditCommand {
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  Delete,
  SelectAll,
  InsertRow,
  Find,
  Replace,
  FindNext,
  FindPrevious,
  PasteRight,
  PasteDown,
  ActivateNetworks,
  DeactivateNetworks,
  SetOn,
  SetOff,
  InsertMultipleDevices,
  JumpTo,
  ExportComments,
  ImportComments,
  Print,
};

// Where a command goes for a child of a kind: nowhere, to the active child,
// or to the stroke table window when that window is the active one.
enum class TRouteTarget { Nothing, Child, StrokeWindow };
TRouteTarget RouteEditCommand(int kind, TEditCommand command);

class TEditCommands : public TCommandGroup {
  Q_OBJECT
public:
  TEditCommands(TCommandBars& bars, TChildWindows& children, TStatusPanels& status, TProjectInfo& project,
                QMainWindow& window);

  QList<QAction*> Items() const override;
  void Start() override;

  // The window the routed commands reach for a command, null for none.
  TRoutedEditCommands* RouteTarget(TEditCommand command) const;
  void RunEditCommand(TEditCommand command);
  // Whether the command has something to do now: it reaches a window, and
  // that window has a selection for Cut, Copy and Delete, something to
  // paste for Paste.
  bool CanRun(TEditCommand command) const;
  // The stroke table window: edit commands reach it while it is active.
  void SetStrokeWindow(QWidget* window) { strokeWindow_ = window; }
  QWidget* StrokeWindow() const { return strokeWindow_; }

  // The shortcuts of Cut, Copy, Paste, Delete and the select tool on (Ctrl+X,
  // Ctrl+C, Ctrl+V, Del, Esc) or off while an in-place editor has the keys.
  void SetEditShortcuts();
  void ClearEditShortcuts();
  // The insert tool button that is down.
  TInsertTool InsertTool() const;
  // After an edit: the program's network count in the tree, the status bar.
  void UpdateEditState();
  // Cut, Copy, Paste, Delete and Select All as the IL editor in front has
  // something for them (a selection, a text, the clipboard's text).
  void RefreshILEditItems();

  // ---- Items ----
  QAction* dxBarButtonUndo;
  QAction* dxBarButtonRedo;
  QAction* dxBarButtonCut;
  QAction* dxBarButtonCopy;
  QAction* dxBarButtonPaste;
  QAction* dxBarLargeButton_PasteRight;
  QAction* dxBarLargeButton_PasteDown;
  QAction* dxBarButtonDelete;
  QAction* dxBarButtonSelectAll;
  QAction* dxBarButtonFind;
  QAction* dxBarButtonReplace;
  QAction* dxBarLargeButtonFindNext;
  QAction* dxBarLargeButtonFindPrevious;
  QAction* dxBarLargeButton_InsertRow;
  QAction* dxBarLargeButton_ActNet;
  QAction* dxBarLargeButton_DeActNet;
  QAction* dxBarLargeButton_SetON;
  QAction* dxBarLargeButton_SetOFF;
  QAction* dxBarButtonPrint;
  // The ladder's insert tools, one down at a time (InsertToolGroup), in the
  // order of TInsertTool.
  QList<QAction*> InsertTools;
  QActionGroup* InsertToolGroup;
  // The ladder's insert commands.
  QList<QAction*> InsertCommands;
  QComboBox* dxBarCombo_ViewRatio;
  // Items of the child windows' pop-up menus.
  QAction* dxBarLargeButton_InsertMultipleDevices;
  QAction* dxBarLargeButton_JumpTo;
  QAction* dxBarLargeButton_Export;
  QAction* dxBarLargeButton_Import;

private:
  struct TRoutedItem {
    QAction* item;
    TEditCommand command;
  };
  // Each routed item with its command.
  QList<TRoutedItem> RoutedItems() const;
  void MakeItems(TCommandBars& bars, QMainWindow& window);
  void ConnectItems();
  void RegisterEditorKinds();
  void InsertLadderElement(TLadderInsertCommand command);
  // The commands whose items are offered as CanRun says.
  static bool IsOfferedByTarget(TEditCommand command);
  // "25%" ... "400%": the ladder's zoom step is the item index + 1.
  void ViewRatioChanged(int index);

  TCommandBars& bars_;
  TChildWindows& children_;
  TStatusPanels& status_;
  TProjectInfo& project_;
  QPointer<QWidget> strokeWindow_;
};
