// Shared pieces of the simulator tests: the application object (its folders
// in a temporary directory, so a window's close writes its settings there,
// with the shipped language files and the system's language English), an
// event loop run until a condition holds, the answer to a modal dialog and
// the grabs kept for a look.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>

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
bool SpinUntil(Pred pred, int ms = 30000) {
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

// Runs `act` on the next modal widget of type T that becomes active (the
// dialog really shown by its exec()).
template <typename T>
void OnModal(std::function<void(T*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (T* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
}

// Keeps a grab as a PNG file in the folder QZ_GRAB_DIR names, if any.
inline void SaveGrab(const QImage& image, const char* name) {
  if (const QByteArray dir = qgetenv("QZ_GRAB_DIR"); !dir.isEmpty())
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name)));
}
