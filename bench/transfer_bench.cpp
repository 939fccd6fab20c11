// Download of a full program (O100, 10,830 x LD X0 / OUT Y0, M102: 64,987
// words) to the K7A simulator program, over TCP and over a serial bridge.
//
// TCP: the job's time without its 3000 ms pause against the time a minimal
// blocking client takes to send the same frames (recorded on the way) to the
// same simulator; target <= 1.2 x (median of the rounds, beside the best).
// Serial (socat pseudo-terminal bridged to the simulator's port): a pty does
// not pace bytes, so the wire time W = characters x (1 + data bits + parity
// bit + stop bits) / baud is computed from the characters socat recorded;
// NewArvane's own share = job time (without the pause) - the time the blocking
// client takes to replay the frames over the bridge; target <= 0.1 x W, at
// 9600 7E1 and at 115200 8N1.
//
// usage: bench_transfer [repeats [tcp|serial|all]]
// (QZ_SIMULATOR_PROGRAM overrides the simulator path)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "arvaneencode.h"
#include "benchstats.h"
#include "codegenerator.h"
#include "comminfo.h"
#include "downloadjob.h"
#include "monitorthread.h"
#include "neutraljobhosts.h"
#include "peerprocess.h"
#include "quemanager.h"
#include "serialports.h"
#include "transfer.h"

namespace {

class BenchMainWindow : public NeutralJobMainWindow {
public:
  bool Compiled() const override { return true; }
  bool CompileFailed() const override { return false; }
  std::string CodeText() const override { return code; }
  int CodeWordCount() const override { return static_cast<int>(code.size() / 4); }
  std::vector<TProgStartTagInfo> ProgStartTags() const override { return tags; }
  int ActiveChildKind() const override { return ILEditorChild; }
  std::string code;
  std::vector<TProgStartTagInfo> tags;
};

class BenchWindows : public NeutralJobWindows {
public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskOkCancel(const std::string&) override { return true; }
  std::vector<std::string> messages;
};

struct TJobRun {
  bool complete = false;
  double ms = 0;  // without the pause
};

// One download through `thread`; the event loop runs until it ends.
TJobRun RunDownload(TMonitorThread& thread, BenchWindows& windows) {
  windows.messages.clear();
  QEventLoop loop;
  QObject::connect(&thread, &TMonitorThread::JobFlagChanged, &loop, [&loop](int job, bool on) {
    if (job == DownloadJobNo && !on) loop.quit();
  });
  QElapsedTimer t;
  t.start();
  thread.Record(DownloadJobNo) = TJobRecord{};
  thread.SetJobFlag(DownloadJobNo, true);
  if (thread.JobFlag(DownloadJobNo)) loop.exec();
  TJobRun run;
  run.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
  run.complete = windows.messages == std::vector<std::string>{"Transfer Complete"};
  return run;
}

std::vector<std::string> SplitFrames(const std::string& bytes) {
  std::vector<std::string> frames;
  size_t start = 0;
  for (size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', start)) {
    frames.push_back(bytes.substr(start, lf + 1 - start));
    start = lf + 1;
  }
  return frames;
}

// The blocking client: each frame written, then its answer read up to LF.
// The pause after the code size is left out, as for the job. -1 on failure.
double Replay(int fd, const std::vector<std::string>& frames) {
  QElapsedTimer t;
  t.start();
  char buffer[1024];
  for (const std::string& f : frames) {
    if (::write(fd, f.data(), f.size()) != static_cast<ssize_t>(f.size())) return -1;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return -1;
      if (std::find(buffer, buffer + n, '\n') != buffer + n) break;
    }
  }
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double ReplayTcp(uint16_t port, const std::vector<std::string>& frames) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  double ms = -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ms = Replay(fd, frames);
  ::close(fd);
  return ms;
}

double ReplaySerial(const QString& device, const std::vector<std::string>& frames) {
  const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  const double ms = Replay(fd, frames);
  ::close(fd);
  return ms;
}

// Records what NewArvane sends on its way to the simulator.
class RecordingProxy {
public:
  explicit RecordingProxy(uint16_t target) {
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [this, target] {
      QTcpSocket* client = server.nextPendingConnection();
      auto* up = new QTcpSocket(client);
      up->connectToHost(QHostAddress::LocalHost, target);
      up->waitForConnected(5000);
      QObject::connect(client, &QTcpSocket::readyRead, [this, client, up] {
        const QByteArray d = client->readAll();
        sent += d.toStdString();
        up->write(d);
      });
      QObject::connect(up, &QTcpSocket::readyRead, [client, up] { client->write(up->readAll()); });
      QObject::connect(client, &QTcpSocket::disconnected, [up] { up->disconnectFromHost(); });
    });
  }
  QTcpServer server;
  std::string sent;
};

std::string ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const std::string part = argc > 2 ? argv[2] : "all";  // tcp, serial or all

  std::string il = "O100;\r\n";
  for (int i = 0; i < 10830; ++i) il += "LD X0;\r\nOUT Y0;\r\n";
  il += "M102;\r\n";
  TArvaneEncode encoder;
  if (encoder.Encode(il)) {
    std::fprintf(stderr, "the program does not compile\n");
    return 1;
  }
  BenchMainWindow main;
  main.code = encoder.GetCode() + "FFFF";
  main.tags = encoder.GetProgStartTags();
  const size_t words = main.code.size() / 4;

  const QString simulator = qEnvironmentVariableIsEmpty("QZ_SIMULATOR_PROGRAM")
                                ? QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A")
                                : qEnvironmentVariable("QZ_SIMULATOR_PROGRAM");
  Peer sim(simulator, {}, QStringLiteral("Listening on 127.0.0.1:"));
  if (sim.Port() == 0) {
    std::fprintf(stderr, "the simulator did not start: %s\n", sim.Errors().c_str());
    return 1;
  }
  std::printf("Download of %zu words to %s\n", words, simulator.toLocal8Bit().constData());

  BenchWindows windows;
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  info.TimeOutSec = 5;
  TMonitorThread thread(main, windows, info, queue, gen);
  // The job's time without the 3000 ms pause after the code size: the
  // simulator has its checksums at once.
  static_cast<TDownloadJob*>(thread.Job(DownloadJobNo))->SetCodeSizePause(0);
  int failures = 0;

  // ---- TCP ----
  info.ComPort = TCommInfo::SimulatorPort;
  std::vector<std::string> frames;
  {
    RecordingProxy proxy(sim.Port());
    thread.TransData()->SetSocketPort(proxy.server.serverPort());
    if (!RunDownload(thread, windows).complete) {
      std::fprintf(stderr, "recording run failed\n");
      return 1;
    }
    frames = SplitFrames(proxy.sent);
  }
  thread.TransData()->SetSocketPort(sim.Port());
  if (part != "serial") {
    // Job and replay alternate, side by side in every round (the machine is
    // shared); the median of the rounds is printed beside the best.
    TBenchSamples jobs, replays;
    bool complete = true;
    for (int r = 0; r < std::max(7, repeats); ++r) {
      const TJobRun run = RunDownload(thread, windows);
      complete = complete && run.complete;
      jobs.Add(run.ms);
      replays.Add(ReplayTcp(sim.Port(), frames));
    }
    std::printf(
        "TCP: job %.1f ms (best %.1f, without the 3000 ms pause), blocking client %.1f ms (best %.1f) for the same "
        "%zu frames (%zu rounds)%s\n",
        jobs.Median(), jobs.Best(), replays.Median(), replays.Best(), frames.size(), jobs.Count(),
        complete ? "" : " (a job did not complete)");
    const bool ok = PrintBenchRatio("TCP: job / blocking client", BenchRatio(jobs, replays), 1.2);
    failures += ok && complete && replays.Best() > 0 ? 0 : 1;
  }

  // ---- Serial bridge ----
  struct Line {
    const char* name;
    int baud, dataBits, parity, stopBits;
  };
  const Line lines[] = {{"9600 7E1", 9600, 7, 2, 1}, {"115200 8N1", 115200, 8, 0, 1}};
  QTemporaryDir dir;
  constexpr int comPort = 391;
  int bridgeNo = 0;
  for (const Line& l : lines) {
    if (part == "tcp") break;
    info.ComPort = comPort;
    info.Baud = l.baud;
    info.DataBits = static_cast<int16_t>(l.dataBits);
    info.Parity = static_cast<int16_t>(l.parity);
    info.StopBits = static_cast<int16_t>(l.stopBits);
    for (int r = 0; r < repeats; ++r) {
      ++bridgeNo;
      const QString device = dir.filePath(QStringLiteral("tty%1").arg(bridgeNo));
      const QString sentFile = dir.filePath(QStringLiteral("sent%1").arg(bridgeNo));
      const QString answerFile = dir.filePath(QStringLiteral("answers%1").arg(bridgeNo));
      TJobRun run;
      {
        SocatBridge bridge(device, sim.Port(), {"-r", sentFile, "-R", answerFile});
        if (!bridge.Ok()) {
          std::fprintf(stderr, "socat bridge failed: %s\n", bridge.Errors().c_str());
          return 1;
        }
        SetComPortDevice(comPort, device);
        run = RunDownload(thread, windows);
      }
      const std::string sent = ReadFile(sentFile), answers = ReadFile(answerFile);
      const std::vector<std::string> serialFrames = SplitFrames(sent);
      const double characters = static_cast<double>(sent.size() + answers.size());
      const int bits = 1 + l.dataBits + (l.parity != 0 ? 1 : 0) + l.stopBits;
      const double wireMs = characters * bits * 1000.0 / l.baud;
      double replay = -1;
      {
        SocatBridge bridge(device, sim.Port());
        if (bridge.Ok()) replay = ReplaySerial(device, serialFrames);
      }
      const double own = run.ms - replay;
      const bool ok = run.complete && replay > 0 && own <= 0.1 * wireMs;
      failures += ok ? 0 : 1;
      std::printf(
          "Serial %s: %zu frames, %.0f characters, wire time W %.0f ms; job %.0f ms (without the pause), "
          "replay over the bridge %.0f ms; NewArvane's share %.0f ms = %.4f x W   [target <= 0.1 x W] %s\n",
          l.name, serialFrames.size(), characters, wireMs, run.ms, replay, own, own / wireMs, ok ? "ok" : "MISSED");
    }
  }
  SetComPortDevice(comPort, QString());
  return failures == 0 ? 0 : 2;
}
