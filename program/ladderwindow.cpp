/*
 * Keeps a window's cursor, selection, search hits and modified flag in step with the ladder
 * document it shows. Each window enters a shared list when constructed and leaves it when
 * destroyed, so a dying document can reach the windows that point at it. Undo and redo let the
 * document's history take the step, then settle the modified flag, repaint and refresh the
 * buttons.
 */
#include "ladderwindow.h"

#include <algorithm>

#include "ladder.h"
#include "ldforminfo.h"

std::vector<TZoomFactor> DefaultZoomSteps() {
  return {{20, 16, 2, 2},  {40, 32, 5, 5},    {60, 32, 6, 6},    {70, 48, 8, 7},
          {80, 48, 10, 9}, {120, 64, 12, 12}, {160, 96, 16, 16}, {320, 192, 24, 24}};
}

namespace {

// The live windows, so a document that goes can clear their pointers to it.
std::vector<TLadderWindow*>& LiveWindows() {
  static std::vector<TLadderWindow*> windows;
  return windows;
}

}  // namespace

TLadderWindow::TLadderWindow() : zoomSteps(DefaultZoomSteps()) { LiveWindows().push_back(this); }

TLadderWindow::~TLadderWindow() {
  auto& windows = LiveWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  // The history may by now name another window, which must keep its link.
  if (ladder && ladder->unReDo.ladderForm == this) ladder->unReDo.ladderForm = nullptr;
}

void ForgetLadderInWindows(const TLadder* ladder) {
  for (TLadderWindow* w : LiveWindows()) {
    if (w->ladder != ladder) continue;
    w->ladder = nullptr;
    w->formInfo = nullptr;
    // The hits hold iterators into the dying document's elements, so they must go with it.
    w->ClearFindHits();
  }
}

void TLadderWindow::SetCursorNetwork(networkListItrType network) {
  // end() designates no network, so reading its input list below would be undefined.
  if (ladder && network == ladder->networkList.end()) return;
  CursorNetwork() = network;
  CursorElement() = network->input.begin();
  SelectionAnchor() = network->input.begin();
  selectedNetworks.assign(1, network);
}

void TLadderWindow::ClearFindHits() {
  findHits.clear();
  currentHit = 0;
}

void TLadderWindow::MarkModified() {
  if (ladder) ladder->NoteChange();
  windowFlags[WindowFlag::Modified] = 1;
  MarkProgramChanged();
}

void TLadderWindow::UpdateUndoButtons() {
  undoEnabled = ladder && ladder->unReDo.CanUndo();
  redoEnabled = ladder && ladder->unReDo.CanRedo();
}

void TLadderWindow::GetVisibleNetworks(networkListItrType& first, networkListItrType& last) {
  if (!ladder || ladder->networkList.empty()) return;
  const TLDRect client = GetClientRect();
  const int top = GetVertScrollPos();
  const int bottomLine = top + (client.bottom - client.top);
  first = last = ladder->networkList.begin();
  int a = 0;
  for (auto it = ladder->networkList.begin(); it != ladder->networkList.end(); ++it) {
    const int b = a + it->BodyHeight() + it->CommentHeight();
    // A band includes its top and excludes its bottom: with heights 100 and 150, position 100 and
    // a client height of 60, first and last both become the second network, since 100 and 160 lie
    // in [100, 250).
    if (a <= top && top < b) first = it;
    last = it;
    if (a <= bottomLine && bottomLine < b) break;
    a = b;
  }
}

bool TLadderWindow::UndoCommand() {
  if (!ladder) return false;
  const bool done = ladder->unReDo.Undo();
  if (done) HistoryStepped();
  Invalidate();
  UpdateUndoButtons();
  return done;
}

bool TLadderWindow::RedoCommand() {
  if (!ladder) return false;
  const bool done = ladder->unReDo.Redo();
  if (done) HistoryStepped();
  Invalidate();
  UpdateUndoButtons();
  return done;
}

void TLadderWindow::HistoryStepped() {
  if (ladder) ladder->NoteChange();
  // The condition is the whole && expression, so a window without a document counts as modified.
  const uint8_t modified = ladder && ladder->HoldsSaved() ? 0 : 1;
  windowFlags[WindowFlag::Modified] = modified;
  // The program's own copy of the flag, kept from when the window last
  // showed another program, says the same.
  if (formInfo && &formInfo->ladder == ladder) formInfo->windowFlags[WindowFlag::Modified] = modified;
  MarkProgramChanged();
}
