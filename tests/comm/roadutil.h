// Helpers of the tests against peer programs: the K7A compiler's code of an
// IL text, and pymodbus operations (modbus_ops.py) run against a port.
#pragma once

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <sstream>
#include <string>
#include <vector>

#include "arvaneencode.h"

// The lines of a text, without their '\n'.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The IL text as the compile commands hand it to the compiler: ";" after every line.
inline std::string CompilerText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines)
    if (!l.empty()) text += l + ";\r\n";
  return text;
}

// Compiles IL lines ('\n' between them) for the K7A: the code words with the
// end word "FFFF", and the program start tags. False on a compile error.
inline bool CompileK7A(const std::string& il, std::string& code, std::vector<TProgStartTagInfo>& startTags) {
  TArvaneEncode encoder;
  if (encoder.Encode(CompilerText(Lines(il)))) return false;
  code = encoder.GetCode() + "FFFF";
  startTags = encoder.GetProgStartTags();
  return true;
}

// The lines a pymodbus script printed once it has finished.
inline std::vector<std::string> ScriptLines(QProcess& p, bool finished) {
  const std::string out = QString::fromLocal8Bit(p.readAllStandardOutput()).toStdString();
  EXPECT_TRUE(finished && p.exitCode() == 0) << out << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
  return Lines(out.empty() || out.back() != '\n' ? out : out.substr(0, out.size() - 1));
}

inline void StartScript(QProcess& p, const QString& script, uint16_t port, const QStringList& ops) {
  QStringList args = {script, QString::number(port)};
  args += ops;
  p.start(qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3"), args);
}

// pymodbus operations (modbus_ops.py) against the port; the lines it printed.
inline std::vector<std::string> PymodbusOps(uint16_t port, const QStringList& ops) {
  QProcess p;
  StartScript(p, QStringLiteral(QZ_TEST_FIXTURES "/comm/modbus_ops.py"), port, ops);
  const bool finished = p.waitForFinished(60000);
  return ScriptLines(p, finished);
}

// The same while the event loop (and so a monitoring) runs on; `script` in
// place of modbus_ops.py when given.
inline std::vector<std::string> PymodbusOpsWhileRunning(uint16_t port, const QStringList& ops,
                                                        const QString& script = QStringLiteral(QZ_TEST_FIXTURES
                                                                                               "/comm/modbus_ops.py")) {
  QProcess p;
  QEventLoop loop;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  StartScript(p, script, port, ops);
  if (p.state() != QProcess::NotRunning) loop.exec();
  return ScriptLines(p, p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit);
}

// The values of a read line "r ADDR v1 v2 ..." (or "rc ...").
inline std::vector<int> OpValues(const std::string& line) {
  std::vector<int> v;
  std::istringstream in(line);
  std::string kind;
  int address = 0, x = 0;
  in >> kind >> address;
  while (in >> x) v.push_back(x);
  return v;
}

// The code size register (0xBA0B) of the controller at the port: how many
// code words it holds; 0xFFFF when it could not be read.
inline uint16_t ControllerCodeWords(uint16_t port) {
  const std::vector<std::string> lines = PymodbusOps(port, {"r:0xBA0B:1"});
  const std::vector<int> words = lines.size() == 1 ? OpValues(lines[0]) : std::vector<int>{};
  return words.size() == 1 ? uint16_t(words[0]) : 0xFFFF;
}

// A counter C200-C255 read by pymodbus while the event loop runs on: it
// answers four bytes, high word first (tests/monitoring/read_counter32.py).
inline uint32_t Counter32WhileRunning(uint16_t port, const QString& address) {
  const std::vector<std::string> lines = PymodbusOpsWhileRunning(
      port, {address, "1"}, QStringLiteral(QZ_SOURCE_DIR "/tests/monitoring/read_counter32.py"));
  const std::vector<int> words = lines.empty() ? std::vector<int>{} : OpValues(lines.front());
  EXPECT_EQ(words.size(), 2u) << ::testing::PrintToString(lines);
  return words.size() == 2 ? uint32_t(words[0]) << 16 | uint32_t(words[1]) : 0;
}

// What a program upload ends with: its completion, and what QZ does not hold.
inline const std::string UploadComplete =
    "Transfer Complete\nQZ holds the programs and CAM points only: comments, titles, monitor tables and CAM sections "
    "were not uploaded";
