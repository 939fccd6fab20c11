// The service job on a scripted controller: the controller information,
// the copies, run and stop, register writes, device block transfers and the
// endings of the network-module operations.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "apppaths.h"
#include "jobtestutil.h"

namespace {

using Op = TServiceJob::Operation;

// Sets controller registers and relays, runs the operation once, then compares the labels with
// texts derived from those values.
TEST(ServiceJob, TheInformationOperationFillsTheDialogsLabels) {
  JobFixture f;
  FakeController& c = f.controller;
  c.regs[Addr("D1005")] = 3050;
  c.regs[Addr("D1119")] = 64;
  c.regs[Addr("D1002")] = 100;
  // The two sums share one label in decimal, with D1004 in brackets: 0x1234 is 4660 and 0x2345 is
  // 9029, giving "4660(9029)".
  c.regs[Addr("D1003")] = 0x1234;
  c.regs[Addr("D1004")] = 0x2345;
  c.regs[0xBA0B] = 50;
  c.regs[0xBA15] = 7;
  // This word is not shown as it stands: 0x4005 has to appear as 50 in CamStepsLabel, just as
  // 0xC00A appears as 300 in the firmware test below.
  c.regs[0xBA14] = 0x4005;
  c.regs[Addr("D1121")] = 1;
  c.coils[Addr("M1957")] = true;
  c.coils[Addr("M1008")] = true;  // the watchdog
  c.coils[Addr("M1872")] = false;
  // These two reach OxErrNoLabel and OxErrAddrLabel as "5" and "6", which is why the OX error rows
  // must stay visible further down.
  c.regs[Addr("D1857")] = 5;
  c.regs[Addr("D1869")] = 6;
  // The project: two code words and the end word, one CAM chart of one point.
  f.main.code = "00020003FFFF";
  // CheckSumLabel is computed from the project, not read from the controller. The expected 32644
  // is a sixteen-bit sum: 0x0002 + 0x0003 + 0xFFFF wraps to 4, the high words of 1.0f and 2.0f
  // (0x3F80 + 0x4000) add 32640, and their low words are 0.
  f.main.cams.charts = {{0, {{1.0f, 2.0f}}}};
  // A true result says that the job came to its end, not that it succeeded: the refused copy in a
  // later test returns true as well. Success shows in the messages, the labels or
  // LastRunSucceeded.
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ControllerInfo));
  EXPECT_TRUE(f.windows.messages.empty());
  EXPECT_TRUE(f.main.infoRequested);

  const std::map<int, std::string> texts = {
      {ModelNameLabel, "20QZK7A"},
      {ProgVersionLabel, "V1.6 (3050)"},
      {ProgSizeLabel, "100"},
      {QZCheckSumLabel, "4660(9029)"},
      {CheckSumLabel, "32644"},
      {ProgStepsLabel, "50"},
      {PepStepsLabel, "7"},
      {CamStepsLabel, "50"},
      {ComInfoLabel, "ASCII, 9600, E, 7, 1"},
      {StationNoLabel, "1"},
      {PWStatusLabel, "Unlocked"},
      {SwitchStatusLabel, "AUTO"},
      {O100StatusLabel, "WDT"},
      {OxStatusLabel, "Stop"},
      {OxErrNoLabel, "5"},
      {OxErrAddrLabel, "6"},
      {OyStatusLabel, "Run"},
      {RightExpQzNoLabel, "0"},
      {ExpQzNoXLabel, "0"},
      {ExpQzNoYLabel, "0"},
  };
  for (const auto& [index, text] : texts) EXPECT_EQ(f.windows.info[size_t(index)].text, text) << index;
  // No O100 error: its rows are hidden; OX's are shown; OY's hidden.
  for (int i : {O100ErrNoLabel, O100ErrAddrLabel, OyErrNoLabel}) EXPECT_FALSE(f.windows.info[size_t(i)].visible) << i;
  // Captions are switched through their enabled state and values through their visibility, so the
  // two halves of a row need separate checks.
  for (int i : {O100ErrNoCaptionLabel, O100ErrAddrCaptionLabel, OyErrNoCaptionLabel})
    EXPECT_FALSE(f.windows.info[size_t(i)].enabled) << i;
  EXPECT_TRUE(f.windows.info[OxErrNoLabel].visible && f.windows.info[OxErrNoCaptionLabel].enabled);
  // The release of the password registers is not locked again by this job.
  EXPECT_EQ(f.controller.Requests(ReleasePW_St).size(), 4u);
}

// The interrupt arrives between a request and its answer. The request already sent stays in the
// log, but its answer must not reach the label and the next step must not be sent.
TEST(ServiceJob, AnInterruptWhileARequestIsOutEndsTheInformationThere) {
  JobFixture f;
  f.controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.address == Addr("D1002")) f.thread->InterruptServiceJob(6);  // the dialog closed first
    return std::nullopt;
  };
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ControllerInfo));
  EXPECT_FALSE(f.controller.Requests(GetProgSize_St).empty());
  EXPECT_TRUE(f.controller.Requests(GetQZCheckSum_St).empty());
  EXPECT_TRUE(f.windows.info[ProgSizeLabel].text.empty());
  EXPECT_EQ(f.thread->ActiveJob, NoActiveJob);
  EXPECT_TRUE(f.windows.messages.empty());
}

// The three size steps are skipped for the pair of model VK7A and firmware word 0x13. The other
// two cases change one half of the pair each, so a check on the model alone or the firmware alone
// would fail here.
TEST(ServiceJob, AK7AWithFirmwareWord0x13SkipsTheThreeSizes) {
  struct Case {
    const char* model;
    uint16_t firmware;
    bool skipped;
  } cases[] = {{"VK7A", 0x13, true}, {"VK7A", 0x14, false}, {"VK7B", 0x13, false}};
  for (const Case& k : cases) {
    // A new fixture for each case starts with an empty request log and blank labels; otherwise the
    // empty() checks would see the requests of the case before.
    JobFixture f;
    f.main.model = k.model;
    f.controller.regs[0xBA11] = k.firmware;
    f.controller.regs[0xBA14] = 0xC00A;
    ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ControllerInfo));
    for (int step : {GetUploadCodeSize_St, GetPepSize_St, GetCAMSizeInfoCode_St})
      EXPECT_EQ(f.controller.Requests(step).empty(), k.skipped) << k.model << k.firmware << " " << step;
    for (int label : {ProgStepsCaptionLabel, PepStepsCaptionLabel, CamStepsCaptionLabel})
      EXPECT_EQ(f.windows.info[size_t(label)].enabled, !k.skipped) << label;
    // A skipped size leaves its label blank instead of showing 0 or an old value.
    EXPECT_EQ(f.windows.info[CamStepsLabel].text, k.skipped ? "" : "300");
    EXPECT_EQ(f.windows.info[ComInfoLabel].text, "ASCII, 9600, E, 7, 1");
  }
}

TEST(ServiceJob, CopiesUseThreeSecondsThenTheUsersTimeOutIsBack) {
  JobFixture f;
  // The user's time-out has to differ from the three seconds of the copy, or the later checks
  // could not tell a restored value from one left behind.
  f.info.TimeOutSec = 4;
  std::vector<int> intervals;
  f.controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    // The interval is sampled while the copy request is out, because the time-out has been put
    // back by the time RunJob returns. The single entry expected below also shows that the
    // register was addressed once.
    if (q.address == 0xBA09) intervals.push_back(f.timer->interval);
    return std::nullopt;
  };
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::CopySramToFlash));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Copying SRAM to Flash process finished"}));
  EXPECT_EQ(intervals, (std::vector<int>{3000}));
  // Both copies write a command word to the same register: 8 for SRAM to Flash here, 16 for Flash
  // to SRAM below.
  EXPECT_EQ(f.controller.Reg(0xBA09), 8);
  EXPECT_EQ(f.info.TimeOutSec, 4);

  // Flash to SRAM also resets O100's error relay and number.
  f.controller.coils[Addr("M1953")] = true;
  f.controller.regs[Addr("D1802")] = 7;
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::CopyFlashToSram));
  EXPECT_EQ(f.controller.Reg(0xBA09), 16);
  EXPECT_FALSE(f.controller.Coil(Addr("M1953")));
  EXPECT_EQ(f.controller.Reg(Addr("D1802")), 0);
  EXPECT_EQ(f.info.TimeOutSec, 4);

  // A refused write ends the job with the step's name; the time-out is back.
  f.windows.messages.clear();
  // A value returned from this hook makes the controller refuse the request with that error code;
  // nullopt lets it answer as usual.
  f.controller.onRequest = [](const FakeRequest& q) -> std::optional<uint8_t> {
    return q.address == 0xBA09 ? std::optional<uint8_t>(2) : std::nullopt;
  };
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::CopySramToFlash));
  ASSERT_EQ(f.windows.messages.size(), 1u);
  // rfind with position 0 can match at the start alone, so a result of 0 means "begins with". The
  // rest of the message is left open.
  EXPECT_EQ(f.windows.messages[0].rfind("Communication Error during Copy SRAM to Flash (CopySramToFlash_St)", 0), 0u);
  EXPECT_EQ(f.info.TimeOutSec, 4);
}

TEST(ServiceJob, RunAndStopWaitForTheReadyRelay) {
  JobFixture f;
  // Without a size above 0 the run would end at "QZ holds no program to run" before the run bit is
  // written.
  f.controller.regs[0xBA0B] = 10;  // a program of ten words
  // O100 runs already: one read.
  f.controller.coils[Addr("M1952")] = false;
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::RunO100));
  EXPECT_TRUE(f.controller.Coil(Addr("M1072")));
  EXPECT_EQ(f.controller.Requests(CheckProgStatus_St).size(), 1u);

  // A stop that the controller takes on its third read.
  int reads = 0;
  f.controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    // The order of the conditions matters: reads counts just the coil reads of M1952. The relay is
    // set before the third read is answered, so that read already sees O100 stopped and the total
    // stays at 3.
    if (q.fc == 1 && q.address == Addr("M1952") && ++reads == 3) f.controller.coils[Addr("M1952")] = true;
    return std::nullopt;
  };
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::StopO100));
  EXPECT_FALSE(f.controller.Coil(Addr("M1072")));
  EXPECT_EQ(reads, 3);
  EXPECT_TRUE(f.windows.messages.empty());
}

TEST(ServiceJob, ARunSaysWhyO100DoesNotRun) {
  // No program (also on a K7A whose firmware word holds the code size back
  // from the information dialog): the run bit is not written.
  for (uint16_t firmware : {0x14, 0x13}) {
    JobFixture f;
    f.controller.regs[0xBA11] = firmware;
    f.controller.regs[0xBA0B] = 0;
    ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::RunO100));
    EXPECT_EQ(f.windows.messages, std::vector<std::string>{"QZ holds no program to run"}) << firmware;
    // The size is asked for once even with firmware word 0x13, where the information operation
    // would leave this step out on a VK7A.
    EXPECT_EQ(f.controller.Requests(GetUploadCodeSize_St).size(), 1u);
    EXPECT_TRUE(f.controller.Requests(RunProg_St).empty());
    EXPECT_FALSE(f.controller.Coil(Addr("M1072")));
    EXPECT_FALSE(f.thread->Job(ServiceJobNo)->LastRunSucceeded());
  }
  // A program that does not start (the ready relay stays set).
  JobFixture f;
  f.controller.regs[0xBA0B] = 10;
  // M1952 on means that O100 is stopped. Nothing in the script clears it, so the run bit is
  // written but the start never shows.
  f.controller.coils[Addr("M1952")] = true;
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::RunO100));
  EXPECT_TRUE(f.controller.Coil(Addr("M1072")));
  // The relay is polled repeatedly before the job gives up, unlike the single read when O100
  // already runs.
  EXPECT_GT(f.controller.Requests(CheckProgStatus_St).size(), 1u);
  EXPECT_EQ(f.windows.messages,
            std::vector<std::string>{
                "O100 did not start: QZ shows O100 stopped (M1952 on) with no error number (D1802 is 0) and no axis "
                "busy. QZ runs a program only once it has checked it after its download: download the program again, "
                "then Run O100; QZ Information shows the rest of QZ's state."});
  EXPECT_FALSE(f.thread->Job(ServiceJobNo)->LastRunSucceeded());
}

// Five records cover the different ways a value is laid out: a 32-bit counter, a register pair, an
// index register, a relay and a single word. Each becomes one write request, in the order given.
TEST(ServiceJob, RegisterWritesTakeTheRecordsTheStarterGives) {
  JobFixture f;
  f.thread->MonRegRequests = {{"C210", 100000, TMonRegDataInfo::Word32},
                              {"D100", 70000, TMonRegDataInfo::Word32},
                              {"Z1", -2, TMonRegDataInfo::Word32},
                              {"M5", 1, TMonRegDataInfo::Bit},
                              {"D7", 300, TMonRegDataInfo::Word16}};
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::WriteRegisters));
  std::vector<FakeRequest> writes;
  for (const FakeRequest* q : f.controller.Requests(WriteRegDataToQZ_St)) writes.push_back(*q);
  ASSERT_EQ(writes.size(), 5u);
  // C210 counts as one device although it carries two words: 100000 is 0x000186A0, so the first
  // word is 0x0001 and not 0x86A0.
  EXPECT_EQ(writes[0].count, 1);  // one counter, high word first
  EXPECT_EQ(writes[0].values.front(), 0x0001);
  // A data register pair goes low word first: 70000 is 0x11170, so D100 gets 0x1170 (4464) and
  // D101 gets 1.
  EXPECT_EQ(f.controller.Reg(Addr("D100")), 70000 & 0xFFFF);
  EXPECT_EQ(f.controller.Reg(Addr("D101")), 1);
  EXPECT_EQ(writes[2].count, 2);
  // -2 is 0xFFFFFFFE in 32 bits, again with the low word first, and here the count is in words.
  EXPECT_EQ(writes[2].values, (std::vector<uint16_t>{0xFFFE, 0xFFFF}));
  EXPECT_TRUE(f.controller.Coil(Addr("M5")));
  EXPECT_EQ(f.controller.Reg(Addr("D7")), 300);

  // Nothing given: the job ends at once.
  f.thread->MonRegRequests.clear();
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::WriteRegisters));
  EXPECT_TRUE(f.windows.messages.empty());
}

// Runs the block operations with the writable directory moved to a temporary one, so the text
// files they leave can be read back. The destructor replaces the path while that directory still
// exists, since members are destroyed after its body.
class BlockTransfers : public ::testing::Test {
protected:
  BlockTransfers() { SetWritableDir(temp.path().toStdString()); }
  ~BlockTransfers() override { SetWritableDir(""); }
  // Gives "(none)" for a file that cannot be opened, so a missing file is not mistaken for an
  // empty one.
  std::string TempFile(const char* name) const {
    QFile file(temp.path() + "/Temp/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(none)";
  }

  // Declared before the fixture and therefore destroyed after it: the directory outlives the job
  // thread.
  QTemporaryDir temp;
  JobFixture f;
};

TEST_F(BlockTransfers, BitsAreReadIntoTheBitViewPartialByteIncluded) {
  // Sets M0, M3, M6 and so on up to M18. With the lowest device in bit 0, M0, M3 and M6 give
  // 01001001, M9, M12 and M15 give 10010010, and M18 gives bit 2 of the third byte.
  for (int i = 0; i < 20; ++i) f.controller.coils[Addr("M" + std::to_string(i))] = i % 3 == 0;
  f.main.bitView[2] = 0xF0;  // its upper four bits belong to M20-M23
  f.thread->DevDataRequests = {TDevDataInfo{Addr("M0"), 20, {}, 0}};
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ReadBitBlocks));
  // Twenty relays take two requests, as one request covers at most sixteen.
  EXPECT_EQ(f.controller.Requests(ReadBitDevFromQZ_St).size(), 2u);
  EXPECT_EQ(f.main.bitView[0], 0b01001001);
  EXPECT_EQ(f.main.bitView[1], 0b10010010);
  // Only the lower four bits, M16 to M19, are replaced; the upper four keep the 0xF0 set before,
  // giving 0xF4.
  EXPECT_EQ(f.main.bitView[2], 0xF0 | 0b0100);
  EXPECT_EQ(f.main.bitView[3], 0);
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Reading complete!"}));
  EXPECT_EQ(f.windows.waitCaption, "PC <=> QZ");
  EXPECT_EQ(f.windows.waitMax, 20);
  // The main window is disabled once for the transfer and enabled once after it, in that order.
  EXPECT_EQ(f.main.mainEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(f.main.bitViewRefreshes, 1);
  const std::string file = TempFile("ReadBitValue.txt");
  EXPECT_EQ(file.substr(0, 8), "1\n0\n0\n1\n");
  // The file holds one line per bit of the full words received: two requests of sixteen make 32
  // lines, not 20.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 32);
}

TEST_F(BlockTransfers, RegistersAreReadIntoTheRegisterViewWithinItsSize) {
  for (int i = 0; i < 20; ++i) f.controller.regs[uint16_t(Addr("D100") + i)] = uint16_t(1000 + i);
  // The first block starts at D100 (0x1000 + 100). The second starts at D9996, so of its sixteen
  // registers just D9996 to D9999 have a place in the view.
  f.thread->DevDataRequests = {TDevDataInfo{0x1064, 20, {}, 0}, TDevDataInfo{0x9000 + 5900, 16, {}, 0}};
  f.controller.regs[uint16_t(0x9000 + 5903)] = 77;  // D9999
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ReadWordBlocks));
  EXPECT_EQ(f.main.wordView[100], 1000u);
  EXPECT_EQ(f.main.wordView[119], 1019u);
  EXPECT_EQ(f.main.wordView[120], 0u);
  EXPECT_EQ(f.main.wordView[9999], 77u);  // the rest lies beyond the view
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Reading complete!"}));
  // The file begins with the second block: D9996 to D9998 are 0 and D9999 is 77. The 1000 that
  // starts the first block is not at its head.
  EXPECT_EQ(TempFile("ReadWordValue.txt").substr(0, 9), "0\n0\n0\n77\n");
}

TEST_F(BlockTransfers, WritesSendSixteenDevicesAtATime) {
  // Relay values are packed sixteen to a word, lowest device in bit 0: 0x8001 sets M0 and M15, and
  // 0x000F sets M16 to M19.
  f.thread->DevDataRequests = {TDevDataInfo{Addr("M0"), 20, {0x8001, 0x000F}, 0}};
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::WriteBitBlocks));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Writing complete!"}));
  EXPECT_TRUE(f.controller.Coil(Addr("M0")) && f.controller.Coil(Addr("M15")) && f.controller.Coil(Addr("M19")));
  EXPECT_FALSE(f.controller.Coil(Addr("M1")));

  f.windows.messages.clear();
  f.thread->DevDataRequests = {TDevDataInfo{Addr("D0"), 20, {}, 0}};
  // Registers take one entry each, unlike the packed relays above, so twenty values are needed for
  // D0 to D19.
  for (uint32_t i = 1; i <= 20; ++i) f.thread->DevDataRequests[0].Values.push_back(i);
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::WriteWordBlocks));
  std::vector<uint16_t> counts;
  for (const FakeRequest* q : f.controller.Requests(WriteWordDevToQZ_St)) counts.push_back(q->count);
  EXPECT_EQ(counts, (std::vector<uint16_t>{16, 4}));
  EXPECT_EQ(f.controller.Reg(Addr("D19")), 20);
}

TEST_F(BlockTransfers, AFailedTransferClosesTheWaitWindowAndEnablesTheMainWindow) {
  f.controller.onRequest = [](const FakeRequest& q) -> std::optional<uint8_t> {
    return q.fc == 1 ? std::optional<uint8_t>(2) : std::nullopt;
  };
  // Forty relays would need several requests; the refusal of the first must end the transfer with
  // one message, not one per request.
  f.thread->DevDataRequests = {TDevDataInfo{Addr("M0"), 40, {}, 0}};
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ReadBitBlocks));
  EXPECT_EQ(f.main.mainEnabled, (std::vector<bool>{false, true}));
  // Closing the wait window more than once is accepted; leaving it open is not.
  EXPECT_GE(f.windows.waitCloses, 1);
  ASSERT_EQ(f.windows.messages.size(), 1u);
  EXPECT_EQ(
      f.windows.messages[0].rfind("Communication Error during Read from QZ Device Bits (ReadBitDevFromQZ_St)", 0),
      0u);
}

// The network module answers at station 254 behind a controller at station 1.
class NetworkModule : public ::testing::Test {
protected:
  NetworkModule() {
    // A value other than 0 lets the operations go on to the module; the last case below sets 0 and
    // gets "No QZC is connected".
    f.controller.regs[Addr("D1149")] = 12;
    f.controller.onRequest = [this](const FakeRequest& q) -> std::optional<uint8_t> {
      // Records the station in force at each request, because the setting is back at the user's
      // value once a job has ended.
      stations.push_back(f.info.StationId);
      // Each read of register 10 brings the scan nearer its end. The count is not set back between
      // jobs, so later jobs in the same test find the scan finished.
      if (q.fc == 3 && q.address == 10 && busy > 0) --busy;
      return std::nullopt;
    };
    f.controller.serve = [this](const FakeRequest& q) -> std::optional<std::vector<uint8_t>> {
      // A raw answer: function code 3, two data bytes, then the status word high byte first.
      // scanStatus is looked up at each call, so a test can replace it between jobs.
      if (q.fc == 3 && q.address == 10)
        return std::vector<uint8_t>{3, 2, uint8_t(scanStatus(busy) >> 8), uint8_t(scanStatus(busy))};
      return std::nullopt;
    };
    f.info.StationId = 3;
  }

  JobFixture f;
  int busy = 2;
  std::function<uint16_t(int)> scanStatus = [](int b) { return uint16_t(b > 0 ? 1 : 0); };
  std::vector<int> stations;
};

TEST_F(NetworkModule, DriveInformationReadsTheDrivesRegisters) {
  f.main.drives = {TServoDriveInfo{}, TServoDriveInfo{}};
  f.main.drives[1].NodeId = 3;
  f.main.drives[1].PPModeParameters.resize(2);
  f.main.selectedDrive = 1;
  // Two bits per node, node 1 lowest: 0x34 is 00 11 01 00, so node 3 has (0x34 >> 4) & 3 = 3.
  f.controller.regs[20] = 0x34;  // node 1 state 0, node 2 state 1, node 3 state 3, node 4 state 0
  // Registers 300 to 308 hold their own offset, so each field shows where it was read. The vendor
  // id 0x00020001 comes from 301 and 302, low word first, the product code from 303 and 304, the
  // device type from 307 and 308.
  for (int i = 0; i < 9; ++i) f.controller.regs[uint16_t(300 + i)] = uint16_t(i);
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::DriveInfo));
  // For this write, count carries the value written, a mask with one bit per node.
  EXPECT_EQ(f.controller.Requests(StartNodeScanProcess_St).front()->count, 4);  // 1 << (3 - 1)
  EXPECT_EQ(f.windows.events.back(), "drive 3");
  EXPECT_EQ(f.windows.shownDrive.Status, 3);
  EXPECT_EQ(f.windows.shownDrive.VendorId, 0x00020001u);
  EXPECT_EQ(f.windows.shownDrive.DeviceType, 0x00080007u);
  EXPECT_EQ(f.main.drives[1].ProductCode, 0x00040003u);
  EXPECT_EQ(f.main.drives[1].PPModeParameters.size(), 2u);  // the project's lists are kept
  // The job starts at the user's station 3, moves to 254 for the module, and must put the 3 back
  // when it ends.
  EXPECT_EQ(stations.front(), 3);
  EXPECT_EQ(stations.back(), 254);
  EXPECT_EQ(f.info.StationId, 3);
}

TEST_F(NetworkModule, EndingsOfScansAndTheirFailures) {
  // All Scan with every node absent: the list is still replaced by four.
  f.main.drives = {TServoDriveInfo{}};
  // State 0 for all four nodes means that no drive is there, so no alarm status is read, yet the
  // list still gets one entry per possible node.
  f.controller.regs[20] = 0;
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::AllScan));
  EXPECT_EQ(f.windows.messages.back(), "All Scan Process Complete");
  EXPECT_EQ(f.main.drives.size(), 4u);
  EXPECT_TRUE(f.controller.Requests(ReadServoAlarmStatus_St).empty());
  EXPECT_EQ(f.info.StationId, 3);

  // A status word of 256: no message for All Scan, the value for a drive.
  scanStatus = [](int) { return uint16_t(0x100); };
  f.windows.messages.clear();
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::AllScan));
  EXPECT_TRUE(f.windows.messages.empty());
  f.main.drives = {TServoDriveInfo{}};
  f.main.drives[0].NodeId = 1;
  f.main.selectedDrive = 0;
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::DriveInfo));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Status Error Value: 256"}));

  // A drive id the module does not have is refused before anything reaches it.
  f.windows.messages.clear();
  f.main.drives[0].NodeId = 5;
  // Marks where the refused job begins in the log. stations grows by one per request through the
  // hook, so both can be indexed alike.
  const size_t before = f.controller.log.size();
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ServoOn));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Servo drive node ID must be 1 to 4!!"}));
  for (size_t i = before; i < f.controller.log.size(); ++i) EXPECT_NE(stations[i], 254);

  // Module information needs exactly four words.
  f.windows.messages.clear();
  f.controller.serve = [](const FakeRequest& q) -> std::optional<std::vector<uint8_t>> {
    // A well-formed answer that is too short: two data bytes are one word where four are needed.
    if (q.fc == 3 && q.address == 59) return std::vector<uint8_t>{3, 2, 0xC0, 0xA8};
    return std::nullopt;
  };
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::ModuleInfo));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"FQZC Info Error!"}));

  // No module: nothing goes to station 254.
  f.windows.messages.clear();
  f.controller.regs[Addr("D1149")] = 0;
  ASSERT_TRUE(f.RunJob(ServiceJobNo, Op::AllServoOn));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"No QZC is connected"}));
  EXPECT_EQ(f.info.StationId, 3);
}

}  // namespace
