#pragma once
// Fixed view metrics and small builders for the ladder model tests.
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "laddertree.h"

// A view context with fixed metrics: cell 80 x 48, text 16 px high and 7 px
// per character unless a width is given per text.
class TTestView : public TLadderViewContext {
public:
  int textHeight = 16;
  int charWidth = 7;
  std::map<std::string, int> widths;
  bool window = true;
  int clientWidth = 0;
  TLDRect clientRect{0, 0, 800, 600};
  int hScroll = 0;
  int vScroll = 0;
  bool wholeDrawing = false;
  int memoHeight = 1000;
  int vertRange = -1;
  int modified = 0;
  std::vector<std::string> messages;

  TTestView() {
    SetCellWidth(80);
    SetCellHeight(48);
    SetLadderView(this);
  }
  ~TTestView() override { SetLadderView(nullptr); }

  int TextWidth(const std::string& text) const override {
    auto it = widths.find(text);
    return it != widths.end() ? it->second : charWidth * int(text.size());
  }
  int TextHeight(const std::string&) const override { return textHeight; }
  bool HasLadderWindow() const override { return window; }
  int GetHorzScrollPos() const override { return hScroll; }
  int GetVertScrollPos() const override { return vScroll; }
  void SetVertScrollRange(int range) override { vertRange = range; }
  int GetClientWidth() const override { return clientWidth; }
  TLDRect GetClientRect() const override { return clientRect; }
  bool IsWholeDrawing() const override { return wholeDrawing; }
  int GetCommentEditorHeight() const override { return memoHeight; }
  void MarkModified() override { ++modified; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

inline TLDNode Cell(const std::string& operand, uint8_t type = CellType::Contact) {
  TLDNode c;
  c.type = type;
  c.operand = operand;
  return c;
}

inline TLDNode Coil(const std::string& operand) { return Cell(operand, CellType::Coil); }

inline TLDNode Filler() { return TLDNode::MakeLine(); }

// A macro block; each link is given in stored order (element 1, the cell next
// to the block's right side, first).
inline TLDNode Block(const std::vector<std::vector<TLDNode>>& links) {
  TLDNode b;
  b.operand = "B";
  b.SetProperty(CellProp::MacroBlock, true);
  for (size_t i = 0; i < links.size(); ++i) {
    if (i >= 2) b.AddLink();
    b.AppendCellsToLink(int16_t(i), links[i]);
  }
  b.Relink();
  return b;
}

inline TLDNode InputBox(const std::string& text) {
  TLDNode b;
  b.NewInputApiBox();
  b.SetInputApiText(text);
  return b;
}

inline TLDNode OutputBox(const std::string& text, const std::string& comment = "") {
  TLDNode b;
  b.NewOutputApiBox();
  b.SetOutputApiText(text);
  b.comment = comment;
  return b;
}

// A network from its input elements in stored order (element 1 first, the
// one at the left rail last) and its outputs.
inline TLDNetwork Net(const std::vector<TLDNode>& inputs, const std::vector<TLDNode>& outputs = {}) {
  TLDNetwork n;
  for (const TLDNode& c : inputs) n.input.push_back(c);
  for (const TLDNode& c : outputs) n.output.push_back(c);
  n.Normalize();
  return n;
}

inline nodeItrType Nth(TLDLink& series, int k) { return std::next(series.begin(), k); }

inline nodeItrType Elem(TLDNetwork& n, int k) { return Nth(n.input, k); }

// Element k of link i of the cell at `pos`.
inline nodeItrType In(nodeItrType pos, int i, int k) { return Nth(*pos->Link(i), k); }

// The operands of a series after its first element (header or start node),
// fillers written as "-", blocks as "[...|...]".
inline std::string Describe(const TLDNode& c);
inline std::string DescribeSeries(const TLDLink& s) {
  std::string out;
  for (auto it = std::next(s.begin()); it != s.end(); ++it) {
    if (!out.empty()) out += ' ';
    out += Describe(*it);
  }
  return out;
}
inline std::string Describe(const TLDNode& c) {
  if (c.IsMacroBlock()) {
    std::string out = "[";
    for (int i = 0; i < c.LinkCount(); ++i) {
      if (i) out += '|';
      out += DescribeSeries(*c.Link(i));
    }
    return out + "]";
  }
  if (c.IsLineFiller()) return "-";
  if (c.IsInputApi() || c.IsOutputApi()) {
    std::string t;
    c.GetApiText(t);
    return "<" + t + ">";
  }
  return c.operand;
}
inline std::string DescribeInputs(TLDNetwork& n) { return DescribeSeries(n.input); }

// What the editor does after every edit.
inline void Close(TLDNetwork& n) {
  n.PadBlocks();
  n.Normalize();
  n.SetPosition(0, 0);
  n.SetOutputPositions(n.position);
}

// Everything a network stores that its file form keeps, line fillers at
// their places (positions and work texts are not stored; a box's own operand
// and a block's type, operand and comment are never shown).
inline std::string Dump(const TLDNode& n) {
  std::string out = (n.IsMacroBlock() ? std::string("B") : std::to_string(int(n.type))) + ":" +
                    std::to_string(int(n.properties & 0x1F));
  if (!n.IsMacroBlock() && !n.IsInputApi() && !n.IsOutputApi()) out += ":" + n.operand;
  if (!n.comment.empty() && !n.IsMacroBlock()) out += "{" + n.comment + "}";
  if (n.links) {
    out += "[";
    for (const TLDLink& link : *n.links) {
      out += "(";
      for (auto it = std::next(link.begin()); it != link.end(); ++it) out += Dump(*it) + " ";
      out += ")";
    }
    out += "]";
  }
  return out;
}

inline std::string Dump(const TLDNetwork& n) {
  std::string out = "comment=" + n.comment + " lines=" + std::to_string(n.commentLines) +
                    " active=" + std::to_string(n.active) + " complete=" + std::to_string(n.complete) + " in:";
  for (const TLDNode& e : n.input) out += Dump(e) + " ";
  out += "out:";
  for (const TLDNode& o : n.output) out += Dump(o) + " ";
  return out;
}
