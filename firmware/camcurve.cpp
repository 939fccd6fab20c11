// The CAM curve generator: set-up of the cycle's pieces and the point
// routines of the four position kinds.
#include "camcurve.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace fw {

namespace {

// Produces the points of a master/slave CAM curve one at a time. CamCurveSetup checks the request,
// works out the lengths of the synchronous zone, ramps and standstill, and stores them in the
// generator. Each later call of a point routine reads CurvePhase and CurveStep, asks PieceOf for
// the piece of that phase and returns its next point, ending with the exact totals. Ramps take
// their shape from tables shared by all generators and built on first use. Set-up must have
// returned 0 first; otherwise the point routines give -1, -1.
struct LawTables {
  float Law[CamLawCount][CamLawTableSize];
  float Fraction[CamLawTableSize];

  LawTables() {
    constexpr double pi = std::numbers::pi;
    for (int i = 0; i < CamLawTableSize; ++i) {
      const double x = i / 101.0;
      // The slave distance over a ramp whose ratio rises from 0 to 1. All four laws end at 0.5 for
      // x = 1, which is why a ramp's mean ratio is half its final one.
      const double s[CamLawCount] = {
          x * x / 2,
          x <= 0.5 ? 2 * x * x * x / 3 : 1.0 / 12 + (x - 0.5) + (2.0 / 3) * ((1 - x) * (1 - x) * (1 - x) - 0.125),
          x / 2 - std::sin(pi * x) / (2 * pi),
          x * x / 2 + (std::cos(2 * pi * x) - 1) / (4 * pi * pi),
      };
      for (int law = 0; law < CamLawCount; ++law) Law[law][i] = float(std::round(s[law] * 100000.0) / 100000.0);
      // Shifted by one against Law: Fraction[k] belongs to Law[..][k + 1], as ramp points start
      // one step into the ramp.
      Fraction[i] = float((i + 1) / 101.0);
    }
  }
};

const LawTables& Tables() {
  static const LawTables tables;
  return tables;
}

enum PieceKind : uint8_t { NoPiece, Straight, RampUp, RampDown, EndPoint };

// One piece of a curve: straight pieces run from (m0, s0) over (dm, ds);
// ramps start at (m0, s0) and use the generator's ramp lengths.
struct Piece {
  PieceKind kind;
  float m0, s0, dm, ds;
};

constexpr int EndPhase = 6;
constexpr int Finished = 7;

Piece StraightPiece(float m0, float s0, float dm, float ds) {
  // A piece of no master length becomes NoPiece, which NextPoint skips without giving a point.
  return dm != 0 ? Piece{Straight, m0, s0, dm, ds} : Piece{NoPiece, 0, 0, 0, 0};
}
Piece Ramp(const CamCurveGenerator& g, PieceKind kind, float m0, float s0) {
  return g.RampMaster != 0 ? Piece{kind, m0, s0, 0, 0} : Piece{NoPiece, 0, 0, 0, 0};
}

// The pieces of each position kind, by phase (phase 6 is the end point).
Piece PieceOf(const CamCurveGenerator& g, uint16_t kind, int phase) {
  if (phase == EndPhase) return {EndPoint, 0, 0, 0, 0};
  const float A = g.LeadMaster, B = g.LeadSlave, Mr = g.RampMaster, Sr = g.RampSlave;
  const float Ms = g.SyncMaster, Ss = g.SyncSlave;
  const float hMs = Ms * 0.5f, hSs = Ss * 0.5f;
  switch (kind) {
    case CamMidAll:
      switch (phase) {
        case 0:
          return StraightPiece(0, 0, hMs, hSs);
        case 1:
          return Ramp(g, RampDown, hMs, hSs);
        case 2:
          return StraightPiece(hMs + Mr, hSs + Sr, A, B);
        case 3:
          return StraightPiece(hMs + Mr + A, hSs + Sr + B, A, B);
        case 4:
          return Ramp(g, RampUp, hMs + Mr + 2 * A, hSs + Sr + 2 * B);
        case 5:
          return StraightPiece(hMs + 2 * Mr + 2 * A, hSs + 2 * Sr + 2 * B, hMs, hSs);
      }
      break;
    case CamMidBegin:
      switch (phase) {
        case 0:
          return Ramp(g, RampUp, 0, 0);
        case 1:
          return StraightPiece(Mr, Sr, hMs, hSs);
      }
      break;
    case CamMidEnd:
      switch (phase) {
        case 0:
          return StraightPiece(0, 0, hMs, hSs);
        case 1:
          return Ramp(g, RampDown, hMs, hSs);
      }
      break;
    default:
      switch (phase) {
        case 0:
          return StraightPiece(0, 0, A, B);
        case 1:
          return Ramp(g, RampUp, A, B);
        case 2:
          return StraightPiece(A + Mr, B + Sr, Ms, Ss);
        case 3:
          return Ramp(g, RampDown, A + Mr + Ms, B + Sr + Ss);
        case 4:
          return StraightPiece(A + 2 * Mr + Ms, B + 2 * Sr + Ss, A, B);
        case 5:
          return StraightPiece(2 * (A + Mr) + Ms, 2 * (B + Sr) + Ss, g.RestMaster, 0);
      }
      break;
  }
  return {NoPiece, 0, 0, 0, 0};
}

float* NextPoint(CamCurveGenerator& g, uint16_t kind, float* point) {
  // This pair stays in place when there is no point to give: after a failed set-up or past the
  // end.
  point[0] = -1.0f;
  point[1] = -1.0f;
  if (g.CurvePhase < -1 || g.CurvePhase >= Finished) return point;
  // The origin is given separately, because ramps do not include their start point.
  if (g.CurvePhase == -1) {
    point[0] = 0;
    point[1] = 0;
    g.CurvePhase = 0;
    g.CurveStep = 0;
    return point;
  }
  const LawTables& t = Tables();
  const float* T = t.Law[g.LawIndex];
  const float* X = t.Fraction;
  while (g.CurvePhase < Finished) {
    const Piece p = PieceOf(g, kind, g.CurvePhase);
    if (p.kind == EndPoint) {
      // The totals are used directly, so rounding in the pieces cannot shift the end of the cycle.
      point[0] = g.MasterTotal;
      point[1] = g.SlaveTotal;
      g.CurvePhase = Finished;
      return point;
    }
    // Moves on within the same call until a piece yields a point, so empty phases stay invisible
    // to the caller.
    if (p.kind == NoPiece || g.CurveStep >= CamRampPoints) {
      g.CurvePhase++;
      g.CurveStep = 0;
      continue;
    }
    const int k = g.CurveStep;
    const float Mr = g.RampMaster, R = g.SyncRatio, G = g.RampOffset;
    switch (p.kind) {
      case Straight:
        point[0] = float(k) * p.dm * 0.01f + p.m0;
        point[1] = float(k) * p.ds * 0.01f + p.s0;
        break;
      case RampUp:
        point[0] = X[k] * Mr + p.m0;
        // G adds the starting ratio K on top of the law: (k + 1) * G is K times the master
        // distance covered. With a standstill start G is 0.
        point[1] = T[k + 1] * Mr * R + p.s0 + float(k + 1) * G;
        break;
      default:  // RampDown
        point[0] = X[k] * Mr + p.m0;
        // The ramp-up law read backwards from its end, so the steepest part comes first and the
        // slave still covers RampSlave.
        point[1] = float(k + 1) * G + (T[101] - T[100 - k]) * Mr * R + p.s0;
        break;
    }
    // Straight pieces give three points: 0, 1 and 99 hundredths.
    g.CurveStep++;
    if (p.kind == Straight && g.CurveStep == 2) g.CurveStep = 99;
    return point;
  }
  return point;
}

bool PositiveFinite(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

// An unknown law gets table 0 here, whereas CamCurveSetup refuses it.
const float* CamLawTable(int law) { return Tables().Law[law >= 0 && law < CamLawCount ? law : 0]; }
const float* CamMasterFractions() { return Tables().Fraction; }

// Returns 0 when the curve is ready and 1 for unusable input; if the ramp ratio limit cannot be
// kept, it returns a master distance that would be long enough.
int32_t CamCurveSetup(CamCurveGenerator& g, uint32_t masterDistance, uint32_t slaveDistance, float syncRatio,
                      float rampRatioMax, uint32_t syncDistance, int32_t lawIndex, uint8_t positionKind) {
  // Set before the checks, so an early return leaves a generator that gives no points.
  g.CurvePhase = -2;
  g.CurveStep = 0;
  g.LeadMaster = 0;
  g.LeadSlave = 0;
  float Mt = float(masterDistance);
  const float St = float(slaveDistance), Ss = float(syncDistance);
  float R = syncRatio;
  if (Ss > St) return 1;
  // Numbers come from programs and from the chart's fields: only positive
  // finite ratios and a known law make a curve.
  if (!PositiveFinite(R) || !PositiveFinite(rampRatioMax) || lawIndex < 0 || lawIndex >= CamLawCount) return 1;

  const float Ms = Ss / R;
  float Sr = (St - Ss) * 0.5f;
  // Example: St 400, Ss 200 and R 1 give Ms 200, Sr 100 and Mr 200.
  float Mr = Sr / (R * 0.5f);  // the ramp's mean ratio is R / 2
  const bool half = positionKind == CamMidBegin || positionKind == CamMidEnd;
  float rest;
  if (half) {
    // The half cycles ignore the given master distance and take what the ramps need; a positive
    // rest keeps them out of the short-master case.
    Mt = 2 * Mr + Ms;
    rest = 0.1f;
  } else {
    rest = Mt - 2 * Mr - Ms;
  }
  float G = 0, A = 0, B = 0;
  // Leaves some master length for the ramps, whose length is a divisor below.
  if (Ms >= Mt) Mt = Ms + 1.0f;
  if (rest >= 0) {
    // "midCAM all": half of the standstill before the ramps, half after.
    if (positionKind == CamMidAll) A = rest * 0.5f;
  } else {
    // The master is too short for ramps from a standstill: they start at
    // ratio K instead.
    Mr = (Mt - Ms) * 0.5f;
    float H = (R - Sr / Mr) * 2;
    float K = R - H;
    // Written as a negation so that a NaN also takes this branch.
    if (!(K < rampRatioMax)) {
      // Even the maximum ratio over the whole length would not cover Sr. In the example a limit of
      // 2 needs 50 of the 50 available, and 301 is returned.
      if (Sr / rampRatioMax >= Mr) {
        const float needed = std::trunc(2 * Sr / rampRatioMax + Ms + 1.0f);
        // Capped, because converting a larger float to int32_t is undefined.
        return needed < 2147483647.0f ? int32_t(needed) : 2147483647;
      }
      // Constant-ratio pieces at the ratio maximum beside the ramps.
      const float y = (Sr - Mr * R) / (rampRatioMax - R);
      A = Mr - 2 * (Mr - y);
      Mr = Mr - A;
      K = rampRatioMax;
      B = A * rampRatioMax;
      Sr = Sr - B;
      H = R - rampRatioMax;
    }
    // K's share of the slave distance for one of the ramp's 101 steps.
    G = K * Mr / 101;
    R = H;
    rest = 0;
  }
  // Checked before the results are stored, so overflow or a division by zero cannot reach the
  // points.
  for (float v : {Mt, Sr, Mr, Ms, R, G, A, B, rest})
    if (!std::isfinite(v)) return 1;

  g.MasterTotal = Mt;
  g.SlaveTotal = St;
  // The half cycles end in the middle of the synchronous zone.
  if (half) {
    // Only one ramp and half the synchronous zone remain.
    g.MasterTotal = Mr + Ms * 0.5f;
    g.SlaveTotal = Sr + Ss * 0.5f;
  }
  g.SyncSlave = Ss;
  g.SyncMaster = Ms;
  // For a short master this is H, the change of ratio along the ramp, not the requested ratio, and
  // it can be negative.
  g.SyncRatio = R;
  g.RampSlave = Sr;
  g.RampMaster = Mr;
  g.RestMaster = rest;
  g.LeadMaster = A;
  g.LeadSlave = B;
  g.RampOffset = G;
  g.LawIndex = lawIndex;
  g.CurveStep = 0;
  // Releases the generator: the next call gives the origin.
  g.CurvePhase = -1;
  return 0;
}

float* CamCurveNextLeft(CamCurveGenerator& g, float* point) { return NextPoint(g, CamLeft, point); }
float* CamCurveNextMidAll(CamCurveGenerator& g, float* point) { return NextPoint(g, CamMidAll, point); }
float* CamCurveNextMidBegin(CamCurveGenerator& g, float* point) { return NextPoint(g, CamMidBegin, point); }
float* CamCurveNextMidEnd(CamCurveGenerator& g, float* point) { return NextPoint(g, CamMidEnd, point); }

float* CamCurveNext(CamCurveGenerator& g, uint16_t positionKind, float* point) {
  // Kinds above CamMidEnd are treated as CamLeft.
  return NextPoint(g, positionKind <= CamMidEnd ? positionKind : uint16_t(CamLeft), point);
}

}  // namespace fw
