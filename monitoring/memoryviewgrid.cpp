#include "memoryviewgrid.h"

#include <QStringList>

#include "colorstringgrid.h"

void LayOutMemoryGrid(TColorStringGrid& grid, int32_t count, const char* letter) {
  const int rows = (std::max(count, 0) + MemoryColumns - 1) / MemoryColumns;
  grid.setColumnCount(MemoryColumns);
  grid.setRowCount(rows);
  QStringList columns;
  for (int c = 0; c < MemoryColumns; ++c) columns << QStringLiteral("+%1").arg(c);
  grid.setHorizontalHeaderLabels(columns);
  QStringList labels;
  for (int r = 0; r < rows; ++r) labels << QString::fromLatin1(letter) + QString::number(r * MemoryColumns);
  grid.setVerticalHeaderLabels(labels);
}

void FillMemoryGrid(TColorStringGrid& grid, const std::function<std::string(int32_t)>& text) {
  for (int r = 0; r < grid.rowCount(); ++r)
    for (int c = 0; c < MemoryColumns; ++c) grid.SetCell(c, r, QString::fromStdString(text(r * MemoryColumns + c)));
}

bool MemoryGridSelection(const TColorStringGrid& grid, TCellRange& range) {
  const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
  if (!ranges.isEmpty()) {  // one rectangle: the grids select contiguous ranges
    range = {ranges[0].topRow(), ranges[0].leftColumn(), ranges[0].bottomRow(), ranges[0].rightColumn()};
    return true;
  }
  if (grid.currentRow() < 0 || grid.currentColumn() < 0) return false;
  range = {grid.currentRow(), grid.currentColumn(), grid.currentRow(), grid.currentColumn()};
  return true;
}
