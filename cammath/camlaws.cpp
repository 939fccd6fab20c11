// The cam laws with checked divisions.
#include "camlaws.h"

#include <cmath>

#include "fpoint.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;
constexpr double InvTwoPi = 0.15915494309189535;

// Division that records the first division by zero instead of producing an
// infinity or a NaN (the failed quotient reads 0; the value is then unused).
class TCheckedDivision {
public:
  double operator()(double a, double b) {
    if (b == 0.0) {
      if (fault == TCamFault::None) fault = a == 0.0 ? TCamFault::ZeroByZero : TCamFault::DivideByZero;
      return 0.0;
    }
    return a / b;
  }
  TCamFault fault = TCamFault::None;
};

}  // namespace

// The ones digit picks the law and the tens digit the curve: 13 passes, 14 fails. Negative codes
// need their own test, as -7 % 10 is -7 and would pass the digit check.
bool CamLawExists(int32_t code) { return code >= 0 && code <= 23 && code % 10 <= 3; }

TCamLawValue CamLaw(int32_t code, float x, float span, float strokeSpan) {
  if (!CamLawExists(code)) return {};
  const double X = x, T = span, h = strokeSpan;
  TCheckedDivision div;
  double v = 0.0;
  switch (code) {
    case 0:
      v = div(h * X, T);
      break;
    case 10:
      v = div(h, T);
      break;
    case 20:
      // No division takes place, so a zero span gives 0 without a fault, unlike codes 0 and 10.
      v = 0.0;
      break;
    case 1:
    case 11:
    case 21: {
      // Divided first, so a zero span leaves the switch here with a fault that depends on x alone.
      const double u = div(X, T);
      if (div.fault != TCamFault::None) break;
      // Exactly 0.5 counts as first half. S and V agree there from both sides (T = 10, h = 8, x =
      // 5 gives 4 and 1.6), but A jumps from 0.32 to -0.32.
      const bool firstHalf = !(u > 0.5);
      if (code == 1)
        v = firstHalf ? div(2.0 * h * X * X, T * T) : h * (1.0 - 2.0 * (1.0 - u) * (1.0 - u));
      else if (code == 11)
        v = firstHalf ? div(4.0 * h * X, T * T) : div(4.0 * h * (1.0 - u), T);
      else
        v = firstHalf ? div(4.0 * h, T * T) : -div(4.0 * h, T * T);
      break;
    }
    case 2:
    case 12:
    case 22: {
      const double a = div(Pi * X, T);
      if (div.fault != TCamFault::None) break;
      if (code == 2)
        v = h / 2.0 * (1.0 - std::cos(a));
      else if (code == 12)
        v = div(Pi * h, 2.0 * T) * std::sin(a);
      else
        v = div(Pi * Pi * h, 2.0 * T * T) * std::cos(a);
      break;
    }
    case 3:
    case 13:
    case 23: {
      const double a = div(TwoPi * X, T);
      if (div.fault != TCamFault::None) break;
      if (code == 3)
        v = h * (div(X, T) - std::sin(a) * InvTwoPi);
      else if (code == 13)
        v = div(h, T) * (1.0 - std::cos(a));
      else
        v = div(TwoPi * h, T * T) * std::sin(a);
      break;
    }
  }
  // A failed quotient reads 0 and can leave v looking plausible, so the fault is tested before the
  // value.
  if (div.fault != TCamFault::None) return {0.0f, div.fault};
  if (!FitsFloat(v)) return {0.0f, TCamFault::DivideByZero};
  return {float(v), TCamFault::None};
}
