/*
 * Checks the K7B axis-pattern tables from several sides: each row against the bits of its columns,
 * the arc table against a rule and against a written list of letter sets, and some lookups against
 * fixed rows. A row holds a key with one bit per letter, a flag per column and the number of
 * operands. FindPattern turns a key into a row index, or -1 when the combination is not allowed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>

#include "k7baxispatterns.h"

using namespace k7b;

namespace {

// Pattern-word bit of each column of each table (0 for an unused column).
struct TTableBits {
  TK7BPatternTable table;
  // The index is the column number of the row's present flags, so a gap must be kept as 0: Lin has
  // F in column 4 and nothing in column 3.
  uint16_t bits[8];
  int rows;
};

// F has no case because the caller adds it as bit 0 itself. An unknown letter gives 0 and would
// leave the key unchanged.
uint16_t ArcBitOf(char letter) {
  switch (letter) {
    case 'X':
      return ArcBitX;
    case 'Y':
      return ArcBitY;
    case 'Z':
      return ArcBitZ;
    case 'I':
      return ArcBitI;
    case 'J':
      return ArcBitJ;
    case 'K':
      return ArcBitK;
    case 'R':
      return ArcBitR;
  }
  return 0;
}

const TTableBits kTables[] = {
    {TK7BPatternTable::Drv, {DrvBitX, DrvBitFX, DrvBitY, DrvBitFY, DrvBitZ, DrvBitFZ, 0, 0}, 26},
    {TK7BPatternTable::Intr, {8, 4, 2, 0, 0, 0, 0, 0}, 6},
    {TK7BPatternTable::Sett, {SettBitX, SettBitY, SettBitZ, 0, 0, 0, 0, 0}, 7},
    {TK7BPatternTable::G00, {G00BitX, G00BitY, G00BitZ, 0, 0, 0, 0, 0}, 7},
    {TK7BPatternTable::Lin, {LinBitX, LinBitY, LinBitZ, 0, LinBitF, 0, 0, 0}, 14},
    {TK7BPatternTable::Arc, {ArcBitX, ArcBitY, ArcBitZ, ArcBitI, ArcBitJ, ArcBitK, ArcBitR, ArcBitF}, 92},
};

}  // namespace

TEST(K7BAxisPatterns, KeysCountsAndFlagsAgree) {
  for (const TTableBits& tb : kTables) {
    TK7BPatternSpan span = PatternTable(tb.table);
    // A wrong row count ends the test here, before the rows are read.
    ASSERT_EQ(span.count, tb.rows);
    std::set<uint16_t> keys;
    for (int i = 0; i < span.count; ++i) {
      const TK7BAxisPattern& r = span.rows[i];
      uint16_t key = 0;
      int n = 0;
      for (int c = 0; c < 8; ++c) {
        if (r.present[c]) {
          // A flag in a column without a bit could not show up in the key, so it is refused before
          // the key is built.
          ASSERT_NE(tb.bits[c], 0) << "flag in an unused column, row " << i;
          key |= tb.bits[c];
          ++n;
        }
      }
      EXPECT_EQ(r.key, key) << "row " << i;
      EXPECT_EQ(r.count, n) << "row " << i;
      // Keys must be unique within a table, since a lookup by key could not tell two such rows
      // apart.
      EXPECT_TRUE(keys.insert(r.key).second) << "duplicate key, row " << i;
    }
  }
}

TEST(K7BAxisPatterns, ArcTableFollowsThePlaneRule) {
  // R with any axes; one centre letter; or a pair of centre letters when an
  // axis lies in that pair's plane; never I, J and K together.
  int expected = 0;
  // Bits 0 to 2 stand for X, Y and Z. Counting starts at 1 because an arc needs at least one axis.
  for (int axes = 1; axes < 8; ++axes) {
    bool x = axes & 1, y = axes & 2, z = axes & 4;
    uint16_t a = (x ? ArcBitX : 0) | (y ? ArcBitY : 0) | (z ? ArcBitZ : 0);
    std::vector<uint16_t> allowed = {ArcBitR, ArcBitI, ArcBitJ, ArcBitK};
    if (x || y) allowed.push_back(ArcBitI | ArcBitJ);
    if (x || z) allowed.push_back(ArcBitI | ArcBitK);
    if (y || z) allowed.push_back(ArcBitJ | ArcBitK);
    for (uint16_t c : allowed)
      for (uint16_t f : {0, 1}) {
        // Row 0 is a valid result, hence the comparison with >= 0.
        EXPECT_GE(FindPattern(TK7BPatternTable::Arc, a | c | f), 0) << std::hex << (a | c | f);
        ++expected;
      }
  }
  // Seven axis sets with four single letters give 28, and each of the three pairs fits six axis
  // sets, which adds 18. These 46 sets, with and without F, make 92.
  EXPECT_EQ(expected, 92);
  EXPECT_EQ(FindPattern(TK7BPatternTable::Arc, ArcBitX | ArcBitI | ArcBitJ | ArcBitK), -1);
  // X lies outside the plane of J and K, so this pair needs Y or Z beside it.
  EXPECT_EQ(FindPattern(TK7BPatternTable::Arc, ArcBitX | ArcBitJ | ArcBitK), -1);
  EXPECT_EQ(FindPattern(TK7BPatternTable::Arc, ArcBitZ | ArcBitI | ArcBitJ), -1);
  EXPECT_EQ(FindPattern(TK7BPatternTable::Arc, ArcBitX | ArcBitY), -1);
}

TEST(K7BAxisPatterns, TheArcTableHoldsTheListedSetsWithAndWithoutF) {
  // The 46 letter sets of the arc table as the controller's manual lists them.
  const char* const sets[] = {"XI",   "XJ",   "XIJ",   "YI",   "YJ",   "YIJ",  "XYI",   "XYJ",  "XYIJ", "XR",
                              "YR",   "XYR",  "XK",    "XIK",  "ZI",   "ZK",   "ZIK",   "XZI",  "XZK",  "XZIK",
                              "ZR",   "XZR",  "YK",    "YJK",  "ZJ",   "ZJK",  "YZJ",   "YZK",  "YZJK", "YZR",
                              "XZJ",  "XZIJ", "YZI",   "YZIJ", "XYZI", "XYZJ", "XYZIJ", "XYZR", "XYK",  "XYIK",
                              "YZIK", "XYZK", "XYZIK", "XYJK", "XZJK", "XYZJK"};
  ASSERT_EQ(std::size(sets), 46u);
  std::set<uint16_t> listed;
  for (const char* set : sets) {
    uint16_t key = 0;
    for (const char* c = set; *c; ++c) key |= ArcBitOf(*c);
    for (uint16_t f : {0, 1}) {
      EXPECT_GE(FindPattern(TK7BPatternTable::Arc, key | f), 0) << set << (f ? " F" : "");
      // Each letter is one operand and F adds one more: XYIJ with F has 5.
      EXPECT_EQ(PatternOperandCount(TK7BPatternTable::Arc, key | f), int(std::strlen(set)) + f) << set;
      listed.insert(uint16_t(key | f));
    }
  }
  // The set drops repeats, so 92 also proves that no letter set is listed twice, even with its
  // letters in another order.
  EXPECT_EQ(listed.size(), 92u);
  // Record counts of the six tables.
  EXPECT_EQ(PatternTable(TK7BPatternTable::Drv).count, 26);
  EXPECT_EQ(PatternTable(TK7BPatternTable::Intr).count, 6);
  EXPECT_EQ(PatternTable(TK7BPatternTable::G00).count, 7);
  EXPECT_EQ(PatternTable(TK7BPatternTable::Lin).count, 14);
  EXPECT_EQ(PatternTable(TK7BPatternTable::Arc).count, 92);
  EXPECT_EQ(PatternTable(TK7BPatternTable::Sett).count, 7);
  // A pattern that is not in the table counts 0 operands; here the arc has neither centre nor
  // radius.
  EXPECT_EQ(PatternOperandCount(TK7BPatternTable::Arc, ArcBitX | ArcBitY), 0);
}

TEST(K7BAxisPatterns, IndexedLookups) {
  // Fixes the position of the row as well as its presence, so reordering the table breaks this
  // check.
  EXPECT_EQ(FindPattern(TK7BPatternTable::Drv, 0xCC00), 19);
  // 0xD9 is X, Y, I, J and F, thus five operands.
  EXPECT_EQ(K7BArcPatterns[FindPattern(TK7BPatternTable::Arc, 0xD9)].count, 5);
  EXPECT_EQ(FindPattern(TK7BPatternTable::Drv, 0x9000), -1);  // X FY
  // Evaluated at compile time, so the lookup must stay constexpr and a wrong index stops the
  // build. 0xA800 is X, Y and Z together, the last of the seven rows.
  static_assert(FindPattern(TK7BPatternTable::G00, 0xA800) == 6);
}
