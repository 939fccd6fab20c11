/*
 * Draws lines, boxes, arcs and text through a borrowed QPainter, applying its own rules on which
 * pixels count. Straight solid lines and boxes become filled rectangles, and other lines are
 * plotted pixel by pixel, so no painter pen is involved; arcs and text set that pen themselves
 * before drawing. Font changes refresh the metrics and the painter's font together, which keeps
 * measured and drawn text in step.
 */
#include "laddercanvas.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QtMath>
#include <cstdlib>

QColor LadderColor::Window() { return QApplication::palette().color(QPalette::Base); }

TLadderCanvas::TLadderCanvas(QPainter& painter, const QFont& font, int pageDpi)
    : brushColor(LadderColor::Window()),
      painter_(painter),
      pageDpi_(pageDpi),
      points_(font.pointSize()),
      font_(font),
      metrics_(font_, painter.device()) {
  font_.setStyleStrategy(QFont::NoAntialias);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  ApplyFontSize();
}

// On a page, 10 points at 96 dpi give 10 * 96 / 72 = 13.3, so 13 pixels. A font sized in pixels
// reports -1 points and keeps its size.
void TLadderCanvas::ApplyFontSize() {
  if (pageDpi_ > 0 && points_ > 0) {
    font_.setHintingPreference(QFont::PreferNoHinting);
    font_.setPixelSize(std::max(1, qRound(points_ * pageDpi_ / 72.0)));
  } else if (points_ > 0) {
    font_.setPointSize(points_);
  }
  // QFontMetrics does not follow later changes of the font, so it is rebuilt after each one.
  metrics_ = QFontMetrics(font_, painter_.device());
  painter_.setFont(font_);
}

void TLadderCanvas::SetFontSize(int points) {
  if (points <= 0 || points == points_) return;
  points_ = points;
  ApplyFontSize();
}

void TLadderCanvas::SetFontName(const std::string& name) {
  if (name.empty()) return;
  font_.setFamily(QString::fromStdString(name));
  metrics_ = QFontMetrics(font_, painter_.device());
  painter_.setFont(font_);
}

void TLadderCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TLadderCanvas::Plot(int x, int y) {
  // Width 3 covers x - 1 to x + 1; an even width puts its extra pixel right and below, so width 2
  // covers x and x + 1.
  const int half = (penWidth - 1) / 2;
  painter_.fillRect(QRect(x - half, y - half, penWidth, penWidth), penColor);
}

void TLadderCanvas::LineTo(int x, int y) {
  const int x0 = penX_, y0 = penY_;
  // The pen moves before any early return, so chained calls go on from the right point.
  penX_ = x;
  penY_ = y;
  if (x0 == x && y0 == y) return;
  if (!penDotted && penWidth == 1 && (x0 == x || y0 == y)) {
    // The end point itself is left out.
    if (y0 == y) {
      // Going left from 5 to 2 fills 3 to 5: the start is drawn and 2 is left out.
      const int from = x > x0 ? x0 : x + 1;
      const int to = x > x0 ? x - 1 : x0;
      painter_.fillRect(QRect(from, y, to - from + 1, 1), penColor);
    } else {
      const int from = y > y0 ? y0 : y + 1;
      const int to = y > y0 ? y - 1 : y0;
      painter_.fillRect(QRect(x, from, 1, to - from + 1), penColor);
    }
    return;
  }
  // Bresenham from the start point up to, not including, the end point; a
  // dotted pen sets every other pixel.
  const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  int px = x0, py = y0;
  for (int i = 0; !(px == x && py == y); ++i) {
    if (!penDotted || i % 2 == 0) Plot(px, py);
    const int e2 = 2 * err;
    // Both tests use the same e2, so one pass may step in x and y together, a diagonal move.
    if (e2 >= dy) {
      err += dy;
      px += sx;
    }
    if (e2 <= dx) {
      err += dx;
      py += sy;
    }
  }
}

void TLadderCanvas::FillRect(int left, int top, int right, int bottom) {
  FillRect(left, top, right, bottom, brushColor);
}

void TLadderCanvas::FillRect(int left, int top, int right, int bottom, const QColor& colour) {
  if (right <= left || bottom <= top) return;
  painter_.fillRect(QRect(left, top, right - left, bottom - top), colour);
}

void TLadderCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double rx = std::max(1.0, (x2 - x1) / 2.0), ry = std::max(1.0, (y2 - y1) / 2.0);
  // Angles of the rays through the two points, as points of the ellipse.
  auto angle = [&](int px, int py) { return qRadiansToDegrees(std::atan2(-(py - cy) / ry, (px - cx) / rx)); };
  const double start = angle(x3, y3);
  double span = angle(x4, y4) - start;
  // Keeps the sweep counter-clockwise: from 90 to -90 is -180, which becomes 180. Equal angles
  // give the full ellipse.
  if (span <= 0) span += 360;
  QPen pen(penColor, penWidth);
  pen.setCosmetic(pageDpi_ == 0);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree.
  painter_.drawArc(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), qRound(start * 16), qRound(span * 16));
}

void TLadderCanvas::TextOut(int x, int y, const std::string& text) {
  if (text.empty()) return;
  painter_.setPen(fontColor);
  // drawText takes the baseline, so the ascent is added to the top.
  painter_.drawText(QPoint(x, y + metrics_.ascent()), QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void TLadderCanvas::TextRect(int left, int top, int right, int bottom, int x, int y, const std::string& text) {
  if (text.empty() || right <= left || bottom <= top) return;
  // Save and restore confine the clip to this text; it only narrows a clip already set.
  painter_.save();
  painter_.setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
  TextOut(x, y, text);
  painter_.restore();
}

int TLadderCanvas::TextWidth(const std::string& text) const {
  return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int TLadderCanvas::TextHeight(const std::string&) const { return metrics_.height(); }

// Holds one set of colours, not a stack: a second save overwrites the first. Pen width and dotting
// are not kept.
void TLadderCanvas::SaveColours() {
  savedPen_ = penColor;
  savedBrush_ = brushColor;
  savedFont_ = fontColor;
}

void TLadderCanvas::RestoreColours() {
  penColor = savedPen_;
  brushColor = savedBrush_;
  fontColor = savedFont_;
}
