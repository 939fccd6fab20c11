/*
 * Starts a simulator process, learns its port from its standard output and talks to it over a
 * loopback TCP connection. A test builds a SimulatorProgram, checks that Port() is not 0, opens an
 * AsciiLink on that port and checks Open() before it sends anything. Register, coil and relay
 * access all go through Exchange, which blocks for one reply at a time. DownloadCompiled sends a
 * compiled program over the same link and leaves setting the run relay to the test.
 */
#pragma once
// A simulator program started for a test on a free port (killed at the end)
// and a plain Modbus ASCII client over its TCP host link.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "../fwtest.h"
#include "encodebase.h"

extern char** environ;

namespace simtest {

using fwtest::Frame;
using fwtest::Hex2;
using fwtest::Hex4;
using fwtest::Registers;

using Clock = std::chrono::steady_clock;

// The simulator program on a free port, killed at the end.
class SimulatorProgram {
public:
  explicit SimulatorProgram(const std::string& path) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string s = *e;
      // Inherited values of the two variables are dropped, so the ones added below are the only
      // entries of those names.
      if (s.rfind("QT_QPA_PLATFORM=", 0) != 0 && s.rfind("QZ_SIMULATOR_PORT=", 0) != 0) env.push_back(s);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("QZ_SIMULATOR_PORT=0");
    std::vector<char*> envp;
    // The pointers refer into the strings of env, so env must not grow or change from here until
    // the spawn.
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const bool spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the read below sees end of file if the child exits
    // without reporting a port.
    close(out[1]);
    if (!spawned) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    // Its first line: "Listening on 127.0.0.1:<port>".
    std::string line;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && line.find('\n') == std::string::npos) {
      pollfd p{out[0], POLLIN, 0};
      // The short poll lets the loop look at its deadline again while the child is silent.
      if (poll(&p, 1, 200) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, size_t(n));
    }
    close(out[0]);
    const std::string prefix = "Listening on 127.0.0.1:";
    // stoul stops at the first character that is no digit, so a line end or later output in the
    // buffer does no harm. Without the prefix port_ stays 0, which tells the test that the start
    // failed.
    if (line.rfind(prefix, 0) == 0) port_ = uint16_t(std::stoul(line.substr(prefix.size())));
  }
  ~SimulatorProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // Collects the killed child so that no zombie process remains.
      waitpid(pid_, nullptr, 0);
    }
  }
  uint16_t Port() const { return port_; }

private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// Modbus ASCII over TCP: one request, one reply line.
class AsciiLink {
public:
  explicit AsciiLink(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~AsciiLink() {
    if (fd_ >= 0) close(fd_);
  }
  bool Open() const { return fd_ >= 0; }

  // Gives an empty string when the send fails, and whatever has arrived when the time runs out or
  // the connection closes.
  std::string Exchange(const std::string& body) {
    const std::string frame = Frame(body);
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the test process.
    if (send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size())) return {};
    std::string reply;
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end && reply.find('\n') == std::string::npos) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      reply.append(buffer, size_t(n));
    }
    return reply;
  }
  std::vector<unsigned> Read(unsigned address, unsigned count) {
    return Registers(Exchange("0103" + Hex4(address) + Hex4(count)));
  }
  bool WriteRegister(unsigned address, unsigned value) {
    // Characters 3 and 4 hold the function code, after the colon and two station digits. An
    // exception reply has the high bit set there, "86" instead of "06", and so counts as a
    // failure.
    return Exchange("0106" + Hex4(address) + Hex4(value)).substr(3, 2) == "06";
  }
  bool WriteRegisters(unsigned address, const std::vector<unsigned>& values) {
    // The byte count has two hex digits: 32 registers give 64 bytes, "40".
    std::string body = "0110" + Hex4(address) + Hex4(unsigned(values.size())) + Hex2(unsigned(2 * values.size()));
    for (unsigned v : values) body += Hex4(v);
    return Exchange(body).substr(3, 2) == "10";
  }
  bool WriteCoil(unsigned address, bool on) {
    return Exchange("0105" + Hex4(address) + (on ? "FF00" : "0000")).substr(3, 2) == "05";
  }

private:
  int fd_ = -1;
};

inline constexpr unsigned DAddress(int d) { return 0x1000u + unsigned(d); }
// Coil address of relay Mm.
inline constexpr unsigned MAddress(int m) { return m < 1536 ? 0x0800u + unsigned(m) : 0xB000u + unsigned(m - 1536); }

inline bool Relay(AsciiLink& link, int m) {
  const std::string reply = link.Exchange("0101" + Hex4(MAddress(m)) + "0001");
  // The data byte stands at characters 7 and 8, hence the length test first. False means either an
  // open relay or a failed exchange.
  return reply.size() > 8 && reply.substr(3, 2) == "01" && (std::stoul(reply.substr(7, 2), nullptr, 16) & 1);
}

// The download as the download job sends it: begin, the code words with the
// end word in blocks of 32, the start tags, the length.
inline bool DownloadCompiled(AsciiLink& link, const TEncodeBase& enc) {
  const std::string code = enc.GetCode() + "FFFF";
  std::vector<unsigned> words;
  for (size_t i = 0; i + 4 <= code.size(); i += 4)
    words.push_back(unsigned(std::stoul(code.substr(i, 4), nullptr, 16)));
  if (!link.WriteRegister(0xBA0B, 0)) return false;
  // 70 words go out as 32, 32 and 6, to 0xC000, 0xC020 and 0xC040.
  for (size_t i = 0; i < words.size(); i += 32) {
    const size_t end = std::min(words.size(), i + 32);
    const std::vector<unsigned> block(words.begin() + long(i), words.begin() + long(end));
    if (!link.WriteRegisters(unsigned(0xC000 + i), block)) return false;
  }
  for (const TProgStartTagInfo& tag : enc.GetProgStartTags())
    if (!link.WriteRegister(tag.tag, tag.wordOffset)) return false;
  // The length, end word included, goes last because it closes the download that the 0 in the same
  // register began.
  return link.WriteRegister(0xBA0B, unsigned(words.size()));
}

}  // namespace simtest
