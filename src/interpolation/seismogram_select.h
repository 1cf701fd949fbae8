// Loading the seismogram chosen for editing from the traces of the input set.
//
// A P seismogram takes the whole seconds inside its trace: T0 = INT(start) +
// 1, T1 = INT(end) - 1. An SH seismogram takes the span that the north and
// the east component share (or the whole of the one found), brings both to
// the larger gain and is rotated on the rotation screen. A digitized trace is
// resampled at the sample interval of its phase-data type.
#pragma once

#include "interpolation/pdt_defaults.h"
#include "interpolation/seismogram_edit.h"
#include "interpolation/trace_set.h"
#include "interpolation/trace_store.h"
#include "platform/status.h"

namespace krv {

// A WWSSN trace takes the interval of its phase-data type when it is chosen.
void SetEditInterval(TraceInfo& trace, const PdtDefaults& defaults);

// Loads trace k as a P seismogram of the phase (LpP, SpP, BbP). A trace that
// gives fewer than 2 samples is refused as too short to edit.
Status LoadPSeismogram(const TraceStore& store, Vector1<TraceInfo>& traces, int k, EditPhase phase,
                       const PdtDefaults& defaults, EditedSeismogram& s);

struct ShComponents {
  int North = 0;  // trace indices, 0 when not found
  int East = 0;
  Vector1<float> NorthSamples;  // at the common gain; zeros for a component not found
  Vector1<float> EastSamples;
};

// Loads the horizontals of an SH seismogram (at least one of them found).
// Refused when the two do not overlap, are sampled at different intervals,
// or give fewer than 2 samples; `noOverlap` tells the first case apart.
Status LoadShComponents(const TraceStore& store, Vector1<TraceInfo>& traces,
                        const PdtDefaults& defaults, ShComponents& c, EditedSeismogram& s,
                        bool& noOverlap);

}  // namespace krv
