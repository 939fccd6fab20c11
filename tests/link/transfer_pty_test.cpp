// The transport's QSerialPort on one end of a socat pseudo-terminal pair,
// with a small fake controller on the other end.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTest>
#include <QTimer>
#include <memory>

#include "codegenerator.h"
#include "comminfo.h"
#include "fakelink.h"
#include "modbusframe.h"
#include "quemanager.h"
#include "serialports.h"
#include "transfer.h"

namespace {

// socat linking two pseudo-terminals; killed when the test ends.
class PtyPair {
public:
  PtyPair() {
    proc_.start(QStringLiteral("socat"), {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
    if (!proc_.waitForStarted(5000)) return;
    QElapsedTimer t;
    t.start();
    QString err;
    const QRegularExpression re(QStringLiteral("PTY is (\\S+)"));
    while (ends.size() < 2 && t.elapsed() < 60000 && proc_.state() == QProcess::Running) {
      proc_.waitForReadyRead(100);
      err += QString::fromLocal8Bit(proc_.readAllStandardError());
      ends.clear();
      for (auto it = re.globalMatch(err); it.hasNext();) ends << it.next().captured(1);
    }
  }
  ~PtyPair() {
    proc_.kill();
    proc_.waitForFinished(2000);
  }
  QStringList ends;

private:
  QProcess proc_;
};

// Answers reads of holding registers (each holds its address plus 1) and
// register writes (echoed) at station 1.
class FakeController {
public:
  explicit FakeController(const QString& device) {
    port.setPortName(device);
    ok = port.open(QIODevice::ReadWrite);
    QObject::connect(&port, &QSerialPort::readyRead, [this] {
      received += port.readAll().toStdString();
      size_t lf;
      while ((lf = received.find('\n')) != std::string::npos) {
        const std::string frame =
            received.substr(received.find(':') == std::string::npos ? 0 : received.find(':'), lf + 1);
        received.erase(0, lf + 1);
        Answer(frame);
      }
    });
  }
  void Answer(const std::string& frame) {
    ++requests;
    if (silent) return;
    const ModbusAscii::TAnswerCheck req = ModbusAscii::CheckAnswer(frame);
    if (req.result != ModbusAscii::TAnswerResult::Good || req.station != 1) return;
    const std::vector<uint8_t>& b = req.bytes;
    std::vector<uint8_t> out;
    out.reserve(260);
    out.push_back(1);
    out.push_back(b[0]);
    const uint16_t address = static_cast<uint16_t>(b[1] << 8 | b[2]);
    const uint16_t count = static_cast<uint16_t>(b[3] << 8 | b[4]);
    if (b[0] == 3) {
      out.push_back(static_cast<uint8_t>(2 * count));
      for (uint16_t i = 0; i < count; ++i) {
        const uint16_t v = static_cast<uint16_t>(address + i + 1);
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v & 0xFF));
      }
    } else {
      for (size_t i = 1; i < 5; ++i) out.push_back(b[i]);
    }
    out.push_back(ModbusAscii::Lrc(out));
    static const char hex[] = "0123456789ABCDEF";
    std::string reply = ":";
    for (uint8_t x : out) {
      reply += hex[x >> 4];
      reply += hex[x & 15];
    }
    reply += "\r\n";
    // Two writes, so the answer reaches the transport in pieces.
    port.write(reply.substr(0, 5).c_str());
    port.flush();
    port.write(reply.substr(5).c_str());
  }
  QSerialPort port;
  bool ok = false;
  bool silent = false;
  int requests = 0;
  std::string received;
};

constexpr int TestComPort = 9001;

// The transport on one end of a pseudo-terminal pair, the fake controller
// on the other.
class PtyTransport : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    pty = std::make_unique<PtyPair>();
    ASSERT_EQ(pty->ends.size(), 2) << "socat did not report two pseudo-terminals";
    controller = std::make_unique<FakeController>(pty->ends[1]);
    ASSERT_TRUE(controller->ok) << controller->port.errorString().toStdString();
    SetComPortDevice(TestComPort, pty->ends[0]);
    info.ComPort = TestComPort;
    link = std::make_unique<TTransData>(info, queue, &jobs);
    jobs.transport = link.get();
  }
  void TearDown() override { SetComPortDevice(TestComPort, {}); }

  std::unique_ptr<PtyPair> pty;
  std::unique_ptr<FakeController> controller;
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  FakeJobHost jobs;
  std::unique_ptr<TTransData> link;
};

}  // namespace

TEST_F(PtyTransport, ReadsAndWritesOverAPseudoTerminalPair) {
  TTransData& trans = *link;
  EXPECT_EQ(trans.SerialLine().Device(), pty->ends[0].toStdString());
  ASSERT_TRUE(trans.OpenComPort()) << (jobs.messages.empty() ? "" : jobs.messages[0]);
  trans.ResponseTimer().SetInterval(3000);

  TCodeFormat* c = gen.GenReadRegsByNameCode("D16", 2);  // 0x1010
  queue.Push(c);
  trans.SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
  ASSERT_TRUE(WaitFor([&] { return c->ResponseReady || !jobs.messages.empty(); }));
  ASSERT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(std::vector<uint8_t>(c->Data, c->Data + 6), (std::vector<uint8_t>{3, 4, 0x10, 0x11, 0x10, 0x12}));
  EXPECT_TRUE(trans.LinkEstablished());
  queue.Pop();
  gen.ReleaseCodeFormat(c);

  c = gen.GenWriteRegByNameCode("D1", 0x55AA);
  queue.Push(c);
  trans.SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
  ASSERT_TRUE(WaitFor([&] { return c->ResponseReady || !jobs.messages.empty(); }));
  EXPECT_EQ(c->ResponseReady, 1);
  queue.Pop();
  gen.ReleaseCodeFormat(c);

  // The controller falls silent: three re-sends, then "Time out!!".
  controller->silent = true;
  const int before = controller->requests;
  trans.ResponseTimer().SetInterval(100);
  c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans.SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
  ASSERT_TRUE(WaitFor([&] { return !jobs.messages.empty(); }));
  EXPECT_EQ(jobs.messages[0], "Time out!!");
  EXPECT_TRUE(WaitFor([&] { return controller->requests - before == 4; }));
  EXPECT_FALSE(trans.IsComPortOpen());
  queue.Pop();
  gen.ReleaseCodeFormat(c);
}

// A line that never goes quiet (another device sending, noise) on a real
// serial port: the request times out, the line never gives the guard its
// quiet spell, and after the bounded wait every job ends with the message
// that names the line; nothing more was sent.
TEST_F(PtyTransport, ALineThatNeverGoesQuietEndsTheJobsNamingItAfterABoundedWait) {
  TTransData& trans = *link;
  ASSERT_TRUE(trans.OpenComPort()) << (jobs.messages.empty() ? "" : jobs.messages[0]);
  trans.ResponseTimer().SetInterval(100);
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans.SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
  ASSERT_TRUE(WaitFor([&] { return c->ResponseReady || !jobs.messages.empty(); }));
  ASSERT_EQ(c->ResponseReady, 1);
  queue.Pop();
  gen.ReleaseCodeFormat(c);

  // QZ falls silent; another master's exchanges with station 2 and noise
  // between them come every 20 ms.
  controller->silent = true;
  QTimer noise;
  QObject::connect(&noise, &QTimer::timeout,
                   [&, n = 0]() mutable { controller->port.write(++n % 2 ? ":0203020001F8\r\n" : "~~~~"); });
  noise.start(20);
  c = gen.GenReadRegsCode(0x1000, 1);
  queue.Push(c);
  trans.SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
  ASSERT_TRUE(WaitFor([&] { return controller->requests >= 2; }));
  const int requests = controller->requests;
  ASSERT_TRUE(WaitFor([&] { return !jobs.messages.empty(); }, 60000));
  noise.stop();
  ASSERT_EQ(jobs.messages.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(jobs.messages[0])
                  .startsWith(QStringLiteral("Line fault: characters kept coming on COM9001 (%1) for ")
                                  .arg(QFileInfo(pty->ends[0]).fileName())))
      << jobs.messages[0];
  EXPECT_FALSE(trans.IsComPortOpen());
  EXPECT_FALSE(trans.Guarding());
  EXPECT_GE(jobs.flagClears, 1);
  // Only the frame that timed out went out; the guard let nothing more go.
  QTest::qWait(100);
  EXPECT_EQ(controller->requests, requests);
  EXPECT_EQ(c->ResponseReady, 0);
  queue.Pop();
  gen.ReleaseCodeFormat(c);
}
