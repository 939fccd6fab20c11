// The main road against the K7A simulator program: a compiled program goes
// down through the download job with the real job windows, runs in the
// simulated controller, and comes back through the upload; a CAM chart, a
// controller password and a connection lost half way. pymodbus checks the
// controller independently.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "arvaneencode.h"
#include "decoderfactory.h"
#include "jobdialogs.h"
#include "passwordforms.h"
#include "peerprocess.h"
#include "progressform.h"
#include "roadutil.h"
#include "roadwindows.h"
#include "serialports.h"
#include "transferstarter.h"
#include "transfertestutil.h"

namespace {

// Y0 holds itself through OR Y0 until X1 breaks it, and it starts T0, which switches Y1. C0 counts
// three X2 pulses for Y2. The run test relies on these times and counts, so change both together.
const char* const RoadProgram =
    "O100\nLD X0\nOR Y0\nANI X1\nOUT Y0\nLD Y0\nTMR T0 K100\nLD T0\nOUT Y1\nLD X2\nCNT C0 K3\nLD C0\nOUT Y2\nM102\n";

// Types passwords into the password dialogs as they open.
class PasswordTyper {
public:
  // The dialogs block the caller while open, so the typing comes from a timer that keeps firing in
  // the dialog's event loop. Give one password per expected dialog: when the list is empty,
  // further dialogs get no answer.
  explicit PasswordTyper(std::vector<std::string> passwords) : passwords_(std::move(passwords)) {
    timer_.setInterval(30);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Ticks without a dialog, or with some other modal window in front, do nothing.
      auto* dialog = qobject_cast<TPasswordEnter*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || passwords_.empty()) return;
      // Noted before typing, while the dialog is surely still open.
      kinds.push_back(dialog->Kind());
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("cxPWMaskEdit"));
      QTest::keyClicks(edit, QString::fromStdString(passwords_.front()));
      // Removed before Return is sent, so a tick that arrives while Return is being handled cannot
      // type the same password twice.
      passwords_.erase(passwords_.begin());
      QTest::keyClick(edit, Qt::Key_Return);
    });
    timer_.start();
  }
  std::vector<TPasswordKind> kinds;

private:
  std::vector<std::string> passwords_;
  QTimer timer_;
};

// Connects a real monitor thread and the real dialogs to a simulator process of its own for each
// test. The thread uses nearly all other members, so it is created last and reset first.
class Road : public ::testing::Test {
protected:
  // The old value of the variable is saved before the body overwrites it. The simulator is a
  // member and therefore already started, so its port is known here.
  Road() : savedPort_(qgetenv("QZ_SIMULATOR_PORT")) {
    CommTestApp();
    // NewArvane finds the simulator's port where the simulator takes it.
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    thread = std::make_unique<TMonitorThread>(main, dialogs, info, queue, gen);
    // The dialogs and the thread need each other: the dialogs are built with a null thread and
    // receive it here.
    dialogs.SetThread(thread.get());
    thread->TransferOptions = {};
  }
  ~Road() override {
    // Ends the thread while the windows, the queue and the simulator still exist.
    thread.reset();
    // A null value marks a variable that was not set, which is removed again instead of being left
    // behind empty.
    if (savedPort_.isNull())
      qunsetenv("QZ_SIMULATOR_PORT");
    else
      qputenv("QZ_SIMULATOR_PORT", savedPort_);
  }

  // pymodbus operations (modbus_ops.py); the lines it printed.
  std::vector<std::string> Ops(const QStringList& ops, uint16_t port = 0) {
    // Port 0 stands for the simulator's own port.
    return PymodbusOps(port ? port : sim.Port(), ops);
  }
  static std::vector<int> Values(const std::string& line) { return OpValues(line); }
  // Four hex digits make one word: "000A0010" gives 10 and 16. A remainder of fewer than four
  // digits is ignored.
  static std::vector<int> CodeWords(const std::string& code) {
    std::vector<int> w;
    for (size_t i = 0; i + 4 <= code.size(); i += 4) w.push_back(std::stoi(code.substr(i, 4), nullptr, 16));
    return w;
  }
  static QString A(const char* device) { return QString::number(Addr(device)); }

  // Declared first, so it is running before the other members are built and is stopped after them.
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  RoadMainWindow main;
  RoadDialogs dialogs{nullptr, &main};
  std::unique_ptr<TMonitorThread> thread;

private:
  QByteArray savedPort_;
};

}  // namespace

// One session in three parts that build on each other: the run needs the downloaded program, and
// the upload reads back what the download left in the controller.
TEST_F(Road, AProgramGoesDownRunsAndComesBack) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(main.Compile(RoadProgram));
  const std::vector<int> words = CodeWords(main.code);
  uint16_t checksum = 0;
  // The sum wraps at 16 bits, as the register that it is compared with: 0xFFFF plus 2 gives 1.
  for (int w : words) checksum = static_cast<uint16_t>(checksum + w);

  RunTransferJob(*thread, DownloadJobNo);
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_EQ(dialogs.captions, (std::vector<std::string>{"PC => QZ"}));
  EXPECT_FALSE(dialogs.ProgressForm().isVisible());
  EXPECT_FALSE(thread->AnyJobFlag());

  // The controller holds the words; the program window shows them once released.
  const auto read = Ops({"r:0xBA0B:1", "r:" + A("D1003") + ":1", "w:0xBA05:0,0,0,0", "w:0xBA0A:0",
                         "r:0xC000:" + QString::number(words.size())});
  // Five operations but three lines, since only reads print a result and writes print nothing.
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(Values(read[0]), std::vector<int>{static_cast<int>(words.size())});
  EXPECT_EQ(Values(read[1]), std::vector<int>{checksum});
  EXPECT_EQ(Values(read[2]), words);

  // Run: X0 seals Y0 in, Y1 follows a second later, Y2 after three X2 pulses.
  const auto run = Ops({"c:" + A("M1072") + ":1",
                        "wait:" + A("M1000") + ":1:5000",
                        "c:" + A("M1304") + ":1",
                        "c:" + A("X0") + ":1",
                        "wait:" + A("Y0") + ":1:5000",
                        "c:" + A("X0") + ":0",
                        "sleep:200",
                        "rc:" + A("Y0") + ":2",
                        "wait:" + A("Y1") + ":1:5000",
                        "c:" + A("X2") + ":1",
                        "sleep:100",
                        "c:" + A("X2") + ":0",
                        "sleep:100",
                        "c:" + A("X2") + ":1",
                        "sleep:100",
                        "c:" + A("X2") + ":0",
                        "sleep:100",
                        "rc:" + A("Y2") + ":1",
                        "c:" + A("X2") + ":1",
                        "sleep:100",
                        "c:" + A("X2") + ":0",
                        "wait:" + A("Y2") + ":1:3000"});
  // The four waits and the two coil reads print a line each; setting coils and sleeping print
  // none. The indexes below follow that order.
  ASSERT_EQ(run.size(), 6u);
  EXPECT_EQ(run[0].rfind("wait ", 0), 0u) << run[0];
  EXPECT_EQ(run[1].rfind("wait ", 0), 0u) << run[1];
  EXPECT_EQ(run[2], "rc " + std::to_string(Addr("Y0")) + " 1 0");  // sealed in, Y1 not yet
  ASSERT_EQ(run[3].rfind("wait ", 0), 0u) << run[3];
  // The wait starts only after Y0 was seen on and a further 200 ms had passed, so it measures what
  // is left of the second. The limit of 500 leaves room for the time spent between the operations.
  EXPECT_GE(Values(run[3]).at(0), 500);  // the timer needs its second
  // Two pulses have gone by here; the third is sent after this read.
  EXPECT_EQ(run[4], "rc " + std::to_string(Addr("Y2")) + " 0");
  EXPECT_EQ(run[5].rfind("wait ", 0), 0u) << run[5];

  // The upload gives IL text that compiles to the same words, the end word included.
  thread->TransferOptions.Program = true;
  RunTransferJob(*thread, UploadJobNo);
  EXPECT_EQ(dialogs.messages.back(), UploadComplete);
  EXPECT_EQ(dialogs.captions.back(), "QZ => PC");
  ASSERT_FALSE(main.ilLinesAppended.empty());
  TArvaneEncode encoder;
  // Encode returns false on success.
  ASSERT_FALSE(encoder.Encode(CompilerText(main.ilLinesAppended)));
  // The encoder's code lacks the closing FFFF that the main window's code carries, so it is added
  // for the comparison.
  EXPECT_EQ(encoder.GetCode() + "FFFF", main.code);
  EXPECT_EQ(main.projectName, "Untitled0");
}

// Checks the CAM tables twice: by the checksum and point count in the controller, then by the
// points that the upload rebuilds.
TEST_F(Road, ACamChartComesBackAsTheSamePoints) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(main.Compile(RoadProgram));
  std::vector<TFPoint> points;
  // Ten points on a parabola, from (0, 0) to (324, 100).
  for (int i = 0; i < 10; ++i)
    points.push_back({static_cast<float>(i) * 36.0f, 100.0f * static_cast<float>(i * i) / 81.0f});
  main.cams.charts = {{9, points}};
  RunTransferJob(*thread, DownloadJobNo);
  ASSERT_EQ(dialogs.messages,
            (std::vector<std::string>{
                "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed"}));
  // D1004 sums the code and the CAM words.
  uint16_t sum = 0;
  // The expected words come from the download job's own conversion, so the sum proves their
  // arrival only. Whether the conversion can be reversed is shown by the upload at the end.
  std::vector<uint16_t> cam;
  for (const TFPoint& p : points) TDownloadJob::AppendCamWords(p, cam);
  for (int w : CodeWords(main.code)) sum = static_cast<uint16_t>(sum + w);
  for (uint16_t w : cam) sum = static_cast<uint16_t>(sum + w);
  const auto read = Ops({"r:" + A("D1004") + ":1", "r:0xBA14:1"});
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(Values(read[0]), std::vector<int>{sum});
  // The register holds the number of points with 0x4000 added: ten points read as 0x400A.
  EXPECT_EQ(Values(read[1]), std::vector<int>{0x4000 + 10});

  thread->TransferOptions.Program = true;
  RunTransferJob(*thread, UploadJobNo);
  EXPECT_EQ(dialogs.messages.back(), UploadComplete);
  ASSERT_EQ(main.cams.uploaded.size(), 1u);
  EXPECT_EQ(main.cams.uploaded[0].Name, "CAM Chart - 0");
  EXPECT_EQ(main.cams.uploaded[0].Points, points);
}

// Download, refused download, accepted download. The first puts a known program into the
// controller that the refused one must not alter.
TEST_F(Road, AWrongPasswordLeavesTheProgramAndTheRightOneCompletes) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(main.Compile("O100\nLD X0\nOUT Y0\nM102\n"));
  RunTransferJob(*thread, DownloadJobNo);
  ASSERT_EQ(dialogs.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  const std::string before = Ops({"r:0xBA0B:1", "r:" + A("D1003") + ":1"}).at(1);

  // The controller gets a password.
  const TPasswordWords stored = PackPassword("ab12cd34");
  Ops({"w:0xBA05:0,0,0,0",
       QStringLiteral("w:0xBA01:%1,%2,%3,%4").arg(stored[0]).arg(stored[1]).arg(stored[2]).arg(stored[3])});

  // A different program from the one in the controller, so that even a partial overwrite could
  // show up in the checksum.
  ASSERT_TRUE(main.Compile(RoadProgram));
  dialogs.messages.clear();
  {
    // The single entry also means that a second password dialog would find no answer. The braces
    // end the typer before the next one starts.
    PasswordTyper typer({"wrong123"});
    RunTransferJob(*thread, DownloadJobNo);
    EXPECT_EQ(typer.kinds, (std::vector<TPasswordKind>{TPasswordKind::Controller}));
  }
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Input Wrong Password!!"}));  // said once
  const auto after = Ops({"r:0xBA0B:1", "r:" + A("D1003") + ":1", "r:0xBA00:1"});
  EXPECT_EQ(after.at(1), before);                       // the program is untouched
  // A lock word of 0 means closed.
  EXPECT_EQ(Values(after.at(2)), std::vector<int>{0});  // locked again

  dialogs.messages.clear();
  {
    PasswordTyper typer({"ab12cd34"});
    RunTransferJob(*thread, DownloadJobNo);
  }
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  // The code is text with four digits per word, hence the division. The size now is that of the
  // longer program.
  EXPECT_EQ(Values(Ops({"r:0xBA0B:1"}).at(0)), std::vector<int>{static_cast<int>(main.code.size() / 4)});
  // The typed password must not stay in the thread after the job.
  EXPECT_EQ(thread->UnlockPasswordWords, (TPasswordWords{}));
}

// Cuts the connection at a fixed point of the download, then checks three things: what the user is
// told, that the half-written program cannot run, and that a plain retry succeeds.
TEST_F(Road, AConnectionLostAfterTheThirdCodeBlockFailsOnceAndTheNextDownloadCompletes) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // A program of more than three blocks.
  std::string il = "O100\n";
  for (int i = 0; i < 40; ++i) il += "LD X0\nOUT Y" + std::to_string(i % 8) + "\n";
  il += "M102\n";
  ASSERT_TRUE(main.Compile(il));
  // More than 128 words, which is more than four blocks of 32, so code is still unsent when the
  // line is cut after the third block.
  ASSERT_GT(main.code.size() / 4, 4u * 32);

  // A proxy between NewArvane and the simulator that closes both sides
  // once the third code block has gone through.
  QTcpServer proxy;
  // Port 0 lets the system choose a free port, which is passed on through the environment variable
  // below.
  ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
  QTcpSocket* client = nullptr;
  QTcpSocket upstream;
  int blocks = 0;
  QObject::connect(&proxy, &QTcpServer::newConnection, [&] {
    client = proxy.nextPendingConnection();
    upstream.connectToHost(QHostAddress::LocalHost, sim.Port());
    // Waits for the simulator side before the client's data is handled, so the first request
    // already has somewhere to go.
    upstream.waitForConnected(60000);
    QObject::connect(client, &QTcpSocket::readyRead, [&] {
      const QByteArray data = client->readAll();
      upstream.write(data);
      // Code blocks: function 16 into the code window (":0110C...").
      blocks += data.count(":0110C") + data.count(":0110D") + data.count(":0110E") + data.count(":0110F");
      // The third block must really reach the simulator, so the proxy waits for its bytes to leave
      // before closing. The client side is aborted at once and gets no answer to that block.
      if (blocks >= 3) {
        upstream.waitForBytesWritten(1000);
        client->abort();
        upstream.disconnectFromHost();
      }
    });
    QObject::connect(&upstream, &QTcpSocket::readyRead, [&] {
      // The simulator may still answer after the client was aborted; such data must not be written
      // to a closed socket.
      if (client && client->state() == QAbstractSocket::ConnectedState) client->write(upstream.readAll());
    });
  });
  // Set after the proxy listens and before the job starts, so this download connects through the
  // proxy.
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(proxy.serverPort()));
  RunTransferJob(*thread, DownloadJobNo);
  // Exactly three also shows that no block was sent again after the failure.
  EXPECT_EQ(blocks, 3);
  // The program was half written: the user is told so with the failure.
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{"Error connecting to simulator!!\n\nTransfer stopped: QZ may hold an incomplete "
                                      "program. Download the program again."}));
  EXPECT_FALSE(dialogs.ProgressForm().isVisible());
  EXPECT_FALSE(thread->AnyJobFlag());
  // No active job and a record back at its entry state are what lets the same job be started
  // again.
  EXPECT_EQ(thread->ActiveJob, NoActiveJob);
  EXPECT_EQ(thread->Record(DownloadJobNo).State, Entry_St);

  // The download began and never ended: no program, and M1072 starts nothing
  // (asked once the proxy has closed its side to the simulator).
  ASSERT_TRUE(QTest::qWaitFor([&] { return upstream.state() == QAbstractSocket::UnconnectedState; }, 60000));
  // The last two operations switch M1072 and X0 off again, so that the retry below does not begin
  // with a run request or an input left on.
  const auto state =
      Ops({"r:0xBA0B:1", "c:" + A("M1072") + ":1", "c:" + A("M1304") + ":1", "c:" + A("X0") + ":1", "sleep:500",
           "rc:" + A("Y0") + ":1", "rc:" + A("M1000") + ":1", "c:" + A("M1072") + ":0", "c:" + A("X0") + ":0"});
  // Only the register read and the two coil reads print lines.
  ASSERT_EQ(state.size(), 3u);
  EXPECT_EQ(Values(state[0]), std::vector<int>{0});
  EXPECT_EQ(state[1], "rc " + std::to_string(Addr("Y0")) + " 0");
  EXPECT_EQ(state[2], "rc " + std::to_string(Addr("M1000")) + " 0");

  // From here on the thread connects to the simulator directly again.
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  dialogs.messages.clear();
  RunTransferJob(*thread, DownloadJobNo);
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_EQ(Values(Ops({"r:0xBA0B:1"}).at(0)), std::vector<int>{static_cast<int>(main.code.size() / 4)});
}

// Takes the same road through a serial device that a bridge links to the simulator, then removes
// the bridge in the middle of a longer download.
TEST_F(Road, OverASerialBridgeTheProgramGoesDownAndComesBack) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  QTemporaryDir dir;
  const QString device = dir.filePath(QStringLiteral("ttyQZ"));
  constexpr int comPort = 390;
  // Held by pointer so that the watch timer below can reach it through the captured variable.
  auto bridge = std::make_unique<SocatBridge>(device, sim.Port());
  ASSERT_TRUE(bridge->Ok()) << bridge->Errors();
  // Gives the port number a device path, so that the job opens the bridge like an ordinary serial
  // port.
  SetComPortDevice(comPort, device);
  info.ComPort = comPort;
  info.TimeOutSec = 3;

  ASSERT_TRUE(main.Compile(RoadProgram));
  RunTransferJob(*thread, DownloadJobNo);
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  thread->TransferOptions.Program = true;
  RunTransferJob(*thread, UploadJobNo);
  EXPECT_EQ(dialogs.messages.back(), UploadComplete);
  TArvaneEncode encoder;
  ASSERT_FALSE(encoder.Encode(CompilerText(main.ilLinesAppended)));
  EXPECT_EQ(encoder.GetCode() + "FFFF", main.code);

  // The bridge goes while code blocks travel: the transport's message, no success.
  std::string il = "O100\n";
  // 600 instructions make the code transfer long enough for a timer of 5 ms to find the job in
  // that step.
  for (int i = 0; i < 300; ++i) il += "LD X0\nOUT Y" + std::to_string(i % 8) + "\n";
  ASSERT_TRUE(main.Compile(il + "M102\n"));
  dialogs.messages.clear();
  QTimer watch;
  // Runs from the event loop while the job is working. It may fire several times before the step
  // changes, so Kill can be called more than once.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (thread->Record(DownloadJobNo).Step == GenWriteToPLCCode_St) bridge->Kill();
  });
  watch.start(5);
  RunTransferJob(*thread, DownloadJobNo);
  watch.stop();
  // The transport says what went wrong, once, and what the controller may hold.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string note = "\n\nTransfer stopped: QZ may hold an incomplete program. Download the program again.";
  // Which of the two texts appears depends on whether the transport notices the broken line or the
  // missing answer first; both are accepted, each with the same note.
  EXPECT_TRUE(dialogs.messages[0] == "Line Error" + note || dialogs.messages[0] == "Time out!!" + note)
      << dialogs.messages[0];
  EXPECT_FALSE(thread->AnyJobFlag());
  EXPECT_FALSE(dialogs.ProgressForm().isVisible());
  // The failed job must not keep the serial device open.
  EXPECT_FALSE(thread->TransData()->IsComPortOpen());
  SetComPortDevice(comPort, QString());
}
