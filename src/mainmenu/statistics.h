// The paired t-test of the residual variances of the present solution
// against the reference variances saved earlier, over the seismograms in
// use that have data. Differences are scaled for display by VarianceScale;
// a negative mean says the fit improved. No I/O.
#pragma once

#include "common/array1.h"
#include "common/chain_common.h"

namespace krv {

struct TTestResult {
  int n = 0;       // seismograms compared; the degrees of freedom are n - 1
  float mean = 0;  // of the differences
  float sd = 0;    // sample standard deviation, n - 1 in the denominator
  float t = 0;     // sqrt(n) mean / sd; 0 when sd is 0
};
TTestResult TTestStatistics(const Array1<Seismogram, kMaxSeismograms>& seis, int stationCount,
                            float varianceScale);

}  // namespace krv
