/*
 * Turns the Speed page's time texts into pixel positions for the trapezoid's corners, or into
 * nothing for unusable times.
 */
#include "speedprofile.h"

#include "parameterunits.h"

std::optional<TSpeedProfileGeometry> SpeedProfileGeometry(const std::string& accTime, const std::string& decTime,
                                                          const std::string& biasSpeed) {
  const std::optional<int64_t> acc = ParseInteger(accTime);
  const std::optional<int64_t> dec = ParseInteger(decTime);
  if (!acc || !dec || *acc < 0 || *dec < 0 || *acc > 1000000000 || *dec > 1000000000) return std::nullopt;
  TSpeedProfileGeometry g;
  // With acc 1000 and dec 3000 the total is 9000, accelerationX 26 + 40 = 66 and decelerationX 280
  // - 80 = 200.
  const int64_t total = *acc + *dec + 5000;
  // The limits above keep this at 2000005000 or less, which fits an int.
  g.total = static_cast<int>(total);
  g.accelerationX = static_cast<int>(*acc * 240 / total + 40);
  g.decelerationX = static_cast<int>(280 - *dec * 240 / total);
  g.dottedRamps = biasSpeed != "0";
  return g;
}
