/*
 * Keeps the saved view of one program and moves it into and out of the ladder window. SaveFromForm
 * copies the window's fields here, and AttachToForm writes them back and points the window, its
 * undo history and this object at each other. The saved positions are list iterators into ladder,
 * so AttachToForm first tests them and falls back on ResetView when they no longer fit. Code that
 * replaces the networks calls DocumentRebuilt, which also drops the undo records.
 */
#include "ldforminfo.h"

TLDFormInfo::TLDFormInfo() : zoomSteps(DefaultZoomSteps()) { ResetView(); }

// A window still showing this program stops pointing at it when its
// document goes (the document's undo history sees to it).
TLDFormInfo::~TLDFormInfo() = default;

void TLDFormInfo::ResetView() {
  // The code below dereferences the first network, so an empty list gets one before begin() is
  // taken.
  if (ladder.networkList.empty()) {
    ladder.networkList.emplace_back();
    ladder.NetworkListChanged();
  }
  const networkListItrType first = ladder.networkList.begin();
  selectedNetworks.assign(1, first);
  viewPoints = {};
  selectionRect = {};
  nodeItrType start;
  first->InputBegin(start);
  // Entries 0 and 1 are the anchor and the cursor element. The third designates nothing yet and
  // must not be dereferenced, and IsViewValid leaves it out.
  viewElements = {start, start, nodeItrType{}};
  viewNetworks = {first, first, first, first, networkListItrType{}, networkListItrType{}};
  foundElement = start;
  foundPoint = {};
  // The end iterator stands for no network, and IsViewValid accepts it as such.
  searchNetwork = ladder.networkList.end();
  commentReportedNetwork = ladder.networkList.end();
  findHits.clear();
  currentHit = 0;
}

void TLDFormInfo::DocumentRebuilt() {
  ladder.unReDo.Reset();
  ResetView();
}

bool TLDFormInfo::InLadder(networkListItrType network) const {
  for (auto it = ladder.networkList.begin(); it != ladder.networkList.end(); ++it)
    if (it == network) return true;
  return false;
}

bool TLDFormInfo::IsViewValid() {
  // The networks are tested before the elements, because the cursor network is dereferenced
  // further down.
  for (networkListItrType n : selectedNetworks)
    if (!InLadder(n)) return false;
  for (int i = 0; i < 4; ++i)
    if (!InLadder(viewNetworks[i])) return false;
  const auto end = ladder.networkList.end();
  if (searchNetwork != end && !InLadder(searchNetwork)) return false;
  if (commentReportedNetwork != end && !InLadder(commentReportedNetwork)) return false;
  // The anchor and the cursor element lie in the cursor network.
  TLDNetwork& cursor = *viewNetworks[0];
  TLDLocation where;
  for (int i = 0; i < 2; ++i)
    if (!SamePos(viewElements[i], cursor.input.begin()) && !cursor.Locate(&*viewElements[i], where)) return false;
  return true;
}

bool TLDFormInfo::IsFoundElementValid() {
  TLDLocation where;
  for (TLDNetwork& n : ladder.networkList)
    if (SamePos(foundElement, n.input.begin()) || n.Locate(&*foundElement, where)) return true;
  return false;
}

void TLDFormInfo::SaveFromForm(TLadderWindow& window) {
  zoomSteps = window.zoomSteps;
  selectedNetworks = window.selectedNetworks;
  viewPoints = window.viewPoints;
  selectionRect = window.selectionRect;
  viewElements = window.viewElements;
  viewNetworks = window.viewNetworks;
  foundElement = window.foundElement;
  foundPoint = window.foundPoint;
  searchNetwork = window.searchNetwork;
  commentReportedNetwork = window.commentReportedNetwork;
  findHits = window.findHits;
  windowFlags = window.windowFlags;
  editText = window.editText;
  editValue = window.editValue;
  horzScrollPos = window.GetHorzScrollPos();
  vertScrollPos = window.GetVertScrollPos();
  canvasFontName = window.canvasFontName;
}

void TLDFormInfo::AttachToForm(TLadderWindow& window) {
  if (!IsViewValid()) ResetView();
  // This comes after the view check because the fallback is the cursor element, which that check
  // or ResetView has just settled.
  if (!IsFoundElementValid()) foundElement = viewElements[1];

  window.SetCaption("Ladder - " + title);

  // The program shown before no longer drives this window.
  if (window.ladder && window.ladder != &ladder && window.ladder->unReDo.ladderForm == &window)
    window.ladder->unReDo.ladderForm = nullptr;
  // These links belong together: edits reach the window through ladderForm, and the window reaches
  // the document through ladder.
  window.formInfo = this;
  window.ladder = &ladder;
  ladder.unReDo.ladderForm = &window;
  window.UpdateUndoButtons();

  window.zoomSteps = zoomSteps;
  window.selectedNetworks = selectedNetworks;
  window.viewPoints = viewPoints;
  window.selectionRect = selectionRect;
  window.viewElements = viewElements;
  window.viewNetworks = viewNetworks;
  window.foundElement = foundElement;
  window.foundPoint = foundPoint;
  window.searchNetwork = searchNetwork;
  window.commentReportedNetwork = commentReportedNetwork;

  // A search never continues across a program switch with old hits.
  findHits.clear();
  window.findHits = findHits;
  window.currentHit = 0;

  window.windowFlags = windowFlags;
  window.editText = editText;
  window.editValue = editValue;

  window.SetHorzScrollPos(horzScrollPos);
  window.SetVertScrollPos(vertScrollPos);

  // The zoom index stays with the window while the steps belong to the program, so the same index
  // can give another cell size after a switch. With five steps, an index of -1 or 5 leaves the
  // size as it was.
  const int index = window.zoomIndex;
  if (index >= 0 && index < int(zoomSteps.size())) {
    window.SetCellWidth(zoomSteps[size_t(index)].cellWidth);
    window.SetCellHeight(zoomSteps[size_t(index)].cellHeight);
  }

  window.SetCanvasFontName(canvasFontName);
  window.Invalidate();
}
