#pragma once
// The undo and redo history of the device comment window. Each record holds
// a whole copy of the project's comment table with the window's view (page,
// device kind, current cell, selection); at most 21 records are kept: the
// state shown and up to 20 steps back.
//
// A snapshot record holds the state after the change it closes. A deletion
// record remembers a comment deleted from both comment tables: undoing it
// puts the comment back into the default table, redoing it deletes it from
// both again.
//
// The window decides when to record; the history reads and sets its view
// through TDevCmtViewState.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "devicecomments.h"

// A grid rectangle: columns left to right, rows top to bottom.
struct TDevCmtGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TDevCmtGridRect&) const = default;
};

// What a record keeps of the window's view.
struct TDevCmtView {
  int32_t GridCol = 0;       // current column of the active grid
  int32_t GridRow = 0;       // current row of the active grid
  int32_t GridRowCount = 0;  // row count of the active grid
  int32_t GridTopRow = 0;    // top visible row (the scroll position)
  TDevCmtGridRect GridSel;   // selection of the active grid
  int32_t CmtPageIndex = 0;  // 0 "View/Edit", 1 "Used Device Comment"
  int32_t DevPageIndex = 0;  // device kind 0 to 8
  bool operator==(const TDevCmtView&) const = default;
};

// The window's side of the history.
class TDevCmtViewState {
public:
  virtual ~TDevCmtViewState() = default;
  // The view now shown (of the grid of the page shown).
  virtual TDevCmtView SaveView() const = 0;
  // Shows the pages of the view and sets the grid of its page to its row
  // count, cell, selection and scroll position, without refilling anything.
  virtual void RestoreView(const TDevCmtView& view) = 0;
};

struct TDevCmtInfo {
  enum Kind : uint8_t { Empty = 0, Snapshot = 1, Deletion = 2 };
  using TTable = std::shared_ptr<const TDeviceCommentTables::TCommentMap>;
  // The project's comment table; records of an unchanged table share it.
  TTable CmtTable = std::make_shared<const TDeviceCommentTables::TCommentMap>();
  std::string DelDevName;
  std::string DelDevCmt;
  uint8_t RecKind = Empty;
  TDevCmtView View;

  // Same table, same kind, same pages (the cell and selection do not count).
  bool SameState(const TDevCmtInfo& other) const;
};

class TDevCmtUnReDo {
public:
  static constexpr uint16_t MaxRecCount = 21;

  TDevCmtUnReDo(TDeviceCommentTables& comments, TDevCmtViewState& view);

  // A snapshot of the present state.
  void Record();
  // A deletion record: the present state and the device and comment deleted.
  void RecordDelete(const std::string& device, const std::string& comment);
  // False when there is nothing to undo or redo; else the tables and the view
  // of the step are restored (the window refills its page afterwards).
  bool Undo();
  bool Redo();

  bool IsAtStart() const { return curRec_ == 0; }
  bool CanUndo() const { return curRec_ != 0; }
  bool CanRedo() const { return curRec_ + 1 < recList_.size(); }

  // For tests and the window's status: the records held and the current one.
  size_t RecordCount() const { return recList_.size(); }
  const TDevCmtInfo& CurrentRecord() const { return recList_[curRec_]; }

private:
  void Reset();
  void DropRedo();
  TDevCmtInfo Take(uint8_t kind);
  void Append(TDevCmtInfo record, bool dropSame);

  // The comments were assigned from, or copied into, `table` when they had
  // changed `serial` times: a record taken before the next change shares it.
  void Remember(const TDevCmtInfo::TTable& table);

  TDeviceCommentTables& comments_;
  TDevCmtViewState& view_;
  std::deque<TDevCmtInfo> recList_;
  size_t curRec_ = 0;
  TDevCmtInfo::TTable lastTable_;
  uint64_t lastSerial_ = 0;
};
