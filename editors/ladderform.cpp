#include "ladderform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>
#include <iterator>

#include "cmdinputform.h"
#include "editorhost.h"
#include "formtexts.h"
#include "ladder.h"
#include "laddercanvas.h"
#include "laddercursors.h"
#include "ladderpainter.h"
#include "language.h"
#include "ldforminfo.h"
#include "operanddevice.h"

int16_t TForm_Ladder::CellWidth = 80;
int16_t TForm_Ladder::CellHeight = 48;

namespace {

// The horizontal extent of the ladder and the vertical one before the first
// layout, as scroll ranges (content sizes).
constexpr int HorzRangeCells = 264;
constexpr int InitialVertRange = 500;

QColor Light3D() { return QApplication::palette().color(QPalette::Midlight); }

// Character offset in a text of a byte offset in its UTF-8 form.
int CharOffset(const std::string& text, int bytes) {
  bytes = std::clamp(bytes, 0, int(text.size()));
  return int(QString::fromUtf8(text.data(), bytes).size());
}

}  // namespace

TForm_Ladder::TForm_Ladder(QWidget* parent) : QAbstractScrollArea(parent), mainMetrics_(QApplication::font()) {
  setObjectName("Form_Ladder");
  SetComposedCaption(this, TrNoop("Ladder"), QString());
  KeepCaption(this);  // the program's name
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);

  QFont editorFont("Times New Roman");
  DevNameEdit = new QLineEdit(viewport());
  DevNameEdit->setObjectName("DevNameEdit");
  DevNameEdit->setFrame(false);
  DevNameEdit->setFont(editorFont);
  DevNameEdit->setText("???");
  DevNameEdit->setStyleSheet(QString("background: %1").arg(Light3D().name()));
  DevNameEdit->hide();
  cxMemo_Comment = new QPlainTextEdit(viewport());
  cxMemo_Comment->setObjectName("cxMemo_Comment");
  cxMemo_Comment->setPlainText(QString::fromStdString(Translate("Comment")));
  cxMemo_Comment->setStyleSheet(QString("background: %1").arg(Light3D().name()));
  cxMemo_Comment->hide();
  cxTextEdit1 = new QLineEdit(viewport());
  cxTextEdit1->setObjectName("cxTextEdit1");
  cxTextEdit1->hide();
  // Tab in the memo moves on to the next network, as in the window.
  cxMemo_Comment->setTabChangesFocus(true);
  // What is typed reaches the model's editors; their keys and their focus
  // loss reach the window.
  connect(DevNameEdit, &QLineEdit::textChanged, this, [this] {
    if (!fillingEditors_) SyncEditorsFromWidgets();
  });
  connect(cxMemo_Comment, &QPlainTextEdit::textChanged, this, [this] {
    if (!fillingEditors_) SyncEditorsFromWidgets();
  });
  DevNameEdit->installEventFilter(this);
  cxMemo_Comment->installEventFilter(this);
  // Pointer shapes follow the mouse without a button down.
  viewport()->setMouseTracking(true);

  SetLadderView(this);
  InitView();
  commentFollower_.Follow(GetDeviceCommentStore());
  ShowCmdInput = [this](const TCmdInputRequest& request) { ShowCmdInputDialog(*this, request); };
  // Made before the first key that opens it, so that it sees the keys
  // typed right after that one.
  Form_CmdInput();

  // Creation: scroll ranges, insert mode, Undo and Redo off until a document
  // with a history is shown.
  SetHorzScrollRange(HorzRangeCells * CellWidth);
  SetVertScrollRange(InitialVertRange);
  InsertMode = EditorHost().GetInsertMode() ? 1 : 0;
  EditorHost().SetUndoEnabled(false);
  EditorHost().SetRedoEnabled(false);
  EditorHost().RefreshStatusBar();
}

TForm_Ladder::~TForm_Ladder() {
  DevNameEdit->removeEventFilter(this);
  cxMemo_Comment->removeEventFilter(this);
  if (&LadderView() == this) SetLadderView(nullptr);
}

// ---------------------------------------------------------------- view set-up

void TForm_Ladder::InitView() {
  LastPaintScrollY = -1;
  formInfo = EditorHost().GetCurrentLadder();
  ladder = formInfo ? &formInfo->ladder : nullptr;
  if (ladder) {
    ladder->unReDo.ladderForm = this;
    // The view needs a network to stand on.
    if (ladder->networkList.empty()) ladder->AppendNetwork();
  }
  DrawCanvas = nullptr;
  CellHeightDivisor = 1;
  zoomIndex = 3;
  CursorCentre() = SelectAnchorPoint() = {0, 0};
  CursorFrameRect() = {};
  SkipMouseEvents = 0;
  SearchRestart() = 1;
  SearchNextDocument() = 1;
  EditorOpen() = 0;
  Printing() = 0;
  ShowDeviceComments() = 1;
  SelectionActive() = 0;
  SkipEditRestore() = 0;
  Modified() = 0;
  EditEnabled() = 1;
  if (ladder) {
    const networkListItrType first = ladder->networkList.begin();
    CursorNetwork() = SelectAnchorNetwork() = FirstVisibleNetwork() = LastVisibleNetwork() = first;
    selectedNetworks.assign(1, first);
    CursorNode() = SelectAnchorNode() = ToolNode2 = ToolNode = EditNode() = first->input.begin();
    searchNetwork = SearchStartNetwork() = ladder->networkList.end();
  } else {
    selectedNetworks.clear();
  }
  EditPoint() = {0, 0};
  currentHit = findHits.size();
  canvasFont_ = QFont("Times New Roman");
  canvasFont_.setPointSize(10);
  zoomSteps = DefaultZoomSteps();
  zoomIndex = 3;
  SetCellWidth(zoomSteps[3].cellWidth);
  SetCellHeight(zoomSteps[3].cellHeight);
  canvasFont_.setPointSize(zoomSteps[3].fontSize);
  GetLadderCursor(LadderCursor::First);  // the insert-tool pointers are built once
  layoutDirty_ = true;
}

void TForm_Ladder::SetCursorShape(int index) {
  if (index == CursorShape) return;
  CursorShape = index;
  if (index >= LadderCursor::First && index <= LadderCursor::Last)
    viewport()->setCursor(GetLadderCursor(index));
  else if (index == ArrowShape)
    viewport()->setCursor(Qt::ArrowCursor);
  else
    viewport()->unsetCursor();
}

void TForm_Ladder::ApplyZoom() {
  if (zoomIndex > 0 && zoomIndex <= int(zoomSteps.size())) {
    --zoomIndex;
    const TZoomFactor& step = zoomSteps[size_t(zoomIndex)];
    SetCellWidth(step.cellWidth);
    SetCellHeight(step.cellHeight);
    canvasFont_.setPointSize(step.fontSize);
  }
  if (ladder)
    for (TLDNetwork& n : ladder->networkList) n.height = n.BodyHeight() + n.CommentHeight();
  ApplyScrollRanges();
  Invalidate();
}

// ---------------------------------------------------------------- geometry

void TForm_Ladder::GetVisibleNetworks(networkListItrType& first, networkListItrType& last) {
  if (!ladder || ladder->networkList.empty()) return;
  if (layoutDirty_ || laidOutCount_ != ladder->NetworkCount()) {
    TLadderWindow::GetVisibleNetworks(first, last);
    return;
  }
  // The stored heights are those of the last layout: the same walk without
  // measuring every network again.
  const int top = GetVertScrollPos();
  const int bottomLine = top + viewport()->height();
  first = last = ladder->networkList.begin();
  int a = 0;
  for (auto it = ladder->networkList.begin(); it != ladder->networkList.end(); ++it) {
    const int b = a + it->height;
    if (a <= top && top < b) first = it;
    last = it;
    if (a <= bottomLine && bottomLine < b) break;
    a = b;
  }
}

bool TForm_Ladder::IsPointInNetwork(TLDPoint point, networkListItrType network) {
  const int top = network->position.y;
  return top <= point.y && point.y < top + network->BodyHeight() + network->CommentHeight();
}

bool TForm_Ladder::IsPointInFrame(TLDPoint point) {
  const TLDRect& r = CursorFrameRect();
  return r.left <= point.x && point.x <= r.right && r.top <= point.y && point.y <= r.bottom;
}

bool TForm_Ladder::IsPointOnOutputSide(TLDPoint point) {
  networkListItrType network;
  if (!ladder || !ladder->NetworkAtY(point, network)) return false;
  return network->input.front().topLeft.x < point.x;
}

// ---------------------------------------------------------------- view context

int TForm_Ladder::TextWidth(const std::string& text) const {
  return mainMetrics_.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int TForm_Ladder::TextHeight(const std::string&) const { return mainMetrics_.height(); }

// While a page is drawn the ladder stands at scroll position 0.
int TForm_Ladder::GetHorzScrollPos() const { return Printing() ? 0 : horizontalScrollBar()->value(); }
int TForm_Ladder::GetVertScrollPos() const { return Printing() ? 0 : verticalScrollBar()->value(); }
void TForm_Ladder::SetHorzScrollPos(int pos) { horizontalScrollBar()->setValue(pos); }
void TForm_Ladder::SetVertScrollPos(int pos) { verticalScrollBar()->setValue(pos); }

void TForm_Ladder::SetHorzScrollRange(int range) {
  if (range == GetHorzScrollRange()) return;
  TLadderWindow::SetHorzScrollRange(range);
  ApplyScrollRanges();
}

void TForm_Ladder::SetVertScrollRange(int range) {
  if (range == GetVertScrollRange()) return;
  TLadderWindow::SetVertScrollRange(range);
  ApplyScrollRanges();
}

// A range is the content size; a scroll bar's maximum is that minus a page.
void TForm_Ladder::ApplyScrollRanges() {
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const int hMax = std::max(0, GetHorzScrollRange() - viewport()->width());
  const int vMax = std::max(0, GetVertScrollRange() - viewport()->height());
  if (h->maximum() != hMax || h->minimum() != 0) h->setRange(0, hMax);
  if (v->maximum() != vMax || v->minimum() != 0) v->setRange(0, vMax);
  h->setSingleStep(std::max(1, int(CellWidth)));
  v->setSingleStep(std::max(1, int(CellHeight)));
  h->setPageStep(std::max(1, viewport()->width()));
  v->setPageStep(std::max(1, viewport()->height()));
}

int TForm_Ladder::GetClientWidth() const { return viewport()->width(); }

TLDRect TForm_Ladder::GetClientRect() const { return {0, 0, viewport()->width(), viewport()->height()}; }

int TForm_Ladder::GetCommentEditorHeight() const { return cxMemo_Comment->height(); }

void TForm_Ladder::MarkModified() {
  layoutDirty_ = true;
  ++ContentSerial;
  TLadderWindow::MarkModified();
}

void TForm_Ladder::MarkProgramChanged() {
  EditorHost().SetCodeIsCurrent(false);
  EditorHost().UpdateEditState();
}

// The Undo and Redo buttons are the window's in front: a ladder behind
// another window (a compile rebuilding its program, a save) leaves them.
void TForm_Ladder::UpdateUndoButtons() {
  TLadderWindow::UpdateUndoButtons();
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() && sub->mdiArea()->activeSubWindow() != sub) return;
      break;
    }
  EditorHost().SetUndoEnabled(undoEnabled);
  EditorHost().SetRedoEnabled(redoEnabled);
}

void TForm_Ladder::Invalidate() {
  layoutDirty_ = true;
  ++ContentSerial;
  errorShown_ = false;
  viewport()->update();
}

void TForm_Ladder::RefreshLiveValues() { viewport()->update(); }

void TForm_Ladder::SetCaption(const std::string& text) {
  TLadderWindow::SetCaption(text);
  // "Ladder - O100": the word in the current language, the caption the
  // project stores in English.
  static const std::string prefix = "Ladder - ";
  if (text.rfind(prefix, 0) == 0)
    SetComposedCaption(this, TrNoop("Ladder - %1"), QString::fromStdString(text.substr(prefix.size())));
  else
    SetPlainCaption(this, QString::fromStdString(text));
}

void TForm_Ladder::SetCanvasFontName(const std::string& name) {
  TLadderWindow::SetCanvasFontName(name);
  if (!name.empty()) canvasFont_.setFamily(QString::fromStdString(name));
}

void TForm_Ladder::InPlaceEditorChanged(TInPlaceEditor& editor) {
  const QRect bounds(editor.left, editor.top, editor.width, editor.height);
  QString text = QString::fromUtf8(editor.text.data(), qsizetype(editor.text.size()));
  int start = CharOffset(editor.text, editor.selStart);
  int end = CharOffset(editor.text, editor.selStart + editor.selLength);
  fillingEditors_ = true;
  if (&editor == &commentEditor) {
    // The memo's lines end in LF; a comment's in CR LF.
    const auto lf = [&](int at) { return at - int(text.left(at).count("\r\n")); };
    start = lf(start);
    end = lf(end);
    text.replace("\r\n", "\n");
  }
  // A closing editor hands the keyboard back to the ladder.
  QWidget* widget = &editor == &operandEditor ? static_cast<QWidget*>(DevNameEdit) : cxMemo_Comment;
  if (!editor.visible && widget->hasFocus()) setFocus(Qt::OtherFocusReason);
  if (&editor == &operandEditor) {
    DevNameEdit->setGeometry(bounds);
    DevNameEdit->setText(text);
    DevNameEdit->setSelection(start, end - start);
    DevNameEdit->setVisible(editor.visible);
    if (editor.visible && editor.focused) DevNameEdit->setFocus();
  } else {
    cxMemo_Comment->setGeometry(bounds);
    cxMemo_Comment->setPlainText(text);
    QTextCursor cursor = cxMemo_Comment->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cxMemo_Comment->setTextCursor(cursor);
    cxMemo_Comment->setVisible(editor.visible);
    if (editor.visible && editor.focused) cxMemo_Comment->setFocus();
  }
  fillingEditors_ = false;
}

void TForm_Ladder::ShowMessage(const std::string& englishText) { EditorHost().ShowMessage(englishText); }

std::string TForm_Ladder::GetOperandDevice(const std::string& operand) const { return ::GetOperandDevice(operand); }

// ---------------------------------------------------------------- events

void TForm_Ladder::FormActivate() {
  commentFollower_.Follow(GetDeviceCommentStore());
  InsertMode = EditorHost().GetInsertMode() ? 1 : 0;
  EditorHost().UpdateStatusBar(4, true);
  UpdateUndoButtons();
  IsActive = 1;
  viewport()->update();
}

void TForm_Ladder::FormDeactivate() { IsActive = 0; }

void TForm_Ladder::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  HideEditors();
  ApplyScrollRanges();
  viewport()->update();
}

// A scrolled window is painted again whole.
void TForm_Ladder::scrollContentsBy(int, int) { viewport()->update(); }

// One wheel step scrolls one cell row.
void TForm_Ladder::wheelEvent(QWheelEvent* event) {
  wheelRemainder_ += event->angleDelta().y();
  const int step = CellHeight / std::max<int>(1, CellHeightDivisor);
  while (wheelRemainder_ <= -120) {
    SetVertScrollPos(GetVertScrollPos() + step);
    wheelRemainder_ += 120;
  }
  while (wheelRemainder_ >= 120) {
    SetVertScrollPos(GetVertScrollPos() - step);
    wheelRemainder_ -= 120;
  }
  event->accept();
}

void TForm_Ladder::closeEvent(QCloseEvent* event) {
  // What an open editor holds is kept.
  HideEditors();
  EditorHost().SetUndoEnabled(false);
  EditorHost().SetRedoEnabled(false);
  if (TLDFormInfo* current = EditorHost().GetCurrentLadder()) current->SaveFromForm(*this);
  event->accept();
}

void TForm_Ladder::ReportPaintError(const std::string& text) {
  if (errorShown_) return;
  errorShown_ = true;
  // Never a modal box inside a paint: it follows once the paint is done.
  QTimer::singleShot(0, this, [text] { EditorHost().ShowMessage(text); });
}
