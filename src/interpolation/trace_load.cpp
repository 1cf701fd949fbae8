/*
 * Cuts a time window out of a stored trace, by resampling irregular points or by copying the
 * nearest even samples, and removes the straight-line trend from the result.
 */
#include "interpolation/trace_load.h"

#include <algorithm>

#include "platform/numfmt.h"
#include "setup/resample.h"

namespace krv {

LoadedSpan LoadWwssnSpan(std::span<const float> times, std::span<const float> amplitudes, float t0,
                         float t1, float dt, int capacity) {
  LoadedSpan span;
  span.X = ResampleCurve(t0, t1, times, amplitudes, dt, capacity);
  span.T0 = t0;
  RemoveTrend(dt, span.X.Span(1, span.X.size()));
  return span;
}

LoadedSpan LoadGdsnSpan(std::span<const float> samples, float start, float dt, float t0, float t1) {
  const int count = static_cast<int>(samples.size());
  // With start 0.3, dt 1 and a window from 2 to 10 s, skip is 2, n is 9 and T0 becomes 2.3.
  const int skip = std::max(RoundHalfEven((t0 - start) / dt), 0);
  int n = std::min(count, RoundHalfEven((t1 - t0) / dt + 1));
  // A window that starts past the last sample gives an empty span.
  n = std::clamp(n, 0, std::max(count - skip, 0));
  LoadedSpan span;
  span.X = Vector1<float>(n);
  for (int j = 1; j <= n; ++j) span.X(j) = samples[static_cast<std::size_t>(skip + j - 1)];
  span.T0 = start + static_cast<float>(skip) * dt;
  RemoveTrend(dt, span.X.Span(1, n));
  return span;
}

}  // namespace krv
