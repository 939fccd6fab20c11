// The rows and rules of a monitor table without its window: device, radix,
// value and comment entries, the write requests a typed value sends, the
// insert dialog's checks, the clipboard file and the project block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codegenerator.h"
#include "devicecomments.h"
#include "deviceinfo.h"
#include "monitortable.h"
#include "quemanager.h"

namespace {

uint16_t Addr(const std::string& device) { return TDeviceInfo::GetDevAddress(device).value(); }

// A request as the tests compare it.
struct Req {
  int fc;
  uint16_t address;
  uint16_t countOrValue;
  std::vector<uint8_t> data;  // the payload the request sends
  bool operator==(const Req&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Req& r) {
  os << "{fc " << r.fc << " @" << r.address << " n/v " << r.countOrValue << " data";
  for (uint8_t b : r.data) os << ' ' << int(b);
  return os << '}';
}

Req R(int fc, const std::string& device, uint16_t countOrValue, std::vector<uint8_t> data = {}) {
  return {fc, Addr(device), countOrValue, std::move(data)};
}

// Takes and releases every request of the monitor-write queue.
std::vector<Req> Drain(TQueManager& queue, TCodeGenerator& gen) {
  std::vector<Req> out;
  while (TCodeFormat* c = queue.PopMonitorWrite()) {
    out.push_back({c->FunctionCode, c->Address, c->CountOrValue,
                   std::vector<uint8_t>(c->Data, c->Data + RequestPayloadSize(*c))});
    gen.ReleaseCodeFormat(c);
  }
  return out;
}

class Table : public ::testing::Test {
protected:
  // A table of one row holding the device and radix.
  void Row(const std::string& device, const std::string& radix, const std::string& value = {}) {
    table.Assign({{device, radix, value, {}}});
  }
  TValueEntry Enter(const std::string& text, bool monitoring = true, bool xAllowed = true) {
    return table.EnterValue(0, text, {gen, queue, monitoring, xAllowed});
  }
  std::vector<Req> Sent() { return Drain(queue, gen); }

  TMonitorTable table;
  TCodeGenerator gen;
  TQueManager queue;
  TDeviceCommentTables comments;
};

TEST_F(Table, ANewTableHasTenEmptyRowsAndCellsOutOfRangeAreEmpty) {
  EXPECT_EQ(table.GetRowCount(), TMonitorTable::InitialRows);
  EXPECT_EQ(table.GetCellText(0, 0), "");
  EXPECT_EQ(table.GetCellText(10, 0), "");
  EXPECT_EQ(table.GetCellText(0, 4), "");
  EXPECT_FALSE(table.SetCellText(10, 0, "D0"));
  EXPECT_FALSE(table.SetCellText(0, -1, "D0"));
  EXPECT_TRUE(table.SetCellText(9, 3, "x"));
  EXPECT_EQ(table.GetCellText(9, 3), "x");
}

TEST_F(Table, TypedDevicesTakeTheirDefaultRadixAndComment) {
  comments.MergeDeviceComment("D100", "Speed");
  // In the last row a device appends an empty row (not after the Down arrow).
  EXPECT_TRUE(table.EnterDevice(9, "d100", true, &comments));
  EXPECT_EQ(table.Row(9), (TMonitorTableCells{"D100", "d16s", "", "Speed"}));
  EXPECT_EQ(table.GetRowCount(), 11);
  EXPECT_TRUE(table.EnterDevice(10, "m5", false, &comments));
  EXPECT_EQ(table.GetRowCount(), 11);
  // A row in the middle appends nothing.
  EXPECT_TRUE(table.EnterDevice(2, "X7", true, &comments));
  EXPECT_EQ(table.GetRowCount(), 11);

  // Refused names leave the cell as it was.
  for (const char* bad : {"D10000", "P5", "X8", "Q1", "DX5"}) {
    EXPECT_FALSE(table.EnterDevice(9, bad, true, &comments)) << bad;
    EXPECT_EQ(table.GetCellText(9, DeviceColumn), "D100") << bad;
  }
  // An empty device empties the radix.
  EXPECT_TRUE(table.EnterDevice(9, "  ", true, &comments));
  EXPECT_EQ(table.GetCellText(9, RadixColumn), "");

  const std::pair<const char*, const char*> defaults[] = {
      {"X0", "bit"},    {"Y17", "bit"},   {"M4095", "bit"}, {"S3", "bit"},  {"T5", "d16s"}, {"C199", "d16s"},
      {"C200", "d32s"}, {"C255", "d32s"}, {"D0", "d16s"},   {"V7", "d16s"}, {"Z0", "d32s"}};
  for (const auto& [device, radix] : defaults) EXPECT_EQ(TMonitorTable::DefaultRadix(device), radix) << device;
}

TEST_F(Table, ARadixIsCorrectedByItsDevice) {
  struct Case {
    const char* device;
    const char* radix;
    const char* kept;
  } cases[] = {
      {"X0", "h16", "bit"},   {"X0", "bit2k", "bit2k"},  {"M0", "d16u", "bit"},    {"D10", "bit2k", "d16u"},
      {"D10", "bit", "d16u"}, {"D10", "float", "float"}, {"V1", "h16", "h16"},     {"Z1", "d16u", "d32u"},
      {"Z1", "bit", "d32u"},  {"Z1", "h32", "h32"},      {"C210", "d16u", "d32u"}, {"C210", "bit8k", "bit8k"},
      {"C210", "b32", "b32"}, {"C5", "h16", "h16"},      {"", "h16", "h16"},       {"D0", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TMonitorTable::CorrectRadix(c.device, c.radix), c.kept) << c.device;
  // T and C below 200 keep every radix.
  for (const char* name :
       {"bit", "bit1k", "bit8k", "b16", "h16", "d16u", "d16s", "b32", "h32", "d32u", "d32s", "float"})
    EXPECT_EQ(TMonitorTable::CorrectRadix("T5", name), name);

  // Change Radix over the selection, in selection order.
  table.Assign({{"X0", "bit"}, {"D5", "d16s"}, {"Z2", "d32s"}, {"M0", "bit"}, {"D0", "d16s"}});
  EXPECT_TRUE(table.ChangeRadixOfRows({2, 0, 1}, "b16"));
  EXPECT_EQ(table.GetCellText(0, RadixColumn), "bit");
  EXPECT_EQ(table.GetCellText(1, RadixColumn), "b16");
  EXPECT_EQ(table.GetCellText(2, RadixColumn), "d32u");
  EXPECT_TRUE(table.ChangeRadixOfRows({3, 4}, "d16u"));
  EXPECT_EQ(table.GetCellText(3, RadixColumn), "bit");
  EXPECT_EQ(table.GetCellText(4, RadixColumn), "d16u");
  // A text that is no display format changes nothing.
  EXPECT_FALSE(table.ChangeRadixOfRows({4}, "hex"));
  EXPECT_FALSE(table.ChangeRadixOfRows({4}, ""));
  EXPECT_EQ(table.GetCellText(4, RadixColumn), "d16u");

  // A radix typed into a row.
  EXPECT_TRUE(table.EnterRadix(0, "h16"));
  EXPECT_EQ(table.GetCellText(0, RadixColumn), "bit");
  EXPECT_FALSE(table.EnterRadix(1, "dec"));
  EXPECT_EQ(table.GetCellText(1, RadixColumn), "b16");
  EXPECT_TRUE(table.EnterRadix(1, ""));
  EXPECT_EQ(table.GetCellText(1, RadixColumn), "");
}

TEST_F(Table, ValueTextsAreCheckedByRadix) {
  struct Case {
    const char* radix;
    const char* text;
    bool valid;
  } cases[] = {
      {"bit", "12", true},
      {"bit", "4294967295", true},
      {"bit", "4294967296", false},
      {"bit", "-1", false},
      {"bit", "", true},
      {"bit1k", "0000_0000_0000_0101", true},
      {"bit4k", "1 0101", true},
      {"bit4k", "10000000000000000", false},
      {"bit5k", "1111_0000_1111_0000_1111_0000_1111_0000", true},
      {"b16", "1111_1111_1111_1111", true},
      {"b16", "12", false},
      {"h16", "1A2B", true},
      {"h16", "1A2B3", false},
      {"h16", "xyz", false},
      {"d16u", "65535", true},
      {"d16u", "65536", false},
      {"d16s", "-32768", true},
      {"d16s", "32768", false},
      {"b32", "1", true},
      {"h32", "12345678", true},
      {"h32", "123456789", false},
      {"d32u", "4294967295", true},
      {"d32u", "4294967296", false},
      {"d32s", "-2147483648", true},
      {"d32s", "2147483648", false},
      {"float", "1.5", true},
      {"float", "-0.25", true},
      {"float", "1.2.3", false},
      {"float", "-", false},
      {"float", ".", false},
      {"", "1", false},
      {"dec", "1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TMonitorTable::IsValidValueText(c.radix, c.text), c.valid) << c.radix << " " << c.text;

  EXPECT_EQ(TMonitorTable::ValueTextToNumber("h16", "1a2b"), 0x1A2Bu);
  EXPECT_EQ(TMonitorTable::ValueTextToNumber("d16s", "-1"), 0xFFFFu);
  EXPECT_EQ(TMonitorTable::ValueTextToNumber("d32s", "-1"), 0xFFFFFFFFu);
  EXPECT_EQ(TMonitorTable::ValueTextToNumber("b16", "0001 0010_0011"), 0x123u);
  EXPECT_EQ(TMonitorTable::ValueTextToNumber("float", "1.5"), 0x3FC00000u);
  EXPECT_EQ(TMonitorTable::ValueTextToNumber("bit", "65536"), 65536u);
  EXPECT_FALSE(TMonitorTable::ValueTextToNumber("bit1k", "0101"));
}

TEST_F(Table, TypedValuesWriteThePartsOfTheirRadix) {
  struct Case {
    const char* device;
    const char* radix;
    const char* text;
    std::vector<Req> sent;
  } cases[] = {
      {"D100", "h16", "1A2B", {R(6, "D100", 0x1A2B)}},
      {"D100", "d16s", "-2", {R(6, "D100", 0xFFFE)}},
      // A register pair: the high word to the next register first.
      {"D100", "d32u", "70000", {R(16, "D101", 1, {0x00, 0x01}), R(16, "D100", 1, {0x11, 0x70})}},
      {"D0", "float", "1.5", {R(16, "D1", 1, {0x3F, 0xC0}), R(16, "D0", 1, {0x00, 0x00})}},
      // An index register: two registers, low word first, 2 bytes each.
      {"Z2", "d32s", "-1", {R(16, "Z2", 2, {0xFF, 0xFF, 0xFF, 0xFF})}},
      {"Z0", "h32", "12345678", {R(16, "Z0", 2, {0x56, 0x78, 0x12, 0x34})}},
      // A 32-bit counter: one item of four bytes, high word first.
      {"C210", "h32", "12345678", {R(16, "C210", 1, {0x12, 0x34, 0x56, 0x78})}},
      {"C210", "d32s", "100000", {R(16, "C210", 1, {0x00, 0x01, 0x86, 0xA0})}},
      {"T5", "d16u", "7", {R(6, "T5", 7)}},
      {"T5", "bit", "1", {R(5, "T5", 0xFF00)}},
      // "bit" writes ON for any value that is not 0.
      {"M3", "bit", "12", {R(5, "M3", 0xFF00)}},
      {"M3", "bit", "0", {R(5, "M3", 0)}},
      {"M3", "bit", "65536", {R(5, "M3", 0xFF00)}},
      {"M3", "bit", "", {}},
      // A radix that does not suit the device (a pasted row) writes nothing.
      {"X0", "float", "1.5", {}},
      {"D10", "bit", "1", {}},
      // A pair without its high register writes nothing at all.
      {"D9999", "d32u", "5", {}},
  };
  for (const Case& c : cases) {
    Row(c.device, c.radix);
    const TValueEntry entry = Enter(c.text);
    EXPECT_TRUE(entry.Valid) << c.device << " " << c.text;
    EXPECT_EQ(Sent(), c.sent) << c.device << " " << c.radix << " " << c.text;
    EXPECT_EQ(table.GetCellText(0, ValueColumn), c.text);
  }
}

TEST_F(Table, GroupRadixesWriteOnlyTheChangedDevicesOfTheGroup) {
  Row("M0", "bit1k", "0000_0000_0000_0101");
  EXPECT_EQ(Enter("0000_0000_0000_0110").Queued, 2);
  EXPECT_EQ(Sent(), (std::vector<Req>{R(5, "M0", 0), R(5, "M1", 0xFF00)}));

  // X and Y count in octal; a shorter old text counts its missing digits as
  // changed.
  Row("Y6", "bit2k", "10");
  Enter("1011");
  EXPECT_EQ(Sent(), (std::vector<Req>{R(5, "Y6", 0xFF00), R(5, "Y10", 0), R(5, "Y11", 0xFF00)}));

  // A group stops at the kind's last device: X374 bit2k is X374..X377, never
  // X400 (which would be Y0).
  Row("X374", "bit2k", "");
  Enter("1111_1111");
  const std::vector<Req> x = Sent();
  ASSERT_EQ(x.size(), 4u);
  EXPECT_EQ(x.back(), R(5, "X377", 0xFF00));
  Row("C250", "bit8k", "");
  Enter("1111_1111_1111_1111");
  EXPECT_EQ(Sent().size(), 6u);  // C250..C255
}

TEST_F(Table, XInputsNeedTheControllersPermission) {
  Row("X0", "bit");
  TValueEntry entry = Enter("1", true, false);
  EXPECT_TRUE(entry.Valid);
  EXPECT_EQ(entry.RefusedXWrites, 1);
  EXPECT_TRUE(Sent().empty());
  entry = Enter("1", true, true);
  EXPECT_EQ(entry.RefusedXWrites, 0);
  EXPECT_EQ(Sent(), (std::vector<Req>{R(5, "X0", 0xFF00)}));

  // A group refuses each changed X digit.
  Row("X0", "bit1k", "0000");
  entry = Enter("0111", true, false);
  EXPECT_EQ(entry.RefusedXWrites, 3);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Table, WithoutMonitoringOrWithAnInvalidTextNothingIsWritten) {
  Row("D0", "d16s", "5");
  TValueEntry entry = Enter("7", false);
  EXPECT_TRUE(entry.Valid);
  EXPECT_EQ(table.GetCellText(0, ValueColumn), "7");
  EXPECT_TRUE(Sent().empty());
  entry = Enter("70000");
  EXPECT_FALSE(entry.Valid);
  EXPECT_EQ(table.GetCellText(0, ValueColumn), "7");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Table, CommentsBelongToTheDevice) {
  table.Assign({{"D100", "d16s"}, {"d100", "h16"}, {"M0", "bit"}});
  table.EnterComment(0, "Speed", &comments);
  std::string c;
  ASSERT_TRUE(comments.GetDeviceComment("D100", c));
  EXPECT_EQ(c, "Speed");
  // A refill gives the comment to every row of the device; a device without
  // one keeps its cell.
  table.SetCellText(2, CommentColumn, "kept");
  table.RefillComments(0, 2, &comments);
  EXPECT_EQ(table.GetCellText(1, CommentColumn), "Speed");
  EXPECT_EQ(table.GetCellText(2, CommentColumn), "kept");
}

TEST_F(Table, TheInsertDialogsChecksAndNames) {
  using E = TInsertPlan;
  struct Case {
    const char* device;
    const char* interval;
    const char* count;
    const char* radix;
    E::TError error;
    std::vector<std::string> names;
  } cases[] = {
      {"D100", "1", "5", "d16s", E::NoError, {"D100", "D101", "D102", "D103", "D104"}},
      {"d100", "1", "3", "d32s", E::NoError, {"D100", "D102", "D104"}},
      {"D100", "2", "3", "float", E::NoError, {"D100", "D102", "D104"}},
      {"D100", "3", "3", "d32s", E::NoError, {"D100", "D103", "D106"}},
      {"D9998", "1", "3", "d16s", E::BadCount, {}},
      {"D9998", "1", "2", "d16s", E::NoError, {"D9998", "D9999"}},
      {"M4090", "2", "4", "bit", E::BadCount, {}},
      {"M4090", "2", "3", "bit", E::NoError, {"M4090", "M4092", "M4094"}},
      {"X0", "1", "10", "bit", E::NoError, {"X0", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "", ""}},
      {"T5", "1", "1", "d16u", E::BadRadix, {}},
      {"D5", "1", "1", "bit2k", E::BadRadix, {}},
      {"Z1", "1", "1", "h16", E::BadRadix, {}},
      {"Z1", "1", "1", "h32", E::NoError, {"Z1"}},
      {"P5", "1", "1", "d16s", E::BadDevice, {}},
      {"", "1", "1", "d16s", E::BadDevice, {}},
      // Counts and intervals are computed in 64 bits and capped.
      {"D0", "999999999", "999999999", "d16s", E::BadCount, {}},
      {"D0", "0", "10001", "d16s", E::BadCount, {}},
      {"D0", "1", "", "d16s", E::BadCount, {}},
      {"D0", "", "1", "d16s", E::BadCount, {}},
  };
  for (const Case& c : cases) {
    const TInsertPlan plan = TMonitorTable::PlanInsertDevices(c.device, c.interval, c.count, c.radix);
    EXPECT_EQ(plan.Error, c.error) << c.device << " " << c.interval << " " << c.count << " " << c.radix;
    if (c.error == E::NoError) {
      EXPECT_EQ(plan.Names, c.names) << c.device;
    }
  }

  // The rows go before the focused row, which moves down behind them.
  table.Assign({{"M0", "bit"}, {"M1", "bit"}});
  const TInsertPlan plan = TMonitorTable::PlanInsertDevices("X0", "1", "10", "bit");
  EXPECT_EQ(table.InsertDevices(1, plan, "bit"), 1);
  ASSERT_EQ(table.GetRowCount(), 12);
  EXPECT_EQ(table.Row(1), (TMonitorTableCells{"X0", "bit"}));
  EXPECT_EQ(table.Row(8), (TMonitorTableCells{"X7", "bit"}));
  EXPECT_EQ(table.Row(9), TMonitorTableCells{});
  EXPECT_EQ(table.Row(11), (TMonitorTableCells{"M1", "bit"}));
}

TEST_F(Table, TheClipboardFileOfRowsAndBack) {
  table.Assign({{"M0", "bit"}, {"D100", "d16s", "5", "Speed"}, {"X0", "bit", "", "a\r\nb"}, {"D7", "h16"}});
  EXPECT_EQ(table.ClipboardText({1}), "<MON_FORM>\r\nD100\td16s\r\n/*\r\nSpeed\r\n*/\r\n</MON_FORM>\r\n");
  // Rows in ascending order whatever order they were selected in.
  const std::string text = table.ClipboardText({3, 2});
  EXPECT_EQ(text, "<MON_FORM>\r\nX0\tbit\r\n/*\r\na\r\nb\r\n*/\r\nD7\th16\r\n/*\r\n*/\r\n</MON_FORM>\r\n");
  const std::vector<TClipboardRow> rows = TMonitorTable::ReadClipboardText(text);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Device, "X0");
  EXPECT_EQ(rows[0].Comment, "a\r\nb");
  EXPECT_EQ(rows[1].Radix, "h16");
  EXPECT_EQ(rows[1].Comment, "");

  // A comment line that reads as the end marker is written so it reads back.
  table.SetCellText(0, CommentColumn, "x\r\n*/\r\ny");
  EXPECT_EQ(TMonitorTable::ReadClipboardText(table.ClipboardText({0, 3}))[1].Device, "D7");

  // Another first line: nothing; a row without TAB: the device alone; a row
  // without comment.
  EXPECT_TRUE(TMonitorTable::ReadClipboardText("D0\td16s\r\n").empty());
  const std::vector<TClipboardRow> loose =
      TMonitorTable::ReadClipboardText("<MON_FORM>\r\n D7 \r\nD8\td16u\textra\r\n\r\n</MON_FORM>\r\nD9\r\n");
  ASSERT_EQ(loose.size(), 3u);
  EXPECT_EQ(loose[0].Device, "D7");
  EXPECT_EQ(loose[0].Radix, "");
  EXPECT_EQ(loose[1].Radix, "d16u");
  EXPECT_EQ(loose[2].Device, "");

  // Paste: before the focused row in file order, comments to the project,
  // the radix corrected by the device as typing corrects it (a float on X0
  // would show and write no X0).
  TMonitorTable target;
  target.Assign({{"M0", "bit"}, {"M1", "bit"}});
  target.PasteRows(1,
                   TMonitorTable::ReadClipboardText(
                       "<MON_FORM>\r\nD100\th16\r\n/*\r\nSpeed\r\n*/\r\nX0\tfloat\r\n/*\r\n*/\r\n</MON_FORM>\r\n"),
                   &comments);
  ASSERT_EQ(target.GetRowCount(), 4);
  EXPECT_EQ(target.Row(1), (TMonitorTableCells{"D100", "h16", "", "Speed"}));
  EXPECT_EQ(target.Row(2), (TMonitorTableCells{"X0", "bit"}));
  EXPECT_EQ(target.Row(3).Device, "M1");
  std::string c;
  EXPECT_TRUE(comments.GetDeviceComment("D100", c));
  EXPECT_EQ(c, "Speed");
  // An empty comment does not hide a device's default comment.
  comments.defaultComments["X0"] = "Start";
  EXPECT_TRUE(comments.GetDeviceComment("X0", c));
  EXPECT_EQ(c, "Start");
}

TEST_F(Table, TheProjectBlockKeepsRowsRadixesAndComments) {
  table.Assign({{"D0", "d16s", "12", "Speed"}, {"C210", "d32s", "", "two\r\nlines"}, {"M0", "bit"}, {}});
  const std::string block = table.BlockText("Axes");
  EXPECT_EQ(block.substr(0, 30), "<MON_FORM>\r\nFormTitle=Axes\r\nD0");

  TMonitorTable loaded;  // ten empty rows, removed by the load
  TDeviceCommentTables project;
  project.MergeDeviceComment("D0", "kept");
  EXPECT_EQ(loaded.LoadBlock(block, &project), "Axes");
  ASSERT_EQ(loaded.GetRowCount(), 4);
  EXPECT_EQ(loaded.Row(0), (TMonitorTableCells{"D0", "d16s", "", "Speed"}));
  EXPECT_EQ(loaded.Row(1), (TMonitorTableCells{"C210", "d32s", "", "two\r\nlines"}));
  EXPECT_EQ(loaded.Row(3), TMonitorTableCells{});
  // Comments join the project's only where it has none.
  std::string c;
  ASSERT_TRUE(project.GetDeviceComment("D0", c));
  EXPECT_EQ(c, "kept");
  ASSERT_TRUE(project.GetDeviceComment("C210", c));
  EXPECT_EQ(c, "two\r\nlines");
  EXPECT_FALSE(project.GetDeviceComment("M0", c));

  // A block the project's reader refuses still gives its rows.
  TMonitorTable loose;
  EXPECT_FALSE(loose.LoadBlock("<MON_FORM>\r\nFormTitle=T\r\nD5\th16\r\nD6\r\n", nullptr));
  ASSERT_EQ(loose.GetRowCount(), 2);
  EXPECT_EQ(loose.Row(0), (TMonitorTableCells{"D5", "h16"}));
  // A new table's empty block: no rows.
  TMonitorTable fresh;
  fresh.LoadBlock("", nullptr);
  EXPECT_EQ(fresh.GetRowCount(), 0);
}

TEST_F(Table, RowsAreInsertedRemovedAndCleared) {
  table.Assign({{"D0", "d16s", "1", "a"}, {}, {"D2", "d16s", "3", "c"}, {"D3", "d16s", "4"}});
  EXPECT_EQ(table.InsertRow(1), 1);
  EXPECT_EQ(table.GetRowCount(), 5);
  table.ClearRows({0});
  EXPECT_EQ(table.Row(0), TMonitorTableCells{});
  table.ClearValues();
  EXPECT_EQ(table.GetCellText(3, ValueColumn), "");
  EXPECT_EQ(table.GetCellText(3, CommentColumn), "c");
  table.RemoveRows({4, 4, 99});
  EXPECT_EQ(table.GetRowCount(), 4);
  table.RefreshTable();
  ASSERT_EQ(table.GetRowCount(), 1);
  EXPECT_EQ(table.Row(0).Device, "D2");
}

}  // namespace
