// Painting of the ladder window: the paint handler with its layout of the
// visible networks and the cursor frame, and the page painter.
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <algorithm>
#include <iterator>

#include "ladder.h"
#include "laddercanvas.h"
#include "ladderform.h"
#include "ladderpainter.h"

// Draws the ladder through one TLadderPainter sequence, to the window or to a page: lay out the
// networks, take a view from PaintView, then paint from the first to the last network that meets
// the area. In the window, paintEvent lends its canvas through DrawCanvas to FormPaint, which
// paints the networks, repaints the number boxes of selected ones and ends with the cursor frame.
// The page methods share the same networks and lay them out again, so they set layoutDirty_ when
// done and the next window paint starts with a fresh layout.
TLadderPaintView TForm_Ladder::PaintView() const {
  TLadderPaintView view;
  view.horzScroll = GetHorzScrollPos();
  view.vertScroll = GetVertScrollPos();
  view.client = viewport()->rect();
  view.formWidth = width();
  view.printing = Printing() != 0;
  view.showDeviceComments = TLadderWindow::windowFlags[WindowFlag::ShowDeviceComments] != 0;
  if (zoomIndex >= 0 && zoomIndex < int(zoomSteps.size())) view.valueFontSize = zoomSteps[size_t(zoomIndex)].extra;
  return view;
}

// Positions and heights of every network after a change (one walk over the
// ladder), then the elements of the networks that meet the client area.
void TForm_Ladder::LayoutForPaint(networkListItrType& first, networkListItrType& last) {
  // The count comparison forces a new layout when networks were added or removed without
  // layoutDirty_ being set.
  if (layoutDirty_ || laidOutCount_ != ladder->NetworkCount()) {
    ladder->LayoutNetworks(ladder->networkList.end(), ladder->networkList.end());
    layoutDirty_ = false;
    laidOutCount_ = ladder->NetworkCount();
  }
  GetVisibleNetworks(first, last);
  // The last network is part of the range, so the end test follows the body. This needs a ladder
  // with at least one network, which FormPaint checks first.
  for (auto it = first;; ++it) {
    it->SetPosition(0, it->position.y);
    it->SetOutputPositions(it->position);
    if (it == last) break;
  }
}

void TForm_Ladder::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  TLadderCanvas canvas(painter, canvasFont_);
  // The canvas lives on this stack frame, so DrawCanvas holds it only while FormPaint runs.
  DrawCanvas = &canvas;
  FormPaint();
  DrawCanvas = nullptr;
}

void TForm_Ladder::FormPaint() {
  // Cleared before the early return, so an empty ladder keeps no entries from the previous paint.
  cutComments_.clear();
  if (!ladder || ladder->networkList.empty()) return;
  // These are references, so LayoutForPaint updates the form's own record of the visible range.
  networkListItrType& first = FirstVisibleNetwork();
  networkListItrType& last = LastVisibleNetwork();
  LayoutForPaint(first, last);
  const int firstNumber = first->number;
  const int lastNumber = last->number;

  TLadderPainter painter(*DrawCanvas, *ladder, PaintView());
  painter.reportError = [this](const std::string& text) { ReportPaintError(text); };
  painter.cutComments = &cutComments_;
  for (auto it = first;; ++it) {
    painter.PaintNetwork(*it);
    if (it == last) break;
  }
  for (networkListItrType n : selectedNetworks) {
    if (n->number < firstNumber || n->number > lastNumber) continue;
    painter.DrawNumberBox({0, n->position.y}, *n, n->active ? LadderColor::Yellow : LadderColor::Olive);
  }
  TextSpanCells() = painter.TextSpanCells;

  // An open in-place editor keeps the focus; no cursor frame is drawn.
  if (!DevNameEdit->isHidden() || !cxMemo_Comment->isHidden()) {
    LastPaintScrollY = GetVertScrollPos();
    (!cxMemo_Comment->isHidden() ? static_cast<QWidget*>(cxMemo_Comment) : DevNameEdit)->setFocus();
    return;
  }
  DrawCursor(painter, firstNumber, lastNumber);
  LastPaintScrollY = GetVertScrollPos();
}

// Cell positions are ladder coordinates; the frame is built in window coordinates, with the scroll
// position subtracted.
void TForm_Ladder::DrawCursor(TLadderPainter& painter, int firstNumber, int lastNumber) {
  networkListItrType network = CursorNetwork();
  if (network == ladder->networkList.end()) return;
  nodeItrType cursor = CursorNode();
  if (SamePos(cursor, network->input.end())) return;
  const TLDNode& c = *cursor;
  const int hs = GetHorzScrollPos(), vs = GetVertScrollPos();
  const int w = CellWidth, h = CellHeight, wq = w / 4;
  const int x = c.topLeft.x - hs, y = c.topLeft.y - vs, right = c.bottomRight.x - hs;
  const bool selection = SelectionActive() != 0;
  auto toWindow = [hs, vs](TLDRect r) { return TLDRect{r.left - hs, r.top - vs, r.right - hs, r.bottom - vs}; };

  // The centre stays in ladder coordinates, without scroll. A start node leaves the previous
  // centre as it was.
  if (!c.IsStartNode())
    CursorCentre() = {c.topLeft.x + (c.bottomRight.x - c.topLeft.x) / 2,
                      c.topLeft.y + (c.bottomRight.y - c.topLeft.y) / 2};
  TLDRect frame;
  if (c.IsStartNode()) {
    if (network->number < firstNumber || network->number > lastNumber) return;
    painter.DrawStartCursor({x, y});
    CursorFrameRect() = painter.CursorFrameRect;
    return;
  }
  // The first input entry marks the border between the sides: a cell further right is an output.
  const bool onOutputSide = c.topLeft.x > network->input.front().topLeft.x;
  if (c.IsOutputApi()) {
    if (selection) {
      network->OutputSelectionRect(cursor, SelectAnchorNode(), frame);
      frame = toWindow(frame);
    } else {
      frame = {x + wq + 3, y + (h / 16) * 5 + 1, right - 4, y + (h / 16) * 11 - 1};
    }
  } else if (c.IsInputApi()) {
    frame = selection ? toWindow(CursorFrameRect())
                      : TLDRect{x + wq + 3, y + (h / 16) * 5 + 1, right - wq - 1, y + (h / 16) * 11 - 1};
  } else if (!selection) {
    // With w = 100 and h = 64 the frame runs from x + 37 to x + 63 and from y + 19 to y + 45.
    // Dividing first drops remainders, so h = 70 gives the same rows.
    frame = {x + (w / 10) * 4 - 3, y + (h / 16) * 5 - 1, x + (w / 10) * 6 + 3, y + (h / 16) * 11 + 1};
  } else if (onOutputSide) {
    network->OutputSelectionRect(cursor, SelectAnchorNode(), frame);
    frame = toWindow(frame);
  } else {
    frame = toWindow(CursorFrameRect());
  }
  painter.DrawFrame(frame);
  CursorFrameRect() = painter.CursorFrameRect;
}

void TForm_Ladder::PaintAllNetworks(QPainter& page) {
  int width = 0, height = 0;
  GetPrintSize(width, height);
  PaintNetworksIn(page, QRect(0, 0, std::max(width, 1), std::max(height, 1)));
}

void TForm_Ladder::PaintNetworksIn(QPainter& page, const QRect& area) {
  if (!ladder || ladder->networkList.empty()) return;
  // Must precede PaintView, which copies this flag into the view.
  Printing() = 1;
  // Positions of every network (no element is placed), then the elements of
  // the networks that meet the area.
  ladder->LayoutNetworks(ladder->networkList.end(), ladder->networkList.end());
  auto first = ladder->networkList.end(), last = ladder->networkList.end();
  for (auto it = ladder->networkList.begin(); it != ladder->networkList.end(); ++it) {
    const int top = it->position.y, bottom = top + it->height;
    // A network's bottom is exclusive but QRect's is inclusive. For an area of top 100 and height
    // 100, a network ending at 100 is skipped, one starting at 199 is painted and one starting at
    // 200 ends the search.
    if (bottom <= area.top()) continue;
    if (top > area.bottom()) break;
    if (first == ladder->networkList.end()) first = it;
    last = it;
  }
  if (first != ladder->networkList.end()) {
    ladder->LayoutNetworks(first, last);
    TLadderCanvas canvas(page, canvasFont_, logicalDpiY());
    // The previous canvas is put back afterwards, not cleared, so a caller's canvas survives.
    TLadderCanvas* windowCanvas = DrawCanvas;
    DrawCanvas = &canvas;
    TLadderPaintView view = PaintView();
    // Page coordinates start at the ladder's origin, so the window's scroll position must not
    // shift them.
    view.horzScroll = view.vertScroll = 0;
    view.formWidth = ladder->PrintWidth();
    view.client = QRect(0, 0, view.formWidth, ladder->PrintHeight());
    TLadderPainter painter(canvas, *ladder, view);
    painter.reportError = [this](const std::string& text) { ReportPaintError(text); };
    for (auto it = first;; ++it) {
      painter.PaintNetwork(*it);
      if (it == last) break;
    }
    DrawCanvas = windowCanvas;
  }
  Printing() = 0;
  // The window lays its visible networks out again at its own scroll position.
  layoutDirty_ = true;
}

void TForm_Ladder::GetPrintSize(int& width, int& height) {
  width = height = 0;
  if (!ladder || ladder->networkList.empty()) return;
  Printing() = 1;
  // The range includes its last network, hence std::prev, which the check for an empty list makes
  // valid.
  ladder->LayoutNetworks(ladder->networkList.begin(), std::prev(ladder->networkList.end()));
  width = ladder->PrintWidth();
  height = ladder->PrintHeight();
  Printing() = 0;
  layoutDirty_ = true;
}

void TForm_Ladder::GetPrintBreaks(std::vector<int>& networkEnds, std::vector<int>& rowEnds) {
  networkEnds.clear();
  rowEnds.clear();
  if (!ladder || ladder->networkList.empty()) return;
  // Positions and heights of every network, as the page painter has them.
  ladder->LayoutNetworks(ladder->networkList.end(), ladder->networkList.end());
  for (TLDNetwork& network : ladder->networkList) {
    const int body = network.position.y + network.CommentHeight();
    // At least one row is assumed, which avoids a division by zero. With position 100, comment
    // height 20, body height 180 and 3 rows, rowEnds gets 120, 180 and 240; the network's own end
    // goes only to networkEnds.
    const int rows = std::max(network.Rows(), 1), rowHeight = network.BodyHeight() / rows;
    rowEnds.push_back(body);
    for (int row = 1; row < rows; ++row) rowEnds.push_back(body + row * rowHeight);
    networkEnds.push_back(network.position.y + network.height);
  }
  layoutDirty_ = true;
}
