// The cam laws: values by hand, S' = V and V' = A, and the faults of a zero
// span.
#include "camlaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the cam laws as pure functions of code, position, span and stroke. The tens of a code
// choose displacement, velocity or acceleration and the units choose the law, so 12 is the
// velocity of law 2. Expected values come from hand calculation, from differences between
// neighbouring positions, and from the fault that a division raises.
TEST(CamLawsTest, ValuesOverASpanOf90AndAStrokeOf100) {
  struct Case {
    int32_t code;
    float x;
    double expected;
  };
  // Law 1 at x = 22.5 has u = 0.25, so 2 * 100 * 0.25 * 0.25 = 12.5. Code 21 at 45 is still
  // positive: the middle belongs to the first half.
  const Case cases[] = {
      {0, 45, 50},           {0, 30, 33.3333333},   {10, 12, 1.1111111},   {20, 12, 0},
      {1, 22.5, 12.5},       {1, 45, 50},           {1, 67.5, 87.5},       {11, 22.5, 1.1111111},
      {11, 67.5, 1.1111111}, {21, 22.5, 0.0493827}, {21, 45, 0.0493827},   {21, 67.5, -0.0493827},
      {2, 30, 25},           {2, 90, 100},          {12, 30, 1.5114994},   {12, 45, 1.7453293},
      {22, 30, 0.0304617},   {22, 0, 0.0609235},    {3, 22.5, 9.0845057},  {3, 45, 50},
      {13, 22.5, 1.1111111}, {13, 45, 2.2222222},   {23, 22.5, 0.0775702}, {23, 45, 0},
  };
  for (const Case& c : cases) {
    const TCamLawValue v = CamLaw(c.code, c.x, 90.0f, 100.0f);
    EXPECT_EQ(v.Fault, TCamFault::None) << c.code;
    EXPECT_NEAR(v.Value, c.expected, 1e-5 * std::max(1.0, std::fabs(c.expected))) << "code " << c.code << " x " << c.x;
  }
}

TEST(CamLawsTest, VelocityAndAccelerationAreTheDerivativesOfDisplacement) {
  const double d = 0.01;
  for (const std::pair<float, float>& spans : {std::pair{90.0f, 100.0f}, std::pair{37.5f, 63.0f}}) {
    const float span = spans.first, stroke = spans.second;
    for (int32_t law = 0; law <= 3; ++law) {
      for (int k = 1; k < 20; ++k) {
        const float x = span * float(k) / 20.0f;
        if (law == 1 && k == 10) continue;  // the acceleration jumps at the middle
        const auto at = [&](int32_t code, double where) { return CamLaw(code, float(where), span, stroke).Value; };
        const double v = at(law + 10, x), a = at(law + 20, x);
        // Floats near 100 lie about 8e-6 apart, which dividing by 0.02 turns into some 4e-4, so
        // displacement needs a wider tolerance than velocity.
        EXPECT_NEAR((at(law, x + d) - at(law, x - d)) / (2 * d), v, 2e-3) << law << " " << x;
        EXPECT_NEAR((at(law + 10, x + d) - at(law + 10, x - d)) / (2 * d), a, 1e-4) << law << " " << x;
      }
    }
  }
}

TEST(CamLawsTest, ZeroSpanFaultsByTheFirstDivisionOfTheFormula) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t code;
    float x, span, stroke;
    TCamFault fault;
  };
  // The order of divisions shows in the fault: code 1 with x = 0 meets 0 / 0 in x / T, where
  // starting with h / T would give 100 / 0.
  const Case cases[] = {
      {0, 0, 0, 100, TCamFault::ZeroByZero},     // h x / T
      {0, 5, 0, 100, TCamFault::DivideByZero},   //
      {10, 0, 0, 100, TCamFault::DivideByZero},  // h / T
      {10, 0, 0, 0, TCamFault::ZeroByZero},      //
      {20, 0, 0, 100, TCamFault::None},          // no division
      {1, 0, 0, 100, TCamFault::ZeroByZero},     // u = x / T first
      {21, 5, 0, 0, TCamFault::DivideByZero},    //
      {12, 0, 0, 100, TCamFault::ZeroByZero},    // the angle pi x / T first
      {23, -3, 0, 100, TCamFault::DivideByZero},  {21, 1, 1e-30f, 1e30f, TCamFault::DivideByZero},  // overflows a float
      {0, nan, 90, 100, TCamFault::DivideByZero},                                                   // not a number
  };
  for (const Case& c : cases) {
    const TCamLawValue v = CamLaw(c.code, c.x, c.span, c.stroke);
    EXPECT_EQ(v.Fault, c.fault) << "code " << c.code << " x " << c.x;
    // A faulted law returns 0, not infinity or NaN; the row without a fault is 0 because constant
    // speed has no acceleration.
    EXPECT_EQ(v.Value, 0.0f) << c.code;
  }
}

TEST(CamLawsTest, OnlyTheFourLawsOfEachCurveExist) {
  for (int32_t code = -2; code <= 30; ++code) {
    const bool expected = (code >= 0 && code <= 3) || (code >= 10 && code <= 13) || (code >= 20 && code <= 23);
    EXPECT_EQ(CamLawExists(code), expected) << code;
    if (!expected) {
      // Position, span and stroke are ordinary here, so the 0 comes from the code alone.
      EXPECT_EQ(CamLaw(code, 10, 90, 100).Value, 0.0f) << code;
    }
  }
}

}  // namespace
