// Ladder cells: properties, copying, links, line fillers and measures.
#include "ldnode.h"

#include <algorithm>
#include <iterator>

namespace {

bool HasBit(uint8_t props, int bit) { return (props >> bit) & 1u; }

constexpr uint8_t AllBits = 0x7F;  // property bits 0-6

}  // namespace

// ---------------------------------------------------------------- lifetime

TLDNode::TLDNode(const TLDNode& other) { CopyFrom(other); }

TLDNode::TLDNode(TLDNode&& other) noexcept
    : type(other.type),
      operand(std::move(other.operand)),
      comment(std::move(other.comment)),
      topLeft(other.topLeft),
      bottomRight(other.bottomRight),
      links(std::move(other.links)),
      parent(other.parent),
      linkIndex(other.linkIndex),
      workText(std::move(other.workText)),
      properties(other.properties) {
  // Moving the unique_ptr leaves the child cells where they were in memory, so their parent fields
  // still name the source cell until this call redirects them.
  AdoptChildren();
}

TLDNode& TLDNode::operator=(const TLDNode& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

TLDNode& TLDNode::operator=(TLDNode&& other) noexcept {
  if (this == &other) return *this;
  type = other.type;
  operand = std::move(other.operand);
  comment = std::move(other.comment);
  topLeft = other.topLeft;
  bottomRight = other.bottomRight;
  links = std::move(other.links);
  parent = other.parent;
  linkIndex = other.linkIndex;
  workText = std::move(other.workText);
  properties = other.properties;
  // Direct children must be redirected here too. Deeper cells need nothing, because the cells they
  // point at have not moved.
  AdoptChildren();
  return *this;
}

// Deep copy. The copy keeps the source's parent and link index for itself
// (whoever places it links it), but the cells inside the copied links belong
// to the copy, never to the source.
void TLDNode::CopyFrom(const TLDNode& other) {
  // Copy the links first: `other` may live inside this cell's own links.
  std::unique_ptr<TLDLinks> newLinks;
  const uint8_t linkBits = (1u << CellProp::MacroBlock) | (1u << CellProp::OutputApi) | (1u << CellProp::InputApi);
  // Links are copied only while one of the three owning properties is set. The list copy runs the
  // copy constructor for each cell, so nested blocks are duplicated to full depth and adopt their
  // own children on the way.
  if ((other.properties & linkBits) && other.links) newLinks = std::make_unique<TLDLinks>(*other.links);
  type = other.type;
  operand = other.operand;
  workText = other.workText;
  comment = other.comment;
  topLeft = other.topLeft;
  bottomRight = other.bottomRight;
  properties = other.properties;
  parent = other.parent;
  linkIndex = other.linkIndex;
  // The old links die here, after the last read from `other`. Assigning them earlier would destroy
  // `other` when it is one of this cell's own descendants.
  links = std::move(newLinks);
  AdoptChildren();
}

// The cells of this cell's links point back at this cell.
void TLDNode::AdoptChildren() {
  if (!links) return;
  // Covers one level, headers included. Link indexes are left as they are; Relink sets both fields
  // through nested blocks.
  for (TLDLink& link : *links)
    for (TLDNode& cell : link) cell.parent = this;
}

TLDNode TLDNode::MakeLine() {
  TLDNode line;
  line.type = CellType::Line;
  return line;
}

// ---------------------------------------------------------------- properties

bool TLDNode::GetProperty(int index) const {
  // Only bits 0 to 6 are defined. Any other number is reported to the user and reads as not set.
  if (index < 0 || index > 6) {
    LadderView().ShowMessage("Illegal cell property");
    return false;
  }
  return HasBit(properties, index);
}

TLDLink TLDNode::MakeHeaderLink(int16_t index) {
  TLDLink link;
  TLDNode header;
  header.parent = this;
  header.linkIndex = index;
  // SetProperty also gives the cell the LinkHeader type, so bit and type agree.
  header.SetProperty(CellProp::LinkHeader, true);
  link.push_back(std::move(header));
  link.front().parent = this;
  return link;
}

// Replaces whatever links there were with `count` links that hold just a header, numbered from 0.
void TLDNode::BuildLinks(int count) {
  links = std::make_unique<TLDLinks>();
  for (int i = 0; i < count; ++i) links->push_back(MakeHeaderLink(int16_t(i)));
}

void TLDNode::SetProperty(int index, bool value) {
  switch (index) {
    case CellProp::MacroBlock:
      if (value) {
        // A cell that already has links starts over: its contents are destroyed and bits 0 to 6
        // cleared, cursor marks included. Setting MacroBlock again on a filled block therefore
        // empties it.
        if (links) {
          links.reset();
          properties &= ~AllBits;
        }
        properties |= 1u << CellProp::MacroBlock;
        BuildLinks(2);
      } else {
        // Links and owning bits must go together, since CopyFrom and the measures rely on both.
        // The clearing takes the other properties along, not just this one.
        links.reset();
        properties &= ~AllBits;
      }
      break;
    case CellProp::StartNode:
    case CellProp::LinkHeader:
      if (value)
        properties |= 1u << index;
      else
        properties &= ~(1u << index);
      type = index == CellProp::StartNode ? CellType::StartNode : CellType::LinkHeader;
      break;
    case CellProp::OutputApi:
    case CellProp::InputApi:
      if (value) {
        if (links) {
          links.reset();
          properties &= ~AllBits;
        }
        properties |= 1u << index;
        // A box begins with a single row, a block with two links. Neither changes `type`, which
        // keeps its earlier value.
        BuildLinks(1);
      } else {
        links.reset();
        properties &= ~AllBits;
      }
      break;
    // The marks touch only their own bit, so a block or box can be marked without losing its links
    // or type.
    case CellProp::InputCursorMark:
    case CellProp::OutputCursorMark:
      if (value)
        properties |= 1u << index;
      else
        properties &= ~(1u << index);
      break;
    default:
      break;
  }
}

bool TLDNode::IsOutputKind() const { return type == CellType::Coil || IsOutputApi(); }

// Turning a cell into a block leaves its type alone, so a block may still carry type Line. Without
// the property tests, RemoveFillers could erase such a block with all its contents.
bool TLDNode::IsLineFiller() const { return type == CellType::Line && !IsMacroBlock() && !IsStartNode(); }

// ---------------------------------------------------------------- links

int TLDNode::LinkCount() const { return links ? int(links->size()) : 0; }

TLDLink* TLDNode::Link(int i) {
  if (!links || i < 0 || i >= int(links->size())) return nullptr;
  return &*std::next(links->begin(), i);
}

const TLDLink* TLDNode::Link(int i) const {
  if (!links || i < 0 || i >= int(links->size())) return nullptr;
  return &*std::next(links->cbegin(), i);
}

// The header is not counted: a link of a header and three contacts has length 3. A missing link
// gives 0.
int TLDNode::LinkLength(int i) const {
  const TLDLink* link = Link(i);
  return link && !link->empty() ? int(link->size()) - 1 : 0;
}

void TLDNode::AddLink() {
  if (!links) return;
  // The size before the append is the new link's number: a block with links 0 and 1 gets link 2.
  links->push_back(MakeHeaderLink(int16_t(links->size())));
}

void TLDNode::AddLinkWithCells(const std::vector<TLDNode>& cells) {
  if (!links) return;
  AddLink();
  TLDLink& link = links->back();
  const TLDNode& header = link.front();
  for (const TLDNode& c : cells) {
    link.push_back(c);
    // A copied cell still carries the parent and index of the place it came from, so both are
    // taken from the new link's header.
    link.back().parent = header.parent;
    link.back().linkIndex = header.linkIndex;
  }
}

void TLDNode::InsertLink(int16_t i) {
  // An `i` equal to the link count is allowed and appends. A cell without links is left alone, as
  // BuildLinks has to create the first one.
  if (!links || links->empty() || i < 0 || i > int(links->size())) return;
  links->insert(std::next(links->begin(), i), MakeHeaderLink(i));
  int16_t n = 0;
  for (TLDLink& link : *links) {
    // Only the headers are renumbered. Ordinary cells in the links that moved down keep their old
    // index until Relink runs.
    if (!link.empty()) link.front().linkIndex = n;
    ++n;
  }
}

void TLDNode::InsertLinkWithCells(int16_t i, const std::vector<TLDNode>& cells) {
  if (!links) return;
  InsertLink(i);
  TLDLink* link = Link(i);
  // InsertLink refuses a bad number silently; the lookup then finds no link and nothing is copied.
  if (!link) return;
  const TLDNode& header = link->front();
  for (const TLDNode& c : cells) {
    link->push_back(c);
    link->back().parent = header.parent;
    link->back().linkIndex = header.linkIndex;
  }
}

void TLDNode::EraseBranch(int16_t i) {
  if (!links || i < 0 || i >= int(links->size())) return;
  // The links after the erased one keep their old link indexes, in headers and cells alike, until
  // Relink renumbers them.
  links->erase(std::next(links->begin(), i));
}

void TLDNode::EraseLinks(int16_t i, int16_t n) {
  if (!links || i < 0 || i >= int(links->size()) || n <= 0) return;
  auto first = std::next(links->begin(), i);
  auto last = first;
  // The count is cut at the last link: with three links, i = 1 and n = 5 erase links 1 and 2.
  for (int k = 0; k < n && last != links->end(); ++k) ++last;
  links->erase(first, last);
}

void TLDNode::AppendToLink(int16_t i, const TLDNode& cell) {
  TLDLink* link = Link(i);
  // The copy goes to the left end of the series and keeps the source's parent and link index.
  // Relink on this cell puts them right.
  if (link) link->push_back(cell);
}

bool TLDNode::AppendCellsToLink(int16_t i, const std::vector<TLDNode>& cells) {
  if (!Link(i) || cells.empty()) return false;
  for (const TLDNode& c : cells) AppendToLink(i, c);
  return true;
}

// Inserts a copy of `cell` before `position` in link i. The inserted cell
// absorbs line fillers of its link (the link keeps its width when it had
// spare room); in a macro block the other links then get line cells so the
// block stays equally wide. Only line fillers are ever erased: they stand at
// the right end of a link, and no cell of the link is lost with them.
bool TLDNode::InsertIntoLink(int16_t i, nodeItrType position, const TLDNode& cell) {
  TLDLink* link = Link(i);
  if (!link || link->empty()) return false;
  const TLDNode& header = link->front();
  // Fillers and width are measured before the insertion, so a line cell that is itself being
  // inserted does not count as spare room.
  const int f = LinkFillerCount(i);
  const int d = cell.Width();
  // `position` must belong to this link and lie after the header; the link's end is valid and
  // makes the cell the leftmost one. Inserting before the header would displace element 0.
  nodeItrType inserted = link->insert(position, cell);
  inserted->parent = header.parent;
  inserted->linkIndex = header.linkIndex;

  // Walk from the last element towards element 1 for the first line cell;
  // the inserted cell itself is not a filler to absorb.
  const auto first = std::next(link->begin());
  nodeItrType found = link->end();
  for (auto it = link->end(); it != first;) {
    --it;
    if (it != inserted && it->IsLineFiller()) {
      found = it;
      break;
    }
  }
  if (found != link->end()) {
    // d < f: d fillers go (the width is unchanged); otherwise every filler
    // from element 1 up to the one found.
    int toErase = std::min(d, f);
    // Goes from the leftmost filler towards element 1. The next position is taken before the
    // erase, which invalidates `e`. With d = 1 and f = 2 one filler goes and the width stays; with
    // d = 3 and f = 1 the only filler goes and the link grows by 2.
    for (auto e = found; toErase > 0;) {
      const bool atFirst = e == first;
      const auto right = atFirst ? link->end() : std::prev(e);
      if (e != inserted && e->IsLineFiller()) {
        link->erase(e);
        --toErase;
      }
      if (atFirst) break;
      e = right;
    }
    if (d < f) return true;
  } else if (d < f) {
    return true;
  }

  if (IsMacroBlock()) {
    // The other links get line cells up to the width of this one.
    const int w = BranchWidth(i);
    int j = 0;
    for (TLDLink& other : *links) {
      if (j == i || other.empty()) {
        ++j;
        continue;
      }
      // Zero or negative when the other link is already wide enough, and then nothing is added. If
      // both links were 2 wide and a contact went into a link without fillers, w is 3 and the
      // other link gets one line. Blocks around this one are not widened here.
      const int g = w - BranchWidth(j);
      const TLDNode& h = other.front();
      for (int k = 0; k < g; ++k) {
        TLDNode line = MakeLine();
        line.parent = h.parent;
        line.linkIndex = h.linkIndex;
        other.insert(std::next(other.begin()), std::move(line));
      }
      ++j;
    }
  }
  return true;
}

bool TLDNode::InsertIntoLinkAfter(int16_t i, nodeItrType position, const TLDNode& cell) {
  // Passing the header's position makes the cell element 1, at the right end. The link's end is
  // not a valid position here.
  return InsertIntoLink(i, std::next(position), cell);
}

// ---------------------------------------------------------------- fillers and padding

int TLDNode::LinkFillerCount(int i) const {
  const TLDLink* link = Link(i);
  // -1 tells a missing link from one without fillers, which gives 0.
  if (!link) return -1;
  int n = 0;
  for (auto it = std::next(link->begin()); it != link->end(); ++it)
    if (it->IsLineFiller()) ++n;
  return n;
}

int TLDNode::LinkCellCount(int i) const {
  const TLDLink* link = Link(i);
  if (!link) return -1;
  int n = 0;
  for (auto it = std::next(link->begin()); it != link->end(); ++it)
    if (!it->IsLineFiller()) ++n;
  return n;
}

nodeItrType TLDNode::NthCellOfLink(int i, int k) {
  TLDLink* link = Link(i);
  // Callers pass a valid link that holds elements.
  auto it = std::next(link->begin());
  const int len = LinkLength(i);
  int seen = 0;
  // k counts from 1, starting at the right end, and skips fillers. The last element is returned
  // without a test, so it also answers a k that is too large: for a line, A and B, k = 1 gives A,
  // while k = 2 and k = 3 both give B.
  for (int e = 1; e < len; ++e, ++it) {
    if (!it->IsLineFiller() && ++seen == k) return it;
  }
  return it;
}

void TLDNode::RemoveFillers() {
  if (!links) return;
  for (TLDLink& link : *links) {
    if (link.empty()) continue;
    // Erasing invalidates only the erased position, so the walk goes on from the one erase
    // returns. Fillers inside nested blocks stay.
    for (auto it = std::next(link.begin()); it != link.end();) it = it->IsLineFiller() ? link.erase(it) : std::next(it);
  }
}

bool TLDNode::IsPadded() const {
  if (!links) return true;
  const int w = Width();
  int minFillers = -1;
  for (int i = 0; i < LinkCount(); ++i) {
    if (BranchWidth(i) != w) return false;
    const int f = LinkFillerCount(i);
    if (minFillers < 0 || f < minFillers) minFillers = f;
  }
  // Equal widths are not enough: some link must be free of fillers. If two links are both 3 wide
  // and each holds one line, both could shrink by one, so the block still counts as not padded.
  return minFillers <= 0;
}

void TLDNode::Pad() {
  if (IsPadded()) return;
  // Old fillers must go before the width is taken, or they would keep the block wider than its
  // cells need. Nested blocks are measured with the fillers they hold, so inner blocks have to be
  // padded first.
  RemoveFillers();
  const int w = Width();
  int i = 0;
  for (TLDLink& link : *links) {
    if (link.empty()) {
      ++i;
      continue;
    }
    const int m = w - BranchWidth(i);
    // Lines go right behind the header, at the right end. For links A B and C the width is 2, so
    // the second link gets one line.
    for (int k = 0; k < m; ++k) link.insert(std::next(link.begin()), MakeLine());
    const int16_t index = link.front().linkIndex;
    // New lines start with link index -1, so the header's number is spread over the whole series.
    for (TLDNode& cell : link) cell.linkIndex = index;
    ++i;
  }
}

// ---------------------------------------------------------------- tree

void TLDNode::Relink() {
  if (!links) return;
  int16_t i = 0;
  for (TLDLink& link : *links) {
    for (TLDNode& cell : link) {
      cell.parent = this;
      cell.linkIndex = i;
      // The test is on this cell, not on the child: below a block each child is relinked, nested
      // boxes included, while the cells in a box's rows are not descended into. This cell's own
      // parent and index stay untouched.
      if (IsMacroBlock()) cell.Relink();
    }
    ++i;
  }
}

bool TLDNode::ContainsNode(const TLDNode* cell) const {
  if (!links) return false;
  for (const TLDLink& link : *links) {
    for (auto it = std::next(link.begin()); it != link.end(); ++it) {
      if (&*it == cell) return true;
      // Compares addresses and descends only into nested blocks. A nested box is found itself, but
      // not the cells in its rows; headers are never found.
      if (it->IsMacroBlock() && it->ContainsNode(cell)) return true;
    }
  }
  return false;
}

int TLDNode::GetLinkIndexOfMacroBlock(nodeItrType position) const {
  if (links) {
    const TLDNode* target = &*position;
    int i = 0;
    for (const TLDLink& link : *links) {
      // Headers are part of this walk, unlike in ContainsNode. A nested block is searched for the
      // cell among its contents; other cells are compared by address.
      for (const TLDNode& cell : link) {
        if (cell.IsMacroBlock() ? cell.ContainsNode(target) : &cell == target) return i;
      }
      ++i;
    }
  }
  LadderView().ShowMessage("error in GetLinkIndexOfMacroBlock");
  return -1;
}

// ---------------------------------------------------------------- measures

int TLDNode::Width() const {
  if (!links) return 1;
  if (IsInputApi()) return 3;
  // A link's width is the sum of its cells and the widest link decides: links A B and C give 2. A
  // block with nothing but headers is 0 wide.
  int widest = 0;
  for (const TLDLink& link : *links) {
    int sum = 0;
    for (auto it = std::next(link.begin()); it != link.end(); ++it) sum += it->Width();
    widest = std::max(widest, sum);
  }
  return widest;
}

int TLDNode::BranchWidth(int i) const {
  const TLDLink* link = Link(i);
  if (!link) return 1;
  int sum = 0;
  for (auto it = std::next(link->begin()); it != link->end(); ++it) {
    if (IsMacroBlock())
      sum += it->Width();
    else if (IsInputApi())
      sum += 3;
    else
      sum += 1;
  }
  return sum;
}

int TLDNode::Height() const {
  if (!links) return 1;
  int sum = 0;
  // Links stand below each other, so their heights add up: a link holding a contact beside a block
  // two rows high counts 2, and a second link with one contact makes 3.
  for (int i = 0; i < LinkCount(); ++i) sum += BranchHeight(i);
  return sum;
}

int TLDNode::BranchHeight(int i) const {
  const TLDLink* link = Link(i);
  if (!link) return 0;
  // Cells of one link stand side by side, so the tallest decides. A link with only its header has
  // height 0.
  int tallest = 0;
  for (auto it = std::next(link->begin()); it != link->end(); ++it) tallest = std::max(tallest, it->Height());
  return tallest;
}

int TLDNode::LeftLinkRows() const {
  if (!links) return 1;
  int sum = 0;
  // Counts the rows that meet the left edge, following only the leftmost cell of each link. With a
  // contact at the left and a three-row block to its right, the link counts 1 here but 3 in
  // RightLinkRows. A lone header counts 1.
  for (const TLDLink& link : *links)
    if (!link.empty()) sum += link.back().LeftLinkRows();
  return sum;
}

int TLDNode::RightLinkRows() const {
  if (!links) return 1;
  int sum = 0;
  for (const TLDLink& link : *links) {
    // The rightmost cell is element 1, behind the header, so a link without elements needs its own
    // case to count as one row.
    if (link.size() > 1)
      sum += std::next(link.begin())->RightLinkRows();
    else if (!link.empty())
      sum += 1;
  }
  return sum;
}

// A box is as wide as its first row has cells, without the header; any other output takes one
// cell.
int TLDNode::OutputWidth() const { return IsOutputApi() ? LinkLength(0) : 1; }

int TLDNode::OutputHeight() const { return IsOutputApi() ? Height() : 1; }
