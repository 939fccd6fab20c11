// The five pages of the parameter dialog over the trees: loading their
// per-axis caches, saving them back, the Units page's choice of units, and
// the checks of the page edits.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "language.h"
#include "parametermodel.h"
#include "parameterunits.h"

namespace {

// Narrows to a byte, so it suits fields of at most 8 bits.
uint8_t Field(uint32_t word, axisword::TField field) { return static_cast<uint8_t>(field.Get(word)); }

// The limit and DOG inputs whose logic the MacZero page sets.
constexpr int SwitchInputs[] = {axisword::InputLsn, axisword::InputLsp, axisword::InputDog};

// The caption is kept untranslated, since TrNoop only marks it, and is translated when a message
// is built. The octal flag decides how the text is parsed, checked and stepped.
struct TEditInfo {
  const char* caption;
  bool octal;
};

// A new edit needs a case here as well as in EditField and EditLimit, and an entry in PageEdits if
// CheckAllValues is to cover it. The return after the switch serves a value that is none of the
// enumerators.
TEditInfo Info(TPageEdit edit) {
  switch (edit) {
    case TPageEdit::Pulse:
      return {TrNoop("Pulse rate"), false};
    case TPageEdit::Feed:
      return {TrNoop("Feed rate"), false};
    case TPageEdit::MaxSpeed:
      return {TrNoop("Max Speed"), false};
    case TPageEdit::BiasSpeed:
      return {TrNoop("Bias Speed"), false};
    case TPageEdit::JogSpeed:
      return {TrNoop("JOG Speed"), false};
    case TPageEdit::Backlash:
      return {TrNoop("Backlash"), false};
    case TPageEdit::AccTime:
      return {TrNoop("Acc time"), false};
    case TPageEdit::DecTime:
      return {TrNoop("Dec time"), false};
    case TPageEdit::ZeroReturnSpeed:
      return {TrNoop("VRT"), false};
    case TPageEdit::CreepSpeed:
      return {TrNoop("VCR"), false};
    case TPageEdit::NNumber:
      return {TrNoop("N Number"), false};
    case TPageEdit::PNumber:
      return {TrNoop("P Number"), false};
    case TPageEdit::HomePosition:
      return {TrNoop("Home Position"), false};
    case TPageEdit::ElecZeroAddress:
      return {TrNoop("Electrical zero point address"), false};
    case TPageEdit::GearNumerator:
      return {TrNoop("Electrical Gear Numerator"), false};
    case TPageEdit::GearDenominator:
      return {TrNoop("Electrical Gear Denominator"), false};
    case TPageEdit::ProgramNumber:
      return {TrNoop("Program Number"), false};
    case TPageEdit::ReadyYNumber:
    case TPageEdit::McodeYNumber:
      return {TrNoop("Y Device Number"), true};
    case TPageEdit::ManualXNumber:
      return {TrNoop("X Device Number"), true};
    case TPageEdit::MpgResponse:
      return {TrNoop("MPG response"), false};
  }
  return {TrNoop(""), false};
}

// Masks both bounds separately: 0 ~ 65535 with 0x3FFF gives 0 ~ 16383. The result is a usable
// range as long as the masked minimum does not exceed the masked maximum.
TLimit Masked(TLimit l, int64_t mask) { return {l.min & mask, l.max & mask}; }

// The device numbers whose low byte (axisword::DeviceDigits) lies within
// the byte limits: Y0 to Y255 for a byte of 0 to 255.
TLimit DeviceLimit(TLimit bytes) {
  // The value -1 means that no device has matched yet. The first match becomes the minimum and the
  // latest one the maximum, so a gap between them would count as inside. The 512 numbers tried are
  // those that three octal digits can write, the length CheckOctalEditValue accepts.
  TLimit devices{-1, -1};
  for (int n = 0; n < 512; ++n) {
    const int64_t digits = axisword::DeviceDigits(n);
    if (digits < bytes.min || digits > bytes.max) continue;
    if (devices.min < 0) devices.min = n;
    devices.max = n;
  }
  // Without a match the limit is 0 ~ 0, the same as for a row the table has no record for.
  return devices.min < 0 ? TLimit{} : devices;
}

}  // namespace

// ---------------------------------------------------------------- page changes

void TParameterModel::LoadParameterPage(int page) {
  // Overwrites the page's caches from the trees, so edits not yet saved are lost. It leaves
  // currentPage_ alone; ChangePage sets that.
  switch (page) {
    case PageUnits:
      LoadUnitsPage();
      break;
    case PageSpeed:
      LoadSpeedPage();
      break;
    case PageMacZero:
      LoadZeroPage();
      break;
    case PageMotion:
      LoadMotionPage();
      break;
    case PageOthers:
      LoadOthersPage();
      break;
    default:
      // Returns before the axis is reset, so an index without caches, such as PageShowAll, changes
      // nothing.
      return;
  }
  selectedAxis_ = 0;
}

void TParameterModel::SaveParameterPage(int page) {
  switch (page) {
    case PageUnits:
      // A Units cache that was never loaded holds system 0 and empty rates, and saving it would
      // write those over the tree's values.
      if (constructed_) SaveUnitsPage();
      break;
    case PageSpeed:
      SaveSpeedPage();
      break;
    case PageMacZero:
      SaveZeroPage();
      break;
    case PageMotion:
      SaveMotionPage();
      break;
    case PageOthers:
      SaveOthersPage();
      break;
    default:
      break;
  }
}

// The save has to come before the load because pages share rows: Units, MacZero and Motion each
// hold fields of the units word, and pass their changes on through the trees. The axis is reset
// here too, since LoadParameterPage skips that for PageShowAll.
void TParameterModel::ChangePage(int page) {
  SaveParameterPage(currentPage_);
  selectedAxis_ = 0;
  currentPage_ = page;
  LoadParameterPage(page);
}

// ---------------------------------------------------------------- Units

void TParameterModel::LoadUnitsPage() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TUnitsCache& u = Pages(axis).units;
    const uint32_t word = WordValue(Value(RowUnitsWord, axis));
    u.system = Field(word, axisword::UnitSystem);
    // Remembers the units that the tree's values are in. SetUnitSystem leaves this alone, so
    // however often the choice changes on the page, SaveUnitsPage converts once, from here to the
    // final choice.
    u.systemLoaded = u.system;
    u.scaleIndex = Field(word, axisword::Multiplier);
    u.scaleLoaded = u.scaleIndex;
    u.unitKind = unitKind_[static_cast<size_t>(axis)];
    // Taken from the stored bits before SetUnitSystem runs; its loading flag then keeps this text
    // instead of choosing the default scale.
    u.scaleText = ScaleTexts(u.system, u.unitKind)[u.scaleIndex];
    u.pulse = Value(RowPulseRate, axis);
    u.feed = Value(RowFeedRate, axis);
    SetUnitSystem(axis, u.system, u.unitKind, true);
    // The tree's own feed and speed texts replace the ones SetUnitSystem has just derived. The
    // position unit keeps the derived text.
    u.feedUnit = axisTree_.Cell(RowFeedRate, Columns(axis).unit);
    u.speedUnit = axisTree_.Cell(RowMaxSpeed, Columns(axis).unit);
  }
}

// Changes the cache alone; the trees follow in SaveUnitsPage, which also does the conversion.
void TParameterModel::SetUnitSystem(int axis, uint8_t system, uint8_t kind, bool loading) {
  TUnitsCache& u = Pages(axis).units;
  u.system = system;
  u.unitKind = kind;
  // The scale texts depend on the system and kind, so the old text may not exist in the new set. A
  // fresh choice therefore starts at the first text for motor units and at the layout's index for
  // the other systems.
  if (!loading)
    u.scaleText = system == UnitsMotor ? ScaleTexts(system, kind)[0]
                                       : ScaleTexts(system, kind)[static_cast<size_t>(layout_.mechanicalScaleIndex)];
  const TUnitTexts texts = UnitTexts(system, kind);
  u.feedUnit = texts.feed;
  u.speedUnit = texts.speed;
  u.positionUnit = texts.position;
}

void TParameterModel::SetScaleText(int axis, const std::string& text) { Pages(axis).units.scaleText = text; }

// Works in two passes: the first stores the new units word, rates and unit texts, the second
// converts the values. The order matters because ConvertUnitSystem reads the pulse and feed rates
// from the tree, and so uses the ones just entered on the page.
void TParameterModel::SaveUnitsPage() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TUnitsCache& u = Pages(axis).units;
    const auto& scales = ScaleTexts(u.system, u.unitKind);
    // The multiplier is found by its text: the third text of the set gives the index 2, which goes
    // into the word's multiplier bits.
    const auto found = std::find(scales.begin(), scales.end(), u.scaleText);
    // Starts from the tree's present word, so the homing and motion fields it also carries are
    // preserved.
    uint32_t word = WordValue(Value(RowUnitsWord, axis));
    word = axisword::UnitSystem.Set(word, u.system);
    // A scale text that is none of the four keeps the scale bits.
    if (found != scales.end()) word = axisword::Multiplier.Set(word, static_cast<unsigned>(found - scales.begin()));
    SetValue(RowUnitsWord, axis, std::to_string(word));
    unitKind_[static_cast<size_t>(axis)] = u.unitKind;
    SetValue(RowPulseRate, axis, u.pulse);
    SetValue(RowFeedRate, axis, u.feed);
    const int unit = Columns(axis).unit;
    axisTree_.SetCell(RowFeedRate, unit, u.feedUnit);
    SetPositionUnits(axis, word, u.unitKind);
    for (int row = RowMaxSpeed; row <= RowCreepSpeed; ++row) axisTree_.SetCell(row, unit, u.speedUnit);
    u.systemSaved = u.system;
    // Read back from the word rather than taken from the search, so that an unknown scale text
    // counts as the multiplier that was kept and causes no change of scale.
    u.scaleSaved = Field(word, axisword::Multiplier);
  }
  // Builds a word that holds just the system and multiplier, the two fields the conversion depends
  // on; the other bits stay zero.
  auto units = [](uint8_t system, uint8_t scale) {
    return axisword::Multiplier.Set(axisword::UnitSystem.Set(0, system), scale);
  };
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TUnitsCache& u = Pages(axis).units;
    ConvertUnitSystem(axis, units(u.systemLoaded, u.scaleLoaded), units(u.systemSaved, u.scaleSaved));
    // The trees are in the saved units now: a second save converts nothing.
    u.systemLoaded = u.systemSaved;
    u.scaleLoaded = u.scaleSaved;
  }
}

// ---------------------------------------------------------------- Speed

void TParameterModel::LoadSpeedPage() {
  // The backlash is absent because no tree row holds it, so its cached text survives a load. The
  // others are copied as raw text, and a value that is no number comes back from a save unchanged.
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TSpeedCache& s = Pages(axis).speed;
    s.jog = Value(RowJogSpeed, axis);
    s.maxSpeed = Value(RowMaxSpeed, axis);
    s.biasSpeed = Value(RowBiasSpeed, axis);
    s.accTime = Value(RowAccTime, axis);
    s.decTime = Value(RowDecTime, axis);
  }
}

// Stores the texts unchecked. CheckEdit and CheckAllValues do the checking, so a caller that wants
// valid trees has to run them first.
void TParameterModel::SaveSpeedPage() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    const TSpeedCache& s = Pages(axis).speed;
    SetValue(RowJogSpeed, axis, s.jog);
    SetValue(RowMaxSpeed, axis, s.maxSpeed);
    SetValue(RowBiasSpeed, axis, s.biasSpeed);
    SetValue(RowAccTime, axis, s.accTime);
    SetValue(RowDecTime, axis, s.decTime);
  }
}

// ---------------------------------------------------------------- MacZero

void TParameterModel::LoadZeroPage() {
  // Keeps a copy of the common words as they are at load. SaveZeroPage builds its new words from
  // these copies, not from the tree.
  for (int c = 0; c < layout_.CommonRowCount(); ++c)
    commonWords_[static_cast<size_t>(c)] = commonTree_.Cell(c, layout_.commonValueColumn);
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TZeroCache& z = Pages(axis).zero;
    // Several axes may share one common word; SwitchLogicWord picks the word and SwitchLogic the
    // axis's bits within it.
    const uint32_t common = WordValue(commonWords_[static_cast<size_t>(axisword::SwitchLogicWord(axis))]);
    z.nLimit = Field(common, axisword::SwitchLogic(axis, axisword::InputLsn));
    z.pLimit = Field(common, axisword::SwitchLogic(axis, axisword::InputLsp));
    z.dog = Field(common, axisword::SwitchLogic(axis, axisword::InputDog));
    // The whole word is kept as the base for the save, which puts its other fields back as they
    // were at load. If something else changes the word in the tree meanwhile, the page must be
    // loaded again before it is saved.
    z.unitsWord = Value(RowUnitsWord, axis);
    const uint32_t word = WordValue(z.unitsWord);
    z.direction = Field(word, axisword::HomingDirection);
    z.goZeroMode = Field(word, axisword::HomingMode);
    z.dogOption = Field(word, axisword::DogEdge);
    z.zeroReturnSpeed = Value(RowZeroReturnSpeed, axis);
    z.creepSpeed = Value(RowCreepSpeed, axis);
    z.nNumber = Value(RowNNumber, axis);
    z.pNumber = Value(RowPNumber, axis);
  }
}

void TParameterModel::SaveZeroPage() {
  for (int c = 0; c < layout_.CommonRowCount(); ++c) {
    // The switch logic bits of both halves are replaced; the other bits kept.
    uint32_t common = WordValue(commonWords_[static_cast<size_t>(c)]);
    // Clearing comes before the axes set their bits, so a half that no axis uses ends with its
    // switch logic at zero.
    for (int half = 0; half < 2; ++half)
      for (int input : SwitchInputs) common &= ~axisword::SwitchLogic(half, input).Mask();
    for (int axis = 0; axis < AxisCount(); ++axis) {
      // Only the axes whose switches live in this word contribute to it, and together they fill
      // one word before it is stored.
      if (axisword::SwitchLogicWord(axis) != c) continue;
      const TZeroCache& z = Pages(axis).zero;
      common = axisword::SwitchLogic(axis, axisword::InputLsn).Set(common, z.nLimit);
      common = axisword::SwitchLogic(axis, axisword::InputLsp).Set(common, z.pLimit);
      common = axisword::SwitchLogic(axis, axisword::InputDog).Set(common, z.dog);
    }
    commonTree_.SetCell(c, layout_.commonValueColumn, std::to_string(common));
  }
  for (int axis = 0; axis < AxisCount(); ++axis) {
    const TZeroCache& z = Pages(axis).zero;
    uint32_t word = WordValue(z.unitsWord);
    word = axisword::HomingDirection.Set(word, z.direction);
    word = axisword::HomingMode.Set(word, z.goZeroMode);
    word = axisword::DogEdge.Set(word, z.dogOption);
    SetValue(RowUnitsWord, axis, std::to_string(word));
    SetValue(RowZeroReturnSpeed, axis, z.zeroReturnSpeed);
    SetValue(RowCreepSpeed, axis, z.creepSpeed);
    SetValue(RowNNumber, axis, z.nNumber);
    SetValue(RowPNumber, axis, z.pNumber);
  }
}

// Chosen from the cache, so the picture follows a choice that is not saved yet. A mode other than
// the normal one with a rising DOG edge gives "zero3.bmp", and the same mode with another edge
// "zero4.bmp".
std::string TParameterModel::HomingPicture(int axis) const {
  const TZeroCache& z = Pages(axis).zero;
  const bool rising = z.dogOption == axisword::DogRisingEdge;
  if (z.goZeroMode == axisword::HomingNormal) return rising ? "zero1.bmp" : "zero2.bmp";
  return rising ? "zero3.bmp" : "zero4.bmp";
}

// ---------------------------------------------------------------- Motion

void TParameterModel::LoadMotionPage() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TMotionCache& m = Pages(axis).motion;
    // As on the MacZero page, the save starts from this copy of the units word, so the fields the
    // page does not show return as they were loaded.
    m.unitsWord = Value(RowUnitsWord, axis);
    const uint32_t word = WordValue(m.unitsWord);
    m.pulseFormat = Field(word, axisword::PulseFormat);
    // The stop mode has a row to itself and is carried as one number, not split into fields.
    // Saving writes it back in plain decimal, whatever form the text had before.
    m.stopMode = static_cast<int32_t>(WordValue(Value(RowStopMode, axis)));
    m.rotation = Field(word, axisword::Rotation);
    m.coordinate = Field(word, axisword::Coordinates);
    m.accCurve = Field(word, axisword::AccelerationCurve);
    m.gearNumerator = Value(RowGearNumerator, axis);
    m.gearDenominator = Value(RowGearDenominator, axis);
    m.homePosition = Value(RowHomePosition, axis);
    m.elecZeroAddress = Value(RowElecZeroAddress, axis);
  }
}

// Four fields of the units word are replaced and the rest kept. The gear, zero point and home
// position texts go to the tree as typed, without a check.
void TParameterModel::SaveMotionPage() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    const TMotionCache& m = Pages(axis).motion;
    uint32_t word = WordValue(m.unitsWord);
    word = axisword::PulseFormat.Set(word, m.pulseFormat);
    word = axisword::Rotation.Set(word, m.rotation);
    word = axisword::Coordinates.Set(word, m.coordinate);
    word = axisword::AccelerationCurve.Set(word, m.accCurve);
    SetValue(RowUnitsWord, axis, std::to_string(word));
    SetValue(RowStopMode, axis, std::to_string(m.stopMode));
    SetValue(RowGearNumerator, axis, m.gearNumerator);
    SetValue(RowGearDenominator, axis, m.gearDenominator);
    SetValue(RowElecZeroAddress, axis, m.elecZeroAddress);
    SetValue(RowHomePosition, axis, m.homePosition);
  }
}

// ---------------------------------------------------------------- Others

void TParameterModel::LoadOthersPage() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    TAxisPages& p = Pages(axis);
    const uint32_t program = WordValue(Value(RowProgramNumber, axis));
    // Splits one word in two: 32868 is 2 * 16384 + 100, so the selection is 2 and the number 100.
    // SaveOthersPage joins them again.
    p.progNum.selection = static_cast<uint8_t>(GetBits(program, 14, 2));
    p.progNum.number = std::to_string(GetBits(program, 0, 14));
    // The device numbers the controller reads from the words' low bytes.
    auto device = [](uint32_t word) { return OctalText(axisword::DeviceNumber(axisword::OutputNumber.Get(word))); };
    const uint32_t ready = WordValue(Value(RowReadyOutput, axis));
    p.progNum.readyEnable = static_cast<uint8_t>(axisword::OutputEnable.Get(ready));
    p.progNum.readyY = device(ready);
    const uint32_t mcode = WordValue(Value(RowMcodeOutput, axis));
    p.mcode.enable = static_cast<uint8_t>(axisword::OutputEnable.Get(mcode));
    p.mcode.yNumber = device(mcode);
    const uint32_t manual = WordValue(Value(RowManualFunction, axis));
    // The manual function word has the same shape as the output words: function bits above, a
    // device number in the low byte. That is why the same helper reads its device.
    p.manual.bits = static_cast<uint8_t>(axisword::ManualFunctions.Get(manual));
    p.manual.xStart = device(manual);
    p.manual.mpgResponse = Value(RowMpgResponse, axis);
  }
}

void TParameterModel::SaveOthersPage() {
  for (int axis = 0; axis < AxisCount(); ++axis) {
    const TAxisPages& p = Pages(axis);
    // Text that is no number is saved as 0. The number has to stay below 16384, or it would run
    // into the selection bits it is joined with; EditLimit masks the limit with 0x3FFF to match.
    const int64_t number = ParseInteger(p.progNum.number).value_or(0);
    SetValue(RowProgramNumber, axis, std::to_string(number | (static_cast<int64_t>(p.progNum.selection) << 14)));
    // A device number goes into the low byte as the controller reads it; a
    // byte that already names the device is kept as it is.
    auto word = [&](int row, unsigned high, const std::string& octal) {
      // The low byte as the tree holds it now, needed to tell whether the device has really
      // changed.
      const unsigned held = axisword::OutputNumber.Get(WordValue(Value(row, axis)));
      const int device = static_cast<int>(ParseOctal(octal).value_or(0));
      // Compares the device the held byte stands for, not the bytes, so saving an untouched page
      // does not rewrite a byte that is merely spelled differently. Text that is no octal number
      // counts as device 0.
      const unsigned low = axisword::DeviceNumber(held) == device ? held : axisword::DeviceDigits(device);
      // The word is rebuilt from its two bytes: an enable of 1 with a low byte of 5 gives 261.
      // Nothing else of the old word is carried over.
      SetValue(row, axis, std::to_string(high * 256 + low));
    };
    word(RowReadyOutput, p.progNum.readyEnable, p.progNum.readyY);
    word(RowMcodeOutput, p.mcode.enable, p.mcode.yNumber);
    word(RowManualFunction, p.manual.bits, p.manual.xStart);
    SetValue(RowMpgResponse, axis, p.manual.mpgResponse);
  }
}

void TParameterModel::SetManualBit(int axis, int bit, bool on) {
  uint8_t& bits = Pages(axis).manual.bits;
  const uint8_t mask = static_cast<uint8_t>(1u << bit);
  // Clearing also limits the result to the lowest four bits: clearing bit 0 of 0x05 leaves 0x04.
  // The casts bring the result back from int, to which the operators widen a byte.
  bits = on ? static_cast<uint8_t>(bits | mask) : static_cast<uint8_t>(bits & ~mask & 0x0F);
}

// ---------------------------------------------------------------- page edits

std::string* TParameterModel::EditField(TPageEdit edit, int axis) {
  TAxisPages& p = Pages(axis);
  switch (edit) {
    case TPageEdit::Pulse:
      return &p.units.pulse;
    case TPageEdit::Feed:
      return &p.units.feed;
    case TPageEdit::MaxSpeed:
      return &p.speed.maxSpeed;
    case TPageEdit::BiasSpeed:
      return &p.speed.biasSpeed;
    case TPageEdit::JogSpeed:
      return &p.speed.jog;
    case TPageEdit::Backlash:
      return &p.speed.backlash;
    case TPageEdit::AccTime:
      return &p.speed.accTime;
    case TPageEdit::DecTime:
      return &p.speed.decTime;
    case TPageEdit::ZeroReturnSpeed:
      return &p.zero.zeroReturnSpeed;
    case TPageEdit::CreepSpeed:
      return &p.zero.creepSpeed;
    case TPageEdit::NNumber:
      return &p.zero.nNumber;
    case TPageEdit::PNumber:
      return &p.zero.pNumber;
    case TPageEdit::HomePosition:
      return &p.motion.homePosition;
    case TPageEdit::ElecZeroAddress:
      return &p.motion.elecZeroAddress;
    case TPageEdit::GearNumerator:
      return &p.motion.gearNumerator;
    case TPageEdit::GearDenominator:
      return &p.motion.gearDenominator;
    case TPageEdit::ProgramNumber:
      return &p.progNum.number;
    case TPageEdit::ReadyYNumber:
      return &p.progNum.readyY;
    case TPageEdit::McodeYNumber:
      return &p.mcode.yNumber;
    case TPageEdit::ManualXNumber:
      return &p.manual.xStart;
    case TPageEdit::MpgResponse:
      return &p.manual.mpgResponse;
  }
  return nullptr;
}

void TParameterModel::StoreEdit(TPageEdit edit, int axis, const std::string& text) {
  if (std::string* field = EditField(edit, axis)) *field = text;
}

std::string TParameterModel::EditText(TPageEdit edit, int axis) const {
  // The cast lets the const reader use the same switch; the field is only read through it.
  const std::string* field = const_cast<TParameterModel*>(this)->EditField(edit, axis);
  return field ? *field : std::string();
}

// Limits that a conversion or ResetLimits keeps per axis come from the cache, already in the
// axis's units. The others come straight from the table, since no conversion scales them.
TLimit TParameterModel::EditLimit(TPageEdit edit, int axis) const {
  const TAxisPages& p = Pages(axis);
  switch (edit) {
    case TPageEdit::Pulse:
      return RowLimit(RowPulseRate);
    case TPageEdit::Feed:
      return RowLimit(RowFeedRate);
    case TPageEdit::MaxSpeed:
      return p.maxSpeed;
    case TPageEdit::BiasSpeed:
      return p.biasSpeed;
    case TPageEdit::JogSpeed:
      return p.jog;
    case TPageEdit::Backlash:
      return p.backlash;
    case TPageEdit::AccTime:
      return RowLimit(RowAccTime);
    case TPageEdit::DecTime:
      return RowLimit(RowDecTime);
    case TPageEdit::ZeroReturnSpeed:
      return p.zeroReturnSpeed;
    case TPageEdit::CreepSpeed:
      return p.creepSpeed;
    case TPageEdit::NNumber:
      return RowLimit(RowNNumber);
    case TPageEdit::PNumber:
      return RowLimit(RowPNumber);
    case TPageEdit::HomePosition:
      return p.homePosition;
    case TPageEdit::ElecZeroAddress:
      return p.elecZeroAddress;
    case TPageEdit::GearNumerator:
      return RowLimit(RowGearNumerator);
    case TPageEdit::GearDenominator:
      return RowLimit(RowGearDenominator);
    case TPageEdit::ProgramNumber:
      // The row's limit covers the whole word, but the edit shows its lower 14 bits, so the
      // selection bits are masked off.
      return Masked(RowLimit(RowProgramNumber), 0x3FFF);
    case TPageEdit::ReadyYNumber:
      // The row's limit speaks of the whole word. Its low byte is what encodes the device, and
      // DeviceLimit turns that byte range into device numbers, which is what the typed octal text
      // stands for.
      return DeviceLimit(Masked(RowLimit(RowReadyOutput), 0xFF));
    case TPageEdit::McodeYNumber:
      return DeviceLimit(Masked(RowLimit(RowMcodeOutput), 0xFF));
    case TPageEdit::ManualXNumber:
      return DeviceLimit(Masked(RowLimit(RowManualFunction), 0xFF));
    case TPageEdit::MpgResponse:
      return RowLimit(RowMpgResponse);
  }
  return {};
}

std::vector<TParamMessage> TParameterModel::CheckEdit(TPageEdit edit, int axis) const {
  const TEditInfo info = Info(edit);
  const std::string caption = Translate(info.caption);
  const std::string text = EditText(edit, axis);
  const TLimit limit = EditLimit(edit, axis);
  if (info.octal) return CheckOctalEditValue(caption, text, limit);
  std::vector<TParamMessage> messages = CheckEditValue(caption, text, limit);
  // The speeds are compared once the value itself is in range, so a value out of range gives its
  // range message without warnings that merely follow from it.
  if (messages.empty()) messages = CheckSpeedOrder(edit, axis);
  return messages;
}

// Gives no value for an edit that is not one of the five speeds, or for text that is no number;
// CheckSpeedOrder then skips the rules that need it.
std::optional<int64_t> TParameterModel::SpeedNow(TPageEdit edit, int axis) const {
  int row = -1, page = -1;
  switch (edit) {
    case TPageEdit::MaxSpeed:
      row = RowMaxSpeed, page = PageSpeed;
      break;
    case TPageEdit::BiasSpeed:
      row = RowBiasSpeed, page = PageSpeed;
      break;
    case TPageEdit::JogSpeed:
      row = RowJogSpeed, page = PageSpeed;
      break;
    case TPageEdit::ZeroReturnSpeed:
      row = RowZeroReturnSpeed, page = PageMacZero;
      break;
    case TPageEdit::CreepSpeed:
      row = RowCreepSpeed, page = PageMacZero;
      break;
    default:
      return std::nullopt;
  }
  // The open page's cache may hold typing that has not reached the tree. The caches of other pages
  // may be older than the tree, for instance after a unit conversion, so those speeds are read
  // from the tree.
  const std::string text = currentPage_ == page ? EditText(edit, axis) : Value(row, axis);
  // Longer text is treated as no number, the same ten-character bound as in CheckEditValue.
  return text.size() <= 10 ? ParseInteger(text) : std::nullopt;
}

std::vector<TParamMessage> TParameterModel::CheckSpeedOrder(TPageEdit edit, int axis) const {
  using E = TPageEdit;
  if (edit != E::MaxSpeed && edit != E::BiasSpeed && edit != E::JogSpeed && edit != E::ZeroReturnSpeed &&
      edit != E::CreepSpeed)
    return {};
  // An unreadable speed leaves its optional empty and drops the rules that depend on it, instead
  // of comparing against a made-up value.
  const std::optional<int64_t> max = SpeedNow(E::MaxSpeed, axis), bias = SpeedNow(E::BiasSpeed, axis);
  // The controller compares pulse rates: a speed in cm/min (mechanical
  // units) becomes pulses per second, and each is held to its ceiling of
  // 500000 Hz (a speed as its size, the bias and maximum speeds as they are).
  const bool mechanical = axisword::UnitSystem.Get(WordValue(Value(RowUnitsWord, axis))) == axisword::UnitsMechanical;
  // Both rates are needed for the factor. If one is unreadable, or the units are not mechanical,
  // the speeds are compared as entered.
  const std::optional<int64_t> pulse = ParseInteger(Value(RowPulseRate, axis));
  const std::optional<int64_t> feed = ParseInteger(Value(RowFeedRate, axis));
  const std::optional<TUnitRatio> perSecond =
      mechanical && pulse && feed ? ControllerSpeedFactor(*pulse, *feed) : std::optional<TUnitRatio>{};
  // Capping comes last, so two speeds above the ceiling become equal: a bias speed of 600000 and a
  // maximum of 700000 both count as 500000, and the bias speed is reported as not below the
  // maximum.
  const auto rate = [&](int64_t v, bool size) {
    int64_t r = perSecond ? Scale(v, *perSecond) : v;
    if (size) r = std::llabs(r);
    return std::min<int64_t>(r, 500000);
  };
  std::vector<TParamMessage> messages;
  const std::string caption = Translate(Info(edit).caption);
  // Marked as a warning, so the edit keeps its value. The texts show the speeds as entered, not
  // the converted rates.
  const auto say = [&](const std::string& text) { messages.push_back({caption, text, true}); };
  // The controller takes a speed above the bias speed and up to the maximum
  // speed; any other stops the move it starts at once with an error.
  if (max && bias && (edit == E::MaxSpeed || edit == E::BiasSpeed) && rate(*bias, false) >= rate(*max, false))
    say(
        TranslateArgs("The Bias Speed %1 is not below the Max Speed %2: the controller stops every move of the axis "
                      "at once with an error",
                      {std::to_string(*bias), std::to_string(*max)}));
  const auto inRange = [&](E speed, const char* text) {
    // A change of the bias or maximum speed moves the range for the JOG and both zero return
    // speeds, so it checks all three; any other speed checks itself.
    if (edit != speed && edit != E::MaxSpeed && edit != E::BiasSpeed) return;
    const std::optional<int64_t> v = SpeedNow(speed, axis);
    // Skipped when the bias speed is not below the maximum, because no speed could then pass and
    // the first rule has reported it. With a bias of 100 and a maximum of 1000, 100 fails, 101 and
    // 1000 pass, and -500 passes by its size.
    if (v && max && bias && rate(*bias, false) < rate(*max, false) &&
        !(rate(*bias, false) < rate(*v, true) && rate(*v, true) <= rate(*max, false)))
      say(TranslateArgs(text, {std::to_string(*v), std::to_string(*bias), std::to_string(*max)}));
  };
  inRange(E::JogSpeed,
          "JOG Speed %1 is not above the Bias Speed %2 and up to the Max Speed %3: the controller stops a JOG of "
          "the axis at once with an error");
  inRange(E::ZeroReturnSpeed,
          "VRT %1 is not above the Bias Speed %2 and up to the Max Speed %3: the controller stops the zero return "
          "at once with an error");
  inRange(E::CreepSpeed,
          "VCR %1 is not above the Bias Speed %2 and up to the Max Speed %3: the controller stops the zero return "
          "at once with an error");
  // The creep speed is the slower of the zero return's two.
  if (edit == E::ZeroReturnSpeed || edit == E::CreepSpeed) {
    const std::optional<int64_t> vrt = SpeedNow(E::ZeroReturnSpeed, axis), vcr = SpeedNow(E::CreepSpeed, axis);
    // Equal speeds pass. The comparison uses capped sizes, so a VCR of 700000 against a VRT of
    // 600000 gives no warning.
    if (vrt && vcr && rate(*vcr, true) > rate(*vrt, true))
      say(TranslateArgs("VCR %1 is above VRT %2: the controller stops the zero return at once with an error",
                        {std::to_string(*vcr), std::to_string(*vrt)}));
  }
  return messages;
}

namespace {

// The checked edits of each page, the speed a rule of two speeds is about
// before the speeds it is checked against.
const std::vector<TPageEdit>& PageEdits(int page) {
  using E = TPageEdit;
  // Indexed by page number, so the lists must stand in the order of TParamPage up to PageShowAll,
  // which gives the array its size.
  static const std::vector<TPageEdit> edits[PageShowAll] = {
      {E::Pulse, E::Feed},
      {E::JogSpeed, E::BiasSpeed, E::MaxSpeed, E::AccTime, E::DecTime, E::Backlash},
      {E::ZeroReturnSpeed, E::CreepSpeed, E::NNumber, E::PNumber},
      {E::GearNumerator, E::GearDenominator, E::HomePosition, E::ElecZeroAddress},
      {E::ProgramNumber, E::ReadyYNumber, E::McodeYNumber, E::ManualXNumber, E::MpgResponse},
  };
  static const std::vector<TPageEdit> none;
  // Other indices get the shared empty list. The lists are static, so the returned reference stays
  // valid after the call.
  return page >= 0 && page < PageShowAll ? edits[page] : none;
}

}  // namespace

// Judges by the caches, not the trees, so the axis's page has to be loaded before the answer means
// anything.
bool TParameterModel::EditOffered(TPageEdit edit, int axis) const {
  const TAxisPages& p = Pages(axis);
  switch (edit) {
    case TPageEdit::Backlash:
      return false;  // the page keeps it hidden: no row of the trees holds it
    case TPageEdit::Pulse:
    case TPageEdit::Feed:
      // The cached choice counts here, so the rates become available as soon as another system is
      // chosen, before the page is saved.
      return p.units.system != UnitsMotor;
    case TPageEdit::ElecZeroAddress:
      return axis < axisword::AxesDrvrReturns;
    case TPageEdit::ProgramNumber:
      return p.progNum.selection != 0;
    case TPageEdit::ReadyYNumber:
      return p.progNum.readyEnable != 0;
    case TPageEdit::McodeYNumber:
      return p.mcode.enable != 0;
    case TPageEdit::ManualXNumber:
      return p.manual.bits != 0;
    case TPageEdit::MpgResponse:
      // Depends on the handwheel bit alone: another manual function in use makes the X number
      // available but not the response.
      return (p.manual.bits >> axisword::ManualHandwheel) & 1;
    default:
      return true;
  }
}

std::vector<TParamMessage> TParameterModel::CheckAllValues() const {
  // A copy loads each page from the trees as the page shows it, so the
  // values are checked as the controller will get them.
  TParameterModel pages(*this);
  // Puts the open page's typing into the copy's trees, with the unit conversion if that page is
  // Units. The model itself stays untouched.
  pages.SaveParameterPage(pages.currentPage_);
  std::vector<TParamMessage> messages;
  // The caption is left out of the comparison because one broken rule can be found from two edits
  // with the same text. A VCR above VRT turns up under both speeds and is listed once, under VRT,
  // which PageEdits puts first.
  std::vector<std::pair<int, std::string>> said;  // axis and text
  // A rule of two speeds is found from either; the speed it is about (a
  // zero return speed, the JOG speed, the bias speed) is checked before
  // the speeds it is checked against, so that its message names it.
  for (int page : {PageUnits, PageMacZero, PageSpeed, PageMotion, PageOthers}) {
    // Set before the checks because SpeedNow uses it to choose between cache and tree. It is
    // assigned directly, not through ChangePage, so loading the next page saves nothing back.
    pages.currentPage_ = page;
    pages.LoadParameterPage(page);
    for (int axis = 0; axis < AxisCount(); ++axis) {
      // An axis the layout has no letter for gets an empty one instead of an access past the end.
      const std::string letter = axis < int(layout_.axisLetters.size()) ? layout_.axisLetters[size_t(axis)] : "";
      for (TPageEdit edit : PageEdits(page)) {
        // A value the page does not let the user change is not reported, since the user could not
        // correct it there.
        if (!pages.EditOffered(edit, axis)) continue;
        for (const TParamMessage& m : pages.CheckEdit(edit, axis)) {
          if (std::find(said.begin(), said.end(), std::make_pair(axis, m.text)) != said.end()) continue;
          said.emplace_back(axis, m.text);
          messages.push_back({TranslateArgs("%1 axis, %2", {letter, m.caption}), m.text, m.warning});
        }
      }
    }
  }
  return messages;
}

std::vector<TParamMessage> TParameterModel::CheckEditValue(const std::string& caption, const std::string& text,
                                                           TLimit limit) {
  // Text that is no number, or is longer than ten characters, fails in the same way as a value out
  // of range and gets the same message. Both bounds belong to the range.
  const std::optional<int64_t> value = text.size() <= 10 ? ParseInteger(text) : std::nullopt;
  if (value && *value >= limit.min && *value <= limit.max) return {};
  return {{caption, Translate("Inputing data range ") + std::to_string(limit.min) + " ~ " + std::to_string(limit.max)}};
}

std::vector<TParamMessage> TParameterModel::CheckOctalEditValue(const std::string& caption, const std::string& text,
                                                                TLimit limit) {
  std::vector<TParamMessage> messages;
  int64_t value = 0;
  // Reads three digits at most, so the value stays within 511 whatever the length; longer text is
  // refused by the size test below. "377" gives 3 * 64 + 7 * 8 + 7 = 255.
  for (size_t i = 0; i < text.size() && i < 3; ++i) {
    const char c = text[i];
    // Stops at the first character that is not octal. The value keeps the digits read so far and
    // still goes through the range test, so "18" is tested as 1 and may produce a second message.
    if (c < '0' || c > '7') {
      messages.push_back({caption, Translate("Data Number is Octal")});
      break;
    }
    value = value * 8 + (c - '0');
  }
  if (text.empty() || text.size() > 3 || value < limit.min || value > limit.max)
    messages.push_back({caption, Translate("Inputing data range 0 ~ ") + OctalText(limit.max)});
  return messages;
}

// Text and limit share a base through the octal flag: with a limit of 0 ~ 255, "10" steps down to
// "7" and "377" steps up to "0".
std::string TParameterModel::StepEdit(TPageEdit edit, int axis, bool up) {
  const bool octal = Info(edit).octal;
  const TLimit limit = EditLimit(edit, axis);
  const std::string text = EditText(edit, axis);
  const std::optional<int64_t> read = octal ? ParseOctal(text) : ParseInteger(text);
  // Unreadable text steps to the minimum in either direction, which gives the buttons a way out of
  // a bad entry.
  int64_t value = limit.min;
  if (read) {
    if (up)
      value = *read >= limit.max ? limit.min : *read + 1;
    else
      value = *read <= limit.min ? limit.max : *read - 1;
  }
  const std::string result = octal ? OctalText(value) : std::to_string(value);
  // Stored without running the edit's check, so a speed warning appears when CheckEdit is next
  // called and not on the step itself.
  StoreEdit(edit, axis, result);
  return result;
}
