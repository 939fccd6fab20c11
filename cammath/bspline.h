#pragma once
// A non-rational B-spline curve in the plane with whole-number control points
// and a whole-number knot vector. It gives the point of the curve and its
// first and second derivatives with respect to the curve parameter t, for
// t = u x (last knot) with u between 0 and 1.
//
// The knot vector has n + c + 2 entries, entry 0 unused (it holds 0): the
// start value is repeated c - 1 times and the end value c + 1 times, so for
// n = 5 and c = 3 the knots 1 ... 9 are 0 0 1 2 3 4 4 4 4. With that vector
// no basis function is non-zero at t = 0: Evaluate(0) gives the point (0, 0)
// and the first derivative 2 x (first control point), whatever the control
// points are; Evaluate(1) gives exactly the last control point.
//
// The CAM charts build it with order 3 and a control point per section end,
// the last one twice, so the curve arrives there with a zero first derivative.
#include <cstdint>
#include <vector>

#include "fpoint.h"

class TBspline {
public:
  // n control points, order c (degree c - 1); the knots are made at once.
  TBspline(uint32_t pointCount, uint32_t order);

  // The caller appends the n control points in curve order before the first
  // evaluation. Points not appended count as (0, 0); points beyond n are not
  // used.
  void AddControlPoint(int32_t x, int32_t y);

  // Point and both derivatives at u. For u outside 0 ... 1 (or not a
  // number) nothing happens: the results of the previous evaluation stay.
  void Evaluate(float u);

  // The basis functions N1 ... Nn at t with their first and second
  // derivatives (used by Evaluate).
  void Basis(float t);

  // Results of the last evaluation ((0, 0) before the first).
  TFPoint Point;
  TFPoint FirstDerivative;
  TFPoint SecondDerivative;

  uint32_t PointCount() const { return pointCount_; }
  uint32_t Order() const { return order_; }
  // All n + c + 2 entries, entry 0 unused.
  const std::vector<int32_t>& Knots() const { return knots_; }
  // Basis values of the last Basis call, i = 1 ... n (0 outside).
  float BasisValue(uint32_t i) const { return Entry(basis_, i); }
  float BasisFirstDerivative(uint32_t i) const { return Entry(basis1_, i); }
  float BasisSecondDerivative(uint32_t i) const { return Entry(basis2_, i); }

private:
  struct TControlPoint {
    int32_t X;
    int32_t Y;
  };

  void MakeKnots();
  float Entry(const std::vector<float>& list, uint32_t i) const { return i < list.size() ? list[i] : 0.0f; }

  uint32_t pointCount_;
  uint32_t order_;
  std::vector<TControlPoint> controls_;
  std::vector<int32_t> knots_;
  // Basis lists, index 1 ... n.
  std::vector<float> basis_, basis1_, basis2_;
  // Work arrays of the recursion over the orders, index 1 ... n + c, and the
  // range [touchedLow_, touchedHigh_] the last Basis call may have written.
  // Only the c entries around the knot span of t can be non-zero, so a call
  // works on that range alone; every other entry stays 0.
  std::vector<double> n_, d_, e_;
  uint64_t touchedLow_ = 1;
  uint64_t touchedHigh_ = 0;
};
