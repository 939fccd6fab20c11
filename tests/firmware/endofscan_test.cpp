// End of scan: RUN/STOP, scan times, constant scan, clock relays, outputs the
// axes drive, held inputs, and the end of an axis program.
#include "fwtest.h"
#include "specialregs.h"

using namespace fw;
using namespace fwtest;

namespace {

using EndScan = Firmware;

const std::vector<uint16_t> Rung = {29, 0, uint16_t(BitX(0)), 67, 0, uint16_t(BitY(0))};

TEST_F(EndScan, StoppedMainTaskOnlyRefreshes) {
  for (int i = 0; i < 5; ++i) FirmwareStep();
  EXPECT_EQ(MainContext().StateFunction, &EndOfScan);
  EXPECT_TRUE(M(1001));
  EXPECT_FALSE(M(1000));
  EXPECT_TRUE(StatusWord(MainContext(), 3) & 1);  // ready
}

TEST_F(EndScan, NoO100StaysInEndOfScanWhileRunning) {
  LoadMainProgram(MainProgram(Rung));
  ProgramPointerTable()[PointerO100] = 0xFFFF;
  SetM(1072, true);
  for (int i = 0; i < 20; ++i) FirmwareStep();
  EXPECT_EQ(MainContext().StateFunction, &EndOfScan);
  EXPECT_FALSE(M(1072));  // the start found no program and stopped again
}

TEST_F(EndScan, StartSetsTheFirstScanRelaysAndScanTimes) {
  LoadMainProgram(MainProgram(Rung));
  DReg(1011) = 3;
  DReg(1012) = 9;
  SetM(1072, true);
  for (int i = 0; i < 20 && MainContext().StateFunction != NextInstruction; ++i) FirmwareStep();
  ASSERT_EQ(MainContext().StateFunction, &NextInstruction);
  EXPECT_TRUE(MainContext().ProgramFlags & 1);
  EXPECT_EQ(DReg(1011), 32767);  // shortest and longest scan start afresh
  EXPECT_EQ(DReg(1012), 0);
  EXPECT_TRUE(M(1002));  // the initial pulse
  RunScans(3, 1);
  EXPECT_TRUE(M(1000));
  EXPECT_FALSE(M(1002));  // the initial pulse lasts one scan
  EXPECT_TRUE(M(1003));
  EXPECT_LE(DReg(1011), DReg(1012));
  EXPECT_EQ(DReg(1734), 3);
}

TEST_F(EndScan, ConstantScanTime) {
  StartMainProgram(Rung);
  SetM(1039, true);
  DReg(1039) = 20;
  RunScans(5, 1);
  EXPECT_GE(DReg(1010), 20);
  EXPECT_LE(DReg(1010), 21);
}

TEST_F(EndScan, ClockRelayTogglesAtMostOncePerScan) {
  StartMainProgram(Rung);
  const bool before = M(1011);
  int toggles = 0;
  bool last = before;
  for (int scan = 0; scan < 10; ++scan) {
    RunScans(1, 7 / 4 + 1);  // a few milliseconds per scan
    if (M(1011) != last) ++toggles;
    last = M(1011);
  }
  EXPECT_GT(toggles, 0);
  EXPECT_LE(toggles, 10);
}

TEST_F(EndScan, StopAtTheEndOfTheScanStopsTheAxesToo) {
  StartMainProgram(Rung);
  WriteSpecialRegister(AxisWordIndex(0, 30), 0x0004);  // jog X
  RunScans(1);
  ASSERT_TRUE(F.Contexts[0].AxisEvents & 1);
  SetM(1072, false);
  RunScans(1);
  for (int i = 0; i < 4; ++i) FirmwareStep();
  EXPECT_FALSE(MainContext().ProgramFlags & 1);
  EXPECT_EQ(AxisWord(0, 30), 0);
  EXPECT_TRUE(F.Contexts[0].StopRequest & 1);
}

TEST_F(EndScan, ErrorRelaysClearOutputsBeforeTheAxesDriveTheirs) {
  StartMainProgram({});
  AxisWord(0, 56) = 0x0100 | 17;  // Y17 shows "X axis program not running"
  SetBitTo(BitY(3), true);
  SetM(1009, true);
  RunScans(1);
  EXPECT_FALSE(GetBit(BitY(3)));
  EXPECT_TRUE(GetBit(BitY(15)));
}

TEST_F(EndScan, HeldInputsAndRefresh) {
  StartMainProgram(Rung);
  F.InputRegister = 0x0300;
  RunScans(3, 5);
  EXPECT_EQ(Word(64) & 0xFF, 0x03);
  SetM(1304, true);
  F.InputRegister = 0;
  RunScans(3, 5);
  EXPECT_EQ(Word(64) & 0xFF, 0x03);  // held
  SetM(1304, false);
  RunScans(1, 1);
  EXPECT_EQ(Word(64) & 0xFF, 0x00);  // cleared once when the hold ends
}

TEST_F(EndScan, AxisProgramEndsAtItsEndWord) {
  // OX0 with one rung, then the main program.
  std::vector<uint16_t> words = {99, 1, 10280, 29, 0, uint16_t(BitX(1)), 67, 0, uint16_t(BitY(1)), 0xFFFF};
  BeginOrEndProgramWrite(0);
  for (size_t i = 0; i < words.size(); ++i) F.Memory.ProgramMemory[i] = words[i];
  const std::vector<uint16_t> main = MainProgram(Rung);
  for (size_t i = 0; i < main.size(); ++i) F.Memory.ProgramMemory[20 + i] = main[i];
  ProgramPointerTable()[PointerOX0] = 3;
  ProgramPointerTable()[PointerO100] = 23;
  ProgramLength() = uint16_t(20 + main.size());
  BeginOrEndProgramWrite(ProgramLength());
  SetM(1072, true);
  RunScans(2);
  SetBitTo(BitX(1), true);
  SetM(1304, true);
  SetM(1074, true);  // start the X axis program
  RunScans(10);
  EXPECT_TRUE(GetBit(BitY(1)));
  EXPECT_EQ(F.Contexts[0].StateFunction, &AxisIdle);
  EXPECT_EQ(F.Contexts[0].ProgramFlags, 0);
  EXPECT_TRUE(M(1074));  // stays on until cleared
}

TEST_F(EndScan, ScanWatchdogStopsTheProgram) {
  StartMainProgram(Rung);
  DReg(1000) = 5;
  MainContext().StateFunction = ConstantScanWait;  // no end of scan any more
  DReg(1039) = 0xFFFF;
  for (int i = 0; i < 10; ++i) FirmwareTimerIsr1ms();
  EXPECT_TRUE(M(1008));
  EXPECT_FALSE(MainContext().ProgramFlags & 1);
}

}  // namespace
