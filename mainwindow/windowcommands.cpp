/*
 * Builds the window and panel menu items, connects them to the child windows and the main frame,
 * and enables them by what is open. Tiling and stepping depend on the number of open subwindows,
 * counted anew by UpdateWindowItems at start, on each activation signal and after an activated
 * window is destroyed. The two panel items follow their docks' visibility instead. The list of
 * windows is rebuilt each time its menu is about to open.
 */
#include "windowcommands.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "childwindows.h"
#include "commandbars.h"
#include "mainservices.h"

TWindowCommands::TWindowCommands(TCommandBars& bars, TChildWindows& children, TMainFrame& frame, const TPanels& panels,
                                 QMainWindow& window)
    : TCommandGroup(&window), children_(children) {
  dxBarButtonArrangeAll = bars.NewAction("dxBarButtonArrangeAll", "Arrange All(&A)");
  dxBarHorizontalButton = bars.NewAction("dxBarHorizontalButton", "Tile Horizontally(&H)");
  dxBarVerticalButton = bars.NewAction("dxBarVerticalButton", "Tile Vertically(&V)");
  dxBarButtonNextWindow = bars.NewAction("dxBarButtonNextWindow", "Ne&xt Window", QKeySequence("Ctrl+F6"));
  dxBarButtonPreviousWindow =
      bars.NewAction("dxBarButtonPreviousWindow", "&Previous Window", QKeySequence("Ctrl+Shift+F6"));
  dxBarListWindows = bars.NewMenu("dxBarListWindows", "List of Current Windows(&L)");
  dxBarLargeButton_sysInfo = bars.NewAction("dxBarLargeButton_sysInfo", "View System Information(&S)");
  dxBarLargeButton_ErrMsg = bars.NewAction("dxBarLargeButton_ErrMsg", "View Error Message Box(&E)");

  connect(dxBarButtonArrangeAll, &QAction::triggered, this, &TWindowCommands::dxBarButtonArrangeAllClick);
  connect(dxBarHorizontalButton, &QAction::triggered, this, &TWindowCommands::dxBarHorizontalButtonClick);
  connect(dxBarVerticalButton, &QAction::triggered, this, &TWindowCommands::dxBarVerticalButtonClick);
  connect(dxBarButtonNextWindow, &QAction::triggered, this, &TWindowCommands::dxBarButtonNextWindowClick);
  connect(dxBarButtonPreviousWindow, &QAction::triggered, this, &TWindowCommands::dxBarButtonPreviousWindowClick);
  connect(dxBarListWindows, &QMenu::aboutToShow, this, &TWindowCommands::dxBarListWindowsGetData);
  // The frame is captured by reference and must outlive these connections.
  connect(dxBarLargeButton_sysInfo, &QAction::triggered, this, [&frame] { frame.ShowProjectTree(); });
  connect(dxBarLargeButton_ErrMsg, &QAction::triggered, this, [&frame] { frame.ShowErrorList(); });
  for (const auto& shown : {std::pair{&panels.projectTree, dxBarLargeButton_sysInfo},
                            std::pair{&panels.errorList, dxBarLargeButton_ErrMsg}}) {
    QAction* item = shown.second;
    // Sets the first state; from then on the signal does. An item is enabled while its panel is
    // out of view, which includes a panel covered by another tab.
    item->setEnabled(!shown.first->isVisible());
    connect(shown.first, &QDockWidget::visibilityChanged, item, [item](bool visible) { item->setEnabled(!visible); });
  }
  // A window made active, or the last one closed; a window closed behind
  // the active one is gone once its deletion has run.
  connect(&children_.Area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    // `sub` is null when no window is active any more. A window can be activated many times, and
    // UniqueConnection keeps it to one connection; this needs a member function, as Qt cannot
    // compare lambdas. The queued call runs after the destruction, when the window is no longer
    // counted.
    if (sub)
      connect(sub, &QObject::destroyed, this, &TWindowCommands::UpdateWindowItems,
              Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    UpdateWindowItems();
  });
}

void TWindowCommands::UpdateWindowItems() {
  // One open window enables the tiling items but not the steps; two enable both; none disables all
  // five.
  const qsizetype open = children_.Area().subWindowList().size();
  for (QAction* tile : {dxBarButtonArrangeAll, dxBarHorizontalButton, dxBarVerticalButton}) tile->setEnabled(open > 0);
  for (QAction* step : {dxBarButtonNextWindow, dxBarButtonPreviousWindow}) step->setEnabled(open > 1);
}

QList<QAction*> TWindowCommands::Items() const {
  return {dxBarButtonArrangeAll,     dxBarHorizontalButton,          dxBarVerticalButton,      dxBarButtonNextWindow,
          dxBarButtonPreviousWindow, dxBarListWindows->menuAction(), dxBarLargeButton_sysInfo, dxBarLargeButton_ErrMsg};
}

void TWindowCommands::dxBarButtonArrangeAllClick() { children_.TileChildren(TileHorizontal); }

void TWindowCommands::dxBarHorizontalButtonClick() {
  TileHorizontal = true;
  children_.TileChildren(true);
}

void TWindowCommands::dxBarVerticalButtonClick() {
  TileHorizontal = false;
  children_.TileChildren(false);
}

void TWindowCommands::dxBarButtonNextWindowClick() { children_.Area().activateNextSubWindow(); }

void TWindowCommands::dxBarButtonPreviousWindowClick() { children_.Area().activatePreviousSubWindow(); }

void TWindowCommands::dxBarListWindowsGetData() {
  // The old entries belong to the menu, so clearing it deletes them along with their connections.
  dxBarListWindows->clear();
  QWidget* active = children_.ActiveChild();
  int number = 0;
  for (QWidget* window : children_.ChildWindows()) {
    QAction* entry = dxBarListWindows->addAction(NumberedMenuEntry(++number, window->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(window == active);
    // Choosing the window in front would change nothing.
    entry->setEnabled(window != active);
    // The window may be deleted before its entry is triggered; the QPointer is then null and the
    // click does nothing.
    QPointer<QWidget> target = window;
    connect(entry, &QAction::triggered, this, [this, target] {
      if (QMdiSubWindow* sub = target ? children_.SubWindowOf(target) : nullptr) {
        // Restored first, so that the chosen window is really shown and not only made active.
        if (sub->isMinimized()) sub->showNormal();
        children_.Area().setActiveSubWindow(sub);
      }
    });
  }
}
