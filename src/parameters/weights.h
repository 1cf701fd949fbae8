// The bulk operations on seismogram weights of the weighting menu. A
// seismogram takes part only while it is in use and has data; the others
// keep their weights. No I/O.
#pragma once

#include "common/array1.h"
#include "common/chain_common.h"

namespace krv {

enum class WeightOption {
  ResetAll = 1,        // every weight 1.0, a weight of 0 too
  ResetNonZero = 2,    // positive weights 1.0
  Store = 3,           // weights into SavedWeight
  Restore = 4,         // weights from SavedWeight
  TypeFactor = 5,      // positive weights times the factor of their type
  AzimuthDensity = 6,  // positive weights over sqrt of the azimuthal density
  Normalise = 7,       // positive weights scaled to a mean of 1.0
};

// Applies the option to seismograms 1..count. `typeFactors` holds, per
// phase-data type, the factor of option 5.
void ApplyWeightOption(WeightOption option, Array1<Seismogram, kMaxSeismograms>& seis, int count,
                       const Array1<float, kMaxPdt>& typeFactors);

// The factor of option 5 as typed: 0 keeps the weights (1.0), a negative one
// switches the type off (0.0).
float TypeFactorOf(double typed);

// The azimuthal density of seismogram i among those in use of its phase:
// the sum of exp(-(gap / 20 degrees)^2) over them, itself included.
double AzimuthalDensity(const Array1<Seismogram, kMaxSeismograms>& seis, int count, int i);

}  // namespace krv
