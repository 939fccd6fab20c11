#pragma once
// Fixed storage of the electronic CAM: the CAM records (one per axis, the
// record after an axis's own serving as its second bank), the segment log
// that the simulator lists, and the parameters of the last CAM table build.
#include <cstdint>

#include "modelconfig.h"

namespace fw {

inline constexpr int CamRecordCount = AxisCount + 1;
inline constexpr int CamLogSize = 5000;
inline constexpr int CamRingSlots = 10;

struct CamRecord {
  uint32_t CamBegin;       // ProgramMemory word of the first converted point
  uint32_t CamCursor;      // word of the point at which the next segment starts
  uint32_t CamPointCount;  // kept points
  uint32_t CamZoneLow;     // master window of the zone flag (pulses)
  uint32_t CamZoneHigh;
  uint16_t CamKind;        // 0 repeats without end, 1 counts cycles
  int32_t CamStartOffset;  // master pulses of a standstill segment sent once
  uint32_t CamCycles;
  uint32_t CamCycleCount;
  uint16_t CamExtraPulseCycles;
  uint16_t CamExtraPulseCount;
  uint16_t CamSwitchState;  // table switch 0-7
  uint16_t CamSwitchRequests;
  uint16_t CamSwitchesTaken;
  uint16_t CamFillSlot;
  uint16_t CamFillBank;
  uint16_t CamActiveBank;
  uint16_t CamTablePosition;
  uint16_t CamPendingPosition;
  uint16_t CamBuiltPosition;
  uint16_t CamEndSeen;
  uint16_t CamNextTable;
};

// Every segment written to the engine: its slot (register 70), count word
// (register 68: master pulses and flags), quotient and remainder.
struct CamSegmentLog {
  uint32_t Slot[CamLogSize];
  uint32_t CountWord[CamLogSize];
  int32_t Quotient[CamLogSize];
  int32_t Remainder[CamLogSize];
  uint32_t Entries;  // logging stops at CamLogSize until the log is cleared
};

// The curve parameters of the last CAM table build.
struct CamBuildParameters {
  uint32_t MasterDistance;
  uint32_t SlaveDistance;
  float SyncRatio;
  float RampRatioMax;
  uint32_t SyncDistance;
  int32_t LawIndex;
  uint16_t PositionKind;
};

struct CamState {
  CamRecord Records[CamRecordCount];
  CamSegmentLog Log;
  CamBuildParameters Remembered;
};

}  // namespace fw
