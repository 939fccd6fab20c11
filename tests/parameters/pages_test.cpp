// The pages over the trees: the bit layouts packed into single parameters,
// the unit conversions, the checks of the page edits and of the "Show ALL"
// cells, and the speed profile.
#include <gtest/gtest.h>

#include <array>

#include "parameterdb.h"
#include "parametermodel.h"
#include "parameterunits.h"
#include "paramtestutil.h"
#include "speedprofile.h"

namespace {

class Pages : public ::testing::Test {
protected:
  Pages() : model(K7AParameterLayout()) {
    LoadTable(model);
    model.SetConstructionFinished();
    model.LoadParameterPage(PageUnits);  // the dialog's first page
    model.ResetLimits();
  }
  std::string X(int row) const { return model.AxisTree().Cell(row, 2); }
  std::string Y(int row) const { return model.AxisTree().Cell(row, 4); }
  void SetX(int row, const std::string& v) { model.AxisTree().SetCell(row, 2, v); }
  void SetY(int row, const std::string& v) { model.AxisTree().SetCell(row, 4, v); }
  uint32_t Word(const std::string& text) const { return static_cast<uint32_t>(std::stoul(text)); }

  TParameterModel model;
};

}  // namespace

TEST_F(Pages, UnitsWordBitsRoundTripKeepingTheOtherBits) {
  // Bits 6, 7, 13 and 15 belong to no page.
  SetX(0, std::to_string(0x80C0 | 0x2000));
  SetY(0, std::to_string(0xFFFF));
  model.LoadParameterPage(PageUnits);

  model.ChangePage(PageMacZero);
  TZeroCache& zx = model.Pages(0).zero;
  EXPECT_EQ((std::vector<int>{zx.direction, zx.goZeroMode, zx.dogOption}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(model.Pages(1).zero.dogOption, 1);
  zx.direction = 1;
  zx.goZeroMode = 1;
  model.Pages(1).zero.goZeroMode = 0;
  model.ChangePage(PageMotion);
  EXPECT_EQ(Word(X(0)), 0xA0C0u | 0x0300u);
  EXPECT_EQ(Word(Y(0)), 0xFFFFu & ~0x0200u);

  TMotionCache& mx = model.Pages(0).motion;
  EXPECT_EQ(mx.pulseFormat, 0);
  EXPECT_EQ(model.Pages(1).motion.pulseFormat, 3);  // kept as loaded
  mx.pulseFormat = 2;
  mx.rotation = 1;
  mx.accCurve = 1;
  model.Pages(1).motion.coordinate = 0;
  model.ChangePage(PageUnits);
  EXPECT_EQ(Word(X(0)), 0xA3C0u | 0x20u | 0x800u | 0x4000u);
  EXPECT_EQ(Word(Y(0)), 0xFDFFu & ~0x1000u);

  // Loaded again, the pages show what they saved.
  model.ChangePage(PageMacZero);
  EXPECT_EQ((std::vector<int>{model.Pages(0).zero.direction, model.Pages(0).zero.goZeroMode}),
            (std::vector<int>{1, 1}));
  model.ChangePage(PageMotion);
  EXPECT_EQ((std::vector<int>{mx.pulseFormat, mx.rotation, mx.coordinate, mx.accCurve}),
            (std::vector<int>{2, 1, 0, 1}));
}

TEST_F(Pages, CommonWordBitsRoundTripKeepingTheOtherBits) {
  model.CommonTree().SetCell(0, 2, std::to_string(0xC7C7 | 0x0010));  // X's p_Limit set
  model.ChangePage(PageMacZero);
  TZeroCache& x = model.Pages(0).zero;
  TZeroCache& y = model.Pages(1).zero;
  EXPECT_EQ((std::vector<int>{x.nLimit, x.pLimit, x.dog, y.nLimit, y.pLimit, y.dog}),
            (std::vector<int>{0, 1, 0, 0, 0, 0}));
  x = {};
  x.nLimit = 1;
  x.dog = 1;
  y.pLimit = 1;
  y.dog = 1;
  x.unitsWord = y.unitsWord = "0";
  model.ChangePage(PageSpeed);
  EXPECT_EQ(Word(model.CommonTree().Cell(0, 2)), 0xC7C7u | 0x0008u | 0x0020u | 0x1000u | 0x2000u);
}

TEST_F(Pages, TheOthersPageUnpacksAndPacksItsWords) {
  SetX(RowProgramNumber, std::to_string(0x4000 | 123));
  // Device numbers in decimal digits, read as octal.
  SetX(RowReadyOutput, std::to_string(3 * 256 + 8));         // enable byte 3, Y10 (the digit 8 counts 8)
  SetX(RowMcodeOutput, std::to_string(0 * 256 + 255));       // Y255
  SetX(RowManualFunction, std::to_string(0x0B * 256 + 12));  // JOG+, JOG--, ZRN from X12
  SetX(RowStopMode, "7");
  model.ChangePage(PageOthers);
  const TAxisPages& p = model.Pages(0);
  EXPECT_EQ(p.progNum.selection, 1);
  EXPECT_EQ(p.progNum.number, "123");
  EXPECT_EQ(p.progNum.readyEnable, 3);
  EXPECT_EQ(p.progNum.readyY, "10");
  EXPECT_EQ(p.mcode.yNumber, "255");
  EXPECT_EQ(p.manual.bits, 0x0B);
  EXPECT_EQ(p.manual.xStart, "12");
  EXPECT_EQ(model.Pages(1).manual.xStart, "4");  // Y's inputs from X4

  // Clearing a manual function keeps bits 0-3 only.
  model.Pages(0).manual.bits = 0xF3;
  model.SetManualBit(0, 1, false);
  EXPECT_EQ(model.Pages(0).manual.bits, 0x01);
  model.SetManualBit(0, 3, true);
  model.ChangePage(PageMotion);
  EXPECT_EQ(X(RowManualFunction), std::to_string(0x09 * 256 + 12));
  EXPECT_EQ(X(RowProgramNumber), std::to_string(0x4000 | 123));
  // A byte that names the device shown is kept; a new device is written in
  // decimal digits.
  EXPECT_EQ(X(RowReadyOutput), std::to_string(3 * 256 + 8));
  model.ChangePage(PageOthers);
  model.StoreEdit(TPageEdit::ReadyYNumber, 0, "17");
  model.StoreEdit(TPageEdit::McodeYNumber, 0, "10");
  model.ChangePage(PageMotion);
  EXPECT_EQ(X(RowReadyOutput), std::to_string(3 * 256 + 17));
  EXPECT_EQ(X(RowMcodeOutput), std::to_string(0 * 256 + 10));
  // The Motion page keeps a stop mode beyond its three choices.
  model.ChangePage(PageSpeed);
  EXPECT_EQ(X(RowStopMode), "7");
}

TEST_F(Pages, MotorToMechanicalRescalesPositionsSpeedsAndLimits) {
  SetX(RowPulseRate, "10000");
  SetX(RowFeedRate, "5000");
  SetX(RowHomePosition, "1000");
  SetX(RowElecZeroAddress, "1000");
  SetX(RowPNumber, "-100");
  SetX(RowMaxSpeed, "100000");
  model.LoadParameterPage(PageUnits);
  model.SetUnitSystem(0, UnitsMechanical, KindMm, false);
  EXPECT_EQ(model.Pages(0).units.scaleText, "0.001");
  const TLimit yJog = model.EditLimit(TPageEdit::JogSpeed, 1);
  model.SaveParameterPage(PageUnits);

  // The home position is in pulses in every system.
  EXPECT_EQ(X(RowHomePosition), "1000");
  EXPECT_EQ(X(RowElecZeroAddress), "500");
  EXPECT_EQ(X(RowPNumber), "-50");
  EXPECT_EQ(X(RowMaxSpeed), "300");  // 100000 x 0.5 x 0.006
  EXPECT_EQ(X(RowUnitsWord), "1");
  EXPECT_EQ(model.AxisTree().Cell(RowMaxSpeed, 3), "cm/min");
  EXPECT_EQ(model.AxisTree().Cell(RowCreepSpeed, 3), "cm/min");
  EXPECT_EQ(model.AxisTree().Cell(RowHomePosition, 3), "pls");
  EXPECT_EQ(model.AxisTree().Cell(RowElecZeroAddress, 3), "micro m");
  EXPECT_EQ(model.AxisTree().Cell(RowPNumber, 3), "micro m");
  EXPECT_EQ(model.AxisTree().Cell(RowFeedRate, 3), "micro m/rev");
  EXPECT_EQ(Y(RowMaxSpeed), "500000");
  EXPECT_EQ(model.AxisTree().Cell(RowMaxSpeed, 5), "Hz");
  EXPECT_EQ(model.EditLimit(TPageEdit::JogSpeed, 0).max, 6442450);  // 2147483647 x 0.003, truncated
  EXPECT_EQ(model.EditLimit(TPageEdit::HomePosition, 0), (TLimit{-999999, 999999}));
  EXPECT_EQ(model.EditLimit(TPageEdit::ElecZeroAddress, 0), (TLimit{-499999, 499999}));
  EXPECT_EQ(model.EditLimit(TPageEdit::JogSpeed, 1), yJog);

  // Saving the page again converts nothing more.
  model.SaveParameterPage(PageUnits);
  EXPECT_EQ(X(RowElecZeroAddress), "500");
  EXPECT_EQ(X(RowMaxSpeed), "300");

  // A new scale: the distances keep their length, in steps of the scale.
  model.LoadParameterPage(PageUnits);
  model.SetScaleText(0, "0.01");
  model.SaveParameterPage(PageUnits);
  EXPECT_EQ(X(RowUnitsWord), "5");
  EXPECT_EQ(X(RowElecZeroAddress), "50");
  EXPECT_EQ(X(RowPNumber), "-5");
  EXPECT_EQ(X(RowHomePosition), "1000");
  EXPECT_EQ(X(RowMaxSpeed), "300");
  EXPECT_EQ(model.AxisTree().Cell(RowElecZeroAddress, 3), "x10 micro m");
  EXPECT_EQ(model.EditLimit(TPageEdit::ElecZeroAddress, 0), (TLimit{-49999, 49999}));
}

TEST_F(Pages, EachChangeOfUnitsRescalesWhatItMust) {
  struct Case {
    uint8_t from, to;
    std::string speed, position;
  };
  // pulse 10000, feed 5000: positions x 0.5 or x 2; speeds x 0.003 or x
  // 333.33; a units word's multiplier (bits 2-3) divides positions by its
  // steps. The home position keeps its pulses.
  for (const Case& c :
       {Case{UnitsMechanical, UnitsCompound, "33333", "1000"}, Case{UnitsCompound, UnitsMotor, "100", "2000"},
        Case{UnitsMotor, UnitsCompound, "100", "500"}, Case{UnitsCompound, UnitsCompound, "100", "1000"},
        Case{UnitsMotor, 3, "100", "1000"}, Case{UnitsMotor, UnitsMotor | 0x4, "100", "100"},
        Case{UnitsMotor | 0x8, UnitsMechanical | 0x4, "0", "5000"}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    SetX(RowPulseRate, "10000");
    SetX(RowFeedRate, "5000");
    SetX(RowHomePosition, "1000");
    SetX(RowElecZeroAddress, "1000");
    SetX(RowMaxSpeed, "100");
    model.ConvertUnitSystem(0, c.from, c.to);
    EXPECT_EQ(X(RowMaxSpeed), c.speed);
    EXPECT_EQ(X(RowElecZeroAddress), c.position);
    EXPECT_EQ(X(RowHomePosition), "1000");
  }
  // A rate of 0 converts nothing.
  SetX(RowMaxSpeed, "100");
  SetX(RowFeedRate, "0");
  model.ConvertUnitSystem(0, UnitsMotor, UnitsMechanical);
  EXPECT_EQ(X(RowMaxSpeed), "100");
}

// Every converted field, both ways, at pulse and feed rates whose factors
// have an exact binary form and whose factors have none: a value that
// converts to a whole number comes out as that number (8000 Hz at 5 micro m
// a pulse is 240 cm/min, and back 8000 Hz), a value between two whole
// numbers is truncated toward zero, and the page limits follow the same rule.
TEST_F(Pages, AConvertedValueIsExactBothWaysAndTheRestTruncated) {
  // The five speeds (max, bias, JOG, VRT, VCR) in Hz and in cm/min, the two
  // distances (electrical zero point, P number) in pulses and in micro m.
  struct Pair {
    int64_t pulse, feed;
    std::array<int64_t, 5> hz, cm;
    std::array<int64_t, 2> pls, um;
  };
  const Pair pairs[] = {
      {1000, 5000, {500000, 100, 8000, 50000, 1000}, {15000, 3, 240, 1500, 30}, {1234, -100}, {6170, -500}},
      {2000, 10000, {300000, 200, 4000, 20000, 700}, {9000, 6, 120, 600, 21}, {-999, 6000}, {-4995, 30000}},
      {4096, 6000, {409600, 1024, 8192, 51200, 2048}, {3600, 9, 72, 450, 18}, {4096, -512}, {6000, -750}},
      {10000, 1000, {500000, 5000, 80000, 50000, 10000}, {300, 3, 48, 30, 6}, {12340, -3000}, {1234, -300}},
  };
  const int speedRows[] = {RowMaxSpeed, RowBiasSpeed, RowJogSpeed, RowZeroReturnSpeed, RowCreepSpeed};
  const int distanceRows[] = {RowElecZeroAddress, RowPNumber};
  // Speeds are in cm/min only in mechanical units, distances in pulses only
  // in motor units.
  const uint8_t systems[] = {UnitsMotor, UnitsMechanical, UnitsCompound};
  for (const Pair& pair : pairs)
    for (uint8_t from : systems)
      for (uint8_t to : systems) {
        if (from == to) continue;
        SCOPED_TRACE(std::to_string(pair.pulse) + "/" + std::to_string(pair.feed) + ": " + std::to_string(from) +
                     " -> " + std::to_string(to));
        SetX(RowPulseRate, std::to_string(pair.pulse));
        SetX(RowFeedRate, std::to_string(pair.feed));
        SetX(RowHomePosition, "777");
        SetX(RowAccTime, "300");
        SetX(RowDecTime, "400");
        const auto& speedsFrom = from == UnitsMechanical ? pair.cm : pair.hz;
        const auto& speedsTo = to == UnitsMechanical ? pair.cm : pair.hz;
        const auto& distancesFrom = from == UnitsMotor ? pair.pls : pair.um;
        const auto& distancesTo = to == UnitsMotor ? pair.pls : pair.um;
        for (size_t i = 0; i < 5; ++i) SetX(speedRows[i], std::to_string(speedsFrom[i]));
        for (size_t i = 0; i < 2; ++i) SetX(distanceRows[i], std::to_string(distancesFrom[i]));
        model.ConvertUnitSystem(0, from, to);
        for (size_t i = 0; i < 5; ++i)
          EXPECT_EQ(X(speedRows[i]), std::to_string(speedsTo[i])) << "row " << speedRows[i];
        for (size_t i = 0; i < 2; ++i)
          EXPECT_EQ(X(distanceRows[i]), std::to_string(distancesTo[i])) << "row " << distanceRows[i];
        // Pulses in every system; times in ms in every system.
        EXPECT_EQ(X(RowHomePosition), "777");
        EXPECT_EQ(X(RowAccTime), "300");
        EXPECT_EQ(X(RowDecTime), "400");
      }

  // Values between two whole numbers, and the page limits (the table's: JOG
  // speed 0 ~ 2147483647, backlash 0 ~ 32767, electrical zero point
  // -999999 ~ 999999).
  struct Between {
    int64_t pulse, feed;
    uint32_t fromWord, toWord;
    int row;  // -1: the page limits only
    int64_t value, expected;
    TPageEdit limit;
    TLimit limitAfter;
  };
  constexpr uint32_t Motor = UnitsMotor, Mech = UnitsMechanical, Comp = UnitsCompound, Mech10 = UnitsMechanical | 0x4;
  using E = TPageEdit;
  const Between rows[] = {
      {1000, 5000, Motor, Mech, RowJogSpeed, 8001, 240, E::JogSpeed, {0, 64424509}},      // 240.03
      {1000, 5000, Mech, Motor, RowJogSpeed, 241, 8033, E::JogSpeed, {0, 71582788233}},   // 8033.33
      {4096, 6000, Mech, Motor, RowElecZeroAddress, 1000, 682, E::Backlash, {0, 22368}},  // 682.67
      {4096, 6000, Mech, Motor, RowElecZeroAddress, -1000, -682, E::ElecZeroAddress, {-682665, 682665}},
      {4096, 6000, Motor, Comp, RowPNumber, 3, 4, E::Backlash, {0, 47998}},  // 4.39
      {10000, 1000, Motor, Mech, RowElecZeroAddress, -1001, -100, E::ElecZeroAddress, {-99999, 99999}},
      {10000, 1000, Mech, Motor, RowPNumber, -3, -30, E::Backlash, {0, 327670}},
      {10000, 1000, Motor, Mech10, RowElecZeroAddress, 12345, 123, E::ElecZeroAddress, {-9999, 9999}},  // 123.45
      {2000, 10000, Mech, Comp, RowCreepSpeed, 7, 233, E::CreepSpeed, {0, 71582788233}},                // 233.33
      {2000, 10000, Comp, Mech, RowCreepSpeed, 1001, 30, E::MaxSpeed, {0, 64424509}},                   // 30.03
  };
  for (const Between& r : rows) {
    SCOPED_TRACE(std::to_string(r.pulse) + "/" + std::to_string(r.feed) + ": " + std::to_string(r.fromWord) + " -> " +
                 std::to_string(r.toWord) + ", row " + std::to_string(r.row));
    model.ResetLimits();
    SetX(RowPulseRate, std::to_string(r.pulse));
    SetX(RowFeedRate, std::to_string(r.feed));
    SetX(r.row, std::to_string(r.value));
    model.ConvertUnitSystem(0, r.fromWord, r.toWord);
    EXPECT_EQ(X(r.row), std::to_string(r.expected));
    EXPECT_EQ(model.EditLimit(r.limit, 0), r.limitAfter);
  }
}

TEST_F(Pages, AScaleTextOfNoneOfTheFourKeepsTheScaleBits) {
  SetX(RowUnitsWord, std::to_string(0x0C | 0x10));  // motor, x1000, P/D
  model.LoadParameterPage(PageUnits);
  EXPECT_EQ(model.Pages(0).units.scaleText, "1000");
  model.SetScaleText(0, "100");
  model.SaveParameterPage(PageUnits);
  EXPECT_EQ(X(RowUnitsWord), std::to_string(0x08 | 0x10));
  model.SetScaleText(0, "7");
  model.SaveParameterPage(PageUnits);
  EXPECT_EQ(X(RowUnitsWord), std::to_string(0x08 | 0x10));
}

TEST_F(Pages, ShowAllCellChecks) {
  struct Case {
    int row;
    std::string typed, cell;
    const char* caption;  // of the two message boxes; none when the value passes
    std::string range;
  };
  const std::vector<Case> cases = {
      {RowMcodeOutput, "1000", "0", "X", "0 ~ 65535"},  // four characters
      {RowMcodeOutput, "777", "777", nullptr, ""},
      {RowManualFunction, "18", "0", "X", "0 ~ 65535"},  // not octal
      {RowAccTime, "-5", "0", "D", "10 ~ 32767"},
      {RowDecTime, "5", "10", "D", "10 ~ 32767"},
      {RowJogSpeed, "600000", "0", "D", "0 ~ 500000"},  // between bias and max speed
      {RowPulseRate, "1234567", "1", "D", "1 ~ 2147483647"},
      {RowPNumber, "-32768", "-32768", nullptr, ""},
      {RowHomePosition, "-999999", "-999999", nullptr, ""},
      {RowHomePosition, "99999999", "0", "D", "-999999 ~ 999999"},
      {RowProgramNumber, "65536", "0", "D", "0 ~ 65535"},
      {RowNNumber, "12a", "0", "D", "0 ~ 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SetY(c.row, c.typed);
    const std::vector<TParamMessage> messages = model.ValidateAxisCell(4, c.row, "20");
    EXPECT_EQ(Y(c.row), c.cell);
    if (c.caption)
      EXPECT_EQ(messages, (std::vector<TParamMessage>{{c.caption, "Inputing error"},
                                                      {c.caption, "Inputing data range " + c.range}}));
    else
      EXPECT_TRUE(messages.empty());
  }
  // An emptied cell takes its text back.
  SetY(RowAccTime, "");
  EXPECT_TRUE(model.ValidateAxisCell(4, RowAccTime, "700").empty());
  EXPECT_EQ(Y(RowAccTime), "700");
  // Row 22 and the other columns are not the user's.
  EXPECT_FALSE(model.IsEditableAxisCell(22, 2));
  EXPECT_FALSE(model.IsEditableAxisCell(3, 3));
  EXPECT_TRUE(model.IsEditableAxisCell(21, 4));
}

TEST_F(Pages, ANewSystemOfUnitsInTheUnitsWordCellConvertsItsColumn) {
  SetY(RowPulseRate, "10000");
  SetY(RowFeedRate, "5000");
  SetY(RowElecZeroAddress, "1000");
  SetY(RowMaxSpeed, "100000");
  SetY(RowUnitsWord, "1");
  EXPECT_TRUE(model.ValidateAxisCell(4, RowUnitsWord, "0").empty());
  EXPECT_EQ(Y(RowElecZeroAddress), "500");
  EXPECT_EQ(Y(RowMaxSpeed), "300");
  EXPECT_EQ(model.AxisTree().Cell(RowJogSpeed, 5), "cm/min");
  EXPECT_EQ(model.AxisTree().Cell(RowElecZeroAddress, 5), "micro m");
  EXPECT_EQ(model.AxisTree().Cell(RowHomePosition, 5), "pls");
  EXPECT_EQ(X(RowMaxSpeed), "500000");  // the other column stays

  // A refused value goes back to motor units: labels and values follow it.
  SetY(RowUnitsWord, "70000");
  EXPECT_EQ(model.ValidateAxisCell(4, RowUnitsWord, "1").size(), 2u);
  EXPECT_EQ(Y(RowUnitsWord), "0");
  EXPECT_EQ(Y(RowElecZeroAddress), "1000");
  EXPECT_EQ(model.AxisTree().Cell(RowMaxSpeed, 5), "Hz");
  EXPECT_EQ(model.AxisTree().Cell(RowFeedRate, 5), " ");
}

TEST_F(Pages, PageEditChecksAndSteps) {
  const std::string range = "Inputing data range ";
  EXPECT_TRUE(TParameterModel::CheckEditValue("Acc time", "500", {10, 32767}).empty());
  for (const char* bad : {"", "9", "32768", "12345678901", "99999999999999999999"})
    EXPECT_EQ(TParameterModel::CheckEditValue("Acc time", bad, {10, 32767}),
              (std::vector<TParamMessage>{{"Acc time", range + "10 ~ 32767"}}))
        << bad;
  // Ten digits beyond 32 bits are refused, not wrapped.
  EXPECT_EQ(TParameterModel::CheckEditValue("Max Speed", "4294967296", {0, 2147483647}).size(), 1u);

  EXPECT_TRUE(TParameterModel::CheckOctalEditValue("Y Device Number", "377", {0, 255}).empty());
  EXPECT_EQ(TParameterModel::CheckOctalEditValue("Y Device Number", "400", {0, 255}),
            (std::vector<TParamMessage>{{"Y Device Number", "Inputing data range 0 ~ 377"}}));
  EXPECT_EQ(TParameterModel::CheckOctalEditValue("Y Device Number", "18", {0, 255}),
            (std::vector<TParamMessage>{{"Y Device Number", "Data Number is Octal"}}));
  EXPECT_EQ(TParameterModel::CheckOctalEditValue("Y Device Number", "9", {0, 255}).size(), 1u);
  EXPECT_EQ(TParameterModel::CheckOctalEditValue("Y Device Number", "1234", {0, 255}).size(), 1u);
  EXPECT_EQ(TParameterModel::CheckOctalEditValue("Y Device Number", "3a9", {0, 255}).size(), 1u);

  // The page limits come from the table: program number 14 bits, device
  // numbers whose decimal digits fit 8 bits (Y0 to Y255).
  model.ChangePage(PageOthers);
  EXPECT_EQ(model.EditLimit(TPageEdit::ProgramNumber, 0), (TLimit{0, 16383}));
  EXPECT_EQ(model.EditLimit(TPageEdit::ReadyYNumber, 1), (TLimit{0, 173}));  // Y255
  model.StoreEdit(TPageEdit::ReadyYNumber, 0, "256");
  EXPECT_EQ(model.CheckEdit(TPageEdit::ReadyYNumber, 0),
            (std::vector<TParamMessage>{{"Y Device Number", "Inputing data range 0 ~ 255"}}));
  EXPECT_EQ(model.Pages(0).progNum.readyY, "256");  // kept as typed

  model.StoreEdit(TPageEdit::ReadyYNumber, 0, "255");
  EXPECT_EQ(model.StepEdit(TPageEdit::ReadyYNumber, 0, true), "0");
  EXPECT_EQ(model.StepEdit(TPageEdit::ReadyYNumber, 0, false), "255");
  EXPECT_EQ(model.StepEdit(TPageEdit::ReadyYNumber, 0, false), "254");
  model.StoreEdit(TPageEdit::ProgramNumber, 0, "16383");
  EXPECT_EQ(model.StepEdit(TPageEdit::ProgramNumber, 0, true), "0");
  EXPECT_EQ(model.StepEdit(TPageEdit::ProgramNumber, 0, true), "1");
}

TEST_F(Pages, HomingPictureByModeAndDogOption) {
  TZeroCache& z = model.Pages(0).zero;
  const std::vector<std::tuple<int, int, std::string>> cases = {
      {0, 0, "zero1.bmp"}, {0, 1, "zero2.bmp"}, {1, 0, "zero3.bmp"}, {1, 1, "zero4.bmp"}};
  for (const auto& [mode, option, picture] : cases) {
    z.goZeroMode = static_cast<uint8_t>(mode);
    z.dogOption = static_cast<uint8_t>(option);
    EXPECT_EQ(model.HomingPicture(0), picture);
  }
}

TEST(SpeedProfile, TrapezoidGeometry) {
  const std::optional<TSpeedProfileGeometry> g = SpeedProfileGeometry("500", "1000", "0");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->total, 6500);
  EXPECT_EQ(g->accelerationX, 500 * 240 / 6500 + 40);    // 58
  EXPECT_EQ(g->decelerationX, 280 - 1000 * 240 / 6500);  // 244
  EXPECT_FALSE(g->dottedRamps);
  EXPECT_TRUE(SpeedProfileGeometry("10", "10", "100")->dottedRamps);
  EXPECT_FALSE(SpeedProfileGeometry("", "500", "0"));
  EXPECT_FALSE(SpeedProfileGeometry("500", "x", "0"));
}
