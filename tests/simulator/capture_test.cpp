// The serial capture's state machine against a fake port and a device
// played in the test: the sampling request, the wait for 'a', one ";f1"
// per whole block (and again only after a quiet spell), the cycle of 1250
// records, "Stop" within one pass, and the ends it finds by itself; the
// receive-log line and the record conversion onto the XY chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "firmwarehost.h"
#include "routingchart.h"

namespace {

using sim::Thread_Com;

class FakePort : public sim::CapturePort {
public:
  bool Open(std::string& error) override {
    ++opens;
    if (!openable) {
      error = "no such port";
      return false;
    }
    open = true;
    return true;
  }
  void Close() override {
    ++closes;
    open = false;
  }
  void Send(std::string_view bytes) override { sent.emplace_back(bytes); }
  int Count(const std::string& text) const { return int(std::count(sent.begin(), sent.end(), text)); }

  bool openable = true;
  bool open = false;
  int opens = 0, closes = 0;
  std::vector<std::string> sent;
};

class FakeSink : public sim::CaptureSink {
public:
  void ClearCapturedPoints() override { ++clears; }
  void CaptureRecord(uint32_t a, uint32_t b) override { records.emplace_back(a, b); }
  void CaptureStopped(const std::string& message) override { messages.push_back(message); }
  int clears = 0;
  std::vector<std::pair<uint32_t, uint32_t>> records;
  std::vector<std::string> messages;
};

// Record k of a device's run: a = k, b = -k.
std::string Block(uint32_t first, int records) {
  std::string bytes;
  for (uint32_t k = first; k < first + uint32_t(records); ++k)
    for (uint32_t v : {k, uint32_t(-int64_t(k))})
      for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
  return bytes;
}

class Capture : public ::testing::Test {
protected:
  // Passes until the state is `state` (at most `limit` passes, 5 ms apart).
  bool PassUntil(Thread_Com::State state, int limit = 50) {
    for (int i = 0; i < limit && capture.CurrentState() != state; ++i) Pass();
    return capture.CurrentState() == state;
  }
  void Pass() {
    capture.Pass(now);
    now += Thread_Com::PassMs;
  }
  // Started, the port open and the samples reported ready: collecting.
  void Collecting() {
    ASSERT_TRUE(capture.Start());
    ASSERT_TRUE(PassUntil(Thread_Com::WaitReady));
    queue.Append("a");
    ASSERT_TRUE(PassUntil(Thread_Com::Collect));
  }

  FakePort port;
  sim::CaptureQueue queue;
  FakeSink sink;
  Thread_Com capture{port, queue, sink, {1000, 100}};
  int64_t now = 0;
};

TEST_F(Capture, ACycleRequestsOneBlockAtATimeAndConvertsExactly1250Records) {
  EXPECT_TRUE(capture.IsIdle());
  Pass();
  EXPECT_TRUE(port.sent.empty());
  ASSERT_TRUE(capture.Start());
  EXPECT_FALSE(capture.Start());
  Pass();  // idle: the next state takes over
  Pass();  // opens the port
  EXPECT_TRUE(port.open);
  queue.Append("stale");
  Pass();
  EXPECT_EQ(port.sent, std::vector<std::string>{";f0\r\n"});
  EXPECT_TRUE(queue.bytes.empty());
  EXPECT_EQ(capture.CurrentState(), Thread_Com::WaitReady);

  // Only a lone 'a' reports the samples ready.
  queue.Append("xa");
  for (int i = 0; i < 10; ++i) Pass();
  EXPECT_EQ(capture.CurrentState(), Thread_Com::WaitReady);
  queue.Clear();
  queue.Append("a");
  Pass();
  EXPECT_TRUE(queue.bytes.empty());
  Pass();
  EXPECT_EQ(port.Count(";f1\r\n"), 1);

  // The device answers every ";f1" with the next 80 bytes.
  uint32_t next = 0;
  size_t answered = 1;  // requests answered so far (";f0" included)
  for (int pass = 0; pass < 2000 && capture.CurrentState() != Thread_Com::Convert; ++pass) {
    for (; answered < port.sent.size(); ++answered) {
      queue.Append(Block(next, 10));
      next += 10;
    }
    Pass();
  }
  ASSERT_EQ(capture.CurrentState(), Thread_Com::Convert);
  EXPECT_EQ(queue.bytes.size(), 10080u);
  EXPECT_EQ(port.Count(";f1\r\n"), 126);  // one per block, none while waiting
  EXPECT_EQ(sink.clears, 1);

  // Ten records a pass, 1250 in all, then the next sampling run.
  Pass();
  EXPECT_EQ(sink.records.size(), 10u);
  EXPECT_TRUE(PassUntil(Thread_Com::WaitReady, 200));
  ASSERT_EQ(sink.records.size(), 1250u);
  for (uint32_t k = 0; k < 1250; ++k) ASSERT_EQ(sink.records[k], std::make_pair(k, uint32_t(-int64_t(k)))) << k;
  EXPECT_EQ(port.Count(";f0\r\n"), 2);
  EXPECT_TRUE(queue.bytes.empty());
}

TEST_F(Capture, ABlockAsksForTheNextOnceWholeAndAgainOnlyAfterAQuietSpell) {
  Collecting();
  EXPECT_EQ(port.Count(";f1\r\n"), 1);
  // Nothing yet: no request flood while the queue is empty.
  for (int i = 0; i < 19; ++i) Pass();
  EXPECT_EQ(port.Count(";f1\r\n"), 1);
  // Half a block keeps the wait going; the other half completes it.
  queue.Append(std::string(40, '\0'));
  for (int i = 0; i < 19; ++i) Pass();
  EXPECT_EQ(port.Count(";f1\r\n"), 1);
  queue.Append(std::string(40, '\0'));
  Pass();
  Pass();
  EXPECT_EQ(port.Count(";f1\r\n"), 2);
  // A device that stays quiet is asked again after the time-out.
  for (int i = 0; i < 25; ++i) Pass();
  EXPECT_EQ(port.Count(";f1\r\n"), 3);
  EXPECT_EQ(capture.CurrentState(), Thread_Com::Collect);
}

TEST_F(Capture, MoreThan10000BytesAtOnceStillConvertExactly1250Records) {
  Collecting();
  queue.Append(Block(0, 1255));  // 10040 bytes
  ASSERT_TRUE(PassUntil(Thread_Com::Convert));
  EXPECT_TRUE(PassUntil(Thread_Com::WaitReady, 200));
  EXPECT_EQ(sink.records.size(), 1250u);
  EXPECT_EQ(sink.records.back(), std::make_pair(1249u, uint32_t(-1249)));
}

TEST_F(Capture, StopEndsTheCaptureWithinOnePassInAnyState) {
  for (const Thread_Com::State state :
       {Thread_Com::OpenPort, Thread_Com::WaitReady, Thread_Com::Collect, Thread_Com::Convert}) {
    ASSERT_TRUE(capture.Start());
    if (state == Thread_Com::Collect || state == Thread_Com::Convert) {
      ASSERT_TRUE(PassUntil(Thread_Com::WaitReady));
      queue.Append("a");
    }
    if (state == Thread_Com::Convert) {
      ASSERT_TRUE(PassUntil(Thread_Com::Collect));
      queue.Append(Block(0, 1260));
    }
    ASSERT_TRUE(PassUntil(state)) << state;
    const int closes = port.closes;
    capture.RequestStop();
    Pass();
    EXPECT_TRUE(capture.IsIdle()) << state;
    EXPECT_FALSE(capture.StopRequested());
    EXPECT_EQ(port.closes, closes + 1);
    EXPECT_FALSE(port.open);
    queue.Clear();
  }
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(Capture, APortThatCannotOpenAndADeviceThatNeverAnswersEndTheCaptureWithAMessage) {
  port.openable = false;
  ASSERT_TRUE(capture.Start());
  Pass();
  Pass();
  EXPECT_TRUE(capture.IsIdle());
  EXPECT_EQ(port.closes, 1);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_NE(sink.messages[0].find("no such port"), std::string::npos);
  EXPECT_TRUE(port.sent.empty());

  // The device never says 'a' alone: the wait ends after its time-out.
  port.openable = true;
  ASSERT_TRUE(capture.Start());
  ASSERT_TRUE(PassUntil(Thread_Com::WaitReady));
  queue.Append("?a");
  const int64_t start = now;
  while (!capture.IsIdle() && now - start < 2000) Pass();
  EXPECT_TRUE(capture.IsIdle());
  EXPECT_GE(now - start, 1000);
  EXPECT_FALSE(port.open);
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[1], "The device did not report its samples ready.");
  EXPECT_EQ(port.Count(";f0\r\n"), 1);
}

TEST(CaptureText, ReceiveLogLineAndRecordOnTheChart) {
  EXPECT_EQ(sim::CaptureLogLine("\x61\xC8"), "61, c8, ");
  EXPECT_EQ(sim::CaptureLogLine(std::string("\0\xff", 2)), "00, ff, ");
  EXPECT_EQ(sim::CaptureLogLine(""), "");
  EXPECT_EQ(sim::CaptureRecordLine(1, 0xFFFFFFFF), "00000001, ffffffff");

  // The bytes 01 00 00 00 FF FF FF FF, as the capture reads them.
  FakePort port;
  sim::CaptureQueue queue;
  FakeSink sink;
  Thread_Com capture(port, queue, sink);
  capture.Start();
  capture.Pass(0);
  capture.Pass(5);
  capture.Pass(10);
  queue.Append("a");
  capture.Pass(15);
  capture.Pass(20);
  queue.Append(std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 8) + std::string(10000, '\0'));
  capture.Pass(25);
  capture.Pass(30);
  ASSERT_FALSE(sink.records.empty());
  EXPECT_EQ(sink.records[0], std::make_pair(1u, 0xFFFFFFFFu));

  sim::FirmwareHost host;
  sim::RoutingChartModel chart(host);
  sim::PlotCaptureRecord(chart, 1, 0xFFFFFFFF);
  sim::PlotCaptureRecord(chart, 5, 2);
  EXPECT_EQ(chart.PointLog(), "00000001, ffffffff\n00000005, 00000002\n");
  EXPECT_EQ(chart.capturedA, 5u);
  EXPECT_EQ(chart.capturedB, 2u);
  using S = std::vector<sim::ChartSegment>;
  EXPECT_EQ(chart.SpeedX().Segments(), (S{{0, 0, 1, 1}, {1, 1, 2, 5}}));
  EXPECT_EQ(chart.SpeedY().Segments(), (S{{0, 0, 1, -1}, {1, -1, 2, 2}}));
  EXPECT_EQ(chart.SpeedZ().Segments(), (S{{0, 0, 1, 0}, {1, 0, 2, 0}}));
}

}  // namespace
