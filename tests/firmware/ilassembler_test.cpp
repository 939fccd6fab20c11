// The firmware's IL assembler: operand encodings and limits, the instruction
// families, line normalisation, G-code lines and the storing of the words.
#include <cstring>
#include <string>
#include <vector>

#include "fwcode.h"
#include "fwtest.h"
#include "ilassembler.h"

using namespace fw;
using namespace fwtest;

namespace {

using Words = std::vector<uint16_t>;

// Leading word of a 32-bit constant; its high word follows, then its low word.
constexpr uint16_t KK = 0x8007;

class Assembler : public Firmware {
protected:
  // '5' stands for no motion code the lines here use, so a line of bare axis words fails until a
  // G00 to G03 line has been assembled. It has to be set explicitly because AssemblerReset leaves
  // the modal code alone.
  void SetUp() override {
    Firmware::SetUp();
    SetModalMotionCode('5');
    AssemblerReset();
    ProgramLength() = 0;
  }
  // Assembles one line (";" appended when missing); the result and the
  // words stored by it.
  static uint8_t Line(std::string text, Words* stored = nullptr) {
    if (text.empty() || text.back() != ';') text += ';';
    // The stored words are found as the difference in program length, so they are also reported
    // when the line fails after some of its pieces were written.
    const uint16_t before = ProgramLength();
    // The assembler rewrites the text in place, so it gets a writable copy. The copy has no
    // terminating zero; the length passed along marks its end.
    std::vector<char> buffer(text.begin(), text.end());
    const uint8_t r = AssembleIlLine(uint16_t(buffer.size()), buffer.data());
    if (stored) stored->assign(F.Memory.ProgramMemory + before, F.Memory.ProgramMemory + ProgramLength());
    return r;
  }
  static Words Program() { return Words(F.Memory.ProgramMemory, F.Memory.ProgramMemory + ProgramLength()); }
};

// An empty word list means failure here, so this table cannot express a line that succeeds without
// storing anything. Outcome further down can.
struct Vector {
  const char* line;
  Words words;  // empty: the line fails and stores nothing
};

void ExpectVectors(const std::vector<Vector>& vectors) {
  for (const Vector& v : vectors) {
    // Modal code, assembler state and program length are reset for every row, so rows do not
    // depend on their order and the stored words start at index 0.
    SetModalMotionCode('5');
    AssemblerReset();
    ProgramLength() = 0;
    std::string text = v.line;
    text += ';';
    std::vector<char> buffer(text.begin(), text.end());
    const uint8_t r = AssembleIlLine(uint16_t(buffer.size()), buffer.data());
    const Words got(F.Memory.ProgramMemory, F.Memory.ProgramMemory + ProgramLength());
    if (v.words.empty()) {
      EXPECT_EQ(r, AssemblyFailed) << v.line;
      EXPECT_TRUE(got.empty()) << v.line;
    } else {
      EXPECT_EQ(r, AssemblyOk) << v.line;
      EXPECT_EQ(got, v.words) << v.line;
    }
  }
}

// Statements both models assemble alike.
TEST_F(Assembler, OperandEncodingsAndLimits) {
  // An operand's first word gives its kind (0 bit, 1 register, 6 hex, 7 decimal), with 0x8000
  // added for 32 bits. An index adds 0x80 for V or 0x100 for Z plus 16 times its number: D0V1 is
  // 0x91, D2Z3 is 0x131. X numbers are octal, so X377 is 1024 + 255 = 0x04FF. From C200 on a
  // counter takes two registers, C255 being 10537 + 510, and fits only 32-bit forms. DMOV K1 D9999
  // fails because the upper half would lie past the last register.
  ExpectVectors({
      {"MOV K32767 D0", {50, 7, 0x7FFF, 1, 0}},
      {"MOV K32768 D0", {}},
      {"MOV K-32768 D0", {50, 7, 0x8000, 1, 0}},
      {"MOV K-32769 D0", {}},
      {"MOV 12 D0", {50, 7, 12, 1, 0}},
      {"MOV H10000 D0", {}},
      {"MOV HFFFF D9999", {50, 6, 0xFFFF, 1, 9999}},
      {"MOV K1 D10000", {}},
      {"DMOV H12345678 D0", {50, 0x8006, 0x1234, 0x5678, 0x8001, 0}},
      {"DMOV K100000 D9998", {50, KK, 1, 0x86A0, 0x8001, 9998}},
      {"DMOV K1 D9999", {}},
      {"DMOV HH123456789 D0", {}},
      {"DMOV K-1 D0", {50, KK, 0xFFFF, 0xFFFF, 0x8001, 0}},
      {"LD X377", {29, 0, 0x04FF}},
      {"LD X8", {}},
      {"LD X400", {}},
      {"LD Y0", {29, 0, 1280}},
      {"LD M4095", {29, 0, 2048 + 4095}},
      {"LD M4096", {}},
      {"LD S1023", {29, 0, 1023}},
      {"LD T255", {29, 0, 1536 + 255}},
      {"LD C5", {29, 0, 6144 + 5}},
      {"LD D0", {}},
      {"LD X0V1", {}},
      {"MOV K4X0 D0", {50, 0x000B, 1024, 1, 0}},
      {"MOV K5X0 D0", {}},
      {"DMOV K8X0 D0", {50, 0x800F, 1024, 0x8001, 0}},
      {"MOV K1 K4X0", {}},
      {"MOV K1 K4Y370", {}},
      {"MOV K1 K4M0", {50, 7, 1, 0x000B, 2048}},
      {"MOV T5 D0", {50, 1, 10486, 1, 0}},
      {"MOV C199 D0", {50, 1, 10936, 1, 0}},
      {"MOV C200 D0", {}},
      {"DMOV C200 D0", {50, 0x8001, 10937, 0x8001, 0}},
      {"DMOV C5 D0", {50, 0x8001, 10742, 0x8001, 0}},
      {"MOV V7 Z0", {}},
      {"MOV V7 D0", {50, 1, 10007, 1, 0}},
      {"DMOV Z7 D0", {50, 0x8001, 10022, 0x8001, 0}},
      {"DMOV V0 D0", {}},
      {"MOV D0V1 D2", {50, 0x0091, 0, 1, 2}},
      {"MOV D2Z3 D0", {50, 0x0131, 2, 1, 0}},
      {"MOV K5@V1 D0", {50, 0x0097, 5, 1, 0}},
      {"MOV K5V1 D0", {}},
      {"MOV K5@V8 D0", {}},
      {"MOV K5@V1X D0", {}},
      {"MOV V1V2 D0", {}},
      {"MOV K--5 D0", {}},
      {"DCNT C200 K100000", {104, 0x8001, 10937, KK, 1, 0x86A0}},
      {"DCNT C255 D10", {104, 0x8001, 10537 + 510, 0x8001, 10}},
      {"DCNT C199 K5", {}},
      {"DCNT C200 H5", {}},
      {"CNT C200 K10", {}},
      {"CNT C0 K10", {104, 1, 10737, 7, 10}},
      {"TMR T0 K5", {103, 1, 10481, 7, 5}},
      {"TMR T0 5", {103, 1, 10481, 7, 5}},
      {"TMR T0 H5", {}},
      {"TMR T0 KK5", {}},
      {"TMR T0 DD5", {}},
  });
}

// The P form adds 1024 to the opcode, as in TOP = 65 + 1024. The D form keeps the opcode and shows
// only in the operand words, so DTO is still 65.
TEST_F(Assembler, FamiliesAndTheirRules) {
  // Limits cover everything an instruction touches. TO needs start plus count to stay within 500:
  // K400 with K100 passes, K101 fails, and DTO counts double, 100 + 2 x 200. CMP writes three
  // bits, so M4093 is the last start. MUL writes two registers and DMUL four, which ends them at
  // D9998 and D9996. Labels share one run of pointer registers: P n is 10024 + n, OX n 10280 + n,
  // OY n 10380 + n, and O100 is 10480.
  ExpectVectors({
      {"TO K1 K400 D0 K100", {65, 7, 1, 7, 400, 1, 0, 7, 100}},
      {"TO K1 K400 D0 K101", {}},
      {"TO K1 K500 D0 K1", {}},
      {"TO K1 K499 D0 K1", {65, 7, 1, 7, 499, 1, 0, 7, 1}},
      {"TO K256 K0 D0 K1", {}},
      {"DTO K1 K100 D0 K200", {65, KK, 0, 1, KK, 0, 100, 0x8001, 0, KK, 0, 200}},
      {"DTO K1 K100 D0 K201", {}},
      {"TO K1 K0 D0 K0", {}},
      {"TO K1 K0 K-5 K1", {65, 7, 1, 7, 0, 7, 0xFFFB, 7, 1}},
      {"TO K-1 K0 D0 K1", {}},
      {"TO K1 K0 KK5 K1", {}},
      {"TO K1 K0 K4M0 K1", {}},
      {"FROM K1 K0 K5 K1", {}},
      {"TOP K1 D5 D0 K400", {1089, 7, 1, 1, 5, 1, 0, 7, 400}},
      {"MODRD K254 H100 K6", {94, 7, 254, 6, 0x100, 7, 6}},
      {"MODRD K255 H100 K6", {}},
      {"MODRD K1 H100 K7", {}},
      {"MODRD K1 H100 M5", {}},
      {"MODWR K1 H100 D5", {95, 7, 1, 6, 0x100, 1, 5}},
      {"MODWR K1 H100 K5", {}},
      {"CMP K1 D0 M4093", {48, 7, 1, 1, 0, 0, 2048 + 4093}},
      {"CMP K1 D0 M4094", {}},
      {"CMP K1 D0 M0V1", {}},
      {"CMP X0 D0 M0", {}},
      {"ZCP K1 K5 D0 Y0", {49, 7, 1, 7, 5, 1, 0, 0, 1280}},
      {"DCMPP K1 D0 M0", {1072, KK, 0, 1, 0x8001, 0, 0, 2048}},
      {"LD= D0 K5", {137, 1, 0, 7, 5}},
      {"DAND<> D0 K5", {146, 0x8001, 0, KK, 0, 5}},
      {"LD< M0 K5", {}},
      {"INC D5", {59, 1, 5}},
      {"DINCP Z1", {1083, 0x8001, 10010}},
      {"INC Z1", {}},
      {"INC K5", {}},
      {"INC M0", {}},
      {"NEG K4Y0", {64, 0x000B, 1280}},
      {"ZRST M0 M10", {127, 0, 2048, 0, 2058}},
      {"ZRST D0 D10", {127, 1, 0, 1, 10}},
      {"ZRST M0 S10", {}},
      {"ZRST X0 X7", {}},
      {"SET D5", {37, 1, 5}},
      {"SET T0", {}},
      {"RST T0", {38, 0, 1536}},
      {"RST Z2", {38, 0x8001, 10012}},
      {"OUT X0", {}},
      {"OUT S5", {67, 0, 5}},
      {"PLS Y1", {108, 0, 1281}},
      {"PLF S1", {}},
      {"CJ P5", {40, 1, 10029}},
      {"CALLP P255", {1066, 1, 10279}},
      {"JMP P256", {}},
      {"RPT K2", {46, 7, 2}},
      {"RPT D5", {46, 1, 5}},
      {"MOV K1 K2", {}},
      {"BCD K1 D0", {}},
      {"MMOV K5 D9998", {51, 7, 5, 1, 9998}},
      {"MMOV K5 D9999", {}},
      {"MMOV K5 V0", {}},
      {"RMOV K100000 D0", {52, KK, 1, 0x86A0, 1, 0}},
      {"MUL D0 D1 D9998", {57, 1, 0, 1, 1, 1, 9998}},
      {"MUL D0 D1 D9999", {}},
      {"DMUL D0 D2 D9996", {57, 0x8001, 0, 0x8001, 2, 0x8001, 9996}},
      {"DMUL D0 D2 D9997", {}},
      {"DIV D0 D1 V0", {}},
      {"ADD D0 DD2 D4", {}},
      {"WXORP H0F D0 D1", {1087, 6, 0x0F, 1, 0, 1, 1}},
      {"DEADD F2 D0 D2", {}},
      {"DEADD 2 D0 D2", {74, 0x8006, 0x4000, 0, 0x8001, 0, 0x8001, 2}},
      {"DEADD 1.5 F-2. D2", {74, 0x8006, 0x3FC0, 0, 0x8006, 0xC000, 0, 0x8001, 2}},
      {"DEADD D0 D2 1.5", {}},
      {"DEADD K1 D2 D4", {}},
      {"DEMUL D0 D2 D9996", {76, 0x8001, 0, 0x8001, 2, 0x8001, 9996}},
      {"DEMUL D0 D2 D9997", {}},
      {"DESQR -2.0 D0", {}},
      {"DSINP D0V1 D2", {1107, 0x8091, 0, 0x8001, 2}},
      {"DECMP 1.5 D0 M4094", {}},
      {"DECMP 1.5 D0 M0", {70, 0x8006, 0x3FC0, 0, 0x8001, 0, 0, 2048}},
      {"DFLT K5 D0", {93, KK, 0, 5, 0x8001, 0}},
      {"DINT K5 D0", {}},
      {"DINTP D0 D2", {1116, 0x8001, 0, 0x8001, 2}},
      {"ANB", {35}},
      {"ANB X0", {}},
      {"XABP", {1092}},
      {"M5", {96, 7, 5}},
      {"M2", {96, 7, 2}},
      {"MX", {}},
      {"P5", {98, 1, 10029}},
      {"P256", {}},
      {"O100", {99, 1, 10480}},
      {"OX99", {99, 1, 10379}},
      {"OY0", {99, 1, 10380}},
      {"OX100", {}},
      {"O101", {}},
      {"NOP", {}},
      {"LDD X0", {}},
  });
}

TEST_F(Assembler, MnemonicsMatchWholeWords) {
  // A match needs the mnemonic to end where the word ends; a plain prefix test would take LDP for
  // LD.
  EXPECT_TRUE(MnemonicEquals("LD", "LD X0;"));
  EXPECT_TRUE(MnemonicEquals("LD", "LD;"));
  EXPECT_FALSE(MnemonicEquals("LD", "LDP M0;"));
  Words w;
  ASSERT_EQ(Line("LDP M0", &w), AssemblyOk);
  // LDP is an instruction of its own with opcode 113, not LD with the pulse offset, which would be
  // 29 + 1024.
  EXPECT_EQ(w, (Words{113, 0, 2048}));
  ASSERT_EQ(Line("ZCPP K1 K2 D0 M0", &w), AssemblyOk);
  EXPECT_EQ(w[0], 49 + 1024);
  ASSERT_EQ(Line("DECP D0", &w), AssemblyOk);  // DEC's P form, not a D form
  EXPECT_EQ(w, (Words{60 + 1024, 1, 0}));
  // Here the leading D does mean 32 bits: what remains is DEC with its P, so the opcode equals
  // that of DECP and only the register word changes to 0x8001.
  ASSERT_EQ(Line("DDECP D0", &w), AssemblyOk);
  EXPECT_EQ(w, (Words{60 + 1024, 0x8001, 0}));
  // Both lines begin with DEC, so the float test has to look at the whole mnemonic.
  EXPECT_TRUE(IsFloatInstruction("DECMPP D0 D2 M0;"));
  EXPECT_FALSE(IsFloatInstruction("DEC D0;"));
}

TEST_F(Assembler, LinesAreNormalisedAndNumbersWithAPointScaled) {
  Words w;
  ASSERT_EQ(Line("ld x0", &w), AssemblyOk);
  EXPECT_EQ(w, (Words{29, 0, 1024}));
  ASSERT_EQ(Line("  LD\tX0 ;", &w), AssemblyOk);
  EXPECT_EQ(w, (Words{29, 0, 1024}));
  // A number with a point is multiplied by 1000 and digits beyond the third place are dropped, not
  // rounded: 1.2345 gives 1234. The scaled value must then fit the operand, and -1.5 is stored as
  // the 16-bit two's complement of -1500.
  const struct {
    const char* number;
    uint16_t value;
  } points[] = {{"1.5", 1500}, {".5", 500}, {"10.", 10000}, {"1.2345", 1234}, {"-1.5", uint16_t(-1500)}};
  for (const auto& p : points) {
    ASSERT_EQ(Line(std::string("MOV K") + p.number + " D0", &w), AssemblyOk) << p.number;
    EXPECT_EQ(w, (Words{50, 7, p.value, 1, 0})) << p.number;
  }
  EXPECT_EQ(Line("MOV K1.5.0 D0", &w), AssemblyFailed);
  EXPECT_TRUE(w.empty());

  // Empty statements succeed; text behind the ';' or no ';' at all fails.
  const uint16_t before = ProgramLength();
  char blank[] = "   ;";
  // These calls pass the buffer directly instead of going through Line, which would append a
  // missing ';'. The length counts the characters without the array's terminating zero.
  EXPECT_EQ(AssembleIlLine(4, blank), AssemblyOk);
  char behind[] = "LD X0; ";
  EXPECT_EQ(AssembleIlLine(7, behind), AssemblyFailed);
  char twice[] = "LD X0;;";
  EXPECT_EQ(AssembleIlLine(7, twice), AssemblyFailed);
  char none[] = "LD X0";
  EXPECT_EQ(AssembleIlLine(5, none), AssemblyFailed);
  // None of the failing lines, nor the empty statement, has moved the program length.
  EXPECT_EQ(ProgramLength(), before);
  // The caller's buffer is normalised in place.
  char lower[] = "out\ty0;";
  EXPECT_EQ(AssembleIlLine(7, lower), AssemblyOk);
  // The tab has become a blank and the letters are upper case. Since the text keeps its length of
  // 7, the array's own terminating zero still ends the string.
  EXPECT_STREQ(lower, "OUT Y0;");
}

TEST_F(Assembler, LabelsGoIntoThePointerTable) {
  // Every statement here takes three words: O100 fills 0 to 2 and is recorded as 3, LD X0 fills 3
  // to 5, P5 fills 6 to 8 and is recorded as 9, and OY7 fills 9 to 11 and is recorded as 12.
  ASSERT_EQ(Line("O100"), AssemblyOk);
  ASSERT_EQ(Line("LD X0"), AssemblyOk);
  ASSERT_EQ(Line("P5"), AssemblyOk);
  EXPECT_EQ(ProgramPointerTable()[PointerO100], 3);
  EXPECT_EQ(ProgramPointerTable()[5], 9);  // the first word behind the label statement
  ASSERT_EQ(Line("OY7"), AssemblyOk);
  EXPECT_EQ(ProgramPointerTable()[PointerOY0 + 7], 12);
  // A failing label records nothing.
  EXPECT_EQ(Line("P300"), AssemblyFailed);
  // P255 is the highest label, and its entry still holds 0xFFFF, the value of a label that was not
  // recorded.
  EXPECT_EQ(ProgramPointerTable()[255], 0xFFFF);
}

TEST_F(Assembler, StoringKeepsTheRunningChecksumsAndStopsAtTheReservedArea) {
  // Computes the checksum for the empty program first, so that the call after the two lines shows
  // whether storing them kept it up to date. The result of this first call does not matter.
  ComputeProgramChecksum();
  ASSERT_EQ(Line("LD X0"), AssemblyOk);
  ASSERT_EQ(Line("OUT Y0"), AssemblyOk);
  EXPECT_FALSE(ComputeProgramChecksum());  // the signature followed every stored word

  // A program that reaches the reserved area: the words before it stay.
  Sys(SysCamSize) = 0x8000 | 3275;  // CamAreaStart = 0xFFFF - 65500 = 35
  // The size counts units of 20 words, 3275 x 20 = 65500. The limit lies one word below the cam
  // area, so 33 is the last index a program may use.
  const int32_t limit = ReservedAreaStart();
  ASSERT_EQ(limit, 34);
  ProgramLength() = 0;
  AssemblerReset();
  int lines = 0;
  while (Line("MOV K1 D0") == AssemblyOk) ++lines;
  // Each statement is {50, 7, 1, 1, 0}. Six fill words 0 to 29, and the seventh would need 30 to
  // 34.
  EXPECT_EQ(lines, 6);  // 6 x 5 words; the seventh statement reaches word 34
  EXPECT_EQ(ProgramLength(), limit);
  // Running into the limit differs from a rejected operand: the first four words of the seventh
  // statement stay at 30 to 33, and only its last word is missing.
  EXPECT_EQ(F.Memory.ProgramMemory[30], 50);
  EXPECT_EQ(F.Memory.ProgramMemory[33], 1);
}

// ---- motion statements and G-code lines of both models -------------------------------

// What a line gives on one model: its words, a failure that stores nothing,
// or the two-axis model's outcome.
struct Outcome {
  // AsTwoAxis makes sense only in the three-axis column. ExpectModelVectors replaces it before its
  // switch, whose default branch would otherwise compare against an empty word list.
  enum Kind { Gives, Fails, AsTwoAxis } kind;
  Words words;
};
// The word list may be empty: the line then has to succeed and store nothing, as G17 does on the
// two-axis model.
Outcome Gives(Words w) { return {Outcome::Gives, std::move(w)}; }
const Outcome Fails{Outcome::Fails, {}};
const Outcome Same{Outcome::AsTwoAxis, {}};

struct ModelVector {
  const char* line;
  Outcome twoAxis;
  Outcome threeAxis;
  // Needed for lines that rely on a modal motion code, such as Z20 after G01 X10.
  const char* before = nullptr;  // a line assembled first (its words are not compared)
};

// Words by pieces: fwcode::K32 gives the three words of a 32-bit constant.
Words W(std::initializer_list<Words> parts) { return fwcode::Join(parts); }
// Unlike fwcode::K, which gives a 16-bit constant of two words, this always gives three: K(100) is
// {0x8007, 0, 100}. Numbers written without a K in motion lines are stored this way.
Words K(int32_t v) { return fwcode::K32(v); }
// An M code closing a motion line has opcode 97, while an M code as a statement of its own has 96.
Words MCodeWords(uint16_t n) { return {97, 7, n}; }

void ExpectModelVectors(const std::vector<ModelVector>& vectors) {
  for (const ModelVector& v : vectors) {
    // AxisCount decides which column applies, so one build checks only one model. A two-axis build
    // never looks at the three-axis column.
    const Outcome& expected = AxisCount == 2 || v.threeAxis.kind == Outcome::AsTwoAxis ? v.twoAxis : v.threeAxis;
    SetModalMotionCode('5');
    AssemblerReset();
    if (v.before) {
      std::string text = std::string(v.before) + ";";
      std::vector<char> buffer(text.begin(), text.end());
      ASSERT_EQ(AssembleIlLine(uint16_t(buffer.size()), buffer.data()), AssemblyOk) << v.before;
      // The reset clears what the earlier line left in the assembler but keeps its modal motion
      // code; setting the length to 0 below then drops its words.
      AssemblerReset();
    }
    ProgramLength() = 0;
    std::string text = std::string(v.line) + ";";
    std::vector<char> buffer(text.begin(), text.end());
    const uint8_t r = AssembleIlLine(uint16_t(buffer.size()), buffer.data());
    const Words got(F.Memory.ProgramMemory, F.Memory.ProgramMemory + ProgramLength());
    switch (expected.kind) {
      case Outcome::Fails:
        EXPECT_EQ(r, AssemblyFailed) << v.line;
        EXPECT_TRUE(got.empty()) << v.line;
        break;
      default:
        EXPECT_EQ(r, AssemblyOk) << v.line;
        EXPECT_EQ(got, expected.words) << v.line;
        break;
    }
  }
}

// The three-axis model's motion words (axis-pattern word behind DRV, LIN, CW,
// CCW, SETT and the G00-G03 words, G-code words 0x00FF + 256 x G) beside the
// two-axis model's for the same lines.
TEST_F(Assembler, MotionLinesOfBothModels) {
  // The two-axis model packs the pattern into the top bits of the opcode word: DRV with X and Y is
  // 0x8000 + 0x2000 + 5 = 0xA005. The three-axis model gives it a word of its own. For LIN and G01
  // that is X 0x8000, Y 0x4000, Z 0x2000 and F 0x0001, so all four make 0xE001. For arcs X, Y, Z,
  // I, J, K, R and F run from 0x80 down to 0x01, so X Y I J F is 0xD9. On the two-axis model Z
  // becomes a separate move ahead of X and Y, and a G01 feed is repeated in both.
  ExpectModelVectors({
      {"DRV X100 Y200", Gives(W({{0xA005}, K(100), K(200)})), Gives(W({{0x0005, 0xA000}, K(100), K(200)}))},
      {"DRV X100 FX10 Y200 FY20 Z300 FZ30", Fails,
       Gives(W({{0x0005, 0xFC00}, K(100), K(10), K(200), K(20), K(300), K(30)}))},
      {"DRV Y200 X100", Fails, Fails},
      {"G01 Y200 X100", Fails, Gives(W({{0x01FF, 0xC000}, K(100), K(200)}))},
      {"G01 X10 Y20 Z30 F40", Gives(W({{0x807E}, K(30), K(40), {0xE075}, K(10), K(20), K(40)})),
       Gives(W({{0x01FF, 0xE001}, K(10), K(20), K(30), K(40)}))},
      {"G02 X10 Y20 I5 J5 F10", Gives(W({{0xF876}, K(10), K(20), K(5), K(5), K(10)})),
       Gives(W({{0x02FF, 0x00D9}, K(10), K(20), K(5), K(5), K(10)}))},
      {"G02X10Z20I5K5", Fails, Gives(W({{0x02FF, 0x00B4}, K(10), K(20), K(5), K(5)}))},
      {"CW X10 Y20 R5 F10", Gives(W({{0xF009}, K(10), K(20), K(5), K(10)})),
       Gives(W({{0x0008, 0x00C3}, K(10), K(20), K(5), K(10)}))},
      {"G02 X10 I5 J5 K5", Fails, Fails},   // no K on the two-axis model: never left out
      {"G02 X10 Y20 R5 R6", Fails, Fails},  // R twice: never one of them left out
      {"CW Y10 Z10 K5 J5", Fails, Fails},
      {"SETT Y10", Gives(W({{0x801B}, K(10)})), Gives(W({{0x001C, 0x4000}, K(10)}))},
      {"SETT X1 Y2 Z3", Fails, Gives(W({{0x001C, 0xE000}, K(1), K(2), K(3)}))},
      {"SETT Y10 X5", Fails, Fails},
      {"INTR X100 Y200 F300", Gives(W({{0xE011}, K(100), K(200), K(300)})), Same},
      {"INTR X100 F300 Y200", Fails, Fails},
      {"DINTR X100 F10 F20", Gives(W({{0x8013}, K(100), K(10), K(20)})), Same},
      {"DINTR X100 F10", Fails, Fails},
      {"LIN X10 M5", Gives(W({{0x8007}, K(10), MCodeWords(5)})), Gives(W({{0x0007, 0x8000}, K(10), MCodeWords(5)}))},
      {"DRV X10 Y20 M5 M6", Fails, Fails},
      {"G90G17G01X10", Gives(W({{0x007B, 0x8075}, K(10)})), Gives(W({{0x5AFF, 0x11FF, 0x01FF, 0x8000}, K(10)}))},
      {"G17 G90 G01 X10", Gives(W({{0x007B, 0x8075}, K(10)})), Gives(W({{0x5AFF, 0x11FF, 0x01FF, 0x8000}, K(10)}))},
      {"G00 X10 F5", Fails, Fails},  // no G00 pattern holds a feed: refused, not left out
      {"G01 X10 I5", Fails, Fails},
      {"Z20", Gives(W({{0x007E}, K(20)})), Gives(W({{0x01FF, 0x2000}, K(20)})), "G01 X10"},
      {"G04 X1.5", Gives(W({{0x007A}, K(150)})), Gives(W({{0x04FF}, K(150)}))},
      {"G04 P100", Gives(W({{0x007A}, K(10)})), Gives(W({{0x04FF}, K(10)}))},
      {"G04 XD0", Fails, Gives({0x04FF, 0x0001, 0x0000})},
      {"G04 X1 F2", Fails, Fails},  // a feed no move takes: refused, never left out
      {"G00Z X10", Gives(W({{0x8074}, K(10)})), Fails},
      {"TO K0 K498 D0 K2", Gives({0x0041, 7, 0, 7, 0x01F2, 1, 0, 7, 2}), Same},
      {"FROM K0 K499 D0 K1", Gives({0x0042, 7, 0, 7, 0x01F3, 1, 0, 7, 1}), Same},
      {"TO K0 K498 D0 K3", Fails, Fails},
      {"DTO K0 K496 D0 K2", Gives(W({{0x0041}, K(0), K(496), {0x8001, 0}, K(2)})), Same},
      {"DTO K0 K496 D0 K3", Fails, Fails},
  });
}

// Motion statements take their operands in one fixed order on both models, unlike the G-code lines
// of the three-axis model: LIN Z5 X10 fails where G01 Y20 X10 is sorted.
TEST_F(Assembler, MotionStatements) {
  // In a DRV pattern each axis is followed by its own speed: X 0x8000, FX 0x4000, Y 0x2000, FY
  // 0x1000, Z 0x0800, FZ 0x0400. A speed needs its axis and may not be negative, whereas an arc
  // radius may. An explicit prefix chooses the operand's form, so TIM K100 stores a 16-bit
  // constant and TIM 100 a 32-bit one. On the two-axis model the radius forms of CW and CCW have
  // opcodes of their own, 9 and 11 beside 8 and 10.
  ExpectModelVectors({
      {"DRV X100 FX10", Gives(W({{0xC005}, K(100), K(10)})), Gives(W({{5, 0xC000}, K(100), K(10)}))},
      {"DRV X K100", Fails, Fails},
      {"DRV FX10", Fails, Fails},
      {"DRV X1 FX-5", Fails, Fails},
      {"DRV X1 FY5", Fails, Fails},
      {"DRV X1 X2", Fails, Fails},
      {"DRV X1 Y2 FY3 M5", Gives(W({{0xB005}, K(1), K(2), K(3), MCodeWords(5)})),
       Gives(W({{5, 0xB000}, K(1), K(2), K(3), MCodeWords(5)}))},
      {"DRV X1 M2", Fails, Fails},
      {"DRV XK10 YD5V1 FYH10", Gives({0xB005, 7, 10, 0x91, 5, 6, 0x10}), Gives({5, 0xB000, 7, 10, 0x91, 5, 6, 0x10})},
      {"DRV Z5 FZ7", Fails, Gives(W({{5, 0x0C00}, K(5), K(7)}))},
      {"DRV XM0", Fails, Fails},
      {"DRV XV0", Fails, Fails},
      {"G00Z ZKK5", Fails, Fails},
      {"LIN X10 F5", Gives(W({{0xA007}, K(10), K(5)})), Gives(W({{7, 0x8001}, K(10), K(5)}))},
      {"LIN X10 Z5 F100", Fails, Gives(W({{7, 0xA001}, K(10), K(5), K(100)}))},
      {"LIN Z5 X10", Fails, Fails},
      {"LIN F5 X10", Fails, Fails},
      {"LIN F5", Fails, Fails},
      {"LIN X10 F-5", Fails, Fails},
      {"CW X10 Y10", Fails, Fails},
      {"CW X10 Y10 R5 R6", Fails, Fails},
      {"CW X10 Z10 I5 K5", Fails, Gives(W({{8, 0xB4}, K(10), K(10), K(5), K(5)}))},
      {"CW X10 Y10 I1 J1 K1", Fails, Fails},
      {"CW X10 R5 F1 Y2", Fails, Fails},
      {"CCW X1 J5 I2", Fails, Fails},
      {"CCW X1 J5", Gives(W({{0x900A}, K(1), K(5)})), Gives(W({{10, 0x88}, K(1), K(5)}))},
      {"CCW X10 R-5", Gives(W({{0xA00B}, K(10), K(-5)})), Gives(W({{10, 0x82}, K(10), K(-5)}))},
      {"TIM K100", Gives({12, 7, 100}), Same},
      {"TIM 100", Gives(W({{12}, K(100)})), Same},
      {"TIM D0V2 M3", Gives({12, 0xA1, 0, 97, 7, 3}), Same},
      {"TIM X0", Fails, Fails},
      {"TIM DD0", Fails, Fails},
      {"SINTR X100 F10", Gives(W({{0x8012}, K(100), K(10)})), Same},
      {"SINTR Y100 F10", Gives(W({{18}, K(100), K(10)})), Same},
      {"SINTR X100 Y1 F10", Fails, Fails},
      {"DINTR Y1 F10 F20", Gives(W({{19}, K(1), K(10), K(20)})), Same},
      {"DINTR Y1 F10", Fails, Fails},
      {"MOVC X10", Gives(W({{20}, K(10)})), Same},
      {"MOVC X10 Y20", Gives(W({{21}, K(10), K(20)})), Same},
      {"MOVC Y10", Fails, Fails},
      {"SETT X1 Y2", Gives(W({{28}, K(1), K(2)})), Gives(W({{0x1C, 0xC000}, K(1), K(2)}))},
      {"SETT Z5 M3", Fails, Gives(W({{0x1C, 0x2000}, K(5), MCodeWords(3)}))},
      {"SETT F5", Fails, Fails},
      {"CNTC I1 J2", Gives(W({{22}, K(1), K(2)})), Same},
      {"CNTC I1", Fails, Fails},
      {"RADC R5", Gives(W({{23}, K(5)})), Same},
      {"CANC", Gives({24}), Same},
      {"CANC M7", Gives({24, 97, 7, 7}), Same},
      {"CANC X1", Fails, Fails},
      {"G91", Gives({124}), Gives({0x5BFF})},
      {"G18 M4", Gives(MCodeWords(4)), Gives({0x12FF, 97, 7, 4})},
  });
}

// A G-code line is assembled piece by piece, so one line can hold a mode, a move, a dwell and an M
// code, each with its own words in the order of execution.
TEST_F(Assembler, GCodeLines) {
  // Of several codes of one group only the last counts: G91 G90 stores G90 alone. The plane codes
  // G17 to G19 give a word on the three-axis model and nothing on the two-axis one. G04 stores
  // units of 10 ms with the rest cut off: X1.5 seconds is 150, X0.125 is 12, P1500 milliseconds is
  // 150 and P5 is 0. On the three-axis model operands may come in any order and are stored in the
  // pattern's order.
  ExpectModelVectors({
      {"G1X1.5Y2.5F3.5", Gives(W({{0xE075}, K(1500), K(2500), K(3500)})),
       Gives(W({{0x1FF, 0xC001}, K(1500), K(2500), K(3500)}))},
      {"G00 X10 Y20 Z30 M5", Gives(W({{125}, K(30), {0xA074}, K(10), K(20), MCodeWords(5)})),
       Gives(W({{0xFF, 0xA800}, K(10), K(20), K(30), MCodeWords(5)}))},
      // The two-axis model's arcs move X and Y only: a Z word fails the line.
      {"G02 X10 Y10 Z5 R5", Fails, Gives(W({{0x2FF, 0xE2}, K(10), K(10), K(5), K(5)}))},
      {"G02 X10 Y0 Z5 I5 J0", Fails, Gives(W({{0x2FF, 0xF8}, K(10), K(0), K(5), K(5), K(0)}))},
      {"G02 Z5", Fails, Fails},
      {"G03 Z5 R2 X1 F9", Fails, Gives(W({{0x3FF, 0xA3}, K(1), K(5), K(2), K(9)}))},
      {"G19 G02 Y1 Z1 J1", Fails, Gives(W({{0x13FF, 0x2FF, 0x68}, K(1), K(1), K(1)}))},
      {"G90 G01 X10", Gives(W({{123, 0x8075}, K(10)})), Gives(W({{0x5AFF, 0x1FF, 0x8000}, K(10)}))},
      {"G91 G90 G01 X10", Gives(W({{123, 0x8075}, K(10)})), Gives(W({{0x5AFF, 0x1FF, 0x8000}, K(10)}))},
      {"G18 G17 G01 X10", Gives(W({{0x8075}, K(10)})), Gives(W({{0x11FF, 0x1FF, 0x8000}, K(10)}))},
      {"G01 X-10", Gives({0x8075, KK, 0xFFFF, 0xFFF6}), Gives({0x1FF, 0x8000, KK, 0xFFFF, 0xFFF6})},
      {"G01 XD5 FK100", Fails, Gives({0x1FF, 0x8001, 1, 5, 7, 100})},
      {"G01 Y20 X10", Fails, Gives(W({{0x1FF, 0xC000}, K(10), K(20)}))},
      {"G01X10M3", Gives(W({{0x8075}, K(10), MCodeWords(3)})), Gives(W({{0x1FF, 0x8000}, K(10), MCodeWords(3)}))},
      {"G4 X2", Gives(W({{122}, K(200)})), Gives(W({{0x4FF}, K(200)}))},
      {"G04 X0.125", Gives(W({{122}, K(12)})), Gives(W({{0x4FF}, K(12)}))},
      {"G04 P1500", Gives(W({{122}, K(150)})), Gives(W({{0x4FF}, K(150)}))},
      {"G04 P5", Gives(W({{122}, K(0)})), Gives(W({{0x4FF}, K(0)}))},
      // Every piece of a line, in order.
      {"G90 G00 X10 Y5 Z5 G04 X1 M3", Gives(W({{123, 125}, K(5), {0xA074}, K(10), K(5), {122}, K(100), MCodeWords(3)})),
       Gives(W({{0x5AFF, 0xFF, 0xA800}, K(10), K(5), K(5), {0x4FF}, K(100), MCodeWords(3)}))},
      {"G04 X1.5 M3", Gives(W({{122}, K(150), MCodeWords(3)})), Gives(W({{0x4FF}, K(150), MCodeWords(3)}))},
      {"G91 G04 P500", Gives(W({{124, 122}, K(50)})), Gives(W({{0x5BFF, 0x4FF}, K(50)}))},
      {"G04 K100", Fails, Fails},
      {"G04", Fails, Fails},
      {"G01 X10 S5", Fails, Fails},
      {"G01 Z", Fails, Fails},
      {"G01Z5", Fails, Gives(W({{0x1FF, 0x2000}, K(5)}))},
      // A feed alone sets no speed (no motion word holds it without an
      // axis): the line fails, unless the two-axis model's Z move takes it.
      {"G01 F100", Fails, Fails},
      {"G01 F100 M3", Fails, Fails},
      {"G02 F100", Fails, Fails},
      {"G90 G01 F100", Fails, Fails},
      {"G01 Z5 F100", Gives(W({{0x807E}, K(5), K(100)})), Gives(W({{0x1FF, 0x2001}, K(5), K(100)}))},
      // No operand is left out of a line: a leading F, I, J or K is taken in
      // the pattern's order (three-axis model) or the line fails.
      {"G01 F500 X10", Fails, Gives(W({{0x1FF, 0x8001}, K(10), K(500)}))},
      {"G02 I100 X10 Y0", Fails, Gives(W({{0x2FF, 0xD0}, K(10), K(0), K(100)}))},
      {"G02 K3 X10 I5", Fails, Gives(W({{0x2FF, 0x94}, K(10), K(5), K(3)}))},
      {"G02 X10 I5 K3", Fails, Gives(W({{0x2FF, 0x94}, K(10), K(5), K(3)}))},
      {"G01 F5 Z5", Gives(W({{0x807E}, K(5), K(5)})), Gives(W({{0x1FF, 0x2001}, K(5), K(5)}))},
      {"G00 X1 F9", Fails, Fails},
      {"G00 F9 X1", Fails, Fails},
      {"G01 X10 I5", Fails, Fails},
      {"G01 F500 I5", Fails, Fails},
      {"G02 I5 J5", Fails, Fails},
      {"G02 X10 Y0 R5 I3", Fails, Fails},
      {"G01 X10 X20", Fails, Fails},
      {"G01 X10 F5 F6", Fails, Fails},
      {"G00 Z5 F10", Fails, Fails},
      {"X10 G01 Y5", Fails, Fails},
      {"G00 X1 G01 Y2", Fails, Fails},
      {"G17", Gives({}), Gives({0x11FF})},
  });
}

TEST_F(Assembler, TheModalMotionCodeOutlivesAReset) {
  // Takes the expected words of the model being built; the sequence of lines is the same for both.
  const auto pick = [](Words twoAxis, Words threeAxis) { return AxisCount == 2 ? twoAxis : threeAxis; };
  Words w;
  EXPECT_EQ(Line("X10", &w), AssemblyFailed);
  EXPECT_TRUE(w.empty());
  EXPECT_EQ(Line("Z10", &w), AssemblyFailed);
  // The failing lines have not touched the modal code, so it still has the value from SetUp.
  EXPECT_EQ(ModalMotionCode(), '5');
  ASSERT_EQ(Line("G00 X1"), AssemblyOk);
  AssemblerReset();
  ProgramLength() = 0;
  // Clearing the assembler and the program leaves G00 in force, and the bare axis words below are
  // assembled as a G00 move.
  EXPECT_EQ(ModalMotionCode(), '0');
  ASSERT_EQ(Line("X10 Y20", &w), AssemblyOk);
  EXPECT_EQ(w, pick(W({{0xA074}, K(10), K(20)}), W({{0xFF, 0xA000}, K(10), K(20)})));
  ASSERT_EQ(Line("G92 X0", &w), AssemblyOk);
  // No word stands for G92: only the X0 is stored, as a move under the G00 still in force.
  EXPECT_EQ(w, pick(W({{0x8074}, K(0)}), W({{0xFF, 0x8000}, K(0)})));
  ASSERT_EQ(Line("G03 X1 Y1 R1"), AssemblyOk);
  ASSERT_EQ(Line("Y5 R2", &w), AssemblyOk);
  // Arcs are modal as well. Y and R give 0x40 + 0x02 = 0x42 on the three-axis model and 0x4000 +
  // 0x2000 + 0x79 on the two-axis one.
  EXPECT_EQ(w, pick(W({{0x6079}, K(5), K(2)}), W({{0x3FF, 0x42}, K(5), K(2)})));
}

TEST_F(Assembler, AFailingPieceStoresNothingButEarlierPiecesStay) {
  Words w;
  // The M code that ends a program never closes a motion line.
  EXPECT_EQ(Line("G00 X1 M2", &w), AssemblyFailed);
  // The move was complete and already stored when the M code was refused, so AssemblyFailed does
  // not mean that the program is unchanged. M102 below behaves the same way.
  EXPECT_EQ(w, AxisCount == 2 ? W({{0x8074}, K(1)}) : W({{0xFF, 0x8000}, K(1)}));
  EXPECT_EQ(Line("G00 X1 M102", &w), AssemblyFailed);
  EXPECT_EQ(w, AxisCount == 2 ? W({{0x8074}, K(1)}) : W({{0xFF, 0x8000}, K(1)}));
  // A failing motion piece between stored pieces.
  if (AxisCount == 2) {
    // Y before X breaks the two-axis order, so that move is missing, yet the G90 before it and the
    // M5 after it are both stored. The failure does not end the line.
    EXPECT_EQ(Line("G90 G01 Y1 X1 M5", &w), AssemblyFailed);
    EXPECT_EQ(w, W({{123}, MCodeWords(5)}));
  } else {
    // The three-axis model would accept Y before X, so here I, J and K together in one arc make
    // the middle piece fail.
    EXPECT_EQ(Line("G90 G18 G02 X1 I1 J1 K1 M5", &w), AssemblyFailed);
    EXPECT_EQ(w, W({{0x5AFF, 0x12FF}, MCodeWords(5)}));
  }
}

}  // namespace
