// Resampling of an irregularly sampled curve with a shape-preserving cubic,
// and removal of the least-squares straight line from a regular series.
//
// The interpolant between two knots is the cubic Hermite polynomial whose
// slope at each knot is the weighted harmonic mean of the neighbouring
// secants (Fritsch and Butland, 1984, SIAM J. Sci. Stat. Comput. 5, 300-304):
// it is 0 where the secants differ in sign, so the curve does not overshoot
// the data at an extremum. Abscissae and ordinates are in the caller's units.
#pragma once

#include <span>

#include "common/array1.h"

namespace krv {

// The curve (x(1..n) ascending, y(1..n)) at x0, x0 + h, x0 + 2h, ... while the
// abscissa does not pass x1 (x <= x1 for h >= 0, x >= x1 for h < 0), at most
// `capacity` values. Needs at least 2 knots; with fewer it returns nothing.
Vector1<float> ResampleCurve(float x0, float x1, std::span<const float> x, std::span<const float> y,
                             float h, int capacity);

struct Trend {
  double Intercept = 0;  // a, at the first sample
  double Slope = 0;      // b, per unit of time
};
// Replaces y(k) by y(k) - (a + b (k - 1) dt) for the least-squares line a + b t.
// With fewer than 2 samples nothing is removed and the line is 0 (or the one value).
Trend RemoveTrend(float dt, std::span<float> y);

}  // namespace krv
