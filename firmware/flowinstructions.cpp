// Flow-control instructions: conditional jumps, subroutine calls and
// returns, the repeat loop, and the instructions without effect.
#include "appinstructions.h"

namespace fw {

namespace app {

void InstructionError(uint16_t position, uint16_t code) {
  TaskContext& c = Task();
  const uint16_t pc = c.ProgramCounter;
  c.ProgramCounter = uint16_t(position + 1);
  ReportTaskError(c.AxisNumber, code, c.ProgramCounter);
  c.ProgramCounter = pc;
}

void SkipRest(uint16_t position, int read) {
  for (int i = InstructionOperandCount(OpcodeWord(position)) - read; i > 0; --i) SkipOperand();
}

void StoreComparison(bool greater, bool equal, bool less) {
  StoreOperand(int32_t((greater ? 1 : 0) | (equal ? 2 : 0) | (less ? 4 : 0)), 7, 0);
}

namespace {

inline constexpr uint16_t Undefined = 0xFFFF;

// The program address of the label operand P n (0xFFFF: not defined).
uint16_t LabelAddress() { return uint16_t(FetchOperand(AllBits, 0)); }

void JumpIf(bool condition) {
  if (condition) {
    const uint16_t address = LabelAddress();
    if (address != Undefined) Task().ProgramCounter = address;
  } else {
    SkipOperand();
  }
  Done();
}

void Cj() { JumpIf(PulseConditionMet()); }
void Cjn() { JumpIf(FallingConditionMet()); }

void Jmp() {
  const uint16_t address = LabelAddress();
  if (address != Undefined) Task().ProgramCounter = address;
  Done();
}

void Call() {
  TaskContext& c = Task();
  if (!PulseConditionMet()) {
    SkipOperand();
    Done();
    return;
  }
  const uint16_t address = LabelAddress();
  if (address != Undefined) {
    PushCallStack(c.LogicAccumulator);
    PushCallStack(c.ProgramCounter);
    if (c.CallDepth < 32) c.ProgramCounter = address;
  }
  Done();
}

void Sret() {
  TaskContext& c = Task();
  c.ProgramCounter = PopCallStack();
  c.LogicAccumulator = PopCallStack();
  Done();
}

void Rpt() {
  TaskContext& c = Task();
  int32_t count = FetchOperand(AllBits, 0);
  if (count < 1) count = 1;
  if (count > 0xFFFF) count = 0xFFFF;
  TaskRegister(c, 6) = uint16_t(count);
  TaskRegister(c, 7) = 0;
  PushCallStack(c.LogicAccumulator);
  PushCallStack(c.ProgramCounter);
  if (c.CallDepth == 32) TaskRegister(c, 6) = 1;
  Done();
}

void Rpe() {
  TaskContext& c = Task();
  uint16_t& repeats = TaskRegister(c, 6);
  uint16_t& passes = TaskRegister(c, 7);
  // Without an open RPT there is no loop start to go back to.
  if (repeats != uint16_t(passes + 1) && c.CallDepth > 0) {
    passes++;
    c.ProgramCounter = c.CallStack[(c.CallDepth < 32 ? c.CallDepth : 31) - 1];
  } else if (c.CallDepth != 32) {
    PopCallStack();
    PopCallStack();
  }
  Done();
}

// XAB, YAB and their pulse forms: no effect, the program goes on.
void NoEffect() { Done(); }

}  // namespace

void InstallFlowInstructions(StateRoutine* table) {
  table[40] = Cj;
  table[41] = Cjn;
  table[42] = Call;
  table[43] = Sret;
  table[44] = Jmp;
  table[46] = Rpt;
  table[47] = Rpe;
  table[68] = NoEffect;
  table[69] = NoEffect;
}

}  // namespace app

void InstallApplicationInstructions(StateRoutine* table) {
  app::InstallFlowInstructions(table);
  app::InstallWordInstructions(table);
  app::InstallFloatInstructions(table);
  app::InstallModuleInstructions(table);
}

}  // namespace fw
