#pragma once
// A check shared by the CAM tests: table 0 holds the points of a curve.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "camcurve.h"
#include "electroniccam.h"

namespace fwtest {

// Table 0 holds, point by point, the generator's curve of these parameters
// ("leftCAM") and (0, 0) after its end.
inline void ExpectTableHoldsCurve(uint32_t master, uint32_t slave, float ratio, float rampMax, uint32_t sync, int law) {
  fw::CamCurveGenerator g;
  ASSERT_EQ(fw::CamCurveSetup(g, master, slave, ratio, rampMax, sync, law, fw::CamLeft), 0);
  for (uint32_t i = 0; i < fw::CamTableSize(); ++i) {
    float p[2];
    fw::CamCurveNextLeft(g, p);
    if (p[0] == -1.0f) p[0] = p[1] = 0;
    uint16_t w[4];
    ASSERT_FALSE(fw::ReadCamTableWords(0, 4 * i, w, 2));
    ASSERT_EQ(w[0] | (uint32_t(w[1]) << 16), std::bit_cast<uint32_t>(p[0])) << i;
    ASSERT_EQ(w[2] | (uint32_t(w[3]) << 16), std::bit_cast<uint32_t>(p[1])) << i;
  }
}

}  // namespace fwtest
