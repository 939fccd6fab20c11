// Network painters: header, comment, input side, output side, right rail and
// the dotted frames.
#include "ladderpainter.h"

#include <cstdio>
#include <iterator>

#include "iltoladder.h"
#include "ladder.h"
#include "laddercanvas.h"
#include "textutils.h"

// Sixteen characters hold the longest int with its sign and the closing zero, so nothing is cut: 7
// gives "00007" and 123456 gives "123456".
std::string NetworkNumberText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", number);
  return text;
}

TLadderPainter::TLadderPainter(TLadderCanvas& canvas, TLadder& ladder, const TLadderPaintView& view)
    : canvas_(canvas), ladder_(ladder), view_(view) {}

int TLadderPainter::W() const { return LadderView().GetCellWidth(); }
int TLadderPainter::H() const { return LadderView().GetCellHeight(); }

std::string TLadderPainter::DeviceComment(const std::string& operand) const {
  std::string comment;
  if (!view_.showDeviceComments) return comment;
  const std::string device = TrimBlanks(operand);
  if (!device.empty()) ladder_.GetDeviceComment(device, comment);
  return comment;
}

// Judges an element by the middle line of its first row, both edges of the client area included.
// With cells 64 high, a scroll of 100 and a client top of 0, an element at y 80 has its middle at
// 80 + 32 - 100 = 12 and is drawn.
bool TLadderPainter::RowVisible(const TLDNode& element) const {
  const int middle = element.topLeft.y + H() / 2 - view_.vertScroll;
  return view_.client.top() <= middle && middle <= view_.client.top() + view_.client.height();
}

void TLadderPainter::PaintNetwork(TLDNetwork& network) {
  canvas_.brushColor = LadderColor::Silver;
  DrawNetworkHeader(network, {0, network.position.y});
  DrawNetworkComment(network);
  DrawInputSide(network);
  DrawOutputSide(network);
  DrawRightRail(network);
}

// Draws over what is already there: nothing is blanked here, and neither the header nor the
// network comment is drawn again. A caller that changed the shape of the network has to blank the
// area before.
void TLadderPainter::RedrawNetworkBody(TLDNetwork& network) {
  DrawInputSide(network);
  DrawOutputSide(network);
  DrawRightRail(network);
}

void TLadderPainter::DrawNetworkHeader(TLDNetwork& network, TLDPoint position) {
  const int hs = view_.horzScroll, vs = view_.vertScroll;
  const int x = position.x, y = position.y, height = network.height;
  DrawNumberBox(position, network, network.active ? LadderColor::Silver : LadderColor::Gray);
  DrawCompleteStrip(position, network, network.complete ? LadderColor::Window() : LadderColor::Red);
  // Separators run across the whole window, whatever the horizontal scroll.
  canvas_.penColor = LadderColor::Silver;
  canvas_.Line(x, y - vs, x + view_.formWidth, y - vs);
  canvas_.Line(x, y + height - vs, x + view_.formWidth, y + height - vs);
  canvas_.penColor = LadderColor::Black;
  canvas_.Line(x + NumberColumnWidth - hs, y - vs, x + NumberColumnWidth - hs, y + height - vs);
  const int rail = x + NumberColumnWidth + RailGap - hs;
  canvas_.Line(rail, y - vs, rail, y + height - vs);
  canvas_.Line(rail - 1, y - vs, rail - 1, y + height - vs);
  canvas_.penColor = LadderColor::Window();
  canvas_.Line(x - hs, y - vs - 1, x + NumberColumnWidth - hs, y - vs - 1);
  // The painters of the input side, the output side and the right rail set no pen colour, so the
  // black left here is the one they draw with.
  canvas_.penColor = LadderColor::Black;
}

void TLadderPainter::DrawNumberBox(TLDPoint position, TLDNetwork& network, const QColor& colour) {
  const int hs = view_.horzScroll, vs = view_.vertScroll;
  const int x = position.x, y = position.y;
  canvas_.FillRect(x - hs, y - vs, x + NumberColumnWidth - hs, y + network.height - vs, colour);
  // The number is written in size 10 at every zoom step, smaller where the
  // font would not fit its five digits into the box.
  const int size = canvas_.FontSize();
  const std::string number = NetworkNumberText(network.number);
  // Each width is measured in the size just set, so SetFontSize has to come before TextWidth. A
  // number that fits at 8 points is tried at 10, 9 and 8; at 6 points the search stops even if the
  // text is still too wide.
  int points = 10;
  canvas_.SetFontSize(points);
  while (points > 6 && canvas_.TextWidth(number) > NumberColumnWidth - 2) canvas_.SetFontSize(--points);
  canvas_.TextOut(x - hs + 1, y - vs + 2, number);
  canvas_.SetFontSize(size);
  canvas_.brushColor = LadderColor::Window();
}

void TLadderPainter::DrawCompleteStrip(TLDPoint position, TLDNetwork& network, const QColor& colour) {
  const int hs = view_.horzScroll, vs = view_.vertScroll;
  const int x = position.x, y = position.y;
  canvas_.FillRect(x + NumberColumnWidth + 2 - hs, y - vs, x + NumberColumnWidth + RailGap - 2 - hs,
                   y + network.height - vs, colour);
}

void TLadderPainter::DrawNetworkComment(TLDNetwork& network) {
  if (!view_.showDeviceComments || TrimBlanks(network.comment).empty()) return;
  const QColor saved = canvas_.fontColor;
  canvas_.fontColor = LadderColor::Olive;
  const int lineHeight = canvas_.TextHeight("H");
  const int x = network.position.x + RailGap + NumberColumnWidth - view_.horzScroll + 2;
  const int y = network.position.y - view_.vertScroll + 1;
  const std::vector<std::string> lines = SplitTextLines(network.comment);
  for (size_t i = 0; i < lines.size(); ++i) canvas_.TextOut(x, y + int(i) * lineHeight, lines[i]);
  canvas_.fontColor = saved;
}

// Draws the two vertical lines that join the branches of a parallel block, from the middle of its
// first row down. They end where the last branch connects and not at the block's last row, as that
// branch may itself be several rows high.
void TLadderPainter::DrawBlockLinks(const TLDNode& block) {
  const int links = block.LinkCount();
  // With no branch, links - 1 would be -1 below, so the method ends here. The flag lasts as long
  // as the painter and is set even when there is no handler.
  if (links == 0) {
    if (reportError && !errorReported_) reportError("Error");
    errorReported_ = true;
    return;
  }
  const int w = W(), ch = LadderView().GetCellHeight();
  const int r = block.Height() - 1;
  const int lastHeight = block.BranchHeight(links - 1);
  const TLDLink* last = block.Link(links - 1);
  int rightRows = r, leftRows = r;
  if (last && last->size() > 1) {
    // The right line follows the first cell after the head of the link, the left line its last
    // cell. In a block 4 rows high whose last branch takes 2, r is 3; an R of 1 gives 3 + 1 - 2 =
    // 2, so the line ends at the upper row of that branch.
    const int R = std::next(last->begin())->RightLinkRows();
    const int Lf = last->back().LeftLinkRows();
    if (R < lastHeight) rightRows = r + R - lastHeight;
    if (Lf < lastHeight) leftRows = r + Lf - lastHeight;
  }
  const int bx = block.topLeft.x - view_.horzScroll;
  const int top = block.topLeft.y + ch / 2 - view_.vertScroll;
  canvas_.Line(bx, top, bx, top + ch * rightRows);
  // The block's own x is that of the right line. The left one lies the width of branch 0 away: 3
  // cells of 80 make 240 pixels.
  const int lx = bx - block.BranchWidth(0) * w;
  canvas_.Line(lx, top, lx, top + ch * leftRows + 1);
}

void TLadderPainter::DrawInputSide(TLDNetwork& network) {
  const int hs = view_.horzScroll, vs = view_.vertScroll;
  std::vector<TLDNode*> nodes;
  network.CollectNodes(nodes);
  for (TLDNode* e : nodes) {
    // Handled before the row test, because the lines of a tall block can cross the window while
    // its first row lies outside.
    if (e->IsMacroBlock()) {
      DrawBlockLinks(*e);
      continue;
    }
    if (e->IsLinkHeader() || (!view_.printing && !RowVisible(*e))) continue;
    if (e->IsInputApi()) {
      DrawApiBox({e->topLeft.x - hs, e->topLeft.y - vs}, *e, network);
    } else {
      // The text reaches DrawElementComment through this member, so it is set before DrawNode and
      // emptied after it; otherwise a later element could show it.
      DrawComment = DeviceComment(e->operand);
      DrawNode({e->topLeft.x - hs, e->topLeft.y - vs}, *e);
      DrawComment.clear();
    }
  }
  const TLDNode& start = network.input.front();
  if (!network.HasInputElements()) {
    const int m = network.position.y + network.CommentHeight() + LadderView().GetCellHeight() / 2 - vs;
    canvas_.Line(NumberColumnWidth + RailGap - hs, m, start.bottomRight.x - hs + 1, m);
  }
  // One pixel to the left makes up for the x + 1 at which DrawNode begins this line: a start node
  // at 100 with a cell of 80 is drawn from 100 to 181.
  DrawNode({start.topLeft.x - 1 - hs, start.topLeft.y - vs}, start);
}

void TLadderPainter::DrawOutputSide(TLDNetwork& network) {
  const int hs = view_.horzScroll, vs = view_.vertScroll;
  const int w = W(), ch = LadderView().GetCellHeight();
  const int s = network.input.front().bottomRight.x;
  if (network.output.empty()) {
    const int m = network.position.y + network.CommentHeight() + ch / 2 - vs;
    canvas_.Line(s + 1 - hs, m, s + w + 1 - hs, m);
    return;
  }
  const int outputWidth = network.OutputWidth();
  const TLDNode* lastDrawn = nullptr;
  for (TLDNode& o : network.output) {
    const int middle = o.topLeft.y + ch / 2 - vs;
    if (!view_.printing) {
      // Leaving the loop at the first output below the window needs the outputs to be in order
      // from top to bottom; one above the window is just passed over.
      if (middle < view_.client.top()) continue;
      if (middle > view_.client.top() + view_.client.height()) break;
    }
    const int x = o.topLeft.x - hs, y = o.topLeft.y - vs;
    if (o.IsOutputApi()) {
      DrawApiBox({x, y}, o, network);
    } else {
      DrawComment = DeviceComment(o.operand);
      DrawNode({x, y}, o);
      DrawComment.clear();
      // Fills the room beside an output narrower than the widest one. With cells of 80, an
      // outputWidth of 3 and a coil at 500, the line runs from 580 to 580 + 160 + 1 = 741, which
      // is where DrawRightRail puts the rail when s is 500.
      canvas_.Line(x + w, y + ch / 2, x + w + w * (outputWidth - 1) + 1, y + ch / 2);
    }
    lastDrawn = &o;
  }
  if (lastDrawn) {
    const int x = lastDrawn->topLeft.x - hs;
    const int first = network.output.front().topLeft.y + ch / 2 - vs;
    const int last = lastDrawn->topLeft.y + ch / 2 - vs;
    canvas_.Line(x, first, x, last + 1);
  }
}

void TLadderPainter::DrawRightRail(TLDNetwork& network) {
  const int hs = view_.horzScroll, vs = view_.vertScroll;
  const int w = W(), h = H();
  const int s = network.input.front().bottomRight.x;
  const int c = s + std::max(1, network.OutputWidth()) * w + 1;
  const int top = network.position.y;
  const int commentHeight = network.CommentHeight();
  const int bottom = top + commentHeight + network.Rows() * h;
  canvas_.Line(c - hs, top - vs, c - hs, bottom - vs);
  canvas_.Line(c + 1 - hs, top - vs, c + 1 - hs, bottom - vs);
  const int j = network.JunctionX();
  if (j < s + 1) {
    const int r = top + commentHeight + h / 2 - vs;
    canvas_.Line(j - hs, r, s + 1 - hs, r);
  }
}

void TLadderPainter::ClearNetworkArea(TLDNetwork& network) {
  canvas_.SaveColours();
  const int hs = view_.horzScroll, vs = view_.vertScroll;
  const int top = network.position.y;
  // The rail and the upper separator are kept by starting one pixel to the right of the one and
  // below the other.
  canvas_.FillRect(RailGap + NumberColumnWidth + 1 - hs, top + 1 - vs, view_.client.width(),
                   top + 1 - vs + network.BodyHeight(), LadderColor::Window());
  canvas_.RestoreColours();
}

void TLadderPainter::DrawFrame(const TLDRect& rect) {
  const bool dotted = canvas_.penDotted;
  canvas_.penWidth = 1;
  canvas_.penDotted = true;
  canvas_.Line(rect.left, rect.top, rect.left, rect.bottom);
  canvas_.Line(rect.left, rect.bottom, rect.right, rect.bottom);
  canvas_.Line(rect.right, rect.bottom, rect.right, rect.top);
  canvas_.Line(rect.right, rect.top, rect.left, rect.top);
  canvas_.penDotted = dotted;
  // Kept with the scroll added, so that the place stays right after scrolling: a left edge of 120
  // at a scroll of 40 is stored as 160.
  CursorFrameRect = {rect.left + view_.horzScroll, rect.top + view_.vertScroll, rect.right + view_.horzScroll,
                     rect.bottom + view_.vertScroll};
}

void TLadderPainter::DrawStartCursor(TLDPoint point) {
  const int w = W(), h = H();
  // At a cell height of 64 the frame reaches from 22 to 42, about the height of the contact bars,
  // which use the same sixteenths.
  DrawFrame({point.x, point.y + (h / 16) * 5 + 2, point.x + w - 1, point.y + (h / 16) * 11 - 2});
}
