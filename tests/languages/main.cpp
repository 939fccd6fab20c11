/*
 * Prepares printers, platform and fonts, then runs the tests.
 */
#include <gtest/gtest.h>

#include "../editors/ownprintersonly.h"
#include "../link/fakelink.h"
#include "fontsetup.h"

int main(int argc, char** argv) {
  OwnPrintersOnly();
  // Qt reads this when the application is constructed; a non-empty preset is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TestApp();
  InstallFontSubstitutions();  // as the program does
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
