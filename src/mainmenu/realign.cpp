/*
 * Shifts the synthetic against the data sample by sample and sets how many samples are compared.
 * BestAlignment tries each lag around Po1 with CrossCorrelationAtLag, and RealignAutomatically
 * stores its result in Po2 for one seismogram after another. The traces come from the sample store
 * through FetchTracePair; the other functions work on spans or on the seismogram table alone.
 * Whoever changes Po2 or a positive WindowLength here calls ClampStationWindow next, before a
 * variance is computed.
 */
#include "mainmenu/realign.h"

#include <algorithm>
#include <cmath>

#include "platform/numfmt.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

// Counts k from 1 and gives 0 outside the trace, so the summing loops need no bounds checks of
// their own.
float Sample(std::span<const float> trace, int k) {
  return k >= 1 && k <= static_cast<int>(trace.size()) ? trace[static_cast<std::size_t>(k - 1)]
                                                       : 0.0f;
}

int RoundedSamples(double seconds, double dt) { return RoundHalfEven(seconds / dt); }

}  // namespace

float WindowResidualVariance(const Seismogram& s, std::span<const float> observed,
                             std::span<const float> synthetic, bool amplitudeMatching) {
  // With Po2 = 11 the offset is 10, so synthetic sample 1 meets observed sample 11.
  const int off = s.Po2 - 1;
  const int w = s.WindowLength;
  if (w <= 0) return 0;
  double sum = 0;
  for (int k = 1; k <= w; ++k) {
    const double data = Sample(observed, off + k);
    const double syn = Sample(synthetic, k);
    double r;
    if (amplitudeMatching) {
      r = data * s.AmplitudeFactor - syn;
    } else {
      // The amplitude factor scales the data and its rms alike.
      r = (s.DataRms > 0 ? data / s.DataRms : 0.0) - (s.SynthRms > 0 ? syn / s.SynthRms : 0.0);
    }
    sum += r * r;
  }
  return static_cast<float>(sum / w);
}

double CrossCorrelationAtLag(int j, int w, int dataPoints, std::span<const float> observed,
                             std::span<const float> synthetic) {
  const int off = j - 1;
  // The sum stops where the data end: with w = 100, dataPoints = 150 and j = 101, the offset is
  // 100 and m is 50.
  const int m = std::min(w, dataPoints - off);
  if (off < 0 || m < 1) return 0;
  double sum = 0;
  for (int k = 1; k <= m; ++k)
    sum += static_cast<double>(Sample(synthetic, k)) * Sample(observed, off + k);
  return sum;
}

int BestAlignment(const Seismogram& s, std::span<const float> observed,
                  std::span<const float> synthetic, float window, float tolerance) {
  const double dt = s.SampleInterval;
  // Written as a negation so that a NaN interval is turned away too, before it is divided by.
  if (!(dt > 0)) return s.Po2;
  const int tol = RoundedSamples(tolerance, dt);
  // The window is cut so that even the latest lag stays inside the data, and each lag sums the
  // same number of terms. With 200 data points, Po1 = 50 and tol = 10, w is at most 140, and lag
  // 60 ends at sample 199.
  const int w = std::min(RoundedSamples(window, dt), s.DataPoints - s.Po1 - tol);
  if (w < 1) return s.Po2;
  const int lo = std::max(s.Po1 - tol, 1);
  const int hi = std::min(s.Po1 + tol, s.DataPoints);
  int best = s.Po2;
  double bestValue = 0;
  for (int j = lo; j <= hi; ++j) {
    const double c = CrossCorrelationAtLag(j, w, s.DataPoints, observed, synthetic);
    if (c > bestValue) {
      bestValue = c;
      best = j;
    }
  }
  return best;
}

void ApplyPdtWindows(Array1<Seismogram, kMaxSeismograms>& seis, int stationCount,
                     const Array1<float, kMaxPdt>& timeWindow) {
  for (int i = 1; i <= std::min(stationCount, kMaxSeismograms); ++i) {
    Seismogram& s = seis(i);
    if (!(s.SeismogramWeight > 0) || s.WindowLength <= 0 || s.NoData || !(s.SampleInterval > 0)) {
      continue;
    }
    const int w = RoundedSamples(timeWindow(Code(s.StationTypeCode)), s.SampleInterval);
    if (w > 0) {
      s.WindowLength = w;
      ClampStationWindow(s);
    } else if (w < 0) {
      s.WindowLength = 0;
    }
  }
}

bool AnyRealignmentAsked(const PdtWindowSettings& settings,
                         const Array1<PhaseDataKind, kMaxPdt>& pdt) {
  for (int k = 1; k <= kMaxPdt; ++k) {
    if (pdt(k).PdtPresent && settings.TimeWindow(k) > 0 && settings.Tolerance(k) > 0) return true;
  }
  return false;
}

Status FetchTracePair(ChainCommon& common, int i, TracePair& traces) {
  const Seismogram& s = common.seis(i);
  // Each buffer gets its full length before the store is asked to fill it; a negative count gives
  // an empty trace. The argument 0 below fetches the observed samples, 1 the synthetic.
  traces.observed.assign(static_cast<std::size_t>(std::max(s.DataPoints, 0)), 0.0f);
  traces.synthetic.assign(static_cast<std::size_t>(std::max(s.SynthPoints, 0)), 0.0f);
  if (Status got = GetSeismogramSamples(common.stores, common.seis, StoreMode::FetchScaled, 0, i,
                                        traces.observed);
      !got) {
    return got;
  }
  return GetSeismogramSamples(common.stores, common.seis, StoreMode::FetchScaled, 1, i,
                              traces.synthetic);
}

Status RealignAutomatically(ChainCommon& common, const PdtWindowSettings& settings,
                            const std::function<void()>& working) {
  TracePair traces;
  for (int i = 1; i <= std::min(common.data.StationCount, kMaxSeismograms); ++i) {
    Seismogram& s = common.seis(i);
    const int k = Code(s.StationTypeCode);
    if (!s.InUse || s.NoData || k < 1 || k > kMaxPdt) continue;
    // Only 0 skips a type here. A negative window passes, but BestAlignment then finds w below 1
    // and returns Po2 unchanged.
    if (settings.TimeWindow(k) == 0 || settings.Tolerance(k) == 0) continue;
    common.data.CurrentDt = s.SampleInterval;
    // A failed fetch ends the pass; seismograms already handled keep their new alignment.
    if (Status got = FetchTracePair(common, i, traces); !got) return got;
    // The search is centred on Po1, not on the present Po2, so repeated runs do not creep away
    // from the original alignment.
    s.Po2 = BestAlignment(s, traces.observed, traces.synthetic, settings.TimeWindow(k),
                          settings.Tolerance(k));
    ClampStationWindow(s);
    if (common.inversion.TTestOn) {
      s.ResidualVariance = WindowResidualVariance(s, traces.observed, traces.synthetic,
                                                  common.inversion.AmplitudeMatching);
    }
    if (working) working();
  }
  return Status::Ok();
}

void ResetAlignments(Array1<Seismogram, kMaxSeismograms>& seis, int stationCount) {
  for (int i = 1; i <= std::min(stationCount, kMaxSeismograms); ++i) seis(i).Po2 = seis(i).Po1;
}

}  // namespace krv
