// Program memory, access lock, checksums and the program download control.
#include "programmemory.h"

#include "axistasks.h"
#include "firmware.h"
#include "interpreter.h"

namespace fw {

namespace {

uint16_t* Program() { return F.Memory.ProgramMemory; }

int32_t CamSizeWords(int factor) {
  const uint16_t reg = Sys(SysCamSize);
  return int32_t(reg & 0x3FFF) * int32_t(reg >> 14) * factor;
}

bool PasswordUnlocked() { return Sys(SysPasswordUnlocked) == 1; }
bool ProtectionUnlocked() { return Sys(SysProtectionUnlocked) == 1; }

void SetCurrentBlockStagedPointer() {
  if (F.CurrentBlock < 0) return;
  const bool isProtected = F.PointerProtection[F.CurrentBlock] == 1;
  const int32_t p = isProtected ? ReservedAreaStart() + F.ReservedWritePos + 3 : F.NormalWritePos + 3;
  F.StagedPointerTable[F.CurrentBlock] = uint16_t(p);
}

uint32_t BlockEndFor(int successor) {
  return successor >= 0 ? uint32_t(ProgramPointerTable()[successor]) - 3 : uint32_t(ProgramLength());
}

// After a download written word by word, the memory holds what the host
// wrote: the areas above the program must say so before the checksums are
// computed.
//  - A download without the protection code keeps the reserved area and the
//    CAM tables of the one before. A program that reaches into them has
//    written over them: they are gone, and so are their sizes and the
//    protected blocks that lay there.
//  - The empty reserved area is the one word below the CAM area, which the
//    checksums count as the end word 0xFFFF. Where the CAM area starts now,
//    that word may hold a point of a longer table or a word of a longer
//    program downloaded before: it is the end word again.
void SettleAreasAfterDownload() {
  const int32_t length = ProgramLength();
  if (length > ReservedAreaStart() && (Sys(SysCamSize) != 0 || Sys(SysReservedCapacity) != 0)) {
    Sys(SysCamSize) = 0;
    Sys(SysReservedCapacity) = 0;
    for (int k = 0; k < ProgramPointerCount; ++k) {
      if (F.PointerProtection[k] == 0) continue;
      ProgramPointerTable()[k] = 0xFFFF;
      F.PointerProtection[k] = 0;
    }
  }
  const int32_t endWord = CamAreaStart() - 1;
  if (Sys(SysReservedCapacity) == 0 && endWord >= length) Program()[endWord] = 0xFFFF;
}

}  // namespace

// The areas are clamped to program memory whatever the host wrote into the
// size registers.
int32_t CamAreaStart() {
  const int32_t v = 0xFFFF - CamSizeWords(10);
  return v < 0 ? 0 : v;
}

int32_t CamTableStart() {
  const int32_t v = 0xFFFF - CamSizeWords(4);
  return v < 0 ? 0 : v;
}

int32_t ReservedAreaStart() {
  const int32_t v = CamAreaStart() - int32_t(Sys(SysReservedCapacity)) - 1;
  return v < 0 ? 0 : v;
}

void UpdateAccessLockState() {
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && Sys(SysStoredCode + i) == Sys(SysEnteredCode + i);
  Sys(SysPasswordUnlocked) = same ? 1 : 0;
  same = true;
  for (int i = 0; i < 4; ++i) same = same && Sys(SysStoredProtection + i) == Sys(SysEnteredProtection + i);
  Sys(SysProtectionUnlocked) = same ? 1 : 0;
}

bool IsGuardedWriteRefused(int k, uint16_t value) {
  if (k == SysPasswordUnlocked || k == SysProtectionUnlocked) return true;
  const bool clearCommand = k == SysCommand && (value & 2);
  if (!PasswordUnlocked() && ((k >= 1 && k <= 4) || k == SysProgramLength || clearCommand)) return true;
  if ((!PasswordUnlocked() || !ProtectionUnlocked()) &&
      (k == SysCamSize || k == SysReservedCapacity || (k >= 23 && k <= 26) || clearCommand))
    return true;
  return false;
}

bool WriteGuardedParameter(int k, uint16_t value) {
  if (k < 0 || k >= ProgramPointerCount) return true;
  const bool both = PasswordUnlocked() && ProtectionUnlocked();
  const bool allowed = (PasswordUnlocked() && F.PointerProtection[k] == 0) || (both && F.PointerProtection[k] == 1);
  if (!allowed) {
    Sys(SysCommand) &= uint16_t(~0x40);
    return true;
  }
  if (Sys(SysCommand) & 0x40)
    F.PointerProtection[k] = value;
  else
    ProgramPointerTable()[k] = value;
  return false;
}

bool ComputeProgramChecksum() {
  F.WatchdogHold = true;
  DReg(1003) = 0;
  uint32_t sum = 0, total = 0;
  const int32_t length = ProgramLength();
  const int32_t reserved = ReservedAreaStart(), camArea = CamAreaStart(), camTables = CamTableStart();
  const uint16_t* p = Program();
  for (int32_t i = 0; i <= 0xFFFE; ++i) {
    if (i == length) DReg(1003) = uint16_t(total);
    const uint16_t w = p[i];
    if (i < length || (i >= reserved && i < camArea) || i >= camTables) sum += w;
    total += (i >= camArea && i < camTables) ? 0xFFFFu : w;
  }
  DReg(1004) = uint16_t(sum - 0xFFFF);
  F.WatchdogHold = false;
  const uint32_t signature = total + 0xAAAA;
  if (signature == F.Memory.ProgramSignature) return false;
  F.Memory.ProgramSignature = signature;
  return true;
}

void ResetProgramMemory(uint8_t mode) {
  if (mode & 2) {
    for (int k = 0; k < ProgramPointerCount; ++k) {
      ProgramPointerTable()[k] = 0xFFFF;
      F.PointerProtection[k] = 0;
    }
    for (int i = 0; i < ProgramMemorySize; ++i) Program()[i] = 0xFFFF;
    ProgramLength() = 0;
    Sys(SysCamSize) = 0;
    Sys(SysReservedCapacity) = 0;
    DReg(1003) = 0;
    DReg(1004) = 0;
    F.Memory.ProgramSignature = 0xFFFEAAABu;
  } else if (mode == 1) {
    for (int k = 0; k < ProgramPointerCount; ++k)
      ProgramPointerTable()[k] = FlashImage.WordMemory[DBase + DProgramPointers + k];
    for (int i = 0; i < ProgramMemorySize; ++i) Program()[i] = FlashImage.ProgramMemory[i];
    ProgramLength() = FlashImage.SystemArea[SysProgramLength];
    Sys(SysCamSize) = FlashImage.SystemArea[SysCamSize];
    Sys(SysReservedCapacity) = FlashImage.SystemArea[SysReservedCapacity];
    DReg(1003) = FlashImage.WordMemory[DBase + 1003];
    DReg(1004) = FlashImage.WordMemory[DBase + 1004];
    F.Memory.ProgramSignature = FlashImage.ProgramSignature;
  }
  F.ProgramChecked = false;
  F.CheckRequested = true;
  for (TaskContext& c : F.Contexts) {
    c.ProgramCounter = 0xFFFF;
    c.StepMarker = 0xFFFF;
  }
  SetM(1072, false);
  // The axis reset runs only while one of M1073-M1087 is still on.
  if (Word(BitM(1072) >> 4) != 0) {
    for (int k = 0; k < 2 * AxisCount; ++k) {
      F.Contexts[k].StateFunction = AxisIdle;
      F.Contexts[k].ReturnState = AxisIdle;
    }
    for (int a = 0; a < AxisCount; ++a) {
      TaskContext& c = F.Contexts[a];
      AxisWord(a, 30) &= uint16_t(~0x1000);
      c.ProgramFlags &= uint16_t(~1);
      StatusWord(c, 3) &= uint16_t(~4);
      if (c.AxisEvents & 1) {
        c.StopRequest |= 1;
        c.AxisEvents |= 1u << 9;
      }
    }
    F.CurrentContext = &MainContext();
    F.CurrentAxisBlock = AxisBlock(0);
    SetM(1072, false);
  }
}

void BeginOrEndProgramWrite(uint16_t value) {
  if (Sys(SysCommand) & 0x40) {
    F.NormalWritePos = value;
    return;
  }
  F.WatchdogHold = true;
  if (value == 0) {
    for (int k = 0; k < ProgramPointerCount; ++k) {
      if (F.PointerProtection[k] == 0 || ProtectionUnlocked()) {
        ProgramPointerTable()[k] = 0xFFFF;
        F.PointerProtection[k] = 0;
      }
    }
    Program()[0] = 0xFFFF;
    // A check still pending (from power-on, say) would run over a half
    // written program at the next end of scan and leave its error behind;
    // the end of this download asks for the check of the new program.
    F.CheckRequested = false;
    SetM(1008, false);
    StatusWord(MainContext(), 3) &= uint16_t(~2);  // M1953
    DReg(1802) = 0;
    for (int a = 0; a < AxisCount; ++a) {
      StatusWord(F.Contexts[a], 3) &= uint16_t(~2);  // M1793, M1873, ...
      AxisWord(a, 41) = 0;
    }
    F.DisplayOverride = 0;
    F.ProtectedDownloadMode = false;
    ProgramLength() = 0;
    if (ProtectionUnlocked()) {
      Sys(SysCamSize) = 0;
      Sys(SysReservedCapacity) = 0;
    }
  } else {
    // A protected download has laid out its areas itself.
    if (F.ProtectedDownloadMode)
      ProtectedDownloadEnd();
    else
      SettleAreasAfterDownload();
    ComputeProgramChecksum();
    if (ProgramLength() != 1) {
      F.ProgramChecked = false;
      F.CheckRequested = true;
    }
  }
  F.NormalWritePos = 0;
  F.WatchdogHold = false;
}

int NextBlockAfter(uint32_t address) {
  int best = -1;
  for (int k = 0; k < ProgramPointerCount; ++k) {
    const uint16_t p = ProgramPointerTable()[k];
    if (p == 0xFFFF || p <= address) continue;
    if (best < 0 || p <= ProgramPointerTable()[best]) best = k;
  }
  return best;
}

void ProtectedDownloadBegin() {
  if (!F.ProtectedDownloadMode) {
    F.NormalWritePos = 0;
    F.ReservedWritePos = 0;
    return;
  }
  ProgramLength() = F.NormalWritePos;
  for (int k = 0; k < ProgramPointerCount; ++k) F.StagedPointerTable[k] = ProgramPointerTable()[k];
  // The first block: the smallest start address (the last entry on ties).
  int first = -1;
  for (int k = 0; k < ProgramPointerCount; ++k) {
    const uint16_t p = ProgramPointerTable()[k];
    if (p == 0xFFFF) continue;
    if (first < 0 || p <= ProgramPointerTable()[first]) first = k;
  }
  uint32_t reservedTotal = 0, normalTotal = 1;
  for (int block = first, guard = 0; block >= 0 && guard < ProgramPointerCount; ++guard) {
    const uint32_t start = ProgramPointerTable()[block];
    const int next = NextBlockAfter(start);
    const uint32_t end = next >= 0 ? uint32_t(ProgramPointerTable()[next]) - 3 : uint32_t(ProgramLength()) - 1;
    const uint32_t size = (end > start ? end - start : 0) + 3;
    if (F.PointerProtection[block] == 1)
      reservedTotal += size;
    else
      normalTotal += size;
    block = next;
  }
  Sys(SysReservedCapacity) = uint16_t(reservedTotal);
  F.NormalWritePos = uint16_t(normalTotal);
  F.CurrentBlock = first;
  F.NextBlock = first >= 0 ? NextBlockAfter(ProgramPointerTable()[first]) : -1;
  F.CurrentBlockEnd = BlockEndFor(F.NextBlock);
  F.NormalWritePos = 0;
  F.ReservedWritePos = 0;
  SetCurrentBlockStagedPointer();
}

void ProtectedDownloadEnd() {
  if (!F.ProtectedDownloadMode) return;
  for (int k = 0; k < ProgramPointerCount; ++k) ProgramPointerTable()[k] = F.StagedPointerTable[k];
  ProgramLength() = F.NormalWritePos;
  if (F.NormalWritePos >= 1) Program()[F.NormalWritePos - 1] = 0xFFFF;
  const int32_t camArea = CamAreaStart();
  if (camArea >= 1) Program()[camArea - 1] = 0xFFFF;
}

int WriteProgramWord(uint32_t t, uint16_t value) {
  if (t >= uint32_t(ProgramMemorySize)) return 1;
  F.WatchdogHold = true;
  if (t == 0) ProtectedDownloadBegin();
  int result = 0;
  if (!F.ProtectedDownloadMode) {
    if (PasswordUnlocked())
      Program()[t] = value;
    else
      result = 1;
  } else {
    if (t >= F.CurrentBlockEnd && uint32_t(ProgramLength()) > F.CurrentBlockEnd && F.NextBlock >= 0) {
      const uint32_t nextStart = F.CurrentBlockEnd + 3;
      F.CurrentBlock = F.NextBlock;
      F.NextBlock = NextBlockAfter(nextStart);
      F.CurrentBlockEnd = BlockEndFor(F.NextBlock);
      SetCurrentBlockStagedPointer();
    }
    const bool isProtected = F.CurrentBlock >= 0 && F.PointerProtection[F.CurrentBlock] == 1;
    const int32_t reservedStart = ReservedAreaStart();
    if (int32_t(t) >= CamAreaStart()) {
      Program()[t] = value;
    } else if (isProtected && PasswordUnlocked() && ProtectionUnlocked() &&
               F.ReservedWritePos < Sys(SysReservedCapacity)) {
      const int32_t at = reservedStart + F.ReservedWritePos;
      if (at < ProgramMemorySize) Program()[at] = value;
      F.ReservedWritePos++;
    } else if (PasswordUnlocked() &&
               int32_t(F.NormalWritePos) < int32_t(ProgramLength()) - int32_t(Sys(SysReservedCapacity))) {
      Program()[F.NormalWritePos] = value;
      F.NormalWritePos++;
    }
  }
  F.WatchdogHold = false;
  return result;
}

uint16_t ReadProgramWindowWord(uint32_t t) {
  if (t >= uint32_t(ProgramMemorySize)) return 0xFFFF;
  const int32_t ti = int32_t(t);
  const int32_t lastProgramWord = int32_t(ProgramLength()) - 1;
  if (ti >= CamAreaStart()) return Program()[t];
  if (ti < lastProgramWord && PasswordUnlocked()) return Program()[t];
  if (ti >= lastProgramWord && ProtectionUnlocked()) {
    const int32_t at = ReservedAreaStart() + ti - lastProgramWord;
    return at >= 0 && at < ProgramMemorySize ? Program()[at] : uint16_t(0xFFFF);
  }
  return 0xFFFF;
}

}  // namespace fw
