#pragma once
// The trapezoid of the Speed page: where its ramps meet the top on an image
// of 315 x 150 pixels whose time axis runs from x 40 to x 280.
#include <optional>
#include <string>

struct TSpeedProfileGeometry {
  int total = 0;             // acceleration time + deceleration time + 5000 ms
  int accelerationX = 0;     // the acceleration ramp from (40, 110) to (accelerationX, 35)
  int decelerationX = 0;     // the deceleration ramp from (decelerationX, 35) to (280, 110)
  bool dottedRamps = false;  // the bias speed is not "0"
};

// None when either time is not a whole number (the picture then shows no profile).
std::optional<TSpeedProfileGeometry> SpeedProfileGeometry(const std::string& accTime, const std::string& decTime,
                                                          const std::string& biasSpeed);
