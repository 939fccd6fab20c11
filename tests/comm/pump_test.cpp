// The request pump: what goes on the wire, the response time-outs, the held
// upload-size read, answers and error answers, flushing and ResumeState.
#include <gtest/gtest.h>

#include "commtestutil.h"
#include "servicejob.h"

namespace {

// Drives the pump by hand: the line is marked open and the service job active without the runner's
// entry sequence, so a test decides when each pass happens and what the line answers.
class Pump : public ::testing::Test, public ThreadFixture {
protected:
  Pump() {
    line->open = true;
    job = &Install(ServiceJobNo);
    thread->SetServiceJob(true);
    thread->ActiveJob = ServiceJobNo;
  }

  // Queues the request for the service job and runs one pump pass.
  void Send(TCodeFormat* code, int step = GetQZCheckSum_St) {
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(code, nullptr);
    // Puts the job where it would be after queuing the step itself. The pump takes the step from
    // this record when it reports an answer or an error.
    thread->Record(ServiceJobNo) = {Waiting_St, step};
    queue.Push(code);
    thread->PumpQueue();
  }

  // The byte count field of the last frame (functions 15 and 16).
  int SentByteCount() const {
    const std::string f = LastFrame();
    // After the colon come two hex digits each for station and function, then four each for
    // address and count, so the byte count starts at index 13. A frame too short to hold it gives
    // -1.
    return f.size() > 15 ? std::stoi(f.substr(13, 2), nullptr, 16) : -1;
  }

  ScriptJob* job = nullptr;
};

}  // namespace

TEST_F(Pump, PayloadBytesOnTheWire) {
  const uint8_t bits[2] = {0xFF, 0x03};
  // Coils are packed eight to a byte and rounded up, so 10 coils need 2 bytes and 8 need 1. A
  // counter from C200 on is 32 bits wide and takes 4 bytes for a single device.
  struct Case {
    const char* what;
    TCodeFormat* code;
    int bytes;
  } cases[] = {
      {"10 coils", gen.GenWriteBitsCode(0x0800, 10, bits), 2},
      {"16 coils", gen.GenWriteBitsCode(0x0800, 16, bits), 2},
      {"8 coils", gen.GenWriteBitsCode(0x0800, 8, bits), 1},
      {"16 coils at 0x0EC8", gen.GenWriteBitsCode(0x0EC8, 16, bits), 2},
      {"counter C200", gen.GenWriteValueCode("C200", 1, 7), 4},
      {"two registers", gen.GenWriteDWordCode(0x1000, 7), 4},
  };
  for (const Case& c : cases) {
    // The normal answer to a multiple write repeats function, address and count. It is built
    // before sending because the record belongs to the queue afterwards.
    const std::vector<uint8_t> echo = {c.code->FunctionCode, uint8_t(c.code->Address >> 8),
                                       uint8_t(c.code->Address & 0xFF), uint8_t(c.code->CountOrValue >> 8),
                                       uint8_t(c.code->CountOrValue & 0xFF)};
    Send(c.code);
    EXPECT_EQ(SentByteCount(), c.bytes) << c.what;
    // The frame carries exactly that many payload bytes.
    EXPECT_EQ(LastFrame().size(), 1 + 2 * (7 + c.bytes) + 2 + 2) << c.what;
    // Answered, so that the next one goes out at once.
    Answer(echo);
    thread->FlushRequestQueue();
  }
}

TEST_F(Pump, ResponseTimeOuts) {
  // The setting stays at 2 seconds for the whole test, so the 3000 and 5000 ms below show that
  // those requests get longer times than the configured one.
  info.TimeOutSec = 2;
  Send(gen.GenReadRegsCode(0x1000, 1));
  EXPECT_EQ(timer->interval, 2000);
  thread->FlushRequestQueue();

  thread->ActiveJob = RestoreJobNo;
  thread->Record(RestoreJobNo) = {Waiting_St, SetPLCDefaultStatus_St};
  queue.Push(gen.GenWriteRegCode(0xBA09, 1));
  thread->PumpQueue();
  EXPECT_EQ(timer->interval, 3000);
  thread->FlushRequestQueue();

  thread->ActiveJob = DownloadJobNo;
  thread->Record(DownloadJobNo) = {Waiting_St, CheckModelName_St};
  queue.Push(gen.GenReadRegsCode(5215, 1));
  thread->PumpQueue();
  EXPECT_EQ(timer->interval, 5000);
}

TEST_F(Pump, UploadSizeReadIsHeldForTheOldK7AFirmware) {
  // Model, firmware version, operation and step together cause the hold. The later cases change
  // the model and then the operation, and each time the request goes out.
  main.model = "VK7A";
  thread->FirmwareVersion = 0x13;
  thread->JobOperation = TServiceJob::ControllerInfo;
  const size_t pool = gen.PoolSize();
  Send(gen.GenReadRegsCode(0xBA0B, 1), GetUploadCodeSize_St);
  EXPECT_TRUE(line->writes.empty());
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(gen.PoolSize(), pool);
  // No answer can come for a request that was never sent, so the job is moved on instead of
  // staying in Waiting_St.
  EXPECT_EQ(thread->Record(ServiceJobNo).State, GetComInfo_St);
  EXPECT_EQ(windows.labels, (std::vector<std::pair<int, bool>>{{31, false}, {32, false}, {33, false}}));

  main.model = "VK7B";
  Send(gen.GenReadRegsCode(0xBA0B, 1), GetUploadCodeSize_St);
  EXPECT_EQ(line->writes.size(), 1u);
  Answer({3, 2, 0, 0});  // so that the next one goes out at once
  thread->FlushRequestQueue();

  // Only the information sequence is held: Run O100 reads the code size.
  main.model = "VK7A";
  thread->JobOperation = TServiceJob::RunO100;
  Send(gen.GenReadRegsCode(0xBA0B, 1), GetUploadCodeSize_St);
  EXPECT_EQ(line->writes.size(), 2u);
}

TEST_F(Pump, AnswersGoToTheJobAndErrorAnswersToErrorSt) {
  std::vector<uint16_t> values;
  // Index 1 picks the second register, so 00 01 BE EF must yield 0xBEEF.
  job->onReply = [&](int step, const TCodeFormat& a) { values.push_back(ScriptJob::RegisterValue(a, 1)); };
  const size_t pool = gen.PoolSize();
  Send(gen.GenReadRegsCode(0x1000, 2));
  thread->PumpQueue();  // nothing yet
  EXPECT_TRUE(values.empty());
  Answer({3, 4, 0x00, 0x01, 0xBE, 0xEF});
  thread->PumpQueue();
  EXPECT_EQ(values, (std::vector<uint16_t>{0xBEEF}));
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(gen.PoolSize(), pool);

  // An exception answer: the detail names the address refused.
  Send(gen.GenReadCode("D1119", 1), CheckModelName_St);
  // An exception answer carries the function code with its top bit set: 0x83 refuses a read (3),
  // and 0x86 further down refuses a register write (6).
  Answer({0x83, 0x02});
  thread->PumpQueue();
  EXPECT_EQ(thread->ErrorDetail, "QZ refused to read the address 5215");
  // The state changes to Error_St but the step stays, because the error message names the step
  // that failed.
  EXPECT_EQ(thread->Record(ServiceJobNo).State, Error_St);
  EXPECT_EQ(thread->Record(ServiceJobNo).Step, CheckModelName_St);
  EXPECT_TRUE(queue.IsEmpty());

  Send(gen.GenWriteRegCode(0xBA09, 8), CopySramToFlash_St);
  Answer({0x86, 0x03});
  thread->PumpQueue();
  EXPECT_EQ(thread->ErrorDetail, "QZ refused to write the address 47625");
  EXPECT_EQ(gen.PoolSize(), pool);
}

TEST_F(Pump, AnAnswerNobodyReleasesGoesBackToThePool) {
  job->onReply = nullptr;
  const size_t pool = gen.PoolSize();
  // A job whose handler forgets its record.
  class Forgetful : public TCommJob {
  public:
    using TCommJob::TCommJob;
    int replies = 0;

  protected:
    void Reply(int, TCodeFormat&) override { ++replies; }
  };
  auto owned = std::make_unique<Forgetful>(*thread, ServiceJobNo);
  // The reference is taken before ownership moves to the thread, so that the reply count can still
  // be read.
  Forgetful& forgetful = *owned;
  thread->InstallJob(std::move(owned));
  Send(gen.GenReadRegsCode(0x1000, 1));
  Answer({3, 2, 0, 1});
  thread->PumpQueue();
  // A second pass would deliver the answer again if the record were still queued; the count must
  // stay at 1.
  thread->PumpQueue();
  EXPECT_EQ(forgetful.replies, 1);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(gen.PoolSize(), pool);
}

TEST_F(Pump, FlushReturnsEveryRecordAndAnEmptyQueueOnlyFollowsTheState) {
  const size_t pool = gen.PoolSize();
  for (int i = 0; i < 5; ++i) queue.Push(gen.GenReadRegsCode(static_cast<uint16_t>(0x1000 + i), 1));
  // Five records are out of the pool while queued, so the equal size after the flush proves that
  // each came back.
  EXPECT_EQ(gen.PoolSize(), pool - 5);
  thread->FlushRequestQueue();
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(gen.PoolSize(), pool);

  thread->ActiveJob = MonitorJobNo;
  thread->Record(MonitorJobNo).State = ScanMonitorDevices_St;
  thread->PumpQueue();
  EXPECT_EQ(thread->ResumeState, ScanMonitorDevices_St);
  EXPECT_TRUE(line->writes.empty());
  // Suspend_St is not taken over as a state to resume, so the scanning state noted by the previous
  // pass remains.
  thread->Record(MonitorJobNo).State = Suspend_St;
  thread->PumpQueue();
  EXPECT_EQ(thread->ResumeState, ScanMonitorDevices_St);
}

TEST_F(Pump, ANullEntryIsDroppedAndTheJobMovesOn) {
  int nothing = -1;
  job->onNothing = [&](int step) { nothing = step; };
  thread->Record(ServiceJobNo) = {Waiting_St, WriteParaDataToPLC_St};
  // Pushed directly, since Send() refuses null. The pump has no record to read here, so the step
  // reported to onNothing comes from the job's own record.
  queue.Push(nullptr);
  thread->PumpQueue();
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(nothing, WriteParaDataToPLC_St);
}
