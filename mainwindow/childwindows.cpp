// The main window's MDI children: adding them with their kind, finding them
// by kind, their stored states, and the Window menu's commands.
#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "apppaths.h"
#include "formtexts.h"
#include "ladderform.h"
#include "mainform.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "syneditorform.h"

QPointer<QWidget> Form_RoutingChart;
QPointer<QWidget> Form1;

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

}  // namespace

QMdiSubWindow* TEBarMDIDemoMainForm::AddChildWindow(QWidget* window, int kind) {
  SetObjectTag(window, kind);
  window->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = MDIClient->addSubWindow(window);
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
    const QSize area = MDIClient->viewport()->size();
    sub->resize(std::max(480, area.width() * 3 / 5), std::max(320, area.height() * 3 / 5));
  }
  sub->show();
  sub->setProperty(NormalGeometryProperty, sub->geometry());
  return sub;
}

bool TEBarMDIDemoMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && StateOf(sub) == 0 && !sub->isHidden())
      sub->setProperty(NormalGeometryProperty, sub->geometry());
  }
  return QMainWindow::eventFilter(watched, event);
}

void TEBarMDIDemoMainForm::SetChildFactory(int kind, std::function<QWidget*()> factory) {
  childFactories_.insert(kind, std::move(factory));
  UpdateWindowCommands();
}

QList<QWidget*> TEBarMDIDemoMainForm::ChildWindows() const {
  QList<QWidget*> windows;
  for (QMdiSubWindow* sub : MDIClient->subWindowList(QMdiArea::CreationOrder))
    if (IsOpenChild(sub)) windows.append(sub->widget());
  return windows;
}

QMdiSubWindow* TEBarMDIDemoMainForm::SubWindowOf(const QWidget* window) const {
  if (!window) return nullptr;
  for (QMdiSubWindow* sub : MDIClient->subWindowList())
    if (sub->widget() == window) return sub;
  return nullptr;
}

QWidget* TEBarMDIDemoMainForm::ActiveChild() const {
  QMdiSubWindow* sub = MDIClient->currentSubWindow();
  return sub && IsOpenChild(sub) ? sub->widget() : nullptr;
}

int TEBarMDIDemoMainForm::ActiveChildKind() const {
  QWidget* child = ActiveChild();
  return child ? ObjectTag(child) : -1;
}

QWidget* TEBarMDIDemoMainForm::FindChildOfKind(int kind) const {
  const QList<QWidget*> windows = ChildWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (ObjectTag(*it) == kind) return *it;
  return nullptr;
}

QWidget* TEBarMDIDemoMainForm::FindILEditor() {
  QWidget* found = FindChildOfKind(KindILEditor);
  SynEditorForm = qobject_cast<TSynEditorForm*>(found);
  return found;
}

QWidget* TEBarMDIDemoMainForm::GetILEditor() {
  if (QWidget* found = FindILEditor()) return found;
  const auto factory = childFactories_.value(KindILEditor);
  QWidget* editor = factory ? factory() : nullptr;
  if (editor) {
    AddChildWindow(editor, KindILEditor);
    SynEditorForm = qobject_cast<TSynEditorForm*>(editor);
  }
  return editor;
}

QWidget* TEBarMDIDemoMainForm::FindLadderForm() {
  QWidget* found = FindChildOfKind(KindLadderEditor);
  Form_Ladder = qobject_cast<TForm_Ladder*>(found);
  return found;
}

QWidget* TEBarMDIDemoMainForm::GetLadderForm() {
  if (QWidget* found = FindLadderForm()) return found;
  auto* ladder = new TForm_Ladder();
  AddChildWindow(ladder, KindLadderEditor);
  Form_Ladder = ladder;
  return ladder;
}

QWidget* TEBarMDIDemoMainForm::FindXYChartForm() {
  Form_RoutingChart = FindChildOfKind(KindXYChart);
  return Form_RoutingChart;
}

int TEBarMDIDemoMainForm::GetILCaretLine() {
  int line = 0, column = 0;
  if (auto* editor = dynamic_cast<TRoutedEditCommands*>(GetILEditor())) editor->GetCaretPosition(line, column);
  return line;
}

int TEBarMDIDemoMainForm::GetILCaretColumn() {
  int line = 0, column = 0;
  if (auto* editor = dynamic_cast<TRoutedEditCommands*>(GetILEditor())) editor->GetCaretPosition(line, column);
  return column;
}

bool TEBarMDIDemoMainForm::IsActiveChildNamed(const QString& prefix) const {
  const QWidget* child = ActiveChild();
  return child && child->objectName().startsWith(prefix);
}

void TEBarMDIDemoMainForm::CloseAllChildren() {
  QMdiSubWindow* active = MDIClient->currentSubWindow();
  QList<QMdiSubWindow*> order;
  for (QMdiSubWindow* sub : MDIClient->subWindowList())
    if (sub != active) order.append(sub);
  if (active) order.append(active);
  for (QMdiSubWindow* sub : order) {
    sub->close();
    if (sub->isHidden()) delete sub;  // gone now, not at the next event loop pass
  }
  setWindowTitle(AppCaption);
}

QWidget* TEBarMDIDemoMainForm::FindMonitorForm(const void* blockText) {
  Form1 = nullptr;
  for (QWidget* window : ChildWindows())
    if (ObjectTag(window) == KindMonitorTable && blockText && ChildRecord(window) == blockText) {
      Form1 = window;
      break;
    }
  return Form1;
}

TFormStat TEBarMDIDemoMainForm::ChildFormStat(QWidget* window) const {
  TFormStat stat;
  QMdiSubWindow* sub = SubWindowOf(window);
  if (!sub) return stat;
  stat.Kind = ObjectTag(window);
  stat.Caption = window->windowTitle().toStdString();
  stat.WindowState = StateOf(sub);
  QRect normal = stat.WindowState == 0 ? sub->geometry() : sub->property(NormalGeometryProperty).toRect();
  if (!normal.isValid()) normal = sub->geometry();
  stat.Top = normal.y();
  stat.Left = normal.x();
  stat.Height = normal.height();
  stat.Width = normal.width();
  return stat;
}

std::string TEBarMDIDemoMainForm::GetMDIChildInfo(QWidget* window) const {
  // The caption goes unchanged, commas included: the reader counts the
  // numbers from the right.
  const TFormStat s = ChildFormStat(window);
  return std::string(KeyMDIChildInfo) + std::to_string(s.Kind) + "," + s.Caption + "," + std::to_string(s.WindowState) +
         "," + std::to_string(s.Top) + "," + std::to_string(s.Left) + "," + std::to_string(s.Height) + "," +
         std::to_string(s.Width) + "\r\n";
}

void TEBarMDIDemoMainForm::ApplyFormStat(QWidget* window, const TFormStat& stat) {
  QMdiSubWindow* sub = SubWindowOf(window);
  SetObjectTag(window, stat.Kind);
  if (!stat.Caption.empty()) window->setWindowTitle(QString::fromStdString(stat.Caption));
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

std::string TEBarMDIDemoMainForm::NewUntitledFileName() {
  const std::string base = ::Translate("Untitled");
  std::string name;
  for (int n = 0;; ++n) {
    name = base + std::to_string(n) + ".pqz";
    if (!QFileInfo::exists(QString::fromStdString(ProjectDir + "/" + name))) break;
  }
  ProjectInfo->IsNewProject = true;
  return name;
}

// ---------------------------------------------------------------- activation

void TEBarMDIDemoMainForm::SubWindowActivated(QMdiSubWindow* window) {
  if (activeSub_ && activeSub_ != window)
    if (auto* previous = dynamic_cast<TRoutedEditCommands*>(activeSub_->widget())) previous->FormDeactivate();
  activeSub_ = window;
  if (!window || !window->widget()) {
    // Kept when the application only lost the focus to another window.
    if (!MDIClient->currentSubWindow()) {
      EnableGroupsForKind(-1);
      UpdateStatusBar(4, false);
    }
    return;
  }
  EnableGroupsForKind(ObjectTag(window->widget()));
  if (auto* child = dynamic_cast<TRoutedEditCommands*>(window->widget())) child->FormActivate();
  UpdateStatusBar(4, true);
}

// The command groups of the active child's kind; while monitoring, the
// editors leave Cut, Copy, Paste and Delete off.
void TEBarMDIDemoMainForm::EnableGroupsForKind(int kind) {
  const bool monitoring = Action("dxBarLargeButton_STMonitoring")->isChecked();
  if (kind < 0) {
    SetBarGroupEnabled("dxBarGroup_All", false);
    return;
  }
  SetBarGroupEnabled("dxBarGroup_All", true);
  if (kind == KindILEditor) {
    SetBarGroupEnabled("dxBarGroup_ILForm", false);
    if (monitoring) SetBarGroupEnabled("dxBarGroup_MonOn", false);
  } else if (kind == KindLadderEditor) {
    SetBarGroupEnabled("dxBarGroup_LDForm", false);
    if (monitoring) SetBarGroupEnabled("dxBarGroup_MonOn", false);
  } else {
    SetBarGroupEnabled("dxBarGroup_MonForm", false);
  }
}

// ---------------------------------------------------------------- Window menu

void TEBarMDIDemoMainForm::TileChildren() {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : MDIClient->subWindowList(QMdiArea::CreationOrder))
    if (!sub->isHidden() && !sub->isMinimized()) windows.append(sub);
  if (windows.isEmpty()) return;
  const QRect area = MDIClient->viewport()->rect();
  const int n = int(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* sub = windows[i];
    if (sub->isMaximized()) sub->showNormal();
    if (TileHorizontal) {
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

void TEBarMDIDemoMainForm::dxBarButtonArrangeAllClick() { TileChildren(); }

void TEBarMDIDemoMainForm::dxBarHorizontalButtonClick() {
  TileHorizontal = true;
  TileChildren();
}

void TEBarMDIDemoMainForm::dxBarVerticalButtonClick() {
  TileHorizontal = false;
  TileChildren();
}

void TEBarMDIDemoMainForm::dxBarButtonNextWindowClick() { MDIClient->activateNextSubWindow(); }

void TEBarMDIDemoMainForm::dxBarButtonPreviousWindowClick() { MDIClient->activatePreviousSubWindow(); }

// The list of current windows, the active one checked; choosing an entry
// shows its window.
void TEBarMDIDemoMainForm::dxBarListWindowsGetData() {
  dxBarListWindows->clear();
  QWidget* active = ActiveChild();
  for (QWidget* window : ChildWindows()) {
    QAction* entry = dxBarListWindows->addAction(window->windowTitle());
    entry->setCheckable(true);
    entry->setChecked(window == active);
    QPointer<QWidget> target = window;
    connect(entry, &QAction::triggered, this, [this, target] {
      if (QMdiSubWindow* sub = target ? SubWindowOf(target) : nullptr) {
        if (sub->isMinimized()) sub->showNormal();
        MDIClient->setActiveSubWindow(sub);
      }
    });
  }
}

void TEBarMDIDemoMainForm::ConnectWindowCommands() {
  connect(Action("dxBarButtonArrangeAll"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarButtonArrangeAllClick);
  connect(Action("dxBarHorizontalButton"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarHorizontalButtonClick);
  connect(Action("dxBarVerticalButton"), &QAction::triggered, this, &TEBarMDIDemoMainForm::dxBarVerticalButtonClick);
  connect(Action("dxBarButtonNextWindow"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarButtonNextWindowClick);
  connect(Action("dxBarButtonPreviousWindow"), &QAction::triggered, this,
          &TEBarMDIDemoMainForm::dxBarButtonPreviousWindowClick);
  connect(dxBarListWindows, &QMenu::aboutToShow, this, &TEBarMDIDemoMainForm::dxBarListWindowsGetData);
}
