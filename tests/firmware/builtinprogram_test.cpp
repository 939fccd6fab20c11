// The built-in program: assembled by the firmware's assembler, checked like
// any program, and run: the axis parameters, a CAM table built through
// module 100 and CAM engaged on X by a start request.
#include "electroniccam.h"
#include "fwtest.h"
#include "ilassembler.h"

using namespace fw;
using namespace fwtest;

namespace {

class BuiltInProgram : public Firmware {
protected:
  // Ten task steps per millisecond, as the simulator gives a long program.
  static void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      ShellMillisecond();
      for (int k = 0; k < 9; ++k) FirmwareStep();
    }
  }
};

TEST_F(BuiltInProgram, AssemblesWithItsCamAreaAndPassesTheCheck) {
  ASSERT_EQ(LoadBuiltInProgram(), 0);
  EXPECT_EQ(Sys(SysCamSize), 0x812D);
  EXPECT_EQ(CamAreaStart(), 0xFFFF - 6020);
  EXPECT_EQ(CamTableStart(), 0xF697);
  for (int i = 0xF697; i <= 0xFFFE; ++i) ASSERT_EQ(F.Memory.ProgramMemory[i], 0) << i;
  const uint16_t length = ProgramLength();
  ASSERT_GT(length, 100);
  EXPECT_EQ(F.Memory.ProgramMemory[length - 1], 0xFFFF);
  EXPECT_EQ(F.Memory.ProgramMemory[0], 99);
  EXPECT_EQ(ProgramPointerTable()[PointerO100], 3);
  for (int p : {0, 1, 2, 10, 11}) EXPECT_NE(ProgramPointerTable()[p], 0xFFFF) << "P" << p;
  // The checksums hold the CAM area too: a recomputation changes nothing.
  const uint16_t d1004 = DReg(1004);
  EXPECT_FALSE(ComputeProgramChecksum());
  EXPECT_EQ(DReg(1004), d1004);
  // Checked like any downloaded program, not taken as checked.
  EXPECT_FALSE(F.ProgramChecked);
  EXPECT_TRUE(F.CheckRequested);
  EXPECT_EQ(CheckProgram(), 0) << std::hex << DReg(1802) << " at " << std::dec << DReg(1803);
}

TEST_F(BuiltInProgram, RunsAndEngagesCamOnAStartRequest) {
  ASSERT_EQ(LoadBuiltInProgram(), 0);
  SetM(1072, true);
  Run(100);
  ASSERT_TRUE(MainContext().ProgramFlags & 1) << std::hex << DReg(1802);
  EXPECT_EQ(DReg(1802), 0);
  // P0's axis parameters and O100's first scan.
  EXPECT_EQ(DReg(1816), 0x30);
  EXPECT_EQ(DReg32(1840), 50000u);
  EXPECT_EQ(DReg(1864), 0x305);
  EXPECT_EQ(DReg32(1828), 2000u);
  EXPECT_EQ(DReg(1833), 2450);
  EXPECT_EQ(DReg(1896), 0x4030);
  EXPECT_EQ(DReg(1916), 30000);
  EXPECT_EQ(DReg32(1902), 6000u);
  for (int d = 400; d <= 410; ++d) EXPECT_EQ(DReg(d), 1) << d;
  EXPECT_FALSE(M(1812));

  SetM(20, true);  // start request
  Run(200);
  EXPECT_FALSE(M(20));
  EXPECT_TRUE(M(1812)) << "D360 = " << DReg(360) << ", D1857 = " << std::hex << AxisWord(0, 41);
  EXPECT_EQ(DReg(360), 3);
  EXPECT_EQ(DReg(361), 1);
  EXPECT_GT(F.Cam.Log.Entries, 0u);
  // P2 reads the CAM state with DFROM K100 (register 10001) into D300 on
  // and works with the table position it found there.
  uint16_t state[10];
  ReadCamState(0, state);
  EXPECT_EQ(DReg(300), state[0]);
  EXPECT_EQ(DReg(301), state[1]);
  EXPECT_EQ(DReg32(320), DReg32(304) + 1000);
  EXPECT_EQ(DReg32(322), DReg32(304) - 1000);
  // P10's floats: the synchronous ratio 1.0 and the ramp limit 100000.0.
  EXPECT_EQ(DReg32(376), 0x3F800000u);
  EXPECT_EQ(DReg32(378), 0x47C35000u);

  SetM(21, true);  // stop request
  Run(200);
  EXPECT_FALSE(M(1812));
  EXPECT_EQ(DReg(360), 0);
  EXPECT_EQ(DReg(1802), 0);
}

}  // namespace
