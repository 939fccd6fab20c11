// The parameter table and the explanation file: record order, units, limits,
// the built table against the controller's register block, the explanation
// file's entries, and the instruction help file names.
#include <gtest/gtest.h>

#include "parameterdb.h"
#include "parametermodel.h"
#include "paramtestutil.h"

namespace {

TParameterModel Loaded(const std::string& sysDir) {
  TParameterModel model(K7AParameterLayout());
  LoadTable(model, sysDir);
  return model;
}

}  // namespace

TEST(ParameterTable, RowsFollowTheRecordOrderWithoutTheHiddenRecords) {
  SysFolder sys;
  sys.WriteTable(28);
  TParameterModel model = Loaded(sys.Path());
  const TParamTree& axis = model.AxisTree();
  const TParamTree& common = model.CommonTree();

  // Record 1 is the common row.
  EXPECT_EQ((std::vector<std::string>{common.Cell(0, 0), common.Cell(0, 1), common.Cell(0, 2), common.Cell(0, 4),
                                      common.Cell(0, 5)}),
            (std::vector<std::string>{"1", "Item 1", "C1", "0", "D1799"}));
  // Record 6 is row 0, record 8 (not 7) row 1, record 28 row 21.
  struct Case {
    int row, record;
  };
  for (Case c : {Case{0, 6}, Case{1, 8}, Case{2, 9}, Case{20, 27}, Case{21, 28}}) {
    const std::string r = std::to_string(c.record);
    SCOPED_TRACE(c.row);
    EXPECT_EQ(axis.Cell(c.row, 0), std::to_string(c.row + 1));
    EXPECT_EQ(axis.Cell(c.row, 1), "Item " + r);
    EXPECT_EQ(axis.Cell(c.row, 2), r + "1");
    EXPECT_EQ(axis.Cell(c.row, 4), r + "2");
    EXPECT_EQ(axis.Cell(c.row, 5), "V " + r);
    EXPECT_EQ(axis.Cell(c.row, 7), c.record % 2 == 1 ? "1" : "0");  // one flag for both axes
    EXPECT_EQ(axis.Cell(c.row, 8), "D" + std::to_string(100 * c.record + 1));
    EXPECT_EQ(axis.Cell(c.row, 9), "D" + std::to_string(100 * c.record + 2));
  }
  // "NULL" shows as a single blank.
  EXPECT_EQ(axis.Cell(2, 3), " ");
  EXPECT_EQ(axis.Cell(1, 3), "U 8");
  // Row 22 is never filled or numbered.
  for (int column = 0; column < axis.ColumnCount(); ++column) EXPECT_EQ(axis.Cell(22, column), "") << column;

  // Limits by record: row 0 record 6, row r record r + 7, the backlash record 7.
  EXPECT_EQ(model.RowLimit(0), (TLimit{-6, 6000}));
  EXPECT_EQ(model.RowLimit(1), (TLimit{-8, 8000}));
  EXPECT_EQ(model.RowLimit(21), (TLimit{-28, 28000}));
  EXPECT_EQ(model.BacklashLimit(), (TLimit{-7, 7000}));
}

TEST(ParameterTable, LongAndShortTables) {
  SysFolder sys;
  sys.WriteTable(35);
  TParameterModel longer = Loaded(sys.Path());
  EXPECT_EQ(longer.Limits().size(), 30u);
  EXPECT_EQ(longer.Limits().back(), (TLimit{-30, 30000}));
  EXPECT_EQ(longer.AxisTree().Cell(21, 1), "Item 28");
  EXPECT_EQ(longer.AxisTree().Cell(22, 1), "");

  // Ten records fill rows 0 to 3; the rest stay as they were.
  sys.WriteTable(10);
  TParameterModel shorter = Loaded(sys.Path());
  EXPECT_EQ(shorter.AxisTree().Cell(3, 1), "Item 10");
  EXPECT_EQ(shorter.AxisTree().Cell(4, 1), "");
  EXPECT_EQ(shorter.AxisTree().Cell(4, 0), "5");
  EXPECT_EQ(shorter.RowLimit(5), (TLimit{}));
}

// The built table: every row at its word of the controller's axis block
// (word k of axis a at D(1816 + 80 a + k)), 32-bit rows at two words, the
// defaults within the cells' bounds.
TEST(ParameterTable, TheBuiltTableNamesTheControllersRegisters) {
  const std::vector<std::pair<int, bool>> words = {
      {0, false},  {2, true},   {4, true},   {6, true},   {8, true},   {10, true},  {12, true},  {14, true},
      {16, false}, {17, false}, {18, true},  {20, false}, {21, false}, {42, false}, {43, false}, {48, false},
      {49, false}, {50, true},  {52, false}, {56, false}, {57, false}, {59, false}};
  OpenQzdb();
  const TParameterTableRead table = ReadParameterTable(BuiltSysDir() + "/" + ParameterTableFile, 3);
  ASSERT_EQ(table.error, "");
  ASSERT_EQ(table.records.size(), 28u);
  TParameterModel model(K7AParameterLayout());
  model.ReadLimits(table.records);
  model.LoadParameterTable(table.records);
  for (int row = 0; row < ParameterRows; ++row) {
    SCOPED_TRACE(row);
    const auto [word, bit32] = words[static_cast<size_t>(row)];
    EXPECT_EQ(model.AxisTree().Cell(row, 8), "D" + std::to_string(1816 + word));
    EXPECT_EQ(model.AxisTree().Cell(row, 9), "D" + std::to_string(1896 + word));
    EXPECT_EQ(model.IsBit32Row(row), bit32);
    const TParameterRecord& record = table.records[static_cast<size_t>(row == 0 ? 5 : row + 6)];
    EXPECT_EQ(record.reg[2], "D" + std::to_string(1976 + word));  // the third axis's block
    for (int column : {2, 4})
      EXPECT_EQ(model.ValidateAxisCell(column, row, model.AxisTree().Cell(row, column)), std::vector<TParamMessage>{});
  }
  EXPECT_EQ(model.CommonTree().Cell(0, 2), "0");
  EXPECT_EQ(model.CommonTree().Cell(0, 5), "D1799");
}

TEST(ExplanationFile, EntriesAsTheFileHoldsThem) {
  const std::string text =
      "<common>\r\n0\r\nfirst line\r\n\r\nthird line\r\n<end>\r\n"
      "<Axis settings>\r\n1\r\nold\r\n<end>\r\n\r\n1\r\nnew\r\n<end>\r\n"
      "<Axis Settings>\r\n"  // not a section line: an entry that is no number
      "text\r\n<end>\r\n"
      "30\r\nno such row\r\n<end>\r\n"
      "2\r\nnever closed\r\n";
  const TExplanations parsed = ParseExplanations(text);
  ASSERT_EQ(parsed.entries.size(), 4u);
  EXPECT_EQ(parsed.entries[0].section, TExplanationEntry::Common);
  EXPECT_EQ(parsed.entries[0].text, "first line\r\n\r\nthird line\r\n");
  EXPECT_EQ(parsed.badLines, std::vector<int>{15});
  EXPECT_EQ(parsed.entries[3].row, 30);

  TParameterModel model(K7AParameterLayout());
  model.LoadExplanations(parsed);
  EXPECT_EQ(model.CommonTree().Cell(0, 3), "first line\r\n\r\nthird line\r\n");
  EXPECT_EQ(model.AxisTree().Cell(1, 6), "new\r\n");  // the later entry wins
  EXPECT_EQ(model.AxisTree().Cell(2, 6), "");         // an open entry is dropped

  // An entry before any section line names no tree.
  EXPECT_EQ(ParseExplanations("0\nlost\n<end>\n").badLines, std::vector<int>{1});
  EXPECT_TRUE(ParseExplanations("0\nlost\n<end>\n").entries.empty());
}

TEST(ExplanationFile, TheShippedFileDescribesEveryRow) {
  const TExplanationRead read = ReadExplanationFile(BuiltSysDir() + "/" + ExplanationFileName);
  ASSERT_EQ(read.error, "");
  TParameterModel model(K7AParameterLayout());
  model.LoadExplanations(read.explanations);
  for (int row = 0; row < ParameterRows; ++row) EXPECT_NE(model.AxisTree().Cell(row, 6), "") << row;
  EXPECT_EQ(model.AxisTree().Cell(22, 6), "");
  EXPECT_NE(model.CommonTree().Cell(0, 3), "");

  const TExplanationRead missing = ReadExplanationFile("/nonexistent/explain.txt");
  EXPECT_EQ(missing.error, "File /nonexistent/explain.txt was lost!!");
}

TEST(ParameterTable, TheInstructionHelpFileOfEachLanguage) {
  EXPECT_EQ(CommandDataBaseFileName("CHT"), "DataBase_Cht.txt");
  EXPECT_EQ(CommandDataBaseFileName("CHS"), "DataBase_Chs.txt");
  EXPECT_EQ(CommandDataBaseFileName("ENG"), "DataBase_Eng.txt");
  EXPECT_EQ(CommandDataBaseFileName("JPN"), "DataBase_.txt");
  EXPECT_EQ(CommandDataBaseFileName(""), "DataBase_.txt");
}

TEST(ParameterTable, AMissingTableOrConnectionIsReported) {
  OpenQzdb();
  EXPECT_EQ(ReadParameterTable("/nonexistent/QZParameterData.db", 2).error,
            "File /nonexistent/QZParameterData.db was lost!!");
  SysFolder sys;
  sys.Write("QZParameterData.db", "not a database");
  const TParameterTableRead broken = ReadParameterTable(sys.File("QZParameterData.db"), 2);
  EXPECT_NE(broken.error, "");
  EXPECT_TRUE(broken.records.empty());
  // The connection stays usable: the next read works.
  EXPECT_EQ(ReadParameterTable(BuiltSysDir() + "/" + ParameterTableFile, 2).error, "");
}
