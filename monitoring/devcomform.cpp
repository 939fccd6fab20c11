/*
 * Shows device comments on two pages, each with a grid that paints from its own list of rows, and
 * carries edits into the project's comment tables. Keys and clicks reach the grid, which switches
 * between selection mode and edit mode and calls the window for the commands. Typed text runs from
 * the cell editor through commitData to CommentTyped and on to the project. Typing, pasting and
 * importing record the history before and after the change. An open edit has to be finished before
 * rows are replaced, because the text is stored under the device name found at its row.
 */
#include "devcomform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "apppaths.h"
#include "devcmtclipboard.h"
#include "devcmtpages.h"
#include "devcomhost.h"
#include "devnamegoto.h"
#include "formtexts.h"
#include "language.h"
#include "projectinfo.h"
#include "textcodec.h"

namespace {

constexpr int RowHeight = 24;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The keys that move within a grid without starting an edit.
bool IsNavigationKey(int key) {
  // Up and Down are not listed, as keyPressEvent tests for them itself. The modifier keys are, so
  // that pressing one alone does not open the editor.
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
      return true;
    default:
      return false;
  }
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A character typed, with Shift or without: text for the comment, not a
// command key.
bool IsTypedCharacter(const QKeyEvent& event) {
  return !event.text().isEmpty() && event.text().at(0).isPrint() &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

// ---------------------------------------------------------------- grid

namespace {

// Draws the grid's cells from its lists of texts, and gives the cell editor
// the comment it starts from.
class TDevCmtGridDelegate : public TColorStringGridDelegate {
public:
  explicit TDevCmtGridDelegate(TDevCmtGrid& grid) : TColorStringGridDelegate(grid), grid_(grid) {}

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
      TColorStringGridDelegate::setEditorData(editor, index);
    else if (FirstEditorLoad(line))
      line->setText(grid_.Text(index.column(), index.row()));
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    TColorStringGridDelegate::initStyleOption(option, index);
    // The grid's rows hold the texts, not table items, so the text is put in here together with
    // the flag that has the style lay it out.
    option->text = grid_.Text(index.column(), index.row());
    option->features |= QStyleOptionViewItem::HasDisplay;
  }

private:
  TDevCmtGrid& grid_;
};

}  // namespace

// The comment takes the last column. With 3 columns and the names in column 1, column 0 is left
// for the used mark; with 2 columns and the names in column 0 there is no mark.
TDevCmtGrid::TDevCmtGrid(TForm_DevCom& form, int columns, int nameColumn, QWidget* parent)
    : TColorStringGrid(1, columns, parent), NameColumn(nameColumn), CommentColumn(columns - 1), form_(form) {
  setItemDelegate(new TDevCmtGridDelegate(*this));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(RowHeight);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  // The comment column takes the grid's width less the columns before it.
  horizontalHeader()->setStretchLastSection(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  // Scrolling by items makes the scroll bar's value a row number, which ScrollRowToTop counts on.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  SetEditMode(false);
}

void TDevCmtGrid::SetSelectionMode() {
  // The open edit is committed first. That can store a comment and add history records through
  // CommentTyped.
  FinishEdit();
  editing_ = false;
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TDevCmtGrid::SetEditMode(bool openEditor, bool selectText) {
  editing_ = true;
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  if (!openEditor || rowCount() == 0) return;
  // With no current cell the first row is edited.
  const int row = std::max(currentRow(), 0);
  SelectCommentCell(row);
  edit(model()->index(row, CommentColumn));
  if (QLineEdit* editor = Editor()) {
    if (selectText)
      editor->selectAll();
    else
      editor->deselect();
  }
}

QLineEdit* TDevCmtGrid::Editor() const {
  // The pointer alone is not enough: the editor is given out only while the view is in its editing
  // state, so one that is closed but not yet deleted is not used again.
  return editor_ && state() == QAbstractItemView::EditingState ? editor_.data() : nullptr;
}

void TDevCmtGrid::FinishEdit() {
  QLineEdit* editor = Editor();
  if (!editor) return;
  // The commit must come before the close, which by itself would drop the text. NoHint keeps the
  // view from moving on to another cell. Without an open editor the method does nothing, so
  // callers need not ask first.
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

std::vector<int> TDevCmtGrid::SelectedRows() const {
  // The set gives a row once however many of its cells are selected, and in rising order whatever
  // the order of the clicks. Copying keeps that order, and pasting starts at the first row.
  std::set<int> rows;
  if (selectionModel())
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) rows.insert(i.row());
  // With nothing selected the current row stands in, so Delete, Copy and Paste work on it.
  if (rows.empty() && currentRow() >= 0) rows.insert(currentRow());
  return {rows.begin(), rows.end()};
}

void TDevCmtGrid::SetRows(std::vector<TDevCmtRow> rows) {
  rows_ = std::move(rows);
  // An equal count is left alone, which keeps the cell, selection and scroll position that
  // RestoreView has just set.
  if (rowCount() != int(rows_.size())) setRowCount(int(rows_.size()));
  // An open editor nothing was typed into yet shows its row's comment as it
  // reads now (a default comment in the language just chosen).
  if (editor_ && editIndex_.isValid() && size_t(editIndex_.row()) < rows_.size() &&
      editor_->text() == textBeforeEdit_) {
    // The text to compare with moves along. Otherwise closing the cell would look like typing, and
    // the default comment would be stored as the project's own.
    textBeforeEdit_ = Q(rows_[size_t(editIndex_.row())].Comment);
    editor_->setText(textBeforeEdit_);
  }
  // The model does not know of the new texts and sends no change signal, so the repaint is asked
  // for here.
  viewport()->update();
}

QString TDevCmtGrid::Text(int column, int row) const {
  if (row < 0 || size_t(row) >= rows_.size()) return {};
  const TDevCmtRow& r = rows_[size_t(row)];
  if (column == NameColumn) return Q(r.Name);
  if (column == CommentColumn) return Q(r.Comment);
  // Reached for column 0 only in the grid of three columns; in the other, column 0 is the name.
  return column == 0 && r.Used ? QStringLiteral("*") : QString();
}

void TDevCmtGrid::SetComment(int row, const QString& text) {
  if (row < 0 || size_t(row) >= rows_.size()) return;
  // Changes the text shown and nothing else; the callers store the comment in the project
  // themselves.
  rows_[size_t(row)].Comment = text.toStdString();
  viewport()->update(visualRect(model()->index(row, CommentColumn)));
}

std::vector<std::string> TDevCmtGrid::Names() const {
  std::vector<std::string> names(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) names[i] = rows_[i].Name;
  return names;
}

void TDevCmtGrid::ScrollRowToTop(int row) {
  if (row < 0 || row >= rowCount()) return;
  // After a change of the row count Qt updates the scroll bar later. Without this call the value
  // would be cut to the old range.
  updateGeometries();
  verticalScrollBar()->setValue(row);
}

void TDevCmtGrid::SelectCommentCell(int row) {
  if (row < 0 || row >= rowCount()) return;
  const QModelIndex index = model()->index(row, CommentColumn);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

bool TDevCmtGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Only comments are edited, and only in edit mode.
  if (index.column() != CommentColumn ||
      (!editing_ && trigger != QAbstractItemView::AllEditTriggers && trigger != QAbstractItemView::NoEditTriggers))
    return false;
  // Read before the base class runs, since Qt may pass the key that opened the editor straight on
  // to it.
  const QString before = Text(index.column(), index.row());
  if (!TColorStringGrid::edit(index, trigger, event)) return false;
  // Another call for a cell whose editor is open already must not start over: textBeforeEdit_
  // would lose the text the edit began with.
  if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index)); editor && editor != editor_) {
    editor_ = editor;
    editIndex_ = index;
    editor->setObjectName("CommentEditor");
    // Qt runs the filter installed last first, so Enter, Up and Down come to eventFilter before
    // the delegate's own filter sees them.
    editor->installEventFilter(this);
    textBeforeEdit_ = before;
    form_.EditStarted();
  }
  return true;
}

void TDevCmtGrid::commitData(QWidget* editor) {
  // The edited cell (the current one may have moved on already).
  const QModelIndex index = editor == editor_ ? QModelIndex(editIndex_) : QModelIndex();
  TColorStringGrid::commitData(editor);
  // The editor is compared again because committing can run code that closes it.
  if (!index.isValid() || editor != editor_) return;
  // The committed text goes from the item the commit made to the row.
  const QString text = index.data(Qt::EditRole).toString();
  // takeItem hands the item to the caller, who must delete it. The cell is painted from rows_, so
  // the item has no further use once its text is read.
  delete takeItem(index.row(), index.column());
  if (size_t(index.row()) < rows_.size()) rows_[size_t(index.row())].Comment = text.toStdString();
  // A cell closed unchanged stores nothing (a default comment shown stays a
  // default comment).
  if (text == textBeforeEdit_) return;
  // Set before the call, so that a second commit of the same text, as when the cell is committed
  // and later closed, stores and records nothing more.
  textBeforeEdit_ = text;
  form_.CommentTyped(*this, index.row(), text.toStdString());
}

void TDevCmtGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool ours = editor == editor_;
  TColorStringGrid::closeEditor(editor, hint);
  if (ours) {
    // Cleared before EditEnded, which has the edit commands judged again: with no editor they go
    // by the selected rows.
    editor_ = nullptr;
    form_.EditEnded();
  }
}

// False leaves the key to the caller, which passes it to the base class. The keys are matched
// through Qt's standard sequences and so follow the platform.
bool TDevCmtGrid::RunEditKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy))
    form_.CopySelection();
  else if (event->matches(QKeySequence::Cut))
    form_.CutSelection();
  else if (event->matches(QKeySequence::Paste))
    form_.PasteFromClipboard();
  else if (event->matches(QKeySequence::SelectAll))
    form_.SelectAll();
  else if (event->matches(QKeySequence::Undo))
    form_.Undo();
  else if (event->matches(QKeySequence::Redo))
    form_.Redo();
  else
    return false;
  return true;
}

bool TDevCmtGrid::event(QEvent* event) {
  // The edit keys reach the grid's own handler before any shortcut of the
  // main window (they run the same commands there).
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
        key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->key() == Qt::Key_Delete) {
      // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
      // triggering a shortcut.
      event->accept();
      return true;
    }
  }
  return TColorStringGrid::event(event);
}

bool TDevCmtGrid::eventFilter(QObject* object, QEvent* event) {
  if (object == editor_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys with these modifiers stay with the editor. The Enter of the number pad carries
    // KeypadModifier, which is not in the mask, and so works like Return.
    if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))
      return TColorStringGrid::eventFilter(object, event);
    // Read before the edit is ended and the cell moves.
    const int row = currentRow();
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      // Up or Down end the edit: selection mode, one row on.
      SetSelectionMode();
      // The clamp holds the cell on the page: Up on row 0 stays on row 0, and Down on row 255 of
      // 256 stays on 255.
      SelectCommentCell(std::clamp(row + (key->key() == Qt::Key_Up ? -1 : 1), 0, rowCount() - 1));
      form_.UpdateUndoButtons();
      // The key is used up here; the editor it was meant for has been closed.
      return true;
    }
    if (IsEnter(key->key())) {
      // Enter: on to the next row's comment, or selection mode on the last.
      FinishEdit();
      if (row + 1 < rowCount()) {
        SelectCommentCell(row + 1);
        SetEditMode(true);
      } else {
        SetSelectionMode();
      }
      form_.UpdateUndoButtons();
      return true;
    }
  }
  return TColorStringGrid::eventFilter(object, event);
}

void TDevCmtGrid::keyPressEvent(QKeyEvent* event) {
  // Shift with a character is typing, not a command, so a capital letter goes on to the code below
  // while Ctrl+C is handled here.
  if (!IsTypedCharacter(*event) && (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
    if (!RunEditKey(event)) TColorStringGrid::keyPressEvent(event);
    form_.UpdateUndoButtons();
    return;
  }
  const int key = event->key();
  // The keys arrive here in edit mode while no editor has the focus. Up and Down go back to
  // selection mode and then move; other keys reach the base class, whose triggers can open the
  // editor.
  if (editing_) {
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      SetSelectionMode();
    } else if (IsEnter(key)) {
      SetEditMode(true);
      form_.UpdateUndoButtons();
      return;
    }
    TColorStringGrid::keyPressEvent(event);
    form_.UpdateUndoButtons();
    return;
  }
  if (key == Qt::Key_Up || key == Qt::Key_Down || IsNavigationKey(key)) {
    TColorStringGrid::keyPressEvent(event);
    form_.UpdateUndoButtons();
    return;
  }
  // At the start of the history the present state is recorded before the key changes anything. The
  // record is dropped when the first one holds the same state already. Steps that could be redone
  // are given up with it.
  if (form_.UnReDo->IsAtStart()) form_.UnReDo->Record();
  if (key == Qt::Key_Delete) {
    form_.DeleteSelection();
    // DeleteSelection updates the undo buttons itself.
    return;
  }
  if (IsEnter(key)) {
    SetEditMode(true);
  } else {
    // Any other key opens the editor on the current comment, which gets it.
    if (currentColumn() != CommentColumn && currentRow() >= 0) SelectCommentCell(currentRow());
    // Edit mode has to be set before the base class sees the key, because in selection mode there
    // is no trigger that opens an editor.
    SetEditMode(false);
    TColorStringGrid::keyPressEvent(event);
  }
  form_.UpdateUndoButtons();
}

void TDevCmtGrid::keyReleaseEvent(QKeyEvent* event) {
  TColorStringGrid::keyReleaseEvent(event);
  form_.UpdateUndoButtons();
}

void TDevCmtGrid::LeaveEditOnClick() {
  if (!editing_) return;
  // The typed text must be stored before the snapshot is taken. If the commit has recorded this
  // state already, the second record is dropped as the same.
  FinishEdit();
  form_.UnReDo->Record();
  form_.UpdateUndoButtons();
  SetSelectionMode();
}

void TDevCmtGrid::mousePressEvent(QMouseEvent* event) {
  // Selection mode is set before the press is handled, so that the same click can begin a
  // selection of several cells.
  LeaveEditOnClick();
  if (event->button() != Qt::RightButton) {
    TColorStringGrid::mousePressEvent(event);
    return;
  }
  // The right button selects the clicked row's comment unless it lies in the
  // selection, then opens the window's menu.
  int row = rowAt(event->position().toPoint().y());
  // A click below the last row counts as one on the last row; an empty grid gives -1, and just the
  // menu opens.
  if (row < 0) row = rowCount() - 1;
  if (row >= 0 && !(selectionModel() && selectionModel()->rowIntersectsSelection(row, rootIndex())))
    SelectCommentCell(row);
  form_.ShowCommentMenu(event->globalPosition().toPoint());
}

void TDevCmtGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (editing_) {
    // The first press of a double click has already left edit mode through mousePressEvent, so
    // this branch is not the usual way; the editor is normally opened below with the whole comment
    // selected.
    SetSelectionMode();
    return;
  }
  const int row = rowAt(event->position().toPoint().y());
  if (row >= 0) SelectCommentCell(row);
  SetEditMode(true, true);
  form_.UpdateUndoButtons();
}

void TDevCmtGrid::wheelEvent(QWheelEvent* event) {
  TColorStringGrid::wheelEvent(event);
  // Scrolling down can push the current row off the top, and the cell then follows. With row 3
  // current and row 6 now on top, row 6 is selected.
  if (event->angleDelta().y() < 0 && currentRow() >= 0 && currentRow() < TopRow()) {
    SelectCommentCell(TopRow());
  }
}

// ---------------------------------------------------------------- window

TForm_DevCom::TForm_DevCom(TDevComHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("Form_DevCom");
  setWindowTitle("Device Comments");
  SetObjectTag(this, Tag);

  DevCmtPgCtrl = new QTabWidget(this);
  DevCmtPgCtrl->setObjectName("DevCmtPgCtrl");
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  DevCmtPgCtrl->addTab(TabSheet1, "View/Edit");
  DevCmtPgCtrl->addTab(TabSheet2, "Used Device Comment");

  DevPg = new QTabBar(TabSheet1);
  DevPg->setObjectName("DevPg");
  DevPg->setDocumentMode(true);
  DevPg->setExpanding(false);
  DevPg->setDrawBase(false);
  for (int kind = 0; kind < DevKindCount; ++kind) DevPg->addTab(QString(QChar(DevKindLetters[kind])));
  CommentGrid = new TDevCmtGrid(*this, 3, 1, TabSheet1);
  CommentGrid->setObjectName("CommentGrid");
  auto* page1 = new QVBoxLayout(TabSheet1);
  page1->setContentsMargins(0, 0, 0, 0);
  page1->setSpacing(0);
  page1->addWidget(DevPg);
  page1->addWidget(CommentGrid, 1);

  CommentUsedGrid = new TDevCmtGrid(*this, 2, 0, TabSheet2);
  CommentUsedGrid->setObjectName("CommentUsedGrid");
  auto* page2 = new QVBoxLayout(TabSheet2);
  page2->setContentsMargins(0, 0, 0, 0);
  page2->addWidget(CommentUsedGrid);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DevCmtPgCtrl);

  // The grids' own menu: its items' keys are those the grids handle.
  CommentPop = new QMenu(this);
  CommentPop->setObjectName("CommentPop");
  auto item = [this](const char* name, const char* text, const QKeySequence& keys, auto slot) {
    auto* action = CommentPop->addAction(text);
    action->setObjectName(name);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  PopUndo = item("PopUndo", "&Undo", QKeySequence::Undo, [this] { Undo(); });
  PopRedo = item("PopRedo", "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { Redo(); });
  QAction* separator = CommentPop->addSeparator();
  PopUndo->setVisible(false);
  PopRedo->setVisible(false);
  separator->setVisible(false);
  PopDel = item("PopDel", "&Delete", QKeySequence::Delete, [this] { DeleteSelection(); });
  PopCut = item("PopCut", "&Cut", QKeySequence::Cut, [this] { CutSelection(); });
  PopCopy = item("PopCopy", "&Copy", QKeySequence::Copy, [this] { CopySelection(); });
  PopPaste = item("PopPaste", "&Paste", QKeySequence::Paste, [this] { PasteFromClipboard(); });
  PopSelAll = item("PopSelAll", "Select &All", QKeySequence::SelectAll, [this] { SelectAll(); });
  dxBarPopupMenu1 = new QMenu(this);
  dxBarPopupMenu1->setObjectName("dxBarPopupMenu1");

  // The history keeps references to these tables and to this window, so both must outlive it, and
  // the host's project must go on using the same tables.
  UnReDo = std::make_unique<TDevCmtUnReDo>(Project().CommentTables, static_cast<TDevCmtViewState&>(*this));

  // Connected once the tabs are in place and the history exists: adding the first tab already
  // emits currentChanged, and the handlers use UnReDo and the grids.
  connect(DevPg, &QTabBar::currentChanged, this, &TForm_DevCom::DevPgChange);
  connect(DevCmtPgCtrl, &QTabWidget::currentChanged, this, &TForm_DevCom::DevCmtPgCtrlChange);
  // What Cut, Copy, Delete and Paste find follows the selection, the
  // comments, the page and the clipboard.
  for (TDevCmtGrid* grid : {CommentGrid, CommentUsedGrid}) {
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { EditStateChanged(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { EditStateChanged(); });
    connect(grid->model(), &QAbstractItemModel::dataChanged, this, [this] { EditStateChanged(); });
  }
  connect(DevPg, &QTabBar::currentChanged, this, [this] { EditStateChanged(); });
  connect(DevCmtPgCtrl, &QTabWidget::currentChanged, this, [this] { EditStateChanged(); });
  // Naming this window as the receiver ends the connection with it; the clipboard lives on.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { EditStateChanged(); });

  ApplyHeadings();
  resize(sizeHint());
  FillDevicePage();
  CommentGrid->SelectCommentCell(0);
  // The history starts from the comments as the window found them.
  UnReDo->Record();
}

// Runs while UnReDo and the grids still exist, as a commit goes through CommentTyped. The host
// must be alive too, since the project and the shortcuts are reached through it.
TForm_DevCom::~TForm_DevCom() {
  // A comment still being typed is kept.
  CommentGrid->FinishEdit();
  CommentUsedGrid->FinishEdit();
}

TProjectInfo& TForm_DevCom::Project() const { return host_.Project(); }

bool TForm_DevCom::UsedPageShown() const { return DevCmtPgCtrl->currentIndex() == 1; }

TDevCmtGrid* TForm_DevCom::ActiveGrid() const { return UsedPageShown() ? CommentUsedGrid : CommentGrid; }

// ---------------------------------------------------------------- pages

void TForm_DevCom::FillDevicePage() {
  TProjectInfo& project = Project();
  CommentGrid->SetRows(
      DevicePageRows(DevPg->currentIndex(), project.Model, project.CommentTables, project.UsedDevices));
}

void TForm_DevCom::FillUsedPage() {
  TProjectInfo& project = Project();
  CommentUsedGrid->SetRows(UsedPageRows(project.UsedDevices, project.CommentTables));
}

void TForm_DevCom::RefillActivePage() {
  if (UsedPageShown())
    FillUsedPage();
  else
    FillDevicePage();
}

void TForm_DevCom::ApplyHeadings() {
  CommentGrid->setHorizontalHeaderLabels({"*", Q(Translate("Device Name")), Q(Translate("Comment"))});
  CommentUsedGrid->setHorizontalHeaderLabels({Q(Translate("Device Name")), Q(Translate("Comment"))});
  // The name columns are as wide as the form has them, or as their heading.
  CommentGrid->setColumnWidth(0, 19);
  CommentGrid->setColumnWidth(1, std::max(70, CommentGrid->horizontalHeader()->sectionSizeHint(1)));
  CommentUsedGrid->setColumnWidth(0, std::max(80, CommentUsedGrid->horizontalHeader()->sectionSizeHint(0)));
}

void TForm_DevCom::LanguageChanged() {
  ApplyHeadings();
  // The page not shown needs no refill here: DevCmtPgCtrlChange refills it when it comes to the
  // front.
  RefillActivePage();
}

void TForm_DevCom::DevPgChange(int) {
  if (CommentGrid->IsEditorActive()) {
    // The tab has changed by now, but the grid still holds the rows of the kind left. The edit is
    // finished before FillDevicePage, or the text would go to the device of the same row in the
    // new kind.
    CommentGrid->FinishEdit();
    UnReDo->Record();
    UpdateUndoButtons();
  }
  CommentGrid->SetSelectionMode();
  FillDevicePage();
  CommentGrid->SelectCommentCell(0);
  CommentGrid->ScrollRowToTop(0);
}

void TForm_DevCom::DevCmtPgCtrlChange(int) {
  // The grid of the page left commits what was typed.
  TDevCmtGrid* left = UsedPageShown() ? CommentGrid : CommentUsedGrid;
  left->FinishEdit();
  TDevCmtGrid* grid = ActiveGrid();
  if (grid->IsEditorActive()) {
    grid->FinishEdit();
    UnReDo->Record();
    UpdateUndoButtons();
  }
  grid->SetEditMode(false);
  // A comment changed on one page may belong to a device on the other, so the page is filled from
  // the project again.
  RefillActivePage();
}

// ---------------------------------------------------------------- typed text

void TForm_DevCom::CommentTyped(TDevCmtGrid& grid, int row, const std::string& text) {
  const std::string name = grid.NameAt(row);
  if (name.empty()) return;
  TProjectInfo& project = Project();
  // The state before the change is recorded, unless the last record holds it already. During a
  // history step nothing is recorded: Undo and Redo are then working with the list of records,
  // which a new one would change.
  if (!inHistoryStep_) UnReDo->Record();
  if (!text.empty())
    project.SetDevComment(name, text);
  else if (&grid == CommentUsedGrid)
    project.DeleteDevCommentEverywhere(name);
  else
    project.DeleteDevComment(name);
  if (inHistoryStep_) return;
  UnReDo->Record();
  UpdateUndoButtons();
}

void TForm_DevCom::EditStarted() {
  host_.ClearEditShortcuts();
  // The connection belongs to this one editor and ends with it. The grid calls this once per
  // editor, so the slot is not connected twice.
  if (QLineEdit* editor = ActiveGrid()->Editor())
    connect(editor, &QLineEdit::selectionChanged, this, [this] { EditStateChanged(); });
  EditStateChanged();
}

void TForm_DevCom::EditEnded() {
  host_.SetEditShortcuts();
  EditStateChanged();
}

bool TForm_DevCom::HasSelection() const {
  const TDevCmtGrid* grid = ActiveGrid();
  if (const QLineEdit* editor = grid->Editor()) return editor->hasSelectedText();
  const std::vector<int> rows = grid->SelectedRows();
  // Selected rows without a comment count as no selection. As SelectedRows falls back to the
  // current row, that row's comment is enough.
  return std::any_of(rows.begin(), rows.end(), [grid](int row) { return !grid->CommentAt(row).isEmpty(); });
}

bool TForm_DevCom::CanPaste() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The window's own format is enough by itself, because a copy of empty comments has no text to
  // go by.
  return data && (data->hasFormat(ClipboardMimeType) || !data->text().isEmpty());
}

// ---------------------------------------------------------------- delete, select

void TForm_DevCom::DeleteSelection() {
  TDevCmtGrid* grid = ActiveGrid();
  const bool used = UsedPageShown();
  TProjectInfo& project = Project();
  auto remove = [&](const std::string& name) {
    if (used)
      project.DeleteDevCommentEverywhere(name);
    else
      project.DeleteDevComment(name);
  };
  if (!used) UnReDo->Record();
  if (QLineEdit* editor = grid->Editor()) {
    const int row = grid->currentRow();
    const std::string name = grid->NameAt(row);
    if (used && UnReDo->IsAtStart()) UnReDo->RecordDelete(name, editor->text().toStdString());
    // The selected characters, or the one after the caret.
    editor->del();
    // del has changed the editor alone, so the row and the project are brought in line here
    // without waiting for the commit.
    const std::string left = editor->text().toStdString();
    grid->SetComment(row, Q(left));
    if (left.empty())
      remove(name);
    else if (!project.CommentTables.IsShownComment(name, left))  // nothing deleted: a default stays one
      project.SetDevComment(name, left);
    editor->deselect();
    if (used) UnReDo->RecordDelete(name, left);
  } else {
    // Whole rows are closed in by two snapshots on this page also, so one undo brings back the
    // whole selection.
    if (used) UnReDo->Record();
    for (int row : grid->SelectedRows()) {
      grid->SetComment(row, QString());
      remove(grid->NameAt(row));
    }
    if (used) UnReDo->Record();
  }
  if (!used) UnReDo->Record();
  UpdateUndoButtons();
}

void TForm_DevCom::SelectAll() {
  TDevCmtGrid* grid = ActiveGrid();
  // The single-selection setting of edit mode would not take a range of rows.
  grid->SetSelectionMode();
  if (grid->rowCount() == 0) return;
  // Moves the current cell without touching the selection; the next call then selects the comment
  // column as one range.
  grid->setCurrentCell(0, grid->CommentColumn, QItemSelectionModel::NoUpdate);
  grid->selectionModel()->select(QItemSelection(grid->model()->index(0, grid->CommentColumn),
                                                grid->model()->index(grid->rowCount() - 1, grid->CommentColumn)),
                                 QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------- clipboard

void TForm_DevCom::CopySelection() {
  TDevCmtGrid* grid = ActiveGrid();
  ClipLines.clear();
  if (QLineEdit* editor = grid->Editor()) {
    // With an editor open its selected characters are the one line copied, even when there are
    // none.
    ClipLines.push_back(editor->selectedText().toStdString());
  } else {
    for (int row : grid->SelectedRows()) ClipLines.push_back(grid->CommentAt(row).toStdString());
  }
  // The block keeps what plain text loses. The comments "A" and "" give the text "A" and one line
  // break, which is read back as one line, while the block has two records of length 1.
  const std::string block = EncodeCommentBlock(ClipLines);
  QString text;
  for (size_t i = 0; i < ClipLines.size(); ++i) text += (i ? "\n" : "") + Q(ClipLines[i]);
  auto* data = new QMimeData;
  data->setData(ClipboardMimeType, QByteArray(block.data(), qsizetype(block.size())));
  data->setText(text);
  // The clipboard takes ownership of `data`, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

void TForm_DevCom::CutSelection() {
  // Copying comes first, since deleting clears the texts to be copied.
  CopySelection();
  DeleteSelection();
}

void TForm_DevCom::PasteFromClipboard() {
  ClipLines.clear();
  if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
    // The block is preferred to the text, which a copy from this window puts beside it.
    if (data->hasFormat(ClipboardMimeType)) {
      const QByteArray bytes = data->data(ClipboardMimeType);
      ClipLines = DecodeCommentClipboard(std::string_view(bytes.constData(), size_t(bytes.size())));
    } else if (data->hasText()) {
      ClipLines = SplitClipboardText(data->text().toStdString());
    }
  }
  UnReDo->Record();
  if (ClipLines.empty()) return;
  TDevCmtGrid* grid = ActiveGrid();
  TProjectInfo& project = Project();
  QLineEdit* editor = grid->Editor();
  const int editorRow = grid->currentRow();
  // The editor's caret and selection stand for every row pasted into.
  const int caret = editor ? (editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition()) : 0;
  const int selected = editor ? int(editor->selectedText().size()) : 0;
  const std::vector<int> rows = grid->SelectedRows();
  // Pasting starts at the row being edited, else at the first selected row, and goes down from
  // there, whatever else is selected.
  const int top = editor ? editorRow : (rows.empty() ? 0 : rows.front());
  for (size_t i = 0; i < ClipLines.size(); ++i) {
    const int row = top + int(i);
    if (row >= grid->rowCount()) break;  // no device there
    QString value = Q(ClipLines[i]);
    if (editor) {
      QString cell = row == editorRow ? editor->text() : grid->CommentAt(row);
      // With caret 1 and two characters selected, pasting "x" turns "ABCDE" into "AxDE". In a row
      // that holds just "Q" the same caret gives "Qx": the position is cut to the text's length,
      // and nothing is left to remove.
      const int at = std::min(caret, int(cell.size()));
      cell.remove(at, selected);
      value = cell.insert(at, value);
    }
    grid->SetComment(row, value);
    if (editor && row == editorRow) {
      editor->setText(value);
      editor->deselect();
    }
    // A comment the device shows already (a default copied, or nothing onto
    // a device that shows nothing) stays as it is; an empty one onto a
    // device that shows a comment is the device's own empty comment.
    if (!project.CommentTables.IsShownComment(grid->NameAt(row), value.toStdString()))
      project.SetDevComment(grid->NameAt(row), value.toStdString());
  }
  UnReDo->Record();
  UpdateUndoButtons();
}

// ---------------------------------------------------------------- go to

void TForm_DevCom::JumpToDevice() {
  TForm_DevNameGoto dialog(this);
  dialog.exec();
  GotoDevName = dialog.GotoDevName;
  GotoAccepted = dialog.GotoAccepted;
  if (GotoAccepted) JumpToName(GotoDevName);
}

bool TForm_DevCom::JumpToName(const std::string& typed) {
  TDevCmtGrid* grid = ActiveGrid();
  // The search covers the page shown: with the M tab in front, "D10" is not found and the warning
  // appears.
  const int row = FindDeviceRow(grid->Names(), typed);
  if (row < 0) {
    ShowWarning("There is no device that you want to edit");
    return false;
  }
  // The typed text is committed while its own row is still the current one.
  grid->FinishEdit();
  grid->SelectCommentCell(row);
  // The row goes to the top while enough rows follow to fill the grid. With 256 rows and 20
  // visible, row 235 can stand on top (255 < 256), but from row 236 on the grid is scrolled to its
  // end.
  if (row + grid->FullyVisibleRows() < grid->rowCount())
    grid->ScrollRowToTop(row);
  else
    grid->scrollToBottom();
  return true;
}

void TForm_DevCom::ShowWarning(const std::string& text) {
  QMessageBox::warning(this, Q(Translate("Confirm")), Q(Translate(text)));
}

// ---------------------------------------------------------------- export, import

bool TForm_DevCom::ExportToFile() {
  // A comment still being typed has to reach the project first, or the file would lack it.
  ActiveGrid()->FinishEdit();
  const std::string path = WritablePath(DevCmtExportFile);
  std::string error;
  if (!WriteCommentExport(path, Project().DevComments, &error)) {
    QMessageBox::warning(this, Q(Translate("Confirm")), Q(Translate("Export fail!") + " " + path + "\n" + error));
    return false;
  }
  QMessageBox::information(this, Q(Translate("Confirm")),
                           Q(TranslateArgs("The device comments were exported to %1", {path})));
  return true;
}

bool TForm_DevCom::ImportFromFile() {
  TDevCmtGrid* grid = ActiveGrid();
  // The typed text is stored before the import, so that the record taken ahead of the change
  // includes it.
  grid->FinishEdit();
  const std::string path = WritablePath(DevCmtExportFile);
  // The file is read and checked whole before anything changes.
  // Its bytes read as text first: UTF-8, or the code page of the language
  // in use.
  TCommentImport import = ReadCommentImport(path, Project().Model, [](std::string& text, TCommentImport& refused) {
    TTextFileFault fault;
    // The input is a copy because `text` also receives the result.
    if (TextFileToUtf8(std::string(text), text, &fault)) return true;
    refused.line = fault.Line;
    refused.lineText = fault.LineText;
    refused.why = fault.Why;
    return false;
  });
  switch (import.status) {
    case TCommentImport::Missing:
      QMessageBox::warning(this, Q(Translate("Confirm")),
                           Q(Translate("File") + " " + path + " " + Translate("was lost!!")));
      return false;
    case TCommentImport::Unreadable:
      QMessageBox::warning(
          this, Q(Translate("Confirm")),
          Q(Translate("Import fail!") + " " + path + (import.error.empty() ? "" : "\n" + import.error)));
      return false;
    case TCommentImport::NotAnExport:
    case TCommentImport::BadLine:
      QMessageBox::warning(
          this, Q(Translate("Confirm")),
          Q(RefusedFileText(Translate("Import fail!"), path, import.line, import.lineText, import.why)));
      return false;
    case TCommentImport::Read:
      break;
  }
  // The comments before and after are steps of the history.
  const size_t count = import.comments.size();
  UnReDo->Record();
  Project().CommentTables.AssignUserComments(std::move(import.comments));
  RefillActivePage();
  grid->SetSelectionMode();
  UnReDo->Record();
  UpdateUndoButtons();
  QMessageBox::information(
      this, Q(Translate("Confirm")),
      Q(TranslateArgs("The device comments were replaced by those of %1: %2 in all. Undo brings back the ones before.",
                      {path, std::to_string(count)})));
  return true;
}

// ---------------------------------------------------------------- undo, redo

void TForm_DevCom::Undo() {
  // What is being typed becomes a step first, so that it is undone too.
  ActiveGrid()->FinishEdit();
  // The step restores the tables and the view but not the rows, which are read from the project
  // again here.
  if (UnReDo->Undo()) RefillActivePage();
  UpdateUndoButtons();
}

void TForm_DevCom::Redo() {
  // Text typed since the last undo becomes a step of its own. That gives up the steps ahead, and
  // Redo then finds nothing to do.
  ActiveGrid()->FinishEdit();
  if (UnReDo->Redo()) RefillActivePage();
  UpdateUndoButtons();
}

void TForm_DevCom::UpdateUndoButtons() { host_.SetUndoRedoEnabled(UnReDo->CanUndo(), UnReDo->CanRedo()); }

TDevCmtView TForm_DevCom::SaveView() const {
  const TDevCmtGrid* grid = ActiveGrid();
  TDevCmtView view;
  view.GridRowCount = grid->rowCount();
  view.GridCol = grid->currentColumn();
  view.GridRow = grid->currentRow();
  view.GridTopRow = grid->TopRow();
  // Of a selection in several pieces the first range is kept. Without one the current cell stands
  // for it; with no current cell the values are -1, which RestoreView passes over.
  const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
  if (!ranges.isEmpty())
    view.GridSel = {ranges.front().leftColumn(), ranges.front().topRow(), ranges.front().rightColumn(),
                    ranges.front().bottomRow()};
  else
    view.GridSel = {view.GridCol, view.GridRow, view.GridCol, view.GridRow};
  view.CmtPageIndex = DevCmtPgCtrl->currentIndex();
  view.DevPageIndex = DevPg->currentIndex();
  return view;
}

void TForm_DevCom::RestoreView(const TDevCmtView& view) {
  // The pages change without their change handlers: the window refills the
  // page itself after the step.
  {
    // The handlers would end edits, add records and refill in the middle of the step. The tab
    // widget still changes its page while its own signals are blocked.
    const QSignalBlocker pages(DevCmtPgCtrl), kinds(DevPg);
    DevCmtPgCtrl->setCurrentIndex(view.CmtPageIndex);
    DevPg->setCurrentIndex(view.DevPageIndex);
  }
  TDevCmtGrid* grid = view.CmtPageIndex != 0 ? CommentUsedGrid : CommentGrid;
  // The window finishes the open edit before a step; should a commit still come while the modes
  // change, the flag keeps it out of the history.
  inHistoryStep_ = true;
  CommentGrid->SetSelectionMode();
  CommentUsedGrid->SetSelectionMode();
  inHistoryStep_ = false;
  // The rows are filled in after the step, so the count is set by itself first: the scroll
  // position, cell and selection need these rows to exist. SetRows then finds the count unchanged
  // and leaves them be.
  grid->setRowCount(view.GridRowCount);
  // The scroll position first: setting the current cell then keeps it.
  grid->ScrollRowToTop(view.GridTopRow);
  if (view.GridRow >= 0 && view.GridRow < grid->rowCount() && view.GridCol >= 0) {
    grid->setCurrentCell(view.GridRow, view.GridCol, QItemSelectionModel::NoUpdate);
    const TDevCmtGridRect& s = view.GridSel;
    // A rectangle that does not fit the grid is ignored, and the selection stays as it was.
    if (s.Top >= 0 && s.Left >= 0 && s.Bottom < grid->rowCount() && s.Right < grid->columnCount()) {
      grid->clearSelection();
      grid->setRangeSelected(QTableWidgetSelectionRange(s.Top, s.Left, s.Bottom, s.Right), true);
    }
  }
}

// ---------------------------------------------------------------- menu, activation, size

void TForm_DevCom::ShowCommentMenu(const QPoint& globalPos) {
  // clear deletes the separators the menu made itself but not the host's actions, which belong to
  // others and are added again at each opening.
  dxBarPopupMenu1->clear();
  for (QAction* action : host_.CommentMenuActions()) {
    // A null entry in the host's list stands for a separator.
    if (action)
      dxBarPopupMenu1->addAction(action);
    else
      dxBarPopupMenu1->addSeparator();
  }
  if (!dxBarPopupMenu1->isEmpty()) dxBarPopupMenu1->popup(globalPos);
}

void TForm_DevCom::FormActivate() {
  host_.DeviceCommentsActivated();
  // Collected before the refill, which takes the used marks and the used-device page from it.
  Project().CollectUsedDevices();
  RefillActivePage();
  UpdateUndoButtons();
}

void TForm_DevCom::FormDeactivate() {
  ActiveGrid()->FinishEdit();
  // Finishing an edit gives the shortcuts back only if an editor was open, so they are set here in
  // any case.
  host_.SetEditShortcuts();
}

void TForm_DevCom::showEvent(QShowEvent* event) {
  ApplyHeadings();
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QWidget::showEvent(event);
  // Later showings leave the mode and the current cell as they were.
  if (!shownOnce_) {
    // The window opens editing the first comment.
    shownOnce_ = true;
    CommentGrid->SetEditMode(true);
  }
}
