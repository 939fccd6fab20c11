#pragma once
// The main window's bar items, menus, tool bars and bar groups.
//
// Each command group makes its own items here (NewAction, NewMenu,
// NewControl) and keeps them as typed members; the component name becomes
// the object name, which the language files and the tests use. Once every
// group has made its items, Assemble() builds the menu bar, the pop-up
// menus, the tool bars and the bar groups from the one layout table
// (mainbars.cpp), which names the items; a name no group made is reported
// (UnknownNames) and left out. Nothing else looks an item up by its name.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

// The bar groups: items switched on and off together.
enum class TBarGroup {
  ILForm,    // "dxBarGroup_ILForm": the ladder tools, off for the IL editor
  MonForm,   // "dxBarGroup_MonForm": off for the other windows
  LDForm,    // "dxBarGroup_LDForm": the IL-only items, off for a ladder
  All,       // "dxBarGroup_All": every edit item, off without a child
  MonOn,     // "dxBarGroup_MonOn": Cut, Copy, Paste, Delete while monitoring
  Monitor,   // "dxBarGroup_Monitor": off while monitoring
  PrjClose,  // "dxBarGroup_PrjClose": on while a project is open
  XYChart,   // "dxBarGroup_XYChart": the edit items, none acts on a chart
  Count
};

// The menus the frame itself pops up or hands out.
enum class TBarMenu {
  LadderPopup,  // "PopupMenu1": the ladder window's pop-up
  TreePopup,    // "dxBarPopupMenu_SysInfo": the project tree's pop-up
  Diagnosis,    // "dxBarSubItem_Diagnosis"
  Count
};

// The text of entry `number` (from 1) of a list a menu shows (recent files,
// open windows): "&1 " to "&9 " and "1&0 " before the text, so the keyboard
// reaches the first ten by their numbers; an "&" of the text shows as itself.
QString NumberedMenuEntry(int number, const QString& text);

// An item's caption as it shows (in the language in use) without its access
// key: "Download Program(&D)" is "Download Program". What names a job of the
// person's that waits for its turn at QZ.
std::string CommandName(const QAction* item);

class TCommandBars {
public:
  explicit TCommandBars(QMainWindow& window);
  TCommandBars(const TCommandBars&) = delete;
  TCommandBars& operator=(const TCommandBars&) = delete;

  // ---- Items, made by the command groups before Assemble ----
  // An item with its picture, caption and shortcut, owned by the window.
  QAction* NewAction(const char* name, const char* caption, const QKeySequence& shortcut);
  QAction* NewAction(const char* name, const char* caption);
  QAction* NewCheckableAction(const char* name, const char* caption, const QKeySequence& shortcut);
  QAction* NewCheckableAction(const char* name, const char* caption);
  // A second component name of an item ("dxBarButton1" of "actAbout").
  void AddAlias(const char* name, QAction* action);
  // A sub-menu a group fills itself (recent files, current windows).
  QMenu* NewMenu(const char* name, const char* title);
  // A control of a tool bar (the combo boxes); its bar item gets the name.
  void NewControl(const char* name, QWidget* control);
  // Whether the item may be offered at all (its window or dialog exists);
  // the bar groups switch an item on only when it is. Without a rule an
  // item always may.
  void SetAvailability(QAction* action, std::function<bool()> available);
  bool IsAvailable(const QAction* action) const;

  // ---- The layout ----
  // Builds the menus, tool bars and bar groups of the layout table. Items
  // with a shortcut act anywhere in the window, but those the table keeps to
  // their pop-up menus.
  void Assemble();
  // The names of the layout table that name no item (after Assemble).
  const QStringList& UnknownNames() const { return unknown_; }

  // ---- Bar groups and menus ----
  void SetGroupEnabled(TBarGroup group, bool enabled);
  // An item of the groups switched on or off again as the last group that
  // set it said and as its availability says now.
  void UpdateAvailability(QAction* action);
  const QList<QAction*>& Group(TBarGroup group) const;
  static QString GroupName(TBarGroup group);
  QMenu* Menu(TBarMenu menu) const;

  // ---- By component name: the language files and the tests ----
  QAction* Find(const QString& name) const;
  QMenu* FindMenu(const QString& name) const;
  QToolBar* FindToolBar(const QString& name) const;
  // Every item, once each.
  QList<QAction*> AllActions() const;

private:
  QAction* Register(const char* name, QAction* action);
  QMenu* MakeMenu(const QString& name, const QString& title);
  void AddItems(QMenu* menu, const QStringList& names);
  void AddItems(QToolBar* bar, const QStringList& names);
  QAction* Resolve(const QString& name);

  QMainWindow& window_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QToolBar*> toolBars_;
  QHash<const QAction*, std::function<bool()>> availability_;
  QHash<const QAction*, bool> groupEnabled_;
  QList<QAction*> groups_[int(TBarGroup::Count)];
  QMenu* barMenus_[int(TBarMenu::Count)] = {};
  QStringList unknown_;
};
