#pragma once
// The main window's MDI children: the kinds of child window the program can
// make (registered by the command groups that own them), the children open,
// their lookups and stored states.
//
// A kind is registered once with what the frame needs of its windows: how
// one is made, how a monitoring round reads one, how one forgets its live
// values and which bar groups are on while one is active. A kind without a
// factory has no windows: its commands are not offered.
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "projecttypes.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TCommandBars;
class TMonitoredView;
class TSynEditorForm;

// What the frame knows of a kind of child window; a field left empty means
// the kind does without it.
struct TChildKind {
  // Makes a window of the kind (not yet added); null when none can be made.
  std::function<QWidget*()> make;
  // The window as a monitoring round reads and refreshes it; none: the
  // rounds leave it out.
  std::function<std::unique_ptr<TMonitoredView>(QWidget* window)> monitoredView;
  // The window forgets the live values it shows (monitoring ended).
  std::function<void(QWidget* window)> clearLiveValues;
  // The bar groups while a window of the kind is active, "dxBarGroup_All"
  // already on; none: the frame's rule for windows other than the editors
  // ("dxBarGroup_MonForm" off).
  std::function<void(TCommandBars& bars, bool monitoring)> enableGroups;
};

class TChildWindows : public QObject {
  Q_OBJECT
public:
  TChildWindows(QMdiArea& area, QObject* parent);

  // ---- Kinds ----
  // Registers (or replaces) a kind.
  void RegisterKind(int kind, TChildKind spec);
  // Sets only the factory of a kind, keeping its other hooks.
  void SetChildFactory(int kind, std::function<QWidget*()> factory);
  bool HasFactory(int kind) const;
  // The kind's hooks; an empty spec for a kind never registered.
  const TChildKind& Kind(int kind) const;

  // ---- Adding and finding ----
  // Adds a window as an MDI child of a kind; the window is shown. The
  // sub-window frees the window when it closes. The changes the window tells
  // of its kept content come as ChildContentChanged.
  QMdiSubWindow* AddChildWindow(QWidget* window, int kind);
  // A window of the kind made by its factory and added; null without one.
  QWidget* MakeChild(int kind);
  // The single window of a kind: made when missing, set back from
  // minimised, shown and made active; null when none can be made.
  QWidget* ShowSingleWindow(int kind);
  // Shows a child's sub-window and makes it the active one.
  void ShowChild(QWidget* window);
  QWidget* ActiveChild() const;  // the current MDI child's window, or null
  int ActiveChildKind() const;   // its kind, -1 without one
  // The child of a kind with the highest index; null when none.
  QWidget* FindChildOfKind(int kind) const;
  QList<QWidget*> ChildWindows() const;  // open ones, in creation order
  QMdiSubWindow* SubWindowOf(const QWidget* window) const;
  bool IsActiveChildNamed(const QString& prefix) const;
  // The monitor table window showing the record (by its block-text object).
  QWidget* FindMonitorForm(const void* blockText) const;
  // Closes every child (the active one last), each gone at once, and shows
  // "Norvik Arvane".
  void CloseAllChildren();
  // Closes one child's sub-window (freed at the next event loop pass); false
  // when the window refused. True without a window.
  bool CloseChild(QWidget* window);
  // While on, a window shown or made active keeps its own state: it does
  // not take the maximised state of the active window (a project's windows
  // made again, each in the state its file gives).
  void KeepWindowStates(bool on);

  // ---- The editors ----
  // The IL editor, made by its kind's factory when none is open.
  QWidget* GetILEditor();
  QWidget* FindILEditor() const;
  // The same as the editor's class: the open one (null when none is open),
  // or the open one made when missing (null when none can be made).
  TSynEditorForm* ILEditorForm() const;
  TSynEditorForm* GetILEditorForm();
  // The ladder window, made when none is open.
  QWidget* GetLadderForm();
  QWidget* FindLadderForm() const;
  QWidget* FindXYChartForm() const;
  // The IL editor's caret, from 0 (the editor made when missing).
  int GetILCaretLine();
  int GetILCaretColumn();

  // ---- Stored states ----
  TFormStat ChildFormStat(QWidget* window) const;
  void ApplyFormStat(QWidget* window, const TFormStat& stat);
  // The project-file line of a child.
  std::string GetMDIChildInfo(QWidget* window) const;
  // Tiling: rows one above the other (horizontal) or columns side by side.
  void TileChildren(bool horizontal);

  QMdiArea& Area() const { return area_; }

signals:
  // A kind's factory came or went: the commands that make its windows
  // follow.
  void KindsChanged();
  // A child changed content the project file keeps of it (its routed
  // commands' ContentChanged).
  void ChildContentChanged(QWidget* window);
  // A child's selection or what it can paste changed (its routed commands'
  // EditStateChanged).
  void ChildEditStateChanged(QWidget* window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QMdiArea& area_;
  std::map<int, TChildKind> kinds_;
};
