/*
 * Draws line segments over a Qt chart's plot area and turns mouse drags into new axis ranges. New
 * data enters through Redraw, which asks the layer to repaint just the area the new segments
 * cover; the layer's paint adds them to a cached picture and copies that picture to the screen.
 * ShowRanges keeps the axes, the layer and the view's own copy of the ranges alike, and the pixel
 * conversions in both directions rely on that. A mouse drag doesn't change the ranges here: it
 * emits a signal, and the chart moves once the receiver calls ShowRanges.
 */
#include "segmentchartview.h"

#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "routingchart.h"

namespace sim {

// The bounding rectangle is read live from the chart's plot area, so the scene has to be told
// through prepareGeometryChange whenever that area changes.
SegmentLayer::SegmentLayer(QChart* chart) : QGraphicsObject(chart), chart_(chart) {
  setZValue(10);
  connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF&) {
    prepareGeometryChange();
    update();
  });
}

// The pointer is kept and read at later paints, so the series must outlive the layer. Series are
// painted in the order added, later ones over earlier ones within a paint.
void SegmentLayer::AddSeries(const SegmentSeries* series, QColor color) { series_.push_back({series, color}); }

void SegmentLayer::SetRanges(const ChartRanges& ranges) {
  ranges_ = ranges;
  update();
}

QRectF SegmentLayer::boundingRect() const { return chart_->plotArea(); }

// Scales linearly, with y turned over because pixels grow downwards. With a plot area 400 pixels
// wide starting at 50 and a range of -1000 to 1000, x = 0 lands at 50 + 1000 * 400 / 2000 = 250.
QPointF SegmentLayer::Map(double x, double y) const {
  const QRectF area = chart_->plotArea();
  const double w = ranges_.bottom.max - ranges_.bottom.min, h = ranges_.left.max - ranges_.left.min;
  // Written as a negated comparison so that a NaN span is caught along with a zero or negative
  // one, before the division.
  if (!(w > 0) || !(h > 0)) return area.topLeft();
  // Far outside the plot area the coordinates are held (the clip hides them;
  // a painter takes no coordinates of any size).
  return {std::clamp(area.left() + (x - ranges_.bottom.min) * area.width() / w, -1e6, 1e6),
          std::clamp(area.bottom() - (y - ranges_.left.min) * area.height() / h, -1e6, 1e6)};
}

bool SegmentLayer::PictureStale(const QRect& pixels, double dpr) const {
  if (picture_.isNull() || pixels != pictureRect_ || chart_->plotArea() != pictureArea_ || ranges_ != pictureRanges_ ||
      picture_.devicePixelRatio() != dpr)
    return true;
  // A changed clear count means the drawn prefix no longer matches the series, even if it has
  // since grown past its old length.
  for (const Entry& e : series_)
    if (e.series->Clears() != e.clears || e.series->Count() < e.drawn) return true;
  return false;
}

void SegmentLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF area = chart_->plotArea();
  if (area.isEmpty() || !(ranges_.bottom.max > ranges_.bottom.min) || !(ranges_.left.max > ranges_.left.min)) return;
  // The picture covers the whole pixels of the plot area, so that it lies
  // on the device's pixels as the lines would.
  const QRect pixels = area.toAlignedRect();
  const double dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
  if (PictureStale(pixels, dpr)) {
    picture_ = QImage(pixels.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(Qt::transparent);
    pictureRect_ = pixels;
    pictureArea_ = area;
    pictureRanges_ = ranges_;
    segmentsDrawn_ = 0;
    // Resetting the counts makes the loop below start again from the first segment; the clear
    // count is taken now so that a later clear shows as a difference.
    for (Entry& e : series_) {
      e.drawn = 0;
      e.clears = e.series->Clears();
    }
  }
  QPainter p(&picture_);
  // Map gives chart coordinates, while the picture's origin is the corner of the plot area.
  p.translate(-pixels.topLeft());
  p.setClipRect(area);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int w = pixels.width(), h = pixels.height();
  // The budget is shared by the series in order: a long first series can use it up and leave the
  // next ones to later paints.
  size_t budget = SegmentsPerPaint;
  for (Entry& e : series_) {
    const std::vector<ChartSegment>& segments = e.series->Segments();
    if (e.drawn >= segments.size()) continue;
    // A path gone over many times (a day of a machine's cycle) lies on the
    // same pixels again and again: a segment within a pixel of its start
    // whose both ends start segments already drawn in its colour adds
    // nothing to the picture.
    if (e.drawn == 0) e.started.assign(size_t(w) * size_t(h), 0);
    const auto cell = [&](const QPointF& at) -> uint8_t* {
      const int x = int(std::floor(at.x())) - pixels.left(), y = int(std::floor(at.y())) - pixels.top();
      return x >= 0 && y >= 0 && x < w && y < h ? &e.started[size_t(y) * size_t(w) + size_t(x)] : nullptr;
    };
    lines_.clear();
    // A picture drawn anew over a day's points is drawn a part at a time,
    // each part in a paint of its own, so that the window answers meanwhile.
    const size_t end = segments.size() - e.drawn > budget ? e.drawn + budget : segments.size();
    // With one series of 250000 segments, three paints add 100000, 100000 and 50000.
    budget -= end - e.drawn;
    for (size_t k = e.drawn; k < end; ++k) {
      const ChartSegment& s = segments[k];
      const QPointF a = Map(s.x0, s.y0), b = Map(s.x1, s.y1);
      uint8_t* from = cell(a);
      if (from && std::abs(b.x() - a.x()) <= 1 && std::abs(b.y() - a.y()) <= 1) {
        const uint8_t* to = cell(b);
        if (*from && to && *to) continue;
      }
      // Only starts are marked, so a short segment whose end pixel starts nothing yet is still
      // drawn. A start outside the picture has no cell, and its segment is never skipped.
      if (from) *from = 1;
      lines_.emplace_back(a, b);
    }
    p.setPen(QPen(e.color, 1));
    p.drawLines(lines_.data(), int(lines_.size()));
    segmentsDrawn_ += lines_.size();
    // Skipped segments count as drawn too, otherwise the backlog would never reach zero.
    e.drawn = end;
  }
  p.end();
  painter->drawImage(pixels.topLeft(), picture_);
  // Queued rather than called directly, so the next part is requested from the event loop after
  // this paint has returned.
  if (Backlog() > 0) QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

size_t SegmentLayer::Backlog() const {
  size_t waiting = 0;
  // The minimum keeps the unsigned subtraction from wrapping when a cleared series is shorter than
  // what was drawn of it.
  for (const Entry& e : series_) waiting += e.series->Segments().size() - std::min(e.drawn, e.series->Segments().size());
  return waiting;
}

void SegmentLayer::SeriesChanged() {
  // A picture still being drawn goes on in its next paint.
  if (Backlog() > SegmentsPerPaint) {
    update();
    return;
  }
  QRectF dirty;
  for (const Entry& e : series_) {
    if (e.series->Clears() != e.clears || e.series->Count() < e.drawn) {
      update();
      return;
    }
    const std::vector<ChartSegment>& segments = e.series->Segments();
    for (size_t k = e.drawn; k < segments.size(); ++k) {
      const ChartSegment& s = segments[k];
      // A horizontal or vertical line gives a rectangle without height or width; it is not valid
      // but not null either, which is why the test below accepts both.
      dirty |= QRectF(Map(s.x0, s.y0), Map(s.x1, s.y1)).normalized();
    }
  }
  if (picture_.isNull()) {
    update();
  } else if (dirty.isValid() || !dirty.isNull()) {
    // A pixel round each end: the lines' pixels lie beside their exact ends.
    update(dirty.adjusted(-2, -2, 2, 2) & boundingRect());
  }
}

SegmentChartView::SegmentChartView(const QString& name, const QString& bottomTitle, const QString& leftTitle,
                                   QWidget* parent)
    : QChartView(new QChart, parent), left_(new QValueAxis), bottom_(new QValueAxis) {
  setObjectName(name);
  setToolTip(QString::fromLatin1(Hint));
  QChart* chart = this->chart();
  chart->legend()->hide();
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(4, 4, 8, 4));
  bottom_->setTitleText(bottomTitle);
  left_->setTitleText(leftTitle);
  for (QValueAxis* axis : {left_, bottom_}) axis->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(bottom_, Qt::AlignBottom);
  chart->addAxis(left_, Qt::AlignLeft);
  setRenderHint(QPainter::Antialiasing, false);
  layer_ = new SegmentLayer(chart);
  // Comes last because it needs the axes and the layer to exist.
  ShowRanges({{-1000, 1000}, {-1000, 1000}});
}

void SegmentChartView::ShowRanges(const ChartRanges& ranges) {
  ranges_ = ranges;
  left_->setRange(ranges.left.min, ranges.left.max);
  bottom_->setRange(ranges.bottom.min, ranges.bottom.max);
  layer_->SetRanges(ranges);
}

void SegmentChartView::Redraw() { layer_->SeriesChanged(); }

QSize SegmentChartView::PlotSize() const { return chart()->plotArea().size().toSize(); }

QPoint SegmentChartView::ToPixel(double x, double y) const {
  return mapFromScene(chart()->mapToScene(layer_->Map(x, y)));
}

// The inverse of the layer's Map, from view pixels by way of the scene to chart coordinates,
// without its clamping.
QPointF SegmentChartView::ToValue(const QPointF& pixel) const {
  const QRectF area = chart()->plotArea();
  const QPointF p = chart()->mapFromScene(mapToScene(pixel.toPoint()));
  const double w = ranges_.bottom.max - ranges_.bottom.min, h = ranges_.left.max - ranges_.left.min;
  return {ranges_.bottom.min + (p.x() - area.left()) / area.width() * w,
          ranges_.left.min + (area.bottom() - p.y()) / area.height() * h};
}

void SegmentChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    zoomFrom_ = event->position().toPoint();
    if (!band_) {
      band_ = new QGraphicsRectItem(chart());
      band_->setPen(QPen(Qt::black, 1, Qt::DotLine));
      band_->setZValue(20);
    }
    // Empties the rectangle left by the previous drag, so that it doesn't flash up before the
    // mouse moves.
    band_->setRect(QRectF());
    band_->show();
  } else if (event->button() == Qt::RightButton) {
    scrollFrom_ = event->position().toPoint();
  }
  event->accept();
}

void SegmentChartView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (zoomFrom_ && band_) {
    const QPointF a = chart()->mapFromScene(mapToScene(*zoomFrom_)), b = chart()->mapFromScene(mapToScene(at));
    band_->setRect(QRectF(a, b).normalized());
  }
  // Shifts the ranges against the drag so the picture follows the mouse: 40 pixels to the right on
  // a 400 pixel plot of -1000 to 1000 gives -1200 to 800. The start point moves along at each
  // step, so a step is an increment on the ranges shown by then.
  if (scrollFrom_) {
    const QPointF from = ToValue(*scrollFrom_), to = ToValue(at);
    ChartRanges r = ranges_;
    const double dx = from.x() - to.x(), dy = from.y() - to.y();
    r.bottom = {r.bottom.min + dx, r.bottom.max + dx};
    r.left = {r.left.min + dy, r.left.max + dy};
    scrollFrom_ = at;
    emit RangesDragged(r);
  }
  event->accept();
}

void SegmentChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && zoomFrom_) {
    const QPoint from = *zoomFrom_, to = event->position().toPoint();
    zoomFrom_.reset();
    if (band_) band_->hide();
    // Up and left on both axes undoes. A zoom needs more than 2 pixels both right and down, so a
    // plain click or a drag in mixed directions changes nothing.
    if (to.x() < from.x() && to.y() < from.y()) {
      emit ZoomUndone();
    } else if (to.x() > from.x() + 2 && to.y() > from.y() + 2) {
      // The drag runs from top left to bottom right, so its end has the lower y value and becomes
      // the left axis's minimum.
      const QPointF a = ToValue(from), b = ToValue(to);
      emit RangesDragged({{b.y(), a.y()}, {a.x(), b.x()}});
    }
  } else if (event->button() == Qt::RightButton) {
    scrollFrom_.reset();
  }
  event->accept();
}

}  // namespace sim
