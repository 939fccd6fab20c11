#pragma once
// What the print preview prints: a document measured and drawn in page
// units (pixels of the document's window on the screen). The IL window, the
// ladder window and the XY chart's plot are sources.
#include <QRect>
#include <vector>

class QPainter;
class TForm_Ladder;

class TPrintSource {
public:
  virtual ~TPrintSource() = default;
  // Width and height of the whole document, at least 1 x 1.
  virtual void MeasurePrintSize(int& width, int& height) = 0;
  // Where a page may end without cutting through what the document shows,
  // in document y, ascending: `breaks` between its lines (or networks),
  // `innerBreaks` inside a band that may be taller than a page (between the
  // rows of a network). Measured with the size, once per preview.
  virtual void MeasurePageBreaks(std::vector<int>& breaks, std::vector<int>& innerBreaks) = 0;
  // Draws what lies in `area` (document coordinates; the painter maps them
  // onto the page and clips to the area). Whatever lies beyond may be drawn
  // or not.
  virtual void DrawPrintArea(QPainter& page, const QRect& area) = 0;
};

// The ladder window's program as a printed document: every network at scroll
// position 0, without cursor and selection.
class TLadderPrintSource : public TPrintSource {
public:
  explicit TLadderPrintSource(TForm_Ladder& window) : window_(window) {}
  void MeasurePrintSize(int& width, int& height) override;
  // Between networks; inside a network, below its comment and between its
  // rows.
  void MeasurePageBreaks(std::vector<int>& breaks, std::vector<int>& innerBreaks) override;
  void DrawPrintArea(QPainter& page, const QRect& area) override;

private:
  TForm_Ladder& window_;
};
