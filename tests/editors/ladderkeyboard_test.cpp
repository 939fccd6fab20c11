// The ladder window's keyboard: cursor moves, network steps, Tab, Home and
// End, ranges with Shift, Insert and Delete, the Ctrl keys and the keys that
// open the new-instruction dialog.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "laddereditfixture.h"

namespace {

// Where the cursor is: a network and an input element (visiting order), an
// output, or the start node.
struct TPlace {
  int network;
  char side;  // 'i' input element, 'o' output, 's' start node
  int index = 0;
};

TLDNode& NodeAt(TEditFixture& f, const TPlace& p) {
  if (p.side == 'i') return f.In(p.network, p.index);
  if (p.side == 'o') return f.Out(p.network, p.index);
  return f.Start(p.network);
}

TEST(LadderKeyboard, CursorMoves) {
  struct Case {
    const char* name;
    TPlace from;
    int key;
    TPlace to;
  } cases[] = {
      {"Right on the contact next to the junction", {0, 'i', 0}, Qt::Key_Right, {0, 's'}},
      {"Right on an output", {0, 'o', 0}, Qt::Key_Right, {0, 'o', 0}},
      {"Left on an output", {0, 'o', 0}, Qt::Key_Left, {0, 's'}},
      // The first element of the network in IL order: the rung's leftmost.
      {"Left on a start node", {0, 's'}, Qt::Key_Left, {0, 'i', 1}},
      {"Right on a start node", {0, 's'}, Qt::Key_Right, {0, 'o', 0}},
      {"Left along a row", {0, 'i', 0}, Qt::Key_Left, {0, 'i', 1}},
      {"Up to the branch above", {0, 'i', 2}, Qt::Key_Up, {0, 'i', 1}},
      {"Down to the branch below", {0, 'i', 1}, Qt::Key_Down, {0, 'i', 2}},
      {"Down between outputs", {5, 'o', 0}, Qt::Key_Down, {5, 'o', 1}},
      {"Down on a start node", {0, 's'}, Qt::Key_Down, {1, 's'}},
      {"Up on a start node", {3, 's'}, Qt::Key_Up, {2, 's'}},
      {"Up on the first network", {0, 's'}, Qt::Key_Up, {0, 's'}},
      {"Down on the last network", {5, 's'}, Qt::Key_Down, {5, 's'}},
      {"Home", {0, 'o', 0}, Qt::Key_Home, {0, 'i', 1}},
      {"Home on a network with no elements", {4, 's'}, Qt::Key_Home, {4, 's'}},
      {"End", {5, 'i', 1}, Qt::Key_End, {5, 'o', 1}},
      {"End on a network without outputs", {4, 's'}, Qt::Key_End, {4, 's'}},
  };
  for (const Case& c : cases) {
    TEditFixture f;
    f.W().SetCursorNetwork(f.L().NetworkAt(c.from.network));
    if (c.from.side != 's') f.Click(TEditFixture::Symbol(NodeAt(f, c.from)));
    f.W().SelectionActive() = 1;
    f.Key(c.key);
    EXPECT_EQ(f.CursorIndex(), c.to.network) << c.name;
    EXPECT_EQ(&*f.W().CursorNode(), &NodeAt(f, c.to)) << c.name;
    EXPECT_EQ(f.W().SelectionActive(), 0) << c.name;
    if (c.to.side == 's' && c.key != Qt::Key_Home && c.key != Qt::Key_End) {
      EXPECT_EQ(f.Selected(), std::vector<int>{c.to.network}) << c.name;
    }
    EXPECT_FALSE(f.W().operandEditor.visible) << c.name;
  }
}

TEST(LadderKeyboard, TabStepsToTheNextNetworkWhileActive) {
  TEditFixture f(FixtureProgram(), 800, 200);
  f.W().FormDeactivate();
  f.Key(Qt::Key_Tab);
  EXPECT_EQ(f.CursorIndex(), 0);
  f.W().FormActivate();
  for (int n = 1; n <= 5; ++n) {
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.CursorIndex(), n);
    EXPECT_EQ(f.Selected(), std::vector<int>{n});
    // The network is scrolled into view.
    const int top = f.Net(n).position.y, v = f.W().GetVertScrollPos();
    EXPECT_TRUE(top >= v && top < v + f.W().viewport()->height()) << n;
  }
  // On the last network Tab closes an open editor and the range, and stays.
  f.Click(TEditFixture::Upper(f.In(5, 0)));
  ASSERT_TRUE(f.W().operandEditor.visible);
  f.W().SelectionActive() = 1;
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_Tab);
  EXPECT_FALSE(f.W().operandEditor.visible);
  EXPECT_EQ(f.W().SelectionActive(), 0);
  EXPECT_EQ(f.CursorIndex(), 5);
}

TEST(LadderKeyboard, ShiftArrowsFrameARange) {
  TEditFixture f;
  f.Click(TEditFixture::Symbol(f.In(5, 0)));  // ANDP M5, next to the junction
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(f.W().SelectionActive(), 1);
  EXPECT_EQ(&*f.W().SelectAnchorNode(), &f.In(5, 1));
  EXPECT_EQ(&*f.W().ToolNode, &f.In(5, 1));
  EXPECT_EQ(&*f.W().ToolNode2, &f.In(5, 0));
  TLDRect frame;
  f.Net(5).InputSelectionRect(f.W().SelectAnchorNode(), f.W().CursorNode(), frame);
  EXPECT_EQ(f.W().CursorFrameRect(), frame);
  // The moving end goes on from the anchor.
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(&*f.W().SelectAnchorNode(), &f.In(5, 2));
  // Back onto the cursor itself: still a range.
  f.Key(Qt::Key_Right, Qt::ShiftModifier);
  f.Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(&*f.W().SelectAnchorNode(), &f.In(5, 0));
  EXPECT_EQ(f.W().SelectionActive(), 1);
  // Outputs frame downwards.
  f.Click(TEditFixture::Symbol(f.Out(5, 0)));
  f.Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(&*f.W().SelectAnchorNode(), &f.Out(5, 1));
  EXPECT_EQ(f.W().SelectionActive(), 1);

  // On a start node Shift with Down, Left or Right extends nothing.
  for (int key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
    TEditFixture g;
    g.Key(key, Qt::ShiftModifier);
    EXPECT_EQ(g.W().SelectionActive(), 0) << key;
  }
}

TEST(LadderKeyboard, InsertDeleteAndCtrlKeys) {
  TEditFixture f;
  f.Key(Qt::Key_Insert);
  EXPECT_FALSE(f.host.insertMode);
  EXPECT_EQ(f.W().InsertMode, 0);
  f.Key(Qt::Key_Insert);
  EXPECT_TRUE(f.host.insertMode);

  const std::string before = f.Text();
  f.Click(TEditFixture::Symbol(f.In(2, 0)));
  f.Key(Qt::Key_Delete);
  EXPECT_EQ(f.Text(), Replaced(before, "LDI X6\r\n", ""));

  // Ctrl keys return before the status bar is refreshed; other keys refresh it.
  const int refreshes = f.host.statusRefreshes;
  const std::string text = f.Text();
  f.Key(Qt::Key_PageDown, Qt::ControlModifier);
  f.Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(f.host.statusRefreshes, refreshes);
  EXPECT_EQ(f.Text(), text);
  f.Key(Qt::Key_PageDown);
  EXPECT_EQ(f.host.statusRefreshes, refreshes + 1);
}

TEST(LadderKeyboard, KeysThatOpenTheNewInstructionDialog) {
  TEditFixture f;
  f.Click(TEditFixture::Symbol(f.In(0, 1)));  // X0, with a device comment
  f.Key(Qt::Key_Return);
  ASSERT_EQ(f.dialogs.size(), 1u);
  EXPECT_TRUE(f.dialogs[0].editCurrent);
  EXPECT_FALSE(f.dialogs[0].insertAfterEnabled);
  EXPECT_EQ(f.dialogs[0].command, "LD X0");
  EXPECT_EQ(f.dialogs[0].comment, "Start button");
  EXPECT_TRUE(f.dialogs[0].keepSelection);
  f.Key(Qt::Key_A);
  f.Key(Qt::Key_5);
  f.Key(Qt::Key_F5);
  ASSERT_EQ(f.dialogs.size(), 3u);
  EXPECT_EQ(f.dialogs[1].command, "A");
  EXPECT_FALSE(f.dialogs[1].editCurrent);
  EXPECT_TRUE(f.dialogs[1].insertAfterEnabled);
  EXPECT_FALSE(f.dialogs[1].keepSelection);
  EXPECT_EQ(f.dialogs[2].command, "5");
  // On a start node Enter opens it empty; without editing nothing opens.
  f.Click(TEditFixture::Symbol(f.Start(1)));
  f.Key(Qt::Key_Enter);
  ASSERT_EQ(f.dialogs.size(), 4u);
  EXPECT_EQ(f.dialogs[3].command, "");
  EXPECT_EQ(f.dialogs[3].comment, "");
  f.W().EditEnabled() = 0;
  f.Key(Qt::Key_Return);
  f.Key(Qt::Key_B);
  EXPECT_EQ(f.dialogs.size(), 4u);
}

TEST(LadderKeyboard, InstructionTextOfAnElement) {
  TEditFixture f;
  auto text = [&f](TLDNode& e) {
    for (TLDNetwork& n : f.L().networkList) {
      for (auto it = n.output.begin(); it != n.output.end(); ++it)
        if (&*it == &e) return f.W().NodeILText(it);
      std::vector<nodeItrType> all;
      n.CollectNodeItersPreOrder(all);
      for (nodeItrType it : all)
        if (&*it == &e) return f.W().NodeILText(it);
    }
    return std::string("?");
  };
  EXPECT_EQ(text(f.In(0, 1)), "LD X0");
  EXPECT_EQ(text(f.In(0, 0)), "LDI X2");
  EXPECT_EQ(text(f.In(1, 1)), "LDF X4");
  EXPECT_EQ(text(f.In(1, 2)), "LDP X3");
  EXPECT_EQ(text(f.In(1, 0)), "AND> D0 K5");
  EXPECT_EQ(text(f.Out(0, 0)), "OUT Y0");
  EXPECT_EQ(text(f.Out(1, 0)), "MOV K1 D10");
}

}  // namespace
