// The saved view of a ladder program and the switch of the ladder window
// between programs.
#include <gtest/gtest.h>

#include <memory>

#include "ladderwindowhelpers.h"

namespace {

// Tests of this fixture hand one window to one or two programs: AttachToForm loads a program's
// saved view into the window and SaveFromForm stores the window's state back, so a test that
// switches programs saves the shown one before attaching the next. The programs are locals of the
// test bodies and are destroyed before the fixture's window, which the window has to survive.
// ProgramViewLifetime covers the opposite order.
class ProgramView : public ::testing::Test {
protected:
  TTestWindow window;
};

TEST_F(ProgramView, NewProgramShowsItsFirstNetwork) {
  TLDFormInfo program;
  program.title = "O100";
  ASSERT_EQ(program.ladder.NetworkCount(), 10);
  ASSERT_EQ(program.zoomSteps.size(), 8u);
  EXPECT_EQ(program.zoomSteps[0], (TZoomFactor{20, 16, 2, 2}));
  EXPECT_EQ(program.zoomSteps[7], (TZoomFactor{320, 192, 24, 24}));
  // Scroll positions and the flag start out non-zero, so the zero and false expected after
  // attaching can only come from the program's fresh view.
  window.SetHorzScrollPos(70);
  window.SetVertScrollPos(300);
  window.windowFlags[WindowFlag::Modified] = 1;

  program.AttachToForm(window);
  auto first = program.ladder.networkList.begin();
  EXPECT_EQ(window.caption, "Ladder - O100");
  EXPECT_EQ(window.ladder, &program.ladder);
  EXPECT_EQ(window.formInfo, &program);
  EXPECT_EQ(program.ladder.unReDo.ladderForm, &window);
  EXPECT_TRUE(window.CursorNetwork() == first);
  EXPECT_TRUE(SamePos(window.CursorElement(), first->input.begin()));
  EXPECT_TRUE(SamePos(window.SelectionAnchor(), first->input.begin()));
  ASSERT_EQ(window.selectedNetworks.size(), 1u);
  EXPECT_TRUE(window.selectedNetworks.front() == first);
  // The list's end iterator stands for no search network.
  EXPECT_TRUE(window.searchNetwork == program.ladder.networkList.end());
  EXPECT_EQ(window.GetHorzScrollPos(), 0);
  EXPECT_EQ(window.GetVertScrollPos(), 0);
  EXPECT_FALSE(window.IsModified());
  EXPECT_TRUE(window.IsEditMode());
  EXPECT_EQ(window.GetCellWidth(), 80);  // zoom step 4
  EXPECT_EQ(window.GetCellHeight(), 48);
  EXPECT_EQ(window.invalidated, 1);
}

TEST_F(ProgramView, SwitchingProgramsRestoresEachView) {
  TLDFormInfo a, b;
  a.title = "O100";
  b.title = "O200";
  a.AttachToForm(window);
  auto third = std::next(a.ladder.networkList.begin(), 2);
  // A new network holds only its start node. The cell gives the cursor, set one past input.begin()
  // below, an element to stand on.
  third->input.push_back(Cell("X3"));
  auto second = std::prev(third);
  window.SetCursorNetwork(third);
  window.CursorElement() = std::next(third->input.begin());
  window.selectedNetworks = {second, third};
  window.SetHorzScrollPos(30);
  window.SetVertScrollPos(200);
  window.windowFlags[WindowFlag::Modified] = 1;
  window.editText = "X3";
  window.searchNetwork = second;
  // A find hit is added to show what the switch drops: after the return to this program the hits
  // are empty and currentHit is 0, while searchNetwork comes back.
  window.findHits.push_back(TFindNode{third->input.begin(), FindKind::Operand, 0});
  a.SaveFromForm(window);

  b.AttachToForm(window);
  EXPECT_EQ(window.caption, "Ladder - O200");
  EXPECT_TRUE(window.CursorNetwork() == b.ladder.networkList.begin());
  EXPECT_EQ(window.GetVertScrollPos(), 0);
  EXPECT_FALSE(window.IsModified());
  b.SaveFromForm(window);

  a.AttachToForm(window);
  EXPECT_TRUE(window.CursorNetwork() == third);
  EXPECT_TRUE(SamePos(window.CursorElement(), std::next(third->input.begin())));
  EXPECT_EQ(window.selectedNetworks, (std::deque<networkListItrType>{second, third}));
  EXPECT_EQ(window.GetHorzScrollPos(), 30);
  EXPECT_EQ(window.GetVertScrollPos(), 200);
  EXPECT_TRUE(window.IsModified());
  EXPECT_EQ(window.editText, "X3");
  EXPECT_TRUE(window.searchNetwork == second);
  EXPECT_TRUE(window.findHits.empty());
  EXPECT_EQ(window.currentHit, 0u);
}

TEST_F(ProgramView, CellSizeComesFromTheProgramsStepAtTheWindowsZoomIndex) {
  TLDFormInfo program;
  // The index belongs to the window and the table of sizes to the program, so the same index can
  // give another cell size after a switch. Here attaching keeps index 2 and takes 100 x 60 from
  // this entry.
  program.zoomSteps[2] = {100, 60, 7, 7};
  window.zoomIndex = 2;
  program.AttachToForm(window);
  EXPECT_EQ(window.zoomIndex, 2);
  EXPECT_EQ(window.GetCellWidth(), 100);
  EXPECT_EQ(window.GetCellHeight(), 60);
}

TEST_F(ProgramView, UndoButtonsFollowTheAttachedProgram) {
  TLDFormInfo a, b;
  a.AttachToForm(window);
  auto n = a.ladder.networkList.begin();
  // The network is recorded on both sides of the edit, which gives undo the state without X0 to go
  // back to.
  a.ladder.unReDo.RecordNetwork(n);
  n->input.push_back(Cell("X0"));
  a.ladder.unReDo.RecordNetwork(n);
  // The edit bypassed the window, so the buttons are refreshed by hand. The attach calls below
  // have to refresh them without this call.
  window.UpdateUndoButtons();
  EXPECT_TRUE(window.undoEnabled);
  a.SaveFromForm(window);
  b.AttachToForm(window);
  EXPECT_FALSE(window.undoEnabled);
  EXPECT_EQ(a.ladder.unReDo.ladderForm, nullptr);
  a.AttachToForm(window);
  EXPECT_TRUE(window.undoEnabled);
  EXPECT_FALSE(window.redoEnabled);
  ASSERT_TRUE(window.UndoCommand());
  EXPECT_FALSE(window.undoEnabled);
  EXPECT_TRUE(window.redoEnabled);
  EXPECT_EQ(DescribeInputs(*n), "");
  // The undo changed the program, which no file holds: it is modified, and
  // the program's own flag says so too.
  EXPECT_TRUE(window.IsModified());
  EXPECT_EQ(a.windowFlags[WindowFlag::Modified], 1);
}

TEST_F(ProgramView, RebuiltDocumentResetsTheSavedView) {
  TLDFormInfo program;
  program.AttachToForm(window);
  // Index 5 exists among the ten networks of a new program but not among the three built below, so
  // the saved position has no counterpart afterwards.
  window.SetCursorNetwork(std::next(program.ladder.networkList.begin(), 5));
  window.searchNetwork = window.CursorNetwork();
  program.SaveFromForm(window);
  EXPECT_TRUE(program.IsViewValid());

  // The document is read again from IL text while the window shows another.
  program.ladder.networkList.clear();
  for (int i = 0; i < 3; ++i) program.ladder.AppendNetwork();
  // Clearing the list invalidated the saved cursor and search iterators. The stale view has to be
  // recognised without following them, and the next attach starts again at the first network.
  EXPECT_FALSE(program.IsViewValid());
  program.AttachToForm(window);
  EXPECT_TRUE(window.CursorNetwork() == program.ladder.networkList.begin());
  EXPECT_TRUE(window.searchNetwork == program.ladder.networkList.end());
  EXPECT_TRUE(program.IsViewValid());
}

TEST_F(ProgramView, FreedProgramLeavesTheWindowEmpty) {
  auto program = std::make_unique<TLDFormInfo>();
  program->AttachToForm(window);
  // The program dies while it is shown. The window's pointers to it and to its ladder must be
  // cleared, or the next use of the window would follow dangling pointers.
  program.reset();
  EXPECT_EQ(window.ladder, nullptr);
  EXPECT_EQ(window.formInfo, nullptr);
}

}  // namespace

namespace {

TEST(ProgramViewLifetime, WindowClosedBeforeItsProgram) {
  TLDFormInfo program;
  {
    TTestWindow window;
    program.AttachToForm(window);
  }
  // The inner scope has destroyed the window. A pointer left here would make the recording and
  // undo below reach into a dead object; with null, both work on the network alone.
  EXPECT_EQ(program.ladder.unReDo.ladderForm, nullptr);
  auto n = program.ladder.networkList.begin();
  program.ladder.unReDo.RecordNetwork(n);
  n->input.push_back(Cell("X0"));
  program.ladder.unReDo.RecordNetwork(n);
  EXPECT_TRUE(program.ladder.unReDo.Undo());
  EXPECT_FALSE(n->HasInputElements());
}

}  // namespace
