/*
 * Checks the conversions between raw bytes, numbers and their binary, octal, decimal, hex and
 * float texts, and the removal of block comments. A word's bytes come high byte first, while a
 * double word comes low word first, so the same four bytes read differently through the DWord and
 * the BytesTo functions. Text readers come in two kinds: the positional ones turn even odd
 * characters into a number and wrap at their width, the others return nullopt when the text is no
 * number in range.
 */
#include "generalutils.h"

#include <gtest/gtest.h>

using G = TGeneralUtils;

TEST(GeneralUtils, BitMasksAndTestBit) {
  TGeneralUtils g;
  const uint8_t expected[8] = {1, 2, 4, 8, 16, 32, 64, 128};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g.bitMasks[i], expected[i]);
  EXPECT_EQ(G::TestBit(0x100, 0), 0u);  // only the low byte is tested
  EXPECT_NE(G::TestBit(0x180, 7), 0u);
  // A bit number outside 0 to 7 gives 0.
  EXPECT_EQ(G::TestBit(0xFF, 8), 0u);
  EXPECT_EQ(G::TestBit(0xFF, -1), 0u);
}

TEST(GeneralUtils, WordBytesHighByteFirst) {
  const uint8_t a[] = {0x12, 0x34};
  EXPECT_EQ(G::WordToBinText(a), "0001_0010_0011_0100");
  EXPECT_EQ(G::WordToHexText(a), "1234");
  EXPECT_EQ(G::WordToUDecText(a), "4660");
  EXPECT_EQ(G::WordToSDecText(a), "4660");
  const uint8_t b[] = {0xFF, 0xFE};
  EXPECT_EQ(G::WordToUDecText(b), "65534");
  // 0xFFFE is 65534 unsigned; as a signed word it is 65534 - 65536 = -2.
  EXPECT_EQ(G::WordToSDecText(b), "-2");
  const uint8_t c[] = {0x80, 0x00};
  EXPECT_EQ(G::WordToSDecText(c), "-32768");
}

TEST(GeneralUtils, DWordBytesLowWordFirst) {
  // The words are 0x0001 and 0x0002, the low one first: 2 * 65536 + 1 = 131073.
  const uint8_t a[] = {0x00, 0x01, 0x00, 0x02};
  EXPECT_EQ(G::DWordToHexText(a), "00020001");
  EXPECT_EQ(G::DWordToUDecText(a), "131073");
  EXPECT_EQ(G::DWordToBinText(a), "0000_0000_0000_0010_0000_0000_0000_0001");
  const uint8_t neg[] = {0xFF, 0xFE, 0xFF, 0xFF};
  EXPECT_EQ(G::DWordToSDecText(neg), "-2");
  EXPECT_EQ(G::DWordToUDecText(neg), "4294967294");
  const uint8_t one[] = {0x00, 0x00, 0x3F, 0x80};
  EXPECT_FLOAT_EQ(G::DWordToFloat(one), 1.0f);
  EXPECT_EQ(G::DWordToFloatText(one), "1");
  const uint8_t tenth[] = {0xCC, 0xCD, 0x3D, 0xCC};  // 0.1f = 3DCCCCCD
  // The text shows the float widened to double with 15 significant digits, so the rounding of 0.1f
  // becomes visible.
  EXPECT_EQ(G::DWordToFloatText(tenth), "0.100000001490116");
  const uint8_t big[] = {0x78, 0xEC, 0x60, 0xAD};  // 1e20f = 60AD78EC
  EXPECT_EQ(G::DWordToFloatText(big), "1.00000002004088E20");
  // Two bytes are taken as the upper half of the float: 3F80 stands for 3F800000, which is 1.0.
  const uint8_t bytes[] = {0x3F, 0x80};
  EXPECT_FLOAT_EQ(G::BytesToFloat(bytes, 2), 1.0f);
  const uint8_t four[] = {0x12, 0x34, 0x56, 0x78};
  // No word swap here: the four bytes are read straight through, high byte first.
  EXPECT_EQ(G::BytesToNumber(four, 4), 0x12345678u);
  EXPECT_EQ(G::BytesToNumber(four, 1), 0x12u);
}

// Each character adds its distance from the digits, valid or not. In "-5" the minus counts as 45 -
// 48 = -3, so the sum is -3 * 10 + 5 = -25, and as a word 65536 - 25 = 65511. "70000" wraps to
// 70000 - 65536 = 4464.
TEST(GeneralUtils, PositionalReaders) {
  struct Case {
    uint32_t (*fn)(const std::string&);
    const char* text;
    uint32_t value;
  } cases[] = {
      {G::HexTextToNumber, "ff", 255},
      {G::HexTextToWord, "FF", 255},
      {G::HexTextToDWord, "3F800000", 1065353216u},
      {G::HexTextToValue, "1G", 39},  // 16 + 23: every character counts
      {G::HexTextToValue, "", 0},
      {G::HexTextToDWord, "100000000", 0},  // wraps at 32 bits
      {G::UDecTextToWord, "70000", 4464},
      {G::UDecTextToWord, "-5", 65511},
      {G::UDecTextToDWord, "4294967296", 0},
      {G::UDecTextToDWord, "123", 123},
      {G::BinTextToWord, "10000000000000001", 1},
      {G::BinTextToDWord, "1010", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.text), c.value) << c.text;
}

TEST(GeneralUtils, OctalTexts) {
  EXPECT_EQ(G::OctTextToDecText("17"), "15");
  EXPECT_EQ(G::OctTextToDecText("37777777777"), "4294967295");
  EXPECT_EQ(G::DecTextToOctText("15"), "17");
  EXPECT_EQ(G::DecTextToOctText("0"), "0");
  EXPECT_EQ(G::DecTextToOctText("268435455"), "1777777777");
  EXPECT_EQ(G::DecTextToOctText("268435456"), "2000000000");  // beyond the old limit
  EXPECT_EQ(G::DecTextToOctText("-1"), "37777777777");
  EXPECT_EQ(G::DecTextToOctText("1G"), std::nullopt);
  // One above the largest signed 32-bit number is refused, although -1 is accepted and shown as
  // its 32-bit pattern.
  EXPECT_EQ(G::DecTextToOctText("2147483648"), std::nullopt);
}

TEST(GeneralUtils, ReadersThatNeedANumberReportFailure) {
  EXPECT_EQ(G::FloatTextToHexText("1.0"), "3F800000");
  EXPECT_EQ(G::FloatTextToHexText(" -2.5 "), "C0200000");
  EXPECT_EQ(G::FloatTextToHexText("0.1"), "3DCCCCCD");
  EXPECT_EQ(G::FloatTextToHexText("1,5"), std::nullopt);
  EXPECT_EQ(G::FloatTextToHexText(""), std::nullopt);
  // 1e39 lies beyond the largest float, about 3.4e38, and must not turn into infinity; infinity
  // and NaN given by name are refused as well.
  for (const char* outOfRange : {"1e39", "-1e39", "inf", "nan"})
    EXPECT_EQ(G::FloatTextToHexText(outOfRange), std::nullopt) << outOfRange;
  EXPECT_EQ(G::FloatTextToHexText("3.4e38"), "7F7FC99E");
  EXPECT_EQ(G::SDecTextToDWord("-2"), 0xFFFFFFFEu);
  EXPECT_EQ(G::SDecTextToDWord("+7"), 7u);
  // The mask compares the low word only, whatever the upper bits hold: 65536 - 5 = 65531.
  EXPECT_EQ(G::SDecTextToWord("-5").value() & 0xFFFF, 65531u);
  EXPECT_EQ(G::SDecTextToDWord("2147483648"), std::nullopt);
  EXPECT_EQ(G::SDecTextToDWord("12abc"), std::nullopt);
  EXPECT_EQ(G::SDecTextToDWord("--1"), std::nullopt);
}

TEST(GeneralUtils, HexAndBinaryValueTexts) {
  EXPECT_EQ(G::IntToHex4(0x1A), "001A");
  // Four digits are a minimum width, so larger values are not cut.
  EXPECT_EQ(G::IntToHex4(0x12345), "12345");
  EXPECT_EQ(G::IntToHex4(-1), "FFFFFFFF");
  EXPECT_EQ(G::IntToHex8(0x1A), "0000001A");
  EXPECT_EQ(G::WordValueToBinText(0x1234, true), "0001_0010_0011_0100");
  EXPECT_EQ(G::WordValueToBinText(0x1234, false), "0001001000110100");
  EXPECT_EQ(G::DWordValueToBinText(-1, true), "1111_1111_1111_1111_1111_1111_1111_1111");
  EXPECT_EQ(G::NibbleToBinText('a'), "1010");
  EXPECT_EQ(G::NibbleToBinText('F'), "1111");
  EXPECT_EQ(G::NibbleToBinText('g'), "HexToBin Error");
}

TEST(GeneralUtils, DisplayFormats) {
  const uint8_t w[] = {0xFF, 0xFE, 0x00, 0x01};
  // d16s uses the first word only, FFFE; h32 takes both and puts the second word in front.
  EXPECT_EQ(G::BytesToDisplayText("d16s", w), "-2");
  EXPECT_EQ(G::BytesToDisplayText("h32", w), "0001FFFE");
  EXPECT_EQ(G::DisplayTextToValue("b16", "0001_0010_0011_0100"), 0x1234u);
  EXPECT_EQ(G::DisplayTextToValue("d16s", "-2"), 0xFFFEu);
  EXPECT_EQ(G::DisplayTextToValue("float", "1.0"), 1065353216u);
  EXPECT_EQ(G::DisplayTextToValue("float", "x"), std::nullopt);
  EXPECT_EQ(G::DisplayTextToValue("bit1k", "5"), 9999u);
}

TEST(GeneralUtils, RemoveBlockComments) {
  const std::vector<std::string> in = {"LD X0 /* a */ OUT Y0", "/* b", "c", "d */ END"};
  // The result keeps one line for each input line, emptied ones included, so line positions still
  // match the source. The two spaces around the removed comment both stay.
  EXPECT_EQ(RemoveBlockComments(in, "/*", "*/"), (std::vector<std::string>{"LD X0  OUT Y0", "", "", "END"}));
  EXPECT_EQ(in.size(), 4u);  // the input is not changed
  EXPECT_EQ(in[0], "LD X0 /* a */ OUT Y0");
  // A comment may close and another open in one line: the second line ends the one from the first,
  // drops "z" and opens one that swallows "D". Line ends are trimmed.
  const std::vector<std::string> more = {"  A /*x*/ B /*y", "*/C/*z*/ /* open", "D", "*/", "  E  "};
  EXPECT_EQ(RemoveBlockComments(more), (std::vector<std::string>{"A  B", "C", "", "", "E"}));
}
