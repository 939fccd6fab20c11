#pragma once
// The chart control of the XY path chart: a Qt chart with two fixed value
// axes and, over its plot area, a layer that draws the path's chain of
// arrows in one pass (ten thousand segments stay smooth; a line series
// rebuilds its whole geometry for every added point).
//
// The mouse zooms as the chart did: a left drag down and to the right zooms
// into its rectangle, a left drag up and to the left undoes the mouse zooms,
// a right drag scrolls. The view reports these and its size; the window
// applies them to the model and shows the model's ranges back.
#include <QChartView>
#include <QGraphicsObject>
#include <QPointF>
#include <optional>
#include <vector>

#include "routingaxes.h"
#include "routingchartmodel.h"

class QGraphicsRectItem;
class QValueAxis;

// The path drawn over the chart's plot area.
class TPathLayer : public QGraphicsObject {
  Q_OBJECT
public:
  explicit TPathLayer(QChart* chart);
  // The path it draws (owned by the model, outlives the layer).
  void SetPath(const TRoutingPath* path) { path_ = path; }
  void SetAxes(const TChartAxes& axes);
  void SetColor(const QColor& color) { color_ = color; }
  // Where a value lies in the chart's coordinates (may lie far outside).
  QPointF Map(double h, double v) const;
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
  QChart* chart_;
  const TRoutingPath* path_ = nullptr;
  TChartAxes axes_;
  QColor color_;
  std::vector<QLineF> lines_;  // reused from paint to paint
};

class TPathChartView : public QChartView {
  Q_OBJECT
public:
  explicit TPathChartView(QWidget* parent = nullptr);

  QValueAxis* LeftAxis() const { return left_; }
  QValueAxis* BottomAxis() const { return bottom_; }
  TPathLayer* Layer() const { return layer_; }
  // The axes show the ranges and the path is drawn in them.
  void ShowAxes(const TChartAxes& axes);
  // The path changed: it is drawn again at the next paint.
  void PathChanged();
  // Where a value lies in the view's pixels.
  QPoint ToPixel(double h, double v) const;
  // The values at a pixel of the view.
  QPointF ToValue(const QPointF& pixel) const;

signals:
  // A left drag down and right ended on these ranges.
  void ZoomedToRect(const TChartAxes& axes);
  // A left drag up and left ended.
  void ZoomUndone();
  // A right drag moved the ranges.
  void Scrolled(const TChartAxes& axes);
  // The control has a new size (its whole width and height).
  void SizeChanged(int width, int height);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The ticks of both axes for the ranges shown and the plot's size: as
  // many as their labels have room for, about five at most.
  void ShowTicks();

  QValueAxis* left_;
  QValueAxis* bottom_;
  TPathLayer* layer_;
  TChartAxes axes_;
  bool axesShown_ = false;
  std::optional<QPoint> zoomFrom_;
  std::optional<QPoint> scrollFrom_;
  QGraphicsRectItem* band_ = nullptr;
};
