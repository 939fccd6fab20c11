#pragma once
// The stroke table: a CAM curve typed as rows, each ending one section (the
// angle where it ends, the stroke reached there, the cam law, the number of
// points); the first section starts at angle 0 with the initial stroke.
//
// Columns: 0 "Sect. No." (1, 2, ...), 1 the start angle (hidden, filled when
// the sections are built), 2 the angle, 3 the stroke, 4 the curve name, 5
// the resolution. Cells are texts as typed; the checks and the section
// building read them as numbers.
//
// The rows belong to a chart: they are loaded from its setting lines when
// the table opens for it and stored back into them when it closes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "camsection.h"

class TStrokeTable {
public:
  static constexpr int InitialRowCount = 350;
  static constexpr int ColumnCount = 6;
  enum Column : int { ColNumber = 0, ColStartAngle = 1, ColAngle = 2, ColStroke = 3, ColCurve = 4, ColResolution = 5 };
  // The "CAM Curve" choices, in law order; the blank one (law 5) last.
  static const std::vector<std::string>& CurveNames();

  // Told after a cell changed, and after rows came or went (row -1).
  std::function<void(int row, int column)> onChanged;

  // 350 rows, numbered, row 1's start angle "0".
  TStrokeTable();

  int RowCount() const { return int(rows_.size()); }
  // Empty outside the table.
  const std::string& Cell(int row, int column) const;
  // Ignored outside the table.
  void SetCell(int row, int column, const std::string& text);

  // The initial stroke (the stroke column's header).
  const std::string& InitialStroke() const { return initialStroke_; }
  void SetInitialStroke(const std::string& text);
  // A text the initial stroke may be: a number (not "-", not empty).
  static bool IsInitialStroke(const std::string& text);

  // Cells 1 to 5 of every row emptied, then "0" in row 1's start angle.
  void Clear();
  // "Sect. No." of every row := 1, 2, ...
  void Renumber();

  // ---- Rows ----
  bool IsRowEmpty(int row) const;
  // Angle, stroke and (outside the whole-chart B-spline mode) curve given;
  // the resolution is never required here.
  bool IsRowComplete(int row, bool wholeChartBSpline) const;
  // One more than the index of the last non-empty row; 0 when all are empty.
  int UsedRowCount() const;
  // No row holds anything the user types (angle, stroke, curve,
  // resolution): what Clear leaves.
  bool HoldsNoSections() const;
  // 0-4 for the law names, 5 for the blank choice, 0 for a name not in the list.
  static int CurveIndex(const std::string& name);

  // ---- OK and Draw ----
  struct TCheckFailure {
    std::string Message;  // English: "Incomplete setting in section", ...
    int64_t Number = 0;   // shown after it, one blank between
  };
  // The checks of OK and Draw, in order: an incomplete row among the used
  // ones, the blank resolutions filled (AutoResolution), their sum against
  // the chart's total, a resolution that is not a positive whole number, the
  // angles rising from 0. Nothing when all pass.
  std::optional<TCheckFailure> Check(int totalResolution, bool wholeChartBSpline);
  // The blank resolution cells of the rows counted by the last check share
  // what the total leaves over the others, the last blank taking the rest.
  void AutoResolution(int totalResolution);
  int LastUsedRowCount() const { return usedRowCount_; }
  // The start angles filled in and the three section lists of the rows.
  // Nothing ("Error") when a row is neither complete nor empty or a cell is
  // not a number.
  std::optional<TCamSectionLists> BuildSections(bool wholeChartBSpline);

  // ---- The chart's setting lines ----
  // "<MC_SETTING>", "InitStroke=" and the initial stroke, one line per
  // non-empty row (its six cells, each trimmed and followed by ";"),
  // "</MC_SETTING>".
  std::vector<std::string> BuildSettingBlock() const;
  // The rows of a setting sub-block (first and last line its tags, skipped
  // unless `withoutTags`): a first line "InitStroke=..." gives the initial
  // stroke; every other line "n;cell1;cell2;...;" writes its cells into row
  // n. Rows outside the table and lines without a row number are passed
  // over; the row numbers stay the table's.
  void LoadSettingBlock(const std::vector<std::string>& lines, bool withoutTags = false);

  // ---- Clipboard rows (the text of DSTClipboard.txt) ----
  // "<MC_SETTING>", cells 1 to 5 of each row in table order, each followed
  // by ";", "</MC_SETTING>".
  std::string CopyRows(std::vector<int> rows) const;
  // The lines between the first and the last of a clipboard text inserted
  // as new rows above `row` (at the end when it is outside the table), in
  // order; renumbered. The number of rows inserted.
  int PasteRows(const std::string& clipboardText, int row);
  // Whether a text is rows as CopyRows writes them: its first line
  // "<MC_SETTING>", its last "</MC_SETTING>", at least one row between.
  static bool IsRowsText(const std::string& text);
  // The patterns a typed cell must match: the angles, the stroke, the
  // resolution (a blank cell matches each).
  static constexpr const char* AnglePattern = "[0-9]+[.]?[0-9]*";
  static constexpr const char* StrokePattern = "[-]?[0-9]+[.]?[0-9]*";
  static constexpr const char* ResolutionPattern = "[0-9]+";
  // Whether a cell may hold `text` as typing leaves it: blank, a number of
  // the column's pattern, a curve of CurveNames.
  static bool CellFits(int column, const std::string& text);
  struct TFileFault;
  // Whether the rows of a clipboard text read whole: every row of at most
  // the five cells CopyRows writes, each one typing would leave. False, with
  // where and why, at the first row that does not.
  static bool CheckRowsText(const std::string& text, TFileFault& fault);
  void DeleteRows(std::vector<int> rows);
  // A new empty row above `row` (at the end when it is outside); renumbered.
  void InsertRow(int row);

  // ---- StrokeTable.txt ----
  // Our own file: "QZStrokeTable" TAB "1", then one line per row, its cells
  // 1 to 5 separated by TABs (a TAB, a line break or a backslash in a cell
  // written as \t, \n, \r or \\).
  std::string SaveText() const;
  // Where and why a file was refused: the line (from 1; 0 for the file as
  // a whole), its text and the reason, translated.
  struct TFileFault {
    int Line = 0;
    std::string LineText;
    std::string Why;
  };
  // The table replaced whole by a file's rows (renumbered); false, with the
  // table unchanged and `fault` (when given) saying where and why, when the
  // text is not such a file.
  bool LoadText(const std::string& text, TFileFault* fault = nullptr);

private:
  using Row = std::vector<std::string>;
  static Row EmptyRow() { return Row(ColumnCount); }
  void Changed(int row, int column) {
    if (onChanged) onChanged(row, column);
  }
  // The rows of the given indexes that exist, ascending, once each.
  std::vector<int> Sorted(std::vector<int> rows) const;

  std::vector<Row> rows_;
  std::string initialStroke_ = "0";
  int usedRowCount_ = 0;
};
