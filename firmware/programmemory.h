#pragma once
// Program memory layout, the access lock, checksums and the download control.
#include <cstdint>

namespace fw {

// Bounds of the areas at the top of program memory (computed when used).
int32_t CamAreaStart();
int32_t CamTableStart();
int32_t ReservedAreaStart();

void UpdateAccessLockState();
// True when a host write of SystemArea word k with this value is refused.
bool IsGuardedWriteRefused(int k, uint16_t value);
// Writes ProgramPointerTable entry k for the host; true when refused.
bool WriteGuardedParameter(int k, uint16_t value);
void ResetProgramMemory(uint8_t mode);
// 0 begins a download; any other value (the new program length) ends it.
void BeginOrEndProgramWrite(uint16_t value);
// 0 when done, 1 when refused.
int WriteProgramWord(uint32_t address, uint16_t value);
// What the host reads at program address t (the lock applies).
uint16_t ReadProgramWindowWord(uint32_t address);
void ProtectedDownloadBegin();
void ProtectedDownloadEnd();
// Pointer-table entry with the smallest start above the address (the last on
// ties), or -1.
int NextBlockAfter(uint32_t address);

}  // namespace fw
