/*
 * Samples a curve at regular steps and takes a fitted straight line out of a regular series.
 * ResampleCurve walks the knots with a moving index and leaves the values between them to
 * HermiteValue, whose knot slopes use Weight. RemoveTrend is independent of these and changes its
 * input in place.
 */
#include "setup/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace krv {

namespace {

// The inverse of the secant's size, capped at 10000 so that a flat secant does not divide by zero.
double Weight(double slope) {
  const double s = std::fabs(slope);
  return s < 0.0001 ? 10000.0 : 1.0 / s;
}

// The value between knots i and i + 1 (0-based) of n knots.
double HermiteValue(std::span<const float> x, std::span<const float> y, std::size_t i, double at) {
  const std::size_t n = x.size();
  const double xa = x[i], ya = y[i];
  const double xb = x[i + 1], yb = y[i + 1];
  const double d = xb - xa;
  const double t = at - xa;
  const double u = at - xb;
  const double sC = (yb - ya) / d;
  const double sL = i == 0 ? sC : (ya - y[i - 1]) / (xa - x[i - 1]);
  double sR = sC;
  // A repeated next knot has no finite secant, so a very steep slope replaces it and avoids the
  // division by zero.
  if (i + 2 < n) sR = x[i + 2] != x[i + 1] ? (y[i + 2] - yb) / (x[i + 2] - xb) : 100000.0;
  const double wL = Weight(sL), wC = Weight(sC), wR = Weight(sR);
  // Weight times slope is 1 or -1 for slopes that are not nearly flat. Secants 1 and 3 give 2 /
  // (4/3) = 1.5, and 2 and -4 cancel to 0.
  const double m1 = (wL * sL + wC * sC) / (wL + wC);
  const double m2 = (wC * sC + wR * sR) / (wR + wC);
  const double d2 = d * d, d3 = d2 * d;
  return ya * (u * u / d2 + 2 * t * u * u / d3) + yb * (t * t / d2 - 2 * u * t * t / d3) +
         m1 * u * u * t / d2 + m2 * t * t * u / d2;
}

}  // namespace

Vector1<float> ResampleCurve(float x0, float x1, std::span<const float> x, std::span<const float> y,
                             float h, int capacity) {
  std::vector<float> out;
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 2 || capacity <= 0) return Vector1<float>();
  std::size_t i = 0;
  for (long step = 0;; ++step) {
    // Multiplying the step number, instead of adding h repeatedly, keeps rounding errors from
    // building up along the curve.
    const double at = static_cast<double>(x0) + static_cast<double>(step) * h;
    if (h >= 0 ? at > x1 : at < x1) break;
    if (static_cast<int>(out.size()) >= capacity) break;
    // The last knot at or below the abscissa, searched from the previous one.
    while (i + 1 < n && x[i + 1] <= at) ++i;
    while (i > 0 && x[i] > at) --i;
    double value = 0;
    if (at == x[i]) {
      // An exact hit bypasses the polynomial; with repeated knots the last of them supplies the
      // value.
      value = y[i];
    } else {
      // Beyond the last knot the last interval is extended.
      value = HermiteValue(x, y, i + 1 < n ? i : n - 2, at);
    }
    out.push_back(static_cast<float>(value));
    // With h = 0 the abscissa would not move, so one value is returned instead of filling up to
    // the capacity.
    if (h == 0) break;
  }
  Vector1<float> result(static_cast<int>(out.size()));
  for (int k = 1; k <= result.size(); ++k) result(k) = out[static_cast<std::size_t>(k - 1)];
  return result;
}

Trend RemoveTrend(float dt, std::span<float> y) {
  const std::size_t n = y.size();
  Trend trend;
  if (n == 0) return trend;
  if (n == 1) {
    trend.Intercept = y[0];
    y[0] = 0;
    return trend;
  }
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double xk = static_cast<double>(k) * dt;
    sx += xk;
    sy += y[k];
    sxy += xk * y[k];
    sxx += xk * xk;
  }
  const double nn = static_cast<double>(n);
  const double dxx = sxx - sx * sx / nn;
  const double dxy = sxy - sx * sy / nn;
  if (dxx == 0) return trend;  // dt of 0: no line can be fitted
  trend.Slope = dxy / dxx;
  // For dt = 1 and samples 1, 3, 5 the sums give dxx = 2 and dxy = 4, hence slope 2 and intercept
  // (45 - 39) / 6 = 1, leaving zeros.
  trend.Intercept = (sxx * sy - sx * sxy) / (nn * dxx);
  for (std::size_t k = 0; k < n; ++k) {
    y[k] = static_cast<float>(y[k] - (trend.Intercept + trend.Slope * static_cast<double>(k) * dt));
  }
  return trend;
}

}  // namespace krv
