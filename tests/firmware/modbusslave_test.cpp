// The Modbus slave fed with frames byte for byte: framing and station rules,
// the bit and register maps, the command block and the monitoring lists.
#include "modbusslave.h"
#include "fwtest.h"
#include "serial.h"

using namespace fw;
using namespace fwtest;

namespace {

using ModbusSlave = Firmware;

TEST_F(ModbusSlave, ReadsD4000ByteExact) {
  EXPECT_EQ(Exchange(":01031FA000013C\r\n"), ":0103020000FA\r\n");
  DReg(4000) = 0x1234;
  EXPECT_EQ(Exchange(":01031FA000013C\r\n"), Frame("0103021234"));
}

TEST_F(ModbusSlave, FirmwareVersionAndTestPattern) {
  if (AxisCount == 2) {
    EXPECT_EQ(Exchange(":0103BA11000130\r\n"), ":0103020016E4\r\n");
  }
  EXPECT_EQ(ReadRegister(0xBA11), model::FirmwareVersionWord);
  EXPECT_EQ(Read(3, 0xBA12, 3), Frame("010306000011112222"));
}

TEST_F(ModbusSlave, D1024ReturnsThePortAndKeepsIt) {
  EXPECT_EQ(ReadRegister(0x1000 + 1024), 1u);
  EXPECT_EQ(DReg(1024), 1);
  // The same read through channel 1 names port 2.
  F.CurrentChannel = &F.Channels[1];
  const std::string reply = Exchange(Frame("0103" + Hex4(0x1000 + 1024) + "0001"), 1);
  EXPECT_EQ(Registers(reply), std::vector<unsigned>{2});
  EXPECT_EQ(DReg(1024), 2);
}

TEST_F(ModbusSlave, CountersReadHighWordFirstButRawAreaLowFirst) {
  DReg(DCounter16 + 198) = 11;
  DReg(DCounter16 + 199) = 22;
  DReg(DCounter32) = 0x5678;      // C200 low
  DReg(DCounter32 + 1) = 0x1234;  // C200 high
  EXPECT_EQ(Registers(Read(3, 0x0EC6, 3)), (std::vector<unsigned>{11, 22, 0x1234, 0x5678}));
  EXPECT_EQ(Registers(Read(3, 0x0700, 2)), (std::vector<unsigned>{0x5678, 0x1234}));
  // 51 32-bit counters would produce 102 registers.
  EXPECT_EQ(Read(3, 0x0EC8, 51), ExceptionReply(3, 3));
}

TEST_F(ModbusSlave, RegisterRangesAndTheirEnds) {
  DReg(4095) = 1;
  DReg(4096) = 2;
  DReg(9999) = 9;
  EXPECT_EQ(Registers(Read(3, 0x1FFF, 2)), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(Registers(Read(3, 0x9000, 1)), std::vector<unsigned>{2});
  EXPECT_EQ(Registers(Read(3, 0x370F, 1)), std::vector<unsigned>{});  // not a start of the D row
  EXPECT_EQ(Read(3, 0x370F, 1), ExceptionReply(3, 2));
  EXPECT_EQ(Read(3, 0x36AC, 100), ExceptionReply(3, 2));
  EXPECT_EQ(Read(3, 0x1FA0, 100).substr(0, 7), ":0103C8");  // runs on past D4095
  EXPECT_EQ(Read(3, 0x1FFF, 100).substr(0, 7), ":0103C8");  // up to D4194
  EXPECT_EQ(Read(3, 0xA70F, 2), ExceptionReply(3, 2));      // past 0xA70F
  EXPECT_EQ(Registers(Read(3, 0xA70F, 1)), std::vector<unsigned>{9});
  EXPECT_EQ(Read(3, 0x1000, 0), ExceptionReply(3, 3));
  EXPECT_EQ(Read(3, 0x1000, 101), ExceptionReply(3, 3));
  EXPECT_EQ(Read(3, 0x8000, 1), ExceptionReply(3, 2));
}

TEST_F(ModbusSlave, InputsOnlyByFunction2) {
  SetBitTo(BitX(0), true);
  SetBitTo(BitX(7), true);
  EXPECT_EQ(Read(1, 0x0400, 8), ExceptionReply(1, 2));
  EXPECT_EQ(Read(2, 0x0400, 8), Frame("01020181"));
  // Bits pack from bit 0 of the first byte; unused high bits are 0.
  SetBitTo(BitY(1), true);
  SetBitTo(BitY(9), true);
  EXPECT_EQ(Read(1, 0x0500, 10), Frame("0101020202"));
  SetM(4095, true);
  EXPECT_EQ(Read(1, 0xB9FF, 1), Frame("01010101"));
  EXPECT_EQ(Read(1, 0x0000, 1601), ExceptionReply(1, 3));
}

TEST_F(ModbusSlave, SingleCoilClearsTimerValue) {
  SetBitTo(BitT(0), true);
  DReg(DTimerValues) = 55;
  const std::string request = Frame("010506000000");
  EXPECT_EQ(Exchange(request), request);  // the reply is the request
  EXPECT_FALSE(GetBit(BitT(0)));
  EXPECT_EQ(DReg(DTimerValues), 0);
  SetBitTo(BitC(200), true);
  DReg(DCounter32) = 1;
  DReg(DCounter32 + 1) = 1;
  WriteCoil(0x0EC8, false);
  EXPECT_EQ(DReg(DCounter32) | DReg(DCounter32 + 1), 0);
  EXPECT_EQ(Request("010506001234"), ExceptionReply(5, 3));  // neither on nor off
  EXPECT_EQ(WriteCoil(0x0400, true), ExceptionReply(5, 2));  // X while M1304 is off
  SetM(1304, true);
  WriteCoil(0x0400, true);
  EXPECT_TRUE(GetBit(BitX(0)));
}

TEST_F(ModbusSlave, ShortFramesAndBadFrames) {
  // A frame one data byte short: exception 2 for function 6, 3 for function 3.
  EXPECT_EQ(Request("01061000AA"), ExceptionReply(6, 2));
  EXPECT_EQ(Request("01031000AA"), ExceptionReply(3, 3));
  // LRC mismatch and a missing LF.
  EXPECT_EQ(Exchange(":01031FA000013D\r\n"), ExceptionReply(3, 7));
  EXPECT_EQ(Exchange(":01031FA000013C\r\r"), ExceptionReply(3, 7));
  EXPECT_TRUE(M(1025));
  EXPECT_EQ(DReg(1025), 7);
  EXPECT_EQ(Request("01071000"), ExceptionReply(7, 1));
  EXPECT_EQ(DReg(1025), 1);
}

TEST_F(ModbusSlave, FrameWithoutStationAndFunctionGetsNoAnswer) {
  // Each follows a read whose function code is still in the work buffer.
  for (const char* text : {":\r\n", ":0\r\n", ":01\r\n", ":010\r\n", ":\r\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    ASSERT_EQ(Registers(Read(3, 0x1000, 1)).size(), 1u);
    EXPECT_EQ(Exchange(text), "");
  }
  // Station and function code present: the frame's own code is answered.
  Read(3, 0x1000, 1);
  EXPECT_EQ(Exchange(":0105\r\n"), ExceptionReply(5, 7));
  Read(3, 0x1000, 1);
  EXPECT_EQ(Exchange(":0006\r\n"), ExceptionReply(6, 7, 0));

  // RTU: a frame of fewer than two bytes.
  CommChannel& ch = F.Channels[1];
  ch.RtuFlag = 1;
  F.CurrentChannel = &ch;
  const uint8_t read[8] = {1, 3, 0x10, 0x00, 0x00, 0x01, 0x80, 0xCA};
  for (uint16_t n : {0, 1}) {
    ModbusFrameReceived(read, 8);
    EXPECT_EQ(Drain(1).size(), 7u);
    ModbusFrameReceived(read, n);
    EXPECT_EQ(Drain(1), "") << n;
  }
}

TEST_F(ModbusSlave, StationRules) {
  EXPECT_EQ(Read(3, 0x1000, 1, 5), "");                   // another station: no answer at all
  EXPECT_EQ(Read(3, 0x1000, 1, 0), Frame("0003020000"));  // station 0 answered on the host link
  DReg(1121) = 5;
  EXPECT_EQ(Read(3, 0x1000, 1, 5), Frame("0503020000"));
  // Non-hexadecimal characters count as 0: "0G" is station 0.
  EXPECT_EQ(Exchange(":0G0310000001EC\r\n"), Frame("0003020000"));
  // Station 0 on channel 1 is carried out but not answered.
  EXPECT_EQ(Request("000610000007", 1), "");
  EXPECT_EQ(DReg(0), 7);
}

TEST_F(ModbusSlave, WritesAndReadBack) {
  EXPECT_EQ(Request("0110100000020411112222"), Frame("011010000002"));
  EXPECT_EQ(DReg(0), 0x1111);
  EXPECT_EQ(DReg(1), 0x2222);
  EXPECT_EQ(WriteSingle(0x1000, 42), Frame("01061000002A"));
  EXPECT_EQ(ReadRegister(0x1000), 42u);
  // Byte count that disagrees with the data carried.
  EXPECT_EQ(Request("0110100000020511112222"), ExceptionReply(16, 3));
  // C200 through function 6 carries a 32-bit value, high word first.
  EXPECT_EQ(Exchange(Frame("01060EC800010002")), Frame("01060EC800010002"));
  EXPECT_EQ(DReg(DCounter32 + 1), 1);
  EXPECT_EQ(DReg(DCounter32), 2);
  EXPECT_EQ(Request("01060EC80001"), ExceptionReply(6, 2));
  // Function 15 writes exactly the coils asked for.
  EXPECT_EQ(Request("010F0500000A02FF03"), Frame("010F0500000A"));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(GetBit(BitY(i))) << i;
  EXPECT_FALSE(GetBit(BitY(10)));
  EXPECT_EQ(Request("010F0500000A01FF"), ExceptionReply(15, 3));
}

TEST_F(ModbusSlave, SpecialRegistersRunTheirHooks) {
  // D1848 (X current position) zeroes the position counter.
  F.ModuleRegisterTable[768 + 10] = 1234;
  WriteSingle(0x1000 + 1848, 99);
  EXPECT_EQ(F.ModuleRegisterTable[768 + 10], 0u);
  // D1500-D1699 write the low words of the module registers.
  F.ModuleRegisterTable[5] = 0xABCD0000u;
  WriteSingle(0x1000 + 1505, 0x1111);
  EXPECT_EQ(F.ModuleRegisterTable[5], 0xABCD1111u);
  EXPECT_EQ(ReadRegister(0x1000 + 1505), 0x1111u);
}

TEST_F(ModbusSlave, CommandBlockGuards) {
  EXPECT_EQ(WriteSingle(0xBA00, 1), ExceptionReply(6, 2));
  EXPECT_EQ(WriteSingle(0xBA16, 1), ExceptionReply(6, 3));  // ProtectionUnlocked
  // Store a controller code while open: the lock closes at the next request.
  EXPECT_EQ(WriteSingle(0xBA01, 0x3231), Frame("0106BA013231"));
  EXPECT_EQ(Read(3, 0xBA01, 1), ExceptionReply(3, 3));
  EXPECT_EQ(WriteSingle(0xBA02, 5), ExceptionReply(6, 3));
  EXPECT_EQ(WriteSingle(0xBA0B, 0), ExceptionReply(6, 3));
  EXPECT_EQ(WriteSingle(0xA8F0, 3), ExceptionReply(6, 3));  // refused pointer write is refused
  EXPECT_EQ(Read(3, 0xA8F0, 1), ExceptionReply(3, 3));
  // A refusal in the middle of a block: the registers before it stay written.
  EXPECT_EQ(Request("0110BA1300020400070009"), ExceptionReply(16, 3));
  EXPECT_EQ(Sys(19), 7);
  EXPECT_EQ(Sys(20), 0);
  // The entered code words can always be written; the right one unlocks.
  WriteSingle(0xBA05, 0x3231);
  EXPECT_EQ(ReadRegister(0xBA01), 0x3231u);
  EXPECT_EQ(ReadRegister(0xBA00), 1u);
}

TEST_F(ModbusSlave, CommandRegister) {
  // Copy to flash while the X task is not ready.
  WriteSingle(0xBA09, 8);
  EXPECT_EQ(DReg(1802), 70);
  EXPECT_TRUE(M(1953));
  FirmwarePowerOn();
  for (int a = 0; a < AxisCount; ++a) StatusWord(F.Contexts[a], 3) |= 1;
  WriteSingle(0xBA09, 8);
  EXPECT_EQ(DReg(1802), 0);
  EXPECT_FALSE(M(1953));
  EXPECT_EQ(DReg(1000), 200);  // the watchdog limit is back
  // Only the lowest set bit acts: 6 erases the program.
  F.Memory.ProgramMemory[10] = 0x1234;
  WriteSingle(0xBA09, 6);
  EXPECT_EQ(F.Memory.ProgramMemory[10], 0xFFFF);
  // 1 re-initialises registers and devices.
  DReg(100) = 5;
  DReg(1000) = 300;
  WriteSingle(0xBA09, 1);
  EXPECT_EQ(DReg(100), 0);
  EXPECT_EQ(DReg(1000), 200);
  EXPECT_EQ(F.Channels[0].PendingLineSetting, 4);
}

TEST_F(ModbusSlave, LineSettingTakesEffectAfterTheReply) {
  EXPECT_EQ(WriteSingle(0xBA0C, 0x87), Frame("0106BA0C0087"));
  EXPECT_EQ(DReg(1036), 134);
  EXPECT_EQ(F.Channels[0].PendingLineSetting, 1);
  CommTransmitComplete(0);
  EXPECT_EQ(DReg(1036), 0x87);
  EXPECT_EQ(F.Channels[0].PendingLineSetting, 0);
  // M1139 asks channel 0 for RTU framing; the host link stays ASCII.
  F.HostLinkOnChannel0 = true;
  WriteCoil(0x0800 + 1139, true);
  CommTransmitComplete(0);
  EXPECT_TRUE(M(1139));
  EXPECT_EQ(F.Channels[0].RtuFlag, 0);
  EXPECT_EQ(ReadRegister(0x1000), 0u);
}

TEST_F(ModbusSlave, OutputAndDisplayTests) {
  WriteSingle(0xBA20, 2);
  EXPECT_EQ(Word(80), 0xAAAA);
  EXPECT_EQ(Word(95), 0xAAAA);
  WriteSingle(0xBA21, 3);
  EXPECT_EQ(F.DisplayOverride, 0x55555555u);
  WriteSingle(0xBA21, 4);
  EXPECT_EQ(F.DisplayOverride, 0u);
  EXPECT_EQ(Registers(Read(3, 0xBA22, 2)), (std::vector<unsigned>{0xFFFF, 0xFFFF}));
}

TEST_F(ModbusSlave, MonitoringLists) {
  // Bit list: M0, X0, C5; register list: D0, C200, T value 0x06FF.
  EXPECT_EQ(WriteMultiple(0x4000, {3, 0x0800, 0x0400, 0x0E05}), Frame("011040000004"));
  EXPECT_EQ(WriteMultiple(0x40DC, {3, 0x1000, 0x0EC8, 0x06FF}), Frame("011040DC0004"));
  SetM(0, true);
  SetBitTo(BitC(5), true);
  DReg(0) = 10;
  DReg(1) = 11;
  DReg(DCounter32) = 0x0002;
  DReg(DCounter32 + 1) = 0x0001;
  DReg(DTimerValues + 255) = 77;
  EXPECT_EQ(Read(1, 0x40C8, 3), Frame("01010105"));
  EXPECT_EQ(Registers(Read(3, 0x40C8, 1)), std::vector<unsigned>{0x0500});
  EXPECT_EQ(Registers(Read(3, 0x4190, 3)), (std::vector<unsigned>{10, 11, 1, 2, 77, 0}));
  EXPECT_EQ(Registers(Read(3, 0x4000, 2)), (std::vector<unsigned>{3, 0x0800}));
  // A fourth position beyond the count reads zeros.
  EXPECT_EQ(Registers(Read(3, 0x4190, 4)).size(), 8u);
  EXPECT_EQ(Read(3, 0x4190, 51), ExceptionReply(3, 3));
  // An unreadable entry, and one above 0xA827 (pointers and program words), refuse the read.
  WriteMultiple(0x40DC, {1, 0x0700});
  EXPECT_EQ(Read(3, 0x4190, 1), ExceptionReply(3, 3));
  WriteMultiple(0x40DC, {1, 0xA8F0});
  EXPECT_EQ(Read(3, 0x4190, 1), ExceptionReply(3, 3));
  // Empty lists read zeros.
  WriteMultiple(0x4000, {0});
  WriteMultiple(0x40DC, {0});
  EXPECT_EQ(Read(1, 0x40C8, 16), Frame("0101020000"));
  EXPECT_EQ(Registers(Read(3, 0x4190, 2)), (std::vector<unsigned>(4, 0)));
  // Channel 1's lists sit 700 addresses higher.
  EXPECT_EQ(Request("010340000001", 1), ExceptionReply(3, 2));
  EXPECT_EQ(Request("010342BC0001", 1), Frame("0103020000"));
}

TEST_F(ModbusSlave, MasterReplyDataIsBoundedByTheQuantity) {
  CommChannel& ch = F.Channels[1];
  ch.MasterFlags = 1;
  ch.MasterValue = 2;
  DReg(1050 + 2) = 0xBEEF;
  Request("0203080001000200030004", 1);
  EXPECT_EQ(DReg(1050), 1);
  EXPECT_EQ(DReg(1051), 2);
  EXPECT_EQ(DReg(1052), 0xBEEF);
  EXPECT_TRUE(ch.MasterFlags & 0x80);
  EXPECT_TRUE(M(1127));
}

TEST_F(ModbusSlave, MasterRequestFrame) {
  CommChannel& ch = F.Channels[1];
  F.CurrentChannel = &ch;
  ch.MasterStation = 0x102;
  ch.MasterAddress = 0x1000;
  ch.MasterValue = 3;
  SendMasterRequest(3);
  EXPECT_EQ(Drain(1), Frame("020310000003"));
  EXPECT_EQ(DReg(1122), 17);
  EXPECT_EQ(DReg(1123), 4 * 3 + 11);
}

TEST_F(ModbusSlave, RtuFraming) {
  CommChannel& ch = F.Channels[1];
  ch.RtuFlag = 1;
  F.CurrentChannel = &ch;
  DReg(0) = 0x0102;
  uint8_t frame[8] = {1, 3, 0x10, 0x00, 0x00, 0x01, 0, 0};
  const uint16_t crc = ModbusCrc16(frame, 6);
  frame[6] = uint8_t(crc);
  frame[7] = uint8_t(crc >> 8);
  ModbusFrameReceived(frame, 8);
  const std::string reply = Drain(1);
  ASSERT_EQ(reply.size(), 7u);
  EXPECT_EQ(uint8_t(reply[3]), 0x01);
  EXPECT_EQ(uint8_t(reply[4]), 0x02);
  const uint16_t rcrc = ModbusCrc16(reinterpret_cast<const uint8_t*>(reply.data()), 5);
  EXPECT_EQ(uint8_t(reply[5]), uint8_t(rcrc));
  frame[7] ^= 1;
  ModbusFrameReceived(frame, 8);
  const std::string bad = Drain(1);
  ASSERT_EQ(bad.size(), 5u);
  EXPECT_EQ(uint8_t(bad[1]), 0x83);
  EXPECT_EQ(uint8_t(bad[2]), 7);
}

TEST_F(ModbusSlave, TextServiceCommandsOnASerialChannel) {
  for (char c : std::string(";b\r\n")) CommServiceChar(1, uint8_t(c));
  EXPECT_NE(Drain(1).find(model::ModelName), std::string::npos);
  for (char c : std::string(";l1\r\n")) CommServiceChar(1, uint8_t(c));
  EXPECT_EQ(F.DisplayOverride, 0xAAAAAAAAu);
  for (char c : Frame("01031FA00001")) CommServiceChar(1, uint8_t(c));
  EXPECT_EQ(Drain(1), ":0103020000FA\r\n");
}

}  // namespace
