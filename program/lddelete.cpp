// Deleting on the input side: a block keeps at least two links, an emptied
// link disappears, a block left with one link dissolves into the series that
// holds it, and a link left holding only a nested block takes over its links.
// None of these operations marks the document modified; the editor does.
#include <iterator>

#include "ldnetwork.h"

namespace {

void ReportBrokenTree() { LadderView().ShowMessage("Error"); }

}  // namespace

// Replaces a block by the cells of its one remaining link. Its line fillers
// go: they padded the block, and in the series that takes the cells they
// would stand between elements (padding of the enclosing block is redone by
// PadBlocks).
void TLDNetwork::Dissolve(nodeItrType block) {
  TLDLocation loc;
  if (!Locate(&*block, loc) || loc.output) return;
  if (block->LinkCount() == 0) {
    loc.series->erase(block);
    return;
  }
  const bool topLevel = loc.owner == nullptr;
  for (const TLDNode& c : LinkCells(*block->Link(0))) {
    if (c.IsLineFiller()) continue;
    nodeItrType placed = loc.series->insert(block, c);
    placed->parent = topLevel ? nullptr : loc.owner;
    placed->linkIndex = int16_t(topLevel ? -1 : loc.linkNo);
  }
  loc.series->erase(block);
}

void TLDNetwork::DeleteNode(nodeItrType element) {
  TLDLocation loc;
  if (!Locate(&*element, loc) || loc.output || SamePos(element, input.begin()) || element->IsLinkHeader()) return;
  if (!loc.owner) {
    input.erase(element);
    return;
  }
  if (!loc.owner->IsMacroBlock()) {
    ReportBrokenTree();
    return;
  }
  TLDNode& P = *loc.owner;
  const nodeItrType pPos = loc.ownerPos;
  const int16_t k = int16_t(loc.linkNo);
  TLDLink& link = *loc.series;
  const int n = P.LinkCount();
  const int c = P.LinkCellCount(k);
  TLDLocation ploc;
  if (!Locate(&P, ploc)) {
    ReportBrokenTree();
    return;
  }
  if (!ploc.owner && n < 2) {
    if (c == 1) P.EraseBranch(k);
    return;
  }
  if (c == 1) {
    P.EraseBranch(k);
    if (n == 2) Dissolve(pPos);
    return;
  }
  if (c == 2) {
    nodeItrType other = link.end();
    for (auto it = std::next(link.begin()); it != link.end(); ++it)
      if (!it->IsLineFiller() && !SamePos(it, element)) other = it;
    if (other != link.end() && other->IsMacroBlock()) {
      // The remaining nested block's links merge into P.
      const TLDNode R = *other;
      link.erase(element);
      link.erase(other);
      P.InsertIntoLink(k, link.end(), TLDNode::MakeLine());
      P.AppendCellsToLink(k, LinkCells(*R.Link(0)));
      for (int j = 1; j < R.LinkCount(); ++j) {
        std::vector<TLDNode> cells{TLDNode::MakeLine()};
        const std::vector<TLDNode> rest = LinkCells(*R.Link(j));
        cells.insert(cells.end(), rest.begin(), rest.end());
        P.InsertLinkWithCells(int16_t(k + j), cells);
      }
      return;
    }
    link.erase(element);
    if (other != link.end()) P.InsertIntoLink(k, other, TLDNode::MakeLine());
    return;
  }
  link.erase(element);
  if (P.LinkCellCount(k) > 0) P.InsertIntoLink(k, P.NthCellOfLink(k, 1), TLDNode::MakeLine());
}

void TLDNetwork::DeleteInputRange(nodeItrType a, nodeItrType b) {
  const nodeItrType left = b->topLeft.x < a->topLeft.x ? b : a;
  const nodeItrType right = SamePos(left, a) ? b : a;
  if (SamePos(left, right)) {
    DeleteNode(left);
    return;
  }
  nodeItrType L = left, R = right;
  if (InSameSeries(L, R)) {
    DeleteSeriesRange(R, L);
    return;
  }
  nodeItrType C;
  if (!FindCommonBlock(left, right, C)) return;
  const int la = C->GetLinkIndexOfMacroBlock(left);
  const int lb = C->GetLinkIndexOfMacroBlock(right);
  if (la < 0 || lb < 0) return;
  const int lo = std::min(la, lb), hi = std::max(la, lb);
  DeleteLinks(C, lo, hi - lo + 1);
}

void TLDNetwork::DeleteSeriesRange(nodeItrType right, nodeItrType left) {
  TLDLocation loc;
  if (!Locate(&*right, loc) || loc.output) return;
  TLDLink& series = *loc.series;
  // The run from the right end to the left end in stored order.
  std::vector<nodeItrType> run;
  bool reached = false;
  for (auto it = right; it != series.end(); ++it) {
    if (it->IsLinkHeader()) return;
    run.push_back(it);
    if (SamePos(it, left)) {
      reached = true;
      break;
    }
  }
  if (!reached) return;
  if (!loc.owner) {
    for (nodeItrType it : run)
      if (!SamePos(it, input.begin())) input.erase(it);
    return;
  }
  if (!loc.owner->IsMacroBlock()) {
    ReportBrokenTree();
    return;
  }
  TLDNode& P = *loc.owner;
  const nodeItrType pPos = loc.ownerPos;
  const int16_t k = int16_t(loc.linkNo);
  int w = 0;
  for (nodeItrType it : run) w += it->Width();
  for (nodeItrType it : run) series.erase(it);
  const int c = P.LinkCellCount(k);
  if (c == 0) {
    P.EraseBranch(k);
    if (P.LinkCount() <= 1) Dissolve(pPos);
    return;
  }
  if (c == 1) {
    nodeItrType only = P.NthCellOfLink(k, 1);
    if (!only->IsMacroBlock()) return;
    const TLDNode R = *only;
    series.erase(only);
    std::vector<TLDNode> fillers(size_t(w), TLDNode::MakeLine());
    P.AppendCellsToLink(k, fillers);
    P.AppendCellsToLink(k, LinkCells(*R.Link(0)));
    for (int j = 1; j < R.LinkCount(); ++j) {
      std::vector<TLDNode> cells = fillers;
      const std::vector<TLDNode> rest = LinkCells(*R.Link(j));
      cells.insert(cells.end(), rest.begin(), rest.end());
      P.InsertLinkWithCells(int16_t(k + j), cells);
    }
  }
}

void TLDNetwork::DeleteLinks(nodeItrType block, int first, int count) {
  if (!block->IsMacroBlock()) return;
  if (count >= block->LinkCount()) {
    DeleteNode(block);
    return;
  }
  block->EraseLinks(int16_t(first), int16_t(count));
  if (block->LinkCount() == 1) Dissolve(block);
}
