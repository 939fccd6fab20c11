// The main window's MDI children: adding them with their kind, finding them
// by kind, their stored states and tiling.
#include "childwindows.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>

#include "formtexts.h"
#include "ladderform.h"
#include "monitoredview.h"
#include "qzconst.h"
#include "routededitcommands.h"
#include "syneditorform.h"

namespace {

// The sub-window's place and size while it is neither minimised nor
// maximised, kept as it changes (Qt keeps it privately).
constexpr const char* NormalGeometryProperty = "qzNormalGeometry";

// A sub-window whose child has not been closed (a minimised one hides its
// child; a closed child waits hidden for its deletion).
bool IsOpenChild(const QMdiSubWindow* sub) {
  const QWidget* child = sub->widget();
  return child && !sub->isHidden() && (!child->isHidden() || sub->isMinimized());
}

int StateOf(const QMdiSubWindow* sub) {
  if (sub->isMinimized()) return 1;
  if (sub->isMaximized()) return 2;
  return 0;
}

// A new window lies wholly in the area the MDI area shows: moved in from
// the edges it crosses, and made no larger than that area.
void FitIntoArea(QMdiSubWindow* sub, const QRect& area) {
  if (area.isEmpty()) return;
  QRect r = sub->geometry();
  r.setWidth(std::min(r.width(), area.width()));
  r.setHeight(std::min(r.height(), area.height()));
  r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
  r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
  if (r != sub->geometry()) sub->setGeometry(r);
}

}  // namespace

TChildWindows::TChildWindows(QMdiArea& area, QObject* parent) : QObject(parent), area_(area) {}

// ---------------------------------------------------------------- kinds

void TChildWindows::RegisterKind(int kind, TChildKind spec) {
  kinds_[kind] = std::move(spec);
  emit KindsChanged();
}

void TChildWindows::SetChildFactory(int kind, std::function<QWidget*()> factory) {
  kinds_[kind].make = std::move(factory);
  emit KindsChanged();
}

bool TChildWindows::HasFactory(int kind) const {
  const auto it = kinds_.find(kind);
  return it != kinds_.end() && bool(it->second.make);
}

const TChildKind& TChildWindows::Kind(int kind) const {
  static const TChildKind none;
  const auto it = kinds_.find(kind);
  return it == kinds_.end() ? none : it->second;
}

// ---------------------------------------------------------------- adding and finding

QMdiSubWindow* TChildWindows::AddChildWindow(QWidget* window, int kind) {
  SetObjectTag(window, kind);
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (auto* routed = dynamic_cast<TRoutedEditCommands*>(window)) {
    QPointer<TChildWindows> self = this;
    QPointer<QWidget> child = window;
    routed->SetContentChangedHandler([self, child] {
      if (self && child) emit self->ChildContentChanged(child);
    });
    routed->SetEditStateChangedHandler([self, child] {
      if (self && child) emit self->ChildEditStateChanged(child);
    });
  }
  QMdiSubWindow* sub = area_.addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->installEventFilter(this);
  // A child that closed itself is freed at the next event loop pass; its
  // empty frame goes then too.
  QPointer<QMdiSubWindow> frame = sub;
  connect(
      window, &QObject::destroyed, this,
      [frame] {
        if (frame) frame->close();
      },
      Qt::QueuedConnection);
  // A window that was given no size of its own opens at a working size.
  if (!window->testAttribute(Qt::WA_Resized)) {
    const QSize area = area_.viewport()->size();
    sub->resize(std::max(480, area.width() * 3 / 5), std::max(320, area.height() * 3 / 5));
  }
  sub->show();
  // (A hidden area places its windows once it is shown.)
  if (area_.isVisible()) FitIntoArea(sub, area_.viewport()->rect());
  sub->setProperty(NormalGeometryProperty, sub->geometry());
  return sub;
}

bool TChildWindows::eventFilter(QObject* watched, QEvent* event) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && StateOf(sub) == 0 && !sub->isHidden())
      sub->setProperty(NormalGeometryProperty, sub->geometry());
  }
  return QObject::eventFilter(watched, event);
}

QWidget* TChildWindows::MakeChild(int kind) {
  const TChildKind& spec = Kind(kind);
  QWidget* window = spec.make ? spec.make() : nullptr;
  if (window) AddChildWindow(window, kind);
  return window;
}

QWidget* TChildWindows::ShowSingleWindow(int kind) {
  QWidget* window = FindChildOfKind(kind);
  if (!window && !(window = MakeChild(kind))) return nullptr;
  ShowChild(window);
  return window;
}

void TChildWindows::ShowChild(QWidget* window) {
  QMdiSubWindow* sub = SubWindowOf(window);
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  sub->show();
  if (sub->widget()) sub->widget()->show();
  area_.setActiveSubWindow(sub);
  // The area leaves a window that already is the active one where it is,
  // even under others: it comes to the front all the same.
  sub->raise();
}

QList<QWidget*> TChildWindows::ChildWindows() const {
  QList<QWidget*> windows;
  for (QMdiSubWindow* sub : area_.subWindowList(QMdiArea::CreationOrder))
    if (IsOpenChild(sub)) windows.append(sub->widget());
  return windows;
}

QMdiSubWindow* TChildWindows::SubWindowOf(const QWidget* window) const {
  if (!window) return nullptr;
  for (QMdiSubWindow* sub : area_.subWindowList())
    if (sub->widget() == window) return sub;
  return nullptr;
}

QWidget* TChildWindows::ActiveChild() const {
  QMdiSubWindow* sub = area_.currentSubWindow();
  return sub && IsOpenChild(sub) ? sub->widget() : nullptr;
}

int TChildWindows::ActiveChildKind() const {
  QWidget* child = ActiveChild();
  return child ? ObjectTag(child) : -1;
}

QWidget* TChildWindows::FindChildOfKind(int kind) const {
  const QList<QWidget*> windows = ChildWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (ObjectTag(*it) == kind) return *it;
  return nullptr;
}

bool TChildWindows::IsActiveChildNamed(const QString& prefix) const {
  const QWidget* child = ActiveChild();
  return child && child->objectName().startsWith(prefix);
}

QWidget* TChildWindows::FindMonitorForm(const void* blockText) const {
  if (!blockText) return nullptr;
  for (QWidget* window : ChildWindows())
    if (ObjectTag(window) == KindMonitorTable && ChildRecord(window) == blockText) return window;
  return nullptr;
}

void TChildWindows::CloseAllChildren() {
  QMdiSubWindow* active = area_.currentSubWindow();
  QList<QMdiSubWindow*> order;
  for (QMdiSubWindow* sub : area_.subWindowList())
    if (sub != active) order.append(sub);
  if (active) order.append(active);
  for (QMdiSubWindow* sub : order) {
    sub->close();
    if (sub->isHidden()) delete sub;  // gone now, not at the next event loop pass
  }
  area_.window()->setWindowTitle(AppCaption);
}

bool TChildWindows::CloseChild(QWidget* window) {
  QMdiSubWindow* sub = SubWindowOf(window);
  return !sub || sub->close();
}

void TChildWindows::KeepWindowStates(bool on) { area_.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, on); }

// ---------------------------------------------------------------- the editors

QWidget* TChildWindows::FindILEditor() const { return FindChildOfKind(KindILEditor); }

QWidget* TChildWindows::GetILEditor() {
  if (QWidget* found = FindILEditor()) return found;
  return MakeChild(KindILEditor);
}

TSynEditorForm* TChildWindows::ILEditorForm() const { return qobject_cast<TSynEditorForm*>(FindILEditor()); }

TSynEditorForm* TChildWindows::GetILEditorForm() { return qobject_cast<TSynEditorForm*>(GetILEditor()); }

QWidget* TChildWindows::FindLadderForm() const { return FindChildOfKind(KindLadderEditor); }

QWidget* TChildWindows::GetLadderForm() {
  if (QWidget* found = FindLadderForm()) return found;
  return MakeChild(KindLadderEditor);
}

QWidget* TChildWindows::FindXYChartForm() const { return FindChildOfKind(KindXYChart); }

int TChildWindows::GetILCaretLine() {
  int line = 0, column = 0;
  if (auto* editor = dynamic_cast<TRoutedEditCommands*>(GetILEditor())) editor->GetCaretPosition(line, column);
  return line;
}

int TChildWindows::GetILCaretColumn() {
  int line = 0, column = 0;
  if (auto* editor = dynamic_cast<TRoutedEditCommands*>(GetILEditor())) editor->GetCaretPosition(line, column);
  return column;
}

// ---------------------------------------------------------------- stored states

TFormStat TChildWindows::ChildFormStat(QWidget* window) const {
  TFormStat stat;
  QMdiSubWindow* sub = SubWindowOf(window);
  if (!sub) return stat;
  stat.Kind = ObjectTag(window);
  // As the project stores it, whatever the language shown.
  stat.Caption = StoredCaption(window).toStdString();
  stat.WindowState = StateOf(sub);
  QRect normal = stat.WindowState == 0 ? sub->geometry() : sub->property(NormalGeometryProperty).toRect();
  if (!normal.isValid()) normal = sub->geometry();
  stat.Top = normal.y();
  stat.Left = normal.x();
  stat.Height = normal.height();
  stat.Width = normal.width();
  return stat;
}

std::string TChildWindows::GetMDIChildInfo(QWidget* window) const {
  // The caption goes unchanged, commas included: the reader counts the
  // numbers from the right.
  const TFormStat s = ChildFormStat(window);
  return std::string(KeyMDIChildInfo) + std::to_string(s.Kind) + "," + s.Caption + "," + std::to_string(s.WindowState) +
         "," + std::to_string(s.Top) + "," + std::to_string(s.Left) + "," + std::to_string(s.Height) + "," +
         std::to_string(s.Width) + "\r\n";
}

void TChildWindows::ApplyFormStat(QWidget* window, const TFormStat& stat) {
  QMdiSubWindow* sub = SubWindowOf(window);
  SetObjectTag(window, stat.Kind);
  const QString caption = QString::fromStdString(stat.Caption);
  if (!caption.isEmpty() && !IsOwnCaption(window, caption)) SetPlainCaption(window, caption);
  if (!sub) return;
  // The place and size are those of the normal state; the state comes last
  // so that a minimised or maximised window keeps them for its restore.
  sub->showNormal();
  sub->setGeometry(stat.Left, stat.Top, stat.Width, stat.Height);
  sub->setProperty(NormalGeometryProperty, sub->geometry());
  if (stat.WindowState == 1)
    sub->showMinimized();
  else if (stat.WindowState == 2)
    sub->showMaximized();
}

void TChildWindows::TileChildren(bool horizontal) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : area_.subWindowList(QMdiArea::CreationOrder))
    if (!sub->isHidden() && !sub->isMinimized()) windows.append(sub);
  if (windows.isEmpty()) return;
  const QRect area = area_.viewport()->rect();
  const int n = int(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* sub = windows[i];
    if (sub->isMaximized()) sub->showNormal();
    if (horizontal) {
      // One above the other, each the full width.
      const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
      sub->setGeometry(area.left(), area.top() + top, area.width(), bottom - top);
    } else {
      // Side by side, each the full height.
      const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
      sub->setGeometry(area.left() + left, area.top(), right - left, area.height());
    }
  }
}
