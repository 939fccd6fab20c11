#pragma once
// A bare X server (Xvfb without a window manager) for the cases whose
// keyboard focus only a real X server decides: the test starts Xvfb on a
// display it chooses and runs its own case again in a child process on that
// display; in the child, InBareXChild() is true and the case does its work.
#include <QProcess>
#include <QString>
#include <string>

#include "../comm/xserverchild.h"

namespace mwtest {

constexpr const char* BareXChildVariable = "QZ_BARE_X_CHILD";

// Xvfb on a free display, which it picks itself and prints.
class BareXServer {
public:
  BareXServer() { display_ = xchild::StartXvfb(x_, "1024x768x24"); }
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
  xchild::RunThisCaseOnDisplay(x.Display(), BareXChildVariable, 120000);
}

}  // namespace mwtest
