// Element painters: one cell of a network by its type, the cells of
// instruction boxes, and the live marks and values drawn into them.
#include <iterator>

#include "editorhost.h"
#include "laddercanvas.h"
#include "ladderpainter.h"
#include "livevalues.h"
#include "motionoperands.h"
#include "textutils.h"

namespace {

// The cell sizes and their fixed fractions; divisions come first.
struct TCellMetrics {
  // The widths are four, five and six tenths and a quarter of a cell, and H(n) is n sixteenths of
  // its height. A width of 86 has tenths of 8, giving 32, 40 and 48, so w5 stays exactly midway
  // between w4 and w6; multiplying first would give 34, 43 and 51.
  int w, h, w4, w5, w6, wq;
  int H(int n) const { return (h / 16) * n; }
};

TCellMetrics Metrics() {
  const int w = LadderView().GetCellWidth();
  const int h = LadderView().GetCellHeight();
  // The values fill the fields in the order of their declaration, so the two lists have to be
  // changed together.
  return {w, h, (w / 10) * 4, (w / 10) * 5, (w / 10) * 6, w / 4};
}

const std::string Unknown = "???";

}  // namespace

void TLadderPainter::DrawContactState(TLDPoint p, bool on) {
  // IsDeviceOn gives 0 when there is no value at all, which an inverted contact turns into ON.
  // Testing for displayed bits here keeps such contacts dark while nothing is monitored.
  if (!on || !HasLiveBits()) return;
  const int w = LadderView().GetCellWidth(), h = LadderView().GetCellHeight();
  // Stays between the contact bars: in a cell 80 wide the fill goes from x + 36 to x + 45, with
  // the bars at 32, 33, 47 and 48.
  canvas_.FillRect(p.x + (w / 10) * 4 + w / 20, p.y + (h / 16) * 6, p.x + (w / 10) * 6 - w / 20 + 1,
                   p.y + (h / 16) * 10, LadderColor::Lime);
}

// The operand in the clip (left, top) - (x + w - 1, y + h), centred when it
// is narrower than a cell, else from the clip's left.
void TLadderPainter::DrawOperand(const TLDNode& element, int left, int top, bool redUnknown) {
  const TCellMetrics m = Metrics();
  // The place comes from the element's own rectangle and not from the caller's point, so both have
  // to agree or the centred text leaves its clip.
  const int x = element.topLeft.x - view_.horzScroll, y = element.topLeft.y - view_.vertScroll;
  const int tw = canvas_.TextWidth(element.operand);
  const QColor saved = canvas_.fontColor;
  if (redUnknown && element.operand == Unknown) canvas_.fontColor = LadderColor::Red;
  const int tx = tw < m.w ? x + m.w / 2 - tw / 2 - 1 : left;
  canvas_.TextRect(left, top, x + m.w - 1, y + m.h, tx, top, element.operand);
  canvas_.fontColor = saved;
}

// The device comment below a contact or coil, in the clip from `left` to
// the cell's right, below the element's lower line.
void TLadderPainter::DrawElementComment(int x, int y, int left) {
  if (!view_.showDeviceComments) return;
  const TCellMetrics m = Metrics();
  const int top = y + m.H(11) + 1;
  const int cw = canvas_.TextWidth(DrawComment);
  int tx;
  // A text exactly as wide as the cell already counts as too wide and starts at the clip's left,
  // so that its beginning is the part that can be read.
  if (cw < m.w) {
    if (TrimBlanks(DrawComment).empty()) return;
    tx = x + m.w / 2 - cw / 2 - 1;
  } else {
    tx = left;
  }
  const QColor saved = canvas_.fontColor;
  canvas_.fontColor = LadderColor::Olive;
  canvas_.TextRect(left, top, x + m.w - 1, y + m.h, tx, top, DrawComment);
  canvas_.fontColor = saved;
  NoteIfCut(x, y, x + m.w, left, x + m.w - 1, tx);
}

void TLadderPainter::NoteIfCut(int x, int y, int cellRight, int left, int right, int tx) {
  if (!cutComments || TrimBlanks(DrawComment).empty()) return;
  const bool lines = DrawComment.find_first_of("\r\n") != std::string::npos;
  // A text with a line break counts as cut whatever its width. In a clip from 101 to 179, a text
  // from 101 that is 70 wide ends at 171 and fits; one 90 wide ends at 191 and is noted.
  if (!lines && tx >= left && tx + canvas_.TextWidth(DrawComment) <= right) return;
  // A QRect made of two points includes the second one, hence the - 1 on both: a cell from 100 to
  // 180 covers 100 to 179.
  cutComments->push_back({QRect(QPoint(x, y), QPoint(cellRight - 1, y + Metrics().h - 1)), DrawComment});
}

void TLadderPainter::DrawContact(TLDPoint p, const TLDNode& element, bool liveMark, bool inverted) {
  const TCellMetrics m = Metrics();
  const int x = p.x, y = p.y, mid = y + m.h / 2;
  DrawOperand(element, x + 1, y + 1, true);
  DrawElementComment(x, y, x + 1);
  canvas_.Line(x + 1, mid, x + m.w4, mid);
  canvas_.Line(x + m.w6, mid, x + m.w + 1, mid);
  for (int bx : {x + m.w4, x + m.w4 + 1, x + m.w6, x + m.w6 - 1}) canvas_.Line(bx, y + m.H(5) + 2, bx, y + m.H(11) - 1);
  if (liveMark) {
    const bool on = IsDeviceOn(element.operand) != 0;
    // A normally closed contact conducts while its bit is 0, so its mark is the opposite of the
    // bit.
    DrawContactState(p, inverted ? !on : on);
  }
}

void TLadderPainter::DrawStepContact(TLDPoint p, const TLDNode& element) {
  const TCellMetrics m = Metrics();
  const int x = p.x, y = p.y, mid = y + m.h / 2;
  DrawOperand(element, x + 2, y + 2, false);
  canvas_.TextOut(x + m.w / 2 - 3, y + m.H(9), "S");
  canvas_.Line(x + 1, y + m.H(11), x + m.w4, y + m.H(11));
  canvas_.Line(x + m.w6, y + m.H(11), x + m.w + 1, y + m.H(11));
  for (int bx : {x + m.w4, x + m.w4 + 1, x + m.w6 - 1, x + m.w6}) canvas_.Line(bx, mid, bx, y + m.H(14));
}

void TLadderPainter::DrawCoil(TLDPoint p, const TLDNode& element) {
  const TCellMetrics m = Metrics();
  const int x = p.x, y = p.y, mid = y + m.h / 2;
  DrawOperand(element, x + 2, y + 2, true);
  DrawElementComment(x, y, x + 2);
  // The box that bounds the arcs is one pixel wider than the bars of a contact on both sides. Two
  // arcs a pixel apart thicken each half. The last four arguments are the start and the end, and
  // swapping them would draw the rest of the outline instead.
  const int l = x + m.w4 - 1, t = y + m.H(5) + 1, r = x + m.w6 + 1, b = y + m.H(11);
  // "(" counter-clockwise down the left side, ")" clockwise down the right.
  canvas_.Arc(l, t, r, b, x + m.w4 + 1, t, x + m.w4 + 1, b);
  canvas_.Arc(l, t, r, b, x + m.w4 + 2, t, x + m.w4 + 2, b);
  canvas_.Arc(l, t, r, b, x + m.w6 - 1, b, x + m.w6 - 1, t);
  canvas_.Arc(l, t, r, b, x + m.w6, b, x + m.w6, t);
  canvas_.Line(x + 1, mid, x + m.w4, mid);
  canvas_.Line(x + m.w6, mid, x + m.w + 1, mid);
  DrawContactState(p, IsDeviceOn(element.operand) != 0);
}

// Draws the shape at the given point, which should be the element's place in the window, since
// operand texts are placed by the element itself. Types without a case and outside the box range
// draw nothing.
void TLadderPainter::DrawNode(TLDPoint p, const TLDNode& element) {
  const TCellMetrics m = Metrics();
  const int x = p.x, y = p.y, mid = y + m.h / 2;
  switch (element.type) {
    case CellType::Contact:
      DrawContact(p, element, true, false);
      break;
    case CellType::ContactNC:
      // The slash is drawn over the live mark.
      DrawContact(p, element, true, true);
      canvas_.Line(x + m.w6 - 4, y + m.H(5) + 2, x + m.w4 + 4, y + m.H(11) - 1);
      break;
    case CellType::ContactRising:
    case CellType::ContactFalling: {
      // Edge contacts get no live mark, as the level of the bit does not tell whether an edge has
      // just passed.
      DrawContact(p, element, false, false);
      const int pen = canvas_.penWidth;
      // The stem is shortened by the pen width at both ends, so that a thicker pen does not stick
      // out beyond the tip of the arrow.
      canvas_.Line(x + m.w5, y + m.H(5) + pen + 2, x + m.w5, y + m.H(11) - pen - 1);
      if (element.type == CellType::ContactRising) {
        canvas_.Line(x + m.w5, y + m.H(5) + 2, x + m.w4, y + m.H(8));
        canvas_.Line(x + m.w5, y + m.H(5) + 2, x + m.w6, y + m.H(8));
      } else {
        canvas_.Line(x + m.w5, y + m.H(11) - 1, x + m.w4, y + m.H(8) - 1);
        canvas_.Line(x + m.w5, y + m.H(11) - 1, x + m.w6, y + m.H(8) - 1);
      }
      break;
    }
    case CellType::StepContact:
      DrawStepContact(p, element);
      break;
    case CellType::Coil:
      DrawCoil(p, element);
      break;
    case CellType::Line:
      canvas_.Line(x + 1, mid, x + m.w + 1, mid);
      break;
    case CellType::Inverter:
      canvas_.Line(x + 1, y + m.H(11), x + m.w + 1, y + m.H(11));
      // The slash crosses the wire at its middle: with a height of 64 it climbs from 55 to 33, and
      // the wire lies at 44.
      canvas_.Line(x + m.w4 + 4, y + m.H(14) - 1, x + m.w6 - 4, mid + 1);
      break;
    case CellType::StartNode:
      canvas_.Line(x + 1, mid, x + m.w + 2, mid);
      break;
    default:
      // Rests on the order of the enumerators: the box and compare cells have to stay together
      // between these two, or DrawBoxCell is no longer reached for them.
      if (element.type >= CellType::BoxSingle && element.type <= CellType::BoxBottomLast) DrawBoxCell(p, element);
      break;
  }
}

// The point is not used, as the cells carry their own rectangles. ApiBoxOn is set before the first
// cell, since DrawBoxCell reads it for the fill, and it keeps its value until the next box.
void TLadderPainter::DrawApiBox(TLDPoint, const TLDNode& box, TLDNetwork&) {
  ApiBoxOn = IsApiBoxOn(box);
  if (!box.links) return;
  // In a motion statement only the registers get their comments: positions,
  // speeds and M-codes (G00 X0 Y0 M10) are no devices, as the used marks
  // count them.
  auto operandComment = [this, &box](const TLDNode& cell) {
    return DeviceComment(
        CellCommentDevice(box, cell, [](const std::string& word) { return EditorHost().IsMotionInstruction(word); }));
  };
  for (const TLDLink& row : *box.links) {
    // Begins behind the first cell of the row, which is not drawn; a row therefore has to hold at
    // least that one.
    for (auto cell = std::next(row.begin()); cell != row.end(); ++cell) {
      // An operand may run on over the empty cells behind it: in a row of D0, empty, empty, K5 the
      // cell of D0 gets 3. An empty cell keeps 1.
      TextSpanCells = 1;
      if (!cell->operand.empty())
        for (auto next = std::next(cell); next != row.end() && next->operand.empty(); ++next) ++TextSpanCells;
      DrawComment.clear();
      CommentSpanCells = 1;
      if (view_.showDeviceComments) {
        const bool head = cell->type == CellType::BoxSingle || cell->type == CellType::BoxRowFirst ||
                          cell->type == CellType::CompareFirst;
        // The first cell of a row carries the comment of the whole box, the others that of their
        // own device. The count that follows stops at the next cell with a comment, so two
        // comments never share a cell.
        DrawComment = head ? box.comment : operandComment(*cell);
        for (auto next = std::next(cell); next != row.end() && TrimBlanks(operandComment(*next)).empty(); ++next)
          ++CommentSpanCells;
      }
      DrawNode({cell->topLeft.x - view_.horzScroll, cell->topLeft.y - view_.vertScroll}, *cell);
      DrawComment.clear();
    }
  }
}

// Paints in layers: live value, ON fill, text, comment and the frame last. The fill has to come
// before the text, which it would otherwise cover. Cells of boxes with several rows skip all but
// operand and frame.
void TLadderPainter::DrawBoxCell(TLDPoint p, const TLDNode& cell) {
  const TCellMetrics m = Metrics();
  const int x = p.x, y = p.y, w = m.w, h = m.h, wq = m.wq, mid = y + h / 2;
  const int t = cell.type;
  const int operandX = x + w / 10 + 3;
  auto line = [this](int x1, int y1, int x2, int y2) { canvas_.Line(x1, y1, x2, y2); };

  if (t >= CellType::BoxTopFirst) {
    // Cells of a box of several rows: the operand only, then the frame.
    canvas_.TextOut(x + wq + 3, y + m.H(9), cell.operand);
  } else {
    const bool mnemonic = t == CellType::BoxSingle || t == CellType::BoxRowFirst || t == CellType::CompareFirst;
    const bool spans = t == CellType::BoxRowMiddle || t == CellType::CompareFirst || t == CellType::CompareMiddle;
    // Right end of the live value: a cell 80 wide whose text spans 3 cells gives x + 237, a last
    // cell x + 76, short of its frame line at x + 78.
    const int right = spans ? x + w * TextSpanCells - 3 : x + w - 4;

    // Live value above an operand cell.
    if (!mnemonic && IsMonitoringOn()) {
      const std::string value = GetOperandValueText(cell.operand, cell.parent);
      const QColor savedColour = canvas_.fontColor;
      const int savedSize = canvas_.FontSize();
      canvas_.fontColor = LadderColor::Red;
      // The value has a size of its own, so the old size and colour are put back before the
      // operand is written.
      canvas_.SetFontSize(view_.valueFontSize);
      canvas_.TextRect(operandX, y + 1, right, y + m.H(6) - 1, operandX, y + 1, value);
      canvas_.SetFontSize(savedSize);
      canvas_.fontColor = savedColour;
    }
    // ON fill of an output SET or RST box.
    if (ApiBoxOn) {
      if (t == CellType::BoxRowFirst)
        canvas_.FillRect(x + wq + 3, y + m.H(5) + 1, x + w, y + m.H(11), LadderColor::Lime);
      if (t == CellType::BoxRowMiddle) canvas_.FillRect(x, y + m.H(5) + 1, x + w, y + m.H(11), LadderColor::Lime);
      if (t == CellType::BoxRowLast) canvas_.FillRect(x, y + m.H(5) + 1, x + w - 3, y + m.H(11), LadderColor::Lime);
    }
    // Mnemonic or operand text.
    if (mnemonic) {
      const QColor saved = canvas_.fontColor;
      if (cell.operand == Unknown) canvas_.fontColor = LadderColor::Red;
      const int tx = x + wq + 4, ty = y + m.H(6);
      if (t == CellType::BoxSingle)
        canvas_.TextRect(tx, y + 1, x + w - 3, y + h, tx, ty, cell.operand);
      else if (t == CellType::CompareFirst)
        canvas_.TextRect(tx, y + 1, x + w * TextSpanCells - 3, y + h, tx, ty, cell.operand);
      else
        canvas_.TextOut(tx, ty, cell.operand);
      canvas_.fontColor = saved;
    } else if (!cell.operand.empty()) {
      if (t == CellType::CompareMiddle)
        canvas_.TextRect(operandX, y + 1, x + w * TextSpanCells - 3, y + h, operandX, y + m.H(6), cell.operand);
      else if (t == CellType::CompareLast)
        canvas_.TextRect(operandX, y + 1, x + w - 4, y + h, operandX, y + m.H(6), cell.operand);
      else
        canvas_.TextOut(operandX, y + m.H(6), cell.operand);
    }
    // Box comment under the first cell, device comments under the operands.
    if (view_.showDeviceComments && !TrimBlanks(DrawComment).empty()) {
      const int cw = canvas_.TextWidth(DrawComment);
      // Comments of middle and last cells begin at the same x as their operand and are not
      // centred, even when they are short.
      const bool centres = t != CellType::BoxRowMiddle && t != CellType::BoxRowLast;
      int tx = mnemonic ? x + 2 : operandX;
      if (centres && cw < w) tx = x + w / 2 - cw / 2 - 1;
      const int top = y + m.H(11) + 1;
      // A comment stays under its cell and the following cells of the row
      // that show none, inside the box: it never runs into another comment
      // or past the box to the right rail.
      const bool last = t == CellType::BoxRowLast || t == CellType::CompareLast;
      // With cells of 80, a comment that may cover 2 cells is clipped at x + 157, and one in a
      // last cell at x + 76.
      const int clipRight = t == CellType::BoxSingle ? x + w - 3 : x + w * CommentSpanCells - (last ? 4 : 3);
      const QColor saved = canvas_.fontColor;
      canvas_.fontColor = LadderColor::Olive;
      canvas_.TextRect(std::min(tx, x), top, clipRight, y + h, tx, top, DrawComment);
      canvas_.fontColor = saved;
      // The rectangle handed on covers at least the whole cell, though the clip of a single or
      // last cell ends a few pixels before it.
      NoteIfCut(x, y, std::max(x + w, clipRight), std::min(tx, x), clipRight, tx);
    }
  }

  // One pixel or more outside the ON fill: at a height of 64 the frame lies at 19 and 45, and the
  // fill goes from 21 to 44.
  const int top = y + m.H(5) - 1, bottom = y + m.H(11) + 1;
  switch (t) {
    case CellType::BoxSingle:
      line(x + 1, mid, x + wq + 1, mid);
      line(x + wq + 1, top, x + w - 1, top);
      line(x + wq + 1, bottom, x + w - 1, bottom);
      line(x + wq + 1, top, x + wq + 1, bottom);
      line(x + w - 2, top, x + w - 2, bottom);
      break;
    case CellType::BoxRowFirst:
      line(x + 1, mid, x + wq + 1, mid);
      line(x + wq + 1, top, x + w + 1, top);
      line(x + wq + 1, bottom, x + w + 1, bottom);
      line(x + wq + 1, top, x + wq + 1, bottom);
      break;
    // Middle cells have no sides; their lines run to x + w + 1, where those of the next cell
    // begin.
    case CellType::BoxRowMiddle:
      line(x + 1, top, x + w + 1, top);
      line(x + 1, bottom, x + w + 1, bottom);
      break;
    case CellType::BoxRowLast:
      line(x + 1, top, x + w - 2, top);
      line(x + 1, bottom, x + w - 2, bottom);
      line(x + w - 2, top, x + w - 2, bottom + 1);
      break;
    // A comparison looks like a wide contact: a double bar at a quarter of the first cell and
    // another at three quarters of the last. Middle cells have no case here and show their text
    // alone.
    case CellType::CompareFirst:
      line(x + 1, mid, x + wq + 1, mid);
      line(x + wq + 1, y + m.H(5) + 2, x + wq + 1, y + m.H(11) - 1);
      line(x + wq + 2, y + m.H(5) + 2, x + wq + 2, y + m.H(11) - 1);
      break;
    case CellType::CompareLast: {
      const int v = x + (w / 4) * 3;
      line(v + 1, y + m.H(5) + 2, v + 1, y + m.H(11) - 1);
      line(v, y + m.H(5) + 2, v, y + m.H(11) - 1);
      line(v + 1, mid, x + w + 1, mid);
      break;
    }
    // From here on the sides run to the cell's lower edge and go on from the upper edge of the row
    // below, so that the frame closes over any number of rows. The wire enters at the first row,
    // at eleven sixteenths of its height.
    case CellType::BoxTopFirst:
      line(x + 1, y + m.H(11), x + wq + 1, y + m.H(11));
      line(x + wq + 1, y + m.H(6), x + w + 1, y + m.H(6));
      line(x + wq + 1, y + m.H(6), x + wq + 1, y + h);
      break;
    case CellType::BoxTopMiddle:
      line(x + 1, y + m.H(6), x + w + 1, y + m.H(6));
      break;
    case CellType::BoxTopLast:
      line(x + 1, y + m.H(6), x + w - 2, y + m.H(6));
      line(x + w - 2, y + m.H(6), x + w - 2, y + h);
      break;
    case CellType::BoxMidFirst:
      line(x + wq + 1, y, x + wq + 1, y + h);
      break;
    case CellType::BoxMidLast:
      line(x + w - 2, y, x + w - 2, y + h);
      break;
    // The bottom line stays two pixels above the cell's lower edge, and the sides end with it.
    case CellType::BoxBottomFirst:
      line(x + wq + 1, y, x + wq + 1, y + h - 2);
      line(x + wq + 1, y + h - 2, x + w + 1, y + h - 2);
      break;
    case CellType::BoxBottomMiddle:
      line(x + 1, y + h - 2, x + w + 1, y + h - 2);
      break;
    case CellType::BoxBottomLast:
      line(x + w - 2, y, x + w - 2, y + h - 2);
      line(x + 1, y + h - 2, x + w - 1, y + h - 2);
      break;
    default:
      break;
  }
}
