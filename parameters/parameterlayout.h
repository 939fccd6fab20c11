#pragma once
// What sets the axis parameter dialogs of the controller models apart: their
// axes, where each axis keeps its value, unit text and register in the axis
// tree, the common rows, and how the generated code and the register writes
// are formed. One parameter model and one set of pages serve every model
// through its layout.
//
// The rows of the axis tree are the same for every model: rows 0 to 21 hold
// the 22 parameters (their meaning is fixed by position), row 22 stays empty.
#include <string>
#include <utility>
#include <vector>

// Axis tree rows.
inline constexpr int AxisTreeRows = 23;
inline constexpr int ParameterRows = 22;  // rows 0 to 21

// The rows by meaning.
enum TParamRow : int {
  RowUnitsWord = 0,
  RowPulseRate = 1,
  RowFeedRate = 2,
  RowMaxSpeed = 3,
  RowBiasSpeed = 4,
  RowJogSpeed = 5,
  RowZeroReturnSpeed = 6,
  RowCreepSpeed = 7,
  RowNNumber = 8,
  RowPNumber = 9,
  RowHomePosition = 10,
  RowAccTime = 11,
  RowDecTime = 12,
  RowGearNumerator = 13,
  RowGearDenominator = 14,
  RowMpgResponse = 15,
  RowStopMode = 16,
  RowElecZeroAddress = 17,
  RowProgramNumber = 18,
  RowReadyOutput = 19,
  RowMcodeOutput = 20,
  RowManualFunction = 21,
};

// The columns one axis uses in the axis tree.
struct TAxisColumns {
  int value = 2;
  int unit = 3;
  int reg = 8;
};

// One row of the common tree.
struct TCommonRowLayout {
  std::string reg;         // "D1799"
  std::string itemPrefix;  // put directly before the table's item ("" for none)
};

struct TParameterLayout {
  std::string modelTag;  // "VK7A", ...
  // The dialog: its form name (the section of its language texts), its own
  // caption ("" when only the language texts give it one) and its size.
  std::string formName;
  std::string formCaption;
  int formWidth = 512;
  int formHeight = 431;

  // ---- Axes ----
  // Letters of the axes ("X", "Y"): labels "X Axis", code comments " /* X_Axis ".
  std::vector<std::string> axisLetters;
  // The table columns each axis reads: 0 the "X-" columns, 1 the "Y-" ones,
  // 2 the "Z-" ones; the same index is the block of special registers the
  // axis's parameters go to.
  std::vector<int> tableAxis;
  // The word of the axis's block that the electrical zero point goes to,
  // where the model's controller keeps the position SETR stores and DRVR
  // returns to; 0 for the table's registers.
  int storedPositionWord = 0;
  std::vector<TAxisColumns> axisColumns;

  // ---- Axis tree ----
  int axisColumnCount = 10;
  int bit32Column = 7;
  int descriptionColumn = 6;
  std::vector<std::string> axisCaptions;  // by column
  std::vector<int> hiddenAxisColumns;

  // ---- Common tree ----
  std::vector<TCommonRowLayout> commonRows;
  int commonColumnCount = 6;
  int commonValueColumn = 2;
  int commonDescriptionColumn = 3;
  int commonRegisterColumn = 5;
  int commonBit32Column = 4;
  std::vector<std::string> commonCaptions;
  std::vector<int> hiddenCommonColumns;
  // The common value comes from the table's "Comm Setting" (else "0").
  bool commonValueFromTable = true;

  // ---- Pages ----
  // Each axis keeps its limit-switch and DOG logic in the common row of its
  // switch-logic word (axisword::SwitchLogicWord), two axes to a row.
  // The scale the Units page sets when mechanical or compound units are chosen.
  int mechanicalScaleIndex = 0;

  // ---- Code and transfer ----
  // The generated block is subroutine P255, from "P255" to "SRET".
  bool subroutineFrame = true;
  // A 32-bit register goes out as one two-register write, low word first, or
  // as two single-register writes, high word first.
  bool dwordAsTwoSingleWrites = false;
  // Showing the dialog brings back the values kept at the last "OK".
  bool restoreSavedOnShow = false;

  int AxisCount() const { return static_cast<int>(axisLetters.size()); }
  int CommonRowCount() const { return static_cast<int>(commonRows.size()); }
  // The axis whose value column is `column`; -1 when none.
  int AxisOfValueColumn(int column) const;
};

// The K7A dialog: axes X and Y, one common row.
const TParameterLayout& K7AParameterLayout();
// The K7B dialog: axes X, Y and Z, a second common row for Z's switch logic.
const TParameterLayout& K7BParameterLayout();
// The K7AC dialog: the K7A dialog with Z as its second axis.
const TParameterLayout& K7ACParameterLayout();
