// A host for monitor table windows in tests: records the messages and the
// shortcut and activation calls, holds the project's comments, the request
// builder and queue, and answers the monitoring state it is given.
#pragma once

#include <QAction>
#include <QDir>
#include <QList>
#include <string>
#include <vector>

#include "../link/fakelink.h"
#include "codegenerator.h"
#include "devicecomments.h"
#include "monitortablehost.h"
#include "quemanager.h"

class TestTableHost : public TMonitorTableHost {
public:
  TestTableHost() {
    for (const char* name : {"Cut", "Copy", "Paste", "Delete", "Select All", "", "Insert a Row"}) {
      if (!*name) {
        actions.append(nullptr);
        continue;
      }
      auto* a = new QAction(name);
      a->setObjectName(name);
      actions.append(a);
      owned.emplace_back(a);
    }
  }

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  TDeviceCommentStore* DeviceComments() override { return commentStore; }
  bool IsMonitoring() const override { return monitoring ? monitoring() : false; }
  bool IsXWriteAllowed() const override { return xAllowed ? xAllowed() : false; }
  TCodeGenerator& CodeGenerator() override { return *generator; }
  TQueManager& RequestQueue() override { return *queue; }
  void SetEditShortcuts() override { ++shortcutSets; }
  void ClearEditShortcuts() override { ++shortcutClears; }
  QList<QAction*> TableMenuActions() override { return actions; }
  void MonitorTableActivated() override { ++activations; }

  std::vector<std::string> messages;
  TDeviceCommentTables comments;
  TDeviceCommentStore* commentStore = &comments;
  std::function<bool()> monitoring;
  std::function<bool()> xAllowed;
  TCodeGenerator ownGenerator;
  TQueManager ownQueue;
  TCodeGenerator* generator = &ownGenerator;
  TQueManager* queue = &ownQueue;
  int shortcutSets = 0;
  int shortcutClears = 0;
  int activations = 0;
  QList<QAction*> actions;
  std::vector<std::unique_ptr<QAction>> owned;
};

// Saves a grab of a window for a look when QZ_GRAB_DIR is set.
inline void GrabForLook(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("QZ_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png"));
}
