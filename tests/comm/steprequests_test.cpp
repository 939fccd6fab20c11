// The step table: the request each job step builds, and the steps that walk
// lists and blocks (code, CAM data, start tags, protection tags, parameters,
// device blocks, register writes of the command server).
#include <gtest/gtest.h>

#include <cstdio>

#include "commtestutil.h"
#include "deviceinfo.h"

namespace {

// A default Request has -1 in each number and an empty payload, which is how Build reports that a
// step built nothing. The defaulted comparison includes the payload, so an expected request
// written without one also demands that the step sends no data bytes.
struct Request {
  Request(int f = -1, int a = -1, int n = -1, std::vector<uint8_t> p = {})
      : fc(f), address(a), countOrValue(n), payload(std::move(p)) {}
  int fc;
  int address;
  int countOrValue;
  std::vector<uint8_t> payload;
  bool operator==(const Request&) const = default;
};

// GoogleTest finds this overload by argument type and uses it in failure messages. The hex mode
// set for the address stays on for the count and the payload, so a count of 32 prints as 20. The
// closing std::dec puts the stream back for whatever is printed next.
void PrintTo(const Request& r, std::ostream* os) {
  *os << "FC" << r.fc << " @" << std::hex << r.address << " n/v " << r.countOrValue << " [";
  // The cast to int is needed because a uint8_t would be streamed as a character.
  for (uint8_t b : r.payload) *os << int(b) << ' ';
  *os << ']' << std::dec;
}

// The optional is dereferenced without a check, so the name has to be one that GetDevAddress
// knows.
uint16_t Dev(const char* name) { return *TDeviceInfo::GetDevAddress(name); }

class StepRequests : public ::testing::Test, public ThreadFixture {
protected:
  // Builds the step's request, returns what it would send and gives the
  // record back to the pool; fc -1 when the step built nothing.
  Request Build(int step) {
    // The record comes from the generator's pool, and whoever calls BuildStepRequest has to give
    // it back. A null pointer means the step has nothing to send.
    TCodeFormat* code = thread->BuildStepRequest(step);
    if (!code) return {};
    // Everything is copied out before the release below, because a record back in the pool may be
    // filled again by the next request.
    Request r{code->FunctionCode, code->Address, code->CountOrValue,
              std::vector<uint8_t>(code->Data, code->Data + RequestPayloadSize(*code))};
    gen.ReleaseCodeFormat(code);
    return r;
  }

  // Turns words into payload bytes, high byte first as Modbus sends registers: 0x1234 becomes 12
  // 34.
  static std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
      bytes.push_back(static_cast<uint8_t>(w >> 8));
      bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    }
    return bytes;
  }

  // A code text of n words: word i is i, the last word "FFFF".
  static std::string CodeText(int n) {
    std::string text;
    char word[9];
    // The loop stops one short because the closing "FFFF" counts as word n. CodeText(3) gives
    // "00000001FFFF", so the text is always 4 * n characters long for n of at least 1.
    for (int i = 0; i < n - 1; ++i) {
      std::snprintf(word, sizeof word, "%04X", static_cast<unsigned>(i & 0xFFFF));
      text += word;
    }
    return text + "FFFF";
  }

  // Puts the thread by hand into the state from which GenWriteToPLCCode_St cuts its first block.
  // CodeLength and PartialBlock count characters here, four to a word: 100 words give 400 and 400
  // % 32 = 16.
  void StartCode(int words) {
    thread->CodeText = CodeText(words);
    thread->CodeLength = static_cast<uint32_t>(thread->CodeText.size());
    thread->PartialBlock = static_cast<uint16_t>(thread->CodeLength % 32);
    // Rounds up to whole pages of 16384 words: 20000 words need 2 pages, 16384 words exactly 1.
    thread->PageCount = static_cast<uint16_t>(words / 16384 + (words % 16384 ? 1 : 0));
    thread->WritePage = 0;
    // CodePos is a position in the text that starts at 1, so the code is used up once it is
    // greater than CodeLength.
    thread->CodePos = 1;
    thread->CodeWriteAddress = 0xC000;
  }
};

}  // namespace

// Compares the complete request of each step in the table. The thread fields get values that
// differ from each other, such as password words 1 to 16 in four groups, so a step that reads the
// wrong field shows up as a wrong payload or address.
TEST_F(StepRequests, EveryFixedStepBuildsItsRequest) {
  TMonitorThread& t = *thread;
  t.PasswordRegister = 0xBA06;
  t.PepPasswordRegister = 0xBA1C;
  t.PepPasswordWords = {1, 2, 3, 4};
  t.UnlockPepPasswordWords = {5, 6, 7, 8};
  t.PasswordWords = {9, 10, 11, 12};
  t.UnlockPasswordWords = {13, 14, 15, 16};
  t.CodeLength = 400;
  t.WritePage = 2;
  t.ReadPage = 1;
  t.CodeReadAddress = 0xC020;
  t.CamChartCount = 2;
  // The size word carries the chart count in its top two bits and the points per chart below them:
  // 2 << 14 is 0x8000, plus 37 (0x25) gives the 0x8025 expected further down.
  t.CamRoundCount = 37;
  // Selector 2 leads to D1024 and register 0xBA0D in the rows below. The baud rate test further
  // down uses selector 1 and expects 0xBA0C.
  t.PortSelector = 2;
  t.PortConfig = 0x87;
  t.CurrentNode = {2, 1, 0};
  main.nodeType = 3;

  // Steps that differ only in what is done with the answer share one row, since their requests
  // have to be identical.
  const struct Row {
    std::vector<int> steps;
    Request request;
  } rows[] = {
      {{Entry_St}, {3, 0xBA12, 1}},
      {{CheckModelName_St, GetModelName_St}, {3, 5215, 1}},
      {{ReleasePW_St}, {6, 0xBA06, 0}},
      {{ReadPWStatus_St, GetPWStatus_St}, {3, 0xBA00, 1}},
      {{LockPWStatus_St}, {6, 0xBA06, 0xFFFF}},
      {{ReleasePepPW_St}, {6, 0xBA1C, 0}},
      {{ReadPepPWStatus_St}, {3, 0xBA16, 1}},
      {{LockPepPWStatus_St}, {6, 0xBA1C, 0xFFFF}},
      {{SetPepUserPassword_St}, {16, 0xBA17, 4, Words({1, 2, 3, 4})}},
      {{UnlockPepPassword_St}, {16, 0xBA1B, 4, Words({5, 6, 7, 8})}},
      {{CheckO100Status_St, GetO100Status_St, CheckProgStatus_St}, {1, Dev("M1952"), 1}},
      {{CheckOxStatus_St, GetOxStatus_St}, {1, Dev("M1792"), 1}},
      {{CheckOyStatus_St, GetOyStatus_St}, {1, Dev("M1872"), 1}},
      {{GetOxRegValue_St}, {3, Dev("D1846"), 1}},
      {{GetOyRegValue_St}, {3, Dev("D1926"), 1}},
      {{StopO100Prog_St, StopProg_St}, {5, Dev("M1072"), 0}},
      {{RunProg_St}, {5, Dev("M1072"), 0xFF00}},
      {{StopOxProg_St}, {6, Dev("D1846"), 1}},
      {{StopOyProg_St}, {6, Dev("D1926"), 1}},
      {{ResetCodeSize_St, ResetCodeSizeToPLC_St}, {6, 0xBA0B, 0}},
      {{EnableWritePnStatus_St}, {6, 0xBA09, 0x40}},
      {{DisableWritePnStatus_St}, {6, 0xBA09, 0}},
      {{WritePepSize_St, WriteCodeSizeToPLC_St}, {6, 0xBA0B, 100}},  // 400 characters
      {{ChangeWriteCodePage_St}, {6, 0xBA0A, 2}},
      {{WriteCAMSizeInfo_St}, {6, 0xBA14, 0x8025}},  // 2 charts of 37 points
      {{GetPepSize_St}, {3, 0xBA15, 1}},
      {{GetUploadCodeSize_St}, {3, 0xBA0B, 1}},
      {{GenReadFromPLCCode_St}, {3, 0xC020, 32}},
      {{GetCAMSizeInfoCode_St}, {3, 0xBA14, 1}},
      {{GenReadCAMDataCode_St}, {3, 0xC020, 32}},
      {{ChangeReadCodePage_St}, {6, 0xBA0A, 1}},
      {{GetQbufComPort_St, GetPLCComPort_St}, {3, Dev("D1024"), 1}},
      {{GetPLCBaudRate_St}, {3, 0xBA0D, 1}},
      {{ChangePLCBaudRate_St}, {6, 0xBA0D, 0x87}},
      {{SetUserPassword_St}, {16, 0xBA01, 4, Words({9, 10, 11, 12})}},
      {{UnlockPassword_St}, {16, 0xBA05, 4, Words({13, 14, 15, 16})}},
      {{SetPLCDefaultStatus_St}, {6, 0xBA09, 1}},
      {{ClearPLCCodeArea_St}, {6, 0xBA09, 2}},
      {{CopySramToFlash_St}, {6, 0xBA09, 8}},
      {{CopyFlashToSram_St}, {6, 0xBA09, 16}},
      {{ResetO100Error_St}, {5, Dev("M1953"), 0}},
      {{ResetO100ErrNo_St}, {6, Dev("D1802"), 0}},
      {{GetProgSize_St}, {3, Dev("D1002"), 1}},
      {{GetVenderID_St, GetQZFirmwareVer_St}, {3, 0xBA11, 1}},
      {{GetQZCheckSum_St}, {3, Dev("D1003"), 1}},
      {{GetQZContentChkSum_St}, {3, Dev("D1004"), 1}},
      {{GetIssuedDate_St}, {3, Dev("D1005"), 1}},
      {{GetStationNo_St}, {3, Dev("D1121"), 1}},
      {{GetSwitchStatus_St}, {1, Dev("M1957"), 1}},
      {{GetO100ErrNo_St}, {3, Dev("D1802"), 1}},
      {{GetO100ErrAddr_St}, {3, Dev("D1803"), 1}},
      {{GetOxErrNo_St}, {3, Dev("D1857"), 1}},
      {{GetOxErrAddr_St}, {3, Dev("D1869"), 1}},
      {{GetOyErrNo_St}, {3, Dev("D1937"), 1}},
      {{GetAxis1Status_St}, {3, Dev("D1850"), 7}},
      {{GetAxis2Status_St}, {3, Dev("D1930"), 7}},
      {{GetAxis3Status_St}, {3, Dev("D2010"), 7}},
      {{GetRightExpQzNo_St}, {3, Dev("D1140"), 1}},
      {{GetExpQzNoX_St}, {3, Dev("D1142"), 1}},
      {{GetExpQzNoY_St}, {3, Dev("D1143"), 1}},
      {{CheckWDTErr_St}, {1, Dev("M1008"), 1}},
      {{CheckLVErr_St}, {1, Dev("M1009"), 1}},
      {{CheckFQZCStatus_St}, {3, Dev("D1149"), 1}},
      {{StartAllScanProcess_St}, {6, 10, 255}},
      {{CheckAllScanStatus_St, CheckNodeScanStatus_St}, {3, 10, 1}},
      {{ReadCANBusStatus_St, ReadNodeScanResult_St, ReadRunAllNodesResult_St, ReadSingleNodeResult_St}, {3, 20, 1}},
      {{ReadServoAlarmStatus_St, ReadNodeAlarmResult_St, ReadRunAllNodesAlarm_St, ReadSingleNodeAlarm_St}, {3, 40, 1}},
      {{ReadAllServoDriveInfo_St, ReadNodeInfo_St}, {3, 200, 9}},
      {{ReadCANopenNodeId_St}, {3, 53, 1}},
      {{ReadServerIP_St}, {3, 59, 3}},
      {{ReadQZCFirmwareVer_St}, {3, 1, 1}},
      {{StartNodeScanProcess_St}, {6, 10, 4}},  // node type 3
      {{RunAllNodesProcess_St}, {6, 50, 1}},
      {{StopAllNodesProcess_St}, {6, 50, 0x80}},
      {{ResetAllNodesProcess_St}, {6, 50, 0x81}},
      {{CheckRunAllNodesStatus_St}, {3, 50, 1}},
      {{RunSingleNodeProcess_St}, {6, 340, 1}},
      {{StopSingleNodeProcess_St}, {6, 340, 0x80}},
      {{ResetSingleNodeProcess_St}, {6, 340, 0x81}},
      {{CheckSingleNodeStatus_St}, {3, 340, 1}},
      {{WriteToCR_St}, {6, 0x1032, 20}},
      {{ReadFromCR_St}, {3, 0x1032, 1}},
  };
  // StepBuildsRequest and BuildStepRequest are checked side by side, so a step added to one and
  // not to the other fails here.
  for (const Row& row : rows) {
    for (int step : row.steps) {
      EXPECT_TRUE(TMonitorThread::StepBuildsRequest(step)) << JobStepName(step);
      EXPECT_EQ(Build(step), row.request) << JobStepName(step);
    }
  }
  // Ties the literal address in the model name row to its device: D registers start at 0x1000
  // here, and 4096 + 1119 = 5215.
  EXPECT_EQ(Dev("D1119"), 5215);

  // States without a request of their own.
  for (int step : std::initializer_list<int>{Entry_St2, Waiting_St, Error_St, GetO100RegValue_St, ResetCAMSizeInfo_St,
                                             ScanMonitorDevices_St, PopReadCodeBuf_St, GetComInfo_St,
                                             DataTransCompile_St, CheckMaxDataSize_St, JobStepCount, -1}) {
    // The list ends with JobStepCount and -1, the values just outside the step range. Both
    // functions have to turn them down instead of indexing with them.
    EXPECT_FALSE(TMonitorThread::StepBuildsRequest(step)) << step;
    EXPECT_EQ(Build(step).fc, -1) << step;
  }
  // Build gave back each record it was handed, so the pool count is 10 after all these requests.
  EXPECT_EQ(gen.PoolSize(), 10u);
}

// With the baud rate job active, the low byte of the configuration is made from the New settings
// while the high byte of PortConfig stays: 0x0387 becomes 0x03C1. The table test above sets no
// active job and gets its 0x87 back unchanged.
TEST_F(StepRequests, ThePortConfigurationWriteOfTheBaudRateJobCarriesTheNewSettings) {
  thread->ActiveJob = BaudRateJobNo;
  thread->PortSelector = 1;
  thread->PortConfig = 0x0387;
  info.NewDataBits = 8;
  info.NewParity = 0;
  info.NewStopBits = 1;
  info.NewBaud = 115200;
  EXPECT_EQ(Build(ChangePLCBaudRate_St), (Request{6, 0xBA0C, 0x03C1}));
}

// Each build sends one set flag and moves ProtectionIndex past it, skipping flags that are not
// set. The loop relies on that progress to end.
TEST_F(StepRequests, ProtectionTagsAreWrittenOncePerProtectedProgram) {
  thread->ProtectionFlags[0] = true;    // O100
  thread->ProtectionFlags[4] = true;    // Ox3
  thread->ProtectionFlags[101] = true;  // P0
  std::vector<int> written;
  while (thread->ProtectionIndex < TMonitorThread::ProtectionFlagCount) {
    const Request r = Build(WritePnStatus_St);
    // This also checks the end of the walk: if the index had not reached the count right after the
    // last set flag, one more build would return fc -1 and stop the test.
    ASSERT_EQ(r.fc, 6);
    EXPECT_EQ(r.countOrValue, 1);
    written.push_back(r.address);
  }
  // The addresses come in the order of the flag indexes 0, 4 and 101.
  EXPECT_EQ(written, (std::vector<int>{0xA8F0, 0xA82B, 0xA728}));
  EXPECT_EQ(Build(WritePnStatus_St).fc, -1);
}

TEST_F(StepRequests, CodeBlocksOfThirtyTwoWordsWithAShortLastBlock) {
  // A block holds at most 32 words. 100 words are 3 * 32 + 4, and the last block goes out with 16
  // words, 4 of code and 12 of filler. 96 words divide evenly and must not cause an extra block.
  struct Case {
    int words;
    std::vector<int> blocks;
    int codeInLast;  // code words in the last block; the rest are FFFF
  } cases[] = {{100, {32, 32, 32, 16}, 4}, {96, {32, 32, 32}, 32}, {127, {32, 32, 32, 32}, 31}};
  for (const Case& c : cases) {
    StartCode(c.words);
    std::vector<int> sizes;
    Request last;
    while (thread->CodePos <= thread->CodeLength) {
      // Read before the build, because building a block already moves CodeWriteAddress on to the
      // next one.
      const uint16_t at = thread->CodeWriteAddress;
      last = Build(GenWriteToPLCCode_St);
      ASSERT_EQ(last.fc, 16);
      EXPECT_EQ(last.address, at);
      sizes.push_back(last.countOrValue);
      // Keeps the loop from running forever if a build stops advancing CodePos.
      ASSERT_LT(sizes.size(), 10u);
    }
    EXPECT_EQ(sizes, c.blocks) << c.words << " words";
    // The code words of the last block, then FFFF.
    const int first = 32 * (static_cast<int>(sizes.size()) - 1);
    for (int i = 0; i < last.countOrValue; ++i) {
      const int n = first + i;
      // The text's own last word and the filler are both FFFF, so one test covers them. For 100
      // words the last block starts at word 96: 96 to 98 hold their number, 99 is the closing word
      // and 100 to 111 are filler.
      const uint16_t expected = n < c.words - 1 ? static_cast<uint16_t>(n) : 0xFFFF;
      EXPECT_EQ((last.payload[2 * i] << 8) | last.payload[2 * i + 1], expected) << c.words << " word " << n;
    }
    // Checks the table itself: 100 - 96 = 4, 96 - 64 = 32 and 127 - 96 = 31 code words in the last
    // block.
    EXPECT_EQ(std::min(c.codeInLast, last.countOrValue), c.words - first);
  }

  // The block that ends a page wraps the window address to 0.
  StartCode(20000);
  // Starts at the last 32 registers of the window: 0xFFE0 + 32 is 0x10000, which is 0 in 16 bits.
  // With 20000 words of code there is enough text for a full block.
  thread->CodeWriteAddress = 0xFFE0;
  Build(GenWriteToPLCCode_St);
  EXPECT_EQ(thread->CodeWriteAddress, 0);
}

TEST_F(StepRequests, CamBlocksStartWithTheShortBlockAndPadWithZero) {
  // One chart of 10 points: 40 words and the closing one, 41 words that end
  // at the last register of page 3.
  for (uint16_t w = 1; w <= 40; ++w) thread->CamWords.push_back(w);
  // Here the remainder counts words, not characters as in StartCode: 41 % 32 = 9. Sending these 9
  // words first brings the address from 0xFFD7 to 0xFFE0, so the full block that follows ends
  // exactly at 0xFFFF.
  thread->PartialBlock = 41 % 32;
  thread->CodeWriteAddress = 0xFFD7;
  const Request first = Build(GenWriteCAMDataCode_St);
  EXPECT_EQ(first.address, 0xFFD7);
  EXPECT_EQ(first.countOrValue, 9);
  EXPECT_EQ(first.payload, Words({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  const Request second = Build(GenWriteCAMDataCode_St);
  EXPECT_EQ(second.address, 0xFFE0);
  EXPECT_EQ(second.countOrValue, 32);
  // The second block begins with word 10, so word 40 is its 31st word and fills bytes 60 and 61,
  // the low byte last. Word 41 is not in CamWords and takes bytes 62 and 63.
  EXPECT_EQ(second.payload[61], 40);  // word 40
  EXPECT_EQ(second.payload[62], 0);   // word 41 is 0
  EXPECT_EQ(second.payload[63], 0);
  EXPECT_EQ(thread->CodeWriteAddress, 0);  // wrapped: the CAM data is complete
}

// Covers the steps that walk a list. Whether the step or the caller moves on to the next entry, a
// build past the end has to return nothing, as that is how a job learns that the list is done.
TEST_F(StepRequests, ListsGiveOneRequestPerEntryThenNothing) {
  thread->StartTags = {{0xA8F0, 5}, {0xA728, 40}};
  EXPECT_EQ(Build(WriteStartTagInfoToPLC_St), (Request{6, 0xA8F0, 5}));
  EXPECT_EQ(Build(WriteStartTagInfoToPLC_St), (Request{6, 0xA728, 40}));
  EXPECT_EQ(Build(WriteStartTagInfoToPLC_St).fc, -1);

  TCodeFormat* para = gen.GenWriteRegCode(0x1100, 7);
  thread->ParameterRecords.push_back(para);
  TCodeFormat* taken = thread->BuildStepRequest(WriteParaDataToPLC_St);
  // The step hands out the queued record itself, not a copy, so the caller now has to release it.
  EXPECT_EQ(taken, para);
  gen.ReleaseCodeFormat(taken);
  // The record must have left the list when it was handed out. A second build that returned it
  // again would send a record already back in the pool.
  EXPECT_EQ(thread->BuildStepRequest(WriteParaDataToPLC_St), nullptr);

  thread->ParaData = {{"D1200", true}, {"D1210", false}};
  // The true flag of D1200 asks for two registers, the false one of D1210 for a single register.
  EXPECT_EQ(Build(ReadParaDataFromPLC_St), (Request{3, Dev("D1200"), 2}));
  thread->ParaIndex = 1;
  EXPECT_EQ(Build(ReadParaDataFromPLC_St), (Request{3, Dev("D1210"), 1}));
  thread->ParaIndex = 2;
  EXPECT_EQ(Build(ReadParaDataFromPLC_St).fc, -1);

  // Nodes the service steps cannot address build nothing.
  thread->CurrentNode = {2, 1, 1};  // alarm set
  // The table test builds this same step with node {2, 1, 0}; only the third value differs here.
  EXPECT_EQ(Build(ReadAllServoDriveInfo_St).fc, -1);
  thread->CurrentNode = {5, 1, 0};
  EXPECT_EQ(Build(ReadNodeInfo_St).fc, -1);
  main.nodeType = 0;
  // Node type 3 starts a scan in the table test, while type 0 has no scan to start.
  EXPECT_EQ(Build(StartNodeScanProcess_St).fc, -1);
}

// A queued block is sent in requests of at most 16 devices. The position fields are set by hand
// here to stand at the second request without handling an answer in between.
TEST_F(StepRequests, DeviceBlocksOfSixteen) {
  EXPECT_EQ(Build(ReadBitDevFromQZ_St).fc, -1);  // no block queued

  TDevDataInfo bits;
  bits.StartAddress = 0x0800;
  // 26 bits make one request of 16 and one of 10. Each entry of Values holds 16 of them.
  bits.DeviceCount = 26;
  bits.Values = {0xA5F0, 0x0305};
  thread->DevDataRequests.push_back(bits);
  thread->DevAddress = 0x0800;
  // The reads take the same limit from the queued block, 16 of the 26 devices, whether they ask
  // for bits or words.
  EXPECT_EQ(Build(ReadBitDevFromQZ_St), (Request{1, 0x0800, 16}));
  EXPECT_EQ(Build(ReadWordDevFromQZ_St), (Request{3, 0x0800, 16}));
  EXPECT_EQ(Build(WriteBitDevToQZ_St), (Request{15, 0x0800, 16, {0xF0, 0xA5}}));
  // 10 bits left: 10 coils from one 16-bit value, low byte first.
  thread->BitsWritten = 16;
  thread->DevAddress = 0x0810;
  // Selects the second value, 0x0305, whose set bits 0, 2, 8 and 9 all lie within the 10 coils
  // left.
  thread->DevDataRequests[0].SendCursor = 1;
  EXPECT_EQ(Build(WriteBitDevToQZ_St), (Request{15, 0x0810, 10, {0x05, 0x03}}));

  TDevDataInfo words;
  words.StartAddress = 0x1064;
  words.DeviceCount = 20;
  for (uint32_t v = 1; v <= 20; ++v) words.Values.push_back(v);
  thread->DevDataRequests = {words};
  thread->DevAddress = 0x1064;
  const Request firstWords = Build(WriteWordDevToQZ_St);
  EXPECT_EQ(firstWords.countOrValue, 16);
  EXPECT_EQ(firstWords.payload[31], 16);
  // Building the write moves SendCursor by the 16 words taken. The next two lines supply the count
  // and the address of the remaining 4 words.
  EXPECT_EQ(thread->DevDataRequests[0].SendCursor, 16);
  thread->WordsWritten = 16;
  thread->DevAddress = 0x1074;
  EXPECT_EQ(Build(WriteWordDevToQZ_St), (Request{16, 0x1074, 4, Words({17, 18, 19, 20})}));
}

// The device and the type of an entry decide the function code, the count and the word order.
// 100000 is 0x000186A0: C210 sends 0001 86A0 with a count of 1, D100 sends 86A0 0001 with a count
// of 2.
TEST_F(StepRequests, RegisterWritesOfTheCommandServerChooseTheirWordOrder) {
  thread->MonRegRequests = {
      {"C210", 100000, TMonRegDataInfo::Word32},    // a 32-bit counter: one item, high word first
      {"Z1", 0x12345678, TMonRegDataInfo::Word32},  // index register: two registers, low word first
      {"D100", 100000, TMonRegDataInfo::Word32},   {"M5", 1, TMonRegDataInfo::Bit}, {"S3", 1, TMonRegDataInfo::Bit},
      {"D7", 300, TMonRegDataInfo::Word16},
  };
  // The entries stand in the same order as MonRegRequests, because the loop below uses one index
  // for both.
  const Request expected[] = {
      {16, 0x0ED2, 1, {0x00, 0x01, 0x86, 0xA0}},
      {16, 0xA71A, 2, {0x56, 0x78, 0x12, 0x34}},
      {16, 0x1064, 2, {0x86, 0xA0, 0x00, 0x01}},
      {5, Dev("M5"), 0xFF00},
      {5, Dev("S3"), 0xFF00},
      {6, 0x1007, 300},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    thread->MonRegIndex = static_cast<int32_t>(i);
    EXPECT_EQ(Build(WriteRegDataToQZ_St), expected[i]) << thread->MonRegRequests[i].DevName;
  }
  // Index 6 is one past the last of the six entries.
  thread->MonRegIndex = 6;
  EXPECT_EQ(Build(WriteRegDataToQZ_St).fc, -1);
}
