/*
 * Isolates printing and picks a Qt platform before the application object exists, then runs the
 * tests.
 */
#include <gtest/gtest.h>
#include <QApplication>

#include "fontsetup.h"
#include "ownprintersonly.h"

int main(int argc, char** argv) {
  OwnPrintersOnly();
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
