#pragma once
// A command group: one family of the main window's commands (the project
// commands, compiling, communication, ...). A group makes its bar items in
// its constructor (TCommandBars::NewAction, kept as typed members), connects
// them to its handlers and keeps the rules that enable them. It is given
// only the services it uses, never the main window; the frame builds the
// groups in order, assembles the bars from their items and owns the groups
// until it closes.
//
// A window added later brings its own group (or extends the one it belongs
// to), registers its child-window kind (TChildWindows::RegisterKind) and the
// host roles it serves (TMainHosts), and is listed in the frame's
// CreateGroups.
#include <QList>
#include <QObject>

class QAction;

class TCommandGroup : public QObject {
  Q_OBJECT
public:
  explicit TCommandGroup(QObject* parent = nullptr) : QObject(parent) {}

  // The group's own bar items, each once (the every-command test triggers
  // them all).
  virtual QList<QAction*> Items() const = 0;
  // After every group has made its items and the bars are assembled: the
  // items take their first state. A group whose items start as they were
  // made has nothing to do here.
  virtual void Start() {}
};
