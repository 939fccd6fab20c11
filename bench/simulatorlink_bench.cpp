// The simulator's pace as a client sees it, against the built simulator
// program on a free port (shown offscreen, its window refreshing):
//  (1) median request latency against an echo server's round trip,
//  (2) a full program download, frame by frame, against the same frames
//      echoed,
//      (both also against an echo server in a process of its own, which
//      pays the switches between processes as the simulator does),
//  (3) the scan time (D1010) of a program of 10,000 basic instructions,
//  (4) firmware time (the motion clock D1013) over wall time while
//      downloads run,
//  (5) the idle simulator's processor time.
// Each figure is printed beside its target; (1) and (2) are taken side by
// side in a few rounds, the median of the rounds beside the best
// (benchstats.h).
//
// usage: bench_simulator_link [simulator executable] [idle seconds, default 10]
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "benchprograms.h"
#include "benchsimulator.h"
#include "benchstats.h"
#include "modbusframe.h"

namespace {

// Echoes every byte back, one connection at a time, on a thread of this
// program or in a process of its own (as the simulator is): the second
// shows what the process boundary alone costs a round trip.
class EchoServer {
public:
  enum Where { OwnThread, OwnProcess };

  explicit EchoServer(Where where) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listen_, 4) != 0) {
      std::perror("echo server");
      std::exit(1);
    }
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (where == OwnThread) {
      thread_ = std::thread([this] { Serve(listen_); });
      return;
    }
    // Made before any thread starts; it ends with this program.
    child_ = ::fork();
    if (child_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      Serve(listen_);
      ::_exit(0);
    }
  }
  ~EchoServer() {
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    if (thread_.joinable()) thread_.join();
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  uint16_t Port() const { return port_; }

private:
  static void Serve(int listen) {
    for (;;) {
      const int fd = ::accept(listen, nullptr, nullptr);
      if (fd < 0) return;
      NoDelay(fd);
      char chunk[4096];
      for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
        if (::send(fd, chunk, size_t(n), MSG_NOSIGNAL) != n) break;
      ::close(fd);
    }
  }

  int listen_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  pid_t child_ = -1;
};

std::vector<uint8_t> WordBytes(const uint16_t* words, size_t count) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    bytes.push_back(uint8_t(words[i] >> 8));
    bytes.push_back(uint8_t(words[i]));
  }
  return bytes;
}

// The frames of a program download as the download job sends them: code
// size reset, the O100 start tag, the code page, blocks of 32 words through
// the code window with a page change every 16384 words, the code size, the
// checksum read.
std::vector<std::string> DownloadFrames(const std::vector<uint16_t>& code) {
  std::vector<std::string> frames = {WriteRegister(0xBA0B, 0), WriteRegister(0xA8F0, 3)};
  for (size_t pos = 0; pos < code.size(); pos += 32) {
    if (pos % 16384 == 0) frames.push_back(WriteRegister(0xBA0A, uint16_t(pos / 16384)));
    const size_t n = std::min<size_t>(32, code.size() - pos);
    frames.push_back(ModbusAscii::BuildRequestFrame(1, 16, uint16_t(0xC000 + pos % 16384), uint16_t(n),
                                                    WordBytes(code.data() + pos, n)));
  }
  frames.push_back(WriteRegister(0xBA0B, uint16_t(code.size())));
  frames.push_back(ReadRegisters(RegisterD(1003), 2));
  return frames;
}

// Sends the frames one by one; the number of answers that are not good.
int Replay(Client& c, const std::vector<std::string>& frames, bool check) {
  int bad = 0;
  for (const std::string& f : frames) {
    const std::string answer = c.Exchange(f);
    if (check && ModbusAscii::CheckAnswer(answer).result != ModbusAscii::TAnswerResult::Good) ++bad;
  }
  return bad;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<double> Latencies(uint16_t port, const std::string& frame, int count) {
  Client c(port);
  for (int i = 0; i < 200; ++i) c.Exchange(frame);  // warm up
  std::vector<double> us;
  for (int i = 0; i < count; ++i) {
    const auto t0 = Clock::now();
    c.Exchange(frame);
    us.push_back(Seconds(Clock::now() - t0) * 1e6);
  }
  return us;
}

// User and system time of a process in seconds, from /proc.
double ProcessCpuSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string f;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::atof(f.c_str());
    if (i == 15) {
      stime = std::atof(f.c_str());
      break;
    }
  }
  return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  EchoServer apart(EchoServer::OwnProcess);
  QCoreApplication app(argc, argv);
  const QString program =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A");
  const double idleSeconds = argc > 2 ? std::atof(argv[2]) : 10.0;

  SimulatorProgram simulator(program);
  const uint16_t port = simulator.Port();
  if (port == 0) return 1;
  EchoServer echo(EchoServer::OwnThread);
  std::printf("simulator %s on port %u, echo servers on ports %u (a thread) and %u (a process)\n", qPrintable(program),
              unsigned(port), unsigned(echo.Port()), unsigned(apart.Port()));

  // (5) first, while nothing has connected and no program is stored.
  if (idleSeconds > 0) {
    const double cpu0 = ProcessCpuSeconds(simulator.Pid());
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
    const double share = (ProcessCpuSeconds(simulator.Pid()) - cpu0) / Seconds(Clock::now() - t0);
    std::printf("(5) idle simulator over %.0f s: %.2f %% of a core            target < 2 %%\n", idleSeconds,
                100 * share);
  }

  constexpr int Rounds = 7;

  // (1)
  {
    const std::string read = ReadRegisters(RegisterD(4000), 1);
    TBenchSamples sim, ref, refApart;
    for (int round = 0; round < Rounds; ++round) {
      sim.Add(Median(Latencies(port, read, 2000)));
      ref.Add(Median(Latencies(echo.Port(), read, 2000)));
      refApart.Add(Median(Latencies(apart.Port(), read, 2000)));
    }
    std::printf(
        "(1) median request latency: simulator %.1f us (best %.1f), echo %.1f us (best %.1f), echo in a process of "
        "its own %.1f us (best %.1f)\n",
        sim.Median(), sim.Best(), ref.Median(), ref.Best(), refApart.Median(), refApart.Best());
    PrintBenchRatio("    simulator / echo", BenchRatio(sim, ref), 1.5);
    const TBenchRatio apartRatio = BenchRatio(sim, refApart), boundary = BenchRatio(refApart, ref);
    std::printf("    simulator / echo in a process of its own: median %.2fx, best %.2fx (that echo / echo: %.2fx)\n",
                apartRatio.median, apartRatio.best, boundary.median);
  }

  // (2)
  std::vector<uint16_t> code;
  BuildBasicProgram(code, 20000);
  code.resize(64987, 0xFFFF);
  const std::vector<std::string> download = DownloadFrames(code);
  {
    Client sim(port), ref(echo.Port()), refApart(apart.Port());
    int bad = 0;
    TBenchSamples simMs, refMs, apartMs;
    for (int round = 0; round < Rounds; ++round) {
      auto t0 = Clock::now();
      bad += Replay(sim, download, true);
      simMs.Add(Seconds(Clock::now() - t0) * 1000);
      t0 = Clock::now();
      Replay(ref, download, false);
      refMs.Add(Seconds(Clock::now() - t0) * 1000);
      t0 = Clock::now();
      Replay(refApart, download, false);
      apartMs.Add(Seconds(Clock::now() - t0) * 1000);
    }
    std::printf(
        "(2) download of %zu words (%zu requests): simulator %.1f ms (best %.1f), echo %.1f ms (best %.1f), echo in "
        "a process of its own %.1f ms (best %.1f)%s\n",
        code.size(), download.size(), simMs.Median(), simMs.Best(), refMs.Median(), refMs.Best(), apartMs.Median(),
        apartMs.Best(), bad ? " (some answers were not good)" : "");
    PrintBenchRatio("    simulator / echo", BenchRatio(simMs, refMs), 1.5);
    const TBenchRatio apartRatio = BenchRatio(simMs, apartMs), boundary = BenchRatio(apartMs, refMs);
    std::printf("    simulator / echo in a process of its own: median %.2fx, best %.2fx (that echo / echo: %.2fx)\n",
                apartRatio.median, apartRatio.best, boundary.median);
  }

  // (4) the motion clock D1013 (milliseconds, counted by the 10 ms tick)
  // measures firmware time through the link while downloads run.
  {
    Client c(port);
    const auto t0 = Clock::now();
    const uint16_t start = ReadWord(c, RegisterD(1013));
    const auto read0 = Clock::now();
    int downloads = 0;
    while (Seconds(Clock::now() - t0) < 5.0) {
      Replay(c, download, false);
      ++downloads;
    }
    const auto t1 = Clock::now();
    const uint16_t end = ReadWord(c, RegisterD(1013));
    const auto read1 = Clock::now();
    // Each read took effect within its round trip.
    const double wallMs = Seconds((t1 - t0) + (read1 - read0)) / 2 * 1000;
    const unsigned firmwareMs = uint16_t(end - start);
    std::printf("(4) firmware time over wall time during %d downloads: %.1f %% (%u ms in %.0f ms)   target >= 99 %%\n",
                downloads, 100 * firmwareMs / wallMs, firmwareMs, wallMs);
  }

  // (3)
  {
    Client c(port);
    std::vector<uint16_t> scan;
    const int instructions = BuildBasicProgram(scan, 10000);
    if (Replay(c, DownloadFrames(scan), true) != 0) std::fprintf(stderr, "the program download was refused\n");
    c.Exchange(WriteCoil(0x0800 + 1072, true));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    c.Exchange(WriteRegister(RegisterD(1012), 0));  // the longest scan from here on
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
      times.push_back(ReadWord(c, RegisterD(1010)));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const uint16_t longest = ReadWord(c, RegisterD(1012));
    const bool watchdog =
        ModbusAscii::CheckAnswer(c.Exchange(ModbusAscii::BuildRequestFrame(1, 1, 0x0800 + 1008, 1))).bytes.at(2) & 1;
    std::printf("(3) scan time of a %d-instruction program: median %.0f ms, longest %u ms%s   target <= 2 ms\n",
                instructions, Median(times), unsigned(longest), watchdog ? " (the watchdog tripped)" : "");
  }

  return 0;
}
