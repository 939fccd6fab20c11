/*
 * Binds the wrapper to a real QTreeWidget and checks its results both through its own getters and
 * directly on the widget. Rows are the tree's top-level items, and the column count comes from the
 * tree, so each test sets it before binding.
 */
#include "treelistcontrol.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

TEST(TreeListControl, RangeChecksAndFocus) {
  QTreeWidget tree;
  tree.setColumnCount(2);
  TcxTreeListControl t;
  EXPECT_EQ(t.GetRowCount(), 0);  // unbound
  // Without a tree this call has nothing to fill, and the count of 3 below shows that no row is
  // kept for later.
  t.AddRow();
  t.SetTreeList(&tree);
  EXPECT_EQ(t.GetTreeList(), &tree);
  for (int i = 0; i < 3; ++i) t.AddRow();
  ASSERT_EQ(t.GetRowCount(), 3);
  EXPECT_EQ(t.GetColumnCount(), 2);
  t.SetCellText(1, 1, "b");
  EXPECT_EQ(t.GetCellText(1, 1), "b");
  // One past the end and -1, for row and column in turn: the write is dropped and the read gives
  // an empty text.
  for (auto [r, c] : {std::pair{3, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
    t.SetCellText(r, c, "x");
    EXPECT_EQ(t.GetCellText(r, c), "") << r << "," << c;
  }
  // Reads the whole grid again, since a bad index could have landed in a valid cell.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(t.GetCellText(r, c), (r == 1 && c == 1) ? "b" : "");

  // Row 0 is also the answer before the test makes an item current; only column -1 tells the two
  // apart.
  EXPECT_EQ(t.GetFocusedRow(), 0);
  EXPECT_EQ(t.GetFocusedColumn(), -1);
  tree.setCurrentItem(tree.topLevelItem(2), 1);
  EXPECT_EQ(t.GetFocusedRow(), 2);
  EXPECT_EQ(t.GetFocusedColumn(), 1);

  t.InsertRow();  // in front of the focused row
  ASSERT_EQ(t.GetRowCount(), 4);
  EXPECT_EQ(t.GetCellText(1, 1), "b");
  // The new row takes index 2, so the focused item moves from 2 to 3 and stays current.
  EXPECT_EQ(tree.indexOfTopLevelItem(tree.currentItem()), 3);
}

TEST(TreeListControl, StrokeTableStartsWith350Rows) {
  QTreeWidget tree;
  tree.setColumnCount(3);
  TcxTreeListControl t;
  t.SetTreeList(&tree);
  for (int i = 0; i < 350; ++i) t.AddRow();
  EXPECT_EQ(t.GetRowCount(), 350);
  EXPECT_EQ(tree.topLevelItem(349)->childCount(), 0);
}

TEST(TreeListControl, SetCellTextClosesAnOpenEditorWithoutStoringIt) {
  QTreeWidget tree;
  tree.setColumnCount(2);
  TcxTreeListControl t;
  t.SetTreeList(&tree);
  t.AddRow();
  tree.show();
  QTreeWidgetItem* item = tree.topLevelItem(0);
  tree.setCurrentItem(item, 0);
  tree.editItem(item, 0);
  // The open editor is a direct child of the viewport, so it is fetched before SetCellText closes
  // it.
  auto editors = tree.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_FALSE(editors.isEmpty());
  t.SetCellText(0, 0, "set");
  EXPECT_EQ(t.GetCellText(0, 0), "set");
  EXPECT_TRUE(editors.first()->isHidden());
}
