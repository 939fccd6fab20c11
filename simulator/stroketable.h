#pragma once
// The stroke table's model: 350 rows of six text cells (section number, the
// start angle the table writes itself, end angle, stroke, CAM curve,
// resolution) and the initial stroke; the row tests, the checks of "OK" and
// "Draw", the resolution spreading, the building of the three section
// lists, the setting block that keeps the table while its dialog is closed,
// and the table's own file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "camsection.h"

namespace sim {

class StrokeTableModel {
public:
  static constexpr int RowCount = 350;
  static constexpr int ColumnCount = 6;
  enum Column { ColSection = 0, ColStartAngle = 1, ColEndAngle = 2, ColStroke = 3, ColCurve = 4, ColResolution = 5 };
  // The CAM curve choices, in law-index order; the last is the blank choice.
  static const std::array<const char*, 6>& CurveNames();
  static constexpr const char* TableFile = "Temp/StrokeTable.txt";
  static constexpr const char* SettingBegin = "<MC_SETTING>";
  static constexpr const char* SettingEnd = "</MC_SETTING>";

  StrokeTableModel();

  // Cells; outside the table a read gives "" and a write does nothing.
  const std::string& Cell(int row, int column) const;
  void SetCell(int row, int column, std::string_view text);
  const std::string& InitialStrokeText() const { return initialStroke_; }
  void SetInitialStrokeText(std::string_view text) { initialStroke_ = std::string(text); }

  // Row tests, every cell trimmed. A row is empty when the cells the user
  // fills (end angle, stroke, CAM curve, resolution) are blank: the start
  // angle is the table's own, so a row whose visible cells were emptied is
  // empty whatever start angle an earlier build left in it.
  bool IsRowEmpty(int row) const;
  // End angle and stroke filled, and the CAM curve too unless the whole
  // chart is one B-spline.
  bool IsRowComplete(int row, bool wholeChartBSpline) const;
  // One past the last row that is not empty, at least 1.
  int UsedRowCount() const;
  static int LawIndex(std::string_view curveText);

  // The checks of "OK" and "Draw" in order (rows complete, resolutions
  // spread, their total, each above 0, angles rising), each failure as its
  // message with the section number; nullopt when the table may be built.
  // The resolution spreading writes into the table also when a later check
  // fails.
  std::optional<std::string> Check(bool wholeChartBSpline, int64_t maxResolution);
  // Fills the blank resolution cells of the used rows with what the total
  // resolution leaves over the filled ones, shared evenly (the last taking
  // the rest); "" or the conversion message of a cell that is no whole number.
  std::string AutoSetupResolution(int64_t maxResolution);
  // After Check: writes the start angles and builds the three section
  // lists from the complete rows; nullopt with the conversion message in
  // `error` when the initial stroke is no number.
  std::optional<TCamSectionLists> BuildSections(bool wholeChartBSpline, std::string* error);
  int LastUsedRowCount() const { return usedRows_; }

  // Empties columns 1-5 of every row and writes "0" as row 1's start angle;
  // the initial stroke stays.
  void Clear();

  // The setting block: the table as text lines while the dialog is closed.
  std::vector<std::string> SettingBlock() const;
  // Writes a block back into the cells (an empty block changes nothing).
  void LoadSettingBlock(const std::vector<std::string>& block);
  // Empties the resolution cells of the used rows.
  void ClearUsedResolutions();

  // The table file below the writable root: "" or the message.
  std::string Save() const;
  // Every cell from the file; false (the table unchanged) when it is missing
  // or not a table.
  bool Load();

  // Set when a new total resolution was accepted on the CAM chart, taken by
  // its "Data Setting".
  bool resolutionChanged = false;

private:
  std::optional<std::string> Incomplete(bool wholeChartBSpline) const;

  std::vector<std::array<std::string, ColumnCount>> cells_;
  std::string initialStroke_ = "0";
  int usedRows_ = 0;
};

}  // namespace sim
