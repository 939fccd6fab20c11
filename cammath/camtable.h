#pragma once
// A CAM chart as the controller holds and plays it: a table of points, one
// table size for all the charts of a project (a shorter chart is filled up
// with (0, 0), a longer one cut). The controller reads a table up to its end
// mark: from the third point on, a point whose x pattern is 0 (the angle +0)
// ends the table before its size. A chart with such a point among its own
// points therefore cannot be played as drawn: the controller plays only the
// points before it. Its first two points it always plays: a chart of one
// point is played with a (0, 0) point after it, and cannot be played as
// drawn either.
#include <cstddef>
#include <vector>

#include "fpoint.h"

// The points of a chart as a table of `size` points: cut, or filled up with
// (0, 0).
std::vector<TFPoint> CamTableOf(std::vector<TFPoint> points, size_t size);

// How many points of the table the controller plays: the position of its end
// mark, or the table's size when it has none.
size_t CamTablePlayedCount(const std::vector<TFPoint>& table);

// The points of the table the controller plays, as a chart: those before its
// end mark, (0, 0) points too (a chart with Round on may begin with two of
// them and its end mark). A table of (0, 0) points alone holds no curve (an
// empty chart goes down as such a table) and gives none.
std::vector<TFPoint> CamTablePlayedPoints(const std::vector<TFPoint>& table);

// How many points the controller plays of a chart sent as a table of
// `size` points: the chart's own count when it plays it as drawn; fewer
// when an end mark among its points (or the table's size) cuts it; 2 for a
// chart of one point. An empty chart holds no curve: 0, as drawn.
size_t CamChartPlayedCount(const std::vector<TFPoint>& drawn, size_t size);
