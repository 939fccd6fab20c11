/*
 * Shows the relay memory as a grid and turns mouse, menu and button commands into changes of that
 * memory. A command alters TBitMemory first and then calls RefreshGrid, which rewrites the cells
 * from it; the cells are never the source of the data. RefreshGrid also compares the M relays with
 * the copy last seen and reports a difference, so code that changes the memory has to finish with
 * it. A cell stands for relay row * MemoryColumns + column of the page shown.
 */
#include "bitviewform.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "colorstringgrid.h"
#include "formtexts.h"
#include "language.h"
#include "memoryviewgrid.h"
#include "memoryviewhost.h"
#include "projectblocks.h"
#include "projectinfo.h"
#include "routededitcommands.h"

namespace {

constexpr const char* OnText = "ON";
const QColor Lime(0, 255, 0);

// Paints an "ON" cell's text 2 pixels right of and below the cell's corner
// on a lime ground; other cells as the grid paints them.
class TBitCellDelegate : public TColorStringGridDelegate {
public:
  using TColorStringGridDelegate::TColorStringGridDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The state is recognised by the cell's text, so OnText must stay equal to what
    // TBitMemory::CellText returns for a relay that is on.
    const bool on = index.data().toString() == QLatin1String(OnText);
    QStyleOptionViewItem plain = option;
    if (on) plain.features &= ~QStyleOptionViewItem::HasDisplay;
    // The base class paints the background and selection first; the lime box then goes on top of
    // them.
    TColorStringGridDelegate::paint(painter, plain, index);
    if (!on) return;
    const QRect text = option.fontMetrics.boundingRect(QLatin1String(OnText));
    // The box is 2 pixels wider than the text, which leaves a pixel of lime on either side of the
    // centred word.
    const QRect box(option.rect.topLeft() + QPoint(2, 2), QSize(text.width() + 2, option.fontMetrics.height()));
    painter->save();
    painter->fillRect(box, Lime);
    painter->setPen(Qt::black);
    painter->drawText(box, Qt::AlignCenter, QLatin1String(OnText));
    painter->restore();
  }

protected:
  // QStyledItemDelegate::paint fills its own copy of the option from the index through this
  // method, which brings the text back whatever paint cleared. Emptying it here keeps a second
  // "ON" from appearing beside the lime box.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    TColorStringGridDelegate::initStyleOption(option, index);
    if (option->text == QLatin1String(OnText)) option->text.clear();
  }
};

}  // namespace

TForm_BitView::TForm_BitView(TMemoryViewHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("Form_BitView");
  setWindowTitle("Edit Bit Memory");
  SetObjectTag(this, KindBitView);

  BitPal = new QWidget(this);
  BitPal->setObjectName("BitPal");
  BitPal->setFixedHeight(33);
  BitPgCtrl = new QTabWidget(BitPal);
  BitPgCtrl->setObjectName("BitPgCtrl");
  BitPgCtrl->setDocumentMode(true);
  M_Sheet = new QWidget;
  M_Sheet->setObjectName("M_Sheet");
  S_Sheet = new QWidget;
  S_Sheet->setObjectName("S_Sheet");
  BitPgCtrl->addTab(M_Sheet, "M");
  BitPgCtrl->addTab(S_Sheet, "S");
  // With this tab hidden the user cannot leave the M page, but the commands still ask ActivePage.
  BitPgCtrl->setTabVisible(1, false);
  btn_Write = new QPushButton("Transfer", BitPal);
  btn_Write->setObjectName("btn_Write");
  btn_Read = new QPushButton("Clear All", BitPal);
  btn_Read->setObjectName("btn_Read");
  auto* bar = new QHBoxLayout(BitPal);
  bar->setContentsMargins(2, 2, 2, 2);
  bar->addWidget(BitPgCtrl);
  bar->addStretch();
  bar->addWidget(btn_Write);
  bar->addWidget(btn_Read);

  BitGrid = new TColorStringGrid(this);
  BitGrid->setObjectName("BitGrid");
  // Takes the place of the delegate the grid installed in its constructor. A view does not own its
  // delegate; this one is freed as a child of the grid.
  BitGrid->setItemDelegate(new TBitCellDelegate(*BitGrid));
  // A double click toggles the relay, so it must not open a cell editor.
  BitGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BitGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  BitGrid->horizontalHeader()->setDefaultSectionSize(64);
  BitGrid->verticalHeader()->setDefaultSectionSize(24);
  BitGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse presses on cells reach the viewport, not the grid itself, so the filter has to sit
  // there.
  BitGrid->viewport()->installEventFilter(this);

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  PopSetOn = AddMenuAction(*PopupMenu, "PopSetOn", "Set on");
  PopSetOff = AddMenuAction(*PopupMenu, "PopSetOff", "Set off");
  PopupMenu->addSeparator();
  PopExport = AddMenuAction(*PopupMenu, "PopExport", "Export");
  PopImport = AddMenuAction(*PopupMenu, "PopImport", "Import");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BitPal);
  layout->addWidget(BitGrid, 1);

  // Connected only now because QTabWidget emits currentChanged when its first tab is added, and
  // the slot needs BitGrid to exist.
  connect(BitPgCtrl, &QTabWidget::currentChanged, this, &TForm_BitView::BitPgCtrlChange);
  connect(BitGrid, &QTableWidget::cellDoubleClicked, this, &TForm_BitView::BitGridDblClick);
  // A scroll area gives this position in viewport coordinates, so it is the viewport that maps it
  // to the screen.
  connect(BitGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu->popup(BitGrid->viewport()->mapToGlobal(pos)); });
  connect(PopSetOn, &QAction::triggered, this, &TForm_BitView::PopSetOnClick);
  connect(PopSetOff, &QAction::triggered, this, &TForm_BitView::PopSetOffClick);
  connect(PopExport, &QAction::triggered, this, &TForm_BitView::PopExportClick);
  connect(PopImport, &QAction::triggered, this, &TForm_BitView::PopImportClick);
  connect(btn_Write, &QPushButton::clicked, this, &TForm_BitView::btn_WriteClick);
  connect(btn_Read, &QPushButton::clicked, this, &TForm_BitView::btn_ReadClick);
  // Does the first layout by hand, since the tab signal had no receiver when the tabs were added.
  BitPgCtrlChange();
  resize(sizeHint());
  NoteContentChange(false);
}

TBitMemory::TPage TForm_BitView::ActivePage() const {
  // Whatever is not the M sheet counts as the S page.
  return BitPgCtrl->currentWidget() == M_Sheet ? TBitMemory::MPage : TBitMemory::SPage;
}

int32_t TForm_BitView::DeviceCount() const { return TBitMemory::DeviceCount(host_.ModelTag(), ActivePage()); }

// ---------------------------------------------------------------- the project and the service job

void TForm_BitView::RestoreFromProject(TProjectInfo& project) {
  if (project.BitViewText.empty()) return;
  project.RestoreBitViewForm(memory_.M);
  RefreshGrid();
  NoteContentChange(false);
}

void TForm_BitView::NoteContentChange(bool told) {
  // A refresh that finds the same relays ends here and reports nothing, so redrawing is free of
  // side effects on the project.
  if (memory_.M.Bytes == seen_.Bytes) return;
  // Stored before the report, so a refresh started by ContentChanged finds no difference and does
  // not report again.
  seen_ = memory_.M;
  if (told) ContentChanged();
}

std::string TForm_BitView::BitViewBlock() const { return SaveBitViewForm(memory_.M); }

// Changes the memory alone. The caller has to call RefreshGrid after its last byte to show the
// relays and have the change noticed.
void TForm_BitView::StoreActiveByte(int32_t index, uint8_t value, uint8_t mask) {
  memory_.StoreByte(ActivePage(), index, value, mask);
}

std::vector<TMemoryBlock> TForm_BitView::TransferBlocks(bool write, const std::vector<bool>& ranges) const {
  if (!write) return TBitMemory::ReadBlocks(ActivePage());
  return memory_.WriteBlocks(ActivePage(), RangeMarks<TBitMemory::RangeCount>(ranges));
}

// ---------------------------------------------------------------- the grid

void TForm_BitView::BitPgCtrlChange() {
  // Laid out even when the row count stays the same, because the row labels carry the page's
  // letter.
  LayOutMemoryGrid(*BitGrid, DeviceCount(), TBitMemory::PageLetter(ActivePage()));
  // Gives the grid a current cell from the start.
  if (BitGrid->rowCount() > 0) BitGrid->setCurrentCell(0, 0);
  RefreshGrid();
}

void TForm_BitView::RefreshGrid() {
  const int32_t count = DeviceCount();
  // Rounds up to whole rows: 4096 relays in ten columns need 410 rows, and the last four cells are
  // beyond the count. The layout is repeated only when the model's count no longer fits the rows.
  if (BitGrid->rowCount() != (count + MemoryColumns - 1) / MemoryColumns)
    LayOutMemoryGrid(*BitGrid, count, TBitMemory::PageLetter(ActivePage()));
  const TBitMemory::TPage page = ActivePage();
  FillMemoryGrid(*BitGrid, [&](int32_t n) { return memory_.CellText(page, n, count); });
  // Every change of the relays (an edit, an import, a read from the
  // controller) is shown through here.
  NoteContentChange();
}

// Works on the current cell, which the first press of the double click has set. Row and column are
// -1 when there is none.
void TForm_BitView::BitGridDblClick() {
  const int row = BitGrid->currentRow(), column = BitGrid->currentColumn();
  if (row < 0 || column < 0) return;
  memory_.ToggleBit(ActivePage(), row * MemoryColumns + column, DeviceCount());
  RefreshGrid();
}

// Without a selection nothing changes. The grid is not redrawn here, so callers follow with
// RefreshGrid.
void TForm_BitView::SetSelectedBits(bool on) {
  TCellRange range;
  if (MemoryGridSelection(*BitGrid, range)) memory_.SetRange(ActivePage(), range, on, DeviceCount());
}

// A right-button press keeps a selection it lies in; elsewhere the cell
// under the pointer becomes the selection.
void TForm_BitView::GridMouseDown(const QPoint& pos) {
  // The position is in viewport coordinates, as indexAt expects. A press on empty ground keeps the
  // selection.
  const QModelIndex index = BitGrid->indexAt(pos);
  if (!index.isValid()) return;
  TCellRange range;
  if (MemoryGridSelection(*BitGrid, range) && index.row() >= range.Top && index.row() <= range.Bottom &&
      index.column() >= range.Left && index.column() <= range.Right)
    return;
  BitGrid->setCurrentCell(index.row(), index.column());
}

// Swallows just the right-button press; the popup still opens, because the context menu request is
// an event of its own. Other buttons go on to the grid and select as usual.
bool TForm_BitView::eventFilter(QObject* object, QEvent* event) {
  if (object == BitGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      GridMouseDown(mouse->position().toPoint());
      return true;  // the grid would select the cell under the pointer
    }
  }
  return QWidget::eventFilter(object, event);
}

// ---------------------------------------------------------------- commands

void TForm_BitView::PopSetOnClick() {
  SetSelectedBits(true);
  RefreshGrid();
}

void TForm_BitView::PopSetOffClick() {
  SetSelectedBits(false);
  RefreshGrid();
}

void TForm_BitView::PopExportClick() {
  // The page and the count are looked up when the callback runs, not when it is made.
  ExportMemorySelection(
      *BitGrid, TBitMemory::ExportFile,
      [this](const TCellRange& range) { return memory_.ExportText(ActivePage(), range, DeviceCount()); }, host_);
}

void TForm_BitView::PopImportClick() {
  // ImportText changes the memory and the last callback shows it. Neither touches the cells
  // directly, so the import is reported like an edit.
  ImportMemoryFile(
      TBitMemory::ExportFile,
      [this](const std::string& text, TImportFault* fault) {
        return memory_.ImportText(text, host_.ModelTag(), fault);
      },
      [this] { RefreshGrid(); }, host_);
}

void TForm_BitView::btn_WriteClick() {
  // The dialog runs modally on the stack, so the references to this window and the host stay valid
  // while it is open.
  TForm_DevNumComm dialog(*this, host_, this);
  dialog.exec();
}

void TForm_BitView::btn_ReadClick() {
  // The clearing is handed over as a callback, so it happens after the question rather than here.
  ClearAllAfterQuestion(
      [this] {
        // The S page's relays are never cleared.
        if (ActivePage() == TBitMemory::MPage) memory_.ClearPage(TBitMemory::MPage);
        RefreshGrid();
      },
      host_);
}

// ---------------------------------------------------------------- show and close

void TForm_BitView::showEvent(QShowEvent* event) {
  RefreshGrid();  // laid out since construction
  // Applied at each showing, so a language chosen while the window was hidden takes effect.
  // Without a language the texts stay as built.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QWidget::showEvent(event);
}

void TForm_BitView::closeEvent(QCloseEvent* event) {
  // The relays are turned into the project's text before the base class handles the event. The S
  // page is not part of that block.
  host_.KeepViewBlock(KindBitView, BitViewBlock());
  QWidget::closeEvent(event);
}
