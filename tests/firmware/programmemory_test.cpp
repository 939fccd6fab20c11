// Program memory: checksums and signature, the access lock, download begin
// and end, and the pointer protection.
#include "fwtest.h"

using namespace fw;
using namespace fwtest;

namespace {

using ProgramMemory = Firmware;

void JogTestState() {}

TEST_F(ProgramMemory, PowerOnChecksums) {
  for (int i = 0; i < ProgramMemorySize; i += 4097) EXPECT_EQ(F.Memory.ProgramMemory[i], 0xFFFF);
  EXPECT_EQ(DReg(1003), 0);
  EXPECT_EQ(DReg(1004), 0);
  EXPECT_EQ(F.Memory.ProgramSignature, 0xFFFEAAABu);
  EXPECT_FALSE(ComputeProgramChecksum());
  EXPECT_EQ(DReg(1003), 0);
  EXPECT_EQ(DReg(1004), 0);
}

TEST_F(ProgramMemory, ChecksumsOfAProgramAndCamArea) {
  LoadMainProgram(MainProgram({29, 0, BitX(0), 67, 0, BitY(0)}));
  // D1003 = words 0..length-1 (with the end word); D1004 = sum + 1 over
  // program, reserved area (one word here) and CAM tables.
  uint32_t sum = 0;
  for (int i = 0; i < ProgramLength(); ++i) sum += F.Memory.ProgramMemory[i];
  EXPECT_EQ(DReg(1003), uint16_t(sum));
  EXPECT_EQ(DReg(1004), uint16_t(sum + 0xFFFF + 1));  // the reserved area's one word
  const uint32_t signature = F.Memory.ProgramSignature;
  EXPECT_FALSE(ComputeProgramChecksum());
  // The CAM work area counts as erased whatever it holds.
  Sys(SysCamSize) = 0x4000 | 10;  // one table of 10 points
  const int32_t work = CamAreaStart();
  EXPECT_EQ(work, 0xFFFF - 100);
  EXPECT_EQ(CamTableStart(), 0xFFFF - 40);
  ComputeProgramChecksum();
  const uint32_t withCam = F.Memory.ProgramSignature;
  F.Memory.ProgramMemory[work + 1] = 0x1234;
  EXPECT_FALSE(ComputeProgramChecksum());
  EXPECT_EQ(F.Memory.ProgramSignature, withCam);
  F.Memory.ProgramMemory[CamTableStart()] = 0x1234;
  EXPECT_TRUE(ComputeProgramChecksum());
  EXPECT_NE(F.Memory.ProgramSignature, signature);
}

TEST_F(ProgramMemory, AreaBoundsStayInsideMemory) {
  Sys(SysCamSize) = 0xFFFF;
  Sys(SysReservedCapacity) = 0xFFFF;
  EXPECT_EQ(CamAreaStart(), 0);
  EXPECT_EQ(ReservedAreaStart(), 0);
  ComputeProgramChecksum();  // must not read outside program memory
}

TEST_F(ProgramMemory, AccessLock) {
  Sys(SysStoredCode + 3) = 7;
  UpdateAccessLockState();
  EXPECT_EQ(Sys(SysPasswordUnlocked), 0);
  EXPECT_TRUE(IsGuardedWriteRefused(1, 0));
  EXPECT_TRUE(IsGuardedWriteRefused(SysProgramLength, 0));
  EXPECT_TRUE(IsGuardedWriteRefused(SysCommand, 2));
  EXPECT_FALSE(IsGuardedWriteRefused(SysCommand, 4));
  EXPECT_FALSE(IsGuardedWriteRefused(SysEnteredCode + 3, 7));
  Sys(SysEnteredCode + 3) = 7;
  UpdateAccessLockState();
  EXPECT_EQ(Sys(SysPasswordUnlocked), 1);
  // The protection code guards the CAM size and the reserved capacity.
  Sys(SysStoredProtection) = 1;
  UpdateAccessLockState();
  EXPECT_TRUE(IsGuardedWriteRefused(SysCamSize, 1));
  EXPECT_TRUE(IsGuardedWriteRefused(SysReservedCapacity, 1));
  EXPECT_FALSE(IsGuardedWriteRefused(SysProgramLength, 1));
  EXPECT_TRUE(IsGuardedWriteRefused(0, 1));
  EXPECT_TRUE(IsGuardedWriteRefused(SysProtectionUnlocked, 1));
}

TEST_F(ProgramMemory, DownloadBeginKeepsProtectedBlocksWithoutTheCode) {
  ProgramPointerTable()[0] = 100;  // P0, protected
  F.PointerProtection[0] = 1;
  ProgramPointerTable()[PointerO100] = 3;
  Sys(SysCamSize) = 0x4005;
  Sys(SysStoredProtection) = 9;  // protection code set, not entered
  UpdateAccessLockState();
  BeginOrEndProgramWrite(0);
  EXPECT_EQ(ProgramPointerTable()[0], 100);
  EXPECT_EQ(ProgramPointerTable()[PointerO100], 0xFFFF);
  EXPECT_EQ(Sys(SysCamSize), 0x4005);
  EXPECT_EQ(F.Memory.ProgramMemory[0], 0xFFFF);
  Sys(SysEnteredProtection) = 9;
  UpdateAccessLockState();
  BeginOrEndProgramWrite(0);
  EXPECT_EQ(ProgramPointerTable()[0], 0xFFFF);
  EXPECT_EQ(F.PointerProtection[0], 0);
  EXPECT_EQ(Sys(SysCamSize), 0);
}

TEST_F(ProgramMemory, DownloadEndAsksForACheck) {
  F.CheckRequested = false;
  F.ProgramChecked = true;
  BeginOrEndProgramWrite(0);
  BeginOrEndProgramWrite(13);
  EXPECT_TRUE(F.CheckRequested);
  EXPECT_FALSE(F.ProgramChecked);
  // The download's begin clears the error codes of every task.
  DReg(1802) = 5;
  for (int a = 0; a < AxisCount; ++a) AxisWord(a, 41) = 3;
  SetM(1008, true);
  BeginOrEndProgramWrite(0);
  EXPECT_EQ(DReg(1802), 0);
  for (int a = 0; a < AxisCount; ++a) EXPECT_EQ(AxisWord(a, 41), 0);
  EXPECT_FALSE(M(1008));
}

TEST_F(ProgramMemory, GuardedPointerWrites) {
  EXPECT_FALSE(WriteGuardedParameter(PointerO100, 3));
  EXPECT_EQ(ProgramPointerTable()[PointerO100], 3);
  F.PointerProtection[5] = 1;
  Sys(SysStoredProtection) = 1;
  UpdateAccessLockState();
  Sys(SysCommand) = 0x40;
  EXPECT_TRUE(WriteGuardedParameter(5, 1));
  EXPECT_EQ(Sys(SysCommand) & 0x40, 0);  // the edit being prepared is cancelled
  EXPECT_TRUE(WriteGuardedParameter(ProgramPointerCount, 1));
}

TEST_F(ProgramMemory, ResetKeepsAxesUnlessARunRelayIsOn) {
  F.Contexts[0].StateFunction = JogTestState;
  ResetProgramMemory(2);
  EXPECT_EQ(F.Contexts[0].StateFunction, &JogTestState);
  SetM(1074, true);
  ResetProgramMemory(2);
  EXPECT_EQ(F.Contexts[0].StateFunction, &AxisIdle);
  for (const TaskContext& c : F.Contexts) EXPECT_EQ(c.ProgramCounter, 0xFFFF);
}

}  // namespace
