// The transport over TCP: against pymodbus's Modbus ASCII server (an
// independent implementation) for functions 1, 3, 5, 6, 15 and 16, and
// against small local peers for the failure paths.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

#include "codegenerator.h"
#include "comminfo.h"
#include "fakelink.h"
#include "quemanager.h"
#include "transfer.h"

namespace {

class TcpTransport : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    info.ComPort = TCommInfo::SimulatorPort;
    trans = std::make_unique<TTransData>(info, queue, &jobs);
    jobs.transport = trans.get();
    trans->ResponseTimer().SetInterval(3000);
  }
  void TearDown() override { trans.reset(); }

  bool Connect(uint16_t port) {
    trans->SetSocketPort(port);
    trans->OpenSocket("127.0.0.1");
    return WaitFor([&] { return trans->SocketState() != TTransData::SocketPending; }) &&
           trans->SocketState() == TTransData::SocketConnected;
  }

  // Sends the record as the queue pump does and waits for its answer.
  bool Exchange(TCodeFormat* c) {
    queue.Push(c);
    trans->SendCodeFormat(*c);
    c->Sent = 1;
    return WaitFor([&] { return c->ResponseReady || c->Error || !jobs.messages.empty(); });
  }
  void Done() {
    TCodeFormat* c = queue.GetItem(0);
    queue.Pop();
    gen.ReleaseCodeFormat(c);
  }

  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  FakeJobHost jobs;
  std::unique_ptr<TTransData> trans;
};

// pymodbus's Modbus ASCII server over TCP on an ephemeral port; killed when
// the test ends.
class PymodbusServer {
public:
  PymodbusServer() {
    const QString python = qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3");
    proc_.setProgram(python);
    proc_.setArguments({QStringLiteral(QZ_TEST_FIXTURES "/link/modbus_ascii_server.py")});
    proc_.setProcessChannelMode(QProcess::SeparateChannels);
    proc_.start();
    if (!proc_.waitForStarted(30000)) return;
    QElapsedTimer t;
    t.start();
    while (!proc_.canReadLine() && t.elapsed() < 60000 && proc_.state() == QProcess::Running)
      proc_.waitForReadyRead(200);
    if (proc_.canReadLine()) port_ = static_cast<uint16_t>(proc_.readLine().trimmed().toUInt());
  }
  ~PymodbusServer() {
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(2000)) {
      proc_.kill();
      proc_.waitForFinished(2000);
    }
  }
  uint16_t Port() const { return port_; }
  QString Errors() { return QString::fromLocal8Bit(proc_.readAllStandardError()); }

private:
  QProcess proc_;
  uint16_t port_ = 0;
};

}  // namespace

TEST_F(TcpTransport, ReadsAndWritesThroughPymodbus) {
  PymodbusServer server;
  ASSERT_NE(server.Port(), 0) << server.Errors().toStdString();
  ASSERT_TRUE(Connect(server.Port()));

  // 3: registers of the server hold their own address.
  TCodeFormat* c = gen.GenReadRegsByNameCode("D0", 2);  // 0x1000
  ASSERT_TRUE(Exchange(c));
  ASSERT_EQ(c->ResponseReady, 1) << (jobs.messages.empty() ? "" : jobs.messages[0]);
  EXPECT_EQ(std::vector<uint8_t>(c->Data, c->Data + 6), (std::vector<uint8_t>{3, 4, 0x10, 0x00, 0x10, 0x01}));
  EXPECT_EQ(c->ReceivedLength, 7u);
  Done();

  // 6 then 3.
  ASSERT_TRUE(Exchange(gen.GenWriteRegByNameCode("D5", 0xBEEF)));
  EXPECT_EQ(queue.GetItem(0)->ResponseReady, 1);
  Done();
  c = gen.GenReadRegsCode(0x1005, 1);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->Data[2], 0xBE);
  EXPECT_EQ(c->Data[3], 0xEF);
  Done();

  // 16 (a 32-bit value, low word first) then 3.
  c = gen.GenWriteDWordCode(0x1010, 0x12345678);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->ResponseReady, 1);
  Done();
  c = gen.GenReadRegsCode(0x1010, 2);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(std::vector<uint8_t>(c->Data + 2, c->Data + 6), (std::vector<uint8_t>{0x56, 0x78, 0x12, 0x34}));
  Done();

  // 1: coils of the server are on at odd addresses.
  c = gen.GenReadBitsCode(0x0400, 12);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->Data[0], 1);
  EXPECT_EQ(c->Data[1], 2);
  EXPECT_EQ(c->Data[2], 0xAA);
  EXPECT_EQ(c->Data[3], 0x0A);
  Done();

  // 5 then 1.
  ASSERT_TRUE(Exchange(gen.GenWriteBitByNameCode("Y0", 1)));  // 0x0500
  Done();
  ASSERT_TRUE(Exchange(gen.GenWriteBitByNameCode("Y1", 0)));
  Done();
  c = gen.GenReadBitsByNameCode("Y0", 4);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->Data[2], 0x09);  // Y0 on, Y1 off, Y2 off, Y3 on
  Done();

  // 15 of 3 coils writes exactly three: the fourth keeps its value.
  const uint8_t bits[1] = {0x02};  // Y10 off, Y11 on, Y12 off
  c = gen.GenWriteBitsCode(0x0508, 3, bits);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->ResponseReady, 1);
  Done();
  c = gen.GenReadBitsCode(0x0508, 4);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->Data[2], 0x0A);  // 0x050B is odd, still on
  Done();

  EXPECT_TRUE(jobs.messages.empty());
  EXPECT_EQ(trans->BadAnswerResends(), 0);
}

TEST_F(TcpTransport, ExceptionAnswerFromPymodbus) {
  PymodbusServer server;
  ASSERT_NE(server.Port(), 0) << server.Errors().toStdString();
  ASSERT_TRUE(Connect(server.Port()));
  TCodeFormat* c = gen.GenReadRegsCode(0xFFF0, 100);  // past the server's registers
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->Error, 1);
  EXPECT_EQ(c->ResponseReady, 0);
  EXPECT_TRUE(jobs.messages.empty());
}

TEST_F(TcpTransport, MissingAnswerEndsTheJobsAtOnce) {
  for (int16_t port : {TCommInfo::SimulatorPort, TCommInfo::FQZCPort}) {
    jobs.messages.clear();
    info.ComPort = port;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(Connect(silent.serverPort()));
    trans->ResponseTimer().SetInterval(100);
    TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
    ASSERT_TRUE(Exchange(c));
    ASSERT_EQ(jobs.messages.size(), 1u);
    EXPECT_EQ(jobs.messages[0],
              port == TCommInfo::SimulatorPort ? "Error connecting to simulator!!" : "Error connecting to FQZC!!");
    EXPECT_GE(jobs.flagClears, 1);
    EXPECT_GE(jobs.buttonReleases, 1);
    EXPECT_FALSE(trans->IsSocketActive());
    EXPECT_EQ(c->ResponseReady, 0);
    Done();
  }
}

TEST_F(TcpTransport, SendWithoutAConnectionWritesNothingAndTimesOut) {
  trans->ResponseTimer().SetInterval(50);
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  ASSERT_TRUE(Exchange(c));
  ASSERT_EQ(jobs.messages.size(), 1u);
  EXPECT_EQ(jobs.messages[0], "Error connecting to simulator!!");
}

TEST_F(TcpTransport, RefusedConnectionIsReported) {
  uint16_t closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  info.ComPort = TCommInfo::FQZCPort;
  EXPECT_FALSE(Connect(closedPort));
  EXPECT_EQ(trans->SocketState(), TTransData::SocketClosed);
  ASSERT_EQ(jobs.messages.size(), 1u);
  EXPECT_EQ(jobs.messages[0], "Error connecting to FQZC!!");
}

// A peer that answers each request with the frames the test gives it.
class ScriptedPeer : public QObject {
public:
  ScriptedPeer() {
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
      peer = server.nextPendingConnection();
      QObject::connect(peer, &QTcpSocket::readyRead, this, [this] {
        received += peer->readAll();
        while (received.contains('\n') && !replies.empty()) {
          received.remove(0, received.indexOf('\n') + 1);
          peer->write(replies.front());
          replies.erase(replies.begin());
        }
      });
    });
  }
  QTcpServer server;
  QTcpSocket* peer = nullptr;
  QByteArray received;
  std::vector<QByteArray> replies;
};

TEST_F(TcpTransport, LeftoverOfAnEarlierAnswerNeverCompletesTheNextRequest) {
  ScriptedPeer peer;
  ASSERT_TRUE(Connect(peer.server.serverPort()));
  // Two answers in one read: the first completes the request...
  peer.replies.push_back(":010302000AF0\r\n:010302000BEF\r\n");
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->Data[3], 0x0A);
  Done();
  // ...and the stale second one is not taken for the next request's answer.
  peer.replies.push_back(":010302000CEE\r\n");
  c = gen.GenReadRegsCode(0x1000, 1);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->Data[3], 0x0C);
  Done();
}

TEST_F(TcpTransport, TheAnswerOfAGivenUpRequestArrivingWhileNoneWaitsIsNotOwedLater) {
  ScriptedPeer peer;
  ASSERT_TRUE(Connect(peer.server.serverPort()));
  // A request goes out and is given up (the jobs flushed the queue) before
  // its answer comes; the answer then arrives while no request waits.
  peer.replies.push_back(":010302000AF0\r\n");
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans->SendCodeFormat(*c);
  trans->ResetLinkState();
  Done();
  ASSERT_TRUE(WaitFor([&] { return peer.replies.empty(); }));
  WaitFor([&] { return trans->Socket()->bytesAvailable() > 0; }, 200);
  WaitFor([] { return false; }, 200);
  // The next request of the same shape takes its own answer.
  peer.replies.push_back(":010302000CEE\r\n");
  c = gen.GenReadRegsCode(0x1000, 1);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 0x0C);
  EXPECT_TRUE(jobs.messages.empty()) << jobs.messages.front();
  Done();
}

TEST_F(TcpTransport, AnAnswerThatArrivedBeforeItsTimeOutWasHandledIsTaken) {
  PymodbusServer server;
  ASSERT_NE(server.Port(), 0) << server.Errors().toStdString();
  ASSERT_TRUE(Connect(server.Port()));
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans->SendCodeFormat(*c);
  c->Sent = 1;
  // The event loop is busy while the answer arrives, and then gets to the
  // response time-out before the socket's notification.
  QElapsedTimer t;
  t.start();
  while (trans->Socket()->bytesAvailable() == 0 && t.elapsed() < 60000) QThread::msleep(10);
  ASSERT_GT(trans->Socket()->bytesAvailable(), 0);
  trans->Timer_uartTimeOutTimer();
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 0x00);  // the register holds its address, 0x1000
  EXPECT_EQ(c->Data[2], 0x10);
  EXPECT_TRUE(jobs.messages.empty()) << jobs.messages.front();
  EXPECT_EQ(trans->SocketState(), TTransData::SocketConnected);
  Done();
}

TEST_F(TcpTransport, BadAnswersAreResentOverTcpToo) {
  ScriptedPeer peer;
  ASSERT_TRUE(Connect(peer.server.serverPort()));
  // A bad LRC is re-sent; another station's frame is dropped unanswered.
  peer.replies = {"noise\r\n:010302000AF1\r\n", ":020302000AEF\r\n:010302000AF0\r\n"};
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  ASSERT_TRUE(Exchange(c));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 0x0A);
  EXPECT_EQ(trans->BadAnswerResends(), 0);
  EXPECT_EQ(peer.received.size(), 0);
  EXPECT_TRUE(jobs.messages.empty());
}

// The kind: a request given up with its frame in flight, over TCP. The
// answer to that frame comes while the next request (of the same shape)
// waits, on the same connection or on a new one to the same peer (a
// gateway before a serial line hands the late answer to whichever
// connection is up); the next request is held behind the guard, the late
// answer is dropped, and the next request takes its own answer only.
namespace {

struct TcpGiveUpRow {
  const char* name;
  bool jobsSayIt;             // the jobs give it up (they flushed the queue); else the next is simply sent
  bool connectAgain = false;  // the connection closed and opened again before the next request
};

void PrintTo(const TcpGiveUpRow& row, std::ostream* os) { *os << row.name; }

class TcpGivenUpRequests : public TcpTransport, public ::testing::WithParamInterface<TcpGiveUpRow> {};

}  // namespace

TEST_P(TcpGivenUpRequests, TheNextRequestTakesOnlyItsOwnAnswer) {
  ScriptedPeer peer;
  ASSERT_TRUE(Connect(peer.server.serverPort()));
  trans->ResponseTimer().SetInterval(200);
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans->SendCodeFormat(*c);
  ASSERT_TRUE(WaitFor([&] { return peer.received.contains('\n'); }));
  peer.received.clear();
  if (GetParam().jobsSayIt) trans->ResetLinkState();
  Done();
  if (GetParam().connectAgain) {
    const QTcpSocket* before = peer.peer;
    trans->CloseSocket();
    ASSERT_TRUE(Connect(peer.server.serverPort()));
    ASSERT_TRUE(WaitFor([&] { return peer.peer != before; }));
  }
  c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans->SendCodeFormat(*c);
  EXPECT_TRUE(trans->Guarding());
  peer.peer->write(":010302000AF0\r\n");  // the given-up request's answer, late
  peer.replies.push_back(":010302000CEE\r\n");
  ASSERT_TRUE(WaitFor([&] { return c->ResponseReady || c->Error || !jobs.messages.empty(); }));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 0x0C);
  EXPECT_TRUE(jobs.messages.empty()) << jobs.messages.front();
  Done();
}

INSTANTIATE_TEST_SUITE_P(Tcp, TcpGivenUpRequests,
                         ::testing::Values(TcpGiveUpRow{"GivenUpByTheJobs", true},
                                           TcpGiveUpRow{"TheNextSentWithoutAWord", false},
                                           TcpGiveUpRow{"GivenUpAndConnectedAgain", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the medium in use delivers answers: a serial port left open when the
// link went over TCP is closed, and what arrives on it meanwhile answers
// nothing; a connection left up when the link went over a serial line is
// closed.
TEST(TransportMedia, OnlyTheMediumInUseDeliversAnswersAndTheOtherOneIsClosed) {
  TestApp();
  TCommInfo info;
  info.ComPort = 3;
  TQueManager queue;
  TCodeGenerator gen;
  FakeJobHost jobs;
  auto l = std::make_unique<FakeSerialLine>();
  FakeSerialLine* line = l.get();
  TTransData trans(info, queue, &jobs, nullptr, std::move(l));
  jobs.transport = &trans;
  trans.ResponseTimer().SetInterval(3000);
  // A serial exchange leaves the port open.
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans.SendCodeFormat(*c);
  line->Deliver(":010302000AF0\r\n");
  ASSERT_EQ(c->ResponseReady, 1);
  queue.Pop();
  gen.ReleaseCodeFormat(c);
  ASSERT_TRUE(line->open);

  // The settings change to the simulator while a request is on the serial
  // line: its answer comes on that line and is its own.
  c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans.SendCodeFormat(*c);
  info.ComPort = TCommInfo::SimulatorPort;
  line->Deliver(":010302000BEF\r\n");
  ASSERT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 0x0B);
  queue.Pop();
  gen.ReleaseCodeFormat(c);

  // The link goes to the simulator.
  ScriptedPeer peer;
  trans.SetSocketPort(peer.server.serverPort());
  trans.OpenSocket("127.0.0.1");
  EXPECT_FALSE(line->open);
  ASSERT_TRUE(WaitFor([&] { return trans.SocketState() == TTransData::SocketConnected; }));
  c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans.SendCodeFormat(*c);
  ASSERT_TRUE(WaitFor([&] { return peer.received.contains('\n'); }));
  peer.received.clear();
  line->Deliver(":010302000BEF\r\n");  // a frame on the old line, fitting the request
  EXPECT_EQ(c->ResponseReady, 0);
  peer.peer->write(":010302000CEE\r\n");
  ASSERT_TRUE(WaitFor([&] { return c->ResponseReady || !jobs.messages.empty(); }));
  EXPECT_EQ(c->Data[3], 0x0C);
  queue.Pop();
  gen.ReleaseCodeFormat(c);

  // And back to the serial line, opened as the jobs open their link: the
  // connection closes.
  info.ComPort = 3;
  trans.SetComPort(3);
  ASSERT_TRUE(trans.OpenSerialLine());
  c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans.SendCodeFormat(*c);
  EXPECT_FALSE(trans.IsSocketActive());
  EXPECT_TRUE(line->open);
  line->Deliver(":010302000DED\r\n");
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 0x0D);
  EXPECT_TRUE(jobs.messages.empty()) << jobs.messages.front();
  queue.Pop();
  gen.ReleaseCodeFormat(c);
}
