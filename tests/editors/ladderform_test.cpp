// The ladder window: view initialisation, zoom steps, scroll ranges, the
// visible networks and the geometry predicates, and what the window tells
// the main window.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "ladder.h"
#include "laddercursors.h"
#include "ladderfixture.h"

namespace {

// Builds a ladder window over a small program and a fake host, then compares the state it keeps
// with numbers worked out from the program's own networks. Layout runs from the zoom step to the
// cell size, from there to network heights and positions, and from those to scroll ranges, visible
// networks and hit tests. The cell size is static in the form class, so it is shared between
// windows. Edits go through the program's undo object, and the host fields show what the window
// passed on.
TEST(LadderForm, InitViewAndANewProgramsFlags) {
  TLadderFixture f;
  TForm_Ladder& w = *f.window;
  EXPECT_EQ(w.zoomIndex, 3);
  EXPECT_EQ(TForm_Ladder::CellWidth, 70);
  EXPECT_EQ(TForm_Ladder::CellHeight, 48);
  EXPECT_EQ(w.CanvasFont().pointSize(), 8);
  EXPECT_EQ(w.objectName(), "Form_Ladder");
  EXPECT_EQ(w.windowTitle(), "Ladder - O100");
  // A new program's saved flags are those of a new view.
  EXPECT_EQ(w.SearchRestart(), 1);
  EXPECT_EQ(w.SearchNextDocument(), 1);
  EXPECT_EQ(w.EditorOpen(), 0);
  EXPECT_EQ(w.Printing(), 0);
  EXPECT_EQ(w.ShowDeviceComments(), 1);
  EXPECT_EQ(w.SelectionActive(), 0);
  EXPECT_EQ(w.Modified(), 0);
  EXPECT_EQ(w.EditEnabled(), 1);
  TLDNetwork& first = f.Net(0);
  EXPECT_TRUE(w.CursorNetwork() == f.program.ladder.networkList.begin());
  EXPECT_TRUE(SamePos(w.CursorNode(), first.input.begin()));
  EXPECT_TRUE(SamePos(w.ToolNode, first.input.begin()));
  EXPECT_TRUE(SamePos(w.ToolNode2, first.input.begin()));
  EXPECT_TRUE(SamePos(w.EditNode(), first.input.begin()));
  EXPECT_EQ(f.program.ladder.unReDo.ladderForm, &w);
}

// With no current ladder the window leaves its pointer null and must still be able to paint. For a
// program whose network list is empty it adds one network, so that the cursor has an element to
// refer to.
TEST(LadderForm, InitViewWithoutAProgramOrNetworks) {
  TFakeEditorHost host;
  {
    TForm_Ladder window;  // no project: shows nothing
    EXPECT_EQ(window.ladder, nullptr);
    window.resize(300, 200);
    EXPECT_FALSE(window.viewport()->grab().isNull());
  }
  TLDFormInfo program;
  program.ladder.networkList.clear();
  host.currentLadder = &program;
  // currentLadder is set before this line because the window picks up its program while it is
  // constructed. The program is declared first and so destroyed last, which keeps the window's
  // pointer valid until the window is gone.
  TForm_Ladder window;
  ASSERT_EQ(program.ladder.NetworkCount(), 1);
  EXPECT_TRUE(window.CursorNetwork() == program.ladder.networkList.begin());
}

TEST(LadderForm, ZoomSteps) {
  TLadderFixture f;
  TForm_Ladder& w = *f.window;
  struct Case {
    int item, step, cellWidth, cellHeight, fontSize;
  } cases[] = {{0, 0, 20, 16, 2},
               {6, 6, 160, 96, 16},
               {4, 4, 80, 48, 10},
               {3, 3, 70, 48, 8},
               // Nothing selected: step 0 stored, cell and font size kept.
               {-1, 0, 70, 48, 8}};
  for (const Case& c : cases) {
    // ApplyZoom expects the chosen item counted from one and stores it counted from zero: item 4
    // goes in as 5 and comes back as step 4. Item -1 goes in as 0 and keeps the 70 by 48 cells of
    // the case before it, so the order of the table matters.
    w.zoomIndex = c.item + 1;
    w.ApplyZoom();
    EXPECT_EQ(w.zoomIndex, c.step) << c.item;
    EXPECT_EQ(TForm_Ladder::CellWidth, c.cellWidth) << c.item;
    EXPECT_EQ(TForm_Ladder::CellHeight, c.cellHeight) << c.item;
    EXPECT_EQ(w.CanvasFont().pointSize(), c.fontSize) << c.item;
    // Every network's height follows the step.
    EXPECT_EQ(f.Net(5).height, f.Net(5).BodyHeight() + f.Net(5).CommentHeight());
    // Network 5 has a body of two cell rows, which makes 2 * 96 = 192 pixels at step 6.
    EXPECT_EQ(f.Net(5).BodyHeight(), 2 * c.cellHeight);
  }
}

TEST(LadderForm, ScrollRangesAreContentSizes) {
  TLadderFixture f(NetworkLines(40), 600, 400);
  TForm_Ladder& w = *f.window;
  f.Grab();
  int total = 0;
  for (TLDNetwork& n : f.program.ladder.networkList) total += n.height;
  EXPECT_EQ(w.GetVertScrollRange(), total + 1);
  // The bar's value is the first visible pixel, so its maximum is the range less the viewport.
  // Networks adding up to 2000 pixels in a viewport of 390 would give a range of 2001 and a
  // maximum of 1611.
  EXPECT_EQ(w.verticalScrollBar()->maximum(), total + 1 - w.viewport()->height());
  EXPECT_EQ(w.GetHorzScrollRange(), 264 * 70);
  EXPECT_EQ(w.horizontalScrollBar()->maximum(), 264 * 70 - w.viewport()->width());
  // Positions are clamped to the range.
  w.SetVertScrollPos(total * 2);
  EXPECT_EQ(w.GetVertScrollPos(), total + 1 - w.viewport()->height());
  // One wheel step scrolls one cell row.
  w.SetVertScrollPos(100);
  // An angle delta of -120 is one wheel notch downward. At 48 pixels a row, position 100 becomes
  // 148.
  QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w.viewport(), &down);
  EXPECT_EQ(w.GetVertScrollPos(), 148);
}

TEST(LadderForm, VisibleNetworks) {
  TLadderFixture f(NetworkLines(30), 600, 300);
  TForm_Ladder& w = *f.window;
  f.Grab();
  networkListItrType first, last;
  // Gives a network's place counted from one, which reads better in a failure than an iterator.
  auto number = [&](networkListItrType n) { return std::distance(f.program.ladder.networkList.begin(), n) + 1; };
  // The scroll values test both sides of a band's edge: the top pixel of Net(3) belongs to it,
  // while the pixel before belongs to Net(2). The last value falls 7 pixels inside Net(10).
  struct Case {
    int scroll;
  } cases[] = {{0}, {1}, {f.Net(3).position.y}, {f.Net(3).position.y - 1}, {f.Net(10).position.y + 7}};
  for (const Case& c : cases) {
    w.SetVertScrollPos(c.scroll);
    w.GetVisibleNetworks(first, last);
    // The bands that hold the top line and the bottom line.
    const int top = w.GetVertScrollPos(), bottom = top + w.viewport()->height();
    EXPECT_TRUE(first->position.y <= top && top < first->position.y + first->height) << c.scroll;
    EXPECT_TRUE(last->position.y <= bottom && bottom < last->position.y + last->height) << c.scroll;
    // The same as the walk that measures every network.
    networkListItrType measuredFirst, measuredLast;
    // The qualified name calls the base class version, which gives a second result to compare with
    // the form's own.
    w.TLadderWindow::GetVisibleNetworks(measuredFirst, measuredLast);
    EXPECT_EQ(number(first), number(measuredFirst));
    EXPECT_EQ(number(last), number(measuredLast));
  }

  // Scrolled past the last network (the ladder shrank under the scroll
  // position): the first network and the last one.
  w.SetVertScrollPos(w.verticalScrollBar()->maximum());
  auto& list = f.program.ladder.networkList;
  w.SetCursorNetwork(list.begin());
  // The window holds these iterators between calls. Erasing a network invalidates the iterators to
  // it, so the cursor and both visible networks are moved to the first network, which survives,
  // before the erase.
  w.FirstVisibleNetwork() = w.LastVisibleNetwork() = list.begin();
  list.erase(std::next(list.begin(), 3), list.end());
  w.Invalidate();
  w.GetVisibleNetworks(first, last);
  EXPECT_EQ(number(first), 1);
  EXPECT_EQ(number(last), 3);
}

TEST(LadderForm, PointPredicates) {
  TLadderFixture f;
  TForm_Ladder& w = *f.window;
  f.Grab();
  TLDNetwork& net = f.Net(0);
  const int start = net.input.front().topLeft.x;
  const int y = net.position.y + net.height / 2;
  EXPECT_FALSE(w.IsPointOnOutputSide({start, y}));
  // The output side begins one pixel to the right of the first input element's left edge; the edge
  // itself does not count. Below the last network the answer is false whatever the x.
  EXPECT_TRUE(w.IsPointOnOutputSide({start + 1, y}));
  int total = 0;
  for (TLDNetwork& n : f.program.ladder.networkList) total += n.height;
  EXPECT_FALSE(w.IsPointOnOutputSide({start + 1, total + 5}));
  auto second = std::next(f.program.ladder.networkList.begin());
  EXPECT_TRUE(w.IsPointInNetwork({0, second->position.y}, second));
  EXPECT_FALSE(w.IsPointInNetwork({0, second->position.y - 1}, second));
  // A network's band includes its top pixel and excludes top plus height, which is already the top
  // of the next network.
  EXPECT_FALSE(w.IsPointInNetwork({0, second->position.y + second->height}, second));
  // The frame is left 10, top 20, right 30, bottom 40, and its edges count as inside on all sides:
  // x = 30 is in, x = 31 is out.
  w.CursorFrameRect() = {10, 20, 30, 40};
  EXPECT_TRUE(w.IsPointInFrame({10, 40}));
  EXPECT_TRUE(w.IsPointInFrame({30, 20}));
  EXPECT_FALSE(w.IsPointInFrame({31, 20}));
}

TEST(LadderForm, ChangesReachTheMainWindow) {
  TLadderFixture f;
  TForm_Ladder& w = *f.window;
  // An edit through the model marks the program changed and relays out.
  w.SetCursorNetwork(f.program.ladder.NetworkAt(2));
  const int before = f.Net(2).height;
  // The network is recorded before and after the change, and the two calls together make the one
  // step that UndoCommand takes back below.
  f.program.ladder.unReDo.RecordNetwork(w.CursorNetwork());
  TLDNode coil;
  coil.type = CellType::Coil;
  coil.operand = "Y9";
  f.Net(2).AppendOutput(coil);
  f.program.ladder.unReDo.RecordNetwork(w.CursorNetwork());
  w.UpdateUndoButtons();
  EXPECT_EQ(w.Modified(), 1);
  EXPECT_FALSE(f.host.codeIsCurrent);
  EXPECT_TRUE(f.host.undoEnabled);
  f.Grab();
  // The second coil adds one cell row. The next network must move down by the same amount, which
  // the following check reads from its position.
  EXPECT_EQ(f.Net(2).height, before + TForm_Ladder::CellHeight);
  EXPECT_EQ(f.Net(3).position.y, f.Net(2).position.y + f.Net(2).height);
  EXPECT_TRUE(w.UndoCommand());
  f.Grab();
  EXPECT_EQ(f.Net(2).height, before);
  EXPECT_TRUE(f.host.redoEnabled);
  // Closing saves the view into the current program.
  w.SetVertScrollPos(0);
  w.ShowDeviceComments() = 0;
  w.close();
  // The flag was changed only in the window, so finding it in windowFlags shows that close() wrote
  // it back. The host's undo state is switched off at the same time.
  EXPECT_EQ(f.program.windowFlags[WindowFlag::ShowDeviceComments], 0);
  EXPECT_FALSE(f.host.undoEnabled);
}

}  // namespace

namespace {

TEST(LadderCursors, PicturesOfTheInsertTools) {
  for (int i = LadderCursor::First; i <= LadderCursor::Last; ++i) {
    const QCursor cursor = GetLadderCursor(i);
    if (i <= LadderCursor::WithPicture) {
      EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << LadderCursorName(i);
      EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    } else {
      EXPECT_EQ(cursor.shape(), Qt::ArrowCursor) << LadderCursorName(i);
    }
  }
  EXPECT_STREQ(LadderCursorName(1), "ldCur");
  EXPECT_STREQ(LadderCursorName(26), "outDCur");
  EXPECT_STREQ(LadderCursorName(29), "downArrowCur");
  EXPECT_EQ(GetLadderCursor(30).shape(), Qt::ArrowCursor);
  // Pictures differ from each other.
  EXPECT_NE(GetLadderCursor(13).pixmap().toImage(), GetLadderCursor(14).pixmap().toImage());
  EXPECT_NE(GetLadderCursor(1).pixmap().toImage(), GetLadderCursor(6).pixmap().toImage());
}

}  // namespace
