#include <gtest/gtest.h>

#include "linenotable.h"

TEST(LineNoTable, EmptyTable) {
  TLineNoTable t;
  EXPECT_EQ(t.LineOfAddress(0), -1);
  EXPECT_EQ(t.FindEntry(-1), -1);
  EXPECT_EQ(t.EntryLine(0), -1);
  t.ExtendLast(3);
  EXPECT_EQ(t.GetEndOffset(), -1);
  EXPECT_EQ(t.GetCount(), 0);
}

TEST(LineNoTable, OffsetsMapToTheirLines) {
  TLineNoTable t;
  t.Add(1, 3);
  t.Add(2, 5);
  EXPECT_EQ(t.GetEndOffset(), 7);
  for (int a = 0; a <= 2; ++a) EXPECT_EQ(t.LineOfAddress(a), 1) << a;
  for (int a = 3; a <= 6; ++a) EXPECT_EQ(t.LineOfAddress(a), 2) << a;
  EXPECT_EQ(t.FindEntry(7), -1);
  EXPECT_EQ(t.LineOfAddress(7), 2);
  EXPECT_EQ(t.LineOfAddress(1000), 2);
  EXPECT_EQ(t.EntryLine(2), -1);  // index == number of lines
  t.Clear();
  EXPECT_EQ(t.LineOfAddress(0), -1);
  EXPECT_EQ(t.GetCount(), 0);
}

TEST(LineNoTable, EntryWithoutWordsKeepsTheEarlierKey) {
  TLineNoTable t;
  t.Add(4, 3);
  t.Add(5, 0);
  t.Add(6, 2);
  for (int a = 0; a <= 2; ++a) EXPECT_EQ(t.LineOfAddress(a), 4) << a;
  EXPECT_EQ(t.LineOfAddress(3), 6);
  EXPECT_EQ(t.EntryLine(1), 5);
  EXPECT_EQ(t.FindEntry(2), 0);
}

TEST(LineNoTable, ExtendLastMovesTheLastKey) {
  TLineNoTable t;
  t.Add(1, 3);
  t.ExtendLast(3);
  EXPECT_EQ(t.GetEndOffset(), 5);
  for (int a = 0; a <= 5; ++a) EXPECT_EQ(t.LineOfAddress(a), 1) << a;
  EXPECT_EQ(t.FindEntry(2), 0);
  EXPECT_EQ(t.FindEntry(4), 0);
}

TEST(LineNoTable, ExtendLastAfterAnEmptyEntryLeavesTheEarlierWords) {
  // A motion line whose main statement failed (0 words) and whose M-code then
  // compiled: the M-code's words belong to the failed line, the words before
  // it stay with their own line.
  TLineNoTable t;
  t.Add(1, 3);
  t.Add(2, 0);
  t.ExtendLast(3);
  EXPECT_EQ(t.GetEndOffset(), 5);
  for (int a = 0; a <= 2; ++a) EXPECT_EQ(t.LineOfAddress(a), 1) << a;
  for (int a = 3; a <= 5; ++a) EXPECT_EQ(t.LineOfAddress(a), 2) << a;
}
