#pragma once
// An X server with a window manager (Xvfb and openbox), for what only they
// decide: when a new window gets the keyboard, which window is stacked
// above which. The test starts both on a display Xvfb picks and runs its own
// case again in a child process on that display; in the child,
// InWindowManagerChild() is true and the case does its work, typing with
// xdotool as a user types.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <string>

#include "../comm/xserverchild.h"

namespace wmx {

constexpr const char* ChildVariable = "QZ_WM_X_CHILD";

// This process is the child that runs a case under the window manager.
inline bool InWindowManagerChild() { return qEnvironmentVariableIsSet(ChildVariable); }

// The programs the cases need; the first one missing, empty when none is.
inline std::string MissingProgram() {
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop"})
    if (QStandardPaths::findExecutable(program).isEmpty()) return program;
  return {};
}

// Runs an X tool on the child's display to its end (at most 60 s); its
// output.
inline QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  EndWithParent(p);
  p.start(program, args);
  // The tool may wait for this process's windows: the events go on.
  EXPECT_TRUE(QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 60000)) << program.toStdString();
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Xvfb and openbox on a free display.
class TWindowManagerX {
public:
  TWindowManagerX() {
    const QString display = xchild::StartXvfb(x_, "1280x1024x24");
    if (display.isEmpty()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    EndWithParent(wm_);
    wm_.setProcessEnvironment(env);
    wm_.start("openbox", {});
    if (!wm_.waitForStarted(30000)) return;
    // The window manager runs once it names itself on the root window.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && wm_.state() == QProcess::Running) {
      QProcess prop;
      prop.setProcessEnvironment(env);
      prop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
      prop.waitForFinished(10000);
      if (prop.readAllStandardOutput().contains("window id")) {
        display_ = display;
        return;
      }
      QThread::msleep(100);
    }
  }
  ~TWindowManagerX() {
    for (QProcess* p : {&wm_, &x_}) {
      p->kill();
      p->waitForFinished(5000);
    }
  }
  const QString& Display() const { return display_; }
  std::string Errors() {
    return QString::fromLocal8Bit(x_.readAllStandardError() + wm_.readAllStandardError()).toStdString();
  }

private:
  QProcess x_;
  QProcess wm_;
  QString display_;
};

// Runs the current test case again in a child process on a new X server
// with a window manager; the case passes when the child's run passed.
inline void RunThisCaseUnderAWindowManager() {
  TWindowManagerX x;
  ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb or openbox did not start: " << x.Errors();
  xchild::RunThisCaseOnDisplay(x.Display(), ChildVariable, 300000);
}

// True in the child, where the case does its work on the X server (its
// platform checked). Elsewhere the case runs again in a child under a new X
// server with a window manager, or is skipped when a program it needs is
// missing; false, and the case returns.
inline bool RunsUnderAWindowManager() {
  if (InWindowManagerChild()) {
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    return QGuiApplication::platformName() == "xcb";
  }
  if (const std::string missing = MissingProgram(); !missing.empty())
    [&missing] { GTEST_SKIP() << missing << " not installed"; }();
  else
    RunThisCaseUnderAWindowManager();
  return false;
}

}  // namespace wmx
