// Programs compiled from IL text by the programming application's compiler
// run in the firmware with the expected outputs.
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../camcheck.h"
#include "../fwtest.h"
#include "arvaneencode.h"
#include "arvaneencode_k7b.h"
#include "electroniccam.h"

using namespace fw;
using namespace fwtest;

namespace {

std::unique_ptr<TEncodeBase> ModelCompiler() {
#if defined(QZ_FW_MODEL_K7B)
  return std::make_unique<TArvaneEncode_K7B>();
#else
  return std::make_unique<TArvaneEncode>();
#endif
}

class Compiled : public Firmware {
protected:
  // Compiles the IL text and downloads it as the download job does: code
  // words with the end word, start tags, length, then RUN.
  void Download(const std::string& il, unsigned camSize = 0) {
    auto enc = ModelCompiler();
    ASSERT_FALSE(enc->Encode(il)) << il;
    const std::string code = enc->GetCode() + "FFFF";
    std::vector<unsigned> words;
    for (size_t i = 0; i + 4 <= code.size(); i += 4)
      words.push_back(unsigned(std::stoul(code.substr(i, 4), nullptr, 16)));
    F.HostLinkOnChannel0 = true;
    ASSERT_EQ(WriteSingle(0xBA0B, 0), Frame("0106BA0B0000"));
    if (camSize) {
      ASSERT_EQ(WriteSingle(0xBA14, camSize).substr(3, 2), "06");  // the CAM size, as the download job writes it
    }
    for (size_t i = 0; i < words.size(); i += 32) {
      std::vector<unsigned> block(words.begin() + long(i), words.begin() + long(std::min(words.size(), i + 32)));
      ASSERT_EQ(WriteMultiple(unsigned(0xC000 + i), block).substr(3, 2), "10");
    }
    for (const TProgStartTagInfo& tag : enc->GetProgStartTags())
      ASSERT_EQ(WriteSingle(tag.tag, tag.wordOffset).substr(3, 2), "06");
    ASSERT_EQ(WriteSingle(0xBA0B, unsigned(words.size())).substr(3, 2), "06");
    WriteCoil(0x0800 + 1072, true);
    SetM(1304, true);  // inputs are set by the test
    Passes(100);
    ASSERT_TRUE(MainContext().ProgramFlags & 1) << "D1802 = " << DReg(1802);
  }
  static void Passes(int n) {
    for (int i = 0; i < n; ++i) ShellPass(true);
  }
  static void Input(int n, bool on) { SetBitTo(BitX(n), on); }
  static bool Output(int n) { return GetBit(BitY(n)); }
};

TEST_F(Compiled, Timer) {
  Download("O100;\nLD X0;\nTMR T0 K5;\nLD T0;\nOUT Y0;\nM102;\n");
  Input(0, true);
  Passes(30);
  EXPECT_FALSE(Output(0));
  Passes(60);
  EXPECT_TRUE(Output(0));
  Input(0, false);
  Passes(10);
  EXPECT_FALSE(Output(0));
}

TEST_F(Compiled, Counter) {
  Download("O100;\nLD X0;\nCNT C0 K3;\nLD C0;\nOUT Y1;\nM102;\n");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Output(1)) << i;
    Input(0, true);
    Passes(10);
    Input(0, false);
    Passes(10);
  }
  EXPECT_TRUE(Output(1));
  EXPECT_EQ(DReg(DCounter16), 3);
}

TEST_F(Compiled, SealIn) {
  Download("O100;\nLD X1;\nOR Y2;\nANI X2;\nOUT Y2;\nM102;\n");
  Passes(10);
  EXPECT_FALSE(Output(2));
  Input(1, true);
  Passes(10);
  Input(1, false);
  Passes(10);
  EXPECT_TRUE(Output(2));  // holds itself
  Input(2, true);
  Passes(10);
  EXPECT_FALSE(Output(2));
  Input(2, false);
  Passes(10);
  EXPECT_FALSE(Output(2));
}

TEST_F(Compiled, RisingEdge) {
  Download("O100;\nLDP X3;\nOUT Y3;\nLD X3;\nPLS M0;\nLD M0;\nOUT Y5;\nLD M0;\nSET Y4;\nM102;\n");
  Input(3, true);
  bool sawPulse = false, sawY3 = false;
  for (int i = 0; i < 20; ++i) {
    ShellPass(true);
    sawPulse = sawPulse || Output(5);
    sawY3 = sawY3 || Output(3);
  }
  EXPECT_TRUE(sawPulse);
  EXPECT_TRUE(sawY3);
  Passes(50);
  EXPECT_TRUE(Output(4));
  EXPECT_FALSE(Output(3));  // one scan only
  EXPECT_FALSE(Output(5));
}

TEST_F(Compiled, RepeatLoopSum) {
  // The loop body is a complete rung; D2 takes the sum after the loop.
  Download(
      "O100;\nLD M1000;\nMOV K0 D0;\nMOV K0 D1;\nRPT K10;\nLD M1000;\nINC D1;\nADD D0 D1 D0;\nRPE;\n"
      "LD M1000;\nMOV D0 D2;\nMOV D1 D3;\nM102;\n");
  EXPECT_EQ(DReg(2), 55);
  EXPECT_EQ(DReg(3), 10);
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(Compiled, CallAndJumpOverARung) {
  Download(
      "O100;\nLD X0;\nCALLP P1;\nLD X1;\nCJ P2;\nLD M1000;\nINC D11;\nP2;\nLD M1000;\nOUT Y1;\nM102;\n"
      "P1;\nLD M1000;\nINC D10;\nSRET;\n");
  EXPECT_TRUE(Output(1));
  Input(1, true);  // CJ jumps over the rung that counts D11
  Passes(50);
  const uint16_t counted = DReg(11);
  Passes(50);
  EXPECT_EQ(DReg(11), counted);
  EXPECT_TRUE(Output(1));
  Input(1, false);
  Passes(50);
  EXPECT_GT(DReg(11), counted);
  EXPECT_EQ(DReg(10), 0);
  for (int i = 1; i <= 3; ++i) {  // one call per rising edge of X0
    Input(0, true);
    Passes(50);
    Input(0, false);
    Passes(50);
    EXPECT_EQ(DReg(10), i);
  }
  EXPECT_EQ(MainContext().CallDepth, 0);
}

TEST_F(Compiled, FloatFormula) {
  // The area of a circle of radius D30, rounded down into D26.
  Download("O100;\nLD M1000;\nDFLT D30 D20;\nDEMUL D20 D20 D22;\nDEMUL F3.1415927 D22 D24;\nDINT D24 D26;\nM102;\n");
  SetDReg32(30, 5);
  Passes(50);
  float area;
  const uint32_t bits = DReg32(24);
  std::memcpy(&area, &bits, sizeof area);
  EXPECT_FLOAT_EQ(area, 78.539818f);
  EXPECT_EQ(DReg32(26), 78u);
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(Compiled, RangeResetRunsTheHooksOfTheSpecialBlockOnly) {
  // From 65 words below the end of the special-register block to 5 past it
  // (K7B: ZRST D1990 D2060).
  const int first = SpecialRegisterLastD - 65, last = SpecialRegisterLastD + 5;
  Download("O100;\nLD X0;\nZRST D" + std::to_string(first) + " D" + std::to_string(last) + ";\nM102;\n");
  for (int d = first; d <= last; ++d) DReg(d) = 5;
  for (int d = first; d <= SpecialRegisterLastD; ++d) F.PreviousSpecialRegisters[d - SpecialRegisterFirstD] = 5;
  Input(0, true);
  Passes(50);
  for (int d = first; d <= last; ++d) EXPECT_EQ(DReg(d), 0) << d;
  for (int d = first; d <= SpecialRegisterLastD; ++d)
    EXPECT_EQ(F.PreviousSpecialRegisters[d - SpecialRegisterFirstD], 0) << d;  // its hook ran
}

// CAM through module 100: the assemblers take no constant register of 500
// or more, so the program names registers 10000-10002 through D registers.
TEST_F(Compiled, CamTableBuiltStartedReadSwitchedAndStopped) {
  Download(
      "O100;\nLD M0;\nDMOV K10000 D200;\nDTOP K100 D200 D100 K7;\n"
      "LD M1;\nDMOV K10001 D202;\nDFROMP K100 D202 D300 K5;\n"
      "LD M2;\nDMOV K10002 D204;\nDTOP K100 D204 D206 K1;\nM102;\n",
      0x8000 | 301);
  const auto run = [](int ms) {
    for (int i = 0; i < ms; ++i) ShellMillisecond();
  };
  const auto pulse = [&](int m) {
    SetM(m, true);
    run(20);
    SetM(m, false);
    run(20);
  };
  SetDReg32(100, 1000);
  SetDReg32(102, 600);
  SetDReg32(104, 300);
  SetDReg32(106, std::bit_cast<uint32_t>(1.0f));
  SetDReg32(108, std::bit_cast<uint32_t>(100000.0f));
  DReg(110) = 3;  // "Cycloid"
  DReg(111) = 0;  // "leftCAM"
  pulse(0);
  ASSERT_EQ(DReg(1802), 0);
  ExpectTableHoldsCurve(1000, 600, 1.0f, 100000.0f, 300, 3);
  const uint16_t d1004 = DReg(1004);
  EXPECT_FALSE(ComputeProgramChecksum());
  EXPECT_EQ(DReg(1004), d1004);

  // Operation command 0x2000 of X starts CAM.
  ASSERT_EQ(WriteSingle(0x1000 + 1846, 0x2000).substr(3, 2), "06");
  run(30);
  EXPECT_TRUE(M(1812));
  EXPECT_EQ(F.Cam.Log.Entries, 10u);
  for (int i = 300; i < 310; ++i) DReg(i) = 7;
  pulse(1);
  for (int i = 300; i < 310; ++i) EXPECT_EQ(DReg(i), 0) << i;

  // A rebuild with changed parameters fills bank 1 and waits for the engine.
  SetDReg32(100, 1200);
  pulse(0);
  const CamRecord& r = F.Cam.Records[0];
  EXPECT_EQ(r.CamSwitchState, 3);
  ASSERT_EQ(F.Cam.Log.Entries, 20u);
  for (uint32_t i = 10; i < 20; ++i) EXPECT_EQ(F.Cam.Log.Slot[i], 118 + i);
  EXPECT_EQ(CamRegister(0, CamRegWriteSlot), 0u);

  // A newer request (table 1) gives that bank up and fills it again.
  DReg(206) = 1;
  SetM(2, true);
  bool pendingSeen = false;
  for (int i = 0; i < 40; ++i) {
    run(1);
    pendingSeen = pendingSeen || (CamRegister(0, CamRegStatus) & 0x100);
  }
  EXPECT_TRUE(pendingSeen);
  EXPECT_EQ(r.CamSwitchState, 3);
  EXPECT_EQ(r.CamSwitchesTaken, r.CamSwitchRequests);
  EXPECT_EQ(F.Cam.Log.Entries, 30u);

  // The falling command bit stops CAM; the X task is idle again.
  ASSERT_EQ(WriteSingle(0x1000 + 1846, 0).substr(3, 2), "06");
  run(30);
  EXPECT_FALSE(M(1812));
  EXPECT_EQ(F.Contexts[0].StateFunction, &AxisIdle);
  EXPECT_EQ(DReg(1802), 0);
}

}  // namespace

#if defined(QZ_FW_MODEL_K7B)
namespace {

// The three-axis compiler's motion words in an axis block: the program check
// measures them, the main program runs, and the X task runs them: the dwell,
// DRV, a line over three axes and the position presets.
TEST_F(Compiled, ThreeAxisMotionWordsPassTheCheckAndRun) {
  Download(
      "O100;\nLD X0;\nOUT Y0;\nM102;\n"
      "OX0;\nG04 X1.5;\nDRV X100 Y200;\nG01 X10 Y20 Z30 F40;\nSETT X1 Y2 Z3;\nM2;\n");
  EXPECT_EQ(DReg(1802), 0);
  Input(0, true);
  Passes(20);
  EXPECT_TRUE(Output(0));
  Input(0, false);
  Passes(20);
  EXPECT_FALSE(Output(0));

  ASSERT_EQ(WriteSingle(0x1000 + 1846, 0x1000).substr(3, 2), "06");  // run OX0
  const auto position = [](int axis) { return int32_t(F.ModuleRegisterTable[AxisRegisterBase(axis) + 10]); };
  bool ran = false, dwelt = true, lined = false;
  for (int i = 0; i < 20000 && !(ran && !(F.Contexts[0].ProgramFlags & 1)); ++i) {
    Passes(1);
    ran = ran || (F.Contexts[0].ProgramFlags & 1);
    if (i < 1400 && position(0) != 0) dwelt = false;  // G04 X1.5: 150 x 10 ms
    lined = lined || (position(0) == 10 && position(1) == 20 && position(2) == 30);
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(dwelt);
  EXPECT_TRUE(lined);
  EXPECT_FALSE(F.Contexts[0].ProgramFlags & 1);  // ended at its M2
  EXPECT_EQ(F.Memory.ProgramMemory[uint16_t(F.Contexts[0].ProgramCounter)], 0xFFFF);
  EXPECT_EQ(position(0), 1);
  EXPECT_EQ(position(1), 2);
  EXPECT_EQ(position(2), 3);
  EXPECT_EQ(AxisWord(0, 41), 0);
  EXPECT_EQ(DReg(1802), 0);
}

}  // namespace
#endif
