#pragma once
// What the cases that need a real X server share: Xvfb started on a free
// display, and the current case run again in a child process on it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <string>

#include "peerprocess.h"

namespace xchild {

// Starts Xvfb in `x` on a display it picks itself (`screen` as
// "1024x768x24"); the display (":N"), empty when it did not start.
inline QString StartXvfb(QProcess& x, const char* screen) {
  EndWithParent(x);
  x.start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
  if (!x.waitForStarted(30000)) return {};
  QElapsedTimer t;
  t.start();
  while (!x.canReadLine() && t.elapsed() < 60000 && x.state() == QProcess::Running) x.waitForReadyRead(100);
  bool ok = false;
  const int number = QString::fromLocal8Bit(x.readLine()).trimmed().toInt(&ok);
  return ok ? ":" + QString::number(number) : QString();
}

// Runs the current test case again in a child process on `display`, with
// `childVariable` set so that the case knows it is the child; the case
// passes when the child's run passed within `timeoutMs`.
inline void RunThisCaseOnDisplay(const QString& display, const char* childVariable, int timeoutMs) {
  QProcess child;
  EndWithParent(child);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", display);
  env.insert(childVariable, "1");
  // Under AddressSanitizer: xkbcommon copies the X server's atom names with
  // strndup, which need no terminating zero, and which the strict string
  // check would report.
  if (env.contains("ASAN_OPTIONS")) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  child.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
  ASSERT_TRUE(child.waitForFinished(timeoutMs));
  const std::string out = QString::fromLocal8Bit(child.readAll()).toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace xchild
