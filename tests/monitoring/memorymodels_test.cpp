// The memories of the bit and register views: device counts per model, cell
// texts and checks, the blocks a transfer moves, and the export file both
// ways with its checks.
#include <gtest/gtest.h>

#include "bitmemory.h"
#include "devicecounts.h"
#include "wordmemory.h"

namespace {

using Page = TBitMemory::TPage;

// The counts come from a lookup by model tag and, for DevKindCount, by kind letter. A tag or
// letter without a row is expected to give 0 instead of an error, even for the letter '\0'.
TEST(DeviceCounts, EveryModelHasItsRowAndOtherTagsHaveNone) {
  for (const char* model : {"VK7A", "VK7B", "VK7AC"}) {
    EXPECT_EQ(TBitMemory::DeviceCount(model, TBitMemory::MPage), 4096) << model;
    EXPECT_EQ(TBitMemory::DeviceCount(model, TBitMemory::SPage), 1024) << model;
    EXPECT_EQ(TWordMemory::DeviceCount(model), 10000) << model;
    EXPECT_EQ(DevKindCount(model, 'X'), 256);
    EXPECT_EQ(DevKindCount(model, 'Z'), 16);
  }
  EXPECT_EQ(TWordMemory::DeviceCount("VK8"), 0);
  EXPECT_EQ(DevKindCount("VK7A", 'Q'), 0);
  EXPECT_EQ(DevKindCount("VK7A", '\0'), 0);
}

// The count is handed to the calls and not kept in the memory. The M page has 4096 bits, but rows
// of ten cells need 410 rows, that is 4100 cells, so cells 4096 to 4099 exist with no bit behind
// them. They must read "Unused" and ignore commands.
TEST(BitMemory, CellsBeyondTheCountAreUnusedAndNoCommandChangesThem) {
  TBitMemory m;
  const int32_t count = 4096;
  m.SetBit(TBitMemory::MPage, 4095, true, count);
  EXPECT_EQ(m.CellText(TBitMemory::MPage, 4095, count), "ON");
  EXPECT_EQ(m.CellText(TBitMemory::MPage, 4094, count), "OFF");
  for (int n = 4096; n < 4100; ++n) EXPECT_EQ(m.CellText(TBitMemory::MPage, n, count), "Unused");
  // Relay n is bit n % 8 of byte n / 8, lowest bit first: 4095 = 511 * 8 + 7, so M4095 alone makes
  // byte 511 equal 0x80.
  EXPECT_EQ(m.M.Bytes[511], 0x80);

  // Relays 4090 to 4099 (row M4090): only those below the count change.
  TBitMemory copy = m;
  // A cell range is top row, left column, bottom row, right column, and a cell's number is row *
  // 10 + column. Row 409 with columns 0 to 9 is therefore 4090 to 4099.
  m.SetRange(TBitMemory::MPage, {409, 0, 409, 9}, true, count);
  // M4090 is bit 2 of byte 511 (511 * 8 = 4088), so bits 2 to 7 are on: 0xFC. M4088 and M4089 lie
  // before the range and stay off.
  EXPECT_EQ(m.M.Bytes[511], 0xFC);  // M4090-M4095
  // Number 4097 is past the count and -1 is before the first relay. Both calls must do nothing;
  // the whole-page comparison below would show a stray bit in whichever byte it landed.
  m.ToggleBit(TBitMemory::MPage, 4097, count);
  m.SetBit(TBitMemory::MPage, -1, true, count);
  m.SetRange(TBitMemory::MPage, {409, 0, 409, 9}, false, count);
  EXPECT_EQ(m.M.Bytes, TBitViewData{}.Bytes);
  EXPECT_EQ(m.S, copy.S);

  // The read transfer's byte stores keep the bits outside the mask.
  m.StoreByte(TBitMemory::MPage, 2, 0xFF, 0x0F);
  // Byte 511 is the last of the M page, so index 512 has no relays behind it and the store has to
  // be dropped.
  m.StoreByte(TBitMemory::MPage, 512, 0xFF, 0xFF);
  // Byte 127 begins at S1016 (127 * 8). The value 0x81 has bits 0 and 7 on, which are S1016 and
  // S1023, the last relay of the page.
  m.StoreByte(TBitMemory::SPage, 127, 0x81, 0xFF);
  EXPECT_EQ(m.M.Bytes[2], 0x0F);
  EXPECT_TRUE(m.Bit(TBitMemory::SPage, 1016));
  EXPECT_TRUE(m.Bit(TBitMemory::SPage, 1023));
}

// M addresses come in two runs, M0 at 0x0800 and M1536 at 0xB000, so no block may cross M1536.
// Writes are cut at M1000 and M3000 as well, where the selectable ranges meet. The middle range,
// M1000 to M2999, crosses the address break and so gives two blocks.
TEST(BitMemory, ReadsMoveTheWholePageAndWritesTheChosenRangesSixteenRelaysToAWord) {
  TBitMemory m;
  // These relays sit on both sides of each cut, so the first and last words of the blocks have
  // known patterns and a shift by one relay would show.
  for (int n : {0, 15, 16, 999, 1000, 1535, 1536, 2999, 3000, 4095}) m.SetBit(TBitMemory::MPage, n, true, 4096);

  // A block is start address, device count and words. For a read the words stay empty, as there is
  // nothing to send.
  const std::vector<TMemoryBlock> reads = {{0x0800, 1536, {}}, {0xB000, 2560, {}}};
  EXPECT_EQ(TBitMemory::ReadBlocks(TBitMemory::MPage), reads);
  EXPECT_EQ(TBitMemory::ReadBlocks(TBitMemory::SPage), (std::vector<TMemoryBlock>{{0x0000, 1024, {}}}));

  const std::vector<TMemoryBlock> all = m.WriteBlocks(TBitMemory::MPage, {true, true, true});
  // The word count is the relay count divided by 16 and rounded up: 1000 / 16 = 62.5 gives 63, and
  // 536 / 16 = 33.5 gives 34. The addresses follow from the run's start: 0x0800 + 1000 = 0x0BE8,
  // and M3000 is 0xB000 + (3000 - 1536) = 0xB5B8.
  struct Expected {
    uint16_t address, count;
    size_t words;
  } expected[] = {{0x0800, 1000, 63}, {0x0BE8, 536, 34}, {0xB000, 1464, 92}, {0xB5B8, 1096, 69}};
  ASSERT_EQ(all.size(), 4u);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].StartAddress, expected[i].address) << i;
    EXPECT_EQ(all[i].Count, expected[i].count) << i;
    EXPECT_EQ(all[i].Words.size(), expected[i].words) << i;
  }
  // Bit b of word w is the block's first relay plus 16 * w + b, so M0 and M15 are the two end bits
  // of word 0, giving 0x8001.
  EXPECT_EQ(all[0].Words[0], 0x8001u);  // M0 and M15
  EXPECT_EQ(all[0].Words[1], 0x0001u);  // M16
  // A block's last word runs on into the next relays, which the job does
  // not send (it sends the block's count).
  EXPECT_EQ(all[0].Words[62], 0x0180u);  // M999, M1000
  EXPECT_EQ(all[1].Words[0], 0x0001u);   // M1000
  // Word 33 of this block starts at M1000 + 33 * 16 = M1528. M1535 is its bit 7 and M1536 its bit
  // 8, hence 0x0180, although M1536 has its address in the other run.
  EXPECT_EQ(all[1].Words[33], 0x0180u);  // M1535, M1536
  EXPECT_EQ(all[2].Words[0], 0x0001u);   // M1536
  EXPECT_EQ(all[2].Words[91], 0x0180u);  // M2999, M3000
  EXPECT_EQ(all[3].Words[0], 0x0001u);   // M3000
  EXPECT_EQ(all[3].Words[68], 0x0080u);  // M4095; the byte past the memory counts as 0

  const std::vector<TMemoryBlock> first = m.WriteBlocks(TBitMemory::MPage, {true, false, false});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], all[0]);
  EXPECT_TRUE(m.WriteBlocks(TBitMemory::MPage, {false, false, false}).empty());
  m.SetBit(TBitMemory::SPage, 17, true, 1024);
  // The S page has no ranges to choose from: with the three marks off it still gives its one block
  // of 1024 relays.
  const std::vector<TMemoryBlock> s = m.WriteBlocks(TBitMemory::SPage, {false, false, false});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].StartAddress, 0x0000);
  EXPECT_EQ(s[0].Count, 1024);
  ASSERT_EQ(s[0].Words.size(), 64u);
  EXPECT_EQ(s[0].Words[1], 0x0002u);
}

TEST(BitMemoryFile, ExportsTheSelectedCellsAndImportsThemBackAlone) {
  TBitMemory m;
  m.SetBit(TBitMemory::MPage, 23, true, 4096);
  m.SetBit(TBitMemory::MPage, 35, true, 4096);
  m.SetBit(TBitMemory::MPage, 26, true, 4096);  // outside the columns exported
  // Rows 2 to 3 and columns 3 to 5 cover M23 to M25 and M33 to M35, so M26 must not reach the
  // text.
  const std::string text = m.ExportText(TBitMemory::MPage, {2, 3, 3, 5}, 4096);
  EXPECT_EQ(text,
            "<BV_IMPORT>\r\n"
            "\t3\t4\t5\t\t\r\n"
            "M20\t1\t0\t0\t\r\n"
            "M30\t0\t0\t1\t\r\n"
            "</BV_IMPORT>\r\n");

  TBitMemory other;
  // The target starts with M0 to M99 on, so an imported 0 can be told from a cell the file does
  // not cover: the first turns off, the second stays on.
  other.SetRange(TBitMemory::MPage, {0, 0, 9, 9}, true, 4096);  // M0-M99 on
  ASSERT_EQ(other.ImportText(text, "VK7A"), TImportStatus::Read);
  for (int n = 0; n < 100; ++n) {
    const bool exported = (n / 10 == 2 || n / 10 == 3) && n % 10 >= 3 && n % 10 <= 5;
    EXPECT_EQ(other.Bit(TBitMemory::MPage, n), !exported || n == 23 || n == 35) << n;
  }

  // The last row's "Unused" cells export as 0 and are passed over; a relay
  // set past the last one is no relay of the model: the file is refused.
  const std::string last = m.ExportText(TBitMemory::MPage, {409, 0, 409, 9}, 4096);
  EXPECT_NE(last.find("M4090\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"), std::string::npos);
  TBitMemory full;
  // This text has blanks and bare line feeds where the export has tabs and CR LF; the import takes
  // both. Six ones from M4090 on fill bits 2 to 7 of byte 511.
  const std::string ones = "<BV_IMPORT>\n0 1 2 3 4 5 6 7 8 9\nM4090 1 1 1 1 1 1 0 0 0 0\n</BV_IMPORT>\n";
  ASSERT_EQ(full.ImportText(ones, "VK7AC"), TImportStatus::Read);
  EXPECT_EQ(full.M.Bytes[511], 0xFC);
  // The 1 stands under column 7, so it names 4090 + 7 = M4097, which is past the last relay. A 0
  // in the same place would be passed over.
  const std::string past = "<BV_IMPORT>\n0 1 2 3 4 5 6 7 8 9\nM4090 0 0 0 0 0 0 0 1 0 0\n</BV_IMPORT>\n";
  TImportFault fault;
  TBitMemory kept;
  ASSERT_EQ(kept.ImportText(past, "VK7AC", &fault), TImportStatus::Failed);
  EXPECT_EQ(fault.Line, 3);
  EXPECT_EQ(fault.Why, "M4097 is no device of the QZ K7AC");
  EXPECT_EQ(kept.M.Bytes, TBitViewData{}.Bytes);

  // A first row without "M" fills the S page; lines after the end are read
  // by nobody.
  TBitMemory s;
  ASSERT_EQ(s.ImportText("<BV_IMPORT>\n\t0\t\t\nS0\t1\t\n</BV_IMPORT>\nM0 x y z\n", "VK7A"), TImportStatus::Read);
  EXPECT_TRUE(s.Bit(TBitMemory::SPage, 0));
  EXPECT_EQ(s.M.Bytes, TBitViewData{}.Bytes);
}

TEST(BitMemoryFile, ABadFileChangesNothing) {
  struct Case {
    const char* text;
    // Ignored means that the first line is not exactly the opening tag, even if it differs by one
    // trailing blank. Failed means that the tag matched and a later line broke a rule, including a
    // missing closing tag.
    TImportStatus status;
  } cases[] = {
      {"<BV_IMPORT> \n0\nM0 1\n", TImportStatus::Ignored},
      {"BitDevData\n0\nM0 1\n", TImportStatus::Ignored},
      {"", TImportStatus::Ignored},
      {"<BV_IMPORT>\n0\nM-10 1\n", TImportStatus::Failed},                 // a negative label
      {"<BV_IMPORT>\n-1 0\nM10 1 1\n", TImportStatus::Failed},             // a negative column
      {"<BV_IMPORT>\n8 10\nM10 1 1 1\n", TImportStatus::Failed},           // a column past +9
      {"<BV_IMPORT>\n5 3\nM10 1\n", TImportStatus::Failed},                // columns backwards
      {"<BV_IMPORT>\n\t\t\nM10 1\n", TImportStatus::Failed},               // no columns
      {"<BV_IMPORT>\n0 1 2\nM0 1 1 1\nM10 1 1\n", TImportStatus::Failed},  // a short row
      {"<BV_IMPORT>\n0 1\nM0 1 1 1\n", TImportStatus::Failed},             // a long row
      {"<BV_IMPORT>\n0 1\nM0 1 x\n", TImportStatus::Failed},
      {"<BV_IMPORT>\n0 1\nMx 1 1\n", TImportStatus::Failed},
      {"<BV_IMPORT>\n0 1\nM 1 1\n", TImportStatus::Failed},
      {"<BV_IMPORT>\n0\nM0 99999999999\n", TImportStatus::Failed},
      {"<BV_IMPORT>\n0 1\nM0 1 1\n", TImportStatus::Failed},                         // cut short
      {"<BV_IMPORT>\n0 1\nM0 1 1\nD10 1 1\n</BV_IMPORT>\n", TImportStatus::Failed},  // a row of registers
      {"<BV_IMPORT>\n0\nM5000 0\n</BV_IMPORT>\n", TImportStatus::Failed},            // past the relays
  };
  for (const Case& c : cases) {
    TBitMemory m;
    // M1 is on beforehand, so both a cleared page and a row stored before the faulty one would
    // show. In the short-row case, for instance, the good row M0 would have turned on M0 and M2.
    m.SetBit(TBitMemory::MPage, 1, true, 4096);
    const TBitMemory before = m;
    EXPECT_EQ(m.ImportText(c.text, "VK7A"), c.status) << c.text;
    EXPECT_EQ(m.M.Bytes, before.M.Bytes) << c.text;
    EXPECT_EQ(m.S, before.S) << c.text;
  }
}

TEST(WordMemory, ShowsEachCellInItsLengthAndFormat) {
  // The column width follows from length and format together. Decimal and hexadecimal share their
  // widths, while binary needs wider columns for its digits.
  EXPECT_EQ(TWordMemory::ColumnWidth(TWordMemory::Bits16, TWordMemory::Decimal), 64);
  EXPECT_EQ(TWordMemory::ColumnWidth(TWordMemory::Bits32, TWordMemory::Decimal), 100);
  EXPECT_EQ(TWordMemory::ColumnWidth(TWordMemory::Bits16, TWordMemory::Hexadecimal), 64);
  EXPECT_EQ(TWordMemory::ColumnWidth(TWordMemory::Bits32, TWordMemory::Hexadecimal), 100);
  EXPECT_EQ(TWordMemory::ColumnWidth(TWordMemory::Bits16, TWordMemory::Binary), 150);
  EXPECT_EQ(TWordMemory::ColumnWidth(TWordMemory::Bits32, TWordMemory::Binary), 300);

  // The value comes in as a signed 32-bit number. For 16 bits the hexadecimal and binary texts use
  // its low half, so -1 gives "FFFF" and not "FFFFFFFF". Binary puts a blank before each group of
  // eight digits, the first group included.
  struct Case {
    int32_t value;
    int length, format;
    const char* text;
  } cases[] = {
      {-1, TWordMemory::Bits16, TWordMemory::Hexadecimal, "FFFF"},
      {-1, TWordMemory::Bits32, TWordMemory::Hexadecimal, "FFFFFFFF"},
      {0, TWordMemory::Bits16, TWordMemory::Hexadecimal, "0"},
      {0x1A2B, TWordMemory::Bits16, TWordMemory::Hexadecimal, "1A2B"},
      {5, TWordMemory::Bits16, TWordMemory::Binary, " 00000000 00000101"},
      {-32768, TWordMemory::Bits16, TWordMemory::Binary, " 10000000 00000000"},
      {-2, TWordMemory::Bits32, TWordMemory::Binary, " 11111111 11111111 11111111 11111110"},
      {-32768, TWordMemory::Bits16, TWordMemory::Decimal, "-32768"},
      {INT32_MIN, TWordMemory::Bits32, TWordMemory::Decimal, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(TWordMemory::FormatValue(c.value, c.length, c.format), c.text) << c.text;

  // 32 bits: each cell shows the pair from its own register; the last one
  // has no high half.
  TWordMemory m;
  m.Data.Registers[0] = 1;
  m.Data.Registers[1] = 2;
  m.Data.Registers[9999] = 0xFFFF;
  m.Data.DataLength = TWordMemory::Bits32;
  // The lower register is the low half: 1 + 2 * 65536 = 131073. The next cell pairs D1 with D2,
  // which is 0, and so shows 2.
  EXPECT_EQ(m.CellText(0, 10000), "131073");
  EXPECT_EQ(m.CellText(1, 10000), "2");
  // With no D10000 the high half counts as 0, so 0xFFFF reads 65535 here. In 16 bits the same
  // register is signed and reads -1.
  EXPECT_EQ(m.CellText(9999, 10000), "65535");
  m.Data.DataLength = TWordMemory::Bits16;
  EXPECT_EQ(m.CellText(9999, 10000), "-1");
}

TEST(WordMemory, ChecksTypedTextsByFormatAndLength) {
  struct Case {
    int length, format;
    const char* text;
    // No value means the text is refused. A negative 16-bit decimal comes back sign-extended to 32
    // bits (-32768 is 0xFFFF8000), while hexadecimal "8000" stays 0x8000. An empty decimal text
    // counts as 0. Decimal allows blanks at the ends and binary allows them between digits, but
    // hexadecimal refuses a leading one.
    std::optional<uint32_t> value;
  } cases[] = {
      {TWordMemory::Bits16, TWordMemory::Decimal, "-32768", 0xFFFF8000u},
      {TWordMemory::Bits16, TWordMemory::Decimal, "32767", 32767u},
      {TWordMemory::Bits16, TWordMemory::Decimal, "32768", std::nullopt},
      {TWordMemory::Bits16, TWordMemory::Decimal, "", 0u},
      {TWordMemory::Bits16, TWordMemory::Decimal, " +12 ", 12u},
      {TWordMemory::Bits16, TWordMemory::Decimal, "-", std::nullopt},
      {TWordMemory::Bits16, TWordMemory::Decimal, "1-2", std::nullopt},
      {TWordMemory::Bits32, TWordMemory::Decimal, "12345678901234567890", std::nullopt},
      {TWordMemory::Bits32, TWordMemory::Decimal, "-2147483648", 0x80000000u},
      {TWordMemory::Bits32, TWordMemory::Decimal, "2147483648", std::nullopt},
      {TWordMemory::Bits16, TWordMemory::Hexadecimal, "8000", 0x8000u},
      {TWordMemory::Bits16, TWordMemory::Hexadecimal, "ff", 0xFFu},
      {TWordMemory::Bits16, TWordMemory::Hexadecimal, "FFFFF", std::nullopt},
      {TWordMemory::Bits32, TWordMemory::Hexadecimal, "FFFFF", 0xFFFFFu},
      {TWordMemory::Bits32, TWordMemory::Hexadecimal, "FFFFFFFFF", std::nullopt},
      {TWordMemory::Bits16, TWordMemory::Hexadecimal, " FF", std::nullopt},
      {TWordMemory::Bits16, TWordMemory::Hexadecimal, "G", std::nullopt},
      {TWordMemory::Bits16, TWordMemory::Binary, "1111 1111", 255u},
      {TWordMemory::Bits16, TWordMemory::Binary, "11111111111111111", std::nullopt},
      {TWordMemory::Bits32, TWordMemory::Binary, "11111111111111111", 0x1FFFFu},
      {TWordMemory::Bits16, TWordMemory::Binary, "102", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TWordMemory::ParseCellText(c.text, c.length, c.format), c.value)
        << c.text << " length " << c.length << " format " << c.format;
}

TEST(WordMemory, StoresCommittedCellsAndResetsRangesWithinTheCount) {
  TWordMemory m;
  const int32_t count = 10000;
  m.Data.DataFormat = TWordMemory::Hexadecimal;
  ASSERT_TRUE(m.CommitCell(3, count, "8000"));
  // The typed bits 0x8000 are stored as they are, and Register reads them as a signed 16-bit
  // number, -32768. Changing the format later changes the text and not the register.
  EXPECT_EQ(m.Register(3), -32768);
  m.Data.DataFormat = TWordMemory::Binary;
  EXPECT_EQ(m.CellText(3, count), " 10000000 00000000");
  EXPECT_FALSE(m.CommitCell(3, count, "2"));
  EXPECT_EQ(m.Register(3), -32768);

  m.Data.DataFormat = TWordMemory::Decimal;
  m.Data.DataLength = TWordMemory::Bits32;
  m.Data.Registers[5] = 7;
  // 65536 is 0x00010000: the low half 0 replaces the 7 in D5 and the high half 1 goes to D6. A
  // 32-bit commit therefore also overwrites the register after the cell.
  ASSERT_TRUE(m.CommitCell(5, count, "65536"));
  EXPECT_EQ(m.Register(5), 0);
  EXPECT_EQ(m.Register(6), 1);
  EXPECT_EQ(m.CellText(5, count), "65536");
  EXPECT_EQ(m.CellText(6, count), "1");
  m.Data.Registers[9998] = 4;
  // D9999 has no register after it, so the low half 0xFFFF is stored and the high half is dropped;
  // D9998 must not take it. The cell after it, 10000, equals the count and is refused.
  ASSERT_TRUE(m.CommitCell(9999, count, "-1"));
  EXPECT_EQ(m.Register(9999), -1);
  EXPECT_EQ(m.Register(9998), 4);
  EXPECT_FALSE(m.CommitCell(10000, count, "1"));

  // "Reset to 0" in 32 bits zeroes the next register too.
  m.Data.Registers[0] = 9;
  m.Data.Registers[1] = 9;
  m.Data.Registers[2] = 9;
  m.ResetRange({0, 0, 0, 0}, count);
  EXPECT_EQ(m.Register(0), 0);
  EXPECT_EQ(m.Register(1), 0);
  EXPECT_EQ(m.Register(2), 9);
  // Row 999, column 9 is D9999. The 32-bit reset has no next register to zero there and must stop
  // at the count.
  m.ResetRange({999, 9, 999, 9}, count);
  EXPECT_EQ(m.Register(9999), 0);
  m.Data.DataLength = TWordMemory::Bits16;
  m.ResetRange({0, 2, 0, 2}, count);
  EXPECT_EQ(m.Register(2), 0);
  m.ClearAll();
  EXPECT_EQ(m.Data.Registers, TWordViewData{}.Registers);
}

// The four marks stand for D0-D999, D1000-D2999, D3000-D4095 and D4096-D9999. D4096 starts a
// second address run at 0x9000, and the other blocks count up from 0x1000, so D3000 is at 0x1000 +
// 3000 = 0x1BB8.
TEST(WordMemory, BlocksOfTheChosenRangesCarryTheRegistersSignExtended) {
  TWordMemory m;
  m.Data.Registers[0] = 0xFFFF;
  m.Data.Registers[999] = 5;
  m.Data.Registers[3000] = 0x8000;
  m.Data.Registers[9999] = 3;
  const std::vector<TMemoryBlock> reads = m.Blocks({true, false, true, true}, false);
  EXPECT_EQ(reads, (std::vector<TMemoryBlock>{{0x1000, 1000, {}}, {0x1BB8, 1096, {}}, {0x9000, 5904, {}}}));
  const std::vector<TMemoryBlock> writes = m.Blocks({true, true, true, true}, true);
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[1].StartAddress, 0x13E8);
  EXPECT_EQ(writes[1].Count, 2000);
  size_t total = 0;
  for (const TMemoryBlock& b : writes) {
    // Registers travel one to a word, unlike relays, so the number of words equals the device
    // count.
    EXPECT_EQ(b.Words.size(), b.Count);
    total += b.Words.size();
  }
  EXPECT_EQ(total, 10000u);
  EXPECT_EQ(writes[0].Words[0], 0xFFFFFFFFu);
  EXPECT_EQ(writes[0].Words[999], 5u);
  EXPECT_EQ(writes[2].Words[0], 0xFFFF8000u);
  // The last block starts at D4096, so D9999 is its word 9999 - 4096 = 5903.
  EXPECT_EQ(writes[3].Words[5903], 3u);
  EXPECT_TRUE(m.Blocks({false, false, false, false}, true).empty());
}

TEST(WordMemoryFile, DecimalExportsComeBackAndOthersFailWithoutChangingAnything) {
  TWordMemory m;
  m.Data.Registers[23] = uint16_t(-5);
  m.Data.Registers[24] = 1;
  m.Data.Registers[35] = 32767;
  const TCellRange range{2, 3, 3, 5};
  const std::string decimal = m.ExportText(range, 10000);
  EXPECT_EQ(decimal,
            "<WV_IMPORT>\r\n"
            "\t3\t4\t5\t\t\r\n"
            "D20\t-5\t1\t0\t\r\n"
            "D30\t0\t0\t32767\t\r\n"
            "</WV_IMPORT>\r\n");
  TWordMemory back;
  // D22 lies just left of the exported columns, so its 8 must outlast the import.
  back.Data.Registers[22] = 8;
  ASSERT_EQ(back.ImportText(decimal, "VK7B"), TImportStatus::Read);
  EXPECT_EQ(back.Register(23), -5);
  EXPECT_EQ(back.Register(24), 1);
  EXPECT_EQ(back.Register(35), 32767);
  EXPECT_EQ(back.Register(22), 8);

  // A 32-bit decimal export gives each register its cell's low half.
  m.Data.DataLength = TWordMemory::Bits32;
  TWordMemory low;
  // D23 pairs with D24 and is exported as 65531 + 1 * 65536 = 131067. The import keeps the low 16
  // bits, 0xFFFB, which is -5 again. D24 then gets its own low half from its own cell.
  ASSERT_EQ(low.ImportText(m.ExportText(range, 10000), "VK7A"), TImportStatus::Read);
  EXPECT_EQ(low.Register(23), -5);
  EXPECT_EQ(low.Register(24), 1);

  // Binary exports split their cells at the blanks, hexadecimal ones hold
  // letters: both fail whole.
  for (int format : {TWordMemory::Binary, TWordMemory::Hexadecimal}) {
    m.Data.DataFormat = format;
    TWordMemory target;
    // D23 is inside the exported range, so a partly applied import would replace the 77.
    target.Data.Registers[23] = 77;
    EXPECT_EQ(target.ImportText(m.ExportText(range, 10000), "VK7A"), TImportStatus::Failed) << format;
    EXPECT_EQ(target.Register(23), 77);
  }

  // A row that is no row of registers, and one past the registers of the
  // model, refuse the file whole, their line named.
  TWordMemory none;
  TImportFault fault;
  EXPECT_EQ(none.ImportText("<WV_IMPORT>\n0\nM0 5\nD0 5\n</WV_IMPORT>\n", "VK7A", &fault), TImportStatus::Failed);
  EXPECT_EQ(fault.Line, 3);
  EXPECT_EQ(fault.LineText, "M0 5");
  EXPECT_EQ(none.ImportText("<WV_IMPORT>\n9\nD0 5\nD10000 5\n</WV_IMPORT>\n", "VK7A", &fault), TImportStatus::Failed);
  EXPECT_EQ(fault.Line, 4);
  EXPECT_EQ(fault.Why, "D10000 is no device of the QZ K7A");
  EXPECT_EQ(none.Data.Registers, TWordViewData{}.Registers);
  EXPECT_EQ(none.ImportText("<WV_IMPORT>\n0\nD-10 5\n", "VK7A"), TImportStatus::Failed);
  EXPECT_EQ(none.ImportText("<WV_IMPORT>\n-3 0\nD0 1 2 3 4\n", "VK7A"), TImportStatus::Failed);
  EXPECT_EQ(none.Data.Registers, TWordViewData{}.Registers);
}

}  // namespace
