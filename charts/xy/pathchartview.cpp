#include "pathchartview.h"

#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// The smallest drag that zooms, in pixels each way.
constexpr int MinimumDrag = 3;

// The decimals a label needs at a tick step.
int Decimals(double step) { return step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9)); }

// The label of a tick at a value, as the axis writes it.
QString TickLabel(double value, int decimals) {
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0"
  return QString::asprintf("%.*f", decimals, value);
}

// Ticks at multiples of a step of 1, 2 or 5 times a power of ten, labelled
// with the decimals the step needs: about five of them over the span, fewer
// where the labels need the room. Across, a step is at least as wide as the
// widest label and a gap of two digits; up, as high as a label and half a
// line. Without a length (the plot not laid out yet) the labels' room is
// not known: about five.
double TickStep(const QFont& font, double minimum, double maximum, double length, bool across) {
  const double span = maximum - minimum;
  if (!std::isfinite(span)) return 0;
  const double raw = span > 0 ? span / 5 : 1;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // The steps in order: 1, 2, 5 times the power, then times ten.
  int multiple = 0;
  double decade = power;
  static constexpr double Multiples[] = {1, 2, 5};
  while (raw > Multiples[multiple] * decade * (1 + 1e-12)) {
    if (++multiple == 3) {
      multiple = 0;
      decade *= 10;
    }
  }
  const QFontMetricsF metrics(font);
  const auto fits = [&](double step) {
    if (!(length > 0) || !(span > 0)) return true;
    const double first = std::ceil(minimum / step - 1e-9) * step;
    if (first + step > maximum + step * 1e-9) return true;  // one tick at most
    const double room = step / span * length;
    if (!across) return room >= metrics.height() * 1.5;
    double widest = 0;
    for (double value = first; value <= maximum + step * 1e-9; value += step)
      widest = std::max(widest, metrics.horizontalAdvance(TickLabel(value, Decimals(step))));
    return room >= widest + metrics.horizontalAdvance(QStringLiteral("00"));
  };
  double step = Multiples[multiple] * decade;
  while (!fits(step)) {
    if (++multiple == 3) {
      multiple = 0;
      decade *= 10;
    }
    step = Multiples[multiple] * decade;
  }
  return step;
}

// The axis ticks at multiples of the step from 0.
void ApplyTicks(QValueAxis* axis, double step) {
  if (!(step > 0) || !std::isfinite(step)) return;
  if (axis->tickInterval() != step) axis->setTickInterval(step);
  if (axis->tickType() != QValueAxis::TicksDynamic) axis->setTickType(QValueAxis::TicksDynamic);
  const QString format = QStringLiteral("%.%1f").arg(Decimals(step));
  if (axis->labelFormat() != format) axis->setLabelFormat(format);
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
  for (QValueAxis* axis : {left_, bottom_}) axis->setTickAnchor(0);
  setRenderHint(QPainter::Antialiasing, false);
  layer_ = new TPathLayer(chart);
  // The plot's size sets how many tick labels have room.
  connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF&) { ShowTicks(); });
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
  const QRectF plot = chart()->plotArea();
  auto show = [](QValueAxis* axis, const TChartAxis& range, double length, bool across) {
    double minimum = range.Minimum, maximum = range.Maximum;
    if (!(range.Span() > 0)) {
      minimum -= 0.5;
      maximum += 0.5;
    }
    // The chart lays out the ticks of the interval it has over the range
    // it is given: a range far wider than the last one, with the last
    // interval, would be millions of ticks. The wider interval goes first,
    // the narrower one after the range.
    const double step = TickStep(axis->labelsFont(), minimum, maximum, length, across);
    const bool wider = step > axis->tickInterval();
    if (wider) ApplyTicks(axis, step);
    axis->setRange(minimum, maximum);
    if (!wider) ApplyTicks(axis, step);
  };
  show(left_, axes.Left, plot.height(), false);
  show(bottom_, axes.Bottom, plot.width(), true);
  layer_->SetAxes(axes);
}

void TPathChartView::ShowTicks() {
  // The left axis's labels take their width from the plot's side, so the
  // bottom axis's ticks follow that width when the left ones changed it.
  const QRectF plot = chart()->plotArea();
  ApplyTicks(left_, TickStep(left_->labelsFont(), left_->min(), left_->max(), plot.height(), false));
  ApplyTicks(bottom_, TickStep(bottom_->labelsFont(), bottom_->min(), bottom_->max(), plot.width(), true));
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
