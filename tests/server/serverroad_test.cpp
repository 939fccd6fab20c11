// The command server end to end: the server and its job host over the real
// monitor thread and jobs, a main window stand-in with the real K7A and K7B
// compilers, the K7A simulator program as the controller, a Python client
// (server_client.py) talking to the server over TCP and pymodbus checking the
// controller independently.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <memory>

#include "../comm/neutraljobhosts.h"
#include "../comm/peerprocess.h"
#include "../comm/transfertestutil.h"
#include "arvaneencode_k7b.h"
#include "compileinput.h"
#include "errorsink.h"
#include "jobcommandhost.h"
#include "monitorthread.h"
#include "qbuffer.h"
#include "rulecheck_k7b.h"
#include "serverclient.h"
#include "serverprotocol.h"
#include "testserverform.h"

namespace {

// What the main window does for the server and for the jobs: the model's
// compiler and rule checker, the compiled code, monitoring on and off, and
// the server's answers to the jobs.
class ServerMainWindow : public NeutralJobMainWindow, public TServerMainWindow {
public:
  explicit ServerMainWindow(TCodeGenerator& generator) : buffer_(generator) { SetModel("VK7A"); }

  // ---- TServerMainWindow (SetModel and RestartMonitoring serve both) ----
  void SetModel(const std::string& tag) override {
    model = tag;
    ++modelSwitches;
    if (tag == "VK7B") {
      encoder_ = std::make_unique<TArvaneEncode_K7B>();
      checker_ = std::make_unique<TArvaneRuleCheck_K7B>();
    } else {
      encoder_ = std::make_unique<TArvaneEncode>();
      checker_ = std::make_unique<TArvaneRuleCheck>();
    }
    encoder_->SetErrorSink(&errors);
    checker_->SetErrorSink(&errors);
    checker_->SetLineNoTable(&encoder_->GetLineNoTable());
  }
  // No project stands in the way.
  bool SetModel(const std::string& tag, std::string&) override {
    SetModel(tag);
    return true;
  }
  // The text's compiler input, as the main window makes it.
  bool EncodeText(const std::string& ilText, std::vector<std::string>& errorTexts) override {
    errors.lines.clear();
    if (encoder_->Encode(BuildCompilerInput(ilText))) {
      for (const int32_t line : errors.lines) errorTexts.push_back("Error at line (" + std::to_string(line) + ")");
      return false;
    }
    code = encoder_->GetCode() + "FFFF";
    startTags = encoder_->GetProgStartTags();
    return true;
  }
  bool RuleCheckCode(std::vector<std::string>& errorTexts) override {
    errors.lines.clear();
    checker_->Check(code);
    for (const int32_t line : errors.lines) errorTexts.push_back("Rule error at line (" + std::to_string(line) + ")");
    return !checker_->HasError();
  }
  void StartMonitoring() {
    if (thread->ControlRequest == StopMonitoringRequest) thread->ControlRequest = NoControlRequest;
    thread->PrepareMonitoring();
    thread->SetMonitoring(true);
  }
  void StopMonitoring() override {
    if (thread->IsMonitoring()) thread->ControlRequest = StopMonitoringRequest;
  }
  void RestartMonitoring() override { StartMonitoring(); }
  std::string LastILEditorText() const override { return {}; }

  // ---- TJobMainWindow ----
  TQBuffer* GetQBuffer() override { return &buffer_; }
  bool Compiled() const override { return true; }
  bool CompileFailed() const override { return false; }
  std::string CodeText() const override { return code; }
  int CodeWordCount() const override { return static_cast<int>(code.size() / 4); }
  std::vector<TProgStartTagInfo> ProgStartTags() const override { return startTags; }
  std::string ModelTag() const override { return model; }
  std::vector<std::string> ProgramNames() const override { return {"O100"}; }
  void AddRemoteRegistersToMonitor(TQBuffer& b) override {
    if (server) server->AddRegistersToMonitor(b);
  }
  void CollectRemoteRegisterValues(const TQBuffer& b) override {
    if (server) server->CollectRegisterValues(b);
  }

  class Errors : public TErrorSink {
  public:
    void AddError(uint16_t code, int32_t line) override { lines.push_back(line); }
    void AddErrorText(const std::string&, const std::vector<std::string>&, int32_t line) override {
      lines.push_back(line);
    }
    std::vector<int32_t> lines;
  } errors;
  TMonitorThread* thread = nullptr;
  TForm_TestServer* server = nullptr;
  std::string model;
  int modelSwitches = 0;
  std::string code;
  std::vector<TProgStartTagInfo> startTags;

private:
  TQBuffer buffer_;
  std::unique_ptr<TEncodeBase> encoder_;
  std::unique_ptr<TRuleCheckBase> checker_;
};

// The job windows: messages recorded, questions answered with OK.
class RecordingWindows : public NeutralJobWindows {
public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskOkCancel(const std::string& text) override {
    messages.push_back(text);
    return true;
  }
  std::vector<std::string> messages;
};

class ServerRoad : public ::testing::Test {
protected:
  ServerRoad() {
    CommTestApp();
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    thread = std::make_unique<TMonitorThread>(main, windows, info, queue, gen);
    main.thread = thread.get();
    host = std::make_unique<TJobCommandHost>(*thread, main);
    form = std::make_unique<TForm_TestServer>(*host, TServerSettings{});
    main.server = form.get();
  }
  ~ServerRoad() override {
    form.reset();
    host.reset();
    thread.reset();
  }

  std::vector<std::string> Client(const QStringList& args) { return RunServerClient(args); }
  std::string Ask(const QString& request) { return AskServer(form->Server().Port(), request); }
  QString Port() const { return QString::number(form->Server().Port()); }
  static QString A(const char* device) { return QString::number(Addr(device)); }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  // NewArvane finds the simulator where it listens; the server takes any free port.
  ScopedVariable simulatorPort{"QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()).constData()};
  ScopedVariable serverPort{"QZ_SERVER_PORT", "0"};
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  ServerMainWindow main{gen};
  RecordingWindows windows;
  std::unique_ptr<TMonitorThread> thread;
  std::unique_ptr<TJobCommandHost> host;
  std::unique_ptr<TForm_TestServer> form;
};

}  // namespace

TEST_F(ServerRoad, DownloadRunWriteAndReadThroughTheServer) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Server().IsListening());
  form->Activate();
  ASSERT_TRUE(form->Server().IsListening());
  EXPECT_TRUE(form->isVisible());

  // The event loop keeps turning while the command runs: a timer's ticks
  // are served while the program is written (the log's last line tells the
  // stage under way), through the download's pause of seconds.
  {
    EventLoopTurns turns([this] {
      const auto& log = form->Server().Model().LogLines();
      return log.empty() ? std::string() : log.back();
    });
    EXPECT_EQ(Ask(ServerRequest("<CMD_C> 1 1 </CMD_C>", RunningProgram)), "\"<CMD_S> 1 1 </CMD_S>\"");
    EXPECT_GT(turns.Saw("Writing program to QZ"), 0) << turns.Dump();
  }
  EXPECT_EQ(main.model, "VK7A");
  EXPECT_EQ(form->Server().Model().LogLines(),
            (std::vector<std::string>{"Connected", "Cmd: <CMD_C> 1 1 </CMD_C>", "Encoding..........Done",
                                      "Rule Checking..........Done", "Checking QZ..........Done",
                                      "Stop Program..........Done", "Writing program to QZ..........Done",
                                      "Run Program..........Done", "Process Complete"}));
  EXPECT_EQ(form->cxMemo_Server->toPlainText().toStdString(),
            "O100\nLD M1000\nOUT Y0\n/* a comment\nover lines */\nM102");
  // The controller runs it.
  const auto running = PymodbusOps(sim.Port(), {"rc:" + A("M1072") + ":1", "wait:" + A("Y0") + ":1:5000"});
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[0], "rc " + std::to_string(Addr("M1072")) + " 1");
  EXPECT_EQ(running[1].rfind("wait ", 0), 0u) << running[1];

  // Write, then read back; pymodbus sees the write too.
  EXPECT_EQ(Ask(ServerRequest("<CMD_C> 3 </CMD_C>", "D100 5 2\\r\\n")), "\"<CMD_S> 3 </CMD_S>\"");
  const auto d100 = PymodbusOps(sim.Port(), {"r:" + A("D100") + ":1"});
  ASSERT_EQ(d100.size(), 1u);
  EXPECT_EQ(OpValues(d100[0]), std::vector<int>{5});
  EXPECT_EQ(Ask(ServerRequest("<CMD_C> 2 </CMD_C>", "D100 2\\r\\n\\tM1072\\t1\\r\\nY0 1\\r\\n")),
            "\"<Data_S>\\r\\nD100 5 2\\r\\nM1072 1 1\\r\\nY0 1 1\\r\\n</Data_S>\\r\\n\"");

  // A bad line and a program that does not compile: "0", and the
  // controller keeps its program.
  EXPECT_EQ(Ask("<CMD_C> 1 2 3 </CMD_C>\\r\\n"), "\"<CMD_S> 0 </CMD_S>\"");
  main.errors.lines.clear();
  EXPECT_EQ(Ask(ServerRequest("<CMD_C> 1 1 </CMD_C>", "O100\\r\\nLD X0\\r\\nFOO Y0\\r\\nM102\\r\\n")),
            "\"<CMD_S> 0 </CMD_S>\"");
  EXPECT_EQ(main.errors.lines, std::vector<int32_t>{3});
  // The step failed, and why follows it.
  {
    const auto& log = form->Server().Model().LogLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Encoding..........Failed");
    EXPECT_EQ(log.back(), "Error at line (3)");
  }
  EXPECT_EQ(PymodbusOps(sim.Port(), {"rc:" + A("M1072") + ":1"}).at(0), "rc " + std::to_string(Addr("M1072")) + " 1");

  // Three tokens: K7A, model number 0.
  EXPECT_EQ(Ask(ServerRequest("<CMD_C> 1 </CMD_C>", RunningProgram)), "\"<CMD_S> 1 0 </CMD_S>\"");

  // No "Transfer Complete" and no error from the jobs.
  EXPECT_TRUE(windows.messages.empty()) << windows.messages.front();
  EXPECT_TRUE(WaitFor([&] { return !thread->AnyJobFlag(); }));
}

TEST_F(ServerRoad, TwoClientsAtOnceAndAFloodingClient) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  form->Activate();
  ASSERT_TRUE(form->Server().IsListening());
  const auto pair = Client({"pair", Port(), ServerRequest("<CMD_C> 2 </CMD_C>", "D101 2\\r\\n"),
                            ServerRequest("<CMD_C> 3 </CMD_C>", "D101 7 2\\r\\n")});
  ASSERT_EQ(pair.size(), 2u);
  // The read went first and saw the value before the write.
  EXPECT_EQ(pair[0], "\"<Data_S>\\r\\nD101 0 2\\r\\n</Data_S>\\r\\n\"");
  EXPECT_EQ(pair[1], "\"<CMD_S> 3 </CMD_S>\"");

  EXPECT_EQ(Client({"flood", Port(), QString::number(10 * 1024 * 1024)}), std::vector<std::string>{"closed"});
  EXPECT_EQ(Ask(ServerRequest("<CMD_C> 2 </CMD_C>", "D101 2\\r\\n")),
            "\"<Data_S>\\r\\nD101 7 2\\r\\n</Data_S>\\r\\n\"");
  EXPECT_TRUE(windows.messages.empty()) << windows.messages.front();
}

// A write takes a value as a read answers it, signed or unsigned, and a
// value its type cannot hold is refused before anything is written. Judged
// by what QZ holds (pymodbus), by what a read answers, and by that answer
// written back as it came.
TEST_F(ServerRoad, AWriteTakesWhatAReadGives) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  form->Activate();
  ASSERT_TRUE(form->Server().IsListening());
  const struct {
    const char* line;     // device, value, type
    const char* read;     // the value a read answers; null: refused
    std::vector<int> qz;  // the words QZ holds (low word first)
  } cases[] = {
      {"D10 3787512190 3", "3787512190", {0xD97E, 0xE1C0}},
      {"D10 -507455106 3", "3787512190", {0xD97E, 0xE1C0}},
      {"D10 4294967295 3", "4294967295", {0xFFFF, 0xFFFF}},
      {"D10 2147483648 3", "2147483648", {0x0000, 0x8000}},
      {"D20 65535 2", "65535", {0xFFFF}},
      {"D20 -1 2", "65535", {0xFFFF}},
      {"D20 32768 2", "32768", {0x8000}},
      {"D10 4294967296 3", nullptr, {7, 7}},
      {"D10 -2147483649 3", nullptr, {7, 7}},
      {"D20 65536 2", nullptr, {7}},
      {"D20 -32769 2", nullptr, {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> tokens = ServerProtocol::SplitTokens(c.line);
    const QString device = QString::fromStdString(tokens[0]);
    const int words = tokens[2] == "3" ? 2 : 1;
    // QZ holds 7 in each word before the write.
    ASSERT_TRUE(PymodbusOps(sim.Port(), {"w:" + A(tokens[0].c_str()) + (words == 2 ? ":7,7" : ":7")}).empty());
    const std::string reply = Ask(ServerRequest("<CMD_C> 3 </CMD_C>", QString(c.line) + "\\r\\n"));
    EXPECT_EQ(reply, c.read ? "\"<CMD_S> 3 </CMD_S>\"" : "\"<CMD_S> 0 </CMD_S>\"");
    if (!c.read)
      EXPECT_EQ(form->Server().Model().LogLines().back(),
                std::string("Data Error: the value does not fit ") + (words == 2 ? "32" : "16") + " bits: " + c.line);
    const auto held = PymodbusOps(sim.Port(), {"r:" + A(tokens[0].c_str()) + ":" + QString::number(words)});
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(OpValues(held[0]), c.qz);
    if (!c.read) continue;
    // The read's answer, and that line written back as it came.
    const std::string readLine = tokens[0] + " " + c.read + " " + tokens[2];
    EXPECT_EQ(Ask(ServerRequest("<CMD_C> 2 </CMD_C>", device + " " + QString::fromStdString(tokens[2]) + "\\r\\n")),
              "\"<Data_S>\\r\\n" + readLine + "\\r\\n</Data_S>\\r\\n\"");
    ASSERT_TRUE(PymodbusOps(sim.Port(), {"w:" + A(tokens[0].c_str()) + (words == 2 ? ":7,7" : ":7")}).empty());
    EXPECT_EQ(Ask(ServerRequest("<CMD_C> 3 </CMD_C>", QString::fromStdString(readLine) + "\\r\\n")),
              "\"<CMD_S> 3 </CMD_S>\"");
    const auto back = PymodbusOps(sim.Port(), {"r:" + A(tokens[0].c_str()) + ":" + QString::number(words)});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(OpValues(back[0]), c.qz);
  }
  EXPECT_TRUE(windows.messages.empty()) << windows.messages.front();
}

namespace {

// One way a request can be malformed: the command line and the data lines
// (with server_client.py's escapes), and the log line that says why.
struct MalformedRow {
  const char* name;
  const char* commandLine;
  const char* data;  // null: no "<Data_C>" line at all
  const char* reason;
};

// The kind: a request the server cannot do whole. Each row puts a line
// that can be done first, so a server that skipped the bad line would
// write it (and, where the order could matter, after it too).
const MalformedRow MalformedRows[] = {
    // Lines of another count of words.
    {"WriteLineOfTwoWords", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 6\\r\\n",
     "Data Error: a write line is a device name, a value and a type: D301 6"},
    {"WriteLineOfFourWords", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 6 2 9\\r\\n",
     "Data Error: a write line is a device name, a value and a type: D301 6 2 9"},
    {"WriteOfNothing", "<CMD_C> 3 </CMD_C>", "", "Data Error: no register to write"},
    {"WriteOfBlankLinesOnly", "<CMD_C> 3 </CMD_C>", " \\r\\n\\t\\r\\n", "Data Error: no register to write"},
    {"ReadLineOfOneWord", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nD301\\r\\n",
     "Data Error: a read line is a device name and a type: D301"},
    {"ReadLineOfThreeWords", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nD301 6 2\\r\\n",
     "Data Error: a read line is a device name and a type: D301 6 2"},
    // Names that are no device.
    {"WriteD1OO", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD1OO 6 2\\r\\n", "Data Error: D1OO is no device: D1OO 6 2"},
    {"WriteD99999", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD99999 6 2\\r\\n",
     "Data Error: D99999 is no device: D99999 6 2"},
    {"WriteFOO", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nFOO 6 2\\r\\n", "Data Error: FOO is no device: FOO 6 2"},
    {"ReadD1OO", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nD1OO 2\\r\\n", "Data Error: D1OO is no device: D1OO 2"},
    {"ReadD99999", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nD99999 2\\r\\n", "Data Error: D99999 is no device: D99999 2"},
    {"ReadFOO", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nFOO 2\\r\\n", "Data Error: FOO is no device: FOO 2"},
    // Values and types.
    {"WriteValueOfNoNumber", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 six 2\\r\\n",
     "Data Error: the value is no whole number: D301 six 2"},
    {"WriteValuePast16Bits", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 65536 2\\r\\n",
     "Data Error: the value does not fit 16 bits: D301 65536 2"},
    {"WriteValuePast32Bits", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nZ0 4294967296 3\\r\\n",
     "Data Error: the value does not fit 32 bits: Z0 4294967296 3"},
    {"WriteBitOf2", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nM300 2 1\\r\\n", "Data Error: a bit is 0 or 1: M300 2 1"},
    {"WriteTypeOfNoNumber", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 6 two\\r\\n",
     "Data Error: the type is no whole number: D301 6 two"},
    {"WriteType0", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 6 0\\r\\n",
     "Data Error: the type 0 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): D301 6 0"},
    {"WriteType4", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 6 4\\r\\n",
     "Data Error: the type 4 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): D301 6 4"},
    {"ReadType5", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nD301 5\\r\\n",
     "Data Error: the type 5 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): D301 5"},
    // A type whose low eight bits are one: still none.
    {"WriteType258", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 6 258\\r\\n",
     "Data Error: the type 258 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): D301 6 258"},
    {"ReadType258", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nD301 258\\r\\n",
     "Data Error: the type 258 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): D301 258"},
    // An input, which QZ takes no writes to (M1304 off), after a register
    // and before one.
    {"WriteInputAfterARegister", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nX0 1 1\\r\\n",
     "Data Error: X0 is an input: QZ takes writes to its inputs only while M1304 is on, and NewArvane has not seen "
     "it on: X0 1 1"},
    {"WriteInputBeforeARegister", "<CMD_C> 3 </CMD_C>", "X0 1 1\\r\\nD300 5 2\\r\\n",
     "Data Error: X0 is an input: QZ takes writes to its inputs only while M1304 is on, and NewArvane has not seen "
     "it on: X0 1 1"},
    // Types the device does not have.
    {"WriteBitOfADataRegister", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD301 1 1\\r\\n",
     "Data Error: D301 has no bit (type 1): D301 1 1"},
    {"WriteWordOfARelay", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nM300 1 2\\r\\n",
     "Data Error: M300 is no 16-bit register (type 2): M300 1 2"},
    {"WriteDoubleWordOfARelay", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nM300 1 3\\r\\n",
     "Data Error: M300 is no 32-bit register (type 3): M300 1 3"},
    {"WriteDoubleWordFromD4095", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD4095 6 3\\r\\n",
     "Data Error: D4095 is no 32-bit register (type 3): D4095 6 3"},
    {"WriteDoubleWordFromD9999IntoV0", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nD9999 6 3\\r\\n",
     "Data Error: D9999 is no 32-bit register (type 3): D9999 6 3"},
    {"WriteHalfOfZ0", "<CMD_C> 3 </CMD_C>", "D300 5 2\\r\\nZ0 6 2\\r\\n",
     "Data Error: Z0 is no 16-bit register (type 2): Z0 6 2"},
    {"ReadBitOfADataRegister", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nD301 1\\r\\n",
     "Data Error: D301 has no bit (type 1): D301 1"},
    {"ReadWordOfARelay", "<CMD_C> 2 </CMD_C>", "D300 2\\r\\nM300 2\\r\\n",
     "Data Error: M300 is no 16-bit register (type 2): M300 2"},
    // Command lines and the framing.
    {"CommandLineOfFiveWords", "<CMD_C> 3 1 2 </CMD_C>", "D300 5 2\\r\\n",
     "A command line is 3 or 4 words (<CMD_C>, the command number, the model number of a download, </CMD_C>), "
     "not 5"},
    {"CommandNumberOfNoNumber", "<CMD_C> three </CMD_C>", "D300 5 2\\r\\n",
     "The command number is no whole number: three"},
    {"ModelNumberOfNoNumber", "<CMD_C> 1 K7A </CMD_C>", RunningProgram, "The model number is no whole number: K7A"},
    {"NoDataLine", "<CMD_C> 3 </CMD_C>", nullptr, "The line after the command line is not <Data_C>"},
    {"UnknownCommand", "<CMD_C> 9 </CMD_C>", "D300 5 2\\r\\n",
     "No command 9: 1 downloads and runs a program, 2 reads, 3 writes"},
    // A program that does not compile.
    {"ProgramThatDoesNotCompile", "<CMD_C> 1 1 </CMD_C>", "O100\\r\\nLD X0\\r\\nFOO Y0\\r\\nM102\\r\\n",
     "Error at line (3)"},
};

void PrintTo(const MalformedRow& row, std::ostream* os) { *os << row.name; }

class MalformedRequests : public ServerRoad, public ::testing::WithParamInterface<MalformedRow> {};

// What QZ holds where a malformed request could write: D300 and D301, the
// ends of the data registers' two ranges and V0 after the last, Z0, the
// relay M300, and the words of the program QZ holds.
const QStringList HeldReads = {"r:" + QString::number(Addr("D300")) + ":2",
                               "r:" + QString::number(Addr("D4095")) + ":1",
                               "r:" + QString::number(Addr("D9999")) + ":1",
                               "r:" + QString::number(Addr("V0")) + ":1",
                               "r:" + QString::number(Addr("Z0")) + ":2",
                               "rc:" + QString::number(Addr("M300")) + ":1",
                               "r:0xBA0B:1"};

}  // namespace

// A request that cannot be done whole fails: "<CMD_S> 0 </CMD_S>" at once,
// the reason in the server's log, and nothing written (judged by what QZ
// holds, read with pymodbus). Each row with a server and a simulator of its
// own.
TEST_P(MalformedRequests, FailWithNothingWrittenAndTheReasonLogged) {
  const MalformedRow& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  form->Activate();
  ASSERT_TRUE(form->Server().IsListening());
  // 7 wherever a word could be written (V0 is the word after D9999), M300
  // off; the simulator holds no program.
  ASSERT_TRUE(PymodbusOps(sim.Port(), {"w:" + A("D300") + ":7,7", "w:" + A("D4095") + ":7", "w:" + A("D9999") + ":7",
                                       "w:" + A("V0") + ":7", "w:" + A("Z0") + ":7,7", "c:" + A("M300") + ":0"})
                  .empty());
  const std::vector<std::string> before = PymodbusOps(sim.Port(), HeldReads);
  ASSERT_EQ(before.size(), HeldReads.size());
  EXPECT_EQ(OpValues(before[0]), (std::vector<int>{7, 7}));
  EXPECT_EQ(OpValues(before.back()), std::vector<int>{0});

  const QString request = row.data ? ServerRequest(row.commandLine, row.data)
                                   : QString::fromLatin1(row.commandLine) + "\\r\\nD300 5 2\\r\\n</Data_C>\\r\\n";
  EXPECT_EQ(Ask(request), "\"<CMD_S> 0 </CMD_S>\"");
  const std::vector<std::string>& log = form->Server().Model().LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), row.reason), log.end()) << ::testing::PrintToString(log);
  EXPECT_EQ(std::find(log.begin(), log.end(), "Process Complete"), log.end());
  EXPECT_FALSE(thread->AnyJobFlag());
  EXPECT_EQ(PymodbusOps(sim.Port(), HeldReads), before);
  EXPECT_TRUE(windows.messages.empty()) << windows.messages.front();
}

INSTANTIATE_TEST_SUITE_P(Server, MalformedRequests, ::testing::ValuesIn(MalformedRows),
                         [](const ::testing::TestParamInfo<MalformedRow>& info) { return info.param.name; });
