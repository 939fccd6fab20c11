// The host-link pump: order of answers, split frames, over-long lines,
// replies that start clean, the bound on waiting text and the bounded logs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commpump.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "linklog.h"
#include "serial.h"

namespace {

class Pump : public ::testing::Test {
protected:
  void SetUp() override {
    host.PowerOn();
    pump.SetReplySink([this](int conn, const std::string& r) { replies.emplace_back(conn, r); });
  }

  sim::FirmwareHost host;
  sim::CommPump pump{host};
  std::vector<std::pair<int, std::string>> replies;
};

const std::string ReadD4000 = ":01031FA000013C\r\n";
const std::string ReadVersion = ":0103BA11000130\r\n";
const std::string D4000Is0 = ":0103020000FA\r\n";

TEST_F(Pump, TwoLinesInOneChunkAreAnsweredInOrderInOneServe) {
  pump.Receive(7, ReadD4000 + ReadVersion);
  pump.Serve();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0], std::make_pair(7, D4000Is0));
  EXPECT_EQ(replies[1].second, fw::AxisCount == 2 ? ":0103020016E4\r\n" : ":0103020002F8\r\n");
  EXPECT_EQ(pump.RxLog().TakeNew(), (std::vector<std::string>{"#0-" + ReadD4000, "#1-" + ReadVersion}));
  const std::vector<std::string> tx = pump.TxLog().TakeNew();
  ASSERT_EQ(tx.size(), 2u);
  EXPECT_EQ(tx[0], "#0-" + D4000Is0);
  EXPECT_EQ(pump.WaitingLines(), 0u);
}

// A controller answers its host link from a scanned state: right after
// power-on, before the simulation has run a tick, the ready relay of O100
// (M1952) already says the program is stopped, as the download reads it.
TEST_F(Pump, AControllerJustPoweredOnAnswersAsOneThatHasScanned) {
  pump.Receive(1, ":0101B1A00001AC\r\n");  // read coil M1952
  pump.Serve();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].second, ":01010101FC\r\n");
}

TEST_F(Pump, AFrameSplitBeforeItsLfWaits) {
  pump.Receive(1, ReadD4000.substr(0, ReadD4000.size() - 1));  // up to the CR
  pump.Serve();
  EXPECT_TRUE(replies.empty());
  pump.Receive(1, "\n");
  pump.Serve();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].second, D4000Is0);
}

TEST_F(Pump, RepliesGoToTheConnectionThatAsked) {
  pump.Receive(1, ReadD4000.substr(0, 5));
  pump.Receive(2, ReadVersion);
  pump.Receive(1, ReadD4000.substr(5));
  pump.Serve();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].first, 2);
  EXPECT_EQ(replies[1], std::make_pair(1, D4000Is0));
}

TEST_F(Pump, NoAnswerAndOverlongLines) {
  pump.Receive(1, ":05031FA000013C\r\n");            // another station: no reply at all
  pump.Receive(1, std::string(2000, 'A'));           // dropped, never reaches the buffer
  pump.Receive(1, std::string(1500, 'B') + "\r\n");  // complete but too long: dropped
  pump.Receive(1, "\r\n" + ReadD4000);
  pump.Serve();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].second, D4000Is0);
}

TEST_F(Pump, StrayBytesNeverEnterAReply) {
  host.Run([] { fw::UartTxPutChar('a', 0); });
  pump.Receive(1, ReadD4000);
  pump.Serve();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].second, D4000Is0);
}

TEST_F(Pump, HostLinkStaysAscii) {
  // Asking channel 0 for RTU framing must not cut the host link off.
  pump.Receive(1, ":01050C73FF0080\r\n");  // M1139 on
  pump.Receive(1, ReadD4000);
  pump.Serve();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[1].second, D4000Is0);
}

TEST(PumpBeforePowerOn, LinesWaitUntilTheFirmwareIsOn) {
  sim::FirmwareHost host;
  sim::CommPump pump{host};
  int answers = 0;
  pump.SetReplySink([&](int, const std::string&) { ++answers; });
  pump.Receive(1, ReadD4000);
  pump.Serve();
  EXPECT_EQ(answers, 0);
  host.PowerOn();
  pump.Serve();
  EXPECT_EQ(answers, 1);
}

TEST_F(Pump, WaitingTextIsBoundedPerSender) {
  // A connection whose text would pass the bound is refused and loses its
  // lines; another connection's lines stay; a connection that goes loses
  // its lines unanswered.
  pump.Receive(1, ReadD4000);
  pump.Receive(3, ReadVersion + ReadVersion);
  std::string flood;
  while (flood.size() <= sim::CommPump::MaxWaitingText) flood += ReadD4000;
  EXPECT_FALSE(pump.Receive(2, flood));
  EXPECT_EQ(pump.WaitingLines(), 3u);
  EXPECT_EQ(pump.WaitingText(), ReadD4000.size() + 2 * ReadVersion.size());
  pump.Forget(3);
  EXPECT_TRUE(pump.Receive(2, ReadD4000));
  pump.Serve();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].first, 1);
  EXPECT_EQ(replies[1].first, 2);
  EXPECT_EQ(pump.WaitingText(), 0u);
}

TEST(LinkLog, KeepsTheNewestLinesAndKeepsCounting) {
  sim::LinkLog log;
  for (int i = 0; i < 5000; ++i) log.Add("x\r\n");
  const std::vector<std::string> lines = log.TakeNew();
  ASSERT_EQ(lines.size(), sim::LinkLog::MaxLines);
  EXPECT_EQ(lines.front(), "#3000-x\r\n");
  EXPECT_EQ(lines.back(), "#4999-x\r\n");
  EXPECT_TRUE(log.TakeNew().empty());
  log.Add("y");
  EXPECT_EQ(log.TakeNew(), std::vector<std::string>{"#5000-y"});
}

}  // namespace
