// The operand rules: operand texts, entry checks with their messages, arrow
// steps, the bit-group clamp and the bounds of the range table.
#include <gtest/gtest.h>

#include "operandrules.h"
#include "wizardtestutil.h"

namespace {

// The first four fields go to BuildOperandText in this order and text is what it must return.
// Cases of a kind without a bit group still carry an n, to show that it stays out of the text.
struct TBuildCase {
  const char *kind, *n, *index, *number, *text;
};

// An index follows a device number directly, D 0 with Z1 giving "D0Z1", but is set off by "@"
// after the constants K and H, as in "K10@V0". For a bit group n replaces the letter n of the
// kind, so KnX with n 2, number 10 and V1 gives "K2X10V1". An empty number leaves the part before
// it alone, "K4Y".
TEST(OperandText, KindNumberAndIndex) {
  const TBuildCase cases[] = {
      {"KnY", "4", "", "", "K4Y"},      {"D", "1", "", "100", "D100"},       {"KnM", "4", "", "0", "K4M0"},
      {"K", "1", "V0", "10", "K10@V0"}, {"D", "1", "Z1", "0", "D0Z1"},       {"F", "1", "", "1.5", "F1.5"},
      {"H", "1", "Z7", "ff", "Hff@Z7"}, {"KnX", "2", "V1", "10", "K2X10V1"}, {"M", "1", "", "7", "M7"},
  };
  for (const TBuildCase& c : cases)
    EXPECT_EQ(BuildOperandText(c.kind, c.n, c.index, c.number), c.text) << c.kind << " " << c.number;
}

// The bounds are 64 bits wide so that the unsigned 32-bit highest, FFFFFFFF, fits beside the
// negative lowest of K.
struct TCheckCase {
  const char* kind;
  bool op32;
  int64_t lowest, highest;
  const char* text;
  const char* message;  // empty: accepted
  const char* after;    // the text after the check
};

// Bounds are handed in as plain numbers whatever radix the text has: "374" typed for KnY or KnX is
// octal for 252 and just fits, while "400" is 256 and is refused. A refused text comes back
// unchanged; an accepted one changes only for F, where "5" becomes "5.0".
TEST(OperandCheck, LengthRangeOctalHexAndFloat) {
  const TCheckCase cases[] = {
      // Too long before any digit is looked at; the sign has its place.
      {"K", false, -32768, 32767, "123456", "Inputing data range -32768 ~ 32767", "123456"},
      {"K", false, -32768, 32767, "-32768", "", "-32768"},
      {"K", false, -32768, 32767, "-32769", "Inputing data range -32768 ~ 32767", "-32769"},
      {"K", false, -32768, 32767, "32768", "Inputing data range -32768 ~ 32767", "32768"},
      {"K", false, -32768, 32767, "-", "Inputing data range -32768 ~ 32767", "-"},
      {"K", true, -2147483648LL, 2147483647, "-2147483648", "", "-2147483648"},
      {"K", true, -2147483648LL, 2147483647, "2147483648", "Inputing data range -2147483648 ~ 2147483647",
       "2147483648"},
      // Ten digits do not wrap around 32 bits into the range.
      {"D", true, 0, 9998, "4294967297", "Inputing data range 0 ~ 9998", "4294967297"},
      {"T", true, 0, 255, "4294967296", "Inputing data range 0 ~ 255", "4294967296"},
      {"D", false, 0, 9999, "", "Inputing data range 0 ~ 9999", ""},
      {"D", false, 0, 9999, "12a", "Inputing error", "12a"},
      {"D", false, 0, 9999, "-5", "Inputing error", "-5"},
      // Octal devices; the bit groups' highest in octal, the devices' in decimal.
      {"X", false, 0, 255, "8", "Data Number is Octal", "8"},
      {"X", false, 0, 255, "1000", "Inputing data range 0 ~ 255", "1000"},
      {"Y", false, 0, 255, "400", "Inputing data range 0 ~ 255", "400"},
      {"KnY", false, 0, 252, "400", "Inputing data range 0 ~ 374", "400"},
      {"KnX", false, 0, 252, "374", "", "374"},
      // Hexadecimal: the range of the operand's width.
      {"H", true, 0, 0xFFFFFFFFLL, "123456789", "Inputing data range 0 ~ FFFFFFFF", "123456789"},
      {"H", false, 0, 65535, "123456789", "Inputing data range 0 ~ FFFF", "123456789"},
      {"H", false, 0, 65535, "10000", "Inputing data range 0 ~ FFFF", "10000"},
      {"H", false, 0, 65535, "ffff", "", "ffff"},
      {"H", true, 0, 0xFFFFFFFFLL, "FFFFFFFF", "", "FFFFFFFF"},
      {"H", false, 0, 65535, "fg", "Inputing error", "fg"},
      {"H", false, 0, 65535, "", "Inputing data range 0 ~ FFFF", ""},
      // Floating point: a whole number gets ".0".
      {"F", true, -2147483648LL, 2147483647, "5", "", "5.0"},
      {"F", true, -2147483648LL, 2147483647, "-1.5", "", "-1.5"},
      {"F", true, -2147483648LL, 2147483647, "1.5.2", "Inputing error", "1.5.2"},
      // The n edit of a bit group.
      {"Kn", true, 1, 8, "8", "", "8"},
      {"Kn", true, 1, 8, "9", "Inputing data range 1 ~ 8", "9"},
      {"Kn", false, 1, 4, "5", "Inputing data range 1 ~ 4", "5"},
      {"Kn", false, 1, 4, "0", "Inputing data range 1 ~ 4", "0"},
  };
  for (const TCheckCase& c : cases) {
    // A new recorder for each case, so that the count of messages below belongs to this case
    // alone.
    TRecordedMessages m;
    // The check takes the text by reference and may rewrite it, so it works on a copy of the
    // table's entry.
    std::string text = c.text;
    const bool refused = CheckOperandValue(c.kind, c.op32, c.lowest, c.highest, text, m);
    const std::string what = std::string(c.kind) + " " + c.text;
    EXPECT_EQ(refused, *c.message != '\0') << what;
    // Last() is empty when nothing was shown, so this one comparison also proves that an accepted
    // entry stays silent.
    EXPECT_EQ(m.Last(), c.message) << what;
    // The caption names the kind of operand; an accepted entry has no message and so no caption to
    // compare.
    if (refused) {
      EXPECT_EQ(m.LastCaption(), c.kind) << what;
    }
    EXPECT_EQ(text, c.after) << what;
    EXPECT_LE(m.shown.size(), 1u) << what;
  }
}

struct TStepCase {
  const char* kind;
  bool op32;
  const char* text;
  bool up;
  int64_t lowest, highest;
  const char* next;
};

// One step past a bound lands on the other: K 32767 up gives -32768, and KnY 0 down gives 252,
// written in octal as 374. A text already out of range, 40000, wraps going up but going down only
// loses one. Results keep the radix of the kind, X 7 up being 10, and hexadecimal letters come out
// in lower case. An empty text counts as zero.
TEST(OperandStep, ArrowsWrapAndKeepTheRadix) {
  const TStepCase cases[] = {
      {"K", false, "32767", true, -32768, 32767, "-32768"},
      {"K", false, "-32768", false, -32768, 32767, "32767"},
      {"K", false, "40000", true, -32768, 32767, "-32768"},
      {"K", false, "40000", false, -32768, 32767, "39999"},
      {"K", false, "", true, -32768, 32767, "1"},
      {"D", false, "0", false, 0, 9999, "9999"},
      {"D", true, "9998", true, 0, 9998, "0"},
      {"H", false, "9", true, 0, 65535, "a"},
      {"H", false, "ffff", true, 0, 65535, "0"},
      {"H", false, "0", false, 0, 65535, "ffff"},
      {"H", true, "ffffffff", true, 0, 0xFFFFFFFFLL, "0"},
      {"H", true, "", false, 0, 0xFFFFFFFFLL, "ffffffff"},
      {"H", true, "7FFFFFFF", true, 0, 0xFFFFFFFFLL, "80000000"},
      {"X", false, "7", true, 0, 255, "10"},
      {"X", false, "377", true, 0, 255, "0"},
      {"KnY", false, "0", false, 0, 252, "374"},
      {"F", true, "1.5", true, -2147483648LL, 2147483647, "2.5"},
      {"F", true, ".25", true, -2147483648LL, 2147483647, "1.25"},
      {"F", true, "-.5", true, -2147483648LL, 2147483647, "1.5"},
      {"Kn", false, "4", true, 1, 4, "1"},
      {"Kn", true, "1", false, 1, 8, "8"},
  };
  // The recorder must stay empty in each case, the empty texts and the out-of-range 40000
  // included: a step corrects or wraps without a message.
  for (const TStepCase& c : cases) {
    TRecordedMessages m;
    EXPECT_EQ(StepValue(c.kind, c.text, c.op32, c.up, c.lowest, c.highest, m), c.next)
        << c.kind << " " << c.text << (c.up ? " up" : " down");
    EXPECT_TRUE(m.shown.empty());
  }
}

TEST(OperandStep, UnreadableTextIsReportedAndCountsAsZero) {
  TRecordedMessages m;
  // "12x" is read as 0 and not as 12, so the step up gives 1.
  EXPECT_EQ(StepValue("D", "12x", false, true, 0, 9999, m), "1");
  ASSERT_EQ(m.shown.size(), 1u);
  EXPECT_EQ(m.Last(), "Inputing error");
  EXPECT_EQ(m.LastCaption(), "D");
  // A number beyond 64 bits is unreadable, never wrapped.
  EXPECT_EQ(StepValue("K", "99999999999999999999", true, false, -2147483648LL, 2147483647, m), "-1");
  // The recorder is not renewed between the two steps, so two means one message for each.
  EXPECT_EQ(m.shown.size(), 2u);
}

// The result is how many devices the group takes beyond its first, 4 * n - 1, and the number is
// lowered to the highest less that span when it lies above it. For n 4 the span is 15.
TEST(OperandClamp, BitGroupsStayInsideTheirDevices) {
  std::string number = "370";
  EXPECT_EQ(ClampKnNumber("KnY", "4", 255, number), 15);
  EXPECT_EQ(number, "360");  // 255 - 15 = 240 = octal 360
  number = "4090";
  // n 2 spans 7 more bits, so the last start is 4095 - 7 = 4088 and 4090 is pulled back to it.
  EXPECT_EQ(ClampKnNumber("KnM", "2", 4095, number), 7);
  EXPECT_EQ(number, "4088");
  number = "100";
  // 100 lies well below 1023 - 3 = 1020, so the number stays while the span is still returned.
  EXPECT_EQ(ClampKnNumber("KnS", "1", 1023, number), 3);
  EXPECT_EQ(number, "100");
  number = "9999";
  // A kind that is no bit group, or an n that is no number, gives span 0 and leaves the number
  // alone, even 9999 above a highest of 4095.
  EXPECT_EQ(ClampKnNumber("D", "4", 9999, number), 0);
  EXPECT_EQ(ClampKnNumber("KnM", "x", 4095, number), 0);
  EXPECT_EQ(number, "9999");
}

TEST(OperandClamp, OctalAndHexadecimalTextsNeverOverflow) {
  EXPECT_EQ(OctToInt("377"), 255);
  EXPECT_EQ(HexToInt("fF"), 255);
  EXPECT_EQ(HexToInt("G"), 'G' - '0');  // an unknown character counts by its code
  // Sixty octal digits stand for 180 bits and forty hexadecimal ones for 160. The value must stay
  // large, since one wrapped to something small or negative would pass a later range check.
  EXPECT_GT(OctToInt(std::string(60, '7')), int64_t{1} << 50);
  EXPECT_GT(HexToInt(std::string(40, 'F')), int64_t{1} << 50);
  EXPECT_EQ(OctText(240), "360");
  EXPECT_EQ(HexTextLower(0xABCDEF), "abcdef");
}

// Each case starts from the number "0"; the last field differs from it only where the choice of
// kind has to rewrite the number.
struct TRangeCase {
  const char* mnemonic;
  int row;
  const char* kind;
  bool op32;
  int64_t lowest, highest;
  const char* number;  // the number text after the choice
};

// The highest drops by what an operand takes beyond its first device. A 32-bit D ends at 9998, the
// result of DMUL at 9999 - 3 = 9996, and the three bits of a comparison at 4095 - 2 = 4093. C
// changes its whole range with the width, 0 to 199 or 200 to 255. DCNT lifts the number 0 to its
// lowest, 200, and F turns "0" into "0.0".
TEST(OperandBounds, RangeTableAndInstructionRules) {
  const std::vector<TDevRangeRow>& ranges = BuiltCatalogue().ranges;
  const TRangeCase cases[] = {
      {"MOV", 1, "K", false, -32768, 32767, "0"},
      {"DMOV", 1, "K", true, -2147483648LL, 2147483647, "0"},
      {"MOV", 1, "H", false, 0, 65535, "0"},
      {"DMOV", 1, "H", true, 0, 0xFFFFFFFFLL, "0"},
      {"MOV", 2, "D", false, 0, 9999, "0"},
      {"DMOV", 2, "D", true, 0, 9998, "0"},
      {"MOV", 1, "C", false, 0, 199, "0"},
      {"DMOV", 1, "C", true, 200, 255, "0"},
      {"MOV", 1, "KnX", false, 0, 255, "0"},
      {"DCNT", 1, "C", true, 200, 255, "200"},
      {"CMP", 3, "M", false, 0, 4093, "0"},
      {"DCMP", 3, "Y", false, 0, 253, "0"},
      {"ZCP", 4, "S", false, 0, 1021, "0"},
      {"ZCP", 3, "D", false, 0, 9999, "0"},
      {"DMUL", 3, "D", true, 0, 9996, "0"},
      {"DMUL", 3, "T", true, 0, 252, "0"},
      {"DMUL", 3, "C", true, 200, 254, "0"},
      {"DEMUL", 3, "D", true, 0, 9996, "0"},
      {"DMOV", 1, "T", true, 0, 254, "0"},
      {"MMOV", 2, "T", true, 0, 254, "0"},
      {"MOV", 1, "T", false, 0, 255, "0"},
      {"DECMP", 3, "M", false, 0, 4093, "0"},
      {"DEZCPP", 4, "Y", false, 0, 253, "0"},
      {"DEADD", 1, "F", true, -2147483648LL, 2147483647, "0.0"},
      {"DEZCP", 3, "F", true, -2147483648LL, 2147483647, "0.0"},
  };
  for (const TRangeCase& c : cases) {
    TOperandBounds b;
    // Set anew for each case, because loading a range can rewrite the number.
    std::string number = "0";
    LoadOperandRange(ranges, c.mnemonic, c.row, c.kind, c.op32, b, number);
    // The parentheses around the braces are needed: without them the preprocessor would take the
    // comma inside as one between macro arguments.
    EXPECT_EQ(b, (TOperandBounds{c.lowest, c.highest})) << c.mnemonic << " row " << c.row << " " << c.kind;
    EXPECT_EQ(number, c.number) << c.mnemonic << " row " << c.row << " " << c.kind;
  }
  // A kind without a range row keeps the bounds it had.
  TOperandBounds b{3, 7};
  // The bounds 3 and 7 are arbitrary marks that no case above expects, so finding them again
  // proves that nothing was written.
  std::string number = "0";
  LoadOperandRange(ranges, "MOV", 1, "Q", false, b, number);
  EXPECT_EQ(b, (TOperandBounds{3, 7}));
  // Row 4 keeps its number for a floating-point constant.
  LoadOperandRange(ranges, "DEZCP", 4, "F", true, b, number);
  EXPECT_EQ(number, "0");
}

}  // namespace
