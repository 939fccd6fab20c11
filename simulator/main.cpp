#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>
#include <exception>

#include "apppaths.h"
#include "fontsetup.h"
#include "hostlinkserver.h"
#include "opgl3dchart.h"
#include "simulatorwindow.h"

int main(int argc, char* argv[]) {
  sim::UseImmediateSwaps();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QZSimulator"));
  SetAppDir(QCoreApplication::applicationDirPath().toStdString(), "QZsimulator_" QZ_MODEL_NAME);
  InstallFontSubstitutions();

  // The program takes no arguments; QZ_SIMULATOR_PORT moves the host link
  // off port 1024 (0 = any free port), which the tests use.
  quint16 port = sim::HostLinkServer::DefaultPort;
  const QByteArray override = qgetenv("QZ_SIMULATOR_PORT");
  if (!override.isEmpty()) {
    bool ok = false;
    const uint value = override.toUInt(&ok);
    if (ok && value <= 65535) port = quint16(value);
  }

  // A failure while the program starts is shown and ends it (the box only
  // where there is a screen to show it on).
  try {
    sim::SimulatorWindow window(port);
    window.show();
    if (window.Listening())
      std::printf("Listening on 127.0.0.1:%u\n", unsigned(window.Server().Port()));
    else
      std::fprintf(stderr, "Host link not available: %s\n", window.Server().ErrorText().toLocal8Bit().constData());
    std::fflush(stdout);
    return app.exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "QZSimulator: %s\n", e.what());
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QMessageBox::critical(nullptr, QStringLiteral("QZSimulator"), QString::fromLocal8Bit(e.what()));
    return 1;
  }
}
