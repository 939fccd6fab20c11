// The stroke table's rows, checks, sections, setting lines, clipboard rows
// and file.
#include "stroketable.h"

#include <regex>

#include <algorithm>
#include <string_view>

#include "camnumbers.h"
#include "fpoint.h"
#include "language.h"
#include "projecttext.h"
#include "strokesections.h"
#include "textutils.h"

namespace {

// The same tag pair frames a chart's setting lines and the clipboard rows, but the lines between
// differ: setting lines begin with the row number, clipboard rows with the start angle.
constexpr const char* TagSetting = "<MC_SETTING>";
constexpr const char* TagSettingEnd = "</MC_SETTING>";
constexpr const char* KeyInitStroke = "InitStroke=";
// Compared with the whole first line of the file, so the tab and the "1" have to match as well.
constexpr const char* FileSignature = "QZStrokeTable\t1";

bool Blank(const std::string& text) { return TrimBlanks(text).empty(); }

// A whole number cell (blanks around it allowed).
std::optional<int64_t> WholeCell(const std::string& text) {
  int64_t v = 0;
  if (!ParseCamWhole(text, v)) return std::nullopt;
  return v;
}

// The range is tested on the double, before it is narrowed, so a number too large for a float
// counts as unreadable, not as a changed value.
std::optional<float> NumberCell(const std::string& text) {
  double v = 0;
  if (!ParseCamNumber(text, v) || !FitsFloat(v)) return std::nullopt;
  return float(v);
}

// Tabs part the cells and line ends part the rows of the saved file, so inside a cell they become
// a backslash and a letter. The backslash itself is doubled, or Unescape could not tell a typed
// "\t" from a tab.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The reverse of Escape. False for an unknown letter after a backslash or a backslash at the very
// end; `out` then holds the part read so far and is not to be used.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

// A name's position here is the curve index that CurveIndex hands to the section builder, so
// reordering the list changes the curves of the sections.
const std::vector<std::string>& TStrokeTable::CurveNames() {
  // Kept in English (files, projects); shown in the language.
  static const std::vector<std::string> names = {TrNoop("Const Speed"), TrNoop("Const Acc."), TrNoop("Single Hypot."),
                                                 TrNoop("Cycloid"),     TrNoop("BSpline"),    ""};
  return names;
}

TStrokeTable::TStrokeTable() : rows_(InitialRowCount, EmptyRow()) {
  Renumber();
  rows_[0][ColStartAngle] = "0";
}

// Outside the table this gives a shared empty text, so row tests such as IsRowEmpty need no range
// check. The reference points into rows_ and does not outlive an insertion or removal of rows.
const std::string& TStrokeTable::Cell(int row, int column) const {
  static const std::string none;
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount) return none;
  return rows_[size_t(row)][size_t(column)];
}

// An unchanged text returns before Changed, so rewriting the same value, as BuildSections may do
// with start angles, reports nothing.
void TStrokeTable::SetCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount) return;
  std::string& cell = rows_[size_t(row)][size_t(column)];
  if (cell == text) return;
  cell = text;
  Changed(row, column);
}

bool TStrokeTable::IsInitialStroke(const std::string& text) { return NumberCell(text).has_value(); }

// Reported with row -1 because the value belongs to no row; the column sets it apart from the (-1,
// -1) sent when the rows change as a whole.
void TStrokeTable::SetInitialStroke(const std::string& text) {
  if (initialStroke_ == text) return;
  initialStroke_ = text;
  Changed(-1, ColStroke);
}

// The rows and their numbers stay, and so does the initial stroke. Row 1 gets its "0" back, if
// there is a row at all: DeleteRows and LoadText can leave none.
void TStrokeTable::Clear() {
  for (Row& row : rows_)
    for (int c = ColStartAngle; c < ColumnCount; ++c) row[size_t(c)].clear();
  if (!rows_.empty()) rows_[0][ColStartAngle] = "0";
  Changed(-1, -1);
}

// The number column is derived from the position, so whatever inserts, removes or replaces rows
// calls this before Changed.
void TStrokeTable::Renumber() {
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i][ColNumber] = std::to_string(i + 1);
}

// ---------------------------------------------------------------- rows

bool TStrokeTable::IsRowEmpty(int row) const {
  // The row number does not count, but the start angle does: row 1 with its "0" is not empty. A
  // cleared table therefore still has one used row, which Check refuses as incomplete.
  for (int c = ColStartAngle; c < ColumnCount; ++c)
    if (!Blank(Cell(row, c))) return false;
  return true;
}

// Start angle and resolution are not asked for, because BuildSections and AutoResolution fill them
// in.
bool TStrokeTable::IsRowComplete(int row, bool wholeChartBSpline) const {
  return !Blank(Cell(row, ColAngle)) && !Blank(Cell(row, ColStroke)) &&
         (wholeChartBSpline || !Blank(Cell(row, ColCurve)));
}

// Counts up to the last filled row, gaps included. With rows 1 and 3 filled and row 2 empty the
// result is 3, and Check then reports section 2.
int TStrokeTable::UsedRowCount() const {
  for (int r = RowCount() - 1; r >= 0; --r)
    if (!IsRowEmpty(r)) return r + 1;
  return 0;
}

// Starts at the angle, unlike IsRowEmpty, so the "0" in row 1 does not make the table look filled.
bool TStrokeTable::HoldsNoSections() const {
  for (int r = 0; r < RowCount(); ++r)
    for (int c = ColAngle; c < ColumnCount; ++c)
      if (!Blank(Cell(r, c))) return false;
  return true;
}

int TStrokeTable::CurveIndex(const std::string& name) {
  const auto& names = CurveNames();
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? 0 : int(at - names.begin());
}

// ---------------------------------------------------------------- OK and Draw

std::optional<TStrokeTable::TCheckFailure> TStrokeTable::Check(int totalResolution, bool wholeChartBSpline) {
  // Stored as well as used here, because AutoResolution takes its row count from the member.
  // Setting it must stay ahead of that call.
  const int used = usedRowCount_ = UsedRowCount();
  for (int r = 0; r < used; ++r)
    if (IsRowEmpty(r) || !IsRowComplete(r, wholeChartBSpline))
      return TCheckFailure{TrNoop("Incomplete setting in section"), r + 1};

  // Has to run before the sums below, which need the blank cells filled. The filled values stay in
  // the table even when a later check fails.
  AutoResolution(totalResolution);

  // A resolution that is not a whole number cannot be summed.
  int64_t sum = 0;
  for (int r = 0; r < used; ++r) {
    if (Blank(Cell(r, ColResolution))) continue;
    const std::optional<int64_t> v = WholeCell(Cell(r, ColResolution));
    if (!v) return TCheckFailure{TrNoop("Invalid Resolution in section"), r + 1};
    sum += *v;
  }
  // The number reported here is the permitted total, not a section. Resolutions 200 and 200
  // against a total of 360 sum to 400 and report 360.
  if (sum > totalResolution) return TCheckFailure{TrNoop("Total resolution exceeds max resolution"), totalResolution};
  // Placed after the total, so a sum that is too large is reported as such before a row with 0 or
  // less is.
  for (int r = 0; r < used; ++r) {
    const std::optional<int64_t> v = WholeCell(Cell(r, ColResolution));
    if (!v || *v <= 0) return TCheckFailure{TrNoop("Invalid Resolution in section"), r + 1};
  }

  // Collects up to the first unreadable angle. The readable ones are judged first, then the
  // shortfall names the unreadable row: with rows 1 and 2 read and row 3 not, the size 2 gives
  // section 3.
  std::vector<float> angles;
  for (int r = 0; r < used; ++r) {
    const std::optional<float> a = NumberCell(Cell(r, ColAngle));
    if (!a) break;
    angles.push_back(*a);
  }
  if (const size_t invalid = FirstInvalidAngle(angles))
    return TCheckFailure{TrNoop("Invalid Angle in section"), int64_t(invalid)};
  if (int(angles.size()) < used) return TCheckFailure{TrNoop("Invalid Angle in section"), int64_t(angles.size()) + 1};
  // Blank strokes were refused at the start; this catches a filled cell that is no number or does
  // not fit a float.
  for (int r = 0; r < used; ++r)
    if (!NumberCell(Cell(r, ColStroke))) return TCheckFailure{TrNoop("Incomplete setting in section"), r + 1};
  return std::nullopt;
}

// Blank cells receive a share of the total. A filled but unreadable cell goes into the spread as 0
// and keeps its text, so that Check can name it. The stored row count may be older than the last
// deletion, hence the limit to RowCount.
void TStrokeTable::AutoResolution(int totalResolution) {
  const int used = std::min(usedRowCount_, RowCount());
  std::vector<std::optional<int64_t>> cells;
  for (int r = 0; r < used; ++r) {
    const std::string& cell = Cell(r, ColResolution);
    cells.push_back(Blank(cell) ? std::nullopt : std::optional<int64_t>(WholeCell(cell).value_or(0)));
  }
  const std::vector<int64_t> spread = SpreadResolution(cells, totalResolution);
  for (int r = 0; r < used; ++r)
    if (!cells[size_t(r)]) SetCell(r, ColResolution, std::to_string(spread[size_t(r)]));
}

std::optional<TCamSectionLists> TStrokeTable::BuildSections(bool wholeChartBSpline) {
  // The start angles: "0" for row 1, else the angle of the row before.
  std::string before;
  // With angles 90 and 180 in rows 1 and 2, the starts become 0 and 90. An empty row leaves
  // `before` alone, so the row after a gap starts at the last complete row's angle.
  for (int r = 0; r < RowCount(); ++r) {
    if (IsRowComplete(r, wholeChartBSpline)) {
      std::string start = "0";
      if (r > 0) {
        const std::optional<float> a = NumberCell(before);
        start = a ? FormatCamDouble(double(*a)) : std::string();
      }
      SetCell(r, ColStartAngle, start);
      before = Cell(r, ColAngle);
    } else if (!IsRowEmpty(r)) {
      // A partly filled row ends the pass; the loop below then returns nothing, while the start
      // angles written so far remain.
      break;
    }
  }

  std::vector<TStrokeRow> rows;
  for (int r = 0; r < RowCount(); ++r) {
    if (IsRowEmpty(r)) continue;
    if (!IsRowComplete(r, wholeChartBSpline)) return std::nullopt;
    const std::optional<float> angle = NumberCell(Cell(r, ColAngle)), stroke = NumberCell(Cell(r, ColStroke));
    const std::optional<int64_t> resolution = WholeCell(Cell(r, ColResolution));
    // The range is tested before the narrowing to 16 bits: 65535 passes, 65536 yields no sections.
    if (!angle || !stroke || !resolution || *resolution < 0 || *resolution > UINT16_MAX) return std::nullopt;
    rows.push_back({*angle, *stroke, CurveIndex(Cell(r, ColCurve)), uint16_t(*resolution)});
  }
  const std::optional<float> initial = NumberCell(initialStroke_);
  return BuildStrokeSections(rows, initial.value_or(0.0f), wholeChartBSpline);
}

// ---------------------------------------------------------------- setting lines

std::vector<std::string> TStrokeTable::BuildSettingBlock() const {
  // Empty rows are left out, which works because each line carries its row number, as in
  // "2;90;180;50;Cycloid;120;", and LoadSettingBlock puts it back in that row.
  std::vector<std::string> lines = {TagSetting, KeyInitStroke + TrimBlanks(initialStroke_)};
  for (int r = 0; r < RowCount(); ++r) {
    if (IsRowEmpty(r)) continue;
    std::string line;
    for (int c = 0; c < ColumnCount; ++c) line += TrimBlanks(Cell(r, c)) + ";";
    lines.push_back(TrimBlanks(line));
  }
  lines.emplace_back(TagSettingEnd);
  return lines;
}

// Writes over the table without clearing it, so cells the lines do not mention keep their text;
// the caller clears first if that is not wanted. Rows numbered beyond the table are skipped, not
// added.
void TStrokeTable::LoadSettingBlock(const std::vector<std::string>& lines, bool withoutTags) {
  // The tags are skipped by position, not compared. An empty list gives the range 1 to 0, and the
  // loop does not run.
  size_t first = withoutTags ? 0 : 1, end = withoutTags ? lines.size() : (lines.size() >= 1 ? lines.size() - 1 : 0);
  for (size_t i = first; i < end; ++i) {
    const std::string& line = lines[i];
    if (i == first && std::string_view(line).starts_with(KeyInitStroke)) {
      const size_t key = std::string_view(KeyInitStroke).size();
      SetInitialStroke(TrimBlanks(line.size() > key ? line.substr(key) : std::string()));
      continue;
    }
    const std::vector<std::string> parts = SplitBySeparator(line, ';');
    if (parts.empty()) continue;
    const std::optional<int64_t> number = WholeCell(parts[0]);
    if (!number || *number < 1 || *number > RowCount()) continue;
    for (size_t c = 1; c < parts.size() && c < size_t(ColumnCount); ++c) SetCell(int(*number - 1), int(c), parts[c]);
  }
}

// ---------------------------------------------------------------- clipboard rows

std::vector<int> TStrokeTable::Sorted(std::vector<int> rows) const {
  // Sorting comes first because std::unique drops only neighbouring duplicates. In a table of five
  // rows, {4, 2, 4, -1} becomes {2, 4}.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= RowCount(); }), rows.end());
  return rows;
}

std::string TStrokeTable::CopyRows(std::vector<int> rows) const {
  std::string text = std::string(TagSetting) + CRLF;
  for (int r : Sorted(std::move(rows))) {
    for (int c = ColStartAngle; c < ColumnCount; ++c) text += Cell(r, c) + ";";
    text += CRLF;
  }
  return text + TagSettingEnd + CRLF;
}

bool TStrokeTable::IsRowsText(const std::string& text) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&](std::string_view line) { lines.push_back(TrimBlanks(std::string(line))); });
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Three lines are the two tags and at least one row, so a copy of no rows does not qualify.
  return lines.size() >= 3 && lines.front() == TagSetting && lines.back() == TagSettingEnd;
}

bool TStrokeTable::CellFits(int column, const std::string& text) {
  if (text.empty()) return true;
  if (column == ColCurve) {
    const auto& names = CurveNames();
    return std::find(names.begin(), names.end(), text) != names.end();
  }
  const char* pattern = column == ColStroke       ? StrokePattern
                        : column == ColResolution ? ResolutionPattern
                                                  : AnglePattern;
  return std::regex_match(text, std::regex(pattern));
}

bool TStrokeTable::CheckRowsText(const std::string& text, TFileFault& fault) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  while (!lines.empty() && TrimBlanks(lines.back()).empty()) lines.pop_back();
  // Written as i + 1 < size because size - 1 would wrap round for an empty text. Fewer cells than
  // a row has are accepted; PasteRows leaves the rest empty.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    std::vector<std::string> parts = SplitBySeparator(lines[i], ';');
    // Each cell ends with ";": nothing stands after the last one.
    if (!parts.empty() && parts.back().empty()) parts.pop_back();
    if (parts.size() > size_t(ColumnCount - ColStartAngle)) {
      fault = {int(i) + 1, lines[i],
               TranslateArgs("The row holds %1 cells where a row has %2",
                             {std::to_string(parts.size()), std::to_string(ColumnCount - ColStartAngle)})};
      return false;
    }
    for (size_t p = 0; p < parts.size(); ++p)
      if (!CellFits(int(p) + ColStartAngle, parts[p])) {
        static const char* const columns[] = {"Start Ang.[deg]", "Angle[deg]", "Stroke[%]", "CAM Curve", "Resolution"};
        fault = {int(i) + 1, lines[i], TranslateArgs("%1 is no value of the column %2", {parts[p], columns[p]})};
        return false;
      }
  }
  return true;
}

int TStrokeTable::PasteRows(const std::string& clipboardText, int row) {
  std::vector<std::string> lines;
  ForEachTextLine(clipboardText, [&](std::string_view line) { lines.emplace_back(line); });
  if (lines.size() < 3) return 0;
  // The rows go in before `row`; a row outside the table appends them.
  size_t at = row >= 0 && row < RowCount() ? size_t(row) : rows_.size();
  const size_t first = at;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    Row cells = EmptyRow();
    const std::vector<std::string> parts = SplitBySeparator(lines[i], ';');
    for (size_t p = 0; p < parts.size() && p + 1 < size_t(ColumnCount); ++p) cells[p + 1] = parts[p];
    // Advancing `at` after each insertion keeps the pasted order.
    rows_.insert(rows_.begin() + long(at++), std::move(cells));
  }
  Renumber();
  Changed(-1, -1);
  return int(at - first);
}

void TStrokeTable::DeleteRows(std::vector<int> rows) {
  rows = Sorted(std::move(rows));
  if (rows.empty()) return;
  // From the last row to the first, so that an erasure does not shift the indexes still to come.
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) rows_.erase(rows_.begin() + *r);
  Renumber();
  Changed(-1, -1);
}

void TStrokeTable::InsertRow(int row) {
  const size_t at = row >= 0 && row < RowCount() ? size_t(row) : rows_.size();
  rows_.insert(rows_.begin() + long(at), EmptyRow());
  Renumber();
  Changed(-1, -1);
}

// ---------------------------------------------------------------- StrokeTable.txt

std::string TStrokeTable::SaveText() const {
  std::string text = std::string(FileSignature) + CRLF;
  // Empty rows are written too, so gaps survive; the initial stroke is not part of the file.
  for (const Row& row : rows_) {
    for (int c = ColStartAngle; c < ColumnCount; ++c) {
      if (c > ColStartAngle) text += '\t';
      text += Escape(row[size_t(c)]);
    }
    text += CRLF;
  }
  return text;
}

bool TStrokeTable::LoadText(const std::string& text, TFileFault* fault) {
  std::vector<std::string_view> lines;
  ForEachTextLine(text, [&](std::string_view line) { lines.push_back(line); });
  const auto refuse = [&](size_t index, std::string why) {
    if (fault)
      *fault = {index < lines.size() ? int(index) + 1 : 0, index < lines.size() ? std::string(lines[index]) : "",
                std::move(why)};
    return false;
  };
  if (lines.empty() || lines[0] != FileSignature)
    return refuse(lines.empty() ? size_t(-1) : 0,
                  TranslateArgs("The file is no stroke table: its first line is not %1", {FileSignature}));
  // Rows are gathered aside and replace the table only once the whole file has been read, so a
  // refused file leaves it unchanged.
  std::vector<Row> read;
  for (size_t i = 1; i < lines.size(); ++i) {
    Row row = EmptyRow();
    size_t start = 0, column = ColStartAngle;
    const std::string_view line = lines[i];
    // Runs one step past the end to close the last cell, which has no tab after it. Surplus cells
    // are counted but not stored, so the test below can report their number.
    for (size_t k = 0; k <= line.size(); ++k) {
      if (k < line.size() && line[k] != '\t') continue;
      if (column < size_t(ColumnCount) && !Unescape(line.substr(start, k - start), row[column]))
        return refuse(i, Translate("A cell holds a backslash that stands for no character"));
      ++column;
      start = k + 1;
    }
    if (column != size_t(ColumnCount))
      return refuse(
          i, TranslateArgs("The row holds %1 cells where a row has %2",
                           {std::to_string(column - ColStartAngle), std::to_string(ColumnCount - ColStartAngle)}));
    read.push_back(std::move(row));
  }
  rows_ = std::move(read);
  Renumber();
  Changed(-1, -1);
  return true;
}
