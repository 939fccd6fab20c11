// The device comment history: records, the 21-record limit, undo and redo
// of snapshots and deletions, the view each step brings back, and the
// change signal the comment tables send to the windows that show comments.
#include <gtest/gtest.h>

#include "devcmtunredo.h"
#include "devicecomments.h"

namespace {

// The window's view as a plain value the history saves and restores.
class FakeView : public TDevCmtViewState {
public:
  TDevCmtView shown;
  int restores = 0;
  TDevCmtView SaveView() const override { return shown; }
  void RestoreView(const TDevCmtView& view) override {
    shown = view;
    ++restores;
  }
};

class History : public ::testing::Test {
protected:
  // A change of the table and of the view, then a record.
  void Step(int i) {
    tables.MergeDeviceComment("D" + std::to_string(i), "c" + std::to_string(i));
    view.shown.GridRow = i;
    view.shown.GridTopRow = i * 10;
    history.Record();
  }
  std::string Comment(const std::string& device) {
    std::string c;
    return tables.GetDeviceComment(device, c) ? c : "<none>";
  }

  TDeviceCommentTables tables;
  FakeView view;
  TDevCmtUnReDo history{tables, view};
};

TEST_F(History, ANewHistoryHasNothingToUndoAndTheFirstRecordFillsItsEmptyRecord) {
  EXPECT_EQ(history.RecordCount(), 1u);
  EXPECT_TRUE(history.IsAtStart());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Undo());
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(view.restores, 0);
  tables.MergeDeviceComment("X0", "a");
  history.Record();
  EXPECT_EQ(history.RecordCount(), 1u);
  EXPECT_EQ(history.CurrentRecord().RecKind, TDevCmtInfo::Snapshot);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(History, KeepsTheLast21Of25RecordsAnd20UndosReachTheOldest) {
  for (int i = 0; i < 25; ++i) Step(i);
  EXPECT_EQ(history.RecordCount(), size_t(TDevCmtUnReDo::MaxRecCount));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(history.Undo()) << i;
    // Each step back brings the table and the view of its record.
    const int at = 23 - i;
    EXPECT_EQ(Comment("D" + std::to_string(at)), "c" + std::to_string(at));
    EXPECT_EQ(Comment("D" + std::to_string(at + 1)), "<none>");
    EXPECT_EQ(view.shown.GridRow, at);
    EXPECT_EQ(view.shown.GridTopRow, at * 10);
  }
  EXPECT_FALSE(history.Undo());
  EXPECT_TRUE(history.IsAtStart());
  // The oldest kept state: the records of steps 0 to 3 were dropped.
  EXPECT_EQ(Comment("D4"), "c4");
  EXPECT_EQ(Comment("D5"), "<none>");
  EXPECT_EQ(view.shown.GridRow, 4);
}

TEST_F(History, RedoAfterUndoAndANewRecordDropsTheRedoTail) {
  for (int i = 0; i < 4; ++i) Step(i);
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(Comment("D2"), "<none>");
  EXPECT_TRUE(history.CanRedo());
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(Comment("D2"), "c2");
  EXPECT_EQ(Comment("D3"), "<none>");
  EXPECT_EQ(view.shown.GridRow, 2);
  // A new record after an undo: the step undone is gone for good.
  Step(7);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(history.RecordCount(), 4u);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(Comment("D7"), "<none>");
  EXPECT_EQ(Comment("D2"), "c2");
}

TEST_F(History, UndoToTheStartThenARecordLeavesOneRecordOfThePresent) {
  for (int i = 0; i < 3; ++i) Step(i);
  while (history.Undo()) {
  }
  Step(9);
  EXPECT_EQ(history.RecordCount(), 1u);
  EXPECT_EQ(history.CurrentRecord().CmtTable->count("D9"), 1u);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(History, ARecordOfTheSameStateIsDroppedUnlessTheKindPageChanged) {
  Step(0);
  Step(1);
  const size_t count = history.RecordCount();
  view.shown.GridRow = 99;  // the cell does not count
  history.Record();
  EXPECT_EQ(history.RecordCount(), count);
  view.shown.DevPageIndex = 6;  // another kind: a step of its own
  history.Record();
  EXPECT_EQ(history.RecordCount(), count + 1);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(view.shown.DevPageIndex, 0);
}

TEST_F(History, ADeletionRecordPutsTheCommentBackIntoTheDefaultsAndRedoDeletesItAgain) {
  tables.defaultComments["M5"] = "lamp";
  Step(0);
  tables.DeleteCommentEverywhere("M5");
  history.RecordDelete("M5", "lamp");
  EXPECT_EQ(history.CurrentRecord().RecKind, TDevCmtInfo::Deletion);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(Comment("M5"), "lamp");
  EXPECT_EQ(tables.defaultComments.count("M5"), 1u);
  EXPECT_EQ(tables.userComments.count("M5"), 0u);  // not saved with the project
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(Comment("M5"), "<none>");
  EXPECT_EQ(Comment("D0"), "c0");
}

// ---------------------------------------------------------------- change signal

class Listener : public TDeviceCommentListener {
public:
  std::vector<std::string> heard;
  void DeviceCommentsChanged(const std::string& device) override { heard.push_back(device); }
};

TEST(CommentChanges, EveryChangeIsToldOnceWithItsDeviceAndNothingWhenNothingChanged) {
  TDeviceCommentTables tables;
  Listener a;
  TDeviceCommentSubscription on = tables.Subscribe(a);
  tables.MergeDeviceComment(" x0 ", "Start");  // told by its key
  tables.MergeDeviceComment("X0", "Start");    // the same text: no change
  tables.SetDeviceComment("X0", "other");      // kept: no change
  tables.SetDeviceComment("X1", "Stop");
  tables.DeleteDeviceComment("X2");  // had none
  tables.DeleteDeviceComment("X1");
  tables.InsertDefaultComment("M5", "lamp");
  tables.DeleteCommentEverywhere("m5");
  tables.AssignUserComments({{"D0", "a"}});  // a table replaced: any device
  tables.AssignUserComments({{"D0", "a"}});
  tables.AssignDefaultComments({{"D1", "b"}});
  EXPECT_EQ(a.heard, (std::vector<std::string>{"X0", "X1", "X1", "M5", "M5", "", ""}));
}

TEST(CommentChanges, AListenerLeavesWithItsSubscriptionAndEitherSideMayGoFirst) {
  Listener a, b;
  auto tables = std::make_unique<TDeviceCommentTables>();
  TDeviceCommentSubscription first = tables->Subscribe(a);
  {
    TDeviceCommentSubscription second = tables->Subscribe(b);
    tables->MergeDeviceComment("X0", "1");
  }
  tables->MergeDeviceComment("X0", "2");
  EXPECT_EQ(a.heard.size(), 2u);
  EXPECT_EQ(b.heard.size(), 1u);
  // A copy of the tables has no listeners.
  TDeviceCommentTables copy = *tables;
  copy.MergeDeviceComment("X0", "3");
  EXPECT_EQ(a.heard.size(), 2u);
  // The store goes first: the subscription outlives it harmlessly.
  EXPECT_TRUE(first.IsOn(tables.get()));
  tables.reset();
  EXPECT_FALSE(first.IsOn(nullptr));
  first.Reset();

  // A listener that leaves while the others are told is not told.
  TDeviceCommentTables store;
  struct Leaver : TDeviceCommentListener {
    TDeviceCommentSubscription* other = nullptr;
    int heard = 0;
    void DeviceCommentsChanged(const std::string&) override {
      ++heard;
      other->Reset();
    }
  };
  Leaver l1, l2;
  TDeviceCommentSubscription s1 = store.Subscribe(l1), s2 = store.Subscribe(l2);
  l1.other = &s2;
  l2.other = &s1;
  store.MergeDeviceComment("Y0", "x");
  EXPECT_EQ(l1.heard + l2.heard, 1);
}

}  // namespace
