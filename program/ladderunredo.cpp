// The undo history of a ladder document.
#include "ladderunredo.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "ladder.h"
#include "ladderwindow.h"

namespace {

// Networks moved in or out of the document: its network index is built again.
class TNetworkListChange {
public:
  explicit TNetworkListChange(TLadder& ladder) : ladder(ladder) {}
  // Runs when the guard's scope ends, early returns included, so NetworkListChanged comes after
  // the last splice or swap of the method. It has to be called even when the count ends up the
  // same: ResolveILLine by itself notices only a list of another length.
  ~TNetworkListChange() { ladder.NetworkListChanged(); }
  TNetworkListChange(const TNetworkListChange&) = delete;
  TNetworkListChange& operator=(const TNetworkListChange&) = delete;

private:
  TLadder& ladder;
};

}  // namespace

// ---------------------------------------------------------------- records

TUnReDoNode::TUnReDoNode(const TUnReDoNode& other) { *this = other; }

// Owned lists and snapshots are copied deeply, but the iterators are copied as they are. They go
// on naming the source's networks, not the copies that now stand in the new movedNetworks.
TUnReDoNode& TUnReDoNode::operator=(const TUnReDoNode& other) {
  if (this == &other) return *this;
  movedNetworks = other.movedNetworks ? std::make_unique<TNetworkList>(*other.movedNetworks) : nullptr;
  removedSelection =
      other.removedSelection ? std::make_unique<std::deque<networkListItrType>>(*other.removedSelection) : nullptr;
  firstNetwork = other.firstNetwork;
  lastNetwork = other.lastNetwork;
  editedNetwork = other.editedNetwork;
  snapshot = other.snapshot ? std::make_unique<TLDNetwork>(*other.snapshot) : nullptr;
  crossSnapshot = other.crossSnapshot ? std::make_unique<TLDNetwork>(*other.crossSnapshot) : nullptr;
  crossNetwork = other.crossNetwork;
  commentDevice = other.commentDevice;
  textBefore = other.textBefore;
  textAfter = other.textAfter;
  commentWasAbsent = other.commentWasAbsent;
  switchedNetworks = other.switchedNetworks;
  switchedTo = other.switchedTo;
  groupedNetworks = other.groupedNetworks;
  groupedComments = other.groupedComments;
  recordKind = other.recordKind;
  cursorNetwork = other.cursorNetwork;
  cursorNetworkActive = other.cursorNetworkActive;
  vertRange = other.vertRange;
  vertPos = other.vertPos;
  horzRange = other.horzRange;
  horzPos = other.horzPos;
  return *this;
}

// Turns the record into a network edit, whatever kind it was before. The content is copied, so
// later edits of the network do not reach the snapshot.
void TUnReDoNode::TakeSnapshot(networkListItrType network, const TLDNetwork& content) {
  snapshot = std::make_unique<TLDNetwork>(content);
  editedNetwork = network;
  recordKind = UndoKind::Network;
}

// Leaves recordKind alone: the record is still undone and redone as its own change, and the extra
// copy serves only the undo of the record after it.
void TUnReDoNode::TakeCrossSnapshot(networkListItrType network, const TLDNetwork& content) {
  crossSnapshot = std::make_unique<TLDNetwork>(content);
  crossNetwork = network;
}

void TUnReDoNode::DropCrossSnapshot() {
  crossSnapshot.reset();
  crossNetwork.reset();
}

// Both ends are inclusive. Undo takes out everything from first to last, so the two must stand in
// this order in the list.
void TUnReDoNode::SetInsertedRange(networkListItrType first, networkListItrType last) {
  firstNetwork = first;
  lastNetwork = last;
  recordKind = UndoKind::Inserted;
}

// The record methods call this after their change, so the flag and scroll values are those the
// command left behind. Without a window the view fields stay untouched.
void TUnReDoNode::SaveView(TLadderWindow* window) {
  if (!window || !window->ladder) return;
  const networkListItrType n = window->CursorNetwork();
  if (n != window->ladder->networkList.end()) {
    cursorNetwork = n;
    cursorNetworkActive = n->active;
  } else {
    // No cursor network is a valid state: RestoreView then restores the scroll values and moves
    // the cursor only if it is outside the document.
    cursorNetwork.reset();
  }
  vertRange = window->GetVertScrollRange();
  vertPos = window->GetVertScrollPos();
  horzRange = window->GetHorzScrollRange();
  horzPos = window->GetHorzScrollPos();
}

// ---------------------------------------------------------------- history

TLadderUnReDo::TLadderUnReDo(TLadder& owner) : ladder(owner) {
  // The first record is a base that Undo never reverses. It gives currentRecord a place to stand
  // and later holds the starting content of the first network edited.
  undoRecords.emplace_back();
  currentRecord = undoRecords.begin();
}

TLadderUnReDo::~TLadderUnReDo() { ForgetLadderInWindows(&ladder); }

// Also true when the current record is no network edit, since it then has no edited network. The
// content before the next edit is then still unknown and has to be taken as a cross copy.
bool TLadderUnReDo::IsOtherNetwork(networkListItrType network) const {
  return !currentRecord->editedNetwork || *currentRecord->editedNetwork != network;
}

// Clearing the list invalidates currentRecord, so it is set again on the new base record.
void TLadderUnReDo::Reset() {
  undoRecords.clear();
  undoRecords.emplace_back();
  currentRecord = undoRecords.begin();
}

void TLadderUnReDo::DropRedoTail() {
  if (!HasRedoTail()) return;
  // At the base record the whole history goes, the base snapshot included, so the next
  // RecordNetwork call stores a new starting content.
  if (currentRecord == undoRecords.begin()) {
    Reset();
    return;
  }
  undoRecords.erase(std::next(currentRecord), undoRecords.end());
  // The cross copy belonged to the network of the first dropped record.
  currentRecord->DropCrossSnapshot();
}

// Does not move currentRecord. The caller fills the record and then calls FinishAppend, which
// makes it the current one.
TUnReDoNode& TLadderUnReDo::AppendRecord() { return undoRecords.emplace_back(); }

// Drops the oldest records beyond the limit. The record that thereby becomes first can no longer
// be undone, but a snapshot it holds still gives the earlier content for the record after it.
void TLadderUnReDo::FinishAppend() {
  while (undoRecords.size() > maxRecords) undoRecords.pop_front();
  currentRecord = std::prev(undoRecords.end());
}

// Linear search that compares iterators only. A network moved into a record's movedNetworks keeps
// its iterator but is not found here, which is how the other methods tell it from a network of the
// document.
bool TLadderUnReDo::InLadder(networkListItrType network) const {
  for (auto it = ladder.networkList.begin(); it != ladder.networkList.end(); ++it)
    if (it == network) return true;
  return false;
}

// The content is stored as a starting state or as an edit's result, depending on the current
// record. Example: A0 fills the base record, A1 appends a record, B0 of another network becomes
// the cross copy on A1's record, and B1 appends again. Undo from B1 puts B0 back from that cross
// copy; the next undo puts A0 back from the base.
void TLadderUnReDo::RecordNetwork(networkListItrType network, const TLDNetwork& content) {
  ladder.NoteChange();
  if (network == ladder.networkList.end()) return;
  DropRedoTail();
  // Taken only after DropRedoTail, which may replace the base record.
  TUnReDoNode& current = *currentRecord;
  if (currentRecord == undoRecords.begin()) {
    if (!current.snapshot) {
      current.TakeSnapshot(network, content);
      current.SaveView(ladderForm);
      return;
    }
  } else if (IsOtherNetwork(network) && !current.crossSnapshot) {
    // No new record yet: this is the other network's content before its edit, and the next call
    // appends the result.
    current.TakeCrossSnapshot(network, content);
    return;
  }
  TUnReDoNode& record = AppendRecord();
  record.TakeSnapshot(network, content);
  record.SaveView(ladderForm);
  FinishAppend();
}

// Called once the new networks are in the list; position is the neighbour they were put next to.
// With count 2 and the fifth network as position, before gives the third and fourth, otherwise the
// sixth and seventh. The walk stops at the ends of the list.
void TLadderUnReDo::RecordNetworkInsert(networkListItrType position, int count, bool before) {
  ladder.NoteChange();
  if (count <= 0) return;
  TNetworkList& list = ladder.networkList;
  networkListItrType first, last;
  if (before) {
    if (position == list.begin()) return;
    last = std::prev(position);
    first = last;
    for (int i = 1; i < count && first != list.begin(); ++i) --first;
  } else {
    if (position == list.end() || std::next(position) == list.end()) return;
    first = std::next(position);
    last = first;
    for (int i = 1; i < count && std::next(last) != list.end(); ++i) ++last;
  }
  DropRedoTail();
  TUnReDoNode& record = AppendRecord();
  record.SetInsertedRange(first, last);
  record.SaveView(ladderForm);
  FinishAppend();
}

// Splicing moves the list nodes themselves, so iterators to the networks stay valid while the
// record holds them. Going backwards and inserting at the front keeps the order of the selection:
// 2 and 5 are moved as 5, then 2, and end as 2, 5. A network selected twice is no longer found the
// second time and is passed over.
void TLadderUnReDo::MoveOutSelected(TUnReDoNode& record, const std::deque<networkListItrType>& selection) {
  record.movedNetworks = std::make_unique<TNetworkList>();
  record.removedSelection = std::make_unique<std::deque<networkListItrType>>(selection);
  for (auto it = selection.rbegin(); it != selection.rend(); ++it)
    if (InLadder(*it)) record.movedNetworks->splice(record.movedNetworks->begin(), ladder.networkList, *it);
}

void TLadderUnReDo::RecordDelete(const std::deque<networkListItrType>& selection) {
  const TNetworkListChange change(ladder);
  if (selection.empty()) return;
  DropRedoTail();
  TUnReDoNode& record = AppendRecord();
  MoveOutSelected(record, selection);
  record.recordKind = UndoKind::RemovedSelected;
  record.SaveView(ladderForm);
  FinishAppend();
}

void TLadderUnReDo::RecordCut(const std::deque<networkListItrType>& selection) {
  const TNetworkListChange change(ladder);
  if (selection.empty()) return;
  // Resizing the list to one network would destroy networks that were not
  // selected: such a selection is removed as a plain delete.
  if (selection.size() < ladder.networkList.size()) {
    RecordDelete(selection);
    return;
  }
  DropRedoTail();
  TUnReDoNode& record = AppendRecord();
  MoveOutSelected(record, selection);
  // The list is empty once its networks are all moved out, so this creates one blank network for
  // the document to go on with. Undo swaps it into the record and redo swaps it back.
  ladder.networkList.resize(1);
  if (ladderForm) ladderForm->SetCursorNetwork(ladder.networkList.begin());
  record.recordKind = UndoKind::RemovedAll;
  record.SaveView(ladderForm);
  FinishAppend();
  ForgetStaleWindowState();
}

// An edit is recorded in two calls: the start appends a record with the old text, the end adds the
// new text and the view to that same record. An empty old text counts as no comment, so undo
// deletes the comment instead of writing an empty one.
void TLadderUnReDo::RecordComment(const std::string& device, const std::string& text, bool start) {
  ladder.NoteChange();
  DropRedoTail();
  if (start) {
    TUnReDoNode& record = AppendRecord();
    record.commentDevice = device;
    record.textBefore = text;
    record.commentWasAbsent = text.empty();
    record.recordKind = UndoKind::DeviceComment;
    FinishAppend();
    return;
  }
  // Only the record that the start of this edit appended takes its end.
  TUnReDoNode& last = undoRecords.back();
  if (last.recordKind != UndoKind::DeviceComment || last.commentDevice != device) return;
  last.textAfter = text;
  last.SaveView(ladderForm);
}

// Returns how many networks were switched. Only networks whose flag really differs are recorded,
// once each, which lets undo give them all the opposite flag without storing the old ones. When
// nothing differs, the redo tail stays and no record is made.
int TLadderUnReDo::RecordActivation(const std::deque<networkListItrType>& selection, bool active) {
  ladder.NoteChange();
  std::unordered_set<const TLDNetwork*> present;
  for (TLDNetwork& n : ladder.networkList) present.insert(&n);
  std::vector<networkListItrType> switched;
  for (networkListItrType n : selection)
    if (present.count(&*n) != 0 && n->active != active &&
        std::find(switched.begin(), switched.end(), n) == switched.end())
      switched.push_back(n);
  if (switched.empty()) return 0;
  DropRedoTail();
  for (networkListItrType n : switched) n->active = active;
  TUnReDoNode& record = AppendRecord();
  record.switchedNetworks = switched;
  record.switchedTo = active;
  record.recordKind = UndoKind::Activation;
  record.SaveView(ladderForm);
  FinishAppend();
  return int(switched.size());
}

// Joins several network and comment changes into one undo step. The before and after contents come
// from the caller; nothing is applied here.
void TLadderUnReDo::RecordGrouped(std::vector<TGroupedNetwork> networks, std::vector<TGroupedComment> comments) {
  ladder.NoteChange();
  if (networks.empty() && comments.empty()) return;
  DropRedoTail();
  TUnReDoNode& record = AppendRecord();
  record.groupedNetworks = std::move(networks);
  record.groupedComments = std::move(comments);
  record.recordKind = UndoKind::Grouped;
  record.SaveView(ladderForm);
  FinishAppend();
}

// ---------------------------------------------------------------- undo and redo

void TLadderUnReDo::ApplyGrouped(const TUnReDoNode& record, bool after) {
  // Networks that are not in the document are passed over by Overwrite.
  for (const TGroupedNetwork& n : record.groupedNetworks) Overwrite(n.network, after ? n.after : n.before);
  for (const TGroupedComment& c : record.groupedComments) {
    const std::string& text = after ? c.after : c.before;
    if (text.empty())
      ladder.DeleteDeviceComment(c.device);
    else
      ladder.MergeDeviceComment(c.device, text);
  }
}

// The networks of an activation record that are in the document get the
// flag.
void TLadderUnReDo::SetActive(const TUnReDoNode& record, bool active) {
  std::unordered_set<const TLDNetwork*> present;
  for (TLDNetwork& n : ladder.networkList) present.insert(&n);
  for (networkListItrType n : record.switchedNetworks)
    if (present.count(&*n) != 0) n->active = active;
}

// Assigns into the existing list node, so the iterators other records hold to this network stay
// valid.
void TLadderUnReDo::Overwrite(networkListItrType network, const TLDNetwork& content) {
  if (!InLadder(network)) return;
  *network = content;
  network->Normalize();
}

void TLadderUnReDo::RestoreView(const TUnReDoNode& record) {
  TLadderWindow* window = ladderForm;
  if (!window) return;
  window->SetVertScrollPos(record.vertPos);
  window->SetVertScrollRange(record.vertRange);
  window->SetHorzScrollRange(record.horzRange);
  window->SetHorzScrollPos(record.horzPos);
  // Besides placing the cursor this writes the saved active flag back into the network, so a
  // caller that changes flags has to mind the order. A saved network outside the document is
  // ignored, and the cursor goes to the first network only if its present one is outside too.
  if (record.cursorNetwork && InLadder(*record.cursorNetwork)) {
    window->SetCursorNetwork(*record.cursorNetwork);
    (*record.cursorNetwork)->active = record.cursorNetworkActive;
  } else if (!InLadder(window->CursorNetwork()) && !ladder.networkList.empty()) {
    window->SetCursorNetwork(ladder.networkList.begin());
  }
}

// After networks came back: the cursor on the first of them. They keep their
// own active flags.
void TLadderUnReDo::PlaceCursorOnRestored(const TUnReDoNode& record) {
  if (ladderForm && InLadder(record.firstNetwork)) ladderForm->SetCursorNetwork(record.firstNetwork);
}

// Networks may have left the document or come back: the window's hits and
// its search position may no longer designate networks of the document.
void TLadderUnReDo::ForgetStaleWindowState() {
  TLadderWindow* window = ladderForm;
  if (!window || window->ladder != &ladder) return;
  window->ClearFindHits();
  // Iterators compared by the node they designate: no network is read.
  std::unordered_set<const TLDNetwork*> present;
  for (TLDNetwork& n : ladder.networkList) present.insert(&n);
  auto in = [&present](networkListItrType n) { return present.count(&*n) != 0; };
  const auto end = ladder.networkList.end();
  if (window->searchNetwork != end && !in(window->searchNetwork)) window->searchNetwork = end;
  if (window->commentReportedNetwork != end && !in(window->commentReportedNetwork))
    window->commentReportedNetwork = end;
  // The cursor is put right before the selection is refilled, because an emptied selection falls
  // back to the cursor network.
  std::deque<networkListItrType> kept;
  for (networkListItrType n : window->selectedNetworks)
    if (in(n)) kept.push_back(n);
  window->selectedNetworks = kept;
  if (!in(window->CursorNetwork()) && !ladder.networkList.empty()) window->SetCursorNetwork(ladder.networkList.begin());
  if (window->selectedNetworks.empty() && in(window->CursorNetwork()))
    window->selectedNetworks.push_back(window->CursorNetwork());
}

// Puts each network back at the place its number (from 1) names, with p the number of the place
// position stands at. Example: 2 and 5 go back into a list of 1, 3, 4. One step reaches 3 and 2
// goes in before it; from there three steps reach the end and 5 is appended. This relies on rising
// numbers, as each place counts the networks already put back.
void TLadderUnReDo::ReinsertNetworks(TNetworkList& networks) {
  const TNetworkListChange change(ladder);
  TNetworkList& list = ladder.networkList;
  auto position = list.begin();
  int p = 1;
  while (!networks.empty()) {
    const int k = networks.front().number;
    for (int i = p; i < k && position != list.end(); ++i) ++position;
    for (int i = k; i < p && position != list.begin(); ++i) --position;
    list.splice(position, networks, networks.begin());
    // Steps back onto the network just inserted, so that position and p agree again.
    --position;
    p = k;
  }
}

// The stored selection still names the right networks, since undo spliced the same nodes back. A
// new list is needed because undo has released the old one.
void TLadderUnReDo::RemoveSelectionAgain(TUnReDoNode& record) {
  record.movedNetworks = std::make_unique<TNetworkList>();
  for (auto it = record.removedSelection->rbegin(); it != record.removedSelection->rend(); ++it)
    if (InLadder(*it)) record.movedNetworks->splice(record.movedNetworks->begin(), ladder.networkList, *it);
}

bool TLadderUnReDo::Undo() {
  const TNetworkListChange change(ladder);
  if (undoRecords.size() <= 1 || currentRecord == undoRecords.begin()) return false;
  TUnReDoNode& r = *currentRecord;
  switch (r.recordKind) {
    // A network record holds only its result, so the earlier content comes from the record before
    // it: the cross copy if it is of the same network, else that record's own snapshot. The view
    // comes from there as well. This case steps back itself and therefore returns without reaching
    // the common step below.
    case UndoKind::Network: {
      const std::optional<networkListItrType> edited = r.editedNetwork;
      --currentRecord;
      TUnReDoNode& p = *currentRecord;
      if (p.crossSnapshot && edited && p.crossNetwork == edited)
        Overwrite(*edited, *p.crossSnapshot);
      else if (p.snapshot && p.editedNetwork)
        Overwrite(*p.editedNetwork, *p.snapshot);
      RestoreView(p);
      ForgetStaleWindowState();
      return true;
    }
    case UndoKind::DeviceComment:
      if (r.commentWasAbsent)
        ladder.DeleteDeviceComment(r.commentDevice);
      else
        ladder.MergeDeviceComment(r.commentDevice, r.textBefore);
      RestoreView(r);
      break;
    case UndoKind::Activation:
      // The view first: it would give the cursor network the flag it had
      // after the command.
      RestoreView(r);
      SetActive(r, !r.switchedTo);
      break;
    case UndoKind::Grouped:
      ApplyGrouped(r, false);
      RestoreView(r);
      break;
    case UndoKind::Inserted: {
      // The networks are kept in the record, not destroyed, so redo can put the same nodes back
      // and iterators in other records still name them.
      r.movedNetworks = std::make_unique<TNetworkList>();
      if (InLadder(r.firstNetwork) && InLadder(r.lastNetwork))
        r.movedNetworks->splice(r.movedNetworks->begin(), ladder.networkList, r.firstNetwork, std::next(r.lastNetwork));
      // Taking out the inserted range may empty the list; a blank network then keeps the document
      // from having none.
      if (ladder.networkList.empty()) ladder.networkList.emplace_back();
      RestoreView(r);
      break;
    }
    case UndoKind::RemovedSelected:
      if (!r.movedNetworks) return false;  // nothing held to put back
      {
        const bool any = !r.movedNetworks->empty();
        if (any) {
          // Taken while the record still holds the networks. The iterators follow the nodes
          // through the splice, so they name networks of the document when the cursor is placed
          // after movedNetworks is released.
          r.firstNetwork = r.movedNetworks->begin();
          r.lastNetwork = std::prev(r.movedNetworks->end());
        }
        ReinsertNetworks(*r.movedNetworks);
        r.movedNetworks.reset();
        RestoreView(r);
        if (any) PlaceCursorOnRestored(r);
      }
      break;
    case UndoKind::RemovedAll:
      if (!r.movedNetworks) return false;
      {
        const bool any = !r.movedNetworks->empty();
        if (any) {
          r.firstNetwork = r.movedNetworks->begin();
          r.lastNetwork = std::prev(r.movedNetworks->end());
        }
        // Exchanges the whole lists: the networks return and the present content goes into the
        // record, ready for redo to swap again.
        ladder.networkList.swap(*r.movedNetworks);
        RestoreView(r);
        if (any) PlaceCursorOnRestored(r);
      }
      break;
    default:
      break;
  }
  // The change is reversed, so the record before it becomes the current one; this one stays in the
  // list for Redo.
  --currentRecord;
  ForgetStaleWindowState();
  return true;
}

bool TLadderUnReDo::Redo() {
  const TNetworkListChange change(ladder);
  if (undoRecords.size() <= 1 || std::next(currentRecord) == undoRecords.end()) return false;
  // The current record is the last one applied, so the one to redo is the next.
  ++currentRecord;
  TUnReDoNode& r = *currentRecord;
  switch (r.recordKind) {
    case UndoKind::Network:
      // The snapshot is the content after the edit, so unlike undo this needs no other record.
      if (r.snapshot && r.editedNetwork) Overwrite(*r.editedNetwork, *r.snapshot);
      break;
    case UndoKind::DeviceComment:
      // An empty text is no comment of its own, as for undo.
      if (r.textAfter.empty())
        ladder.DeleteDeviceComment(r.commentDevice);
      else
        ladder.MergeDeviceComment(r.commentDevice, r.textAfter);
      break;
    case UndoKind::Inserted:
      if (r.movedNetworks) {
        ReinsertNetworks(*r.movedNetworks);
        r.movedNetworks.reset();
      }
      break;
    case UndoKind::RemovedAll:
      if (r.movedNetworks) ladder.networkList.swap(*r.movedNetworks);
      break;
    case UndoKind::Activation:
      // The view restored afterwards does not disturb this: its cursor flag was saved after the
      // switch and agrees with the new state.
      SetActive(r, r.switchedTo);
      break;
    case UndoKind::Grouped:
      ApplyGrouped(r, true);
      break;
    default:
      // Removed selections come here. RemovedSelected has no case of its own, and the stored
      // selection decides whether there is anything to take out.
      if (r.removedSelection) RemoveSelectionAgain(r);
      break;
  }
  RestoreView(r);
  ForgetStaleWindowState();
  return true;
}
