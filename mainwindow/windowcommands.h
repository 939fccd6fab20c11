#pragma once
// The Window menu (tiling, the next and previous window, the list of current
// windows) and the View menu's dock panels. Each item is offered while it
// has something to do: tiling with a window open, the next and previous
// window with two, a panel's item while the panel is not in view.
#include "commandgroup.h"

class QDockWidget;
class QMainWindow;
class QMenu;
class TChildWindows;
class TCommandBars;
class TMainFrame;

class TWindowCommands : public TCommandGroup {
  Q_OBJECT
public:
  // The panels of the project tree and of the error list.
  struct TPanels {
    QDockWidget& projectTree;
    QDockWidget& errorList;
  };
  TWindowCommands(TCommandBars& bars, TChildWindows& children, TMainFrame& frame, const TPanels& panels,
                  QMainWindow& window);

  QList<QAction*> Items() const override;
  void Start() override { UpdateWindowItems(); }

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
  // The tiling and the next and previous window by the windows open.
  void UpdateWindowItems();

  TChildWindows& children_;
};
