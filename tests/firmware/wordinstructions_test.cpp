// Word instructions, their contact forms and the flow instructions, run in a
// started main program: results, flags (M1968-M1970), errors with their step.
#include <utility>

#include "fwcode.h"
#include "fwtest.h"

using namespace fw;
using namespace fwtest;
using namespace fwcode;

namespace {

// Encodes short instruction sequences, runs them as the body of a started main program for a few
// scans, and compares the data words, flags, error registers and call depth with worked-out
// results. D registers and packed bit devices share one word index space, so the tables name both
// by word index. Jump and call tests also have to enter each label's program position in the
// pointer table, after loading and before the scan that uses it.
constexpr int Dw(int n) { return DBase + n; }  // word index of Dn
constexpr int MWord0 = BitM(0) / 16;           // M0-M15
// Bits of the value that Flags() returns; they can come together, as in Carry | Zero for a sum
// that wraps to exactly 0.
constexpr uint16_t Zero = 1, Borrow = 2, Carry = 4;
// The O100 label takes the three words 0 to 2, so a body offset i is program position 3 + i.
constexpr uint16_t FirstStep = 3;  // position of the first body word

// One row: the words set before the scan and those checked after it. Words that must survive are
// listed in expect too, such as the 77 left in D0 when an instruction fails.
struct WordCase {
  const char* name;
  Words instruction;
  std::vector<std::pair<int, uint16_t>> preset;  // word index, value
  std::vector<std::pair<int, uint16_t>> expect;
  uint16_t flags;
  uint16_t error;  // D1802 (0: none)
};

class AppWords : public Firmware {
protected:
  // Starts a program of `body`, sets the words and runs one scan.
  void RunOnce(const Words& body, const std::vector<std::pair<int, uint16_t>>& preset = {}) {
    StartMainProgram(body, false);
    // Set after the start, so that nothing the start does to the words can undo a preset.
    for (const auto& [w, v] : preset) Word(w) = v;
    RunScans(1);
  }
  static uint16_t Flags() { return StatusWord(MainContext(), 4) & 7; }
};

TEST_F(AppWords, IntegerTable) {
  // Pairs hold the low word first: 100000 is 0x186A0, so D0 is 0x86A0 and D1 is 1. CMP sets M0 for
  // greater, M1 for equal, M2 for less and clears the other two, which is why the first row
  // presets 0x5 and expects 0x2. DIV puts the quotient first and the remainder after it, both
  // truncated toward zero: -7 / 2 gives -3 and -1. ZRST with its operands reversed clears only the
  // second one.
  const WordCase cases[] = {
      {"CMP equal", I(48, {K(5), K(5), Mb(0)}), {{MWord0, 0x5}}, {{MWord0, 0x2}}, 0, 0},
      {"CMP less", I(48, {K(3), K(5), Mb(0)}), {}, {{MWord0, 0x4}}, 0, 0},
      {"CMP signed", I(48, {K(-1), K(1), Mb(0)}), {}, {{MWord0, 0x4}}, 0, 0},
      {"DCMP pairs", I(48, {D32(0), K32(99999), Mb(0)}), {{Dw(0), 0x86A0}, {Dw(1), 1}}, {{MWord0, 0x1}}, 0, 0},
      {"ZCP inside", I(49, {K(10), K(20), K(15), Mb(0)}), {}, {{MWord0, 0x2}}, 0, 0},
      {"ZCP below", I(49, {K(10), K(20), K(5), Mb(0)}), {}, {{MWord0, 0x1}}, 0, 0},
      {"ZCP above", I(49, {K(10), K(20), K(25), Mb(0)}), {}, {{MWord0, 0x4}}, 0, 0},
      {"MOV", I(50, {K(5), D(0)}), {}, {{Dw(0), 5}}, 0, 0},
      {"DMOV", I(50, {K32(100000), D32(0)}), {}, {{Dw(0), 0x86A0}, {Dw(1), 1}}, 0, 0},
      {"MOV to K4M16", I(50, {H(0x1234), Group(4, BitM(16))}), {}, {{MWord0 + 1, 0x1234}}, 0, 0},
      {"MMOV 16",
       I(51, {D(0), D(2)}),
       {{Dw(0), 0xFFFB}, {Dw(4), 7}},
       {{Dw(2), 0xFFFB}, {Dw(3), 0xFFFF}, {Dw(4), 7}},
       0,
       0},
      {"MMOV 32 sign pair",
       I(51, {D32(0), D(2)}),
       {{Dw(0), 0xFFFB}, {Dw(1), 0xFFFF}},
       {{Dw(2), 0xFFFB}, {Dw(3), 0xFFFF}, {Dw(4), 0xFFFF}, {Dw(5), 0xFFFF}},
       0,
       0},
      {"MMOV 32 positive",
       I(51, {D32(0), D(2)}),
       {{Dw(0), 5}, {Dw(4), 9}, {Dw(5), 9}},
       {{Dw(2), 5}, {Dw(3), 0}, {Dw(4), 0}, {Dw(5), 0}},
       0,
       0},
      {"RMOV negative", I(52, {D32(0), D(10)}), {{Dw(0), 0xEE90}, {Dw(1), 0xFFFE}}, {{Dw(10), 0xEE90}}, 0, 0},
      {"RMOV positive", I(52, {D32(0), D(10)}), {{Dw(0), 0x1170}, {Dw(1), 0x0001}}, {{Dw(10), 0x1170}}, 0, 0},
      {"BCD", I(53, {K(1234), D(0)}), {}, {{Dw(0), 0x1234}}, 0, 0},
      {"BCD too large", I(53, {K(10000), D(0)}), {{Dw(0), 77}}, {{Dw(0), 77}}, 0, 0xE18},
      {"BCD negative", I(53, {K(-1), D(0)}), {{Dw(0), 77}}, {{Dw(0), 77}}, 0, 0xE18},
      {"DBCD", I(53, {K32(10000), D32(0)}), {}, {{Dw(0), 0x0000}, {Dw(1), 0x0001}}, 0, 0},
      {"BIN", I(54, {H(0x1234), D(0)}), {}, {{Dw(0), 1234}}, 0, 0},
      {"BIN bad nibble", I(54, {H(0x12A4), D(0)}), {{Dw(0), 77}}, {{Dw(0), 77}}, 0, 0xE18},
      {"DBIN", I(54, {D32(0), D32(2)}), {{Dw(0), 0x5678}, {Dw(1), 0x1234}}, {{Dw(2), 0x614E}, {Dw(3), 0x00BC}}, 0, 0},
      {"ADD", I(55, {K(2), K(3), D(0)}), {}, {{Dw(0), 5}}, 0, 0},
      {"ADD zero", I(55, {K(-2), K(2), D(0)}), {{Dw(0), 9}}, {{Dw(0), 0}}, Zero, 0},
      {"ADD carry", I(55, {K(32767), K(1), D(0)}), {{Dw(0), 9}}, {{Dw(0), 0}}, Carry | Zero, 0},
      {"ADD borrow", I(55, {K(-30000), K(-10000), D(0)}), {}, {{Dw(0), 0xE3C1}}, Borrow, 0},
      {"DADD carry", I(55, {K32(2147483647), K32(2), D32(0)}), {}, {{Dw(0), 1}, {Dw(1), 0}}, Carry, 0},
      {"DADD borrow", I(55, {K32(-2147483647), K32(-3), D32(0)}), {}, {{Dw(0), 0xFFFF}, {Dw(1), 0xFFFF}}, Borrow, 0},
      {"SUB", I(56, {K(5), K(7), D(0)}), {}, {{Dw(0), 0xFFFE}}, 0, 0},
      {"SUB carry", I(56, {K(32767), K(-1), D(0)}), {{Dw(0), 9}}, {{Dw(0), 0}}, Carry | Zero, 0},
      {"SUB borrow", I(56, {K(-32768), K(1), D(0)}), {{Dw(0), 9}}, {{Dw(0), 0}}, Borrow | Zero, 0},
      {"DSUB", I(56, {K32(70000), K32(5), D32(0)}), {}, {{Dw(0), 0x116B}, {Dw(1), 1}}, 0, 0},
      {"MUL", I(57, {K(300), K(300), D(0)}), {}, {{Dw(0), 0x5F90}, {Dw(1), 1}}, 0, 0},
      {"MUL negative", I(57, {K(-2), K(3), D(0)}), {}, {{Dw(0), 0xFFFA}, {Dw(1), 0xFFFF}}, 0, 0},
      {"DMUL",
       I(57, {K32(100000), K32(100000), D32(0)}),
       {},
       {{Dw(0), 0xE400}, {Dw(1), 0x540B}, {Dw(2), 2}, {Dw(3), 0}},
       0,
       0},
      {"DIV", I(58, {K(7), K(2), D(0)}), {}, {{Dw(0), 3}, {Dw(1), 1}}, 0, 0},
      {"DIV truncates", I(58, {K(-7), K(2), D(0)}), {}, {{Dw(0), 0xFFFD}, {Dw(1), 0xFFFF}}, 0, 0},
      {"DIV by zero", I(58, {K(7), K(0), D(0)}), {{Dw(0), 77}}, {{Dw(0), 77}}, 0, 0xE19},
      {"DDIV smallest by -1",
       I(58, {K32(-2147483648LL), K32(-1), D32(0)}),
       {{Dw(2), 9}},
       {{Dw(0), 0}, {Dw(1), 0x8000}, {Dw(2), 0}, {Dw(3), 0}},
       0,
       0},
      {"DDIV remainder",
       I(58, {K32(100001), K32(10), D32(0)}),
       {},
       {{Dw(0), 10000}, {Dw(1), 0}, {Dw(2), 1}, {Dw(3), 0}},
       0,
       0},
      {"INC wraps", I(59, {D(0)}), {{Dw(0), 32767}}, {{Dw(0), 0x8000}}, 0, 0},
      {"DINC carries", I(59, {D32(0)}), {{Dw(0), 0xFFFF}}, {{Dw(0), 0}, {Dw(1), 1}}, 0, 0},
      {"DEC", I(60, {D(0)}), {}, {{Dw(0), 0xFFFF}}, 0, 0},
      {"NEG", I(64, {D(0)}), {{Dw(0), 5}}, {{Dw(0), 0xFFFB}}, 0, 0},
      {"WAND", I(61, {H(0x00FF), H(0xF0F0), D(0)}), {}, {{Dw(0), 0x00F0}}, 0, 0},
      {"WOR", I(62, {H(0x00FF), H(0xF0F0), D(0)}), {}, {{Dw(0), 0xF0FF}}, 0, 0},
      {"WXOR", I(63, {H(0x00FF), H(0xF0F0), D(0)}), {}, {{Dw(0), 0xF00F}}, 0, 0},
      {"ZRST reversed clears D2 only",
       I(127, {D(10), D(5)}),
       {{Dw(5), 1}, {Dw(6), 1}, {Dw(10), 1}},
       {{Dw(5), 0}, {Dw(6), 1}, {Dw(10), 1}},
       0,
       0},
      {"ZRST range",
       I(127, {D(5), D(7)}),
       {{Dw(5), 1}, {Dw(7), 1}, {Dw(8), 1}},
       {{Dw(5), 0}, {Dw(7), 0}, {Dw(8), 1}},
       0,
       0},
      {"ZRST timers",
       I(127, {Bit(BitT(0)), Bit(BitT(1))}),
       {{BitT(0) / 16, 0x7}, {Dw(DTimerValues), 4}, {Dw(DTimerValues + 1), 5}, {Dw(DTimerValues + 2), 6}},
       {{BitT(0) / 16, 0x4}, {Dw(DTimerValues), 0}, {Dw(DTimerValues + 1), 0}, {Dw(DTimerValues + 2), 6}},
       0,
       0},
      {"XAB passes on", Join({I(68), I(50, {K(1), D(0)})}), {}, {{Dw(0), 1}}, 0, 0},
  };
  for (const WordCase& c : cases) {
    // A fresh power-on per row leaves unlisted words at 0; DEC relies on it, going from 0 to
    // 0xFFFF without a preset.
    FirmwarePowerOn();
    RunOnce(Join({Always(), c.instruction}), c.preset);
    for (const auto& [w, v] : c.expect) EXPECT_EQ(Word(w), v) << c.name << " word " << w;
    // Overflow does not wrap as plain two's complement. A result above 32767 loses 32768 and sets
    // Carry: 32767 + 1 gives 0. One below -32768 gains 32769 and sets Borrow: -30000 - 10000 =
    // -40000 gives -7231, or 0xE3C1. The 32-bit forms do the same around 2147483648. INC wraps
    // plainly and sets no flag.
    EXPECT_EQ(Flags(), c.flags) << c.name;
    EXPECT_EQ(DReg(1802), c.error) << c.name;
    if (c.error) {
      // LD M1000 fills positions 3 to 5, so the failing instruction is at step 6.
      EXPECT_EQ(DReg(1803), FirstStep + 3) << c.name;  // the instruction after LD M1000
    }
  }
}

// Skipping must still use the right operand widths: if the 32-bit constants were passed over as
// 16-bit ones, decoding would resume in the middle of an instruction. The division by zero must
// raise no error, because it is not carried out.
TEST_F(AppWords, ConditionOffPassesOverAndChangesNothing) {
  // LDI M1000 is off: every operand is passed over, the next rung still runs.
  RunOnce(Join({I(30, {Mb(1000)}), I(55, {K32(1), K32(2), D32(0)}), I(58, {K(1), K(0), D(2)}), Always(),
                I(50, {K(9), D(4)})}),
          {{Dw(0), 7}});
  EXPECT_EQ(DReg(0), 7);
  EXPECT_EQ(DReg(1802), 0);
  EXPECT_EQ(DReg(4), 9);
}

TEST_F(AppWords, ContactComparisonsIn16And32Bits) {
  struct ContactCase {
    const char* name;
    Words rung;
    bool y0;
  };
  // Every row runs with D0/D1 = 100000 and D2 = 5. The high-word rows would fail if only 16 bits
  // were compared: 65536 and 0 have equal low words. In the last row AND& works on the off
  // condition from LDI M1000, and instruction 36 then ORs that with the on condition below it, so
  // Y0 is on only if that lower entry survived.
  const ContactCase cases[] = {
      {"LD= equal", I(137, {K(5), K(5)}), true},
      {"LD= differs", I(137, {K(5), K(6)}), false},
      {"LD> signed", I(138, {K(-1), K(1)}), false},
      {"LD< signed", I(139, {K(-1), K(1)}), true},
      {"LD<> high word", I(140, {K32(65536), K32(0)}), true},
      {"DLD> pairs", I(138, {D32(0), K32(99999)}), true},
      {"LD<= equal", I(141, {D(2), K(5)}), true},
      {"LD>= less", I(142, {K(4), K(5)}), false},
      {"LD& none", I(128, {H(0x0F0F), H(0x00F0)}), false},
      {"LD| some", I(129, {H(0x0F0F), H(0x00F0)}), true},
      {"LD^ same", I(130, {H(0x00FF), H(0x00FF)}), false},
      {"DLD& high word", I(128, {K32(0x10000), K32(0x30000)}), true},
      {"AND<> true", Join({Always(), I(146, {K(1), K(2)})}), true},
      {"AND<> false", Join({Always(), I(146, {K(1), K(1)})}), false},
      {"AND= after off", Join({I(30, {Mb(1000)}), I(143, {K(1), K(1)})}), false},
      {"OR>= after off", Join({I(30, {Mb(1000)}), I(154, {K(5), K(5)})}), true},
      {"OR^ after on", Join({Always(), I(136, {K(3), K(3)})}), true},
      {"AND& keeps the stack", Join({Always(), I(30, {Mb(1000)}), I(131, {K(1), K(1)}), I(36)}), true},
  };
  for (const ContactCase& c : cases) {
    FirmwarePowerOn();
    RunOnce(Join({c.rung, Out(BitY(0))}), {{Dw(0), 0x86A0}, {Dw(1), 1}, {Dw(2), 5}});
    EXPECT_EQ(GetBit(BitY(0)), c.y0) << c.name;
  }
}

// A whole program with labels: O100 at 0, then the words; pointer n of P n is
// set to the position of its label word (98).
void StartWithLabels(const Words& body, std::initializer_list<std::pair<int, Words>> subroutines) {
  Words words = {99, 1, 10480};
  words.insert(words.end(), body.begin(), body.end());
  // Ends the main body, so that a scan does not run on into the subroutines laid down behind it;
  // they are reached only by CALL.
  for (uint16_t w : {uint16_t(96), uint16_t(7), uint16_t(102)}) words.push_back(w);
  std::vector<std::pair<int, uint16_t>> labels;
  for (const auto& [n, code] : subroutines) {
    // Taken before the label's own words are added, so the pointer leads to the word 98 itself.
    labels.emplace_back(n, uint16_t(words.size()));
    for (uint16_t w : {uint16_t(98), uint16_t(1), uint16_t(DProgramPointers + n)}) words.push_back(w);
    words.insert(words.end(), code.begin(), code.end());
  }
  words.push_back(0xFFFF);
  LoadMainProgram(words);
  for (const auto& [n, at] : labels) ProgramPointerTable()[n] = at;
  // Marks the program as already checked and then starts it, with the pointers entered by hand in
  // place. The scan below only gets it going: the callers' counts start at 0 after it.
  F.CheckRequested = false;
  F.ProgramChecked = true;
  SetM(1072, true);
  RunScans(1);
}

// Position of the label word 98 of P n inside a body (for jumps within O100).
uint16_t LabelAt(const Words& body, int n) {
  // Matches both the opcode and the pointer operand two words on, so a 98 that is merely an
  // operand is not enough. The bound keeps body[i + 2] inside the vector. A label that is not
  // there gives 0xFFFF.
  for (size_t i = 0; i + 2 < body.size(); ++i)
    if (body[i] == 98 && body[i + 2] == DProgramPointers + n) return uint16_t(FirstStep + i);
  return 0xFFFF;
}

TEST_F(AppWords, RepeatLoops) {
  // The count is tested at the end of the loop, so 0 and -5 still run the body once.
  const struct {
    int32_t count;
    uint16_t passes;
  } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-5, 1}};
  for (const auto& c : cases) {
    FirmwarePowerOn();
    StartMainProgram(Join({Always(), I(46, {K(c.count)}), I(59, {D(0)}), I(47), I(59, {D(1)})}), false);
    RunScans(1);
    EXPECT_EQ(DReg(0), c.passes) << c.count;
    EXPECT_EQ(DReg(1), 1) << c.count;                  // after the loop the program goes on
    EXPECT_EQ(MainContext().CallDepth, 0) << c.count;  // RPE pops the loop's two entries at the end
  }
}

TEST_F(AppWords, JumpsAndCalls) {
  // CJ over a rung: MOV K1 D0 is skipped, the rung after the label runs.
  const Words cj =
      Join({Always(), I(40, {P(1)}), Always(), I(50, {K(1), D(0)}), I(98, {P(1)}), Always(), I(50, {K(2), D(1)})});
  StartMainProgram(cj, false);
  // CJ finds its target through this table; pointer 7 in the next program is left unset, and that
  // jump falls through.
  ProgramPointerTable()[1] = LabelAt(cj, 1);
  RunScans(2);
  EXPECT_EQ(DReg(0), 0);
  EXPECT_EQ(DReg(1), 2);

  // CJ to an undefined label goes on; CJN jumps when the condition is off.
  FirmwarePowerOn();
  const Words cjn = Join({Always(), I(40, {P(7)}), I(30, {Mb(1000)}), I(41, {P(2)}), Always(), I(59, {D(0)}),
                          I(98, {P(2)}), Always(), I(59, {D(1)})});
  StartMainProgram(cjn, false);
  ProgramPointerTable()[2] = LabelAt(cjn, 2);
  // M1000 is always on, so LDI M1000 is off and CJN jumps over INC D0 to the label, where INC D1
  // runs.
  RunScans(1);
  EXPECT_EQ(DReg(0), 0);
  EXPECT_EQ(DReg(1), 1);

  // CALL pushes the condition and the return step; SRET returns after the CALL.
  FirmwarePowerOn();
  StartWithLabels(Join({Always(), I(42, {P(3)}), Always(), I(59, {D(1)})}),
                  {{3, Join({Always(), I(59, {D(0)}), I(43)})}});
  // Each scan calls P3 once, increments D0 there, returns and increments D1. A main body that ran
  // on into the subroutine would count D0 twice per scan.
  RunScans(3);
  EXPECT_EQ(DReg(0), 3);
  EXPECT_EQ(DReg(1), 3);
  EXPECT_EQ(MainContext().CallDepth, 0);

  // A CALL without SRET leaves two entries per pass.
  FirmwarePowerOn();
  StartWithLabels(Join({Always(), I(42, {P(4)})}), {{4, Join({Always(), I(59, {D(0)}), I(45)})}});
  RunScans(2);
  // Two entries per CALL over two scans; instruction 45 ends the pass without popping them.
  EXPECT_EQ(MainContext().CallDepth, 4);
}

TEST_F(AppWords, PulseFormsActOncePerRisingEdge) {
  // LD X0; INCP D0; MOVP D2 D3 (D2 counts every scan); CJP P1 over INC D4.
  const Words body = Join({Ld(BitX(0)), I(1024 | 59, {D(0)}), Ld(BitX(0)), I(1024 | 50, {D(2), D(3)}), Always(),
                           I(59, {D(2)}), Ld(BitX(0)), I(1024 | 40, {P(1)}), Always(), I(59, {D(4)}), I(98, {P(1)})});
  StartMainProgram(body, false);
  ProgramPointerTable()[1] = LabelAt(body, 1);
  SetM(1304, true);
  // Trace: after three scans with X0 off, D2 and D4 are 3. In the first scan with X0 on, D3 takes
  // the 3 before D2 is incremented, and the jump skips INC D4. The other four scans bring D4 to 7
  // and D2 to 8. All three pulse forms see the same edge of X0, so each keeps its own record of
  // it.
  RunScans(3);
  SetBitTo(BitX(0), true);
  RunScans(5);
  EXPECT_EQ(DReg(0), 1);
  EXPECT_EQ(DReg(3), 3);  // D2 as it was at the edge
  EXPECT_EQ(DReg(4), 7);  // skipped once, at the edge
  SetBitTo(BitX(0), false);
  // The two scans with X0 off re-arm the pulses and take D2 from 8 to 10, the value MOVP copies at
  // the next rise.
  RunScans(2);
  SetBitTo(BitX(0), true);
  RunScans(1);
  EXPECT_EQ(DReg(0), 2);
  EXPECT_EQ(DReg(3), 10);
}

}  // namespace
