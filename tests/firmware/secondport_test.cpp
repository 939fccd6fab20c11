// The second serial port (channel 1) with a scripted peer: MODRD and MODWR
// frames, replies, time-out, exception, broadcast; and the sampling buffer
// read out with ";f0" and ";f1".
#include "fwcode.h"
#include "fwtest.h"
#include "sampling.h"
#include "serial.h"

using namespace fw;
using namespace fwtest;
using namespace fwcode;

namespace {

// The peer's text arriving on channel 1, character by character.
void PeerSends(const std::string& text) {
  for (char c : text) CommServiceChar(1, uint8_t(c));
}

class MasterRequests : public Firmware {
protected:
  // Starts LD M1000 + the instruction with M1122 asking for a request.
  void Start(const Words& instruction) {
    StartMainProgram(Join({Always(), instruction}), false);
    SetM(1122, true);
  }
  static uint8_t Flags() { return F.Channels[1].MasterFlags; }
};

TEST_F(MasterRequests, ReadRoundTrip) {
  Start(I(94, {K(2), K(0x1000), K(3)}));
  RunScans(1);
  EXPECT_EQ(Drain(1), Frame("020310000003"));
  EXPECT_EQ(Drain(0), "");  // nothing on the host link
  EXPECT_FALSE(M(1122));
  EXPECT_TRUE(M(1124));
  EXPECT_TRUE(M(1128));
  EXPECT_FALSE(M(1121));
  RunScans(3);  // waiting: no new request, nothing finished
  EXPECT_EQ(Drain(1), "");
  EXPECT_FALSE(M(1121));

  PeerSends(Frame("020306000100020003"));
  EXPECT_EQ(DReg(1050), 1);
  EXPECT_EQ(DReg(1051), 2);
  EXPECT_EQ(DReg(1052), 3);
  EXPECT_EQ(DReg(1123), 0);
  EXPECT_TRUE(M(1127));
  EXPECT_FALSE(M(1140));
  RunScans(1);
  EXPECT_TRUE(M(1121));
  EXPECT_TRUE(M(1123));
  EXPECT_FALSE(M(1124));
  EXPECT_FALSE(M(1128));
  EXPECT_EQ(Flags(), 0);
  // M1122 again: the next request goes out.
  SetM(1122, true);
  RunScans(1);
  EXPECT_EQ(Drain(1), Frame("020310000003"));
}

TEST_F(MasterRequests, CountIsLimitedAndAShortReplyIsAnError) {
  Start(I(94, {K(2), K(0), K(9)}));
  RunScans(1);
  EXPECT_EQ(Drain(1), Frame("020300000006"));
  PeerSends(Frame("0203020001"));  // shorter than the 35 characters expected
  EXPECT_TRUE(M(1140));
  EXPECT_EQ(DReg(1050), 0);
  RunScans(1);
  EXPECT_TRUE(M(1121));
}

TEST_F(MasterRequests, TimeOutByD1129) {
  Start(I(94, {K(2), K(0), K(1)}));
  DReg(1129) = 50;
  RunScans(1);
  RunScans(10, 6);  // 60 ms without an answer
  EXPECT_TRUE(M(1129));
  EXPECT_FALSE(M(1128));
  // The request is over once its frame has left the port.
  EXPECT_FALSE(M(1121));
  EXPECT_EQ(Drain(1), Frame("020300000001"));
  RunScans(1);
  EXPECT_TRUE(M(1121));
  EXPECT_EQ(Flags(), 0);
  // A reply that comes after the end is no answer to anything.
  SetM(1127, false);
  PeerSends(Frame("0203020001"));
  EXPECT_FALSE(M(1127));
}

TEST_F(MasterRequests, ExceptionReply) {
  Start(I(94, {K(2), K(0x1000), K(1)}));
  RunScans(1);
  Drain(1);
  PeerSends(Frame("028302"));
  EXPECT_TRUE(M(1025));
  EXPECT_TRUE(M(1141));
  EXPECT_EQ(DReg(1130), 2);
  RunScans(1);
  EXPECT_TRUE(M(1121));
  EXPECT_FALSE(M(1128));
  EXPECT_EQ(Flags(), 0);
}

TEST_F(MasterRequests, WriteAndBroadcastWrite) {
  Start(I(95, {K(2), K(5), K(0x63)}));
  RunScans(1);
  EXPECT_EQ(Drain(1), Frame("020600050063"));
  PeerSends(Frame("020600050063"));
  RunScans(1);
  EXPECT_TRUE(M(1121));

  // Station 0: no answer is expected; done once the frame has left.
  FirmwarePowerOn();
  Start(I(95, {K(0), K(5), K(7)}));
  RunScans(1);
  EXPECT_TRUE(M(1123));
  EXPECT_FALSE(M(1124));
  EXPECT_FALSE(M(1121));
  EXPECT_EQ(Drain(1), Frame("000600050007"));
  RunScans(1);
  EXPECT_TRUE(M(1121));
}

TEST_F(MasterRequests, HostLinkRepliesStayClean) {
  F.HostLinkOnChannel0 = true;
  Start(I(94, {K(2), K(0), K(2)}));
  DReg(7) = 0x1234;
  RunScans(1);
  // The host reads while the request waits: its reply comes alone.
  EXPECT_EQ(Read(3, 0x1007, 1), Frame("0103021234"));
  EXPECT_EQ(Drain(1), Frame("020300000002"));
}

TEST(SecondPortSampling, DumpsOnTheChannelThatAsks) {
  FirmwarePowerOn();
  for (int i = 0; i < 32; ++i) F.SampleSourceRing[i] = uint32_t(0xAB0100 + i);
  PeerSends(";f0\r\n");
  EXPECT_EQ(F.SampleCount, 0);
  for (int ms = 0; ms < 3; ++ms) FirmwareTimerIsr1ms();
  EXPECT_EQ(F.SampleCount, 96);
  auto expectDump = [](int first) {
    const std::string bytes = Drain(1);
    ASSERT_EQ(bytes.size(), 80u);
    for (int k = 0; k < 40; ++k) {
      const unsigned sample = uint8_t(bytes[2 * k]) | (uint8_t(bytes[2 * k + 1]) << 8);
      EXPECT_EQ(sample, 0x0100u + unsigned((first + k) % 32)) << k;
    }
  };
  PeerSends(";f1\r\n");
  expectDump(0);
  EXPECT_EQ(Drain(0), "");
  // A second ";f0" in the middle of a dump restarts the recording; the dump
  // goes on from where it was until the buffer is full again.
  PeerSends(";f0\r\n");
  for (int i = 0; i < 32; ++i) F.SampleSourceRing[i] = uint32_t(0x0100 + (i + 8) % 32);
  FirmwareTimerIsr1ms();
  PeerSends(";f1\r\n");
  expectDump(40);
  for (int ms = 0; ms < 313; ++ms) FirmwareTimerIsr1ms();
  EXPECT_EQ(F.SampleCount, SampleBufferSize);
  EXPECT_EQ(Drain(0), "a");  // the buffer is full
  PeerSends(";f1\r\n");
  expectDump(8);
}

}  // namespace
