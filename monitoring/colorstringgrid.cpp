/*
 * Extends the table widget in two ways: the current row follows vertical scrolling, and cells can
 * be painted as colour blocks or circles. For scrolling, the bar's signals arrive either before
 * the rows move (LineDownAction) or after (ScrollEnded); TGridScrollRule picks a row from plain
 * numbers and SelectRow applies it. For painting, colours are stored as item data, which the
 * delegate reads before calling back into the grid's drawing methods.
 */
#include "colorstringgrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

// With top row 10 and 8 visible rows, current row 20 gives 17 and row 10 gives 10, while rows 5
// and 12 give -1 and stay.
int TGridScrollRule::AfterScroll(int current, int top, int visible) {
  if (current < 0 || visible <= 0) return -1;
  if (current >= top + visible) return top + visible - 1;
  if (current == top) return top;
  return -1;
}

// Current row 10 at top row 10 gives 11, which is the top row once the grid has moved by one line.
int TGridScrollRule::BeforeLineDown(int current, int top, bool canScroll) {
  if (current >= 0 && current == top && canScroll) return current + 1;
  return -1;
}

TColorStringGrid::TColorStringGrid(QWidget* parent) : QTableWidget(parent) { Setup(); }

TColorStringGrid::TColorStringGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  Setup();
}

void TColorStringGrid::Setup() {
  setItemDelegate(new TColorStringGridDelegate(*this));
  QScrollBar* bar = verticalScrollBar();
  // actionTriggered comes before the bar takes its new value, the one moment at which the current
  // row can move ahead of the view.
  connect(bar, &QScrollBar::actionTriggered, this, &TColorStringGrid::LineDownAction);
  connect(bar, &QScrollBar::sliderReleased, this, &TColorStringGrid::ScrollEnded);
  // While the slider is dragged the value changes many times; those are skipped, and
  // sliderReleased settles the row once. Wheel, keys and arrow buttons are handled here at once.
  connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
    if (!bar->isSliderDown()) ScrollEnded();
  });
}

// Takes column before row, the reverse of QTableWidget::item.
QString TColorStringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* it = item(row, column);
  return it ? it->text() : QString();
}

void TColorStringGrid::SetCell(int column, int row, const QString& text) {
  if (QTableWidgetItem* it = item(row, column))
    it->setText(text);
  else
    setItem(row, column, new QTableWidgetItem(text));
}

void TColorStringGrid::SetCellColor(int column, int row, const QColor& color) {
  if (!item(row, column)) setItem(row, column, new QTableWidgetItem);
  // An empty QVariant removes the colour, so the delegate finds none and paints the cell normally.
  item(row, column)->setData(CellColorRole, color.isValid() ? QVariant(color) : QVariant());
}

void TColorStringGrid::SetCellMarker(int column, int row, const QColor& color) {
  if (!item(row, column)) setItem(row, column, new QTableWidgetItem);
  item(row, column)->setData(CellMarkerRole, color.isValid() ? QVariant(color) : QVariant());
}

int TColorStringGrid::TopRow() const {
  // rowAt gives -1 when no row lies there, as in an empty grid; 0 is used then.
  const int row = rowAt(0);
  return row < 0 ? 0 : row;
}

int TColorStringGrid::FullyVisibleRows() const {
  const int height = viewport()->height();
  int count = 0;
  for (int row = TopRow(); row < rowCount(); ++row) {
    if (isRowHidden(row)) continue;
    // A row cut off at the bottom does not count: 24-pixel rows in a 100-pixel viewport give 4.
    if (rowViewportPosition(row) + rowHeight(row) > height) break;
    ++count;
  }
  return count;
}

bool TColorStringGrid::RowSelected(int row) const {
  // One selected cell is enough for the row to count as selected, even when the grid selects
  // single cells.
  return selectionModel() && selectionModel()->rowIntersectsSelection(row, rootIndex());
}

void TColorStringGrid::SelectRow(int row) {
  // Keeps the user's column; -1, when there is no current cell, becomes column 0.
  const int column = std::max(currentColumn(), 0);
  QItemSelectionModel* selection = selectionModel();
  if (!selection || row < 0 || row >= rowCount()) return;
  const QModelIndex current = model()->index(row, column);
  if (selectionBehavior() == QAbstractItemView::SelectRows) {
    // Moves the current cell without touching the selection, which the next call replaces with the
    // whole row in one step.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(model()->index(row, 0), model()->index(row, columnCount() - 1)),
                      QItemSelectionModel::ClearAndSelect);
  } else {
    selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
  }
}

void TColorStringGrid::LineDownAction(int action) {
  // Page steps and dragging are left to ScrollEnded.
  if (action != QAbstractSlider::SliderSingleStepAdd) return;
  // The slider has its new position but the rows have not moved yet: the
  // grid scrolls when the position differs from the value. The current row
  // changes before, without scrolling the view.
  QScrollBar* bar = verticalScrollBar();
  // At the end of the range the slider position equals the value. Nothing will scroll then, so the
  // current row stays.
  const int row = TGridScrollRule::BeforeLineDown(currentRow(), TopRow(), bar->sliderPosition() != bar->value());
  if (row >= 0) SelectRow(row);
}

void TColorStringGrid::ScrollEnded() {
  const int row = TGridScrollRule::AfterScroll(currentRow(), TopRow(), FullyVisibleRows());
  if (row >= 0) SelectRow(row);
}

void TColorStringGrid::DrawCellColor(QPainter& painter, int column, int row, const QColor& color) const {
  const QRect rect = visualRect(model()->index(row, column));
  if (!rect.isValid() || !rect.intersects(viewport()->rect())) return;
  painter.fillRect(rect, RowSelected(row) ? palette().color(QPalette::Highlight) : color);
}

void TColorStringGrid::DrawCellCircle(QPainter& painter, int column, int row, const QColor& color) const {
  const QRect rect = visualRect(model()->index(row, column));
  if (!rect.isValid() || !rect.intersects(viewport()->rect())) return;
  // The circle would otherwise stand on an unselected ground, as the delegate removes the selected
  // state before painting the text.
  if (RowSelected(row)) painter.fillRect(rect, palette().color(QPalette::Highlight));
  const int rowH = verticalHeader()->defaultSectionSize();
  // Follows the default row height, not the row's own: at 24 pixels the half width is 10, and the
  // circle runs from 2 to 22 pixels below the top.
  const int x = rect.left() + rect.width() / 2, h = (rowH - 4) / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(color);
  painter.drawEllipse(QRect(QPoint(x - h, rect.top() + 2), QPoint(x + h, rect.top() + rowH - 2)));
  painter.restore();
}

bool FirstEditorLoad(QWidget* editor) {
  // The mark is a dynamic property of the editor widget, so it goes away with it and a new editor
  // loads afresh.
  static constexpr const char* Loaded = "qzEditorLoaded";
  if (!editor || editor->property(Loaded).toBool()) return false;
  editor->setProperty(Loaded, true);
  return true;
}

TColorStringGridDelegate::TColorStringGridDelegate(TColorStringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void TColorStringGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (FirstEditorLoad(editor)) QStyledItemDelegate::setEditorData(editor, index);
}

void TColorStringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  // Cells with neither role take the standard path, selection included.
  const QVariant color = index.data(TColorStringGrid::CellColorRole);
  const QVariant marker = index.data(TColorStringGrid::CellMarkerRole);
  if (!color.isValid() && !marker.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  if (color.isValid()) grid_.DrawCellColor(*painter, index.column(), index.row(), color.value<QColor>());
  // Drawn after the block, so a cell with both shows the circle on its colour. In a selected row
  // both use the selection colour as ground.
  if (marker.isValid()) grid_.DrawCellCircle(*painter, index.column(), index.row(), marker.value<QColor>());
  // The text over the painting, without a second selection background.
  QStyleOptionViewItem text = option;
  // The ground is already painted; a selection or background brush drawn now would cover the block
  // and the circle.
  text.state &= ~QStyle::State_Selected;
  text.backgroundBrush = Qt::NoBrush;
  QStyledItemDelegate::paint(painter, text, index);
}
