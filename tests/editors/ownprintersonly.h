#pragma once
// A test process prints on no printer of the machine it runs on: only on
// the queues of a CUPS scheduler a test starts itself (TCupsScheduler), or
// into PDF files. Called first in main, before anything asks CUPS, it
// points the process's CUPS client (libcups, and Qt's print support through
// it) at a socket in an empty folder of its own, where no scheduler listens
// until a test starts its own, and takes away every other way to a printer
// of the machine or of the user: the default destination of the
// environment (LPDEST, PRINTER), the client configuration and lpoptions of
// the machine's CUPS folder, and the network printers the machine's Avahi
// finds (over the system bus).
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

inline void OwnPrintersOnly() {
  static QTemporaryDir folder(QDir::tempPath() + "/qz-no-printers-XXXXXX");
  const QByteArray path = folder.path().toUtf8();
  qputenv("CUPS_SERVER", path + "/no-scheduler.sock");
  qputenv("CUPS_SERVERROOT", path);
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path + "/no-bus");
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");
}
