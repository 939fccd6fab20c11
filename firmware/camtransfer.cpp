// Module 100 transfers: the program's access to the CAM tables (table words,
// a table built from curve parameters, the table of the next switch) and to
// the CAM state.
#include "camtransfer.h"

#include <bit>

#include "camcurve.h"
#include "electroniccam.h"

namespace fw {

namespace {

// These registers act in one transfer direction only: build and select on writes, state on reads.
// A number that matches no case in CamModuleTransfer is used as a word offset into table 0.
constexpr uint32_t RegisterBuild = 10000;
constexpr uint32_t RegisterState = 10001;
constexpr uint32_t RegisterSelect = 10002;
constexpr uint32_t BuildBlockValues = 7;  // 14 words
constexpr int StateWords = 10;

uint32_t Pair(const uint16_t* w) { return uint32_t(w[0]) | (uint32_t(w[1]) << 16); }
void SetPair(uint16_t* w, uint32_t v) {
  w[0] = uint16_t(v);
  w[1] = uint16_t(v >> 16);
}

// Replaces the 4 words of a table point, keeping D1004 and the program
// signature current (old words out, new words in).
void StoreTablePoint(uint32_t word, const uint16_t* values) {
  // Each old word must be subtracted before it is overwritten, since w refers to the memory
  // itself. The sum in D1004 wraps at 16 bits.
  for (int k = 0; k < 4; ++k) {
    uint16_t& w = F.Memory.ProgramMemory[(word + uint32_t(k)) & 0xFFFFu];
    DReg(1004) = uint16_t(DReg(1004) - w + values[k]);
    F.Memory.ProgramSignature = F.Memory.ProgramSignature - w + values[k];
    w = values[k];
  }
}

// Start and count of a table-word transfer: whole points of table 0.
bool TableRangeRefused(uint32_t start, uint32_t count) {
  // With the area usable, the tables fit below 0xFFFF, so CamTableAddress cannot go below zero.
  if (!CamAreaUsable(true)) return true;
  if (start % 4 != 0 || count % 2 != 0) return true;
  // start is in words and count in 32-bit values, two to a point: start 8 and count 4 give 2 + 2 =
  // 4, so point 3 must exist. The 64-bit sum cannot wrap, and end 0 (nothing asked at offset 0) is
  // refused before end - 1 would.
  const uint64_t end = uint64_t(start / 4) + count / 2;  // one past the last point
  return end == 0 || end - 1 >= CamTableSize();
}

bool ParametersChanged(const CamBuildParameters& a, const CamBuildParameters& b) {
  return a.MasterDistance != b.MasterDistance || a.SlaveDistance != b.SlaveDistance || a.SyncRatio != b.SyncRatio ||
         a.RampRatioMax != b.RampRatioMax || a.SyncDistance != b.SyncDistance || a.LawIndex != b.LawIndex ||
         a.PositionKind != b.PositionKind;
}

}  // namespace

bool WriteCamTableWords(int, uint32_t start, const uint16_t* source, uint32_t count) {
  if (TableRangeRefused(start, count)) return true;
  const uint32_t first = CamTableAddress(0) + start;
  for (uint32_t i = 0; i < count / 2; ++i) StoreTablePoint(first + 4 * i, source + 4 * i);
  return false;
}

bool ReadCamTableWords(int, uint32_t start, uint16_t* destination, uint32_t count) {
  if (TableRangeRefused(start, count)) return true;
  const uint32_t first = CamTableAddress(0) + start;
  for (uint32_t i = 0; i < 2 * count; ++i) destination[i] = F.Memory.ProgramMemory[(first + i) & 0xFFFFu];
  return false;
}

bool CamSelectTable(int axis, uint16_t table) {
  if (CamTableCount() < 2 || table >= CamTableCount() || CamTableSize() < 10) return true;
  CamRecord& r = F.Cam.Records[axis];
  // The table is stored before the request is counted. CamSwitchTable catches up with the counter
  // in one go, so several requests made before it runs become one switch to the last table chosen.
  r.CamNextTable = table;
  r.CamSwitchRequests++;
  return false;
}

bool CamBuildTable(int axis, uint16_t* block) {
  CamRecord& r = F.Cam.Records[axis];
  // A build fills table 0, so the next switch must load that table; this is set even if the build
  // is then refused.
  r.CamNextTable = 0;
  if (CamTableCount() < 2 || CamTableSize() < 300 || !CamAreaUsable(true)) return true;
  // The block holds the synchronous distance (words 4-5) ahead of the two ratios (words 6-9),
  // unlike the field order here.
  CamBuildParameters p{Pair(block),
                       Pair(block + 2),
                       std::bit_cast<float>(Pair(block + 6)),
                       std::bit_cast<float>(Pair(block + 8)),
                       Pair(block + 4),
                       int32_t(block[10]),
                       block[11]};
  CamCurveGenerator g;
  const auto setup = [&] {
    return CamCurveSetup(g, p.MasterDistance, p.SlaveDistance, p.SyncRatio, p.RampRatioMax, p.SyncDistance, p.LawIndex,
                         uint8_t(p.PositionKind));
  };
  const int32_t needed = setup();
  if (needed != 0) {
    // Tried once more with the master distance the curve needs.
    p.MasterDistance = uint32_t(needed);
    setup();
    // The caller gets the replaced master distance back in words 0-1, with word 12 as the mark.
    SetPair(block, p.MasterDistance);
    block[12] = 1;
  }
  const uint32_t first = CamTableAddress(0);
  for (uint32_t i = 0; i < CamTableSize(); ++i) {
    float point[2];
    CamCurveNext(g, p.PositionKind, point);
    // Points after the curve's end become zeros, which overwrite an earlier, longer table and give
    // ConvertTable its end marker, a master pattern of 0.
    if (point[0] == -1.0f) point[0] = point[1] = 0;
    uint16_t words[4];
    SetPair(words, std::bit_cast<uint32_t>(point[0]));
    SetPair(words + 2, std::bit_cast<uint32_t>(point[1]));
    StoreTablePoint(first + 4 * i, words);
  }
  if (CamRegister(axis, CamRegControl) & 0x0800) {
    // A rebuild while CAM runs with changed parameters switches to it.
    if (ParametersChanged(p, F.Cam.Remembered)) r.CamSwitchRequests++;
    // CamSwitchTable passes this on as the pending position, which becomes CamTablePosition once
    // the engine takes the bank; position 3 then makes CamSwitchStep request a stop at the end.
    r.CamBuiltPosition = p.PositionKind;
  }
  F.Cam.Remembered = p;
  return false;
}

int ReadCamState(int axis, uint16_t* destination) {
  SetPair(destination, CamReadRegister(0, CamRegState0));
  SetPair(destination + 2, CamReadRegister(0, CamRegState1));
  SetPair(destination + 4, F.Cam.Records[axis].CamTablePosition);
  SetPair(destination + 6, CamReadRegister(0, CamRegState2));
  SetPair(destination + 8, CamReadRegister(0, CamRegState3));
  return 0;
}

bool CamModuleTransfer(bool toCam, uint32_t reg, uint16_t* words, uint32_t count) {
  constexpr int axis = 0;
  if (toCam) {
    if (reg == RegisterBuild && count == BuildBlockValues) {
      CamBuildTable(axis, words);
      return false;
    }
    if (reg == RegisterSelect && count != 0) {
      CamSelectTable(axis, words[0]);
      return false;
    }
    return WriteCamTableWords(axis, reg, words, count);
  }
  if (reg == RegisterState) {
    uint16_t state[StateWords];
    ReadCamState(axis, state);
    // At most the ten state words are copied: count 8 asks for 16 words, and the last six stay
    // untouched.
    const uint32_t n = 2 * count < uint32_t(StateWords) ? 2 * count : uint32_t(StateWords);
    for (uint32_t i = 0; i < n; ++i) words[i] = state[i];
    return false;
  }
  return ReadCamTableWords(axis, reg, words, count);
}

}  // namespace fw
