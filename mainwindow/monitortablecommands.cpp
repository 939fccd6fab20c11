// The monitor table windows in the main window: their kind, their host and
// the project's windows of its tables.
#include "monitortablecommands.h"

#include <QMdiArea>

#include "childwindows.h"
#include "commandbars.h"
#include "editcommands.h"
#include "formtexts.h"
#include "mainhosts.h"
#include "mainservices.h"
#include "monitorcommands.h"
#include "monitortabledialogs.h"
#include "monitortableform.h"
#include "monitortableview.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "qzconst.h"
#include "statusbar.h"
#include "userdialogs.h"

TMonitorTableCommands::TMonitorTableCommands(const TServices& services, QObject& parent)
    : TCommandGroup(&parent), s_(services) {
  TChildKind kind;
  // Every table made by the kind gets this group as its host, so its questions to the main window
  // end in the methods below.
  kind.make = [this]() -> QWidget* { return new TForm1(*this); };
  // A window that is not a TForm1 yields null and so gives the monitoring rounds no view to read.
  kind.monitoredView = [](QWidget* window) -> std::unique_ptr<TMonitoredView> {
    auto* table = qobject_cast<TForm1*>(window);
    return table ? std::make_unique<TMonitorTableView>(table) : nullptr;
  };
  kind.clearLiveValues = [](QWidget* window) {
    if (auto* table = qobject_cast<TForm1*>(window)) table->ClearValues();
  };
  kind.enableGroups = [this](TCommandBars&, bool monitoring) { EnableTableGroups(monitoring); };
  s_.children.RegisterKind(KindMonitorTable, std::move(kind));
  // The table is looked up when the dialog is asked for, not now. With no table in front the
  // result is null, which the radix command accepts.
  s_.monitor.SetChangeRadixDialog([this](QWidget* owner) -> QDialog* {
    TForm1* table = ActiveTable();
    return table ? new TForm_ChangeRadix(*table, owner) : nullptr;
  });
  // The project host holds a bare pointer to this group from here on; the destructor takes it back
  // so that it cannot dangle.
  s_.project.SetMonitorTableWindows(this);
}

TMonitorTableCommands::~TMonitorTableCommands() { s_.project.SetMonitorTableWindows(nullptr); }

// The cast also gives null for a null child, so no open window needs no case of its own.
TForm1* TMonitorTableCommands::ActiveTable() const { return qobject_cast<TForm1*>(s_.children.ActiveChild()); }

// ---------------------------------------------------------------- TMonitorTableHost

void TMonitorTableCommands::ShowMessage(const std::string& text) {
  s_.dialogs.ShowMessage(QString::fromStdString(text));
}

TDeviceCommentStore* TMonitorTableCommands::DeviceComments() {
  // Points into the open project, so callers should ask again rather than keep it beyond a change
  // of project.
  return s_.session.HasProjectTree() ? &s_.session.Project().CommentTables : nullptr;
}

bool TMonitorTableCommands::IsMonitoring() const { return s_.monitoring.IsMonitoring(); }

// The M1304 of the last monitoring round.
bool TMonitorTableCommands::IsXWriteAllowed() const { return s_.monitoring.MonitorBuffer().IsM1304On(); }

void TMonitorTableCommands::SetEditShortcuts() { s_.edit.SetEditShortcuts(); }

void TMonitorTableCommands::ClearEditShortcuts() { s_.edit.ClearEditShortcuts(); }

QList<QAction*> TMonitorTableCommands::TableMenuActions() {
  const TEditCommands& e = s_.edit;
  // The null entry parts the edit items from the row and radix items; code that walks the list has
  // to expect it.
  return {e.dxBarButtonCut,
          e.dxBarButtonCopy,
          e.dxBarButtonPaste,
          e.dxBarButtonDelete,
          e.dxBarButtonSelectAll,
          nullptr,
          e.dxBarLargeButton_InsertRow,
          e.dxBarLargeButton_InsertMultipleDevices,
          s_.monitor.dxBarLargeButton_ChageRadix};
}

// The frame has set the kind's bar groups already when it activates a table
// itself; a table that tells of its activation otherwise gets them here.
void TMonitorTableCommands::MonitorTableActivated() {
  EnableTableGroups(s_.monitoring.IsMonitoring());
  s_.status.Refresh();
}

// The order matters: all groups go on first, then MonForm goes off, and MonOn comes last so that
// its items are on while monitoring even if an earlier call turned them off.
void TMonitorTableCommands::EnableTableGroups(bool monitoring) {
  s_.bars.SetGroupEnabled(TBarGroup::All, true);
  s_.bars.SetGroupEnabled(TBarGroup::MonForm, false);
  if (monitoring) s_.bars.SetGroupEnabled(TBarGroup::MonOn, true);
}

// ---------------------------------------------------------------- the project's tables

bool TMonitorTableCommands::CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) {
  const auto& make = s_.children.Kind(KindMonitorTable).make;
  QWidget* window = make ? make() : nullptr;
  // False both when the kind has no factory and when the factory makes no window; nothing has been
  // added by then.
  if (!window) return false;
  // A stand-in window (tests) has no rows to load. The comments its rows
  // bring are no change of the project's.
  if (auto* form = qobject_cast<TForm1*>(window)) {
    // Lasts only to the end of this block, so it covers the loading of the rows and nothing after
    // it.
    const TProjectInfo::TQuiet quiet(s_.session.Project());
    form->LoadFromText(table);
  }
  // The same key as for a table added by hand; LiveMonitorBlock and the delete and rename commands
  // depend on it.
  SetChildRecord(window, &table.BlockText);
  s_.children.Area().setActiveSubWindow(s_.children.AddChildWindow(window, KindMonitorTable));
  s_.children.ApplyFormStat(window, stat);
  return true;
}

// Gives the rows as they stand in the open window and leaves the record itself alone. On false,
// block is unchanged: no window belongs to this record, or it is not a TForm1.
bool TMonitorTableCommands::LiveMonitorBlock(const TmonInfo& table, std::string& block) {
  auto* form = qobject_cast<TForm1*>(s_.children.FindMonitorForm(&table.BlockText));
  if (!form) return false;
  block = form->MonitorBlock();
  return true;
}
