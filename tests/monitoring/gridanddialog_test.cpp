// The device go-to dialog through its modal loop, and the colour string
// grid: its scroll rule (as a rule and on the scrolled widget) and its cell
// painting on grabbed pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "../editors/modalanswers.h"
#include "colorstringgrid.h"
#include "devnamegoto.h"
#include "tablehost.h"

namespace {

TEST(DevNameGoto, HandsBackTheTypedNameAndWhetherItWasConfirmed) {
  TestApp();
  struct Case {
    const char* typed;
    int how;  // 0 Enter, 1 OK, 2 Esc, 3 Cancel, 4 close box
    bool accepted;
  } cases[] = {{"m100", 0, true}, {"", 1, true}, {"D5", 2, false}, {"D5", 3, false}, {"D5", 4, false}};
  for (const Case& c : cases) {
    TForm_DevNameGoto dialog;
    dialog.GotoAccepted = true;  // an earlier jump
    TModalAnswers answers([&c](QWidget* modal, int) {
      auto* d = qobject_cast<TForm_DevNameGoto*>(modal);
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(d->cxTextEdit_DevName->text().isEmpty());
      QTest::keyClicks(d->cxTextEdit_DevName, c.typed);
      switch (c.how) {
        case 0:
          QTest::keyClick(d->cxTextEdit_DevName, Qt::Key_Return);
          break;
        case 1:
          QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
          break;
        case 2:
          QTest::keyClick(d->cxTextEdit_DevName, Qt::Key_Escape);
          break;
        case 3:
          QTest::mouseClick(d->cxButton_Cancel, Qt::LeftButton);
          break;
        default:
          d->close();
      }
    });
    GrabForLook(&dialog, "devname_goto");
    dialog.exec();
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(dialog.GotoAccepted, c.accepted) << c.how;
    if (c.accepted) {
      EXPECT_EQ(dialog.GotoDevName, c.typed);
    }
  }
}

TEST(GridScrollRule, KeepsTheSelectionAmongTheVisibleRows) {
  // After a scroll: below the view -> the last visible row; at the top ->
  // the top row again; inside or above -> left alone.
  EXPECT_EQ(TGridScrollRule::AfterScroll(30, 5, 10), 14);
  EXPECT_EQ(TGridScrollRule::AfterScroll(15, 5, 10), 14);
  EXPECT_EQ(TGridScrollRule::AfterScroll(5, 5, 10), 5);
  EXPECT_EQ(TGridScrollRule::AfterScroll(9, 5, 10), -1);
  EXPECT_EQ(TGridScrollRule::AfterScroll(2, 5, 10), -1);
  // A line down with the current row on top moves it along while the grid
  // can still scroll.
  EXPECT_EQ(TGridScrollRule::BeforeLineDown(5, 5, true), 6);
  EXPECT_EQ(TGridScrollRule::BeforeLineDown(6, 5, true), -1);
  EXPECT_EQ(TGridScrollRule::BeforeLineDown(90, 90, false), -1);
}

class Grid : public ::testing::Test {
protected:
  Grid() : grid(100, 3) {
    grid.verticalHeader()->setDefaultSectionSize(20);
    grid.resize(300, 240);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (int r = 0; r < 100; ++r) grid.SetCell(0, r, QString::number(r));
  }
  QScrollBar* bar() { return grid.verticalScrollBar(); }
  QApplication& app = TestApp();
  TColorStringGrid grid;
};

TEST_F(Grid, ALineStepDownTakesTheTopRowAlong) {
  bar()->setValue(10);
  grid.setCurrentCell(10, 1);
  ASSERT_EQ(grid.TopRow(), 10);
  bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.TopRow(), 11);
  EXPECT_EQ(grid.currentRow(), 11);
  EXPECT_EQ(grid.currentColumn(), 1);
  // Not on top: the current row stays where it is.
  grid.setCurrentCell(13, 1);
  bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.TopRow(), 12);
  EXPECT_EQ(grid.currentRow(), 13);
  // In the last scroll position nothing moves.
  grid.scrollToBottom();
  QApplication::processEvents();
  ASSERT_EQ(bar()->value(), bar()->maximum());
  const int top = grid.TopRow();
  grid.setAutoScroll(false);  // the current row set without scrolling
  grid.setCurrentCell(top, 0);
  ASSERT_EQ(grid.TopRow(), top);
  bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.TopRow(), top);
  EXPECT_EQ(grid.currentRow(), top);
}

TEST_F(Grid, AfterAScrollTheSelectionComesBackIntoView) {
  const int visible = grid.FullyVisibleRows();
  ASSERT_GE(visible, 5);
  // A cell below the view comes back to the last visible row, same column.
  bar()->setValue(30);
  grid.setCurrentCell(33, 2);
  bar()->setValue(5);
  EXPECT_EQ(grid.currentRow(), 5 + visible - 1);
  EXPECT_EQ(grid.currentColumn(), 2);
  EXPECT_EQ(grid.selectedItems().size(), 0);  // an empty cell: no item, one selected index
  EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1);
  // Scrolled until the current row lies above the view: left alone.
  bar()->setValue(40);
  EXPECT_EQ(grid.currentRow(), 5 + visible - 1);
  // Row selection selects the whole row.
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setCurrentCell(60, 0);
  bar()->setValue(20);
  EXPECT_EQ(grid.currentRow(), 20 + visible - 1);
  EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
}

TEST_F(Grid, PaintsColouredCellsAndMarkers) {
  grid.setCurrentCell(0, 0);
  grid.clearSelection();
  grid.SetCellColor(1, 2, QColor(Qt::red));
  grid.SetCellMarker(2, 3, QColor(Qt::blue));
  const QImage image = grid.viewport()->grab().toImage();
  auto centre = [&](int row, int column) {
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    return image.pixelColor(r.center());
  };
  EXPECT_EQ(centre(2, 1), QColor(Qt::red));
  EXPECT_EQ(centre(3, 2), QColor(Qt::blue));
  // The marker is a circle: the cell's corners keep the background.
  const QRect marked = grid.visualRect(grid.model()->index(3, 2));
  EXPECT_NE(image.pixelColor(marked.topLeft() + QPoint(2, 2)), QColor(Qt::blue));

  // A selected row paints the selection colour whatever the cell's colour.
  grid.selectRow(2);
  const QImage selected = grid.viewport()->grab().toImage();
  const QRect r = grid.visualRect(grid.model()->index(2, 1));
  EXPECT_EQ(selected.pixelColor(r.center()), grid.palette().color(QPalette::Highlight));
  GrabForLook(&grid, "color_string_grid");

  // Outside the view nothing is painted.
  QImage blank(grid.viewport()->size(), QImage::Format_RGB32);
  blank.fill(Qt::white);
  {
    QPainter painter(&blank);
    grid.DrawCellColor(painter, 1, 90, QColor(Qt::red));
  }
  EXPECT_EQ(blank.pixelColor(10, 10), QColor(Qt::white));
}

}  // namespace
