// The start on a bare X server (Xvfb without a window manager): nothing
// activates the new main window, and the project named on the command line
// opens all the same. The test starts Xvfb on a display it chooses and runs
// its own case again in a child process on that display.
#include <QTest>
#include <filesystem>

#include "barex.h"
#include "mainwindowtest.h"
#include "projectinfo.h"

namespace {

class BareX : public mwtest::MainWindowTest {
protected:
  // In the child, on the X server: the window is shown the way the program
  // shows it, with a project on its command line.
  void OpenOnTheServer() {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    CopyShippedEnglish();
    const std::string path = WriteStartStopExample();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.SetCommandLine(QString::fromStdString(path));
    w.show();
    // Nothing will ever activate the window: the project opens without it
    // (the bound only ends a run that waits for an activation).
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w.ProjectCommands().HasProjectTree(); }, 60000));
    EXPECT_EQ(w.windowTitle().toStdString(), "Start Stop - Norvik Arvane");
    EXPECT_FALSE(w.isActiveWindow());  // no window manager activated it
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
};

}  // namespace

TEST_F(BareX, TheCommandLineProjectOpensThoughNothingActivatesTheWindow) {
  if (mwtest::InBareXChild()) {
    OpenOnTheServer();
    return;
  }
  mwtest::RunThisCaseOnBareX();
}
