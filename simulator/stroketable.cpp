/*
 * Keeps the stroke table as plain text cells and turns them into numbers only when they are
 * checked or built into sections. Check comes first, since it fills blank resolutions and rejects
 * bad ones, and BuildSections then derives the start angles and makes the lists. The cells are
 * stored in two forms: a block of lines split by semicolons for the chart's settings, which
 * includes the initial stroke, and a tab-separated file that holds the cells alone.
 */
#include "stroketable.h"

#include "apppaths.h"
#include "atomicfile.h"
#include "chartaxes.h"
#include "simmessages.h"
#include "strokesections.h"

namespace sim {

namespace {

// Load compares the first line of the file with this whole text, so changing it makes files saved
// earlier unreadable.
constexpr const char* FileMark = "QZ stroke table 350 x 6";

// The result points into the caller's text, so it has to be copied before that text goes away, as
// SettingBlock does with its temporary string.
std::string_view Trim(std::string_view t) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

bool Blank(const std::string& text) { return Trim(text).empty(); }

// Cells in the table file: tab, line ends and the backslash escaped.
std::string Escaped(const std::string& text) {
  // Once escaped, a cell holds no real tab or line end, so Load can cut the file at those
  // characters without looking at the backslashes.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reverses Escaped. A backslash at the end or before an unknown letter gives nullopt, on which
// Load refuses the whole file.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Gives one part more than there are separators, empty ones included: "1;0;90;" becomes "1", "0",
// "90" and an empty part. Even an empty text gives one part, so callers may use back and pop_back
// at once.
std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

// A name's position is the law number handed on in TStrokeRow::Law, so the order must not change.
const std::array<const char*, 6>& StrokeTableModel::CurveNames() {
  static const std::array<const char*, 6> names = {"Const Speed", "Const Acc.", "Single Hypot.",
                                                   "Cycloid",     "BSpline",    ""};
  return names;
}

StrokeTableModel::StrokeTableModel() : cells_(RowCount) {
  for (int r = 0; r < RowCount; ++r) cells_[size_t(r)][ColSection] = std::to_string(r + 1);
  cells_[0][ColStartAngle] = "0";
}

const std::string& StrokeTableModel::Cell(int row, int column) const {
  static const std::string none;
  if (row < 0 || row >= RowCount || column < 0 || column >= ColumnCount) return none;
  return cells_[size_t(row)][size_t(column)];
}

void StrokeTableModel::SetCell(int row, int column, std::string_view text) {
  if (row < 0 || row >= RowCount || column < 0 || column >= ColumnCount) return;
  cells_[size_t(row)][size_t(column)] = std::string(text);
}

// The section number and the start angle are filled in by the program and do not count as content.
bool StrokeTableModel::IsRowEmpty(int row) const {
  for (int c = ColEndAngle; c < ColumnCount; ++c)
    if (!Blank(Cell(row, c))) return false;
  return true;
}

// A missing resolution does not make a row incomplete, because AutoSetupResolution can fill it.
bool StrokeTableModel::IsRowComplete(int row, bool wholeChartBSpline) const {
  if (Blank(Cell(row, ColEndAngle)) || Blank(Cell(row, ColStroke))) return false;
  return wholeChartBSpline || !Blank(Cell(row, ColCurve));
}

// Counts up to the last row with content, gaps included: with sections 1 and 3 filled it gives 3,
// and Incomplete then reports section 2. An empty table gives 1, so that Check complains about
// section 1 instead of passing.
int StrokeTableModel::UsedRowCount() const {
  for (int r = RowCount - 1; r >= 0; --r)
    if (!IsRowEmpty(r)) return r + 1;
  return 1;
}

// "Cycloid" gives 3. An unknown name gives 0, the same as the first law.
int StrokeTableModel::LawIndex(std::string_view curveText) {
  const std::string_view t = Trim(curveText);
  const auto& names = CurveNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (t == names[i]) return int(i);
  return 0;
}

// Relies on usedRows_, which Check sets just before calling this.
std::optional<std::string> StrokeTableModel::Incomplete(bool wholeChartBSpline) const {
  for (int r = 0; r < usedRows_; ++r)
    if (IsRowEmpty(r) || !IsRowComplete(r, wholeChartBSpline))
      return SimArgs(SimMsg("Incomplete Setting in section %1"), {std::to_string(r + 1)});
  return std::nullopt;
}

// Only blank cells are written; typed values stay. All cells are parsed before the first is
// written, so an error leaves the table unchanged. An empty return means success.
std::string StrokeTableModel::AutoSetupResolution(int64_t maxResolution) {
  const int used = UsedRowCount();
  std::vector<std::optional<int64_t>> cells;
  for (int r = 0; r < used; ++r) {
    const std::string& text = Cell(r, ColResolution);
    if (Blank(text)) {
      cells.push_back(std::nullopt);
      continue;
    }
    std::string error;
    const auto value = ParseInteger(text, &error);
    if (!value) return error;
    cells.push_back(value);
  }
  const std::vector<int64_t> spread = SpreadResolution(cells, maxResolution);
  for (int r = 0; r < used; ++r)
    if (!cells[size_t(r)]) SetCell(r, ColResolution, std::to_string(spread[size_t(r)]));
  return {};
}

// Stroke texts are not parsed here; a bad one shows up in BuildSections. Blank resolutions stay
// filled even if a later test fails.
std::optional<std::string> StrokeTableModel::Check(bool wholeChartBSpline, int64_t maxResolution) {
  usedRows_ = UsedRowCount();
  if (auto message = Incomplete(wholeChartBSpline)) return message;
  if (std::string error = AutoSetupResolution(maxResolution); !error.empty()) return error;
  std::vector<int64_t> resolutions;
  int64_t total = 0;
  for (int r = 0; r < usedRows_; ++r) {
    std::string error;
    const auto value = ParseInteger(Cell(r, ColResolution), &error);
    if (!value) return error;
    resolutions.push_back(*value);
    total += *value;
  }
  // With a maximum of 3600, sections of 1800, 1800 and 1 steps add up to 3601 and are refused. A
  // negative entry could hide an excess in the sum, but the range test below catches it.
  if (total > maxResolution)
    return SimArgs(SimMsg("Total resolution exceeds max resolution %1"), {std::to_string(maxResolution)});
  // A section holds at most 65535 steps.
  for (int r = 0; r < usedRows_; ++r)
    if (resolutions[size_t(r)] <= 0 || resolutions[size_t(r)] > 65535)
      return SimArgs(SimMsg("Invalid Resolution in section %1"), {std::to_string(r + 1)});
  std::vector<float> angles;
  for (int r = 0; r < usedRows_; ++r) {
    std::string error;
    const auto angle = ParseFloat(Cell(r, ColEndAngle), &error);
    if (!angle) return error;
    angles.push_back(float(*angle));
  }
  // The result is a section number counted from 1, with 0 for no fault.
  if (const size_t n = FirstInvalidAngle(angles); n != 0)
    return SimArgs(SimMsg("Invalid Angle in section %1"), {std::to_string(n)});
  return std::nullopt;
}

std::optional<TCamSectionLists> StrokeTableModel::BuildSections(bool wholeChartBSpline, std::string* error) {
  // Each section starts where the one before it ends: end angles 90 and 180 give start angles 0
  // and 90. The loop stops at the first half-filled row and passes over empty ones.
  for (int r = 0; r < RowCount; ++r) {
    if (IsRowComplete(r, wholeChartBSpline)) {
      if (r == 0) {
        SetCell(0, ColStartAngle, "0");
      } else if (const auto before = ParseFloat(Cell(r - 1, ColEndAngle))) {
        SetCell(r, ColStartAngle, FloatText(*before));
      }
    } else if (!IsRowEmpty(r)) {
      break;
    }
  }
  const auto initial = ParseFloat(initialStroke_, error);
  if (!initial) return std::nullopt;
  std::vector<TStrokeRow> rows;
  for (int r = 0; r < RowCount; ++r) {
    if (!IsRowComplete(r, wholeChartBSpline)) continue;
    TStrokeRow row;
    const auto angle = ParseFloat(Cell(r, ColEndAngle), error);
    // Without an angle the stroke is not parsed, so the one test below covers both and error keeps
    // the message of the parse that failed.
    const auto stroke = angle ? ParseFloat(Cell(r, ColStroke), error) : std::nullopt;
    if (!stroke) return std::nullopt;
    row.EndAngle = float(*angle);
    row.EndStroke = float(*stroke);
    row.Law = LawIndex(Cell(r, ColCurve));
    const auto resolution = ParseInteger(Cell(r, ColResolution));
    // The range is tested before the cast because uint16_t would wrap, turning 65537 into 1.
    row.Resolution = resolution && *resolution > 0 && *resolution <= 65535 ? uint16_t(*resolution) : 0;
    rows.push_back(row);
  }
  return BuildStrokeSections(rows, float(*initial), wholeChartBSpline);
}

// Section numbers and the initial stroke are kept.
void StrokeTableModel::Clear() {
  for (auto& row : cells_)
    for (int c = ColStartAngle; c < ColumnCount; ++c) row[size_t(c)].clear();
  cells_[0][ColStartAngle] = "0";
}

// Empty rows are left out, which is why each line carries its section number first. Each cell is
// followed by a semicolon, the last one too, and LoadSettingBlock counts on that.
std::vector<std::string> StrokeTableModel::SettingBlock() const {
  std::vector<std::string> block{SettingBegin, std::string(Trim("InitStroke=" + initialStroke_))};
  for (int r = 0; r < RowCount; ++r) {
    if (IsRowEmpty(r)) continue;
    std::string line;
    for (int c = 0; c < ColumnCount; ++c) {
      line += Trim(Cell(r, c));
      line += ';';
    }
    block.emplace_back(Trim(line));
  }
  block.emplace_back(SettingEnd);
  return block;
}

void StrokeTableModel::LoadSettingBlock(const std::vector<std::string>& block) {
  // The first and last lines are the begin and end marks and are skipped unread. Writing the bound
  // as i + 1 keeps an empty block from underflowing. Rows the block does not name keep their
  // cells.
  for (size_t i = 1; i + 1 < block.size(); ++i) {
    const std::string& line = block[i];
    if (i == 1 && line.find("InitStroke=") != std::string::npos) {
      initialStroke_ = line.size() > 11 ? line.substr(11) : std::string();
      continue;
    }
    std::vector<std::string_view> parts = Split(line, ';');
    parts.pop_back();  // what follows the last ';'
    if (parts.empty()) continue;
    const auto n = ParseInteger(parts[0]);
    // Section 37 goes to row 36; a line whose number is unreadable or outside 1 to 350 is skipped.
    if (!n || *n < 1 || *n > RowCount) continue;
    for (size_t k = 1; k < parts.size() && k < size_t(ColumnCount); ++k) SetCell(int(*n - 1), int(k), parts[k]);
  }
}

void StrokeTableModel::ClearUsedResolutions() {
  // Counted before the loop, since a row holding only a resolution becomes empty once it is
  // cleared.
  const int used = UsedRowCount();
  for (int r = 0; r < used; ++r) SetCell(r, ColResolution, "");
}

// All 350 rows are written, empty ones too, because Load insists on the exact line count. The
// initial stroke is not part of the file.
std::string StrokeTableModel::Save() const {
  std::string text = std::string(FileMark) + "\r\n";
  for (const auto& row : cells_) {
    for (int c = 0; c < ColumnCount; ++c) {
      if (c > 0) text += '\t';
      text += Escaped(row[size_t(c)]);
    }
    text += "\r\n";
  }
  std::string error;
  if (!WriteFileAtomic(WritablePath(TableFile), text, &error)) return error;
  return {};
}

bool StrokeTableModel::Load() {
  std::string text;
  if (!ReadWholeFile(ReadablePath(TableFile), text)) return false;
  std::vector<std::string_view> lines = Split(text, '\n');
  // The line end after the last row leaves an empty part, which is dropped so that the mark and
  // 350 rows make 351 lines.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() != size_t(RowCount) + 1) return false;
  for (std::string_view& line : lines)
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (lines[0] != FileMark) return false;
  // The file is read into a separate table that replaces the cells only once each field has
  // passed, so a damaged file changes nothing.
  std::vector<std::array<std::string, ColumnCount>> cells(RowCount);
  for (int r = 0; r < RowCount; ++r) {
    const std::vector<std::string_view> fields = Split(lines[size_t(r) + 1], '\t');
    if (fields.size() != size_t(ColumnCount)) return false;
    for (int c = 0; c < ColumnCount; ++c) {
      auto cell = Unescaped(fields[size_t(c)]);
      if (!cell) return false;
      cells[size_t(r)][size_t(c)] = std::move(*cell);
    }
  }
  cells_ = std::move(cells);
  return true;
}

}  // namespace sim
