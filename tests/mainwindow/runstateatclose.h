#pragma once
// The status bar's O100 panel as the link to QZ closed last: what a command
// showed of QZ while its link was open (from the moment the link has closed
// the panel reads "O100:?": nothing is known of QZ then).
#include <QObject>
#include <QString>

#include "mainform.h"
#include "monitorthread.h"
#include "statusbar.h"
#include "transfer.h"

class RunStateAtClose {
public:
  static constexpr int O100Panel = 6;
  explicit RunStateAtClose(TEBarMDIDemoMainForm& w) {
    connection_ = QObject::connect(w.Thread().TransData(), &TTransData::SocketStateChanged, [this, &w](int state) {
      if (state == TTransData::SocketClosed) shown = w.Status().Text(O100Panel);
    });
  }
  ~RunStateAtClose() { QObject::disconnect(connection_); }
  RunStateAtClose(const RunStateAtClose&) = delete;
  RunStateAtClose& operator=(const RunStateAtClose&) = delete;
  // Empty until the link has closed.
  QString shown;

private:
  QMetaObject::Connection connection_;
};
