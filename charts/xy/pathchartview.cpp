#include "pathchartview.h"

#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <cmath>

namespace {

// The smallest drag that zooms, in pixels each way.
constexpr int MinimumDrag = 3;

// Ticks at multiples of a step of 1, 2 or 5 times a power of ten, about
// five of them over the span, labelled with the decimals the step needs.
void SetTicks(QValueAxis* axis, double span) {
  const double raw = span > 0 ? span / 5 : 1;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * power;
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) {
      step = m * power;
      break;
    }
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step)));
  axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

}  // namespace

TPathLayer::TPathLayer(QChart* chart) : QGraphicsObject(chart), chart_(chart), color_(Qt::blue) {
  setZValue(10);
  connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF&) {
    prepareGeometryChange();
    update();
  });
}

void TPathLayer::SetAxes(const TChartAxes& axes) {
  axes_ = axes;
  update();
}

QRectF TPathLayer::boundingRect() const { return chart_->plotArea(); }

QPointF TPathLayer::Map(double h, double v) const {
  const QRectF area = chart_->plotArea();
  const double width = axes_.Bottom.Span(), height = axes_.Left.Span();
  if (!(width > 0) || !(height > 0)) return area.topLeft();
  return {area.left() + (h - axes_.Bottom.Minimum) * area.width() / width,
          area.bottom() - (v - axes_.Left.Minimum) * area.height() / height};
}

void TPathLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF area = chart_->plotArea();
  if (!path_ || path_->ArrowCount() == 0 || area.isEmpty() || !(axes_.Bottom.Span() > 0) || !(axes_.Left.Span() > 0))
    return;
  // Segments are clipped here, in doubles, so that a point far outside the
  // plot keeps the direction of its segments.
  const TClipRect clip{area.left() - 1, area.top() - 1, area.right() + 1, area.bottom() + 1};
  const std::vector<TRoutingPath::TPoint>& points = path_->Points();
  lines_.clear();
  QPointF from = Map(points[0].H, points[0].V);
  for (size_t i = 1; i < points.size(); ++i) {
    const QPointF to = Map(points[i].H, points[i].V);
    double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    if (ClipSegment(x0, y0, x1, y1, clip)) lines_.emplace_back(x0, y0, x1, y1);
    from = to;
  }
  painter->save();
  painter->setClipRect(area);
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(color_, 1));
  painter->drawLines(lines_.data(), int(lines_.size()));
  painter->restore();
}

// The view is made with its own chart: a chart set later would leave the
// view's default one to nobody.
TPathChartView::TPathChartView(QWidget* parent)
    : QChartView(new QChart, parent), left_(new QValueAxis), bottom_(new QValueAxis) {
  QChart* chart = this->chart();
  chart->legend()->hide();
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(4, 4, 8, 4));
  chart->addAxis(bottom_, Qt::AlignBottom);
  chart->addAxis(left_, Qt::AlignLeft);
  setRenderHint(QPainter::Antialiasing, false);
  layer_ = new TPathLayer(chart);
  ShowAxes(axes_);
}

void TPathChartView::ShowAxes(const TChartAxes& axes) {
  // Every monitoring round shows the ranges: the axes are set only when
  // they change.
  if (axesShown_ && axes == axes_) return;
  axesShown_ = true;
  axes_ = axes;
  // A value axis of no width would not draw: it shows a unit around it (the
  // layer then draws nothing).
  auto show = [](QValueAxis* axis, const TChartAxis& range) {
    if (range.Span() > 0)
      axis->setRange(range.Minimum, range.Maximum);
    else
      axis->setRange(range.Minimum - 0.5, range.Maximum + 0.5);
    SetTicks(axis, range.Span());
  };
  show(left_, axes.Left);
  show(bottom_, axes.Bottom);
  layer_->SetAxes(axes);
}

void TPathChartView::PathChanged() { layer_->update(); }

QPoint TPathChartView::ToPixel(double h, double v) const {
  return mapFromScene(chart()->mapToScene(layer_->Map(h, v)));
}

QPointF TPathChartView::ToValue(const QPointF& pixel) const {
  const QRectF area = chart()->plotArea();
  const QPointF p = chart()->mapFromScene(mapToScene(pixel.toPoint()));
  return {axes_.Bottom.Minimum + (p.x() - area.left()) / area.width() * axes_.Bottom.Span(),
          axes_.Left.Minimum + (area.bottom() - p.y()) / area.height() * axes_.Left.Span()};
}

void TPathChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    zoomFrom_ = event->position().toPoint();
    if (!band_) {
      band_ = new QGraphicsRectItem(chart());
      band_->setPen(QPen(Qt::black, 1, Qt::DotLine));
      band_->setZValue(20);
    }
    band_->setRect(QRectF());
    band_->show();
  } else if (event->button() == Qt::RightButton) {
    scrollFrom_ = event->position().toPoint();
  }
  event->accept();
}

void TPathChartView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (zoomFrom_ && band_) {
    const QPointF a = chart()->mapFromScene(mapToScene(*zoomFrom_)), b = chart()->mapFromScene(mapToScene(at));
    band_->setRect(QRectF(a, b).normalized());
  }
  if (scrollFrom_ && axes_.Bottom.Span() > 0 && axes_.Left.Span() > 0) {
    const QPointF from = ToValue(*scrollFrom_), to = ToValue(at);
    const double dh = from.x() - to.x(), dv = from.y() - to.y();
    TChartAxes moved = axes_;
    moved.Bottom = {moved.Bottom.Minimum + dh, moved.Bottom.Maximum + dh};
    moved.Left = {moved.Left.Minimum + dv, moved.Left.Maximum + dv};
    scrollFrom_ = at;
    emit Scrolled(moved);
  }
  event->accept();
}

void TPathChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && zoomFrom_) {
    const QPoint from = *zoomFrom_, to = event->position().toPoint();
    zoomFrom_.reset();
    if (band_) band_->hide();
    if (to.x() < from.x() && to.y() < from.y()) {
      emit ZoomUndone();
    } else if (to.x() >= from.x() + MinimumDrag && to.y() >= from.y() + MinimumDrag && axes_.Bottom.Span() > 0 &&
               axes_.Left.Span() > 0) {
      const QPointF topLeft = ToValue(from), bottomRight = ToValue(to);
      TChartAxes zoomed;
      zoomed.Bottom = {topLeft.x(), bottomRight.x()};
      zoomed.Left = {bottomRight.y(), topLeft.y()};
      emit ZoomedToRect(zoomed);
    }
  } else if (event->button() == Qt::RightButton) {
    scrollFrom_.reset();
  }
  event->accept();
}

void TPathChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  emit SizeChanged(width(), height());
}
