#include <QApplication>

#include <gtest/gtest.h>

#include "../editors/ownprintersonly.h"
#include "anothernewarvane.h"

int main(int argc, char** argv) {
  OwnPrintersOnly();
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // Started again by a test as another NewArvane (with no arguments, which
  // NewArvane would take for a project to open).
  if (const QByteArray folder = qgetenv(mwtest::AnotherNewArvaneFolder); !folder.isEmpty())
    return mwtest::AnotherNewArvaneMain(folder.toStdString());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
