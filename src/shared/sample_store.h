// The sample stores: observed and synthetic traces, and the convolved
// elementary seismograms, in memory up to TracesInMemory seismograms and in
// the temporary files seis.tmp and gfxixt.tmp beyond. The files are runs of
// 4-byte little-endian singles, one per record, numbered from 1.
//
// Seismogram i holds its observed trace (component 0) and then its synthetic
// (component 1) in the sample store, and its elementary components 1, 2, ...
// one after the other in the elementary store. A transfer names the
// seismogram, the component, the count and the samples skipped at the start.
// A fetch from a file refuses a record that holds no finite number, naming
// the file and the record.
#pragma once

#include <span>
#include <string_view>

#include "common/chain_common.h"
#include "platform/status.h"

namespace krv {

enum class StoreMode { Store, Fetch, FetchScaled };

struct TraceMeasure {
  float peak = 0;  // largest |x|, at least 0.00001
  float norm = 0;  // sqrt of the sum of squares, at least 0.00001
};

// Component 0 observed, 1 synthetic. FetchScaled multiplies by the
// magnification, negated for an observed trace of polarity -1, and measures.
Status GetSeismogramSamples(SampleStores& stores, const Array1<Seismogram, kMaxSeismograms>& seis,
                            StoreMode mode, int component, int i, std::span<float> x,
                            int skipped = 0, TraceMeasure* measure = nullptr);
// Elementary component c (from 1) of seismogram i.
Status GetSyntheticSamples(SampleStores& stores, const Array1<Seismogram, kMaxSeismograms>& seis,
                           StoreMode mode, int i, int component, std::span<float> x);
// The same layout in a file of the caller's, such as gfxi.tmp, for every seismogram.
Status ReadTraceFromFile(StoreMode mode, const Array1<Seismogram, kMaxSeismograms>& seis, int i,
                         int component, std::span<float> x, std::string_view fileName);

}  // namespace krv
