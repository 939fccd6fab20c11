// Instruction boxes (their cells, frame types and text) and the pixel
// geometry of cells inside macro blocks.
#include <iterator>

#include "ldnode.h"

// ---------------------------------------------------------------- words

bool IsWordSeparator(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\b'; }

namespace {

// Covers the blank and the control characters. The cast matters where char is signed: without it a
// byte above 127 would be negative and would be trimmed away.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

// Appends to words without clearing it, and blank text adds nothing. "  MOV D0\tD1 " gives MOV, D0
// and D1. A carriage return is trimmed at the start of a word but does not split one, as it is no
// separator.
void SplitWords(const std::string& text, std::vector<std::string>& words) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  while (begin < end) {
    size_t sep = begin;
    while (sep < end && !IsWordSeparator(text[sep])) ++sep;
    // begin stands on an untrimmed character here and every separator is trimmable, so the word is
    // not empty.
    words.push_back(text.substr(begin, sep - begin));
    if (sep >= end) break;
    begin = sep + 1;
    while (begin < end && IsTrimmed(text[begin])) ++begin;
  }
}

// ---------------------------------------------------------------- building boxes

void TLDNode::SetOutputApiCells(const std::vector<TLDNode>& cells) {
  if (links) return;
  SetProperty(CellProp::OutputApi, true);
  for (const TLDNode& c : cells) {
    links->front().push_back(c);
    links->front().back().parent = this;
    links->front().back().linkIndex = 0;
  }
}

void TLDNode::SetInputApiCells(const std::vector<TLDNode>& cells) {
  if (links) return;
  SetProperty(CellProp::InputApi, true);
  for (const TLDNode& c : cells) {
    links->front().push_back(c);
    links->front().back().parent = this;
    links->front().back().linkIndex = 0;
  }
}

namespace {

std::vector<TLDNode> ThreeBoxCells() {
  std::vector<TLDNode> cells(3);
  cells[1].operand.clear();
  cells[2].operand.clear();
  return cells;
}

// Types the cells behind the row's leading header element, so the row must hold at least that
// header. Four cells become first, middle, middle, last. A single cell becomes first, because k ==
// 1 is tested before k == n.
void TypeRow(TLDLink& row, uint8_t first, uint8_t middle, uint8_t last) {
  const size_t n = row.size() - 1;
  size_t k = 1;
  for (auto it = std::next(row.begin()); it != row.end(); ++it, ++k)
    it->type = k == 1 ? first : (k == n ? last : middle);
}

}  // namespace

void TLDNode::NewOutputApiBox() {
  SetOutputApiCells(ThreeBoxCells());
  SetOutputApiTypes();
}

void TLDNode::NewInputApiBox() {
  SetInputApiCells(ThreeBoxCells());
  SetInputApiTypes();
}

void TLDNode::SetOutputApiTypes() {
  if (!IsOutputApi() || !links) return;
  const size_t rows = links->size();
  if (rows == 0) return;
  if (rows == 1) {
    TLDLink& row = links->front();
    if (row.size() == 2)
      std::next(row.begin())->type = CellType::BoxSingle;
    else if (row.size() > 2)
      TypeRow(row, CellType::BoxRowFirst, CellType::BoxRowMiddle, CellType::BoxRowLast);
    return;
  }
  size_t r = 0;
  for (TLDLink& row : *links) {
    if (row.empty()) {
      // An empty row still counts, so the rows after it keep their place as middle or bottom row.
      ++r;
      continue;
    }
    // With three rows, r = 0 gets the top types, r = 1 the middle ones and r = 2 the bottom ones.
    if (r == 0)
      TypeRow(row, CellType::BoxTopFirst, CellType::BoxTopMiddle, CellType::BoxTopLast);
    else if (r + 1 == rows)
      TypeRow(row, CellType::BoxBottomFirst, CellType::BoxBottomMiddle, CellType::BoxBottomLast);
    else
      TypeRow(row, CellType::BoxMidFirst, CellType::BoxMidMiddle, CellType::BoxMidLast);
    ++r;
  }
}

void TLDNode::SetInputApiTypes() {
  // An input box has exactly one row; with another number of rows the types stay as they are.
  if (!IsInputApi() || !links || links->size() != 1) return;
  TLDLink& row = links->front();
  if (row.size() == 2)
    std::next(row.begin())->type = CellType::BoxSingle;
  else if (row.size() > 2)
    TypeRow(row, CellType::CompareFirst, CellType::CompareMiddle, CellType::CompareLast);
}

// Does not retype the cells. The new row changes which row is the bottom one, so call
// SetOutputApiTypes after the last row is added.
void TLDNode::AddOutputApiRow(const std::vector<TLDNode>& cells) {
  if (IsOutputApi()) AddLinkWithCells(cells);
}

// ---------------------------------------------------------------- box text

bool TLDNode::GetApiText(std::string& text) const {
  if (!(IsInputApi() || IsOutputApi()) || !links || links->empty()) return false;
  std::string out;
  const TLDLink& row = links->front();
  for (auto it = std::next(row.begin()); it != row.end(); ++it) {
    out += it->operand;
    // Empty spare cells add no second blank: MOV, empty, D0 reads "MOV D0". An empty last cell
    // leaves a blank at the end, which SplitWords trims again.
    if (!it->operand.empty() && std::next(it) != row.end()) out += ' ';
  }
  text = out;
  return true;
}

// Rebuilds the first row of an output box from the words of `text`. A word
// wider than its cell gets empty spare cells after it. The other rows stay in
// their places below the new first row.
void TLDNode::SetOutputApiText(const std::string& text) {
  std::vector<std::string> words;
  SplitWords(text, words);
  if (words.empty() || !IsOutputApi() || !links) return;
  const int W = LadderView().GetCellWidth();
  std::vector<TLDNode> cells;
  for (size_t k = 0; k < words.size(); ++k) {
    const int p = LadderView().TextWidth(words[k]);
    TLDNode word;
    word.operand = words[k];
    cells.push_back(word);
    int spare = 0;
    // The first word has a tighter limit than the others. With W = 80 it gets a spare cell above
    // 60 pixels, and further ones by (p - 45) / 75: 100 pixels give one spare cell, 130 give two.
    // The test of W - 5 keeps the divisor positive.
    if (k == 0 && p > W - W / 4) {
      spare = 1;
      if (W - 5 > 0) {
        const int e = (p - (W - 15 - W / 4)) / (W - 5);
        if (e > 0) spare += e;
      }
    } else if (p > W - 15) {
      spare = 1;
    }
    for (int s = 0; s < spare; ++s) {
      TLDNode empty;
      empty.operand.clear();
      cells.push_back(empty);
    }
  }
  EraseBranch(0);
  if (links->empty())
    AddLinkWithCells(cells);
  else
    InsertLinkWithCells(0, cells);
  Relink();
  // Types depend on the number of rows and cells, so they are set after the new row is in place.
  SetOutputApiTypes();
}

void TLDNode::SetInputApiText(const std::string& text) {
  std::vector<std::string> words;
  SplitWords(text, words);
  if (words.empty()) return;
  TLDLink* row = Link(0);
  if (!row) return;
  // Index 0 is the row's header, so words go to cells 1 to 3. An index past the row yields null
  // and that word is dropped; the row itself does not grow.
  auto cell = [row](size_t k) -> TLDNode* {
    if (k >= row->size()) return nullptr;
    return &*std::next(row->begin(), long(k));
  };
  if (TLDNode* c = cell(1)) c->operand = words[0];
  if (words.size() >= 2)
    if (TLDNode* c = cell(2)) c->operand = words[1];
  if (words.size() >= 3) {
    std::string rest;
    // Words from the third on are joined without a blank, so the cell still holds a single word.
    for (size_t k = 2; k < words.size(); ++k) rest += words[k];
    if (TLDNode* c = cell(3)) c->operand = rest;
  }
}

// ---------------------------------------------------------------- geometry

void TLDNode::LayoutMacroBlock() {
  if (!links) return;
  const int W = LadderView().GetCellWidth();
  const int H = LadderView().GetCellHeight();
  // X is the right edge of the block: links are stored from right to left, and s counts the
  // columns already used from that edge. The caller must have set topLeft before.
  const int X = topLeft.x;
  int y = topLeft.y;
  int i = 0;
  for (TLDLink& link : *links) {
    int s = 0;
    for (auto it = std::next(link.begin()); it != link.end(); ++it) {
      TLDNode& e = *it;
      if (e.IsMacroBlock()) {
        // For a block, topLeft is its top right corner, unlike for a cell or a box.
        e.topLeft = {X - W * s, y};
        e.LayoutMacroBlock();
      } else if (e.IsInputApi()) {
        const int d = e.LinkLength(0);
        // The cells of a box are stored from left to right. With X = 400, W = 80, s = 1 and three
        // cells, left is 80 and the cells start at 80, 160 and 240.
        const int left = X - W * (s + d);
        e.topLeft = {left, y};
        e.bottomRight = {X - W * s, y + H};
        int k = 0;
        for (auto c = std::next(e.links->front().begin()); c != e.links->front().end(); ++c, ++k) {
          c->topLeft = {left + W * k, y};
          c->bottomRight = {left + W * (k + 1), y + H};
        }
      } else {
        e.topLeft = {X - W * (s + 1), y};
        e.bottomRight = {X - W * s, y + H};
      }
      s += e.Width();
    }
    y += H * BranchHeight(i);
    ++i;
  }
}

// Takes a point in layout coordinates and leaves x to the caller. With H = 64 the band is t < y <
// t + 19; H / 16 is rounded down first.
bool TLDNode::InUpperBand(TLDPoint p) const {
  if (links) return false;
  const int H = LadderView().GetCellHeight();
  const int t = topLeft.y;
  return t < p.y && p.y < t + 5 * (H / 16) - 1;
}

// With H = 64 the band is t + 45 < y < t + 63.
bool TLDNode::InLowerBand(TLDPoint p) const {
  if (links) return false;
  const int H = LadderView().GetCellHeight();
  const int t = topLeft.y;
  return t + 11 * (H / 16) + 1 < p.y && p.y < t + H - 1;
}

bool TLDNode::HitTestApiOperand(TLDPoint p, nodeItrType& position) {
  if (!links || links->empty()) return false;
  const int W = LadderView().GetCellWidth();
  TLDLink& row = links->front();
  for (auto it = std::next(row.begin()); it != row.end(); ++it) {
    if (it->topLeft.x < p.x && p.x < it->topLeft.x + W && it->InUpperBand(p)) {
      // The position is set even when the hit is on an opening cell and the result is false.
      position = it;
      return !(it->type == CellType::BoxSingle || it->type == CellType::BoxRowFirst ||
               it->type == CellType::CompareFirst);
    }
  }
  return false;
}

bool TLDNode::HitTestApiCell(TLDPoint p, nodeItrType& position) {
  if (!links || links->empty()) return false;
  const int W = LadderView().GetCellWidth();
  TLDLink& row = links->front();
  for (auto it = std::next(row.begin()); it != row.end(); ++it) {
    if (it->topLeft.x < p.x && p.x < it->topLeft.x + W && it->InLowerBand(p)) {
      position = it;
      return true;
    }
  }
  return false;
}

bool TLDNode::HitTestFirstOperand(TLDPoint p) const {
  const TLDLink* row = Link(0);
  if (!row || row->size() < 2) return false;
  const TLDNode& cell = *std::next(row->begin());
  const TLadderViewContext& view = LadderView();
  const int W = view.GetCellWidth();
  const int H = view.GetCellHeight();
  // The point is in window coordinates here, so the scroll position is taken off the cell's layout
  // position, which the other hit tests do not do.
  const int h = view.GetHorzScrollPos();
  const int v = view.GetVertScrollPos();
  const int left = cell.topLeft.x;
  const int top = cell.topLeft.y;
  return left - h < p.x && p.x < left + W - h && top + 11 * (H / 16) - v + 1 < p.y && p.y < top + H - v - 1;
}
