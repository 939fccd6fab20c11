// Motion of the three-axis build, tick by tick: the axis-pattern word of the
// motion instructions, one straight line over a group of three axes, arcs on
// the selected plane, the pair paths of the opcode forms with Z taking no
// part, the hand-over between the two groups, SETR and DRVR with Z, and the
// coordinate modes of all three axes.
#include <cmath>
#include <vector>

#include "../axisprogram.h"
#include "motioninstructions.h"
#include "paths.h"

using namespace fw;
using namespace axisprog;

namespace {

struct Point3 {
  int32_t x, y, z;
};

class ThreeAxisMotion : public AxisProgram {
protected:
  std::vector<Point3> ticks;
  void Record() {
    onTick = [this] { ticks.push_back({Position(0), Position(1), Position(2)}); };
  }
  static void SetPositions(int32_t x, int32_t y, int32_t z) {
    const int32_t p[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) ModuleRegister(F.Contexts[a], 10) = uint32_t(p[a]);
  }
  // Runs an axis program to its end (M1074 falls first, so it starts again).
  void Run(const Words& program) {
    fw::SetM(1074, false);
    RunMs(3);
    Start(program);
    Finish();
  }
  // Distance of p from the line through the origin towards (dx, dy, dz).
  static double OffLine(const Point3& p, double dx, double dy, double dz) {
    const double cx = p.y * dz - p.z * dy, cy = p.z * dx - p.x * dz, cz = p.x * dy - p.y * dx;
    return std::sqrt(cx * cx + cy * cy + cz * cz) / std::sqrt(dx * dx + dy * dy + dz * dz);
  }
};

// G-code words of the three-axis format (0x00FF + 256 x G).
constexpr uint16_t G00 = 0x00FF, G01 = 0x01FF, G02 = 0x02FF, G18 = 0x12FF, G90 = 0x5AFF, G91 = 0x5BFF;

TEST_F(ThreeAxisMotion, DrvOfXAndZMovesBothOnOneLineAndYStays) {
  Record();
  // DRV X3000 Z4000 (pattern bits 15 and 11), both at the default speed.
  Start(WithPattern(5, {{15, 3000}, {11, 4000}}));
  Finish();
  ASSERT_GT(ticks.size(), 10u);
  for (const Point3& p : ticks) {
    EXPECT_EQ(p.y, 0);
    EXPECT_LE(OffLine(p, 3000, 0, 4000), 1.0) << p.x << ", " << p.z;
  }
  EXPECT_EQ(Position(0), 3000);
  EXPECT_EQ(Position(1), 0);
  EXPECT_EQ(Position(2), 4000);
  EXPECT_EQ(DReg(1857) | DReg(1937) | DReg(2017), 0);
}

TEST_F(ThreeAxisMotion, G01WordOfThreeAxesIsOneLineAsLongAsTheRootOfTheSquares) {
  Record();
  double length = 0;
  onTick = [&] {
    ticks.push_back({Position(0), Position(1), Position(2)});
    if (F.Contexts[0].ProgramFlags & GroupBusyBit(0)) length = F.Contexts[0].Path.PathLength;
  };
  Start(WithPattern(G01, {{15, 3000}, {14, 4000}, {13, 12000}, {0, 30000}}));
  Finish();
  EXPECT_EQ(length, 13000.0);
  ASSERT_GT(ticks.size(), 20u);
  for (const Point3& p : ticks) EXPECT_LE(OffLine(p, 3000, 4000, 12000), 1.0) << p.x << ", " << p.y << ", " << p.z;
  EXPECT_EQ(Position(0), 3000);
  EXPECT_EQ(Position(1), 4000);
  EXPECT_EQ(Position(2), 12000);
}

TEST_F(ThreeAxisMotion, PairPathOfTheOpcodeFormCompletesWithZFinishedThroughBit10) {
  int32_t zSpeed = 0;
  onTick = [&] { zSpeed = std::max(zSpeed, Read32(D(2, 34))); };
  Start(Drv(1000, None, 2000, None, 116));  // G00 in the opcode form: X and Y
  ASSERT_GE(RunUntil([] { return F.Contexts[0].ProgramFlags & GroupBusyBit(0); }), 0);
  const TaskContext& z = F.Contexts[2];
  EXPECT_TRUE(z.Profile.ProfileFlags & PathFinished);  // takes no part
  EXPECT_FALSE(z.Profile.ProfileFlags & PathFinishedEarlier);
  RunMs(10);
  EXPECT_TRUE(z.Profile.ProfileFlags & PathFinishedEarlier);  // finished at the next tick
  Finish();
  EXPECT_EQ(Position(0), 1000);
  EXPECT_EQ(Position(1), 2000);
  EXPECT_EQ(Position(2), 0);
  EXPECT_EQ(zSpeed, 0);
}

TEST_F(ThreeAxisMotion, SettPresetsTheAxesItsPatternNames) {
  SetPositions(5, 6, 7);
  Run(WithPattern(28, {{13, 123}}));  // pattern 0x2000: Z only
  EXPECT_EQ(Position(0), 5);
  EXPECT_EQ(Position(1), 6);
  EXPECT_EQ(Position(2), 123);
  Run(WithPattern(28, {{15, -1}, {14, -2}, {13, -3}}));
  EXPECT_EQ(Position(0), -1);
  EXPECT_EQ(Position(1), -2);
  EXPECT_EQ(Position(2), -3);
}

TEST_F(ThreeAxisMotion, CoordinateModesSwitchAllThreeAxes) {
  const auto incremental = [](int a) { return (AxisWord(a, 0) & 0x1000) != 0; };
  for (const auto& [program, on] : {std::pair{Words{G91}, true}, std::pair{Words{G90}, false},
                                    std::pair{Words{26}, true}, std::pair{Words{25}, false}}) {
    Run(program);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(incremental(a), on) << "axis " << a << ", word " << program[0];
  }
}

TEST_F(ThreeAxisMotion, G02WithG18TurnsInTheZxPlane) {
  // From the origin to X1000 Z1000 around the centre K1000 (Z) I0 (X):
  // clockwise in the plane whose first axis is Z and second X.
  Record();
  Start(Join({Words{G18}, WithPattern(G02, {{7, 1000}, {5, 1000}, {4, 0}, {2, 1000}, {0, 20000}})}));
  Finish();
  ASSERT_GT(ticks.size(), 10u);
  double last = std::atan2(0.0, -1000.0), turned = 0;
  for (const Point3& p : ticks) {
    EXPECT_EQ(p.y, 0);
    const double first = p.z - 1000.0, second = p.x;
    EXPECT_LE(std::fabs(std::hypot(first, second) - 1000.0), 2.0) << p.x << ", " << p.z;
    double d = last - std::atan2(second, first);  // clockwise: the angle falls
    if (d > M_PI) d -= 2 * M_PI;
    if (d < -M_PI) d += 2 * M_PI;
    EXPECT_GE(d, -1e-9) << p.x << ", " << p.z;
    turned += d;
    last = std::atan2(second, first);
  }
  EXPECT_NEAR(turned, M_PI / 2, 0.01);
  EXPECT_EQ(Position(0), 1000);
  EXPECT_EQ(Position(1), 0);
  EXPECT_EQ(Position(2), 1000);
  EXPECT_EQ(F.Contexts[0].PathPlane, 18);
}

TEST_F(ThreeAxisMotion, TheThirdAxisOfThePlaneMovesAlongTheArc) {
  // G17: a half circle in X-Y while Z rises 3000 with it (a helix): Z keeps
  // its share of the way and every axis ends on its target.
  Record();
  Start(WithPattern(G02, {{7, 2000}, {6, 0}, {5, 3000}, {4, 1000}, {3, 0}, {0, 20000}}));
  Finish();
  ASSERT_GT(ticks.size(), 10u);
  for (const Point3& p : ticks) {
    const double angle = std::atan2(double(p.y), double(p.x) - 1000.0);  // pi down to 0, clockwise
    const double share = (M_PI - std::fabs(angle)) / M_PI;
    EXPECT_NEAR(p.z, 3000.0 * share, 20.0) << p.x << ", " << p.y << ", " << p.z;
  }
  const Point3& end = ticks.back();
  EXPECT_EQ(end.x, 2000);
  EXPECT_EQ(end.y, 0);
  EXPECT_EQ(end.z, 3000);
}

TEST_F(ThreeAxisMotion, ASecondPathClaimsGroupBAndWaitsForTheHandOver) {
  Write32(1796, 3000);  // blending distance in pulses
  bool waited = false, bothBusy = false;
  onTick = [&] {
    const TaskContext& x = F.Contexts[0];
    const uint16_t busy = x.ProgramFlags & GroupBusyBits;
    waited = waited || (x.ClaimedPair == 3 && x.StepState == 1 && busy == GroupBusyBit(0));
    bothBusy = bothBusy || busy == GroupBusyBits;
  };
  Start(Join({WithPattern(G01, {{15, 20000}, {0, 40000}}), WithPattern(G01, {{15, 30000}, {14, 5000}, {13, 700}})}));
  Finish();
  EXPECT_TRUE(waited);
  EXPECT_TRUE(bothBusy);
  EXPECT_EQ(Position(0), 30000);
  EXPECT_EQ(Position(1), 5000);
  EXPECT_EQ(Position(2), 700);
  // While both groups run a path, a further one finds no group.
  F.Contexts[0].ProgramFlags |= GroupBusyBits;
  EXPECT_FALSE(ClaimAxisPair());
  F.Contexts[0].ProgramFlags &= uint16_t(~GroupBusyBit(0));
  EXPECT_TRUE(ClaimAxisPair());
  EXPECT_EQ(F.Contexts[0].ClaimedPair, 0);
}

TEST_F(ThreeAxisMotion, SetrStoresZAndDrvrLeavesZWhereItIs) {
  // SETT X100 Y200 Z300, SETR, G00 to (1000, 1000, 1000), DRVR.
  Start(Join({WithPattern(28, {{15, 100}, {14, 200}, {13, 300}}), Fixed(14),
              WithPattern(G00, {{15, 1000}, {13, 1000}, {11, 1000}}), Fixed(15)}));
  Finish();
  EXPECT_EQ(Read32(1886), 100);
  EXPECT_EQ(Read32(1966), 200);
  EXPECT_EQ(Read32(2046), 300);
  EXPECT_EQ(Position(0), 100);
  EXPECT_EQ(Position(1), 200);
  EXPECT_EQ(Position(2), 1000);
}

TEST_F(ThreeAxisMotion, MotionWordsInAnotherTaskPassOverTheOperandsTheirPatternAnnounces) {
  // The main program passes over a G01 word and a SETT and goes on.
  fwtest::StartMainProgram(Join({WithPattern(G01, {{15, 10}, {13, 20}, {0, 30}}), WithPattern(28, {{14, 5}}),
                                 fwcode::Always(), fwcode::Out(BitY(0))}),
                           false);
  fwtest::RunScans(2, 1);
  EXPECT_TRUE(GetBit(BitY(0)));
  EXPECT_EQ(Position(0), 0);
  EXPECT_EQ(Position(1), 0);
  EXPECT_EQ(DReg(1802), 0);
}

}  // namespace
