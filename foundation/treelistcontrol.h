#pragma once
// A flat table kept in a QTreeWidget, addressed by row and column index with
// range checks. Rows are the top-level items; no child levels are created.
// The wrapper does not own the tree.
#include <QString>

class QTreeWidget;

class TcxTreeListControl {
public:
  TcxTreeListControl() = default;

  void SetTreeList(QTreeWidget* tree) { tree_ = tree; }
  QTreeWidget* GetTreeList() const { return tree_; }

  int GetRowCount() const;
  int GetColumnCount() const;
  // Row of the current item; 0 when none (as for the first row).
  int GetFocusedRow() const;
  // Column of the current cell; -1 when none.
  int GetFocusedColumn() const;
  // Empty when row or column is out of range.
  QString GetCellText(int row, int column) const;
  // Does nothing when row or column is out of range; an editor open on the
  // row is closed without storing its value.
  void SetCellText(int row, int column, const QString& text);
  // Inserts an empty row in front of the current one (at the end when none).
  void InsertRow();
  // Appends an empty row.
  void AddRow();

private:
  QTreeWidget* tree_ = nullptr;
};
