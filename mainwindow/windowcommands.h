#pragma once
// The Window menu (tiling, the next and previous window, the list of current
// windows) and the View menu's dock panels.
#include "commandgroup.h"

class QMainWindow;
class QMenu;
class TChildWindows;
class TCommandBars;
class TMainFrame;

class TWindowCommands : public TCommandGroup {
  Q_OBJECT
public:
  TWindowCommands(TCommandBars& bars, TChildWindows& children, TMainFrame& frame, QMainWindow& window);

  QList<QAction*> Items() const override;

  void dxBarButtonArrangeAllClick();
  void dxBarHorizontalButtonClick();
  void dxBarVerticalButtonClick();
  void dxBarButtonNextWindowClick();
  void dxBarButtonPreviousWindowClick();
  // The list of current windows, the active one checked; choosing an entry
  // shows its window.
  void dxBarListWindowsGetData();

  // Tiling: horizontal (rows) or vertical (columns); Arrange All tiles the
  // way chosen last.
  bool TileHorizontal = true;

  QAction* dxBarButtonArrangeAll;
  QAction* dxBarHorizontalButton;
  QAction* dxBarVerticalButton;
  QAction* dxBarButtonNextWindow;
  QAction* dxBarButtonPreviousWindow;
  QMenu* dxBarListWindows;  // "List of Current Windows"
  QAction* dxBarLargeButton_sysInfo;
  QAction* dxBarLargeButton_ErrMsg;

private:
  TChildWindows& children_;
};
