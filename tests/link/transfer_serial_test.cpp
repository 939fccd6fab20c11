// The transport's serial side against a fake line and a fake timer: answers,
// bad answers, time-outs and the serial settings detection, step by step.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "codegenerator.h"
#include "comminfo.h"
#include "fakelink.h"
#include "modbusframe.h"
#include "quemanager.h"
#include "transfer.h"

namespace {

class SerialTransport : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    info.ComPort = 3;
    auto l = std::make_unique<FakeSerialLine>();
    auto t = std::make_unique<FakeTimer>();
    auto g = std::make_unique<FakeTimer>();
    auto n = std::make_unique<FakeTimer>();
    line = l.get();
    timer = t.get();
    guard = g.get();
    noisy = n.get();
    trans = std::make_unique<TTransData>(info, queue, &jobs, nullptr, std::move(l), std::move(t), std::move(g),
                                         std::move(n));
    jobs.transport = trans.get();
    line->open = true;
  }

  // Queues a read of two registers at 0x1000 and sends it as the pump does.
  TCodeFormat* SendRead() {
    TCodeFormat* c = gen.GenReadRegsCode(0x1000, 2);
    queue.Push(c);
    trans->SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
    c->Sent = 1;
    return c;
  }
  void Finish() {
    if (TCodeFormat* c = queue.GetItem(0)) {
      queue.Pop();
      gen.ReleaseCodeFormat(c);
    }
  }
  // One good exchange: the line counts as established afterwards.
  void Establish() {
    SendRead();
    line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 2}));
    ASSERT_TRUE(trans->LinkEstablished());
    Finish();
  }
  // The response time-out passes, then the line stays quiet through the
  // guard that follows it (if one does).
  bool TimeOut() {
    if (!timer->Fire()) return false;
    guard->Fire();
    return true;
  }
  size_t WritesOf(const std::string& frame) const {
    size_t n = 0;
    for (const auto& w : line->writes) n += w.text == frame;
    return n;
  }

  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  FakeJobHost jobs;
  FakeSerialLine* line = nullptr;
  FakeTimer* timer = nullptr;
  FakeTimer* guard = nullptr;
  FakeTimer* noisy = nullptr;
  std::unique_ptr<TTransData> trans;
};

const std::string ReadFrame = ":010310000002EA\r\n";

// What the jobs end with when the line kept spoiling a request's frames:
// the line first, the request's address beside it.
std::string LineFault(int address, int times) {
  return "Line fault: on COM3 (ttyS2) a request or its answer was spoiled " + std::to_string(times) +
         " times in a row (the request for the address " + std::to_string(address) +
         "; QZ refused nothing). Check the cable, its connectors and the line settings.";
}

}  // namespace

TEST_F(SerialTransport, PortNumberAndSettingsComeFromTheCommunicationSettings) {
  EXPECT_EQ(line->device, "/dev/ttyS2");
  EXPECT_EQ(line->settings, (TLineSettings{9600, 7, 2, 1}));
}

TEST_F(SerialTransport, AnswerSplitOverReadsIsStoredInTheHeadRequest) {
  QSignalSpy answered(trans.get(), &TTransData::RequestAnswered);
  TCodeFormat* c = SendRead();
  ASSERT_EQ(line->writes.size(), 1u);
  EXPECT_EQ(line->writes[0].text, ReadFrame);
  EXPECT_TRUE(timer->active);
  EXPECT_FALSE(trans->AnsweredFlag());

  const std::string answer = AnswerFrame({1, 3, 4, 0x12, 0x34, 0xAB, 0xCD});
  line->Deliver("\x00garbage:01");  // noise, and a ':' that the real frame restarts
  line->Deliver(answer.substr(0, 7));
  EXPECT_EQ(c->ResponseReady, 0);
  line->Deliver(answer.substr(7));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Error, 0);
  EXPECT_EQ(std::vector<uint8_t>(c->Data, c->Data + 6), (std::vector<uint8_t>{3, 4, 0x12, 0x34, 0xAB, 0xCD}));
  EXPECT_EQ(c->ReceivedLength, 7u);
  EXPECT_TRUE(trans->AnsweredFlag());
  EXPECT_TRUE(trans->LinkEstablished());
  EXPECT_FALSE(timer->active);
  EXPECT_EQ(answered.count(), 1);
}

TEST_F(SerialTransport, FrameWithNoRequestOutstandingIsDropped) {
  Establish();
  // The next request is queued but not yet sent when a stray copy of the
  // last answer comes in: it must not complete the new request.
  TCodeFormat* c = gen.GenReadRegsCode(0x1000, 2);
  queue.Push(c);
  const size_t writes = line->writes.size();
  line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 2}));
  line->Deliver(":0103040001000200\r\n");  // nor is a bad one re-sent
  EXPECT_EQ(c->ResponseReady, 0);
  EXPECT_EQ(line->writes.size(), writes);
  EXPECT_EQ(trans->BadAnswerResends(), 0);
  trans->SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
  line->Deliver(AnswerFrame({1, 3, 4, 0, 5, 0, 6}));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 5);
}

TEST_F(SerialTransport, ExceptionAnswerMarksTheRequestFailed) {
  TCodeFormat* c = SendRead();
  line->Deliver(AnswerFrame({1, 0x83, 2}));
  EXPECT_EQ(c->Error, 1);
  EXPECT_EQ(c->ResponseReady, 0);
  EXPECT_FALSE(timer->active);
}

TEST_F(SerialTransport, BadAnswersAreResentThreeTimesThenTheJobsEnd) {
  Establish();
  TCodeFormat* c = SendRead();
  const std::string badLrc = ":0103040001000200\r\n";
  const std::string badHex = ":01030400010002ZZ\r\n";
  // Well-formed frames that answer no request of ours are no bad answers:
  // they are dropped and the request goes on waiting.
  const std::string otherStation = AnswerFrame({2, 3, 4, 0, 1, 0, 2});
  const std::string otherFunction = AnswerFrame({1, 1, 1, 5});
  line->Deliver(otherStation);
  line->Deliver(otherFunction);
  EXPECT_EQ(trans->BadAnswerResends(), 0);
  EXPECT_EQ(WritesOf(ReadFrame), 2u);
  EXPECT_TRUE(timer->active);
  line->Deliver(badLrc);
  line->Deliver(badHex);
  line->Deliver(badLrc);
  EXPECT_EQ(trans->BadAnswerResends(), 3);
  EXPECT_EQ(WritesOf(ReadFrame), 1u + 1u + 3u);  // Establish, the send, three re-sends
  EXPECT_TRUE(jobs.messages.empty());
  line->Deliver(badLrc);
  EXPECT_EQ(WritesOf(ReadFrame), 5u);
  ASSERT_EQ(jobs.messages.size(), 1u);
  EXPECT_EQ(jobs.messages[0], LineFault(0x1000, 4));
  EXPECT_GE(jobs.flagClears, 1);
  EXPECT_FALSE(line->open);
  EXPECT_FALSE(timer->active);
  EXPECT_EQ(c->ResponseReady, 0);
}

// The kind: a count of spoiled frames carried from one request into the
// next. However a request ends after three spoiled answers, the next one
// gets its own three re-sends before the line is named.
TEST_F(SerialTransport, EachRequestHasItsOwnCountOfSpoiledFrames) {
  const std::string spoiled = ":0103040001000200\r\n";
  const struct {
    const char* name;
    std::string ending;  // the answer to the fourth copy
  } rows[] = {
      {"a good answer", AnswerFrame({1, 3, 4, 0, 1, 0, 2})},
      {"a refusal", AnswerFrame({1, 0x83, 2})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    Establish();
    SendRead();
    for (int i = 0; i < 3; ++i) line->Deliver(spoiled);
    EXPECT_EQ(trans->BadAnswerResends(), 3);
    line->Deliver(row.ending);
    EXPECT_TRUE(jobs.messages.empty());
    Finish();
    const size_t before = line->writes.size();
    TCodeFormat* next = SendRead();
    for (int i = 0; i < 3; ++i) line->Deliver(spoiled);
    EXPECT_TRUE(jobs.messages.empty());
    EXPECT_EQ(line->writes.size(), before + 4);  // sent, then three times again
    line->Deliver(AnswerFrame({1, 3, 4, 0, 5, 0, 6}));
    EXPECT_EQ(next->ResponseReady, 1);
    EXPECT_EQ(next->Data[3], 5);
    Finish();
  }
}

TEST_F(SerialTransport, EstablishedLineResendsThreeTimesThenTimeOut) {
  Establish();
  jobs.monitoring = true;
  SendRead();
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(TimeOut());
    EXPECT_EQ(trans->TimeoutResends(), i);
    EXPECT_TRUE(jobs.messages.empty());
  }
  EXPECT_EQ(WritesOf(ReadFrame), 2u + 3u);
  ASSERT_TRUE(TimeOut());
  EXPECT_EQ(WritesOf(ReadFrame), 5u);
  ASSERT_EQ(jobs.messages.size(), 1u);
  EXPECT_EQ(jobs.messages[0], "Time out!!");
  EXPECT_EQ(jobs.detectCreates, 0);  // an established line never enters the detection
  EXPECT_EQ(jobs.monitorStops, 1);
  EXPECT_EQ(jobs.waitCloses, 1);
  EXPECT_GE(jobs.flagClears, 1);
  EXPECT_FALSE(line->open);
  EXPECT_FALSE(trans->LinkEstablished());
  EXPECT_EQ(trans->TimeoutResends(), 0);
  EXPECT_FALSE(timer->active);
}

TEST_F(SerialTransport, ATimeOutSaysWhatTheEndedJobsLeaveAndItsLateAnswersReachNoLaterRequest) {
  Establish();
  SendRead();
  jobs.endedJobsNote = "QZ may hold half a program.";
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(TimeOut());
  EXPECT_EQ(jobs.messages, std::vector<std::string>{"Time out!!\n\nQZ may hold half a program."});
  ASSERT_FALSE(line->open);
  Finish();
  // The line comes back: the answers to the four frames wait in the closed
  // port. The next request, after the port has opened again, gets its own.
  for (int i = 0; i < 4; ++i) line->input += AnswerFrame({1, 3, 4, 0, 7, 0, 8});
  TCodeFormat* next = SendRead();
  // Soon after, the line quiets down before the request goes out.
  EXPECT_TRUE(trans->Guarding());
  ASSERT_TRUE(guard->Fire());
  EXPECT_TRUE(line->open);
  EXPECT_EQ(next->ResponseReady, 0);
  line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 9}));
  EXPECT_EQ(next->ResponseReady, 1);
  EXPECT_EQ(next->Data[5], 9);
}

TEST_F(SerialTransport, AfterATimeOutTheLineQuietsDownBeforeTheFrameGoesOutAgain) {
  Establish();
  TCodeFormat* c = SendRead();
  ASSERT_TRUE(timer->Fire());
  // Nothing goes out while the guard runs; what comes meanwhile is dropped
  // and starts the guard over.
  EXPECT_TRUE(trans->Guarding());
  EXPECT_TRUE(guard->active);
  EXPECT_GE(guard->interval, 2 * timer->interval);
  EXPECT_EQ(WritesOf(ReadFrame), 2u);
  const int starts = guard->starts;
  line->Deliver(AnswerFrame({1, 3, 4, 0, 7, 0, 8}));
  EXPECT_EQ(c->ResponseReady, 0);
  EXPECT_EQ(guard->starts, starts + 1);
  EXPECT_EQ(WritesOf(ReadFrame), 2u);
  // Quiet: the frame goes out again and its answer is taken.
  ASSERT_TRUE(guard->Fire());
  EXPECT_EQ(WritesOf(ReadFrame), 3u);
  EXPECT_TRUE(timer->active);
  line->Deliver(AnswerFrame({1, 3, 4, 0, 5, 0, 6}));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 5);
  EXPECT_FALSE(trans->Guarding());
  EXPECT_TRUE(jobs.messages.empty());
}

TEST_F(SerialTransport, AnAnswerWaitingWhenTheTimeOutFiresIsTakenAndNothingIsSentAgain) {
  Establish();
  TCodeFormat* c = SendRead();
  // The answer came in time; the event loop reached the time-out first.
  line->input += AnswerFrame({1, 3, 4, 0, 7, 0, 8});
  ASSERT_TRUE(TimeOut());
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 7);
  EXPECT_EQ(WritesOf(ReadFrame), 2u);  // Establish and the send
  EXPECT_EQ(trans->TimeoutResends(), 0);
  EXPECT_FALSE(timer->active);
}

// The kind: an answer that comes after its time-out, taken for another
// request. Whenever the late answer comes (while the line quiets down after
// the time-out, after the frame sent again was answered, or not at all),
// each request gets its own answer, the next request of the same shape too.
TEST_F(SerialTransport, ALateAnswerIsNeverTakenForTheNextRequest) {
  const std::string late = AnswerFrame({1, 3, 4, 0, 7, 0, 8});
  const std::string again = AnswerFrame({1, 3, 4, 0, 7, 0, 9});
  enum When { DuringTheGuard, AfterTheAnswerAgain, Never };
  const struct {
    const char* name;
    When when;
    uint16_t address, countOrValue;
    uint8_t function;
    std::vector<uint8_t> answer;  // the next request's own answer
  } rows[] = {
      {"while the line quiets down, then another read", DuringTheGuard, 0x1001, 2, 3, {3, 4, 0, 5, 0, 6}},
      {"after the frame sent again was answered, then another read",
       AfterTheAnswerAgain,
       0x1001,
       2,
       3,
       {3, 4, 0, 5, 0, 6}},
      {"after the frame sent again was answered, then a write", AfterTheAnswerAgain, 0x1004, 9, 6, {6, 0x10, 4, 0, 9}},
      {"never, then another read", Never, 0x1001, 2, 3, {3, 4, 0, 5, 0, 6}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    Establish();
    TCodeFormat* first = SendRead();
    ASSERT_TRUE(timer->Fire());
    if (row.when == DuringTheGuard) line->Deliver(late);
    ASSERT_TRUE(guard->Fire());
    EXPECT_EQ(WritesOf(ReadFrame), 3u);
    line->Deliver(again);
    EXPECT_EQ(first->ResponseReady, 1);
    EXPECT_EQ(first->Data[5], 9);
    Finish();
    TCodeFormat* next = gen.GenReadRegsCode(row.address, row.countOrValue);
    next->FunctionCode = row.function;
    queue.Push(next);
    const size_t sent = line->writes.size();
    trans->SendRequest(row.address, row.countOrValue, row.function);
    // While an earlier frame may still be answered, the request waits.
    EXPECT_EQ(line->writes.size(), sent + (row.when == DuringTheGuard ? 1 : 0));
    if (row.when == AfterTheAnswerAgain) line->Deliver(late);
    EXPECT_EQ(next->ResponseReady, 0);
    guard->Fire();
    ASSERT_EQ(line->writes.size(), sent + 1);
    EXPECT_EQ(line->writes.back().text.substr(3, 6), row.function == 3 ? "031001" : "061004");
    if (row.function != 3) line->Deliver(late);  // a read's answer is no write's
    EXPECT_EQ(next->ResponseReady, 0);
    std::vector<uint8_t> own = {1};
    own.insert(own.end(), row.answer.begin(), row.answer.end());
    line->Deliver(AnswerFrame(own));
    EXPECT_EQ(next->ResponseReady, 1);
    ASSERT_GE(trans->DataArea().size(), row.answer.size());
    EXPECT_EQ(std::vector<uint8_t>(trans->DataArea().begin(), trans->DataArea().begin() + row.answer.size()),
              row.answer);
    EXPECT_TRUE(jobs.messages.empty());
    Finish();
  }
}

// Answers that keep coming after the time-out end the jobs with a message
// that names the late line, not the silent one.
TEST_F(SerialTransport, AnswersThatAlwaysComeLateNameTheLine) {
  Establish();
  jobs.endedJobsNote = "QZ may hold half a program.";
  TCodeFormat* c = SendRead();
  for (int copy = 0; copy < 4; ++copy) {
    ASSERT_TRUE(timer->Fire()) << copy;
    line->Deliver(AnswerFrame({1, 3, 4, 0, 7, 0, 8}));
    ASSERT_TRUE(guard->Fire()) << copy;
  }
  EXPECT_EQ(WritesOf(ReadFrame), 1u + 4u);
  EXPECT_EQ(c->ResponseReady, 0);
  EXPECT_EQ(jobs.messages,
            std::vector<std::string>{"Line fault: on COM3 (ttyS2) the answers came later than the time-out, so none "
                                     "was used (the request for the address 4096; QZ refused nothing). Check the "
                                     "line, or set a longer time-out in the communication settings.\n\nQZ may hold "
                                     "half a program."});
  EXPECT_FALSE(line->open);
}

// A line that has not answered yet and answers late works with its
// settings: the frame goes out again with them and the detection never
// starts.
TEST_F(SerialTransport, ALateFirstAnswerKeepsTheSettings) {
  const TLineSettings configured = info.LineSettings();
  TCodeFormat* c = SendRead();
  ASSERT_TRUE(timer->Fire());
  line->Deliver(AnswerFrame({1, 3, 4, 0, 7, 0, 8}));
  ASSERT_TRUE(guard->Fire());
  EXPECT_EQ(jobs.detectCreates, 0);
  ASSERT_EQ(WritesOf(ReadFrame), 2u);
  EXPECT_EQ(line->writes.back().settings, configured);
  line->Deliver(AnswerFrame({1, 3, 4, 0, 5, 0, 6}));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(c->Data[3], 5);
  EXPECT_EQ(info.LineSettings(), configured);
  EXPECT_TRUE(jobs.messages.empty());
}

TEST_F(SerialTransport, DetectionFindsA19200_8O1ControllerAtCombination51) {
  const TLineSettings controller{19200, 8, 1, 1};
  TCodeFormat* c = SendRead();
  int combinations = 0;
  while (jobs.detectCloses == 0 && combinations < 100) {
    ASSERT_TRUE(TimeOut());
    ++combinations;
    ASSERT_TRUE(jobs.detectWindow);
    EXPECT_TRUE(jobs.detectShown);
    if (line->writes.back().settings == controller) line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 2}));
  }
  EXPECT_EQ(combinations, 51);
  EXPECT_EQ(jobs.detectCreates, 1);
  ASSERT_EQ(jobs.displays.size(), 51u);
  EXPECT_EQ(jobs.displays.back().Baud, 19200);
  EXPECT_EQ(jobs.displays.back().DataBits, 8);
  EXPECT_EQ(jobs.displays.back().Parity, "Odd");
  EXPECT_EQ(jobs.displays.back().StopBits, 1);
  EXPECT_EQ(jobs.displays.back().ComPort, 3);
  // The settings that worked are stored; the answer itself is dropped and
  // the jobs restart with the new settings.
  EXPECT_EQ(info.LineSettings(), controller);
  EXPECT_EQ(info.ComPort, 3);
  EXPECT_EQ(c->ResponseReady, 0);
  EXPECT_TRUE(trans->DetectUsed());
  EXPECT_EQ(trans->TimeoutResends(), 0);
  EXPECT_TRUE(jobs.messages.empty());
  // The frames sent with the other settings may still be answered: the
  // restarted jobs' first request waits for the line to quiet down, for no
  // longer than a frame answered in time would take.
  Finish();
  const size_t sent = line->writes.size();
  SendRead();
  EXPECT_TRUE(trans->Guarding());
  EXPECT_LE(guard->interval, 3 * timer->interval + 1);
  EXPECT_EQ(line->writes.size(), sent);
  ASSERT_TRUE(guard->Fire());
  EXPECT_EQ(line->writes.size(), sent + 1);
}

TEST_F(SerialTransport, SilentControllerEndsWithAutoDetectFailAfter72And1Trials) {
  SendRead();
  int fires = 0;
  while (jobs.messages.empty() && fires < 100) {
    ASSERT_TRUE(TimeOut());
    ++fires;
  }
  EXPECT_EQ(fires, 74);  // 72 combinations, 9600 7E1 once more, then the end
  EXPECT_EQ(line->writes.size(), 1u + 73u);
  EXPECT_EQ(line->writes.back().settings, (TLineSettings{9600, 7, 2, 1}));
  // Said with what the jobs left: the one request went out with every
  // setting, a read, and nothing after it.
  ASSERT_EQ(jobs.messages.size(), 1u);
  EXPECT_EQ(jobs.messages[0],
            "Auto Detect Fail\n\nQZ did not answer on COM3 (ttyS2) with any of the serial settings tried: nothing was "
            "sent to it, and QZ holds what it held.");
  EXPECT_EQ(jobs.detectCancels, 1);
  EXPECT_FALSE(jobs.detectWindow);
  EXPECT_GE(jobs.flagClears, 1);
  EXPECT_FALSE(line->open);
  EXPECT_FALSE(timer->active);
  EXPECT_EQ(line->settings, (TLineSettings{9600, 7, 2, 1}));
}

TEST_F(SerialTransport, RetriesShowTheirCountBeforeTheCombinations) {
  info.Retry = 2;
  SendRead();
  TimeOut();
  TimeOut();
  TimeOut();
  ASSERT_EQ(jobs.displays.size(), 3u);
  EXPECT_EQ(jobs.displays[0].RetryCount, 1);
  EXPECT_EQ(jobs.displays[0].Baud, 9600);
  EXPECT_EQ(jobs.displays[1].RetryCount, 2);
  EXPECT_EQ(jobs.displays[2].RetryCount, 0);
  EXPECT_EQ(jobs.displays[2].Baud, 4800);
  // An answer during the retries counts as found, with the configured settings.
  line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 2}));
  EXPECT_EQ(jobs.detectCloses, 1);
  EXPECT_EQ(info.Baud, 4800);
}

TEST_F(SerialTransport, FoundSettingsAreNotStoredDuringStepOneOfTheBaudRateJob) {
  jobs.baudJob = true;
  jobs.baudJobStep = 1;
  trans->SetPreviousLineSettings({38400, 8, 0, 1});
  SendRead();
  TimeOut();
  EXPECT_EQ(line->writes.back().settings, (TLineSettings{38400, 8, 0, 1}));
  line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 2}));
  EXPECT_EQ(jobs.detectCloses, 1);
  EXPECT_EQ(info.LineSettings(), (TLineSettings{9600, 7, 2, 1}));
}

TEST_F(SerialTransport, DetectionThatCannotOpenThePortEndsTheJobs) {
  SendRead();
  TimeOut();  // the first combination goes out
  line->open = false;
  line->openable = false;
  TimeOut();
  ASSERT_EQ(jobs.messages.size(), 2u);
  EXPECT_EQ(jobs.messages[0], "Communication port COM3 (ttyS2) is in use or does not exist");
  EXPECT_EQ(jobs.messages[1], "Cannot open communication port COM3 (ttyS2)");
  EXPECT_EQ(jobs.detectCancels, 1);
  EXPECT_GE(jobs.flagClears, 1);
  EXPECT_FALSE(timer->active);
}

TEST_F(SerialTransport, SendOnAPortThatCannotOpenEndsThroughTheTimeOut) {
  line->open = false;
  line->openable = false;
  SendRead();
  EXPECT_TRUE(line->writes.empty());
  EXPECT_TRUE(timer->active);
  TimeOut();
  ASSERT_FALSE(jobs.messages.empty());
  EXPECT_EQ(jobs.messages.back(), "Cannot open communication port COM3 (ttyS2)");
  EXPECT_GE(jobs.flagClears, 1);
}

TEST_F(SerialTransport, PayloadOfWritesGoesIntoTheFrame) {
  const uint16_t regs[2] = {0x000A, 0x0102};
  TCodeFormat* c = gen.GenWriteRegsCode(0x0001, 2, regs);
  queue.Push(c);
  trans->SetDataArea(c->Data, 4);
  trans->SendRequest(c->Address, c->CountOrValue, c->FunctionCode);
  EXPECT_EQ(line->writes.back().text, ":01100001000204000A0102DB\r\n");
  // A read afterwards sends no payload (the request before it given up
  // unanswered, the line quiets down first).
  trans->SendRequest(0x1000, 2, 3);
  EXPECT_EQ(line->writes.size(), 1u);
  ASSERT_TRUE(guard->Fire());
  EXPECT_EQ(line->writes.back().text, ReadFrame);
  info.StationId = 0x100;  // only the low byte goes out
  trans->SendRequest(0x1000, 2, 3);
  EXPECT_EQ(line->writes.size(), 2u);
  ASSERT_TRUE(guard->Fire());
  EXPECT_EQ(line->writes.back().text.substr(0, 5), ":0003");
}

// Frames spoiled on the line, either way: an answer that fails the check, and
// the controller's exception 7 naming the request's function code (the
// request reached it spoiled), are sent again; a real refusal is not; an
// exception naming another function code is no answer of this request.
TEST_F(SerialTransport, AFrameSpoiledEitherWayIsSentAgainAndARefusalIsNot) {
  enum Outcome { SentAgain, Refused, NotItsOwn };
  const struct {
    const char* name;
    std::string answer;
    Outcome outcome;
  } rows[] = {
      {"the answer spoiled", ":0103040001000200\r\n", SentAgain},
      {"the request spoiled", AnswerFrame({1, 0x83, 7}), SentAgain},
      // An exception of another function code is another request's (a late
      // one, another master's): the request waits on for its own answer.
      {"another function code's request spoiled", AnswerFrame({1, 0x8B, 7}), NotItsOwn},
      {"another function code refused", AnswerFrame({1, 0x86, 2}), NotItsOwn},
      {"an illegal address", AnswerFrame({1, 0x83, 2}), Refused},
      {"an illegal value", AnswerFrame({1, 0x83, 3}), Refused},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    Establish();
    TCodeFormat* c = SendRead();
    line->Deliver(row.answer);
    EXPECT_EQ(WritesOf(ReadFrame), row.outcome == SentAgain ? 3u : 2u);
    EXPECT_EQ(c->Error, row.outcome == Refused ? 1 : 0);
    EXPECT_EQ(timer->active, row.outcome != Refused);
    if (row.outcome != Refused) {
      // Its own answer (the copy's) completes the request.
      line->Deliver(AnswerFrame({1, 3, 4, 0, 7, 0, 8}));
      EXPECT_EQ(c->ResponseReady, 1);
      EXPECT_EQ(c->Data[3], 7);
    }
    EXPECT_TRUE(jobs.messages.empty());
    EXPECT_TRUE(line->open);
    Finish();
  }
}

// However the frames are spoiled, a request gets as many copies as the
// Retry setting allows, three at least; then every job ends with a message
// that names the line and what the ended jobs leave behind.
TEST_F(SerialTransport, ALineThatKeepsSpoilingTheFramesEndsTheJobsNamingTheLine) {
  const std::string spoiledAnswer = ":0103040001000200\r\n";
  const std::string spoiledRequest = AnswerFrame({1, 0x83, 7});
  const struct {
    const char* name;
    int retry;
    std::vector<std::string> answers;  // one per copy sent, the last one ends the jobs
  } rows[] = {
      {"requests spoiled, no retries set", 0, {spoiledRequest, spoiledRequest, spoiledRequest, spoiledRequest}},
      {"requests spoiled, three retries set", 3, {spoiledRequest, spoiledRequest, spoiledRequest, spoiledRequest}},
      {"answers and requests spoiled", 0, {spoiledAnswer, spoiledRequest, spoiledAnswer, spoiledRequest}},
      {"requests spoiled, five retries set",
       5,
       {spoiledRequest, spoiledRequest, spoiledRequest, spoiledRequest, spoiledRequest, spoiledRequest}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    info.Retry = row.retry;
    Establish();
    jobs.endedJobsNote = "QZ may hold half a program.";
    TCodeFormat* c = SendRead();
    for (size_t i = 0; i < row.answers.size(); ++i) {
      EXPECT_TRUE(jobs.messages.empty()) << i;
      EXPECT_EQ(WritesOf(ReadFrame), 2u + i) << i;
      line->Deliver(row.answers[i]);
    }
    EXPECT_EQ(WritesOf(ReadFrame), 1u + row.answers.size());
    EXPECT_EQ(jobs.messages,
              std::vector<std::string>{LineFault(0x1000, int(row.answers.size())) + "\n\nQZ may hold half a program."});
    EXPECT_EQ(c->Error, 0);
    EXPECT_GE(jobs.flagClears, 1);
    EXPECT_FALSE(line->open);
    EXPECT_FALSE(timer->active);
    // The next link starts afresh: its first spoiled frame is sent again.
    Finish();
    jobs.messages.clear();
    SendRead();
    line->Deliver(spoiledRequest);
    EXPECT_TRUE(jobs.messages.empty());
    EXPECT_EQ(trans->BadAnswerResends(), 1);
    Finish();
  }
}

// ---------------------------------------------------------------- given-up requests

// The kind: a request given up with a frame of it unanswered, however it
// was given up, and the answer to that frame coming while the next
// request waits. The next request is held behind the guard as after a
// time-out; the late answer (which fits it) is dropped; the next request
// then goes out and takes its own answer only.
namespace {

struct GiveUpRow {
  const char* name;
  std::function<void(SerialTransport&)> giveUp;  // the request in flight is given up
};

void PrintTo(const GiveUpRow& row, std::ostream* os) { *os << row.name; }

class GivenUpRequests : public SerialTransport, public ::testing::WithParamInterface<GiveUpRow> {
public:
  // Test access for the rows.
  TTransData& Trans() { return *trans; }
  FakeSerialLine& Line() { return *line; }
};

const GiveUpRow GiveUps[] = {
    {"OneFrameInFlightGivenUpByTheJobs",
     [](SerialTransport& t) { static_cast<GivenUpRequests&>(t).Trans().ResetLinkState(); }},
    {"OneFrameInFlightAndTheNextSentWithoutAWord", [](SerialTransport&) {}},
    {"SentAgainAfterASpoiledAnswerThenGivenUp",
     [](SerialTransport& t) {
       auto& g = static_cast<GivenUpRequests&>(t);
       g.Line().Deliver(":0103040001000200\r\n");
       g.Trans().ResetLinkState();
     }},
    {"OneFrameInFlightAndThePortClosed",
     [](SerialTransport& t) { static_cast<GivenUpRequests&>(t).Trans().CloseComPort(); }},
};

}  // namespace

TEST_P(GivenUpRequests, TheNextRequestWaitsBehindTheGuardAndTakesOnlyItsOwnAnswer) {
  Establish();
  TCodeFormat* first = SendRead();
  GetParam().giveUp(*this);
  Finish();
  const size_t sent = line->writes.size();
  // The next request, a read of the same shape: held while the given-up
  // frame may still be answered.
  TCodeFormat* next = SendRead();
  EXPECT_NE(next, first);
  EXPECT_TRUE(trans->Guarding());
  EXPECT_EQ(line->writes.size(), sent);
  // Not before the frame's answer could still come, as after a time-out.
  EXPECT_GE(guard->interval, timer->interval);
  line->open = true;                                  // the port reopened (it reads again)
  line->Deliver(AnswerFrame({1, 3, 4, 0, 7, 0, 8}));  // the given-up frame's answer
  EXPECT_EQ(next->ResponseReady, 0);
  ASSERT_TRUE(guard->Fire());
  ASSERT_EQ(line->writes.size(), sent + 1);
  EXPECT_EQ(line->writes.back().text, ReadFrame);
  EXPECT_EQ(next->ResponseReady, 0);
  line->Deliver(AnswerFrame({1, 3, 4, 0, 5, 0, 6}));
  EXPECT_EQ(next->ResponseReady, 1);
  EXPECT_EQ(next->Data[3], 5);
  EXPECT_TRUE(jobs.messages.empty());
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Serial, GivenUpRequests, ::testing::ValuesIn(GiveUps),
                         [](const auto& info) { return std::string(info.param.name); });

// A given-up request whose frame was answered before the next one comes
// holds nothing back.
TEST_F(SerialTransport, AGivenUpRequestAnsweredMeanwhileHoldsNothingBack) {
  Establish();
  SendRead();
  trans->ResetLinkState();
  Finish();
  line->Deliver(AnswerFrame({1, 3, 4, 0, 7, 0, 8}));  // its answer, during the guard
  ASSERT_TRUE(guard->Fire());
  EXPECT_FALSE(trans->Guarding());
  const size_t sent = line->writes.size();
  SendRead();
  EXPECT_EQ(line->writes.size(), sent + 1);
}

// ---------------------------------------------------------------- echoes

// The kind: a write that starts or stops motion confirmed by the echo of
// another write to the same address (a late echo of the opposite value).
// Each write the program makes to start or stop motion gets the echo of
// its opposite first: never taken; then its own: taken.
namespace {

struct EchoRow {
  const char* name;
  uint8_t station;
  std::function<TCodeFormat*(TCodeGenerator&)> write;
  uint16_t opposite;  // the value of the write an earlier echo answers
};

void PrintTo(const EchoRow& row, std::ostream* os) { *os << row.name; }

class Echoes : public SerialTransport, public ::testing::WithParamInterface<EchoRow> {};

const EchoRow EchoRows[] = {
    {"JogXReleaseAfterJogPlus", 1, [](TCodeGenerator& g) { return g.GenWriteRegByNameCode("D1846", 0); }, 4},
    {"JogXReleaseAfterJogMinus", 1, [](TCodeGenerator& g) { return g.GenWriteRegByNameCode("D1846", 0); }, 8},
    {"JogXPlusAfterARelease", 1, [](TCodeGenerator& g) { return g.GenWriteRegByNameCode("D1846", 4); }, 0},
    {"JogYReleaseAfterJogPlus", 1, [](TCodeGenerator& g) { return g.GenWriteRegByNameCode("D1926", 0); }, 4},
    {"JogZReleaseAfterJogMinus", 1, [](TCodeGenerator& g) { return g.GenWriteRegByNameCode("D2006", 0); }, 8},
    {"StopOxAfterAJog", 1, [](TCodeGenerator& g) { return g.GenWriteCode("D1846", 1); }, 4},
    {"StopOyAfterAJog", 1, [](TCodeGenerator& g) { return g.GenWriteCode("D1926", 1); }, 8},
    {"StopO100AfterRunO100", 1, [](TCodeGenerator& g) { return g.GenWriteCode("M1072", 0); }, 0xFF00},
    {"RunO100AfterStopO100", 1, [](TCodeGenerator& g) { return g.GenWriteCode("M1072", 1); }, 0x0000},
    {"AllServoOffAfterAllServoOn", 254, [](TCodeGenerator& g) { return g.GenWriteRegCode(50, 0x80); }, 1},
    {"AllServoOnAfterAllServoOff", 254, [](TCodeGenerator& g) { return g.GenWriteRegCode(50, 1); }, 0x80},
    {"ServoOffOfADriveAfterServoOn", 254, [](TCodeGenerator& g) { return g.GenWriteRegCode(110, 0x80); }, 1},
};

}  // namespace

TEST_P(Echoes, AWriteIsConfirmedOnlyByTheEchoOfItsOwnValue) {
  const EchoRow& row = GetParam();
  Establish();
  info.StationId = row.station;
  TCodeFormat* w = row.write(gen);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->FunctionCode == 5 || w->FunctionCode == 6);
  queue.Push(w);
  trans->SendCodeFormat(*w);
  const auto echo = [&](uint16_t value) {
    return AnswerFrame({row.station, w->FunctionCode, uint8_t(w->Address >> 8), uint8_t(w->Address & 0xFF),
                        uint8_t(value >> 8), uint8_t(value & 0xFF)});
  };
  line->Deliver(echo(row.opposite));
  EXPECT_EQ(w->ResponseReady, 0);
  EXPECT_FALSE(trans->AnsweredFlag());
  EXPECT_TRUE(timer->active);  // still waiting for its own
  line->Deliver(echo(w->CountOrValue));
  EXPECT_EQ(w->ResponseReady, 1);
  EXPECT_TRUE(jobs.messages.empty());
  Finish();
}

INSTANTIATE_TEST_SUITE_P(MotionWrites, Echoes, ::testing::ValuesIn(EchoRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- read sizes

// The kind: a read answered with another byte count than it asks for (the
// late answer of another read). Each read, by its own rule, takes exactly
// the counts the rule allows.
namespace {

struct ReadSizeRow {
  const char* name;
  uint8_t function;
  uint16_t address;
  uint16_t count;
  ModbusAscii::TReadAnswer rule;
  uint8_t answered;  // the answer's byte count
  bool taken;
};

void PrintTo(const ReadSizeRow& row, std::ostream* os) { *os << row.name; }

class ReadSizes : public SerialTransport, public ::testing::WithParamInterface<ReadSizeRow> {};

using RA = ModbusAscii::TReadAnswer;
const ReadSizeRow ReadSizeRows[] = {
    {"OneRegisterTakesTwoBytes", 3, 0x1000, 1, RA::AsAsked, 2, true},
    {"OneRegisterRefusesFour", 3, 0x1000, 1, RA::AsAsked, 4, false},
    {"TwoRegistersRefuseTwo", 3, 0x1000, 2, RA::AsAsked, 2, false},
    {"TwoRegistersRefuseSix", 3, 0x1000, 2, RA::AsAsked, 6, false},
    {"ThirtyTwoRegistersTakeSixtyFour", 3, 0x1000, 32, RA::AsAsked, 64, true},
    {"ThirtyTwoRegistersRefuseSixtyTwo", 3, 0x1000, 32, RA::AsAsked, 62, false},
    {"SixteenCountersFromC210TakeSixtyFour", 3, 0x0ED2, 16, RA::AsAsked, 64, true},
    {"SixteenCountersFromC210RefuseThirtyTwo", 3, 0x0ED2, 16, RA::AsAsked, 32, false},
    {"CountersC198ToC201TakeTwelve", 3, 0x0EC6, 4, RA::AsAsked, 12, true},
    {"CountersC198ToC201RefuseEight", 3, 0x0EC6, 4, RA::AsAsked, 8, false},
    {"TwelveBitsTakeTwoBytes", 1, 0x0800, 12, RA::AsAsked, 2, true},
    {"TwelveBitsRefuseOneByte", 1, 0x0800, 12, RA::AsAsked, 1, false},
    {"TwelveBitsRefuseThreeBytes", 1, 0x0800, 12, RA::AsAsked, 3, false},
    {"MonitoringListOfThreeEntriesTakesTwelve", 3, 0x4190, 3, RA::FourPerItem, 12, true},
    {"MonitoringListOfThreeEntriesRefusesSix", 3, 0x4190, 3, RA::FourPerItem, 6, false},
    {"MonitoringListOfOneEntryRefusesTwo", 3, 0x4190, 1, RA::FourPerItem, 2, false},
    {"NetworkModuleOfNineTakesFour", 3, 100, 9, RA::UpToAsked, 4, true},
    {"NetworkModuleOfNineTakesEighteen", 3, 100, 9, RA::UpToAsked, 18, true},
    {"NetworkModuleOfNineRefusesTwenty", 3, 100, 9, RA::UpToAsked, 20, false},
    {"NetworkModuleOfNineRefusesAnOddCount", 3, 100, 9, RA::UpToAsked, 5, false},
};

}  // namespace

TEST_P(ReadSizes, AReadTakesOnlyAnAnswerOfTheByteCountItAsksFor) {
  const ReadSizeRow& row = GetParam();
  Establish();
  TCodeFormat* c =
      row.function == 1 ? gen.GenReadBitsCode(row.address, row.count) : gen.GenReadRegsCode(row.address, row.count);
  c->AnswerRule = row.rule;
  queue.Push(c);
  trans->SendCodeFormat(*c);
  std::vector<uint8_t> answer = {1, row.function, row.answered};
  for (int i = 0; i < row.answered; ++i) answer.push_back(uint8_t(i + 1));
  line->Deliver(AnswerFrame(answer));
  EXPECT_EQ(c->ResponseReady, row.taken ? 1 : 0);
  EXPECT_EQ(timer->active, !row.taken);
  EXPECT_EQ(trans->BadAnswerResends(), 0);  // not a spoiled answer: another request's
  EXPECT_TRUE(jobs.messages.empty());
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Reads, ReadSizes, ::testing::ValuesIn(ReadSizeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a line that never goes quiet

// The kind: a guard that characters keep restarting. Whatever the guard
// was for (a re-send after a time-out, a request held behind a given-up
// one), it ends after a bounded wait: every job ends with a message that
// names the line, and nothing more is sent.
namespace {

struct NoisyRow {
  const char* name;
  std::function<void(SerialTransport&)> startGuard;
};

void PrintTo(const NoisyRow& row, std::ostream* os) { *os << row.name; }

class NoisyLines : public SerialTransport, public ::testing::WithParamInterface<NoisyRow> {
public:
  FakeTimer& Timer() { return *timer; }
  TTransData& Trans() { return *trans; }
  TCodeFormat* Read() { return SendRead(); }
};

const NoisyRow NoisyRows[] = {
    {"AfterATimeOut", [](SerialTransport& t) { ASSERT_TRUE(static_cast<NoisyLines&>(t).Timer().Fire()); }},
    {"HoldingARequestBehindAGivenUpOne",
     [](SerialTransport& t) {
       auto& n = static_cast<NoisyLines&>(t);
       n.Trans().ResetLinkState();
       n.Read();
     }},
};

}  // namespace

TEST_P(NoisyLines, AGuardThatNeverEndsEndsTheJobsNamingTheLine) {
  Establish();
  jobs.endedJobsNote = "QZ may hold half a program.";
  SendRead();
  GetParam().startGuard(*this);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(trans->Guarding());
  const size_t sent = line->writes.size();
  // The bound: the guard's first wait and three guard times more.
  EXPECT_TRUE(noisy->active);
  EXPECT_EQ(noisy->interval, guard->interval + 3 * 2 * timer->interval);
  // Characters keep coming: each restarts the guard.
  for (int i = 0; i < 20; ++i) {
    const int starts = guard->starts;
    line->Deliver(i % 2 ? "noise" : AnswerFrame({2, 3, 2, 0, 1}));
    EXPECT_EQ(guard->starts, starts + 1);
    EXPECT_TRUE(jobs.messages.empty());
  }
  ASSERT_TRUE(noisy->Fire());
  EXPECT_EQ(jobs.messages,
            std::vector<std::string>{"Line fault: characters kept coming on COM3 (ttyS2) for 9 s without the pause a "
                                     "request waits for, so nothing more was sent (QZ refused nothing). Another "
                                     "device may be sending on the line, or it picks up noise: check the cable and "
                                     "that no other master is connected.\n\nQZ may hold half a program."});
  EXPECT_GE(jobs.flagClears, 1);
  EXPECT_FALSE(line->open);
  EXPECT_FALSE(trans->Guarding());
  EXPECT_FALSE(guard->active);
  EXPECT_EQ(line->writes.size(), sent);
}

INSTANTIATE_TEST_SUITE_P(Guards, NoisyLines, ::testing::ValuesIn(NoisyRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A request held back behind a given-up one longer than its own time-out
// says so, naming the line and the quiet it waits for, and the words go
// once it has gone out (or the link is closed).
TEST_F(SerialTransport, ARequestHeldLongerThanItsTimeOutSaysItWaitsForTheLine) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "the port closed" : "the request gone out");
    SetUp();
    jobs.lineWaits.clear();
    jobs.lineWaitEnds = 0;
    Establish();
    timer->interval = 50;
    SendRead();
    trans->ResetLinkState();  // given up with its frame in flight
    Finish();
    SendRead();
    ASSERT_TRUE(trans->Guarding());
    EXPECT_TRUE(jobs.lineWaits.empty()) << "said before its time-out";
    ASSERT_TRUE(WaitFor([&] { return !jobs.lineWaits.empty(); }, 30000));
    EXPECT_EQ(jobs.lineWaits,
              std::vector<std::string>{"The next request waits until COM3 (ttyS2) has been quiet for 1 s: answers to "
                                       "requests given up may still come on it, or characters keep coming on it (QZ "
                                       "refused nothing). It goes out once the line is quiet; if this lasts, check the "
                                       "cable and that no other master is connected."});
    EXPECT_EQ(jobs.lineWaitEnds, 0);
    const size_t sent = line->writes.size();
    if (closed)
      trans->CloseComPort();
    else
      ASSERT_TRUE(guard->Fire());
    EXPECT_EQ(jobs.lineWaitEnds, 1);
    EXPECT_EQ(line->writes.size(), closed ? sent : sent + 1);
    Finish();
  }
}

// A line that goes quiet within the bound ends the guard as usual: the
// bound is stopped with it.
TEST_F(SerialTransport, AGuardThatEndsStopsItsBound) {
  Establish();
  SendRead();
  ASSERT_TRUE(timer->Fire());
  EXPECT_TRUE(noisy->active);
  line->Deliver("noise");
  ASSERT_TRUE(guard->Fire());
  EXPECT_FALSE(noisy->active);
  EXPECT_FALSE(trans->Guarding());
  EXPECT_TRUE(jobs.messages.empty());
}

// A frame sent again and answered after the user chose another link in the
// settings: the answer is the request's own (it went out on this line), but
// the settings keep the user's choice.
TEST_F(SerialTransport, AnAnswerOnTheOldLineKeepsTheLinkTheUserChose) {
  Establish();
  TCodeFormat* c = SendRead();
  ASSERT_TRUE(TimeOut());  // sent again
  info.ComPort = TCommInfo::SimulatorPort;
  line->Deliver(AnswerFrame({1, 3, 4, 0, 5, 0, 6}));
  EXPECT_EQ(c->ResponseReady, 1);
  EXPECT_EQ(info.ComPort, TCommInfo::SimulatorPort);
  EXPECT_EQ(trans->TimeoutResends(), 0);
}

// ---------------------------------------------------------------- a copy that waits for the line

// A copy of the request in flight, due after its time-out, that characters
// on the line keep holding back longer than its time-out says so, naming
// the request and the line, until it goes out; one late answer in the quiet
// spell holds it back no longer than the guard and says nothing.
namespace {

struct CopyWaitRow {
  const char* name;
  bool keepsTalking;  // characters keep coming, or one late answer came
};

void PrintTo(const CopyWaitRow& row, std::ostream* os) { *os << row.name; }

class CopyWaits : public SerialTransport, public ::testing::WithParamInterface<CopyWaitRow> {};

const CopyWaitRow CopyWaitRows[] = {
    {"CharactersKeepComing", true},
    {"OneLateAnswer", false},
};

}  // namespace

TEST_P(CopyWaits, ACopyHeldLongerThanItsTimeOutByCharactersOnTheLineSaysItWaits) {
  Establish();
  timer->interval = 50;
  SendRead();
  ASSERT_TRUE(timer->Fire());  // no answer in time: the copy waits for the quiet
  ASSERT_TRUE(trans->Guarding());
  const size_t sent = line->writes.size();
  QElapsedTimer held;
  held.start();
  if (GetParam().keepsTalking) {
    line->Deliver("noise");
    EXPECT_TRUE(jobs.lineWaits.empty()) << "said before its time-out";
    // Noise every few milliseconds: the notice comes once the copy has been
    // held a time-out.
    ASSERT_TRUE(WaitFor([&] {
      line->Deliver("noise");
      return !jobs.lineWaits.empty();
    }));
    EXPECT_EQ(jobs.lineWaits,
              std::vector<std::string>{"The request for the address 4096 goes out again once COM3 (ttyS2) has been "
                                       "quiet for 1 s: its answer did not come in time, and characters keep coming "
                                       "on the line (QZ refused nothing). If this lasts, check the cable and that no "
                                       "other master is connected."});
  } else {
    line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 2}));
    // Three time-outs, well past the notice's time.
    ASSERT_TRUE(WaitFor([&] { return held.elapsed() > 150; }));
    EXPECT_TRUE(jobs.lineWaits.empty());
  }
  EXPECT_EQ(line->writes.size(), sent);
  // The line goes quiet: the copy goes out, and the words with it.
  ASSERT_TRUE(guard->Fire());
  EXPECT_EQ(line->writes.size(), sent + 1);
  EXPECT_EQ(jobs.lineWaitEnds, GetParam().keepsTalking ? 1 : 0);
  EXPECT_TRUE(jobs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, CopyWaits, ::testing::ValuesIn(CopyWaitRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- spoiled in a row

// An answer that came whole between spoiled frames, though too late to be
// used, breaks the row: the frames spoiled before it do not count with
// those after it, and the jobs end only when the frames after it are
// spoiled as often in a row as the line fault says.
namespace {

struct BetweenRow {
  const char* name;
  std::string lateAnswer;
};

void PrintTo(const BetweenRow& row, std::ostream* os) { *os << row.name; }

class SpoiledInARow : public SerialTransport, public ::testing::WithParamInterface<BetweenRow> {};

const std::string SpoiledAnswer = ":0103040001000200\r\n";  // its check fails

const BetweenRow BetweenRows[] = {
    {"AGoodAnswer", AnswerFrame({1, 3, 4, 0, 1, 0, 2})},
    {"QZsRefusal", AnswerFrame({1, 0x83, 2})},
};

}  // namespace

TEST_P(SpoiledInARow, AnAnswerThatCameLateBetweenSpoiledFramesStartsTheCountAgain) {
  Establish();
  const size_t before = WritesOf(ReadFrame);
  SendRead();
  // Two answers spoiled: the frame went out three times.
  line->Deliver(SpoiledAnswer);
  line->Deliver(SpoiledAnswer);
  ASSERT_EQ(WritesOf(ReadFrame) - before, 3u);
  // The third copy's answer comes after its time-out, whole: it is not used.
  ASSERT_TRUE(timer->Fire());
  line->Deliver(GetParam().lateAnswer);
  ASSERT_TRUE(guard->Fire());
  ASSERT_EQ(WritesOf(ReadFrame) - before, 4u);
  EXPECT_TRUE(jobs.messages.empty());
  // From here the line spoils every answer: three are sent again, the
  // fourth ends the jobs, naming four spoiled in a row.
  for (int i = 0; i < 3; ++i) line->Deliver(SpoiledAnswer);
  EXPECT_EQ(WritesOf(ReadFrame) - before, 7u);
  EXPECT_TRUE(jobs.messages.empty());
  line->Deliver(SpoiledAnswer);
  EXPECT_EQ(WritesOf(ReadFrame) - before, 7u);
  EXPECT_EQ(jobs.messages, std::vector<std::string>{LineFault(4096, 4)});
}

INSTANTIATE_TEST_SUITE_P(Answers, SpoiledInARow, ::testing::ValuesIn(BetweenRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A detection ends, whichever way it ends, with nothing of it left for the
// next link: the request the restarted jobs send, or the first one on the
// line opened anew, that goes unanswered starts a detection of its own
// (retries first, as the settings ask), never waits on with no time-out
// running. Each way a detection ends, during its retries and during its
// combinations.
namespace {

enum class DetectionEnd { AnswerFound, Cancelled, LineError };

struct DetectionEndRow {
  const char* name;
  int timeOuts;  // the time-outs before the end (the retries are two)
  DetectionEnd end;
};

void PrintTo(const DetectionEndRow& row, std::ostream* os) { *os << row.name; }

class DetectionEnds : public SerialTransport, public ::testing::WithParamInterface<DetectionEndRow> {};

const DetectionEndRow DetectionEndRows[] = {
    {"AnswerFoundAtARetry", 1, DetectionEnd::AnswerFound}, {"AnswerFoundAtACombination", 3, DetectionEnd::AnswerFound},
    {"CancelledAtARetry", 1, DetectionEnd::Cancelled},     {"CancelledAtACombination", 3, DetectionEnd::Cancelled},
    {"LineErrorAtARetry", 1, DetectionEnd::LineError},     {"LineErrorAtACombination", 3, DetectionEnd::LineError},
};

}  // namespace

TEST_P(DetectionEnds, TheNextUnansweredRequestStartsADetectionOfItsOwn) {
  const DetectionEndRow& row = GetParam();
  info.Retry = 2;
  SendRead();
  for (int i = 0; i < row.timeOuts; ++i) ASSERT_TRUE(TimeOut());
  ASSERT_TRUE(jobs.detectWindow);
  ASSERT_EQ(jobs.displays.back().RetryCount, row.timeOuts < 3 ? row.timeOuts : 0);
  switch (row.end) {
    case DetectionEnd::AnswerFound:
      line->Deliver(AnswerFrame({1, 3, 4, 0, 1, 0, 2}));
      ASSERT_EQ(jobs.detectCloses, 1);
      break;
    case DetectionEnd::Cancelled:
      jobs.CancelDetectWindow();
      break;
    case DetectionEnd::LineError:
      trans->ArvaneComTriggerLineError();
      ASSERT_EQ(jobs.messages, std::vector<std::string>{"Line Error"});
      break;
  }
  ASSERT_FALSE(jobs.detectWindow);
  Finish();
  // The next request, on the line open again, goes unanswered.
  line->open = true;
  jobs.displays.clear();
  const size_t sent = line->writes.size();
  SendRead();
  if (trans->Guarding()) {
    ASSERT_TRUE(guard->Fire());
  }
  ASSERT_EQ(line->writes.size(), sent + 1);
  ASSERT_TRUE(TimeOut());
  EXPECT_TRUE(jobs.detectWindow);
  EXPECT_TRUE(timer->active);
  EXPECT_EQ(line->writes.size(), sent + 2);
  ASSERT_EQ(jobs.displays.size(), 1u);
  EXPECT_EQ(jobs.displays[0].RetryCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Detections, DetectionEnds, ::testing::ValuesIn(DetectionEndRows),
                         [](const auto& info) { return std::string(info.param.name); });
