// Power-on state, the build date code and the latched device windows.
#include "fwtest.h"

using namespace fw;
using namespace fwtest;

namespace {

using PowerOn = Firmware;

TEST_F(PowerOn, IdentificationAndDefaultRegisters) {
  EXPECT_EQ(DReg(1001), model::ModelCode);
  EXPECT_EQ(DReg(1000), 200);
  EXPECT_EQ(DReg(1121), 1);
  EXPECT_EQ(DReg(1036), 134);
  EXPECT_EQ(DReg(1120), 134);
  EXPECT_EQ(DReg(1119), model::ModelNumber);
  EXPECT_EQ(DReg(1002), 0xFFFF);
  EXPECT_EQ(DReg(1005), AxisCount == 2 ? 3050 : 2271);
  // D1500 is read through the module register window.
  EXPECT_EQ(ReadRegister(0x1000 + 1500), model::IdentificationWord);
  EXPECT_EQ(ReadRegister(0x1000 + 1001), AxisCount == 2 ? 0xD016u : 0xD002u);
  for (int d = 1200; d <= 1211; ++d) EXPECT_NE(DReg(d), 0) << d;
  EXPECT_EQ(DReg(1202), 0xFFFF);
}

TEST_F(PowerOn, UserDevicesAndTasks) {
  for (int w = 0; w < 128; ++w) EXPECT_EQ(Word(w), 0) << w;  // S, X, Y, T
  for (int d = 0; d < 1000; ++d) ASSERT_EQ(DReg(d), 0) << d;
  // The main task waits at its end of scan; the axis tasks are idle.
  EXPECT_EQ(MainContext().AxisNumber, AxisCount);
  EXPECT_EQ(F.CurrentContext, &MainContext());
  for (int k = 0; k < 2 * AxisCount; ++k) {
    EXPECT_EQ(F.Contexts[k].StateFunction, &AxisIdle);
    EXPECT_EQ(F.Contexts[k].AxisNumber, k % AxisCount);
    EXPECT_EQ(F.Contexts[k].RegisterBase, 768 + 128 * (k % AxisCount));
  }
  EXPECT_TRUE(M(1796));  // X task word 3 bit 4
  // Relay and register blocks: the main task keeps index 2 in every model.
  EXPECT_EQ(MainContext().StatusBits, BitM(1904) / 16);
  EXPECT_EQ(MainContext().TaskRegisters, DBase + 1732);
  EXPECT_EQ(F.Contexts[1].StatusBits, BitM(1824) / 16);
  if (AxisCount == 3) {
    EXPECT_EQ(F.Contexts[2].StatusBits, BitM(1984) / 16);
    EXPECT_EQ(F.Contexts[2].TaskRegisters, DBase + 1748);
  }
  for (int ch = 0; ch < ChannelCount; ++ch) {
    EXPECT_EQ(F.Channels[ch].ReceivePosition, ChannelBufferSize);
    EXPECT_EQ(F.Channels[ch].ListBase, ch == 0 ? 0 : 700);
  }
  // D registers behind the special-register block are cleared.
  for (int d = SpecialRegisterLastD + 1; d <= 2999; ++d) {
    if (d == 2998 || d == 2999) continue;
    ASSERT_EQ(DReg(d), 0) << d;
  }
}

TEST(DateCode, FromBuildTexts) {
  EXPECT_EQ(DateCodeFromBuildTexts("Mar  5 2009", "11:45:45"), 3050);
  EXPECT_EQ(DateCodeFromBuildTexts("Feb 27 2009", "16:05:17"), 2271);
  EXPECT_EQ(DateCodeFromBuildTexts("Dec 31 2010", "12:59:59"), 12310);
  EXPECT_EQ(DateCodeFromBuildTexts("Dec 31 2010", "13:00:00"), 12311);
  EXPECT_EQ(DateCodeFromBuildTexts("Xyz 1 2010", "10:00:00"), 10);  // unknown month counts as 0
}

using Latches = Firmware;

TEST_F(Latches, WindowsDecideWhatAStopClears) {
  SetM(100, true);   // outside M500-M999
  SetM(600, true);   // inside
  SetM(1500, true);  // M1000-M2999 never take part
  DReg(100) = 7;     // outside D200-D9999
  DReg(300) = 8;
  DReg(1500) = 9;  // D1000-D2999 never take part
  DReg(DTimerValues + 3) = 5;
  SetBitTo(BitT(3), true);  // timers: no window
  SetBitTo(BitX(0), true);
  DReg(DIndexRegisters) = 4;
  ClearUnlatchedDevices();
  EXPECT_FALSE(M(100));
  EXPECT_TRUE(M(600));
  EXPECT_TRUE(M(1500));
  EXPECT_EQ(DReg(100), 0);
  EXPECT_EQ(DReg(300), 8);
  EXPECT_EQ(DReg(1500), 9);
  EXPECT_EQ(DReg(DTimerValues + 3), 0);
  EXPECT_FALSE(GetBit(BitT(3)));
  EXPECT_FALSE(GetBit(BitX(0)));
  EXPECT_EQ(DReg(DIndexRegisters), 0);
}

TEST_F(Latches, EmptyAndReversedWindowsLatchNothing) {
  DReg(1200) = 0xFFFF;  // M: none
  DReg(1201) = 0xFFFF;
  DReg(1210) = 300;  // D: first above last
  DReg(1211) = 200;
  SetM(600, true);
  DReg(250) = 3;
  ClearUnlatchedDevices();
  EXPECT_FALSE(M(600));
  EXPECT_EQ(DReg(250), 0);
}

TEST_F(Latches, RestoreModes) {
  SetM(600, true);
  DReg(300) = 8;
  SetM(2000, true);
  RestoreLatchedDevices(0);
  EXPECT_TRUE(M(600));
  EXPECT_EQ(DReg(300), 8);
  RestoreLatchedDevices(2);  // clears the latched devices only
  EXPECT_FALSE(M(600));
  EXPECT_EQ(DReg(300), 0);
  EXPECT_TRUE(M(2000));
  DReg(300) = 8;
  RestoreLatchedDevices(1);  // from the (empty) flash image
  EXPECT_EQ(DReg(300), 0);
}

}  // namespace
