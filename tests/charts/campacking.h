// The words CAM charts' points make in the controller, as the tests that
// read them back expect them.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "fpoint.h"

// P points a chart, missing ones (0, 0), surplus ones cut; four words a
// point: x low, x high, y low, y high of their single-precision patterns.
inline std::vector<int> PackedWords(const std::vector<std::vector<TFPoint>>& charts, size_t p) {
  std::vector<int> words;
  for (std::vector<TFPoint> points : charts) {
    points.resize(p);
    for (const TFPoint& pt : points)
      for (float v : {pt.X, pt.Y}) {
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        words.push_back(int(bits & 0xFFFF));
        words.push_back(int(bits >> 16));
      }
  }
  return words;
}
