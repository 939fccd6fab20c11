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

int32_t FetchOperand(uint32_t mask, uint16_t options);
void StoreOperand(int32_t value, uint32_t mask, uint16_t options);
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
