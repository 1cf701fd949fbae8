/*
 * Applies one bulk change per call to the seismogram weights. Quantities that depend on several
 * seismograms, the mean and the densities, are computed before the loop that changes weights.
 * Store and Restore communicate through SavedWeight, so Restore brings back whatever the last
 * Store left there.
 */
#include "parameters/weights.h"

#include <algorithm>
#include <cmath>

namespace krv {
namespace {

constexpr double kDensityWidth = 20;  // degrees of azimuth

bool TakesPart(const Seismogram& s) { return s.InUse && !s.NoData; }

// n / S over the positive weights taking part, 1 when there are none.
double NormalisingFactor(const Array1<Seismogram, kMaxSeismograms>& seis, int count) {
  int n = 0;
  double sum = 0;
  for (int i = 1; i <= count; ++i) {
    const Seismogram& s = seis(i);
    if (TakesPart(s) && s.SeismogramWeight > 0) {
      ++n;
      sum += s.SeismogramWeight;
    }
  }
  // Weights 1, 2 and 3 give 3 / 6 = 0.5, and become 0.5, 1 and 1.5 with mean 1.
  return sum > 0 ? n / sum : 1.0;
}

}  // namespace

double AzimuthalDensity(const Array1<Seismogram, kMaxSeismograms>& seis, int count, int i) {
  double density = 0;
  for (int j = 1; j <= count; ++j) {
    if (!seis(j).InUse || seis(j).PhaseCode != seis(i).PhaseCode) continue;
    double gap = std::fabs(static_cast<double>(seis(j).Azimuth) - seis(i).Azimuth);
    gap = std::fmod(gap, 360.0);
    // Takes the shorter way round the circle: azimuths 350 and 10 differ by 340, so the gap is 20
    // and adds exp(-1), about 0.37.
    gap = std::min(gap, 360 - gap);
    density += std::exp(-(gap / kDensityWidth) * (gap / kDensityWidth));
  }
  return density;
}

void ApplyWeightOption(WeightOption option, Array1<Seismogram, kMaxSeismograms>& seis, int count,
                       const Array1<float, kMaxPdt>& typeFactors) {
  count = std::clamp(count, 0, kMaxSeismograms);
  const double mean = option == WeightOption::Normalise ? NormalisingFactor(seis, count) : 1.0;
  // The densities depend on the azimuths alone: the order of the updates
  // cannot change them.
  Array1<double, kMaxSeismograms> density;
  if (option == WeightOption::AzimuthDensity) {
    for (int i = 1; i <= count; ++i) density(i) = AzimuthalDensity(seis, count, i);
  }
  for (int i = 1; i <= count; ++i) {
    Seismogram& s = seis(i);
    if (!TakesPart(s)) continue;
    float& w = s.SeismogramWeight;
    if (option == WeightOption::ResetAll) w = 1.0f;
    if (option == WeightOption::Store) s.SavedWeight = w;
    if (option == WeightOption::Restore) w = s.SavedWeight;
    // The options above also act on zero weights; those below must not revive a seismogram
    // switched off. Written this way, the test skips NaN too.
    if (!(w > 0)) continue;
    switch (option) {
      case WeightOption::ResetNonZero: w = 1.0f; break;
      case WeightOption::TypeFactor: {
        const int type = Code(s.StationTypeCode);
        if (type >= 1 && type <= kMaxPdt) w *= typeFactors(type);
        break;
      }
      case WeightOption::Normalise: w = static_cast<float>(w * mean); break;
      case WeightOption::AzimuthDensity:
        // Two seismograms of one phase at the same azimuth have density 2, so each weight is
        // divided by about 1.41.
        if (density(i) > 0) w = static_cast<float>(w / std::sqrt(density(i)));
        break;
      default: break;
    }
  }
}

float TypeFactorOf(double typed) {
  // Infinite or NaN input also leaves the weights unchanged.
  if (typed == 0 || !std::isfinite(typed)) return 1.0f;
  return typed < 0 ? 0.0f : static_cast<float>(typed);
}

}  // namespace krv
