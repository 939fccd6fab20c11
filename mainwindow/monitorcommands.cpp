// The main window's commands for monitor tables (add, delete, rename), the
// register and bit memory views, the device comments, the radix dialog and
// the axis parameters.
#include "monitorcommands.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <algorithm>

#include "childwindows.h"
#include "commandbars.h"
#include "formtexts.h"
#include "language.h"
#include "mainservices.h"
#include "monitorforms.h"
#include "monitoringedits.h"
#include "monitortableform.h"
#include "projectinfo.h"
#include "projecttreeview.h"
#include "qzconst.h"
#include "userdialogs.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

// Compares with the nodes of the whole tree, not only the monitor tables, and the match is exact,
// including case.
bool TreeHasText(const TProjectTree& tree, const std::string& text) {
  const std::vector<TTreeNode*> nodes = tree.Flat();
  return std::any_of(nodes.begin(), nodes.end(), [&text](const TTreeNode* n) { return n->Text == text; });
}

}  // namespace

TMonitorCommands::TMonitorCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  MonitorTableTitle = ::Translate("Monitor Table");
  TCommandBars& bars = s_.bars;
  dxBarLargeButton_addMon = bars.NewAction("dxBarLargeButton_addMon", "Add Monitor Table(&A)");
  dxBarLargeButton_delMon = bars.NewAction("dxBarLargeButton_delMon", "Del Monitor Table(&D)");
  dxBarLargeButton_renameMon = bars.NewAction("dxBarLargeButton_renameMon", "Rename Monitor Table(&R)");
  // A pop-up item: its shortcut acts in the monitor table's menu only.
  dxBarLargeButton_ChageRadix =
      bars.NewAction("dxBarLargeButton_ChageRadix", "Change Radix(&R)...", QKeySequence("Ctrl+R"));
  dxBarLargeButton_EditRegMem = bars.NewAction("dxBarLargeButton_EditRegMem", "Edit Register Memory(&G)");
  dxBarLargeButton_EditBitMem = bars.NewAction("dxBarLargeButton_EditBitMem", "Edit Bit Memory(&B)");
  dxBarLargeButton_DevCmtTable = bars.NewAction("dxBarLargeButton_DevCmtTable", "Edit Device Comments(&D)");
  dxBarLargeButton_Para = bars.NewAction("dxBarLargeButton_Para", "Parameter(&P)");

  // A command whose window or dialog cannot be made is not offered, nor one
  // that shows the single window of its kind while that window is in front
  // (but minimized: the command restores it).
  TChildWindows& children = s_.children;
  // The factory is looked up each time availability is asked for, so a kind registered after this
  // constructor still brings its commands to life.
  auto kind = [&bars, &children](QAction* item, int k) {
    bars.SetAvailability(item, [&children, k] { return children.HasFactory(k); });
  };
  for (QAction* item : {dxBarLargeButton_addMon, dxBarLargeButton_delMon, dxBarLargeButton_renameMon})
    kind(item, KindMonitorTable);
  for (const auto& [item, k] :
       {std::pair{dxBarLargeButton_EditRegMem, KindWordView}, std::pair{dxBarLargeButton_EditBitMem, KindBitView},
        std::pair{dxBarLargeButton_DevCmtTable, KindDeviceComments}}) {
    // Before C++20 a lambda cannot capture a structured binding, hence the plain copy.
    const int single = k;
    bars.SetAvailability(item, [&children, single] {
      const QMdiSubWindow* front = children.SubWindowOf(children.ActiveChild());
      // With the register view in front, Edit Register Memory is off; minimize that view, or bring
      // the bit view to the front, and it is on again.
      return children.HasFactory(single) && (children.ActiveChildKind() != single || (front && front->isMinimized()));
    });
  }
  // The front window changed, or it was minimized or restored.
  connect(&children.Area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    // The signal also comes with null when no sub-window is active. A window is activated many
    // times, and the unique connection keeps one link for it; Qt can only check this for a member
    // function, not for a lambda.
    if (sub)
      connect(sub, &QMdiSubWindow::windowStateChanged, this, &TMonitorCommands::UpdateSingleWindowCommands,
              Qt::UniqueConnection);
    UpdateSingleWindowCommands();
  });
  // An empty function counts as false, so the item stays off until SetChangeRadixDialog brings the
  // dialog.
  bars.SetAvailability(dxBarLargeButton_ChageRadix, [this] { return bool(changeRadixDialog_); });
  bars.SetAvailability(dxBarLargeButton_Para, [this] { return bool(parameterDialog_); });
  connect(&children, &TChildWindows::KindsChanged, this, &TMonitorCommands::UpdateWindowCommands);

  // Connected apart from the table below because its handler takes an argument. The lambda also
  // drops the checked flag of triggered, which would otherwise arrive as fromControl.
  connect(dxBarLargeButton_addMon, &QAction::triggered, this, [this] { dxBarLargeButton_addMonClick(true); });
  const struct {
    QAction* item;
    void (TMonitorCommands::*handler)();
  } commands[] = {
      {dxBarLargeButton_delMon, &TMonitorCommands::dxBarLargeButton_delMonClick},
      {dxBarLargeButton_renameMon, &TMonitorCommands::dxBarLargeButton_renameMonClick},
      {dxBarLargeButton_ChageRadix, &TMonitorCommands::dxBarLargeButton_ChageRadixClick},
      {dxBarLargeButton_EditRegMem, &TMonitorCommands::dxBarLargeButton_EditRegMemClick},
      {dxBarLargeButton_EditBitMem, &TMonitorCommands::dxBarLargeButton_EditBitMem1Click},
      {dxBarLargeButton_DevCmtTable, &TMonitorCommands::dxBarLargeButton_DevCmtTableClick},
      {dxBarLargeButton_Para, &TMonitorCommands::dxBarLargeButton_ParaClick},
  };
  for (const auto& c : commands) {
    // Copied into the lambda by value, because the commands array is gone when the constructor
    // returns.
    auto handler = c.handler;
    connect(c.item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  }
  // The rule runs for tree nodes and sets Add, Delete and Rename to suit the node it is given.
  s_.tree.AddPopupRule([this](const TTreeNode& node) { return EnablePopupItems(node); });
}

QList<QAction*> TMonitorCommands::Items() const {
  return {dxBarLargeButton_addMon,      dxBarLargeButton_delMon,     dxBarLargeButton_renameMon,
          dxBarLargeButton_ChageRadix,  dxBarLargeButton_EditRegMem, dxBarLargeButton_EditBitMem,
          dxBarLargeButton_DevCmtTable, dxBarLargeButton_Para};
}

// Delete and Rename are not tied to the selection here: the pop-up rule does that for a node, and
// their click handlers return quietly when no table is selected.
void TMonitorCommands::UpdateWindowCommands() {
  for (QAction* a :
       {dxBarLargeButton_ChageRadix, dxBarLargeButton_Para, dxBarLargeButton_delMon, dxBarLargeButton_renameMon})
    a->setEnabled(s_.bars.IsAvailable(a));
  // Adding writes a record into the project, so a window factory alone is not enough.
  dxBarLargeButton_addMon->setEnabled(s_.session.HasProjectTree() && s_.bars.IsAvailable(dxBarLargeButton_addMon));
  UpdateSingleWindowCommands();
}

void TMonitorCommands::UpdateSingleWindowCommands() {
  for (QAction* a : {dxBarLargeButton_EditRegMem, dxBarLargeButton_EditBitMem}) a->setEnabled(s_.bars.IsAvailable(a));
  // The items of the project's group follow the project as well.
  dxBarLargeButton_DevCmtTable->setEnabled(s_.session.HasProjectTree() &&
                                           s_.bars.IsAvailable(dxBarLargeButton_DevCmtTable));
}

void TMonitorCommands::SetChangeRadixDialog(std::function<QDialog*(QWidget* owner)> dialog) {
  changeRadixDialog_ = std::move(dialog);
  UpdateWindowCommands();
}

void TMonitorCommands::SetParameterDialog(std::function<void()> dialog) {
  parameterDialog_ = std::move(dialog);
  UpdateWindowCommands();
}

// Ladder, servo, cam and pep nodes leave the three items as they are. For other nodes Add is on,
// and Delete and Rename are on only if the node stands for a table of the project.
bool TMonitorCommands::EnablePopupItems(const TTreeNode& node) {
  const TTreeRole role = node.Role;
  if (IsLadderClass(role) || IsServoClass(role) || IsCamClass(role) || IsPepClass(role)) return true;
  dxBarLargeButton_addMon->setEnabled(true);
  bool isTable = false;
  // Only addresses are compared, so node.Data may point to a record of another type without being
  // read as a table.
  for (const auto& table : s_.session.Project().MonitorTables) isTable = isTable || node.Data == table.get();
  dxBarLargeButton_delMon->setEnabled(isTable);
  dxBarLargeButton_renameMon->setEnabled(isTable);
  return true;
}

int TMonitorCommands::GetMonitorTableCount() const { return int(s_.session.Project().MonitorTables.size()); }

// ---------------------------------------------------------------- monitor tables

void TMonitorCommands::dxBarLargeButton_addMonClick(bool fromControl) {
  const auto& factory = s_.children.Kind(KindMonitorTable).make;
  if (!factory) return;  // a table without its window would have no block to save
  if (fromControl) {
    TForm_NewMonTable dialog(&window_);
    // The project is checked after the dialog, not before: a modal dialog runs its own event loop,
    // and the tree must still exist when the lines below use it.
    if (s_.dialogs.ExecModal(dialog) != QDialog::Accepted || !s_.session.HasProjectTree()) return;
    const std::string name = dialog.cxTextEdit_MonTableName->text().toStdString();
    if (TreeHasText(s_.session.Project().Tree, name)) {
      s_.dialogs.ShowMessage(Tr("Name duplicated!"));
      return;
    }
    // The first number free among the tables' titles.
    int count = 0;
    // Each hit raises the number and starts the scan again, since a table already passed may hold
    // the next one. With titles "T1" and "T0" and the name "T", the first pass hits "T0", the
    // second hits "T1", and the third finds nothing, which gives "T2".
    for (bool again = true; again;) {
      again = false;
      for (const auto& table : s_.session.Project().MonitorTables)
        if (table->Title == name + std::to_string(count)) {
          ++count;
          again = true;
          break;
        }
    }
    // Stored in the public field, so a later call without the dialog starts from this title.
    MonitorTableTitle = name + std::to_string(count);
  }
  QWidget* window = factory();
  if (!window) return;
  window->setWindowTitle(QString::fromStdString(MonitorTableTitle));
  TmonInfo& table = s_.session.Project().AddMonitorTable(window->windowTitle().toStdString());
  // The address of the record's BlockText is the key between window and table: deleting, renaming
  // and saving find the window by it, not by its caption. The record must therefore stay in place
  // while the window is open.
  SetChildRecord(window, &table.BlockText);
  // The window keeps its rows in the record when it closes.
  if (auto* form = qobject_cast<TForm1*>(window)) form->SetMonInfo(table);
  s_.children.Area().setActiveSubWindow(s_.children.AddChildWindow(window, KindMonitorTable));
}

// Null when nothing is selected, when the node has another role, or when its pointer matches no
// table the project now holds. The project keeps ownership of the result.
TmonInfo* TMonitorCommands::SelectedMonitorTable() const {
  const TTreeNode* node = s_.tree.SelectedNode();
  if (!node || node->Role != TTreeRole::MonitorTable) return nullptr;
  for (const auto& table : s_.session.Project().MonitorTables)
    if (table.get() == node->Data) return table.get();
  return nullptr;
}

void TMonitorCommands::dxBarLargeButton_delMonClick() {
  TmonInfo* table = SelectedMonitorTable();
  if (!table) return;
  // Asked before anything is touched, so a refusal leaves window and record as they were.
  if (!s_.dialogs.ConfirmLoss(
          QString::fromStdString(TranslateArgs("Delete monitor table %1 and all its rows?", {table->Title}))))
    return;
  // The window of this record, whatever the captions of the others.
  if (QMdiSubWindow* sub = s_.children.SubWindowOf(s_.children.FindMonitorForm(&table->BlockText))) sub->close();
  // Comes last because the closing window still writes its rows into this record, and the search
  // above needs the address of its BlockText. The table pointer must not be used after this.
  s_.session.Project().DeleteMonitorTable(table);
}

void TMonitorCommands::dxBarLargeButton_renameMonClick() {
  TmonInfo* table = SelectedMonitorTable();
  if (!table) return;
  TForm_NewMonTable dialog(&window_);
  dialog.cxTextEdit_MonTableName->setText(QString::fromStdString(table->Title));
  if (s_.dialogs.ExecModal(dialog) != QDialog::Accepted) return;
  const std::string name = dialog.cxTextEdit_MonTableName->text().toStdString();
  // An unchanged name has to leave here: the check below would find the table's own node and
  // report a duplicate.
  if (name == table->Title) return;
  // Two tables of one title could not be told apart.
  if (TreeHasText(s_.session.Project().Tree, name)) {
    s_.dialogs.ShowMessage(Tr("Name duplicated!"));
    return;
  }
  // The window can still be found after the new title is set, because the search goes by BlockText
  // and not by title.
  s_.session.Project().RenameMonitorTable(*table, name);
  if (QWidget* window = s_.children.FindMonitorForm(&table->BlockText))
    window->setWindowTitle(QString::fromStdString(name));
}

void TMonitorCommands::dxBarLargeButton_ChageRadixClick() {
  // Checked again at the click, since the radix dialog works on the table in front and the item's
  // availability depends only on the dialog function.
  if (s_.children.ActiveChildKind() != KindMonitorTable || !changeRadixDialog_) return;
  // The caller owns the dialog and frees it right after use; otherwise it would live on as a child
  // of the main window. The function may return null when no table is in front.
  std::unique_ptr<QDialog> dialog(changeRadixDialog_(&window_));
  if (dialog) s_.dialogs.ExecModal(*dialog);
}

// ---------------------------------------------------------------- memory views, comments, parameters

void TMonitorCommands::dxBarLargeButton_EditRegMemClick() { s_.children.ShowSingleWindow(KindWordView); }

void TMonitorCommands::dxBarLargeButton_EditBitMem1Click() { s_.children.ShowSingleWindow(KindBitView); }

void TMonitorCommands::dxBarLargeButton_DevCmtTableClick() { s_.children.ShowSingleWindow(KindDeviceComments); }

void TMonitorCommands::dxBarLargeButton_ParaClick() {
  if (!parameterDialog_) return;
  // The dialog's reads and writes take the link: monitoring pauses while it
  // is open and goes on after.
  const bool monitoring = s_.monitoring.IsMonitoring();
  // Stopped only if it was running, and the same flag decides about the restart, so opening the
  // dialog never starts monitoring by itself.
  if (monitoring) s_.monitoring.StopMonitoring();
  {
    // Monitoring only waits for the dialog: an edit of the program it asks
    // for (Generate Code) is refused as one while monitoring.
    const TMonitoringPause pause(monitoring);
    parameterDialog_();
  }
  // The pause object has ended with the block above, so monitoring restarts without it.
  if (monitoring) s_.monitoring.RestartMonitoring();
  // The chart is known here only as a QWidget, so SetUnitLabels is called by name through Qt's
  // meta-object system. Without an open chart nothing happens.
  if (QWidget* chart = s_.children.FindXYChartForm()) QMetaObject::invokeMethod(chart, "SetUnitLabels");
}
