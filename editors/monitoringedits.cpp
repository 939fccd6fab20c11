/*
 * Refuses edits while monitoring runs or at least one pause is counted, and leaves the explanation
 * to a zero timer, so that it appears from the event loop.
 */
#include "monitoringedits.h"

#include <QCoreApplication>
#include <QTimer>

#include "editorhost.h"
#include "livevalues.h"

namespace {

int pausedMonitorings = 0;

}  // namespace

TMonitoringPause::TMonitoringPause(bool paused) : paused_(paused) {
  if (paused_) ++pausedMonitorings;
}

TMonitoringPause::~TMonitoringPause() {
  if (paused_) --pausedMonitorings;
}

bool RefuseEditWhileMonitoring() {
  if (!IsMonitoringOn() && pausedMonitorings == 0) return false;
  static bool messageDue = false;
  if (!messageDue) {
    messageDue = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
      EditorHost().ShowMessage(StopMonitoringToEditMessage);
      // Cleared after ShowMessage returns, so edits refused until then ask for no second message.
      messageDue = false;
    });
  }
  return true;
}
