#pragma once
// One point of a CAM curve: x the master angle in degrees (or the master
// position), y the displacement in percent, the velocity or the acceleration
// (or the slave position).
#include <cfloat>
#include <cmath>

struct TFPoint {
  float X = 0;
  float Y = 0;
  bool operator==(const TFPoint&) const = default;
};

// True when a double converts to a finite 32-bit float (a larger value or a
// NaN has no float to become).
inline bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX); }
