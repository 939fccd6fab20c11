/*
 * Keeps the history as a list of records with curRec_ on the one shown. Recording first drops the
 * steps ahead, then puts a new record last; Undo and Redo move curRec_ and write a record's table
 * and view back. The list always has a record: a fresh history holds one Empty record, which the
 * first recording overwrites.
 */
#include "devcmtunredo.h"

bool TDevCmtInfo::SameState(const TDevCmtInfo& other) const {
  // Shared tables are equal by pointer, which saves comparing the maps.
  return RecKind == other.RecKind && View.CmtPageIndex == other.View.CmtPageIndex &&
         View.DevPageIndex == other.View.DevPageIndex && (CmtTable == other.CmtTable || *CmtTable == *other.CmtTable);
}

TDevCmtUnReDo::TDevCmtUnReDo(TDeviceCommentTables& comments, TDevCmtViewState& view)
    : comments_(comments), view_(view) {
  Reset();
}

void TDevCmtUnReDo::Reset() {
  recList_.clear();
  recList_.emplace_back();
  curRec_ = 0;
}

void TDevCmtUnReDo::DropRedo() {
  if (!CanRedo()) return;
  // At the first record the whole list starts anew, so the next recording becomes the new start.
  if (curRec_ == 0)
    Reset();
  else
    recList_.erase(recList_.begin() + static_cast<std::ptrdiff_t>(curRec_) + 1, recList_.end());
}

void TDevCmtUnReDo::Remember(const TDevCmtInfo::TTable& table) {
  lastTable_ = table;
  lastSerial_ = comments_.ChangeSerial();
}

TDevCmtInfo TDevCmtUnReDo::Take(uint8_t kind) {
  TDevCmtInfo record;
  // The table is copied only when the change serial has moved since the last Remember.
  if (!lastTable_ || lastSerial_ != comments_.ChangeSerial())
    Remember(std::make_shared<const TDeviceCommentTables::TCommentMap>(comments_.userComments));
  record.CmtTable = lastTable_;
  record.View = view_.SaveView();
  record.RecKind = kind;
  return record;
}

void TDevCmtUnReDo::Append(TDevCmtInfo record, bool dropSame) {
  if (!(dropSame && record.SameState(recList_.back()))) recList_.push_back(std::move(record));
  // The 22nd record pushes out the oldest, and curRec_ becomes 20.
  if (recList_.size() > MaxRecCount) recList_.pop_front();
  curRec_ = recList_.size() - 1;
}

void TDevCmtUnReDo::Record() {
  DropRedo();
  if (curRec_ == 0 && recList_.front().RecKind == TDevCmtInfo::Empty) {
    recList_.front() = Take(TDevCmtInfo::Snapshot);
    return;
  }
  Append(Take(TDevCmtInfo::Snapshot), true);
}

void TDevCmtUnReDo::RecordDelete(const std::string& device, const std::string& comment) {
  DropRedo();
  if (curRec_ == 0 && recList_.front().RecKind == TDevCmtInfo::Empty) {
    // The first record only opens the history: it deletes nothing.
    recList_.front() = Take(TDevCmtInfo::Deletion);
    return;
  }
  TDevCmtInfo record = Take(TDevCmtInfo::Deletion);
  record.DelDevName = device;
  record.DelDevCmt = comment;
  Append(std::move(record), false);
}

bool TDevCmtUnReDo::Undo() {
  if (curRec_ == 0) return false;
  const TDevCmtInfo& current = recList_[curRec_];
  // A deletion is undone from its own record, a snapshot from the one before, since a snapshot
  // holds the state after its change.
  if (current.RecKind == TDevCmtInfo::Deletion) {
    comments_.AssignUserComments(*current.CmtTable);
    Remember(current.CmtTable);
    comments_.InsertDefaultComment(current.DelDevName, current.DelDevCmt);
    view_.RestoreView(current.View);
    --curRec_;
  } else {
    --curRec_;
    const TDevCmtInfo& previous = recList_[curRec_];
    comments_.AssignUserComments(*previous.CmtTable);
    Remember(previous.CmtTable);
    view_.RestoreView(previous.View);
  }
  return true;
}

bool TDevCmtUnReDo::Redo() {
  if (!CanRedo()) return false;
  ++curRec_;
  const TDevCmtInfo& current = recList_[curRec_];
  comments_.AssignUserComments(*current.CmtTable);
  Remember(current.CmtTable);
  // The deletion follows the assignment, which would otherwise bring the comment back.
  if (current.RecKind == TDevCmtInfo::Deletion) comments_.DeleteCommentEverywhere(current.DelDevName);
  view_.RestoreView(current.View);
  return true;
}
