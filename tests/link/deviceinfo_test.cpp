/*
 * Checks the rules for device names, display formats and typed values, mostly through tables of
 * accepted and refused texts. Names are split into letters and a number, from which the address,
 * validity and width class are derived, so the tables share the same limits and look at them from
 * different sides. Value checks look at text alone and need no device. The last test covers the
 * table that owns the monitored entries.
 */
#include "deviceinfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct AddressCase {
  const char* name;
  // Holds nullopt when the name has no address, since 0 is a real address, that of S0.
  std::optional<uint16_t> address;
};

TEST(DeviceInfo, AddressMap) {
  // X and Y numbers are octal: X17 is 1 * 8 + 7 = 15, hence 0x0400 + 0x0F, and X8 is no number at
  // all. M and D are split into two ranges. M1536 starts again at 0xB000, and D9999 is 9999 - 4096
  // = 5903 = 0x170F above 0x9000, giving 0xA70F. Z takes two addresses for each number, so Z7 lies
  // 14 above Z0.
  const AddressCase cases[] = {
      {"S0", 0x0000},
      {"S1023", 0x03FF},
      {"S1024", std::nullopt},
      {"X0", 0x0400},
      {"X17", 0x040F},
      {"x17", 0x040F},
      {"X377", 0x04FF},
      {"X400", std::nullopt},
      {"X8", std::nullopt},
      {"Y377", 0x05FF},
      {"T0", 0x0600},
      {"T255", 0x06FF},
      {"T256", std::nullopt},
      {"M0", 0x0800},
      {"M1535", 0x0DFF},
      {"M1536", 0xB000},
      {"M4095", 0xB9FF},
      {"M4096", std::nullopt},
      {"C0", 0x0E00},
      {"C255", 0x0EFF},
      {"D0", 0x1000},
      {"D4095", 0x1FFF},
      {"D4096", 0x9000},
      {"D9999", 0xA70F},
      {"D10000", std::nullopt},
      {"d100", 0x1064},
      {"D1799", 0x1707},
      {"V0", 0xA710},
      {"V7", 0xA717},
      {"V8", std::nullopt},
      {"Z0", 0xA718},
      {"Z7", 0xA726},
      {"Z8", std::nullopt},
      {"P0", 0xA728},
      {"P255", 0xA827},
      {"P256", std::nullopt},
      {"OX0", 0xA828},
      {"OX99", 0xA88B},
      {"OY0", 0xA88C},
      {"OY99", 0xA8EF},
      {"OX100", std::nullopt},
      {"O100", 0xA8F0},
      {"O5", std::nullopt},
      {"Q5", std::nullopt},
      {"DX5", std::nullopt},
      {"D", std::nullopt},
      {"", std::nullopt},
      {"D-5", std::nullopt},
      {"D99999999999999999999", std::nullopt},
  };
  for (const AddressCase& c : cases) EXPECT_EQ(TDeviceInfo::GetDevAddress(c.name), c.address) << c.name;
}

TEST(DeviceInfo, SplitKeepsLettersDigitsAndMinus) {
  std::string letters, number;
  // Letters and digits are collected separately wherever they stand, so the split alone does not
  // prove a name well formed: D1A2 comes out as DA and 12.
  TDeviceInfo::SplitDevName("D1A2", letters, number);
  EXPECT_EQ(letters, "DA");
  EXPECT_EQ(number, "12");
  TDeviceInfo::SplitDevName("D-5", letters, number);
  EXPECT_EQ(letters, "D");
  EXPECT_EQ(number, "-5");
  EXPECT_EQ(TDeviceInfo::GetDevType("OX12"), "OX");
  EXPECT_EQ(TDeviceInfo::GetDevNumber("D100"), "100");
}

// A name check is stricter than an address lookup, so a name can have an address and still be
// refused here.
TEST(DeviceInfo, NameCheck) {
  // An empty or blank name is valid and means no device. Blanks around a name are ignored, but one
  // inside it is an error. Leading zeros are allowed, so Y0017 is the octal 17.
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"D", false},
      {"D 1", false},
      {"d100", true},
      {" D100 ", true},
      {"X17", true},
      {"X8", false},
      {"X377", true},
      {"X400", false},
      {"Y0017", true},
      {"T255", true},
      {"T256", false},
      {"C255", true},
      {"C256", false},
      {"S1023", true},
      {"S1024", false},
      {"M4095", true},
      {"M4096", false},
      {"D9999", true},
      {"D10000", false},
      {"V7", true},
      {"V8", false},
      {"Z7", true},
      {"Z8", false},
      // Program registers have addresses but are not names a user may monitor.
      {"P0", false},
      {"O100", false},
      {"OX0", false},
      {"OY5", false},
      // A second letter is never part of a valid name.
      {"DX5", false},
      {"MY1", false},
      {"D1A", false},
      {"D-5", false},
      {"Q1", false},
      {"D99999999999", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TDeviceInfo::CheckDevName(c.name), c.valid) << "'" << c.name << "'";
}

TEST(DeviceInfo, WidthClasses) {
  // The classes overlap: T and C have a bit as well as a value. Counters change width at 200, so
  // C199 is a word and C200 a double word. A letter without a number belongs to no class.
  const struct {
    const char* name;
    bool bit, word, dword;
  } cases[] = {
      {"T5", true, true, false},    {"C199", true, true, false}, {"C200", true, false, true},
      {"D0", false, true, false},   {"V3", false, true, false},  {"Z3", false, false, true},
      {"P1", false, true, false},   {"OX1", false, true, false}, {"OY1", false, true, false},
      {"O100", false, true, false}, {"M5", true, false, false},  {"x7", true, false, false},
      {"s3", true, false, false},   {"D", false, false, false},  {"Z", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TDeviceInfo::IsBitDevType(c.name), c.bit) << c.name;
    EXPECT_EQ(TDeviceInfo::IsWordDev(c.name), c.word) << c.name;
    EXPECT_EQ(TDeviceInfo::IsDWordDev(c.name), c.dword) << c.name;
  }
}

TEST(DeviceInfo, FormatNames) {
  EXPECT_TRUE(TDeviceInfo::IsFormatName(""));
  // The name check ignores case and outer blanks, unlike the class tests below. A text that passes
  // here may therefore still fail those until it is brought to its exact form.
  EXPECT_TRUE(TDeviceInfo::IsFormatName(" FLOAT "));
  EXPECT_TRUE(TDeviceInfo::IsFormatName("bit8k"));
  EXPECT_FALSE(TDeviceInfo::IsFormatName("bit9k"));
  EXPECT_TRUE(TDeviceInfo::IsBitFormat("bit"));
  EXPECT_TRUE(TDeviceInfo::IsBitFormat("bit3k"));
  EXPECT_FALSE(TDeviceInfo::IsBitFormat("BIT"));  // class tests are exact
  EXPECT_TRUE(TDeviceInfo::IsWordFormat("d16s"));
  EXPECT_FALSE(TDeviceInfo::IsWordFormat("d32s"));
  EXPECT_TRUE(TDeviceInfo::IsDWordFormat("float"));
  EXPECT_FALSE(TDeviceInfo::IsDWordFormat("h16"));
}

// Names the checkers so that one table can hold cases for all seven of them.
enum Check { Hex16, Hex32, U16, S16, U32, S32, Float };

bool RunCheck(Check check, const std::string& text) {
  switch (check) {
    case Hex16:
      return TDeviceInfo::IsHex16Text(text);
    case Hex32:
      return TDeviceInfo::IsHex32Text(text);
    case U16:
      return TDeviceInfo::IsUnsigned16Text(text);
    case S16:
      return TDeviceInfo::IsSigned16Text(text);
    case U32:
      return TDeviceInfo::IsUnsigned32Text(text);
    case S32:
      return TDeviceInfo::IsSigned32Text(text);
    case Float:
      return TDeviceInfo::IsFloatText(text);
  }
  // Reached only for a value outside the enumeration; each listed check returns from the switch.
  return false;
}

TEST(DeviceInfo, ValueTexts) {
  // The 16-bit decimal checks limit the digits as well as the value: 00123 passes with five,
  // 000001 fails with six. The 32-bit ones refuse leading zeros. 4294967301 is 2^32 + 5 and would
  // look like 5 if it wrapped, so the range must be checked before narrowing. Hex16 and U16 accept
  // an empty text, and Float accepts a lone sign or point, so a valid text is not always one that
  // converts to a number.
  const struct {
    Check check;
    const char* text;
    bool valid;
  } cases[] = {
      {Hex16, " ABCD ", true},
      {Hex16, "abcd", true},
      {Hex16, "ABCDE", false},
      {Hex16, "G1", false},
      {Hex16, "", true},
      {Hex32, "FFFFFFFF", true},
      {Hex32, "1FFFFFFFF", false},
      {U16, "00123", true},
      {U16, "65535", true},
      {U16, "65536", false},
      {U16, "000001", false},
      {U16, "-1", false},
      {U16, "", true},
      {S16, "-32768", true},
      {S16, "32767", true},
      {S16, "-32769", false},
      {S16, "32768", false},
      {S16, "-", false},
      {S16, "-0012", true},
      {S16, "1-2", false},
      {U32, "0", true},
      {U32, "00123", false},
      {U32, "4294967295", true},
      {U32, "4294967296", false},
      {U32, "14294967295", false},
      {S32, "-2147483648", true},
      {S32, "2147483647", true},
      {S32, "-2147483649", false},
      {S32, "2147483648", false},
      {S32, "007", false},
      {S32, "-0", false},
      {S32, "-", false},
      {S32, "0", true},
      {S32, " -5 ", true},
      {S32, "4294967301", false},
      {Float, "1.5", true},
      {Float, "-", true},
      {Float, ".", true},
      {Float, "-.", true},
      {Float, "-1.5", true},
      {Float, "1.5.2", false},
      {Float, "1e5", false},
      {Float, "--1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(RunCheck(c.check, c.text), c.valid) << c.check << " '" << c.text << "'";
}

TEST(DeviceInfo, BinaryTexts) {
  // The length limit counts binary digits only: this text has nine characters but eight digits, so
  // it fits 8 and not 7.
  EXPECT_TRUE(TDeviceInfo::IsBinText("0101_1111", 8));
  EXPECT_FALSE(TDeviceInfo::IsBinText("0101_1111", 7));
  EXPECT_TRUE(TDeviceInfo::IsBinText(" 0101 1111 ", 8));
  // Separators alone pass because there are no digits to exceed the limit.
  EXPECT_TRUE(TDeviceInfo::IsBinText("__", 1));
  EXPECT_FALSE(TDeviceInfo::IsBinText("0102", 16));
  EXPECT_EQ(TDeviceInfo::StripBinSeparators(" 10_01 1 "), "10011");
}

TEST(DeviceInfo, ConstantOperands) {
  // K takes a signed 32-bit decimal, so K2147483648 is one too many, and H takes at most eight
  // hexadecimal digits. Both need at least one digit, while F is accepted alone. Digits without a
  // letter also count as a constant, even thirteen of them.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"K-5", true},          {"KK10", true},          {"k100", true}, {"H1F", true},
      {"HHFFFF", true},       {"F1.5", true},          {"F", true},    {"F-.5", true},
      {"123", true},          {"0012345678901", true}, {"K", false},   {"KK", false},
      {"H", false},           {"HH", false},           {"", false},    {"K1.5", false},
      {"K2147483648", false}, {"H123456789", false},   {"HG", false},  {"D100", false},
      {"F1.2.3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TDeviceInfo::IsConstantText(c.text), c.valid) << "'" << c.text << "'";
}

TEST(DeviceInfo, DeviceTableOwnsItsRows) {
  TDeviceTable table;
  EXPECT_TRUE(table.rows.empty());
  // There is no current row at first; 0 would already mean the first one.
  EXPECT_EQ(table.position, -1);
  table.rows.push_back(std::make_unique<TDeviceTableEntry>(TDeviceTableEntry{"D0", "d16s", "speed"}));
  // The raw pointer is taken before the vector grows. Growth moves the unique_ptrs to new storage
  // but not the entries they own, so code may hold an entry's address for as long as its row
  // exists.
  TDeviceTableEntry* first = table.rows.front().get();
  for (int i = 0; i < 100; ++i) table.rows.push_back(std::make_unique<TDeviceTableEntry>());
  EXPECT_EQ(first->devName, "D0");  // entries keep their addresses as rows grow
}

}  // namespace
