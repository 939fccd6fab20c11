// Selection commands on cells: delete, copy and cut a selection, paste the
// cell clipboard at one cell or at a selection, and the cursor marks by which
// an edit tells the ladder window where its cursor goes next.
#include <iterator>
#include <vector>

#include "ladderwindow.h"
#include "ldclipboardfile.h"
#include "ldnetwork.h"

namespace {

// The current ladder window when one is installed as the view context.
TLadderWindow* CurrentWindow() { return dynamic_cast<TLadderWindow*>(&LadderView()); }

void SetWindowCursor(nodeItrType position) {
  if (TLadderWindow* w = CurrentWindow()) {
    w->CursorElement() = position;
    w->SelectionAnchor() = position;
  }
}

// The cells to insert. Line cells of the copied series itself pad nothing
// once out of their block: they are left out (those inside copied blocks stay).
std::vector<TLDNode> ClipboardCells() {
  std::vector<TLDNode> cells;
  for (const TLDNode& c : CellClipboard)
    if (!c.IsLineFiller()) cells.push_back(c);
  return cells;
}

// A paste of input cells that would surely take the network beyond its
// element limit is refused before anything is inserted. (A single block
// pasted in parallel may hand its links to a block of the network, so it is
// counted without itself; the editor's check after the edit is exact.)
bool RefusedAsTooLarge(const TLDNetwork& network, const std::vector<TLDNode>& cells) {
  int added = 0;
  for (const TLDNode& c : cells) added += ElementCount(c);
  if (cells.size() == 1 && cells.front().IsMacroBlock()) --added;
  if (network.ElementCount() + added <= MaxInputElements) return false;
  LadderView().ShowMessage(OutOfRangeMessage);
  return true;
}

bool IsOutputEnd(TLDNetwork& network, nodeItrType position) {
  TLDLocation loc;
  return network.Locate(&*position, loc) && loc.output;
}

// Nothing copied to paste: said.
bool NothingToPaste(const std::vector<TLDNode>& cells) {
  if (!cells.empty()) return false;
  LadderView().ShowMessage(NothingToPasteMessage);
  return true;
}

// Copied cells of the other side than the place at the cursor: said.
bool WrongSide(bool outputCells, bool outputPlace) {
  if (outputCells == outputPlace) return false;
  LadderView().ShowMessage(outputCells ? OutputsOnInputMessage : InputsOnOutputMessage);
  return true;
}

}  // namespace

void TLDNetwork::DeleteSelection(nodeItrType a, nodeItrType b) {
  if (SamePos(a, b)) {
    if (a->IsOutputKind())
      DeleteOutput(a);
    else
      DeleteNode(a);
  } else if (a->IsOutputKind()) {
    DeleteOutputRange(a, b);
  } else {
    DeleteInputRange(a, b);
  }
}

bool TLDNetwork::CopySelection(nodeItrType a, nodeItrType b) {
  CellClipboard.clear();
  return WriteNWClipboard(*this, a, b);
}

bool TLDNetwork::CutSelection(nodeItrType a, nodeItrType b) {
  // Nothing is deleted when the copy could not be written.
  if (!CopySelection(a, b)) return false;
  DeleteSelection(a, b);
  return true;
}

void TLDNetwork::PasteAt(nodeItrType target, int direction) {
  std::vector<TLDNode> cells;
  if (ReadNWClipboard()) cells = ClipboardCells();
  if (NothingToPaste(cells)) return;
  if (cells.size() == 1 && !cells.front().IsMacroBlock()) cells.front().SetProperty(CellProp::InputCursorMark, true);
  const bool outputCells = cells.front().IsOutputKind();
  if (SamePos(target, input.begin())) {
    if (outputCells) {
      InsertOutputs(output.end(), output.end(), InsertParallel, cells);
      return;
    }
    if (RefusedAsTooLarge(*this, cells)) return;
    if (!HasInputElements() && direction == InsertParallel) direction = InsertLeft;
    InsertNodes(target, target, direction, cells);
    SetWindowCursor(input.begin());
    return;
  }
  const bool targetIsOutput = IsOutputEnd(*this, target);
  if (WrongSide(outputCells, targetIsOutput)) return;
  if (outputCells) {
    InsertOutputs(target, target, direction, cells);
    return;
  }
  if (RefusedAsTooLarge(*this, cells)) return;
  InsertNodes(target, target, direction, cells);
  SetWindowCursor(input.begin());
}

void TLDNetwork::PasteAtSelection(nodeItrType a, nodeItrType b, int direction) {
  std::vector<TLDNode> cells;
  if (ReadNWClipboard()) cells = ClipboardCells();
  if (NothingToPaste(cells)) return;
  const bool aOut = IsOutputEnd(*this, a), bOut = IsOutputEnd(*this, b);
  if (cells.front().IsOutputKind()) {
    if (!WrongSide(true, aOut && bOut)) InsertOutputs(a, b, direction, cells);
    return;
  }
  if (WrongSide(false, aOut || bOut) || RefusedAsTooLarge(*this, cells)) return;
  InsertNodes(a, b, direction, cells);
  SetWindowCursor(input.begin());
}

bool TLDNetwork::PlaceCursorOnMark(nodeItrType& position) {
  std::vector<nodeItrType> cells;
  CollectNodeItersPreOrder(cells);
  for (auto it = output.begin(); it != output.end(); ++it) cells.push_back(it);
  for (nodeItrType it : cells) {
    if (it->GetProperty(CellProp::InputCursorMark)) {
      it->SetProperty(CellProp::InputCursorMark, false);
      position = it;
      SetWindowCursor(it);
      return true;
    }
  }
  return false;
}

bool TLDNetwork::PlaceCursorOnOutputMark(nodeItrType& position) {
  for (auto it = output.begin(); it != output.end(); ++it) {
    if (it->GetProperty(CellProp::OutputCursorMark)) {
      it->SetProperty(CellProp::OutputCursorMark, false);
      position = it;
      SetWindowCursor(it);
      return true;
    }
  }
  return false;
}
