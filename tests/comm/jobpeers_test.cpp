// The monitoring, setting and service jobs against peer programs: the K7A
// simulator program running a downloaded program, and pymodbus servers that
// answer as the simulator does not (another firmware word, a port word that
// is never taken, the network module at station 254). pymodbus checks the
// controller independently.
#include <gtest/gtest.h>

#include <QLabel>

#include "jobdialogs.h"
#include "jobtestutil.h"
#include "neutraljobhosts.h"
#include "peerprocess.h"
#include "qzinfoform.h"
#include "roadutil.h"
#include "settingjobs.h"

namespace {

using Op = TServiceJob::Operation;

const QString SimulatorProgram = QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A");
const QString SimulatorPrefix = QStringLiteral("Listening on 127.0.0.1:");

QString A(const char* device) { return QString::number(Addr(device)); }

// Job windows that record their message boxes; every other window is real.
class RecordingDialogs : public TestJobDialogs {
public:
  using TestJobDialogs::TestJobDialogs;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskOkCancel(const std::string&) override { return true; }
  std::vector<std::string> messages;
};

// A monitor thread over TCP to a peer's port.
class PeerJobs {
public:
  PeerJobs(uint16_t port, TJobWindows* dialogs = nullptr) : port_(port) {
    CommTestApp();
    main.buffer.emplace(gen);
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    thread = std::make_unique<TMonitorThread>(main, dialogs ? *dialogs : windows, info, queue, gen);
    thread->TransData()->SetSocketPort(port);
    thread->TransferOptions = {};
    windows.thread = thread.get();
    main.thread = thread.get();
  }
  ~PeerJobs() {
    main.thread = nullptr;
    thread.reset();
  }

  bool Run(int jobNo, int operation = 32, int ms = 30000) {
    thread->JobOperation = operation;
    thread->Record(jobNo) = TJobRecord{};
    thread->SetJobFlag(jobNo, true);
    return WaitFor([&] { return !thread->JobFlag(jobNo); }, ms);
  }
  std::vector<std::string> Ops(const QStringList& ops) { return PymodbusOps(port_, ops); }
  // Compiles and downloads a program.
  bool Download(const std::string& il) {
    windows.messages.clear();
    return CompileK7A(il, main.code, main.startTags) && Run(DownloadJobNo) &&
           windows.messages ==
               std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"};
  }

  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  JobMainWindow main;
  JobWindows windows;
  std::unique_ptr<TMonitorThread> thread;

private:
  uint16_t port_;
};

// The information operation against a peer, into the real dialog through the
// real job windows; the messages shown.
std::vector<std::string> RunInformation(uint16_t port, TForm_QZInfo& info) {
  RecordingDialogs dialogs;
  PeerJobs p(port, &dialogs);
  dialogs.SetThread(p.thread.get());
  dialogs.SetInfoForm(&info);
  EXPECT_TRUE(p.Run(ServiceJobNo, Op::ControllerInfo));
  dialogs.SetInfoForm(nullptr);
  return dialogs.messages;
}

uint16_t SnapshotWord(const TQBuffer& b, const char* device) {
  uint8_t bytes[4] = {};
  return b.GetWordBytes2(device, bytes) ? uint16_t(bytes[0] << 8 | bytes[1]) : 0xFFFF;
}

TEST(JobPeers, MonitoringFollowsARunningProgramAndSendsAQueuedWrite) {
  Peer sim(SimulatorProgram, {}, SimulatorPrefix);
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  PeerJobs p(sim.Port());
  ASSERT_TRUE(p.Download("O100\nLD M1000\nTMR T0 K30000\nM102\n")) << ::testing::PrintToString(p.windows.messages);
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::RunO100));
  EXPECT_EQ(OpValues(p.Ops({"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{0});  // running
  p.windows.messages.clear();

  // Each round: T0 as the table shows it and D0; D0 = 1234 is queued while
  // the third round shows its values, so it goes out after that round.
  TableView table({{0, "T0", "d16u"}, {1, "D0", "d16s"}});
  std::vector<uint16_t> t0;
  std::vector<std::string> d0;
  table.onRefresh = [&] {
    t0.push_back(SnapshotWord(*p.main.buffer, "T0"));
    d0.push_back(table.values[1]);
    if (d0.size() == 3) p.queue.PushMonitorWrite(p.gen.GenWriteDevCode("D0", 1234, "d16s"));
  };
  p.main.views = {&table};
  p.thread->PrepareMonitoring();
  p.thread->SetMonitoring(true);
  ASSERT_TRUE(WaitFor([&] { return d0.size() >= 5 && t0.back() > t0.front(); }, 60000));
  EXPECT_EQ(d0[2], "0");
  EXPECT_EQ(d0[3], "1234");
  for (size_t i = 1; i < t0.size(); ++i) EXPECT_GE(t0[i], t0[i - 1]);
  EXPECT_EQ(table.values[0], std::to_string(t0.back()));
  EXPECT_EQ(p.main.panels[6], "O100:Run");
  EXPECT_EQ(p.main.colours[6], 0x008000u);
  EXPECT_EQ(p.main.panels[9].rfind("Scan Time:", 0), 0u);
  EXPECT_EQ(p.main.panels[9].substr(p.main.panels[9].size() - 3), " ms");

  p.main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !p.thread->IsMonitoring(); }));
  EXPECT_FALSE(p.thread->TransData()->IsSocketActive());
  EXPECT_EQ(OpValues(p.Ops({"r:" + A("D0") + ":1"}).at(0)), std::vector<int>{1234});
  EXPECT_TRUE(p.windows.messages.empty());
}

TEST(JobPeers, PasswordRestoreClearAndBaudRateOnTheSimulator) {
  Peer sim(SimulatorProgram, {}, SimulatorPrefix);
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  PeerJobs p(sim.Port());
  ASSERT_TRUE(p.Download("O100\nLD X0\nOUT Y0\nM102\n"));

  // The port word already as chosen: written once, read back.
  const int word = OpValues(p.Ops({"r:0xBA0C:1"}).at(0)).at(0);
  p.windows.messages.clear();
  ASSERT_TRUE(p.Run(BaudRateJobNo));
  EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"The simulator is running and connected."}));
  EXPECT_EQ(OpValues(p.Ops({"r:0xBA0C:1"}).at(0)), std::vector<int>{(word & 0xFF00) | 0x86});

  // A password set; the lock is closed; the words stored packed.
  p.windows.messages.clear();
  p.windows.setups = {"abcd1234"};
  ASSERT_TRUE(p.Run(PasswordJobNo, TPasswordJob::PasswordCommand));
  EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Password protection is enabled"}));
  const TPasswordWords packed = PackPassword("abcd1234");
  const QString words = QStringLiteral("%1,%2,%3,%4").arg(packed[0]).arg(packed[1]).arg(packed[2]).arg(packed[3]);
  const auto read = p.Ops({"r:0xBA00:1", "w:0xBA05:" + words, "r:0xBA01:4", "w:0xBA05:65535,65535,65535,65535"});
  EXPECT_NE(OpValues(read.at(0)), std::vector<int>{1});
  EXPECT_EQ(OpValues(read.at(1)), (std::vector<int>{packed[0], packed[1], packed[2], packed[3]}));

  // Removing it with a wrong password fails.
  p.windows.messages.clear();
  p.windows.setups = {"wrong999"};
  ASSERT_TRUE(p.Run(PasswordJobNo, TPasswordJob::PasswordCommand));
  EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Input Wrong Password!!", "Fail to remove password!!"}));

  // Clearing the code area with the password: the size is 0, both
  // passwords locked again.
  p.windows.messages.clear();
  p.windows.passwords = {"abcd1234"};
  ASSERT_TRUE(p.Run(RestoreJobNo, TRestoreJob::ClearCodeArea));
  EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Clear QZ code area successfully"}));
  const auto cleared = p.Ops({"r:0xBA0B:1", "r:0xBA05:4", "r:0xBA1B:4"});
  EXPECT_EQ(OpValues(cleared.at(0)), std::vector<int>{0});
  EXPECT_EQ(OpValues(cleared.at(1)), std::vector<int>(4, 0xFFFF));
  EXPECT_EQ(OpValues(cleared.at(2)), std::vector<int>(4, 0xFFFF));

  // The default status: the PC's settings become the controller's 9600 E 7 1.
  p.windows.messages.clear();
  p.info.Baud = 57600;
  p.info.Parity = 0;
  p.info.DataBits = 8;
  ASSERT_TRUE(p.Run(RestoreJobNo, TRestoreJob::RestoreDefault));
  EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Restore QZ default status successfully"}));
  EXPECT_EQ(p.info.LineSettings(), (TLineSettings{9600, 7, 2, 1}));
}

TEST(JobPeers, ServiceOperationsOnTheSimulator) {
  Peer sim(SimulatorProgram, {}, SimulatorPrefix);
  ASSERT_NE(sim.Port(), 0) << sim.Errors();

  // The information operation into the real dialog.
  {
    CommTestApp();
    TForm_QZInfo info;
    EXPECT_EQ(RunInformation(sim.Port(), info), std::vector<std::string>{});
    auto text = [&info](const char* name) { return info.findChild<QLabel*>(name)->text().toStdString(); };
    EXPECT_EQ(text("ModelName"), "20QZK7A");
    EXPECT_EQ(text("ProgVersion"), "V1.6 (3050)");
    EXPECT_EQ(text("ComInfo"), "ASCII, 9600, E, 7, 1");
    EXPECT_EQ(text("StationNo"), "1");
    EXPECT_EQ(text("O100Status"), "Stop");
    EXPECT_TRUE(info.findChild<QLabel*>("cxLabel_ProgSteps")->isEnabled());
  }

  PeerJobs p(sim.Port());
  p.info.TimeOutSec = 2;
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::CopySramToFlash));
  EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Copying SRAM to Flash process finished"}));
  EXPECT_EQ(p.info.TimeOutSec, 2);

  // Run and stop of a downloaded program.
  ASSERT_TRUE(p.Download("O100\nLD X0\nOUT Y0\nM102\n"));
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::RunO100));
  EXPECT_EQ(OpValues(p.Ops({"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{0});
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::StopO100));
  EXPECT_EQ(OpValues(p.Ops({"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{1});

  // Register writes of the command server.
  p.thread->MonRegRequests = {{"C200", 100000, TMonRegDataInfo::Word32},
                              {"D100", 70000, TMonRegDataInfo::Word32},
                              {"Z1", 0x12345678, TMonRegDataInfo::Word32},
                              {"M5", 1, TMonRegDataInfo::Bit}};
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::WriteRegisters));
  const auto regs = p.Ops({"r:0x0700:2", "r:" + A("D100") + ":2", "r:" + A("Z1") + ":2", "rc:" + A("M5") + ":1"});
  EXPECT_EQ(OpValues(regs.at(0)), (std::vector<int>{0x86A0, 0x0001}));  // the raw counter area, low word first
  EXPECT_EQ(OpValues(regs.at(1)), (std::vector<int>{4464, 1}));
  EXPECT_EQ(OpValues(regs.at(2)), (std::vector<int>{0x5678, 0x1234}));
  EXPECT_EQ(OpValues(regs.at(3)), std::vector<int>{1});

  // 40 bits and 40 registers written, read back by pymodbus and by the job.
  TDevDataInfo bits{Addr("M100"), 40, {0xA5C3, 0x0F0F, 0x0081}, 0};
  p.thread->DevDataRequests = {bits};
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::WriteBitBlocks));
  TDevDataInfo words{Addr("D200"), 40, {}, 0};
  for (uint32_t i = 0; i < 40; ++i) words.Values.push_back(1000 + 7 * i);
  p.thread->DevDataRequests = {words};
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::WriteWordBlocks));
  const auto back = p.Ops({"rc:" + A("M100") + ":40", "r:" + A("D200") + ":40"});
  std::vector<int> expectedBits, expectedWords;
  for (int i = 0; i < 40; ++i) {
    expectedBits.push_back(int(bits.Values[size_t(i / 16)] >> (i % 16)) & 1);
    expectedWords.push_back(int(words.Values[size_t(i)]));
  }
  EXPECT_EQ(OpValues(back.at(0)), expectedBits);
  EXPECT_EQ(OpValues(back.at(1)), expectedWords);

  p.thread->DevDataRequests = {TDevDataInfo{Addr("M100"), 40, {}, 0}};
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::ReadBitBlocks));
  p.thread->DevDataRequests = {TDevDataInfo{Addr("D200"), 40, {}, 0}};
  ASSERT_TRUE(p.Run(ServiceJobNo, Op::ReadWordBlocks));
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ((p.main.bitView[size_t(i / 8)] >> (i % 8)) & 1, expectedBits[size_t(i)]) << i;
    EXPECT_EQ(p.main.wordView[size_t(200 + i)], uint32_t(expectedWords[size_t(i)])) << i;
  }
}

// A pymodbus peer of the odd-peer script in a mode.
Peer OddPeer(const QStringList& args) {
  return Peer(qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3"),
              QStringList{QStringLiteral(QZ_TEST_FIXTURES "/comm/modbus_odd_peer.py")} + args, QString());
}

TEST(JobPeers, AnotherFirmwareWordAndAPortWordThatIsNotTaken) {
  {
    Peer peer = OddPeer({"firmware", "word=0x13"});
    ASSERT_NE(peer.Port(), 0) << peer.Errors();
    CommTestApp();
    TForm_QZInfo info;
    RunInformation(peer.Port(), info);
    for (const char* caption : {"cxLabel_ProgSteps", "cxLabel_PepSteps", "cxLabel_CamSteps"})
      EXPECT_FALSE(info.findChild<QLabel*>(caption)->isEnabled()) << caption;
    EXPECT_EQ(info.findChild<QLabel*>("ProgVersion")->text().left(5), "V1.3 ");
    info.done(QDialog::Accepted);
    for (const char* caption : {"cxLabel_ProgSteps", "cxLabel_PepSteps", "cxLabel_CamSteps"})
      EXPECT_TRUE(info.findChild<QLabel*>(caption)->isEnabled()) << caption;
  }
  Peer peer = OddPeer({"keepbaud"});
  ASSERT_NE(peer.Port(), 0) << peer.Errors();
  PeerJobs p(peer.Port());
  p.info.NewBaud = 19200;
  ASSERT_TRUE(p.Run(BaudRateJobNo));
  EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Baud rate setting failed!!"}));
}

TEST(JobPeers, TheNetworkModuleAndItsDrives) {
  {
    // Node states 0x34: nodes 1 to 4 are absent, ready, running, absent.
    Peer peer = OddPeer({"network", "states=0x34", "alarms=0", "busy=2"});
    ASSERT_NE(peer.Port(), 0) << peer.Errors();
    PeerJobs p(peer.Port());
    p.main.drives = {TServoDriveInfo{}};
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::AllScan));
    EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"All Scan Process Complete"}));
    ASSERT_EQ(p.main.drives.size(), 4u);
    std::vector<int> states;
    for (const TServoDriveInfo& d : p.main.drives) states.push_back(d.Status);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 3, 0}));
    EXPECT_EQ(p.info.StationId, 1);

    // Error reset of a drive without an alarm sends no reset.
    p.windows.messages.clear();
    p.main.selectedDrive = 1;  // node 2
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::ErrorReset));
    EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Reset process complete"}));

    // The drive and module information dialogs.
    p.main.selectedDrive = 2;  // node 3
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::DriveInfo));
    EXPECT_EQ(p.windows.shownDrive.NodeId, 3);
    EXPECT_EQ(p.windows.shownDrive.VendorId, (302u << 16) | 301u);
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::ModuleInfo));
    EXPECT_EQ(p.windows.events.back(), "module 7 192.168.1.10 502");
    EXPECT_EQ(p.info.StationId, 1);
    // The peer's log of writes, in order: node 3's scan came last.
    const std::string writes = peer.ErrorsWith("w 10 4");
    EXPECT_NE(writes.find("w 10 4"), std::string::npos) << writes;
    EXPECT_NE(writes.find("w 10 255"), std::string::npos) << writes;  // All Scan
    EXPECT_EQ(writes.find("w 240"), std::string::npos) << writes;     // no reset of node 2
  }
  {
    Peer peer = OddPeer({"network", "status=0x100"});
    ASSERT_NE(peer.Port(), 0) << peer.Errors();
    PeerJobs p(peer.Port());
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::AllScan));
    EXPECT_TRUE(p.windows.messages.empty());
    p.main.drives = {TServoDriveInfo{}};
    p.main.drives[0].NodeId = 2;
    p.main.selectedDrive = 0;
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::DriveInfo));
    EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Status Error Value: 256"}));
    EXPECT_EQ(p.info.StationId, 1);
  }
  {
    Peer peer = OddPeer({"network", "d1149=11"});
    ASSERT_NE(peer.Port(), 0) << peer.Errors();
    PeerJobs p(peer.Port());
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::AllServoOn));
    EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"No QZC is connected"}));
    EXPECT_EQ(peer.ErrorsWith("w ", 1000).find("w "), std::string::npos);
  }
  {
    // A scan that stays busy for the 5 s of the communication timer.
    Peer peer = OddPeer({"network", "busy=-1"});
    ASSERT_NE(peer.Port(), 0) << peer.Errors();
    PeerJobs p(peer.Port());
    ASSERT_TRUE(p.Run(ServiceJobNo, Op::AllScan, 30000));
    EXPECT_EQ(p.windows.messages, (std::vector<std::string>{"Time out for the scanning process"}));
    EXPECT_EQ(p.info.StationId, 1);
    const std::vector<std::string>& e = p.windows.events;
    EXPECT_EQ(std::count(e.begin(), e.end(), "scanning closed"), 1);
  }
}

}  // namespace
