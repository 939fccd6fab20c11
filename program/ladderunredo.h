#pragma once
// The undo history of one ladder document: at most 21 records, the first of
// which is the base that is never undone. A record holds one of six kinds of
// change (the content of one network, networks inserted, selected networks
// removed, all networks removed, one device comment, networks activated or
// deactivated) and the view of the window at the time (cursor network, scroll
// ranges and positions).
//
// Removed networks are spliced between the document's list and a record,
// never copied, so network iterators held by records, the selection and the
// window keep designating the same networks when they come back.
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ldnetwork.h"

class TLadder;
class TLadderWindow;
using networkListItrType = std::list<TLDNetwork>::iterator;
using TNetworkList = std::list<TLDNetwork>;

namespace UndoKind {
constexpr uint8_t Empty = 0;
constexpr uint8_t Network = 1;          // content of one network
constexpr uint8_t Inserted = 2;         // networks inserted
constexpr uint8_t RemovedSelected = 3;  // selected networks removed
constexpr uint8_t RemovedAll = 4;       // every network removed
constexpr uint8_t DeviceComment = 5;    // one device comment
constexpr uint8_t Activation = 6;       // networks activated or deactivated
constexpr uint8_t Grouped = 7;          // networks and device comments one command changed (Replace All)
}  // namespace UndoKind

// A network one command changed, as it was before and after.
struct TGroupedNetwork {
  networkListItrType network;
  TLDNetwork before, after;
};
// A device comment one command changed: its own comment before and after
// (empty: it had none of its own).
struct TGroupedComment {
  std::string device, before, after;
};

class TUnReDoNode {
public:
  std::unique_ptr<TNetworkList> movedNetworks;
  std::unique_ptr<std::deque<networkListItrType>> removedSelection;
  networkListItrType firstNetwork{};
  networkListItrType lastNetwork{};
  std::optional<networkListItrType> editedNetwork;
  std::unique_ptr<TLDNetwork> snapshot;
  // A copy of the network that the edit after this record changed, taken just
  // before that edit, when it is not this record's network; crossNetwork is
  // the network it was taken from and the only one it is ever applied to.
  std::unique_ptr<TLDNetwork> crossSnapshot;
  std::optional<networkListItrType> crossNetwork;
  std::string commentDevice;
  std::string textBefore;
  std::string textAfter;
  bool commentWasAbsent = false;  // the device had no comment when the edit began
  // Activation: the networks whose active flag the command changed, and the
  // flag it gave them (they had the other one before).
  std::vector<networkListItrType> switchedNetworks;
  bool switchedTo = true;
  // Grouped: what the command changed.
  std::vector<TGroupedNetwork> groupedNetworks;
  std::vector<TGroupedComment> groupedComments;
  uint8_t recordKind = UndoKind::Empty;
  // Saved view.
  std::optional<networkListItrType> cursorNetwork;
  bool cursorNetworkActive = false;
  int vertRange = 0;
  int vertPos = 0;
  int horzRange = 0;
  int horzPos = 0;

  TUnReDoNode() = default;
  TUnReDoNode(const TUnReDoNode& other);
  TUnReDoNode& operator=(const TUnReDoNode& other);
  TUnReDoNode(TUnReDoNode&&) noexcept = default;
  TUnReDoNode& operator=(TUnReDoNode&&) noexcept = default;

  // A copy of `content`, the network as it is or as it was before an edit.
  void TakeSnapshot(networkListItrType network, const TLDNetwork& content);
  void TakeCrossSnapshot(networkListItrType network, const TLDNetwork& content);
  void DropCrossSnapshot();
  void SetInsertedRange(networkListItrType first, networkListItrType last);
  void SaveView(TLadderWindow* window);
};

class TLadderUnReDo {
public:
  std::list<TUnReDoNode>::iterator currentRecord;
  std::list<TUnReDoNode> undoRecords;  // oldest first, never empty
  uint16_t maxRecords = 21;
  TLadderWindow* ladderForm = nullptr;  // the window whose view is read and written

  explicit TLadderUnReDo(TLadder& owner);
  // The document goes: no window keeps pointing at it.
  ~TLadderUnReDo();
  TLadderUnReDo(const TLadderUnReDo&) = delete;
  TLadderUnReDo& operator=(const TLadderUnReDo&) = delete;

  bool CanUndo() const { return currentRecord != undoRecords.begin(); }
  bool CanRedo() const { return std::next(currentRecord) != undoRecords.end(); }
  bool IsEmpty() const { return currentRecord == undoRecords.begin(); }
  bool IsOtherNetwork(networkListItrType network) const;
  int RecordCount() const { return int(undoRecords.size()); }

  // Back to one empty record.
  void Reset();

  // Recording. The editor records a network before a change when the history
  // is empty or its last record belongs to another network, and always after
  // the change.
  void RecordNetwork(networkListItrType network) { RecordNetwork(network, *network); }
  // The same with the network's content before the change given: an editor
  // that keeps a copy records the change once it knows there is one.
  void RecordNetwork(networkListItrType network, const TLDNetwork& content);
  // After `count` networks were inserted before (or after) `position`.
  void RecordNetworkInsert(networkListItrType position, int count, bool before);
  // Removes the selected networks (ascending numbers, not every network) and
  // records them; the caller has moved its cursor off them.
  void RecordDelete(const std::deque<networkListItrType>& selection);
  // Removes every network, leaves one empty network with the cursor on it and
  // records the removal. A selection that does not hold every network is
  // recorded as a plain delete.
  void RecordCut(const std::deque<networkListItrType>& selection);
  // A device comment edit: start with the device's own comment when editing
  // begins (empty when it has none: its default is no comment of its own),
  // end with the new text (empty: the own comment was taken away).
  void RecordComment(const std::string& device, const std::string& text, bool start);
  // Gives the selected networks the active flag and records the networks
  // whose flag that changed, as one step; returns how many changed (none:
  // nothing is recorded).
  int RecordActivation(const std::deque<networkListItrType>& selection, bool active);
  // The changes one command made (the networks already hold them) as one
  // step; nothing is recorded when there are none.
  void RecordGrouped(std::vector<TGroupedNetwork> networks, std::vector<TGroupedComment> comments);

  bool Undo();
  bool Redo();

  // Puts networks back at the places their stored numbers give (ascending).
  void ReinsertNetworks(TNetworkList& networks);

private:
  TLadder& ladder;

  bool HasRedoTail() const { return CanRedo(); }
  void DropRedoTail();
  TUnReDoNode& AppendRecord();
  void FinishAppend();
  void MoveOutSelected(TUnReDoNode& record, const std::deque<networkListItrType>& selection);
  void RemoveSelectionAgain(TUnReDoNode& record);
  void SetActive(const TUnReDoNode& record, bool active);
  // The grouped changes of a record: their state before, or after.
  void ApplyGrouped(const TUnReDoNode& record, bool after);
  void Overwrite(networkListItrType network, const TLDNetwork& content);
  void RestoreView(const TUnReDoNode& record);
  void PlaceCursorOnRestored(const TUnReDoNode& record);
  bool InLadder(networkListItrType network) const;
  void ForgetStaleWindowState();
};
