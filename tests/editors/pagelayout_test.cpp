// Page arithmetic of the print preview.
#include <gtest/gtest.h>

#include "pagelayout.h"

namespace {

// Margins are in page units, the printer size in printer pixels. The content size is left to the
// caller, who sets it before UpdateScale and UpdateGrid.
TPageLayout Page(int printerWidth, int printerHeight, int margin) {
  TPageLayout p;
  p.PrinterWidth = printerWidth;
  p.PrinterHeight = printerHeight;
  p.MarginTop = p.MarginLeft = p.MarginRight = p.MarginBottom = margin;
  return p;
}

TEST(PageLayout, MarginsFromMillimetres) {
  // Units are mm * ppi / 25.4 cut down, not rounded: 5 * 96 / 25.4 = 18.9 gives 18.
  EXPECT_EQ(MarginUnitsAtOpen(5, 96), 18);
  EXPECT_EQ(MarginUnitsAtOpen(5.5, 96), 20);  // as typed
  // The fraction is dropped before converting, so 5.5 counts as 5 and gives 18, where the line
  // above gives 20.
  EXPECT_EQ(MarginUnitsTyped(5.5, 96), 18);   // whole millimetres
  EXPECT_EQ(MarginUnitsTyped(10, 120), 47);
  EXPECT_EQ(MarginUnitsFromText("7", 96), 26);
  EXPECT_EQ(MarginUnitsFromText("wide", 96), 18);  // no number: 5 mm
  struct TCase {
    const char* text;
    bool ok;
    double mm;
  };
  // Blanks around a number are accepted; empty text, a unit suffix, a negative number and "nan"
  // are refused.
  for (const TCase& c : {TCase{"5", true, 5}, TCase{" 7.5 ", true, 7.5}, TCase{"", false, 0}, TCase{"5mm", false, 0},
                         TCase{"-1", false, 0}, TCase{"nan", false, 0}}) {
    double mm = 0;
    EXPECT_EQ(ParseMillimetres(c.text, mm), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(mm, c.mm) << c.text;
  }
}

TEST(PageLayout, GridOfPages) {
  struct TCase {
    const char* name;
    int printerWidth, printerHeight, margin, contentWidth, contentHeight;
    bool fit;
    int scale, W, w, h, columns, rows;
  };
  // Without fit, 4800 / 10 = 480 units less two margins of 18 leaves 444 across, and 2000 / 444 +
  // 1 = 5 columns in whole numbers. That extra one is why content filling a page exactly gets a
  // second row or column. With fit, the scale is 4800 / 1000 = 4, or 1 when the quotient would be
  // 0.
  const TCase cases[] = {
      // 600 dpi, scale 10, 5 mm margins at 96 ppi (18 units).
      {"wide ladder", 4800, 7000, 18, 2000, 100, false, 10, 480, 444, 664, 5, 1},
      {"content exactly one page high: a second, empty row", 4800, 7000, 18, 100, 664, false, 10, 480, 444, 664, 1, 2},
      {"empty text: one page", 4800, 7000, 18, 1, 1, false, 10, 480, 444, 664, 1, 1},
      {"fit page: one page across", 4800, 7000, 18, 1000, 100, true, 4, 1200, 1164, 1714, 1, 1},
      {"fit page with w equal to the content: two columns", 4144, 7000, 18, 1000, 100, true, 4, 1036, 1000, 1714, 2, 1},
      {"fit page, content far wider than the page: scale 1", 4800, 7000, 18, 9000, 100, true, 1, 4800, 4764, 6964, 2,
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPageLayout p = Page(c.printerWidth, c.printerHeight, c.margin);
    p.ContentWidth = c.contentWidth;
    p.ContentHeight = c.contentHeight;
    // The scale comes first: the page size in units, which the grid divides the content by,
    // depends on it.
    p.UpdateScale(c.fit);
    p.UpdateGrid();
    EXPECT_EQ(p.Scale, c.scale);
    EXPECT_EQ(p.PageWidthUnits(false), c.W);
    EXPECT_EQ(p.PageWidthUnits(true), c.w);
    EXPECT_EQ(p.PageHeightUnits(true), c.h);
    EXPECT_EQ(p.PageColumns, c.columns);
    EXPECT_EQ(p.PageRows, c.rows);
    EXPECT_EQ(p.PageCount, c.columns * c.rows);
  }
}

TEST(PageLayout, PagesRunRowByRow) {
  TPageLayout p = Page(4800, 7000, 18);
  p.ContentWidth = 1000;   // 3 columns of 444
  p.ContentHeight = 1500;  // 3 rows of 664
  p.UpdateScale(false);
  p.UpdateGrid();
  ASSERT_EQ(p.PageCount, 9);
  int x = 0, y = 0, w = 0, h = 0;
  // Page numbers count from 0 across the columns first: page 4 of 3 columns is row 1, column 1.
  p.SourceRect(4, x, y, w, h);
  EXPECT_EQ(x, 444);
  EXPECT_EQ(y, 664);
  p.SourceRect(8, x, y, w, h);
  EXPECT_EQ(x, 888);
  EXPECT_EQ(y, 1328);
  // The last page keeps the full size, though only 112 x 172 units of content are left for it.
  EXPECT_EQ(w, 444);
  EXPECT_EQ(h, 664);
}

TEST(PageLayout, RowsEndBetweenLinesOrNetworks) {
  // A page 100 units high net (1100 printer pixels, margins 5).
  struct TCase {
    const char* name;
    int contentHeight;
    std::vector<int> breaks, innerBreaks;
    std::vector<int> rowTops;
    int lastRowHeight;
  };
  // A row ends at the last break within 100 units of its top, else at the last inner break, else
  // at the full height. In the tall network the row from 40 finds no break up to 140, so it ends
  // at inner break 130; the next ends at 190, and the last reaches 260.
  const TCase cases[] = {
      {"no breaks: rows of the full height, the last one empty", 200, {}, {}, {0, 100, 200}, 100},
      {"lines of 30: a row ends after the third line", 200, {30, 60, 90, 120, 150, 180, 200}, {}, {0, 90, 180}, 100},
      {"the last line ends the last row: no empty row after it", 180, {30, 60, 90, 120, 150, 180}, {}, {0, 90}, 100},
      {"a line ending right at the page's foot", 200, {50, 100, 150, 200}, {}, {0, 100}, 100},
      {"a network taller than a page: cut between its rows",
       260,
       {40, 260},
       {10, 70, 130, 190, 250},
       {0, 40, 130, 190},
       100},
      {"a row taller than a page: cut at the full height", 300, {300}, {}, {0, 100, 200}, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPageLayout p = Page(1000, 1100, 5);
    // Narrower than the 90 units a page has across, so there is one column and the row number
    // below serves as the page number.
    p.ContentWidth = 50;
    p.ContentHeight = c.contentHeight;
    p.Breaks = c.breaks;
    p.InnerBreaks = c.innerBreaks;
    p.UpdateScale(false);
    p.UpdateGrid();
    ASSERT_EQ(p.PageHeightUnits(true), 100);
    EXPECT_EQ(p.RowTops, c.rowTops);
    EXPECT_EQ(p.PageRows, int(c.rowTops.size()));
    for (int row = 0; row < p.PageRows; ++row) {
      int x = 0, y = 0, w = 0, h = 0;
      p.SourceRect(row, x, y, w, h);
      EXPECT_EQ(y, c.rowTops[size_t(row)]);
      // A row stops where the next one starts, so no line prints twice: with lines of 30 the first
      // row is 90 high, not 100.
      EXPECT_EQ(h, row + 1 < p.PageRows ? c.rowTops[size_t(row) + 1] - y : c.lastRowHeight) << row;
      EXPECT_LE(h, 100);
    }
  }
}

TEST(PageLayout, AMarginLeavingNoRoomIsRefused) {
  TPageLayout p = Page(4800, 7000, 18);               // W 480, H 700
  // 480 - 18 - 462 = 0. At least one unit must remain, so 461 is the largest left margin here.
  EXPECT_FALSE(p.SetMargin(TPageLayout::Left, 462));  // nothing left across
  EXPECT_EQ(p.MarginLeft, 18);
  EXPECT_TRUE(p.SetMargin(TPageLayout::Left, 461));
  // Accepted margins stay set for the later calls: with 461 on the left, 19 on the right leaves 0.
  EXPECT_FALSE(p.SetMargin(TPageLayout::Right, 19));
  EXPECT_FALSE(p.SetMargin(TPageLayout::Bottom, 682));
  EXPECT_TRUE(p.SetMargin(TPageLayout::Top, 681));
  EXPECT_FALSE(p.SetMargin(TPageLayout::Top, -1));
}

TEST(PageLayout, TextsZoomAndPrintOrder) {
  // The page index counts from 0 and the text from 1.
  EXPECT_EQ(PageStatusText("Page", 1, 6), "Page2 / 6");
  EXPECT_EQ(ZoomStatusText(ZoomPageWidth), "Zoom : Page Width");
  EXPECT_EQ(ZoomStatusText(ZoomWholePage), "Zoom : Whole Page");
  EXPECT_EQ(ZoomStatusText(200), "Zoom : 200 %");
  // Zooming in from a fitted view goes to 100 %; the steps stop at 400 and 25.
  EXPECT_EQ(ZoomIn(ZoomWholePage), 100);
  EXPECT_EQ(ZoomIn(200), 400);
  EXPECT_EQ(ZoomIn(400), 400);
  EXPECT_EQ(ZoomOut(50), 25);
  EXPECT_EQ(ZoomOut(25), 25);

  // Client 680 x 460, a portrait page 4800 x 7000 (480 x 700 units).
  struct TCase {
    int zoom, cw, ch, width, height;
  };
  // A percentage scales the page units: 50 % of 480 x 700 is 240 x 350. In the narrow 400 x 700
  // client the width limits the whole page, leaving the same 40 beside it as in the page width
  // case.
  for (const TCase& c : {TCase{ZoomPageWidth, 680, 460, 640, 967}, TCase{ZoomWholePage, 680, 460, 295, 364},
                         TCase{ZoomWholePage, 400, 700, 360, 559}, TCase{50, 680, 460, 240, 350}}) {
    const TPanelSize size = ZoomPanelSize(c.zoom, c.cw, c.ch, 4800, 7000, 480, 700, 10, 12);
    EXPECT_EQ(size.width, c.width) << c.zoom;
    EXPECT_EQ(size.height, c.height) << c.zoom;
  }

  int x = 0, y = 0;
  // The title is centred across the page and within the top margin: (480 - 100) / 2 = 190 and (18
  // - 14) / 2 = 2.
  TitlePosition(480, 18, 100, 14, x, y);
  EXPECT_EQ(x, 190);
  EXPECT_EQ(y, 2);
  // The number ends at the right margin, 480 - 18 - 8 = 454.
  PageNumberPosition(480, 700, 18, 8, 14, x, y);
  EXPECT_EQ(x, 454);
  EXPECT_EQ(y, 686);

  // The flag chooses between whole sets and each page repeated; a first page after the last gives
  // no pages.
  EXPECT_EQ(PrintOrder(1, 2, 2, true), std::vector<int>({1, 2, 1, 2}));
  EXPECT_EQ(PrintOrder(1, 2, 2, false), std::vector<int>({1, 1, 2, 2}));
  EXPECT_TRUE(PrintOrder(3, 2, 1, true).empty());
}

}  // namespace
