#pragma once
// The CAM curve generator: the master-slave curve of one CAM cycle (standstill,
// ramp up, synchronous zone, ramp down) from the master and slave distances,
// the synchronous distance and ratio, an acceleration law and where the cycle
// starts. A generator is a plain value: set it up once, then call the point
// routine of its position kind until it returns (-1, -1). The firmware's CAM
// table build and the simulator's CAM chart each keep their own.
#include <cstdint>

namespace fw {

inline constexpr int CamLawCount = 4;        // ConstSpeed, ConstAcc, SingleHypot, Cycloid
inline constexpr int CamLawTableSize = 102;  // s(i / 101), i = 0..101
inline constexpr int CamRampPoints = 100;

// Position kinds: where the cycle starts and ends.
enum CamPositionKind : uint8_t {
  CamLeft = 0,      // "leftCAM": from a standstill through the whole cycle
  CamMidAll = 1,    // "midCAM all": from the middle of the synchronous zone to its middle
  CamMidBegin = 2,  // "midCAM begin": from a standstill to the middle of the synchronous zone
  CamMidEnd = 3,    // "midCAM end": from the middle of the synchronous zone to a standstill
};

struct CamCurveGenerator {
  int32_t CurvePhase = -2;  // -2 not set up, -1 first point next, 0-6 phase of the next point, 7 finished
  int32_t CurveStep = 0;    // point within the phase, 0-99
  int32_t LawIndex = 0;
  float MasterTotal = 0;  // Mt: master length of the curve
  float SlaveTotal = 0;   // St: slave length of the curve
  float SyncSlave = 0;    // Ss
  float SyncMaster = 0;   // Ms = Ss / R
  float SyncRatio = 0;    // R, after the set-up the ramps' ratio amplitude
  float RampSlave = 0;    // Sr: slave length of one ramp
  float RampMaster = 0;   // Mr: master length of one ramp
  float RestMaster = 0;   // master length of the standstill
  float LeadMaster = 0;   // A: constant pieces beside the ramps (or half the standstill of "midCAM all")
  float LeadSlave = 0;    // B
  float RampOffset = 0;   // G: slave added per ramp point when a ramp starts at a nonzero ratio
};

// 0 = ready; 1 = refused (the synchronous distance exceeds the slave
// distance, a ratio is not a positive finite number, an unknown law, or the
// numbers overflow); any other value = the master distance the cycle needs
// (the generator is then not ready).
int32_t CamCurveSetup(CamCurveGenerator& g, uint32_t masterDistance, uint32_t slaveDistance, float syncRatio,
                      float rampRatioMax, uint32_t syncDistance, int32_t lawIndex, uint8_t positionKind);

// Each call writes the next point (master, slave) into point[0] and point[1],
// or (-1, -1) when the curve is complete or the generator is not set up, and
// returns point.
float* CamCurveNextLeft(CamCurveGenerator& g, float* point);
float* CamCurveNextMidAll(CamCurveGenerator& g, float* point);
float* CamCurveNextMidBegin(CamCurveGenerator& g, float* point);
float* CamCurveNextMidEnd(CamCurveGenerator& g, float* point);
// The routine of a position kind (any unknown kind: "leftCAM").
float* CamCurveNext(CamCurveGenerator& g, uint16_t positionKind, float* point);

// The law's displacement table: entry i = s(i / 101) to five decimals, s(1) = 0.5.
const float* CamLawTable(int law);
// The ramp's master fractions: entry k = (k + 1) / 101.
const float* CamMasterFractions();

}  // namespace fw
