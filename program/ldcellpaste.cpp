// Selection commands on cells: delete, copy and cut a selection, paste the
// cell clipboard at one cell or at a selection, and the cursor marks by which
// an edit tells the ladder window where its cursor goes next.
#include <iterator>
#include <vector>

#include "ldclipboardfile.h"
#include "ladderwindow.h"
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

std::vector<TLDNode> ClipboardCells() { return {CellClipboard.begin(), CellClipboard.end()}; }

bool IsOutputEnd(TLDNetwork& network, nodeItrType position) {
  TLDLocation loc;
  return network.Locate(&*position, loc) && loc.output;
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
  if (!ReadNWClipboard() || CellClipboard.empty()) return;
  if (CellClipboard.size() == 1 && !CellClipboard.front().IsMacroBlock())
    CellClipboard.front().SetProperty(CellProp::InputCursorMark, true);
  const bool outputCells = CellClipboard.front().IsOutputKind();
  const std::vector<TLDNode> cells = ClipboardCells();
  if (SamePos(target, input.begin())) {
    if (outputCells) {
      InsertOutputs(output.end(), output.end(), InsertParallel, cells);
      return;
    }
    if (!HasInputElements() && direction == InsertParallel) direction = InsertLeft;
    InsertNodes(target, target, direction, cells);
    SetWindowCursor(input.begin());
    return;
  }
  const bool targetIsOutput = IsOutputEnd(*this, target);
  if (outputCells) {
    if (targetIsOutput) InsertOutputs(target, target, direction, cells);
    return;
  }
  if (targetIsOutput) return;
  InsertNodes(target, target, direction, cells);
  SetWindowCursor(input.begin());
}

void TLDNetwork::PasteAtSelection(nodeItrType a, nodeItrType b, int direction) {
  if (!ReadNWClipboard() || CellClipboard.empty()) return;
  const std::vector<TLDNode> cells = ClipboardCells();
  const bool aOut = IsOutputEnd(*this, a), bOut = IsOutputEnd(*this, b);
  if (CellClipboard.front().IsOutputKind()) {
    if (aOut && bOut) InsertOutputs(a, b, direction, cells);
    return;
  }
  if (aOut || bOut) return;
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
