#include "monitoringedits.h"

#include <QCoreApplication>
#include <QTimer>

#include "editorhost.h"
#include "livevalues.h"

bool RefuseEditWhileMonitoring() {
  if (!IsMonitoringOn()) return false;
  static bool messageDue = false;
  if (!messageDue) {
    messageDue = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
      EditorHost().ShowMessage(StopMonitoringToEditMessage);
      messageDue = false;
    });
  }
  return true;
}
