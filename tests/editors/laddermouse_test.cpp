// The ladder window's mouse: network selection by plain, Ctrl and Shift
// clicks, where a click lands, ranges framed by Shift-clicks, pointer shapes,
// the double click and the pop-up menu.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "laddereditfixture.h"

namespace {

TEST(LadderMouse, NetworkSelection) {
  TEditFixture f(NetworkLines(10), 800, 900);
  auto click = [&f](int network, Qt::KeyboardModifiers modifiers = {}) {
    f.Click(TEditFixture::Symbol(f.Start(network)), modifiers);
  };
  click(4);
  click(7, Qt::ShiftModifier);
  EXPECT_EQ(f.Selected(), (std::vector<int>{4, 5, 6, 7}));
  // Shift counts from the lowest selected network, which stays selected.
  click(2, Qt::ShiftModifier);
  EXPECT_EQ(f.Selected(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(f.CursorIndex(), 2);
  // Ctrl adds and removes, in network order; the only one selected stays.
  click(6, Qt::ControlModifier);
  EXPECT_EQ(f.Selected(), (std::vector<int>{2, 3, 4, 6}));
  click(3, Qt::ControlModifier);
  EXPECT_EQ(f.Selected(), (std::vector<int>{2, 4, 6}));
  click(1);
  EXPECT_EQ(f.Selected(), std::vector<int>{1});
  click(1, Qt::ControlModifier);
  EXPECT_EQ(f.Selected(), std::vector<int>{1});
  // Ctrl and Shift together: Ctrl.
  click(3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.Selected(), (std::vector<int>{1, 3}));
}

TEST(LadderMouse, WhereAClickLands) {
  TEditFixture f;
  const std::string before = f.Text();
  f.host.tool = TInsertTool::Contact;
  // Below the last network: its start node, no tool.
  int bottom = 0;
  for (TLDNetwork& n : f.L().networkList) bottom = n.position.y + n.height;
  f.ToolClick({f.Start(5).topLeft.x - 100, bottom + 4});
  EXPECT_EQ(f.CursorIndex(), 5);
  EXPECT_TRUE(f.W().CursorNode()->IsStartNode());
  EXPECT_EQ(f.Selected(), std::vector<int>{5});
  EXPECT_EQ(f.Text(), before);
  // The top line belongs to the first network; a tool there acts.
  f.host.tool = TInsertTool::Select;
  f.Click({300, 0});
  EXPECT_EQ(f.CursorIndex(), 0);
  EXPECT_EQ(f.Selected(), std::vector<int>{0});
  // With an insert tool down a click in a text band opens no editor.
  f.host.tool = TInsertTool::Contact;
  f.ToolClick(TEditFixture::Upper(f.In(2, 0)));
  EXPECT_FALSE(f.W().operandEditor.visible);
  EXPECT_EQ(f.W().EditorOpen(), 0);
  EXPECT_EQ(f.Text(), Replaced(before, "LDI X6\r\n", "LD ???\r\nANI X6\r\n"));
  // The right button only pops the menu up; the middle one clicks.
  f.host.tool = TInsertTool::Select;
  const int cursor = f.CursorIndex();
  f.Click(TEditFixture::Symbol(f.Start(4)), {}, Qt::RightButton);
  EXPECT_EQ(f.host.popups, 1);
  EXPECT_EQ(f.CursorIndex(), cursor);
  f.Click(TEditFixture::Symbol(f.Start(4)), {}, Qt::MiddleButton);
  EXPECT_EQ(f.CursorIndex(), 4);
}

TEST(LadderMouse, ShiftClicksFrameARange) {
  TEditFixture f;
  const std::string before = f.Text();
  f.Click(TEditFixture::Symbol(f.In(5, 2)));                     // LD M5
  f.Click(TEditFixture::Symbol(f.In(5, 0)), Qt::ShiftModifier);  // ANDP M5
  ASSERT_EQ(f.W().SelectionActive(), 1);
  EXPECT_EQ(&*f.W().CursorNode(), &f.In(5, 0));
  EXPECT_EQ(&*f.W().SelectAnchorNode(), &f.In(5, 2));
  EXPECT_EQ(&*f.W().ToolNode, &f.In(5, 0));
  EXPECT_EQ(&*f.W().ToolNode2, &f.In(5, 2));
  f.W().Delete();
  const std::string after = Replaced(before, "LD M5\r\nANI M5\r\nANDP M5\r\nOUT M5", "OUT M5");
  EXPECT_EQ(f.Text(), after);
  f.ExpectUndoRedo(before, after);

  // Outputs frame outputs; an element of the other side frames nothing.
  TEditFixture g;
  g.Click(TEditFixture::Symbol(g.Out(5, 0)));
  g.Click(TEditFixture::Symbol(g.Out(5, 1)), Qt::ShiftModifier);
  EXPECT_EQ(g.W().SelectionActive(), 1);
  g.Click(TEditFixture::Symbol(g.In(5, 1)), Qt::ShiftModifier);
  EXPECT_EQ(g.W().SelectionActive(), 0);
  // A Shift-click in another network than the cursor's frames nothing.
  g.Click(TEditFixture::Symbol(g.In(5, 1)));
  g.Click(TEditFixture::Symbol(g.In(0, 0)), Qt::ShiftModifier);
  EXPECT_EQ(g.W().SelectionActive(), 0);
  EXPECT_EQ(g.CursorIndex(), 0);
  // After the anchor's network changed, the cursor's element anchors anew.
  g.Click(TEditFixture::Symbol(g.In(5, 2)));
  g.Click(TEditFixture::Symbol(g.In(5, 1)), Qt::ShiftModifier);
  g.W().InsertLD(true);
  g.Grab();
  g.Click(TEditFixture::Symbol(g.In(5, 0)), Qt::ShiftModifier);
  EXPECT_EQ(g.W().SelectionActive(), 1);
  EXPECT_EQ(g.W().SelectAnchorNode()->operand, "???");
}

TEST(LadderMouse, PointerShapes) {
  TEditFixture f;
  TLDNode& contact = f.In(2, 0);
  f.Move(TEditFixture::Symbol(contact));
  EXPECT_EQ(f.W().CursorShape, TForm_Ladder::ArrowShape);
  f.host.tool = TInsertTool::ContactNC;
  f.Move(TEditFixture::Symbol(contact));
  EXPECT_EQ(f.W().CursorShape, 16);
  // Off every element the arrow; below every network the shape stays.
  f.Move({contact.topLeft.x + 5, contact.topLeft.y + 24});
  EXPECT_EQ(f.W().CursorShape, TForm_Ladder::ArrowShape);
  f.Move(TEditFixture::Symbol(contact));
  f.Move({100, 2000});
  EXPECT_EQ(f.W().CursorShape, 16);

  // Over a framed range: left half, right half, the exact middle keeps the
  // shape, the lower third the OR shape, outside the arrow.
  f.Click(TEditFixture::Symbol(f.In(5, 0)));
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  const TLDRect r = f.W().CursorFrameRect();
  const int midX = r.left + (r.right - r.left) / 2;
  struct Case {
    TLDPoint p;
    int shape;
  } cases[] = {{{r.left + 2, r.top + 2}, 15},   {{midX, r.top + 2}, 15},
               {{r.right - 2, r.top + 2}, 16},  {{midX, r.top + 2}, 16},
               {{r.left + 2, r.bottom - 1}, 7}, {{r.right + 5, r.top + 2}, TForm_Ladder::ArrowShape}};
  for (const Case& c : cases) {
    f.Move(c.p);
    EXPECT_EQ(f.W().CursorShape, c.shape) << c.p.x << "," << c.p.y;
  }
}

TEST(LadderMouse, DoubleClick) {
  TEditFixture f;
  const TLDPoint p = TEditFixture::Symbol(f.In(2, 0));
  // Before the pointer has moved the window's pointer is not the arrow: the
  // double click is taken as a press.
  f.Click(p);
  QTest::mouseDClick(f.W().viewport(), Qt::LeftButton, {}, f.At(p));
  QTest::mouseRelease(f.W().viewport(), Qt::LeftButton, {}, f.At(p));
  EXPECT_TRUE(f.dialogs.empty());

  // Press, release, double click, release: the dialog once, and the last
  // release is handled.
  f.Move(p);
  f.Click(p);
  QTest::mouseDClick(f.W().viewport(), Qt::LeftButton, {}, f.At(p));
  const int refreshes = f.host.statusRefreshes;
  QTest::mouseRelease(f.W().viewport(), Qt::LeftButton, {}, f.At(p));
  ASSERT_EQ(f.dialogs.size(), 1u);
  EXPECT_TRUE(f.dialogs[0].editCurrent);
  EXPECT_FALSE(f.dialogs[0].insertAfterEnabled);
  EXPECT_EQ(f.dialogs[0].command, "LDI X6");
  EXPECT_TRUE(f.dialogs[0].keepSelection);
  EXPECT_EQ(f.host.statusRefreshes, refreshes + 1);
  EXPECT_EQ(f.W().SkipMouseEvents, 0);

  // On a start node nothing opens; with a range shown the double click is
  // a further click.
  const TLDPoint start = TEditFixture::Symbol(f.Start(2));
  f.Click(start);
  QTest::mouseDClick(f.W().viewport(), Qt::LeftButton, {}, f.At(start));
  EXPECT_EQ(f.dialogs.size(), 1u);
  f.Click(TEditFixture::Symbol(f.In(5, 0)));
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  const TLDPoint q = TEditFixture::Symbol(f.In(5, 2));
  QTest::mouseDClick(f.W().viewport(), Qt::LeftButton, {}, f.At(q));
  EXPECT_EQ(f.dialogs.size(), 1u);
  EXPECT_EQ(&*f.W().CursorNode(), &f.In(5, 2));
  EXPECT_EQ(f.W().SelectionActive(), 0);
}

}  // namespace
