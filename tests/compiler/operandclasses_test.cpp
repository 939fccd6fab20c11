// Operand-class encoders: accepted forms per position, options, counts.
#include <gtest/gtest.h>

#include "compilertestutil.h"

namespace {

// The rows below run on each of the three models and expect the same words, so an operand rule
// that differs between models needs a row with its own model list. Motion rules do differ, which
// is why the motion tables name their models row by row.
const std::vector<TArvaneModel> kAll = {K7A, K7B, K7AC};

// Each operand is a type word and its value. Type 0 is a bit, 1 a register, 6 hexadecimal, 7
// decimal; bit 15 marks 32 bits. An index adds to the type: D0V1 gives 0x91, and D10@Z1 would give
// 0x111. A trailing P adds 1024 to the instruction, so DBCDP is 53 + 1024 = 1077. Results must fit
// below D10000: MUL writes two registers and may start at D9998, DMUL writes four and stops at
// D9996. From C200 on a counter takes two words, so C255 lies at 10937 + 2 * 55 = 11047. Float
// constants are IEEE single precision, high word first.
const TStatementCase kClassCases[] = {
    // Word class.
    {kAll, "MOV K10 D0", {50, 7, 10, 1, 0}},
    {kAll, "MOV D0 K10", {}},
    {kAll, "MOV X0 D0", {}},
    {kAll, "MOV K4X0 D0", {50, 11, 1024, 1, 0}},
    {kAll, "MOV D0 K4X0", {}},
    {kAll, "MOV D0 K4Y0", {50, 1, 0, 11, 1280}},
    {kAll, "DMOV K100000 D0", {50, 0x8007, 1, 0x86A0, 0x8001, 0}},
    {kAll, "DMOV V0 D0", {}},
    {kAll, "DMOV D0 K8M0", {50, 0x8001, 0, 0x800F, 2048}},
    {kAll, "MOV D0@V1 D10", {50, 0x91, 0, 1, 10}},
    {kAll, "MOV D0V1 D10", {50, 0x91, 0, 1, 10}},
    {kAll, "MOV K5V1 D0", {}},
    {kAll, "MOV K5@V1 D0", {50, 0x97, 5, 1, 0}},
    {kAll, "MOV V1@V2 D0", {}},
    {kAll, "MOV D0 Z1", {}},
    {kAll, "MMOV D0 Z1", {51, 1, 0, 0x8001, 10010}},
    {kAll, "MMOV D0 V1", {}},
    {kAll, "MMOV D0 D9998", {51, 1, 0, 1, 9998}},
    {kAll, "MMOV D0 D9999", {}},
    {kAll, "MUL D0 D1 D9998", {57, 1, 0, 1, 1, 1, 9998}},
    {kAll, "MUL D0 D1 D9999", {}},
    {kAll, "DIV D0 D1 V2", {}},
    {kAll, "DIV D0 D1 K4M0", {}},
    {kAll, "DMUL D0 D2 D9996", {57, 0x8001, 0, 0x8001, 2, 0x8001, 9996}},
    {kAll, "DMUL D0 D2 D9997", {}},
    {kAll, "MOV K5X0 D0", {}},
    {kAll, "MMOV K5X0 D0", {}},
    {kAll, "MMOV D0 K8Y0", {51, 1, 0, 15, 1280}},
    {kAll, "MOV KK5 D0", {}},
    {kAll, "MOV TT5 D0", {}},
    {kAll, "MOV T5 D0", {50, 1, 10486, 1, 0}},
    {kAll, "MOV C5V1 D0", {50, 0x91, 10742, 1, 0}},
    {kAll, "MOV P5 D0", {}},
    {kAll, "MOV K--5 D0", {}},
    {kAll, "RMOV D0 D10", {52, 0x8001, 0, 1, 10}},
    {kAll, "RMOV D9999 D10", {}},
    {kAll, "BCD K10 D0", {}},
    {kAll, "BCD K4X0 D0", {53, 11, 1024, 1, 0}},
    {kAll, "BCD D0", {}},
    {kAll, "BCD D0 D1 D2", {}},
    {kAll, "DBCDP D0 D2", {1077, 0x8001, 0, 0x8001, 2}},
    {kAll, "RPT K5", {46, 7, 5}},
    {kAll, "RPT K5 K6", {}},
    {kAll, "WXORP D0 H00FF D2", {1087, 1, 0, 6, 0xFF, 1, 2}},
    // Compare class.
    {kAll, "CMP D0 K10 M0", {48, 1, 0, 7, 10, 0, 2048}},
    {kAll, "CMP D0 K10 M4094", {}},
    {kAll, "CMP D0 K10 M4093", {48, 1, 0, 7, 10, 0, 6141}},
    {kAll, "CMP D0 K10 D5", {}},
    {kAll, "CMP M0 K1 M10", {}},
    {kAll, "CMP D0 K10 M0V1", {}},
    {kAll, "ZCP D0 D1 D2 Y0", {49, 1, 0, 1, 1, 1, 2, 0, 1280}},
    {kAll, "DZCPP K1 K2 D0 S0", {1073, 0x8007, 0, 1, 0x8007, 0, 2, 0x8001, 0, 0, 0}},
    {kAll, "LD= D0 K5", {137, 1, 0, 7, 5}},
    {kAll, "LD= D0", {}},
    {kAll, "AND> D0 Z1", {}},
    {kAll, "DAND> D0 Z1", {144, 0x8001, 0, 0x8001, 10010}},
    // Timers and counters.
    {kAll, "TMR T5 K100", {103, 1, 10486, 7, 100}},
    {kAll, "TMR T5 D10", {103, 1, 10486, 1, 10}},
    {kAll, "TMR T5 K-1", {103, 1, 10486, 7, 0xFFFF}},
    {kAll, "TMR T5 KK100", {}},
    {kAll, "TMR T5 H10", {}},
    {kAll, "TMR T5 K4M0", {}},
    {kAll, "TMR TT5 K100", {}},
    {kAll, "TMR C5 K100", {}},
    {kAll, "CNT C199 K5", {104, 1, 10936, 7, 5}},
    {kAll, "CNT C200 K5", {}},
    {kAll, "CNT CC5 K10", {}},
    {kAll, "DCNT C200 K5", {104, 0x8001, 10937, 0x8007, 0, 5}},
    {kAll, "DCNT C255 D10", {104, 0x8001, 11047, 0x8001, 10}},
    {kAll, "DCNT C5 K5", {}},
    // Bit operands.
    {kAll, "LD X10", {29, 0, 1032}},
    {kAll, "LD X8", {}},
    {kAll, "LD D0", {}},
    {kAll, "LD X0@V1", {}},
    {kAll, "LD T255", {29, 0, 1791}},
    {kAll, "ANI C0", {32, 0, 6144}},
    {kAll, "SET X0", {}},
    {kAll, "SET M5", {37, 0, 2053}},
    {kAll, "SET P5", {}},
    {kAll, "RST D5", {38, 1, 5}},
    {kAll, "RST Z1", {38, 0x8001, 10010}},
    {kAll, "RST T5", {38, 0, 1541}},
    {kAll, "RST O5", {}},
    {kAll, "RST K5", {}},
    // Range.
    {kAll, "ZRST M0 M100", {127, 0, 2048, 0, 2148}},
    {kAll, "ZRST M0 D100", {}},
    {kAll, "ZRST X0 X10", {}},
    {kAll, "ZRST D0 D10", {127, 1, 0, 1, 10}},
    {kAll, "ZRST DD0 DD10", {}},
    {kAll, "ZRST T0 T5", {127, 0, 1536, 0, 1541}},
    // Pulse, label, OUT.
    {kAll, "PLS Y0", {108, 0, 1280}},
    {kAll, "PLF M1", {109, 0, 2049}},
    {kAll, "PLS X0", {}},
    {kAll, "CJ P5", {40, 1, 10029}},
    {kAll, "CALLP P255", {1066, 1, 10279}},
    {kAll, "JMP P256", {}},
    {kAll, "CJ D5", {}},
    {kAll, "OUT Y7", {67, 0, 1287}},
    {kAll, "OUT S5", {67, 0, 5}},
    {kAll, "OUT X0", {}},
    // Module transfer.
    {kAll, "TO K1 K10 D0 K5", {65, 7, 1, 7, 10, 1, 0, 7, 5}},
    {kAll, "TO K1 K498 D0 K2", {}},
    {kAll, "TO K1 K498 D0 K1", {65, 7, 1, 7, 498, 1, 0, 7, 1}},
    {kAll, "TO K256 K0 D0 K1", {}},
    {kAll, "TO K1 K10 K-5 K1", {65, 7, 1, 7, 10, 7, 0xFFFB, 7, 1}},
    {kAll, "TO K1 K10 D0 K0", {}},
    {kAll, "TO K1 K-10 D0 K1", {}},
    {kAll, "TO K1 D5 D0 K499", {65, 7, 1, 1, 5, 1, 0, 7, 499}},
    {kAll, "TO K1 K10 M0 K1", {}},
    {kAll, "TO K1 K10 K4M0 K1", {}},
    {kAll, "FROM K1 K10 K5 K1", {}},
    {kAll, "FROMP K1 K10 D5 K1", {1090, 7, 1, 7, 10, 1, 5, 7, 1}},
    {kAll, "DTO K1 K498 D0 K1", {65, 0x8007, 0, 1, 0x8007, 0, 498, 0x8001, 0, 0x8007, 0, 1}},
    {kAll, "DTO K1 K498 D0 K2", {}},
    // Modbus and conversion.
    {kAll, "MODRD K255 D0 K1", {}},
    {kAll, "MODRD K1 D0 K7", {}},
    {kAll, "MODRD K1 D0 K6", {94, 7, 1, 1, 0, 7, 6}},
    {kAll, "MODWR K1 D0 K100", {95, 7, 1, 1, 0, 7, 100}},
    {kAll, "MODRD K1 M0 K1", {}},
    {kAll, "DFLT D0 D2", {93, 0x8001, 0, 0x8001, 2}},
    {kAll, "DFLT K5 D2", {93, 0x8007, 0, 5, 0x8001, 2}},
    {kAll, "DFLT D0 K5", {}},
    {kAll, "DINT K5 D2", {}},
    {kAll, "DINTP D0V1 D2", {1116, 0x8091, 0, 0x8001, 2}},
    // Single word.
    {kAll, "INC D5", {59, 1, 5}},
    {kAll, "INC K5", {}},
    {kAll, "INC K4Y0", {59, 11, 1280}},
    {kAll, "INC K4X0", {}},
    {kAll, "INC Z1", {}},
    {kAll, "DINC Z1", {59, 0x8001, 10010}},
    {kAll, "DNEGP D10", {1088, 0x8001, 10}},
    {kAll, "DDEC V1", {}},
    {kAll, "NEG D0 D1", {}},
    // Floating point.
    {kAll, "DEADD 1.5 D0 D10", {74, 0x8006, 0x3FC0, 0, 0x8001, 0, 0x8001, 10}},
    {kAll, "DEADD -2 D0 D10", {74, 0x8006, 0xC000, 0, 0x8001, 0, 0x8001, 10}},
    {kAll, "DEADD F.5 D0 D10", {74, 0x8006, 0x3F00, 0, 0x8001, 0, 0x8001, 10}},
    {kAll, "DEADD 1.2.3 D0 D10", {}},
    {kAll, "DEADD 1E5 D0 D10", {}},
    {kAll, "DEADD D0 D2 1.0", {}},
    {kAll, "DEADD K1 D2 D4", {}},
    {kAll, "DEMUL D0 D2 D9996", {76, 0x8001, 0, 0x8001, 2, 0x8001, 9996}},
    {kAll, "DEMUL D0 D2 D9997", {}},
    {kAll, "DECMP D0 D2 M0", {70, 0x8001, 0, 0x8001, 2, 0, 2048}},
    {kAll, "DECMP D0 D2 D4", {}},
    {kAll, "DEZCPP D0 D2 D4 Y0", {1095, 0x8001, 0, 0x8001, 2, 0x8001, 4, 0, 1280}},
    {kAll, "DESQR -4 D0", {}},
    {kAll, "DESQR 4 D0", {81, 0x8006, 0x4080, 0, 0x8001, 0}},
    {kAll, "DSIN 0.1 D0", {83, 0x8006, 0x3DCC, 0xCCCD, 0x8001, 0}},
    {kAll, "DRAD D0", {}},
    // Program words.
    {kAll, "O100", {99, 1, 10480}},
    {kAll, "OX5", {99, 1, 10285}},
    {kAll, "OY99", {99, 1, 10479}},
    {kAll, "OX100", {}},
    {kAll, "O5", {}},
    {kAll, "P256", {}},
    {kAll, "M102", {96, 7, 102}},
    {kAll, "M40000", {}},
    {kAll, "DRVZ", {13}},
    {kAll, "DRVZ M10", {13, 97, 7, 10}},
    {kAll, "DRVZ M2", {}},
};

}  // namespace

// Refused rows matter as much as the encoded ones, and many come in pairs around a limit. TO with
// address 498 passes with count 1 and fails with count 2, since the sum may not exceed 499. With
// the address in a register, as in TO K1 D5 D0 K499, that sum is unknown when compiling, so the
// count is accepted.
TEST(OperandClasses, StatementWords) { CheckStatementCases(kClassCases, std::size(kClassCases)); }

// A timer or counter has two encodings: TMR T5 names its register, type 1 at 10486, while ZRST T0
// T5 names bits, type 0 from 1536 to 1541. The form must follow from the statement being compiled,
// not from what an earlier one in the same text left behind.
TEST(OperandClasses, RangeFormDoesNotDependOnEarlierStatements) {
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    auto alone = CompileText(m, "ZRST T0 T5;ZRST C0 C5;");
    // TMR uses the register form of T1 just before the ranges, so a form carried over would show
    // up in the ZRST words.
    auto afterTimer = CompileText(m, "TMR T1 K5;ZRST T0 T5;ZRST C0 C5;");
    // Both compiles must succeed before their words are compared; two failed ones could agree
    // without proving anything.
    ASSERT_FALSE(alone.failed);
    // This also protects the slice below: with fewer than five words, begin() + 5 would run past
    // the end of the vector.
    ASSERT_FALSE(afterTimer.failed);
    // The first five words belong to TMR: the instruction, then type and value for both the timer
    // and its preset. Behind them the two ZRST statements must match the text compiled without
    // TMR, word for word. A longer preset, such as a 32-bit one, would need a different offset
    // here.
    EXPECT_EQ(std::vector<uint16_t>(afterTimer.words.begin() + 5, afterTimer.words.end()), alone.words);
  }
}

// The operand words are 7, 5 in both forms, so only the instruction word tells them apart. In the
// motion line the three M-code words follow the four of the move, and the move keeps the words it
// has without an M-code.
TEST(OperandClasses, MCodeStatementUsesWord97) {
  // The M-code taken out of a motion line; the same text as a line of its own
  // is a program word.
  EXPECT_EQ(CompileText(K7A, "G01 X1 M5").words, (W{0x8075, 0x8007, 0, 1, 97, 7, 5}));
  // With no motion code in front, nothing is split off and the text goes through as a statement of
  // its own, the same path as the M102 row in the table above.
  EXPECT_EQ(CompileText(K7A, "M5").words, (W{96, 7, 5}));
}
