#pragma once
// Helpers shared by the handlers of the application instructions (flow,
// word, float and module instructions).
//
// A handler finds the program counter on its first operand. It reads its
// operands with FetchOperand, writes with StoreOperand and ends by setting
// the state to NextInstruction (the next opcode is fetched in the next step).
// Errors name the step of the instruction's opcode word in D1803 (or the axis
// task's step word).
#include <cstdint>

#include "fwstate.h"
#include "interpreter.h"

namespace fw::app {

// Flags of the task's status word 4 (main task M1968-M1970).
inline constexpr uint16_t FlagZero = 1;
inline constexpr uint16_t FlagBorrow = 2;
inline constexpr uint16_t FlagCarry = 4;

// Task error codes of the application instructions.
inline constexpr uint16_t ErrorFloatOperand = 0x45;
inline constexpr uint16_t ErrorBcd = 0xE18;
inline constexpr uint16_t ErrorDivision = 0xE19;
inline constexpr uint16_t ErrorSquareRoot = 0xE1B;
inline constexpr uint16_t ErrorModuleTransfer = 0x40;
inline constexpr uint16_t ErrorCardRead = 0x41;

// Every bit of a single-bit operand (FetchOperand's mask).
inline constexpr uint32_t AllBits = 0xFFFFFFFFu;

inline TaskContext& Task() { return *F.CurrentContext; }
// Position of the running instruction's opcode word (valid before the first
// operand is read).
inline uint16_t OpcodePosition() { return uint16_t(Task().ProgramCounter - 1); }
inline uint16_t OpcodeWord(uint16_t position) { return F.Memory.ProgramMemory[position]; }
inline bool Acc() { return Task().LogicAccumulator & 1; }
// True when the operand read or written last was 32-bit.
inline bool Last32() { return Task().ProgramFlags & 0x20; }
inline uint16_t WidthOption(bool is32) { return is32 ? Opt32Bit : 0; }
// A value in the instruction's width: 16-bit values are sign-extended words.
inline int32_t InWidth(int32_t v, bool is32) { return is32 ? v : int32_t(int16_t(uint16_t(v))); }
inline void SetFlags(uint16_t flags) { StatusWord(Task(), 4) |= flags; }
inline void Done() { Task().StateFunction = NextInstruction; }

// Passes over the remaining operands of the instruction at position (the
// program counter on its next unread operand, `read` operands read so far).
void SkipRest(uint16_t position, int read);

// The condition of the instruction (its rising edge in the pulse form),
// with `at` set to its opcode word's position; when it is false the operands
// are passed over, the program goes on and the handler returns at once.
inline bool BeginInstruction(uint16_t& at) {
  at = OpcodePosition();
  if ((OpcodeWord(at) & 0x400) ? PulseConditionMet() : Acc()) return true;
  SkipRest(at, 0);
  Done();
  return false;
}
// Three consecutive bits from the destination: greater, equal, less.
void StoreComparison(bool greater, bool equal, bool less);
// Reports a task error at the instruction whose opcode word is at position.
void InstructionError(uint16_t position, uint16_t code);
// Handler installers of the families (dispatch table entries).
void InstallFlowInstructions(StateRoutine* table);
void InstallWordInstructions(StateRoutine* table);
void InstallFloatInstructions(StateRoutine* table);
void InstallModuleInstructions(StateRoutine* table);

}  // namespace fw::app
