// The edit commands of the Edit menu, the tool bars and the child windows'
// pop-up menus: each reaches the window the active child's kind says.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMainWindow>

#include "childwindows.h"
#include "commandbars.h"
#include "editcommands.h"
#include "editorhost.h"
#include "formtexts.h"
#include "ladderform.h"
#include "livevalues.h"
#include "monitoredview.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "statusbar.h"
#include "syneditorform.h"

// Sends an edit command to the window in front. The child's kind and the command give a route, the
// route is resolved to a live window, and a table of calls runs the matching method on it. The
// same routing decides which items are offered, so an item's state and its effect follow one rule.
// The items are made first, then connected and given their availability rules, since both steps
// read the item pointers. The two editor kinds are registered here too, with how their windows are
// made and how a monitoring round sees them. The insert commands and the zoom go straight to the
// ladder window instead.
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
      // Differs from Cut and its neighbours: an editor blocks the command, while a device comments
      // child lets it through to the stroke table, as a kind without a case of its own does.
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
      // The one command here that an XY chart takes. It is also the only route the constructor's
      // rule for the Print item looks at.
      return child(editor || kind == KindXYChart);
  }
  // Reached only by a value that no case above names, such as a command added to the enum without
  // a route. It then goes nowhere.
  return TRouteTarget::Nothing;
}

namespace {

// A command and what it does to the window it reaches.
struct TRoutedCall {
  TEditCommand command;
  // A plain function pointer, so an entry's lambda can capture nothing. A fixed argument, such as
  // true for SetOn and false for SetOff, is written into the lambda.
  void (*call)(TRoutedEditCommands&);
};

// RunEditCommand searches this by command, so the order is free, but a command needs exactly one
// entry: with none it would only refresh the status bar, with two it would act twice.
const TRoutedCall RoutedCalls[] = {
    {TEditCommand::Undo, [](TRoutedEditCommands& t) { t.Undo(); }},
    {TEditCommand::Redo, [](TRoutedEditCommands& t) { t.Redo(); }},
    {TEditCommand::Cut, [](TRoutedEditCommands& t) { t.Cut(); }},
    {TEditCommand::Copy, [](TRoutedEditCommands& t) { t.Copy(); }},
    {TEditCommand::Paste, [](TRoutedEditCommands& t) { t.Paste(); }},
    {TEditCommand::Delete, [](TRoutedEditCommands& t) { t.Delete(); }},
    {TEditCommand::SelectAll, [](TRoutedEditCommands& t) { t.SelectAll(); }},
    {TEditCommand::InsertRow, [](TRoutedEditCommands& t) { t.InsertRow(); }},
    {TEditCommand::Find, [](TRoutedEditCommands& t) { t.Find(); }},
    {TEditCommand::Replace, [](TRoutedEditCommands& t) { t.Replace(); }},
    {TEditCommand::FindNext, [](TRoutedEditCommands& t) { t.FindNext(); }},
    {TEditCommand::FindPrevious, [](TRoutedEditCommands& t) { t.FindPrevious(); }},
    {TEditCommand::PasteRight, [](TRoutedEditCommands& t) { t.PasteRight(); }},
    {TEditCommand::PasteDown, [](TRoutedEditCommands& t) { t.PasteDown(); }},
    {TEditCommand::ActivateNetworks, [](TRoutedEditCommands& t) { t.SetSelectedNetworksActive(true); }},
    {TEditCommand::DeactivateNetworks, [](TRoutedEditCommands& t) { t.SetSelectedNetworksActive(false); }},
    {TEditCommand::SetOn, [](TRoutedEditCommands& t) { t.ForceBitDevice(true); }},
    {TEditCommand::SetOff, [](TRoutedEditCommands& t) { t.ForceBitDevice(false); }},
    {TEditCommand::InsertMultipleDevices, [](TRoutedEditCommands& t) { t.InsertMultipleDevices(); }},
    {TEditCommand::JumpTo, [](TRoutedEditCommands& t) { t.JumpToDevice(); }},
    {TEditCommand::ExportComments, [](TRoutedEditCommands& t) { t.ExportComments(); }},
    {TEditCommand::ImportComments, [](TRoutedEditCommands& t) { t.ImportComments(); }},
    {TEditCommand::Print, [](TRoutedEditCommands& t) { t.Print(); }},
};

// The ladder's insert tools, in the order of TInsertTool.
struct TToolItem {
  const char* name;
  const char* caption;
  const char* key;
};
// InsertTool turns a button's position into a TInsertTool by a cast, so an entry out of order
// would report the wrong tool. The select tool must stay first, as the code takes
// InsertTools.front() for it.
const TToolItem ToolItems[] = {
    {"dxBarLargeButton_slt", "Select(&S)", "Esc"}, {"dxBarLargeButton_sltLD", "LD(&L)", "F4"},
    {"dxBarLargeButton_sltLDI", "LDI(&I)", "F5"},  {"dxBarLargeButton_sltLDP", "LDP(&P)", "F6"},
    {"dxBarLargeButton_sltLDF", "LDF(&F)", "F7"},  {"dxBarLargeButton_sltLDC", "LDC(&C)", "F8"},
    {"dxBarLargeButton_sltOut", "OUT(&O)", "F9"},  {"dxBarLargeButton_sltAPP", "API(&A)", "F10"}};

// The ladder's insert commands.
struct TInsertItem {
  const char* name;
  const char* caption;
  const char* key;
  TLadderInsertCommand command;
};
// InsertCommands is filled from this table in order, and ConnectItems pairs the two by index. An
// action appended to that list from elsewhere would read past the end of this table there.
const TInsertItem InsertItems[] = {
    {"dxBarLargeButton_LD", "LD", "", TLadderInsertCommand::LD},
    {"dxBarLargeButtonLDI", "LDI", "", TLadderInsertCommand::LDI},
    {"dxBarLargeButton_LDP", "LDP", "", TLadderInsertCommand::LDP},
    {"dxBarLargeButton_LDF", "LDF", "", TLadderInsertCommand::LDF},
    {"dxBarLargeButton_LDE", "LD=", "", TLadderInsertCommand::LDE},
    {"dxBarLargeButton_OUT", "Out", "", TLadderInsertCommand::OUT},
    {"dxBarLargeButton_APP", "App", "", TLadderInsertCommand::APP},
    {"dxBarLargeButton_LDOR", "LDOR", "", TLadderInsertCommand::LDOR},
    {"dxBarLargeButton_LDIOR", "LDIOR", "", TLadderInsertCommand::LDIOR},
    {"dxBarLargeButton_LDPOR", "LDPOR", "", TLadderInsertCommand::LDPOR},
    {"dxBarLargeButton_LDFOR", "LDFOR", "", TLadderInsertCommand::LDFOR},
    {"dxBarLargeButton_LDEOR", "LD=OR", "", TLadderInsertCommand::LDEOR},
    {"dxBarLargeButton_NEWNET", "New Network Before", "F11", TLadderInsertCommand::NetworkBefore},
    {"dxBarLargeButton_NEWNETafter", "New Network After", "F12", TLadderInsertCommand::NetworkAfter},
};

// The IL editor as a monitored view: a round may centre it on a line.
class TILEditorView : public TMonitoredView {
public:
  explicit TILEditorView(TSynEditorForm* editor) : editor_(editor) {}
  TKind ViewKind() const override { return ILEditor; }
  void CentreLine(int line) override {
    if (editor_) editor_->GotoLine(line - 1);
  }

private:
  // Becomes null by itself when the editor is destroyed, so a view that outlives its window does
  // nothing instead of using a dead pointer.
  QPointer<TSynEditorForm> editor_;
};

// A ladder window: the round reads its visible networks and repaints it.
class TLadderView : public TMonitoredView {
public:
  explicit TLadderView(TForm_Ladder* ladder) : ladder_(ladder) {}
  TKind ViewKind() const override { return Ladder; }
  // Null once the ladder window is gone, so a caller has to test the result.
  TLadderWindow* LadderWindow() override { return ladder_.data(); }
  void RefreshView() override {
    // Asks for a repaint through the event loop and does not paint at once, so several requests in
    // a row can end in one paint. The viewport is asked because a scroll area's contents are drawn
    // there.
    if (ladder_) ladder_->viewport()->update();
  }

private:
  QPointer<TForm_Ladder> ladder_;
};

}  // namespace

// Keeps references to the bars, children, status panels and project, so all four must outlive this
// object. The order of the body matters: the item pointers hold nothing usable until MakeItems has
// run.
TEditCommands::TEditCommands(TCommandBars& bars, TChildWindows& children, TStatusPanels& status, TProjectInfo& project,
                             QMainWindow& window)
    : TCommandGroup(&window), bars_(bars), children_(children), status_(status), project_(project) {
  MakeItems(bars, window);
  ConnectItems();
  RegisterEditorKinds();
  // Only the windows that have a document to print offer Print.
  bars.SetAvailability(dxBarButtonPrint, [this] {
    // Asks by kind only and does not look for the window itself. Print is absent from
    // IsOfferedByTarget, so the loop below does not replace this rule.
    return RouteEditCommand(children_.ActiveChildKind(), TEditCommand::Print) == TRouteTarget::Child;
  });
  // The Edit items are offered where they reach a window, and Cut, Copy,
  // Delete and Paste only while that window has something for them; they
  // follow the front window's selection and what it can paste.
  for (const TRoutedItem& r : RoutedItems())
    if (IsOfferedByTarget(r.command)) {
      // Copied out of the loop's element, because the rule is called long after the temporary list
      // from RoutedItems is gone.
      const TEditCommand command = r.command;
      bars.SetAvailability(r.item, [this, command] { return CanRun(command); });
    }
  connect(&children_, &TChildWindows::ChildEditStateChanged, this, [this](QWidget* window) {
    // CanRun looks only at the active child, so a change of selection in a window behind it cannot
    // alter the answer.
    if (window != children_.ActiveChild()) return;
    for (QAction* a : {dxBarButtonCut, dxBarButtonCopy, dxBarButtonPaste, dxBarButtonDelete})
      bars_.UpdateAvailability(a);
  });
  // Covers copies made in other programs too, which can change whether Paste has anything to
  // insert. The slot returns at once unless the IL editor is in front.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TEditCommands::RefreshILEditItems);
}

// Picks the items that get a CanRun rule in the constructor. Print has its own rule there, and
// Undo and Redo are switched off directly in Start.
bool TEditCommands::IsOfferedByTarget(TEditCommand command) {
  switch (command) {
    case TEditCommand::Cut:
    case TEditCommand::Copy:
    case TEditCommand::Paste:
    case TEditCommand::Delete:
    case TEditCommand::SelectAll:
    case TEditCommand::InsertRow:
    case TEditCommand::Find:
    case TEditCommand::Replace:
    case TEditCommand::FindNext:
    case TEditCommand::FindPrevious:
      return true;
    default:
      return false;
  }
}

bool TEditCommands::CanRun(TEditCommand command) const {
  // Routing comes first, so a command with no window to reach is off whatever the selection or
  // clipboard holds.
  const TRoutedEditCommands* target = RouteTarget(command);
  if (!target) return false;
  // The IL editor: its selection, its text and the clipboard's text.
  auto* il =
      children_.ActiveChildKind() == KindILEditor ? qobject_cast<TSynEditorForm*>(children_.ActiveChild()) : nullptr;
  switch (command) {
    case TEditCommand::Cut:
    case TEditCommand::Copy:
    case TEditCommand::Delete:
      return target->HasSelection();
    case TEditCommand::Paste:
      return target->CanPaste();
    case TEditCommand::SelectAll:
      // An IL editor without text has nothing to select. For other kinds `il` is null and reaching
      // the window is enough.
      return !il || il->Editor->length() > 0;
    default:
      return true;
  }
}

// Sets the items' state directly. It runs on the IL editor's selection and text changes and on
// clipboard changes, and leaves the items alone when another kind of child is in front.
void TEditCommands::RefreshILEditItems() {
  if (children_.ActiveChildKind() != KindILEditor) return;
  // While monitoring the IL editor takes no edit: Cut, Copy, Paste and
  // Delete stay off then, as the bar groups have them.
  const bool monitoring = IsMonitoringOn();
  for (const TRoutedItem& r : RoutedItems()) {
    switch (r.command) {
      case TEditCommand::Cut:
      case TEditCommand::Copy:
      case TEditCommand::Paste:
      case TEditCommand::Delete:
        r.item->setEnabled(!monitoring && CanRun(r.command));
        break;
      case TEditCommand::SelectAll:
        // Selecting changes no text, so Select All stays usable while monitoring.
        r.item->setEnabled(CanRun(r.command));
        break;
      default:
        break;
    }
  }
}

// The editors' windows: the IL editor shows the project's IL program; a
// monitoring round reads both editors, and a ladder window repaints when the
// live values go.
void TEditCommands::RegisterEditorKinds() {
  TChildKind il;
  il.make = [this]() -> QWidget* {
    auto* editor = new TSynEditorForm();
    // Filled before the signals are connected, so loading the program does not set off a refresh
    // for a window that is still being made. The text is the project's at this moment; nothing
    // here carries later changes over.
    editor->SetILText(project_.ILText);
    // Its clipboard commands follow its selection and its text.
    connect(editor->Editor, &QsciScintilla::selectionChanged, this, &TEditCommands::RefreshILEditItems);
    connect(editor->Editor, &QsciScintilla::textChanged, this, &TEditCommands::RefreshILEditItems);
    return editor;
  };
  il.monitoredView = [](QWidget* window) -> std::unique_ptr<TMonitoredView> {
    auto* editor = qobject_cast<TSynEditorForm*>(window);
    // A window of another type gives no view, so the caller must be ready for null.
    return editor ? std::make_unique<TILEditorView>(editor) : nullptr;
  };
  children_.RegisterKind(KindILEditor, std::move(il));

  TChildKind ladder;
  // Made without a parent, like the IL editor, so the code that calls `make` has to take charge of
  // the widget.
  ladder.make = []() -> QWidget* { return new TForm_Ladder(); };
  ladder.monitoredView = [](QWidget* window) -> std::unique_ptr<TMonitoredView> {
    auto* form = qobject_cast<TForm_Ladder*>(window);
    return form ? std::make_unique<TLadderView>(form) : nullptr;
  };
  ladder.clearLiveValues = [](QWidget* window) {
    if (auto* form = qobject_cast<TForm_Ladder*>(window)) form->viewport()->update();
  };
  children_.RegisterKind(KindLadderEditor, std::move(ladder));
}

void TEditCommands::MakeItems(TCommandBars& bars, QMainWindow& window) {
  dxBarButtonUndo = bars.NewAction("dxBarButtonUndo", "Undo(&U)", QKeySequence("Ctrl+Z"));
  dxBarButtonRedo = bars.NewAction("dxBarButtonRedo", "Redo(&R)", QKeySequence("Ctrl+Y"));
  dxBarButtonCut = bars.NewAction("dxBarButtonCut", "Cut(&T)", QKeySequence("Ctrl+X"));
  dxBarButtonCopy = bars.NewAction("dxBarButtonCopy", "Copy(&C)", QKeySequence("Ctrl+C"));
  dxBarButtonPaste = bars.NewAction("dxBarButtonPaste", "Paste(&P)", QKeySequence("Ctrl+V"));
  dxBarLargeButton_PasteRight =
      bars.NewAction("dxBarLargeButton_PasteRight", "Paste Right(&G)", QKeySequence("Ctrl+R"));
  dxBarLargeButton_PasteDown = bars.NewAction("dxBarLargeButton_PasteDown", "Paste Down(&W)", QKeySequence("Ctrl+D"));
  dxBarButtonDelete = bars.NewAction("dxBarButtonDelete", "Delete(&D)", QKeySequence("Del"));
  dxBarButtonSelectAll = bars.NewAction("dxBarButtonSelectAll", "Select All(&A)", QKeySequence("Ctrl+A"));
  dxBarButtonFind = bars.NewAction("dxBarButtonFind", "Find(&F)", QKeySequence("Ctrl+F"));
  dxBarButtonReplace = bars.NewAction("dxBarButtonReplace", "Replace(&E)", QKeySequence("Ctrl+H"));
  dxBarLargeButtonFindNext = bars.NewAction("dxBarLargeButtonFindNext", "Find Next(&N)", QKeySequence("F3"));
  dxBarLargeButtonFindPrevious =
      bars.NewAction("dxBarLargeButtonFindPrevious", "Find Previous(&B)", QKeySequence("Shift+F3"));
  dxBarLargeButton_InsertRow = bars.NewAction("dxBarLargeButton_InsertRow", "&Insert a Row");
  dxBarLargeButton_ActNet = bars.NewAction("dxBarLargeButton_ActNet", "Activate Network(&K)");
  dxBarLargeButton_DeActNet = bars.NewAction("dxBarLargeButton_DeActNet", "DeActivate Network(&V)");
  // Keypad plus and minus, which the plain key sequences "+" and "-" miss.
  dxBarLargeButton_SetON =
      bars.NewAction("dxBarLargeButton_SetON", "Set ON(&O)", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  dxBarLargeButton_SetOFF =
      bars.NewAction("dxBarLargeButton_SetOFF", "Set OFF(&S)", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
  dxBarButtonPrint = bars.NewAction("dxBarButtonPrint", "Print(&P)", QKeySequence("Ctrl+P"));

  // The window is the parent and deletes the group. Being exclusive, the group releases the button
  // that was down when another is checked.
  InsertToolGroup = new QActionGroup(&window);
  InsertToolGroup->setExclusive(true);
  for (const TToolItem& t : ToolItems) {
    QAction* tool = bars.NewCheckableAction(t.name, t.caption, QKeySequence(t.key));
    InsertToolGroup->addAction(tool);
    InsertTools.append(tool);
  }
  // A new group has no button down. This shows Select as pressed from the start, which agrees with
  // what InsertTool returns when none is checked.
  InsertTools.front()->setChecked(true);
  for (const TInsertItem& i : InsertItems)
    InsertCommands.append(bars.NewAction(i.name, i.caption, QKeySequence(i.key)));

  dxBarCombo_ViewRatio = new QComboBox(&window);
  // The position in this list is the zoom: ViewRatioChanged uses index + 1, so an entry added or
  // moved here changes the step that the later ones stand for.
  dxBarCombo_ViewRatio->addItems({"25%", "50%", "75%", "100%", "150%", "200%", "400%"});
  dxBarCombo_ViewRatio->setMinimumWidth(70);
  dxBarCombo_ViewRatio->setToolTip("ViewRatio");
  // Index 3 is "100%". It is set before ConnectItems hooks up the combo box; afterwards the change
  // would run ViewRatioChanged, which asks for the ladder window and so could open one at
  // start-up.
  dxBarCombo_ViewRatio->setCurrentIndex(3);
  bars.NewControl("dxBarCombo_ViewRatio", dxBarCombo_ViewRatio);

  // The pop-up-only items' shortcuts act only in their menus.
  dxBarLargeButton_InsertMultipleDevices = bars.NewAction("dxBarLargeButton_InsertMultipleDevices",
                                                          "Insert Multiple Devices(&M)...", QKeySequence("Ctrl+M"));
  dxBarLargeButton_JumpTo = bars.NewAction("dxBarLargeButton_JumpTo", "Jump to...");
  dxBarLargeButton_Export = bars.NewAction("dxBarLargeButton_Export", "Export");
  dxBarLargeButton_Import = bars.NewAction("dxBarLargeButton_Import", "Import");
}

// Built anew from the item pointers on each call, so it is valid only after MakeItems. A new
// routed command needs an entry here, a case in RouteEditCommand and an entry in RoutedCalls.
QList<TEditCommands::TRoutedItem> TEditCommands::RoutedItems() const {
  return {
      {dxBarButtonUndo, TEditCommand::Undo},
      {dxBarButtonRedo, TEditCommand::Redo},
      {dxBarButtonCut, TEditCommand::Cut},
      {dxBarButtonCopy, TEditCommand::Copy},
      {dxBarButtonPaste, TEditCommand::Paste},
      {dxBarButtonDelete, TEditCommand::Delete},
      {dxBarButtonSelectAll, TEditCommand::SelectAll},
      {dxBarLargeButton_InsertRow, TEditCommand::InsertRow},
      {dxBarButtonFind, TEditCommand::Find},
      {dxBarButtonReplace, TEditCommand::Replace},
      {dxBarLargeButtonFindNext, TEditCommand::FindNext},
      {dxBarLargeButtonFindPrevious, TEditCommand::FindPrevious},
      {dxBarLargeButton_PasteRight, TEditCommand::PasteRight},
      {dxBarLargeButton_PasteDown, TEditCommand::PasteDown},
      {dxBarButtonPrint, TEditCommand::Print},
      {dxBarLargeButton_ActNet, TEditCommand::ActivateNetworks},
      {dxBarLargeButton_DeActNet, TEditCommand::DeactivateNetworks},
      {dxBarLargeButton_SetON, TEditCommand::SetOn},
      {dxBarLargeButton_SetOFF, TEditCommand::SetOff},
      {dxBarLargeButton_InsertMultipleDevices, TEditCommand::InsertMultipleDevices},
      {dxBarLargeButton_JumpTo, TEditCommand::JumpTo},
      {dxBarLargeButton_Export, TEditCommand::ExportComments},
      {dxBarLargeButton_Import, TEditCommand::ImportComments},
  };
}

void TEditCommands::ConnectItems() {
  for (const TRoutedItem& r : RoutedItems()) {
    const TEditCommand command = r.command;
    connect(r.item, &QAction::triggered, this, [this, command] { RunEditCommand(command); });
  }
  for (int i = 0; i < InsertCommands.size(); ++i) {
    // Taken by value for the lambda; the index itself would be of no use once the loop has ended.
    const TLadderInsertCommand command = InsertItems[i].command;
    connect(InsertCommands[i], &QAction::triggered, this, [this, command] { InsertLadderElement(command); });
  }
  // This signal also comes when code changes the index, not only when the user picks an entry.
  connect(dxBarCombo_ViewRatio, &QComboBox::currentIndexChanged, this, &TEditCommands::ViewRatioChanged);
}

QList<QAction*> TEditCommands::Items() const {
  QList<QAction*> items = {dxBarButtonUndo,
                           dxBarButtonRedo,
                           dxBarButtonCut,
                           dxBarButtonCopy,
                           dxBarButtonPaste,
                           dxBarLargeButton_PasteRight,
                           dxBarLargeButton_PasteDown,
                           dxBarButtonDelete,
                           dxBarButtonSelectAll,
                           dxBarButtonFind,
                           dxBarButtonReplace,
                           dxBarLargeButtonFindNext,
                           dxBarLargeButtonFindPrevious,
                           dxBarLargeButton_InsertRow,
                           dxBarLargeButton_ActNet,
                           dxBarLargeButton_DeActNet,
                           dxBarLargeButton_SetON,
                           dxBarLargeButton_SetOFF,
                           dxBarButtonPrint,
                           dxBarLargeButton_InsertMultipleDevices,
                           dxBarLargeButton_JumpTo,
                           dxBarLargeButton_Export,
                           dxBarLargeButton_Import};
  // The zoom combo box is missing from the list because it is a widget and not an action;
  // MakeItems hands it to the bars by NewControl.
  return items + InsertTools + InsertCommands;
}

void TEditCommands::Start() {
  dxBarButtonUndo->setEnabled(false);
  dxBarButtonRedo->setEnabled(false);
}

// ---------------------------------------------------------------- routing

TRoutedEditCommands* TEditCommands::RouteTarget(TEditCommand command) const {
  QWidget* child = children_.ActiveChild();
  if (!child) return nullptr;  // no active child: no edit command acts
  // The kind is the tag of this very child, so the route and the window it leads to cannot
  // disagree.
  switch (RouteEditCommand(ObjectTag(child), command)) {
    case TRouteTarget::Child:
      // A cast across to an interface that QWidget knows nothing of. It gives null for a window
      // that does not implement the routed commands, and the command then does nothing.
      return dynamic_cast<TRoutedEditCommands*>(child);
    case TRouteTarget::StrokeWindow:
      // The pointer may be unset or its window destroyed, hence the first test. The window must
      // itself be the active one: being open behind the main window is not enough.
      if (strokeWindow_ && strokeWindow_->isVisible() && QApplication::activeWindow() == strokeWindow_)
        return dynamic_cast<TRoutedEditCommands*>(strokeWindow_.data());
      return nullptr;
    case TRouteTarget::Nothing:
      break;
  }
  return nullptr;
}

void TEditCommands::RunEditCommand(TEditCommand command) {
  // The commands that make the window current of its kind first, as the
  // print preview and the searches work on that window.
  const int kind = children_.ActiveChildKind();
  if (command == TEditCommand::Print || command == TEditCommand::Find || command == TEditCommand::Replace ||
      command == TEditCommand::FindNext || command == TEditCommand::FindPrevious) {
    // Leaves before a getter could bring up an editor for a command that the active child does not
    // take. The status bar is not refreshed either.
    if (RouteEditCommand(kind, command) != TRouteTarget::Child) return;
    if (kind == KindILEditor)
      children_.GetILEditor();
    else if (kind == KindLadderEditor)
      children_.GetLadderForm();
  }
  // Looked up only now, after the getters, so that the command goes to the child that is active at
  // this point.
  TRoutedEditCommands* target = RouteTarget(command);
  // A command can arrive with no window to take it, since PasteRight and others outside
  // IsOfferedByTarget get no rule from the constructor.
  if (!target) return;
  for (const TRoutedCall& c : RoutedCalls)
    if (c.command == command) c.call(*target);
  // The cursor and the modified mark as the command left them.
  status_.Refresh();
}

// The ladder's insert commands act on the ladder window, made when none is
// open.
void TEditCommands::InsertLadderElement(TLadderInsertCommand command) {
  // Bypasses RouteTarget, so the command works even when the ladder is not the active child. A
  // null form passes through the cast as null and nothing is inserted.
  if (auto* ladder = dynamic_cast<TRoutedEditCommands*>(children_.GetLadderForm()))
    ladder->InsertLadderElement(command);
}

void TEditCommands::ViewRatioChanged(int index) {
  // A combo box reports -1 when it has no current entry, which would otherwise become step 0.
  if (index < 0) return;
  if (auto* ladder = qobject_cast<TForm_Ladder*>(children_.GetLadderForm())) {
    // "25%" at index 0 becomes step 1, "100%" at index 3 step 4 and "400%" at index 6 step 7.
    // ApplyZoom comes after, as it has to see the new step.
    ladder->zoomIndex = index + 1;
    ladder->ApplyZoom();
  }
}

// ---------------------------------------------------------------- shortcuts, insert tool, edit state

void TEditCommands::SetEditShortcuts() {
  // These repeat the keys given in MakeItems and ToolItems, so a key changed there must be changed
  // here too, or it reverts after the first in-place edit.
  dxBarButtonCut->setShortcut(QKeySequence("Ctrl+X"));
  dxBarButtonCopy->setShortcut(QKeySequence("Ctrl+C"));
  dxBarButtonPaste->setShortcut(QKeySequence("Ctrl+V"));
  dxBarButtonDelete->setShortcut(QKeySequence("Del"));
  InsertTools.front()->setShortcut(QKeySequence("Esc"));
}

void TEditCommands::ClearEditShortcuts() {
  // With its shortcut gone, an action no longer competes for the key, so Esc or Del can reach the
  // in-place editor. Calls are not counted: one SetEditShortcuts restores the keys after any
  // number of these.
  for (QAction* a : {dxBarButtonCut, dxBarButtonCopy, dxBarButtonPaste, dxBarButtonDelete, InsertTools.front()})
    a->setShortcut(QKeySequence());
}

TInsertTool TEditCommands::InsertTool() const {
  // With no button down checkedAction is null, which is not in the list, and indexOf gives -1; the
  // next line then falls back to Select.
  const int down = InsertTools.indexOf(InsertToolGroup->checkedAction());
  return down < 0 ? TInsertTool::Select : static_cast<TInsertTool>(down);
}

void TEditCommands::UpdateEditState() {
  if (children_.ActiveChildKind() == KindLadderEditor) {
    TLDFormInfo* program = project_.CurrentLadder;
    // No ladder program, or one without a tree node, has no label to update; only the status bar
    // is refreshed.
    if (program && program->treeNode) {
      if (TTreeNode* node = project_.FindProgramNode(program->title)) {
        std::string text = node->Text;
        // Takes off the old count before the new one is added, or the counts would pile up.
        // "Main_(12)" is cut at position 4 to "Main" and, with 13 networks, becomes "Main_(13)". A
        // label without a count is kept whole.
        if (const size_t cut = text.find("_("); cut != std::string::npos) text.erase(cut);
        project_.Tree.SetText(node, text + "_(" + std::to_string(program->ladder.NetworkCount()) + ")");
      }
    }
  }
  // Runs for every kind of child, not just the ladder.
  status_.Refresh();
}
