/*
 * Shows the register memory in a grid and passes the user's edits and commands to TWordMemory,
 * which holds the values. An edited text goes from the cell editor through the delegate to
 * CellEdited, is checked and stored there, and comes back to the cells through RefreshGrid.
 * RefreshGrid is also where a changed content is noticed and reported. The grid and its delegate
 * share the open editor and a pending Enter, which decide when an edit is committed and whether
 * the cursor moves on. The grid's cells are a display of the registers, so code that changes
 * registers has to refresh it afterwards.
 */
#include "wordviewform.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"
#include "memoryviewgrid.h"
#include "memoryviewhost.h"
#include "projectblocks.h"
#include "projectinfo.h"
#include "routededitcommands.h"

namespace {

// The cell editor: its text goes to the window's commit, not into the cell;
// it tells the grid when Enter ends the edit.
class TWordCellDelegate : public TColorStringGridDelegate {
public:
  TWordCellDelegate(TWordViewGrid& grid, TForm_WordView& form)
      : TColorStringGridDelegate(grid), grid_(grid), form_(form) {}

  // Tells the grid which widget is editing, since CommitOpenEditor needs that pointer to commit
  // and close it.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = TColorStringGridDelegate::createEditor(parent, option, index);
    grid_.NoteEditor(editor);
    return editor;
  }

  // The model is left alone: CellEdited stores the text and refills the grid from the registers,
  // so a refused text gives way to the stored value. An emptied cell arrives as an empty text,
  // which is read as 0.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    form_.CellEdited(index.row(), index.column(), line ? line->text().toStdString() : std::string());
  }

protected:
  // Enter is noted before the base class handles the key, so that the mark is already set when
  // closeEditor runs for this edit.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) grid_.NoteEnter();
    }
    return TColorStringGridDelegate::eventFilter(object, event);
  }

private:
  TWordViewGrid& grid_;
  TForm_WordView& form_;
};

// Button ids count up from 0 in the order of `items`, and callers use them directly as TLength and
// TFormat values. Reordering the captions would therefore change what a choice means. The first
// item starts checked, and the group is handed back through `buttons`, owned by the box.
QGroupBox* NewChoice(const char* name, const char* caption, std::initializer_list<const char*> items,
                     QButtonGroup*& buttons, QWidget* parent) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  buttons = new QButtonGroup(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(item, box);
    button->setChecked(id == 0);
    buttons->addButton(button, id++);
    layout->addWidget(button);
  }
  return box;
}

QPushButton* NewButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setFocusPolicy(Qt::NoFocus);  // a click leaves an open cell editor to the handler
  return button;
}

}  // namespace

// ---------------------------------------------------------------- the grid

TWordViewGrid::TWordViewGrid(TForm_WordView& form, QWidget* parent) : TColorStringGrid(parent), form_(form) {
  setItemDelegate(new TWordCellDelegate(*this, form));
  SetEditingMode(false);
}

// An open edit is committed before leaving the editing mode, while the grid is still in it. The
// edit triggers and the selection mode change together, so a range can be selected in one mode and
// a typed key opens an editor in the other.
void TWordViewGrid::SetEditingMode(bool on) {
  if (!on) CommitOpenEditor();
  editing_ = on;
  setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                     : QAbstractItemView::NoEditTriggers);
  setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::ContiguousSelection);
  // Reduces an earlier range selection to the current cell, since the new selection mode allows
  // just one.
  if (on && currentIndex().isValid()) selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

// commitData calls the delegate's setModelData, so the text has been checked and stored by the
// time this returns. NoHint closes the editor without moving to another cell. With no editor open
// nothing happens.
void TWordViewGrid::CommitOpenEditor() {
  if (!IsEditorOpen() || !editor_) return;
  // A copy is kept because closeEditor clears editor_.
  QWidget* editor = editor_;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Stays in the same column, and stays put on the last row or when there is no current cell.
void TWordViewGrid::MoveToNextRow() {
  if (currentRow() >= 0 && currentRow() < rowCount() - 1) setCurrentCell(currentRow() + 1, currentColumn());
}

// In selecting mode the first key switches to editing, and the mode must be on before the base
// class gets the key, or a typed character would find the edit triggers off. Enter is handled here
// in both modes and not passed on: it opens the editor when selecting and moves down when editing
// without an open editor.
void TWordViewGrid::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!editing_) {
    SetEditingMode(true);
    if (enter) {
      if (currentIndex().isValid()) edit(currentIndex());
      return;
    }
  } else if (enter) {
    // From an open editor the key comes on here too: the editor's closing
    // moves on. Without one the cell holds its stored value.
    if (!IsEditorOpen()) MoveToNextRow();
    return;
  }
  TColorStringGrid::keyPressEvent(event);  // a typed character opens the editor with it
}

// The mode changes before the base class sees the press, so the typed text is committed first and
// the same press can start a range selection. Other buttons leave the mode as it is, so a right
// click for the menu does not end editing.
void TWordViewGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && editing_) SetEditingMode(false);
  TColorStringGrid::mousePressEvent(event);
}

void TWordViewGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    TColorStringGrid::mouseDoubleClickEvent(event);
    return;
  }
  SetEditingMode(false);  // commits what is being typed; a double click opens no editor
}

void TWordViewGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  TColorStringGrid::closeEditor(editor, hint);
  // The base class may open an editor on another cell for hints such as EditNextItem, so editor_
  // is cleared only if it still names the one being closed.
  if (editor_ == editor) editor_ = nullptr;
  if (enterPending_) {
    // Cleared before moving, so that a later close without Enter does not move the cursor again.
    enterPending_ = false;
    MoveToNextRow();
  }
}

// ---------------------------------------------------------------- the window

TForm_WordView::TForm_WordView(TMemoryViewHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("Form_WordView");
  setWindowTitle("Edit Register Memory");
  SetObjectTag(this, KindWordView);

  ActPanel = new QWidget(this);
  ActPanel->setObjectName("ActPanel");
  ActPanel->setFixedHeight(125);
  PgContrl = new QTabWidget(this);
  PgContrl->setObjectName("PgContrl");
  PgContrl->setDocumentMode(true);
  // Four tabs are made with empty sheets, but just the first, "D Register", is visible. The grid
  // is not in a sheet; it sits below the tab bar in Panel1.
  int page = 0;
  for (auto [sheet, name, caption] : {std::tuple{&DDev, "DDev", "D Register"},
                                      {&CDev, "CDev", "C Register"},
                                      {&C32Dev, "C32Dev", "C Register(32bits)"},
                                      {&TDev, "TDev", "T Register"}}) {
    *sheet = new QWidget;
    (*sheet)->setObjectName(name);
    PgContrl->addTab(*sheet, caption);
    PgContrl->setTabVisible(page, page == 0);
    ++page;
  }
  btn_Transfer = NewButton("btn_Transfer", "Transfer", ActPanel);
  btn_ClearAll = NewButton("btn_ClearAll", "Clear All", ActPanel);
  btn_FunTitle = NewButton("btn_FunTitle", "Function Title", ActPanel);
  btn_FunTitle->hide();
  DigLenGp = NewChoice("DigLenGp", " Data Length ", {"16 bits", "32 bits"}, lengthButtons_, ActPanel);
  DigTypeGp = NewChoice("DigTypeGp", " Data Format ", {"Decimal", "Hexadecimal", "Binary"}, formatButtons_, ActPanel);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btn_Transfer);
  buttons->addWidget(btn_ClearAll);
  buttons->addWidget(btn_FunTitle);
  buttons->addStretch();
  auto* choices = new QHBoxLayout;
  choices->addWidget(DigLenGp);
  choices->addWidget(DigTypeGp);
  choices->addStretch();
  choices->addLayout(buttons);
  auto* panel = new QVBoxLayout(ActPanel);
  panel->setContentsMargins(4, 4, 4, 4);
  panel->addLayout(choices, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  RegGrid = new TWordViewGrid(*this, Panel1);
  RegGrid->setObjectName("RegGrid");
  RegGrid->setFont(QFont("Times New Roman"));
  RegGrid->verticalHeader()->setDefaultSectionSize(24);
  // Makes a right click emit customContextMenuRequested, which opens PopMenu. The signal's
  // position is relative to the viewport, so it is mapped from there and not from the grid.
  RegGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  ViewStatus = new QStatusBar(Panel1);
  ViewStatus->setObjectName("ViewStatus");
  auto* statusPanel = new QLabel(ViewStatus);
  statusPanel->setFixedWidth(50);
  ViewStatus->addWidget(statusPanel);
  auto* inner = new QVBoxLayout(Panel1);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  inner->addWidget(RegGrid, 1);
  inner->addWidget(ViewStatus);

  PopMenu = new QMenu(this);
  PopMenu->setObjectName("PopMenu");
  PopSelAll = AddMenuAction(*PopMenu, "PopSelAll", "Select All");
  PopSetToZero = AddMenuAction(*PopMenu, "PopSetToZero", "Reset to 0");
  PopMenu->addSeparator();
  PopExport = AddMenuAction(*PopMenu, "PopExport", "Export");
  PopImport = AddMenuAction(*PopMenu, "PopImport", "Import");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ActPanel);
  layout->addWidget(PgContrl);
  layout->addWidget(Panel1, 1);

  // idClicked comes from clicks by the user and not from setChecked, so code that checks a button
  // must call ListTypeGpClick itself.
  connect(lengthButtons_, &QButtonGroup::idClicked, this, &TForm_WordView::ListTypeGpClick);
  connect(formatButtons_, &QButtonGroup::idClicked, this, &TForm_WordView::ListTypeGpClick);
  connect(RegGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopMenu->popup(RegGrid->viewport()->mapToGlobal(pos)); });
  connect(PopSelAll, &QAction::triggered, this, &TForm_WordView::PopSelAllClick);
  connect(PopSetToZero, &QAction::triggered, this, &TForm_WordView::PopSetToZeroClick);
  connect(PopExport, &QAction::triggered, this, &TForm_WordView::PopExportClick);
  connect(PopImport, &QAction::triggered, this, &TForm_WordView::PopImportClick);
  connect(btn_Transfer, &QPushButton::clicked, this, &TForm_WordView::btn_TransferClick);
  connect(btn_ClearAll, &QPushButton::clicked, this, &TForm_WordView::btn_ClearAllClick);
  // Builds and fills the grid for the first time. It reads both button groups and uses RegGrid, so
  // it has to come after they are created.
  ListTypeGpClick();
  resize(sizeHint());
  NoteContentChange(false);
}

int32_t TForm_WordView::DeviceCount() const { return TWordMemory::DeviceCount(host_.ModelTag()); }

int TForm_WordView::DataLength() const { return lengthButtons_->checkedId(); }
int TForm_WordView::DataFormat() const { return formatButtons_->checkedId(); }

// An index without a button leaves the choice as it is; the grid is laid out again all the same.
void TForm_WordView::SetDataLength(int index) {
  if (QAbstractButton* button = lengthButtons_->button(index)) button->setChecked(true);
  ListTypeGpClick();
}

void TForm_WordView::SetDataFormat(int index) {
  if (QAbstractButton* button = formatButtons_->button(index)) button->setChecked(true);
  ListTypeGpClick();
}

// ---------------------------------------------------------------- the project

void TForm_WordView::RestoreFromProject(TProjectInfo& project) {
  // Without a parked block the window keeps its present registers and choices.
  if (project.WordViewText.empty()) return;
  project.RestoreWordViewForm(memory_.Data);
  // The buttons must follow the restored data before ListTypeGpClick runs, because that method
  // copies the buttons' state into memory_.Data and would otherwise overwrite the restored length
  // and format.
  lengthButtons_->button(memory_.Data.DataLength)->setChecked(true);
  formatButtons_->button(memory_.Data.DataFormat)->setChecked(true);
  ListTypeGpClick();
  NoteContentChange(false);
}

// Compares with the copy in seen_, so a refresh that changed nothing reports nothing. The copy is
// renewed even when `told` is false, which makes that state the base for the next comparison.
void TForm_WordView::NoteContentChange(bool told) {
  const TWordViewData& data = memory_.Data;
  if (data.DataLength == seen_.DataLength && data.DataFormat == seen_.DataFormat && data.Registers == seen_.Registers)
    return;
  seen_ = data;
  if (told) ContentChanged();
}

std::string TForm_WordView::WordViewBlock() const { return SaveWordViewForm(memory_.Data); }

// A write needs the registers' values in its blocks, a read just the addresses and counts, so
// `write` doubles as the request for values.
std::vector<TMemoryBlock> TForm_WordView::TransferBlocks(bool write, const std::vector<bool>& ranges) const {
  return memory_.Blocks(RangeMarks<TWordMemory::RangeCount>(ranges), write);
}

// ---------------------------------------------------------------- the grid

void TForm_WordView::ListTypeGpClick() {
  // The choices go into memory_.Data first, since the column widths and the cell texts are worked
  // out from there. The registers keep their bits: 0xFFFF in 16 bits changes from -1 to FFFF when
  // the format goes from decimal to hexadecimal.
  memory_.Data.DataLength = DataLength();
  memory_.Data.DataFormat = DataFormat();
  BuildGrid();
  SetColumnWidths();
  RefreshGrid();
  RegGrid->setFocus();
}

void TForm_WordView::BuildGrid() { LayOutMemoryGrid(*RegGrid, DeviceCount(), "D"); }

void TForm_WordView::SetColumnWidths() {
  for (int c = 0; c < MemoryColumns; ++c)
    RegGrid->setColumnWidth(c, TWordMemory::ColumnWidth(memory_.Data.DataLength, memory_.Data.DataFormat));
}

void TForm_WordView::RefreshGrid() {
  const int32_t count = DeviceCount();
  // The row count is rounded up so that a partly filled last row gets its place: with ten columns,
  // 10000 registers need 1000 rows and 10001 would need 1001. A different count means the grid was
  // laid out for another number of devices and is built again.
  if (RegGrid->rowCount() != (count + MemoryColumns - 1) / MemoryColumns) BuildGrid();
  FillMemoryGrid(*RegGrid, [&](int32_t n) { return memory_.CellText(n, count); });
  // Every change of the registers, the length or the format (an edit, an
  // import, a read from the controller) is shown through here.
  NoteContentChange();
}

// With ten columns, row 12 and column 3 address D123. The result is kept in lastCommitOk_ because
// the call comes through the delegate, which cannot return it to CommitCurrentCell. The whole grid
// is refreshed, as in 32 bits one edit changes the neighbouring cells too, and after a refused
// text the stored value has to reappear.
bool TForm_WordView::CellEdited(int row, int column, const std::string& text) {
  lastCommitOk_ = memory_.CommitCell(row * MemoryColumns + column, DeviceCount(), text);
  if (!lastCommitOk_) ShowLater(Translate("Input Error!!"));
  RefreshGrid();
  return lastCommitOk_;
}

bool TForm_WordView::CommitCurrentCell() {
  // Set to true beforehand because CellEdited is not called when no editor is open, and that
  // counts as success.
  lastCommitOk_ = true;
  RegGrid->CommitOpenEditor();
  return lastCommitOk_;
}

// The text is captured by value to outlive this call, and the timer is bound to the window, so
// nothing is shown if the window is destroyed first.
void TForm_WordView::ShowLater(const std::string& text) {
  // Not from inside the cell editor's closing.
  QTimer::singleShot(0, this, [this, text] { host_.ShowMessage(text); });
}

// ---------------------------------------------------------------- commands

void TForm_WordView::PopSelAllClick() {
  // The editing mode allows a single selected cell, so it has to end before the whole grid can be
  // selected.
  if (RegGrid->IsEditingMode()) RegGrid->SetEditingMode(false);
  if (RegGrid->rowCount() == 0) return;
  RegGrid->clearSelection();
  RegGrid->setRangeSelected(QTableWidgetSelectionRange(0, 0, RegGrid->rowCount() - 1, MemoryColumns - 1), true);
}

// Without a usable selection no register changes. The refresh shows the zeros and reports the
// change.
void TForm_WordView::PopSetToZeroClick() {
  TCellRange range;
  if (MemoryGridSelection(*RegGrid, range)) memory_.ResetRange(range, DeviceCount());
  RefreshGrid();
}

// The texts are made from the registers and not from the grid's cells, in the length and format
// now chosen.
void TForm_WordView::PopExportClick() {
  ExportMemorySelection(
      *RegGrid, TWordMemory::ExportFile,
      [this](const TCellRange& range) { return memory_.ExportText(range, DeviceCount()); }, host_);
}

void TForm_WordView::PopImportClick() {
  ImportMemoryFile(
      TWordMemory::ExportFile,
      [this](const std::string& text, TImportFault* fault) {
        // The model tag is asked for when the import runs, so the rows are checked against the
        // model set at that moment.
        return memory_.ImportText(text, host_.ModelTag(), fault);
      },
      [this] { RefreshGrid(); }, host_);
}

void TForm_WordView::btn_TransferClick() {
  // Clicking the button does not take the focus from an open cell editor, so its text is committed
  // here. Otherwise the transfer would work with the register's old value.
  if (!CommitCurrentCell()) return;  // the input error is being shown
  TForm_DevNumComm dialog(*this, host_, this);
  dialog.exec();
}

// The clearing is passed as a callback together with its refresh, so both happen or neither does.
void TForm_WordView::btn_ClearAllClick() {
  ClearAllAfterQuestion(
      [this] {
        memory_.ClearAll();
        RefreshGrid();
      },
      host_);
}

// ---------------------------------------------------------------- show and close

void TForm_WordView::showEvent(QShowEvent* event) {
  // The length and format stay as they are: a window restored from the
  // project shows the project's.
  RefreshGrid();
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QWidget::showEvent(event);
}

// Hands the host the registers, length and format as text before the window closes.
void TForm_WordView::closeEvent(QCloseEvent* event) {
  host_.KeepViewBlock(KindWordView, WordViewBlock());
  QWidget::closeEvent(event);
}
