#pragma once
// Electronic CAM: an axis follows a stored master-slave table. The tables'
// points are converted to pulses in a work area, thinned, and fed as
// segments (master pulses, slave pulses) into the ten-slot ring of the CAM
// engine, a group of module registers of axis 0 that stands for the
// controller's pulse hardware. The 1 ms step keeps the ring filled; a second
// bank lets a new table be prepared while the old one runs. The start state,
// the 1 ms step and the switch at the status update are declared with the
// other axis states in axistasks.h.
#include <cstdint>

#include "fwstate.h"

namespace fw {

// Engine registers (module register RegisterBase + k of an axis).
enum CamEngineRegister : int {
  CamRegControl = 8,       // bit 11 CAM running
  CamRegOutputActive = 9,  // pulse output active: a stop waits for 0
  CamRegPeriod = 18,
  CamRegQuotient = 64,
  CamRegRemainder = 66,
  CamRegCount = 68,      // bits 0-29 master pulses, bit 30 last point, bit 31 zone
  CamRegWriteSlot = 70,  // slot 0-9, + 128 for bank 1
  CamRegReadSlot = 71,
  CamRegStatus = 72,  // 19 / 22 after a start; bit 3 end, 6 stop at end, 7 next bank, 8 switch pending
  CamRegLastSlot = 73,
  CamRegInputMode = 78,  // bit 3 end flag
  CamRegStartOffset = 82,
  CamRegState0 = 84,
  CamRegState1 = 86,
  CamRegState2 = 88,
  CamRegState3 = 90,
};
inline uint32_t& CamRegister(int axis, int k) { return F.ModuleRegisterTable[AxisRegisterBase(axis) + k]; }

// ---- CAM area in ProgramMemory ------------------------------------------------
uint32_t CamTableSize();   // points per table (low 14 bits of the CAM size register)
uint32_t CamTableCount();  // tables (top 2 bits)
// True when the tables (tablesOnly) or the whole CAM area with its work areas
// fit into program memory and hold at least one point.
bool CamAreaUsable(bool tablesOnly);
uint32_t CamTableAddress(uint32_t table);
uint32_t CamWorkAreaStart(uint32_t area);

// ---- states and steps ------------------------------------------------------------
void CamRunning();
int CamPrepareTable(int axis);
void CamEndReset(int axis);
int CamInitRing(int axis);
void CamQueueSegment(int record);
void CamSwitchStep(int axis);
void CamFillSwitchBank(int axis);
// False when the other bank cannot be prepared (no such table or work area).
bool CamPrepareOtherBank(int axis);
// Register 70 written until it reads back; registers 70 and 71 read until
// two reads agree.
void CamSetWriteSlot(int axis, uint16_t value);
uint16_t CamReadWriteSlot(int axis);
uint16_t CamReadReadSlot(int axis);
uint32_t CamReadRegister(int axis, int k);

// ---- module 100 entry points (true = refused) ------------------------------------
// start: word offset into table 0 (4 words per point); count: 32-bit values (2 per point).
bool WriteCamTableWords(int axis, uint32_t start, const uint16_t* source, uint32_t count);
bool ReadCamTableWords(int axis, uint32_t start, uint16_t* destination, uint32_t count);
// Builds table 0 from a 14-word parameter block; writes words 0-1 and 12 of it.
bool CamBuildTable(int axis, uint16_t* parameters);
bool CamSelectTable(int axis, uint16_t table);
// Ten words: the engine state values and the position kind of the table in use.
int ReadCamState(int axis, uint16_t* destination);

// ---- the simulator shell --------------------------------------------------------------
// The step buttons: the engine has consumed one slot (read slot + 1, modulo 10).
void CamAdvanceReadSlot();
void CamClearSegmentLog();

}  // namespace fw
