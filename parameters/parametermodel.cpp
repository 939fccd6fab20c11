/*
 * Fills the two text trees from the parameter table, keeps the table's limits and rescales values
 * when an axis changes its units. Records enter through ReadLimits and LoadParameterTable;
 * ResetLimits then copies the limits into the per-axis caches, so it has to follow ReadLimits, and
 * ConvertUnitSystem scales those copies while the limit array stays in the table's units.
 * LoadUsrData and ConvertUnitSystem write values to the trees and leave the texts in the page
 * caches alone, so a page shows the new values after its next load.
 */
#include "parametermodel.h"

#include <algorithm>
#include <cctype>

#include "parameterunits.h"

namespace {

// The record of axis row 0, and of the hidden backlash row.
constexpr size_t FirstAxisRecord = 5;
constexpr size_t BacklashRecord = 6;

// The table marks a missing unit with the word NULL; the tree shows a blank for it.
std::string UnitText(const std::string& unit) { return unit == "NULL" ? " " : unit; }

}  // namespace

// The layout is held by reference and has to outlive the model. The per-axis and common-word
// vectors get their size here, and the other methods index them without resizing.
TParameterModel::TParameterModel(const TParameterLayout& layout)
    : layout_(layout),
      axisTree_(AxisTreeRows, layout.axisColumnCount),
      commonTree_(layout.CommonRowCount(), layout.commonColumnCount),
      pages_(static_cast<size_t>(layout.AxisCount())),
      unitKind_(static_cast<size_t>(layout.AxisCount()), KindMm),
      commonWords_(static_cast<size_t>(layout.CommonRowCount())),
      savedAxis_(static_cast<size_t>(layout.AxisCount())) {}

// ---------------------------------------------------------------- table

void TParameterModel::ReadLimits(const std::vector<TParameterRecord>& records) {
  limits_.clear();
  for (const TParameterRecord& r : records) {
    // Records past the thirtieth are dropped, so a row whose index falls beyond them reads as 0 ~
    // 0 in RowLimit.
    if (limits_.size() >= MaxLimitRecords) break;
    limits_.push_back({r.minValue, r.maxValue});
  }
}

TLimit TParameterModel::RowLimit(int row) const {
  // Counted from zero, row 0 reads entry 5, row 1 entry 7 and row 2 entry 8: entry 6 belongs to
  // the backlash and is stepped over, as in LoadParameterTable.
  const size_t index = row == 0 ? FirstAxisRecord : static_cast<size_t>(row) + 6;
  return index < limits_.size() ? limits_[index] : TLimit{};
}

TLimit TParameterModel::BacklashLimit() const {
  return BacklashRecord < limits_.size() ? limits_[BacklashRecord] : TLimit{};
}

void TParameterModel::LoadParameterTable(const std::vector<TParameterRecord>& records) {
  for (uint8_t& kind : unitKind_) kind = KindMm;
  for (int row = 0; row < ParameterRows; ++row) axisTree_.SetCell(row, 0, std::to_string(row + 1));
  for (int c = 0; c < layout_.CommonRowCount(); ++c) {
    const TCommonRowLayout& common = layout_.commonRows[static_cast<size_t>(c)];
    commonTree_.SetCell(c, 0, std::to_string(c + 1));
    if (!records.empty()) {
      // The common rows have no records of their own: they share the first record's item and
      // setting, told apart by the layout's prefix.
      commonTree_.SetCell(c, 1, common.itemPrefix + records.front().item);
      commonTree_.SetCell(c, layout_.commonValueColumn,
                          layout_.commonValueFromTable ? records.front().commonSetting : "0");
    }
    commonTree_.SetCell(c, layout_.commonRegisterColumn, common.reg);
    commonTree_.SetCell(c, layout_.commonBit32Column, "0");
  }

  size_t index = FirstAxisRecord;
  for (int row = 0; row < ParameterRows && index < records.size(); ++row) {
    if (row == 1) ++index;  // the backlash record has no row
    // The skip at row 1 can step past the end. With 7 records the index is 6 when the loop
    // condition passes, then 7, and reading that record would be out of bounds.
    if (index >= records.size()) break;
    const TParameterRecord& r = records[index++];
    for (int axis = 0; axis < AxisCount(); ++axis) {
      // The record's column for this axis, which need not equal the axis index; the computed
      // register below uses the same number.
      const size_t t = static_cast<size_t>(layout_.tableAxis[static_cast<size_t>(axis)]);
      const TAxisColumns& col = Columns(axis);
      axisTree_.SetCell(row, col.value, r.value[t]);
      axisTree_.SetCell(row, col.unit, UnitText(r.unit[t]));
      axisTree_.SetCell(row, col.reg, r.reg[t]);
      // Replaces the register just taken from the table when the layout gives a stored position
      // word.
      if (row == RowElecZeroAddress && layout_.storedPositionWord != 0)
        axisTree_.SetCell(
            row, col.reg,
            "D" + std::to_string(axisword::AxisRegister(static_cast<int>(t), layout_.storedPositionWord)));
    }
    axisTree_.SetCell(row, 1, r.item);
    axisTree_.SetCell(row, layout_.bit32Column, r.bit32 ? "1" : "0");
  }
}

void TParameterModel::LoadExplanations(const TExplanations& explanations) {
  for (const TExplanationEntry& e : explanations.entries) {
    if (e.section == TExplanationEntry::Common)
      commonTree_.SetCell(e.row, layout_.commonDescriptionColumn, e.text);
    else
      axisTree_.SetCell(e.row, layout_.descriptionColumn, e.text);
  }
}

// ---------------------------------------------------------------- confirmed values

void TParameterModel::TakeValues(const TParameterModel& from) {
  // The reference to the layout rules out plain assignment, so the members are copied one by one;
  // a new member that holds values has to be added here. The construction flag stays as it was.
  axisTree_.TakeCells(from.axisTree_);
  commonTree_.TakeCells(from.commonTree_);
  limits_ = from.limits_;
  pages_ = from.pages_;
  unitKind_ = from.unitKind_;
  commonWords_ = from.commonWords_;
  savedAxis_ = from.savedAxis_;
  savedCommon_ = from.savedCommon_;
}

// ---------------------------------------------------------------- saved copy

void TParameterModel::SaveUsrData() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    std::vector<std::string>& list = savedAxis_[static_cast<size_t>(axis)];
    list.clear();
    for (int row = 0; row < axisTree_.RowCount(); ++row) list.push_back(Value(row, axis));
  }
  // Of the common tree, just the first row's value is saved. Units and unit kinds are not part of
  // the saved copy.
  savedCommon_ = {commonTree_.Cell(0, layout_.commonValueColumn)};
}

void TParameterModel::LoadUsrData() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    const std::vector<std::string>& list = savedAxis_[static_cast<size_t>(axis)];
    // The list's length bounds the loop, so an axis that was never saved keeps its present values.
    for (int row = 0; row < axisTree_.RowCount() && static_cast<size_t>(row) < list.size(); ++row)
      SetValue(row, axis, list[static_cast<size_t>(row)]);
  }
  if (!savedCommon_.empty()) commonTree_.SetCell(0, layout_.commonValueColumn, savedCommon_.front());
}

// ---------------------------------------------------------------- state

void TParameterModel::SelectAxis(int axis) {
  if (axis >= 0 && axis < AxisCount()) selectedAxis_ = axis;
}

// The pointer leads into the cache itself. A write through it changes the system alone, without
// the unit texts that SetUnitSystem sets along with it.
uint8_t* TParameterModel::UnitsByte(int axis) {
  return axis >= 0 && axis < AxisCount() ? &Pages(axis).units.system : nullptr;
}

// This is the stored kind, not the Units page's cached one, which SaveUnitsPage copies over it.
uint8_t* TParameterModel::UnitKindByte(int axis) {
  return axis >= 0 && axis < AxisCount() ? &unitKind_[static_cast<size_t>(axis)] : nullptr;
}

// Discards the scaling that unit conversions have applied to these limits.
void TParameterModel::ResetLimits() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TAxisPages& p = Pages(axis);
    p.jog = RowLimit(RowJogSpeed);
    p.maxSpeed = RowLimit(RowMaxSpeed);
    p.biasSpeed = RowLimit(RowBiasSpeed);
    p.zeroReturnSpeed = RowLimit(RowZeroReturnSpeed);
    p.creepSpeed = RowLimit(RowCreepSpeed);
    p.backlash = BacklashLimit();
    p.homePosition = RowLimit(RowHomePosition);
    p.elecZeroAddress = RowLimit(RowElecZeroAddress);
  }
}

// ---------------------------------------------------------------- units

void TParameterModel::ConvertUnitSystem(int axis, uint32_t fromWord, uint32_t toWord) {
  // The rates come from the tree, so new ones must be stored before the call. If either is no
  // number, neither values nor limits are converted, which keeps the two in step.
  const std::optional<int64_t> pulse = ParseInteger(Value(RowPulseRate, axis));
  const std::optional<int64_t> feed = ParseInteger(Value(RowFeedRate, axis));
  if (!pulse || !feed) return;
  const int64_t p = *pulse;
  const int64_t f = *feed;
  const auto from = static_cast<uint8_t>(axisword::UnitSystem.Get(fromWord));
  const auto to = static_cast<uint8_t>(axisword::UnitSystem.Get(toWord));
  const std::optional<TUnitRatio> position = PositionFactor(from, to, p, f);
  const std::optional<TUnitRatio> speed = SpeedFactor(from, to, p, f);
  const std::optional<TDistanceChange> distance = DistanceChange(fromWord, toWord, p, f);
  // Text that is no number stays as it is.
  auto rescale = [&](int row, auto scaled) {
    if (const std::optional<int64_t> v = ParseInteger(Value(row, axis)))
      SetValue(row, axis, std::to_string(scaled(*v)));
  };
  // The distances the controller reads in the axis's units keep their
  // length: the electrical zero point and the zero return's offset (within
  // its 16 bits). The home position is in pulses in every system.
  if (distance) {
    rescale(RowElecZeroAddress, [&](int64_t v) { return ScaleDistance(v, *distance); });
    // A scaled offset of 40000, for instance, is stored as 32767.
    rescale(RowPNumber, [&](int64_t v) { return std::clamp<int64_t>(ScaleDistance(v, *distance), -32768, 32767); });
  }
  // Relies on the speed rows lying next to each other from RowMaxSpeed to RowCreepSpeed.
  if (speed)
    for (int row = RowMaxSpeed; row <= RowCreepSpeed; ++row) rescale(row, [&](int64_t v) { return Scale(v, *speed); });
  ScaleAxisLimits(axis, position, speed, distance);
}

void TParameterModel::ScaleAxisLimits(int axis, std::optional<TUnitRatio> position, std::optional<TUnitRatio> speed,
                                      std::optional<TDistanceChange> distance) {
  TAxisPages& p = Pages(axis);
  // Works on the limits as they stand, so successive conversions build on one another, just as the
  // values do. The home position is left out because its unit does not change.
  auto scale = [](TLimit& l, TUnitRatio factor) { l = {Scale(l.min, factor), Scale(l.max, factor)}; };
  if (position) scale(p.backlash, *position);
  if (distance)
    p.elecZeroAddress = {ScaleDistance(p.elecZeroAddress.min, *distance),
                         ScaleDistance(p.elecZeroAddress.max, *distance)};
  if (speed)
    for (TLimit* l : {&p.jog, &p.maxSpeed, &p.biasSpeed, &p.zeroReturnSpeed, &p.creepSpeed}) scale(*l, *speed);
}

void TParameterModel::RefreshUnitLabels(int axis) {
  // Reads the stored word and kind, so a choice still pending on the Units page has no effect
  // here.
  const uint32_t word = WordValue(Value(RowUnitsWord, axis));
  const uint8_t kind = unitKind_[static_cast<size_t>(axis)];
  const TUnitTexts texts = UnitTexts(static_cast<uint8_t>(axisword::UnitSystem.Get(word)), kind);
  const int unit = Columns(axis).unit;
  axisTree_.SetCell(RowFeedRate, unit, texts.feed.empty() ? " " : texts.feed);
  for (int row = RowMaxSpeed; row <= RowCreepSpeed; ++row) axisTree_.SetCell(row, unit, texts.speed);
  SetPositionUnits(axis, word, kind);
}

void TParameterModel::SetPositionUnits(int axis, uint32_t unitsWord, uint8_t kind) {
  const int unit = Columns(axis).unit;
  axisTree_.SetCell(RowHomePosition, unit, HomePositionUnit);
  for (int row : {RowPNumber, RowElecZeroAddress}) axisTree_.SetCell(row, unit, DistanceUnit(unitsWord, kind));
}

// ---------------------------------------------------------------- language file

std::string CommandDataBaseFileName(const std::string& shortName) {
  if (shortName != "CHT" && shortName != "CHS" && shortName != "ENG") return "DataBase_.txt";
  std::string name = "DataBase_";
  name += shortName[0];
  // "CHT" becomes "DataBase_Cht.txt". The cast to unsigned char is needed because tolower is
  // undefined for negative character values.
  for (size_t i = 1; i < shortName.size(); ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(shortName[i])));
  return name + ".txt";
}
