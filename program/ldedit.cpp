// Network editing: tree lookups, insertions on the input side (single cells,
// series, parallel, around a range) and the output side operations.
//
// The primitives change only the tree; the caller closes every edit with
// PadBlocks, Normalize and a new layout.
#include <algorithm>
#include <iterator>

#include "ldnetwork.h"

namespace {

// The insertion methods below call this themselves once the tree has changed. They nest, so one
// edit may report several times: InsertSeriesLeft at top level does so for each cell through
// InsertNodeLeft and once more at its end.
void MarkModified() { LadderView().MarkModified(); }

// Position of an element counted from the front of the series, where the link header or start node
// is 0. Identity is by node address, so an equal copy does not match; -1 when the element is not
// in this series.
int IndexIn(const TLDLink& series, nodeItrType pos) {
  int i = 0;
  for (auto it = series.begin(); it != series.end(); ++it, ++i)
    if (&*it == &*pos) return i;
  return -1;
}

TLDNode NewBlock(bool topLevel) {
  TLDNode block;
  if (topLevel) block.operand = "B";
  block.workText.clear();
  block.SetProperty(CellProp::MacroBlock, true);
  return block;
}

// Fills a fresh block's links (it has two) with the given cell lists, adding
// links as needed.
void FillLinks(TLDNode& block, const std::vector<std::vector<TLDNode>>& links) {
  for (size_t i = 0; i < links.size(); ++i) {
    if (int(i) >= block.LinkCount()) block.AddLink();
    for (const TLDNode& c : links[i]) block.AppendToLink(int16_t(i), c);
  }
  block.Relink();
}

// Copies the cells of each link, headers left out, so the result stays valid when the block is
// changed or erased afterwards.
std::vector<std::vector<TLDNode>> LinksOf(const TLDNode& block) {
  std::vector<std::vector<TLDNode>> out;
  for (int i = 0; i < block.LinkCount(); ++i) out.push_back(LinkCells(*block.Link(i)));
  return out;
}

}  // namespace

// The first entry of a link is its header, which belongs to that link alone and is skipped; an
// empty link gives no cells.
std::vector<TLDNode> LinkCells(const TLDLink& link) {
  std::vector<TLDNode> cells;
  if (link.empty()) return cells;
  for (auto it = std::next(link.begin()); it != link.end(); ++it) cells.push_back(*it);
  return cells;
}

// ---------------------------------------------------------------- lookups

bool TLDNetwork::FindParentBlock(nodeItrType element, nodeItrType& block) {
  // False has three causes that leave `block` in different states: an element that is not found or
  // whose owner is no macro block leaves it untouched, while a top level element sets it to the
  // element itself.
  TLDLocation loc;
  if (!Locate(&*element, loc)) return false;
  if (!loc.owner) {
    block = element;
    return false;
  }
  if (!loc.owner->IsMacroBlock()) return false;
  block = loc.ownerPos;
  return true;
}

// Tests whether two ends can be seen as one run of a single series, lifting an end to the block
// that holds it where needed. The lifts are written into the caller's iterators, even when the
// result is false, so pass copies if the original ends are still needed. Example: `a` in block B1
// and `b` in block B2 of the same series. Round one finds nothing and lifts `a` to B1; round two
// meets B2 while scanning from B1 and lifts `b` to B2.
bool TLDNetwork::InSameSeries(nodeItrType& a, nodeItrType& b) {
  // Each round lifts `a` one block up, so the nesting depth bounds the loop.
  for (int guard = 0; guard < 4096; ++guard) {
    const bool aIsLeft = !(b->topLeft.x < a->topLeft.x);
    nodeItrType& L = aIsLeft ? a : b;
    nodeItrType& R = aIsLeft ? b : a;
    // Two plain cells in the same column but on different rows stand in parallel, and a cell makes
    // no run with itself.
    if (!L->IsMacroBlock() && !R->IsMacroBlock()) {
      if (SamePos(a, b)) return false;
      if (a->topLeft.x == b->topLeft.x && a->topLeft.y != b->topLeft.y) return false;
    }
    TLDLocation rl, ll;
    if (!Locate(&*R, rl) || !Locate(&*L, ll)) return false;
    // Stored order runs from the junction leftwards, so going forward from R moves left towards L.
    for (auto it = R; it != rl.series->end(); ++it) {
      if (SamePos(it, L)) return true;
      if (it->IsMacroBlock() && it->ContainsNode(&*L)) {
        L = it;
        return true;
      }
    }
    // The same search from L back towards the junction, for an R nested deeper than L. It stops
    // before the first entry, the header or start node.
    for (auto it = L; it != ll.series->begin(); --it) {
      if (SamePos(it, R)) return true;
      if (it->IsMacroBlock() && it->ContainsNode(&*R)) {
        R = it;
        return true;
      }
    }
    nodeItrType parent;
    if (!FindParentBlock(a, parent)) return false;
    a = parent;
    // Once the lifted block also holds `b`, the two ends lie in different links of it or deeper,
    // and lifting further cannot bring them into one series.
    if (parent->ContainsNode(&*b)) return false;
  }
  return false;
}

// Takes the first block in CollectNodeIters order that holds both nodes, so with nested blocks
// that order decides which one is returned.
bool TLDNetwork::FindCommonBlock(nodeItrType a, nodeItrType b, nodeItrType& block) {
  std::vector<nodeItrType> nodes;
  CollectNodeIters(nodes);
  for (nodeItrType it : nodes) {
    if (it->IsMacroBlock() && it->ContainsNode(&*a) && it->ContainsNode(&*b)) {
      block = it;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- single cells

// The target stays in place and becomes a block: link 0 the old target,
// link 1 the new cell.
void TLDNetwork::WrapInBlock(nodeItrType target, const TLDNode& cell) {
  // The copy must come first, because the target's own node is then turned into the block.
  // Iterators to the target stay valid but now denote the block, not the old cell.
  TLDNode old = *target;
  target->operand = "B";
  target->workText.clear();
  target->SetProperty(CellProp::MacroBlock, true);
  target->AppendToLink(0, old);
  target->AppendToLink(1, cell);
  target->Relink();
}

// The target becomes a block whose link 0 holds the old target; it keeps its
// type, operand, comment and work text and loses its other properties.
void TLDNetwork::TurnIntoBlock(nodeItrType target, const std::vector<std::vector<TLDNode>>& newLinks) {
  TLDNode old = *target;
  target->SetProperty(CellProp::MacroBlock, true);
  target->properties = 1u << CellProp::MacroBlock;
  std::vector<std::vector<TLDNode>> links{{old}};
  links.insert(links.end(), newLinks.begin(), newLinks.end());
  FillLinks(*target, links);
}

// Replaces the input series by one block (operand "B"): link 0 the former
// elements, then the given links.
void TLDNetwork::NewTopBlock(const std::vector<std::vector<TLDNode>>& newLinks) {
  TLDNode block = NewBlock(true);
  std::vector<std::vector<TLDNode>> links{LinkCells(input)};
  links.insert(links.end(), newLinks.begin(), newLinks.end());
  FillLinks(block, links);
  // The start node stays in front. The former elements are already copied into link 0, so erasing
  // them loses nothing, but iterators to them are dead from here on.
  input.erase(std::next(input.begin()), input.end());
  input.push_back(std::move(block));
}

// Left of the target means after it in stored order. A `mode` of 2 or more asks for a parallel
// insertion, anything lower for a series one. With the start node as target, a parallel insertion
// applies to the whole input side.
void TLDNetwork::InsertNodeLeft(nodeItrType target, const TLDNode& cell, int mode) {
  TLDLocation loc;
  if (!Locate(&*target, loc) || loc.output) return;
  const bool parallel = mode >= 2;
  // Nothing stands in parallel to a link header.
  if (parallel && target->IsLinkHeader()) return;
  if (SamePos(target, input.begin())) {
    if (!parallel || !HasInputElements()) {
      // (A parallel insertion into a network without inputs goes in series.)
      input.insert(std::next(input.begin()), cell);
    } else if (input.size() == 2 && std::next(input.begin())->IsMacroBlock()) {
      // The input side is already a single block, so the cell becomes one more link of it instead
      // of a block around a block.
      TLDNode& block = *std::next(input.begin());
      block.AddLinkWithCells({cell});
    } else {
      NewTopBlock({{cell}});
    }
  } else if (loc.owner) {
    TLDNode& P = *loc.owner;
    const int16_t k = int16_t(loc.linkNo);
    if (!parallel) {
      P.InsertIntoLinkAfter(k, target, cell);
    } else {
      // True when the target is the leftmost cell of its link and a line filler stands directly to
      // its right. Such a target, like one alone in its link, gets the new cell as a link of P
      // right below its own: for k = 1 the cell goes into link 2 and the old link 2 becomes 3. Any
      // other target is wrapped in a nested block.
      const bool lastWithFillerRight = std::next(target) == loc.series->end() &&
                                       target != std::next(loc.series->begin()) && std::prev(target)->IsLineFiller();
      if (P.LinkLength(k) <= 1 || lastWithFillerRight) {
        P.InsertLink(int16_t(k + 1));
        P.AppendToLink(int16_t(k + 1), cell);
      } else {
        WrapInBlock(target, cell);
      }
    }
  } else if (!parallel) {
    input.insert(std::next(target), cell);
  } else {
    WrapInBlock(target, cell);
  }
  MarkModified();
}

void TLDNetwork::InsertNodeRight(nodeItrType target, const TLDNode& cell, int mode) {
  // The right neighbour is the previous entry in stored order, and inserting left of it lands
  // between the two. For the first cell of a link that entry is the link header. Nothing precedes
  // the start node, so there the call equals InsertNodeLeft.
  if (!SamePos(target, input.begin())) target = std::prev(target);
  InsertNodeLeft(target, cell, mode);
}

// ---------------------------------------------------------------- sequences

void TLDNetwork::InsertNodes(nodeItrType first, nodeItrType last, int direction, const std::vector<TLDNode>& cells) {
  // One position selects the single target methods, two different ones InsertRange; an unknown
  // direction changes nothing.
  if (SamePos(first, last)) {
    if (direction == InsertLeft)
      InsertSeriesLeft(first, cells);
    else if (direction == InsertRight)
      InsertSeriesRight(first, cells);
    else if (direction == InsertParallel)
      InsertSeriesParallel(first, cells);
    return;
  }
  if (direction == InsertLeft || direction == InsertRight || direction == InsertParallel)
    InsertRange(first, last, direction, cells);
}

void TLDNetwork::InsertSeriesLeft(nodeItrType target, const std::vector<TLDNode>& cells) {
  if (cells.empty()) return;
  TLDLocation loc;
  if (!Locate(&*target, loc) || loc.output) return;
  if (!loc.owner) {
    // Each cell goes directly after the target, so the list is walked backwards to keep its order:
    // for {A, B}, B goes in first (target, B), then A (target, A, B).
    for (auto c = cells.rbegin(); c != cells.rend(); ++c) InsertNodeLeft(target, *c, 1);
  } else {
    nodeItrType block;
    if (FindParentBlock(target, block)) {
      TLDNode& P = *loc.owner;
      const int16_t k = int16_t(loc.linkNo);
      TLDLink& link = *loc.series;
      const int index0 = IndexIn(link, target);
      const int fillers0 = P.LinkFillerCount(k);
      int index = index0;
      // An insertion into a link that starts with line fillers can change their number, which
      // moves the target. The index is therefore corrected by the change in the filler count: a
      // target at 3 with fillers going from 2 to 1 is next looked up at 2. The clamp keeps the
      // index on an existing entry, with 0 being the header.
      for (auto c = cells.rbegin(); c != cells.rend(); ++c) {
        const bool firstIsFiller = link.size() > 1 && std::next(link.begin())->IsLineFiller();
        index = std::clamp(index, 0, int(link.size()) - 1);
        P.InsertIntoLinkAfter(k, std::next(link.begin(), index), *c);
        if (firstIsFiller) index = index0 + (P.LinkFillerCount(k) - fillers0);
      }
    }
  }
  MarkModified();
}

void TLDNetwork::InsertSeriesRight(nodeItrType target, const std::vector<TLDNode>& cells) {
  if (!SamePos(target, input.begin())) target = std::prev(target);
  InsertSeriesLeft(target, cells);
}

// Adds cells as links of `block` after its link k: the links of a single
// macro block, or one new link holding the cell(s).
void TLDNetwork::AddLinksAfter(TLDNode& block, int k, const std::vector<TLDNode>& cells) {
  if (cells.size() == 1 && cells[0].IsMacroBlock()) {
    // Moving `at` along keeps the links in their order: with k = 0 and a block of two links they
    // become links 1 and 2, and the former link 1 becomes 3.
    int at = k + 1;
    for (const auto& link : LinksOf(cells[0])) block.InsertLinkWithCells(int16_t(at++), link);
  } else {
    block.InsertLinkWithCells(int16_t(k + 1), cells);
  }
}

// Puts the cells in parallel to the target as one new link, or, when they are a single macro
// block, as that block's own links, which avoids a needless nesting level.
void TLDNetwork::InsertSeriesParallel(nodeItrType target, const std::vector<TLDNode>& cells) {
  if (cells.empty()) return;
  if (cells.size() == 1 && !cells[0].IsMacroBlock()) {
    InsertNodeLeft(target, cells[0], 2);
    return;
  }
  TLDLocation loc;
  if (!Locate(&*target, loc) || loc.output || target->IsLinkHeader()) return;
  const bool oneBlock = cells.size() == 1;
  const std::vector<std::vector<TLDNode>> newLinks =
      oneBlock ? LinksOf(cells[0]) : std::vector<std::vector<TLDNode>>{cells};
  if (SamePos(target, input.begin())) {
    if (input.size() == 2 && std::next(input.begin())->IsMacroBlock()) {
      TLDNode& block = *std::next(input.begin());
      for (const auto& link : newLinks) block.AddLinkWithCells(link);
    } else if (!HasInputElements()) {
      InsertSeriesLeft(target, cells);
    } else {
      NewTopBlock(newLinks);
    }
  } else if (loc.owner && loc.owner->IsMacroBlock() && loc.owner->LinkCellCount(loc.linkNo) == 1) {
    // The target is alone in its link, so the enclosing block can take the new links directly.
    // With other cells in the link, only the target itself may be bridged, which needs a block in
    // its place.
    AddLinksAfter(*loc.owner, loc.linkNo, cells);
  } else {
    TurnIntoBlock(target, newLinks);
  }
  MarkModified();
}

// Insertion relative to a range of two different ends.
void TLDNetwork::InsertRange(nodeItrType a, nodeItrType b, int direction, const std::vector<TLDNode>& cells) {
  const nodeItrType left = b->topLeft.x < a->topLeft.x ? b : a;
  const nodeItrType right = SamePos(left, a) ? b : a;
  // The series test may lift an end to the block that holds it.
  nodeItrType L = left, R = right;
  if (InSameSeries(L, R)) {
    if (direction == InsertLeft) {
      InsertSeriesLeft(L, cells);
      return;
    }
    if (direction == InsertRight) {
      InsertSeriesRight(R, cells);
      return;
    }
    if (cells.empty()) return;
    TLDLocation rl;
    if (!Locate(&*R, rl) || rl.output) return;
    TLDLink& series = *rl.series;
    // The run R..L in stored order.
    std::vector<nodeItrType> run;
    bool reached = false;
    for (auto it = R; it != series.end(); ++it) {
      // The start node and link headers never move into a block.
      if (it->IsStartNode() || it->IsLinkHeader()) break;
      run.push_back(it);
      if (SamePos(it, L)) {
        reached = true;
        break;
      }
    }
    // Nothing has been changed up to here, so giving up leaves the tree as it was.
    if (!reached) return;
    // The run fills its whole link, so the enclosing block takes the new links and no nested block
    // is needed.
    if (rl.owner && rl.owner->IsMacroBlock() && rl.owner->LinkCellCount(rl.linkNo) == int(run.size())) {
      AddLinksAfter(*rl.owner, rl.linkNo, cells);
    } else {
      TLDNode block = NewBlock(rl.owner == nullptr);
      std::vector<TLDNode> runCells;
      for (nodeItrType it : run) runCells.push_back(*it);
      std::vector<std::vector<TLDNode>> links{runCells};
      if (cells.size() == 1 && cells[0].IsMacroBlock()) {
        for (const auto& link : LinksOf(cells[0])) links.push_back(link);
      } else {
        links.push_back(cells);
      }
      FillLinks(block, links);
      // The block enters the list directly, not through a method of the owner, so its parent and
      // link number are set here.
      if (rl.owner) {
        block.parent = rl.owner;
        block.linkIndex = int16_t(rl.linkNo);
      }
      // R marks the insertion point and is itself part of the run, so the block must go in before
      // the run is erased: header, R, M, L becomes header, block, R, M, L and then header, block.
      series.insert(R, std::move(block));
      for (nodeItrType it : run) series.erase(it);
    }
    MarkModified();
    return;
  }

  // The ends lie in different links of a common block. The original ends are used, since
  // InSameSeries may have lifted L or R. The selection then covers whole links from `lo` to `hi`,
  // including those between the two ends.
  nodeItrType C;
  if (!FindCommonBlock(left, right, C)) return;
  const int la = C->GetLinkIndexOfMacroBlock(left);
  const int lb = C->GetLinkIndexOfMacroBlock(right);
  if (la < 0 || lb < 0) return;
  const int lo = std::min(la, lb), hi = std::max(la, lb);
  if (direction == InsertParallel) {
    if (cells.empty()) return;
    AddLinksAfter(*C, hi, cells);
    MarkModified();
    return;
  }
  // All links are selected, so the cells go in series with the block C itself.
  if (hi - lo + 1 == C->LinkCount()) {
    if (direction == InsertLeft)
      InsertSeriesLeft(C, cells);
    else
      InsertSeriesRight(C, cells);
    return;
  }
  // A new block G takes over links lo..hi; link lo then holds G and the cells.
  TLDNode G = NewBlock(false);
  auto first = std::next(C->links->begin(), lo);
  auto last = std::next(first, hi - lo + 1);
  // G receives copies of the links, so this has to happen before EraseLinks removes the originals
  // from C.
  G.links = std::make_unique<TLDLinks>(first, last);
  G.Relink();
  std::vector<TLDNode> linkCells;
  // The entry nearest the junction is stored first, so G ahead of the cells puts them on its left.
  if (direction == InsertLeft) {
    linkCells.push_back(G);
    linkCells.insert(linkCells.end(), cells.begin(), cells.end());
  } else {
    linkCells = cells;
    linkCells.push_back(G);
  }
  // Example with links 0 to 3, lo = 1 and hi = 2: G holds the old links 1 and 2, and C ends up
  // with link 0, the link of G and the cells, and the old link 3. At least one link lies outside
  // the range here, so C keeps two or more.
  C->EraseLinks(int16_t(lo), int16_t(hi - lo + 1));
  C->InsertLinkWithCells(int16_t(lo), linkCells);
  C->Relink();
  MarkModified();
}

// ---------------------------------------------------------------- outputs

void TLDNetwork::AppendOutput(const TLDNode& cell) {
  output.push_back(cell);
  MarkModified();
}

void TLDNetwork::InsertOutputBefore(nodeItrType position, const TLDNode& cell) {
  output.insert(position, cell);
  MarkModified();
}

void TLDNetwork::InsertOutputAfter(nodeItrType position, const TLDNode& cell) {
  // The end position has no successor, so there the cell is simply appended.
  output.insert(position == output.end() ? position : std::next(position), cell);
  MarkModified();
}

// Outputs are stored top to bottom. InsertParallel places the cells below the lower end, any other
// direction above the upper end; an end position appends them.
void TLDNetwork::InsertOutputs(nodeItrType first, nodeItrType last, int direction, const std::vector<TLDNode>& cells) {
  nodeItrType at;
  if (first == last) {
    at = direction == InsertParallel && first != output.end() ? std::next(first) : first;
  } else {
    const bool lastIsLower = !(last->topLeft.y < first->topLeft.y);
    nodeItrType lower = lastIsLower ? last : first;
    nodeItrType upper = lastIsLower ? first : last;
    if (first->topLeft.y == last->topLeft.y) {
      lower = last;
      upper = first;
    }
    at = direction == InsertParallel ? std::next(lower) : upper;
  }
  // `at` stays on the same output while each cell goes in before it, so the cells keep their
  // order.
  for (const TLDNode& c : cells) output.insert(at, c);
  MarkModified();
}

// Unlike the insertions, the two delete methods do not call MarkModified; that is left to the
// caller.
void TLDNetwork::DeleteOutput(nodeItrType position) {
  if (position != output.end()) output.erase(position);
}

// Removes the outputs from the upper to the lower end, both included. The ends may come in either
// order, as their rows decide which is the upper one.
void TLDNetwork::DeleteOutputRange(nodeItrType a, nodeItrType b) {
  nodeItrType upper = b->topLeft.y < a->topLeft.y ? b : a;
  nodeItrType lower = SamePos(upper, a) ? b : a;
  // Erase only when the lower end really follows the upper one.
  for (auto it = upper; it != output.end(); ++it) {
    if (SamePos(it, lower)) {
      output.erase(upper, std::next(lower));
      return;
    }
  }
}
