// Special-register write hooks: the run command, operation-command edges,
// the control word, position and counter hooks, and the defaults.
#include "specialregs.h"
#include "axistasks.h"
#include "fwtest.h"
#include "interpreter.h"

using namespace fw;
using namespace fwtest;

namespace {

using Hooks = Firmware;

// Writes single words of the special-register block and checks what the hook behind each word does
// to state routines, stop requests, flags and tables. WriteSpecialRegister takes an offset from
// D1796, so Op, word 30 of an axis block, stands for D1846 on X. Command hooks react to edges
// against F.PreviousSpecialRegisters, so the order of writes matters, and a test can stage an edge
// by setting the previous word itself.
constexpr int Op(int axis) { return AxisWordIndex(axis, 30); }

TEST_F(Hooks, RunCommandStartsOnARisingEdgeOnly) {
  TaskContext& main = MainContext();
  WriteSpecialRegister(1801 - 1796, 0x0100);
  EXPECT_EQ(main.StateFunction, &ProgramTaskStart);
  // Parking the context here makes a second start visible: had the next write counted as an edge,
  // ProgramTaskStart would be back.
  main.StateFunction = EndOfScan;
  WriteSpecialRegister(1801 - 1796, 0x0100);  // no edge
  EXPECT_EQ(main.StateFunction, &EndOfScan);
}

TEST_F(Hooks, RunCommandStopClearsUnlatchedUnlessM1033) {
  TaskContext& main = MainContext();
  WriteSpecialRegister(1801 - 1796, 0x0100);
  main.ProgramFlags = 1;
  SetM(1072, true);
  DReg(10) = 5;  // unlatched
  WriteSpecialRegister(1801 - 1796, 0);
  EXPECT_EQ(main.ProgramFlags, 0);
  EXPECT_FALSE(M(1072));
  EXPECT_EQ(main.StateFunction, &EndOfScan);
  EXPECT_EQ(DReg(10), 0);

  // Starts again first, since the stop needs bit 8 to fall from a command that was on.
  WriteSpecialRegister(1801 - 1796, 0x0100);
  main.ProgramFlags = 1;
  SetM(1033, true);
  DReg(10) = 5;
  WriteSpecialRegister(1801 - 1796, 0);
  EXPECT_EQ(DReg(10), 5);
}

// A start refused because an axis is busy is lost, not kept: the refused write still becomes the
// previous value, so the same word written later has no rising edge.
TEST_F(Hooks, RunCommandWaitsForIdleAxes) {
  F.Contexts[0].AxisEvents |= 1;  // X busy
  F.Contexts[0].Profile.ProfileFlags = 0x0C00;
  WriteSpecialRegister(1801 - 1796, 0x0100);
  EXPECT_EQ(MainContext().StateFunction, &EndOfScan);
  F.Contexts[0].AxisEvents = 0;
  WriteSpecialRegister(1801 - 1796, 0x0100);  // no edge any more
  EXPECT_EQ(MainContext().StateFunction, &EndOfScan);
  EXPECT_EQ(F.Contexts[0].Profile.ProfileFlags, 0u);
}

struct StartCase {
  uint16_t command;
  StateRoutine expected;
};

TEST_F(Hooks, OperationCommandSelectsTheModeByPriority) {
  // 0x0300 raises bits 8 and 9 together and expects the routine of 0x0100, so bit 8 ranks above
  // bit 9.
  const StartCase cases[] = {
      {0x0100, SingleSpeedPositioning},
      {0x0300, SingleSpeedPositioning},
      {0x0200, InterruptSingleSpeed},
      {0x0400, TwoSpeedPositioning},
      {0x0800, InterruptTwoSpeed},
      {0x0040, ZeroReturnSearch},
      {0x0020, MpgStart},
      {0x0010, VariableSpeedStart},
      {0x0004, JogForward},
      {0x0008, JogReverse},
      {0x1000, ProgramTaskStart},
      {0x2000, CamStart},
      {0x4000, CamStart},
  };
  for (int axis = 0; axis < AxisCount; ++axis) {
    for (const StartCase& c : cases) {
      // Powers on for every row; otherwise bit 8 left on by 0x0100 would have no edge in 0x0300.
      FirmwarePowerOn();
      StatusWord(F.Contexts[axis], 3) |= 1;
      WriteSpecialRegister(Op(axis), c.command);
      EXPECT_EQ(F.Contexts[axis].StateFunction, c.expected) << axis << " " << c.command;
      EXPECT_FALSE(StatusWord(F.Contexts[axis], 3) & 1);  // no longer ready
    }
  }
  // Both cam bits enter CamStart, so the table cannot tell them apart; bit 14 also sets CamKind to
  // 1.
  FirmwarePowerOn();
  WriteSpecialRegister(Op(0), 0x4000);
  EXPECT_EQ(F.Cam.Records[0].CamKind, 1);
}

TEST_F(Hooks, RestartTakesThePositioningStillCommanded) {
  WriteSpecialRegister(Op(0), 0x0400);
  // Idle again, so that only the rise of bit 1 in 0x0402 can bring the routine back; bit 10 was
  // already on and has no edge.
  F.Contexts[0].StateFunction = AxisIdle;
  WriteSpecialRegister(Op(0), 0x0402);
  EXPECT_EQ(F.Contexts[0].StateFunction, &TwoSpeedPositioning);
}

TEST_F(Hooks, FallingModeBitStopsABusyAxis) {
  WriteSpecialRegister(Op(1), 0x0100);
  TaskContext& y = F.Contexts[1];
  y.AxisEvents |= 1;
  WriteSpecialRegister(Op(1), 0x0180);  // bit 7 means nothing
  EXPECT_FALSE(y.StopRequest & 1);
  WriteSpecialRegister(Op(1), 0x0080);
  EXPECT_TRUE(y.StopRequest & 1);
  EXPECT_TRUE(y.AxisEvents & (1u << 9));
}

TEST_F(Hooks, StoppingTheXProgramStopsTheOtherBusyAxes) {
  TaskContext& x = F.Contexts[0];
  x.ProgramFlags |= 1;
  AxisWord(0, 30) = 0x1000;
  // Stages bit 12 as already on, without running the start hook.
  F.PreviousSpecialRegisters[Op(0)] = 0x1000;
  SetM(1074, true);
  for (int a = 1; a < AxisCount; ++a) {
    F.Contexts[a].AxisEvents |= 1;
    AxisWord(a, 30) = 0x1000;
  }
  WriteSpecialRegister(Op(0), 0);  // falling bit 12
  EXPECT_FALSE(x.ProgramFlags & 1);
  EXPECT_FALSE(M(1074));
  for (int a = 1; a < AxisCount; ++a) {
    EXPECT_TRUE(F.Contexts[a].StopRequest & 1) << a;
    EXPECT_EQ(AxisWord(a, 30) & 0x1000, 0) << a;
  }
}

TEST_F(Hooks, ControlWordClearsTheError) {
  AxisWord(0, 41) = 0x21;
  AxisWord(0, 40) = 0x0F;
  StatusWord(F.Contexts[0], 3) |= 2;
  WriteSpecialRegister(AxisWordIndex(0, 31), 1);
  EXPECT_EQ(AxisWord(0, 41), 0);
  EXPECT_EQ(AxisWord(0, 31), 0);
  EXPECT_EQ(AxisWord(0, 40), 0x07);
  EXPECT_FALSE(StatusWord(F.Contexts[0], 3) & 2);
}

TEST_F(Hooks, CounterImageHalves) {
  F.ModuleRegisterTable[768 + 12] = 0x00070003;
  WriteSpecialRegister(AxisWordIndex(0, 46), 5);  // D1862
  // Word 46 replaces the low half of the 32-bit entry and keeps the 7 above it; the entry 64
  // places on gets the same whole value. Word 47 replaces the high half.
  EXPECT_EQ(F.ModuleRegisterTable[768 + 12], 0x00070005u);
  EXPECT_EQ(F.ModuleRegisterTable[768 + 76], 0x00070005u);
  WriteSpecialRegister(AxisWordIndex(0, 47), 9);
  EXPECT_EQ(F.ModuleRegisterTable[768 + 12], 0x00090005u);
}

TEST_F(Hooks, OutputLatchesAndPreviousValue) {
  WriteSpecialRegister(1799 - 1796, 0x00F0);
  // The latch holds the complement: ~0x00F0 is 0xFF0F.
  EXPECT_EQ(F.OutputLatchA, 0xFF0F);
  EXPECT_EQ(F.PreviousSpecialRegisters[1799 - 1796], 0x00F0);
}

TEST_F(Hooks, IndexesBeyondTheBlockAreIgnored) {
  const TaskContext* before = F.CurrentContext;
  SpecialRegisterWritten(uint16_t(SpecialRegisterCount));
  SpecialRegisterWritten(339);
  SpecialRegisterWritten(0xFFFF);
  EXPECT_EQ(F.CurrentContext, before);
  // The last word of the block runs its hook; the next D register runs none.
  const int lastAxis = AxisCount - 1;
  WriteSingle(0x1000 + 1816 + 80 * lastAxis + 30, 0x0004);
  EXPECT_EQ(F.Contexts[lastAxis].StateFunction, &JogForward);
  // Function code 06 in the reply means the write was accepted; a refusal would come back as 86.
  EXPECT_EQ(WriteSingle(0x1000 + SpecialRegisterLastD + 1, 0x0004).substr(3, 2), "06");
}

TEST_F(Hooks, DefaultsResetEveryAxis) {
  for (int a = 0; a < AxisCount; ++a) {
    SetAxisWord32(a, 2, 7);
    AxisWord(a, 20) = 1;
    AxisWord(a, 24) = 3;
  }
  SetSpecialRegisterDefaults(2);
  for (int a = 0; a < AxisCount; ++a) {
    EXPECT_EQ(AxisWord32(a, 2), 2000u);
    EXPECT_EQ(AxisWord32(a, 6), 500000u);
    EXPECT_EQ(AxisWord(a, 20), 500);
    EXPECT_EQ(AxisWord32(a, 24), 1000u);
    EXPECT_EQ(AxisWord32(a, 28), 2000u);
    EXPECT_EQ(AxisWord(a, 59), 4 * a);
    // The previous values must match the new defaults, or the next write would be compared with
    // stale words and could show an edge nobody commanded.
    for (int k = 0; k < AxisBlockWords; ++k) EXPECT_EQ(F.PreviousSpecialRegisters[AxisWordIndex(a, k)], AxisWord(a, k));
  }
  EXPECT_EQ(DReg(1798), 100);
  // Mode 0 leaves the parameters alone.
  SetAxisWord32(0, 2, 7);
  SetSpecialRegisterDefaults(0);
  EXPECT_EQ(AxisWord32(0, 2), 7u);
}

}  // namespace
