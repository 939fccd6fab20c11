// The device comment window in the main window: its kind, its host and its
// headings after a change of language.
#include "devcommentcommands.h"

#include <QAction>

#include "childwindows.h"
#include "commandbars.h"
#include "devcomform.h"
#include "editcommands.h"
#include "mainservices.h"
#include "qzconst.h"
#include "statusbar.h"
#include "toolscommands.h"

TDeviceCommentCommands::TDeviceCommentCommands(const TServices& services, QObject& parent)
    : TCommandGroup(&parent), s_(services) {
  TChildKind kind;
  kind.make = [this]() -> QWidget* { return new TForm_DevCom(*this); };
  s_.children.RegisterKind(KindDeviceComments, std::move(kind));
  // The default comments of the new language are loaded by then.
  connect(&s_.tools, &TToolsCommands::LanguageSwitched, this, [this] {
    if (TForm_DevCom* window = CommentWindow()) window->LanguageChanged();
  });
}

TForm_DevCom* TDeviceCommentCommands::CommentWindow() const {
  return qobject_cast<TForm_DevCom*>(s_.children.FindChildOfKind(KindDeviceComments));
}

TProjectInfo& TDeviceCommentCommands::Project() { return s_.session.Project(); }

void TDeviceCommentCommands::SetUndoRedoEnabled(bool undo, bool redo) {
  s_.edit.dxBarButtonUndo->setEnabled(undo);
  s_.edit.dxBarButtonRedo->setEnabled(redo);
}

void TDeviceCommentCommands::SetEditShortcuts() { s_.edit.SetEditShortcuts(); }

void TDeviceCommentCommands::ClearEditShortcuts() { s_.edit.ClearEditShortcuts(); }

QList<QAction*> TDeviceCommentCommands::CommentMenuActions() {
  const TEditCommands& e = s_.edit;
  return {e.dxBarButtonUndo,         e.dxBarButtonRedo,         nullptr,
          e.dxBarButtonCut,          e.dxBarButtonCopy,         e.dxBarButtonPaste,
          e.dxBarButtonDelete,       e.dxBarButtonSelectAll,    nullptr,
          e.dxBarLargeButton_JumpTo, e.dxBarLargeButton_Export, e.dxBarLargeButton_Import};
}

// Every edit item but the ladder's tools with Undo and Redo, which the
// window's history sets next; the window's status panels.
void TDeviceCommentCommands::DeviceCommentsActivated() {
  s_.bars.SetGroupEnabled(TBarGroup::All, true);
  s_.bars.SetGroupEnabled(TBarGroup::MonForm, false);
  s_.status.Refresh();
}
