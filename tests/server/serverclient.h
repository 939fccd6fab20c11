// The command server's client side in the tests that talk to a server over
// TCP: requests as server_client.py takes them (backslash escapes), the
// script run while the event loop serves, and environment variables set for
// the life of a test (scopedvariable.h), and what the event loop saw while
// a command ran.
#pragma once

#include <gtest/gtest.h>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../comm/roadutil.h"
#include "scopedvariable.h"

// A small IL program that runs: Y0 follows M1000 (always on); a block
// comment over two lines.
inline const char* const RunningProgram =
    "O100\\r\\nLD M1000\\r\\nOUT Y0\\r\\n/* a comment\\r\\nover lines */\\r\\nM102\\r\\n";

// A request: the command line, "<Data_C>", the data (lines with their CR
// LF) and "</Data_C>".
inline QString ServerRequest(const char* commandLine, const QString& data) {
  return QString::fromLatin1(commandLine) + "\\r\\n<Data_C>\\r\\n" + data + "</Data_C>\\r\\n";
}

// server_client.py with its arguments, run while the event loop serves;
// the lines it printed.
inline std::vector<std::string> RunServerClient(const QStringList& args) {
  QProcess p;
  p.start(qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3"),
          QStringList{QStringLiteral(QZ_TEST_FIXTURES "/server/server_client.py")} + args);
  EXPECT_TRUE(p.waitForStarted(10000));
  const bool finished = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 180000);
  const std::string out = QString::fromLocal8Bit(p.readAllStandardOutput()).toStdString();
  EXPECT_TRUE(finished && p.exitCode() == 0) << out << p.readAllStandardError().toStdString();
  return Lines(out.empty() || out.back() != '\n' ? out : out.substr(0, out.size() - 1));
}

// One request on its own connection; its reply as printed (JSON).
inline std::string AskServer(quint16 port, const QString& request) {
  const auto lines = RunServerClient({"request", QString::number(port), request});
  return lines.empty() ? std::string() : lines.front();
}

// What the event loop saw while the object lives: at each tick of a 20 ms
// timer, the value `probe` gives then. A command that runs through one
// handler without letting the loop turn is seen by no tick until it ends;
// one whose wait (a pause, an answer) returns to the loop is seen in that
// wait, however late a loaded machine serves the ticks.
class EventLoopTurns {
public:
  explicit EventLoopTurns(std::function<std::string()> probe) : probe_(std::move(probe)) {
    QObject::connect(&ticker_, &QTimer::timeout, [this] { ++seen_[probe_()]; });
    ticker_.start(20);
  }
  // The ticks that saw `value`.
  int Saw(const std::string& value) const {
    const auto it = seen_.find(value);
    return it == seen_.end() ? 0 : it->second;
  }
  std::string Dump() const {
    std::string out;
    for (const auto& [value, count] : seen_) out += value + ": " + std::to_string(count) + "\n";
    return out;
  }
  int Ticks() const {
    int n = 0;
    for (const auto& [value, count] : seen_) n += count;
    return n;
  }

private:
  std::function<std::string()> probe_;
  std::map<std::string, int> seen_;
  QTimer ticker_;
};
