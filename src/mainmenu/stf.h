// The source time function of a source: NTau triangles of half-duration Tau,
// element k centred k Tau after the source's origin-time offset, with
// amplitudes Atau(k). Normalised, the amplitudes sum to 1 and the size of the
// source lies in its Moment. No I/O.
#pragma once

#include <string>
#include <vector>

#include "common/array1.h"
#include "common/chain_common.h"
#include "common/config.h"
#include "mainmenu/plot_geometry.h"

namespace krv {

struct StfMeasure {
  float centroid = 0;  // s after the origin-time offset
  float duration = 0;  // four times the spread about the centroid, s
  bool reset = false;  // the amplitudes summed to nothing: Atau(1) was set to 1
};

// Brings NTau into 1..25, zeroes the amplitudes beyond it and scales them to
// unit sum; with `scaleMoment` the moment takes the factor. A sum of
// (nearly) 0 resets the function to its first element and leaves the moment.
// A negative sum, or a negative moment, is a reversed source: the sign goes
// into the mechanism (ReverseMechanism) and the moment stays positive, so
// that moment, mechanism and time function still make the same source.
StfMeasure NormaliseStf(bool scaleMoment, float tau, Source& source);

// The note shown after a reset, for source s.
std::string StfResetNote(int s);

// The picture of the time functions of all sources along the bottom of the
// screen: a base line at 0.95 yMax from x = 10, time ticks every 5 s down to
// yMax, each function a polyline of its triangles' peaks scaled so that the
// largest moment times amplitude rises yMax / 8.
struct StfPlotGeometry {
  std::vector<Polyline> curves;  // one per source
  Polyline baseLine;
  std::vector<PixelSegment> ticks;
  int labelRow = 0;
  int labelCol = 0;
  std::string label;  // "Tics: 5s" ..., with three blanks after it; kStfQuitHint follows
};
inline constexpr const char* kStfQuitHint = "Press Q to quit";
// q: pixels per second; span: seconds the time axis should cover at least.
// withShortPeriodTics adds "-LP 1s-SP" to the label, for a page on which
// short-period traces run five times faster.
StfPlotGeometry SourceTimeFunctionGeometry(const Array1<Source, kMaxSources>& sources,
                                           int sourceCount, float tau, const DisplayConfig& screen,
                                           int q, float span, bool withShortPeriodTics);

}  // namespace krv
