// The network record: construction, lookups, flattened lists of the input
// tree and the consistency steps that close every edit.
#include "ldnetwork.h"

#include <algorithm>
#include <iterator>
#include "textutils.h"

std::list<TLDNode> CellClipboard;
std::list<TLDNetwork> NetworkClipboard;
std::list<TLDNode> ClipInputCells;
std::list<TLDNode> ClipOutputCells;
std::string DeviceCommentText;

namespace {

bool OperandMissing(const std::string& operand) {
  const std::string t = TrimBlanks(operand);
  return t.empty() || t == "???";
}

// Searches depth first and compares addresses, not contents, so two equal cells stay distinct. A
// cell at top level reports a null owner and link number -1, a nested one reports the cell that
// holds it and the index of its link. On a miss, loc is not written.
bool LocateIn(TLDLink& series, const TLDNode* target, TLDNode* owner, nodeItrType ownerPos, int linkNo, bool output,
              TLDLocation& loc) {
  for (auto it = series.begin(); it != series.end(); ++it) {
    if (&*it == target) {
      loc.series = &series;
      loc.position = it;
      loc.owner = owner;
      loc.ownerPos = ownerPos;
      loc.linkNo = linkNo;
      loc.output = output;
      return true;
    }
    // Goes into any cell with links, boxes included, whereas PreOrder enters macro blocks only.
    if (it->links) {
      int j = 0;
      for (TLDLink& link : *it->links) {
        if (LocateIn(link, target, &*it, it, j, output, loc)) return true;
        ++j;
      }
    }
  }
  return false;
}

}  // namespace

TLDNetwork::TLDNetwork() {
  // The start node is always the first input element and also serves as the junction. Other
  // methods call input.front() and step past begin() without a check, so edits must never remove
  // it.
  TLDNode start;
  start.SetProperty(CellProp::StartNode, true);
  input.push_back(std::move(start));
}

// ---------------------------------------------------------------- lookups

bool TLDNetwork::Locate(const TLDNode* cell, TLDLocation& location) {
  if (!cell) return false;
  // The outputs are searched only when the inputs do not hold the cell, and the flag passed along
  // ends up in location.output.
  return LocateIn(input, cell, nullptr, nodeItrType{}, -1, false, location) ||
         LocateIn(output, cell, nullptr, nodeItrType{}, -1, true, location);
}

// Fillers and link headers count nothing, a box counts one whatever it contains, and a block
// counts itself plus its contents. A block whose links hold two cells and one cell gives 4.
int ElementCount(const TLDNode& cell) {
  if (cell.IsLineFiller() || cell.IsLinkHeader()) return 0;
  int n = 1;
  if (cell.IsMacroBlock() && cell.links)
    for (const TLDLink& link : *cell.links)
      for (const TLDNode& c : link) n += ElementCount(c);
  return n;
}

int TLDNetwork::ElementCount() const {
  int n = 0;
  // The scope operator is needed, because the member of the same name would hide the free
  // function.
  for (const TLDNode& e : input) n += ::ElementCount(e);
  return n;
}

namespace {

// The cursor marks an edit leaves for the window are no part of a cell.
constexpr uint8_t CursorMarks = (1u << CellProp::InputCursorMark) | (1u << CellProp::OutputCursorMark);

// Declared ahead because SameCell and SameSeries call each other down the tree.
bool SameSeries(const TLDLink& a, const TLDLink& b);

bool SameCell(const TLDNode& a, const TLDNode& b) {
  // Screen positions, parent links and workText are not compared. Both cells must agree on having
  // links before the links are dereferenced below.
  if (a.type != b.type || a.operand != b.operand || a.comment != b.comment ||
      (a.properties & ~CursorMarks) != (b.properties & ~CursorMarks) || bool(a.links) != bool(b.links))
    return false;
  if (!a.links) return true;
  return std::equal(a.links->begin(), a.links->end(), b.links->begin(), b.links->end(), SameSeries);
}

bool SameSeries(const TLDLink& a, const TLDLink& b) {
  // The form with both end iterators also yields false when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameCell);
}

}  // namespace

bool TLDNetwork::SameContent(const TLDNetwork& other) const {
  return comment == other.comment && active == other.active && SameSeries(input, other.input) &&
         SameSeries(output, other.output);
}

bool TLDNetwork::IsInputElement(nodeItrType position) {
  TLDLocation loc;
  // False for an output and also for a cell of another network. The iterator is dereferenced, so
  // it must not be an end iterator.
  return Locate(&*position, loc) && !loc.output;
}

bool TLDNetwork::FindNodeByWorkText(const std::string& text, nodeItrType& position) {
  std::vector<nodeItrType> nodes;
  CollectNodeItersPreOrder(nodes);
  // The first match in reading order of the tree wins. Neither the start node nor the outputs are
  // searched, and position keeps its value on a miss.
  for (nodeItrType it : nodes) {
    if (it->workText == text) {
      position = it;
      return true;
    }
  }
  return false;
}

bool TLDNetwork::FindNodeByOperand(const std::string& text, nodeItrType& position) {
  std::vector<nodeItrType> nodes;
  CollectNodeItersPreOrder(nodes);
  for (nodeItrType it : nodes) {
    if (it->operand == text) {
      position = it;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- flattening

// Pre-order walk of the input tree with an explicit stack: each element, then
// (for a macro block) its links, each from its header on. With lastLinkFirst
// the links of a block are taken from the last one to link 0.
void TLDNetwork::PreOrder(std::vector<nodeItrType>& out, bool lastLinkFirst) {
  std::vector<nodeItrType> stack;
  // Seeds the stack from the back, so the element after the start node is popped first. With the
  // start node alone the loop would never meet its stop position, hence the size test.
  if (input.size() > 1)
    for (auto it = std::prev(input.end());; --it) {
      stack.push_back(it);
      if (it == std::next(input.begin())) break;
    }
  while (!stack.empty()) {
    nodeItrType e = stack.back();
    stack.pop_back();
    out.push_back(e);
    if (!e->IsMacroBlock() || !e->links) continue;
    // Push so that the first link to visit comes out next, header first.
    auto pushLink = [&stack](TLDLink& link) {
      // Pushing from the last cell back leaves the header on top.
      for (auto it = link.end(); it != link.begin();) stack.push_back(--it);
    };
    if (lastLinkFirst) {
      for (TLDLink& link : *e->links) pushLink(link);
    } else {
      for (auto l = e->links->rbegin(); l != e->links->rend(); ++l) pushLink(*l);
    }
  }
}

void TLDNetwork::CollectNodeItersPreOrder(std::vector<nodeItrType>& positions) {
  positions.clear();
  PreOrder(positions, false);
}

void TLDNetwork::CollectNodes(std::vector<TLDNode*>& nodes) {
  std::vector<nodeItrType> positions;
  PreOrder(positions, false);
  nodes.clear();
  for (nodeItrType it : positions) nodes.push_back(&*it);
}

void TLDNetwork::CollectNodeItersWithHeaders(std::vector<nodeItrType>& positions) {
  // Reversing a walk that takes the last link first puts contents before their block and link 0
  // before link 1. For A and a block B with links (h0, a) and (h1, b), the walk gives A, B, h1, b,
  // h0, a, and the result is a, h0, b, h1, B, A.
  std::vector<nodeItrType> pre;
  PreOrder(pre, true);
  positions.assign(pre.rbegin(), pre.rend());
}

void TLDNetwork::CollectNodeIters(std::vector<nodeItrType>& positions) {
  std::vector<nodeItrType> all;
  CollectNodeItersWithHeaders(all);
  positions.clear();
  for (nodeItrType it : all)
    if (!it->IsLinkHeader()) positions.push_back(it);
}

void TLDNetwork::CollectNodesPostOrder(std::vector<TLDNode*>& nodes) {
  std::vector<nodeItrType> positions;
  CollectNodeIters(positions);
  nodes.clear();
  for (nodeItrType it : positions) nodes.push_back(&*it);
}

// ---------------------------------------------------------------- consistency

bool TLDNetwork::Normalize() {
  // Top-level cells belong to no block, so an edit that lifted a cell out of one must not leave
  // its old parent and link index behind.
  for (TLDNode& cell : input) {
    cell.parent = nullptr;
    cell.linkIndex = -1;
    cell.Relink();
  }
  for (TLDNode& cell : output) {
    cell.parent = nullptr;
    cell.linkIndex = -1;
    if (cell.IsOutputApi()) cell.Relink();
  }
  return UpdateComplete();
}

// A network is complete when every operand is filled in. A parallel link that
// holds nothing but line fillers connects nothing and leaves it incomplete.
bool TLDNetwork::UpdateComplete() {
  const bool hasInputs = HasInputElements();
  bool inputsComplete = hasInputs;
  if (hasInputs) {
    std::vector<TLDNode*> nodes;
    CollectNodes(nodes);
    for (TLDNode* n : nodes) {
      if (n->IsLinkHeader() || n->IsLineFiller()) continue;
      if (n->IsMacroBlock()) {
        // Only empty links matter here, since the walk visits the block's cells on its own.
        for (int i = 0; i < n->LinkCount(); ++i)
          if (n->LinkCellCount(i) <= 0) inputsComplete = false;
        continue;
      }
      if (n->IsInputApi()) {
        // The row starts with its header, so fewer than two entries means no cell. Only the first
        // cell after the header must have an operand.
        const TLDLink* row = n->Link(0);
        if (!row || row->size() < 2 || OperandMissing(std::next(row->begin())->operand)) inputsComplete = false;
      } else if (OperandMissing(n->operand)) {
        inputsComplete = false;
      }
      if (!inputsComplete) break;
    }
  }
  bool outputsComplete = !output.empty();
  for (const TLDNode& o : output) {
    if (o.IsOutputApi()) {
      const TLDLink* row = o.Link(0);
      if (!row || row->size() < 2 || OperandMissing(std::next(row->begin())->operand)) outputsComplete = false;
    } else if (o.type == CellType::Coil && OperandMissing(o.operand)) {
      outputsComplete = false;
    }
  }
  // An empty network counts as complete, while inputs without any output do not.
  complete = (!hasInputs && (output.empty() || outputsComplete)) || (inputsComplete && outputsComplete);
  return complete;
}

void TLDNetwork::PadBlocks() {
  std::vector<TLDNode*> nodes;
  // Post-order puts an inner block ahead of the one that holds it, so the outer block is padded
  // when those inside are done.
  CollectNodesPostOrder(nodes);
  for (TLDNode* n : nodes)
    if (n->IsMacroBlock()) n->Pad();
}
