// The cells of the "Show ALL" page: which ones the user edits, their bounds,
// and the check of a changed value cell.
#include "language.h"
#include "parametermodel.h"
#include "parameterunits.h"

namespace {

constexpr int64_t Int32Max = 2147483647;

// Rows 20 and 21 are typed as up to three octal digits.
bool IsOctalRow(int row) { return row == RowMcodeOutput || row == RowManualFunction; }

bool CheckCellValue(int row, const std::string& text, TLimit bounds) {
  const bool negative = !text.empty() && text[0] == '-';
  if (text.size() > (negative ? 7u : 6u)) return false;
  std::optional<int64_t> value;
  if (IsOctalRow(row))
    value = text.size() <= 3 ? ParseOctal(text) : std::nullopt;
  else
    value = ParseInteger(text);
  return value && *value >= bounds.min && *value <= bounds.max;
}

}  // namespace

bool TParameterModel::IsEditableAxisCell(int row, int column) const {
  return row >= 0 && row < ParameterRows && layout_.AxisOfValueColumn(column) >= 0;
}

TLimit TParameterModel::CellBounds(int row, int column) const {
  switch (row) {
    case RowPulseRate:
    case RowFeedRate:
      return {1, Int32Max};
    case RowMaxSpeed:
    case RowBiasSpeed:
      return {0, Int32Max};
    case RowJogSpeed:
    case RowZeroReturnSpeed:
    case RowCreepSpeed:
      // Between the same column's bias speed and max speed.
      return {ParseInteger(axisTree_.Cell(RowBiasSpeed, column)).value_or(0),
              ParseInteger(axisTree_.Cell(RowMaxSpeed, column)).value_or(Int32Max)};
    case RowNNumber:
      return {0, 32767};
    case RowPNumber:
      return {-32768, 32767};
    case RowHomePosition:
    case RowElecZeroAddress:
      return {-999999, 999999};
    case RowAccTime:
    case RowDecTime:
      return {10, 32767};
    case RowGearNumerator:
    case RowGearDenominator:
      return {1, 32767};
    default:  // the words: units, MPG response, stop mode, rows 18 to 21
      return {0, 65535};
  }
}

std::vector<TParamMessage> TParameterModel::ValidateAxisCell(int column, int row, const std::string& previous) {
  const int axis = layout_.AxisOfValueColumn(column);
  if (axis < 0 || !IsEditableAxisCell(row, column)) return {};
  if (axisTree_.Cell(row, column).empty()) {
    axisTree_.SetCell(row, column, previous);
    return {};
  }
  std::vector<TParamMessage> messages;
  const TLimit bounds = CellBounds(row, column);
  if (!CheckCellValue(row, axisTree_.Cell(row, column), bounds)) {
    const std::string caption = IsOctalRow(row) ? "X" : "D";
    messages.push_back({caption, Translate("Inputing error")});
    messages.push_back(
        {caption, Translate("Inputing data range ") + std::to_string(bounds.min) + " ~ " + std::to_string(bounds.max)});
    const bool toZero = row == RowHomePosition || row == RowAccTime || row == RowProgramNumber;
    axisTree_.SetCell(row, column, toZero ? "0" : std::to_string(bounds.min));
  }
  // A speed the controller checks against another: said, and kept.
  if (messages.empty()) {
    const std::optional<TPageEdit> edit = row == RowMaxSpeed          ? std::optional(TPageEdit::MaxSpeed)
                                          : row == RowBiasSpeed       ? std::optional(TPageEdit::BiasSpeed)
                                          : row == RowJogSpeed        ? std::optional(TPageEdit::JogSpeed)
                                          : row == RowZeroReturnSpeed ? std::optional(TPageEdit::ZeroReturnSpeed)
                                          : row == RowCreepSpeed      ? std::optional(TPageEdit::CreepSpeed)
                                                                      : std::nullopt;
    if (edit) messages = CheckSpeedOrder(*edit, axis);
  }
  if (row == RowUnitsWord) {
    RefreshUnitLabels(axis);
    // The values follow the system of units the cell now holds.
    if (ParseInteger(previous)) ConvertUnitSystem(axis, WordValue(previous), WordValue(axisTree_.Cell(row, column)));
  }
  return messages;
}
