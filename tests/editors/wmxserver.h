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
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <string>

#include "../comm/peerprocess.h"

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
    EndWithParent(x_);
    x_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!x_.waitForStarted(30000)) return;
    QElapsedTimer t;
    t.start();
    while (!x_.canReadLine() && t.elapsed() < 60000 && x_.state() == QProcess::Running) x_.waitForReadyRead(100);
    bool ok = false;
    const int number = QString::fromLocal8Bit(x_.readLine()).trimmed().toInt(&ok);
    if (!ok) return;
    const QString display = ":" + QString::number(number);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    EndWithParent(wm_);
    wm_.setProcessEnvironment(env);
    wm_.start("openbox", {});
    if (!wm_.waitForStarted(30000)) return;
    // The window manager runs once it names itself on the root window.
    t.restart();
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
  QProcess child;
  EndWithParent(child);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", x.Display());
  env.insert(ChildVariable, "1");
  // Under AddressSanitizer: xkbcommon copies the X server's atom names with
  // strndup, which need no terminating zero, and which the strict string
  // check would report.
  if (env.contains("ASAN_OPTIONS")) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  child.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
  ASSERT_TRUE(child.waitForFinished(300000));
  const std::string out = QString::fromLocal8Bit(child.readAll()).toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace wmx
