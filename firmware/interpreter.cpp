// Interpreter core: the dispatch table, the fetch of the next instruction,
// edge memory, the call stack, the task-mode check of motion instructions,
// the program words and the start of a program task.
#include "interpreter.h"

#include "axisparameterwords.h"
#include "axistasks.h"
#include "extmodules.h"
#include "firmware.h"
#include "k7b/motionwords.h"
#include "motioninstructions.h"
#include "paths.h"
#include "programmemory.h"
#include "specialregs.h"

namespace fw {

StateRoutine InstructionTable[InstructionTableSize];

namespace {

uint16_t* Program() { return F.Memory.ProgramMemory; }

bool Bit(uint16_t word, int b) { return (word >> b) & 1; }

int PopCount5(uint16_t opcodeWord) {
  int n = 0;
  for (int b = 11; b <= 15; ++b) n += Bit(opcodeWord, b);
  return n;
}

// Where a G-code word dispatches (the three-axis model); the two-axis model
// ends the scan at any word with low byte 0xFF.
void GCodeWordDispatch() {
  TaskContext& c = *F.CurrentContext;
  const uint16_t word = Program()[uint16_t(c.ProgramCounter - 1)];
  if (word == 0xFFFF) {
    EndOfScan();
    return;
  }
  const int g = word >> 8;
  if (g >= InstructionTableSize - 256) {
    c.StateFunction = NextInstruction;
    return;
  }
  c.StateFunction = InstructionTable[256 + g];
  c.StateFunction();
}

// Block marker 39: passes over the word.
void BlockMarker() { NextInstruction(); }

// Label word 98 (P n): passes over its operand.
void LabelWord() {
  SkipOperand();
  F.CurrentContext->StateFunction = NextInstruction;
}

// Block start 99: passes over its operand and ends the scan.
void BlockStartWord() {
  SkipOperand();
  F.CurrentContext->StateFunction = EndOfScan;
}

void EndTaskProgram(TaskContext& c) {
  c.ProgramFlags &= uint16_t(~1);
  StatusWord(c, 3) |= 0x10;
  SetM(1074, false);
  c.StateFunction = NextInstruction;
}

// M-code line (96): M102 ends the main scan, M2 ends the task's program, M0
// marks a stop; any other code waits (an axis task until the code is taken).
void MCodeLine() {
  TaskContext& c = *F.CurrentContext;
  if (c.StepState == 0) {
    const uint16_t code = uint16_t(FetchOperand(0xFFFFFFFFu, 0));
    TaskRegister(c, 3) = code;
    StatusWord(c, 3) |= 4;
    if (IsMainTask(c) && code == 102) {
      c.StateFunction = NextInstruction;
      EndOfScan();
      return;
    }
    if (code == 2 && !M(1036)) {
      EndTaskProgram(c);
      return;
    }
    if (code == 0) StatusWord(c, 3) |= 8;
    c.StepState++;
    return;
  }
  if (M(1036)) {
    // Continuous mode: the program ends once the paths have.
    UpdateAxisBusyFlags();
    if (AnyPathGroupBusy()) return;
    ReleaseAxes(true);
    EndTaskProgram(c);
    return;
  }
  if (IsMainTask(c) || !(StatusWord(c, 3) & 4)) c.StateFunction = NextInstruction;
}

// The M-code operand (97) met outside a motion instruction: passed over.
void MCodeOperand() {
  SkipOperand();
  F.CurrentContext->StateFunction = NextInstruction;
}

}  // namespace

int InstructionOperandCount(uint16_t w) {
  const int op = w & 0xFF;
  switch (op) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 17:
    case 116:
    case 117:
    case 118:
    case 119:
    case 120:
    case 121:
      return PopCount5(w);
    case 12:
    case 20:
    case 23:
    case 27:
    case 122:
    case 125:
      return 1;
    case 18:
    case 21:
    case 22:
    case 28:
      return 2;
    case 19:
      return 3;
    case 126:
      return Bit(w, 15) ? 2 : 1;
    case 48:
    case 55:
    case 56:
    case 57:
    case 58:
    case 61:
    case 62:
    case 63:
    case 70:
    case 74:
    case 75:
    case 76:
    case 77:
    case 80:
    case 82:
    case 94:
    case 95:
      return 3;
    case 49:
    case 65:
    case 66:
    case 71:
      return 4;
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 72:
    case 73:
    case 78:
    case 79:
    case 81:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92:
    case 93:
    case 127:
    case 103:
    case 104:
      return 2;
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 37:
    case 38:
    case 67:
    case 105:
    case 106:
    case 107:
    case 108:
    case 109:
    case 113:
    case 114:
    case 115:
    case 40:
    case 41:
    case 42:
    case 44:
    case 46:
    case 59:
    case 60:
    case 64:
    case 96:
    case 97:
    case 98:
    case 99:
    case 111:
      return 1;
    default:
      if (op >= 128 && op <= 154) return 2;
      return 0;
  }
}

void PassOverInstruction() {
  TaskContext& c = *F.CurrentContext;
  const uint16_t w = Program()[uint16_t(c.ProgramCounter - 1)];
  int operands = InstructionOperandCount(w);
  if (AxisCount == 3) {
    // The three-axis format: measured as the program check measures it.
    const k7b::MotionWordMeasure m = k7b::MeasureMotionWord(w, Program()[c.ProgramCounter]);
    if (m.Kind == k7b::MotionWordKind::Motion) {
      if (m.PatternWord) c.ProgramCounter++;
      operands = m.Operands;
    }
  }
  for (int i = operands; i > 0; --i) SkipOperand();
  c.StateFunction = NextInstruction;
}

void BuildInstructionTable() {
  // Opcodes no instruction uses (0-4, 6, 16, 155-255) end the scan.
  for (int i = 0; i < 256; ++i) InstructionTable[i] = EndOfScan;
  // G-code words without a state of their own pass over their pattern word
  // and operands.
  for (int i = 256; i < InstructionTableSize; ++i) InstructionTable[i] = PassOverInstruction;
  // Motion entries the model installs no handler for pass over their operands.
  for (int i = 5; i <= 28; ++i)
    if (i != 6 && i != 16) InstructionTable[i] = PassOverInstruction;
  for (int i = 116; i <= 126; ++i) InstructionTable[i] = PassOverInstruction;
  InstallBasicInstructions(InstructionTable);
  InstallApplicationInstructions(InstructionTable);
  InstallMotionInstructions(InstructionTable);
  InstructionTable[39] = BlockMarker;
  InstructionTable[96] = MCodeLine;
  InstructionTable[97] = MCodeOperand;
  InstructionTable[98] = LabelWord;
  InstructionTable[99] = BlockStartWord;
  if (AxisCount == 3) InstructionTable[255] = GCodeWordDispatch;
}

void NextInstruction() { FetchNextInstruction(); }

bool EdgeBit(uint16_t position) { return (F.Memory.EdgeMemory[position >> 4] >> (position & 15)) & 1; }

void SetEdgeBit(uint16_t position, bool on) {
  uint16_t& w = F.Memory.EdgeMemory[position >> 4];
  const uint16_t m = uint16_t(1u << (position & 15));
  w = on ? uint16_t(w | m) : uint16_t(w & ~m);
}

bool PulseConditionMet() {
  TaskContext& c = *F.CurrentContext;
  const bool acc = c.LogicAccumulator & 1;
  const uint16_t opcode = Program()[uint16_t(c.ProgramCounter - 1)];
  if (!(opcode & 0x400)) return acc;
  const bool remembered = EdgeBit(c.ProgramCounter);
  SetEdgeBit(c.ProgramCounter, acc);
  return !remembered && acc;
}

bool FallingConditionMet() {
  TaskContext& c = *F.CurrentContext;
  const bool acc = c.LogicAccumulator & 1;
  const uint16_t opcode = Program()[uint16_t(c.ProgramCounter - 1)];
  if (!(opcode & 0x400)) return !acc;
  const bool remembered = EdgeBit(c.ProgramCounter);
  SetEdgeBit(c.ProgramCounter, acc);
  return remembered && !acc;
}

bool PushCallStack(uint16_t word) {
  TaskContext& c = *F.CurrentContext;
  if (c.CallDepth > 30) {
    c.CallDepth = 32;
    return true;
  }
  c.CallStack[c.CallDepth] = word;
  c.CallDepth++;
  return false;
}

uint16_t PopCallStack() {
  TaskContext& c = *F.CurrentContext;
  if (c.CallDepth != 0) c.CallDepth--;
  return c.CallStack[c.CallDepth < 32 ? c.CallDepth : 31];
}

uint16_t OctalFromDecimalDigits(uint16_t value) { return uint16_t(axisword::DeviceNumber(value)); }

namespace {
bool SkipDisallowed(uint16_t mask, int firstBit, bool withMCode) {
  TaskContext& c = *F.CurrentContext;
  if (c.AxisNumber == 0) return false;
  for (int b = 15; b >= firstBit; --b)
    if (Bit(mask, b)) SkipOperand();
  if (withMCode && Program()[c.ProgramCounter] == 97) {
    c.ProgramCounter++;
    SkipOperand();
  }
  c.StateFunction = NextInstruction;
  return true;
}
}  // namespace

bool SkipDisallowedInstruction(uint16_t operandMask, bool withMCode) {
  return SkipDisallowed(operandMask, 11, withMCode);
}
bool SkipDisallowedGCode(uint16_t operandMask, bool withMCode) { return SkipDisallowed(operandMask, 0, withMCode); }

// ---- program task start ----

void ProgramTaskStart() {
  TaskContext& c = *F.CurrentContext;
  if (IsMainTask(c)) {
    c.StepState = 0;
    if (DReg(1802) != 0) {
      c.ProgramFlags |= 1;
      FallMainRunEdge();
      c.StateFunction = EndOfScan;
    } else {
      c.StateFunction = ProgramTaskInit;
    }
    return;
  }
  if (c.AxisNumber != 0) {  // only the X task runs an axis program
    c.StateFunction = AxisIdle;
    return;
  }
  uint16_t* block = AxisBlock(0);
  if (block[41] != 0) {
    c.ProgramFlags &= uint16_t(~1);
    c.StateFunction = AxisIdle;
    return;
  }
  for (int k = 0; k < 2 * AxisCount; ++k) F.Contexts[k].Profile.ProfileFlags &= uint16_t(~0x0C00);
  // Restart mode 1 resumes the interrupted paths under the instruction that
  // started them, 2 goes on after that instruction, any other starts again.
  const uint16_t mode = block[axisword::RestartModeWord];
  if (mode == axisword::RestartResume && ResumePaths()) {
    c.ProgramFlags |= 1;
    SetM(1074, true);
    F.PreviousM1074 = true;
    c.StateFunction = c.ReturnState;
    // An instruction still waiting for its hand-over waits for it again.
    if (c.StepState == 1) c.ProgramFlags &= uint16_t(~GroupBusyBit(c.ClaimedPair / AxisCount));
  } else if (mode == axisword::RestartAfterInstruction) {
    ForgetInterruptedPaths();
    c.ProgramFlags |= 1;
    SetM(1074, true);
    F.PreviousM1074 = true;
    c.StateFunction = NextInstruction;
  } else {
    ForgetInterruptedPaths();
    c.StepState = 0;
    c.StateFunction = ProgramTaskInit;
  }
  StatusWord(c, 3) &= uint16_t(~0x14);
}

void ProgramTaskInit() {
  TaskContext& c = *F.CurrentContext;
  const bool main = IsMainTask(c);
  if (c.StepState == 0) {
    TaskRegister(c, 3) = 0;
    StatusWord(c, 3) &= uint16_t(~0x14);
    c.LogicAccumulator = 0;
    c.ProgramFlags = 0;
    for (uint16_t& e : c.CallStack) e = 0;
    c.CallDepth = 0;
    if (main) {
      TaskRegister(c, 0) = 100;
      SetM(1000, true);
      SetM(1001, false);
      SetM(1002, true);
      SetM(1003, false);
      SetM(1008, false);
      SetM(1072, true);
      SetM(1120, false);
      SetM(1121, true);
      for (int m = 1122; m <= 1125; ++m) SetM(m, false);
      for (int m = 1127; m <= 1129; ++m) SetM(m, false);
      SetM(1140, false);
      SetM(1141, false);
      DReg(1130) = 0;
      SetM(1025, false);
      DReg(1025) = 0;
      DReg(1011) = 32767;
      DReg(1012) = 0;
      DReg(1122) = 0;
      DReg(1123) = 0;
      if (!F.ExtensionBusAbsent) ScanExtensionModules();
    } else {
      const uint16_t w52 = AxisWord(0, 52);
      TaskRegister(c, 0) = (w52 & 0xC000) ? uint16_t(w52 & 0x3FFF) : 0;
    }
    c.StepState = 10;
    return;
  }

  c.LogicAccumulator = 0;
  const uint16_t* pointers = ProgramPointerTable();
  c.ProgramCounter = main ? pointers[PointerO100] : pointers[PointerOX0 + TaskRegister(c, 0) % 100];
  // Clear the edge bits of this program block.
  const bool hold = F.WatchdogHold;
  F.WatchdogHold = true;
  uint32_t end = 0x10000;
  for (int k = PointerOX0; k <= PointerO100; ++k)
    if (pointers[k] != 0xFFFF && pointers[k] > c.ProgramCounter && pointers[k] < end) end = pointers[k];
  if (c.ProgramCounter != 0xFFFF)
    for (uint32_t p = c.ProgramCounter; p < end; ++p) SetEdgeBit(uint16_t(p), false);
  F.WatchdogHold = hold;
  if (!main) SetM(1074, true);
  c.ProgramFlags |= 1;
  if (ComputeProgramChecksum()) ProgramLength() = 0;
  if (c.ProgramCounter == 0xFFFF || ProgramLength() == 0) {
    if (main) {
      FallMainRunEdge();
      c.StateFunction = EndOfScan;
    } else {
      const int i = AxisWordIndex(0, 30);
      F.PreviousSpecialRegisters[i] |= 0x1000;
      AxisWord(0, 30) &= uint16_t(~0x1000);
      SpecialRegisterWritten(uint16_t(i));
      c.StateFunction = AxisIdle;
    }
    return;
  }
  if (main) {
    if (!F.ProgramChecked) {
      c.ProgramFlags |= 1;
      FallMainRunEdge();
      c.StateFunction = EndOfScan;
      return;
    }
    for (CommChannel& ch : F.Channels) ch.MasterFlags = 0;
    F.ScanStartTime = F.MillisecondCounter;
  } else {
    if (AxisWord(0, 41) != 0) {
      c.ProgramFlags &= uint16_t(~1);
      c.StateFunction = AxisIdle;
      return;
    }
    for (int k = 0; k < AxisCount; ++k) {
      F.Contexts[k].PathSpeed = 500000;
      F.Contexts[k].PathPlane = 17;
    }
    for (int k = 0; k < 2 * AxisCount; ++k) {
      F.Contexts[k].AxisEvents = 0;
      F.Contexts[k].StopRequest = 0;
      F.Contexts[k].ProgramFlags &= uint16_t(~0x10);  // no compensation left from an earlier run
    }
  }
  c.StateFunction = NextInstruction;
  StatusWord(c, 3) &= uint16_t(~1);
  c.StepState = 0;
}

}  // namespace fw
