// The OpenGL tests of the simulator run on a virtual X server of their own
// with Mesa's software renderer, so they need no display and skip nothing;
// on the X platform, or (QZ_SIM_GL_OFFSCREEN) on the offscreen platform,
// which makes its OpenGL contexts on the same server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "../simtestutil.h"
#include "../xvfbserver.h"

namespace {

// The X server once the tests are over: still running, and still known.
XvfbServer* keptServer = nullptr;

class XvfbEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    ASSERT_FALSE(server_->Display().empty()) << server_->Error();
    server_->UseForQt();
#ifdef QZ_SIM_GL_OFFSCREEN
    // The offscreen platform reaches the X server's OpenGL through DISPLAY.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    App();
  }
  // The windows go, and with them their GL contexts; the application object
  // stays to the end of the process, so that Mesa's driver stays loaded and
  // what it keeps is known by name; and so does the X server (it dies with
  // the process): no thread of this process is still winding down a context
  // or a lost display connection when the leak check stops them all at exit.
  void TearDown() override {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows.append(w);
    for (const QPointer<QWidget>& w : windows)
      if (w && !w->parentWidget()) delete w.data();  // a window with a parent goes with it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    keptServer = server_.release();
  }

private:
  std::unique_ptr<XvfbServer> server_;
};

}  // namespace

int main(int argc, char** argv) {
  // Mesa's software renderer draws on the thread that asks instead of on
  // worker threads of its own, which would otherwise still run at exit.
  ::setenv("LP_NUM_THREADS", "0", 1);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
