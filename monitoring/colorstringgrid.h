#pragma once
// The string grid of the bit and register memory views and the device
// comment editor. When the user scrolls it vertically it keeps the
// selection among the visible rows, and it paints cells as coloured blocks
// or with a round marker.
//
// Scroll rule (R the current row, T the top visible row, V the number of
// fully visible rows):
// - a one-line scroll down with R = T, while the grid can still scroll,
//   first moves the current row to R + 1, so it stays the top row;
// - when a scroll has ended, a current row below the visible rows comes
//   back to the last visible row, and one at the top is selected again
//   (the whole row when the grid selects rows, else the current column's
//   cell); a current row above the visible rows is left where it is.
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableWidget>

class QPainter;

// The scroll rule on its own; -1 means "leave the current row".
struct TGridScrollRule {
  // The row the selection moves to when a scroll has ended.
  static int AfterScroll(int current, int top, int visible);
  // The row the current row becomes before a one-line scroll down;
  // `canScroll`: the grid is not yet scrolled to its end.
  static int BeforeLineDown(int current, int top, bool canScroll);
};

class TColorStringGrid : public QTableWidget {
  Q_OBJECT
public:
  // Item data roles: a QColor painted as the cell's block (CellColorRole)
  // or as its round marker (CellMarkerRole).
  static constexpr int CellColorRole = Qt::UserRole + 1;
  static constexpr int CellMarkerRole = Qt::UserRole + 2;

  explicit TColorStringGrid(QWidget* parent = nullptr);
  TColorStringGrid(int rows, int columns, QWidget* parent = nullptr);

  // The cell text (an item is made when the cell has none).
  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);
  // Cells painted by the grid's delegate with DrawCellColor /
  // DrawCellCircle; an invalid colour removes the painting.
  void SetCellColor(int column, int row, const QColor& color);
  void SetCellMarker(int column, int row, const QColor& color);

  // Paint one cell while the grid is painted: a cell of a selected row is
  // filled with the selection colour whatever `color`; DrawCellColor
  // otherwise fills the cell with `color`, DrawCellCircle draws a circle in
  // it (side: row height - 4, centred across, 2 pixels below its top). A
  // cell outside the visible area paints nothing. The text is not painted.
  void DrawCellColor(QPainter& painter, int column, int row, const QColor& color) const;
  void DrawCellCircle(QPainter& painter, int column, int row, const QColor& color) const;

  // The top visible row and the number of fully visible rows.
  int TopRow() const;
  int FullyVisibleRows() const;
  // The scroll rule's step when a scroll has ended (called by the scroll
  // bar's signals; public for views that scroll the grid themselves).
  void ScrollEnded();

private:
  void Setup();
  void LineDownAction(int action);
  void SelectRow(int row);
  bool RowSelected(int row) const;
};

// A cell editor takes the cell's text once, as it opens. The grids refresh
// their cells while an editor may be open (a monitoring round, a transfer's
// read); Qt would reload an open editor from every change of its cell, and
// what the user has typed so far would be lost. With this rule the editor
// keeps it until the edit ends: Enter commits it, Esc drops it and the cell
// shows its data as it is then. True the first time it is asked for an
// editor (the load to make), false afterwards.
bool FirstEditorLoad(QWidget* editor);

// Paints the cells given a colour or a marker, then their text; loads a
// cell editor only as it opens (FirstEditorLoad).
class TColorStringGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TColorStringGridDelegate(TColorStringGrid& grid);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;

private:
  TColorStringGrid& grid_;
};
