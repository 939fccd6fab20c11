// Search of the ladder window's find dialog and the arrow-key moves of its
// cursor.
//
// A search visits networks one after another. Inside a network it builds the
// list of hits once (comment first when going forward, then outputs, then
// inputs; going backward the same list reversed) and hands them out one per
// call, each shown in an in-place editor with the matched text selected so
// that the editor's replace commands can change exactly that text.
#include <algorithm>
#include <iterator>
#include <limits>

#include "devicecomments.h"
#include "ladder.h"
#include "ladderwindow.h"
#include "ldforminfo.h"
#include "language.h"
#include "textutils.h"

namespace {

// Upper case of a UTF-8 text for comparisons: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters. Every mapping keeps the length of
// the encoded letter, so byte offsets found in the upper-cased text hold in
// the original.
std::string Upper(std::string s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      s[i] = char(c - 'a' + 'A');
      continue;
    }
    if ((c & 0xE0) != 0xC0 || i + 1 >= s.size() || (static_cast<unsigned char>(s[i + 1]) & 0xC0) != 0x80) continue;
    unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    unsigned up = cp;
    if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) || (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) ||
        (cp >= 0x430 && cp <= 0x44F))
      up = cp - 0x20;
    else if (cp >= 0x450 && cp <= 0x45F)
      up = cp - 0x50;
    else if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177))
      up = cp & ~1u;
    else if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E))
      up = (cp % 2 == 0) ? cp - 1 : cp;
    if (up != cp) {
      s[i] = char(0xC0 | (up >> 6));
      s[i + 1] = char(0x80 | (up & 0x3F));
    }
    ++i;
  }
  return s;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && Upper(a) == Upper(b);
}

// The matching rule of the find dialog. Whole word compares the whole text,
// not words inside it (a box's text is matched by MatchesBoxText).
// `position` is the 0-based byte offset of the match; `length` the length to
// select (the whole text for whole-word hits).
bool Matches(const std::string& text, const std::string& pattern, const TLadderFindInfo& info, int& position,
             int& length) {
  position = 0;
  length = int(pattern.size());
  if (pattern.empty()) return false;
  if (info.wholeWord) {
    const bool hit = info.matchCase ? text == pattern : EqualIgnoringCase(text, pattern);
    length = int(text.size());
    return hit;
  }
  size_t at;
  if (info.matchCase) {
    at = text.find(pattern);
  } else if (EqualIgnoringCase(text, pattern)) {
    at = 0;
  } else {
    at = Upper(text).find(Upper(pattern));
  }
  if (at == std::string::npos) return false;
  position = int(at);
  return true;
}

bool Matches(const std::string& text, const std::string& pattern, const TLadderFindInfo& info) {
  int position, length;
  return Matches(text, pattern, info, position, length);
}

// The matching rule for a box's text (its words joined by blanks): the first
// occurrence as Matches finds one, but Whole Word takes whole words (an
// operand, or a run of them) rather than the whole text, and while replacing
// only a part the window lets a replacement change counts (a part passed
// over is noted as the search's unreplaceable part).
bool MatchesBoxText(TLadderWindow& window, const TLDNode& box, const std::string& text, const std::string& pattern,
                    int& position, int& length) {
  const TLadderFindInfo& info = window.findInfo;
  position = 0;
  length = int(pattern.size());
  if (pattern.empty()) return false;
  const std::string hay = info.matchCase ? text : Upper(text);
  const std::string needle = info.matchCase ? pattern : Upper(pattern);
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
    const size_t end = at + needle.size();
    if (info.wholeWord && !((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' '))) continue;
    std::string why;
    if (info.replacing && !window.IsReplaceablePart(box, text, at, needle.size(), why)) {
      window.findInfo.NoteUnreplaceable(why, {&box, at, text.substr(at, needle.size()), TrimBlanks(text),
                                              window.formInfo ? window.formInfo->title : std::string()});
      continue;
    }
    position = int(at);
    return true;
  }
  return false;
}

bool MatchesBoxText(TLadderWindow& window, const TLDNode& box, const std::string& text, const std::string& pattern) {
  int position, length;
  return MatchesBoxText(window, box, text, pattern, position, length);
}

bool DeviceComment(const std::string& operand, std::string& comment) {
  const TDeviceCommentStore* store = GetDeviceCommentStore();
  return store && store->GetDeviceComment(operand, comment);
}

bool DeviceCommentMatches(const std::string& operand, const std::string& pattern, const TLadderFindInfo& info) {
  std::string comment;
  return DeviceComment(operand, comment) && Matches(comment, pattern, info);
}

// The text that a hit of this kind matched.
std::string HitText(const TLadderWindow& window, const TFindNode& hit) {
  std::string text;
  switch (hit.matchKind) {
    case FindKind::Operand:
      return hit.position->operand;
    case FindKind::DeviceComment:
      DeviceComment(window.CellCommentDevice(*hit.position), text);
      return text;
    case FindKind::InputBoxText:
    case FindKind::OutputBoxText:
      hit.position->GetApiText(text);
      return text;
    case FindKind::InputBoxComment:
    case FindKind::OutputBoxComment:
      return hit.position->comment;
    default:
      return text;
  }
}

// Where the pattern matches the text of a hit of this kind.
bool MatchesHit(TLadderWindow& window, const TFindNode& hit, const std::string& text, const std::string& pattern,
                int& position, int& length) {
  if (hit.matchKind == FindKind::InputBoxText || hit.matchKind == FindKind::OutputBoxText)
    return MatchesBoxText(window, *hit.position, text, pattern, position, length);
  return Matches(text, pattern, window.findInfo, position, length);
}

// Fills an in-place editor with a matched text, selects the match and shows
// it unless editors are suppressed.
void PresentEditor(TLadderWindow& window, TInPlaceEditor& editor, const std::string& text, int position, int length) {
  editor.text = text;
  editor.selStart = position;
  editor.selLength = length;
  const bool show = !window.findInfo.editorsSuppressed;
  editor.visible = show;
  editor.focused = show;
  window.InPlaceEditorChanged(editor);
}

void ShowHit(TLadderWindow& window, const TFindNode& hit, const std::string& pattern) {
  const TLDNode& e = *hit.position;
  const int x = e.topLeft.x;
  const int y = e.topLeft.y;
  const int W = LadderView().GetCellWidth();
  const int H = LadderView().GetCellHeight();
  const int h = LadderView().TextHeight(e.operand);
  const int sx = window.GetHorzScrollPos();
  const int sy = window.GetVertScrollPos();
  TInPlaceEditor& ed = window.operandEditor;
  ed.height = h;
  switch (hit.matchKind) {
    case FindKind::Operand:
      ed.left = x - sx + 1;
      ed.top = y - sy + 1;
      ed.width = W - 1;
      break;
    case FindKind::InputBoxText:
      ed.left = x + W / 4 + 4 - sx;
      ed.top = y + (H / 16) * 6 - sy;
      ed.width = (e.bottomRight.x - W / 4) - (x + W / 4) - 5;
      break;
    case FindKind::OutputBoxText:
      ed.left = x + W / 4 + 4 - sx;
      ed.top = y + (H / 16) * 6 - sy;
      ed.width = (e.bottomRight.x - 3) - (sx + ed.left) - 1;
      break;
    default:  // device comment, box comments
      ed.left = x - sx + 1;
      ed.top = y - sy + (H / 16) * 11 + 2;
      ed.width = W - 1;
      break;
  }
  const std::string text = HitText(window, hit);
  int position = 0, length = 0;
  MatchesHit(window, hit, text, pattern, position, length);
  PresentEditor(window, ed, text, position, length);
  TLDPoint p;
  switch (hit.matchKind) {
    case FindKind::Operand:
      p = {x + W / 2, y + 2};
      break;
    case FindKind::InputBoxText:
    case FindKind::OutputBoxText:
      p = {x + 2, y + 2};
      break;
    default:
      p = {x + W / 2, y + (H / 16) * 11 + 2};
      break;
  }
  window.foundPoint = p;
  window.CursorPoint() = p;
}

// Reverses a hit list, keeping consecutive hits on one element in order.
void ReverseKeepingPairs(std::deque<TFindNode>& hits) {
  std::deque<TFindNode> out;
  size_t end = hits.size();
  while (end > 0) {
    size_t begin = end - 1;
    while (begin > 0 && SamePos(hits[begin - 1].position, hits[end - 1].position)) --begin;
    for (size_t i = begin; i < end; ++i) out.push_back(hits[i]);
    end = begin;
  }
  hits.swap(out);
}

}  // namespace

// ---------------------------------------------------------------- hit lists

bool TLDNetwork::CollectFindHits(TLadderWindow& window, const std::string& pattern, std::deque<TFindNode>& hits,
                                 bool forward) {
  SetPosition(position.x, position.y);
  SetOutputPositions(position);
  const TLadderFindInfo& info = window.findInfo;
  const bool comments = info.deviceComment;
  const size_t before = hits.size();
  auto add = [&](nodeItrType at, uint8_t kind) { hits.push_back(TFindNode{at, kind, 0}); };

  for (auto o = output.begin(); o != output.end(); ++o) {
    if (o->IsOutputApi() && o->links && !o->links->empty()) {
      TLDLink& row = o->links->front();
      const auto first = std::next(row.begin());
      for (auto c = first; c != row.end(); ++c) {
        if (comments && DeviceCommentMatches(window.CellCommentDevice(*c), pattern, info))
          add(c, FindKind::DeviceComment);
        const bool boxTurn = forward ? std::next(c) == row.end() : c == first;
        if (!boxTurn) continue;
        if (Matches(o->comment, pattern, info)) add(o, FindKind::OutputBoxComment);
        std::string text;
        if (o->GetApiText(text) && MatchesBoxText(window, *o, text, pattern)) add(o, FindKind::OutputBoxText);
      }
    } else {
      if (comments && DeviceCommentMatches(window.CellCommentDevice(*o), pattern, info))
        add(o, FindKind::DeviceComment);
      if (Matches(o->operand, pattern, info)) add(o, FindKind::Operand);
    }
  }

  std::vector<nodeItrType> elements;
  CollectNodeIters(elements);
  for (nodeItrType e : elements) {
    if (e->IsMacroBlock() || e->IsLinkHeader() || e->IsLineFiller()) continue;
    if (e->IsInputApi()) {
      if (comments && e->links && !e->links->empty()) {
        TLDLink& row = e->links->front();
        for (auto c = std::next(row.begin()); c != row.end(); ++c)
          if (DeviceCommentMatches(window.CellCommentDevice(*c), pattern, info)) add(c, FindKind::DeviceComment);
      }
      if (Matches(e->comment, pattern, info)) add(e, FindKind::InputBoxComment);
      std::string text;
      if (e->GetApiText(text) && MatchesBoxText(window, *e, text, pattern)) add(e, FindKind::InputBoxText);
    } else {
      if (comments && DeviceCommentMatches(window.CellCommentDevice(*e), pattern, info))
        add(e, FindKind::DeviceComment);
      if (Matches(e->operand, pattern, info)) add(e, FindKind::Operand);
    }
  }
  if (hits.size() > before) window.findInfo.hitNetworkNumber = number;
  return !hits.empty();
}

bool TLDNetwork::FindInComment(TLadderWindow& window, const std::string& pattern) {
  TInPlaceEditor& memo = window.commentEditor;
  memo.visible = false;
  memo.focused = false;
  window.InPlaceEditorChanged(memo);
  int matchAt = 0, matchLength = 0;
  if (!Matches(comment, pattern, window.findInfo, matchAt, matchLength)) return false;
  window.findInfo.searchStatus = SearchStatus::CommentHit;
  const TLadderViewContext& view = LadderView();
  memo.left = position.x + RailGap + NumberColumnWidth + 1 - window.GetHorzScrollPos();
  memo.top = position.y + 1 - window.GetVertScrollPos();
  memo.width = 5 * view.GetCellWidth();
  memo.height = CommentMargin + view.TextHeight("H") + view.GetCellHeight();
  PresentEditor(window, memo, comment, matchAt, matchLength);
  return true;
}

namespace {

// Hands out the next hit of the network. A hit that no longer matches (its
// text was changed, or a replacement may not change what it matched) is
// passed over.
bool StepHit(TLadderWindow& window, TLDNetwork& network, const std::string& pattern, bool forward) {
  std::deque<TFindNode>& hits = window.findHits;
  for (bool first = hits.empty();; first = false) {
    if (first) {
      if (!network.CollectFindHits(window, pattern, hits, forward)) return false;
      if (!forward) ReverseKeepingPairs(hits);
      window.currentHit = 0;
    } else {
      ++window.currentHit;
      if (window.currentHit >= hits.size()) {
        window.currentHit = hits.size() - 1;
        return false;
      }
    }
    int position, length;
    if (MatchesHit(window, hits[window.currentHit], HitText(window, hits[window.currentHit]), pattern, position,
                   length))
      break;
  }
  const TFindNode& hit = hits[window.currentHit];
  ShowHit(window, hit, pattern);
  window.foundElement = hit.position;
  return true;
}

}  // namespace

bool TLDNetwork::FindNextHit(TLadderWindow& window, const std::string& pattern) {
  return StepHit(window, *this, pattern, true);
}

bool TLDNetwork::FindPreviousHit(TLadderWindow& window, const std::string& pattern) {
  return StepHit(window, *this, pattern, false);
}

// ---------------------------------------------------------------- document search

namespace {

// A search position that is not a network of this document (never set, or
// left from a document that was rebuilt) ends the search.
void CheckSearchNetwork(TLadder& ladder, TLadderWindow& window) {
  auto& list = ladder.networkList;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it == window.searchNetwork) return;
  window.searchNetwork = list.end();
  window.ClearFindHits();
}

}  // namespace

bool TLadder::FindNext(TLadderWindow& window, const std::string& pattern) {
  CheckSearchNetwork(*this, window);
  networkListItrType& net = window.searchNetwork;
  if (net == networkList.end()) {
    window.findInfo.searchStatus = SearchStatus::NothingFound;
    return false;
  }
  for (;;) {
    if (net == networkList.end()) {
      window.commentReportedNetwork = networkList.end();
      return false;
    }
    if (net != window.commentReportedNetwork && net->FindInComment(window, pattern)) {
      window.findInfo.hitNetworkNumber = net->number;
      window.findInfo.searchStatus = SearchStatus::CommentHit;
      window.commentReportedNetwork = net;
      window.SetCursorNetwork(net);
      return true;
    }
    if (net->FindNextHit(window, pattern)) {
      window.findInfo.searchStatus = SearchStatus::ElementHit;
      if (window.CursorNetwork() != net) window.SetCursorNetwork(net);
      return true;
    }
    window.ClearFindHits();
    ++net;
  }
}

bool TLadder::FindPrevious(TLadderWindow& window, const std::string& pattern) {
  CheckSearchNetwork(*this, window);
  networkListItrType& net = window.searchNetwork;
  if (net == networkList.end()) {
    window.findInfo.searchStatus = SearchStatus::NothingFound;
    return false;
  }
  for (;;) {
    if (net != window.commentReportedNetwork && net->FindPreviousHit(window, pattern)) {
      window.findInfo.searchStatus = SearchStatus::ElementHit;
      if (window.CursorNetwork() != net) window.SetCursorNetwork(net);
      return true;
    }
    window.ClearFindHits();
    if (net != window.commentReportedNetwork && net->FindInComment(window, pattern)) {
      window.findInfo.hitNetworkNumber = net->number;
      window.findInfo.searchStatus = SearchStatus::CommentHit;
      window.commentReportedNetwork = net;
      window.SetCursorNetwork(net);
      return true;
    }
    if (net == networkList.begin()) {
      // Past the first network: the next call reports that nothing is left
      // instead of starting over in the first network.
      window.commentReportedNetwork = networkList.end();
      net = networkList.end();
      return false;
    }
    --net;
  }
}

// ---------------------------------------------------------------- cursor moves

bool TLDNetwork::MoveInputCursor(TLadderWindow& window, nodeItrType current, TFindNode& out, int direction) {
  std::vector<nodeItrType> elements;
  CollectNodeIters(elements);
  if (SamePos(current, input.begin())) {
    if (elements.empty()) return false;
    out.position = elements.front();
    out.matchKind = FindKind::FirstInput;
    return true;
  }
  const int x = current->topLeft.x;
  const int y = current->topLeft.y;
  bool found = false;
  long best = std::numeric_limits<long>::max();
  for (nodeItrType e : elements) {
    if (e->IsMacroBlock() || e->IsLinkHeader() || e->IsLineFiller()) continue;
    const int left = e->topLeft.x;
    const int top = e->topLeft.y;
    const bool spans = left <= x && x < e->bottomRight.x;
    long distance;
    switch (direction) {
      case 0:
        if (!(top < y && spans)) continue;
        distance = long(y) - top;
        break;
      case 1:
        if (!(top > y && spans)) continue;
        distance = long(top) - y;
        break;
      case 2:
        if (!(top == y && left < x)) continue;
        distance = long(x) - left;
        break;
      case 3:
        if (!(top == y && left > x)) continue;
        distance = long(left) - x;
        break;
      default:
        return false;
    }
    if (distance >= best) continue;
    best = distance;
    found = true;
    out.position = e;
    if (direction >= 2)
      out.matchKind = FindKind::InputElement;
    else if (window.IsEditMode())
      out.matchKind = FindKind::Unset;
    else
      out.matchKind = e->IsInputApi() ? FindKind::InputBox : FindKind::InputElement;
  }
  return found;
}

bool TLDNetwork::MoveOutputCursor(TLadderWindow& window, const TFindNode& current, TFindNode& out, int direction) {
  auto at = output.begin();
  while (at != output.end() && !SamePos(at, current.position)) ++at;
  if (at == output.end()) return false;
  nodeItrType reached;
  switch (direction) {
    case 0:
      if (at == output.begin()) return false;
      reached = std::prev(at);
      break;
    case 1:
      if (std::next(at) == output.end()) return false;
      reached = std::next(at);
      break;
    case 2:
      out.position = input.begin();
      out.matchKind = current.matchKind;
      return true;
    default:
      return false;
  }
  out.position = reached;
  const bool box = window.IsEditMode() ? reached->IsOutputApi() : at->IsOutputApi();
  out.matchKind = box ? FindKind::OutputBox : FindKind::OutputElement;
  return true;
}
