#include "mainmenu/statistics.h"

#include <cmath>

namespace krv {

TTestResult TTestStatistics(const Array1<Seismogram, kMaxSeismograms>& seis, int stationCount,
                            float varianceScale) {
  TTestResult result;
  double s1 = 0, s2 = 0;
  for (int i = 1; i <= stationCount && i <= kMaxSeismograms; ++i) {
    const Seismogram& s = seis(i);
    if (!s.InUse || s.NoData) continue;
    const double d =
        (static_cast<double>(s.ResidualVariance) - s.ReferenceVariance) * varianceScale;
    ++result.n;
    s1 += d;
    s2 += d * d;
  }
  const int n = result.n;
  if (n > 1) {
    const double mean = s1 / n;
    // Equal differences leave the sum of squares a rounding off zero, either
    // way; that is no spread at all, not a tiny one that makes t huge.
    double variance = (s2 - mean * s1) / (n - 1);
    if (variance <= 1e-12 * s2 / n) variance = 0;
    const double sd = std::sqrt(variance);
    result.mean = static_cast<float>(mean);
    result.sd = static_cast<float>(sd);
    if (sd != 0) result.t = static_cast<float>(std::sqrt(n) * mean / sd);
  }
  return result;
}

}  // namespace krv
