#pragma once
// The interpreter of the code words: task states, the dispatch table, operand
// access, edge memory, the call stack, and the end of scan of the main task.
#include <cstdint>

#include "fwstate.h"

namespace fw {

// Task states.
void NextInstruction();
void EndOfScan();
void ConstantScanWait();
void ProgramTaskStart();
void ProgramTaskInit();

// Dispatch: entries 0-255 by the opcode's low byte, 256-355 by G-code word.
inline constexpr int InstructionTableSize = 356;
extern StateRoutine InstructionTable[InstructionTableSize];

// What NextInstruction does, for the handlers that go on to the next
// instruction within their own step: the opcode at the program counter is
// taken and its handler becomes the state.
// FetchNextInstructionAt takes the program counter from a handler that
// holds it, so that it goes to memory once.
inline void FetchNextInstructionAt(TaskContext& c, uint16_t pc) {
  const uint16_t word = F.Memory.ProgramMemory[pc];
  c.ProgramCounter = uint16_t(pc + 1);
  c.StepState = 0;
  c.StateFunction = InstructionTable[word & 0xFF];
}
inline void FetchNextInstruction() {
  TaskContext& c = *F.CurrentContext;
  FetchNextInstructionAt(c, c.ProgramCounter);
}
// Fills the table (power-on does it).
void BuildInstructionTable();

// Operand options.
inline constexpr uint16_t Opt32Bit = 0x01;
inline constexpr uint16_t OptKeepCounter = 0x02;
inline constexpr uint16_t OptHighPair = 0x20;   // StoreOperand: the following register pair
inline constexpr uint16_t OptWordIndex = 0x10;  // FetchOperand: a word device's index, not its value
inline constexpr uint16_t OptFloat = 0x40;

// Error an instruction reports when an operand (an index register added)
// lies outside device memory; nothing outside the tables is read or written.
inline constexpr uint16_t ErrorOperandRange = 0x0E1C;

// Reads the operand at the program counter (and passes over it unless
// OptKeepCounter): the value of a constant or a device, the module window,
// an index register added; ProgramFlags bit 0x20 tells a 32-bit operand.
int32_t FetchOperand(uint32_t mask, uint16_t options);
// Writes the operand at the program counter (and passes over it unless
// OptKeepCounter); a constant takes nothing.
void StoreOperand(int32_t value, uint32_t mask, uint16_t options);
// The whole of FetchOperand and StoreOperand; the inline forms below take
// the operands met most (16-bit constants, plain data registers and pairs)
// without a call and hand every other to these.
int32_t FetchAnyOperand(uint32_t mask, uint16_t options);
void StoreAnyOperand(int32_t value, uint32_t mask, uint16_t options);

namespace detail {
// A plain data register: no index, no module window, no 32-bit counter (and
// for a 32-bit pair not C199).
inline bool PlainRegister(uint16_t v, bool pair) {
  return (v < 1500 || (v > 1699 && v < DCounter16 + 199 - (pair ? 1 : 0)));
}
// A data register whose store runs no hook (not the module window, not a
// special register) and that is not a 32-bit counter.
inline bool HooklessRegister(int v) {
  return v < DCounter32 && (v < 1500 || v > 1699) && (v < SpecialRegisterFirstD || v > SpecialRegisterLastD);
}
}  // namespace detail

inline int32_t FetchOperand(uint32_t mask, uint16_t options) {
  TaskContext& c = *F.CurrentContext;
  const uint16_t pc = c.ProgramCounter;
  const uint16_t t = F.Memory.ProgramMemory[pc];
  const uint16_t v = F.Memory.ProgramMemory[uint16_t(pc + 1)];
  if (!(options & OptWordIndex)) {
    switch (t) {
      case 6:
      case 7:  // a 16-bit constant (a float's bits are the same bits)
        c.ProgramFlags &= uint16_t(~0x20);
        if (!(options & OptKeepCounter)) c.ProgramCounter = uint16_t(pc + 2);
        return int16_t(v);
      case 0x8006:
      case 0x8007: {  // a 32-bit constant, high word first
        const uint32_t value = (uint32_t(v) << 16) | F.Memory.ProgramMemory[uint16_t(pc + 2)];
        c.ProgramFlags |= 0x20;
        if (!(options & OptKeepCounter)) c.ProgramCounter = uint16_t(pc + 3);
        return int32_t(value);
      }
      case 1:
        if ((options & (OptFloat | Opt32Bit)) || !detail::PlainRegister(v, false)) break;
        c.ProgramFlags &= uint16_t(~0x20);
        if (!(options & OptKeepCounter)) c.ProgramCounter = uint16_t(pc + 2);
        return int16_t(F.Memory.WordMemory[DBase + v]);
      case 0x8001:
        if (!detail::PlainRegister(v, true)) break;
        c.ProgramFlags |= 0x20;
        if (!(options & OptKeepCounter)) c.ProgramCounter = uint16_t(pc + 2);
        return int32_t(uint32_t(F.Memory.WordMemory[DBase + v]) | (uint32_t(F.Memory.WordMemory[DBase + v + 1]) << 16));
      default:
        break;
    }
  }
  return FetchAnyOperand(mask, options);
}

inline void StoreOperand(int32_t value, uint32_t mask, uint16_t options) {
  TaskContext& c = *F.CurrentContext;
  const uint16_t pc = c.ProgramCounter;
  const uint16_t t = F.Memory.ProgramMemory[pc];
  const uint16_t v = F.Memory.ProgramMemory[uint16_t(pc + 1)];
  if (t == 1 && !(options & (Opt32Bit | OptHighPair)) && detail::HooklessRegister(v)) {
    if (!(options & OptKeepCounter)) c.ProgramCounter = uint16_t(pc + 2);
    F.Memory.WordMemory[DBase + v] = uint16_t(value);
    return;
  }
  if (t == 0x8001 && !(options & OptHighPair) && detail::HooklessRegister(v) && detail::HooklessRegister(v + 1)) {
    if (!(options & OptKeepCounter)) c.ProgramCounter = uint16_t(pc + 2);
    c.ProgramFlags |= 0x20;
    F.Memory.WordMemory[DBase + v] = uint16_t(uint32_t(value));
    F.Memory.WordMemory[DBase + v + 1] = uint16_t(uint32_t(value) >> 16);
    return;
  }
  StoreAnyOperand(value, mask, options);
}
void SkipOperand();
void ClearWordRange(uint32_t count, uint32_t code);
uint32_t ReadDoubleWord(const uint16_t* words, uint32_t index, bool highFirst);
bool ReadBitOperand();
bool PulseConditionMet();
bool FallingConditionMet();
bool PushCallStack(uint16_t word);  // true on overflow
uint16_t PopCallStack();
bool SkipDisallowedInstruction(uint16_t operandMask, bool withMCode);
bool SkipDisallowedGCode(uint16_t operandMask, bool withMCode);
uint16_t OctalFromDecimalDigits(uint16_t value);

// Operand codes: 0x10000 + D number for a data register, else a bit index.
inline int OperandToWordIndex(uint32_t code) {
  return (code & 0x10000) ? int(code & 0xFFFF) + DBase : int((code >> 4) & 0xFFF);
}
inline uint32_t WordIndexToOperand(int index) { return uint32_t(index - DBase) | 0x10000u; }
inline bool IsBitDeviceOperand(uint32_t code) { return !(code & 0x10000); }

// Edge memory: one bit per program word position.
bool EdgeBit(uint16_t position);
void SetEdgeBit(uint16_t position, bool on);

// Number of operand groups an instruction carries (from its opcode word).
int InstructionOperandCount(uint16_t opcodeWord);
// Placeholder state of instructions that this build does not execute yet:
// passes over their operands.
void PassOverInstruction();

// Shared by the end of scan and the tasks.
void InstallBasicInstructions(StateRoutine* table);
void InstallApplicationInstructions(StateRoutine* table);

// Clears a bit device, and for a timer or counter contact its value too.
void ClearBitDevice(uint16_t bit);

// The float whose bit pattern is bits; one that is not a finite number is a
// task error (0x45) and counts as 0.0.
double FloatOperand(uint32_t bits);
// A float result rounded to single precision: zero gives the zero flag and
// +0.0, an overflow the carry (positive) or borrow (negative) flag and the
// infinity of its sign. Flags are ORed into flags (status word 4 bits).
uint32_t ClassifyFloatResult(double x, uint16_t& flags);

// The program check run by the end of scan; 1 when it found an error (or the
// program is empty), else 0.
int CheckProgram();

}  // namespace fw
