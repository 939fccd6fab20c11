// A peer program started for a test (the simulator, a pymodbus server) that
// prints the port it listens on; it is ended when the test is done.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include <signal.h>
#include <sys/prctl.h>

// QZ_SIMULATOR_PORT as it was before the test, put back at its end.
class SimulatorPortKept {
public:
  SimulatorPortKept() : saved_(qgetenv("QZ_SIMULATOR_PORT")) {}
  ~SimulatorPortKept() {
    if (saved_.isNull())
      qunsetenv("QZ_SIMULATOR_PORT");
    else
      qputenv("QZ_SIMULATOR_PORT", saved_);
  }

private:
  QByteArray saved_;
};

// A peer dies with the test that started it, also when the test is killed.
inline void EndWithParent(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// A peer program that prints the port it listens on; killed at the end.
class Peer {
public:
  // `prefix` precedes the port on the line the program prints.
  Peer(const QString& program, const QStringList& args, const QString& prefix) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QZ_SIMULATOR_PORT", "0");
    proc_.setProcessEnvironment(env);
    proc_.setProgram(program);
    EndWithParent(proc_);
    proc_.setArguments(args);
    proc_.start();
    if (!proc_.waitForStarted(10000)) return;
    QElapsedTimer t;
    t.start();
    while (!proc_.canReadLine() && t.elapsed() < 30000 && proc_.state() == QProcess::Running)
      proc_.waitForReadyRead(200);
    const QString line = QString::fromLocal8Bit(proc_.readLine()).trimmed();
    if (line.startsWith(prefix)) port_ = static_cast<uint16_t>(line.mid(prefix.size()).toUInt());
  }
  ~Peer() {
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(1000)) {
      proc_.kill();
      proc_.waitForFinished(5000);
    }
  }
  uint16_t Port() const { return port_; }
  std::string Errors() { return QString::fromLocal8Bit(proc_.readAllStandardError()).toStdString(); }
  // What the program wrote to stderr, waiting at most `ms` for `text` to
  // appear in it.
  std::string ErrorsWith(const std::string& text, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    errors_ += Errors();
    proc_.setReadChannel(QProcess::StandardError);
    while (errors_.find(text) == std::string::npos && t.elapsed() < ms && proc_.state() == QProcess::Running) {
      proc_.waitForReadyRead(100);
      errors_ += Errors();
    }
    proc_.setReadChannel(QProcess::StandardOutput);
    return errors_;
  }

private:
  QProcess proc_;
  uint16_t port_ = 0;
  std::string errors_;
};

// socat bridging a pseudo-terminal (raw, no echo) to a TCP port: a serial
// line into the simulator. `extra` goes before the addresses (socat's -r and
// -R record the two directions). Killed at the end.
class SocatBridge {
public:
  SocatBridge(const QString& link, uint16_t tcpPort, const QStringList& extra = {}) : link_(link) {
    QStringList args = {"-d", "-d"};
    args += extra;
    args << QStringLiteral("pty,raw,echo=0,link=%1").arg(link) << QStringLiteral("tcp:127.0.0.1:%1").arg(tcpPort);
    EndWithParent(proc_);
    proc_.start(QStringLiteral("socat"), args);
    if (!proc_.waitForStarted(5000)) return;
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(link) && t.elapsed() < 60000 && proc_.state() == QProcess::Running)
      proc_.waitForReadyRead(50);
    ok_ = QFileInfo::exists(link);
  }
  ~SocatBridge() { Kill(); }
  bool Ok() const { return ok_; }
  void Kill() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.kill();
    proc_.waitForFinished(5000);
  }
  std::string Errors() { return QString::fromLocal8Bit(proc_.readAllStandardError()).toStdString(); }

private:
  QString link_;
  QProcess proc_;
  bool ok_ = false;
};
