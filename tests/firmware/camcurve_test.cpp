// The CAM curve generator: set-up of the cycle, the points of the four
// position kinds and the law tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "camcurve.h"

using namespace fw;

namespace {

using Points = std::vector<std::pair<float, float>>;

// Every point of a set-up curve, up to (-1, -1).
Points Curve(CamCurveGenerator& g, uint16_t kind) {
  // Draining g uses it up, so a second walk needs a new set-up or a copy taken beforehand. A
  // generator that is not ready gives (-1, -1) at once and yields an empty list.
  Points out;
  // The bound keeps a generator that fails to reach its end mark from hanging the test.
  for (int i = 0; i < 2000; ++i) {
    float p[2];
    EXPECT_EQ(CamCurveNext(g, kind, p), p);
    if (p[0] == -1.0f) break;
    out.emplace_back(p[0], p[1]);
  }
  return out;
}

// sync is a distance on the slave; the master distance of the synchronous zone follows from it and
// ratio.
struct CurveInput {
  uint32_t master, slave;
  float ratio, rampMax;
  uint32_t sync;
};
constexpr CurveInput Defaults{1000, 600, 1.0f, 100000.0f, 300};

// Returns the set-up's result: 0 when accepted, 1 for refused parameters, or the master distance
// needed when the given one is too short.
int32_t Set(CamCurveGenerator& g, const CurveInput& s, int law = 0, uint8_t kind = CamLeft) {
  return CamCurveSetup(g, s.master, s.slave, s.ratio, s.rampMax, s.sync, law, kind);
}

TEST(CamCurve, DefaultsOfTheChart) {
  CamCurveGenerator g;
  ASSERT_EQ(Set(g, Defaults), 0);
  // The ramps share the slave distance outside the zone: (600 - 300) / 2 = 150. A ramp from
  // standstill to ratio 1 averages 1/2, so it takes 300 of the master, and 1000 - 300 - 2 * 300 =
  // 100 is left for the standstill.
  EXPECT_FLOAT_EQ(g.SyncMaster, 300);
  EXPECT_FLOAT_EQ(g.RampSlave, 150);
  EXPECT_FLOAT_EQ(g.RampMaster, 300);
  EXPECT_FLOAT_EQ(g.RestMaster, 100);
  const Points c = Curve(g, CamLeft);
  // (0, 0), ramp 100, synchronous zone 3, ramp 100, standstill 3, end point.
  ASSERT_EQ(c.size(), 208u);
  // Index 0 is the origin, 1-100 the first ramp, 101-103 the zone, 104-203 the second ramp,
  // 204-206 the standstill and 207 the end point.
  EXPECT_EQ(c.front(), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(c.back(), std::make_pair(1000.0f, 600.0f));
  // The synchronous zone at 0, 1 and 99 hundredths, the standstill likewise.
  EXPECT_FLOAT_EQ(c[101].first, 300);
  EXPECT_FLOAT_EQ(c[101].second, 150);
  EXPECT_FLOAT_EQ(c[102].first, 303);
  EXPECT_FLOAT_EQ(c[103].first, 597);
  EXPECT_FLOAT_EQ(c[103].second, 447);
  EXPECT_FLOAT_EQ(c[204].first, 900);
  EXPECT_FLOAT_EQ(c[206].first, 999);
  EXPECT_FLOAT_EQ(c[206].second, 600);
  // Finished: (-1, -1) from now on.
  float p[2];
  CamCurveNextLeft(g, p);
  EXPECT_EQ(p[0], -1.0f);
  EXPECT_EQ(p[1], -1.0f);
}

TEST(CamCurve, RefusedSetupsLeaveTheGeneratorNotReady) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    CurveInput s;
    int law;
  } cases[] = {
      {{1000, 600, 1.0f, 100000.0f, 601}, 0},  // synchronous distance beyond the slave distance
      {{1000, 600, 0.0f, 100000.0f, 300}, 0},  {{1000, 600, -1.0f, 100000.0f, 300}, 0},
      {{1000, 600, nan, 100000.0f, 300}, 0},   {{1000, 600, inf, 100000.0f, 300}, 0},
      {{1000, 600, 1.0f, 0.0f, 300}, 0},       {{1000, 600, 1.0f, nan, 300}, 0},
      {{1000, 600, 1.0f, 100000.0f, 300}, 4},  // no such law
      {{1000, 600, 1.0f, 100000.0f, 300}, -1},
  };
  for (const auto& c : cases) {
    // A fresh generator per case, so an empty curve cannot be a leftover of the case before.
    CamCurveGenerator g;
    EXPECT_EQ(Set(g, c.s, c.law), 1) << c.s.ratio << " " << c.s.rampMax << " " << c.law;
    EXPECT_TRUE(Curve(g, CamLeft).empty());
  }
  CamCurveGenerator never;
  EXPECT_TRUE(Curve(never, CamMidAll).empty());
}

TEST(CamCurve, AShortMasterRaisesTheRampsStartRatio) {
  CamCurveGenerator g;
  ASSERT_EQ(Set(g, {800, 600, 1.0f, 100000.0f, 300}), 0);
  // (800 - 300) / 2 = 250 of master for 150 of slave is an average of 0.6. With the ramp ending at
  // ratio 1 it has to start at 2 * 0.6 - 1 = 0.2.
  EXPECT_FLOAT_EQ(g.RampMaster, 250);
  EXPECT_FLOAT_EQ(g.RestMaster, 0);
  const Points c = Curve(g, CamLeft);
  ASSERT_GE(c.size(), 3u);
  // The ramp leaves (0, 0) at about ratio 0.2 instead of from a standstill.
  const float ratio = (c[1].second - c[0].second) / (c[1].first - c[0].first);
  EXPECT_NEAR(ratio, 0.2, 0.02);
  EXPECT_EQ(c.back(), std::make_pair(800.0f, 600.0f));
}

TEST(CamCurve, ConstantPiecesAtTheRatioMaximumOrTheMasterDistanceNeeded) {
  CamCurveGenerator g;
  // Ramps from ratio 4 would still be too long: constant pieces at 4 first.
  ASSERT_EQ(Set(g, {400, 600, 1.0f, 4.0f, 300}), 0);
  // Each side has 50 of master for 150 of slave, and a plain ramp would start at 2 * 3 - 1 = 5,
  // above the limit of 4. With a lead L at 4 and a ramp averaging 2.5, 4L + 2.5(50 - L) = 150
  // gives L = 50/3.
  EXPECT_NEAR(g.LeadMaster, 50.0 / 3, 1e-3);
  EXPECT_NEAR(g.LeadSlave, 200.0 / 3, 1e-3);
  const Points c = Curve(g, CamLeft);
  ASSERT_GE(c.size(), 3u);
  EXPECT_NEAR(c[2].second / c[2].first, 4.0, 1e-4);
  EXPECT_NEAR(c.back().first, 400, 1e-3);
  EXPECT_NEAR(c.back().second, 600, 1e-3);

  // Even ratio 2 all along does not fit: the master distance it needs.
  ASSERT_EQ(Set(g, {400, 600, 1.0f, 2.0f, 300}), 451);
  EXPECT_TRUE(Curve(g, CamLeft).empty());
  EXPECT_EQ(Set(g, {451, 600, 1.0f, 2.0f, 300}), 0);
}

// Slave displacement of a ramp whose ratio rises from 0 to 1 while x goes from 0 to 1. The four
// laws all end at 1/2, so the choice of law changes a ramp's shape but not its distances.
double LawDisplacement(int law, double x) {
  constexpr double pi = std::numbers::pi;
  switch (law) {
    case 0:
      return x * x / 2;
    case 1:
      return x <= 0.5 ? 2 * std::pow(x, 3) / 3 : 1.0 / 12 + (x - 0.5) + 2.0 / 3 * (std::pow(1 - x, 3) - 0.125);
    case 2:
      return x / 2 - std::sin(pi * x) / (2 * pi);
    default:
      return x * x / 2 + (std::cos(2 * pi * x) - 1) / (4 * pi * pi);
  }
}

TEST(CamCurve, LawTablesHoldTheirFormulasToFiveDecimals) {
  for (int law = 0; law < CamLawCount; ++law) {
    const float* t = CamLawTable(law);
    for (int i = 0; i < CamLawTableSize; ++i) {
      const double s = LawDisplacement(law, i / 101.0);
      // Half a unit of the fifth decimal, plus a little for float; the next check then makes sure
      // that the entry itself is rounded to five decimals.
      EXPECT_NEAR(t[i], s, 0.5e-5 + 1e-7) << law << " " << i;
      EXPECT_NEAR(t[i] * 1e5, std::round(t[i] * 1e5), 1e-2) << law << " " << i;
      if (i > 0) {
        EXPECT_GE(t[i], t[i - 1]) << law << " " << i;
      }
    }
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[101], 0.5f);
  }
  // The fractions are shifted by one against the law tables: fraction 0 is 1/101, which is the x
  // of table entry 1.
  EXPECT_FLOAT_EQ(CamMasterFractions()[0], 1.0f / 101);
  EXPECT_FLOAT_EQ(CamMasterFractions()[100], 1.0f);
}

TEST(CamCurve, EveryLawAndPositionKindRisesToItsEnd) {
  // In order: a curve with a standstill, one with a raised start ratio, one with constant pieces
  // at the ratio limit, and one with a ratio other than 1.
  const CurveInput setups[] = {
      Defaults, {800, 600, 1.0f, 100000.0f, 300}, {400, 600, 1.0f, 4.0f, 300}, {5000, 3000, 2.5f, 100000.0f, 500}};
  for (const CurveInput& s : setups) {
    for (int law = 0; law < CamLawCount; ++law) {
      // Relies on the position kinds being consecutive values from CamLeft to CamMidEnd.
      for (uint8_t kind = CamLeft; kind <= CamMidEnd; ++kind) {
        CamCurveGenerator g;
        ASSERT_EQ(Set(g, s, law, kind), 0) << s.master << " " << law << " " << int(kind);
        const Points c = Curve(g, kind);
        ASSERT_GE(c.size(), 4u);
        EXPECT_EQ(c.front(), std::make_pair(0.0f, 0.0f));
        for (size_t i = 1; i < c.size(); ++i) {
          ASSERT_GE(c[i].first, c[i - 1].first) << s.master << " " << law << " " << int(kind) << " " << i;
          // The slave gets a small allowance for float rounding, while the master may not step
          // back at all.
          ASSERT_GE(c[i].second, c[i - 1].second - 1e-3f) << s.master << " " << law << " " << int(kind) << " " << i;
        }
        EXPECT_EQ(c.back(), std::make_pair(g.MasterTotal, g.SlaveTotal));
      }
    }
  }
}

TEST(CamCurve, TheMidKindsPlaceTheSynchronousZone) {
  CamCurveGenerator g;
  // "midCAM all": a full cycle from the middle of the synchronous zone, the
  // standstill split beside the ramps.
  ASSERT_EQ(Set(g, Defaults, 0, CamMidAll), 0);
  // For this kind the lead is half of the standstill of 100, not a constant piece at the ratio
  // maximum.
  EXPECT_FLOAT_EQ(g.LeadMaster, 50);
  Points c = Curve(g, CamMidAll);
  EXPECT_FLOAT_EQ(c[3].first, 148.5f);  // 99 hundredths of the half zone
  EXPECT_FLOAT_EQ(c[3].second, 148.5f);
  EXPECT_EQ(c.back(), std::make_pair(1000.0f, 600.0f));
  // "midCAM begin" and "midCAM end": half cycles of ramp and half zone.
  for (uint8_t kind : {uint8_t(CamMidBegin), uint8_t(CamMidEnd)}) {
    ASSERT_EQ(Set(g, Defaults, 2, kind), 0);
    c = Curve(g, kind);
    EXPECT_EQ(c.size(), 1u + 100 + 3 + 1);
    // Ramp plus half zone: 300 + 150 on the master and 150 + 150 on the slave, with no standstill.
    EXPECT_EQ(c.back(), std::make_pair(450.0f, 300.0f));
  }
  ASSERT_EQ(Set(g, Defaults, 0, CamMidBegin), 0);
  c = Curve(g, CamMidBegin);
  EXPECT_FLOAT_EQ(c[101].first, 300);  // the zone starts after the ramp
  EXPECT_FLOAT_EQ(c[101].second, 150);
}

TEST(CamCurve, GeneratorsAreIndependentValues) {
  CamCurveGenerator a, b;
  ASSERT_EQ(Set(a, Defaults), 0);
  ASSERT_EQ(Set(b, {5000, 3000, 2.5f, 100000.0f, 500}, 3, CamMidAll), 0);
  // The copies are taken before the first point, so draining them for reference leaves a and b at
  // their start.
  CamCurveGenerator a2 = a, b2 = b;
  const Points alone = Curve(a2, CamLeft), other = Curve(b2, CamMidAll);
  Points pa, pb;
  // One round more than the longer curve, so both generators also pass their end; the shorter one
  // must go on giving (-1, -1) while the other is still running.
  for (size_t i = 0; i < std::max(alone.size(), other.size()) + 1; ++i) {
    float p[2];
    if (CamCurveNextLeft(a, p)[0] != -1.0f) pa.emplace_back(p[0], p[1]);
    if (CamCurveNextMidAll(b, p)[0] != -1.0f) pb.emplace_back(p[0], p[1]);
  }
  EXPECT_EQ(pa, alone);
  EXPECT_EQ(pb, other);
}

}  // namespace
