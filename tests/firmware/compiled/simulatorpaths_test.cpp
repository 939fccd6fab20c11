// An axis program compiled by the programming application's compiler runs in
// the K7A simulator program: downloaded through Modbus ASCII frames over its
// TCP host link as the download job sends them, started by O100 through
// M1074, and watched over the link while the axes move.
#if !defined(QZ_FW_MODEL_K7B)

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "arvaneencode.h"
#include "simulatorprogram.h"

using namespace fwtest;
using namespace simtest;

namespace {

struct Sample {
  int32_t x, y;
  uint16_t xError, yError;
};

// X and Y positions (D1852, D1932) and error codes (D1857, D1937) in one read.
bool ReadAxes(AsciiLink& link, Sample& s) {
  const std::vector<unsigned> r = link.Read(DAddress(1852), 86);
  if (r.size() != 86) return false;
  s.x = int32_t(r[0] | (r[1] << 16));
  s.y = int32_t(r[80] | (r[81] << 16));
  s.xError = uint16_t(r[5]);
  s.yError = uint16_t(r[85]);
  return true;
}

unsigned MCode(AsciiLink& link) {
  const std::vector<unsigned> r = link.Read(DAddress(1703), 1);
  return r.empty() ? 0xFFFFFFFFu : r[0];
}

TEST(SimulatorProgramPaths, CompiledAxisProgramMovesOnItsLinesAndCircles) {
  const std::string path = QZ_BIN_DIR "/Simulator/QZsimulator_K7A";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) GTEST_SKIP() << "no simulator program at " << path;

  // Each motion instruction waits at its end on its M code, so that the
  // samples taken until the code is cleared belong to that one move. M10
  // starts a pass; the last move brings the axes back to (0, 0), so every
  // pass runs the same path.
  TArvaneEncode enc;
  ASSERT_FALSE(
      enc.Encode("O100;\nLD M10;\nSET M1074;\nRST M10;\nM102;\n"
                 "OX0;\n"
                 "DRV X1000 FX20000 Y-500 FY10000 M10;\n"
                 "LIN X3000 Y2500 F20000 M11;\n"
                 "CW X5000 Y4500 R2000 F20000 M12;\n"
                 "G01 X2000 Y4500 M13;\n"
                 "G02 X2000 Y4500 I-1000 J0 F30000 M14;\n"
                 "TIM K50;\n"
                 "M20;\n"
                 "DRV X0 FX20000 Y0 FY20000 M21;\n"
                 "M2;\n"));
  SimulatorProgram sim(path);
  ASSERT_NE(sim.Port(), 0) << "the simulator did not report its port";
  AsciiLink link(sim.Port());
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(DownloadCompiled(link, enc));
  ASSERT_TRUE(link.WriteCoil(MAddress(1072), true));

  // The moves are short (5 to 21 ticks of the simulator's 10 ms clock), and
  // a read of the test may take several ticks on a busy machine: the path
  // is run again until every move has been seen on its way (neither at its
  // start nor at its end) at PointsOnTheWay points at least. Every sample
  // of every pass is checked.
  constexpr size_t PointsOnTheWay = 3;
  struct Move {
    unsigned mcode;
    int32_t startX, startY, endX, endY;
    std::function<void(const Sample&)> check;
    std::set<std::pair<int32_t, int32_t>> onTheWay;  // the points seen between its start and its end
  };
  auto onLine = [](double x0, double y0, double x1, double y1) {
    return [=](const Sample& s) {
      const double dx = x1 - x0, dy = y1 - y0;
      EXPECT_LE(std::fabs(dy * (s.x - x0) - dx * (s.y - y0)) / std::hypot(dx, dy), 1.0) << s.x << ", " << s.y;
    };
  };
  auto onCircle = [](double cx, double cy, double r) {
    return
        [=](const Sample& s) { EXPECT_LE(std::fabs(std::hypot(s.x - cx, s.y - cy) - r), 2.0) << s.x << ", " << s.y; };
  };
  std::vector<Move> moves = {
      // DRV: each axis on its own, straight to its target.
      {10, 0, 0, 1000, -500,
       [](const Sample& s) { EXPECT_TRUE(s.x >= 0 && s.x <= 1000 && s.y <= 0 && s.y >= -500) << s.x << ", " << s.y; }},
      {11, 1000, -500, 3000, 2500, onLine(1000, -500, 3000, 2500)},
      {12, 3000, 2500, 5000, 4500, onCircle(5000, 2500, 2000)},
      {13, 5000, 4500, 2000, 4500, onLine(5000, 4500, 2000, 4500)},
      {14, 2000, 4500, 2000, 4500, onCircle(1000, 4500, 1000)},
  };

  Move back{21,
            2000,
            4500,
            0,
            0,
            [](const Sample& s) {
               EXPECT_TRUE(s.x >= 0 && s.x <= 2000 && s.y >= 0 && s.y <= 4500) << s.x << ", " << s.y; }};

  // One move: samples until it waits on its M code at its end point.
  auto run = [&](Move& m) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    Sample s{};
    bool left = false;  // away from the end point (a full circle starts on it)
    while (Clock::now() < end) {
      ASSERT_TRUE(ReadAxes(link, s));
      m.check(s);
      const bool atEnd = s.x == m.endX && s.y == m.endY;
      if (!atEnd && !(s.x == m.startX && s.y == m.startY)) m.onTheWay.insert({s.x, s.y});
      left = left || !atEnd;
      if (left && atEnd && MCode(link) == m.mcode && Relay(link, 1794)) break;
    }
    ASSERT_TRUE(ReadAxes(link, s));
    EXPECT_EQ(s.x, m.endX) << "M" << m.mcode;
    EXPECT_EQ(s.y, m.endY) << "M" << m.mcode;
    EXPECT_EQ(s.xError, 0);
    EXPECT_EQ(s.yError, 0);
    ASSERT_TRUE(link.WriteCoil(MAddress(1794), false));  // take the M code: the program goes on
  };
  // Waits until the program waits on the M code (or its end relay).
  auto waitFor = [&](const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && !done()) usleep(2000);
    return done();
  };
  const auto seenEnough = [&] {
    return std::all_of(moves.begin(), moves.end(), [](const Move& m) { return m.onTheWay.size() >= PointsOnTheWay; });
  };
  const auto passesEnd = Clock::now() + std::chrono::seconds(300);
  for (int pass = 0; pass == 0 || (!seenEnough() && Clock::now() < passesEnd); ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass + 1));
    ASSERT_TRUE(link.WriteCoil(MAddress(10), true));
    for (Move& m : moves) {
      run(m);
      if (::testing::Test::HasFatalFailure()) return;
    }
    const auto timStart = Clock::now();
    // TIM K50, then the M-code line M20 waits.
    ASSERT_TRUE(waitFor([&] { return MCode(link) == 20 && Relay(link, 1794); }));
    if (pass == 0) EXPECT_GE(std::chrono::duration<double>(Clock::now() - timStart).count(), 0.45);
    Sample s{};
    ASSERT_TRUE(ReadAxes(link, s));
    EXPECT_EQ(s.x, 2000);
    EXPECT_EQ(s.y, 4500);
    EXPECT_EQ(s.xError, 0);
    ASSERT_TRUE(link.WriteCoil(MAddress(1794), false));
    // Back to (0, 0), then M2 ends the axis program.
    run(back);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(waitFor([&] { return Relay(link, 1796); }));
  }
  for (const Move& m : moves) EXPECT_GE(m.onTheWay.size(), PointsOnTheWay) << "M" << m.mcode;
}

// The example "K7A IL Motion" does what its comment says: X0 starts OX0,
// which goes around a 100 x 100 square and ends where it started.
TEST(SimulatorProgramPaths, TheMotionExampleGoesAroundItsSquare) {
  const std::string path = QZ_BIN_DIR "/Simulator/QZsimulator_K7A";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) GTEST_SKIP() << "no simulator program at " << path;
  // The IL program of the example's file, as the compile hands it over.
  std::ifstream in(QZ_SOURCE_DIR "/data/QZExamples/K7A IL Motion.pqz", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t from = file.find("<IL_FORM>\r\n"), to = file.find("</IL_FORM>");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
  std::string il;
  for (size_t at = from + 11; at < to;) {
    const size_t end = file.find("\r\n", at);
    if (end > at) il += file.substr(at, end - at) + ";\n";
    at = end + 2;
  }
  TArvaneEncode enc;
  ASSERT_FALSE(enc.Encode(il)) << il;
  SimulatorProgram sim(path);
  ASSERT_NE(sim.Port(), 0) << "the simulator did not report its port";
  AsciiLink link(sim.Port());
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(DownloadCompiled(link, enc));
  ASSERT_TRUE(link.WriteCoil(MAddress(1072), true));
  // X0 closes (the inputs take writes while M1304 is on).
  ASSERT_TRUE(link.WriteCoil(MAddress(1304), true));
  ASSERT_TRUE(link.WriteCoil(0x0400, true));

  Sample s{};
  int32_t highestX = 0, highestY = 0;
  bool ended = false;
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end && !ended) {
    ASSERT_TRUE(ReadAxes(link, s));
    ASSERT_EQ(s.xError, 0);
    ASSERT_EQ(s.yError, 0);
    EXPECT_TRUE(s.x >= 0 && s.x <= 100000 && s.y >= 0 && s.y <= 100000) << s.x << ", " << s.y;
    highestX = std::max(highestX, s.x);
    highestY = std::max(highestY, s.y);
    ended = highestX > 0 && Relay(link, 1796);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(highestX, 100000);  // 100.000 in thousandths
  EXPECT_EQ(highestY, 100000);
  ASSERT_TRUE(ReadAxes(link, s));
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
}

}  // namespace

#endif
