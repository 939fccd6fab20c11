#pragma once
// The project tree's commands: the double click on a node (its window
// opened), the right click with the tree's pop-up menu, the View menu's
// editor windows, deleting a ladder program, the CAM charts, program
// protection and the project's model ("Change QZ Type").
#include <QList>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include "commandgroup.h"

class QMainWindow;
class QPoint;
class QTreeWidgetItem;
class TChildWindows;
class TCommandBars;
class TCompileState;
class TProjectHost;
class TProjectSession;
class TProjectTreeView;
class TStatusPanels;
class TTreeNode;
class TUserDialogs;

class TProjectTreeCommands : public TCommandGroup {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TStatusPanels& status;
    TProjectTreeView& tree;
    TProjectSession& session;
    TCompileState& compile;
    TProjectHost& project;  // the project's windows by kind
  };
  TProjectTreeCommands(const TServices& services, QMainWindow& window);

  QList<QAction*> Items() const override;

  // The double click on an item: the window of its node.
  void cxTreeView_sysInfoDblClick(QTreeWidgetItem* item);
  // The right click on an item: selects it, enables the pop-up's items for
  // its node and opens the pop-up at `globalPos`; false when the node has
  // no pop-up.
  bool cxTreeView_sysInfoMouseDown(QTreeWidgetItem* item, const QPoint& globalPos);
  void DisableTreeMenuItems();
  // Opens a ladder program node's program (made when it has none yet).
  void OpenProgramNode(TTreeNode* node);

  void dxBarLargeButton_ViewILClick();
  void dxBarLargeButton_ViewLadderClick();
  void dxBarLargeButton_ViewXYChartClick();
  void dxBarLargeButton_DelProgClick();
  void dxBarLargeButton_AddCAMChartClick();
  void dxBarLargeButton_DelCAMChartClick();
  void dxBarLargeButton_EnableProtectionClick();
  void dxBarLargeButton_DisableProtectionClick();
  void dxBarLargeButton_ChangeQZTypeClick();

  // Replaces the OK/Cancel question of "Delete Program" (tests): true for OK.
  std::function<bool(const QString& text)> DeleteQuestionHook;

  QAction* dxBarLargeButton_ViewIL;
  QAction* dxBarLargeButton_ViewLadder;
  QAction* dxBarLargeButton_ViewXYChart;
  QAction* dxBarLargeButton_DelProg;
  QAction* dxBarLargeButton_AddCAMChart;
  QAction* dxBarLargeButton_DelCAMChart;
  QAction* dxBarLargeButton_EnableProtection;
  QAction* dxBarLargeButton_DisableProtection;
  QAction* dxBarLargeButton_ChangeQZType;

private:
  // The windows of the nodes this group opens; false for other nodes.
  bool OpenNodeWindow(TTreeNode& node);
  // The pop-up items of ladder, CAM and protection nodes.
  bool EnablePopupItems(const TTreeNode& node);
  // The pop-up's items that the menu bar or a tool bar shows too (Add
  // Monitor Table, Add CAM Chart) are the project's commands there: their
  // states are kept while the pop-up sets them for its node, and put back
  // when it closes or is not offered.
  void KeepSharedItemStates();
  void RestoreSharedItemStates();

  TServices s_;
  QMainWindow& window_;
  std::vector<std::pair<QPointer<QAction>, bool>> sharedStates_;
  bool popupHooked_ = false;
};
