#pragma once
// The page arithmetic of the print preview, in one integer unit, the page
// unit: one pixel of the document's window on the screen. A printed page is
// Scale printer pixels per page unit; margins are page units converted from
// millimetres with the preview's pixels per inch. Divisions truncate.
//
// A document wider or taller than one page is cut into a grid of pages, row
// by row: page p shows the document rectangle (column x w, row top, w, row
// height), where w is the page's net width, at the page's top-left margin
// corner. A row is at most the net height h high; it ends between two lines
// of the document where the document says where those are.
#include <string>
#include <utility>
#include <vector>

struct TPageLayout {
  // The printer page in printer pixels.
  int PrinterWidth = 0;
  int PrinterHeight = 0;
  // Printer pixels per page unit.
  int Scale = 10;
  int MarginTop = 0;
  int MarginLeft = 0;
  int MarginRight = 0;
  int MarginBottom = 0;
  // The document's size; -1 until measured.
  int ContentWidth = -1;
  int ContentHeight = -1;
  // Where a page may end, in document y, ascending: between two lines of a
  // text, between two networks of a ladder. A row ends at the last of these
  // that fits on its page; where none does (a network taller than a page),
  // at the last inner break that fits (between two rows of the network),
  // else after the full net height. With neither list every row is h high.
  std::vector<int> Breaks;
  std::vector<int> InnerBreaks;
  // The grid (UpdateGrid).
  int PageRows = 1;
  int PageColumns = 1;
  int PageCount = 1;
  // The document y at which each row of pages begins.
  std::vector<int> RowTops;

  // Gross page height H and width W; net: h = H - top - bottom, w = W - left
  // - right.
  int PageHeightUnits(bool net) const;
  int PageWidthUnits(bool net) const;

  // Fit page: Scale = printer width / (content width + left + right);
  // otherwise 10; never below 1.
  void UpdateScale(bool fitPage);
  // Columns = content width / w + 1 (a net size below 1 counts as 1). Rows:
  // without breaks content height / h + 1; with breaks, rows follow one
  // another until the content ends (at least one).
  void UpdateGrid();
  int PageColumn(int page) const { return page % PageColumns; }
  int PageRow(int page) const { return page / PageColumns; }
  // The document rectangle a page shows.
  void SourceRect(int page, int& x, int& y, int& width, int& height) const;

  enum TMarginSide { Top, Left, Right, Bottom };
  // Takes a margin unless it leaves no room: a left or right margin must stay
  // below W minus the other one, a top or bottom margin below H minus the
  // other one. False (nothing changed) when refused.
  bool SetMargin(TMarginSide side, int units);
};

// Margin texts in millimetres: a real number, blanks around it allowed; no
// number, or a negative one, gives false.
bool ParseMillimetres(const std::string& text, double& millimetres);
// Page units of a margin read when the preview opens (the millimetres as
// typed) and of one typed later (whole millimetres).
int MarginUnitsAtOpen(double millimetres, int pixelsPerInch);
int MarginUnitsTyped(double millimetres, int pixelsPerInch);
// The margin of a text at opening: no number counts as 5 mm.
int MarginUnitsFromText(const std::string& text, int pixelsPerInch);

// Status texts: "Page" (translated) immediately followed by the page number,
// " / " and the page count; the zoom ("Zoom : Page Width", "Zoom : Whole
// Page", "Zoom : 100 %"), in the current language.
std::string PageStatusText(const std::string& pageWord, int pageIndex, int pageCount);
std::string ZoomStatusText(int zoom);

// Zoom steps: -2 page width, -1 whole page, else a percentage.
enum { ZoomPageWidth = -2, ZoomWholePage = -1 };
// The zoom button and the page click: a fitted zoom becomes 100 %; a zoom in
// doubles (at most 400 %), a zoom out halves (at least 25 %).
int ZoomIn(int zoom);
int ZoomOut(int zoom);

// Size of the page panel for a zoom, in the preview's client area (cw x ch)
// for a printer page of pw x ph printer pixels and W x H page units; the
// panel sits at (panelLeft, panelTop).
struct TPanelSize {
  int width = 0;
  int height = 0;
};
TPanelSize ZoomPanelSize(int zoom, int cw, int ch, int pw, int ph, int pageW, int pageH, int panelLeft, int panelTop);

// Where the title (centred in the top margin) and the page number (against
// the right margin, on the page's bottom edge) go, in page units, for texts
// of the given size.
void TitlePosition(int pageW, int marginTop, int textWidth, int textHeight, int& x, int& y);
void PageNumberPosition(int pageW, int pageH, int marginRight, int textWidth, int textHeight, int& x, int& y);

// The pages (0-based) of a print job: from..to, `copies` times, collated
// (each copy in page order) or not (each page `copies` times).
std::vector<int> PrintOrder(int from, int to, int copies, bool collate);

// Odd or even page numbers only.
enum class TPageSet { All, Odd, Even };
// The pages (0-based) a print range chooses in a document of `pageCount`
// pages: the pages of the spans (1-based, first and last page of each),
// each once and in page order, those past the document left out; of these
// the odd or the even page numbers only; last page first when reversed.
std::vector<int> ChosenPages(const std::vector<std::pair<int, int>>& spans, TPageSet set, bool reverse, int pageCount);
// The pages of a print job: `pages` `copies` times, collated or not.
std::vector<int> PrintOrder(const std::vector<int>& pages, int copies, bool collate);
