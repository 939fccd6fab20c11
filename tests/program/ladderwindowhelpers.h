#pragma once
// A ladder window without a widget for the search, undo and view-state
// tests: fixed metrics (cell 80 x 48, text 16 px high), installed as the view
// context while it lives.
#include <string>
#include <vector>

#include "ladderhelpers.h"
#include "ldforminfo.h"
#include "textutils.h"

class TTestWindow : public TLadderWindow {
public:
  int invalidated = 0;
  int programChanged = 0;
  std::vector<std::string> messages;

  TTestWindow() {
    SetCellWidth(80);
    SetCellHeight(48);
    SetClientRect({0, 0, 800, 600});
    SetLadderView(this);
  }
  ~TTestWindow() override { SetLadderView(nullptr); }

  int TextWidth(const std::string& text) const override { return 7 * int(text.size()); }
  int TextHeight(const std::string&) const override { return 16; }
  void Invalidate() override { ++invalidated; }
  void MarkProgramChanged() override { ++programChanged; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // Without the project's code tables every part of a box may be replaced,
  // and every cell names the device its operand writes.
  bool IsReplaceablePart(const TLDNode&, const std::string&, size_t, size_t, std::string&) const override {
    return true;
  }
  std::string CellCommentDevice(const TLDNode& cell) const override { return TrimBlanks(cell.operand); }

  // Shows a document directly (without a program's saved view).
  void Show(TLadder& document) {
    ladder = &document;
    document.unReDo.ladderForm = this;
    SetCursorNetwork(document.networkList.begin());
    searchNetwork = document.networkList.end();
    commentReportedNetwork = document.networkList.end();
  }
};

// The networks of a ladder replaced by the given ones, laid out.
inline void SetNetworks(TLadder& ladder, std::vector<TLDNetwork> networks) {
  ladder.networkList.clear();
  for (TLDNetwork& n : networks) ladder.networkList.push_back(std::move(n));
  ladder.LayoutNetworks(ladder.networkList.begin(), std::prev(ladder.networkList.end()));
}

// Inputs and outputs of a network in one text: "inputs / outputs".
inline std::string DescribeNetwork(TLDNetwork& n) {
  std::string out = DescribeInputs(n) + " /";
  for (const TLDNode& o : n.output) out += " " + Describe(o);
  return out;
}

// The networks of a ladder by their first input's operand (or "-" for none).
inline std::string NetworkNames(TLadder& ladder) {
  std::string out;
  for (TLDNetwork& n : ladder.networkList) {
    if (!out.empty()) out += ' ';
    out += n.HasInputElements() ? std::next(n.input.begin())->operand : "-";
  }
  return out;
}
