// The parameters of the three-axis K7B and of the X/Z-axis K7AC: where their
// trees keep each axis, their common rows, the second common word of Z, the
// units of Z, their generated blocks and the K7B's register writes.
#include <gtest/gtest.h>

#include <algorithm>

#include "codegenerator.h"
#include "parameterdb.h"
#include "parametermodel.h"
#include "parameterunits.h"
#include "paramtestutil.h"

namespace {

// A model made as its dialog makes it.
class Model : public ::testing::Test {
protected:
  explicit Model(const TParameterLayout& layout) : model(layout) {
    LoadTable(model);
    model.SetConstructionFinished();
    model.LoadParameterPage(PageUnits);
    model.ResetLimits();
  }
  ~Model() override {
    for (TCodeFormat* w : built) gen.ReleaseCodeFormat(w);
  }
  int Column(int axis) const { return 2 + 2 * axis; }
  std::string Get(int row, int axis) const { return model.AxisTree().Cell(row, Column(axis)); }
  void Set(int row, int axis, const std::string& v) { model.AxisTree().SetCell(row, Column(axis), v); }
  std::string Common(int row) const { return model.CommonTree().Cell(row, 2); }
  std::vector<TCodeFormat*> Writes(std::vector<TParamMessage>* messages = nullptr) {
    TWriteRequests w = model.BuildWriteRequests(gen);
    if (messages) *messages = w.messages;
    built.insert(built.end(), w.requests.begin(), w.requests.end());
    return w.requests;
  }

  TParameterModel model;
  TCodeGenerator gen;
  std::vector<TCodeFormat*> built;  // back to the pool at the end
};

class K7B : public Model {
protected:
  K7B() : Model(K7BParameterLayout()) {}
};

class K7AC : public Model {
protected:
  K7AC() : Model(K7ACParameterLayout()) {}
};

std::vector<std::string> Row(const TParamTree& tree, int row) {
  std::vector<std::string> cells;
  for (int column = 0; column < tree.ColumnCount(); ++column) cells.push_back(tree.Cell(row, column));
  return cells;
}

}  // namespace

TEST(ParameterModels, EachModelReadsItsColumnsOfTheTable) {
  SysFolder sys;
  sys.WriteTable(28);
  TParameterModel k7b(K7BParameterLayout());
  LoadTable(k7b, sys.Path());
  TParameterModel k7ac(K7ACParameterLayout());
  LoadTable(k7ac, sys.Path());

  // K7B: two common rows named after the first record's item without a
  // blank, both "0" whatever the table's common setting; register in column
  // 4, flag in column 5.
  EXPECT_EQ(Row(k7b.CommonTree(), 0), (std::vector<std::string>{"1", "X-Y AxisItem 1", "0", "", "D1799", "0"}));
  EXPECT_EQ(Row(k7b.CommonTree(), 1), (std::vector<std::string>{"2", "Z AxisItem 1", "0", "", "D1804", "0"}));
  // K7AC: the K7A common row.
  EXPECT_EQ(Row(k7ac.CommonTree(), 0), (std::vector<std::string>{"1", "Item 1", "C1", "", "0", "D1799"}));

  struct Case {
    int row, record;
  };
  for (Case c : {Case{0, 6}, Case{1, 8}, Case{2, 9}, Case{21, 28}}) {
    SCOPED_TRACE(c.row);
    const std::string r = std::to_string(c.record);
    auto reg = [&](int k) { return "D" + std::to_string(100 * c.record + k); };
    const std::string bit32 = c.record % 2 == 1 ? "1" : "0";
    // K7B: values and units of X, Y and Z side by side, the description,
    // then the registers of X, Y, Z and the row's one 32-bit flag.
    EXPECT_EQ(Row(k7b.AxisTree(), c.row),
              (std::vector<std::string>{std::to_string(c.row + 1), "Item " + r, r + "1", c.record == 9 ? " " : "U " + r,
                                        r + "2", "V " + r, r + "3", "W " + r, "", reg(1), reg(2), reg(3), bit32}));
    // K7AC: Z takes the table's second axis, where the K7A has Y.
    EXPECT_EQ(Row(k7ac.AxisTree(), c.row),
              (std::vector<std::string>{std::to_string(c.row + 1), "Item " + r, r + "1", c.record == 9 ? " " : "U " + r,
                                        r + "2", "V " + r, "", bit32, reg(1), reg(2)}));
  }
  EXPECT_EQ(Row(k7b.AxisTree(), 22), std::vector<std::string>(13));
  // Every axis's limits come from the same records.
  k7b.ResetLimits();
  EXPECT_EQ(k7b.Pages(2).maxSpeed, k7b.RowLimit(RowMaxSpeed));
  EXPECT_EQ(k7b.Pages(2).backlash, (TLimit{-7, 7000}));

  // One explanation file: "<common>" entries 0 and 1 name the two rows.
  TExplanations explanations = ParseExplanations(
      "<common>\n0\nfirst\n<end>\n1\nsecond\n<end>\n2\nnone\n<end>\n<Axis settings>\n3\nthird row\n<end>\n");
  k7b.LoadExplanations(explanations);
  EXPECT_EQ(k7b.CommonTree().Cell(0, 3), "first\r\n");
  EXPECT_EQ(k7b.CommonTree().Cell(1, 3), "second\r\n");
  EXPECT_EQ(k7b.AxisTree().Cell(3, 8), "third row\r\n");
}

TEST_F(K7B, TheBuiltTableNamesZsRegisters) {
  for (int row = 0; row < ParameterRows; ++row) {
    const std::string x = model.AxisTree().Cell(row, 9);
    ASSERT_GT(x.size(), 1u) << row;
    const int word = std::stoi(x.substr(1)) - 1816;
    EXPECT_EQ(model.AxisTree().Cell(row, 10), "D" + std::to_string(1896 + word)) << row;
    EXPECT_EQ(model.AxisTree().Cell(row, 11), "D" + std::to_string(1976 + word)) << row;
  }
}

TEST_F(K7B, TheSecondCommonWordHoldsZsSwitchLogicOnly) {
  model.CommonTree().SetCell(0, 2, std::to_string(0xC7C7 | 0x0010));  // X's p_Limit set
  model.CommonTree().SetCell(1, 2, std::to_string(0x3838));           // every logic bit of both halves
  Set(RowUnitsWord, 2, std::to_string(0x0500));                       // Z: homing increasing, DOG falling edge
  model.ChangePage(PageMacZero);
  TZeroCache& x = model.Pages(0).zero;
  TZeroCache& z = model.Pages(2).zero;
  EXPECT_EQ((std::vector<int>{x.nLimit, x.pLimit, x.dog, z.nLimit, z.pLimit, z.dog}),
            (std::vector<int>{0, 1, 0, 1, 1, 1}));
  EXPECT_EQ((std::vector<int>{z.direction, z.goZeroMode, z.dogOption}), (std::vector<int>{1, 0, 1}));

  // Z's three logics at 0: nothing of 0x3838 is left.
  z.nLimit = z.pLimit = z.dog = 0;
  z.goZeroMode = 1;
  z.zeroReturnSpeed = "4321";
  model.ChangePage(PageSpeed);
  EXPECT_EQ(Common(1), "0");
  EXPECT_EQ(Common(0), std::to_string(0xC7C7 | 0x0010));  // X and Y as loaded
  EXPECT_EQ(Get(RowUnitsWord, 2), std::to_string(0x0700));
  EXPECT_EQ(Get(RowZeroReturnSpeed, 2), "4321");
  EXPECT_EQ(Get(RowZeroReturnSpeed, 1), "50000");

  // p_Limit of Z: bit 4; the bits above 13 and below 3 are kept.
  model.CommonTree().SetCell(1, 2, std::to_string(0xC7C7 | 0x3838));
  model.ChangePage(PageMacZero);
  z.nLimit = z.dog = 0;
  z.pLimit = 1;
  model.ChangePage(PageMotion);
  EXPECT_EQ(Common(1), std::to_string(0xC7C7 | 16));
  model.CommonTree().SetCell(1, 2, std::to_string(0x3838));
  model.ChangePage(PageMacZero);
  z.nLimit = z.dog = 0;
  z.pLimit = 1;
  model.ChangePage(PageUnits);
  EXPECT_EQ(Common(1), "16");
}

TEST_F(K7B, ZsUnitsConvertZsColumnAndLimitsOnly) {
  Set(RowPulseRate, 2, "10000");
  Set(RowFeedRate, 2, "5000");
  Set(RowHomePosition, 2, "1000");
  Set(RowElecZeroAddress, 2, "1000");
  Set(RowMaxSpeed, 2, "100000");
  model.LoadParameterPage(PageUnits);
  const TAxisPages x = model.Pages(0);
  const TLimit zMax = model.Pages(2).maxSpeed;
  // Mechanical or compound units choose the second scale of the list.
  model.SetUnitSystem(2, UnitsMechanical, KindInch, false);
  EXPECT_EQ(model.Pages(2).units.scaleText, "0.001");
  model.SetUnitSystem(2, UnitsCompound, KindDeg, false);
  EXPECT_EQ(model.Pages(2).units.scaleText, "0.01");
  model.SetUnitSystem(2, UnitsMechanical, KindMm, false);
  EXPECT_EQ(model.Pages(2).units.scaleText, "0.01");
  model.SetUnitSystem(2, UnitsMotor, KindMm, false);
  EXPECT_EQ(model.Pages(2).units.scaleText, "1");
  model.SetUnitSystem(2, UnitsMechanical, KindMm, false);

  model.ChangePage(PageSpeed);
  EXPECT_EQ(Get(RowUnitsWord, 2), "5");         // mechanical, scale index 1
  EXPECT_EQ(Get(RowHomePosition, 2), "1000");   // pulses in every system
  EXPECT_EQ(Get(RowElecZeroAddress, 2), "50");  // x 0.5, in steps of 10 micro m
  EXPECT_EQ(model.AxisTree().Cell(RowElecZeroAddress, 7), "x10 micro m");
  EXPECT_EQ(Get(RowMaxSpeed, 2), "300");
  EXPECT_EQ(model.AxisTree().Cell(RowMaxSpeed, 7), "cm/min");
  EXPECT_NEAR(double(model.Pages(2).maxSpeed.max), double(zMax.max) * 0.003, 1000.0);
  for (int axis : {0, 1}) {
    EXPECT_EQ(Get(RowMaxSpeed, axis), "500000");
    EXPECT_EQ(model.AxisTree().Cell(RowMaxSpeed, Column(axis) + 1), "Hz");
  }
  EXPECT_EQ(model.Pages(0).maxSpeed, x.maxSpeed);
  EXPECT_EQ(model.Pages(1).elecZeroAddress, x.elecZeroAddress);
}

TEST_F(K7B, ANewSystemOfUnitsTypedForZConvertsZsColumnByZsUnitKind) {
  Set(RowPulseRate, 2, "10000");
  Set(RowFeedRate, 2, "5000");
  Set(RowMaxSpeed, 2, "100000");
  *model.UnitKindByte(2) = KindInch;
  EXPECT_TRUE(model.IsEditableAxisCell(RowUnitsWord, 6));
  EXPECT_FALSE(model.IsEditableAxisCell(RowUnitsWord, 7));
  EXPECT_FALSE(model.IsEditableAxisCell(RowUnitsWord, 8));
  EXPECT_FALSE(model.IsEditableAxisCell(22, 6));
  Set(RowUnitsWord, 2, "1");
  EXPECT_EQ(model.ValidateAxisCell(6, RowUnitsWord, "0"), std::vector<TParamMessage>{});
  EXPECT_EQ(model.AxisTree().Cell(RowMaxSpeed, 7), "inch/min");
  EXPECT_EQ(model.AxisTree().Cell(RowHomePosition, 7), "pls");
  EXPECT_EQ(model.AxisTree().Cell(RowElecZeroAddress, 7), "minch/10");
  EXPECT_EQ(Get(RowMaxSpeed, 2), "300");
  EXPECT_EQ(model.AxisTree().Cell(RowMaxSpeed, 5), "Hz");
  EXPECT_EQ(Get(RowMaxSpeed, 1), "500000");
  // Z's jog speed lies between Z's own bias and max speed.
  EXPECT_EQ(model.CellBounds(RowJogSpeed, 6), (TLimit{0, 300}));
}

TEST_F(K7B, TheBlockOfThreeAxesAndTwoCommonRows) {
  Set(RowUnitsWord, 2, "16");
  std::vector<TParamMessage> messages;
  std::optional<TGeneratedCode> code = model.GenerateCode(true, messages);
  ASSERT_TRUE(code);
  // Subroutine P255, closed by SRET above the programs.
  ASSERT_EQ(code->top.size(), 71u);
  EXPECT_TRUE(code->tail.empty());
  EXPECT_EQ(code->top[0], "P255");
  EXPECT_EQ(code->top[70], "SRET");
  code->top.erase(code->top.begin());  // the lines as counted from the first instruction
  EXPECT_EQ(code->top[0], "LD M1002");
  EXPECT_EQ(code->top[1], "MOV H0 D1799 /* X-Y Axis Limit and DOG Switch Logic */");
  EXPECT_EQ(code->top[2], "MOV H0 D1804 /* Z Axis Limit and DOG Switch Logic */");
  EXPECT_EQ(code->top[3], "MOV H0 D1816 /* X_Axis Units Setting *//* Motor ,x1 ,U/D  */");
  EXPECT_EQ(code->top[4], "MOV H0 D1896 /* Y_Axis Units Setting *//* Motor ,x1 ,U/D  */");
  EXPECT_EQ(code->top[5], "MOV H10 D1976 /* Z_Axis Units Setting *//* Motor ,x1 ,P/D  */");
  EXPECT_EQ(code->top[8], "DMOV K2000 D1978 /* Z_Axis Pulse Rate */");
  EXPECT_EQ(code->top[68], "MOV H8 D2035 /* Z_Axis Manual Function */");
  for (int row = 0; row < ParameterRows; ++row)
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(code->top[static_cast<size_t>(3 + 3 * row + axis)], model.AxisLine(row, axis, true));
  const std::optional<TGeneratedCode> plain = model.GenerateCode(false, messages);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->top[3], "MOV H0 D1804");
  EXPECT_EQ(plain->top[69], "MOV H8 D2035");
}

TEST_F(K7AC, TheBlockOfXAndZInTheSubroutineFrame) {
  std::vector<TParamMessage> messages;
  const std::optional<TGeneratedCode> code = model.GenerateCode(true, messages);
  ASSERT_TRUE(code);
  ASSERT_EQ(code->top.size(), 48u);
  EXPECT_TRUE(code->tail.empty());
  EXPECT_EQ(code->top[47], "SRET");
  EXPECT_EQ(code->top[0], "P255");
  EXPECT_EQ(code->top[1], "LD M1002");
  EXPECT_EQ(code->top[2], "MOV H0 D1799 /*  Limit and DOG Switch Logic */");
  EXPECT_EQ(code->top[3], "MOV H0 D1816 /* X_Axis Units Setting *//* Motor ,x1 ,U/D  */");
  EXPECT_EQ(code->top[4], "MOV H0 D1896 /* Z_Axis Units Setting *//* Motor ,x1 ,U/D  */");
  EXPECT_EQ(code->top[46], "MOV H4 D1955 /* Z_Axis Manual Function */");
}

TEST_F(K7B, EveryAxisWrittenOneRegisterAtATimeHighWordFirst) {
  Set(RowPulseRate, 0, "70000");  // 0x11170
  Set(RowHomePosition, 2, "-2");
  Set(RowNNumber, 2, "40000");  // beyond its signed 16 bits: refused
  model.CommonTree().SetCell(1, 2, "16");
  std::vector<TParamMessage> messages;
  const std::vector<TCodeFormat*> writes = Writes(&messages);
  EXPECT_EQ(messages, (std::vector<TParamMessage>{{"D1992", "Invalid Input"}}));

  // Every request writes one register (function 6): per row X, Y and Z, a
  // 32-bit value as its high word to the next register, then its low word;
  // the two common words last.
  std::vector<std::pair<uint16_t, int>> expected;
  for (int row = 0; row < ParameterRows; ++row) {
    for (int axis = 0; axis < 3; ++axis) {
      const std::string reg = model.AxisTree().Cell(row, 9 + axis);
      if (reg == "D1992") continue;
      const uint32_t value = static_cast<uint32_t>(std::stoll(Get(row, axis)));
      if (model.IsBit32Row(row)) {
        expected.push_back({uint16_t(RegAddr(reg) + 1), int(value >> 16)});
        expected.push_back({RegAddr(reg), int(value & 0xFFFF)});
      } else {
        expected.push_back({RegAddr(reg), int(value & 0xFFFF)});
      }
    }
  }
  expected.push_back({RegAddr("D1799"), 0});
  expected.push_back({RegAddr("D1804"), 16});
  std::vector<std::pair<uint16_t, int>> sent;
  for (const TCodeFormat* w : writes) {
    EXPECT_EQ(w->FunctionCode, 6);
    sent.push_back({w->Address, w->CountOrValue});
  }
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(sent.size(), 94u);  // 9 rows of 32 bits, 13 of 16, one refused, two common words
  EXPECT_EQ(sent[3], (std::pair<uint16_t, int>{RegAddr("D1819"), 1}));
  EXPECT_EQ(sent[4], (std::pair<uint16_t, int>{RegAddr("D1818"), 0x1170}));
  const auto home = std::find(sent.begin(), sent.end(), std::pair<uint16_t, int>{RegAddr("D1995"), 0xFFFF});
  ASSERT_NE(home, sent.end());
  EXPECT_EQ(home[1], (std::pair<uint16_t, int>{RegAddr("D1994"), 0xFFFE}));
}

TEST_F(K7AC, ThirtyTwoBitsAsOneWriteOfThePair) {
  Set(RowPulseRate, 1, "70000");
  const std::vector<TCodeFormat*> writes = Writes();
  ASSERT_EQ(writes.size(), 45u);
  const TCodeFormat& pulse = *writes[3];  // row 1, Z
  EXPECT_EQ(pulse.FunctionCode, 16);
  EXPECT_EQ(pulse.Address, RegAddr("D1898"));
  EXPECT_EQ(writes.back()->Address, RegAddr("D1799"));
}
