// Network layout in document pixels and the point tests of the editor.
#include <algorithm>
#include <iterator>

#include "ldnetwork.h"

namespace {

// Right edge of a top-level input element: a macro block's anchor x, a cell's
// bottom-right x.
int RightEdge(const TLDNode& e) { return e.IsMacroBlock() ? e.topLeft.x : e.bottomRight.x; }

void ShiftX(TLDNode& e, int dx) {
  e.topLeft.x += dx;
  e.bottomRight.x += dx;
}

// Shifts every cell of the tree below `e` (block contents, box cells), not
// the link headers.
void ShiftContents(TLDNode& e, int dx) {
  if (!e.links) return;
  for (TLDLink& link : *e.links) {
    for (auto it = std::next(link.begin()); it != link.end(); ++it) {
      ShiftX(*it, dx);
      ShiftContents(*it, dx);
    }
  }
}

}  // namespace

// All four comparisons are strict, so a point on a shared border hits neither cell: with cells at
// 0 to 40 and 40 to 80, x = 40 is in none.
bool StrictlyInside(TLDPoint tl, TLDPoint br, TLDPoint p) {
  return tl.x < p.x && p.x < br.x && tl.y < p.y && p.y < br.y;
}

// Hits the contact symbol in the middle and the full-width bands above and below it, but not the
// wire on either side of the symbol. With W = 40, H = 32 and the cell at 0,0, the symbol takes x
// 14 to 26 and y 10 to 22, and the bands take y 1 to 8 and 24 to 30. Division comes before
// multiplication, so W = 45 gives the same symbol range.
bool HitPlainCell(const TLDNode& cell, TLDPoint p) {
  const int W = LadderView().GetCellWidth();
  const int H = LadderView().GetCellHeight();
  const int x = cell.topLeft.x;
  const int y = cell.topLeft.y;
  const bool contact = x + (W / 10) * 4 - 3 < p.x && p.x < x + (W / 10) * 6 + 3 && y + (H / 16) * 5 - 1 < p.y &&
                       p.y < y + (H / 16) * 11 + 1;
  const bool upper = x < p.x && p.x < x + W && y < p.y && p.y < y + (H / 16) * 5 - 1;
  const bool lower = x < p.x && p.x < x + W && y + (H / 16) * 11 + 1 < p.y && p.y < y + H - 1;
  return contact || upper || lower;
}

// ---------------------------------------------------------------- heights and widths

int TLDNetwork::CommentHeight() {
  // A network without a comment still reserves one text line. The corrected count is stored, which
  // is why this method is not const.
  if (commentLines <= 0) commentLines = 1;
  return LadderView().TextHeight("H") * commentLines + CommentMargin;
}

int TLDNetwork::Rows() const {
  int rows = 1;
  // Input elements stand side by side, so the tallest one counts, while outputs are stacked and
  // their heights add up. Input heights 1 and 3 with two output rows give 3.
  for (const TLDNode& e : input) rows = std::max(rows, e.Height());
  return std::max(rows, OutputRows());
}

int TLDNetwork::BodyHeight() const { return Rows() * LadderView().GetCellHeight(); }

int TLDNetwork::OutputWidth() const {
  int w = 1;
  // Only boxes can widen the output column. Plain outputs take the one cell that w starts with.
  for (const TLDNode& o : output)
    if (o.IsOutputApi()) w = std::max(w, o.Width());
  return w;
}

int TLDNetwork::OutputRows() const {
  int rows = 0;
  for (const TLDNode& o : output) rows += o.OutputHeight();
  return rows;
}

int TLDNetwork::PixelWidth() const {
  const int W = LadderView().GetCellWidth();
  // Reads the junction's right edge, so the network must have been laid out at the current cell
  // size.
  return input.front().bottomRight.x + std::max(1, OutputWidth()) * W + 1;
}

int TLDNetwork::JunctionX() const {
  // With no inputs this is the smallest distance that LayoutJunction keeps for the junction.
  if (!HasInputElements()) return 4 * LadderView().GetCellWidth() + RailGap + NumberColumnWidth;
  return RightEdge(*std::next(input.begin()));
}

// ---------------------------------------------------------------- layout

void TLDNetwork::SetPosition(int x, int y) {
  // Places the inputs and the junction only. SetOutputPositions is a separate step and has to
  // follow, since outputs hang on the junction's right edge.
  position = {x, y};
  LayoutInputs();
}

// The series is stored from right to left: the element after the start node is the one next to the
// junction. Elements are therefore placed leftwards from position.x, then everything moves right
// by the total width plus the margins. With W = 40, position.x = 0 and widths 1 and 2, they first
// span -40 to 0 and -120 to -40. The shift of 120 plus margins brings the last one's left edge to
// the margin.
void TLDNetwork::LayoutInputs() {
  const int W = LadderView().GetCellWidth();
  const int H = LadderView().GetCellHeight();
  const int y0 = position.y + CommentHeight();
  int totalW = 0;
  for (auto it = std::next(input.begin()); it != input.end(); ++it) totalW += it->Width();
  const int shift = totalW * W + NumberColumnWidth + RailGap;

  int r = position.x;
  for (auto it = std::next(input.begin()); it != input.end(); ++it) {
    TLDNode& e = *it;
    if (e.IsInputApi()) {
      const int k = e.LinkLength(0);
      e.topLeft = {r - k * W, y0};
      e.bottomRight = {r, y0 + H};
      int i = 0;
      // Cells inside a box run from left to right, opposite to the series, and the link header at
      // the front gets no place.
      for (auto c = std::next(e.links->front().begin()); c != e.links->front().end(); ++c, ++i) {
        c->topLeft = {r - k * W + i * W, y0};
        c->bottomRight = {r - k * W + (i + 1) * W, y0 + H};
      }
      r -= k * W;
    } else if (e.IsMacroBlock()) {
      // A block's anchor is its upper right corner, so r is stored as it is and drops by the
      // block's width only afterwards.
      e.topLeft = {r, y0};
      e.LayoutMacroBlock();
      r -= e.Width() * W;
    } else {
      e.topLeft = {r - W, y0};
      e.bottomRight = {r, y0 + H};
      r -= W;
    }
  }
  for (auto it = std::next(input.begin()); it != input.end(); ++it) {
    ShiftX(*it, shift);
    ShiftContents(*it, shift);
  }
  // The junction goes last because it reads the shifted right edge of the first element.
  LayoutJunction(position);
}

void TLDNetwork::LayoutJunction(TLDPoint p) {
  const int W = LadderView().GetCellWidth();
  const int H = LadderView().GetCellHeight();
  const int y = p.y + CommentHeight();
  const int k = OutputWidth();
  // Leaves room for four cells, so a short network does not pull the junction further left.
  const int minX = 4 * W + RailGap + NumberColumnWidth;
  int jx;
  if (!HasInputElements()) {
    jx = p.x + minX;
  } else {
    const TLDNode& e1 = *std::next(input.begin());
    // Each case yields the element's right edge plus one pixel. For a block that edge is
    // topLeft.x, for the others it lies a width further right.
    if (e1.IsMacroBlock())
      jx = e1.topLeft.x + 1;
    else if (e1.IsInputApi())
      jx = e1.bottomRight.x + 1;
    else
      jx = e1.topLeft.x + W + 1;
    jx = std::max(jx, minX);
  }
  const int clientWidth = LadderView().GetClientWidth();
  // A network narrower than the window has its junction moved right until junction, outputs and
  // rail gap end at the client edge. With a client width of 800, W = 40 and k = 1, jx becomes 720
  // - RailGap.
  if (jx + W * (k + 1) + RailGap < clientWidth) jx = clientWidth - RailGap - W * (k + 1);
  TLDNode& junction = input.front();
  junction.topLeft = {jx, y};
  junction.bottomRight = {jx + W, y + H};
}

void TLDNetwork::SetOutputPositions(TLDPoint p) {
  const TLadderViewContext& view = LadderView();
  const int W = view.GetCellWidth();
  const int H = view.GetCellHeight();
  // Outputs start where the junction cell ends, so LayoutJunction must have run before.
  const int x0 = input.front().bottomRight.x;
  int y = p.y + CommentHeight();
  for (TLDNode& o : output) {
    if (o.IsOutputApi() && o.links) {
      const int c = o.LinkLength(0);
      o.topLeft = {x0, y};
      o.bottomRight = {x0 + c * W, y + H};
      const TLDRect client = view.GetClientRect();
      // Document y less the scroll position gives client y. When this test fails, the cells inside
      // the box keep their earlier coordinates, but the box's own corners and y still advance, so
      // the outputs below it are placed correctly. After scrolling, the positions have to be set
      // again.
      const int middle = o.topLeft.y + H / 2 - view.GetVertScrollPos();
      const bool visible = view.IsWholeDrawing() || (client.top <= middle && middle <= client.bottom);
      for (TLDLink& row : *o.links) {
        if (visible) {
          int i = 0;
          for (auto it = std::next(row.begin()); it != row.end(); ++it, ++i) {
            it->topLeft = {x0 + i * W, y};
            it->bottomRight = {x0 + (i + 1) * W, y + H};
          }
        }
        y += H;
      }
    } else {
      o.topLeft = {x0, y};
      o.bottomRight = {x0 + W, y + H};
      y += H;
    }
  }
}

// ---------------------------------------------------------------- point tests

bool TLDNetwork::InCommentArea(TLDPoint p) {
  // The area ends at the lower of the editor's height and the text height without its margin: 50
  // and 20 give 20.
  const int limit = std::min(LadderView().GetCommentEditorHeight(), CommentHeight() - CommentMargin);
  const int xl = position.x + RailGap + NumberColumnWidth;
  const int W = LadderView().GetCellWidth();
  return xl < p.x && p.x < xl + 4 * W && position.y < p.y && p.y < position.y + limit;
}

bool TLDNetwork::HitTestOutput(TLDPoint p, nodeItrType& position) {
  for (auto it = output.begin(); it != output.end(); ++it) {
    // A box takes hits anywhere within its corners, which span its first row. A plain output uses
    // the finer symbol test.
    const bool hit = it->IsOutputApi() ? StrictlyInside(it->topLeft, it->bottomRight, p) : HitPlainCell(*it, p);
    if (hit) {
      position = it;
      return true;
    }
  }
  return false;
}

bool TLDNetwork::HitTestInput(TLDPoint p, nodeItrType& position) {
  // The junction is tried first, then the outputs, then the input tree. The result may thus be an
  // iterator into either list, and IsInputElement tells which. On a miss, position is left
  // unchanged.
  TLDNode& junction = input.front();
  if (StrictlyInside(junction.topLeft, junction.bottomRight, p)) {
    position = input.begin();
    return true;
  }
  if (HitTestOutput(p, position)) return true;
  std::vector<nodeItrType> nodes;
  CollectNodeItersPreOrder(nodes);
  for (nodeItrType it : nodes) {
    // Blocks have no area of their own, but the walk also returns the cells inside them, so those
    // can be hit. It does not enter input boxes, which are hit as a whole.
    if (it->IsMacroBlock() || it->IsLinkHeader() || it->IsLineFiller()) continue;
    const bool hit = it->IsInputApi() ? StrictlyInside(it->topLeft, it->bottomRight, p) : HitPlainCell(*it, p);
    if (hit) {
      position = it;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- selection frames

int TLDNetwork::OutputRangeWidth(nodeItrType upper, nodeItrType lower, bool& hasBox) {
  // The walk goes down the list from upper and stops at lower, so lower must not come before
  // upper, or every output to the end is counted.
  hasBox = false;
  int widest = 0;
  for (auto it = upper; it != output.end(); ++it) {
    if (it->IsOutputApi()) {
      hasBox = true;
      widest = std::max(widest, it->Width());
    } else {
      widest = std::max(widest, 1);
    }
    if (SamePos(it, lower)) break;
  }
  return widest;
}

void TLDNetwork::InputSelectionRect(nodeItrType a, nodeItrType b, TLDRect& rect) {
  const int W = LadderView().GetCellWidth();
  const int H = LadderView().GetCellHeight();
  auto leftEdge = [W](const TLDNode& e) { return e.IsMacroBlock() ? e.topLeft.x - e.Width() * W : e.topLeft.x; };
  // The ends may arrive in either order. L becomes the one with the smaller x, and a wins a tie.
  nodeItrType L = b->topLeft.x < a->topLeft.x ? b : a;
  nodeItrType R = SamePos(L, a) ? b : a;
  // One cell (also when the ends share no block): its own frame.
  rect = {leftEdge(*L), L->topLeft.y, RightEdge(*L), L->topLeft.y + L->Height() * H};
  if (!SamePos(L, R)) {
    nodeItrType B;
    TLDLocation rl;
    nodeItrType l = L, r = R;
    if (InSameSeries(l, r) && Locate(&*r, rl)) {
      int rows = 1;
      // The series runs from right to left, so the walk starts at r and ends at l. The tallest
      // element sets the frame's height: heights 1, 3 and 1 give 3 rows.
      for (auto it = r; it != rl.series->end(); ++it) {
        rows = std::max(rows, it->Height());
        if (SamePos(it, l)) break;
      }
      rect = {leftEdge(*l), l->topLeft.y, RightEdge(*r), r->topLeft.y + rows * H};
    } else if (FindCommonBlock(L, R, B)) {
      const int la = B->GetLinkIndexOfMacroBlock(L);
      const int lb = B->GetLinkIndexOfMacroBlock(R);
      if (la >= 0 && lb >= 0) {
        const int lo = std::min(la, lb), hi = std::max(la, lb);
        int f = -1, above = 0, through = 0;
        for (int i = lo; i <= hi; ++i) {
          // Finds the smallest filler count among the chosen links. The frame's right edge moves
          // in by that many cells, so it cuts off no link's contents: counts 2 and 1 give one
          // cell.
          const int fi = B->LinkFillerCount(i);
          if (f < 0 || fi < f) f = fi;
        }
        // Branch heights before lo give the top, and those up to hi give the bottom. Heights 1, 2
        // and 1 with lo = 1 and hi = 2 give above = 1 and through = 4.
        for (int i = 0; i <= hi; ++i) {
          if (i < lo) above += B->BranchHeight(i);
          through += B->BranchHeight(i);
        }
        const TLDPoint anchor = B->topLeft;
        rect = {anchor.x - W * B->BranchWidth(0), anchor.y + H * above, anchor.x - W * std::max(f, 0),
                anchor.y + H * through};
      }
    }
  }
  // Pulls the frame in from the cell borders towards the symbols: W = 40 and H = 32 move left by
  // 7, top by 9 and right by -7.
  rect.left += W / 4 - 3;
  rect.top += (H / 16) * 5 - 1;
  rect.right -= W / 4 - 3;
  rect.bottom -= (W / 16) * 3;
}

void TLDNetwork::OutputSelectionRect(nodeItrType a, nodeItrType b, TLDRect& rect) {
  const int W = LadderView().GetCellWidth();
  const int H = LadderView().GetCellHeight();
  // OutputRangeWidth walks downwards, so the ends are sorted by y first.
  nodeItrType U = b->topLeft.y < a->topLeft.y ? b : a;
  nodeItrType D = SamePos(U, a) ? b : a;
  bool hasBox = false;
  const int w = OutputRangeWidth(U, D, hasBox);
  if (hasBox) {
    rect.left = U->topLeft.x + W / 4 - 1;
    rect.top = U->topLeft.y + (H / 16) * (U->IsOutputApi() ? 4 : 5) - 1;
    rect.right = U->topLeft.x + w * W;
    rect.bottom = D->topLeft.y + (H / 16) * (D->IsOutputApi() ? 12 : 11) + 1;
  } else {
    // Without a box the frame follows the symbol area of HitPlainCell, from the upper cell's top
    // to the lower cell's bottom.
    rect.left = U->topLeft.x + (W / 10) * 4 - 3;
    rect.top = U->topLeft.y + (H / 16) * 5 - 1;
    rect.right = D->topLeft.x + (W / 10) * 6 + 3;
    rect.bottom = D->topLeft.y + (H / 16) * 11 + 1;
  }
}
