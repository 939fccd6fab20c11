// The edit commands of the Edit menu, the tool bars and the child windows'
// pop-up menus: each reaches the window the active child's kind says.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>

#include "formtexts.h"
#include "ladderform.h"
#include "mainform.h"

TRouteTarget RouteEditCommand(int kind, TEditCommand command) {
  const bool table = kind == KindMonitorTable, il = kind == KindILEditor, ladder = kind == KindLadderEditor,
             comments = kind == KindDeviceComments;
  const bool editor = il || ladder;
  auto child = [](bool yes) { return yes ? TRouteTarget::Child : TRouteTarget::Nothing; };
  switch (command) {
    case TEditCommand::Undo:
    case TEditCommand::Redo:
      return child(editor || comments);
    case TEditCommand::Cut:
    case TEditCommand::Copy:
    case TEditCommand::Paste:
    case TEditCommand::Delete:
      // Other kinds: the stroke table, when that window is the active one.
      return table || editor || comments ? TRouteTarget::Child : TRouteTarget::StrokeWindow;
    case TEditCommand::SelectAll:
      return child(table || editor || comments);
    case TEditCommand::InsertRow:
      if (table) return TRouteTarget::Child;
      return editor ? TRouteTarget::Nothing : TRouteTarget::StrokeWindow;
    case TEditCommand::Find:
    case TEditCommand::Replace:
    case TEditCommand::FindNext:
    case TEditCommand::FindPrevious:
      return child(editor);
    case TEditCommand::PasteRight:
    case TEditCommand::PasteDown:
    case TEditCommand::ActivateNetworks:
    case TEditCommand::DeactivateNetworks:
    case TEditCommand::SetOn:
    case TEditCommand::SetOff:
      return child(ladder);
    case TEditCommand::InsertMultipleDevices:
      return child(table);
    case TEditCommand::JumpTo:
    case TEditCommand::ExportComments:
    case TEditCommand::ImportComments:
      return child(comments);
    case TEditCommand::Print:
      return child(editor || kind == KindXYChart);
  }
  return TRouteTarget::Nothing;
}

void TEBarMDIDemoMainForm::SetStrokeWindow(QWidget* window) { strokeWindow_ = window; }

TRoutedEditCommands* TEBarMDIDemoMainForm::RouteTarget(TEditCommand command) const {
  QWidget* child = ActiveChild();
  if (!child) return nullptr;  // no active child: no edit command acts
  switch (RouteEditCommand(ObjectTag(child), command)) {
    case TRouteTarget::Child:
      return dynamic_cast<TRoutedEditCommands*>(child);
    case TRouteTarget::StrokeWindow:
      if (strokeWindow_ && strokeWindow_->isVisible() && QApplication::activeWindow() == strokeWindow_)
        return dynamic_cast<TRoutedEditCommands*>(strokeWindow_.data());
      return nullptr;
    case TRouteTarget::Nothing:
      break;
  }
  return nullptr;
}

void TEBarMDIDemoMainForm::RunEditCommand(TEditCommand command) {
  // The commands that make the window current of its kind first, as the
  // print preview and the searches work on that window.
  const int kind = ActiveChildKind();
  if (command == TEditCommand::Print || command == TEditCommand::Find || command == TEditCommand::Replace ||
      command == TEditCommand::FindNext || command == TEditCommand::FindPrevious) {
    if (RouteEditCommand(kind, command) != TRouteTarget::Child) return;
    if (kind == KindILEditor)
      GetILEditor();
    else if (kind == KindLadderEditor)
      GetLadderForm();
    else if (kind == KindXYChart)
      FindXYChartForm();
  }
  TRoutedEditCommands* target = RouteTarget(command);
  if (!target) return;
  switch (command) {
    case TEditCommand::Undo:
      target->Undo();
      break;
    case TEditCommand::Redo:
      target->Redo();
      break;
    case TEditCommand::Cut:
      target->Cut();
      break;
    case TEditCommand::Copy:
      target->Copy();
      break;
    case TEditCommand::Paste:
      target->Paste();
      break;
    case TEditCommand::Delete:
      target->Delete();
      break;
    case TEditCommand::SelectAll:
      target->SelectAll();
      break;
    case TEditCommand::InsertRow:
      target->InsertRow();
      break;
    case TEditCommand::Find:
      target->Find();
      break;
    case TEditCommand::Replace:
      target->Replace();
      break;
    case TEditCommand::FindNext:
      target->FindNext();
      break;
    case TEditCommand::FindPrevious:
      target->FindPrevious();
      break;
    case TEditCommand::PasteRight:
      target->PasteRight();
      break;
    case TEditCommand::PasteDown:
      target->PasteDown();
      break;
    case TEditCommand::ActivateNetworks:
      target->SetSelectedNetworksActive(true);
      break;
    case TEditCommand::DeactivateNetworks:
      target->SetSelectedNetworksActive(false);
      break;
    case TEditCommand::SetOn:
      target->ForceBitDevice(true);
      break;
    case TEditCommand::SetOff:
      target->ForceBitDevice(false);
      break;
    case TEditCommand::InsertMultipleDevices:
      target->InsertMultipleDevices();
      break;
    case TEditCommand::JumpTo:
      target->JumpToDevice();
      break;
    case TEditCommand::ExportComments:
      target->ExportComments();
      break;
    case TEditCommand::ImportComments:
      target->ImportComments();
      break;
    case TEditCommand::Print:
      target->Print();
      break;
  }
}

void TEBarMDIDemoMainForm::dxBarButtonUndoClick() { RunEditCommand(TEditCommand::Undo); }
void TEBarMDIDemoMainForm::dxBarButtonRedoClick() { RunEditCommand(TEditCommand::Redo); }
void TEBarMDIDemoMainForm::dxBarButtonCutClick() { RunEditCommand(TEditCommand::Cut); }
void TEBarMDIDemoMainForm::dxBarButtonCopyClick() { RunEditCommand(TEditCommand::Copy); }
void TEBarMDIDemoMainForm::dxBarButtonPasteClick() { RunEditCommand(TEditCommand::Paste); }
void TEBarMDIDemoMainForm::dxBarButtonDeleteClick() { RunEditCommand(TEditCommand::Delete); }
void TEBarMDIDemoMainForm::dxBarButtonSelectAllClick() { RunEditCommand(TEditCommand::SelectAll); }
void TEBarMDIDemoMainForm::dxBarLargeButton_InsertRowClick() { RunEditCommand(TEditCommand::InsertRow); }
void TEBarMDIDemoMainForm::dxBarButtonFindClick() { RunEditCommand(TEditCommand::Find); }
void TEBarMDIDemoMainForm::dxBarButtonReplaceClick() { RunEditCommand(TEditCommand::Replace); }
void TEBarMDIDemoMainForm::dxBarLargeButtonFindNextClick() { RunEditCommand(TEditCommand::FindNext); }
void TEBarMDIDemoMainForm::dxBarLargeButtonFindPreviousClick() { RunEditCommand(TEditCommand::FindPrevious); }
void TEBarMDIDemoMainForm::dxBarLargeButton_PasteRightClick() { RunEditCommand(TEditCommand::PasteRight); }
void TEBarMDIDemoMainForm::dxBarLargeButton_PasteDownClick() { RunEditCommand(TEditCommand::PasteDown); }
void TEBarMDIDemoMainForm::dxBarButtonPrintClick() { RunEditCommand(TEditCommand::Print); }

// The ladder's insert commands act on the ladder window, made when none is
// open.
void TEBarMDIDemoMainForm::InsertLadderElementClick(TLadderInsertCommand command) {
  if (auto* ladder = dynamic_cast<TRoutedEditCommands*>(GetLadderForm())) ladder->InsertLadderElement(command);
}

// "25%" ... "400%": the ladder's zoom step is the item index + 1.
void TEBarMDIDemoMainForm::dxBarCombo_ViewRatioChange(int index) {
  if (index < 0) return;
  if (auto* ladder = qobject_cast<TForm_Ladder*>(GetLadderForm())) {
    ladder->zoomIndex = index + 1;
    ladder->ApplyZoom();
  }
}

void TEBarMDIDemoMainForm::dxBarButtonExitClick() { close(); }

void TEBarMDIDemoMainForm::ConnectEditCommands() {
  using F = TEBarMDIDemoMainForm;
  const struct {
    const char* name;
    void (F::*handler)();
  } handlers[] = {
      {"dxBarButtonUndo", &F::dxBarButtonUndoClick},
      {"dxBarButtonRedo", &F::dxBarButtonRedoClick},
      {"dxBarButtonCut", &F::dxBarButtonCutClick},
      {"dxBarButtonCopy", &F::dxBarButtonCopyClick},
      {"dxBarButtonPaste", &F::dxBarButtonPasteClick},
      {"dxBarButtonDelete", &F::dxBarButtonDeleteClick},
      {"dxBarButtonSelectAll", &F::dxBarButtonSelectAllClick},
      {"dxBarLargeButton_InsertRow", &F::dxBarLargeButton_InsertRowClick},
      {"dxBarButtonFind", &F::dxBarButtonFindClick},
      {"dxBarButtonReplace", &F::dxBarButtonReplaceClick},
      {"dxBarLargeButtonFindNext", &F::dxBarLargeButtonFindNextClick},
      {"dxBarLargeButtonFindPrevious", &F::dxBarLargeButtonFindPreviousClick},
      {"dxBarLargeButton_InstWzd", &F::dxBarLargeButton_InstWzdClick},
      {"dxBarLargeButton_PasteRight", &F::dxBarLargeButton_PasteRightClick},
      {"dxBarLargeButton_PasteDown", &F::dxBarLargeButton_PasteDownClick},
      {"dxBarButtonPrint", &F::dxBarButtonPrintClick},
      {"dxBarButtonExit", &F::dxBarButtonExitClick},
  };
  for (const auto& h : handlers) connect(Action(h.name), &QAction::triggered, this, h.handler);

  const struct {
    const char* name;
    TEditCommand command;
  } routed[] = {
      {"dxBarLargeButton_ActNet", TEditCommand::ActivateNetworks},
      {"dxBarLargeButton_DeActNet", TEditCommand::DeactivateNetworks},
      {"dxBarLargeButton_SetON", TEditCommand::SetOn},
      {"dxBarLargeButton_SetOFF", TEditCommand::SetOff},
      {"dxBarLargeButton_InsertMultipleDevices", TEditCommand::InsertMultipleDevices},
      {"dxBarLargeButton_JumpTo", TEditCommand::JumpTo},
      {"dxBarLargeButton_Export", TEditCommand::ExportComments},
      {"dxBarLargeButton_Import", TEditCommand::ImportComments},
  };
  for (const auto& r : routed) {
    const TEditCommand command = r.command;
    connect(Action(r.name), &QAction::triggered, this, [this, command] { RunEditCommand(command); });
  }

  const struct {
    const char* name;
    TLadderInsertCommand command;
  } inserts[] = {
      {"dxBarLargeButton_LD", TLadderInsertCommand::LD},
      {"dxBarLargeButtonLDI", TLadderInsertCommand::LDI},
      {"dxBarLargeButton_LDP", TLadderInsertCommand::LDP},
      {"dxBarLargeButton_LDF", TLadderInsertCommand::LDF},
      {"dxBarLargeButton_LDE", TLadderInsertCommand::LDE},
      {"dxBarLargeButton_OUT", TLadderInsertCommand::OUT},
      {"dxBarLargeButton_APP", TLadderInsertCommand::APP},
      {"dxBarLargeButton_LDOR", TLadderInsertCommand::LDOR},
      {"dxBarLargeButton_LDIOR", TLadderInsertCommand::LDIOR},
      {"dxBarLargeButton_LDPOR", TLadderInsertCommand::LDPOR},
      {"dxBarLargeButton_LDFOR", TLadderInsertCommand::LDFOR},
      {"dxBarLargeButton_LDEOR", TLadderInsertCommand::LDEOR},
      {"dxBarLargeButton_NEWNET", TLadderInsertCommand::NetworkBefore},
      {"dxBarLargeButton_NEWNETafter", TLadderInsertCommand::NetworkAfter},
  };
  for (const auto& i : inserts) {
    const TLadderInsertCommand command = i.command;
    connect(Action(i.name), &QAction::triggered, this, [this, command] { InsertLadderElementClick(command); });
  }
  connect(dxBarCombo_ViewRatio, &QComboBox::currentIndexChanged, this,
          &TEBarMDIDemoMainForm::dxBarCombo_ViewRatioChange);
}
