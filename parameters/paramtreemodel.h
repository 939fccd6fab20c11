#pragma once
// A parameter tree as an item model for the "Show ALL" page: one item row per
// tree row, the tree's cells as texts, the description column opened in a
// read-only memo pop-up.
#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

class TParamTree;

class TParamTreeModel : public QAbstractTableModel {
  Q_OBJECT
public:
  TParamTreeModel(TParamTree& tree, QObject* parent = nullptr);
  ~TParamTreeModel() override;

  void SetCaptions(const QStringList& captions);
  void SetDescriptionColumn(int column) { descriptionColumn_ = column; }
  // Which cells the user edits; a user's edit is reported with the cell's
  // text before it (after the tree has taken the new text).
  std::function<bool(int row, int column)> isEditable;
  std::function<void(int row, int column, const std::string& previous)> edited;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
  TParamTree& tree_;
  QStringList captions_;
  int descriptionColumn_ = -1;
};

// The description cells: one line in the cell, the whole text in a read-only
// memo of 370 x 320 pixels that pops up below the cell.
class TDescriptionDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int MemoWidth = 370;
  static constexpr int MemoHeight = 320;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};
