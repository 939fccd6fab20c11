// Shared pieces of the simulator tests: the application object (its folders
// in a temporary directory, so a window's close writes its settings there,
// with the shipped language files and the system's language English) and
// an event loop run until a condition holds.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <filesystem>

#include "apppaths.h"
#include "fontsetup.h"

inline QCoreApplication* App() {
  static int argc = 1;
  static char name[] = "test_simulator";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = [] {
    QCoreApplication* a = QCoreApplication::instance() ? QCoreApplication::instance() : new QApplication(argc, argv);
    static QTemporaryDir dir;
    std::filesystem::copy(QZ_SOURCE_DIR "/data/Simulator/Language", dir.filePath("Language").toStdString());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetAppDir(dir.path().toStdString(), "QZsimulator_test");
    InstallFontSubstitutions();
    SetWritableDir(dir.path().toStdString());
    return a;
  }();
  return app;
}

// Runs the event loop until pred holds or the time is up.
template <typename Pred>
bool SpinUntil(Pred pred, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return pred();
}

// Runs the event loop for a while.
inline void Spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
