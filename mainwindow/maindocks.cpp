// The main window's dock panels (project tree, error list) and the bar
// groups of the active child window.
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "childwindows.h"
#include "commandbars.h"
#include "commcommands.h"
#include "editcommands.h"
#include "formtexts.h"
#include "mainform.h"
#include "monitorcommands.h"
#include "projectcommands.h"
#include "projecttreecommands.h"
#include "projecttreeview.h"
#include "qzconst.h"
#include "routededitcommands.h"
#include "statusbar.h"
#include "toolscommands.h"

namespace {

// A tree control of a dock panel: no header, items by their text.
QTreeWidget* NewDockTree(const QString& name, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  return tree;
}

}  // namespace

void TEBarMDIDemoMainForm::CreateDocks() {
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  dxDockPanel_sysInfo = new QDockWidget("System Information", this);
  dxDockPanel_sysInfo->setObjectName("dxDockPanel_sysInfo");
  cxTreeView_sysInfo = NewDockTree("cxTreeView_sysInfo", dxDockPanel_sysInfo);
  dxDockPanel_sysInfo->setWidget(cxTreeView_sysInfo);
  addDockWidget(Qt::LeftDockWidgetArea, dxDockPanel_sysInfo);

  dxDockPanel_ErrMsg = new QDockWidget("Error Messages", this);
  dxDockPanel_ErrMsg->setObjectName("dxDockPanel_ErrMsg");
  cxTreeView_ErrMsg = NewDockTree("cxTreeView_ErrMsg", dxDockPanel_ErrMsg);
  dxDockPanel_ErrMsg->setWidget(cxTreeView_ErrMsg);
  addDockWidget(Qt::BottomDockWidgetArea, dxDockPanel_ErrMsg);
  resizeDocks({dxDockPanel_sysInfo}, {200}, Qt::Horizontal);
  resizeDocks({dxDockPanel_ErrMsg}, {120}, Qt::Vertical);

  // The project tree follows the project's tree model.
  tree_ = new TProjectTreeView(*cxTreeView_sysInfo, *project_, this);
}

void TEBarMDIDemoMainForm::ShowErrorList() {
  dxDockPanel_ErrMsg->show();
  dxDockPanel_ErrMsg->raise();
}

void TEBarMDIDemoMainForm::ShowProjectTree() {
  dxDockPanel_sysInfo->show();
  dxDockPanel_sysInfo->raise();
}

// ---------------------------------------------------------------- the active child

void TEBarMDIDemoMainForm::ActivateActiveChild() {
  SubWindowActivated(children_->SubWindowOf(children_->ActiveChild()));
}

void TEBarMDIDemoMainForm::SubWindowActivated(QMdiSubWindow* window) {
  if (activeSub_ && activeSub_ != window)
    if (auto* previous = dynamic_cast<TRoutedEditCommands*>(activeSub_->widget())) previous->FormDeactivate();
  activeSub_ = window;
  if (!window || !window->widget()) {
    // Kept when the application only lost the focus to another window.
    if (!children_->Area().currentSubWindow()) {
      EnableGroupsForKind(-1);
      status_->UpdateStatusBar(4, false);
    }
    return;
  }
  EnableGroupsForKind(ObjectTag(window->widget()));
  if (auto* child = dynamic_cast<TRoutedEditCommands*>(window->widget())) child->FormActivate();
  status_->UpdateStatusBar(4, true);
}

// The bar groups of the active child's kind; while monitoring, the editors
// leave their edits (Undo, Redo, Cut, Copy, Paste, Paste Right, Paste Down,
// Delete) off, as monitoring left them. A kind may bring its own rule.
void TEBarMDIDemoMainForm::EnableGroupsForKind(int kind) {
  const bool monitoring = commCommands_->dxBarLargeButton_STMonitoring->isChecked();
  // Print, the View items of the windows and the instruction wizard act
  // with some kinds of window in front only (their availability rules say
  // which): off in front of the others.
  const bool project = projectCommands_->HasProjectTree();
  QAction* print = editCommands_->dxBarButtonPrint;
  print->setEnabled(project && !monitoring && bars_->IsAvailable(print));
  for (QAction* view : {treeCommands_->dxBarLargeButton_ViewIL, treeCommands_->dxBarLargeButton_ViewLadder,
                        treeCommands_->dxBarLargeButton_ViewXYChart})
    view->setEnabled(project && bars_->IsAvailable(view));
  QAction* wizard = toolsCommands_->dxBarLargeButton_InstWzd;
  wizard->setEnabled(bars_->IsAvailable(wizard));
  if (kind < 0) {
    bars_->SetGroupEnabled(TBarGroup::All, false);
    return;
  }
  bars_->SetGroupEnabled(TBarGroup::All, true);
  if (kind == KindILEditor) {
    bars_->SetGroupEnabled(TBarGroup::ILForm, false);
    if (monitoring) bars_->SetGroupEnabled(TBarGroup::Monitor, false);
  } else if (kind == KindLadderEditor) {
    bars_->SetGroupEnabled(TBarGroup::LDForm, false);
    if (monitoring) bars_->SetGroupEnabled(TBarGroup::Monitor, false);
  } else if (const TChildKind& spec = children_->Kind(kind); spec.enableGroups) {
    spec.enableGroups(*bars_, monitoring);
  } else {
    bars_->SetGroupEnabled(TBarGroup::MonForm, false);
  }
}
