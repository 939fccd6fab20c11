#pragma once
// A bare X server (Xvfb without a window manager) for the cases whose
// keyboard focus only a real X server decides: the test starts Xvfb on a
// display it chooses and runs its own case again in a child process on that
// display; in the child, InBareXChild() is true and the case does its work.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <string>

#include "../comm/peerprocess.h"

namespace mwtest {

constexpr const char* BareXChildVariable = "QZ_BARE_X_CHILD";

// Xvfb on a free display, which it picks itself and prints.
class BareXServer {
public:
  BareXServer() {
    EndWithParent(x_);
    x_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!x_.waitForStarted(30000)) return;
    QElapsedTimer t;
    t.start();
    while (!x_.canReadLine() && t.elapsed() < 60000 && x_.state() == QProcess::Running) x_.waitForReadyRead(100);
    bool ok = false;
    const int number = QString::fromLocal8Bit(x_.readLine()).trimmed().toInt(&ok);
    if (ok) display_ = ":" + QString::number(number);
  }
  ~BareXServer() {
    x_.kill();
    x_.waitForFinished(5000);
  }
  const QString& Display() const { return display_; }
  std::string Errors() { return QString::fromLocal8Bit(x_.readAllStandardError()).toStdString(); }

private:
  QProcess x_;
  QString display_;
};

// This process is the child that runs a case on the bare X server.
inline bool InBareXChild() { return qEnvironmentVariableIsSet(BareXChildVariable); }

// Runs the current test case again in a child process on a new bare X
// server; the case passes when the child's run passed.
inline void RunThisCaseOnBareX() {
  BareXServer x;
  ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start: " << x.Errors();
  QProcess child;
  EndWithParent(child);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", x.Display());
  env.insert(BareXChildVariable, "1");
  // Under AddressSanitizer: xkbcommon copies the X server's atom names with
  // strndup, which need no terminating zero, and which the strict string
  // check would report.
  if (env.contains("ASAN_OPTIONS")) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const QString filter = QString("--gtest_filter=%1.%2")
                             .arg(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name(),
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  child.start(QCoreApplication::applicationFilePath(), {filter});
  ASSERT_TRUE(child.waitForFinished(120000));
  const std::string out = QString::fromLocal8Bit(child.readAll()).toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace mwtest
