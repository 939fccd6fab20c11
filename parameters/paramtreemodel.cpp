/*
 * Puts a parameter tree before Qt's views and carries the user's edits back into it. Cell texts
 * are read from the tree at every request, so the model itself holds just the captions. A change
 * in the tree comes in through its onChanged callback and goes out as dataChanged, while an edit
 * goes through setData into SetCell and is then reported with the old text. Descriptions take a
 * path of their own: the delegate opens them in a memo, and nothing is written back.
 */
#include "paramtreemodel.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>

#include "parametertree.h"

// The model keeps a reference to the tree and occupies its onChanged callback, so the tree must
// outlive the model, and a second model on the same tree would take the callback over.
TParamTreeModel::TParamTreeModel(TParamTree& tree, QObject* parent) : QAbstractTableModel(parent), tree_(tree) {
  tree_.onChanged = [this](int row, int column) {
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
  };
}

// The callback captures this model, so it is cleared before a later change of the tree could call
// into a destroyed object.
TParamTreeModel::~TParamTreeModel() { tree_.onChanged = nullptr; }

void TParamTreeModel::SetCaptions(const QStringList& captions) {
  captions_ = captions;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A valid parent is a cell, and cells of a table have no children, hence 0.
int TParamTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : tree_.RowCount(); }

int TParamTreeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : tree_.ColumnCount(); }

QVariant TParamTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  QString text = QString::fromStdString(tree_.Cell(index.row(), index.column()));
  if (index.column() == descriptionColumn_) {
    // Line ends are unified before the first line is cut off, otherwise "Speed\r\nRange" would
    // show as "Speed" with a stray carriage return.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (role == Qt::DisplayRole) return text.section(QLatin1Char('\n'), 0, 0);
    if (role == Qt::ToolTipRole || role == Qt::EditRole) return text.trimmed();
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole) return text;
  return {};
}

bool TParamTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() == descriptionColumn_) return false;
  if (!isEditable || !isEditable(index.row(), index.column())) return false;
  const std::string previous = tree_.Cell(index.row(), index.column());
  const std::string text = value.toString().toStdString();
  // An unchanged text counts as accepted, but neither touches the tree nor runs the edited
  // callback.
  if (text == previous) return true;
  tree_.SetCell(index.row(), index.column(), text);
  if (edited) edited(index.row(), index.column(), previous);
  return true;
}

Qt::ItemFlags TParamTreeModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!index.isValid()) return f;
  // A filled description is flagged editable although setData refuses it, because Qt opens the
  // delegate's memo just for editable cells.
  const bool describes = index.column() == descriptionColumn_ && !tree_.Cell(index.row(), index.column()).empty();
  if (describes || (isEditable && isEditable(index.row(), index.column()))) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TParamTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions_.size())
    return captions_[section];
  // A section without a caption falls back to Qt's default header, the section number counted from
  // 1.
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool TParamTreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= captions_.size())
    return false;
  captions_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

// ---------------------------------------------------------------- descriptions

QWidget* TDescriptionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QStringLiteral("DescriptionMemo"));
  memo->setReadOnly(true);
  memo->setWindowFlags(Qt::Popup);
  memo->setFixedSize(MemoWidth, MemoHeight);
  return memo;
}

void TDescriptionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) memo->setPlainText(index.data(Qt::EditRole).toString());
}

void TDescriptionDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
  // The memo only shows the description.
}

// The memo is a pop-up and so a window of its own, which is moved in screen coordinates; the
// cell's rectangle is relative to the viewport and has to be mapped first. The size stays as
// createEditor fixed it.
void TDescriptionDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
  const QWidget* viewport = editor->parentWidget();
  const QPoint below = viewport ? viewport->mapToGlobal(option.rect.bottomLeft()) : option.rect.bottomLeft();
  editor->move(below);
}
