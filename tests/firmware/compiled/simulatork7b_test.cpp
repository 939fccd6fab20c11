// A program of the three-axis compiler with motion words in its axis block
// downloaded to the K7B simulator program over its TCP host link: the
// controller checks it and runs it.
#if defined(QZ_FW_MODEL_K7B)

#include <sys/stat.h>

#include <string>

#include "arvaneencode_k7b.h"
#include "simulatorprogram.h"

using namespace fwtest;
using namespace simtest;

namespace {

TEST(SimulatorProgramK7B, CompiledThreeAxisProgramPassesTheCheckAndRuns) {
    const std::string path = QZ_BIN_DIR "/Simulator/QZsimulator_K7B";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) GTEST_SKIP() << "no simulator program at " << path;

    TArvaneEncode_K7B enc;
    ASSERT_FALSE(enc.Encode("O100;\nLD X0;\nOUT Y0;\nM102;\n"
                            "OX0;\nG04 X1.5;\nDRV X100 FX20 Y200 Z300;\nG01 X10 Y20 Z30 F40;\nSETT X1 Y2 Z3;\nM2;\n"));

    SimulatorProgram sim(path);
    ASSERT_NE(sim.Port(), 0) << "the simulator did not report its port";
    AsciiLink link(sim.Port());
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(link.Read(DAddress(1119), 1) == std::vector<unsigned>{65});  // a K7B controller
    ASSERT_TRUE(DownloadCompiled(link, enc));
    ASSERT_TRUE(link.WriteCoil(MAddress(1072), true));

    const auto wait = [&](const auto& done) {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end && !done()) usleep(5000);
        return done();
    };
    const auto y0 = [&] { return link.Exchange("01010500" "0001").substr(7, 2) == "01"; };
    // The program check runs at the end of scan, then the program: Y0
    // follows X0 (inputs held by M1304).
    ASSERT_TRUE(link.WriteCoil(MAddress(1304), true));
    ASSERT_TRUE(link.WriteCoil(0x0400, true));
    EXPECT_TRUE(wait(y0)) << "D1802 = " << link.Read(DAddress(1802), 1).at(0);
    EXPECT_EQ(link.Read(DAddress(1802), 1), std::vector<unsigned>{0});
    ASSERT_TRUE(link.WriteCoil(0x0400, false));
    EXPECT_TRUE(wait([&] { return !y0(); }));
}

}  // namespace

#endif
