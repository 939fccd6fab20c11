// Electronic CAM: table conversion and thinning, the segments of the ring,
// counted and endless runs, the slot arithmetic of the 1 ms step, the table
// writes, builds and switches of module 100, and the start and stop of the
// axis task.
#include <cstring>
#include <utility>
#include <vector>

#include "axistasks.h"
#include "camcheck.h"
#include "electroniccam.h"
#include "fwcode.h"
#include "fwtest.h"
#include "specialregs.h"

using namespace fw;
using namespace fwtest;
using fwcode::FloatBits;

namespace {

using Points = std::vector<std::pair<float, float>>;

struct Segment {
  uint32_t slot, count;
  int32_t quotient, remainder;
};

constexpr uint32_t Last = 0x40000000u;
constexpr uint32_t Zone = 0x80000000u;

class Cam : public Firmware {
protected:
  // The CAM size and tables as a download leaves them: checksums computed.
  static void Size(uint16_t points, uint16_t tables) {
    Sys(SysCamSize) = uint16_t((tables << 14) | points);
    ComputeProgramChecksum();
  }
  // Stores a table's points as a download does (float patterns, low words first).
  static void Table(uint32_t t, const Points& points) {
    for (size_t i = 0; i < points.size(); ++i) {
      const uint32_t w = CamTableAddress(t) + 4 * uint32_t(i);
      const uint32_t m = FloatBits(points[i].first), s = FloatBits(points[i].second);
      uint16_t* p = &F.Memory.ProgramMemory[w];
      p[0] = uint16_t(m);
      p[1] = uint16_t(m >> 16);
      p[2] = uint16_t(s);
      p[3] = uint16_t(s >> 16);
    }
    ComputeProgramChecksum();
  }
  static uint32_t& Reg(int k, int axis = 0) { return CamRegister(axis, k); }
  static void Command(uint16_t value, int axis = 0) { WriteSpecialRegister(AxisWordIndex(axis, 30), value); }
  // Stops a running CAM, raises the command bit and runs the start state once.
  static void Start(uint16_t command = 0x2000, int axis = 0) {
    Command(0, axis);
    SelectAxis(axis);
    for (int i = 0; i < 10 && F.Contexts[axis].StateFunction != &AxisIdle; ++i) FirmwareStep();
    Command(command, axis);
    FirmwareStep();
  }
  static std::vector<Segment> Log() {
    std::vector<Segment> out;
    const CamSegmentLog& log = F.Cam.Log;
    for (uint32_t i = 0; i < log.Entries; ++i)
      out.push_back({log.Slot[i], log.CountWord[i], log.Quotient[i], log.Remainder[i]});
    return out;
  }
  static std::vector<uint32_t> CountWords() {
    std::vector<uint32_t> out;
    for (const Segment& s : Log()) out.push_back(s.count);
    return out;
  }
  static std::pair<int32_t, int32_t> WorkPoint(uint32_t area, uint32_t k) {
    const uint16_t* p = &F.Memory.ProgramMemory[CamWorkAreaStart(area) + 4 * k];
    return {int32_t(p[0] | (uint32_t(p[1]) << 16)), int32_t(p[2] | (uint32_t(p[3]) << 16))};
  }
  static bool Engaged() { return M(1812); }
};

TEST_F(Cam, ConversionThinsThePointsAndStopsAtTheEndMarker) {
  const struct {
    const char* what;
    Points points;
    uint32_t kept;
  } cases[] = {
      {"advances below 20 pulses", {{0, 0}, {5, 1}, {10, 2}, {15, 3}, {19, 4}}, 2},
      {"no advance at all", {{0, 0}, {0.2f, 1}, {0.3f, 2}, {0.4f, 3}}, 1},
      {"20 pulses are kept", {{0, 0}, {20, 1}, {39, 2}, {60, 3}}, 3},
      {"master 0 in the second point", {{0, 0}, {0, 500}, {1000, 1000}, {2000, 2000}}, 3},
      {"master 0 in the third point", {{0, 0}, {1000, 1000}, {0, 0}, {5000, 5000}}, 2},
      {"equal masters before the end marker", {{0, 0}, {1000, 1000}, {1000, 2000}, {0, 0}}, 3},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    Size(uint16_t(c.points.size()), 1);
    Table(0, c.points);
    Start();
    EXPECT_EQ(F.Cam.Records[0].CamPointCount, c.kept) << c.what;
  }
  // The first case keeps its last point, 19 pulses on.
  FirmwarePowerOn();
  Size(5, 1);
  Table(0, cases[0].points);
  Start();
  EXPECT_EQ(WorkPoint(0, 1), std::make_pair(19, 4));
  EXPECT_EQ(WorkPoint(0, 2).first, 0);  // the slot after the last kept point
}

TEST_F(Cam, SegmentsCarryQuotientRemainderAndFlags) {
  Size(4, 1);
  Table(0, {{0, 0}, {1000, -2500}, {1000, -1000}, {0, 0}});
  // Zone: segments that start at master 0..500.
  SetAxisWord32(0, 26, 500);
  Start();
  const std::vector<Segment> log = Log();
  ASSERT_EQ(log.size(), 10u);
  // The remainder takes the sign of the slave pulses.
  EXPECT_EQ(log[0].count, 1000u | Zone);
  EXPECT_EQ(log[0].quotient, -2);
  EXPECT_EQ(log[0].remainder, -500);
  // Equal masters: one master pulse; the segment ends at the last point.
  EXPECT_EQ(log[1].count, 1u | Last);
  EXPECT_EQ(log[1].quotient, 1500);
  EXPECT_EQ(log[1].remainder, 0);
  // Kind 0 repeats the table.
  EXPECT_EQ(log[2].count, log[0].count);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(log[i].slot, i);
}

TEST_F(Cam, CountedAndEndlessRuns) {
  // The default zone window [0, 0] flags the segment that starts at master 0.
  const uint32_t A = 100 | Zone, B = 200 | Last, End = 0;
  const struct {
    const char* what;
    uint16_t command, word16, word17;
    std::vector<uint32_t> counts;
  } cases[] = {
      {"kind 1 once, then the end segment", 0x4000, 0, 0, {A, B, End, A, B, End, A, B, End, A}},
      {"kind 1 three times, first pass one pulse longer", 0x4000, 2, 1, {A, B + 1, A, B, A, B, End, A, B + 1, A}},
      {"kind 1 endless groups", 0x4000, 0x8000, 0, {A, B, A, B, A, B, A, B, A, B}},
      {"kind 0 never lengthens or ends", 0x2000, 2, 1, {A, B, A, B, A, B, A, B, A, B}},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    Size(3, 1);
    Table(0, {{0, 0}, {100, 50}, {300, 150}});
    AxisWord(0, 16) = c.word16;
    AxisWord(0, 17) = c.word17;
    Start(c.command);
    EXPECT_EQ(CountWords(), c.counts) << c.what;
    EXPECT_EQ(Reg(CamRegStatus), c.command == 0x2000 ? 19u : 22u) << c.what;
    // The end segment sends nothing.
    for (const Segment& s : Log())
      if (s.count == End) {
        EXPECT_EQ(std::make_pair(s.quotient, s.remainder), std::make_pair(0, 0)) << c.what;
      }
  }
}

TEST_F(Cam, StartOffsetAsStandstillSegmentOrEngineRegister) {
  for (bool m1747 : {false, true}) {
    FirmwarePowerOn();
    Size(3, 1);
    Table(0, {{0, 0}, {100, 50}, {300, 150}});
    SetAxisWord32(0, 18, 500);
    SetM(1747, m1747);
    Start();
    const std::vector<Segment> log = Log();
    if (!m1747) {
      EXPECT_EQ(log[0].count, 500u);
      EXPECT_EQ(log[0].quotient, 0);
      EXPECT_EQ(log[1].count, 100u | Zone);
      EXPECT_EQ(log[3].count, 100u | Zone);  // sent once
    } else {
      EXPECT_EQ(log[0].count, 100u | Zone);
      EXPECT_EQ(Reg(CamRegStartOffset), 500u);
      EXPECT_TRUE(Reg(CamRegControl) & 0x2000);
    }
  }
  // A new home position written while CAM runs is taken by the 1 ms step.
  SetM(1747, false);
  const uint16_t words[2] = {700, 0};
  for (int k = 0; k < 2; ++k) StoreWordWithHooks(DBase + 1816 + 18 + k, words[k]);
  FirmwareTimerIsr1ms();
  EXPECT_EQ(F.Cam.Records[0].CamStartOffset, 700);
}

TEST_F(Cam, StartFillsTheRingAndTheStepRefillsBehindTheReadSlot) {
  Size(3, 1);
  Table(0, {{0, 0}, {100, 50}, {300, 150}});
  AxisWord(0, 48) = 0x0205;
  Start();
  EXPECT_TRUE(Engaged());
  EXPECT_EQ(Reg(CamRegWriteSlot), 0u);
  EXPECT_EQ(Reg(CamRegReadSlot), 0u);
  EXPECT_EQ(Reg(CamRegLastSlot), 9u);
  EXPECT_EQ(Reg(CamRegInputMode), 2u | 8u);
  EXPECT_EQ(Reg(CamRegPeriod), 85000u);  // speed 1 of 1000
  EXPECT_TRUE(Reg(CamRegControl) & 0x0800);
  EXPECT_EQ(Log().size(), 10u);

  // Three presses of "+1": one segment into slot 0, write slot 1.
  for (int i = 0; i < 3; ++i) CamAdvanceReadSlot();
  CamStep(0);
  ASSERT_EQ(Log().size(), 11u);
  EXPECT_EQ(Log()[10].slot, 0u);
  EXPECT_EQ(Reg(CamRegWriteSlot), 1u);
  EXPECT_EQ(DReg(2996), 3);
  EXPECT_EQ(DReg(2997), 3);

  // Write slot 8, read slot 1: 1 + 9 - 8 = 2, nothing to do.
  Reg(CamRegWriteSlot) = 8;
  Reg(CamRegReadSlot) = 1;
  CamStep(0);
  EXPECT_EQ(Log().size(), 11u);
  EXPECT_EQ(DReg(2996), 2);
  EXPECT_EQ(DReg(2997), 3);
  // Read slot 2: one segment into slot 8.
  Reg(CamRegReadSlot) = 2;
  CamStep(0);
  ASSERT_EQ(Log().size(), 12u);
  EXPECT_EQ(Log()[11].slot, 8u);
  EXPECT_EQ(Reg(CamRegWriteSlot), 9u);
}

TEST_F(Cam, TableWordsAreCheckedAndKeepTheChecksums) {
  Size(300, 2);
  const uint16_t pair[4] = {0, 0x447A, 0, 0x4416};  // (1000.0, 600.0)
  const struct {
    uint32_t start, count;
    bool refused;
  } cases[] = {{2, 2, true}, {0, 3, true}, {0, 0, true}, {4 * 299, 4, true}, {4 * 299, 2, false}, {8, 2, false}};
  for (const auto& c : cases) {
    uint16_t words[4] = {pair[0], pair[1], pair[2], pair[3]};
    EXPECT_EQ(WriteCamTableWords(0, c.start, words, c.count), c.refused) << c.start << " " << c.count;
    uint16_t back[4] = {};
    EXPECT_EQ(ReadCamTableWords(0, c.start, back, c.count), c.refused) << c.start << " " << c.count;
    if (!c.refused) {
      EXPECT_EQ(std::memcmp(back, pair, sizeof back), 0);
    }
  }
  const uint16_t d1004 = DReg(1004);
  const uint32_t signature = F.Memory.ProgramSignature;
  EXPECT_FALSE(ComputeProgramChecksum());
  EXPECT_EQ(DReg(1004), d1004);
  EXPECT_EQ(F.Memory.ProgramSignature, signature);

  // No tables at all: every transfer is refused.
  Size(300, 0);
  uint16_t words[4] = {};
  EXPECT_TRUE(WriteCamTableWords(0, 0, words, 2));
}

TEST_F(Cam, SelectionAndBuildRefusals) {
  uint16_t block[14] = {};
  const struct {
    uint16_t points, tables, table;
    bool selectRefused, buildRefused;
  } cases[] = {
      {300, 1, 0, true, true},   // a single table
      {300, 2, 2, true, false},  // no table 2
      {9, 2, 1, true, true},     // fewer than 10 points
      {299, 2, 1, false, true},  // fewer than 300 points
      {300, 3, 2, false, false},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    Size(c.points, c.tables);
    EXPECT_EQ(CamSelectTable(0, c.table), c.selectRefused) << c.points << " " << c.tables;
    EXPECT_EQ(F.Cam.Records[0].CamSwitchRequests, c.selectRefused ? 0 : 1);
    EXPECT_EQ(CamBuildTable(0, block), c.buildRefused) << c.points << " " << c.tables;
    // Even a refused build forgets the selection.
    EXPECT_EQ(F.Cam.Records[0].CamNextTable, 0);
  }
}

// A 14-word parameter block of the table build.
std::vector<uint16_t> BuildBlock(uint32_t master, uint32_t slave, uint32_t sync, float ratio, float rampMax,
                                 uint16_t law, uint16_t kind) {
  const uint32_t r = FloatBits(ratio), m = FloatBits(rampMax);
  return {uint16_t(master),
          uint16_t(master >> 16),
          uint16_t(slave),
          uint16_t(slave >> 16),
          uint16_t(sync),
          uint16_t(sync >> 16),
          uint16_t(r),
          uint16_t(r >> 16),
          uint16_t(m),
          uint16_t(m >> 16),
          law,
          kind,
          0,
          0};
}

TEST_F(Cam, BuiltTableHoldsTheGeneratorsPointsAndThenZeros) {
  Size(301, 2);
  std::vector<uint16_t> block = BuildBlock(1000, 600, 300, 1.0f, 100000.0f, 1, 0);
  EXPECT_FALSE(CamBuildTable(0, block.data()));
  EXPECT_EQ(block[12], 0);
  ExpectTableHoldsCurve(1000, 600, 1.0f, 100000.0f, 300, 1);
  EXPECT_FALSE(ComputeProgramChecksum());

  // A master distance too short: the block gets the one the curve needs.
  block = BuildBlock(400, 600, 300, 1.0f, 2.0f, 0, 0);
  EXPECT_FALSE(CamBuildTable(0, block.data()));
  EXPECT_EQ(block[0], 451);
  EXPECT_EQ(block[12], 1);
  // An impossible curve leaves a table of (0, 0) points.
  block = BuildBlock(1000, 600, 700, 1.0f, 2.0f, 0, 0);
  EXPECT_FALSE(CamBuildTable(0, block.data()));
  uint16_t w[4];
  ReadCamTableWords(0, 4, w, 2);
  EXPECT_EQ(w[1], 0);
}

TEST_F(Cam, RebuildWhileRunningFillsTheOtherBankAndWaitsForTheEngine) {
  Size(301, 2);
  std::vector<uint16_t> block = BuildBlock(1000, 600, 300, 1.0f, 100000.0f, 0, 0);
  ASSERT_FALSE(CamBuildTable(0, block.data()));
  Start();
  const CamRecord& r = F.Cam.Records[0];
  // The same parameters again: no switch.
  ASSERT_FALSE(CamBuildTable(0, block.data()));
  EXPECT_EQ(r.CamSwitchRequests, 0);
  block = BuildBlock(1200, 600, 300, 1.0f, 100000.0f, 2, 1);
  ASSERT_FALSE(CamBuildTable(0, block.data()));
  EXPECT_EQ(r.CamSwitchRequests, 1);

  CamSwitchTable(0);
  EXPECT_EQ(r.CamSwitchState, 1);
  EXPECT_EQ(r.CamFillBank, 1);
  EXPECT_GT(F.Cam.Records[1].CamPointCount, 10u);
  CamStep(0);
  CamStep(0);
  EXPECT_EQ(r.CamSwitchState, 2);
  const std::vector<Segment> log = Log();
  ASSERT_EQ(log.size(), 20u);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(log[10 + i].slot, 128 + i);
  EXPECT_EQ(Reg(CamRegWriteSlot), 0u);  // the slot in use is kept
  CamStep(0);
  EXPECT_EQ(r.CamSwitchState, 3);
  EXPECT_TRUE(Reg(CamRegStatus) & 0x80);
  for (int i = 0; i < 5; ++i) CamStep(0);
  EXPECT_EQ(r.CamSwitchState, 3);

  // The engine takes bank 1: the table in use changes to the new position kind.
  Reg(CamRegReadSlot) = 128;
  CamStep(0);
  EXPECT_EQ(r.CamSwitchState, 0);
  EXPECT_EQ(r.CamActiveBank, 1);
  EXPECT_EQ(Reg(CamRegWriteSlot), 128u);
  uint16_t state[10];
  ReadCamState(0, state);
  EXPECT_EQ(std::vector<uint16_t>(state, state + 10), (std::vector<uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(Cam, ANewerRequestGivesUpTheFilledBank) {
  Size(301, 2);
  Start();
  ASSERT_FALSE(CamSelectTable(0, 1));
  CamSwitchTable(0);
  for (int i = 0; i < 3; ++i) CamStep(0);
  const CamRecord& r = F.Cam.Records[0];
  ASSERT_EQ(r.CamSwitchState, 3);
  ASSERT_FALSE(CamSelectTable(0, 1));
  CamSwitchTable(0);  // nothing while a switch runs
  CamStep(0);
  EXPECT_EQ(r.CamSwitchState, 4);
  EXPECT_TRUE(Reg(CamRegStatus) & 0x100);
  for (uint16_t s : {5, 6, 7, 0}) {
    CamStep(0);
    EXPECT_EQ(r.CamSwitchState, s);
  }
  EXPECT_FALSE(Reg(CamRegStatus) & 0x180);
  CamSwitchTable(0);
  EXPECT_EQ(r.CamSwitchState, 1);
}

TEST_F(Cam, FallingCommandBitStopsAndReturnsTheTaskToIdle) {
  Size(3, 1);
  Table(0, {{0, 0}, {100, 50}, {300, 150}});
  // A positioning move first: the stop still finds its pulse output ended.
  SetAxisWord32(0, 6, 20000);
  SetAxisWord32(0, 22, 3000);
  SetAxisWord32(0, 24, 10000);
  Command(0x0100);
  for (int i = 0; i < 20 && !Reg(CamRegOutputActive); ++i) ShellMillisecond();
  ASSERT_EQ(Reg(CamRegOutputActive), 1u);
  for (int i = 0; i < 5000 && (AxisWord(0, 40) & 4); ++i) ShellMillisecond();
  ASSERT_FALSE(AxisWord(0, 40) & 4);

  Command(0);
  Command(0x2000);
  for (int i = 0; i < 20; ++i) ShellMillisecond();
  EXPECT_EQ(F.Contexts[0].StateFunction, &CamRunning);
  EXPECT_TRUE(Engaged());
  Command(0);
  for (int i = 0; i < 30 && F.Contexts[0].StateFunction != &AxisIdle; ++i) ShellMillisecond();
  EXPECT_EQ(F.Contexts[0].StateFunction, &AxisIdle);
  EXPECT_FALSE(Engaged());
  EXPECT_EQ(Reg(CamRegControl), 0u);
  EXPECT_EQ(Reg(CamRegStatus), 0u);
  ShellMillisecond();
  EXPECT_TRUE(StatusWord(F.Contexts[0], 3) & 1);  // ready again
}

TEST_F(Cam, WithoutATableTheStartEndsAtOnce) {
  const struct {
    const char* what;
    uint16_t tables, unitSystem, denominator, feedRate;
  } cases[] = {
      {"no tables", 0, 0, 1, 1000},
      {"handwheel denominator 0", 1, 1, 0, 1000},
      {"feed rate 0", 1, 2, 1, 0},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    Size(3, c.tables);
    if (c.tables) Table(0, {{0, 0}, {100, 50}, {300, 150}});
    AxisWord(0, 0) = c.unitSystem;
    AxisWord(0, 43) = c.denominator;
    SetAxisWord32(0, 4, c.feedRate);
    Start();
    EXPECT_EQ(F.Cam.Records[0].CamPointCount, 0u) << c.what;
    EXPECT_FALSE(Reg(CamRegControl) & 0x0800) << c.what;
    EXPECT_TRUE(Log().empty()) << c.what;
    FirmwareStep();  // the first run step stops it
    FirmwareStep();
    EXPECT_EQ(F.Contexts[0].StateFunction, &AxisIdle) << c.what;
  }
}

TEST_F(Cam, PendingErrorHoldsTheStart) {
  Size(3, 1);
  AxisWord(0, 41) = 0x21;
  Start();
  EXPECT_EQ(F.Contexts[0].StateFunction, &CamStart);
  EXPECT_FALSE(Engaged());
  WriteSpecialRegister(AxisWordIndex(0, 31), 1);  // clear the error
  FirmwareStep();
  EXPECT_EQ(F.Contexts[0].StateFunction, &CamRunning);
  EXPECT_TRUE(Engaged());
}

TEST_F(Cam, EndFlagRelayComesBackAfterTheProgramResetsIt) {
  Size(3, 1);
  Table(0, {{0, 0}, {100, 50}, {300, 150}});
  Start();
  FirmwareStep();
  EXPECT_TRUE(M(1813));
  SetM(1813, false);
  FirmwareStep();
  EXPECT_TRUE(M(1813));
  // M1748: stop at the end of the table.
  SetM(1748, true);
  FirmwareStep();
  EXPECT_TRUE(Reg(CamRegStatus) & 0x40);
}

TEST_F(Cam, UnitSystemsConvertMasterAndSlaveAndTheZoneWindow) {
  Size(3, 1);
  Table(0, {{0, 0}, {100, 50}, {200, 150}});
  AxisWord(0, 0) = 1;
  AxisWord(0, 42) = 2;  // master x 2
  AxisWord(0, 43) = 1;
  SetAxisWord32(0, 2, 3000);  // slave x 3
  SetAxisWord32(0, 4, 1000);
  SetAxisWord32(0, 22, 0x80000000u + 100);  // the product keeps its low 32 bits
  SetAxisWord32(0, 26, 150);
  Start();
  EXPECT_EQ(WorkPoint(0, 1), std::make_pair(200, 150));
  EXPECT_EQ(WorkPoint(0, 2), std::make_pair(400, 450));
  EXPECT_EQ(F.Cam.Records[0].CamZoneLow, 200u);
  EXPECT_EQ(F.Cam.Records[0].CamZoneHigh, 300u);
  EXPECT_EQ(Log()[0].count, 200u);
  EXPECT_EQ(Log()[1].count, 200u | Zone | Last);
}

TEST_F(Cam, TableSelectAtTheStart) {
  Size(3, 2);
  Table(0, {{0, 0}, {100, 50}, {300, 150}});
  Table(1, {{0, 0}, {500, 50}, {900, 150}});
  AxisWord(0, 52) = 0x4001;
  Start();
  EXPECT_EQ(Log()[0].count, 500u | Zone);
  AxisWord(0, 52) = 0x4002;  // no such table: table 0
  Start();
  EXPECT_EQ(Log()[0].count, 100u | Zone);
}

TEST_F(Cam, SegmentLogStopsWhenFullUntilCleared) {
  Size(3, 1);
  Table(0, {{0, 0}, {100, 50}, {300, 150}});
  Start();
  for (int i = 0; i < 3000; ++i) {
    for (int k = 0; k < 3; ++k) CamAdvanceReadSlot();
    CamStep(0);
  }
  EXPECT_EQ(F.Cam.Log.Entries, uint32_t(CamLogSize));
  CamClearSegmentLog();
  for (int k = 0; k < 3; ++k) CamAdvanceReadSlot();
  CamStep(0);
  EXPECT_EQ(F.Cam.Log.Entries, 3u);
}

}  // namespace
