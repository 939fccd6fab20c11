// A program of the three-axis compiler with motion words in its axis block
// downloaded to the K7B simulator program over its TCP host link, by the
// tests' own client and by an independent one (pymodbus): the controller
// checks it and runs it.
#if defined(QZ_FW_MODEL_K7B)

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "arvaneencode_k7b.h"
#include "simulatorprogram.h"

using namespace fwtest;
using namespace simtest;

namespace {

const std::string SimulatorPath = QZ_BIN_DIR "/Simulator/QZsimulator_K7B";

// O100 lets Y0 follow X0; OX0 holds G04, DRV, G01 and SETT.
constexpr const char* ThreeAxisProgram =
    "O100;\nLD X0;\nOUT Y0;\nM102;\n"
    "OX0;\nG04 X1.5;\nDRV X100 FX20 Y200 Z300;\nG01 X10 Y20 Z30 F40;\nSETT X1 Y2 Z3;\nM2;\n";

bool SimulatorBuilt() {
  struct stat st {};
  return stat(SimulatorPath.c_str(), &st) == 0;
}

TEST(SimulatorProgramK7B, CompiledThreeAxisProgramPassesTheCheckAndRuns) {
  const std::string path = SimulatorPath;
  if (!SimulatorBuilt()) GTEST_SKIP() << "no simulator program at " << path;

  TArvaneEncode_K7B enc;
  ASSERT_FALSE(enc.Encode(ThreeAxisProgram));

  SimulatorProgram sim(path);
  ASSERT_NE(sim.Port(), 0) << "the simulator did not report its port";
  AsciiLink link(sim.Port());
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(link.Read(DAddress(1119), 1) == std::vector<unsigned>{65});  // a K7B controller
  ASSERT_TRUE(DownloadCompiled(link, enc));
  ASSERT_TRUE(link.WriteCoil(MAddress(1072), true));

  const auto wait = [&](const auto& done) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && !done()) usleep(5000);
    return done();
  };
  const auto y0 = [&] {
    return link.Exchange(
                   "01010500"
                   "0001")
               .substr(7, 2) == "01";
  };
  // The program check runs at the end of scan, then the program: Y0
  // follows X0 (inputs held by M1304).
  ASSERT_TRUE(link.WriteCoil(MAddress(1304), true));
  ASSERT_TRUE(link.WriteCoil(0x0400, true));
  EXPECT_TRUE(wait(y0)) << "D1802 = " << link.Read(DAddress(1802), 1).at(0);
  EXPECT_EQ(link.Read(DAddress(1802), 1), std::vector<unsigned>{0});
  ASSERT_TRUE(link.WriteCoil(0x0400, false));
  EXPECT_TRUE(wait([&] { return !y0(); }));
}

// Runs the pymodbus client on the compiled program; true when it reported success.
bool PymodbusRun(const char* program, std::vector<std::string> extra = {}) {
  TArvaneEncode_K7B enc;
  EXPECT_FALSE(enc.Encode(program));
  std::string tags;
  for (const TProgStartTagInfo& tag : enc.GetProgStartTags()) {
    char pair[16];
    std::snprintf(pair, sizeof pair, "%X=%X,", tag.tag, tag.wordOffset);
    tags += pair;
  }
  const std::string script = QZ_SOURCE_DIR "/tests/firmware/compiled/pymodbus_download.py";
  std::vector<std::string> args = {"/usr/bin/python3", script, SimulatorPath, enc.GetCode() + "FFFF", tags};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SimulatorProgramK7B, DownloadedByPymodbusRuns) {
  if (!SimulatorBuilt()) GTEST_SKIP() << "no simulator program at " << SimulatorPath;
  EXPECT_TRUE(PymodbusRun(ThreeAxisProgram)) << "the pymodbus client reported a failure";
}

// The axis program moves: after the dwell and the DRV the G01 runs from
// (100, 200, 0) to (10, 10, 10) on one straight line, checked by pymodbus
// samples of the three positions.
TEST(SimulatorProgramK7B, AxisProgramMovesAllThreeAxesOnItsLine) {
  if (!SimulatorBuilt()) GTEST_SKIP() << "no simulator program at " << SimulatorPath;
  constexpr const char* MotionProgram =
      "O100;\nLD X0;\nOUT Y0;\nM102;\n"
      "OX0;\nG04 X1.5;\nDRV X100 Y200;\nG01 X10 Y10 Z10 F100;\nM2;\n";
  EXPECT_TRUE(PymodbusRun(MotionProgram, {"--line", "100,200,0,10,10,10"})) << "the pymodbus client reported a failure";
}

}  // namespace

#endif
