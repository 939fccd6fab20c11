/*
 * Serves printing by asking the ladder window for the size, the page breaks and the drawing, and
 * raises a width or height below 1 to 1.
 */
#include <algorithm>

#include "ladderform.h"
#include "printsource.h"

void TLadderPrintSource::MeasurePrintSize(int& width, int& height) {
  window_.GetPrintSize(width, height);
  width = std::max(width, 1);
  height = std::max(height, 1);
}

void TLadderPrintSource::MeasurePageBreaks(std::vector<int>& breaks, std::vector<int>& innerBreaks) {
  window_.GetPrintBreaks(breaks, innerBreaks);
}

void TLadderPrintSource::DrawPrintArea(QPainter& page, const QRect& area) { window_.PaintNetworksIn(page, area); }
