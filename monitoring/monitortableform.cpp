/*
 * Shows a monitor table in an editable grid and routes what the user does there to the table's
 * rules. The item model is both Qt's view of the table and the table's listener, so a change of
 * the rows reaches the grid and TableChanged by one path. A finished edit runs from the delegate's
 * editor through setData to CellEdited, where the table checks the text and the host supplies
 * comments, the request queue and messages. lastKey_, noted by the window and the delegate,
 * decides whether a closed editor moves on to the next row. While following_ is above zero,
 * changes do not count as edits. Rows are copied through a clipboard file and the system clipboard
 * together.
 */
#include "monitortableform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "apppaths.h"
#include "atomicfile.h"
#include "colorstringgrid.h"
#include "formtexts.h"
#include "language.h"
#include "monitortabledialogs.h"
#include "monitortablehost.h"
#include "projecttypes.h"
#include "qzconst.h"
#include "textcodec.h"

namespace {

constexpr int RowHeight = 23;
// Initial column widths; the columns keep these proportions as the window
// is resized.
constexpr int ColumnWidths[MonitorColumns] = {95, 81, 293, 250};
const char* const ColumnCaptions[MonitorColumns] = {"Device No.", "Radix", "Value", "Comment"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Comments keep CR LF line breaks (as the files do); editors use LF.
QString CommentForEditor(const std::string& comment) { return Q(comment).replace("\r\n", "\n"); }
// Breaks are first reduced to LF and then widened to CR LF. Without the first step a text that
// already holds CR LF would end up with CR CR LF.
std::string CommentFromEditor(const QString& text) {
  QString t = text;
  t.replace("\r\n", "\n");
  return t.replace("\n", "\r\n").toStdString();
}

// The look of the table per kind: stopped kinds in the window's colours,
// the monitoring kind with tinted lines and headers.
const char* GridStyleSheet(int kind) {
  switch (kind) {
    case 0:
      return "QTableView { gridline-color: #a0a0a0; }";
    case 1:
      return "QTableView { gridline-color: #808080; }";
    case 3:
      return "QTableView { gridline-color: #9ebbe0; background: #f4f8fd; }"
             "QHeaderView::section { background: #d5e3f5; border: 1px solid #9ebbe0; }";
    // SetGridStyle lets only 0 to 3 through, so this branch is kind 2, the one a new window starts
    // with.
    default:
      return "QTableView { gridline-color: #c8c8c8; }";
  }
}

}  // namespace

// ---------------------------------------------------------------- item model

TMonitorTableItemModel::TMonitorTableItemModel(TMonitorTable& table, TForm1& form, QObject* parent)
    : QAbstractTableModel(parent), table_(table), form_(form) {
  // The table keeps a single listener: a second model over the same table would take this one's
  // place, and this grid would stop following.
  table_.SetListener(this);
}

TMonitorTableItemModel::~TMonitorTableItemModel() { table_.SetListener(nullptr); }

// In a flat table a valid parent is a cell, and cells have no children, hence 0 rows below them.
int TMonitorTableItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.GetRowCount();
}

int TMonitorTableItemModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : MonitorColumns;
}

QVariant TMonitorTableItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const std::string text = table_.GetCellText(index.row(), index.column());
  // Comments are converted for both roles, so the cell and its editor see the same LF text;
  // setData converts back.
  if (index.column() == CommentColumn) return CommentForEditor(text);
  // A format shows its name in the language; its editor takes the format.
  if (index.column() == RadixColumn && role == Qt::DisplayRole) return Q(TMonitorTable::ShownRadix(text));
  return Q(text);
}

QVariant TMonitorTableItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal)
    return section >= 0 && section < MonitorColumns ? Q(Translate(ColumnCaptions[section])) : QVariant();
  return QString();  // the row indicator carries no number
}

Qt::ItemFlags TMonitorTableItemModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// No dataChanged is emitted here. When the table takes the text it reports the cell through
// CellChanged, which tells the view; a refused text returns false and the cell keeps its content.
bool TMonitorTableItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const std::string text =
      index.column() == CommentColumn ? CommentFromEditor(value.toString()) : value.toString().toStdString();
  return form_.CellEdited(index.row(), index.column(), text);
}

// One signal covers the Value cells of the whole range, for values stored without notifying. An
// empty table arrives as first 0 and last -1 and is dropped by the check.
void TMonitorTableItemModel::ValuesChanged(int first, int last) {
  if (first > last || first < 0) return;
  emit dataChanged(index(first, ValueColumn), index(last, ValueColumn), {Qt::DisplayRole});
}

// Qt needs the begin call before the rows change and the end call after it, so the table has to
// send both notices around every insertion or removal.
void TMonitorTableItemModel::RowsAboutToBeInserted(int first, int last) { beginInsertRows({}, first, last); }
void TMonitorTableItemModel::RowsInserted() {
  // The model is brought to a consistent state first, because TableChanged may lead to code that
  // reads the rows. The -1 stands for whole rows instead of a single column.
  endInsertRows();
  form_.TableChanged(-1);
}
void TMonitorTableItemModel::RowsAboutToBeRemoved(int first, int last) { beginRemoveRows({}, first, last); }
void TMonitorTableItemModel::RowsRemoved() {
  endRemoveRows();
  form_.TableChanged(-1);
}
void TMonitorTableItemModel::CellChanged(int row, int column) {
  const QModelIndex i = index(row, column);
  emit dataChanged(i, i);
  form_.TableChanged(column);
}

// ---------------------------------------------------------------- delegate

TMonitorTableDelegate::TMonitorTableDelegate(TForm1& form) : QStyledItemDelegate(&form), form_(form) {}

QWidget* TMonitorTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  if (index.column() == RadixColumn) {
    auto* box = new QComboBox(parent);
    box->setObjectName("RadixEditor");
    // The display formats in the list's order, each by its name in the
    // language: real choices only (a row without a format chooses none
    // until one is picked).
    for (const char* name : {"bit", "bit1k", "bit2k", "bit3k", "bit4k", "bit5k", "bit6k", "bit7k", "bit8k", "b16",
                             "b32", "d16u", "d16s", "d32u", "d32s", "h16", "h32", "float"})
      box->addItem(Q(TMonitorTable::ShownRadix(name)), QString::fromLatin1(name));
    return box;
  }
  if (index.column() == CommentColumn) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName("CommentEditor");
    // Tab leaves the memo instead of putting a tab character into the comment.
    memo->setTabChangesFocus(true);
    return memo;
  }
  // Device and value cells hold strings, for which the base delegate makes a line edit.
  // OnCellEditor counts on that for cut, copy and paste.
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  editor->setObjectName(index.column() == DeviceColumn ? "DeviceEditor" : "ValueEditor");
  return editor;
}

void TMonitorTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // Each round changes the Value cells while a cell may be edited: the
  // editor keeps what is typed into it (Esc shows the live value again).
  if (!FirstEditorLoad(editor)) return;
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // The search goes by the format's own name, which is what the edit role delivers. A row
    // without a format gives -1, so nothing is chosen.
    box->setCurrentIndex(box->findData(text));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
    memo->setPlainText(text);
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

// A combo box commits the format's own name from the item data, never the translated one. With
// nothing chosen it commits an empty text, so opening and closing the editor of a row without a
// format does not give it one.
void TMonitorTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor))
    model->setData(index, box->currentIndex() < 0 ? QString() : box->currentData().toString(), Qt::EditRole);
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
    model->setData(index, memo->toPlainText(), Qt::EditRole);
  else
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TMonitorTableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
  // The memo is four times as high as the cell, but at least 90 pixels: a cell 22 pixels high
  // would give 88 and gets 90.
  QRect r = option.rect;
  // The comment memo drops below its cell.
  if (qobject_cast<QPlainTextEdit*>(editor)) r.setHeight(std::max(r.height() * 4, 90));
  editor->setGeometry(r);
}

bool TMonitorTableDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Noted before the base class sees the key, because the commit and the close it may lead to
    // ask for it: CellEdited looks for Down, the grid's closeEditor for Enter.
    form_.NoteKey(key->key());
    // The comment's memo: Enter ends the edit, as in every other cell;
    // Shift+Enter or Ctrl+Enter starts a new line of the comment.
    auto* memo = qobject_cast<QPlainTextEdit*>(object);
    if (memo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        memo->insertPlainText(QStringLiteral("\n"));
      } else {
        // The commit has to come first, since closing lets go of the editor whose text the commit
        // reads.
        emit commitData(memo);
        emit closeEditor(memo, QAbstractItemDelegate::SubmitModelCache);
      }
      // The key is used up here in both cases; passed on, it would reach the memo as well and
      // break the line a second time.
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- grid

TMonitorTableGrid::TMonitorTableGrid(TForm1& form, QWidget* parent) : TClickEditView(parent), form_(form) {}

// The view also calls this with NoEditTriggers, as on a mouse press, just to offer the event to
// the cell. Only an editor that was really opened by a trigger counts as a started edit.
bool TMonitorTableGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool started = TClickEditView::edit(index, trigger, event);
  if (started && trigger != QAbstractItemView::NoEditTriggers) form_.EditStarted();
  return started;
}

// Only a submitting close with Return or Enter as the last key counts as ended by Enter. Esc
// closes with a reverting hint and a lost focus with none, so neither moves the current cell.
void TMonitorTableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  const int key = form_.LastKey();
  form_.EditEnded(hint == QAbstractItemDelegate::SubmitModelCache && (key == Qt::Key_Return || key == Qt::Key_Enter));
}

// ---------------------------------------------------------------- window

TForm1::TForm1(TMonitorTableHost& host, QWidget* parent)
    : QWidget(parent), host_(host), commentFollower_([this](const std::string& device) {
        // The guard lasts for this call, so that TableChanged does not take the refreshed Comment
        // cells for edits by the user.
        const TFollowing following(*this);
        if (TDeviceCommentStore* comments = host_.DeviceComments()) table_.FollowComment(device, *comments);
      }) {
  setObjectName("Form1");
  setWindowTitle("Monitor Table");
  KeepCaption(this);  // the table's name
  setFont(QFont("Times New Roman", font().pointSize()));
  cxTreeList1 = new TMonitorTableGrid(*this, this);
  cxTreeList1->setObjectName("cxTreeList1");
  model_ = new TMonitorTableItemModel(table_, *this, this);
  // Setting the model gives the view a new selection model. The connection to selectionChanged
  // further down therefore has to come after this line.
  cxTreeList1->setModel(model_);
  cxTreeList1->setItemDelegate(new TMonitorTableDelegate(*this));
  cxTreeList1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxTreeList1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cxTreeList1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  cxTreeList1->setShowGrid(true);
  cxTreeList1->setSortingEnabled(false);
  cxTreeList1->setTabKeyNavigation(true);
  cxTreeList1->setWordWrap(false);
  cxTreeList1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  cxTreeList1->verticalHeader()->setDefaultSectionSize(RowHeight);
  cxTreeList1->verticalHeader()->setMinimumWidth(14);
  cxTreeList1->horizontalHeader()->setSectionsClickable(false);
  cxTreeList1->horizontalHeader()->setHighlightSections(false);
  for (int c = 0; c < MonitorColumns; ++c) cxTreeList1->setColumnWidth(c, ColumnWidths[c]);
  cxTreeList1->setContextMenuPolicy(Qt::DefaultContextMenu);
  // Two filters are needed: keys arrive at the view itself, while mouse, context menu and resize
  // events are handled at its viewport.
  cxTreeList1->installEventFilter(this);
  cxTreeList1->viewport()->installEventFilter(this);
  // Comments are refilled only when another row has come to the top. RefillVisibleComments records
  // that row in lastTopRow_.
  connect(cxTreeList1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (TopRow() != lastTopRow_) RefillVisibleComments();
  });
  connect(cxTreeList1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { EditStateChanged(); });
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cxTreeList1);
  resize(sizeHint());
  SetGridStyle(2);
  FollowComments();
}

// The initial column widths add up to 719, so the proposed size is 759 by 300.
QSize TForm1::sizeHint() const {
  return {ColumnWidths[0] + ColumnWidths[1] + ColumnWidths[2] + ColumnWidths[3] + 40, 300};
}

// Called at construction, at every showing and on activation, so the window follows the comment
// store the host has at that moment.
void TForm1::FollowComments() { commentFollower_.Follow(host_.DeviceComments()); }

TForm1::~TForm1() { cxTreeList1->setModel(nullptr); }

TForm1* TForm1::CreateNew(TMonitorTableHost& host, const QString& name, QWidget* parent) {
  auto* form = new TForm1(host, parent);
  form->setWindowTitle(name);
  return form;
}

// ---------------------------------------------------------------- record

void TForm1::LoadFromText(TmonInfo& info) {
  // Filling the window from the record is not an edit, so the guard covers the whole load. The
  // record is kept by address and written to in closeEvent, so it has to stay alive until then.
  // The window is named by the record's title; the caption LoadBlock returns is not used.
  const TFollowing following(*this);
  monInfo_ = &info;
  setWindowTitle(Q(info.Title));
  table_.LoadBlock(info.BlockText, host_.DeviceComments());
}

// Receives the column of a changed cell, or -1 when rows came or went. The -1 differs from
// ValueColumn, so inserting and removing rows counts as an edit unless the table is following.
void TForm1::TableChanged(int column) {
  // The values are the controller's, the comments shown follow the
  // project's: neither is an edit of the table.
  if (column == ValueColumn || following_ > 0) return;
  ContentChanged();
}

// The caption in the block is the present window title, so a renamed window is stored under its
// new name.
std::string TForm1::MonitorBlock() const { return table_.BlockText(windowTitle().toStdString()); }

void TForm1::closeEvent(QCloseEvent* event) {
  // The project keeps the table while its window is closed.
  if (monInfo_) monInfo_->BlockText = MonitorBlock();
  clipboardLines_.clear();
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- rows and cells

int TForm1::GetFocusedRow() const {
  const QModelIndex i = cxTreeList1->currentIndex();
  return i.isValid() ? i.row() : -1;
}

int TForm1::GetFocusedColumn() const {
  const QModelIndex i = cxTreeList1->currentIndex();
  return i.isValid() ? i.column() : -1;
}

// Asks the table directly. Without a focused cell both indexes are -1 and the table answers with
// an empty text, where the window's GetCellText would show a message about the column.
std::string TForm1::GetFocusedCellText() const { return table_.GetCellText(GetFocusedRow(), GetFocusedColumn()); }

std::string TForm1::GetCellText(int row, int column) const {
  if (column < 0 || column >= MonitorColumns) {
    host_.ShowMessage(Translate("colIndex out of bound!!"));
    return {};
  }
  return table_.GetCellText(row, column);
}

void TForm1::SetCellText(int row, int column, const std::string& text) {
  if (column < 0 || column >= MonitorColumns) {
    host_.ShowMessage(Translate("SetCellText Index out of bound!!"));
    return;
  }
  table_.SetCellText(row, column, text);
}

void TForm1::SetRowRadix(int row, int radixIndex) {
  if (radixIndex >= 0 && radixIndex < static_cast<int>(DisplayFormatNames.size()))
    table_.SetCellText(row, RadixColumn, DisplayFormatNames[static_cast<size_t>(radixIndex)]);
}

// The new row goes before the focused one, or to the end when no row has the focus. With the focus
// on row 2 in the radix column, the new row becomes row 2, the old one row 3, and the radix cell
// of the new row gets the focus.
int TForm1::InsertRowAtFocus() {
  const int focused = GetFocusedRow();
  const int row = table_.InsertRow(focused < 0 ? table_.GetRowCount() : focused);
  cxTreeList1->setCurrentIndex(model_->index(row, std::max(GetFocusedColumn(), 0)));
  return row;
}

int TForm1::AddRow() { return table_.AddRow(); }

// The order is that of the selection, not of the table. Code that needs the topmost row has to
// look for it, as ProposedRadix does.
std::vector<int> TForm1::SelectedRows() const {
  std::vector<int> rows;
  if (!cxTreeList1->selectionModel()) return rows;
  for (const QModelIndex& i : cxTreeList1->selectionModel()->selectedRows()) rows.push_back(i.row());
  return rows;
}

void TForm1::DeleteSelectedRows() { table_.RemoveRows(SelectedRows()); }
void TForm1::SelectAllRows() { cxTreeList1->selectAll(); }
void TForm1::ClearSelectedRows() { table_.ClearRows(SelectedRows()); }
void TForm1::ClearValues() {
  const TFollowing following(*this);
  table_.ClearValues();
}
void TForm1::RefreshTable() { table_.RefreshTable(); }

bool TForm1::ChangeRadixOfSelection(const std::string& radix) {
  return table_.ChangeRadixOfRows(SelectedRows(), radix);
}

// The focused row counts when it is selected or when nothing is selected; otherwise the topmost
// selected row does. With the focus on row 7 and rows 5 and 3 selected, the radix of row 3 is
// proposed.
std::string TForm1::ProposedRadix() const {
  const std::vector<int> rows = SelectedRows();
  const int focused = GetFocusedRow();
  int row = focused;
  if (!rows.empty() && std::find(rows.begin(), rows.end(), focused) == rows.end())
    row = *std::min_element(rows.begin(), rows.end());
  if (row < 0 || row >= GetRowCount()) return {};
  return table_.GetCellText(row, RadixColumn);
}

bool TForm1::IsEditing() const { return cxTreeList1->IsEditing(); }

void TForm1::SetGridStyle(int kind) {
  if (kind < 0 || kind > 3) return;
  gridStyle_ = kind;
  cxTreeList1->setStyleSheet(GridStyleSheet(kind));
}

// ---------------------------------------------------------------- edits

void TForm1::ShowLater(const std::string& englishText) {
  // Not from inside the editor's commit: a message box would take the focus
  // from the closing editor, which would commit once more.
  QTimer::singleShot(0, this, [this, text = Translate(englishText)] { host_.ShowMessage(text); });
}

// The result goes back through setData: false means the cell kept its old content. Messages are
// shown later, after the editor has closed.
bool TForm1::CellEdited(int row, int column, const std::string& text) {
  switch (column) {
    case DeviceColumn: {
      // The table may append an empty row when the device goes into its last row. This is held
      // back when Down was the last key pressed.
      const bool append = lastKey_ != Qt::Key_Down;
      if (!table_.EnterDevice(row, text, append, host_.DeviceComments())) {
        ShowLater("Invalid Input");
        return false;
      }
      return true;
    }
    case RadixColumn:
      if (!table_.EnterRadix(row, text)) {
        ShowLater("Invalid Input");
        return false;
      }
      return true;
    case ValueColumn: {
      // The target is put together anew for each entry, so the write goes by the monitoring state
      // and the X permission of this moment.
      const TValueEntry entry = table_.EnterValue(
          row, text, {host_.CodeGenerator(), host_.RequestQueue(), host_.IsMonitoring(), host_.IsXWriteAllowed()});
      if (!entry.Valid) {
        ShowLater("Invalid Input");
        return false;
      }
      // The controller takes a written X input only while M1304 is ON:
      // nothing was sent for these, and the message says so.
      for (int i = 0; i < entry.RefusedXWrites; ++i) ShowLater("X inputs can be set ON or OFF only while M1304 is ON.");
      return true;
    }
    case CommentColumn:
      table_.EnterComment(row, text, host_.DeviceComments());
      return true;
    default:
      return false;
  }
}

// The counterpart is EditEnded: the host's edit shortcuts are cleared while an editor is open and
// set again when it closes.
void TForm1::EditStarted() {
  host_.ClearEditShortcuts();
  EditStateChanged();
}

void TForm1::EditEnded(bool byEnter) {
  host_.SetEditShortcuts();
  EditStateChanged();
  if (!byEnter) return;
  // Forgotten once used, so that a later close without a key of its own is not taken for another
  // Enter.
  lastKey_ = 0;
  const QModelIndex current = cxTreeList1->currentIndex();
  // The commit ran before the close, so a row that EnterDevice has just appended is already
  // counted: Enter on a device in the last row goes on into the new one. Where no row follows, the
  // current cell stays.
  if (current.isValid() && current.row() + 1 < table_.GetRowCount())
    cxTreeList1->setCurrentIndex(model_->index(current.row() + 1, current.column()));
}

QAction* TForm1::MenuItemOfKey(const QKeyEvent& key) const {
  // A cell editor takes every key itself.
  if (IsEditing() || key.key() == 0 || key.key() == Qt::Key_unknown) return nullptr;
  // Key and modifiers are compared together with the shortcuts of each enabled action. Null
  // entries in the host's list are the menu's separators and are passed over.
  const QKeySequence pressed(key.keyCombination());
  for (QAction* action : host_.TableMenuActions())
    if (action && action->isEnabled() && action->shortcuts().contains(pressed)) return action;
  return nullptr;
}

bool TForm1::eventFilter(QObject* object, QEvent* event) {
  if (object == cxTreeList1 && event->type() == QEvent::ShortcutOverride) {
    // The keys of the table's pop-up menu act on the focused table, also
    // those of the items that have no shortcut of the main window's (Insert
    // Multiple Devices, Change Radix): the key comes to the table, whose
    // key press runs the item.
    if (MenuItemOfKey(*static_cast<QKeyEvent*>(event))) {
      // An accepted override makes Qt deliver the key as an ordinary key press instead of running
      // a shortcut. The block below then finds the same item again and triggers it.
      event->accept();
      return true;
    }
  }
  if (object == cxTreeList1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Noted before anything else acts on the key. While an editor is open the keys go to it, and
    // the delegate notes them instead.
    lastKey_ = key->key();
    if (QAction* item = MenuItemOfKey(*key)) {
      item->trigger();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !IsEditing()) {
      // Enter: on to the next row, whose cell opens for editing unless it is
      // the device.
      const QModelIndex current = cxTreeList1->currentIndex();
      if (current.isValid() && current.row() + 1 < table_.GetRowCount()) {
        const QModelIndex next = model_->index(current.row() + 1, current.column());
        // The current cell moves first, then the editor opens on it. In the last row nothing
        // moves, yet the key is still used up.
        cxTreeList1->setCurrentIndex(next);
        if (next.column() != DeviceColumn) cxTreeList1->edit(next);
      }
      return true;
    }
  }
  if (object == cxTreeList1->viewport()) {
    // The mouse and resize events are only observed here and go on to the view. A context menu
    // event stops here when ShowsTableMenu has dealt with it.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
      host_.SetEditShortcuts();
    else if (event->type() == QEvent::MouseButtonRelease)
      host_.SetEditShortcuts();
    else if (event->type() == QEvent::ContextMenu)
      return ShowsTableMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    else if (event->type() == QEvent::Resize)
      FitColumns();  // the vertical scroll bar came or went
  }
  return QWidget::eventFilter(object, event);
}

bool TForm1::ShowsTableMenu(const QPoint& globalPos) {
  // No menu while a cell is being edited: the editor has its own.
  if (IsEditing()) return false;
  // The menu is rebuilt at each opening from the host's present actions. Clearing deletes the
  // separators, which the menu owns, but leaves the host's actions alone.
  PopupMenu1->clear();
  for (QAction* action : host_.TableMenuActions()) {
    if (action)
      PopupMenu1->addAction(action);
    else
      PopupMenu1->addSeparator();
  }
  // popup returns at once, so the chosen action runs later from the event loop. The event counts
  // as handled even when the host offers no actions.
  if (!PopupMenu1->isEmpty()) PopupMenu1->popup(globalPos);
  return true;
}

// ---------------------------------------------------------------- activation, size, scrolling

void TForm1::showEvent(QShowEvent* event) {
  FollowComments();
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QWidget::showEvent(event);
  FitColumns();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitColumns();
  // A higher window shows more rows, and their comments have to be brought up to date although the
  // top row is the same.
  RefillVisibleComments();
}

// Shares the viewport's width in the proportions of ColumnWidths, rounding down, and gives the
// rest to the last column. At 1000 pixels the first three get 132, 112 and 407, and the comment
// gets the remaining 349; it never falls below 20.
void TForm1::FitColumns() {
  const int total = ColumnWidths[0] + ColumnWidths[1] + ColumnWidths[2] + ColumnWidths[3];
  const int width = cxTreeList1->viewport()->width();
  if (width <= 0) return;
  int used = 0;
  for (int c = 0; c < MonitorColumns - 1; ++c) {
    const int w = ColumnWidths[c] * width / total;
    cxTreeList1->setColumnWidth(c, w);
    used += w;
  }
  cxTreeList1->setColumnWidth(MonitorColumns - 1, std::max(width - used, 20));
}

// Only the rows in view are refilled, which is why scrolling, resizing and activation each call
// this. The last row is inclusive, so an empty table gives 0 to -1, a range without rows.
void TForm1::RefillVisibleComments() {
  const TFollowing following(*this);
  lastTopRow_ = TopRow();
  const int top = TopRow();
  table_.RefillComments(top, top + VisibleRowCount() - 1, host_.DeviceComments());
}

// The comment store is followed first, so the cells are refilled from the same store that later
// changes will come from.
void TForm1::FormActivate() {
  FollowComments();
  RefillVisibleComments();
  cxTreeList1->viewport()->update();
  host_.MonitorTableActivated();
}

void TForm1::FormDeactivate() { host_.SetEditShortcuts(); }

// ---------------------------------------------------------------- monitoring

int TForm1::TopRow() const {
  const int row = cxTreeList1->rowAt(0);
  return row < 0 ? 0 : row;
}

// A partly visible row at the bottom counts. When the rows end above the lower edge, rowAt finds
// none there and the last row is taken: ten rows of 23 pixels in a viewport 300 high give 10.
int TForm1::VisibleRowCount() const {
  if (table_.GetRowCount() == 0) return 0;
  const int top = TopRow();
  int bottom = cxTreeList1->rowAt(cxTreeList1->viewport()->height() - 1);
  if (bottom < 0) bottom = table_.GetRowCount() - 1;
  return std::max(bottom - top + 1, 0);
}

std::vector<TMonitorTableRow> TForm1::VisibleRows() const {
  std::vector<TMonitorTableRow> rows;
  const int top = TopRow(), count = VisibleRowCount();
  rows.reserve(static_cast<size_t>(count));
  for (int row = top; row < top + count && row < table_.GetRowCount(); ++row) {
    const TMonitorTableCells& cells = table_.Row(row);
    // The row index goes along because the list starts at the top visible row: entry 0 may be row
    // 5 of the table.
    rows.push_back({row, cells.Device, cells.Radix});
  }
  return rows;
}

// Repaints the values in view with a single signal. With row 5 at the top and 10 of 40 rows
// visible, rows 5 to 14 are reported.
void TForm1::RefreshValues() {
  const int top = TopRow();
  model_->ValuesChanged(top, std::min(top + VisibleRowCount(), table_.GetRowCount()) - 1);
}

// ---------------------------------------------------------------- clipboard file

namespace {

// The monitor table's own copies on the system clipboard (their rows' text):
// whatever else the clipboard holds is newer than the clipboard file.
constexpr const char* MonitorRowsFormat = "application/x-qz-monitor-rows";

// Splits at CR LF. The break after the last line adds no empty line, so "a", CR LF, "b", CR LF
// gives two lines; a last line without a break is kept too.
std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

bool TForm1::CopyRowsToFile() {
  const std::vector<int> rows = SelectedRows();
  // Having nothing to copy is no failure: file and clipboard keep what they hold.
  if (rows.empty()) return true;
  const std::string text = table_.ClipboardText(rows);
  std::string error;
  // The file is written first. When that fails, the system clipboard and clipboardLines_ still
  // hold the earlier copy.
  if (!WriteFileAtomic(WritablePath(ClipboardFile), text, &error)) {
    host_.ShowMessage(error);
    return false;
  }
  clipboardLines_ = FileLines(text);
  auto* data = new QMimeData;
  // The byte array takes its own copy of the text, so it outlives this function, and setMimeData
  // hands the data object over to the clipboard.
  data->setData(MonitorRowsFormat, QByteArray(text.data(), qsizetype(text.size())));
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

bool TForm1::CutRowsToFile() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return true;
  // Without a successful copy nothing is taken out, so a failed write cannot lose the rows.
  if (!CopyRowsToFile()) return false;
  // Clearing comes before removing because the indexes fit only until rows are removed; afterwards
  // they would name other rows.
  table_.ClearRows(rows);
  table_.RemoveRows(rows);
  return true;
}

// What the clipboard holds now: rows this window (or another monitor table)
// copied, rows as text, or else nothing the table can paste, which it says.
// With the system clipboard empty, the file of a copy of an earlier run.
bool TForm1::PasteRowsFromFile() {
  std::string text, error;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data && !data->formats().isEmpty()) {
    // The table's own format is taken byte for byte, without the decoding that text of other
    // programs goes through. Both are then checked in the same way below.
    if (data->hasFormat(MonitorRowsFormat)) {
      const QByteArray bytes = data->data(MonitorRowsFormat);
      text.assign(bytes.constData(), size_t(bytes.size()));
    } else {
      // Text of another program: read as the characters it holds.
      if (TTextFileFault undecoded; !ClipboardTextToUtf8(*data, text, &undecoded)) {
        host_.ShowMessage(RefusedFileText(Translate("Paste fail!"),
                                          Translate("The text on the clipboard does not read as monitor table rows."),
                                          undecoded.Line, undecoded.LineText, undecoded.Why));
        return false;
      }
      // Text without a single row gets a short message of its own; only text that does hold rows
      // is reported by line in the check that follows.
      if (TMonitorTable::ReadClipboardText(text).empty()) {
        host_.ShowMessage(Translate("The clipboard holds nothing the monitor table can paste."));
        return false;
      }
    }
    // Checked whole as the clipboard file is: a line that is no device or
    // no display format, or a comment not closed, pastes nothing and is
    // named.
    TClipboardFault fault;
    if (!TMonitorTable::CheckClipboardText(text, fault, TMonitorTable::ClipboardTextSource::Clipboard)) {
      host_.ShowMessage(RefusedFileText(Translate("Paste fail!"),
                                        Translate("The text on the clipboard does not read as monitor table rows."),
                                        fault.Line, fault.LineText, fault.Why));
      return false;
    }
    // Reached only after the whole text has passed, so a refused paste changes neither the stored
    // lines nor the table.
    clipboardLines_ = FileLines(text);
    const int focused = GetFocusedRow();
    table_.PasteRows(focused < 0 ? 0 : focused, TMonitorTable::ReadClipboardText(text), host_.DeviceComments());
    return true;
  }
  std::string bytes;
  if (!ReadWholeFile(ReadablePath(ClipboardFile), bytes, &error)) {
    host_.ShowMessage(Translate("Cannot read the clipboard file") + " " + WritablePath(ClipboardFile) +
                      (error.empty() ? std::string() : ": " + error));
    return false;
  }
  // The file is checked whole first: a file not of text, of another kind or
  // one cut short pastes nothing and says where and why.
  TClipboardFault fault;
  if (TTextFileFault undecoded; !TextFileToUtf8(bytes, text, &undecoded)) {
    fault = {undecoded.Line, undecoded.LineText, undecoded.Why};
    text.clear();
  }
  // A fault from the decoding is tested first, so the check does not run on the emptied text and
  // replace the more exact reason.
  if (!fault.Why.empty() || !TMonitorTable::CheckClipboardText(text, fault)) {
    host_.ShowMessage(
        RefusedFileText(Translate("Paste fail!"), ReadablePath(ClipboardFile), fault.Line, fault.LineText, fault.Why));
    return false;
  }
  clipboardLines_ = FileLines(text);
  const int focused = GetFocusedRow();
  table_.PasteRows(focused < 0 ? 0 : focused, TMonitorTable::ReadClipboardText(text), host_.DeviceComments());
  return true;
}

// An index past the end gives an empty text, just as an empty line does, so the result alone does
// not show where the lines end.
std::string TForm1::GetClipboardLine(int i) const {
  return i >= 0 && static_cast<size_t>(i) < clipboardLines_.size() ? clipboardLines_[static_cast<size_t>(i)]
                                                                   : std::string();
}

// ---------------------------------------------------------------- routed commands

namespace {

// Runs an edit command on the editor of the cell being edited (a text
// field or the comment memo).
template <class LineCommand, class MemoCommand>
void OnCellEditor(QTableView* view, LineCommand line, MemoCommand memo) {
  // Acts only when the focus is on a widget inside the grid, not on the grid itself. The radix
  // editor is a combo box and matches neither cast, so the command does nothing there.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus == view || !view->isAncestorOf(focus)) return;
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) std::invoke(line, edit);
  if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) std::invoke(memo, text);
}

}  // namespace

// The open editor decides what is cut: its text while a cell is edited, otherwise the selected
// rows. Copy, Paste and SelectAll choose in the same way.
void TForm1::Cut() {
  if (IsEditing())
    OnCellEditor(cxTreeList1, &QLineEdit::cut, &QPlainTextEdit::cut);
  else
    CutRowsToFile();
}

void TForm1::Copy() {
  if (IsEditing())
    OnCellEditor(cxTreeList1, &QLineEdit::copy, &QPlainTextEdit::copy);
  else
    CopyRowsToFile();
}

void TForm1::Paste() {
  if (IsEditing())
    OnCellEditor(cxTreeList1, &QLineEdit::paste, &QPlainTextEdit::paste);
  else
    PasteRowsFromFile();
}

// An open editor counts as a selection, whether or not any of its text is marked.
bool TForm1::HasSelection() const { return IsEditing() || !SelectedRows().empty(); }

// Empties the selected rows but keeps them in place; DeleteSelectedRows is what takes rows out.
// During an edit the rows are left alone.
void TForm1::Delete() {
  if (!IsEditing()) ClearSelectedRows();
}

void TForm1::SelectAll() {
  if (IsEditing())
    OnCellEditor(cxTreeList1, &QLineEdit::selectAll, &QPlainTextEdit::selectAll);
  else
    SelectAllRows();
}

// The dialog reads the focused row only when OK is clicked. exec blocks input to the table until
// then, so the rows go in where the user left the focus.
void TForm1::InsertMultipleDevices() {
  TInsertDevForm dialog(*this);
  dialog.cxDevNoME->setFocus();
  dialog.exec();
}
