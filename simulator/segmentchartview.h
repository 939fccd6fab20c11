#pragma once
// A chart of arrow series for the XY path chart: a Qt chart with two fixed
// value axes and, over its plot area, a layer that draws the segments of
// SegmentSeries. The layer keeps what it drew in a picture of the plot area
// and adds only the segments added since: a refresh costs the same with a
// day of points as with a minute's. The picture is drawn anew when the
// ranges or the plot area change, or a series was cleared, a part at a time
// over as many paints as it takes. The mouse zooms as the
// chart's hint says: a left drag down and right zooms into its rectangle,
// a left drag up and left undoes the zooms, a right drag scrolls.
#include <QChartView>
#include <QColor>
#include <QGraphicsObject>
#include <QImage>

#include <optional>
#include <vector>

#include "chartaxes.h"

class QValueAxis;

namespace sim {

class SegmentSeries;

class SegmentLayer : public QGraphicsObject {
  Q_OBJECT
public:
  explicit SegmentLayer(QChart* chart);
  void AddSeries(const SegmentSeries* series, QColor color);
  void SetRanges(const ChartRanges& ranges);
  // Where a value lies in the chart's coordinates.
  QPointF Map(double x, double y) const;
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  // The series changed: the part of the plot area that their new segments
  // cover is painted again (all of it after a series was cleared); nothing
  // when no series changed.
  void SeriesChanged();
  // Segments painted into the picture since it was last drawn anew (for
  // tests and benchmarks; a segment that adds no pixel is not painted).
  size_t SegmentsDrawn() const { return segmentsDrawn_; }
  // Segments of the series not yet in the picture.
  size_t Backlog() const;
  // The most segments one paint adds to the picture.
  static constexpr size_t SegmentsPerPaint = 100000;

private:
  struct Entry {
    const SegmentSeries* series;
    QColor color;
    size_t drawn = 0;     // segments in the picture
    uint64_t clears = 0;  // the series' clears when the picture was drawn
    // The picture's pixels where a segment of this series drawn there starts.
    std::vector<uint8_t> started;
  };
  // The picture no longer shows the series as they are.
  bool PictureStale(const QRect& pixels, double dpr) const;
  QChart* chart_;
  std::vector<Entry> series_;
  ChartRanges ranges_;
  std::vector<QLineF> lines_;  // reused between paints
  QImage picture_;             // the segments drawn, over pictureRect_
  QRect pictureRect_;
  QRectF pictureArea_;
  ChartRanges pictureRanges_;
  size_t segmentsDrawn_ = 0;
};

class SegmentChartView : public QChartView {
  Q_OBJECT
public:
  static constexpr const char* Hint =
      "Left drag (Up/Down) to Zoom. Right drag to Scroll. Invert Zoom rectangle to reset. ";

  SegmentChartView(const QString& name, const QString& bottomTitle, const QString& leftTitle, QWidget* parent);
  SegmentLayer* Layer() const { return layer_; }
  // Shows the ranges on the axes and redraws the segments.
  void ShowRanges(const ChartRanges& ranges);
  // The segments changed: redraw them.
  void Redraw();
  QValueAxis* LeftAxis() const { return left_; }
  QValueAxis* BottomAxis() const { return bottom_; }
  // Width and height of the plot area in pixels.
  QSize PlotSize() const;
  // Where a value lies in the view.
  QPoint ToPixel(double x, double y) const;

signals:
  // A mouse zoom or scroll gave the axes these ranges.
  void RangesDragged(const sim::ChartRanges& ranges);
  // An inverted rectangle: undo the mouse zooms.
  void ZoomUndone();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QPointF ToValue(const QPointF& pixel) const;

  QValueAxis* left_;
  QValueAxis* bottom_;
  SegmentLayer* layer_;
  ChartRanges ranges_;
  std::optional<QPoint> zoomFrom_, scrollFrom_;
  QGraphicsRectItem* band_ = nullptr;
};

}  // namespace sim
