// The ladder window's Qt events turned into its key and mouse commands, and
// the keys and focus of its in-place editors.
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolTip>

#include "ladderform.h"

namespace {

int ShiftOf(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= LadderShift::Shift;
  if (modifiers & Qt::AltModifier) shift |= LadderShift::Alt;
  if (modifiers & Qt::ControlModifier) shift |= LadderShift::Ctrl;
  return shift;
}

// Any button other than the right one acts as the left one.
TLadderButton ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return TLadderButton::Right;
  if (button == Qt::MiddleButton) return TLadderButton::Middle;
  return TLadderButton::Left;
}

int X(const QMouseEvent* e) { return int(e->position().x()); }
int Y(const QMouseEvent* e) { return int(e->position().y()); }

// Keys an editor handles itself, ahead of the main window's shortcuts.
bool IsOperandEditorKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Up ||
         key == Qt::Key_Down || key == Qt::Key_F3;
}
bool IsMemoKey(int key) { return key == Qt::Key_Down || key == Qt::Key_Escape || key == Qt::Key_F3; }

// Tab and Shift+Tab step networks; Ctrl+Tab is left to the main window.
bool IsTab(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier);
}

// Focus that leaves for another window or a menu comes back: no commit.
bool CommitsOnFocusOut(const QEvent* event) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

void TForm_Ladder::keyPressEvent(QKeyEvent* event) {
  keyTime_ = event->timestamp();
  keyScanCode_ = event->nativeScanCode();
  FormKeyDown(event->key(), ShiftOf(event->modifiers()));
  keyTime_ = 0;
  keyScanCode_ = 0;
  event->accept();
}

void TForm_Ladder::mousePressEvent(QMouseEvent* event) {
  FormMouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()), X(event), Y(event));
}

void TForm_Ladder::mouseMoveEvent(QMouseEvent* event) {
  FormMouseMove(ShiftOf(event->modifiers()), X(event), Y(event));
}

void TForm_Ladder::mouseReleaseEvent(QMouseEvent* event) {
  FormMouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers()), X(event), Y(event));
}

// Qt sends press, release, double click, release: the double click comes in
// place of the second press. When it opens the new-instruction dialog it
// stands for that press; otherwise it is taken as one.
void TForm_Ladder::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && FormDblClick()) {
    SkipMouseEvents = 0;
    return;
  }
  FormMouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()), X(event), Y(event));
}

// Tab, in the window or in one of its editors, steps to the next network
// (before Qt would take it for a focus move).
bool TForm_Ladder::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && IsTab(static_cast<QKeyEvent*>(event))) {
    FormKeyDown(Qt::Key_Tab, 0);
    return true;
  }
  return QAbstractScrollArea::event(event);
}

std::optional<std::string> TForm_Ladder::CutCommentAt(QPoint point) const {
  for (const TCutComment& shown : cutComments_)
    if (shown.cell.contains(point)) return shown.text;
  return std::nullopt;
}

// Over a cell whose comment the ladder cuts, the tool tip shows it whole,
// line by line (its text as written, never read as markup).
bool TForm_Ladder::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  for (const TCutComment& shown : cutComments_) {
    if (!shown.cell.contains(help->pos())) continue;
    QString text = QString::fromStdString(shown.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    if (Qt::mightBeRichText(text))
      text = QStringLiteral("<p style='white-space:pre'>") +
             text.toHtmlEscaped().replace('\n', QStringLiteral("<br>")) + QStringLiteral("</p>");
    QToolTip::showText(help->globalPos(), text, viewport(), shown.cell);
    return true;
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

// The keyboard stays with the ladder when an editor inside it closes.
bool TForm_Ladder::focusNextPrevChild(bool) {
  setFocus(Qt::OtherFocusReason);
  return true;
}

bool TForm_Ladder::eventFilter(QObject* watched, QEvent* event) {
  const bool operand = watched == DevNameEdit;
  const bool memo = watched == cxMemo_Comment;
  if (!operand && !memo) return QAbstractScrollArea::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (operand ? IsOperandEditorKey(key) : IsMemoKey(key)) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (IsTab(key)) {
        FormKeyDown(Qt::Key_Tab, 0);
        return true;
      }
      if (operand && IsOperandEditorKey(key->key())) {
        DevNameEditKeyDown(key->key());
        return true;
      }
      if (memo && IsMemoKey(key->key())) {
        cxMemo_CommentKeyDown(key->key());
        return true;
      }
      break;
    }
    case QEvent::FocusOut:
      if (CommitsOnFocusOut(event)) {
        if (operand && operandEditor.visible) HideOperandEditor();
        if (memo && commentEditor.visible) HideCommentEditor();
      }
      break;
    default:
      break;
  }
  return false;
}
