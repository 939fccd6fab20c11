/*
 * Tells a focus move between controls from a window or popup change, and returns focus through the
 * event queue.
 */
#include "editleave.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMetaObject>
#include <QWidget>

bool IsEditLeft(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && widget->isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void FocusBackLater(QWidget* edit) {
  // Queued, so it runs after the focus change now being delivered.
  QMetaObject::invokeMethod(
      edit, [edit] { edit->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}
