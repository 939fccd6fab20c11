// The host-link pump: order of answers, split frames, over-long lines, and
// replies that start clean.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commpump.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "serial.h"

namespace {

class Pump : public ::testing::Test {
protected:
    void SetUp() override {
        host.PowerOn();
        pump.SetReplySink([this](int conn, const std::string& r) { replies.emplace_back(conn, r); });
        pump.SetRxLog([this](const std::string& l) { rx.push_back(l); });
        pump.SetTxLog([this](const std::string& l) { tx.push_back(l); });
    }
    void Pass() { host.Run([this] { pump.PassLocked(); }); }

    sim::FirmwareHost host;
    sim::CommPump pump;
    std::vector<std::pair<int, std::string>> replies;
    std::vector<std::string> rx, tx;
};

const std::string ReadD4000 = ":01031FA000013C\r\n";
const std::string ReadVersion = ":0103BA11000130\r\n";

TEST_F(Pump, TwoLinesInOneChunkAreAnsweredInOrder) {
    pump.Receive(7, ReadD4000 + ReadVersion);
    Pass();  // moves the first line in
    EXPECT_TRUE(replies.empty());
    Pass();  // answers it
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], std::make_pair(7, std::string(":0103020000FA\r\n")));
    Pass();
    Pass();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].second, fw::AxisCount == 2 ? ":0103020016E4\r\n" : ":0103020002F8\r\n");
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(rx[0], "#0-" + ReadD4000);
    EXPECT_EQ(rx[1], "#1-" + ReadVersion);
    EXPECT_EQ(tx[0], "#0-:0103020000FA\r\n");
    EXPECT_EQ(pump.PassCount(), 4u);
}

TEST_F(Pump, AFrameSplitBeforeItsLfWaits) {
    pump.Receive(1, ReadD4000.substr(0, ReadD4000.size() - 1));  // up to the CR
    Pass();
    Pass();
    EXPECT_TRUE(replies.empty());
    pump.Receive(1, "\n");
    Pass();
    Pass();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].second, ":0103020000FA\r\n");
}

TEST_F(Pump, RepliesGoToTheConnectionThatAsked) {
    pump.Receive(1, ReadD4000.substr(0, 5));
    pump.Receive(2, ReadVersion);
    pump.Receive(1, ReadD4000.substr(5));
    for (int i = 0; i < 4; ++i) Pass();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].first, 2);
    EXPECT_EQ(replies[1].first, 1);
    EXPECT_EQ(replies[1].second, ":0103020000FA\r\n");
}

TEST_F(Pump, NoAnswerAndOverlongLines) {
    pump.Receive(1, ":05031FA000013C\r\n");  // another station: no reply at all
    pump.Receive(1, std::string(2000, 'A'));  // dropped, never reaches the buffer
    pump.Receive(1, "\r\n" + ReadD4000);
    for (int i = 0; i < 8; ++i) Pass();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].second, ":0103020000FA\r\n");
}

TEST_F(Pump, StrayBytesNeverEnterAReply) {
    pump.Receive(1, ReadD4000);
    Pass();
    host.Run([] { fw::UartTxPutChar('a', 0); });
    Pass();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].second, ":0103020000FA\r\n");
}

TEST_F(Pump, HostLinkStaysAscii) {
    // Asking channel 0 for RTU framing must not cut the host link off.
    pump.Receive(1, ":01050C73FF0080\r\n");  // M1139 on
    pump.Receive(1, ReadD4000);
    for (int i = 0; i < 4; ++i) Pass();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].second, ":0103020000FA\r\n");
}

TEST_F(Pump, SimulationPassesRunTheFirmware) {
    // Power-on leaves the main task at its end of scan; passes keep its
    // scan time fresh so the watchdog stays quiet.
    for (int i = 0; i < 300; ++i) host.Pass(i % 10 == 0, true);
    EXPECT_FALSE(host.Run([] { return fw::M(1008); }));
    host.SetInputSwitches(0x81);
    host.Pass(true, true);
    EXPECT_EQ(host.Run([] { return fw::F.InputRegister; }), 0x8100);
}

}  // namespace
