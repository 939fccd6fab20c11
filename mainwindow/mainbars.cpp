// The main window's bar items: menus, tool bars, pop-up menus and bar groups,
// all made here with their component names as object names. Handlers are
// connected elsewhere, by topic, to the items found by name.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>

#include "baricons.h"
#include "formtexts.h"
#include "mainform.h"

QAction* TEBarMDIDemoMainForm::NewAction(const QString& name, const QString& caption, const QKeySequence& shortcut) {
  auto* action = new QAction(BarIcon(name), caption, this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  actions_.insert(name, action);
  return action;
}

QMenu* TEBarMDIDemoMainForm::NewMenu(const QString& name, const QString& title) {
  auto* menu = new QMenu(title, this);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  menus_.insert(name, menu);
  actions_.insert(name, menu->menuAction());
  return menu;
}

QToolBar* TEBarMDIDemoMainForm::NewToolBar(const QString& name, const QString& title) {
  auto* bar = new QToolBar(title, this);
  bar->setObjectName(name);
  bar->toggleViewAction()->setObjectName(name + "_Visible");
  bar->setIconSize(QSize(20, 20));
  toolBars_.insert(name, bar);
  addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

QAction* TEBarMDIDemoMainForm::Action(const QString& name) const { return actions_.value(name, nullptr); }

QList<QAction*> TEBarMDIDemoMainForm::BarGroup(const QString& name) const { return groups_.value(name); }

void TEBarMDIDemoMainForm::SetBarGroupEnabled(const QString& name, bool enabled) {
  for (QAction* a : groups_.value(name)) a->setEnabled(enabled && IsActionAvailable(a));
}

QMenu* TEBarMDIDemoMainForm::Menu(const QString& name) const { return menus_.value(name, nullptr); }

QToolBar* TEBarMDIDemoMainForm::ToolBar(const QString& name) const { return toolBars_.value(name, nullptr); }

void TEBarMDIDemoMainForm::AddToGroup(const QString& group, const QStringList& names) {
  QList<QAction*>& items = groups_[group];
  for (const QString& n : names)
    if (QAction* a = Action(n); a && !items.contains(a)) items.append(a);
}

namespace {

// A combo box on a tool bar, reachable as a bar item of its name.
QComboBox* AddCombo(QToolBar* bar, QComboBox* combo, const QString& name, const QStringList& items, int width,
                    QHash<QString, QAction*>& actions) {
  combo->setObjectName(name);
  if (!items.isEmpty()) combo->addItems(items);
  combo->setMinimumWidth(width);
  QAction* a = bar->addWidget(combo);
  a->setObjectName(name);
  actions.insert(name, a);
  return combo;
}

}  // namespace

void TEBarMDIDemoMainForm::CreateBars() {
  // ---------------------------------------------------------------- items
  // File.
  NewAction("dxBarButtonNew", "New(&N)", QKeySequence("Ctrl+N"));
  NewAction("dxBarButtonOpen", "Open(&O)", QKeySequence("Ctrl+O"));
  NewAction("dxBarButtonSave", "Save(&S)", QKeySequence("Ctrl+S"));
  NewAction("dxBarButtonSaveAs", "Save As(&A)");
  NewAction("dxBarButtonClose", "Close(&C)");
  NewAction("dxBarButtonPrint", "Print(&P)", QKeySequence("Ctrl+P"));
  NewAction("dxBarLargeButton_OpenExamples", "Open Examples(&E)");
  NewAction("dxBarLargeButton__GcodeImport", "Import G-Code(&G)");
  NewAction("dxBarButtonExit", "Exit(&X)");
  // Edit.
  NewAction("dxBarButtonUndo", "Undo(&U)", QKeySequence("Ctrl+Z"));
  NewAction("dxBarButtonRedo", "Redo(&R)", QKeySequence("Ctrl+Y"));
  NewAction("dxBarButtonCut", "Cut(&T)", QKeySequence("Ctrl+X"));
  NewAction("dxBarButtonCopy", "Copy(&C)", QKeySequence("Ctrl+C"));
  NewAction("dxBarButtonPaste", "Paste(&P)", QKeySequence("Ctrl+V"));
  NewAction("dxBarLargeButton_PasteRight", "Paste Right(&R)", QKeySequence("Ctrl+R"));
  NewAction("dxBarLargeButton_PasteDown", "Paste Down(&D)", QKeySequence("Ctrl+D"));
  NewAction("dxBarButtonDelete", "Delete(&D)", QKeySequence("Del"));
  NewAction("dxBarButtonSelectAll", "Select All(&A)", QKeySequence("Ctrl+A"));
  NewAction("dxBarButtonFind", "Find(&F)", QKeySequence("Ctrl+F"));
  NewAction("dxBarButtonReplace", "Replace(&E)", QKeySequence("Ctrl+H"));
  NewAction("dxBarLargeButtonFindNext", "Find Next(&N)", QKeySequence("F3"));
  NewAction("dxBarLargeButtonFindPrevious", "Find Previous(&P)", QKeySequence("Shift+F3"));
  NewAction("dxBarLargeButton_InsertRow", "&Insert a Row");
  NewAction("dxBarLargeButton_ActNet", "Activate Network(&I)");
  NewAction("dxBarLargeButton_DeActNet", "DeActivate Network(&V)");
  // Keypad plus and minus, which the plain key sequences "+" and "-" miss.
  NewAction("dxBarLargeButton_SetON", "Set ON", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  NewAction("dxBarLargeButton_SetOFF", "Set OFF", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
  // Ladder insert tools (one down at a time) and insert commands.
  InsertToolGroup = new QActionGroup(this);
  InsertToolGroup->setExclusive(true);
  const struct {
    const char* name;
    const char* caption;
    const char* key;
  } tools[] = {{"dxBarLargeButton_slt", "Select(&S)", "Esc"}, {"dxBarLargeButton_sltLD", "LD(&L)", "F4"},
               {"dxBarLargeButton_sltLDI", "LDI(&I)", "F5"},  {"dxBarLargeButton_sltLDP", "LDP(&P)", "F6"},
               {"dxBarLargeButton_sltLDF", "LDF(&F)", "F7"},  {"dxBarLargeButton_sltLDC", "LDC(&C)", "F8"},
               {"dxBarLargeButton_sltOut", "OUT(&O)", "F9"},  {"dxBarLargeButton_sltAPP", "API(&A)", "F10"}};
  for (const auto& t : tools) {
    QAction* a = NewAction(t.name, t.caption, QKeySequence(t.key));
    a->setCheckable(true);
    InsertToolGroup->addAction(a);
  }
  Action("dxBarLargeButton_slt")->setChecked(true);
  NewAction("dxBarLargeButton_LD", "LD");
  NewAction("dxBarLargeButtonLDI", "LDI");
  NewAction("dxBarLargeButton_LDP", "LDP");
  NewAction("dxBarLargeButton_LDF", "LDF");
  NewAction("dxBarLargeButton_LDE", "LD=");
  NewAction("dxBarLargeButton_OUT", "Out");
  NewAction("dxBarLargeButton_APP", "App");
  NewAction("dxBarLargeButton_LDOR", "LDOR");
  NewAction("dxBarLargeButton_LDIOR", "LDIOR");
  NewAction("dxBarLargeButton_LDPOR", "LDPOR");
  NewAction("dxBarLargeButton_LDFOR", "LDFOR");
  NewAction("dxBarLargeButton_LDEOR", "LD=OR");
  NewAction("dxBarLargeButton_NEWNET", "New Network Before", QKeySequence("F11"));
  NewAction("dxBarLargeButton_NEWNETafter", "New Network After", QKeySequence("F12"));
  // View.
  NewAction("dxBarLargeButton_ViewIL", "Instruction(&I)");
  NewAction("dxBarLargeButton_ViewLadder", "Ladder(&L)");
  NewAction("dxBarLargeButton_ViewXYChart", "XYChart(&X)");
  NewAction("dxBarLargeButton_sysInfo", "View System Infomation(&S)");
  NewAction("dxBarLargeButton_ErrMsg", "View Error Message Box(&E)");
  NewAction("dxBarLargeButton_addMon", "Add Monitor Table(&A)");
  NewAction("dxBarLargeButton_DevCmtTable", "Edit Device Comments(&D)");
  NewAction("dxBarLargeButton_AddCAMChart", "Add CAM Chart(&M)");
  // Compile.
  NewAction("dxBarButton_Compile", "Compile Program");
  NewAction("dxBarButton_LD2IL", "LD to IL");
  NewAction("dxBarButton_IL2LD", "IL to LD");
  // Communication.
  NewAction("dxBarLargeButton_Download", "Download Program(&D)");
  NewAction("dxBarLargeButton_Upload", "Upload Program(&U)");
  NewAction("dxBarLargeButton_STMonitoring", "Monitoring(&M)")->setCheckable(true);
  NewAction("dxBarLargeButton_SPMonitoring", "Stop Monitoring(&M)");
  NewAction("dxBarLargeButton_TraceOxPosition", "Trace Ox Position")->setCheckable(true);
  NewAction("dxBarLargeButton_EditRegMem", "Edit Register Memory(D)");
  NewAction("dxBarLargeButton_EditBitMem", "Edit Bit Memory(M)");
  NewAction("dxBarLargeButton_O100Run", "Run O100(&R)");
  NewAction("dxBarLargeButton_O100Stop", "Stop O100(&S)");
  NewAction("dxBarLargeButton_QZinfo", "QZ Information(&P)");
  NewAction("dxBarLargeButton_CommSetting", "Communication Setting(&C)");
  NewAction("dxBarButton_BaudRateHigh", " H ")->setToolTip("Highest Baud Rate");
  NewAction("dxBarButton_BaudRateLow", " L ")->setToolTip("Lowest Baud Rate");
  NewAction("dxBarLargeButton_Simulator", "Simulator");
  // Options.
  NewAction("dxBarLargeButton_Para", "Parameter(&P)");
  NewAction("dxBarLargeButton_ChangeQZType", "Change QZ Type");
  NewAction("dxBarButton_ReturnDefault", "Restore QZ Default Setting(&R)");
  NewAction("dxBarButton_PSW", "Password Setting(&P)");
  NewAction("dxBarButton_CLRqzCode", "Clear QZ Code Area(&A)");
  NewAction("dxBarButton_CpSram2Flash", "Copy SRAM to Flash(&F)");
  NewAction("dxBarLargeButton_CopyFlashToSRAM", "Copy Flash to SRAM(&S)");
  NewAction("dxBarLargeButton_Tools", "Tools (&T)");
  // Window.
  NewAction("dxBarButtonArrangeAll", "Arrange All(&A)");
  NewAction("dxBarHorizontalButton", "Tile Horizontally(&H)");
  NewAction("dxBarVerticalButton", "Tile Vertically(&V)");
  NewAction("dxBarButtonNextWindow", "Ne&xt Window", QKeySequence("Ctrl+F6"));
  NewAction("dxBarButtonPreviousWindow", "&Previous Window", QKeySequence("Ctrl+Shift+F6"));
  // Help: "About Arvane(&A)" is the bar item dxBarButton1 of the action actAbout.
  QAction* about = NewAction("actAbout", "About Arvane(&A)");
  actions_.insert("dxBarButton1", about);
  NewAction("dxBarLargeButton_InstWzd", "Instruction Wizard");
  NewAction("dxBarLargeButton_InstructionManual", "QZ Instruction Manual(&M)");
  NewAction("dxBarLargeButton_UserManual", "Arvane User Manual(&I)", QKeySequence("F1"));
  // Format (hidden in the designed layout).
  NewAction("dxBarButtonFont", "&Font...");
  NewAction("dxBarButtonProtected", "P&rotected")->setCheckable(true);
  // Diagnosis (reached through the Tools dialog only).
  NewAction("dxBarLargeButton_ChkO100Err", "Check O&100 Error");
  NewAction("dxBarLargeButton_ChkOxErr", "Check O&x Error");
  NewAction("dxBarLargeButton_ChkOyErr", "Check O&y Error");
  NewAction("dxBarLargeButton_ClrAllErr", "Clear &All Error");
  // Project tree pop-up.
  NewAction("dxBarLargeButton_DelProg", "Delete Porgram");
  NewAction("dxBarLargeButton_delMon", "Del Monitor Table(&D)");
  NewAction("dxBarLargeButton_renameMon", "Rename Monitor Table(&R)");
  NewAction("dxBarLargeButton_AllStart", "All Servo on");
  NewAction("dxBarLargeButton_AllStop", "All Servo off");
  NewAction("dxBarLargeButton_AllReset", "All Error Reset");
  NewAction("dxBarLargeButton_AllScan", "All Scan");
  NewAction("dxBarLargeButton_AddServoDrive", "Add Servo Drive");
  NewAction("dxBarLargeButton_DelServoDrive", "Del Servo Drive");
  NewAction("dxBarLargeButton_Start", "Servo on");
  NewAction("dxBarLargeButton_Stop", "Servo off");
  NewAction("dxBarLargeButton_Reset", "Error Reset");
  NewAction("dxBarLargeButton_ServoDriveInfo", "Servo Drive Info");
  NewAction("dxBarLargeButton_DelCAMChart", "Delete CAM Chart");
  NewAction("dxBarLargeButton_EnableProtection", "Enable Protection");
  NewAction("dxBarLargeButton_DisableProtection", "Disable Protection");
  for (const char* servo :
       {"dxBarLargeButton_AllStart", "dxBarLargeButton_AllStop", "dxBarLargeButton_AllReset",
        "dxBarLargeButton_AllScan", "dxBarLargeButton_AddServoDrive", "dxBarLargeButton_DelServoDrive",
        "dxBarLargeButton_Start", "dxBarLargeButton_Stop", "dxBarLargeButton_Reset", "dxBarLargeButton_ServoDriveInfo"})
    Action(servo)->setToolTip(Action(servo)->text());
  // Items of the child windows' pop-up menus (their shortcuts act only there).
  NewAction("dxBarLargeButton_InsertMultipleDevices", "Insert Multiple Devices(&M)...", QKeySequence("Ctrl+M"));
  NewAction("dxBarLargeButton_ChageRadix", "Change Radix(&R)...", QKeySequence("Ctrl+R"));
  NewAction("dxBarLargeButton_JumpTo", "Jump to...");
  NewAction("dxBarLargeButton_Export", "Export");
  NewAction("dxBarLargeButton_Import", "Import");

  // ---------------------------------------------------------------- menus
  auto add = [this](QMenu* menu, const QStringList& names) {
    for (const QString& n : names) {
      if (n == "-")
        menu->addSeparator();
      else
        menu->addAction(Action(n));
    }
  };
  QMenuBar* bar = menuBar();
  bar->setObjectName("BarManager");

  QMenu* file = NewMenu("dxBarSubItemFile", "File(&F)");
  add(file, {"dxBarButtonNew", "dxBarButtonOpen", "-", "dxBarButtonSave", "dxBarButtonSaveAs", "dxBarButtonClose",
             "dxBarButtonPrint", "-", "dxBarLargeButton_OpenExamples", "dxBarLargeButton__GcodeImport", "-"});
  dxBarMRUFiles = file->addMenu("List of Recently Used Files");
  dxBarMRUFiles->setObjectName("dxBarMRUFiles");
  dxBarMRUFiles->menuAction()->setObjectName("dxBarMRUFiles");
  actions_.insert("dxBarMRUFiles", dxBarMRUFiles->menuAction());
  add(file, {"-", "dxBarButtonExit"});

  // The first groups of the Edit menu and of the ladder window's pop-up.
  const QStringList undoAndClipboard = {"dxBarButtonUndo",
                                        "dxBarButtonRedo",
                                        "-",
                                        "dxBarButtonCut",
                                        "dxBarButtonCopy",
                                        "dxBarButtonPaste",
                                        "dxBarLargeButton_PasteRight",
                                        "dxBarLargeButton_PasteDown",
                                        "dxBarButtonDelete",
                                        "dxBarButtonSelectAll"};
  QMenu* edit = NewMenu("dxBarSubItemEdit", "Edit(&E)");
  add(edit, undoAndClipboard);
  add(edit, {"-", "dxBarButtonFind", "dxBarButtonReplace", "dxBarLargeButtonFindNext", "dxBarLargeButtonFindPrevious",
             "-", "dxBarLargeButton_InsertRow", "dxBarLargeButton_ActNet", "dxBarLargeButton_DeActNet",
             "dxBarLargeButton_SetON", "dxBarLargeButton_SetOFF"});

  QMenu* view = NewMenu("dxBarSubItemView", "View(&V)");
  add(view, {"dxBarLargeButton_ViewIL", "dxBarLargeButton_ViewLadder", "dxBarLargeButton_ViewXYChart", "-",
             "dxBarLargeButton_sysInfo", "dxBarLargeButton_ErrMsg", "-", "dxBarLargeButton_addMon",
             "dxBarLargeButton_DevCmtTable", "dxBarLargeButton_AddCAMChart"});

  QMenu* compile = NewMenu("dxBarSubItemCompile", "Compile(&C)");
  add(compile, {"dxBarButton_Compile", "dxBarButton_LD2IL", "dxBarButton_IL2LD"});

  QMenu* comm = NewMenu("dxBarSubItemComm", "Communication(&M)");
  add(comm, {"dxBarLargeButton_Download", "dxBarLargeButton_Upload", "-", "dxBarLargeButton_STMonitoring",
             "dxBarLargeButton_SPMonitoring", "-", "dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem", "-",
             "dxBarLargeButton_O100Run", "dxBarLargeButton_O100Stop", "dxBarLargeButton_QZinfo", "-",
             "dxBarLargeButton_CommSetting"});

  QMenu* options = NewMenu("dxBarSubItemOptions", "Options(&O)");
  add(options, {"dxBarLargeButton_Para", "dxBarLargeButton_ChangeQZType", "-", "dxBarButton_ReturnDefault",
                "dxBarButton_PSW", "dxBarButton_CLRqzCode", "dxBarButton_CpSram2Flash",
                "dxBarLargeButton_CopyFlashToSRAM", "-", "dxBarLargeButton_Tools"});

  QMenu* format = NewMenu("dxBarSubItemFormat", "Format(&R)");
  add(format, {"dxBarButtonFont", "dxBarButtonProtected"});

  QMenu* window = NewMenu("dxBarSubItemWindow", "Window(&W)");
  add(window, {"dxBarButtonArrangeAll", "dxBarHorizontalButton", "dxBarVerticalButton", "-", "dxBarButtonNextWindow",
               "dxBarButtonPreviousWindow", "-"});
  dxBarListWindows = window->addMenu("List of Current Windows");
  dxBarListWindows->setObjectName("dxBarListWindows");
  dxBarListWindows->menuAction()->setObjectName("dxBarListWindows");
  actions_.insert("dxBarListWindows", dxBarListWindows->menuAction());

  QMenu* help = NewMenu("dxBarSubItemHelp", "Help(&H)");
  add(help,
      {"actAbout", "dxBarLargeButton_InstWzd", "dxBarLargeButton_InstructionManual", "dxBarLargeButton_UserManual"});

  for (QMenu* m : {file, edit, view, compile, comm, options, format, window, help}) bar->addMenu(m);
  format->menuAction()->setVisible(false);  // hidden in the designed layout

  dxBarSubItem_Diagnosis = NewMenu("dxBarSubItem_Diagnosis", "Diagnosis(&D)");
  add(dxBarSubItem_Diagnosis, {"dxBarLargeButton_ChkO100Err", "dxBarLargeButton_ChkOxErr", "dxBarLargeButton_ChkOyErr",
                               "dxBarLargeButton_ClrAllErr"});

  dxBarPopupMenu_SysInfo = NewMenu("dxBarPopupMenu_SysInfo", QString());
  add(dxBarPopupMenu_SysInfo, {"dxBarLargeButton_DelProg",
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
                               "dxBarLargeButton_DisableProtection"});

  // The ladder window's pop-up menu: the edit commands as the bars have them.
  QMenu* ladderPopup = NewMenu("PopupMenu1", QString());
  add(ladderPopup, undoAndClipboard);
  add(ladderPopup, {"-", "dxBarButtonFind", "dxBarLargeButtonFindNext", "dxBarLargeButtonFindPrevious",
                    "dxBarButtonReplace", "-", "dxBarLargeButton_ActNet", "dxBarLargeButton_DeActNet", "-",
                    "dxBarLargeButton_SetON", "dxBarLargeButton_SetOFF"});

  // ---------------------------------------------------------------- tool bars
  QToolBar* standard = NewToolBar("Standard", "Standard");
  for (const char* n : {"dxBarButtonNew",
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
                        "dxBarButton_IL2LD"}) {
    if (QString(n) == "-")
      standard->addSeparator();
    else
      standard->addAction(Action(n));
  }

  QToolBar* ladder = NewToolBar("Ladder", "Ladder");
  for (QAction* a : InsertToolGroup->actions()) ladder->addAction(a);
  ladder->addSeparator();
  ladder->addAction(Action("dxBarLargeButton_NEWNET"));
  ladder->addAction(Action("dxBarLargeButton_NEWNETafter"));
  ladder->addSeparator();
  // Forcing bits is for monitoring, when the Edit menu is off.
  ladder->addAction(Action("dxBarLargeButton_SetON"));
  ladder->addAction(Action("dxBarLargeButton_SetOFF"));
  ladder->addSeparator();
  dxBarCombo_ViewRatio = AddCombo(ladder, new QComboBox(this), "dxBarCombo_ViewRatio",
                                  {"25%", "50%", "75%", "100%", "150%", "200%", "400%"}, 70, actions_);
  dxBarCombo_ViewRatio->setToolTip("ViewRatio");
  dxBarCombo_ViewRatio->setCurrentIndex(3);

  addToolBarBreak(Qt::TopToolBarArea);
  QToolBar* commBar = NewToolBar("Comm", "Comm");
  for (const char* n : {"dxBarLargeButton_Download", "dxBarLargeButton_Upload", "-", "dxBarLargeButton_STMonitoring",
                        "dxBarLargeButton_SPMonitoring"}) {
    if (QString(n) == "-")
      commBar->addSeparator();
    else
      commBar->addAction(Action(n));
  }
  dxBarCombo_MonRadix = AddCombo(commBar, new QComboBox(this), "dxBarCombo_MonRadix",
                                 {"Signed Decimal", "Unsigned Decimal", "Hexadecimal", "Float Point"}, 120, actions_);
  dxBarCombo_MonRadix->setCurrentIndex(0);
  for (const char* n : {"-", "dxBarLargeButton_addMon", "dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem",
                        "-", "dxBarLargeButton_O100Run", "dxBarLargeButton_O100Stop", "-",
                        "dxBarLargeButton_CommSetting", "dxBarButton_BaudRateHigh", "dxBarButton_BaudRateLow",
                        "dxBarLargeButton_Simulator", "-", "dxBarLargeButton_InstWzd"}) {
    if (QString(n) == "-")
      commBar->addSeparator();
    else
      commBar->addAction(Action(n));
  }

  QToolBar* fonts = NewToolBar("Font and Colors", "Font and Colors");
  dxBarComboFontName = AddCombo(fonts, new QFontComboBox(this), "dxBarComboFontName", {}, 140, actions_);
  SetObjectTag(dxBarComboFontName, -1);  // the installed fonts' names
  dxBarComboFontSize = AddCombo(fonts, new QComboBox(this), "dxBarComboFontSize",
                                {"8", "9", "10", "11", "12", "14", "16", "18", "20", "24"}, 50, actions_);
  dxBarComboFontSize->setEditable(true);
  dxBarComboFontColor =
      AddCombo(fonts, new QComboBox(this), "dxBarComboFontColor",
               {"Black", "Maroon", "Green", "Navy", "Purple", "Teal", "Gray", "Red", "Blue"}, 80, actions_);
  SetObjectTag(dxBarComboFontColor, -1);  // the colours' own names, read as colours
  fonts->addAction(Action("dxBarButtonFont"));
  fonts->addAction(Action("dxBarButtonProtected"));
  fonts->hide();  // hidden in the designed layout

  // The pop-up-only items act where they are shown; every other item's
  // shortcut works anywhere in the main window.
  for (QAction* a : std::as_const(actions_)) {
    if (a->shortcut().isEmpty()) continue;
    if (a == Action("dxBarLargeButton_InsertMultipleDevices") || a == Action("dxBarLargeButton_ChageRadix")) continue;
    if (!this->actions().contains(a)) addAction(a);
  }

  // ---------------------------------------------------------------- bar groups
  const QStringList ladderTools = {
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
  const QStringList notLadderTools = {"dxBarLargeButton_InsertRow", "dxBarButtonFont",    "dxBarButtonProtected",
                                      "dxBarComboFontName",         "dxBarComboFontSize", "dxBarComboFontColor"};
  const QStringList editItems = {"dxBarButtonUndo",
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
  AddToGroup("dxBarGroup_ILForm", ladderTools);
  AddToGroup("dxBarGroup_MonForm", ladderTools + QStringList{"dxBarButtonUndo", "dxBarButtonRedo"});
  AddToGroup("dxBarGroup_LDForm", notLadderTools);
  AddToGroup("dxBarGroup_All", editItems + ladderTools + notLadderTools);
  AddToGroup("dxBarGroup_MonOn", {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete"});
  AddToGroup("dxBarGroup_Monitor",
             {"dxBarSubItemFile", "dxBarSubItemEdit", "dxBarSubItemCompile", "dxBarButtonNew", "dxBarButtonOpen",
              "dxBarButtonSave", "dxBarButtonSaveAs", "dxBarButtonPrint", "dxBarButtonUndo", "dxBarButtonRedo",
              "dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete", "dxBarButton_Compile",
              "dxBarButton_LD2IL", "dxBarButton_IL2LD", "dxBarLargeButton_PasteRight", "dxBarLargeButton_PasteDown"});
  AddToGroup("dxBarGroup_PrjClose",
             {"dxBarButtonSave", "dxBarButtonSaveAs", "dxBarButtonClose", "dxBarButtonPrint", "dxBarButton_Compile",
              "dxBarButton_LD2IL", "dxBarButton_IL2LD", "dxBarLargeButton_ViewIL", "dxBarLargeButton_ViewLadder",
              "dxBarLargeButton_ViewXYChart", "dxBarLargeButton_addMon", "dxBarLargeButton_DevCmtTable",
              "dxBarLargeButton_AddCAMChart", "dxBarLargeButton_ChangeQZType", "dxBarLargeButton_Download"});
}

void TEBarMDIDemoMainForm::RefreshRecentFiles() {
  dxBarMRUFiles->clear();
  int i = 0;
  for (const std::string& file : Settings.RecentFiles) {
    QAction* a = dxBarMRUFiles->addAction(QString("&%1 %2").arg(++i).arg(QString::fromStdString(file)));
    a->setData(QString::fromStdString(file));
    a->setObjectName(QString("dxBarMRUFiles_%1").arg(i - 1));
  }
  dxBarMRUFiles->menuAction()->setEnabled(!Settings.RecentFiles.empty());
}

void TEBarMDIDemoMainForm::AddRecentFile(const std::string& path) {
  Settings.AddRecentFile(path);
  RefreshRecentFiles();
}

void TEBarMDIDemoMainForm::SetEditShortcuts() {
  Action("dxBarButtonCut")->setShortcut(QKeySequence("Ctrl+X"));
  Action("dxBarButtonCopy")->setShortcut(QKeySequence("Ctrl+C"));
  Action("dxBarButtonPaste")->setShortcut(QKeySequence("Ctrl+V"));
  Action("dxBarButtonDelete")->setShortcut(QKeySequence("Del"));
  Action("dxBarLargeButton_slt")->setShortcut(QKeySequence("Esc"));
}

void TEBarMDIDemoMainForm::ClearEditShortcuts() {
  for (const char* n :
       {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete", "dxBarLargeButton_slt"})
    Action(n)->setShortcut(QKeySequence());
}
