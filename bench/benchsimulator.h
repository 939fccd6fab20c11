// A simulator program started for a benchmark (offscreen, on a free port)
// and a blocking Modbus ASCII client of its host link.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "modbusframe.h"

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Turns off Nagle's algorithm, which may hold back a small segment until earlier data is
// acknowledged and would add that wait to the measured round trips.
inline void NoDelay(int fd) {
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Takes the port in host byte order and returns a connected descriptor that the caller must close.
// A refused connection ends the whole process, so callers get no error value to test.
inline int Connect(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    std::perror("connect");
    std::exit(1);
  }
  NoDelay(fd);
  return fd;
}

// A blocking client: one request line out, one answer line back.
class Client {
public:
  explicit Client(uint16_t port) : fd_(Connect(port)) {}
  ~Client() { ::close(fd_); }
  std::string Exchange(const std::string& frame) {
    // send may accept only part of the frame, so the loop goes on from the first unsent byte.
    for (size_t done = 0; done < frame.size();) {
      // MSG_NOSIGNAL turns a closed peer into an error return, so Fail can report it instead of
      // SIGPIPE ending the process.
      const ssize_t n = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
      if (n <= 0) Fail("send");
      done += size_t(n);
    }
    // Looks in the buffer before receiving, since an earlier recv may have brought more than one
    // line. The line goes back with its line feed, and what follows it stays for the next call.
    for (;;) {
      const size_t lf = buffer_.find('\n');
      if (lf != std::string::npos) {
        std::string line = buffer_.substr(0, lf + 1);
        buffer_.erase(0, lf + 1);
        return line;
      }
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      // Zero means the peer closed the connection, so no full line can come any more.
      if (n <= 0) Fail("recv");
      buffer_.append(chunk, size_t(n));
    }
  }

private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "link failed: %s\n", what);
    std::exit(1);
  }
  int fd_;
  std::string buffer_;
};

inline std::string WriteRegister(uint16_t address, uint16_t value) {
  return ModbusAscii::BuildRequestFrame(1, 6, address, value);
}
inline std::string ReadRegisters(uint16_t address, uint16_t count) {
  return ModbusAscii::BuildRequestFrame(1, 3, address, count);
}
inline std::string WriteCoil(uint16_t address, bool on) {
  return ModbusAscii::BuildRequestFrame(1, 5, address, on ? 0xFF00 : 0x0000);
}
// D100, for example, gives 0x1000 + 100 = 0x1064.
constexpr uint16_t RegisterD(int n) { return uint16_t(0x1000 + n); }

inline uint16_t ReadWord(Client& c, uint16_t address) {
  const ModbusAscii::TAnswerCheck a = ModbusAscii::CheckAnswer(c.Exchange(ReadRegisters(address, 1)));
  // The register's value is read from bytes 2 and 3, high byte first (0x12, 0x34 give 0x1234),
  // hence the minimum of four.
  if (a.result != ModbusAscii::TAnswerResult::Good || a.bytes.size() < 4) {
    std::fprintf(stderr, "read 0x%04X failed\n", unsigned(address));
    std::exit(1);
  }
  return uint16_t(a.bytes[2] << 8 | a.bytes[3]);
}

// The simulator program, killed at the end; Port() is 0 when it did not start.
class SimulatorProgram {
public:
  explicit SimulatorProgram(const QString& program) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QZ_SIMULATOR_PORT"), QStringLiteral("0"));
    process_.setProcessEnvironment(env);
    process_.start(program, {});
    // The output can arrive in pieces, so they are gathered up to a line feed. The 20 s limit
    // applies to each wait, not to the whole start.
    QByteArray line;
    while (!line.contains('\n') && process_.waitForReadyRead(20000)) line += process_.readAllStandardOutput();
    if (!line.startsWith("Listening on 127.0.0.1:")) {
      std::fprintf(stderr, "the simulator did not start: %s\n", line.constData());
      return;
    }
    port_ = uint16_t(line.trimmed().mid(line.lastIndexOf(':') + 1).toUInt());
  }
  ~SimulatorProgram() {
    // Waiting after the kill lets the process end before its QProcess is destroyed.
    process_.kill();
    process_.waitForFinished(5000);
  }
  uint16_t Port() const { return port_; }
  qint64 Pid() const { return process_.processId(); }

private:
  QProcess process_;
  uint16_t port_ = 0;
};
