// The undo history of a ladder document: network edits with their cross
// copies, the bound of 21 records, inserted and removed networks, device
// comments and the saved view.
#include <gtest/gtest.h>

#include "devicecomments.h"
#include "ladderwindowhelpers.h"

namespace {

class UndoHistory : public ::testing::Test {
protected:
  TTestWindow window;
  TLadder ladder;
  TLadderUnReDo& history = ladder.unReDo;

  void SetUp() override {
    std::vector<TLDNetwork> nets;
    for (const char* name : {"A", "B", "C", "D", "E"}) nets.push_back(Net({Cell(name)}, {Coil("Y0")}));
    SetNetworks(ladder, nets);
    window.Show(ladder);
  }

  networkListItrType At(int index) { return ladder.NetworkAt(index); }

  // The editor's pattern around a change to one network: record when needed,
  // change (one more contact at the rail), record again.
  void Edit(networkListItrType n, const std::string& operand) {
    if (history.IsEmpty() || history.IsOtherNetwork(n)) history.RecordNetwork(n);
    n->input.push_back(Cell(operand));
    n->Normalize();
    history.RecordNetwork(n);
  }

  void Layout() { ladder.LayoutNetworks(ladder.networkList.begin(), std::prev(ladder.networkList.end())); }
};

TEST_F(UndoHistory, FreshHistoryHasNothingToDo) {
  EXPECT_TRUE(history.IsEmpty());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Undo());
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(history.RecordCount(), 1);
}

TEST_F(UndoHistory, OneEditUndoneAndRedone) {
  auto a = At(0);
  Edit(a, "P");
  EXPECT_EQ(history.RecordCount(), 2);
  EXPECT_EQ(DescribeInputs(*a), "A P");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(DescribeInputs(*a), "A");
  EXPECT_TRUE(a == At(0));  // the same list element, overwritten in place
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(DescribeInputs(*a), "A P");
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(UndoHistory, EditsOfTwoNetworksUseTheCrossCopy) {
  auto a = At(0), b = At(1);
  Edit(a, "P");
  Edit(b, "Q");
  EXPECT_EQ(history.RecordCount(), 3);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(DescribeInputs(*b), "B");
  EXPECT_EQ(DescribeInputs(*a), "A P");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(DescribeInputs(*a), "A");
  EXPECT_EQ(DescribeInputs(*b), "B");
  ASSERT_TRUE(history.Redo());
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(DescribeInputs(*a), "A P");
  EXPECT_EQ(DescribeInputs(*b), "B Q");
}

// A cross copy is dropped with the redo tail it belongs to; it never lands
// on another network.
TEST_F(UndoHistory, CrossCopyNeverAppliedToAnotherNetwork) {
  auto a = At(0), b = At(1), c = At(2);
  Edit(a, "P");
  Edit(b, "Q");
  ASSERT_TRUE(history.Undo());  // B back to "B", its cross copy now useless
  Edit(c, "R");
  EXPECT_FALSE(history.CanRedo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(DescribeInputs(*c), "C");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(DescribeInputs(*a), "A");
  EXPECT_EQ(DescribeInputs(*b), "B");
  EXPECT_EQ(DescribeInputs(*c), "C");
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoHistory, TwentyFiveEditsKeepTwentyOneRecords) {
  auto a = At(0);
  for (int i = 1; i <= 25; ++i) Edit(a, "P" + std::to_string(i));
  EXPECT_EQ(history.RecordCount(), 21);
  int undos = 0;
  while (history.Undo()) ++undos;
  EXPECT_EQ(undos, 20);
  EXPECT_EQ(DescribeInputs(*a), "A P1 P2 P3 P4 P5");
}

TEST_F(UndoHistory, RecordingDropsTheRedoTailAndRestartsAtTheBase) {
  auto a = At(0), b = At(1);
  Edit(a, "P");
  Edit(a, "Q");
  ASSERT_TRUE(history.Undo());
  Edit(b, "R");
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(DescribeInputs(*a), "A P");

  while (history.Undo()) {
  }
  EXPECT_EQ(DescribeInputs(*a), "A");
  EXPECT_EQ(DescribeInputs(*b), "B");
  history.RecordNetwork(b);  // from the base: the history starts afresh
  EXPECT_EQ(history.RecordCount(), 1);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(UndoHistory, DeletedNetworksComeBackAtTheirNumbers) {
  auto b = At(1), d = At(3);
  d->active = false;
  window.SetCursorNetwork(At(0));
  history.RecordDelete({b, d});
  window.selectedNetworks.clear();
  EXPECT_EQ(NetworkNames(ladder), "A C E");
  Layout();
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(NetworkNames(ladder), "A B C D E");
  EXPECT_TRUE(At(1) == b);
  EXPECT_TRUE(At(3) == d);
  EXPECT_TRUE(window.CursorNetwork() == b);
  EXPECT_FALSE(d->active);  // restored networks keep their own active flag
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(NetworkNames(ladder), "A C E");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(NetworkNames(ladder), "A B C D E");
}

TEST_F(UndoHistory, CuttingEveryNetworkLeavesOneEmptyNetwork) {
  auto a = At(0);
  std::deque<networkListItrType> all;
  for (auto it = ladder.networkList.begin(); it != ladder.networkList.end(); ++it) all.push_back(it);
  history.RecordCut(all);
  EXPECT_EQ(NetworkNames(ladder), "-");
  EXPECT_TRUE(window.CursorNetwork() == ladder.networkList.begin());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(NetworkNames(ladder), "A B C D E");
  EXPECT_TRUE(window.CursorNetwork() == a);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(NetworkNames(ladder), "-");
  EXPECT_TRUE(window.CursorNetwork() == ladder.networkList.begin());
}

TEST_F(UndoHistory, CutOfAPartialSelectionDestroysNothing) {
  history.RecordCut({At(1)});
  EXPECT_EQ(NetworkNames(ladder), "A C D E");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(NetworkNames(ladder), "A B C D E");
}

TEST_F(UndoHistory, PastedNetworksRemovedAndInsertedAgain) {
  auto b = At(1);
  for (const char* name : {"P", "Q", "R"}) ladder.networkList.insert(b, Net({Cell(name)}));
  Layout();
  history.RecordNetworkInsert(b, 3, true);
  EXPECT_EQ(NetworkNames(ladder), "A P Q R B C D E");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(NetworkNames(ladder), "A B C D E");
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(NetworkNames(ladder), "A P Q R B C D E");

  // Inserted after a network.
  auto e = At(7);
  ladder.networkList.insert(ladder.networkList.end(), Net({Cell("S")}));
  Layout();
  history.RecordNetworkInsert(e, 1, false);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(NetworkNames(ladder), "A P Q R B C D E");
}

TEST_F(UndoHistory, ReinsertStopsAtTheListEnd) {
  TNetworkList moved;
  moved.push_back(Net({Cell("Z")}));
  moved.back().number = 40;
  history.ReinsertNetworks(moved);
  EXPECT_EQ(NetworkNames(ladder), "A B C D E Z");
}

TEST_F(UndoHistory, DeviceCommentEdits) {
  TDeviceCommentTables comments;
  comments.defaultComments["X0"] = "input 0";
  SetDeviceCommentStore(&comments);
  std::string text;

  // From no comment: undo removes the entry, so the default shows again.
  history.RecordComment("X0", "", true);
  ladder.MergeDeviceComment("X0", "door switch");
  history.RecordComment("X0", "door switch", false);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(comments.userComments.count("X0"), 0u);
  ASSERT_TRUE(ladder.GetDeviceComment("X0", text));
  EXPECT_EQ(text, "input 0");
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(comments.userComments["X0"], "door switch");
  // An end without its start changes no record.
  const int records = history.RecordCount();
  history.RecordComment("Y0", "lamp", false);
  EXPECT_EQ(history.RecordCount(), records);
  EXPECT_EQ(history.undoRecords.back().textAfter, "door switch");

  // From an existing comment: undo puts the old text back.
  history.RecordComment("X0", "door switch", true);
  ladder.MergeDeviceComment("X0", "gate");
  history.RecordComment("X0", "gate", false);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(comments.userComments["X0"], "door switch");

  SetDeviceCommentStore(nullptr);
}

TEST_F(UndoHistory, UndoPutsTheViewBack) {
  auto c = At(2);
  window.SetCursorNetwork(c);
  window.SetVertScrollRange(900);
  window.SetVertScrollPos(120);
  window.SetHorzScrollRange(300);
  window.SetHorzScrollPos(40);
  Edit(c, "P");
  window.SetCursorNetwork(At(4));
  window.SetVertScrollPos(0);
  window.SetHorzScrollPos(0);
  window.findHits.push_back(TFindNode{});
  ASSERT_TRUE(history.Undo());
  EXPECT_TRUE(window.CursorNetwork() == c);
  EXPECT_TRUE(SamePos(window.CursorElement(), c->input.begin()));
  EXPECT_EQ(window.selectedNetworks.size(), 1u);
  EXPECT_EQ(window.GetVertScrollPos(), 120);
  EXPECT_EQ(window.GetVertScrollRange(), 900);
  EXPECT_EQ(window.GetHorzScrollPos(), 40);
  EXPECT_EQ(window.GetHorzScrollRange(), 300);
  EXPECT_TRUE(window.findHits.empty());  // hits may designate cells that changed
}

}  // namespace

namespace {

// The active flags of the ladder's networks, "1" active, "0" inactive.
std::string Flags(TLadder& ladder) {
  std::string flags;
  for (const TLDNetwork& n : ladder.networkList) flags += n.active ? '1' : '0';
  return flags;
}

}  // namespace

// Activating and deactivating networks is one step of the history among the
// others: each step undone and redone in turn gives the flags and the
// networks back as they stood, also where a network edit's cross copy or a
// removal follows it; a command that changes no flag is no step.
TEST_F(UndoHistory, ActivationStepsAmongTheOthers) {
  auto a = At(0), b = At(1), c = At(2);
  EXPECT_EQ(history.RecordActivation({a}, true), 0);
  EXPECT_FALSE(history.CanUndo());
  std::vector<std::string> states{Flags(ladder) + DescribeInputs(*b)};
  EXPECT_EQ(history.RecordActivation({a, c}, false), 2);
  states.push_back(Flags(ladder) + DescribeInputs(*b));
  Edit(b, "Q");  // the cross copy of B goes into the activation record
  states.push_back(Flags(ladder) + DescribeInputs(*b));
  window.SetCursorNetwork(b);
  EXPECT_EQ(history.RecordActivation({a, b, c}, false), 1);
  states.push_back(Flags(ladder) + DescribeInputs(*b));
  Layout();
  window.SetCursorNetwork(At(3));
  history.RecordDelete({a});
  states.push_back(Flags(ladder) + DescribeInputs(*b));
  EXPECT_EQ(states, (std::vector<std::string>{"11111B", "01011B", "01011B Q", "00011B Q", "0011B Q"}));
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Flags(ladder) + DescribeInputs(*b), states[i - 1]) << i;
  }
  EXPECT_FALSE(history.CanUndo());
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Flags(ladder) + DescribeInputs(*b), states[i]) << i;
  }
}

// What the project file holds, noted at a save: the ladder holds it again
// when an undo brings it back, and only then.
TEST_F(UndoHistory, TheLadderTellsWhetherItHoldsWhatWasSaved) {
  EXPECT_FALSE(ladder.HoldsSaved());  // nothing noted
  ladder.NoteSaved();
  EXPECT_TRUE(ladder.HoldsSaved());
  Edit(At(1), "Q");
  EXPECT_FALSE(ladder.HoldsSaved());
  ASSERT_TRUE(history.Undo());
  EXPECT_TRUE(ladder.HoldsSaved());
  history.RecordActivation({At(2)}, false);
  EXPECT_FALSE(ladder.HoldsSaved());
  ladder.NoteSaved();
  ASSERT_TRUE(history.Undo());
  EXPECT_FALSE(ladder.HoldsSaved());
  ASSERT_TRUE(history.Redo());
  EXPECT_TRUE(ladder.HoldsSaved());
}
