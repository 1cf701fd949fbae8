// A stored trace as the editor takes it: evenly sampled over a window of
// time and without its least-squares straight line.
//
// A WWSSN trace is resampled from its irregular points with the
// shape-preserving cubic at T0, T0 + DT, ... up to T1. A GDSN trace gives the
// samples from the one nearest T0 on, and the time of sample 1 is then the
// time of that sample, so that times and picks stay true to the record.
#pragma once

#include <span>

#include "common/array1.h"

namespace krv {

struct LoadedSpan {
  Vector1<float> X;
  float T0 = 0;  // time of sample 1, s after the origin
};

// At most `capacity` samples.
LoadedSpan LoadWwssnSpan(std::span<const float> times, std::span<const float> amplitudes, float t0,
                         float t1, float dt, int capacity);

// `samples` start at `start` with interval dt. The span holds
// min(count, nearest((t1 - t0) / dt + 1)) samples, fewer when the trace ends
// first.
LoadedSpan LoadGdsnSpan(std::span<const float> samples, float start, float dt, float t0, float t1);

}  // namespace krv
