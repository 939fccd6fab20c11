// Operand parsing: type words, device codes and limits.
#include <gtest/gtest.h>

#include <functional>

#include "compilertestutil.h"

namespace {

using TSetup = std::function<void(decltype(TEncoderProbe<TArvaneEncode>::opt)&)>;

// One row of the table: a token, the options set before it is parsed, and the words expected. The
// minus sign is not part of the token but an option, so "K32768" with sign = 1 stands for -32768.
struct TParseCase {
  const char* token;
  TSetup setup;
  W words;  // empty: fails
};

const auto none = [](auto&) {};
const auto sign = [](auto& o) { o.sign = 1; };
const auto wordForm = [](auto& o) { o.wordForm = true; };
const auto threeBits = [](auto& o) { o.threeBits = true; };

// The first word is the operand's kind, with bit 0x8000 set for a 32-bit operand; a 32-bit
// constant follows with its high word first. Device numbers become a base plus an offset: X377 is
// octal for 255, so 1024 + 255 = 1279. In word form counters from C200 up take two words, so CC255
// gives 10937 + 2 * 55 = 11047. A group must end inside its area: K8M4064 covers 32 bits up to
// M4095, while K8M4065 would pass it and is refused.
const TParseCase kParseCases[] = {
    {"K32767", none, {7, 0x7FFF}},
    {"32767", none, {7, 0x7FFF}},
    {"K32768", none, {}},
    {"K32768", sign, {7, 0x8000}},
    {"K32769", sign, {}},
    {"KK1", sign, {0x8007, 0xFFFF, 0xFFFF}},
    {"KK2147483647", none, {0x8007, 0x7FFF, 0xFFFF}},
    {"KK2147483648", none, {}},
    {"KK2147483648", sign, {0x8007, 0x8000, 0}},
    {"KK4294967306", none, {}},  // more than 32 bits: refused, not wrapped to 10
    {"K", none, {}},
    {"H10000", none, {}},
    {"HFFFF", none, {6, 0xFFFF}},
    {"H1", sign, {}},
    {"HH10000", none, {0x8006, 1, 0}},
    {"HHFFFFFFFF", none, {0x8006, 0xFFFF, 0xFFFF}},
    {"HH1", sign, {0x8006, 0xFFFF, 0xFFFF}},
    {"HH123456789", none, {}},
    {"H1a", none, {}},
    {"X377", none, {0, 1279}},
    {"X8", none, {}},
    {"Y400", none, {}},
    {"Y10", none, {0, 1288}},
    {"S1023", none, {0, 1023}},
    {"S1024", none, {}},
    {"M4095", none, {0, 6143}},
    {"M4094", threeBits, {}},
    {"M4093", threeBits, {0, 6141}},
    {"T5", none, {0, 1541}},
    {"C5", none, {0, 6149}},
    {"TT5", none, {}},
    {"D9999", none, {1, 9999}},
    {"DD9999", none, {}},
    {"DD9998", none, {0x8001, 9998}},
    {"D9998", [](auto& o) { o.registerPair = true; }, {1, 9998}},
    {"D9999", [](auto& o) { o.registerPair = true; }, {}},
    {"D9996", [](auto& o) { o.fourWords = true; }, {1, 9996}},
    {"D9997", [](auto& o) { o.fourWords = true; }, {}},
    {"K4Y10", none, {11, 1288}},
    {"K8M4064", none, {15, 6112}},
    {"K8M4065", none, {}},
    {"K1X8", none, {}},
    {"K0X0", none, {}},
    {"K9X0", none, {}},
    {"K2S1016", none, {9, 1016}},
    {"K2S1017", none, {}},
    {"T255", wordForm, {1, 10736}},
    {"TT254", wordForm, {0x8001, 10735}},
    {"TT255", wordForm, {}},
    {"C199", wordForm, {1, 10936}},
    {"C200", wordForm, {}},
    {"C200", [](auto& o) { o.wordForm = o.registerPair = true; }, {1, 10937}},
    {"CC255", wordForm, {0x8001, 11047}},
    {"CC199", [](auto& o) { o.wordForm = o.doubleCounter = true; }, {}},
    {"CC200", [](auto& o) { o.wordForm = o.doubleCounter = true; }, {0x8001, 10937}},
    {"V7", none, {1, 10007}},
    {"V8", none, {}},
    {"Z7", none, {0x8001, 10022}},
    {"Z7", [](auto& o) { o.fourWords = true; }, {}},
    {"P255", none, {1, 10279}},
    {"P256", none, {}},
    {"Q1", none, {}},
    // Range options apply to constants only.
    {"K256", [](auto& o) { o.constant = o.moduleNumber = true; }, {}},
    {"K255", [](auto& o) { o.constant = o.moduleNumber = true; }, {7, 255}},
    {"K7", [](auto& o) { o.constant = o.length = true; }, {}},
    {"K6", [](auto& o) { o.constant = o.length = true; }, {7, 6}},
    {"K255", [](auto& o) { o.constant = o.station = true; }, {}},
    {"K1",
     [](auto& o) {
       // -1 falls below the station range, as 255 in the row before lies above it.
       o.constant = o.station = true;
       o.sign = 1;
     },
     {}},
    {"K0", [](auto& o) { o.constant = o.count16 = true; }, {}},
};

}  // namespace

TEST(OperandParser, OperandWords) {
  for (const TParseCase& c : kParseCases) {
    // A new probe for each row keeps options set for one token from reaching the next.
    TEncoderProbe<TArvaneEncode> p;
    EXPECT_EQ(p.Parse(c.token, c.setup), c.words) << c.token;
  }
}

// ApplyIndex changes the words left by the last Parse and returns true when it refuses the suffix,
// so a Parse has to come first.
TEST(OperandParser, IndexSuffix) {
  TEncoderProbe<TArvaneEncode> p;
  ASSERT_EQ(p.Parse("D0", none), (W{1, 0}));
  EXPECT_FALSE(p.ApplyIndex("V7"));
  // V7 adds 0x80 and 7 << 4 to the kind word: 0x01 + 0x80 + 0x70 = 0xF1. The address word stays as
  // it was.
  EXPECT_EQ(p.Words(), (W{0xF1, 0}));
  ASSERT_EQ(p.Parse("D100", none), (W{1, 100}));
  EXPECT_FALSE(p.ApplyIndex("V3"));
  EXPECT_EQ(p.Words()[0], 0xB1);
  ASSERT_FALSE(p.Parse("KK10", none).empty());
  EXPECT_FALSE(p.ApplyIndex("Z2"));
  // Z is marked by 0x100 where V has 0x80, so Z2 gives 0x8007 + 0x100 + 0x20 = 0x8127.
  EXPECT_EQ(p.Words()[0], 0x8127);
  for (const char* bad : {"V8", "V10", "Q1", "V", ""}) EXPECT_TRUE(p.ApplyIndex(bad)) << bad;
}

TEST(OperandParser, BitGroupsOf32BitInstructions) {
  TEncoderProbe<TArvaneEncode> p;
  // The setup leaves the options alone and sets the flag on the probe. K4 gives the kind 7 + 4 =
  // 0x0B, and the 32-bit instruction adds 0x8000.
  EXPECT_EQ(p.Parse("K4Y10", [&](auto&) { p.is32Instruction = true; }), (W{0x800B, 1288}));
}

TEST(OperandParser, K7ACSpeedLimit) {
  const auto speed = [](auto& o) { o.constant = o.noNegative = true; };
  TEncoderProbe<TArvaneEncode_K7AC> ac;
  // 500000 is 0x7A120, written as 7 and 0xA120, and is the last value accepted for K7AC. The other
  // two models must merely accept one more.
  EXPECT_EQ(ac.Parse("KK500000", speed), (W{0x8007, 7, 0xA120}));
  EXPECT_TRUE(ac.Parse("KK500001", speed).empty());
  TEncoderProbe<TArvaneEncode> a;
  EXPECT_FALSE(a.Parse("KK500001", speed).empty());
  TEncoderProbe<TArvaneEncode_K7B> b;
  EXPECT_FALSE(b.Parse("KK500001", speed).empty());
}

TEST(OperandParser, StatementForms) {
  // Whole statements carry the sign in their text, and a plain K or H in a D instruction widens to
  // 32 bits: DMOV K-1 gives 0x8007 and two words 0xFFFF.
  static const TStatementCase cases[] = {
      {{K7A, K7B, K7AC}, "MOV K-32768 D0", {50, 7, 0x8000, 1, 0}},
      {{K7A, K7B, K7AC}, "MOV K32768 D0", {}},
      {{K7A, K7B, K7AC}, "MOV H-1 D0", {}},
      {{K7A, K7B, K7AC}, "DMOV K-1 D0", {50, 0x8007, 0xFFFF, 0xFFFF, 0x8001, 0}},
      {{K7A, K7B, K7AC}, "DMOV K4294967306 D0", {}},
      {{K7A, K7B, K7AC}, "DMOV HFFFFFFFF D0", {50, 0x8006, 0xFFFF, 0xFFFF, 0x8001, 0}},
      {{K7A, K7B, K7AC}, "MOV D100V3 D0", {50, 0xB1, 100, 1, 0}},
      {{K7A, K7B, K7AC}, "DMOV K10@Z2 D0", {50, 0x8127, 0, 10, 0x8001, 0}},
  };
  CheckStatementCases(cases, std::size(cases));
}
