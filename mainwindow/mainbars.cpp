// The main window's bar items by name and the one layout table: which items
// the menus, the pop-up menus, the tool bars and the bar groups hold, in
// order. The command groups make the items; the table only names them.
#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>
#include <QWidgetAction>

#include "baricons.h"
#include "commandbars.h"

namespace {

// "-" is a separator; a name of a sub-menu adds the sub-menu.
struct TMenuLayout {
  // Becomes the object name of the menu or tool bar and its key for the lookups, so renaming a row
  // here also means changing the constants and groups that mention it.
  const char* name;
  // In menu titles "(&F)" marks the access key; CommandName strips it again. A pop-up that is not
  // opened from another menu can leave this empty.
  const char* title;
  // AddItems walks these in order. A name nobody has made is skipped and noted in unknown_, so a
  // misspelt name shows up as a gap in the menu rather than as an error.
  QStringList items;
};

// The first groups of the Edit menu and of the ladder window's pop-up.
const QStringList UndoAndClipboard = {"dxBarButtonUndo",
                                      "dxBarButtonRedo",
                                      "-",
                                      "dxBarButtonCut",
                                      "dxBarButtonCopy",
                                      "dxBarButtonPaste",
                                      "dxBarLargeButton_PasteRight",
                                      "dxBarLargeButton_PasteDown",
                                      "dxBarButtonDelete",
                                      "dxBarButtonSelectAll"};

// The menu bar, in order.
const TMenuLayout MenuBarLayout[] = {
    {"dxBarSubItemFile",
     "File(&F)",
     {"dxBarButtonNew", "dxBarButtonOpen", "-", "dxBarButtonSave", "dxBarButtonSaveAs", "dxBarButtonClose",
      "dxBarButtonPrint", "-", "dxBarLargeButton_OpenExamples", "dxBarLargeButton__GcodeImport", "-", "dxBarMRUFiles",
      "-", "dxBarButtonExit"}},
    {"dxBarSubItemEdit", "Edit(&E)",
     UndoAndClipboard + QStringList{"-", "dxBarButtonFind", "dxBarButtonReplace", "dxBarLargeButtonFindNext",
                                    "dxBarLargeButtonFindPrevious", "-", "dxBarLargeButton_InsertRow",
                                    "dxBarLargeButton_ActNet", "dxBarLargeButton_DeActNet", "dxBarLargeButton_SetON",
                                    "dxBarLargeButton_SetOFF"}},
    {"dxBarSubItemView",
     "View(&V)",
     {"dxBarLargeButton_ViewIL", "dxBarLargeButton_ViewLadder", "dxBarLargeButton_ViewXYChart", "-",
      "dxBarLargeButton_sysInfo", "dxBarLargeButton_ErrMsg", "-", "dxBarLargeButton_addMon",
      "dxBarLargeButton_DevCmtTable", "dxBarLargeButton_AddCAMChart"}},
    {"dxBarSubItemCompile", "Compile(&C)", {"dxBarButton_Compile", "dxBarButton_LD2IL", "dxBarButton_IL2LD"}},
    {"dxBarSubItemComm",
     "Communication(&M)",
     {"dxBarLargeButton_Download", "dxBarLargeButton_Upload", "-", "dxBarLargeButton_STMonitoring",
      "dxBarLargeButton_SPMonitoring", "-", "dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem", "-",
      "dxBarLargeButton_O100Run", "dxBarLargeButton_O100Stop", "dxBarLargeButton_QZinfo", "-",
      "dxBarLargeButton_CommSetting"}},
    {"dxBarSubItemOptions",
     "Options(&O)",
     {"dxBarLargeButton_Para", "dxBarLargeButton_ChangeQZType", "-", "dxBarButton_ReturnDefault", "dxBarButton_PSW",
      "dxBarButton_CLRqzCode", "dxBarButton_CpSram2Flash", "dxBarLargeButton_CopyFlashToSRAM", "-",
      "dxBarLargeButton_Tools"}},
    {"dxBarSubItemFormat", "Format(&R)", {"dxBarButtonFont", "dxBarButtonProtected"}},
    {"dxBarSubItemWindow",
     "Window(&W)",
     {"dxBarButtonArrangeAll", "dxBarHorizontalButton", "dxBarVerticalButton", "-", "dxBarButtonNextWindow",
      "dxBarButtonPreviousWindow", "-", "dxBarListWindows"}},
    {"dxBarSubItemHelp",
     "Help(&H)",
     {"actAbout", "dxBarLargeButton_InstWzd", "dxBarLargeButton_InstructionManual", "dxBarLargeButton_UserManual"}},
};
// Hidden in the designed layout.
const char* const HiddenMenu = "dxBarSubItemFormat";

// The pop-up menus, in the order of TBarMenu.
const TMenuLayout PopupLayout[] = {
    {"PopupMenu1", "",
     UndoAndClipboard + QStringList{"-", "dxBarButtonFind", "dxBarLargeButtonFindNext", "dxBarLargeButtonFindPrevious",
                                    "dxBarButtonReplace", "-", "dxBarLargeButton_ActNet", "dxBarLargeButton_DeActNet",
                                    "-", "dxBarLargeButton_SetON", "dxBarLargeButton_SetOFF"}},
    {"dxBarPopupMenu_SysInfo",
     "",
     {"dxBarLargeButton_DelProg",
      "-",
      "dxBarLargeButton_addMon",
      "dxBarLargeButton_delMon",
      "dxBarLargeButton_renameMon",
      "-",
      "dxBarLargeButton_AllStart",
      "dxBarLargeButton_AllStop",
      "dxBarLargeButton_AllReset",
      "dxBarLargeButton_AllScan",
      "dxBarLargeButton_AddServoDrive",
      "dxBarLargeButton_DelServoDrive",
      "dxBarLargeButton_Start",
      "dxBarLargeButton_Stop",
      "dxBarLargeButton_Reset",
      "dxBarLargeButton_ServoDriveInfo",
      "-",
      "dxBarLargeButton_AddCAMChart",
      "dxBarLargeButton_DelCAMChart",
      "-",
      "dxBarLargeButton_EnableProtection",
      "dxBarLargeButton_DisableProtection"}},
    {"dxBarSubItem_Diagnosis",
     "Diagnosis(&D)",
     {"dxBarLargeButton_ChkO100Err", "dxBarLargeButton_ChkOxErr", "dxBarLargeButton_ChkOyErr",
      "dxBarLargeButton_ClrAllErr"}},
};

// The tool bars, in order; a break comes before "Comm".
const TMenuLayout ToolBarLayout[] = {
    {"Standard",
     "Standard",
     {"dxBarButtonNew",
      "dxBarButtonOpen",
      "dxBarButtonSave",
      "-",
      "dxBarButtonPrint",
      "-",
      "dxBarButtonCut",
      "dxBarButtonCopy",
      "dxBarButtonPaste",
      "dxBarButtonDelete",
      "dxBarButtonUndo",
      "dxBarButtonRedo",
      "-",
      "dxBarButtonFind",
      "dxBarLargeButtonFindNext",
      "dxBarLargeButtonFindPrevious",
      "-",
      "dxBarButton_Compile",
      "dxBarButton_LD2IL",
      "dxBarButton_IL2LD"}},
    // Forcing bits is for monitoring, when the Edit menu is off.
    {"Ladder",
     "Ladder",
     {"dxBarLargeButton_slt", "dxBarLargeButton_sltLD", "dxBarLargeButton_sltLDI", "dxBarLargeButton_sltLDP",
      "dxBarLargeButton_sltLDF", "dxBarLargeButton_sltLDC", "dxBarLargeButton_sltOut", "dxBarLargeButton_sltAPP", "-",
      "dxBarLargeButton_NEWNET", "dxBarLargeButton_NEWNETafter", "-", "dxBarLargeButton_SetON",
      "dxBarLargeButton_SetOFF", "-", "dxBarCombo_ViewRatio"}},
    {"Comm",
     "Comm",
     {"dxBarLargeButton_Download",
      "dxBarLargeButton_Upload",
      "-",
      "dxBarLargeButton_STMonitoring",
      "dxBarLargeButton_SPMonitoring",
      "dxBarCombo_MonRadix",
      "-",
      "dxBarLargeButton_addMon",
      "dxBarLargeButton_EditRegMem",
      "dxBarLargeButton_EditBitMem",
      "-",
      "dxBarLargeButton_O100Run",
      "dxBarLargeButton_O100Stop",
      "-",
      "dxBarLargeButton_CommSetting",
      "dxBarButton_BaudRateHigh",
      "dxBarButton_BaudRateLow",
      "dxBarLargeButton_Simulator",
      "-",
      "dxBarLargeButton_InstWzd"}},
    {"Font and Colors",
     "Font and Colors",
     {"dxBarComboFontName", "dxBarComboFontSize", "dxBarComboFontColor", "dxBarButtonFont", "dxBarButtonProtected"}},
};
// Compared with a tool bar's name, not its title; the row with this name starts a new line of tool
// bars.
const char* const ToolBarBreakBefore = "Comm";
// This bar is still built and filled before it is hidden, because its font controls become bar
// items only when they are put on a bar, and the groups below name them.
const char* const HiddenToolBar = "Font and Colors";

// Items whose shortcuts act only in their pop-up menus.
const QStringList PopupOnlyItems = {"dxBarLargeButton_InsertMultipleDevices", "dxBarLargeButton_ChageRadix"};

// ---------------------------------------------------------------- bar groups

const QStringList LadderTools = {
    "dxBarLargeButton_slt",         "dxBarLargeButton_sltLD",      "dxBarLargeButton_sltLDI",
    "dxBarLargeButton_sltLDP",      "dxBarLargeButton_sltLDF",     "dxBarLargeButton_sltLDC",
    "dxBarLargeButton_sltOut",      "dxBarLargeButton_sltAPP",     "dxBarLargeButton_LD",
    "dxBarLargeButtonLDI",          "dxBarLargeButton_LDP",        "dxBarLargeButton_LDF",
    "dxBarLargeButton_LDE",         "dxBarLargeButton_OUT",        "dxBarLargeButton_APP",
    "dxBarLargeButton_LDOR",        "dxBarLargeButton_LDIOR",      "dxBarLargeButton_LDPOR",
    "dxBarLargeButton_LDFOR",       "dxBarLargeButton_LDEOR",      "dxBarLargeButton_NEWNET",
    "dxBarLargeButton_NEWNETafter", "dxBarLargeButton_PasteRight", "dxBarLargeButton_PasteDown",
    "dxBarLargeButton_ActNet",      "dxBarLargeButton_DeActNet",   "dxBarLargeButton_SetON",
    "dxBarLargeButton_SetOFF",      "dxBarCombo_ViewRatio"};
// The counterpart of LadderTools: in front of a ladder window the LDForm group switches these off,
// while in front of an instruction list window the ILForm group switches LadderTools off and
// leaves these on.
const QStringList NotLadderTools = {"dxBarLargeButton_InsertRow", "dxBarButtonFont",    "dxBarButtonProtected",
                                    "dxBarComboFontName",         "dxBarComboFontSize", "dxBarComboFontColor"};
// Shared by the All and XYChart groups. The two paste variants for right and down are not here
// because LadderTools holds them.
const QStringList EditItems = {"dxBarButtonUndo",
                               "dxBarButtonRedo",
                               "dxBarButtonCut",
                               "dxBarButtonCopy",
                               "dxBarButtonPaste",
                               "dxBarButtonDelete",
                               "dxBarButtonSelectAll",
                               "dxBarButtonFind",
                               "dxBarButtonReplace",
                               "dxBarLargeButtonFindNext",
                               "dxBarLargeButtonFindPrevious"};

// One set of items that SetGroupEnabled switches together. An item may sit in several sets.
struct TGroupLayout {
  // Index into groups_, so the order of the rows in the table does not matter.
  TBarGroup group;
  // What GroupName returns; the filling of the groups does not use it.
  const char* name;
  // Looked up among the actions, so a menu's name works too: MakeMenu registers the menu's own
  // action, and the Monitor group can thus turn off the whole File menu.
  QStringList items;
};

// The groups overlap, and the last switch of an item wins. With an instruction list window in
// front, All is switched on and then ILForm off: dxBarLargeButton_sltLD ends off, dxBarButtonFont
// stays on. The rows join lists defined above; these are built at program start in the order of
// their definitions, so the lists must stay above this table.
const TGroupLayout GroupLayout[] = {
    {TBarGroup::ILForm, "dxBarGroup_ILForm", LadderTools},
    {TBarGroup::MonForm, "dxBarGroup_MonForm", LadderTools + QStringList{"dxBarButtonUndo", "dxBarButtonRedo"}},
    {TBarGroup::LDForm, "dxBarGroup_LDForm", NotLadderTools},
    {TBarGroup::All, "dxBarGroup_All", EditItems + LadderTools + NotLadderTools},
    {TBarGroup::MonOn,
     "dxBarGroup_MonOn",
     {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete"}},
    {TBarGroup::Monitor,
     "dxBarGroup_Monitor",
     {"dxBarSubItemFile", "dxBarSubItemEdit", "dxBarSubItemCompile", "dxBarButtonNew", "dxBarButtonOpen",
      "dxBarButtonSave", "dxBarButtonSaveAs", "dxBarButtonPrint", "dxBarButtonUndo", "dxBarButtonRedo",
      "dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete", "dxBarButton_Compile",
      "dxBarButton_LD2IL", "dxBarButton_IL2LD", "dxBarLargeButton_PasteRight", "dxBarLargeButton_PasteDown"}},
    {TBarGroup::PrjClose,
     "dxBarGroup_PrjClose",
     {"dxBarButtonSave", "dxBarButtonSaveAs", "dxBarButtonClose", "dxBarButtonPrint", "dxBarButton_Compile",
      "dxBarButton_LD2IL", "dxBarButton_IL2LD", "dxBarLargeButton_ViewIL", "dxBarLargeButton_ViewLadder",
      "dxBarLargeButton_ViewXYChart", "dxBarLargeButton_addMon", "dxBarLargeButton_DevCmtTable",
      "dxBarLargeButton_AddCAMChart", "dxBarLargeButton_ChangeQZType", "dxBarLargeButton_Download"}},
    {TBarGroup::XYChart, "dxBarGroup_XYChart", EditItems + LadderTools + NotLadderTools},
};

}  // namespace

// ---------------------------------------------------------------- items

TCommandBars::TCommandBars(QMainWindow& window) : window_(window) {}

// Sets the object name as well as the key, because Assemble recognises the pop-up-only items by
// object name. The action comes back so that the makers can go on setting it up.
QAction* TCommandBars::Register(const char* name, QAction* action) {
  action->setObjectName(name);
  actions_.insert(name, action);
  return action;
}

// The shortcut must be set before Assemble runs, since that is when items with a shortcut are
// added to the window.
QAction* TCommandBars::NewAction(const char* name, const char* caption, const QKeySequence& shortcut) {
  QAction* action = NewAction(name, caption);
  action->setShortcut(shortcut);
  return action;
}

// The name also selects the icon. The window is the action's parent and deletes it, so callers
// keep a plain pointer.
QAction* TCommandBars::NewAction(const char* name, const char* caption) {
  return Register(name, new QAction(BarIcon(name), caption, &window_));
}

QAction* TCommandBars::NewCheckableAction(const char* name, const char* caption, const QKeySequence& shortcut) {
  QAction* action = NewAction(name, caption, shortcut);
  action->setCheckable(true);
  return action;
}

QAction* TCommandBars::NewCheckableAction(const char* name, const char* caption) {
  QAction* action = NewAction(name, caption);
  action->setCheckable(true);
  return action;
}

// A second key for an action that keeps its first object name. Layouts may use either key;
// AllActions drops the resulting duplicate.
void TCommandBars::AddAlias(const char* name, QAction* action) { actions_.insert(name, action); }

// Enters the menu twice: in menus_, where AddItems finds sub-menus, and its action in actions_,
// where groups and Find look. The window owns the menu.
QMenu* TCommandBars::MakeMenu(const QString& name, const QString& title) {
  auto* menu = new QMenu(title, &window_);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  menus_.insert(name, menu);
  actions_.insert(name, menu->menuAction());
  return menu;
}

// For sub-menus that the command groups fill themselves. They must exist before Assemble, which
// would otherwise take their names in the layout for unknown ones.
QMenu* TCommandBars::NewMenu(const char* name, const char* title) { return MakeMenu(name, title); }

// Puts the access key on the number: 3 with "a&b" gives "&3 a&&b", 10 gives "1&0 " and the text,
// and 12 has no access key, as in "12 " and the text.
QString NumberedMenuEntry(int number, const QString& text) {
  QString shown = text;
  // A single "&" in a menu text would be swallowed and underline the next letter; doubled, it is
  // shown as itself.
  shown.replace('&', QStringLiteral("&&"));
  const QString digits = QString::number(number);
  if (number >= 1 && number <= 9) return '&' + digits + ' ' + shown;
  if (number == 10) return QStringLiteral("1&0 ") + shown;
  return digits + ' ' + shown;
}

// The item's text without its access key marks: "File(&F)" gives "File", and "&Open" would give
// "Open".
std::string CommandName(const QAction* item) {
  QString text = item->text();
  // The bracketed form has to go first. If the plain "&" were removed before it, "File(&F)" would
  // become "File(F)" and the pattern would no longer match.
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
  return text.trimmed().toStdString();
}

// Only stores the widget. It becomes a bar item when AddItems puts it on a tool bar, so until then
// Find does not know the name, and a menu cannot hold it.
void TCommandBars::NewControl(const char* name, QWidget* control) {
  control->setObjectName(name);
  controls_.insert(name, control);
}

// Storing the rule does not run it. It takes effect at the next SetGroupEnabled or
// UpdateAvailability for the action. The function must not be empty, as calling an empty one
// throws.
void TCommandBars::SetAvailability(QAction* action, std::function<bool()> available) {
  availability_.insert(action, std::move(available));
}

// An action without a rule counts as available.
bool TCommandBars::IsAvailable(const QAction* action) const {
  const auto it = availability_.constFind(action);
  return it == availability_.constEnd() || (*it)();
}

// ---------------------------------------------------------------- layout

QAction* TCommandBars::Resolve(const QString& name) {
  QAction* action = actions_.value(name, nullptr);
  // Noted once per name, however many layouts use it; callers get null and leave the item out.
  if (!action && !unknown_.contains(name)) unknown_.append(name);
  return action;
}

// Sub-menus named here must already be in menus_.
void TCommandBars::AddItems(QMenu* menu, const QStringList& names) {
  for (const QString& n : names) {
    if (n == "-") {
      menu->addSeparator();
    } else if (QMenu* sub = menus_.value(n, nullptr)) {
      menu->addMenu(sub);
    } else if (QAction* action = Resolve(n)) {
      menu->addAction(action);
    }
  }
}

void TCommandBars::AddItems(QToolBar* bar, const QStringList& names) {
  for (const QString& n : names) {
    if (n == "-") {
      bar->addSeparator();
    } else if (QWidget* control = controls_.value(n, nullptr)) {
      // The control's bar item stands for it in the bar groups.
      QAction* item = bar->addWidget(control);
      // Without this entry the groups could not find the control: dxBarCombo_ViewRatio in
      // LadderTools, for one, would end up in unknown_. It is also why the groups are filled after
      // the tool bars.
      Register(n.toLatin1().constData(), item);
    } else if (QAction* action = Resolve(n)) {
      bar->addAction(action);
    }
  }
}

// Meant to run once, after the command groups have made their actions, sub-menus and controls. The
// steps build on each other: menus and tool bars register further actions, then the shortcuts are
// spread, and the groups are resolved last.
void TCommandBars::Assemble() {
  QMenuBar* bar = window_.menuBar();
  bar->setObjectName("BarManager");
  for (const TMenuLayout& m : MenuBarLayout) {
    QMenu* menu = MakeMenu(m.name, m.title);
    AddItems(menu, m.items);
    bar->addMenu(menu);
    // Hides the title in the menu bar; the items inside stay registered and keep their shortcuts.
    if (QString(m.name) == HiddenMenu) menu->menuAction()->setVisible(false);
  }
  // The enum value is the index, so PopupLayout needs a row for each value before Count, in the
  // same order. Too few rows would read past the table.
  for (int i = 0; i < int(TBarMenu::Count); ++i) {
    const TMenuLayout& m = PopupLayout[i];
    barMenus_[i] = MakeMenu(m.name, m.title);
    AddItems(barMenus_[i], m.items);
  }
  for (const TMenuLayout& t : ToolBarLayout) {
    // The break applies to the bar added next, so it has to come before addToolBar.
    if (QString(t.name) == ToolBarBreakBefore) window_.addToolBarBreak(Qt::TopToolBarArea);
    auto* toolBar = new QToolBar(t.title, &window_);
    toolBar->setObjectName(t.name);
    // Gives the show/hide action a name of its own, such as "Standard_Visible". It is not entered
    // in actions_, so Find does not return it.
    toolBar->toggleViewAction()->setObjectName(QString(t.name) + "_Visible");
    toolBar->setIconSize(QSize(20, 20));
    toolBars_.insert(t.name, toolBar);
    window_.addToolBar(Qt::TopToolBarArea, toolBar);
    AddItems(toolBar, t.items);
    if (QString(t.name) == HiddenToolBar) toolBar->hide();
  }

  // The pop-up-only items act where they are shown; every other item's
  // shortcut works anywhere in the main window.
  for (QAction* a : AllActions()) {
    // Left out here, a pop-up-only item keeps its shortcut bound to the menus that hold it.
    if (a->shortcut().isEmpty() || PopupOnlyItems.contains(a->objectName())) continue;
    // A shortcut works through the widgets its action has been added to. Adding it to the window
    // keeps the keys alive even for an item that is on no menu or bar.
    if (!window_.actions().contains(a)) window_.addAction(a);
  }

  // Unknown names are skipped, and a name or alias that leads to an action already in the group
  // adds nothing.
  for (const TGroupLayout& g : GroupLayout) {
    QList<QAction*>& items = groups_[int(g.group)];
    for (const QString& n : g.items)
      if (QAction* a = Resolve(n); a && !items.contains(a)) items.append(a);
  }
}

// ---------------------------------------------------------------- groups and lookups

void TCommandBars::SetGroupEnabled(TBarGroup group, bool enabled) {
  for (QAction* a : groups_[int(group)]) {
    // Remembered per action, not per group, so that UpdateAvailability can later apply the rule
    // again without knowing which group spoke last.
    groupEnabled_.insert(a, enabled);
    // Being in an enabled group is not enough; the action's own rule must agree. When switching
    // off, the rule is not asked.
    a->setEnabled(enabled && IsAvailable(a));
  }
}

// For when something a rule depends on has changed. An item whose last group switch was off stays
// off even if its rule now says yes.
void TCommandBars::UpdateAvailability(QAction* action) {
  // An action that no group has switched yet is left as it is, whatever its rule says.
  if (const auto it = groupEnabled_.constFind(action); it != groupEnabled_.constEnd())
    action->setEnabled(*it && IsAvailable(action));
}

// Empty until Assemble has run. The reference points into this object, so it must not outlive it.
const QList<QAction*>& TCommandBars::Group(TBarGroup group) const { return groups_[int(group)]; }

QString TCommandBars::GroupName(TBarGroup group) {
  for (const TGroupLayout& g : GroupLayout)
    if (g.group == group) return g.name;
  // Reached for a value that has no row in the table.
  return QString();
}

// Set by Assemble; ask for it only afterwards.
QMenu* TCommandBars::Menu(TBarMenu menu) const { return barMenus_[int(menu)]; }

// Unlike Resolve, a miss is not noted in unknown_, so callers may probe for names freely.
QAction* TCommandBars::Find(const QString& name) const { return actions_.value(name, nullptr); }

// Covers the menu bar's menus, the pop-ups and the sub-menus made with NewMenu.
QMenu* TCommandBars::FindMenu(const QString& name) const { return menus_.value(name, nullptr); }

QToolBar* TCommandBars::FindToolBar(const QString& name) const { return toolBars_.value(name, nullptr); }

// An action entered under an alias too is listed once. Assemble calls this after the tool bars are
// filled, so the items of their controls are included.
QList<QAction*> TCommandBars::AllActions() const {
  QList<QAction*> all;
  for (QAction* a : actions_)
    if (!all.contains(a)) all.append(a);
  return all;
}
