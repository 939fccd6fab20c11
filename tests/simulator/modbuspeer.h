// A pymodbus client in its own process (modbus_peer.py), asked one command
// at a time; the simulator under test answers it on its host-link thread.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

class ModbusPeer {
public:
  explicit ModbusPeer(quint16 port) {
    proc_.setProcessChannelMode(QProcess::SeparateChannels);
    // The peer dies with the test, also when the test is killed.
    proc_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    proc_.start(qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3"),
                {QStringLiteral(QZ_SOURCE_DIR "/tests/simulator/modbus_peer.py"), QString::number(port)});
    ready_ = proc_.waitForStarted(10000) && ReadLine() == "ready";
  }
  ~ModbusPeer() {
    proc_.write("q\n");
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(3000)) {
      proc_.kill();
      proc_.waitForFinished(3000);
    }
  }
  bool Ready() const { return ready_; }
  std::string Errors() { return proc_.readAllStandardError().toStdString(); }

  // The answer line of one command ("ok ..." or "err ...").
  QString Ask(const QString& command) {
    proc_.write((command + QLatin1Char('\n')).toLatin1());
    return ReadLine();
  }
  bool Ok(const QString& command) { return Ask(command).startsWith(QLatin1String("ok")); }
  std::vector<int> Values(const QString& command) {
    std::vector<int> v;
    const QString a = Ask(command);
    if (!a.startsWith(QLatin1String("ok"))) return v;
    for (const QString& w : a.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) v.push_back(w.toInt());
    return v;
  }

  static int DAddress(int n) { return 0x1000 + n; }
  bool SetD(int n, uint16_t value) { return Ok(QStringLiteral("w %1 %2").arg(DAddress(n)).arg(value)); }
  bool SetD32(int n, int32_t value) {
    const uint32_t v = uint32_t(value);
    return Ok(QStringLiteral("w %1 %2 %3").arg(DAddress(n)).arg(v & 0xFFFF).arg(v >> 16));
  }
  int D(int n) {
    const std::vector<int> v = Values(QStringLiteral("r %1 1").arg(DAddress(n)));
    return v.empty() ? -1 : v[0];
  }
  int32_t D32(int n) {
    const std::vector<int> v = Values(QStringLiteral("r %1 2").arg(DAddress(n)));
    return v.size() < 2 ? INT32_MIN : int32_t(uint32_t(v[0]) | (uint32_t(v[1]) << 16));
  }
  // M0-M1535.
  bool SetM(int n, bool on) { return Ok(QStringLiteral("c %1 %2").arg(0x0800 + n).arg(on ? 1 : 0)); }
  int M(int n) {
    const std::vector<int> v = Values(QStringLiteral("rc %1 1").arg(0x0800 + n));
    return v.empty() ? -1 : v[0];
  }

  // Stores a program as the download job does (code size 0, the words
  // through the code window, the O100 start tag, the code size); a CAM
  // size word when given.
  bool Download(const std::vector<uint16_t>& words, int camSize = -1) {
    if (!Ok(QStringLiteral("w 0xBA0B 0"))) return false;
    if (camSize >= 0 && !Ok(QStringLiteral("w 0xBA14 %1").arg(camSize))) return false;
    for (size_t pos = 0; pos < words.size(); pos += 32) {
      QString command = QStringLiteral("w %1").arg(0xC000 + pos);
      for (size_t i = pos; i < words.size() && i < pos + 32; ++i) command += QStringLiteral(" %1").arg(words[i]);
      if (!Ok(command)) return false;
    }
    return Ok(QStringLiteral("w 0xA8F0 3")) && Ok(QStringLiteral("w 0xBA0B %1").arg(words.size()));
  }

private:
  QString ReadLine() {
    while (!proc_.canReadLine())
      if (!proc_.waitForReadyRead(15000)) return QStringLiteral("err no answer");
    return QString::fromLatin1(proc_.readLine()).trimmed();
  }

  QProcess proc_;
  bool ready_ = false;
};
