// The host-link server with real sockets on the loopback address, and the
// real simulator program checked by an independent Modbus client.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "commpump.h"
#include "firmwarehost.h"
#include "hostlinkserver.h"
#include "linklog.h"
#include "simtestutil.h"
#include "simulatorwindow.h"

namespace {

class Server : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    host.PowerOn();
    server = std::make_unique<sim::HostLinkServer>(pump);
    ASSERT_TRUE(server->Listen(0));
    ASSERT_EQ(server->StatusText(), "Listening...");
  }
  // Sends one request line and waits for its answer line.
  static QByteArray Ask(QTcpSocket& s, const QByteArray& request) {
    s.write(request);
    QByteArray got;
    SpinUntil(
        [&] {
          got += s.readAll();
          return got.endsWith('\n');
        },
        60000);
    return got;
  }
  std::unique_ptr<QTcpSocket> Connect() {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, server->Port());
    EXPECT_TRUE(
        SpinUntil([&] { return s->state() == QAbstractSocket::ConnectedState && server->ConnectionCount() > 0; }));
    return s;
  }

  sim::FirmwareHost host;
  sim::CommPump pump{host};
  std::unique_ptr<sim::HostLinkServer> server;
};

TEST_F(Server, TwoRequestsInOneWriteGetTwoAnswersInOrder) {
  auto client = Connect();
  EXPECT_TRUE(server->StatusText().startsWith("Connected From: 127.0.0.1"));
  client->write(":01031FA000013C\r\n:0103BA1200032D\r\n");
  QByteArray got;
  SpinUntil([&] {
    got += client->readAll();
    return got.count('\n') >= 2;
  });
  EXPECT_EQ(got, QByteArray(":0103020000FA\r\n:01030600001111222290\r\n"));
}

TEST_F(Server, SplitFrameWaitsAndAnswersGoToTheAsker) {
  auto first = Connect();
  auto second = Connect();
  first->write(":01031FA000013C\r");
  QByteArray got1, got2;
  SpinUntil([&] { return false; }, 100);
  EXPECT_TRUE(first->readAll().isEmpty());
  second->write(":0103BA1200032D\r\n");
  first->write("\n");
  SpinUntil([&] {
    got1 += first->readAll();
    got2 += second->readAll();
    return got1.endsWith('\n') && got2.endsWith('\n');
  });
  EXPECT_EQ(got1, QByteArray(":0103020000FA\r\n"));
  EXPECT_EQ(got2, QByteArray(":01030600001111222290\r\n"));
  // While a client is connected the status names it, whichever went first.
  first->disconnectFromHost();
  EXPECT_TRUE(SpinUntil([&] { return server->ConnectionCount() == 1; }));
  EXPECT_EQ(server->StatusText(), "Connected From: 127.0.0.1");
  second->disconnectFromHost();
  SpinUntil([&] { return server->StatusText() == "Listening..."; });
  EXPECT_EQ(server->StatusText(), "Listening...");
}

TEST_F(Server, ClientGoneBeforeItsAnswer) {
  auto client = Connect();
  client->write(":01031FA000013C\r\n");
  client->flush();
  client->abort();
  // The answer has nowhere to go; nothing breaks and the next client is served.
  SpinUntil([&] { return pump.WaitingLines() == 0 && server->ConnectionCount() == 0; });
  auto next = Connect();
  EXPECT_EQ(Ask(*next, ":01031FA000013C\r\n"), QByteArray(":0103020000FA\r\n"));
}

// A Modbus ASCII frame of the bytes given in hex, with its LRC and CR LF.
QByteArray AsciiFrame(const QByteArray& hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  uint8_t sum = 0;
  for (const char b : bytes) sum = uint8_t(sum + uint8_t(b));
  return ":" + hex.toUpper() + QByteArray::number(uint8_t(-sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// In Modbus ASCII a ':' always begins a frame: whatever came before it is
// dropped, however it ended. Each row sends a bad beginning, then a correct
// request that writes D4000 (in the same write, and in a write of its own):
// the correct request alone is answered, and QZ holds its value.
TEST_F(Server, AColonAlwaysBeginsAFrameWhateverCameBeforeIt) {
  const QByteArray readD4000 = AsciiFrame("01031FA00001");
  struct Row {
    const char* name;
    QByteArray before;
  };
  const std::vector<Row> rows = {
      {"a frame cut off", ":01031FA0"},
      {"a frame ended by CR alone", ":01031FA000013C\r"},
      {"a frame ended by LF alone", ":01031FA000013C\n"},
      {"a frame ended by LF CR", ":01031FA000013C\n\r"},
      {"a lone colon", ":"},
      {"text without a colon", "hello"},
      {"text without a colon ended by CR LF", "hello\r\n"},
      {"a write cut off before its LRC", ":01061FA0FFFF"},
      {"noise bytes", QByteArray("\x00\xff\x7f\x13", 4)},
  };
  uint16_t value = 0x100;
  for (const Row& row : rows) {
    for (const bool together : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (together ? ", in one write" : ", in two writes"));
      ++value;
      auto client = Connect();
      const QByteArray write = AsciiFrame("01061FA0" + QByteArray::number(value, 16).rightJustified(4, '0'));
      QByteArray got;
      if (together) {
        got = Ask(*client, row.before + write);
      } else {
        client->write(row.before);
        client->flush();
        got = Ask(*client, write);
      }
      // The write is echoed, and nothing else comes.
      EXPECT_EQ(got, write);
      const QByteArray expected = AsciiFrame("010302" + QByteArray::number(value, 16).rightJustified(4, '0'));
      EXPECT_EQ(Ask(*client, readD4000), expected);
      client->disconnectFromHost();
      ASSERT_TRUE(SpinUntil([&] { return server->ConnectionCount() == 0; }));
    }
  }
}

// A client on its own thread, with plain blocking sockets.
int RawConnect(quint16 port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST_F(Server, AClientThatFloodsAndLeavesDoesNotHoldUpTheNext) {
  // The server's word when it takes a client and when the client has gone.
  int taken = 0, gone = 0;
  QObject::connect(server.get(), &sim::HostLinkServer::StatusChanged, [&](const QString& text) {
    if (text.startsWith("Connected From: ")) ++taken;
    if (text == "Listening...") ++gone;
  });
  std::atomic<bool> sent{false};
  std::thread flood([port = server->Port(), &sent] {
    const int fd = RawConnect(port);
    std::string text;
    for (int i = 0; i < 20000; ++i) text += ":01031FA000013C\r\n";
    for (size_t done = 0; fd >= 0 && done < text.size();) {
      const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += size_t(n);
    }
    if (fd >= 0) ::close(fd);  // leaves without reading a single answer
    sent = true;
  });
  SpinUntil([&] { return sent.load(); }, 120000);
  flood.join();
  // Once the server has seen the flooder come and go, none of its lines is
  // answered any more: the next client's request is the only one handed to
  // the firmware. (A pump that answered the lines of the client that left
  // first took most of a minute to get to the next one.)
  ASSERT_TRUE(SpinUntil([&] { return taken == 1 && gone == 1 && server->ConnectionCount() == 0; }, 60000));
  const uint64_t exchanges = pump.Exchanges();
  auto next = Connect();
  EXPECT_EQ(Ask(*next, ":01031FA000013C\r\n"), QByteArray(":0103020000FA\r\n"));
  EXPECT_EQ(pump.Exchanges() - exchanges, 1u);
  EXPECT_LE(pump.WaitingText(), sim::CommPump::MaxWaitingText);
}

TEST_F(Server, AClientThatDoesNotReadItsAnswersIsCutOff) {
  auto client = Connect();
  ASSERT_EQ(server->ConnectionCount(), 1);
  const QByteArray half(int(sim::HostLinkServer::MaxUnreadReplies / 2 + 1), 'x');
  server->SendReply(1, half);  // the first connection's id
  EXPECT_EQ(server->ConnectionCount(), 1);
  server->SendReply(1, half);
  EXPECT_EQ(server->ConnectionCount(), 0);
  EXPECT_TRUE(SpinUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
}

void RunEndToEnd(const char* scenario) {
  App();
  const QString python = qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(python, {QStringLiteral(QZ_SOURCE_DIR "/tests/simulator/simulator_e2e.py"),
                   QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), QString::fromLatin1(scenario)});
  ASSERT_TRUE(p.waitForStarted(10000));
  const bool finished = p.waitForFinished(90000);
  if (!finished) p.kill();
  const QByteArray out = p.readAll();
  EXPECT_TRUE(finished);
  EXPECT_EQ(p.exitCode(), 0) << out.constData();
}

// A deadlock at the close would hang here until the test's time-out.
TEST(SimulatorWindowRun, ServesAndClosesWithoutDeadlock) {
  App();
  {
    sim::SimulatorWindow window(0);
    ASSERT_TRUE(window.Listening());
    EXPECT_TRUE(window.windowTitle().startsWith("QZsimulator_"));
    window.show();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, window.Server().Port());
    QByteArray got;
    client.write(":01031FA000013C\r\n");
    QElapsedTimer wait;
    wait.start();
    while (!got.endsWith('\n') && wait.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      got += client.readAll();
    }
    EXPECT_EQ(got, QByteArray(":0103020000FA\r\n"));
    EXPECT_TRUE(window.Server().StatusText().startsWith("Connected From: "));
    window.close();
  }
}

TEST(SimulatorWindowRun, LogsShowTheNewestLinesInBatches) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, window.Server().Port());
  QByteArray requests;
  for (int i = 0; i < 2500; ++i) requests += ":01031FA000013C\r\n";
  client.write(requests);
  QByteArray got;
  SpinUntil(
      [&] {
        got += client.readAll();
        return got.count('\n') >= 2500;
      },
      60000);
  EXPECT_EQ(got.count('\n'), 2500);
  auto* rx = window.findChild<QPlainTextEdit*>("cxMemo_Rx");
  auto* tx = window.findChild<QPlainTextEdit*>("cxMemo_Tx");
  ASSERT_TRUE(rx && tx);
  // The refreshes that follow bring the last lines.
  SpinUntil([&] {
    return rx->document()->lastBlock().text().startsWith("#2499-") &&
           tx->document()->lastBlock().text().startsWith("#2499-");
  });
  EXPECT_EQ(rx->blockCount(), int(sim::LinkLog::MaxLines));
  EXPECT_EQ(rx->document()->lastBlock().text(), "#2499-:01031FA000013C");
  EXPECT_EQ(tx->document()->lastBlock().text(), "#2499-:0103020000FA");
  EXPECT_EQ(tx->document()->firstBlock().text(), "#500-:0103020000FA");
}

// The line a log pane shows at its bottom edge.
QString BottomLine(QPlainTextEdit* log) {
  const QTextCursor at = log->cursorForPosition(QPoint(4, log->viewport()->height() - 4));
  return at.block().text();
}

// Through a long run of exchanges, in many refreshes, each pane keeps its
// newest frame in sight, also once its lines grow wider than the pane (a
// day's line numbers, a monitor's long answers bring the pane its
// horizontal scroll bar); a request and its answer carry one number, also
// after requests that got no answer.
TEST(SimulatorWindowRun, BothLogPanesFollowTheirNewestFrameAndPairRequestsWithAnswers) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  auto* rx = window.findChild<QPlainTextEdit*>("cxMemo_Rx");
  auto* tx = window.findChild<QPlainTextEdit*>("cxMemo_Tx");
  ASSERT_TRUE(rx && tx);
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, window.Server().Port());
  int asked = 0;
  QByteArray got;
  for (int batch = 0; batch < 40; ++batch) {
    // Short frames first, then reads of 16 words, whose answers are wider
    // than the pane.
    const QByteArray request = batch < 20 ? AsciiFrame("01031FA00001") : AsciiFrame("01031FA00010");
    QByteArray requests;
    // A request to another station first: it has no answer.
    requests += ":05031FA000013C\r\n";
    for (int i = 0; i < 150; ++i) requests += request;
    asked += 151;
    const int answers = int(got.count('\n')) + 150;
    client.write(requests);
    ASSERT_TRUE(SpinUntil(
        [&] {
          got += client.readAll();
          return got.count('\n') >= answers;
        },
        60000));
    // The panes are refreshed between the batches.
    const QString newest = QStringLiteral("#%1-").arg(asked - 1);
    ASSERT_TRUE(SpinUntil([&] { return BottomLine(rx) == newest + QString::fromLatin1(request.trimmed()); }, 60000))
        << "batch " << batch << ": the receive pane shows " << BottomLine(rx).toStdString() << " at its bottom";
    ASSERT_TRUE(SpinUntil([&] { return BottomLine(tx).startsWith(newest + ":0103"); }, 60000))
        << "batch " << batch << ": the send pane shows " << BottomLine(tx).toStdString() << " at its bottom";
  }
  EXPECT_TRUE(tx->horizontalScrollBar()->isVisible());
  EXPECT_EQ(rx->blockCount(), int(sim::LinkLog::MaxLines));
  EXPECT_EQ(tx->blockCount(), int(sim::LinkLog::MaxLines));
  SaveGrab(window.grab().toImage(), "simulator_logs.png");
  window.close();
}

// A minimised window takes no log lines; shown again it has the newest, and
// later lines push the oldest out one for one.
TEST(SimulatorWindowRun, HiddenLogsCatchUpWhenShown) {
  App();
  sim::SimulatorWindow window(0);
  window.show();
  auto* rx = window.findChild<QPlainTextEdit*>("cxMemo_Rx");
  ASSERT_TRUE(rx);
  window.showMinimized();
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, window.Server().Port());
  QByteArray got;
  auto exchange = [&](int count) {
    QByteArray requests;
    for (int i = 0; i < count; ++i) requests += ":01031FA000013C\r\n";
    const int before = int(got.count('\n'));
    client.write(requests);
    SpinUntil(
        [&] {
          got += client.readAll();
          return got.count('\n') >= before + count;
        },
        60000);
  };
  exchange(2100);
  Spin(300);
  EXPECT_TRUE(rx->document()->isEmpty());
  window.showNormal();
  SpinUntil([&] { return !rx->document()->isEmpty(); });
  EXPECT_EQ(rx->blockCount(), int(sim::LinkLog::MaxLines));
  EXPECT_EQ(rx->document()->firstBlock().text(), "#100-:01031FA000013C");
  EXPECT_EQ(rx->document()->lastBlock().text(), "#2099-:01031FA000013C");
  exchange(3);
  SpinUntil([&] { return rx->document()->lastBlock().text() == "#2102-:01031FA000013C"; });
  EXPECT_EQ(rx->blockCount(), int(sim::LinkLog::MaxLines));
  EXPECT_EQ(rx->document()->firstBlock().text(), "#103-:01031FA000013C");
  EXPECT_EQ(rx->document()->lastBlock().text(), "#2102-:01031FA000013C");
}

TEST(SimulatorProgram, AnswersAnIndependentModbusClient) { RunEndToEnd("basic"); }

TEST(SimulatorProgram, RunsADownloadedProgram) { RunEndToEnd("program"); }

TEST(SimulatorProgram, ResetsAndJogsTheAxes) { RunEndToEnd("axes"); }

TEST(SimulatorProgram, MasterRequestsAndTheMissingCardLeaveTheHostLinkAlone) { RunEndToEnd("masters"); }

TEST(SimulatorProgram, BuildsACamTableAndEngagesCam) { RunEndToEnd("cam"); }

}  // namespace
