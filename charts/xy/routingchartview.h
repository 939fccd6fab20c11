#pragma once
// The XY path chart as one of the views a monitoring round reads and
// refreshes: the round reads the six registers of the axes' positions and
// speeds (D1852, D1854, D1932, D1934, D2012, D2014) for it and hands their
// values to the chart's UpdatePoint.
//
// The main window wraps its open chart in one of these when the monitoring
// job asks for its views; a chart closed meanwhile takes nothing.
#include <QPointer>

#include "monitoredview.h"

class TForm_RoutingChart;

class TRoutingChartView : public TMonitoredView {
public:
  explicit TRoutingChartView(TForm_RoutingChart* chart);

  TKind ViewKind() const override { return RoutingChart; }
  void UpdatePoint(int32_t time, int32_t xPosition, int32_t xSpeed, int32_t yPosition, int32_t ySpeed,
                   int32_t zPosition, int32_t zSpeed) override;

  TForm_RoutingChart* Chart() const;

private:
  QPointer<TForm_RoutingChart> chart_;
};
