/*
 * Turns a printer page, its margins and the document's size into a grid of pages, and works out
 * the margins, zoom sizes, text positions and print order around it. Margins and scale give the
 * net page size, UpdateGrid cuts the document by it into columns and RowTops, and SourceRect reads
 * these back for one page. The order of calls matters: margins and content size first, then
 * UpdateScale, then UpdateGrid, because neither SetMargin nor UpdateScale refreshes the grid. The
 * free functions keep no state of their own.
 */
#include "pagelayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "language.h"

int TPageLayout::PageHeightUnits(bool net) const {
  const int gross = PrinterHeight / Scale;
  return net ? gross - MarginTop - MarginBottom : gross;
}

int TPageLayout::PageWidthUnits(bool net) const {
  const int gross = PrinterWidth / Scale;
  return net ? gross - MarginLeft - MarginRight : gross;
}

void TPageLayout::UpdateScale(bool fitPage) {
  const int across = ContentWidth + MarginLeft + MarginRight;
  // A wider document gets a smaller scale, so that more units fit on the page: 4960 printer pixels
  // over 700 units give 7. The floor of 1 below keeps the page size methods from dividing by zero.
  Scale = fitPage && across > 0 ? PrinterWidth / across : 10;
  if (Scale < 1) Scale = 1;
}

namespace {

// The last break in (top, bottom], or -1.
int LastBreak(const std::vector<int>& breaks, int top, int bottom) {
  // The list must be ascending. This finds the first break beyond bottom, so the one before it is
  // the last that fits: 40, 90, 130 with bottom 100 gives 90.
  auto it = std::upper_bound(breaks.begin(), breaks.end(), bottom);
  if (it == breaks.begin()) return -1;
  --it;
  return *it > top ? *it : -1;
}

}  // namespace

void TPageLayout::UpdateGrid() {
  const int h = std::max(PageHeightUnits(true), 1);
  const int w = std::max(PageWidthUnits(true), 1);
  PageColumns = std::max(ContentWidth, 0) / w + 1;
  RowTops.clear();
  if (Breaks.empty() && InnerBreaks.empty()) {
    PageRows = std::max(ContentHeight, 0) / h + 1;
    for (int row = 0; row < PageRows; ++row) RowTops.push_back(row * h);
  } else {
    int top = 0;
    // Each pass moves top forward, to a break greater than top or by h, which is at least 1, so
    // the loop ends. With h 100, Breaks 40, 90, 130 and a content height of 130, the rows begin at
    // 0 and 90.
    do {
      RowTops.push_back(top);
      int end = LastBreak(Breaks, top, top + h);
      if (end < 0) end = LastBreak(InnerBreaks, top, top + h);
      top = end < 0 ? top + h : end;
    } while (top < ContentHeight);
    PageRows = int(RowTops.size());
  }
  PageCount = PageRows * PageColumns;
}

void TPageLayout::SourceRect(int page, int& x, int& y, int& width, int& height) const {
  width = std::max(PageWidthUnits(true), 1);
  const int h = std::max(PageHeightUnits(true), 1);
  x = PageColumn(page) * width;
  const size_t row = size_t(std::max(PageRow(page), 0));
  if (row >= RowTops.size()) {
    // No grid yet: rows of the full height.
    y = int(row) * h;
    height = h;
    return;
  }
  y = RowTops[row];
  // A row cut short at a break stops where the next begins, so no line shows on two pages; the
  // last row has no successor and takes the full height.
  height = row + 1 < RowTops.size() ? RowTops[row + 1] - y : h;
}

bool TPageLayout::SetMargin(TMarginSide side, int units) {
  if (units < 0) return false;
  switch (side) {
    case Left:
      // At least one net unit must remain: with a gross width of 800 and a right margin of 30, 769
      // is taken and 770 refused.
      if (units >= PageWidthUnits(false) - MarginRight) return false;
      MarginLeft = units;
      return true;
    case Right:
      if (units >= PageWidthUnits(false) - MarginLeft) return false;
      MarginRight = units;
      return true;
    case Top:
      if (units >= PageHeightUnits(false) - MarginBottom) return false;
      MarginTop = units;
      return true;
    case Bottom:
      if (units >= PageHeightUnits(false) - MarginTop) return false;
      MarginBottom = units;
      return true;
  }
  return false;
}

bool ParseMillimetres(const std::string& text, double& millimetres) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  if (a == b) return false;
  const std::string number = text.substr(a, b - a);
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  // The whole trimmed text must be the number, so "5 mm" fails, as do infinity and NaN. The upper
  // limit keeps the later conversion to int in range at usual screen resolutions.
  if (end != number.c_str() + number.size() || !std::isfinite(value) || value < 0 || value > 1e6) return false;
  millimetres = value;
  return true;
}

int MarginUnitsAtOpen(double millimetres, int pixelsPerInch) {
  return int(std::trunc(pixelsPerInch * millimetres * 0.03937007874015748));
}

int MarginUnitsTyped(double millimetres, int pixelsPerInch) {
  // The fraction goes before the conversion, so at 96 pixels per inch 5.9 mm gives 18 units here
  // but 22 in MarginUnitsAtOpen.
  const double whole = std::trunc(millimetres);
  return int(std::trunc(pixelsPerInch * whole * 0.1 * 0.39370078740157477));
}

int MarginUnitsFromText(const std::string& text, int pixelsPerInch) {
  double mm = 5;
  if (!ParseMillimetres(text, mm)) mm = 5;
  return MarginUnitsAtOpen(mm, pixelsPerInch);
}

std::string PageStatusText(const std::string& pageWord, int pageIndex, int pageCount) {
  return pageWord + std::to_string(pageIndex + 1) + " / " + std::to_string(pageCount);
}

std::string ZoomStatusText(int zoom) {
  if (zoom == ZoomPageWidth) return Translate("Zoom : Page Width");
  if (zoom == ZoomWholePage) return Translate("Zoom : Whole Page");
  return TranslateArgs("Zoom : %1 %", {std::to_string(zoom)});
}

int ZoomIn(int zoom) { return zoom < 0 ? 100 : std::min(zoom * 2, 400); }

int ZoomOut(int zoom) { return zoom < 0 ? 100 : std::max(zoom / 2, 25); }

TPanelSize ZoomPanelSize(int zoom, int cw, int ch, int pw, int ph, int pageW, int pageH, int panelLeft, int panelTop) {
  TPanelSize size;
  pw = std::max(pw, 1);
  ph = std::max(ph, 1);
  // A whole page in a client area taller than wide is sized by its width. For a wider one, 800 x
  // 600 with a 1600 x 2400 printer page and the panel at (10, 10), the height is 520 and the width
  // 380.
  if (zoom == ZoomPageWidth || (zoom == ZoomWholePage && cw < ch)) {
    size.height = int(std::trunc(double(cw) / pw * ph - 2 * panelTop));
    size.width = cw - 4 * panelLeft;
  } else if (zoom == ZoomWholePage) {
    size.height = ch - 8 * panelTop;
    size.width = int(std::trunc(double(ch) / ph * pw - 2 * panelLeft));
  } else {
    size.height = int(std::trunc(double(pageH) * zoom / 100));
    size.width = int(std::trunc(double(pageW) * zoom / 100));
  }
  size.width = std::max(size.width, 1);
  size.height = std::max(size.height, 1);
  return size;
}

void TitlePosition(int pageW, int marginTop, int textWidth, int textHeight, int& x, int& y) {
  x = pageW / 2 - textWidth / 2;
  y = marginTop / 2 - textHeight / 2;
}

void PageNumberPosition(int pageW, int pageH, int marginRight, int textWidth, int textHeight, int& x, int& y) {
  x = pageW - marginRight - textWidth;
  y = pageH - textHeight;
}

std::vector<int> PrintOrder(int from, int to, int copies, bool collate) {
  std::vector<int> pages;
  for (int p = from; p <= to; ++p) pages.push_back(p);
  return PrintOrder(pages, copies, collate);
}

std::vector<int> ChosenPages(const std::vector<std::pair<int, int>>& spans, TPageSet set, bool reverse, int pageCount) {
  // One flag per page merges overlapping spans and restores page order. Spans 3-5 and 4-9 of 6
  // pages choose 3 to 6; Even leaves 4 and 6, returned as 3 and 5, or 5 and 3 when reversed.
  std::vector<bool> chosen(size_t(std::max(pageCount, 0)), false);
  for (const auto& [first, last] : spans)
    for (int p = std::max(first, 1); p <= std::min(last, pageCount); ++p) chosen[size_t(p - 1)] = true;
  std::vector<int> pages;
  for (int p = 1; p <= pageCount; ++p) {
    if (!chosen[size_t(p - 1)]) continue;
    if ((set == TPageSet::Odd && p % 2 == 0) || (set == TPageSet::Even && p % 2 != 0)) continue;
    pages.push_back(p - 1);
  }
  if (reverse) std::reverse(pages.begin(), pages.end());
  return pages;
}

std::vector<int> PrintOrder(const std::vector<int>& pages, int copies, bool collate) {
  std::vector<int> order;
  if (copies < 1) return order;
  if (collate) {
    // Pages 0, 1 twice come out as 0, 1, 0, 1 here and as 0, 0, 1, 1 below.
    for (int c = 0; c < copies; ++c) order.insert(order.end(), pages.begin(), pages.end());
  } else {
    for (int p : pages) order.insert(order.end(), size_t(copies), p);
  }
  return order;
}
