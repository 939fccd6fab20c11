#pragma once
// Extension-module bus: digital input and output modules and special modules
// with registers on the board's serial module bus.
//
// A bus transfer sets the bus registers (F.ModuleBusBitCount, the command
// F.ModuleBusCommand and, for a write, F.ModuleBusData), calls
// ModuleBusTransfer and reads F.ModuleBusData back. The board behind the bus
// is a seam: the simulated board has none (every transfer answers 0, so a
// scan finds no module and module reads give 0); a test installs a bus that
// plays the modules.
#include <cstdint>

namespace fw {

// The modules' side of one transfer; returns nonzero when a module answered.
using ModuleBusFn = int (*)();
// Installs the modules' side of the bus; nullptr = no bus (the default).
void SetModuleBus(ModuleBusFn bus);
// One transfer with the bus registers as they are set; 0 = nobody answered.
int ModuleBusTransfer();

// Bus commands.
enum ModuleBusCommand : uint16_t {
  BusSelectStart = 2,   // 1 bit: begin a module access
  BusReset = 8,         // data 0
  BusOutputBegin = 24,  // 1 bit
  BusOutputLatch = 25,  // 1 bit
  BusOutputWord = 26,   // an output word (its bit count)
  BusSelect = 56,       // the module select word follows
  BusClock = 57,        // 1 bit
  BusShift = 58,        // a word (16 bits) or a 1-bit turn-around
  BusInputBegin = 73,   // 1 bit
  BusInputWord = 74,    // an input word (its bit count)
  BusReadStrobe = 105,  // 1 bit
  BusReadWord = 106,    // 16 bits
  BusPresence = 121,    // 1 bit: any module on the bus?
  BusNextCode = 4218,   // 16 bits: the next module code
};

// Module codes (low 5 bits of the code a module reports).
inline constexpr uint16_t ModuleCodeSpecial = 15;
inline constexpr uint16_t ModuleCodeNone = 31;
inline constexpr uint16_t ModuleCodeListEnd = 0xFFFF;
// The block window of a special module: a write of (register + 512 x count,
// + 0x8000 for a write) to register 510 opens count registers at 510 - 2 x count.
inline constexpr uint16_t ModuleBlockRegister = 510;
inline constexpr int ModuleBlockPiece = 63;

// Bus errors (task error codes; D1104 names the module at fault).
inline constexpr uint16_t ErrorModulePoints = 0xC41C;
inline constexpr uint16_t ErrorModuleSpecialCount = 0xC41D;
inline constexpr uint16_t ErrorModuleCode = 0xC41E;

// Finds the modules and their points (power-on, command register bit 5,
// program start); D1104-D1107, D1140, D1142, D1143, D1320-D1327.
void ScanExtensionModules();
// End of scan: module inputs into X20.., Y20.. out to the modules.
void ReadExtensionInputs();
// Writes an output latch value to the modules (select 0xFF: all of them).
void WriteExtensionOutputs(uint8_t select, uint16_t value, int count);
// Registers of special module `module` (0-15, by its place among the special
// modules) from register `first`. Reads store 0 for a module that is not
// there. Return 0.
int ModuleReadWords(uint16_t module, uint16_t first, uint16_t* words, int count);
int ModuleWriteWords(uint16_t module, uint16_t first, const uint16_t* words, int count);
// Longer transfers through the module's block window, in pieces of at most
// 63 registers. words32 moves 32-bit registers (two words each, the module
// holding the high word first). Return 0.
int ModuleReadBlock(uint16_t module, uint16_t first, uint16_t* words, int count, bool words32);
int ModuleWriteBlock(uint16_t module, uint16_t first, const uint16_t* words, int count, bool words32);
// Records a bus error for the current task and the module at fault in D1104.
void ModuleBusError(uint16_t code, uint16_t moduleIndex);

}  // namespace fw
