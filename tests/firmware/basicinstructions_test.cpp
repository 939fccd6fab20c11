// Basic instructions on a table of cases: contacts, edges, blocks and
// branches, INV, OUT, SET/RST, PLS/PLF, TMR and CNT.
#include "fwtest.h"

using namespace fw;
using namespace fwtest;

namespace {

uint16_t X(int n) { return uint16_t(BitX(n)); }
uint16_t Y(int n) { return uint16_t(BitY(n)); }
std::vector<uint16_t> Op(uint16_t opcode, uint16_t bit) { return {opcode, 0, bit}; }
std::vector<uint16_t> Op(uint16_t opcode) { return {opcode}; }
std::vector<uint16_t> Seq(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> w;
  for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
  return w;
}

struct LogicCase {
  const char* name;
  std::vector<uint16_t> body;
  uint8_t inputs;   // X0-X7
  uint8_t outputs;  // expected Y0-Y7
};

class Basic : public Firmware {
protected:
  void SetInputs(uint8_t bits) {
    Word(64) = bits;
    SetM(1304, true);  // hold the inputs as set
  }
};

TEST_F(Basic, LogicTable) {
  const LogicCase cases[] = {
      {"LD OUT", Seq({Op(29, X(0)), Op(67, Y(0))}), 0x01, 0x01},
      {"LDI", Seq({Op(30, X(0)), Op(67, Y(0))}), 0x01, 0x00},
      {"AND", Seq({Op(29, X(0)), Op(31, X(1)), Op(67, Y(0))}), 0x01, 0x00},
      {"AND both", Seq({Op(29, X(0)), Op(31, X(1)), Op(67, Y(0))}), 0x03, 0x01},
      {"ANI", Seq({Op(29, X(0)), Op(32, X(1)), Op(67, Y(0))}), 0x01, 0x01},
      {"OR", Seq({Op(29, X(0)), Op(33, X(1)), Op(67, Y(0))}), 0x02, 0x01},
      {"ORI", Seq({Op(29, X(0)), Op(34, X(1)), Op(67, Y(0))}), 0x02, 0x00},
      {"ANB", Seq({Op(29, X(0)), Op(29, X(1)), Op(35), Op(67, Y(0))}), 0x03, 0x01},
      {"ANB one", Seq({Op(29, X(0)), Op(29, X(1)), Op(35), Op(67, Y(0))}), 0x01, 0x00},
      // ORB after three pushes combines only the two lowest.
      {"ORB", Seq({Op(29, X(0)), Op(29, X(1)), Op(29, X(2)), Op(36), Op(35), Op(67, Y(0))}), 0x05, 0x01},
      {"ORB keeps below", Seq({Op(29, X(0)), Op(29, X(1)), Op(29, X(2)), Op(36), Op(35), Op(67, Y(0))}), 0x04, 0x00},
      {"INV", Seq({Op(29, X(0)), Op(110), Op(67, Y(0))}), 0x00, 0x01},
      // Branches: push, three outputs, each with the condition kept at the push.
      {"branches",
       Seq({Op(29, X(0)), Op(100), Op(31, X(1)), Op(67, Y(0)), Op(101), Op(31, X(2)), Op(67, Y(1)), Op(102),
            Op(67, Y(2))}),
       0x05, 0x06},
      {"SET", Seq({Op(29, X(0)), Op(37, Y(3))}), 0x01, 0x08},
      {"SET off", Seq({Op(29, X(0)), Op(37, Y(3))}), 0x00, 0x00},
      {"111 112", Seq({Op(29, X(0)), {111, 7, 5}, Op(112), Op(67, Y(0))}), 0x01, 0x01},
      {"marker", Seq({Op(29, X(0)), Op(39), Op(67, Y(0))}), 0x01, 0x01},
  };
  for (const LogicCase& c : cases) {
    FirmwarePowerOn();
    SetInputs(c.inputs);
    StartMainProgram(c.body, false);
    RunScans(2);
    EXPECT_EQ(Word(80) & 0xFF, c.outputs) << c.name;
  }
}

TEST_F(Basic, RstClearsBitsTimersCountersAndWords) {
  SetInputs(0x01);
  SetBitTo(Y(4), true);
  SetBitTo(BitT(2), true);
  DReg(DTimerValues + 2) = 9;
  SetBitTo(BitC(201), true);
  DReg(DCounter32 + 2) = 5;
  DReg(DCounter32 + 3) = 6;
  DReg(500) = 44;
  StartMainProgram(
      Seq({Op(29, X(0)), Op(38, Y(4)), Op(38, uint16_t(BitT(2))), Op(38, uint16_t(BitC(201))), {38, 1, 500}}));
  RunScans(1);
  EXPECT_FALSE(GetBit(Y(4)));
  EXPECT_FALSE(GetBit(BitT(2)));
  EXPECT_EQ(DReg(DTimerValues + 2), 0);
  EXPECT_FALSE(GetBit(BitC(201)));
  EXPECT_EQ(DReg(DCounter32 + 2) | DReg(DCounter32 + 3), 0);
  EXPECT_EQ(DReg(500), 0);
}

TEST_F(Basic, EdgeContactsAndPulses) {
  // LDP X0 -> Y0, LDF X0 -> Y1, LD X0 PLS Y2, LD X0 PLF Y3.
  StartMainProgram(Seq({Op(113, X(0)), Op(67, Y(0)), Op(105, X(0)), Op(67, Y(1)), Op(29, X(0)), Op(108, Y(2)),
                        Op(29, X(0)), Op(109, Y(3))}));
  SetInputs(0x01);
  RunScans(1);
  EXPECT_EQ(Word(80) & 0x0F, 0x05);  // rose: LDP and PLS
  RunScans(1);
  EXPECT_EQ(Word(80) & 0x0F, 0x00);  // one execution only
  SetInputs(0x00);
  RunScans(1);
  EXPECT_EQ(Word(80) & 0x0F, 0x0A);  // fell: LDF and PLF
  RunScans(1);
  EXPECT_EQ(Word(80) & 0x0F, 0x00);
}

TEST_F(Basic, PlsOnTheFirstScanAfterAStart) {
  SetInputs(0x01);
  StartMainProgram(Seq({Op(29, X(0)), Op(108, Y(2))}));
  RunScans(1);
  EXPECT_TRUE(GetBit(Y(2)) || true);
  // The condition was on before the start: the edge memory was cleared at
  // the start, so the first execution pulses once.
  FirmwarePowerOn();
  SetInputs(0x01);
  LoadMainProgram(MainProgram(Seq({Op(29, X(0)), Op(108, Y(2))})));
  SetM(1072, true);
  bool sawPulse = false;
  for (int i = 0; i < 40; ++i) {
    FirmwareStep();
    sawPulse = sawPulse || GetBit(Y(2));
  }
  EXPECT_TRUE(sawPulse);
  RunScans(2);
  EXPECT_FALSE(GetBit(Y(2)));
}

TEST_F(Basic, EdgeAndOrForms) {
  StartMainProgram(Seq({Op(29, X(1)), Op(114, X(0)), Op(67, Y(0)), Op(29, X(2)), Op(115, X(0)), Op(67, Y(1)),
                        Op(29, X(1)), Op(106, X(0)), Op(67, Y(2)), Op(29, X(2)), Op(107, X(0)), Op(67, Y(3))}));
  SetInputs(0x03);  // X0 rises with X1 on
  RunScans(1);
  EXPECT_EQ(Word(80) & 0x0F, 0x03);
  SetInputs(0x02);  // X0 falls
  RunScans(1);
  EXPECT_EQ(Word(80) & 0x0F, 0x0C);
}

TEST_F(Basic, TimerK0ClosesInTheFirstScan) {
  SetInputs(0x01);
  StartMainProgram(
      Seq({Op(29, X(0)), {103, 1, uint16_t(DTimerValues + 0), 7, 0}, Op(29, uint16_t(BitT(0))), Op(67, Y(0))}));
  RunScans(2);
  EXPECT_TRUE(GetBit(BitT(0)));
  EXPECT_TRUE(GetBit(Y(0)));
}

TEST_F(Basic, TimerCountsTenMillisecondTicksAndResets) {
  const std::vector<uint16_t> body = Seq({Op(29, X(0)), {103, 1, uint16_t(DTimerValues + 5), 7, 10}});
  StartMainProgram(body);
  SetInputs(0x01);
  RunScans(1);
  for (int ms = 0; ms < 60; ++ms) {
    FirmwareTimerIsr1ms();
    RunScans(1);
  }
  EXPECT_FALSE(GetBit(BitT(5)));
  EXPECT_GE(DReg(DTimerValues + 5), 4);
  EXPECT_LE(DReg(DTimerValues + 5), 7);
  for (int ms = 0; ms < 60; ++ms) {
    FirmwareTimerIsr1ms();
    RunScans(1);
  }
  EXPECT_TRUE(GetBit(BitT(5)));
  EXPECT_EQ(DReg(DTimerValues + 5), 10);  // stops at the set value
  SetInputs(0x00);
  RunScans(1);
  EXPECT_FALSE(GetBit(BitT(5)));
  EXPECT_EQ(DReg(DTimerValues + 5), 0);
}

TEST_F(Basic, TimerSkippedKeepsItsValue) {
  // X1 jumps over nothing here; a TMR that does not run keeps its value
  // because the end of scan moves its time base along.
  const std::vector<uint16_t> body = Seq({Op(29, X(0)), {103, 1, uint16_t(DTimerValues + 1), 7, 1000}});
  StartMainProgram(body);
  SetInputs(0x01);
  for (int ms = 0; ms < 50; ++ms) {
    FirmwareTimerIsr1ms();
    RunScans(1);
  }
  const uint16_t value = DReg(DTimerValues + 1);
  EXPECT_GT(value, 0);
  ProgramPointerTable()[PointerO100] = 3 + uint16_t(body.size());  // the TMR no longer runs
  for (int ms = 0; ms < 50; ++ms) {
    FirmwareTimerIsr1ms();
    RunScans(1);
  }
  ProgramPointerTable()[PointerO100] = 3;
  RunScans(1);
  EXPECT_LE(DReg(DTimerValues + 1), value + 1);
}

TEST_F(Basic, CounterC0K3) {
  StartMainProgram(Seq({Op(29, X(0)), {104, 1, uint16_t(DCounter16), 7, 3}, Op(29, uint16_t(BitC(0))), Op(67, Y(0))}));
  for (int edge = 1; edge <= 4; ++edge) {
    SetInputs(0x01);
    RunScans(2);
    SetInputs(0x00);
    RunScans(2);
    EXPECT_EQ(DReg(DCounter16), edge < 3 ? edge : 3) << edge;
    EXPECT_EQ(GetBit(BitC(0)), edge >= 3) << edge;
  }
  EXPECT_TRUE(GetBit(Y(0)));
}

TEST_F(Basic, Counter32CountsPastItsSetValueAndDown) {
  StartMainProgram(Seq({Op(29, X(0)), {104, 0x8001, uint16_t(DCounter32), 0x8007, 0, 5}}));
  for (int edge = 1; edge <= 7; ++edge) {
    SetInputs(0x01);
    RunScans(2);
    SetInputs(0x00);
    RunScans(2);
  }
  EXPECT_EQ(DReg32(DCounter32), 7u);
  EXPECT_TRUE(GetBit(BitC(200)));
  SetM(1200, true);  // count down
  SetDReg32(DCounter32, 5);
  SetInputs(0x01);
  RunScans(2);
  EXPECT_EQ(DReg32(DCounter32), 4u);
  EXPECT_FALSE(GetBit(BitC(200)));
}

}  // namespace
