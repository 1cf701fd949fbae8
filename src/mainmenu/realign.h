// Realignment and windowing of seismograms: where synthetic sample 1 falls
// on the data (Po2) and how many samples the inversion compares
// (WindowLength), with the residual variance in the window.
//
// Observed samples are taken as the sample store gives them scaled
// (magnification and polarity); the amplitude factor of the last run is
// applied here, so that by hand and automatically the residual variance is
// the same number. Sample k of a trace is trace[k - 1]; samples beyond a
// trace count as 0. No I/O but the sample store.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "common/array1.h"
#include "common/chain_common.h"
#include "platform/status.h"
#include "setup/station_tables.h"  // ClampStationWindow

namespace krv {

// Mean squared residual over the window. Amplitude matching compares the
// data times AmplitudeFactor with the synthetic; shape matching compares
// each divided by its rms (a trace with no rms adds nothing).
float WindowResidualVariance(const Seismogram& s, std::span<const float> observed,
                             std::span<const float> synthetic, bool amplitudeMatching);

// Sum over k = 1..min(w, dataPoints - j + 1) of synthetic(k) observed(j - 1 + k).
double CrossCorrelationAtLag(int j, int w, int dataPoints, std::span<const float> observed,
                             std::span<const float> synthetic);

// The data sample within `tolerance` seconds of Po1 at which a window of
// `window` seconds of the synthetic correlates best; Po2 when no lag
// correlates positively or the window does not fit. Ties keep the lower lag.
int BestAlignment(const Seismogram& s, std::span<const float> observed,
                  std::span<const float> synthetic, float window, float tolerance);

// The seconds typed per phase-data type in the automatic dialogues; they
// stay while the main menu runs.
struct PdtWindowSettings {
  Array1<float, kMaxPdt> TimeWindow;
  Array1<float, kMaxPdt> Tolerance;
};

// Sets the window of every weighted, windowed seismogram with data to the
// time of its type: above 0 that many seconds, below 0 none, 0 unchanged.
void ApplyPdtWindows(Array1<Seismogram, kMaxSeismograms>& seis, int stationCount,
                     const Array1<float, kMaxPdt>& timeWindow);

// Whether any type has both a window and a tolerance above 0.
bool AnyRealignmentAsked(const PdtWindowSettings& settings,
                         const Array1<PhaseDataKind, kMaxPdt>& pdt);

// Realigns every seismogram in use with data whose type has a window and a
// tolerance, by cross-correlation, and with the t-test on recomputes its
// residual variance. `working` is called after each seismogram.
Status RealignAutomatically(ChainCommon& common, const PdtWindowSettings& settings,
                            const std::function<void()>& working = {});

// Po2 back to Po1 for every seismogram.
void ResetAlignments(Array1<Seismogram, kMaxSeismograms>& seis, int stationCount);

// The observed trace (all its samples, scaled) and the synthetic of
// seismogram i, as realignment and the screen plots use them.
struct TracePair {
  std::vector<float> observed;
  std::vector<float> synthetic;
};
Status FetchTracePair(ChainCommon& common, int i, TracePair& traces);

}  // namespace krv
