#pragma once
// The parameter trees of the dialogs: every parameter kept as text in a flat
// table of rows and columns (the "Show ALL" page shows them as they are), and
// one record of the parameter table.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TParamTree {
public:
  TParamTree(int rows, int columns)
      : columns_(columns), cells_(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns))) {}

  int RowCount() const { return static_cast<int>(cells_.size()); }
  int ColumnCount() const { return columns_; }
  // Empty out of range.
  const std::string& Cell(int row, int column) const {
    static const std::string none;
    if (!Contains(row, column)) return none;
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  // Ignored out of range; a changed cell is reported to `onChanged`.
  void SetCell(int row, int column, const std::string& text) {
    if (!Contains(row, column)) return;
    std::string& cell = cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (cell == text) return;
    cell = text;
    if (onChanged) onChanged(row, column);
  }

  // Every cell of `from` (a tree of the same size) taken over, each
  // changed cell reported as by SetCell.
  void TakeCells(const TParamTree& from) {
    for (int row = 0; row < RowCount(); ++row)
      for (int column = 0; column < columns_; ++column) SetCell(row, column, from.Cell(row, column));
  }

  // Tells a view which cell changed.
  std::function<void(int row, int column)> onChanged;

private:
  bool Contains(int row, int column) const { return row >= 0 && row < RowCount() && column >= 0 && column < columns_; }

  int columns_;
  std::vector<std::vector<std::string>> cells_;
};

// One record of the parameter table, in table order. The axis fields are
// indexed by table axis: 0 the "X-" columns, 1 the "Y-" ones, 2 the "Z-" ones.
struct TParameterRecord {
  std::string item;
  std::string commonSetting;
  std::array<std::string, 3> value;
  std::array<std::string, 3> unit;
  std::array<std::string, 3> reg;
  bool bit32 = false;
  int64_t maxValue = 0;
  int64_t minValue = 0;
};
