// Extension-module bus: the module scan, the digital inputs and outputs of
// the end of scan, and register access to the special modules.
#include "extmodules.h"

#include "firmware.h"

namespace fw {

namespace {

ModuleBusFn Bus = nullptr;

// One row of the module table: {22, 20, 8} is code 22 with 20 inputs and 8 outputs.
struct PointsOf {
  uint8_t code;
  uint8_t inputs;
  uint8_t outputs;
};
// Digital modules by the low 5 bits of their code.
constexpr PointsOf DigitalModules[] = {
    {1, 0, 32}, {2, 16, 16}, {3, 32, 0}, {4, 0, 16},   {5, 16, 0},  {17, 0, 8},
    {18, 8, 0}, {19, 4, 4},  {20, 8, 8}, {21, 12, 12}, {22, 20, 8},
};

const PointsOf* DigitalModule(uint16_t code) {
  for (const PointsOf& m : DigitalModules)
    if (m.code == code) return &m;
  return nullptr;
}

// One transfer: returns the data register afterwards; *answered tells
// whether a module answered.
uint16_t Transfer(uint16_t command, uint16_t bits, uint16_t data = 0, int* answered = nullptr) {
  // The bus function takes no arguments, so the registers must be loaded before the call. With no
  // bus installed the data register keeps what was put in here, which is why reads then give 0.
  F.ModuleBusBitCount = bits;
  F.ModuleBusCommand = command;
  F.ModuleBusData = data;
  const int r = ModuleBusTransfer();
  if (answered) *answered = r;
  return F.ModuleBusData;
}

// Selects a special module and its first register for a register access.
void BeginRegisterAccess(uint16_t module, uint16_t first) {
  Transfer(BusReset, 0, 0);
  Transfer(BusSelectStart, 1);
  Transfer(BusSelect, 0);
  // The select word has one bit per module: module 3 gives 0x0008. From 16 on no bit is set, which
  // also avoids a shift beyond the word.
  Transfer(BusShift, 16, module < 16 ? uint16_t(1u << module) : 0);
  Transfer(BusClock, 1);
  Transfer(BusShift, 16, first);
}

// Used before a scan and again after a failed one, so no partial counts remain. The module codes
// are not touched here.
void ClearScanResults() {
  F.ModuleInputPoints = 0;
  F.ModuleOutputPoints = 0;
  F.SpecialModuleCount = 0;
  F.ModuleCount = 0;
  F.LastModuleIndex = 0;
  F.ModuleOutputWords = 0;
  F.ModuleOutputPartialBits = 0;
}

// Reads the module codes; false after a bus error.
bool ReadModuleList() {
  for (uint16_t i = 0; i < 32; ++i) {
    int answered = 0;
    // The list ends at the first place that does not answer, at the end code, or after 32 places.
    const uint16_t code = Transfer(BusNextCode, 16, 0, &answered);
    if (!answered) return true;
    if (code == ModuleCodeListEnd) {
      F.ModuleCodes[i] = code;
      return true;
    }
    if (code > 63) {
      ModuleBusError(ErrorModuleCode, i);
      return false;
    }
    F.ModuleCodes[i] = code;
    // Codes 32 to 63 pass the check above and count by their low five bits: 34 is treated as 2,
    // with 16 inputs and 16 outputs.
    const uint16_t kind = code & 31;
    // An empty place is not counted but still uses up an index. Codes 2, 31, 3 give a module count
    // of 2 and a last module index of 2.
    if (kind == ModuleCodeNone) continue;
    if (kind == ModuleCodeSpecial) {
      F.SpecialModuleCount++;
    } else if (const PointsOf* m = DigitalModule(kind)) {
      F.ModuleInputPoints = uint16_t(F.ModuleInputPoints + m->inputs);
      F.ModuleOutputPoints = uint16_t(F.ModuleOutputPoints + m->outputs);
    } else {
      ModuleBusError(ErrorModuleCode, i);
      return false;
    }
    F.ModuleCount++;
    F.LastModuleIndex = i;
  }
  return true;
}

// Bits of X or Y words from word `first` (X20 / Y20 = word 1 of the image).
int PointWords(uint16_t points) { return (points + 15) / 16; }

}  // namespace

void SetModuleBus(ModuleBusFn bus) { Bus = bus; }

int ModuleBusTransfer() { return Bus ? Bus() : 0; }

void ModuleBusError(uint16_t code, uint16_t moduleIndex) {
  TaskContext& c = *F.CurrentContext;
  // The error is charged to whichever task is current, at its present program counter.
  ReportTaskError(c.AxisNumber, code, c.ProgramCounter);
  DReg(1104) = moduleIndex;
}

void ScanExtensionModules() {
  const bool hold = F.WatchdogHold;
  F.WatchdogHold = true;
  ClearScanResults();
  for (uint16_t& w : F.SpecialModuleFirstRegister) w = 0;
  for (uint16_t& c : F.ModuleCodes) c = 0;

  int present = 0;
  Transfer(BusPresence, 1, 0, &present);
  if (present) {
    bool ok = ReadModuleList();
    if (ok) {
      F.ModuleOutputWords = uint16_t(PointWords(F.ModuleOutputPoints));
      // 40 output points make 3 words, with 8 bits in the last one; 0 here means that the last
      // word is full.
      F.ModuleOutputPartialBits = F.ModuleOutputPoints & 15;
      // 240 points fill 15 words, which is what the X image (words 65 to 79) and the Y image
      // (words 81 to 95) hold beyond the board's own word.
      if (F.ModuleInputPoints > 240 || F.ModuleOutputPoints > 240) {
        ModuleBusError(ErrorModulePoints, F.LastModuleIndex);
        ok = false;
      } else if (F.SpecialModuleCount > 8) {
        ModuleBusError(ErrorModuleSpecialCount, F.LastModuleIndex);
        ok = false;
      } else {
        // Register 0 of each special module is read only after the limit of eight has been
        // checked, since eight values are published in D1320 to D1327.
        for (uint16_t k = 0; k < F.SpecialModuleCount; ++k) ModuleReadWords(k, 0, &F.SpecialModuleFirstRegister[k], 1);
      }
    }
    // With the counts back at 0, the end of scan skips the digital modules and ModuleReadWords
    // stores 0 for every special module.
    if (!ok) {
      ClearScanResults();
      for (uint16_t& w : F.SpecialModuleFirstRegister) w = 0;
    }
  }

  DReg(1105) = F.LastModuleIndex;
  DReg(1106) = 0;
  DReg(1107) = F.LastModuleIndex;
  DReg(1140) = F.SpecialModuleCount;
  DReg(1142) = F.ModuleInputPoints;
  DReg(1143) = F.ModuleOutputPoints;
  for (int k = 0; k < 8; ++k) DReg(1320 + k) = F.SpecialModuleFirstRegister[k];
  WriteExtensionOutputs(0xFF, 0, 1);
  WriteExtensionOutputs(0xFF, 1, 1);
  F.WatchdogHold = hold;
}

void ReadExtensionInputs() {
  // M1304 stops only the input half; the outputs below are still sent.
  if (!M(1304) && F.ModuleInputPoints > 0) {
    Transfer(BusInputBegin, 1);
    const int words = PointWords(F.ModuleInputPoints);
    for (int k = 0; k < words; ++k) {
      const int partial = (k == words - 1) ? (F.ModuleInputPoints & 15) : 0;
      const int bits = partial ? partial : 16;
      uint16_t value = Transfer(BusInputWord, uint16_t(bits));
      // A partial word arrives in the upper bits. With 20 inputs the second word carries 4 bits,
      // so it is shifted right by 12 and 0xA000 becomes 0x000A.
      if (partial) value = uint16_t(value >> (16 - bits));
      Word(65 + k) = value;
    }
  }
  if (F.ModuleOutputPoints > 0) {
    Transfer(BusOutputBegin, 1);
    const bool off = M(1034);
    // Output words go out from the last to the first, so the partial one leads. For 40 points that
    // is word 83 with 8 bits, then 82 and 81, and the latch command follows once all are sent.
    // M1034 sends zeros but leaves the Y image as it is.
    int k = F.ModuleOutputWords - 1;
    if (F.ModuleOutputPartialBits) {
      Transfer(BusOutputWord, F.ModuleOutputPartialBits, off ? 0 : Word(81 + k));
      --k;
    }
    for (; k >= 0; --k) Transfer(BusOutputWord, 16, off ? 0 : Word(81 + k));
    Transfer(BusOutputLatch, 1);
  }
}

void WriteExtensionOutputs(uint8_t select, uint16_t value, int count) {
  F.ExtensionOutputLatch = value;
  Transfer(BusReset, 0, 0);
  Transfer(BusSelectStart, 1);
  Transfer(BusSelect, 0);
  // All sixteen select bits are set here, where BeginRegisterAccess sets just one.
  Transfer(BusShift, 16, 0xFFFF);
  Transfer(BusClock, 1);
  for (int i = 0; i < 8; ++i) Transfer(BusShift, 8, select);
  for (int n = 0; n < count; ++n) {
    for (int i = 0; i < 8; ++i) {
      Transfer(BusShift, 16, value);
      Transfer(BusClock, 1);
    }
  }
}

int ModuleReadWords(uint16_t module, uint16_t first, uint16_t* words, int count) {
  BeginRegisterAccess(module, first);
  Transfer(BusClock, 1);
  Transfer(BusShift, 1);
  // The transfers run even for a module that is not there; only the stored value is forced to 0.
  const bool there = module < F.SpecialModuleCount;
  for (int i = 0; i < count; ++i) {
    Transfer(BusReadStrobe, 1);
    const uint16_t value = Transfer(BusReadWord, 16);
    // With the swap on, each pair changes places: 0 and 1, 2 and 3. If the count is odd, the last
    // index lands one past the end, and the check below keeps it from being written there.
    const int at = i ^ (F.ModuleWordSwap & 1);
    if (at < count) words[at] = there ? value : 0;
  }
  return 0;
}

int ModuleWriteWords(uint16_t module, uint16_t first, const uint16_t* words, int count) {
  BeginRegisterAccess(module, first);
  for (int i = 0; i < count; ++i) {
    const int at = i ^ (F.ModuleWordSwap & 1);
    // A swapped index past the end sends 0, so the number of words on the bus still matches count.
    Transfer(BusShift, 16, at < count ? words[at] : 0);
    Transfer(BusClock, 1);
  }
  return 0;
}

namespace {

// Moves count registers from `first` through the block window, piece by
// piece; 32-bit transfers keep their register pairs inside one piece.
template <typename Words, typename Move>
int BlockTransfer(uint16_t module, uint16_t first, Words words, int count, bool words32, bool write, Move move) {
  // A piece of 62 is even, so no 32-bit pair is split: 100 registers go as 62 + 38, against 63 +
  // 37 for 16-bit transfers.
  const int piece = words32 ? ModuleBlockPiece - 1 : ModuleBlockPiece;
  const uint16_t savedSwap = F.ModuleWordSwap;
  for (int done = 0; done < count;) {
    const int n = count - done < piece ? count - done : piece;
    // Reading 62 registers from 10 gives 10 + 31744 = 0x7C0A, and writing them gives 0xFC0A. The
    // register number must stay below 512 or it runs into the count field; 63 is the largest count
    // that leaves bit 15 free.
    const uint16_t address = uint16_t((first + done) + 512 * n + (write ? 0x8000 : 0));
    // The swap must be off for this single word: with it on, index 0 would map to 1, past the end,
    // and 0 would be sent instead of the address.
    F.ModuleWordSwap = 0;
    ModuleWriteWords(module, ModuleBlockRegister, &address, 1);
    F.ModuleWordSwap = words32 ? 1 : 0;
    // The window moves with the piece size, so it has to be opened again for each piece: 62
    // registers start at 510 - 124 = 386.
    move(module, uint16_t(ModuleBlockRegister - 2 * n), words + done, n);
    done += n;
  }
  F.ModuleWordSwap = savedSwap;
  return 0;
}

}  // namespace

int ModuleReadBlock(uint16_t module, uint16_t first, uint16_t* words, int count, bool words32) {
  return BlockTransfer(module, first, words, count, words32, false, ModuleReadWords);
}

int ModuleWriteBlock(uint16_t module, uint16_t first, const uint16_t* words, int count, bool words32) {
  return BlockTransfer(module, first, words, count, words32, true, ModuleWriteWords);
}

}  // namespace fw
