/*
 * Passes each monitoring round's axis values to the chart window, pairing each position with its
 * speed; with no chart left, a round does nothing.
 */
#include "routingchartview.h"

#include "routingchart.h"

TRoutingChartView::TRoutingChartView(TForm_RoutingChart* chart) : chart_(chart) {}

TForm_RoutingChart* TRoutingChartView::Chart() const { return chart_.data(); }

void TRoutingChartView::UpdatePoint(int32_t time, int32_t xPosition, int32_t xSpeed, int32_t yPosition, int32_t ySpeed,
                                    int32_t zPosition, int32_t zSpeed) {
  if (chart_) chart_->UpdatePoint(time, {xPosition, xSpeed}, {yPosition, ySpeed}, {zPosition, zSpeed});
}
