/*
 * Reads and edits a flat table held in a QTreeWidget, with the top-level items as rows. Each
 * method tests the tree pointer first, so calls made before a tree is set return a default or do
 * nothing. Cell access checks its indexes against the live counts, while focus queries and
 * InsertRow follow the tree's current item.
 */
#include "treelistcontrol.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QTreeWidget>

int TcxTreeListControl::GetRowCount() const { return tree_ ? tree_->topLevelItemCount() : 0; }

int TcxTreeListControl::GetColumnCount() const { return tree_ ? tree_->columnCount() : 0; }

int TcxTreeListControl::GetFocusedRow() const {
  if (!tree_ || !tree_->currentItem()) return 0;
  // A current item that is not top-level gives -1, which becomes 0 here.
  const int row = tree_->indexOfTopLevelItem(tree_->currentItem());
  return row < 0 ? 0 : row;
}

int TcxTreeListControl::GetFocusedColumn() const {
  if (!tree_ || !tree_->currentItem()) return -1;
  return tree_->currentColumn();
}

QString TcxTreeListControl::GetCellText(int row, int column) const {
  if (!tree_ || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return QString();
  return tree_->topLevelItem(row)->text(column);
}

void TcxTreeListControl::SetCellText(int row, int column, const QString& text) {
  if (!tree_ || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return;
  QTreeWidgetItem* item = tree_->topLevelItem(row);
  item->setText(column, text);
  // Close an editor open on this row without storing what it holds.
  for (int c = 0; c < tree_->columnCount(); ++c)
    if (tree_->isPersistentEditorOpen(item, c)) tree_->closePersistentEditor(item, c);
  // Editors of an item view live directly on its viewport.
  if (tree_->currentItem() != item) return;
  const auto editors = tree_->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* editor : editors) {
    // Widgets set with setItemWidget are viewport children as well, so those of this row are
    // recognised and left alone.
    bool isIndexWidget = false;
    for (int c = 0; c < tree_->columnCount(); ++c)
      if (tree_->itemWidget(item, c) == editor) isIndexWidget = true;
    // closeEditor is a protected slot, hence the call by name.
    if (!isIndexWidget && !editor->isHidden())
      QMetaObject::invokeMethod(tree_, "closeEditor", Q_ARG(QWidget*, editor),
                                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
  }
}

void TcxTreeListControl::InsertRow() {
  if (!tree_) return;
  auto* item = new QTreeWidgetItem();
  // New items are not editable by default.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  QTreeWidgetItem* current = tree_->currentItem();
  // With row 2 current, the new row becomes row 2 and the current one moves to 3.
  const int at = current ? tree_->indexOfTopLevelItem(current) : -1;
  if (at >= 0)
    tree_->insertTopLevelItem(at, item);
  else
    tree_->addTopLevelItem(item);
}

void TcxTreeListControl::AddRow() {
  if (!tree_) return;
  auto* item = new QTreeWidgetItem();
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  tree_->addTopLevelItem(item);
}
