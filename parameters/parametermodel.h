#pragma once
// The axis parameters of one controller model, as the parameter dialog keeps
// them: the axis tree and the common tree (every value as text), the limits of
// the parameter table, the per-axis caches of the five pages, the saved copy
// of the user's values, the checks on every entry, the unit conversions, the
// generated code and the register writes.
//
// The pages are views over the caches: a page is loaded from the trees into
// its caches when it becomes current, its controls edit the cache of the
// selected axis, and the page is saved from the caches into the trees when it
// is left and on "OK". Plain C++: what a window must show comes back as data
// (messages to show, texts to put up); nothing here waits for a user.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "explainfile.h"
#include "parameterlayout.h"
#include "parametertree.h"
#include "parameterunits.h"

class TCodeFormat;
class TCodeGenerator;

// A message box to show: caption and text, both translated.
struct TParamMessage {
  std::string caption;
  std::string text;
  // Said of a value the dialog takes: the edit keeps it and the focus goes
  // on (a speed the controller refuses against another, which the user may
  // be about to change).
  bool warning = false;
  bool operator==(const TParamMessage&) const = default;
};

// The pages, by index of the page control.
enum TParamPage : int { PageUnits = 0, PageSpeed, PageMacZero, PageMotion, PageOthers, PageShowAll, PageCount };

// The checked edits of the five pages.
enum class TPageEdit {
  Pulse,
  Feed,
  MaxSpeed,
  BiasSpeed,
  JogSpeed,
  Backlash,
  AccTime,
  DecTime,
  ZeroReturnSpeed,
  CreepSpeed,
  NNumber,
  PNumber,
  HomePosition,
  ElecZeroAddress,
  GearNumerator,
  GearDenominator,
  ProgramNumber,
  ReadyYNumber,
  McodeYNumber,
  ManualXNumber,
  MpgResponse,
};

struct TLimit {
  int64_t min = 0;
  int64_t max = 0;
  bool operator==(const TLimit&) const = default;
};

// ---- Per-axis page caches ----
struct TUnitsCache {
  uint8_t system = 0;      // 0 motor, 1 mechanical, 2 compound (3 shown as compound)
  uint8_t scaleIndex = 0;  // bits 2-3 of the units word as loaded
  uint8_t unitKind = 0;    // 0 mm, 1 deg, 2 inch
  std::string scaleText;
  std::string pulse, feed;
  std::string feedUnit, speedUnit, positionUnit;
  uint8_t systemLoaded = 0;  // the system the trees' values are in
  uint8_t systemSaved = 0;
  uint8_t scaleLoaded = 0;  // the multiplier the trees' values are in
  uint8_t scaleSaved = 0;
};
struct TSpeedCache {
  std::string jog, backlash, maxSpeed, biasSpeed, accTime, decTime;
};
// The packed fields are kept as the values their words hold (their meanings
// in axisparameterwords.h).
struct TZeroCache {
  uint8_t pLimit = 0, nLimit = 0, dog = 0;  // switch logic
  uint8_t direction = 0, goZeroMode = 0, dogOption = 0;
  std::string zeroReturnSpeed, creepSpeed, nNumber, pNumber;
  std::string unitsWord;
};
struct TMotionCache {
  uint8_t pulseFormat = 0;  // bits 4-5
  int32_t stopMode = 0;     // row 16 as a number
  uint8_t rotation = 0, coordinate = 0, accCurve = 0;
  std::string gearNumerator, gearDenominator, homePosition, elecZeroAddress;
  std::string unitsWord;
};
struct TProgNumCache {
  uint8_t selection = 0;  // bits 14-15 of row 18
  std::string number;     // bits 0-13, decimal
  uint8_t readyEnable = 0;
  std::string readyY;  // the output number, octal
};
struct TMcodeCache {
  uint8_t enable = 0;
  std::string yNumber;  // the first output's number, octal
};
struct TManualCache {
  uint8_t bits = 0;    // by axisword::ManualJogForward ... ManualZeroReturn
  std::string xStart;  // the first input's number, octal
  std::string mpgResponse;
};

// What a page shows and edits for one axis.
struct TAxisPages {
  TUnitsCache units;
  TSpeedCache speed;
  TZeroCache zero;
  TMotionCache motion;
  TProgNumCache progNum;
  TMcodeCache mcode;
  TManualCache manual;
  // Limits scaled with the axis's unit conversions.
  TLimit jog, maxSpeed, biasSpeed, zeroReturnSpeed, creepSpeed;
  TLimit backlash, homePosition, elecZeroAddress;
};

// The generated parameter block: lines for the top of the IL text and lines
// to append at its end.
struct TGeneratedCode {
  std::vector<std::string> top;
  std::vector<std::string> tail;
};

// The register writes of a download, and the messages for the values refused.
struct TWriteRequests {
  std::vector<TCodeFormat*> requests;
  std::vector<TParamMessage> messages;
};

class TParameterModel {
public:
  static constexpr int MaxLimitRecords = 30;

  explicit TParameterModel(const TParameterLayout& layout);

  const TParameterLayout& Layout() const { return layout_; }
  TParamTree& AxisTree() { return axisTree_; }
  TParamTree& CommonTree() { return commonTree_; }
  const TParamTree& AxisTree() const { return axisTree_; }
  const TParamTree& CommonTree() const { return commonTree_; }
  int AxisCount() const { return layout_.AxisCount(); }

  // ---- The parameter table and the explanation file ----
  // The limit array: "MaxValue" and "MinValue" of the records in table order,
  // at most 30.
  void ReadLimits(const std::vector<TParameterRecord>& records);
  const std::vector<TLimit>& Limits() const { return limits_; }
  // Limits of an axis row (row 0: record 6; row r: record r + 7) and of the
  // hidden backlash record (record 7); 0 ~ 0 when the table had none.
  TLimit RowLimit(int row) const;
  TLimit BacklashLimit() const;
  // Fills both trees from the records: row numbers, items, defaults, units,
  // the 32-bit flags and the registers. A table of fewer records leaves the
  // remaining rows as they are. The unit kinds go back to mm.
  void LoadParameterTable(const std::vector<TParameterRecord>& records);
  // The descriptions of the entries that name a row of their tree.
  void LoadExplanations(const TExplanations& explanations);

  // ---- Confirmed values ----
  // The values, units, page caches, limits and saved copy of `from` (a
  // model of the same layout) taken over; the current page and axis stay.
  void TakeValues(const TParameterModel& from);

  // ---- Saved copy ----
  void SaveUsrData();
  void LoadUsrData();

  // ---- Dialog state ----
  int CurrentPage() const { return currentPage_; }
  int SelectedAxis() const { return selectedAxis_; }
  void SelectAxis(int axis);
  bool ConstructionFinished() const { return constructed_; }
  void SetConstructionFinished() { constructed_ = true; }
  uint8_t* UnitsByte(int axis);     // the Units page's system of units of the axis
  uint8_t* UnitKindByte(int axis);  // 0 mm, 1 deg, 2 inch
  TAxisPages& Pages(int axis) { return pages_[static_cast<size_t>(axis)]; }
  const TAxisPages& Pages(int axis) const { return pages_[static_cast<size_t>(axis)]; }
  // Per common row, the common word as the MacZero page loaded it.
  const std::vector<std::string>& CommonWords() const { return commonWords_; }

  // ---- Pages ----
  // Loads page 0 to 4 from the trees, first axis selected; other indices do nothing.
  void LoadParameterPage(int page);
  // Saves page 0 to 4 into the trees (the Units page only once the
  // construction has finished); other indices do nothing.
  void SaveParameterPage(int page);
  // Leaving the current page for `page`: save, first axis, load.
  void ChangePage(int page);
  // The page limits of every axis from the limit array.
  void ResetLimits();

  // Units page: a system of units or unit kind chosen for an axis (also when
  // the page shows an axis's stored choice, with `loading` set: the scale
  // text is then kept). Sets the axis's unit texts.
  void SetUnitSystem(int axis, uint8_t system, uint8_t kind, bool loading);
  void SetScaleText(int axis, const std::string& text);

  // MacZero page: the homing picture of the axis's go zero mode and DOG option ("zero1.bmp" ...).
  std::string HomingPicture(int axis) const;

  // Others page: the bit of a manual function (axisword::ManualJogForward
  // ... ManualZeroReturn) set or cleared.
  void SetManualBit(int axis, int bit, bool on);

  // ---- Page edits ----
  // The text typed into an edit goes into the axis's cache, checked or not.
  void StoreEdit(TPageEdit edit, int axis, const std::string& text);
  std::string EditText(TPageEdit edit, int axis) const;
  TLimit EditLimit(TPageEdit edit, int axis) const;
  // The edit's check when it loses the focus: the messages to show (none when it passes).
  std::vector<TParamMessage> CheckEdit(TPageEdit edit, int axis) const;
  // The speeds of the axis that the controller checks against each other
  // before it moves (a JOG, the zero return's VRT and VCR above the bias
  // speed and up to the maximum speed, VCR up to VRT, the bias speed below
  // the maximum speed), for a speed just entered: a warning for each rule
  // the axis's speeds now break that involves it, naming what then stops
  // with an error; none for other edits.
  std::vector<TParamMessage> CheckSpeedOrder(TPageEdit edit, int axis) const;
  // Whether the page offers the edit for the axis in the state its values
  // hold (the pulse rate in motor units, a device number of an output not
  // used, ... are not offered).
  bool EditOffered(TPageEdit edit, int axis) const;
  // The checks of the five pages on every value the dialog holds, for every
  // axis, as the trees will hold them once the current page is saved (a
  // value a change of units converted too): the messages, each caption
  // naming its axis ("X axis, VCR"). What "OK" says before it takes them.
  std::vector<TParamMessage> CheckAllValues() const;
  // The up-down buttons: one step up or down, wrapping at the limits; the
  // new text is stored and returned.
  std::string StepEdit(TPageEdit edit, int axis, bool up);

  static std::vector<TParamMessage> CheckEditValue(const std::string& caption, const std::string& text, TLimit limit);
  static std::vector<TParamMessage> CheckOctalEditValue(const std::string& caption, const std::string& text,
                                                        TLimit limit);

  // ---- Unit conversion ----
  // Rescales the axis's value column from one units word to another (their
  // systems of units and multipliers), and the axis's page limits with them:
  // rows 3 to 7 (speeds) by the systems, rows 9 and 17 (distances the
  // controller reads in the axis's units) by the systems and multipliers.
  // Row 10, the home position, is in pulses in every system.
  void ConvertUnitSystem(int axis, uint32_t fromWord, uint32_t toWord);
  // Unit texts of the axis's unit column from its units word and unit kind.
  void RefreshUnitLabels(int axis);

  // ---- "Show ALL" ----
  // Whether a cell of the axis tree may be edited by the user.
  bool IsEditableAxisCell(int row, int column) const;
  // A value cell the user changed from `previous`: the messages to show; the
  // cell may be reset, the unit texts refreshed and the values converted.
  std::vector<TParamMessage> ValidateAxisCell(int column, int row, const std::string& previous);
  // The bounds of a row's cells in a value column.
  TLimit CellBounds(int row, int column) const;

  // ---- Code and transfer ----
  bool IsBit32Row(int row) const;
  // The parameter block; empty when a hexadecimal row holds no number (the
  // message says which).
  std::optional<TGeneratedCode> GenerateCode(bool comments, std::vector<TParamMessage>& messages) const;
  // The line of one axis row and of one common row.
  std::optional<std::string> AxisLine(int row, int axis, bool comments) const;
  std::optional<std::string> CommonLine(int commonRow, bool comments) const;
  // The register writes of every parameter row and common row; a value that
  // cannot be written gives "Invalid Input" and no request.
  TWriteRequests BuildWriteRequests(TCodeGenerator& gen) const;
  // A value read back from the controller (unsigned decimal) as the row shows
  // it: a 32-bit row as a signed 32-bit number, a 16-bit row with negative
  // bounds as a signed 16-bit number, else unchanged.
  std::string UploadedAxisText(int row, const std::string& text) const;

private:
  const TAxisColumns& Columns(int axis) const { return layout_.axisColumns[static_cast<size_t>(axis)]; }
  std::string Value(int row, int axis) const { return axisTree_.Cell(row, Columns(axis).value); }
  // A speed of the axis as the dialog holds it now: the open page's edit,
  // else the tree's value.
  std::optional<int64_t> SpeedNow(TPageEdit edit, int axis) const;
  void SetValue(int row, int axis, const std::string& text) { axisTree_.SetCell(row, Columns(axis).value, text); }

  void LoadUnitsPage();
  void LoadSpeedPage();
  void LoadZeroPage();
  void LoadMotionPage();
  void LoadOthersPage();
  void SaveUnitsPage();
  void SaveSpeedPage();
  void SaveZeroPage();
  void SaveMotionPage();
  void SaveOthersPage();

  void ScaleAxisLimits(int axis, std::optional<TUnitRatio> position, std::optional<TUnitRatio> speed,
                       std::optional<TDistanceChange> distance);
  // The unit texts of rows 9, 10 and 17 of the axis for a units word.
  void SetPositionUnits(int axis, uint32_t unitsWord, uint8_t kind);
  std::string* EditField(TPageEdit edit, int axis);
  bool AddWriteRecord(TCodeGenerator& gen, const std::string& reg, const std::string& value, bool bit32,
                      bool unsigned16, std::vector<TCodeFormat*>& out) const;

  const TParameterLayout& layout_;
  TParamTree axisTree_;
  TParamTree commonTree_;
  std::vector<TLimit> limits_;
  std::vector<TAxisPages> pages_;
  std::vector<uint8_t> unitKind_;
  std::vector<std::string> commonWords_;
  std::vector<std::vector<std::string>> savedAxis_;
  std::vector<std::string> savedCommon_;
  int currentPage_ = PageUnits;
  int selectedAxis_ = 0;
  bool constructed_ = false;
};

// The language's instruction help file the dialogs load: "DataBase_" and the
// short name with its first letter kept and the rest in lower case for
// "CHT", "CHS" and "ENG"; "DataBase_.txt" for any other language.
std::string CommandDataBaseFileName(const std::string& shortName);
