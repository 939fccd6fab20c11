/*
 * Fits a drawn chart to the fixed table size and finds where such a table stops being played, so
 * that drawn and played counts can be compared.
 */
#include "camtable.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Tests the bit pattern, so an x of -0.0 is no end mark although it equals 0 as a float.
bool IsPositiveZero(float v) { return std::bit_cast<uint32_t>(v) == 0; }

}  // namespace

std::vector<TFPoint> CamTableOf(std::vector<TFPoint> points, size_t size) {
  points.resize(size);
  return points;
}

size_t CamTablePlayedCount(const std::vector<TFPoint>& table) {
  for (size_t i = 2; i < table.size(); ++i)
    if (IsPositiveZero(table[i].X)) return i;
  return table.size();
}

std::vector<TFPoint> CamTablePlayedPoints(const std::vector<TFPoint>& table) {
  const bool origin = std::all_of(table.begin(), table.end(),
                                  [](const TFPoint& p) { return IsPositiveZero(p.X) && IsPositiveZero(p.Y); });
  // An empty table passes this test too and gives no points.
  if (origin) return {};
  return std::vector<TFPoint>(table.begin(), table.begin() + std::ptrdiff_t(CamTablePlayedCount(table)));
}

size_t CamChartPlayedCount(const std::vector<TFPoint>& drawn, size_t size) {
  if (drawn.empty()) return 0;
  // The controller's first two points: the second of a one-point chart is
  // the (0, 0) after it.
  if (drawn.size() == 1) return 2;
  return CamTablePlayedCount(CamTableOf(drawn, size));
}
