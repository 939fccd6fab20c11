// What the three-axis build changes: the Z axis block and its hooks, the
// seventh context as main task, the Z task's error registers, and three axes
// in the default-settings command and the scan watchdog.
#include "../fwtest.h"
#include "axistasks.h"
#include "electroniccam.h"
#include "specialregs.h"

using namespace fw;
using namespace fwtest;

namespace {

using ThreeAxis = Firmware;

TEST_F(ThreeAxis, Identification) {
  EXPECT_EQ(ReadRegister(0x1000 + 1001), 0xD002u);
  EXPECT_EQ(ReadRegister(0x1000 + 1119), 65u);
  EXPECT_EQ(ReadRegister(0x1000 + 1500), 25185u);
  EXPECT_EQ(ReadRegister(0x1000 + 1005), 2271u);
  EXPECT_EQ(ReadRegister(0xBA11), 2u);
  EXPECT_EQ(TaskContextCount, 7);
  EXPECT_EQ(MainContext().AxisNumber, 3);
  EXPECT_EQ(&MainContext(), &F.Contexts[6]);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(F.Contexts[k].AxisNumber, k % 3);
  EXPECT_EQ(F.Contexts[2].RegisterBase, 1024);
}

TEST_F(ThreeAxis, ZOperationCommandRunsItsHookAndD2056None) {
  WriteSingle(0x1000 + 2006, 0x0004);
  EXPECT_EQ(F.Contexts[2].StateFunction, &JogForward);
  EXPECT_EQ(F.PreviousSpecialRegisters[2006 - 1796], 4);
  // A block write past the block runs the hooks of its own words only.
  std::vector<unsigned> values(11, 0);
  values[5] = 1;  // D2055
  EXPECT_EQ(WriteMultiple(0x1000 + 2050, values), Frame("0110" + Hex4(0x1000 + 2050) + "000B"));
  EXPECT_EQ(F.PreviousSpecialRegisters[2055 - 1796], 1);
  EXPECT_EQ(DReg(2056), 0);
}

TEST_F(ThreeAxis, ZTaskErrorsGoToItsOwnRegisters) {
  F.CurrentContext = &F.Contexts[2];
  ReportTaskError(2, 0x21, 10);
  EXPECT_EQ(DReg(2017), 0x21);
  EXPECT_EQ(DReg(2029), 9);
  EXPECT_TRUE(M(2033));
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(ThreeAxis, DefaultSettingsCommandStopsAllThreeAxes) {
  for (int a = 0; a < 3; ++a) AxisWord(a, 30) = 0x0100;
  WriteSingle(0xBA09, 1);
  EXPECT_EQ(DReg(1846), 0);
  EXPECT_EQ(DReg(1926), 0);
  EXPECT_EQ(DReg(2006), 0);
  EXPECT_EQ(AxisWord32(2, 2), 2000u);  // Z parameters back to their defaults
}

TEST_F(ThreeAxis, WatchdogStopsAllThreeAxes) {
  MainContext().ProgramCounter = 12;
  for (int i = 0; i < 201; ++i) FirmwareTimerIsr1ms();
  EXPECT_TRUE(M(1008));
  EXPECT_EQ(DReg(1008), 12);
  for (int a = 0; a < 3; ++a) EXPECT_TRUE(AxisWord(a, 30) & 1) << a;
}

TEST_F(ThreeAxis, ErasedProgramLeavesNoMainStep) {
  WriteSingle(0xBA09, 2);
  EXPECT_EQ(ReadRegister(0x1000 + 1734), 0u);
}

TEST_F(ThreeAxis, ZAxisCamTakesTheThirdTableAndIsSteppedEveryMillisecond) {
  Sys(SysCamSize) = uint16_t((3 << 14) | 3);
  const uint16_t zTable[12] = {0, 0, 0, 0, 0, 0x42C8, 0, 0x4248, 0, 0x4396, 0, 0x4316};  // (0,0) (100,50) (300,150)
  for (int i = 0; i < 12; ++i) F.Memory.ProgramMemory[CamTableAddress(2) + uint32_t(i)] = zTable[i];
  WriteSingle(0x1000 + 2006, 0x2000);
  SelectAxis(2);
  FirmwareStep();
  EXPECT_EQ(F.Contexts[2].StateFunction, &CamRunning);
  EXPECT_EQ(F.Cam.Records[2].CamPointCount, 3u);
  EXPECT_EQ(F.Cam.Log.Entries, 10u);
  EXPECT_TRUE(StatusWord(F.Contexts[2], 4) & 0x10);
  // The 1 ms interrupt moves the Z ring's write slot behind its read slot.
  CamRegister(2, CamRegReadSlot) = 3;
  FirmwareTimerIsr1ms();
  EXPECT_EQ(CamRegister(2, CamRegWriteSlot), 1u);
}

}  // namespace
