// Interpreter core: operand access, index registers, bit groups, 32-bit
// pairs, hooks of stores, the call stack, edge conditions, task-mode checks.
#include "fwcode.h"
#include "fwtest.h"

using namespace fw;
using namespace fwtest;

namespace {

class Operands : public Firmware {
protected:
  // Places operand words at program position 100 and points the main context at them.
  void At(const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) F.Memory.ProgramMemory[100 + i] = words[i];
    F.CurrentContext = &MainContext();
    MainContext().ProgramCounter = 100;
  }
  uint16_t Pc() const { return MainContext().ProgramCounter; }
};

TEST_F(Operands, BitGroups) {
  SetM(0, true);
  SetM(15, true);
  SetM(16, true);
  At({11, uint16_t(BitM(0))});  // K4M0
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), int16_t(0x8001));
  At({11, uint16_t(BitM(1))});  // K4M1: M1-M16
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0) & 0xFFFF, 0xC000);
  At({0x800F, uint16_t(BitY(0))});  // K8Y0, 32-bit
  StoreOperand(int32_t(0x12345678), 0xFFFFFFFFu, 0);
  EXPECT_EQ(Word(80), 0x5678);
  EXPECT_EQ(Word(81), 0x1234);
  At({11, uint16_t(BitM(4))});  // K4M4 replaces only M4-M19
  SetM(20, true);
  StoreOperand(0, 0xFFFFFFFFu, 0);
  EXPECT_TRUE(M(0));
  EXPECT_FALSE(M(15));
  EXPECT_TRUE(M(20));
}

TEST_F(Operands, ConstantsAndSkip) {
  At({0x8007, 1, 34464, 0x1234});
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), 100000);
  EXPECT_EQ(Pc(), 103);
  At({0x8007, 1, 34464});
  SkipOperand();
  EXPECT_EQ(Pc(), 103);
  At({7, uint16_t(-5)});
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), -5);
  DReg(DIndexRegisters) = 3;  // V0
  At({0x87, 10});             // K10@V0
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), 13);
  At({7, 10});
  StoreOperand(5, 0xFFFFFFFFu, 0);  // a constant destination is passed over
  EXPECT_EQ(Pc(), 102);
}

TEST_F(Operands, DataRegistersModulesAndCounters) {
  F.ModuleRegisterTable[10] = 0xAAAA1234;
  At({1, 1510});
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), 0x1234);
  DReg(DCounter32) = 0xFFFE;
  DReg(DCounter32 + 1) = 7;
  At({1, uint16_t(DCounter32)});  // C200 with a 16-bit type word
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), -2);
  DReg(DCounter32 + 2) = 9;  // C201 low word
  DReg(DIndexRegisters) = 1;
  At({0x81, uint16_t(DCounter32)});  // C200 indexed by V0 = 1 is C201
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), 9);
  At({0x8001, 100});
  StoreOperand(100000, 0xFFFFFFFFu, 0);
  EXPECT_EQ(DReg(100), 34464);
  EXPECT_EQ(DReg(101), 1);
  At({1, 100});
  StoreOperand(7, 0xFFFFFFFFu, Opt32Bit | OptHighPair);
  EXPECT_EQ(DReg(102), 7);
  EXPECT_EQ(DReg(103), 0);
  At({1, 42});
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, OptWordIndex), DBase + 42);
}

TEST_F(Operands, StoresRunTheHookOfEveryWord) {
  At({1, 1846});  // X operation command
  StoreOperand(0x0004, 0xFFFFFFFFu, 0);
  EXPECT_EQ(F.PreviousSpecialRegisters[AxisWordIndex(0, 30)], 4);
  EXPECT_NE(F.Contexts[0].StateFunction, &AxisIdle);
  // A 32-bit store into the block's last word: its own hook runs; the word
  // behind the block runs one only where it belongs to another axis block.
  const int last = SpecialRegisterLastD;
  At({0x8001, uint16_t(last)});
  StoreOperand(int32_t(0x00050006), 0xFFFFFFFFu, 0);
  EXPECT_EQ(DReg(last), 6);
  EXPECT_EQ(DReg(last + 1), 5);
  EXPECT_EQ(F.PreviousSpecialRegisters[SpecialRegisterCount - 1], 6);
  ClearWordRange(2, WordIndexToOperand(DBase + last));
  EXPECT_EQ(DReg(last), 0);
  EXPECT_EQ(F.PreviousSpecialRegisters[SpecialRegisterCount - 1], 0);
}

TEST_F(Operands, IndexPastMemoryIsATaskError) {
  DReg(DIndexRegisters) = 2000;  // V0
  At({0x81, 9999});              // D9999 + 2000 lies past word memory
  EXPECT_EQ(FetchOperand(0xFFFFFFFFu, 0), 0);
  EXPECT_EQ(DReg(1802), ErrorOperandRange);
  EXPECT_EQ(Pc(), 102);
  DReg(1802) = 0;
  At({0x81, 9999});
  StoreOperand(1, 0xFFFFFFFFu, 0);
  EXPECT_EQ(DReg(1802), ErrorOperandRange);
  // A negative index below D0 and a bit index past C255.
  DReg(DIndexRegisters) = uint16_t(-5);
  DReg(1802) = 0;
  At({0x81, 2});
  StoreOperand(1, 0xFFFFFFFFu, 0);
  EXPECT_EQ(DReg(1802), ErrorOperandRange);
  DReg(DIndexRegisters) = 10;
  DReg(1802) = 0;
  At({0x80, uint16_t(BitC(255))});
  StoreOperand(1, 1, 0);
  EXPECT_EQ(DReg(1802), ErrorOperandRange);
  EXPECT_EQ(DReg(0), 0);
}

TEST_F(Firmware, CallStack) {
  F.CurrentContext = &MainContext();
  // Fifteen CALLs take 30 entries; the sixteenth stores its condition as the
  // 31st and finds no room for its return step.
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(PushCallStack(uint16_t(i)));
  EXPECT_FALSE(PushCallStack(30));
  EXPECT_TRUE(PushCallStack(31));
  EXPECT_EQ(MainContext().CallDepth, 32);
  FirmwarePowerOn();
  F.CurrentContext = &MainContext();
  MainContext().CallStack[0] = 77;
  EXPECT_EQ(PopCallStack(), 77);  // SRET without CALL
  EXPECT_EQ(MainContext().CallDepth, 0);
}

TEST_F(Firmware, PulseConditionOncePerRisingEdge) {
  F.CurrentContext = &MainContext();
  TaskContext& c = MainContext();
  F.Memory.ProgramMemory[199] = 0x400 | 42;  // CALLP
  c.ProgramCounter = 200;
  c.LogicAccumulator = 1;
  EXPECT_TRUE(PulseConditionMet());
  EXPECT_FALSE(PulseConditionMet());
  c.LogicAccumulator = 0;
  EXPECT_FALSE(PulseConditionMet());
  c.LogicAccumulator = 1;
  EXPECT_TRUE(PulseConditionMet());
  F.Memory.ProgramMemory[199] = 41 | 0x400;  // CJNP: the falling edge
  c.LogicAccumulator = 0;
  EXPECT_TRUE(FallingConditionMet());
  EXPECT_FALSE(FallingConditionMet());
}

TEST_F(Firmware, MotionInstructionsArePassedOverInTheMainTask) {
  F.CurrentContext = &MainContext();
  TaskContext& c = MainContext();
  const uint16_t words[] = {7, 100, 7, 200, 97, 7, 5, 29};
  for (int i = 0; i < 8; ++i) F.Memory.ProgramMemory[300 + i] = words[i];
  c.ProgramCounter = 300;
  EXPECT_TRUE(SkipDisallowedInstruction(0xC005, true));  // two operands and an M code
  EXPECT_EQ(c.ProgramCounter, 307);
  EXPECT_EQ(c.StateFunction, &NextInstruction);
  F.CurrentContext = &F.Contexts[0];
  EXPECT_FALSE(SkipDisallowedInstruction(0xC005, true));
}

// A word whose opcode no instruction uses ends the scan where it stands: the
// rung behind it never runs (and no operand is guessed for it).
TEST_F(Firmware, UnusedOpcodesEndTheScan) {
  using fwcode::Join;
  const fwcode::Words rung = Join({fwcode::Always(), fwcode::Out(BitY(0))});
  StartMainProgram(rung, false);
  RunScans(2);
  ASSERT_TRUE(GetBit(BitY(0)));  // the rung alone sets its output
  for (uint16_t opcode : {0, 1, 2, 3, 4, 6, 16, 155, 254}) {
    FirmwarePowerOn();
    StartMainProgram(Join({{opcode}, rung}), false);
    RunScans(3);
    EXPECT_FALSE(GetBit(BitY(0))) << "opcode " << opcode;
  }
}

TEST(Octal, FromDecimalDigits) {
  EXPECT_EQ(OctalFromDecimalDigits(17), 15);
  EXPECT_EQ(OctalFromDecimalDigits(0), 0);
  EXPECT_EQ(OctalFromDecimalDigits(377), 255);
  EXPECT_EQ(OctalFromDecimalDigits(1017), 15);
}

TEST_F(Firmware, OperandCounts) {
  EXPECT_EQ(InstructionOperandCount(29), 1);
  EXPECT_EQ(InstructionOperandCount(50), 2);
  EXPECT_EQ(InstructionOperandCount(48), 3);
  EXPECT_EQ(InstructionOperandCount(66), 4);
  EXPECT_EQ(InstructionOperandCount(0xC005), 2);
  EXPECT_EQ(InstructionOperandCount(0x807E), 2);
  EXPECT_EQ(InstructionOperandCount(43), 0);
  EXPECT_EQ(InstructionOperandCount(137), 2);
}

}  // namespace
